// The limiter's editor as its plug-in file builds it, on the headless window system: the
// parameter panels from the table, the "Settings" button and its advanced window, the meters of
// the active channels and their holds, the minimum width, and the audio thread under the
// open editor (no heap call, no lock wait).

#include "ZuStringTestSupport.h"
#include "ZuZuallocSupport.h"
#include "core/ZuEventProcessor.h"
#include "dynamics/BriscaAudioEffectPlugin.h"
#include "dynamics/editor/BriscaAdvancedSettingsWindow.h"
#include "editions/limiter/editor/BriscaLimiterPanels.h"
#include "editor/ZuPluginEditor.h"
#include "gui/control/ZuControl.h"
#include "gui/widgets/ZuCaptionButton.h"
#include "gui/windows/ZuWindowSystemHeadless.h"
#include "gui/windows/ZuWindows.h"
#include "module/ZuModule.h"
#include "module/ZuModuleEntry.h"
#include "module/ZuWindows.h"
#include "plugin/state/ZuQuillstoneAudioEffectPlugin.h"
#include "tests/dsp/AllocationCounter.h"
#include "tests/dynamics/editor/BriscaPluginEditor.h"
#include "tests/plugin/support/ZuModuleTest.h"
#include "gui/widgets/buttons/ZuCheckBox.h"

#include <gtest/gtest.h>

#include <atomic>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace DynPanelTest;

// Adds the limiter's meters to the shared editor fixture. A test calls Open before it touches
// them; the pointer leads into the editor's control tree, so it must not be used after
// DestroyEditor.
class LimiterEditor : public EditorFixture {
protected:
    void Open() {
        OpenWindow();
        // A failed ASSERT inside OpenWindow leaves only that function, so the failure is asked for
        // here before the editor is searched.
        if (HasFatalFailure()) return;
        meters = dynamic_cast<BriscaLimiterMeters*>(Find(editor, "meters"));
        ASSERT_NE(meters, nullptr);
    }
    // One refresh as the tests see it: the plug-in's update comes first, so that what it causes in
    // the windows is settled before labels and holds are read.
    void Tick() {
        plugin->ProcessUpdate();
        Settle();
    }

    BriscaLimiterMeters* meters = nullptr;
};

TEST_F(LimiterEditor, TheTablesPanelsTheSettingsButtonAndTheMetersAtTheMinimumWidth) {
    Open();
    Settle();
    EXPECT_GE(editor->sizex, 650);
    // The table's two groups have panels; the internal records none.
    for (int32_t group : {Effect::AdvancedGroup, Effect::SaturationGroup}) EXPECT_NE(Group(group), nullptr) << group;
    for (int32_t group : {Effect::DetectionGroup, Effect::GateGroup, Effect::Processor1Group, Effect::Processor2Group})
        EXPECT_EQ(Group(group), nullptr) << group;
    ZuCaptionButton* settings = CaptionButton(Group(Effect::AdvancedGroup), "Settings");
    ASSERT_NE(settings, nullptr);
    EXPECT_FALSE(settings->helpText.IsEmpty());
    EXPECT_EQ(CaptionButton(Group(Effect::SaturationGroup), "Settings"), nullptr);
    // Nothing of the full product's shape panel.
    for (const char* name : {"shapeeditor", "customshape", "Expander", "Eq", "SideChainPlay"})
        EXPECT_EQ(Find(editor, name), nullptr) << name;
    EXPECT_NE(Find(meters, "dBaxis"), nullptr);
    ASSERT_EQ(fx->MeterChannels(), 2);
    for (int32_t c = 0; c < fx->MeterChannels(); ++c) {
        ASSERT_NE(meters->outputMeters[c], nullptr);
        ASSERT_NE(meters->gainReductionMeters[c], nullptr);
        // The effect must hold the very bars the view shows, since these pointers are its way to
        // the meters.
        EXPECT_EQ(fx->GetOutputBar(c), meters->outputMeters[c]);
        EXPECT_EQ(fx->GetGainReductionBar(c), meters->gainReductionMeters[c]);
        EXPECT_TRUE(meters->outputMeters[c]->GetFlag(ZuControlFlag::Visible));
        EXPECT_TRUE(meters->gainReductionMeters[c]->GetFlag(ZuControlFlag::Visible));
    }
    // Slots beyond the channels the editor was opened with stay null, so a loop over
    // kMeterChannels has to check each one.
    for (int32_t c = fx->MeterChannels(); c < Effect::kMeterChannels; ++c) EXPECT_EQ(meters->outputMeters[c], nullptr);
    EXPECT_EQ(fx->GetMetersControl(), meters);
    // From the top: gain reduction 0, 1, output 0, 1, then the axis.
    const int32_t ys[] = {WindowY(meters->gainReductionMeters[0]), WindowY(meters->gainReductionMeters[1]),
                          WindowY(meters->outputMeters[0]), WindowY(meters->outputMeters[1]),
                          WindowY(Find(meters, "dBaxis"))};
    // Strictly increasing, so two bars at the same height fail as well as two in the wrong order.
    for (size_t k = 1; k < std::size(ys); ++k) EXPECT_LT(ys[k - 1], ys[k]) << k;
}

