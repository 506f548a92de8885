// A full repaint of the editor's meter row, 200 pixels high: input and output level meters, the
// gain-reduction and the loudness meter, with a scale between each pair, on the headless window
// system through the bitmap renderer, with real text in the scales (goal: under 0.3 ms).
#include "bench/gui/support/FlatBench.h"
#include "graphics/fonts/ZuFont.h"
#include "graphics/images/ZuBitmap.h"
#include "graphs/gui/ZuLoudnessMeter.h"
#include "graphs/gui/ZuMeterAxis.h"
#include "graphs/gui/ZuPeakMeter.h"
#include "graphs/gui/ZuStaticAxis.h"
#include "gui/layouts/ZuLayoutClient.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <set>
#include <vector>

namespace {

// The flat style with lit and unlit bar colours and one font, so the scales draw their captions.
class TextStyle : public zubench::FlatTextStyle {
public:
    ZuColor& GetStateColor(ZuColor& out, int32_t index, ZuControl*, uint8_t) override {
        return out = index == 5 ? ZuColor(0, 255, 0, 255) : ZuColor(200, 40, 40, 220);
    }
};

void RepaintEditorMeterRow(benchmark::State& state) {
    zubench::HeadlessGui<TextStyle> gui;
    if (!gui.style.HasFont()) {
        state.SkipWithError("DejaVu Sans is not installed");
        return;
    }
    ZuControl window(nullptr, ZuString("window"));
    zubench::OpenWindow(gui.ws, window, 4 * 98 + 3 * 40 + 8, 200 + 24);
    auto* row = new ZuLayoutClient(&window, ZuLayoutClient::Horizontal);
    std::vector<ZuPeakMeterItem*> meters;
    std::vector<ZuStaticAxis*> scales;
    auto addMeter = [&](ZuPeakMeterItem* m) {
        row->Add(m);
        meters.push_back(m);
    };
    auto addAxis = [&](ZuPeakMeter::AxisBase* a) {
        row->Add(a);
        scales.push_back(a->axis);
    };
    addMeter(new ZuPeakMeter::PeakMeter(&window, ZuString("Input")));
    addAxis(new ZuPeakMeter::AxisdB(&window, false, true));
    addMeter(new ZuPeakMeter::PeakMeter(&window, ZuString("Output")));
    addAxis(new ZuPeakMeter::AxisdBLogarithmic(&window, true, true, -20.0, 0.0, 2, false));
    addMeter(new ZuPeakMeter::GainReductionMeterLogarithmic(&window, ZuString("Reduction"), -20.0, 1));
    addAxis(new ZuPeakMeter::AxisdBLogarithmic(&window, false, true, -36.0, 18.0, 6, true));
    addMeter(new ZuPeakMeter::LoudnessMeterITU1770(&window, ZuString("Loudness"), true));
    window.ComputeMinimalSizeTree();
    window.PerformLayout();
    gui.ws.PumpMessages(&window);
    const double rate = 48000;
    for (ZuPeakMeterItem* m : meters) {
        m->SetSampleRate(&rate);
        for (int32_t c = 0; c < 2; ++c) m->FeedLevel(c, 0.3 + 0.2 * c, 512);
        m->Refresh();
    }
    gui.ws.PumpMessages(&window);
    state.counters["bar_height"] = meters[0]->bars[0]->sizey;
    state.counters["axis_width"] = scales[0]->sizex;
    state.counters["axis_height"] = scales[0]->sizey;
    for (auto _ : state) {
        window.Invalidate();
        gui.ws.PumpMessages(&window);
        benchmark::ClobberMemory();
    }
    // Shades in the first scale: more than fill and tick colours means its captions were drawn.
    if (const ZuBitmap* frame = gui.ws.GetFrameBuffer(&window)) {
        const ZuStaticAxis* a = scales[0];
        std::set<uint32_t> shades;
        for (int32_t y = 0; y < a->sizey; ++y)
            for (int32_t x = 0; x < a->sizex; ++x)
                shades.insert(frame->PixelAt(a->windowOriginX + x, a->windowOriginY + y).Value());
        state.counters["axis_shades"] = static_cast<double>(shades.size());
    }
}
BENCHMARK(RepaintEditorMeterRow)->Unit(benchmark::kMicrosecond);

} // namespace
