// The whole editor of a 40-record effect on the headless window system with the flat text
// style: opening it (create, size, first paint; goal 100 ms) against building the same parameter
// panel alone in a plain window, and a full repaint at 800 x 600 (goal well under 4 ms) against
// the flat 200-control tree of the same size.
#include "bench/gui/support/FlatBench.h"
#include "editor/ZuPluginEditor.h"
#include "editor/ZuPluginParameters.h"
#include "gui/windows/ZuWindow.h"
#include "module/ZuModuleEntry.h"
#include "plugin/state/ZuAudioEffectPluginStateAdapter.h"
#include "tests/plugin/support/ZuTestEffect.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int32_t kRecords = 40;

class Adapter : public ZuAudioEffectPluginStateAdapter {
public:
    ~Adapter() override { StopPresetSteps(); }
};

struct Bench {
    Bench() {
        ZuEnsureModule();
        ZuInstallPluginEditor();
        ZuTestTableEffect::builder = [](ZuTestTableEffect& t) {
            static const char* const ids[4] = {"a", "b", "c", "d"};
            for (int32_t i = 0; i < kRecords; ++i)
                ZuTestTableEffect::Float(t.Record(i), "Parameter", ids[i % 4], "", 0, 1, 0.5);
            t.Publish(kRecords);
        };
        adapter.Initialize("Bench", "Maker", &ZuTestTableEffectEntry, 0, 0);
        ZuTestTableEffect::builder = nullptr;
        adapter.SetSampleRate(48000);
        adapter.SetChannelCounts(2, 2);
        adapter.InitProcessing();
    }
    // Create, size and paint once; the editor stays.
    ZuControl* Open() {
        adapter.CreateEditor();
        adapter.PrepareEditorSize();
        ZuControl* editor = adapter.GetEditor();
        gui.ws.PumpMessages(editor);
        return editor;
    }
    zubench::HeadlessGui<zubench::FlatTextStyle> gui;
    Adapter adapter;
};

Bench& TheBench() {
    static Bench* bench = new Bench();
    return *bench;
}

void BM_OpenEditorOf40Records(benchmark::State& state) {
    Bench& b = TheBench();
    if (!b.gui.style.HasFont()) state.SkipWithError("DejaVu Sans is not installed");
    for (auto _ : state) {
        ZuControl* editor = b.Open();
        benchmark::DoNotOptimize(editor);
        state.PauseTiming();
        b.adapter.DestroyEditor();
        state.ResumeTiming();
    }
    state.counters["records"] = kRecords;
}
BENCHMARK(BM_OpenEditorOf40Records)->Unit(benchmark::kMillisecond);

// The reference: the same panel built, laid out and painted in a plain window.
void BM_PanelAloneOf40Records(benchmark::State& state) {
    Bench& b = TheBench();
    for (auto _ : state) {
        auto window = std::make_unique<ZuWindow>(nullptr, ZuString("panel"), ZuString("panel"), false);
        auto* panel = new ZuAdapterEditor::PluginParametersExt(
            window.get(), ZuString("MainPluginParameters"), false, &b.adapter);
        window->SetClientControl(panel);
        panel->Attach();
        window->PerformLayout();
        b.gui.ws.PumpMessages(window.get());
        state.PauseTiming();
        panel->SetPlugin(nullptr);
        window.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PanelAloneOf40Records)->Unit(benchmark::kMillisecond);

void BM_RepaintEditor800x600(benchmark::State& state) {
    Bench& b = TheBench();
    ZuControl* editor = b.Open();
    editor->SetSize(800, 600);
    editor->PerformLayout();
    b.gui.ws.PumpMessages(editor);
    state.counters["width"] = editor->sizex;
    state.counters["height"] = editor->sizey;
    zubench::RepaintLoop(state, b.gui.ws, *editor, *editor);
    b.adapter.DestroyEditor();
}
BENCHMARK(BM_RepaintEditor800x600)->Unit(benchmark::kMicrosecond);

// The reference: the flat editor-sized tree of 200 controls at 800 x 600.
void BM_RepaintFlatTree800x600(benchmark::State& state) {
    Bench& b = TheBench();
    ZuControl window(nullptr, ZuString("window"));
    zubench::BuildPanelTree(b.gui.ws, window, [](ZuControl* group, int32_t, int32_t x, int32_t y) {
        zubench::Add(group, ZuControlType::Control, x, y, 60, 20);
    });
    window.PerformLayout();
    b.gui.ws.PumpMessages(&window);
    zubench::RepaintLoop(state, b.gui.ws, window, window);
}
BENCHMARK(BM_RepaintFlatTree800x600)->Unit(benchmark::kMicrosecond);

} // namespace
