// The VST 3 adapter driven in-process over the test product: the component and its buses,
// the state container, the block road and the controller's parameters.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <sys/syscall.h>
#include <unistd.h>

#include "ZuTestProduct3.h"
#include "ZuTestSupport.h"
#include "ZuVst3TestHost.h"
#include "formats/common/ZuFormatInstances.h"
#include "formats/common/ZuPluginStateChunk.h"
#include "formats/vst3/ZuAudioPluginVST3Adapter.h"
#include "io/ZuMemoryStream.h"
#include "module/ZuModuleEntry.h"
#include "plugin/adapter/ZuAudioEffectPluginToAudioPluginAdapter.h"
#include "plugin/adapter/ZuMeterGroup.h"
#include "core/ZuScopedLock.h"
#include "plugin/host/ZuAudioPlugin.h"
#include "ZuStringTestSupport.h"

using namespace Vst3;
using ZuTest::Vst3Changes;
using ZuTest::Vst3Events;
using ZuTest::Vst3Handler;
using ZuTest::Vst3Stream;

namespace {

using ZuTest::Utf8;

// Drives the adapter as a VST 3 host would, through its component, processor and controller
// interfaces, with ZuTestProduct3 inside recording the notes, controllers and pitch bends that
// reach it. The fixture hands each test one initialised adapter, and Make, Drop and TearDown share
// the list of those still to be released. Block supplies the buffers and the ProcessData of a
// process call, while streams, handlers, event lists and change lists from ZuTest stand in for the
// host's objects. The adapters of the process share one module and one instance count, so the test
// of the module's lifetime depends on the order of creation and release. Where an action must
// leave the plug-in alone, its state bytes from before and after are compared.
constexpr SpeakerArrangement kMono = SpeakerArr::kMono;
constexpr SpeakerArrangement kStereo = SpeakerArr::kStereo;
// Six bits set, one for each speaker, so it asks for more channels than the product's stereo buses
// have.
constexpr SpeakerArrangement k51 = 0x3F;

class Vst3Adapter : public testing::Test {
protected:
    // The folder belongs to the whole suite and is set before the first instance exists, so the
    // instances see the temporary configuration path from the start.
    static void SetUpTestSuite() {
        dir_ = new ZuTest::TempDir();
        setenv("XDG_CONFIG_HOME", dir_->Path("config").c_str(), 1);
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }

    void SetUp() override { a = Make(); }
    // Releases what is still listed in made_. A test that ends one of these adapters itself has to
    // go through Drop, or it would be released twice.
    void TearDown() override {
        for (ZuAudioPluginVST3Adapter* x : made_) x->release();
    }

    // A new instance as the factory makes it, initialised unless asked not to.
    ZuAudioPluginVST3Adapter* Make(bool init = true) {
        // The module goes away with the last counted instance, so a later Make has to bring it
        // back before the product is created.
        ZuEnsureModule();
        auto* x = new ZuAudioPluginVST3Adapter(ZuTestProduct3::Create());
        if (init) {
            // EXPECT and not ASSERT, because ASSERT can't be used in a function that returns a
            // value.
            EXPECT_EQ(x->initialize(nullptr), kResultOk);
        }
        made_.push_back(x);
        return x;
    }
    // Releases one made here before the fixture does.
    void Drop(ZuAudioPluginVST3Adapter* x) {
        // Taken off the list before the release, so TearDown doesn't find a dead pointer.
        std::erase(made_, x);
        x->release();
    }

    // The cast is unchecked. It holds because Make builds each adapter around
    // ZuTestProduct3::Create().
    static ZuTestProduct3& Product(ZuAudioPluginVST3Adapter* x) { return *static_cast<ZuTestProduct3*>(x->GetPlugin()); }
    // Searches the published list by title. An unknown title fails the test but still returns 0,
    // which is the id of the first parameter, so later failures in the same test may be mere
    // consequences.
    static ParamID Id(ZuAudioPluginVST3Adapter* x, const std::string& title) {
        for (int32 i = 0; i < x->getParameterCount(); ++i) {
            ParameterInfo info{};
            x->getParameterInfo(i, info);
            if (Utf8(info.title) == title) return info.id;
        }
        ADD_FAILURE() << "no parameter " << title;
        return 0;
    }
    static std::string State(ZuAudioPluginVST3Adapter* x) {
        Vst3Stream s;
        EXPECT_EQ(x->getState(&s), kResultOk);
        return s.data;
    }

    ZuAudioPluginVST3Adapter* a = nullptr;

private:
    static ZuTest::TempDir* dir_;
    std::vector<ZuAudioPluginVST3Adapter*> made_;
};
ZuTest::TempDir* Vst3Adapter::dir_ = nullptr;

// One block of stereo main, optional side chain, stereo output.
struct Block {
    // The two main channels carry different waves, so swapped or merged channels would show, and
    // the side chain holds one constant value. data points into this object's own arrays, so a
    // Block must stay where it was built, not copied or moved, while process uses it.
    explicit Block(int32 n, bool sideBuffers = true, float side = 0.0f)
        : frames(n), in(2, std::vector<float>(n)), sc(2, std::vector<float>(n, side)), out(2, std::vector<float>(n)) {
        for (int32 i = 0; i < n; ++i) {
            // Sample 0 of the left channel is sin(0) = 0. Tests that look for sound read a later
            // sample, such as 10, where it is about 0.48.
            in[0][i] = std::sin(0.05f * i);
            in[1][i] = std::cos(0.03f * i);
        }
        for (int c = 0; c < 2; ++c) {
            inPtr[c] = in[c].data();
            scPtr[c] = sc[c].data();
            outPtr[c] = out[c].data();
        }
        buses[0] = {2, 0, {inPtr}};
        // Without buffers the bus is still there but has zero channels and a null pointer, and
        // numInputs stays 2.
        buses[1] = sideBuffers ? AudioBusBuffers{2, 0, {scPtr}} : AudioBusBuffers{0, 0, {nullptr}};
        outBus = {2, 0, {outPtr}};
        data.processMode = kRealtime;
        data.symbolicSampleSize = kSample32;
        data.numSamples = n;
        data.numInputs = 2;
        data.numOutputs = 1;
        data.inputs = buses;
        data.outputs = &outBus;
    }
    int32 frames;
    std::vector<std::vector<float>> in, sc, out;
    float* inPtr[2];
    float* scPtr[2];
    float* outPtr[2];
    AudioBusBuffers buses[2];
    AudioBusBuffers outBus;
    // Zeroed, so the change lists, event lists and context are null until a test sets them.
    ProcessData data{};
};

// ---------------------------------------------------------------------------------------------
// The component

TEST_F(Vst3Adapter, InitialiseTwiceCountsOnceAndOffersTheBuses) {
    const int32_t count = ZuFormatInstanceCount();
    void* obj = nullptr;
    // The controller is another face of the same object. SetUp has initialised it already, so the
    // call below is the second one and must succeed without raising the count.
    ASSERT_EQ(a->queryInterface(IEditController::iid.bytes, &obj), kResultOk);
    auto* controller = static_cast<IEditController*>(obj);
    EXPECT_EQ(controller->initialize(nullptr), kResultOk);
    EXPECT_EQ(ZuFormatInstanceCount(), count);
    // Gives back the reference queryInterface took.
    controller->release();
    EXPECT_EQ(Utf8(a->GetPlugin()->GetHostType()), "VST3");
    // Compared as the base class pointer, because a base of an object with several bases can have
    // its own address.
    EXPECT_EQ(a->GetPlugin()->GetHostAdapter(), static_cast<ZuAudioPluginAdapter*>(a));

    // The side chain is the row with flags 0: a host has to activate it, while the other buses
    // start active.
    struct Row {
        MediaType type;
        BusDirection dir;
        int32 index;
        const char* name;
        BusType busType;
        uint32 flags;
        int32 channels;
    } rows[] = {
        {kAudio, kInput, 0, "Stereo In", kMain, BusInfo::kDefaultActive, 2},
        {kAudio, kInput, 1, "Sidechain", kAux, 0, 2},
        {kAudio, kOutput, 0, "Stereo Out", kMain, BusInfo::kDefaultActive, 2},
        {kEvent, kInput, 0, "Midi In", kMain, BusInfo::kDefaultActive, 1},
        {kEvent, kOutput, 0, "Midi Out", kMain, BusInfo::kDefaultActive, 1},
    };
    EXPECT_EQ(a->getBusCount(kAudio, kInput), 2);
    EXPECT_EQ(a->getBusCount(kAudio, kOutput), 1);
    EXPECT_EQ(a->getBusCount(kEvent, kInput), 1);
    EXPECT_EQ(a->getBusCount(kEvent, kOutput), 1);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        BusInfo info{};
        ASSERT_EQ(a->getBusInfo(r.type, r.dir, r.index, info), kResultOk);
        EXPECT_EQ(Utf8(info.name), r.name);
        EXPECT_EQ(info.busType, r.busType);
        EXPECT_EQ(info.flags, r.flags);
        EXPECT_EQ(info.channelCount, r.channels);
    }
    BusInfo info{};
    // One past the last audio input.
    EXPECT_NE(a->getBusInfo(kAudio, kInput, 2, info), kResultOk);