TEST_F(LimiterEditor, TheFirstFourSlidersStandTwoARowWideEnoughToDrag) {
    Open();
    Settle();
    ZuControl* gain = Find(editor, "gain");
    ZuControl* ceiling = Find(editor, "ceiling");
    ZuControl* threshold = Find(editor, "threshold1");
    ZuControl* knee = Find(editor, "kneesize1");
    // All four are checked together before any is dereferenced; Find gives null for a name it does
    // not meet.
    ASSERT_TRUE(gain && ceiling && threshold && knee);
    EXPECT_EQ(WindowY(gain), WindowY(ceiling));
    EXPECT_EQ(WindowY(threshold), WindowY(knee));
    EXPECT_LT(WindowY(gain), WindowY(threshold));
    for (ZuControl* c : {gain, ceiling, threshold, knee}) EXPECT_GE(c->sizex, 150) << ZuTest::Utf8(c->name);
}

TEST_F(LimiterEditor, OneChannelHidesTheSecondPairOfMetersAndTwoShowItAgain) {
    Open();
    // The editor stays open throughout. The last 1 checks that the second pair can be hidden again
    // after it has been shown; its bars are hidden, not removed, so the pointers remain usable.
    for (int32_t channels : {1, 2, 1}) {
        SCOPED_TRACE(channels);
        plugin->SetChannelCounts(channels, channels);
        plugin->InitProcessing();
        Settle();
        EXPECT_TRUE(meters->outputMeters[0]->GetFlag(ZuControlFlag::Visible));
        EXPECT_TRUE(meters->gainReductionMeters[0]->GetFlag(ZuControlFlag::Visible));
        EXPECT_EQ(meters->outputMeters[1]->GetFlag(ZuControlFlag::Visible), channels > 1);
        EXPECT_EQ(meters->gainReductionMeters[1]->GetFlag(ZuControlFlag::Visible), channels > 1);
    }
}

TEST_F(LimiterEditor, TheMetersFollowTheSignalAndAClickResetsEveryHold) {
    Open();
    // Loud into the limiter: the output hold rises, the gain reduction falls below 1.
    Blocks(4.0f, 40);
    Tick();
    for (int32_t c = 0; c < 2; ++c) {
        EXPECT_GT(fx->GetOutputHold(c), 0.5) << c;
        // Gain reduction is a factor with 1 for none, so a hold under 0.5 means more than 6 dB
        // taken off. The two holds run opposite ways: the output keeps its highest value, the gain
        // reduction its lowest.
        EXPECT_LT(fx->GetGainReductionHold(c), 0.5) << c;
        EXPECT_FALSE(meters->outputMeters[c]->label.IsEmpty()) << c;
    }
    // Quiet afterwards: the holds stay until a click on any bar, then start again from what
    // the meters show now.
    Blocks(0.01f, 40);
    Tick();
    // Read after the quiet blocks, so it is the held peak and not the present level; the reset is
    // measured against it.
    const double outputHold = fx->GetOutputHold(0);
    EXPECT_GT(outputHold, 0.5);
    EXPECT_LT(fx->GetGainReductionHold(1), 0.5);
    // The click goes to a single bar, channel 1's gain reduction, yet the holds of both kinds on
    // both channels must start again.
    meters->gainReductionMeters[1]->notifyEvent.Send(ZuOnNotifyParams{});
    Blocks(0.01f, 4);
    Tick();
    for (int32_t c = 0; c < 2; ++c) {
        // A hold of 1.0 before the click, for example, must now be under 0.75. The limit of 0.9
        // below allows less than 1 dB of remaining gain reduction.
        EXPECT_LT(fx->GetOutputHold(c), 0.75 * outputHold) << c;
        EXPECT_GT(fx->GetGainReductionHold(c), 0.9) << c;
    }
}

