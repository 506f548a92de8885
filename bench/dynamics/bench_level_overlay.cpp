// The shape editor of the dynamics effect, 430 × 300 with the effect's decibel axes, the level
// shape and two level lines: a full repaint against the repaint of the level lines' overlay
// alone, which each block asks for (goal: the overlay at most a fifth of the full repaint).
#include "bench/gui/support/FlatBench.h"
#include "dynamics/BriscaAudioEffectPlugin.h"
#include "dynamics/editor/BriscaShapeEditor.h"
#include "graphs/gui/ZuGraphEditor.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

class TextStyle : public zubench::FlatTextStyle {
public:
    ZuColor& GetStateColor(ZuColor& out, int32_t, ZuControl*, uint8_t) override {
        return out = ZuColor(200, 40, 40, 220);
    }
    void PaintControl(ZuControl* c, ZuDrawer* d) override {
        if (c->controlType != ZuControlType::NoBackground) zubench::FlatStyle::PaintControl(c, d);
    }
};

struct ShapeEditor {
    explicit ShapeEditor(zubench::HeadlessGui<TextStyle>& g) : gui(g) {
        fx.StartProcessing(2, 48000);
        fx.Record(BriscaAudioEffectPlugin::LinkChannels).f.current = 0.5;
        fx.PrepareProcessing();
        std::vector<float> l(512, 0.5f), r(512, 0.1f), o1(512), o2(512);
        float* ins[16] = {l.data(), r.data()};
        float* outs[16] = {o1.data(), o2.data()};
        for (int b = 0; b < 20; ++b) fx.Process(nullptr, ins, outs, 512);
        zubench::OpenWindow(gui.ws, window, 430, 300);
        editor = new ZuGraphEditor(&window, ZuString("shapeeditor"));
        window.SetClientControl(editor);
        BriscaSetupShapeEditor(fx, *editor);
        window.ComputeMinimalSizeTree();
        window.PerformLayout();
        gui.ws.PumpMessages(&window);
    }
    ~ShapeEditor() {
        BriscaReleaseShapeEditor(fx, *editor);
        if (fx.LevelGraph().overlayPainter) fx.LevelGraph().overlayPainter->graph = nullptr;
    }
    zubench::HeadlessGui<TextStyle>& gui;
    BriscaAudioEffectPlugin fx;
    ZuControl window{nullptr, ZuString("window")};
    ZuGraphEditor* editor = nullptr;
};

void RepaintShapeEditor(benchmark::State& state) {
    zubench::HeadlessGui<TextStyle> gui;
    if (!gui.style.HasFont()) return state.SkipWithError("DejaVu Sans is not installed");
    ShapeEditor e(gui);
    zubench::RepaintLoop(state, gui.ws, e.window, e.window);
}
BENCHMARK(RepaintShapeEditor)->Unit(benchmark::kMicrosecond);

void RepaintLevelLines(benchmark::State& state) {
    zubench::HeadlessGui<TextStyle> gui;
    if (!gui.style.HasFont()) return state.SkipWithError("DejaVu Sans is not installed");
    ShapeEditor e(gui);
    zubench::RepaintLoop(state, gui.ws, e.window, *e.fx.LevelGraph().overlayPainter);
}
BENCHMARK(RepaintLevelLines)->Unit(benchmark::kMicrosecond);

} // namespace
