// A 20-point filled envelope graph in a 430 × 300 graph editor: a full repaint of the editor
// and the graph's own paint (goal under 0.5 ms), and the paint's sampling, one Fill over the
// visible columns against one ZuEnvelope::ValueAt per column (goal: Fill at least 4× faster).
#include "bench/graphs/EnvelopeEditorBench.h"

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

using Editor = zubench::EnvelopeEditor<ColourStyle>;

void RepaintEnvelopeEditor(benchmark::State& state) {
    zubench::HeadlessGui<ColourStyle> gui;
    Editor e(gui, Fill20);
    state.counters["area_width"] = e.editor->right - e.editor->left + 1;
    zubench::RepaintLoop(state, gui.ws, e.window, e.window);
}
BENCHMARK(RepaintEnvelopeEditor)->Unit(benchmark::kMicrosecond);

void PaintEnvelopeGraph(benchmark::State& state) {
    zubench::HeadlessGui<ColourStyle> gui;
    Editor e(gui, Fill20);
    zubench::PaintGraphLoop(state, e);
}
BENCHMARK(PaintEnvelopeGraph)->Unit(benchmark::kMicrosecond);

constexpr int32_t kColumns = 430;

void SampleByFill(benchmark::State& state) {
    ZuEnvelope e;
    Fill20(e);
    ZuEnvelopeComputer computer(e);
    std::vector<double> out(kColumns);
    for (auto _ : state) {
        computer.Rewind(0.0); // the cursor only moves forward: without this every pass would start at the end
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
