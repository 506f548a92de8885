// The editor open with its meters moving while a host's audio thread runs blocks: the blocks
// only leave values in atomics, so they make no heap call and never wait on a lock the GUI
// thread holds; the GUI thread's refresh and paint read those values without the effect lock.
// Preloaded with zualloc (the test runs itself so), lock waits are counted too.

#include "BriscaPluginEditor.h"

#include "ZuZuallocSupport.h"
#include "tests/dsp/AllocationCounter.h"

#include <atomic>
#include <string>
#include <thread>

using namespace DynPanelTest;

namespace {

class EditorAudioThread : public PluginEditor {};

TEST_F(EditorAudioThread, MovingMetersCostTheBlocksNoHeapCallAndNoLockWait) {
    const ZuTest::Zualloc zualloc;
    Open();
    // The processor inactive too: that block road once formatted the labels itself.
    for (bool active : {true, false}) {
        SCOPED_TRACE(active);
        fx->processor1On = active;
        fx->OnSettingsChange();
        Blocks(0.5f, 8);
        std::atomic<bool> stop{false};
        std::atomic<int64_t> blocks{0}, allocations{0};
        std::thread audio([&] {
            constexpr int32_t n = 64;
            std::vector<float> l(n), r(n), ol(n), orr(n);
            float* ins[ZuAudioPlugin::kSlots] = {l.data(), r.data()};
            float* outs[ZuAudioPlugin::kSlots] = {ol.data(), orr.data()};
            ZuTest::ThreadAllocationScope scope;
            zualloc.Arm();
            for (int64_t b = 0; !stop.load(); ++b) {
                const float a = (b / 64) % 2 ? 0.9f : 0.05f;
                for (int32_t i = 0; i < n; ++i) l[size_t(i)] = r[size_t(i)] = (i & 1) ? a : -a;
                plugin->ProcessAudio(ins, outs, n, true);
                ++blocks;
            }
            zualloc.Disarm();
            allocations = scope.Allocations();
        });
        // The editor's ticks: refresh, a hold reset now and then, and the paint.
        for (int32_t tick = 0; tick < 60; ++tick) {
            const int64_t from = blocks.load();
            while (blocks.load() < from + 4) std::this_thread::yield();
            plugin->ProcessUpdate();
            if (tick % 10 == 0) fx->ResetMeterHolds();
            editor->Invalidate();
            Settle();
        }
        stop = true;
        audio.join();
        EXPECT_EQ(allocations.load(), 0);
        // The labels moved with the signal.
        EXPECT_FALSE(shape->outputMeters[0]->label.IsEmpty());
    }
    zualloc.ExpectNothingOn("the audio thread");
}

// Automation inside the block call (a VST 3 host's process()) with the editor open: every
// parameter once, the editor's ticks taking the update marks between blocks, again and again.
TEST_F(EditorAudioThread, EveryParameterChangedInsideTheBlockCallMakesNoHeapCallOrLockWait) {
    const ZuTest::Zualloc zualloc;
    Open();
    Blocks(0.5f, 8, 64);
    constexpr int32_t n = 64;
    std::vector<float> l(n, 0.3f), r(n, -0.3f), ol(n), orr(n);
    float* ins[ZuAudioPlugin::kSlots] = {l.data(), r.data()};
    float* outs[ZuAudioPlugin::kSlots] = {ol.data(), orr.data()};
    const int32_t count = plugin->GetParameterCount();
    ASSERT_GT(count, 300);
    std::string report;
    int64_t marked = 0;
    for (int round = 0; round < 2; ++round) {
        for (int32_t i = 0; i < count; ++i) {
            const double x = plugin->GetParameter(i) < 0.5 ? 0.83 : 0.17;
            int64_t calls = 0;
            {
                ZuTest::ThreadAllocationScope scope;
                zualloc.Arm();
                plugin->SetParameterIfChanged(i, x, false);
                plugin->ProcessAudio(ins, outs, n, true);
                zualloc.Disarm();
                calls = scope.Allocations();
            }
            if (calls != 0) report += std::to_string(i) + ": " + std::to_string(calls) + "\n";
            if (i % 16 == 0) {
                marked += plugin->GetPendingEditorUpdateCount();
                plugin->RunEditorUpdates();
                Settle();
            }
        }
    }
    EXPECT_GT(marked, 0);
    EXPECT_TRUE(report.empty()) << report;
    zualloc.ExpectNothingOn("the audio thread");
}

#if !defined(ZU_SANITIZER_BUILD)
TEST(EditorAudioThreadCounted, AutomationRunsUnderZualloc) {
    ZuTest::ExpectPassesUnderZualloc(ZU_ZUALLOC, "ZU_DYN_EDITOR_CHILD",
                                     "EditorAudioThread.EveryParameterChangedInsideTheBlockCallMakesNoHeapCallOrLockWait");
}

TEST(EditorAudioThreadCounted, TheBlocksRunUnderZualloc) {
    ZuTest::ExpectPassesUnderZualloc(ZU_ZUALLOC, "ZU_DYN_EDITOR_CHILD",
                                     "EditorAudioThread.MovingMetersCostTheBlocksNoHeapCallAndNoLockWait");
}
#endif

} // namespace
