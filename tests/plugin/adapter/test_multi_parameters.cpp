// Multi-parameters: targets through their ranges, switch and trigger glides, learning, and
// their elements, alone and inside the effect adapter's block road.

#include "plugin/adapter/ZuAudioEffectPluginToAudioPluginAdapter.h"

#include "core/ZuScopedLock.h"
#include "core/system/ZuClipboard.h"
#include "io/ZuMemoryStream.h"
#include "module/ZuModuleEntry.h"
#include "tests/plugin/support/ZuModuleTest.h"
#include "tests/plugin/support/ZuTestEffect.h"
#include "tests/support/ZuStringTestSupport.h"
#include "tests/support/ZuTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <cstdlib>
#include <string>
#include <vector>

using namespace ZuTest;

namespace {

// Checks how one multi-parameter value moves other parameters of an adapter built around the test
// effect. A typical test takes a multi-parameter from a_, points it at Input gain or Drive with
// Target() and changes its value. Apply() passes the value on at once, while PrepareBlock() glides
// a position towards it over the switch time, and ProcessAudio() runs that glide inside real
// blocks. Further tests take the settings through XML, the clipboard, host parameters, controller
// entries and the editor link, and run blocks against other threads. Multi-parameters count from 0
// in code but from 1 in host IDs.
class MultiParameters : public ZuModuleTest {
protected:
    // Initialize comes first, since parameter IDs can only be looked up once the effect exists. A
    // failed assertion here keeps the test body from running, so the tests can use gain_ and
    // drive_ as valid indexes. The glide tests count their samples against the 48000 Hz set here.
    void SetUp() override {
        a_.Initialize("Product", "Maker", &ZuTestEffectEntry, 0, 0);
        ASSERT_TRUE(a_.IsCreated());
        gain_ = a_.FindParameterByID("Input gain");
        drive_ = a_.FindParameterByID("Drive");
        ASSERT_GE(gain_, 0);
        ASSERT_GE(drive_, 0);
        a_.SetSampleRate(48000);
        a_.SetChannelCounts(2, 2);
        a_.InitProcessing();
    }
    // Target 0 of m moves parameter p over the whole range.
    static ZuParameterToEdit& Target(ZuMultiParameter& m, int32_t i, int32_t p) {
        while (m.Count() <= i) m.Append(new ZuParameterToEdit());
        // Targets are held by pointer, so this reference stays good when a later call appends
        // another target; some tests keep the first one while they add the second.
        ZuParameterToEdit& t = *m.targets[i];
        t.index = p;
        t.parameterEnabled = true;
        // These are the two ends of the range: position 0 gives value and position 1 gives
        // maxValue. With 0 and 1 the target simply follows the position, until a test narrows the
        // range.
        t.value.f.current = 0;
        t.maxValue.f.current = 1;
        t.rangeMode = ZuRangeInterval;
        return t;
    }

