// Hover over a 200-point envelope graph in a 430 × 300 editor: 1,000 cursor queries (each runs
// the hit tests under the lock) against one paint of the same graph (goal: within 2×).
#include "bench/graphs/EnvelopeEditorBench.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

void Fill200(ZuEnvelope& e) {
    for (int i = 0; i < 200; ++i) {
        ZuEnvelope::Point* p = e.AppendPoint(i / 199.0, 0.5 + 0.4 * std::sin(i * 0.3), 0.2);
        p->SmoothX1 = 0.1;
    }
    e.ValidatePoints();
}

using Editor = zubench::EnvelopeEditor<zubench::FlatStyle>;

void Hover1000(benchmark::State& state) {
    zubench::HeadlessGui<zubench::FlatStyle> gui;
    Editor e(gui, Fill200);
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
    Editor e(gui, Fill200);
    zubench::PaintGraphLoop(state, e);
}
BENCHMARK(Paint200)->Unit(benchmark::kMicrosecond);

} // namespace
