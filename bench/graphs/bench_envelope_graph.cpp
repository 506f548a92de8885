// A 20-point filled envelope graph in a 430 × 300 graph editor: a full repaint of the editor
// and the graph's own paint (goal under 0.5 ms), and the paint's sampling, one Fill over the
// visible columns against one ZuEnvelope::ValueAt per column (goal: Fill at least 4× faster).
#include "bench/gui/support/FlatBench.h"
#include "graphics/draw/ZuDrawerToZuBitmap.h"
#include "graphics/images/ZuBitmap.h"
#include "graphs/ZuEnvelopeGraph.h"
#include "graphs/gui/ZuGraphEditor.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

class ColourStyle : public zubench::FlatStyle {
public:
    ZuColor& GetStateColor(ZuColor& out, int32_t, ZuControl*, uint8_t) override {
        return out = ZuColor(200, 40, 40, 220);
    }
};

void Fill20(ZuEnvelope& e) {
    for (int i = 0; i < 20; ++i) {
        ZuEnvelope::Point* p = e.AppendPoint(i / 19.0, 0.5 + 0.4 * std::sin(i * 0.9), i % 2 ? 0.4 : -0.3);
        p->Type = i % 3 == 0 ? ZuEnvelope::TypeExponential : ZuEnvelope::TypeFourthOrder;
        p->SmoothX1 = 0.2;
    }
    e.ValidatePoints();
}

struct Editor {
    explicit Editor(zubench::HeadlessGui<ColourStyle>& g) : gui(g) {
        zubench::OpenWindow(gui.ws, window, 430, 300);
        editor = new ZuGraphEditor(&window, ZuString("editor"));
        window.SetClientControl(editor);
        Fill20(*graph.GetEnvelope());
        graph.lock = &lock;
        editor->AddGraph(&graph, true);
        window.ComputeMinimalSizeTree();
        window.PerformLayout();
        gui.ws.PumpMessages(&window);
    }
    ~Editor() { editor->graphs.clear(); }
    zubench::HeadlessGui<ColourStyle>& gui;
    ZuControl window{nullptr, ZuString("window")};
    ZuGraphEditor* editor = nullptr;
    ZuLock lock;
    ZuEnvelopeGraph graph;
};

void RepaintEnvelopeEditor(benchmark::State& state) {
    zubench::HeadlessGui<ColourStyle> gui;
    Editor e(gui);
    state.counters["area_width"] = e.editor->right - e.editor->left + 1;
    for (auto _ : state) {
        e.window.Invalidate();
        gui.ws.PumpMessages(&e.window);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(RepaintEnvelopeEditor)->Unit(benchmark::kMicrosecond);

void PaintEnvelopeGraph(benchmark::State& state) {
    zubench::HeadlessGui<ColourStyle> gui;
    Editor e(gui);
    ZuBitmap frame(e.editor->sizex, e.editor->sizey);
    frame.Fill(ZuColor(0, 0, 0, 255));
    ZuDrawerToZuBitmap drawer(&frame);
    for (auto _ : state) {
        e.graph.Paint(*e.editor, drawer);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(PaintEnvelopeGraph)->Unit(benchmark::kMicrosecond);

constexpr int32_t kColumns = 430;

void SampleByFill(benchmark::State& state) {
    ZuEnvelope e;
    Fill20(e);
    ZuEnvelopeComputer computer(e);
    std::vector<double> out(kColumns);
    for (auto _ : state) {
        computer.Fill(out.data(), 0.0, 1.0 / kColumns, kColumns);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["columns"] = kColumns;
}
BENCHMARK(SampleByFill)->Unit(benchmark::kMicrosecond);

void SampleByValueAt(benchmark::State& state) {
    ZuEnvelope e;
    Fill20(e);
    std::vector<double> out(kColumns);
    for (auto _ : state) {
        for (int32_t c = 0; c < kColumns; ++c) out[size_t(c)] = e.ValueAt(c / double(kColumns));
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["columns"] = kColumns;
}
BENCHMARK(SampleByValueAt)->Unit(benchmark::kMicrosecond);

} // namespace
