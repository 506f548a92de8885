// Editing while blocks run: an audio thread processes a steady stream while the GUI thread
// drags the level shape, moves a point of the custom attack shape, toggles "TrueRMS" and
// paints the level lines. The audio thread makes no heap call once it ran; under TSan the
// paint's reads of the levels and the link race with nothing.

#include "EffectEditorGui.h"
#include "GraphRecorder.h"

#include "core/ZuEventProcessor.h"
#include "core/ZuScopedLock.h"
#include "dynamics/editor/BriscaAdvancedSettingsWindow.h"
#include "gui/widgets/buttons/ZuCheckBox.h"
#include "tests/dsp/AllocationCounter.h"

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

using namespace DynEditorTest;
using ARP = BriscaFollower::ZuAttackReleaseProcessor;

namespace {

class EditorThreads : public EffectEditorGui {
protected:
    // Waits until the audio thread ran two more blocks (so one started after the edit).
    void AwaitBlocks() {
        const int64_t from = blocks.load();
        while (blocks.load() < from + 2 && !stop.load()) std::this_thread::yield();
    }
    std::atomic<int64_t> blocks{0};
    std::atomic<bool> stop{false};
};

TEST_F(EditorThreads, EditsAndPaintsWhileBlocksRun) {
    fx.customShapeOn = true;
    fx.attackShapeMode = ARP::Custom;
    {
        ZuScopedLock hold(fx.GetLock());
        ZuEnvelope& e = fx.LevelShape();
        e.ClearPoints();
        e.AddEndPoints(0, 1);
        e.AppendPoint(0.5, 0.5, 0)->Type = e.Points[0]->Type;
        e.SortByX();
    }
    fx.PrepareProcessing();
    BriscaSyncShapeEditable(fx);
    Effect::ZuAdvancedSettingsWindow window(&fx);

    std::atomic<int64_t> audioAllocations{0};
    std::thread audio([&] {
        const int32_t n = 256;
        std::vector<float> l(n), r(n), ol(n), orr(n);
        float* ins[16] = {l.data(), r.data()};
        float* outs[16] = {ol.data(), orr.data()};
        int64_t phase = 0;
        auto block = [&] {
            for (int32_t i = 0; i < n; ++i, ++phase) {
                // A loud beat every 4096 samples over a quiet tone.
                const double env = (phase % 4096) < 512 ? 0.9 : 0.05;
                l[static_cast<size_t>(i)] = static_cast<float>(env * std::sin(0.03 * static_cast<double>(phase)));
                r[static_cast<size_t>(i)] = 0.5f * l[static_cast<size_t>(i)];
            }
            fx.PrepareIfPending();
            fx.Process(nullptr, ins, outs, n);
            fx.ProcessUpdate();
        };
        for (int k = 0; k < 50; ++k) block(); // sizes what the blocks need
        ZuTest::ThreadAllocationScope scope;
        while (!stop.load()) {
            block();
            blocks.fetch_add(1);
        }
        audioAllocations = scope.Allocations();
    });

    ZuEnvelopeGraph& shape = fx.LevelShapeGraph();
    for (int round = 0; round < 20; ++round) {
        // Drag the middle point of the level shape up and down.
        shape.Prepare(*editor);
        const double y = round % 2 ? 0.5 : 0.3, to = round % 2 ? 0.3 : 0.5;
        const int32_t px = static_cast<int32_t>(std::lround(shape.ToPixelX(0.5)));
        Send(ZuSystemEvent::LeftPress, px, static_cast<int32_t>(std::lround(shape.ToPixelY(y))));
        Send(ZuSystemEvent::Move, px, static_cast<int32_t>(std::lround(shape.ToPixelY(to))));
        Send(ZuSystemEvent::LeftRelease, px, static_cast<int32_t>(std::lround(shape.ToPixelY(to))));
        AwaitBlocks();
        // A point of the custom attack shape moves as the graph moves it, under the lock.
        {
            ZuScopedLock hold(fx.GetLock());
            ZuEnvelope& a = fx.Follower().AttackRelease.CustomAttackShape;
            if (a.Points.Count() > 0) a.Points[a.Points.Count() - 1]->y = round % 2 ? 1.0 : 2.0;
        }
        window.attackShapeGraph.changeEvent.Send(ZuOnNotifyParams{nullptr, nullptr});
        AwaitBlocks();
        window.trueRMSBox->Toggle();
        ZuEventProcessor::Global().Process();
        AwaitBlocks();
        ZuGraphTest::RecordingGraphDrawer d(ZuRect(0, 0, 1000, 1000));
        fx.LevelGraph().Paint(*editor, d);
        EXPECT_LE(d.Of("LineToF").size(), 2u);
    }
    stop = true;
    audio.join();
    EXPECT_GT(blocks.load(), 100);
    EXPECT_EQ(audioAllocations.load(), 0) << "heap calls on the audio thread";
}

} // namespace