    ZuAudioEffectPluginToAudioPluginAdapter a_;
    int32_t gain_ = -1, drive_ = -1;
};

TEST_F(MultiParameters, FreshOneAppliesNothingAndIsNotWritten) {
    ZuMultiParameter& m = a_.GetMultiParameter(0);
    EXPECT_EQ(m.Count(), 1);
    a_.SetParameter(gain_, 0.3, false);
    // The full value gives the check its force: if the one target of a fresh multi-parameter were
    // enabled, gain would leave 0.3.
    m.value.f.current = 1;
    m.Apply(false);
    EXPECT_NEAR(a_.GetParameter(gain_), 0.3, 1e-12);
    ZuXMLItem settings;
    settings.SetName("Settings");
    // The first field of the context picks the direction: true writes into the element, false
    // reads from it. The MultiParameters container is written even with nothing to hold, so an
    // unused multi-parameter shows as a child count of 0.
    a_.StoreMultiParameters(ZuStoreContext{true, &settings});
    EXPECT_EQ(settings.FindSubItem("MultiParameters")->GetChildCount(), 0);
}

TEST_F(MultiParameters, SwitchGlidesOverTheSwitchTime) {
    ZuMultiParameter& m = a_.GetMultiParameter(0);
    m.mode = ZuMultiSwitch;
    Target(m, 0, gain_);
    ASSERT_EQ(m.sampleRate, 48000);
    m.value.f.current = 1; // the host presses it
    // The switch time is left at its default, which these numbers show to be one second: 24000
    // samples at 48000 Hz are half of it, so gain stands at 0.5. The value is already 1; only the
    // position glides.
    m.PrepareBlock(24000);
    EXPECT_EQ(m.value.f.current, 1.0);
    EXPECT_TRUE(m.IsSwitching());
    EXPECT_NEAR(a_.GetParameter(gain_), 0.5, 1e-12);
    m.PrepareBlock(24000);
    EXPECT_FALSE(m.IsSwitching());
    EXPECT_NEAR(a_.GetParameter(gain_), 1.0, 1e-12);
    // Released, it glides back.
    m.value.f.current = 0;
    // One block as long as the switch time takes the position from 1 back to 0 in a single call.
    m.PrepareBlock(48000);
    EXPECT_FALSE(m.IsSwitching());
    EXPECT_NEAR(a_.GetParameter(gain_), 0.0, 1e-12);
}

TEST_F(MultiParameters, TriggerGlidesUpAndBack) {
    ZuMultiParameter& m = a_.GetMultiParameter(1);
    m.mode = ZuMultiTrigger;
    Target(m, 0, gain_);
    const int32_t host = a_.FindParameterByID("MultiParameter 2");
    ASSERT_GE(host, 0);
    // A press of 0.7 is enough to fire, and the glide still runs to 1, not to 0.7. PrepareBlock
    // uses up the press by setting the value back to 0, so one press gives one run.
    a_.SetParameter(host, 0.7, false);
    m.PrepareBlock(48000);
    EXPECT_EQ(m.value.f.current, 0.0);
    // At the top the trigger still counts as switching, because the way back belongs to the same
    // run: 48000 samples up, then 48000 down.
    EXPECT_TRUE(m.IsSwitching());
    EXPECT_NEAR(a_.GetParameter(gain_), 1.0, 1e-12);
    m.PrepareBlock(48000);
    EXPECT_FALSE(m.IsSwitching());
    EXPECT_NEAR(a_.GetParameter(gain_), 0.0, 1e-12);
    m.PrepareBlock(48000); // nothing pressed: stays
    EXPECT_FALSE(m.IsSwitching());
}

TEST_F(MultiParameters, EmptyStepWithZeroSwitchTimeChangesNothing) {
    ZuMultiParameter& m = a_.GetMultiParameter(0);
    m.mode = ZuMultiSwitch;
    m.switchTime.f.current = 0;
    Target(m, 0, gain_);
    m.value.f.current = 1;
    // No samples over no time would be 0 / 0 in a plain division, and a NaN position would spread
    // to the targets. An empty step has to leave the position where it was.
    m.PrepareBlock(0);
    EXPECT_FALSE(std::isnan(m.position));
    EXPECT_EQ(m.position, 0.0);
    m.PrepareBlock(1); // a switch time of 0 ends the glide in one step
    EXPECT_EQ(m.position, 1.0);
    EXPECT_NEAR(a_.GetParameter(gain_), 1.0, 1e-12);
}

TEST_F(MultiParameters, SecondTargetFollowsTheFirstRange) {
    ZuMultiParameter& m = a_.GetMultiParameter(0);
    ZuParameterToEdit& first = Target(m, 0, gain_);
    first.value.f.current = 0.2;
    first.maxValue.f.current = 0.6;
    ZuParameterToEdit& second = Target(m, 1, drive_);
    // With useFirstRange set, the 0 .. 1 that Target() gave this one no longer matters. At
    // position 1 gain gets 0.6, while drive, inverted over the same 0.2 .. 0.6, gets 0.2.
    second.useFirstRange = true;
    second.invert = true;
    m.value.f.current = 1;
    m.Apply(false);
    EXPECT_NEAR(a_.GetParameter(gain_), 0.6, 1e-12);
    EXPECT_NEAR(a_.GetParameter(drive_), 0.2, 1e-6); // the first's interval, its own invert
    first.rangeMode = ZuRangeUpOnly;
    m.Apply(false);
    // The range mode was changed on the first target only, yet drive must follow it. The expected
    // value comes from MapRange itself, so this checks which settings reach drive, not the
    // arithmetic of the mapping.
    const double expect = ZuParameterToEdit::MapRange(-1, 0.2, 0.6, 1, ZuRangeUpOnly, false);
    EXPECT_NEAR(a_.GetParameter(drive_), expect, 1e-6);
}

TEST_F(MultiParameters, LearningKeepsWhatMoved) {
    ZuMultiParameter& m = a_.GetMultiParameter(0);
    m.StartLearning(true);
    // A 1 kHz .. 10 kHz move of one knob, as normalised values.
    for (double v : {0.3, 0.45, 0.7}) a_.SendAutomation(drive_, v);
    // Of the values 0.3, 0.45 and 0.7 only the ends remain, as the two ends of a single target's
    // range; the one between leaves no trace.
    m.StopLearning();
    ASSERT_EQ(m.Count(), 1);
    const ZuParameterToEdit& t = *m.targets[0];
    EXPECT_EQ(t.index, drive_);
    EXPECT_TRUE(t.parameterEnabled);
    EXPECT_EQ(t.rangeMode, ZuRangeInterval);
    EXPECT_DOUBLE_EQ(t.Value(), 0.3);
    EXPECT_DOUBLE_EQ(t.MaxValue(), 0.7);

    ZuMultiParameter& untouched = a_.GetMultiParameter(1);
    untouched.StartLearning(true);
    // Learning without a movement ends with one disabled target, just as a fresh multi-parameter
    // has, so targets[0] can still be read.
    untouched.StopLearning();
    ASSERT_EQ(untouched.Count(), 1);
    EXPECT_FALSE(untouched.targets[0]->parameterEnabled);
}

TEST_F(MultiParameters, ElementsRoundTripAndOlderForms) {
    ZuMultiParameter& m = a_.GetMultiParameter(2);
    m.mode = ZuMultiSwitch;
    m.name = "Morph";
    m.switchTime.f.current = 0.25;
    Target(m, 0, gain_).value.f.current = 0.1;
    Target(m, 1, drive_).invert = true;
    m.value.f.current = 0.8;
    ZuXMLItem settings;
    settings.SetName("Settings");
    a_.StoreMultiParameters(ZuStoreContext{true, &settings});
    // Element names count from 0, as GetMultiParameter() does, unlike the host IDs:
    // MultiParameter2 here is the one the host knows as MultiParameter 3.
    ZuXMLItem* e = settings.FindSubItem("MultiParameters")->FindSubItem("MultiParameter2");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(Utf8(e->GetAttributeOrEmpty("Mode")), "Switch");
    EXPECT_EQ(e->GetChildCount(), 2);

    ZuAudioEffectPluginToAudioPluginAdapter b;
    // The same effect entry gives the second adapter the same parameters, so the indexes found in
    // a_ hold for b as well.
    b.Initialize("Product", "Maker", &ZuTestEffectEntry, 0, 0);
    b.GetMultiParameter(0).value.f.current = 0.9; // no child: reset
    b.StoreMultiParameters(ZuStoreContext{false, &settings});
    ZuMultiParameter& r = b.GetMultiParameter(2);
    EXPECT_EQ(r.mode, ZuMultiSwitch);
    EXPECT_EQ(Utf8(r.name), "Morph");
    EXPECT_DOUBLE_EQ(r.switchTime.f.current, 0.25);
    ASSERT_EQ(r.Count(), 2);
    EXPECT_EQ(r.targets[0]->index, gain_);
    EXPECT_DOUBLE_EQ(r.targets[0]->Value(), 0.1);
    EXPECT_TRUE(r.targets[1]->invert);
    // In switch mode the stored 0.8 counts as on, and loading puts the position straight at the on
    // end, so restored settings do not begin with a glide.
    EXPECT_EQ(r.position, 1.0);
    EXPECT_EQ(b.GetMultiParameter(0).value.f.current, 0.5);

    // The older form has no child elements: ParameterName and Value on the element itself describe
    // a single target, and Value becomes the lower end of its range. A mode text that is not known
    // falls back to ZuMultiNormal.
    ZuXMLItem old;
    old.SetAttribute("Mode", "Sideways");
    old.SetAttribute("ParameterName", b.GetParameterID(drive_));
    old.SetAttribute("Value", "0.25");
    ZuMultiParameter& o = b.GetMultiParameter(3);
    o.Store(ZuStoreContext{false, &old});
    EXPECT_EQ(o.mode, ZuMultiNormal);
    ASSERT_EQ(o.Count(), 1);
    EXPECT_EQ(o.targets[0]->index, drive_);
    EXPECT_DOUBLE_EQ(o.targets[0]->Value(), 0.25);
}

// Gives the stored element as UTF-8 text, so that two multi-parameters can be compared in all
// their stored settings at once. The bytes are copied into the string by size, because the stream
// is gone after the return.
std::string StoredXML(ZuMultiParameter& m) {
    ZuXMLItem document;
    document.SetName("MultiParameter");
    m.Store(ZuStoreContext{true, &document});
    ZuMemoryStream text;
    document.SaveToStream(text, true, "utf-8");
    text.Seek(0, ZuStream::FromStart);
    return std::string(reinterpret_cast<const char*>(text.GetData()), static_cast<size_t>(text.GetSize()));
}

TEST_F(MultiParameters, ValueTextsInEachValueMode) {
    ZuMultiParameter& m = a_.GetMultiParameter(0);
    ZuParameterToEdit& t = Target(m, 0, gain_);
    t.value.f.current = 0.2;
    t.maxValue.f.current = 0.6;
    const int32_t host = a_.FindParameterByID("MultiParameter 1");
    ASSERT_GE(host, 0);

    // The number of decimals depends on the size of the percentage: 0.005 is shown with two, 0.5
    // with one.
    EXPECT_EQ(Utf8(m.FormatValue(0.005)), "0.50%");
    EXPECT_EQ(Utf8(m.FormatValue(0.5)), "50.0%");
    m.ParseValueText("25");
    EXPECT_DOUBLE_EQ(m.value.f.current, 0.25);
    EXPECT_NEAR(a_.GetParameter(gain_), 0.3, 1e-12); // applied: 0.2 + 0.25 * (0.6 - 0.2)
    EXPECT_EQ(Utf8(a_.GetParameterValueName(host)), "25.0%");

    // By the first parameter: its own text of the mapped value, and its text parsed back.
    m.valueMode = ZuMultiByFirstParameter;
    // The position goes through the first target's range: 0.2 + 0.5 * (0.6 - 0.2) = 0.4. Parsing
    // goes the other way, so the text for a gain of 0.5 below needs the position (0.5 - 0.2) / 0.4
    // = 0.75.
    EXPECT_DOUBLE_EQ(m.MapByFirstTarget(0.5), 0.4);
    EXPECT_EQ(Utf8(m.FormatValue(0.5)), Utf8(a_.GetParameterValueNameFrom01(gain_, 0.4)));
    EXPECT_EQ(Utf8(m.FormatValueText()), Utf8(a_.GetParameterValueName(gain_)));
    EXPECT_EQ(Utf8(a_.GetParameterValueName(host)), Utf8(m.FormatValue(m.value.f.current)));
    const ZuString text = a_.GetParameterValueNameFrom01(gain_, 0.5); // position 0.75
    m.ParseValueText(text);
    EXPECT_NEAR(m.value.f.current, 0.75, 1e-9);
    EXPECT_NEAR(a_.GetParameter(gain_), 0.5, 1e-8);
    // A value the mapping never reaches leaves the position alone.
    m.ParseValueText(a_.GetParameterValueNameFrom01(gain_, 0.9));
    EXPECT_NEAR(m.value.f.current, 0.75, 1e-9);

    // With a value mode that is none of the known ones both texts are empty; they do not fall back
    // to percent.
    m.valueMode = 7;
    EXPECT_TRUE(m.FormatValue(0.5).IsEmpty());
    EXPECT_TRUE(m.FormatValueText().IsEmpty());
}

TEST(PositionByBisection, FindsTheCrossingOrStops) {
    struct Case {
        const char* name;
        double target;
        double (*f)(double);
        double expect; // -1: only that it ends inside the interval
    };
    const Case cases[] = {
        {"rising", 0.3, [](double x) { return x; }, 0.3},
        {"cubic", 0.125, [](double x) { return x * x * x; }, 0.5},
        {"falling", 0.25, [](double x) { return 1 - x; }, 0.75},
        {"at the start", 0.0, [](double x) { return x; }, 0.0},
        // A jump the tolerance never meets: the walk ends once the interval is spent.
        {"step", 0.5, [](double x) { return x < 0.3 ? 0.0 : 1.0; }, -1},
        {"never reached", 2.0, [](double x) { return x; }, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cubic needs x * x * x = 0.125, so x = 0.5. The falling case needs 1 - x = 0.25, so x
        // = 0.75, which a search that took the function to be rising would walk away from.
        const double x = ZuFindPositionByBisection(c.target, 0.0, 1.0, c.f, 1e-10);
        if (c.expect >= 0) {
            EXPECT_NEAR(x, c.expect, 1e-9);
        }
        // This holds for the step and the unreachable target too: where no position is right, the
        // result must still be one that can be used.
        EXPECT_GE(x, 0.0);
        EXPECT_LE(x, 1.0);
    }
}

TEST_F(MultiParameters, ValidateTargetsDropsWhatIsGone) {
    const int32_t steps = a_.FindParameterByID("Steps");
    ASSERT_GE(steps, 0);
    struct Case {
        std::vector<int32_t> targets; // -1: a parameter that no longer exists
        std::vector<int32_t> expect;
        bool firstEnabled;
    };
    // Two dropped targets in a row check that removing one does not skip its neighbour. When none
    // survives, a single disabled target with index 0 is left, so the list is not empty.
    const Case cases[] = {
        {{gain_, -1, drive_}, {gain_, drive_}, true},
        {{-1, drive_, steps}, {drive_, steps}, true},
        {{-1, -1, steps}, {steps}, true},
        {{-1}, {0}, false},
    };
    for (const Case& c : cases) {
        ZuMultiParameter& m = a_.GetMultiParameter(0);
        // The cases share one multi-parameter, so the targets of the case before must go first.
        m.Reset();
        for (size_t i = 0; i < c.targets.size(); ++i) {
            // A target that is gone still carries the valid index 0; only its name fails to match.
            // Validation therefore has to go by the name and not trust the index.
            ZuParameterToEdit& t = Target(m, static_cast<int32_t>(i), c.targets[i] < 0 ? 0 : c.targets[i]);
            t.parameterName = c.targets[i] < 0 ? ZuString("Gone") : a_.GetParameterID(c.targets[i]);
            // Only the last target is inverted, and in the cases with survivors the last one
            // survives, so the flag must turn up at the end of the shortened list.
            t.invert = i == c.targets.size() - 1;
        }
        m.ValidateTargets();
        ASSERT_EQ(m.Count(), static_cast<int32_t>(c.expect.size()));
        for (size_t i = 0; i < c.expect.size(); ++i) EXPECT_EQ(m.targets[static_cast<int32_t>(i)]->index, c.expect[i]);
        EXPECT_EQ(m.targets[0]->parameterEnabled, c.firstEnabled);
        if (c.firstEnabled) {
            EXPECT_TRUE(m.targets[m.Count() - 1]->invert); // fields travel with the target
        }
    }
}

TEST_F(MultiParameters, ClipboardRoundTripGivesTheSameElement) {
    ZuMultiParameter& m = a_.GetMultiParameter(0);
    m.name = "Sweep";
    m.mode = ZuMultiTrigger;
    m.valueMode = ZuMultiByFirstParameter;
    m.switchTime.f.current = 0.5;
    Target(m, 0, gain_).value.f.current = 0.1;
    Target(m, 1, drive_).useFirstRange = true;
    m.CopyToClipboard();

    ZuSharedBuffer bytes;
    ZuClipboard::GetData(ZuClipboard::RegisterFormat("QuillstoneMultiParameter"), bytes);
    const std::string text(reinterpret_cast<const char*>(bytes.Data()), static_cast<size_t>(bytes.Size()));
    // An XML parser from outside the library reads the bytes, which shows that the clipboard holds
    // one well-formed document. Stray bytes after the root element would make it fail.
    EXPECT_EQ(RunPython("import sys, xml.dom.minidom as d\n"
                        "print(d.parseString(sys.stdin.buffer.read()).documentElement.tagName)\n",
                        text),
              "MultiParameter\n");

    ZuMultiParameter& pasted = a_.GetMultiParameter(3);
    ASSERT_TRUE(pasted.PasteFromClipboard());
    // Comparing the stored text covers names, modes, times and both targets without listing the
    // fields here.
    EXPECT_EQ(StoredXML(pasted), StoredXML(m));
    EXPECT_EQ(pasted.Count(), 2);

    // Something else on the clipboard: nothing is pasted.
    ZuClipboard::SetText("not ours");
    // The mode is moved away from the Trigger pasted before, so a refused paste that still changed
    // something would show.
    pasted.mode = ZuMultiNormal;
    EXPECT_FALSE(pasted.PasteFromClipboard());
    EXPECT_EQ(pasted.mode, ZuMultiNormal);
}

TEST_F(MultiParameters, SettingsAndFurtherTargetsAreAutomationParameters) {
    ZuMultiParameter& m = a_.GetMultiParameter(1);
    Target(m, 0, gain_);
    ZuParameterToEdit& second = Target(m, 1, drive_);
    const int32_t time = a_.FindParameterByID("MultiParameter 2 Switch time");
    const int32_t maximum = a_.FindParameterByID("MultiParameter 2 MaxValue");
    const int32_t extra = a_.FindParameterByID("MultiParameter 2 Parameter 2 MaxValue");
    ASSERT_GE(time, 0);
    ASSERT_GE(maximum, 0);
    ASSERT_GE(extra, 0);
    // After every effect parameter and every tag-0 record of the adapter.
    EXPECT_GT(time, a_.FindParameterByID("Preset trigger - next"));
    EXPECT_GT(extra, time);

    a_.SetParameter(time, 0.5, false);
    // The host speaks in normalised values and the field does not: 0.5 from the host arrives as a
    // switch time of 30.0.
    EXPECT_DOUBLE_EQ(m.switchTime.f.current, 30.0);
    a_.SetParameter(maximum, 0.4, false);
    EXPECT_DOUBLE_EQ(m.targets[0]->MaxValue(), 0.4);
    // The extra record reaches the second target at the next application.
    a_.SetParameter(extra, 0.2, false);
    // At the full value both targets land on their upper ends, gain on 0.4 and drive on 0.2, so
    // both host changes show in the parameters themselves.
    m.value.f.current = 1;
    m.Apply(false);
    EXPECT_DOUBLE_EQ(second.MaxValue(), 0.2);
    EXPECT_NEAR(a_.GetParameter(drive_), 0.2, 1e-6);
    EXPECT_NEAR(a_.GetParameter(gain_), 0.4, 1e-12);
}

TEST_F(MultiParameters, GlidingBoundsTheSubBlocks) {
    auto* effect = dynamic_cast<ZuTestEffect*>(a_.GetEffect());
    ASSERT_NE(effect, nullptr);
    ZuMultiParameter& m = a_.GetMultiParameter(0);
    m.mode = ZuMultiSwitch;
    Target(m, 0, drive_);
    m.value.f.current = 0; // off: at rest
    const int32_t n = 256;
    std::vector<float> l(n, 0.5f), r(n, 0.5f), ol(n), orr(n);
    // The slots after the first two are null, as the rest of a partly initialised array is.
    float* in[ZuAudioPlugin::kSlots] = {l.data(), r.data()};
    float* out[ZuAudioPlugin::kSlots] = {ol.data(), orr.data()};
    // The counter keeps running from block to block, so the test compares differences.
    int32_t before = effect->processCount.load();
    a_.ProcessAudio(in, out, n, true);
    EXPECT_EQ(effect->processCount.load() - before, 1); // no glide: one call
    a_.SetParameter(a_.FindParameterByID("MultiParameter 1"), 1.0, false);
    before = effect->processCount.load();
    a_.ProcessAudio(in, out, n, true);
    EXPECT_TRUE(a_.IsModulationActive());
    // During a glide the block is cut into pieces of 32 samples, so that the target moves in small
    // steps: 256 / 32 = 8 calls of the effect.
    EXPECT_EQ(effect->processCount.load() - before, n / 32);
    EXPECT_NEAR(m.position, 256.0 / 48000.0, 1e-9);
}

} // namespace

namespace {

// Glides on the audio thread while another thread learns, stores and copies.
TEST_F(MultiParameters, GlidesWhileAnotherThreadLearnsStoresAndCopies) {
    ZuMultiParameter& glide = a_.GetMultiParameter(0);
    glide.mode = ZuMultiSwitch;
    // At 48000 Hz this is 48 samples, so a glide starts and ends within one block of 128, and the
    // audio thread keeps going through both changes of state.
    glide.switchTime.f.current = 0.001;
    Target(glide, 0, drive_);
    std::atomic<bool> stop{false};
    std::thread audio([&] {
        const int32_t n = 128;
        std::vector<float> l(n, 0.1f), r(n, 0.1f), ol(n), orr(n);
        float* in[ZuAudioPlugin::kSlots] = {l.data(), r.data()};
        float* out[ZuAudioPlugin::kSlots] = {ol.data(), orr.data()};
        for (int i = 0; !stop; ++i) {
            {
                // Presses and releases between blocks, as the editor's button does.
                ZuScopedLock hold(ZuGlobalParameterLock());
                // The value flips every eight blocks: 0 for blocks 0 to 7, 1 for blocks 8 to 15,
                // and so on.
                glide.value.f.current = (i / 8) % 2 ? 1.0 : 0.0;
            }
            a_.ProcessAudio(in, out, n, true);
        }
    });
    ZuMultiParameter& learner = a_.GetMultiParameter(1);
    for (int i = 0; i < 200; ++i) {
        learner.StartLearning(i % 2 == 0);
        a_.SendAutomation(gain_, 0.1 + 0.001 * i);
        learner.StopLearning();
        ZuXMLItem settings;
        settings.SetName("Settings");
        a_.StoreMultiParameters(ZuStoreContext{true, &settings});
        ZuMultiParameter copy;
        // The copy is taken while the audio thread may be moving the source, and must still come
        // out with at least one target.
        copy = glide;
        EXPECT_GE(copy.Count(), 1);
    }
    // The flag has to be set before the join, or the audio loop would never end. The lambda uses
    // locals by reference, so the thread must be finished before they go.
    stop = true;
    audio.join();
    EXPECT_FALSE(std::isnan(glide.position));
}

} // namespace

namespace {

// A host reading a target's text holds the global parameter lock for a moment; while every
// multi-parameter is a plain control the block road never asks for it.
TEST_F(MultiParameters, PlainControlsLetBlocksPassWhileTheParameterLockIsHeld) {
    Target(a_.GetMultiParameter(2), 0, drive_); // targets, but a plain control
    const int32_t n = 256;
    std::vector<float> l(n, 0.5f), r(n, 0.5f), ol(n), orr(n);
    float* in[ZuAudioPlugin::kSlots] = {l.data(), r.data()};
    float* out[ZuAudioPlugin::kSlots] = {ol.data(), orr.data()};
    a_.ProcessAudio(in, out, n, true); // warm
    std::atomic<int> done{0};
    ZuGlobalParameterLock().Lock(-1);
    // The blocks run on a thread of their own, because only a thread other than the holder can
    // show whether a block waits for the lock.
    std::thread audio([&] {
        for (int i = 0; i < 4; ++i) a_.ProcessAudio(in, out, n, true);
        done = 1;
    });
    // Far longer than four blocks take; a block that waits for the lock never gets there.
    for (int i = 0; i < 2000 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The result is read before the unlock; afterwards a waiting block would get through and look
    // like a pass. The join comes after the unlock, since a waiting thread could not finish before
    // it.
    const bool passed = done.load() == 1;
    ZuGlobalParameterLock().Unlock();
    audio.join();
    EXPECT_TRUE(passed) << "the block road waited for the global parameter lock";
    EXPECT_FALSE(a_.IsModulationActive());
}

// Default controller entries for the named multi-parameters: an enabled entry is kept, a
// disabled one is filled (entry 0 keeps its controller number), one entry per named one.
TEST_F(MultiParameters, ControllerEntriesAreAssignedToTheNamedOnes) {
    for (const bool firstEnabled : {true, false}) {
        SCOPED_TRACE(firstEnabled);
        // All eight entries start disabled and unnamed in both passes, so nothing from the first
        // pass can stand in for a result of the second.
        for (int32_t k = 0; k < 8; ++k) {
            ZuController& c = a_.GetController(k);
            c.enabled.b.current = 0;
            c.parameterName = ZuString();
            c.controller = 1;
            c.rangeMode = 0;
        }
        ZuController& first = a_.GetController(0);
        first.enabled.b.current = firstEnabled ? 1 : 0;
        first.parameterName = "Drive";
        first.controller = 7;
        for (int32_t n = 0; n < 4; ++n) a_.GetMultiParameter(n).name = ZuString::ConcatText("M", ZuString::FromInt(n));
        a_.AssignMultiParameterControllers();
        EXPECT_EQ(Utf8(first.parameterName), firstEnabled ? "Drive" : "MultiParameter 1");
        EXPECT_EQ(first.controller, 7);
        if (!firstEnabled) {
            EXPECT_EQ(first.rangeMode, 4);
            EXPECT_EQ(first.index, a_.FindParameterByID("MultiParameter 1")) << "bound again";
        }
        // Entry k takes multi-parameter k in both passes, with controller numbers 21 to 24. With
        // entry 0 disabled, multi-parameter 1 is therefore bound twice, at entries 0 and 1.
        for (int32_t k = 1; k <= 4; ++k) {
            ZuController& c = a_.GetController(k);
            EXPECT_EQ(Utf8(c.parameterName), "MultiParameter " + std::to_string(k));
            EXPECT_EQ(c.controller, 20 + k);
            EXPECT_EQ(c.rangeMode, 4);
            EXPECT_DOUBLE_EQ(c.value.f.current, 0);
            EXPECT_DOUBLE_EQ(c.maxValue.f.current, 1);
            EXPECT_EQ(c.index, a_.FindParameterByID(c.parameterName));
        }
        EXPECT_TRUE(a_.GetController(5).parameterName.IsEmpty());
    }
    // An unnamed one still counts no entry; an enabled entry is skipped but counted.
    for (int32_t k = 1; k < 8; ++k) a_.GetController(k).parameterName = ZuString();
    a_.GetMultiParameter(0).name = ZuString();
    a_.GetController(1).enabled.b.current = 1;
    a_.AssignMultiParameterControllers();
    // Multi-parameter 1 has no name and uses up no entry, so entry 1 falls to multi-parameter 2.
    // It is enabled and stays as it was, and multi-parameters 3 and 4 go to entries 2 and 3.
    EXPECT_TRUE(a_.GetController(1).parameterName.IsEmpty());
    EXPECT_EQ(Utf8(a_.GetController(2).parameterName), "MultiParameter 3");
    EXPECT_EQ(Utf8(a_.GetController(3).parameterName), "MultiParameter 4");
    EXPECT_TRUE(a_.GetController(4).parameterName.IsEmpty());
    for (int32_t n = 0; n < 4; ++n) a_.GetMultiParameter(n).name = ZuString();
}

// What the adapter asks of its editor, recorded.
struct RecordingEditorLink : ZuAdapterEditorLink {
    // n is the index from 0 of the multi-parameter whose value moved, or -1 when one of its
    // settings did.
    void MultiParameterChanged(int32_t n) override { calls.push_back(n); }
    std::vector<int32_t> calls;
};

// The GUI thread's delivery of a host change of parameter index (the update thread posts the
// automation adapter's change event only while a GUI exists).
void DeliverChange(ZuAudioPlugin& plugin, int32_t index) {
    // A failed assertion leaves only this helper, not the calling test. The event is sent on the
    // caller's own thread, so its effects can be checked right after the call.
    auto* a = dynamic_cast<ZuParameterAdapters::ParameterBaseCustom*>(plugin.GetAdapter(index));
    ASSERT_NE(a, nullptr);
    a->changeEvent.Send(ZuOnNotifyParams{nullptr, a});
}

TEST_F(MultiParameters, HostChangesReachTheEditorOnlyThroughItsLink) {
    const int32_t value = a_.FindParameterByID("MultiParameter 2");
    const int32_t setting = a_.FindParameterByID("MultiParameter 1 Value");
    ASSERT_GE(value, 0);
    ASSERT_GE(setting, 0);
    // No editor: the link that does nothing takes the calls.
    ASSERT_EQ(a_.GetEditorLinkObject(), nullptr);
    DeliverChange(a_, value);

    RecordingEditorLink link;
    // The link lives on the test's stack while a_ belongs to the fixture and outlives it, so it
    // must be detached before the test ends.
    a_.SetEditorLink(&link);
    EXPECT_EQ(&a_.GetEditorLink(), &link);
    DeliverChange(a_, value);
    EXPECT_EQ(link.calls, (std::vector<int32_t>{1})) << "the value of multi-parameter 2 moved";
    link.calls.clear();
    DeliverChange(a_, setting);
    EXPECT_EQ(link.calls, (std::vector<int32_t>{-1})) << "a setting of multi-parameter 1 moved";
    a_.SetEditorLink(nullptr);
    link.calls.clear();
    DeliverChange(a_, value);
    EXPECT_TRUE(link.calls.empty());
}

} // namespace
