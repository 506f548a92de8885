// The active-presets and meters panel: two pages when the product ships active presets, the
// meter row with or without the gain-reduction meter, the edit switch, the selector; the
// meters fed on the block road while the editor is open, and not at all while it is closed.
#include "EditorLifecycleSupport.h"
#include "ZuZuallocSupport.h"
#include "editor/ZuEditorMeters.h"
#include "graphs/gui/ZuLoudnessMeter.h"
#include "graphs/gui/ZuMeterAxis.h"
#include "graphs/gui/ZuPeakMeter.h"
#include "gui/widgets/buttons/ZuButton.h"
#include "gui/widgets/tabs/ZuSelector.h"

#include <cmath>
#include <thread>

using namespace ZuEditorTest;
using ZuTest::Utf8;
using Set = ZuAdapterEditor::MeterSet;

namespace {

// Builds an adapter with active presets written beforehand, creates its editor and checks the
// control tree, the page on show and the meter group against the adapter's state. One fixture
// supplies the gain reader and the row description; a second, built on it, also opens the editor
// and runs audio blocks through the adapter. Presets have to be written before the adapter is
// made, since the adapter reads them at that point and applies the first. Work begun on another
// thread reaches the controls through the event processor or the editor's timer, so the tests pump
// these by hand before they look at the result.
class ActivePresetsPanel : public EditorGui {
protected:
    // Needs an adapter whose effect is a ZuTestEffect, since the cast's result is dereferenced.
    // The presets in a test carry different gains, so this one value tells which of them is
    // loaded.
    static double Gain(ZuAudioEffectPluginToAudioPluginAdapter& a) {
        return dynamic_cast<ZuTestEffect*>(a.GetEffect())->Record(ZuTestEffect::Gain).f.current;
    }
    // The kind and name of each control of the meter row, left to right.
    static std::vector<std::string> Row(ZuControl* meters) {
        std::vector<std::string> row;
        for (int32_t i = 0; i < meters->ChildCount(); ++i) {
            ZuControl* c = meters->Child(i);
            // The first match wins, so a type has to be tested before any base it derives from;
            // otherwise a logarithmic scale could be reported under the more general kind.
            const char* kind = dynamic_cast<ZuPeakMeter::AxisdBLogarithmic*>(c)        ? "log-axis"
                               : dynamic_cast<ZuPeakMeter::AxisdB*>(c)                 ? "dB-axis"
                               : dynamic_cast<ZuPeakMeter::GainReductionMeterLogarithmic*>(c) ? "reduction"
                               : dynamic_cast<ZuPeakMeter::LoudnessMeterITU1770*>(c)   ? "loudness"
                               : dynamic_cast<ZuPeakMeter::PeakMeter*>(c)              ? "peak"
                               : dynamic_cast<ZuSpacer*>(c)                            ? "spacer"
                               : dynamic_cast<ZuStatic*>(c)                            ? "static"
                                                                                       : "other";
            // The scales are unnamed (their names are serial numbers).
            const bool axis = dynamic_cast<ZuPeakMeter::AxisBase*>(c) != nullptr;
            // A meter gives "peak:In", a scale just "log-axis" with no colon, so the expected rows
            // don't depend on how many scales were made earlier in the process.
            row.push_back(std::string(kind) + (axis ? "" : ":" + Utf8(c->name)));
        }
        return row;
    }
};

TEST_F(ActivePresetsPanel, WithoutActivePresetsThereIsNoEditButtonAndNoMeter) {
    EditorAdapter a;
    Make(a, "Plain", &ZuTestEffectEntry);
    ASSERT_TRUE(a.CreateEditor());
    EXPECT_EQ(CaptionButton(a.GetEditor(), "EditButton"), nullptr);
    EXPECT_EQ(Find(a.GetEditor(), "Meters"), nullptr);
    // Without the panel every slot of the group stays null, so whoever walks the slots has to
    // expect null entries.
    for (ZuAudioMeter* m : a.GetMeterGroup().meters) EXPECT_EQ(m, nullptr);
    EXPECT_FALSE(a.GetMeterGroup().IsShown());
    // With no pages between them, the parameter container is the editor's client control itself;
    // with active presets it sits one level down, inside the edit page.
    EXPECT_EQ(a.GetEditor()->clientControl, Find(a.GetEditor(), "PluginParametersContainer"));
}

TEST_F(ActivePresetsPanel, TwoPagesTheCaptionEditButtonAndTheMeterRow) {
    // Two entries are enough to bring up the whole panel. The names of the children are compared
    // as ordered lists, so a control that is added, dropped or moved fails here even when lookup
    // by name would still find it.
    WriteActivePresets("Paged", {{"Loud", Settings(1.5)}, {"Quiet", Settings(0.5)}});
    EditorAdapter a;
    Make(a, "Paged", &ZuTestEffectEntry);
    ASSERT_EQ(a.GetActivePresets().Count(), 2);
    ASSERT_TRUE(a.CreateEditor());
    ZuAudioPlugin::ZuEditor* editor = a.GetEditor();
    EXPECT_EQ(CaptionButtonNames(editor),
              (std::vector<std::string>{"presetbutton", "presetprevious", "presetnext", "EditButton", "Bypass"}));
    EXPECT_EQ(ChildNames(editor), (std::vector<std::string>{"ActivePresets", "ActivePresetsEditor"}));
    ZuControl* editPage = Find(editor, "ActivePresetsEditor");
    EXPECT_EQ(ChildNames(editPage), (std::vector<std::string>{"UserControls", "PluginParametersContainer"}));
    ZuControl* compact = Find(editor, "ActivePresets");
    EXPECT_EQ(ChildNames(compact), (std::vector<std::string>{"Edit", "Selector", "Meters", "ImageBg", "Editors"}));
    EXPECT_EQ(compact->clientControl, Find(compact, "Editors"));

    auto* selector = dynamic_cast<ZuSelector*>(Find(compact, "Selector"));
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(selector->ItemCount(), 2);
    EXPECT_TRUE(selector->vertical);
    EXPECT_EQ(selector->minimalClientWidth, 100);

    // No gain-reduction meter: the row starts with the dB scale and "In".
    ZuControl* meters = Find(compact, "Meters");
    // Seven controls in left-to-right order. The static named "spacer" and the ZuSpacer named
    // "Spacer" are different kinds, which is why the kind is part of each string.
    EXPECT_EQ(Row(meters), (std::vector<std::string>{"dB-axis", "peak:In", "static:spacer", "peak:Out",
                                                     "spacer:Spacer", "log-axis", "loudness:LU"}));
    EXPECT_NE(Utf8(meters->helpText).find("<name>Meters panel</name>"), std::string::npos);
    const ZuMeterGroup& g = a.GetMeterGroup();
    // The group stores ZuAudioMeter pointers while the lookup yields a ZuControl, so the control
    // is cast to the group's type before the two are compared.
    EXPECT_EQ(g.meters[ZuMeterGroup::Input], dynamic_cast<ZuAudioMeter*>(Find(meters, "In")));
    EXPECT_EQ(g.meters[ZuMeterGroup::Output], dynamic_cast<ZuAudioMeter*>(Find(meters, "Out")));
    EXPECT_EQ(g.meters[ZuMeterGroup::GainReduction], nullptr);
    EXPECT_EQ(g.meters[ZuMeterGroup::Fourth], dynamic_cast<ZuAudioMeter*>(Find(meters, "LU")));
    // The group counts as shown as soon as the editor is created, here without any call to
    // OpenEditor; CloseEditor is what clears it in the feed test below.
    EXPECT_TRUE(g.IsShown());
    EXPECT_EQ(dynamic_cast<ZuPeakMeterItem*>(Find(meters, "In"))->GetMeterSet(), &g);
    EXPECT_EQ(dynamic_cast<ZuPeakMeterItem*>(Find(meters, "In"))->GetChannelCount(), 2);
}

TEST_F(ActivePresetsPanel, AGainReductionEffectStartsTheRowWithItsMeter) {
    WriteActivePresets("Reducing", {{"One", Settings(1.0)}});
    // The builder is static and shared by the whole process. It runs while Make creates the
    // effect, and it has to build the fixture's description before the flag can be added to it.
    ZuTestTableEffect::builder = [](ZuTestTableEffect& e) {
        e.BuildFixture();
        e.GetDescription().flags |= ZuPluginDescription::FlagGainReduction;
    };
    EditorAdapter a;
    Make(a, "Reducing");
    // Reset right after Make and ahead of the first ASSERT: a failing ASSERT leaves the function,
    // and a builder still set would then shape the effects of later tests.
    ZuTestTableEffect::builder = nullptr;
    ASSERT_TRUE(a.HasEffectGainReduction());
    ASSERT_TRUE(a.CreateEditor());
    ZuControl* meters = Find(a.GetEditor(), "Meters");
    ASSERT_NE(meters, nullptr);
    const std::vector<std::string> row = Row(meters);
    ASSERT_GE(row.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(row.begin(), row.begin() + 5),
              (std::vector<std::string>{"log-axis", "reduction:R", "spacer:Spacer", "dB-axis", "peak:In"}));
    auto* reduction = dynamic_cast<ZuPeakMeter::GainReductionMeterLogarithmic*>(Find(meters, "R"));
    EXPECT_DOUBLE_EQ(reduction->minimumDecibels, -20.0);
    EXPECT_EQ(a.GetMeterGroup().meters[ZuMeterGroup::GainReduction], static_cast<ZuAudioMeter*>(reduction));
    // The scale beside it: -20 … 0 in the computed steps of 5.
    auto* axis = dynamic_cast<ZuPeakMeter::AxisdBLogarithmic*>(meters->Child(0));
    ASSERT_NE(axis, nullptr);
    // A span of 20 dB gives a step of 20 / 4 = 5, so the labels fall on -20, -15, -10, -5 and 0:
    // five of them, both ends included.
    EXPECT_EQ(axis->renderer.labels.size(), 5u);
}

TEST(MeterSet, AStepOfZeroOrLessIsAQuarterOfTheSpanRoundedHalfUp) {
    struct Case {
        double minimum, maximum;
        int32_t step, expected;
    };
    // A positive step comes back unchanged, such as 6 for -36 to 18. Otherwise the span is divided
    // by four: 54 / 4 = 13.5 becomes 14, 10 / 4 = 2.5 becomes 3 and 6 / 4 = 1.5 becomes 2. The
    // halves are in the table because truncation or rounding to even would give a different answer
    // for some of them.
    for (const Case& c : {Case{-20, 0, 0, 5}, Case{-20, 0, -3, 5}, Case{-10, 0, 0, 3}, Case{-36, 18, 6, 6},
                          Case{-36, 18, 0, 14}, Case{-6, 0, 0, 2}, Case{-20, 0, 2, 2}}) {
        EXPECT_EQ(Set::AxisStep(c.minimum, c.maximum, c.step), c.expected) << c.minimum << " " << c.maximum;
    }
}

TEST_F(ActivePresetsPanel, TheEditFlagPicksThePageAndLeavingEditBuildsTheMultiParameterPage) {
    WriteActivePresets("Editing", {{"Loud", Settings(1.5)}, {"Quiet", Settings(0.5)}});
    EditorAdapter a;
    Make(a, "Editing", &ZuTestEffectEntry);
    // Set before CreateEditor, so the editor has to take its first page from the adapter's flag
    // and not from a later switch.
    a.SetActivePresetEdit(true);
    ASSERT_TRUE(a.CreateEditor());
    // Held by reference, so the checks after each switch read the editor's present state and not a
    // copy from before it.
    const auto& e = ControlsOf(a);
    EXPECT_TRUE(e.activePresetsEditor->GetFlag(ZuControlFlag::Visible));
    EXPECT_FALSE(e.activePresets->GetFlag(ZuControlFlag::Visible));
    EXPECT_FALSE(e.multiParameterPageBuilt) << "not built until edit mode is left";

    ZuCaptionButton* edit = CaptionButton(a.GetEditor(), "EditButton");
    ASSERT_NE(edit, nullptr);
    // Leaving edit mode is what builds the multi-parameter page, so the flag seen false above
    // turns true with this press.
    Press(edit);
    EXPECT_FALSE(a.IsActivePresetEdit());
    EXPECT_TRUE(e.activePresets->GetFlag(ZuControlFlag::Visible));
    EXPECT_FALSE(e.activePresetsEditor->GetFlag(ZuControlFlag::Visible));
    EXPECT_TRUE(e.multiParameterPageBuilt);
    EXPECT_FALSE(e.imageBackground->GetFlag(ZuControlFlag::Visible));
    // The page's own button switches back.
    auto* button = dynamic_cast<ZuButton*>(e.editPageButton);
    ASSERT_NE(button, nullptr);
    // The switch state is set first and the handler then called directly, which takes the way back
    // into edit mode without simulating a mouse press.
    button->SetSwitched(true);
    ZuAdapterEditor* object = ZuAdapterEditor::Of(a);
    ASSERT_NE(object, nullptr);
    object->OnActivePresetsEdit();
    EXPECT_TRUE(a.IsActivePresetEdit());
    EXPECT_TRUE(e.activePresetsEditor->GetFlag(ZuControlFlag::Visible));
}

TEST_F(ActivePresetsPanel, ChoosingAnEntryLoadsThatActivePresetAtOnce) {
    WriteActivePresets("Chosen", {{"Loud", Settings(1.5)}, {"Quiet", Settings(0.5)}, {"Middle", Settings(1.0)}});
    EditorAdapter a;
    Make(a, "Chosen", &ZuTestEffectEntry);
    EXPECT_DOUBLE_EQ(Gain(a), 1.5) << "the first one applied at creation";
    ASSERT_TRUE(a.CreateEditor());
    auto* selector = dynamic_cast<ZuSelector*>(ControlsOf(a).selector);
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(selector->GetSelected(), 0);
    // Index 2 is "Middle" with gain 1.0, neither the first entry nor the neighbour of the one
    // selected, so a mere step forward would not pass for the choice.
    selector->BindSelection(ZuValueBinding<int32_t>::Own(2), true);
    // The checks follow one pass of the event processor, so whatever the selection change has
    // posted is delivered before the gain is read.
    ZuEventProcessor::Global().Process();
    EXPECT_DOUBLE_EQ(Gain(a), 1.0);
    EXPECT_EQ(a.GetCurrentActivePreset(), 2);
    EXPECT_EQ(selector->GetSelected(), 2);
}

TEST_F(ActivePresetsPanel, ALoadOnAHostThreadShowsItsPageOnTheGuiThread) {
    WriteActivePresets("Loaded", {{"Loud", Settings(1.5)}, {"Quiet", Settings(0.5)}});
    EditorAdapter a;
    Make(a, "Loaded", &ZuTestEffectEntry);
    a.SetActivePresetEdit(true);
    ASSERT_TRUE(a.CreateEditor());
    const auto& e = ControlsOf(a);
    ASSERT_TRUE(e.activePresetsEditor->GetFlag(ZuControlFlag::Visible));
    // The active preset leaves edit mode; the load runs where the host calls it.
    std::thread host([&] { a.LoadActivePreset(1); });
    host.join();
    // The load itself is not deferred: gain and edit flag have already changed here, while the
    // visible page still shows the old state. Just the layout waits for the GUI thread to process
    // its events.
    EXPECT_DOUBLE_EQ(Gain(a), 0.5);
    EXPECT_FALSE(a.IsActivePresetEdit());
    EXPECT_TRUE(e.activePresetsEditor->GetFlag(ZuControlFlag::Visible)) << "nothing laid out off the GUI thread";
    ZuEventProcessor::Global().Process();
    EXPECT_TRUE(e.activePresets->GetFlag(ZuControlFlag::Visible));
    EXPECT_FALSE(e.activePresetsEditor->GetFlag(ZuControlFlag::Visible));
    EXPECT_TRUE(e.multiParameterPageBuilt);
}

// -- The block road

struct Block {
    static constexpr int32_t kLength = 256;
    // The two channels have different peaks: the right one is the left inverted at half size, 0.25
    // against 0.125 for the quiet block. An input meter that reports the larger channel must
    // therefore match the left one. The 256 samples cover 12.8 radians, about two periods, so the
    // peak comes close to the amplitude.
    explicit Block(float amplitude) : left(kLength), right(kLength), outLeft(kLength), outRight(kLength) {
        for (int32_t i = 0; i < kLength; ++i) {
            left[i] = amplitude * static_cast<float>(std::sin(0.05 * i));
            right[i] = -0.5f * left[i];
        }
        // The pointers refer to this object's own vectors, so a copied Block would still point at
        // the buffers of its source. Slots beyond the first two stay null.
        in[0] = left.data();
        in[1] = right.data();
        out[0] = outLeft.data();
        out[1] = outRight.data();
    }
    // Taken from the actual samples, because the sine need not hit its crest exactly on one. An
    // empty vector gives 0.
    float Peak(const std::vector<float>& v) const {
        float p = 0;
        for (float x : v) p = std::max(p, std::fabs(x));
        return p;
    }
    std::vector<float> left, right, outLeft, outRight;
    float* in[ZuAudioPlugin::kSlots] = {};
    float* out[ZuAudioPlugin::kSlots] = {};
};

class MeterFeed : public ActivePresetsPanel {
protected:
    // A failed ASSERT_TRUE leaves just this helper, and the calling test runs on.
    // PrepareEditorSize comes before OpenEditor here and at every reopening below.
    void Open(EditorAdapter& a, const char* product) {
        WriteActivePresets(product, {{"One", Settings(1.0)}});
        Make(a, product, &ZuTestEffectEntry);
        ASSERT_TRUE(a.CreateEditor());
        a.PrepareEditorSize();
        a.OpenEditor();
    }
    // Null when the slot is empty or holds a meter of another type, as a dynamic_cast of null is
    // null.
    static ZuPeakMeterItem* Meter(EditorAdapter& a, int32_t slot) {
        return dynamic_cast<ZuPeakMeterItem*>(a.GetMeterGroup().meters[slot]);
    }
};

TEST_F(MeterFeed, OpenTheMetersTakeTheBlocksClosedTheRoadDoesNoMeterWork) {
    EditorAdapter a;
    Open(a, "Metered");
    Block quiet(0.25f);
    // Over half a second: the loudness meter's windows fill.
    for (int32_t k = 0; k < 120; ++k) a.ProcessAudio(quiet.in, quiet.out, Block::kLength, true);
    EXPECT_NEAR(Meter(a, ZuMeterGroup::Input)->GetPeakValue(), quiet.Peak(quiet.left), 1e-6);
    EXPECT_NEAR(Meter(a, ZuMeterGroup::Output)->GetPeakValue(),
                std::max(quiet.Peak(quiet.outLeft), quiet.Peak(quiet.outRight)), 1e-6);
    auto* loudness = dynamic_cast<ZuPeakMeter::LoudnessMeterITU1770*>(Meter(a, ZuMeterGroup::Fourth));
    ASSERT_NE(loudness, nullptr);
    EXPECT_GT(loudness->GetMaximumPower(), 0.0) << "the loudness meter was fed";

    // Closed: a louder signal reaches no meter.
    a.CloseEditor();
    EXPECT_FALSE(a.GetMeterGroup().IsShown());
    const double power = loudness->GetMaximumPower();
    Block loud(0.9f);
    for (int32_t k = 0; k < 20; ++k) a.ProcessAudio(loud.in, loud.out, Block::kLength, true);
    // The meters outlive the closing and keep their last reading. The loud block peaks near 0.9,
    // so a single one getting through would lift the value well above 0.25.
    EXPECT_NEAR(Meter(a, ZuMeterGroup::Input)->GetPeakValue(), quiet.Peak(quiet.left), 1e-6);
    // Compared exactly, without a tolerance: if no block arrives, nothing is recomputed.
    EXPECT_EQ(loudness->GetMaximumPower(), power);
    // Open again, the meters move on.
    a.PrepareEditorSize();
    a.OpenEditor();
    EXPECT_TRUE(a.GetMeterGroup().IsShown());
    for (int32_t k = 0; k < 4; ++k) a.ProcessAudio(loud.in, loud.out, Block::kLength, true);
    EXPECT_NEAR(Meter(a, ZuMeterGroup::Input)->GetPeakValue(), loud.Peak(loud.left), 1e-6);
}

TEST_F(MeterFeed, TheAudioThreadFeedsTheMetersWithoutAHeapCallOrALockWait) {
    const ZuTest::Zualloc zualloc;
    EditorAdapter a;
    Open(a, "Counted");
    Block b(0.5f);
    // These blocks run before Arm, so one-time work done by the first blocks falls outside the
    // armed span.
    for (int32_t k = 0; k < 8; ++k) a.ProcessAudio(b.in, b.out, Block::kLength, true);
    std::atomic<bool> stop{false};
    std::atomic<int32_t> blocks{0};
    std::thread audio([&] {
        zualloc.Arm();
        // Goes on until the GUI rounds are over and at least 200 blocks are done, so the two
        // threads overlap and a quick GUI loop can't leave the audio side with next to nothing
        // checked.
        while (!stop || blocks < 200) {
            a.ProcessAudio(b.in, b.out, Block::kLength, true);
            ++blocks;
        }
        zualloc.Disarm();
    });
    // The GUI thread meanwhile: the editor's timer, the invalidator's repaints.
    for (int32_t round = 0; round < 40; ++round) {
        Tick(10);
        std::this_thread::yield();
    }
    stop = true;
    audio.join();
    EXPECT_NEAR(Meter(a, ZuMeterGroup::Input)->GetPeakValue(), b.Peak(b.left), 1e-6);
    zualloc.ExpectNothingOn("the audio thread");
}

#if !defined(ZU_SANITIZER_BUILD)
TEST(MeterFeedCounted, TheAudioThreadRunsUnderZualloc) {
    // The test is named by a string, so renaming the fixture or the test above means changing it
    // here as well.
    ZuTest::ExpectPassesUnderZualloc(ZU_ZUALLOC, "ZU_EDITOR_CHILD",
                                     "MeterFeed.TheAudioThreadFeedsTheMetersWithoutAHeapCallOrALockWait");
}
#endif

TEST_F(MeterFeed, LearnEventsWaitForTheGuiThread) {
    EditorAdapter a;
    Open(a, "Learning");
    struct Listener : ZuEventTarget {
        void OnController(ZuMIDILearnParams* p) { controllers.emplace_back(p->item.channel, p->item.number); }
        std::vector<std::pair<int32_t, int32_t>> controllers;
    } listener;
    a.GetMIDIControllerEvent().Connect(&listener, &Listener::OnController);
    // Channel 2 and controller 7 go in; the listener gets channel 3, counted from one, and number
    // 7 as it was. The final comparison takes the whole list, so a second delivery of the same
    // event would fail too.
    std::thread audio([&] { a.ProcessMIDIController(0, 0, 2, 7, 0.5); });
    audio.join();
    ZuEventProcessor::Global().Process();
    EXPECT_TRUE(listener.controllers.empty()) << "nothing posted from the audio thread";
    // The editor's timer hands them on; the plug-in's own thread may be late on a busy machine.
    EXPECT_TRUE(ZuTest::EventuallyWithin(ZuTest::kDisplayWait, [&] {
        Tick(50);
        ZuEventProcessor::Global().Process();
        return !listener.controllers.empty();
    }));
    EXPECT_EQ(listener.controllers, (std::vector<std::pair<int32_t, int32_t>>{{3, 7}}));
    // The listener is declared after the adapter and destroyed before it, so it is disconnected
    // while both still exist.
    a.GetMIDIControllerEvent().Disconnect(&listener);
}

// Many opens and closes of one editor and several whole editors in one process: no thread is
// left behind but each live plug-in's update thread; the sanitizer builds run it too.
TEST_F(MeterFeed, HundredOpenCloseAndTenCreateDestroyCycles) {
    // Counted before the first adapter exists, so the limits below are relative to the threads the
    // test process already has.
    const int32_t threads = ThreadCount();
    {
        EditorAdapter a;
        Open(a, "Cycled");
        Block b(0.5f);
        // Each round sends one block to the closed editor and one to the open one, so both sides
        // of the switch run a hundred times.
        for (int32_t k = 0; k < 100; ++k) {
            a.CloseEditor();
            a.ProcessAudio(b.in, b.out, Block::kLength, true);
            a.PrepareEditorSize();
            a.OpenEditor();
            a.ProcessAudio(b.in, b.out, Block::kLength, true);
            Tick(50);
        }
        // Closing and opening reuse the contents built once. Each destroy and create builds them
        // anew, so ten rounds bring the count from 1 to 11.
        EXPECT_EQ(a.contentsBuilt, 1);
        for (int32_t k = 0; k < 10; ++k) {
            a.DestroyEditor();
            ASSERT_TRUE(a.CreateEditor());
            a.PrepareEditorSize();
            a.OpenEditor();
            a.ProcessAudio(b.in, b.out, Block::kLength, true);
            Tick(50);
        }
        EXPECT_EQ(a.contentsBuilt, 11);
        // The adapter's preset worker and its update thread.
        EXPECT_LE(ThreadCount(), threads + 2);
    }
    for (int32_t k = 0; k < 10; ++k) {
        EditorAdapter a;
        Open(a, "Cycled");
        Tick(50);
    }
    // Polled and not read once, since a thread that is just ending may still be counted for a
    // moment.
    EXPECT_TRUE(ZuTest::Eventually([&] { return ThreadCount() <= threads; })) << ThreadCount() << " " << threads;
}

} // namespace
