// Hover over a 200-point envelope graph in a 430 × 300 editor: 1,000 cursor queries (each runs
// the hit tests under the lock) against one paint of the same graph (goal: within 2×).
#include "bench/gui/support/FlatBench.h"
#include "graphics/draw/ZuDrawerToZuBitmap.h"
#include "graphics/images/ZuBitmap.h"
#include "graphs/ZuEnvelopeGraph.h"
#include "graphs/gui/ZuGraphEditor.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

struct Editor {
    explicit Editor(zubench::HeadlessGui<zubench::FlatStyle>& g) : gui(g) {
        zubench::OpenWindow(gui.ws, window, 430, 300);
        editor = new ZuGraphEditor(&window, ZuString("editor"));
        window.SetClientControl(editor);
        ZuEnvelope& e = *graph.GetEnvelope();
        for (int i = 0; i < 200; ++i) {
            ZuEnvelope::Point* p = e.AppendPoint(i / 199.0, 0.5 + 0.4 * std::sin(i * 0.3), 0.2);
            p->SmoothX1 = 0.1;
        }
        e.ValidatePoints();
        graph.lock = &lock;
        editor->AddGraph(&graph, true);
        window.ComputeMinimalSizeTree();
        window.PerformLayout();
        gui.ws.PumpMessages(&window);
    }
    ~Editor() { editor->graphs.clear(); }
    zubench::HeadlessGui<zubench::FlatStyle>& gui;
    ZuControl window{nullptr, ZuString("window")};
    ZuGraphEditor* editor = nullptr;
    ZuLock lock;
    ZuEnvelopeGraph graph;
};

void Hover1000(benchmark::State& state) {
    zubench::HeadlessGui<zubench::FlatStyle> gui;
    Editor e(gui);
    const int32_t w = e.editor->right - e.editor->left, h = e.editor->bottom - e.editor->top;
    for (auto _ : state) {
        int32_t sum = 0;
        for (int i = 0; i < 1000; ++i)
            sum += e.graph.GetCursor(*e.editor, e.editor->left + (i * 7) % w, e.editor->top + (i * 13) % h, 0);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(Hover1000)->Unit(benchmark::kMicrosecond);

void Paint200(benchmark::State& state) {
    zubench::HeadlessGui<zubench::FlatStyle> gui;
    Editor e(gui);
    ZuBitmap frame(e.editor->sizex, e.editor->sizey);
    frame.Fill(ZuColor(0, 0, 0, 255));
    ZuDrawerToZuBitmap drawer(&frame);
    for (auto _ : state) {
        e.graph.Paint(*e.editor, drawer);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(Paint200)->Unit(benchmark::kMicrosecond);

} // namespace