TEST_F(LimiterEditor, SettingsOpensTheAdvancedWindowWithoutTheFullProductsTwoBoxes) {
    Open();
    Settle();
    ZuCaptionButton* settings = CaptionButton(Group(Effect::AdvancedGroup), "Settings");
    ASSERT_NE(settings, nullptr);
    // The modal loop runs on this stack: a posted check finds the window and ends it.
    struct Seen {
        // Each default is the opposite of what is expected at the end, so if the step never finds
        // the window every check on these fails instead of passing unnoticed.
        bool open = false, trueRms = true, notLimit = true, prefiltering = false, threePhase = false, shapes = false;
    } seen;
    const bool trueRmsBefore = fx->Follower().TrueRMS;
    const bool notLimitBefore = fx->doNotLimitAbove0dB;
    // Has to be queued before the button's event is sent, because that call returns only after the
    // window has closed. Capturing locals by reference works for the same reason: this stack frame
    // is still alive when the step runs.
    Headless().AddScriptStep([&] {
        for (ZuControl* c : ZuWindows::Get()->Windows()) {
            auto* w = dynamic_cast<Effect::ZuAdvancedSettingsWindow*>(c);
            // Other windows, the editor's among them, are passed over; only the modal advanced
            // window is examined.
            if (!w || !w->GetFlag(ZuControlFlag::Modal)) continue;
            seen.open = true;
            // Either the member or a control of that name counts as present, so a box left in the
            // tree without its member is noticed too.
            seen.trueRms = w->trueRMSBox != nullptr || Find(w, "TrueRMS");
            seen.notLimit = w->notLimitBox != nullptr || Find(w, "NotLimitAbove0db");
            seen.prefiltering = Find(w, "DynamicsPsychoAcousticPrefiltering") != nullptr;
            seen.threePhase = Find(w, "ThreePhaseFiltering") != nullptr;
            seen.shapes = Find(w, "AttackMode") && Find(w, "ReleaseMode") && w->attackShapeEditor &&
                          w->releaseShapeEditor;
            // A change commits at once; the keys the window does not show stay as they were.
            w->prefilteringBox->Toggle();
            // Works off the queued events while the window is still open, so the change does not
            // depend on how the window closes.
            ZuEventProcessor::Global().Process();
            // Ends the modal loop; without it the send below would not return.
            w->CloseWithResult(1);
        }
    });
    settings->itemEvent.Send(ZuOnItemParams<ZuCaptionButton*>{nullptr, settings, settings});
    EXPECT_TRUE(seen.open);
    EXPECT_FALSE(seen.trueRms);
    EXPECT_FALSE(seen.notLimit);
    EXPECT_TRUE(seen.prefiltering);
    EXPECT_TRUE(seen.threePhase);
    EXPECT_TRUE(seen.shapes);
    EXPECT_TRUE(fx->Follower().SideChain.Prefiltering);
    // These two have no box in this window, so a commit that wrote defaults for them would show up
    // here.
    EXPECT_EQ(fx->Follower().TrueRMS, trueRmsBefore);
    EXPECT_EQ(fx->doNotLimitAbove0dB, notLimitBefore);
}