    // A plug-in that only takes MIDI offers no event output.
    ZuAudioPluginVST3Adapter* quiet = Make(false);
    // Set between creation and initialize, which is why Make is asked to leave the initialisation
    // out.
    quiet->GetPlugin()->SetMIDIFlags(true, false);
    quiet->initialize(nullptr);
    EXPECT_EQ(quiet->getBusCount(kEvent, kInput), 1);
    EXPECT_EQ(quiet->getBusCount(kEvent, kOutput), 0);
}

TEST_F(Vst3Adapter, InterfacesComeFromOneObject) {
    // addRef returns the new count, so one less is the count before the test. The release below
    // restores it.
    const uint32 base = a->addRef() - 1;
    a->release();
    // expect holds the address of the exact base that each id must return, since the bases of one
    // object lie at different addresses. FUnknown and IPluginBase go by way of IComponent, the
    // others to their own base. A null means the interface must be refused.
    struct Row {
        const Uid& iid;
        void* expect;
    } rows[] = {
        {FUnknown::iid, static_cast<IComponent*>(a)},
        {IPluginBase::iid, static_cast<IPluginBase*>(static_cast<IComponent*>(a))},
        {IComponent::iid, static_cast<IComponent*>(a)},
        {IAudioProcessor::iid, static_cast<IAudioProcessor*>(a)},
        {IConnectionPoint::iid, static_cast<IConnectionPoint*>(a)},
        {IEditController::iid, static_cast<IEditController*>(a)},
        {IMidiMapping::iid, static_cast<IMidiMapping*>(a)},
        {IEditController2::iid, nullptr},
        {IUnitInfo::iid, nullptr},
        {IPlugView::iid, nullptr},
    };
    for (const Row& r : rows) {
        // Starts as a non-null address that is not used, so a refusal has to write null itself to
        // pass.
        void* obj = reinterpret_cast<void*>(1);
        tresult t = a->queryInterface(r.iid.bytes, &obj);
        EXPECT_EQ(obj, r.expect);
        EXPECT_EQ(t, r.expect ? kResultOk : kNoInterface);
        if (r.expect) {
            EXPECT_EQ(a->addRef(), base + 2);  // the query's reference, and this one
            // Two releases undo the query's reference and the addRef, so each row starts from base
            // again.
            a->release();
            a->release();
        }
    }
    EXPECT_EQ(a->createView("editor"), nullptr);
}

TEST_F(Vst3Adapter, BusArrangementsFollowTheirRules) {
    // In order on one instance: the outcomes depend on what the previous request left.
    struct Row {
        // keptIn and keptOut are what the adapter reports afterwards, hostIn and hostOut the
        // channel counts the plug-in has been given. In the last row they part: the adapter keeps
        // stereo while the plug-in stays at one channel, and the request returns false.
        const char* what;
        SpeakerArrangement in, out;
        tresult result;
        SpeakerArrangement keptIn, keptOut;
        int32 hostIn, hostOut;
    } rows[] = {
        {"mono in, stereo out unchanged", kMono, kStereo, kResultOk, kStereo, kStereo, 2, 2},
        {"5.1 reduced to the stereo it has", k51, k51, kResultOk, kStereo, kStereo, 2, 2},
        {"mono in and out", kMono, kMono, kResultOk, kMono, kMono, 1, 1},
        {"5.1 while mono: stereo stored, refused", k51, k51, kResultFalse, kStereo, kStereo, 1, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Main input and side chain are asked for the same arrangement. The later query of input 1
        // shows that the side chain follows the main bus.
        SpeakerArrangement in[2] = {r.in, r.in}, out[1] = {r.out};
        EXPECT_EQ(a->setBusArrangements(in, 2, out, 1), r.result);
        EXPECT_EQ(a->GetInputArrangement(), r.keptIn);
        EXPECT_EQ(a->GetOutputArrangement(), r.keptOut);
        SpeakerArrangement got = 0;
        ASSERT_EQ(a->getBusArrangement(kInput, 1, got), kResultOk);
        EXPECT_EQ(got, r.keptIn);
        BusInfo info{};
        ASSERT_EQ(a->getBusInfo(kAudio, kOutput, 0, info), kResultOk);
        EXPECT_EQ(info.channelCount, SpeakerArr::ChannelCount(r.keptOut));
        EXPECT_EQ(a->GetPlugin()->GetHostInputCount(), r.hostIn);
        EXPECT_EQ(a->GetPlugin()->GetHostOutputCount(), r.hostOut);
    }
}

TEST_F(Vst3Adapter, SetupRoundsTheRateAndRefusesDoubles) {
    struct Row {
        // 44100.5 rounds up to 44101 and 48000.49 down to 48000. The 100 Hz row succeeds but keeps
        // the rate of the row before, so the order counts. The 64-bit row is refused, though its
        // rate is still taken.
        double rate;
        int32 size;
        tresult result;
        int32_t hostRate;
    } rows[] = {
        {44100.5, kSample32, kResultOk, 44101},
        {48000.49, kSample32, kResultOk, 48000},
        {100.0, kSample32, kResultOk, 48000},  // too low: ignored
        {96000.0, kSample64, kResultFalse, 96000},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.rate);
        ProcessSetup setup{kRealtime, r.size, 512, r.rate};
        EXPECT_EQ(a->setupProcessing(setup), r.result);
        EXPECT_EQ(a->GetPlugin()->GetHostSampleRate(), r.hostRate);
    }
    // The set-up's longest block reaches the plug-in.
    EXPECT_EQ(a->GetPlugin()->GetMaximumBlockLength(), 512);
    // Longer than the 512 frames before, so the plug-in must take the new length rather than keep
    // the old one.
    ProcessSetup longer{kRealtime, kSample32, 3000, 48000.0};
    EXPECT_EQ(a->setupProcessing(longer), kResultOk);
    EXPECT_EQ(a->GetPlugin()->GetMaximumBlockLength(), 3000);
    EXPECT_EQ(a->canProcessSampleSize(kSample32), kResultTrue);
    EXPECT_EQ(a->canProcessSampleSize(kSample64), kResultFalse);
    EXPECT_EQ(a->setProcessing(true), kNotImplemented);
    EXPECT_EQ(a->setActive(true), kResultOk);
    EXPECT_EQ(a->getTailSamples(), 0u);  // the effect says -1
    // Four latency steps with the product's starting settings. The latency tests further down move
    // this through "Frozen".
    EXPECT_EQ(a->getLatencySamples(), 4u * kZuTestProduct3LatencyStep);
}

TEST_F(Vst3Adapter, TheModuleOutlivesEveryInstanceOfEitherFormat) {
    ZuModule* module = ZuGetModule();
    ASSERT_NE(module, nullptr);
    const int32_t count = ZuFormatInstanceCount();
    // Created and released without initialize: nothing counted, nothing destroyed.
    Drop(Make(false));
    EXPECT_EQ(ZuFormatInstanceCount(), count);
    EXPECT_EQ(ZuGetModule(), module);

    // A VST 2 instance of the same file (its adapter counts through the same function).
    for (bool vst2First : {true, false}) {
        SCOPED_TRACE(vst2First);
        ZuEnsureModule();
        ZuAudioPluginVST3Adapter* x = Make();
        // Stands in for the VST 2 instance. With a, x and this one the count is 3, and dropping a
        // leaves the 2 that is checked below.
        ZuFormatInstanceAdded();
        Drop(a);
        // Cleared because Drop has given up the adapter. A new one is made at the end of the
        // round.
        a = nullptr;
        const int32_t left = ZuFormatInstanceCount();
        if (vst2First) {
            ZuFormatInstanceRemoved();
            ASSERT_NE(ZuGetModule(), nullptr);
            // The module must do more than exist: the VST 3 instance still has to process after
            // the other format's instance is gone.
            Block b(64);
            EXPECT_EQ(x->process(b.data), kResultOk);
            EXPECT_NE(b.out[0][10], 0.0f);
            Drop(x);
        } else {
            Drop(x);
            ASSERT_NE(ZuGetModule(), nullptr);
            ZuFormatInstanceRemoved();
        }
        EXPECT_EQ(left, 2);
        // Whichever format leaves last, the count reaches 0 and the module goes with it.
        EXPECT_EQ(ZuFormatInstanceCount(), 0);
        EXPECT_EQ(ZuGetModule(), nullptr);
        // The next round and the end of the test expect an initialised adapter in a, and this also
        // brings the module back.
        a = Make();
    }
}

