// The meters' costs on the audio and the GUI side: a peak meter's FeedBlock of 64 samples
// against VectorMaxAbs of the same block (the reduction it is built on), and a full repaint of a
// row of four meters of eight bars each, 200 pixels high, on the headless window system through
// the bitmap renderer (the goal: under 0.3 ms, 0.02 of a 60 fps frame).
#include "bench/gui/support/FlatBench.h"
#include "graphs/gui/ZuPeakMeter.h"
#include "gui/layouts/ZuLayoutClient.h"
#include "vecprim/ZuFloatVector.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

std::vector<float> Block(int32_t n) {
    std::vector<float> b(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) b[static_cast<size_t>(i)] = static_cast<float>(0.7 * std::sin(0.05 * i));
    return b;
}

// The meters' bars take state colour 5 as lit, every other one as unlit.
class FlatStyle : public zubench::FlatStyle {
public:
    ZuColor& GetStateColor(ZuColor& out, int32_t index, ZuControl*, uint8_t) override {
        return out = index == 5 ? ZuColor(0, 255, 0, 255) : ZuColor(200, 40, 40, 220);
    }
};

using Gui = zubench::HeadlessGui<FlatStyle>;

void FeedBlock64(benchmark::State& state) {
    Gui gui;
    ZuPeakMeter::PeakMeter meter(nullptr, ZuString("Output"));
    const double rate = 48000;
    meter.SetSampleRate(&rate);
    const std::vector<float> b = Block(64);
    for (auto _ : state) {
        meter.FeedBlock(0, b.data(), 64);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(FeedBlock64);

void VectorMaxAbs64(benchmark::State& state) {
    const std::vector<float> b = Block(64);
    for (auto _ : state) {
        float m = VectorMaxAbs(b.data(), 64);
        benchmark::DoNotOptimize(m);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(VectorMaxAbs64);

void RepaintMeterRow(benchmark::State& state) {
    Gui gui;
    ZuControl window(nullptr, ZuString("window"));
    zubench::OpenWindow(gui.ws, window, 4 * 8 * 12 + 8, 200 + 24);
    auto* row = new ZuLayoutClient(&window, ZuLayoutClient::Horizontal);
    std::vector<ZuPeakMeterItem*> meters;
    for (int32_t k = 0; k < 4; ++k) {
        ZuPeakMeterItem* m = k == 2 ? static_cast<ZuPeakMeterItem*>(new ZuPeakMeter::GainReductionMeterLogarithmic(
                                          &window, ZuString(), -20.0, 1))
                                    : new ZuPeakMeter::PeakMeter(&window, ZuString());
        row->Add(m);
        meters.push_back(m);
    }
    window.ComputeMinimalSizeTree();
    window.PerformLayout();
    gui.ws.PumpMessages(&window);
    for (ZuPeakMeterItem* m : meters) {
        for (int32_t c = 0; c < 8; ++c) m->FeedLevel(c, 0.1 + 0.1 * c, 512);
        m->Refresh();
    }
    state.counters["bar_height"] = meters[0]->bars[0]->sizey;
    for (auto _ : state) {
        window.Invalidate();
        gui.ws.PumpMessages(&window);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(RepaintMeterRow)->Unit(benchmark::kMicrosecond);

} // namespace