TEST_F(LimiterEditor, ClosingTheEditorLeavesTheEffectNoControlAndTheBlocksNoMeters) {
    Open();
    // From here on the fixture's meters pointer is stale, so only the effect is asked.
    plugin->DestroyEditor();
    EXPECT_EQ(fx->GetMetersControl(), nullptr);
    for (int32_t c = 0; c < Effect::kMeterChannels; ++c) EXPECT_EQ(fx->GetOutputBar(c), nullptr);
    // Blocks and refreshes after it touch nothing of the editor (ASan).
    Blocks(0.5f, 4);
    // The refresh is called on the effect directly, as these are the calls that would reach for
    // bars that no longer exist.
    fx->ProcessUpdate();
    fx->UpdateChannelMeters();
}

// Plays blocks on a second thread while this one refreshes, resets and redraws the meters, then
// checks that the block thread made no allocation and, when Zualloc is loaded, nothing it reports.
TEST_F(LimiterEditor, MovingMetersCostTheBlocksNoHeapCallAndNoLockWait) {
    const ZuTest::Zualloc zualloc;
    Open();
    // Some blocks run on this thread first, so that what the first ones may set up is not counted.
    Blocks(0.5f, 8);
    std::atomic<bool> stop{false};
    std::atomic<int64_t> blocks{0}, allocations{0};
    std::thread audio([&] {
        constexpr int32_t n = 64;
        // The buffers are allocated before the counting scope opens, so they do not count. The
        // slots after the first two in the pointer arrays are null.
        std::vector<float> l(n), r(n), ol(n), orr(n);
        float* ins[ZuAudioPlugin::kSlots] = {l.data(), r.data()};
        float* outs[ZuAudioPlugin::kSlots] = {ol.data(), orr.data()};
        ZuTest::ThreadAllocationScope scope;
        zualloc.Arm();
        for (int64_t b = 0; !stop.load(); ++b) {
            // The level changes every 64 blocks: blocks 0 to 63 play at 0.05, 64 to 127 at 2.0,
            // and so on, which keeps the meters moving.
            const float a = (b / 64) % 2 ? 2.0f : 0.05f;
            for (int32_t i = 0; i < n; ++i) l[size_t(i)] = r[size_t(i)] = (i & 1) ? a : -a;
            plugin->ProcessAudio(ins, outs, n, true);
            ++blocks;
        }
        zualloc.Disarm();
        // Read on this thread while the scope still lives, as the count is the thread's own; the
        // atomic carries it out.
        allocations = scope.Allocations();
    });
    for (int32_t tick = 0; tick < 60; ++tick) {
        // Each tick waits for at least four more blocks, so the refreshes really alternate with
        // audio. Sixty ticks make at least 240 blocks, enough to pass the level changes at 64, 128
        // and 192.
        const int64_t from = blocks.load();
        while (blocks.load() < from + 4) std::this_thread::yield();
        plugin->ProcessUpdate();
        // The holds are reset from this side on ticks 0, 10 and so on up to 50, while blocks are
        // being played.
        if (tick % 10 == 0) fx->ResetMeterHolds();
        editor->Invalidate();
        Settle();
    }
    stop = true;
    // Joining comes before the results are read, and before the locals the thread refers to go out
    // of scope.
    audio.join();
    EXPECT_EQ(allocations.load(), 0);
    // A label with text shows that the meters were in fact updated, so the zero above is not that
    // of an idle editor.
    EXPECT_FALSE(meters->outputMeters[0]->label.IsEmpty());
    zualloc.ExpectNothingOn("the audio thread");
}

#if !defined(ZU_SANITIZER_BUILD)
TEST(LimiterEditorCounted, TheBlocksRunUnderZualloc) {
    // Runs the test above again in a child process with Zualloc loaded. The test is chosen by its
    // name as text, so renaming it means changing the string too.
    ZuTest::ExpectPassesUnderZualloc(ZU_ZUALLOC, "ZU_LIMITER_EDITOR_CHILD",
                                     "LimiterEditor.MovingMetersCostTheBlocksNoHeapCallAndNoLockWait");
}
#endif

} // namespace