// ---------------------------------------------------------------------------------------------
// State

TEST_F(Vst3Adapter, StateIsTheSharedContainer) {
    // Moves a parameter, so the comparison isn't made on starting settings alone.
    a->setParamNormalized(Id(a, "Input gain"), 0.25);
    const std::string state = State(a);
    // What the VST 2 chunk of the same settings holds: the same bytes.
    ZuMemoryStream chunk;
    ZuWritePluginState(*a->GetPlugin(), chunk);
    chunk.Seek(0, ZuStream::FromStart);
    EXPECT_EQ(state, std::string(reinterpret_cast<const char*>(chunk.GetData()), static_cast<size_t>(chunk.GetSize())));
    // A zlib stream at level 9 of an XML document whose root is "settings".
    std::string check = ZuTest::RunPython(
        "import sys, zlib\n"
        "data = sys.stdin.buffer.read()\n"
        "xml = zlib.decompress(data)\n"
        "print(xml.startswith(b'<?xml'), b'<settings' in xml, zlib.compress(xml, 9) == data)\n",
        state);
    EXPECT_EQ(check, "True True True\n");
}

TEST_F(Vst3Adapter, StateRestoresThroughShortReadsAndPlainText) {
    const ParamID gain = Id(a, "Input gain");
    a->setParamNormalized(gain, 0.25);
    // The bypass switch travels in the state too, and is off unless it is set here.
    a->setParamNormalized(ZuAudioPluginVST3Adapter::kBypassId, 1.0);
    const std::string state = State(a);
    const std::string plain = ZuTest::RunPython(
        "import sys, zlib\nsys.stdout.buffer.write(zlib.decompress(sys.stdin.buffer.read()))\n", state);
    // Longer than one read of the adapter's.
    ASSERT_GT(plain.size(), 2048u);
    struct Row {
        const char* what;
        std::string bytes;
        // The most bytes the stream hands over in one read. The largest size_t means no limit of
        // its own.
        size_t piece;
    } rows[] = {
        {"whole", state, static_cast<size_t>(-1)},
        {"short reads", state, 7},
        {"with bytes after the stream", state + std::string(3000, 'x'), 1000},
        {"plain XML", plain, 300},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        ZuAudioPluginVST3Adapter* b = Make();
        Vst3Stream s(r.bytes);
        s.piece = r.piece;
        EXPECT_EQ(b->setState(&s), kResultOk);
        EXPECT_EQ(b->getParamNormalized(gain), 0.25);
        EXPECT_EQ(b->getParamNormalized(ZuAudioPluginVST3Adapter::kBypassId), 1.0);
        // The stream must be read to its end, in pieces no larger than 1024 bytes: 3000 bytes in
        // pieces of 300 take at least 10 reads.
        EXPECT_GE(s.reads, static_cast<int>(r.bytes.size() / std::min<size_t>(r.piece, 1024)));
        // The controller's state is the component's.
        EXPECT_EQ(State(b), state);
        Drop(b);
    }
}

TEST_F(Vst3Adapter, BrokenStreamsAreRefusedWithoutHanging) {
    const ParamID gain = Id(a, "Input gain");
    a->setParamNormalized(gain, 0.25);
    const std::string state = State(a);
    ZuAudioPluginVST3Adapter* b = Make();
    const std::string before = State(b);

    // As piece it means reads of full length, as failAfter a stream that doesn't fail.
    const size_t all = static_cast<size_t>(-1);
    // failAfter counts the bytes delivered before reads start to fail, so 0 fails the first read.
    struct Read {
        const char* what;
        std::string bytes;
        size_t piece, failAfter;
    } reads[] = {
        {"fails at once", state, all, 0},
        {"fails half way", state, 50, state.size() / 2},
        {"empty", "", all, all},
        {"random bytes", std::string("\x78\x9c\x01\x02garbage\xff\xfe", 13), all, all},
        {"a cut stream", state.substr(0, state.size() / 2), all, all},
    };
    for (const Read& r : reads) {
        SCOPED_TRACE(r.what);
        Vst3Stream s(r.bytes);
        s.piece = r.piece;
        s.failReadAfter = r.failAfter;
        EXPECT_EQ(b->setState(&s), kResultFalse);
        // Each read stops at the failure or the end: one read past what the stream gave.
        EXPECT_LE(s.reads, static_cast<int>(r.bytes.size() / std::min<size_t>(r.piece, 1024) + 2));
        // A refused load must leave the settings as they were, including when half of a real state
        // had already arrived.
        EXPECT_EQ(State(b), before);
    }
    EXPECT_NE(b->setState(nullptr), kResultOk);

    for (bool loud : {true, false}) {
        SCOPED_TRACE(loud);
        Vst3Stream s;
        // The stream takes 100 bytes and then fails, in the way the flag selects. In both ways
        // getState has to notice it and give up after a single write.
        s.failWriteAfter = 100;
        s.writeFailsLoudly = loud;
        EXPECT_EQ(a->getState(&s), kResultFalse);
        EXPECT_EQ(s.writes, 1);
    }
    EXPECT_NE(a->getState(nullptr), kResultOk);
}

