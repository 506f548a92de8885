// Brisca's whole editor (the frame, the 37-record parameter panel and the effect's panels) on
// the headless window system with the flat text style of the editor benches: opening it
// (create, size, first paint; goal under 100 ms) against the same editor without the effect's
// panels, a full repaint at 800 x 600 (goal well under 4 ms) against the flat 200-control tree,
// and one meter tick (refresh and the repaint it asks for; goal under 0.3 ms) against a full
// repaint.
#include "bench/gui/support/FlatBench.h"
#include "dynamics/BriscaAudioEffectPlugin.h"
#include "dynamics/editor/BriscaEditorPanels.h"
#include "editor/ZuPluginEditor.h"
#include "module/ZuModuleEntry.h"
#include "plugin/state/ZuQuillstoneAudioEffectPlugin.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

ZuAudioPlugin* CreatePluginInstance();

namespace {

struct Bench {
    Bench() {
        ZuEnsureModule();
        ZuInstallPluginEditor();
        BriscaInstallEditorPanels();
        plugin.reset(static_cast<ZuQuillstoneAudioEffectPlugin*>(CreatePluginInstance()));
        plugin->SetSampleRate(48000);
        plugin->SetChannelCounts(2, 2);
        plugin->InitProcessing();
    }
    ZuControl* Open() {
        plugin->CreateEditor();
        plugin->PrepareEditorSize();
        plugin->OpenEditor();
        ZuControl* editor = plugin->GetEditor();
        gui.ws.PumpMessages(editor);
        return editor;
    }
    void Blocks(float a, int32_t count) {
        constexpr int32_t n = 256;
        std::vector<float> l(n, a), r(n, -a), ol(n), orr(n);
        float* ins[ZuAudioPlugin::kSlots] = {l.data(), r.data()};
        float* outs[ZuAudioPlugin::kSlots] = {ol.data(), orr.data()};
        for (int32_t b = 0; b < count; ++b) plugin->ProcessAudio(ins, outs, n, true);
    }
    zubench::HeadlessGui<zubench::FlatTextStyle> gui;
    std::unique_ptr<ZuQuillstoneAudioEffectPlugin> plugin;
};

Bench& TheBench() {
    static Bench* bench = new Bench();
    return *bench;
}

void OpenLoop(benchmark::State& state, bool panels) {
    Bench& b = TheBench();
    if (!b.gui.style.HasFont()) state.SkipWithError("DejaVu Sans is not installed");
    BriscaAudioEffectPlugin::SetEditorContentsMaker(panels ? &BriscaCreateEditorContents : nullptr);
    for (auto _ : state) {
        ZuControl* editor = b.Open();
        benchmark::DoNotOptimize(editor);
        state.PauseTiming();
        b.plugin->DestroyEditor();
        state.ResumeTiming();
    }
    BriscaInstallEditorPanels();
}

void BM_OpenBriscaEditor(benchmark::State& state) { OpenLoop(state, true); }
BENCHMARK(BM_OpenBriscaEditor)->Unit(benchmark::kMillisecond);

// The reference: the same plug-in's editor with the generic panels only.
void BM_OpenBriscaEditorWithoutEffectPanels(benchmark::State& state) { OpenLoop(state, false); }
BENCHMARK(BM_OpenBriscaEditorWithoutEffectPanels)->Unit(benchmark::kMillisecond);

void BM_RepaintBriscaEditor800x600(benchmark::State& state) {
    Bench& b = TheBench();
    ZuControl* editor = b.Open();
    editor->SetSize(800, 600);
    editor->PerformLayout();
    b.Blocks(0.5f, 20);
    b.plugin->ProcessUpdate();
    b.gui.ws.PumpMessages(editor);
    state.counters["width"] = editor->sizex;
    state.counters["height"] = editor->sizey;
    zubench::RepaintLoop(state, b.gui.ws, *editor, *editor);
    b.plugin->DestroyEditor();
}
BENCHMARK(BM_RepaintBriscaEditor800x600)->Unit(benchmark::kMicrosecond);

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

// One editor tick with the meters moving: a block's values refreshed into ranges and labels,
// then the repaint of the meters and the level lines it asked for.
void BM_MeterTick(benchmark::State& state) {
    Bench& b = TheBench();
    ZuControl* editor = b.Open();
    editor->SetSize(800, 600);
    editor->PerformLayout();
    b.gui.ws.PumpMessages(editor);
    int64_t k = 0;
    for (auto _ : state) {
        state.PauseTiming();
        b.Blocks((k++ & 1) ? 0.8f : 0.2f, 1);
        state.ResumeTiming();
        b.plugin->ProcessUpdate();
        b.gui.ws.PumpMessages(editor);
        benchmark::ClobberMemory();
    }
    b.plugin->DestroyEditor();
}
BENCHMARK(BM_MeterTick)->Unit(benchmark::kMicrosecond);

} // namespace
