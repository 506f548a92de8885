// The VST 3 layer on the plug-in side: id byte order, the factory's references and class
// records, the host context, bus lists and the parameter container.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "formats/vst3/ZuVst3Support.h"
#include "ZuStringTestSupport.h"

using namespace Vst3;

namespace {

using ZuTest::Utf8;

// Make takes the id as four 32-bit groups. The id test below expects the first group, 0x5175696C,
// to be stored as the bytes 51 75 69 6C, whatever the byte order of the machine.
constexpr Uid kTestClass = Uid::Make(0x5175696C, 0x6C73746F, 0x5A416524, 0x5A416524);

class Dummy final : public FUnknown {
public:
    static int alive;
    Dummy() { ++alive; }
    // Success hands the caller a reference of its own; failure nulls *obj, so a stale pointer from
    // an earlier query cannot be mistaken for a result.
    tresult queryInterface(const TUID iid, void** obj) override {
        if (FUnknown::iid.Is(iid)) {
            addRef();
            *obj = this;
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 addRef() override { return ++refs; }
    uint32 release() override {
        // The count is copied first because refs no longer exists once delete this has run.
        uint32 left = --refs;
        if (!left) {
            --alive;
            delete this;
        }
        return left;
    }
    // Starts at 1 because the creator owns the first reference.
    uint32 refs = 1;
};
int Dummy::alive = 0;

// Borrowed pointer without a reference. The factory test compares its address and doesn't call
// through it.
FUnknown* lastContext = nullptr;
FUnknown* CreateDummy(FUnknown* context) {
    lastContext = context;
    return new Dummy;
}

// A namespace-scope object, so the class is registered during static initialisation, before the
// factory is first asked for.
const ClassRegistrar registrar({kTestClass, kVstAudioEffectClass, "Layer Test", "Fx|Dynamics", "Quillstone",
                                "7.03c", "VST 3.5.1", 0, &CreateDummy});

}  // namespace

TEST(Vst3Layer, IdsStoreTheFourGroupsBigEndian) {
    // The length is passed because the 16 id bytes carry no terminator.
    EXPECT_EQ(std::string(kTestClass.bytes, 16), "QuillstoZAe$ZAe$");
    const unsigned char unknown[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46};
    EXPECT_EQ(memcmp(FUnknown::iid.bytes, unknown, 16), 0);
    const unsigned char component[16] = {0xE8, 0x31, 0xFF, 0x31, 0xF2, 0xD5, 0x43, 0x01,
                                         0x92, 0x8E, 0xBB, 0xEE, 0x25, 0x69, 0x78, 0x02};
    EXPECT_EQ(memcmp(IComponent::iid.bytes, component, 16), 0);
    EXPECT_NE(IPluginFactory2::iid, IPluginFactory3::iid);
}

TEST(Vst3Layer, FactoryIsSharedCountedAndRebuilt) {
    IPluginFactory* f = Factory::Get();
    IPluginFactory* again = Factory::Get();
    EXPECT_EQ(f, again);
    // Each Get hands out a reference: two calls make 2, and this release leaves 1.
    EXPECT_EQ(again->release(), 1u);

    void* obj = nullptr;
    ASSERT_EQ(f->queryInterface(IPluginFactory3::iid.bytes, &obj), kResultOk);
    auto* f3 = static_cast<IPluginFactory3*>(obj);
    // The query's reference goes back at once. f3 stays usable below because f still holds the
    // same object.
    EXPECT_EQ(f3->release(), 1u);
    EXPECT_EQ(f->queryInterface(IComponent::iid.bytes, &obj), kNoInterface);
    EXPECT_EQ(obj, nullptr);

    // The test gain built into this binary registers too; find ours.
    int32 count = f->countClasses(), index = -1;
    PClassInfo c1{};
    for (int32 i = 0; i < count; ++i)
        if (f->getClassInfo(i, &c1) == kResultOk && kTestClass.Is(c1.cid)) index = i;
    // index is still -1 when the class was not found, so the test stops here before using it.
    ASSERT_GE(index, 0);
    PClassInfo2 c2{};
    PClassInfoW cw{};
    // Read again because the search loop went on to the last class and may have left another
    // class's record in c1.
    ASSERT_EQ(f->getClassInfo(index, &c1), kResultOk);
    ASSERT_EQ(f3->getClassInfo2(index, &c2), kResultOk);
    ASSERT_EQ(f3->getClassInfoUnicode(index, &cw), kResultOk);
    EXPECT_EQ(f->getClassInfo(count, &c1), kInvalidArgument);
    EXPECT_EQ(f->getClassInfo(-1, &c1), kInvalidArgument);
    EXPECT_EQ(std::string(c1.name), "Layer Test");
    EXPECT_EQ(std::string(c1.category), kVstAudioEffectClass);
    EXPECT_EQ(c1.cardinality, kManyInstances);
    EXPECT_EQ(memcmp(c1.cid, c2.cid, 16), 0);
    EXPECT_EQ(memcmp(c1.cid, cw.cid, 16), 0);
    EXPECT_EQ(Utf8(cw.name), c2.name);
    EXPECT_EQ(Utf8(cw.vendor), c2.vendor);
    EXPECT_EQ(Utf8(cw.version), "7.03c");
    EXPECT_EQ(Utf8(cw.sdkVersion), c2.sdkVersion);
    EXPECT_EQ(std::string(cw.subCategories), "Fx|Dynamics");

    // The host context is kept with a reference, handed to new instances, let go at the end.
    Dummy* context = new Dummy;
    EXPECT_EQ(f3->setHostContext(context), kResultOk);
    // One reference is the test's own, the other the factory's.
    EXPECT_EQ(context->refs, 2u);
    ASSERT_EQ(f->createInstance(kTestClass.bytes, FUnknown::iid.bytes, &obj), kResultOk);
    EXPECT_EQ(lastContext, context);
    // CreateDummy returns an object with one reference and the query adds a second, so a count of
    // 1 means the factory gave its own back.
    EXPECT_EQ(static_cast<Dummy*>(obj)->refs, 1u);
    static_cast<FUnknown*>(obj)->release();
    // The class exists but lacks the interface. The instance made for the query must be freed
    // again, which the alive count below confirms.
    EXPECT_EQ(f->createInstance(kTestClass.bytes, IComponent::iid.bytes, &obj), kNoInterface);
    EXPECT_EQ(obj, nullptr);
    // An interface id is no registered class id, so this fails as a bad argument and not as a
    // missing interface.
    EXPECT_EQ(f->createInstance(IComponent::iid.bytes, FUnknown::iid.bytes, &obj), kInvalidArgument);
    EXPECT_EQ(Dummy::alive, 1);  // only the context

    // This was the last reference: f and f3 are dangling from here on, and the context's count
    // falls from 2 to 1.
    EXPECT_EQ(f->release(), 0u);
    EXPECT_EQ(context->refs, 1u);
    context->release();
    EXPECT_EQ(Dummy::alive, 0);
    IPluginFactory* fresh = Factory::Get();
    // Registrations outlive the factory object, so a rebuilt one lists as many classes.
    EXPECT_EQ(fresh->countClasses(), count);
    fresh->release();
}

TEST(Vst3Layer, BusListCountsAndDescribesPerMediaAndDirection) {
    BusList b;
    b.AddAudio("Stereo In", kInput, kMain, SpeakerArr::kStereo, BusInfo::kDefaultActive);
    b.AddAudio("Sidechain", kInput, kAux, SpeakerArr::kStereo, 0);
    b.AddAudio("Stereo Out", kOutput, kMain, SpeakerArr::kStereo, BusInfo::kDefaultActive);
    b.AddEvent("Midi In", kInput, 16, BusInfo::kDefaultActive);
    EXPECT_EQ(b.Count(kAudio, kInput), 2);
    EXPECT_EQ(b.Count(kAudio, kOutput), 1);
    EXPECT_EQ(b.Count(kEvent, kInput), 1);
    EXPECT_EQ(b.Count(kEvent, kOutput), 0);
    BusInfo info{};
    // Indexes run separately for each media type and direction, in the order added: the sidechain
    // is audio input 1 and the event input starts again at 0.
    ASSERT_EQ(b.Info(kAudio, kInput, 1, info), kResultOk);
    EXPECT_EQ(Utf8(info.name), "Sidechain");
    EXPECT_EQ(info.busType, kAux);
    EXPECT_EQ(info.flags, 0u);
    // Audio channels follow from the speaker arrangement, stereo giving 2, while an event bus
    // reports the number passed to AddEvent.
    EXPECT_EQ(info.channelCount, 2);
    ASSERT_EQ(b.Info(kEvent, kInput, 0, info), kResultOk);
    EXPECT_EQ(Utf8(info.name), "Midi In");
    EXPECT_EQ(info.channelCount, 16);
    EXPECT_EQ(b.Info(kAudio, kOutput, 1, info), kInvalidArgument);
    EXPECT_EQ(b.Info(kAudio, kInput, -1, info), kInvalidArgument);
    // Added without kDefaultActive, so the bus stays inactive until it is activated.
    EXPECT_FALSE(b.Find(kAudio, kInput, 1)->active);
    EXPECT_EQ(b.Activate(kAudio, kInput, 1, 1), kResultOk);
    EXPECT_TRUE(b.Find(kAudio, kInput, 1)->active);
    EXPECT_EQ(b.Activate(kEvent, kOutput, 0, 1), kInvalidArgument);
}

TEST(Vst3Layer, ParameterContainerFindsByIdAndClamps) {
    ParameterContainer p;
    p.Add(7, "Threshold", "dB", 0.25);
    p.Add(3, "Bypass", "", 0.0, 1, ParameterInfo::kCanAutomate | ParameterInfo::kIsBypass, "Byp");
    ParameterInfo info{};
    // Info takes a position in order of adding, while Get and Set take the id: position 1 holds id
    // 3.
    ASSERT_EQ(p.Info(1, info), kResultOk);
    EXPECT_EQ(info.id, 3u);
    EXPECT_EQ(Utf8(info.title), "Bypass");
    EXPECT_EQ(Utf8(info.shortTitle), "Byp");
    EXPECT_EQ(info.stepCount, 1);
    EXPECT_EQ(p.Info(2, info), kInvalidArgument);
    EXPECT_EQ(p.Get(7), 0.25);
    // The rows run in order on one parameter. Before the NaN row the value is 1.0, so the expected
    // 0.25 shows that NaN restores the default and doesn't keep the previous value.
    const struct {
        double in, out;
    } cases[] = {{0.5, 0.5}, {-1.0, 0.0}, {2.0, 1.0}, {std::nan(""), 0.25}};
    for (auto c : cases) {
        ASSERT_EQ(p.Set(7, c.in), kResultOk);
        EXPECT_EQ(p.Get(7), c.out) << c.in;
    }
    EXPECT_EQ(p.Set(99, 0.5), kInvalidArgument);
}