TEST_F(Vst3Adapter, HostileStatesAreRefusedBeforeTheyCostWhatTheyAsk) {
    const ParamID gain = Id(a, "Input gain");
    a->setParamNormalized(gain, 0.25);
    const std::string good = State(a);
    ZuAudioPluginVST3Adapter* b = Make();
    const std::string before = State(b);
    // Made by Python's zlib: millions of elements in 60 KB, 128 MiB of zeros in 130 KB, and
    // a state whose text passes the bound.
    const std::string many = ZuTest::RunPython(
        "import sys, zlib\nsys.stdout.buffer.write(zlib.compress(b'<settings>' + b'<a b=\"1\"/>' * 5000000 + "
        "b'</settings>', 9))\n");
    // Packed in 128 steps of 1 MiB, so the script needn't hold the whole run of zeros in memory.
    const std::string zeros = ZuTest::RunPython(
        "import sys, zlib\nd = zlib.compressobj(9)\nz = b''.join(d.compress(bytes(1 << 20)) for _ in range(128))\n"
        "sys.stdout.buffer.write(z + d.flush())\n");
    // A single element with 9 MiB of attribute text: hardly any nodes, so only a bound on the
    // bytes can refuse it.
    const std::string wide = ZuTest::RunPython(
        "import sys, zlib\nsys.stdout.buffer.write(zlib.compress(b'<settings x=\"' + b'y' * (9 << 20) + "
        "b'\"/>', 9))\n");
    // Within the byte bound, past the node bound.
    const std::string nodes = ZuTest::RunPython(
        "import sys, zlib\nsys.stdout.buffer.write(zlib.compress(b'<settings>' + b'<a/>' * 300000 + "
        "b'</settings>', 9))\n");
    // Small as they arrive, so the size of the packed stream can't be the reason for the refusal.
    // It has to come from what they unpack to.
    ASSERT_LT(many.size(), 200000u);
    ASSERT_LT(zeros.size(), 200000u);
    struct Case {
        const char* what;
        std::string bytes;
        // Makes the stream go on after its bytes up to this length, 0 for no padding, so the
        // gigabyte needn't be allocated in the test.
        size_t padTo;
    } cases[] = {
        {"5 M elements", many, 0},
        {"128 MiB of zeros", zeros, 0},
        {"a state text past the bound", wide, 0},
        {"300 K elements", nodes, 0},
        // A gigabyte stream: the adapter stops copying at the bound.
        {"a 1 GiB stream", good, size_t(1) << 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Vst3Stream s(c.bytes);
        s.padTo = c.padTo;
        EXPECT_EQ(b->setState(&s), kResultFalse);
        // The adapter may go over the bound by one read of 1024 bytes, since it can notice the
        // excess only once that read has come in.
        EXPECT_LE(s.pos, static_cast<size_t>(ZuPluginStateLimits::MaxBytes) + 1024);
        EXPECT_EQ(State(b), before);
        // A good state after a refused one loads exactly.
        Vst3Stream again(good);
        EXPECT_EQ(b->setState(&again), kResultOk);
        EXPECT_EQ(State(b), good);
        // Puts the first settings back, because the next case compares with before once more.
        Vst3Stream back(before);
        EXPECT_EQ(b->setState(&back), kResultOk);
    }
    Drop(b);
}

// ---------------------------------------------------------------------------------------------
// Processing

TEST_F(Vst3Adapter, ParameterChangesTakeTheLastPointOfRealBlocks) {
    const ParamID gain = Id(a, "Input gain");
    // The first row expects this value, so it has to run before the rows that move the gain.
    const double start = a->getParamNormalized(gain);
    struct Row {
        const char* what;
        int32 frames;
        std::vector<double> points;
        double expect;
    } rows[] = {
        {"no samples: nothing read", 0, {0.9}, start},
        {"one point", 64, {0.125}, 0.125},
        {"three points: the last", 64, {0.1, 0.9, 0.3}, 0.3},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // At least one frame is allocated, so the buffers are real even when numSamples is set to
        // 0 afterwards.
        Block b(std::max(r.frames, 1));
        b.data.numSamples = r.frames;
        Vst3Changes changes;
        changes.Add(gain, r.points);
        // Sent beside the gain as a second sign that the list was read: the switch must turn on in
        // the rows with frames and stay off in the one without.
        changes.Add(ZuAudioPluginVST3Adapter::kBypassId, {1.0});
        b.data.inputParameterChanges = &changes;
        EXPECT_EQ(a->process(b.data), kResultOk);
        EXPECT_NEAR(a->getParamNormalized(gain), r.expect, 1e-6);
        EXPECT_EQ(a->GetPlugin()->IsBypassed(), r.frames > 0);
        // Switched off by hand, or the next row would see the bypass of this one.
        a->GetPlugin()->SetBypass(false);
    }
}

TEST_F(Vst3Adapter, ChangesOfASilentBlockWaitForTheNextProcessedOne) {
    // While a load keeps the blocks silent (the plug-in suspended), the block's changes are kept
    // instead of being applied beside the load; the next processed block takes the latest.
    const ParamID gain = Id(a, "Input gain");
    const double start = a->getParamNormalized(gain);
    a->setActive(true);
    // From here to Resume, process still returns kResultOk but gives silence.
    a->GetPlugin()->Suspend();
    // Two silent blocks with different values, so the test can tell whether the later one replaces
    // the earlier: 0.375 must come out, not 0.25.
    for (double v : {0.25, 0.375}) {
        Block b(64);
        Vst3Changes changes;
        changes.Add(gain, {v});
        b.data.inputParameterChanges = &changes;
        ASSERT_EQ(a->process(b.data), kResultOk);
        EXPECT_EQ(a->getParamNormalized(gain), start);
        for (float s : b.out[0]) ASSERT_EQ(s, 0.0f);
    }
    a->GetPlugin()->Resume();
    // This block brings no changes of its own, so a new value can come only from those that were
    // kept.
    Block b(64);
    ASSERT_EQ(a->process(b.data), kResultOk);
    EXPECT_NEAR(a->getParamNormalized(gain), 0.375, 1e-6);
    // Taken once: a later block brings nothing back.
    a->setParamNormalized(gain, 0.5);
    Block later(64);
    ASSERT_EQ(a->process(later.data), kResultOk);
    EXPECT_NEAR(a->getParamNormalized(gain), 0.5, 1e-6);
}

TEST_F(Vst3Adapter, AnInactiveSideChainIsSilence) {
    // The effect reads its side chain, then scribbles on it: two blocks show whether the
    // silence reached it as a buffer, one per channel, cleared again for the next block.
    const std::vector<std::pair<const char*, bool>> roads = {{"no buffers", false}, {"silent buffers", true}};
    std::vector<std::vector<float>> results;
    // A static counter shared by all products of the process, so it is cleared before the two
    // runs.
    ZuTestProduct3::blocksWithoutSideChain = 0;
    for (auto [what, buffers] : roads) {
        SCOPED_TRACE(what);
        // A new instance for each road, so both start from the same inner state and their outputs
        // can be compared sample by sample.
        ZuAudioPluginVST3Adapter* x = Make();
        x->setActive(true);
        for (int block = 0; block < 2; ++block) {
            Block b(300, buffers, 0.0f);
            ASSERT_EQ(x->process(b.data), kResultOk);
            results.push_back(b.out[0]);
            results.push_back(b.out[1]);
        }
    }
    EXPECT_EQ(ZuTestProduct3::blocksWithoutSideChain, 0);
    // Each road adds four entries, left and right for two blocks, so entry i of the first stands
    // against entry 4 + i of the second.
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(results[i], results[4 + i]) << i;
    // The side chain does reach the effect when it carries something.
    Block loud(300, true, 0.5f);
    a->setActive(true);
    a->process(loud.data);
    EXPECT_NE(loud.out[0], results[0]);
}

TEST(Vst3AdapterSlots, BusesFillTheirSlotsOnly) {
    // stand is the store of substitute buffers, four frames to a channel, so the first one starts
    // at stand and the second at stand + 4.
    float a0[4], a1[4], b0[4], stand[64];
    float* two[2] = {a0, a1};
    float* nine[9] = {b0, b0, b0, b0, b0, b0, b0, b0, b0};
    float* s0 = stand;
    float* s1 = stand + 4;
    // A slot's number is bus * 8 + channel, so the second bus begins at slot 8 whatever the first
    // one uses. groups is the plug-in's number of buses, and stood the number of substitutes
    // handed out. A host bus with zero channels gets busChannels substitutes, one that names its
    // channels but has no buffers gets one for each of those. A bus the host leaves out gets none
    // and its slots stay null.
    struct Row {
        const char* what;
        std::vector<AudioBusBuffers> buses;
        int32_t groups, busChannels;
        std::vector<std::pair<int, float*>> set;  // every other slot stays null
        int32_t stood;
    } rows[] = {
        {"stereo bus", {{2, 0, {two}}}, 1, 2, {{0, a0}, {1, a1}}, 0},
        {"inactive second bus", {{2, 0, {two}}, {0, 0, {nullptr}}}, 2, 2, {{0, a0}, {1, a1}, {8, s0}, {9, s1}}, 2},
        {"bus with channels but no buffers", {{1, 0, {nullptr}}}, 1, 2, {{0, s0}}, 1},
        {"two inactive buses", {{0, 0, {nullptr}}, {0, 0, {nullptr}}}, 2, 1, {{0, s0}, {8, s1}}, 2},
        {"more host buses than the plug-in has", {{2, 0, {two}}, {2, 0, {two}}}, 1, 2, {{0, a0}, {1, a1}}, 0},
        {"fewer host buses", {{2, 0, {two}}}, 2, 2, {{0, a0}, {1, a1}}, 0},
        {"at most 8 channels", {{9, 0, {nine}}}, 1, 2,
         {{0, b0}, {1, b0}, {2, b0}, {3, b0}, {4, b0}, {5, b0}, {6, b0}, {7, b0}}, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        float* slots[ZuAudioPlugin::kSlots];
        // Filled with an address that is compared but not read, so a slot left unwritten can be
        // told from one set to null.
        std::fill_n(slots, ZuAudioPlugin::kSlots, reinterpret_cast<float*>(16));
        EXPECT_EQ(ZuAudioPluginVST3Adapter::ArrangeBuses(r.buses.data(), static_cast<int32_t>(r.buses.size()),
                                                         r.groups, r.busChannels, stand, 4, slots),
                  r.stood);
        for (int s = 0; s < r.groups * 8; ++s) {
            float* want = nullptr;
            for (auto [at, p] : r.set)
                if (at == s) want = p;
            EXPECT_EQ(slots[s], want) << "slot " << s;
        }
        EXPECT_EQ(slots[r.groups * 8], reinterpret_cast<float*>(16));  // past the plug-in's buses: untouched
    }
}

TEST_F(Vst3Adapter, TransportAndEventsReachTheMidiProcessor) {
    // Fixes the rate that the expected note time below is worked out with.
    ProcessSetup setup{kRealtime, kSample32, 512, 48000.0};
    a->setupProcessing(setup);
    ZuTestProduct3& p = Product(a);
    // A note on for the second channel, counted as 1, with pitch 64 and velocity 100.
    const uint8_t noteOn[3] = {0x91, 64, 100};
    const uint8_t shortData[1] = {0x90};
    // Fills the member of the event that belongs to its type. The other one must not be written
    // after it, since the two share storage.
    auto note = [](uint16 type, int32 offset, int16 channel, int16 pitch, float velocity) {
        Event e{};
        e.type = type;
        e.sampleOffset = offset;
        if (type == Event::kNoteOnEvent) e.noteOn = NoteOnEvent{channel, pitch, 0.0f, velocity, 0, -1};
        else e.noteOff = NoteOffEvent{channel, pitch, velocity, -1, 0.0f};
        return e;
    };
    Vst3Events in, out;
    in.events.push_back(note(Event::kNoteOnEvent, 64, 0, 60, 0.5f));
    Event pressure{};
    pressure.type = Event::kPolyPressureEvent;
    pressure.polyPressure = PolyPressureEvent{0, 60, 0.7f, -1};
    in.events.push_back(pressure);
    Event data{};
    data.type = Event::kDataEvent;
    data.data = DataEvent{3, 0, noteOn};
    in.events.push_back(data);
    // Too short for a note on, which needs three bytes. The next event claims three bytes but has
    // no pointer, and both must be skipped without disturbing the note off behind them.
    data.data = DataEvent{1, 0, shortData};
    in.events.push_back(data);
    data.data = DataEvent{3, 0, nullptr};
    in.events.push_back(data);
    in.events.push_back(note(Event::kNoteOffEvent, 100, 0, 60, 0.25f));

    ProcessContext ctx{};
    // The cycle positions are marked valid, but neither the cycle nor playback is marked active.
    // The second block adds those two flags.
    ctx.state = ProcessContext::kProjectTimeMusicValid | ProcessContext::kTempoValid | ProcessContext::kCycleValid |
                ProcessContext::kBarPositionValid | ProcessContext::kTimeSigValid;
    ctx.projectTimeMusic = 10.0;
    ctx.tempo = 120.0;
    ctx.cycleStartMusic = 4.0;
    ctx.cycleEndMusic = 8.0;
    ctx.barPositionMusic = 8.3;
    ctx.timeSigNumerator = 6;
    ctx.timeSigDenominator = 8;
    Block b(256);
    b.data.inputEvents = &in;
    b.data.processContext = &ctx;
    ASSERT_EQ(a->process(b.data), kResultOk);

    ZuAudioPlugin& plugin = *a->GetPlugin();
    EXPECT_EQ(plugin.position, 10.0);
    EXPECT_EQ(plugin.tempo, 120.0);
    EXPECT_EQ(plugin.numerator, 6);
    EXPECT_EQ(plugin.denominator, 8);
    // The bar start is rounded to the nearest half quarter note: 2 * 8.3 + 0.5 is 17.1, floor
    // makes it 17, and half of that is 8.5.
    EXPECT_EQ(plugin.barStart, std::floor(2 * 8.3 + 0.5) / 2);
    EXPECT_EQ(plugin.cycleStart, -1);  // the cycle fields are filled, but it is not active
    EXPECT_EQ(plugin.cycleEnd, -1);
    EXPECT_FALSE(plugin.IsHostPlaying());

    // The note on, the data event's note (its offset one earlier, as the decoder has it) and
    // the note off; poly pressure and the unusable data events are skipped.
    ASSERT_EQ(p.notes.size(), 3u);
    EXPECT_EQ(p.notes[0].offset, 64);
    // The block's position plus the offset in quarter notes: 64 frames at 120 beats a minute and
    // 48000 Hz are 64 * 120 / 2880000, about 0.0027.
    EXPECT_DOUBLE_EQ(p.notes[0].time, 10 + 64 * 120 / (48000.0 * 60));
    EXPECT_EQ(p.notes[0].pitch, 60);
    EXPECT_TRUE(p.notes[0].on);
    EXPECT_EQ(p.notes[1].channel, 1);
    EXPECT_EQ(p.notes[1].pitch, 64);
    EXPECT_FALSE(p.notes[2].on);
    EXPECT_TRUE(p.controllers.empty());

    // The notes it played back wait for an output list, then arrive in order.
    EXPECT_EQ(a->GetQueuedEventCount(), 3);
    ctx.state |= ProcessContext::kCycleActive | ProcessContext::kPlaying;
    Block c(64);
    // c keeps a pointer to ctx, so the changes made to ctx further down reach the later blocks
    // without setting it again.
    c.data.processContext = &ctx;
    c.data.outputEvents = &out;
    ASSERT_EQ(a->process(c.data), kResultOk);
    EXPECT_EQ(plugin.cycleStart, 4.0);
    EXPECT_EQ(plugin.cycleEnd, 8.0);
    // From 0 to 10 quarter notes is a jump: the flag stays as it was, until the next block.
    EXPECT_FALSE(plugin.IsHostPlaying());
    EXPECT_EQ(a->GetQueuedEventCount(), 0);
    ASSERT_EQ(out.events.size(), 3u);
    // Velocities pass through seven bits on their way out, and the fraction is cut, not rounded:
    // 0.5 * 127 is 63.5, becomes 63 and returns as about 0.496.
    auto seven = [](double v) { return static_cast<int32_t>(v * 127) * (1.0f / 127.0f); };
    struct Want {
        uint16 type;
        int32 offset;
        int16 channel, pitch;
        float velocity;
    } want[] = {
        {Event::kNoteOnEvent, 64, 0, 60, seven(0.5)},
        {Event::kNoteOnEvent, 0, 1, 64, seven(p.notes[1].velocity)},
        {Event::kNoteOffEvent, 100, 0, 60, seven(0.25)},
    };
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const Event& e = out.events[i];
        EXPECT_EQ(e.type, want[i].type);
        EXPECT_EQ(e.busIndex, 0);
        EXPECT_EQ(e.sampleOffset, want[i].offset);
        EXPECT_EQ(e.ppqPosition, 0.0);
        EXPECT_EQ(e.flags, 0);
        if (e.type == Event::kNoteOnEvent) {
            EXPECT_EQ(e.noteOn.channel, want[i].channel);
            EXPECT_EQ(e.noteOn.pitch, want[i].pitch);
            EXPECT_FLOAT_EQ(e.noteOn.velocity, want[i].velocity);
            EXPECT_EQ(e.noteOn.noteId, -1);
            EXPECT_EQ(e.noteOn.length, 0);
        } else {
            EXPECT_EQ(e.noteOff.pitch, want[i].pitch);
            EXPECT_FLOAT_EQ(e.noteOff.velocity, want[i].velocity);
            EXPECT_EQ(e.noteOff.noteId, -1);
        }
    }

    // The position is the same as in the block before, so this is no jump and the playing flag is
    // taken over.
    a->process(c.data);
    EXPECT_TRUE(plugin.IsHostPlaying());
    // A jump in the other state: playing was true and stays true, as it stayed false at the first
    // jump.
    ctx.projectTimeMusic = 40.0;
    a->process(c.data);
    EXPECT_TRUE(plugin.IsHostPlaying());
    // The position stays at 40, so the cleared flag counts at once.
    ctx.state &= ~static_cast<uint32>(ProcessContext::kPlaying);
    a->process(c.data);
    EXPECT_FALSE(plugin.IsHostPlaying());
}

TEST_F(Vst3Adapter, TheOutputQueueIsBounded) {
    const uint8_t on[4] = {0x90, 60, 100, 1};
    // Ten more than the queue holds. They must be dropped without making it grow.
    for (int i = 0; i < ZuAudioPluginVST3Adapter::kMaxQueuedEvents + 10; ++i) a->GenerateMIDIEvent(i, on);
    EXPECT_EQ(a->GetQueuedEventCount(), ZuAudioPluginVST3Adapter::kMaxQueuedEvents);
    // The first byte has its top bit clear, so it is no MIDI status and must not be queued. The
    // queue has been emptied by then, so a count of 0 can't be the result of a full queue.
    const uint8_t other[4] = {0x45, 1, 2, 0};
    Vst3Events out;
    Block b(16);
    b.data.outputEvents = &out;
    a->process(b.data);
    a->GenerateMIDIEvent(0, other);
    EXPECT_EQ(a->GetQueuedEventCount(), 0);
    EXPECT_EQ(out.events.size(), static_cast<size_t>(ZuAudioPluginVST3Adapter::kMaxQueuedEvents));
}

// ---------------------------------------------------------------------------------------------
// The editor's meters

// Meters standing in for the editor's: what the block road feeds them.
struct FedMeter : ZuAudioMeter {
    void ClearPeaks() override {}
    // Keeps the value and not the pointer, so the test can compare it after the block is over.
    void SetSampleRate(const double* r) override { rate = *r; }
    void SetChannelCount(int32_t count) override { channels = count; }
    void UpdateBarVisibility() override {}
    ZuString GetValueText(const double*) override { return ZuString(); }
    // The meters may be fed by level or by block. Both count here, so the test doesn't depend on
    // which one the adapter uses for a given meter.
    void FeedLevel(int32_t, double v, int32_t) override {
        peak = std::max(peak, static_cast<float>(v));
        ++blocks;
    }
    void FeedBlock(int32_t, const float* buffer, int32_t count) override {
        for (int32_t i = 0; i < count; ++i) peak = std::max(peak, std::fabs(buffer[i]));
        ++blocks;
    }
    void FeedAuxLevel(int32_t, double, int32_t) override {}
    void FeedAuxBlock(int32_t, const float*, int32_t) override {}
    void Refresh() override {}
    void Reset() override {}
    void SetMeterSet(ZuMeterChannels*) override {}
    int32_t channels = 0, blocks = 0;
    double rate = 0;
    float peak = 0;
};
struct NoPanel : ZuMeterPanel {
    void Invalidate() override {}
    void Relayout() override {}
};
bool GuiThere() { return true; }
void NoRaise() {}

// Each road by which a host reaches a block after the editor opened leaves the meters fed, at
// the host's rate and with the host's channels: the editor opened before any set-up, a bus
// arrangement changed under it, a reactivation, a second set-up at another rate.
TEST_F(Vst3Adapter, TheMetersAreFedAfterEveryRoadToABlock) {
    ZuAudioPlugin::AutomationUpdateRequestThread::SetGuiHooks(&GuiThere, &NoRaise);
    // The hooks are static, so they are taken back by a destructor, which also runs when an ASSERT
    // leaves the test early.
    struct Hooks {
        ~Hooks() { ZuAudioPlugin::AutomationUpdateRequestThread::SetGuiHooks(nullptr, nullptr); }
    } hooks;
    ZuAudioPluginVST3Adapter* x = Make();
    auto* effect = dynamic_cast<ZuAudioEffectPluginToAudioPluginAdapter*>(x->GetPlugin());
    ASSERT_NE(effect, nullptr);
    FedMeter meters[ZuMeterGroup::Count];
    NoPanel panel;
    ZuMeterGroup& group = effect->GetMeterGroup();
    {
        // Held while the meters are put in place and the group is opened, because the processing
        // code uses the same group.
        ZuScopedLock processing(effect->GetProcessingLock());
        for (int32_t k = 0; k < ZuMeterGroup::Count; ++k) group.meters[k] = &meters[k];
        group.panel = &panel;
        group.SetOpen(true);
    }
    // The adapter is released in TearDown, after the meters and the panel of this function are
    // gone, so the group must let go of them first. Declared after them, it is destroyed before
    // them.
    struct Unbind {
        ZuMeterGroup& g;
        ~Unbind() {
            for (ZuAudioMeter*& m : g.meters) m = nullptr;
            g.panel = nullptr;
        }
    } unbind{group};

    ProcessSetup setup{kRealtime, kSample32, 256, 48000.0};
    const auto fedAfter = [&](const char* road, double rate, int32_t channels) {
        SCOPED_TRACE(road);
        // Rate and channels are left as they are, so a road that fails to pass on a new rate or
        // channel count is caught with the old value.
        for (FedMeter& m : meters) m.peak = 0, m.blocks = 0;
        Block b(256);
        // Narrows the main input and the output to one channel to match the mono arrangement.
        if (channels == 1) b.buses[0].numChannels = b.outBus.numChannels = 1;
        // An ASSERT in here leaves only this lambda, so the roads that follow still run.
        for (int k = 0; k < 4; ++k) ASSERT_EQ(x->process(b.data), kResultOk);
        EXPECT_GT(meters[ZuMeterGroup::Input].blocks, 0);
        // The left input runs through about two turns of the sine in 256 frames and comes close to
        // 1.
        EXPECT_GT(meters[ZuMeterGroup::Input].peak, 0.5f);
        EXPECT_GT(meters[ZuMeterGroup::Output].peak, 0.0f);
        EXPECT_EQ(meters[ZuMeterGroup::Input].rate, rate);
        EXPECT_EQ(meters[ZuMeterGroup::Input].channels, channels);
    };
    // Open before the set-up: the first blocks come at the set-up's rate.
    ASSERT_EQ(x->setupProcessing(setup), kResultOk);
    ASSERT_EQ(x->setActive(true), kResultOk);
    fedAfter("opened before the set-up", 48000.0, 2);

    // The arrangement is changed while the adapter is inactive, and the activation after it has to
    // prepare the meters again.
    ASSERT_EQ(x->setActive(false), kResultOk);
    SpeakerArrangement mono = kMono;
    ASSERT_EQ(x->setBusArrangements(&mono, 1, &mono, 1), kResultOk);
    ASSERT_EQ(x->setActive(true), kResultOk);
    fedAfter("mono buses", 48000.0, 1);

    ASSERT_EQ(x->setActive(false), kResultOk);
    SpeakerArrangement stereo = kStereo;
    ASSERT_EQ(x->setBusArrangements(&stereo, 1, &stereo, 1), kResultOk);
    ASSERT_EQ(x->setActive(true), kResultOk);
    fedAfter("back to stereo", 48000.0, 2);

    ASSERT_EQ(x->setActive(false), kResultOk);
    ASSERT_EQ(x->setActive(true), kResultOk);
    fedAfter("reactivated", 48000.0, 2);

    // No deactivation here: the new rate arrives while the adapter is active and must reach the
    // meters from setupProcessing alone.
    setup.sampleRate = 96000.0;
    ASSERT_EQ(x->setupProcessing(setup), kResultOk);
    fedAfter("set up again", 96000.0, 2);
}

// ---------------------------------------------------------------------------------------------
// Parameters and controller

TEST_F(Vst3Adapter, ParametersArePublishedInIdOrder) {
    ZuAudioPlugin& p = *a->GetPlugin();
    const int32_t n = p.GetParameterCount();
    ASSERT_GT(n, 0);
    // The plug-in's own n, then one for bypass and 130 for the controllers, 0 to 129.
    ASSERT_EQ(a->getParameterCount(), n + 131);
    for (int32 i = 0; i < a->getParameterCount(); ++i) {
        ParameterInfo info{};
        ASSERT_EQ(a->getParameterInfo(i, info), kResultOk);
        SCOPED_TRACE(info.id);
        EXPECT_EQ(info.unitId, 0);
        EXPECT_EQ(Utf8(info.units), "");
        if (i < n) {
            EXPECT_EQ(info.id, static_cast<ParamID>(i));
            // The record's name is the short title; the title is the name where it is unique,
            // else the VST 2 name (with its group).
            const std::string name = Utf8(p.GetParameterNameWithoutSection(i));
            EXPECT_EQ(Utf8(info.shortTitle), name);
            if (Utf8(info.title) != name) {
                EXPECT_EQ(Utf8(info.title).rfind(Utf8(p.GetParameterID(i)), 0), 0u) << Utf8(info.title);
            }
            // Type 4 is published with one step, that is as a switch with two positions, and the
            // other types as continuous.
            EXPECT_EQ(info.stepCount, p.GetParameterType(i) == 4 ? 1 : 0);
            // Not narrowed: a host that sets it back gets the record's default.
            EXPECT_EQ(info.defaultNormalizedValue, p.GetParameterDefaultValue(i));
            EXPECT_EQ(info.flags, ParameterInfo::kCanAutomate);
        } else if (i == n) {
            EXPECT_EQ(info.id, 32767u);
            EXPECT_EQ(Utf8(info.title), "Bypass");
            EXPECT_EQ(info.stepCount, 1);
            // Bit 0 marks the parameter as automatable and bit 16 as the bypass switch.
            EXPECT_EQ(info.flags, 0x10001);
            EXPECT_EQ(info.defaultNormalizedValue, 0.0);
        } else {
            // The first index after the bypass, n + 1, gives c = 0, id 10000 and the title
            // "Controller 1". The titles count from 1, the ids from 0.
            const int32 c = i - n - 1;
            EXPECT_EQ(info.id, static_cast<ParamID>(10000 + c));
            EXPECT_EQ(Utf8(info.title), "Controller " + std::to_string(c + 1));
            EXPECT_EQ(info.stepCount, 0);
            EXPECT_EQ(info.flags, 0);
        }
    }
    EXPECT_EQ(a->getParameterInfo(n + 131, *std::make_unique<ParameterInfo>()), kInvalidArgument);
    ParameterInfo active{};
    // The id can serve as an index here because the plug-in's own parameters have equal ids and
    // indexes, as the loop has checked.
    a->getParameterInfo(static_cast<int32>(Id(a, "Active")), active);
    EXPECT_EQ(active.stepCount, 1);
}

TEST_F(Vst3Adapter, BypassAndControllersAreTheAdaptersOwn) {
    ZuTestProduct3& p = Product(a);
    const ParamID bypass = ZuAudioPluginVST3Adapter::kBypassId;
    a->GetPlugin()->SetBypass(true);
    EXPECT_EQ(a->getParamNormalized(bypass), 1.0);
    a->GetPlugin()->SetBypass(false);
    EXPECT_EQ(a->getParamNormalized(bypass), 0.0);
    // Values between the ends are taken as a switch: 0.7 turns it on, 0.2 turns it off.
    EXPECT_EQ(a->setParamNormalized(bypass, 0.7), kResultOk);
    EXPECT_TRUE(a->GetPlugin()->IsBypassed());
    EXPECT_EQ(a->setParamNormalized(bypass, 0.2), kResultOk);
    EXPECT_FALSE(a->GetPlugin()->IsBypassed());

    // 10129 is the pitch bend, stretched from 0..1 to -1..1: 0.75 * 2 - 1 = 0.5.
    EXPECT_EQ(a->setParamNormalized(10129, 0.75), kResultOk);
    ASSERT_EQ(p.pitchBends.size(), 1u);
    EXPECT_EQ(p.pitchBends[0], 0.5);
    EXPECT_EQ(a->setParamNormalized(10007, 1.0), kResultOk);
    ASSERT_EQ(p.controllers.size(), 1u);
    EXPECT_EQ(p.controllers[0].channel, 0);
    EXPECT_EQ(p.controllers[0].controller, 7);
    EXPECT_EQ(p.controllers[0].value, 1.0);
    // Controllers are passed on and not stored, so 10007 reads 0 although it was just set to 1.
    EXPECT_EQ(a->getParamNormalized(10005), 0.0);
    EXPECT_EQ(a->getParamNormalized(10007), 0.0);

    // Each value is turned into text and that text parsed back. Controllers are shown as 0 to 127,
    // so 64 / 127 gives "64" and returns unchanged, while the bend shows its range of -1 to 1.
    struct Text {
        ParamID id;
        double value;
        const char* text;
        double parsed;
    } texts[] = {
        {bypass, 1.0, "On", 1.0},     {bypass, 0.0, "Off", 0.0},       {10007, 1.0, "127", 1.0},
        {10000, 64 / 127.0, "64", 64 / 127.0}, {10129, 0.75, "0.50", 0.75}, {10129, 0.0, "-1.00", 0.0},
    };
    for (const Text& t : texts) {
        SCOPED_TRACE(t.text);
        String128 s{};
        ASSERT_EQ(a->getParamStringByValue(t.id, t.value, s), kResultOk);
        EXPECT_EQ(Utf8(s), t.text);
        // Starts outside the valid range, so a parser that reports success without writing a value
        // is caught.
        ParamValue v = -1;
        ASSERT_EQ(a->getParamValueByString(t.id, s, v), kResultOk);
        EXPECT_NEAR(v, t.parsed, 1e-9);
    }
    String128 lower{u"on"};
    ParamValue v = 0;
    EXPECT_EQ(a->getParamValueByString(bypass, lower, v), kResultOk);
    EXPECT_EQ(v, 1.0);

    // Bus and channel don't matter: bus 1 and channel 3 lead to the same ids as bus 0. Controllers
    // 0 to 129 map to 10000 plus the number, and beyond them the answer is false and id stays 0.
    struct Map {
        int32 bus;
        int16 channel, controller;
        tresult result;
        ParamID id;
    } maps[] = {
        {0, 0, 74, kResultTrue, 10074}, {0, 15, 74, kResultTrue, 10074}, {1, 3, 0, kResultTrue, 10000},
        {0, 0, 129, kResultTrue, 10129}, {0, 0, 130, kResultFalse, 0},   {0, 0, -1, kResultFalse, 0},
        {0, 0, 32767, kResultFalse, 0},
    };
    for (const Map& m : maps) {
        SCOPED_TRACE(m.controller);
        ParamID id = 0;
        EXPECT_EQ(a->getMidiControllerAssignment(m.bus, m.channel, m.controller, id), m.result);
        EXPECT_EQ(id, m.id);
    }
}

TEST_F(Vst3Adapter, PluginTextsMatchTheOtherFormat) {
    ZuAudioPlugin& p = *a->GetPlugin();
    for (int32_t i = 0; i < p.GetParameterCount(); ++i)
        for (double value : {0.0, 0.37, 1.0}) {
            String128 s{};
            ASSERT_EQ(a->getParamStringByValue(static_cast<ParamID>(i), value, s), kResultOk);
            EXPECT_EQ(Utf8(s), Utf8(p.GetParameterValueNameFrom01(i, value))) << i << " at " << value;
        }
    const ParamID drive = Id(a, "Drive");
    String128 text{u"50 %"};
    ParamValue v = 0;
    ASSERT_EQ(a->getParamValueByString(drive, text, v), kResultOk);
    EXPECT_EQ(v, p.ParseParameterValueName(static_cast<int32_t>(drive), ZuString("50 %")));
}

TEST_F(Vst3Adapter, ReportedEditsAreNotTakenBackFromTheEcho) {
    Vst3Handler handler;
    ASSERT_EQ(a->setComponentHandler(&handler), kResultOk);
    // One reference is the test's own and one the adapter's.
    EXPECT_EQ(handler.refs, 2u);  // held while set
    const ParamID gain = Id(a, "Input gain");
    const double before = a->getParamNormalized(gain);
    // Plays a host that writes an edit straight back while it is being reported. The echo is
    // answered with kResultOk all the same.
    handler.onEdit = [&](ParamID id, ParamValue value) {
        EXPECT_TRUE(a->IsSendingAutomation());
        EXPECT_EQ(a->setParamNormalized(id, value), kResultOk);
    };
    a->SendAutomation(static_cast<int32_t>(gain), 0.8);
    EXPECT_FALSE(a->IsSendingAutomation());
    // SendAutomation reports a value but doesn't set it. Had the echo been applied, the gain would
    // now be 0.8.
    EXPECT_EQ(a->getParamNormalized(gain), before);
    EXPECT_EQ(a->GetPublishedValue(gain), 0.8);

    // The switch changed inside reaches the host as the bypass id.
    handler.onEdit = nullptr;
    a->GetPlugin()->GetHostAdapter()->SendBypassAutomation(true);
    a->GetPlugin()->GetHostAdapter()->SendBypassAutomation(false);
    a->SendAutomation(a->GetPlugin()->GetParameterCount(), 0.5);  // not a plug-in index
    // The gain, bypass on and bypass off. The call with an index one past the plug-in's parameters
    // must add nothing.
    ASSERT_EQ(handler.edits.size(), 3u);
    EXPECT_EQ(handler.edits[1], std::make_pair(ParamID{32767}, 1.0));
    EXPECT_EQ(handler.edits[2], std::make_pair(ParamID{32767}, 0.0));
    // The handler is a local and the adapter lives on until TearDown, so it must be let go here.
    a->setComponentHandler(nullptr);
    EXPECT_EQ(handler.refs, 1u);
}

TEST_F(Vst3Adapter, UnregisteredIdsChangeNothing) {
    ZuTestProduct3& p = Product(a);
    const ParamID n = static_cast<ParamID>(a->GetPlugin()->GetParameterCount());
    a->setActive(true);
    const std::string before = State(a);
    // The ids on either side of each published range: just after the plug-in's own, around the
    // controllers, around the bypass, and the highest id there is.
    for (ParamID id : {n, n + 1, ParamID{9999}, ParamID{10130}, ParamID{32766}, ParamID{32768}, ParamID{0xFFFFFFFF}}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(a->setParamNormalized(id, 0.9), kResultFalse);
        EXPECT_EQ(a->getParamNormalized(id), 0.0);
        String128 s{};
        EXPECT_EQ(a->getParamStringByValue(id, 0.5, s), kResultFalse);
        String128 text{u"1"};
        ParamValue v = -1;
        EXPECT_EQ(a->getParamValueByString(id, text, v), kResultFalse);
        EXPECT_EQ(v, -1);
        Vst3Changes changes;
        // The same id once more by the block road, where an unknown id is passed over and the
        // block still succeeds.
        changes.Add(id, {0.9});
        Block b(32);
        b.data.inputParameterChanges = &changes;
        EXPECT_EQ(a->process(b.data), kResultOk);
    }
    EXPECT_TRUE(p.controllers.empty());
    EXPECT_TRUE(p.pitchBends.empty());
    EXPECT_EQ(State(a), before);
}

// The ids of this process's threads.
std::set<std::string> ThreadIds() {
    std::set<std::string> ids;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ids.insert(entry.path().filename());
    return ids;
}

// An offline renderer: the controller and process driven from one thread, no UI thread. A
// latency changed through the controller is told before setParamNormalized returns, on that
// thread, and reads the new value there; one a block took up (a host that hands changes to
// process only) waits for the host's next call from outside process: no thread of the adapter's
// own calls the host, and it starts none.
TEST_F(Vst3Adapter, LatencyIsToldOnTheThreadOfTheHostCallThatChangedIt) {
    Vst3Handler handler;
    const ParamID frozen = Id(a, "Frozen");
    // Taken before the host thread starts, so that thread's own id has to be added to the
    // permitted ones later.
    const std::set<std::string> before = ThreadIds();
    std::thread([&] {
        const std::thread::id host = std::this_thread::get_id();
        // Asked from the kernel, because the names in /proc are kernel ids and a std::thread::id
        // can't be compared with them.
        const std::string own = std::to_string(static_cast<long>(syscall(SYS_gettid)));
        ASSERT_EQ(a->setComponentHandler(&handler), kResultOk);
        // Removes the handler on each way out of the thread, including an ASSERT that fails.
        struct Unset {
            ZuAudioPluginVST3Adapter* a;
            ~Unset() { a->setComponentHandler(nullptr); }
        } unset{a};
        ProcessSetup setup{kOffline, kSample32, 64, 48000.0};
        ASSERT_EQ(a->setupProcessing(setup), kResultOk);
        ASSERT_EQ(a->setActive(true), kResultOk);
        // Not asked yet: nothing to correct.
        a->setParamNormalized(frozen, 0.6);
        EXPECT_TRUE(handler.restarts.empty());
        // This query tells the host 6 steps, and from here on a different latency has to be
        // announced.
        EXPECT_EQ(a->getLatencySamples(), 6u * kZuTestProduct3LatencyStep);
        Block first(64);
        ASSERT_EQ(a->process(first.data), kResultOk);

        struct Told {
            std::thread::id thread;
            uint32 latency;
            bool inCall;
        };
        std::vector<Told> told;
        bool inCall = false;
        // Asks for the latency from inside the notification, as a host may, so the new value must
        // be in place and the adapter ready to be called again.
        handler.onRestart = [&](int32 flags) {
            if (flags & kLatencyChanged) told.push_back({std::this_thread::get_id(), a->getLatencySamples(), inCall});
        };
        // Marks the time in which the host is inside its own call. A notification that comes
        // outside it would record false.
        inCall = true;
        EXPECT_EQ(a->setParamNormalized(frozen, 0.8), kResultOk);
        inCall = false;
        ASSERT_EQ(handler.restarts, std::vector<int32>{kLatencyChanged});
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].thread, host);
        EXPECT_TRUE(told[0].inCall);
        EXPECT_EQ(told[0].latency, 8u * kZuTestProduct3LatencyStep);
        a->setParamNormalized(frozen, 0.8);  // the same again
        EXPECT_EQ(handler.restarts.size(), 1u);

        Vst3Changes changes;
        changes.Add(frozen, {0.2});
        Block b(64);
        b.data.inputParameterChanges = &changes;
        ASSERT_EQ(a->process(b.data), kResultOk);
        EXPECT_EQ(handler.restarts.size(), 1u);  // never from inside process
        std::set<std::string> allowed = before;
        allowed.insert(own);
        const std::set<std::string> now = ThreadIds();
        // Threads that have ended meanwhile don't matter, but an id that is neither in the first
        // set nor this thread's own fails. std::includes needs sorted ranges, which the sets give.
        EXPECT_TRUE(std::includes(allowed.begin(), allowed.end(), now.begin(), now.end()))
            << "the adapter started a thread";
        inCall = true;
        // Merely reading a parameter is enough to deliver the notice that the block left waiting.
        a->getParamNormalized(frozen);
        inCall = false;
        ASSERT_EQ(told.size(), 2u);
        EXPECT_EQ(told[1].thread, host);
        EXPECT_TRUE(told[1].inCall);
        EXPECT_EQ(told[1].latency, 2u * kZuTestProduct3LatencyStep);
        a->getParamNormalized(frozen);  // nothing left to tell
        EXPECT_EQ(handler.restarts.size(), 2u);
        a->setActive(false);
    }).join();
}

// A state load and a slot switch that move the latency are each told once, with the new value,
// from the thread that made them.
TEST_F(Vst3Adapter, AStateLoadAndASlotSwitchAnnounceTheirLatencyOnce) {
    Vst3Handler handler;
    a->setComponentHandler(&handler);
    a->setActive(true);
    const ParamID frozen = Id(a, "Frozen");
    const uint32 start = a->getLatencySamples();
    // If the starting latency were 8 steps already, the slot switches below would change nothing
    // and have nothing to announce.
    ASSERT_NE(start, 8u * kZuTestProduct3LatencyStep);
    a->setParamNormalized(frozen, 0.8);
    const std::string eight = State(a);
    // Moves away from the saved 8 steps, so loading that state changes the latency again. The
    // notices caused up to here aren't counted, since onRestart is set only afterwards.
    a->setParamNormalized(frozen, 0.3);
    std::vector<std::pair<uint32, std::thread::id>> told;
    handler.onRestart = [&](int32 flags) {
        if (flags & kLatencyChanged) told.emplace_back(a->getLatencySamples(), std::this_thread::get_id());
    };
    std::thread::id loader;
    // Loads from a second thread, so the thread that is told can be distinguished from the one
    // running the test.
    std::thread([&] {
        loader = std::this_thread::get_id();
        Vst3Stream s(eight);
        EXPECT_EQ(a->setState(&s), kResultOk);
    }).join();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].first, 8u * kZuTestProduct3LatencyStep);
    EXPECT_EQ(told[0].second, loader);

    // Slot B still holds the settings the plug-in started with. A switch made outside a host
    // call (the plug-in's own threads may make one) is told by the host's next call.
    auto& p = static_cast<ZuTestProduct3&>(*a->GetPlugin());
    p.SetSelectedSlot(1);
    p.OnChangePreset();
    // Still the one from the load: the switch by itself tells the host nothing.
    EXPECT_EQ(told.size(), 1u);
    a->getParamNormalized(frozen);
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[1].first, start);
    EXPECT_EQ(a->getLatencySamples(), start);
    // Slot 0 holds the loaded state, so going back to it returns the latency to 8 steps.
    p.SetSelectedSlot(0);
    p.OnChangePreset();
    a->getParamNormalized(frozen);
    ASSERT_EQ(told.size(), 3u);
    EXPECT_EQ(told[2].first, 8u * kZuTestProduct3LatencyStep);
    // A slot that keeps the latency tells nothing.
    p.SetSelectedSlot(0);
    p.OnChangePreset();
    a->getParamNormalized(frozen);
    EXPECT_EQ(told.size(), 3u);
    a->setComponentHandler(nullptr);
}

} // namespace
