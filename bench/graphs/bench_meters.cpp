// The meters' costs on the audio and the GUI side: a peak meter's FeedBlock of 64 samples
// against VectorMaxAbs of the same block (the reduction it is built on), and a full repaint of a
// row of four meters of eight bars each, 200 pixels high, on the headless window system through
// the bitmap renderer (the goal: under 0.3 ms, 0.02 of a 60 fps frame).
#include "graphs/gui/ZuPeakMeter.h"
#include "gui/control/ZuControl.h"
#include "gui/control/ZuStyle.h"
#include "gui/layouts/ZuLayoutClient.h"
#include "gui/render/ZuRenderer_ZuBitmap.h"
#include "gui/windows/ZuWindowSystemHeadless.h"
#include "gui/windows/ZuWindows.h"
#include "vecprim/ZuFloatVector.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

ZuColor Fill(int32_t type) { return ZuColor(static_cast<uint8_t>(type * 10), 0x10, 0x40, 0xFF); }

std::vector<float> Block(int32_t n) {
    std::vector<float> b(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) b[static_cast<size_t>(i)] = static_cast<float>(0.7 * std::sin(0.05 * i));
    return b;
}

// Borders of 2, no captions, one fill per control.
class FlatStyle : public ZuStyle {
public:
    ZuBitmap* GetStdIcon(int32_t) override { return nullptr; }
    ZuBitmap* GetStdBitmap(int32_t) override { return nullptr; }
    ZuFont* GetStdFont(int32_t) override { return nullptr; }
    ZuCursor* GetStdCursor(int32_t, ZuControl*, uint8_t) override { return nullptr; }
    ZuColor& GetStateColor(ZuColor& out, int32_t index, ZuControl*, uint8_t) override {
        return out = index == 5 ? ZuColor(0, 255, 0, 255) : ZuColor(200, 40, 40, 220);
    }
    int32_t GetStdSize(int32_t) override { return 2; }
    uint8_t GetTextShadowAlpha(int32_t) override { return 0; }
    int32_t ClientToOuterExtent(ZuControl*, int32_t, int32_t e) override { return e + 4; }
    int32_t OuterToClientExtent(ZuControl*, int32_t, int32_t e) override { return e - 4; }
    void GetClientRects(ZuControl* c, ZuRect& clip, ZuRect& client) override {
        clip = client = ZuRect(2, 2, c->GetEffectiveWidth() - 3, c->GetEffectiveHeight() - 3);
    }
    bool HitTest(ZuControl*, int32_t, int32_t) override { return false; }
    bool IsInCaption(ZuControl*, int32_t, int32_t) override { return false; }
    void GetMinimalSize(ZuControl*, int32_t& w, int32_t& h) override { w = h = 8; }
    void GetDefaultSize(ZuControl*, int32_t& w, int32_t& h) override { w = h = 0; }
    void GetCollapsedSize(ZuControl*, int32_t& w, int32_t& h) override { w = 0, h = 4; }
    int32_t ScaleX(int32_t v) override { return v; }
    int32_t ScaleY(int32_t v) override { return v; }
    void GetOuterSize(ZuControl*, int32_t cw, int32_t ch, int32_t& w, int32_t& h) override {
        w = cw + 4;
        h = ch + 4;
    }
    void UpdateCaption(ZuControl*) override {}
    bool FilterEvent(ZuControl*, ZuSystemEvent&) override { return false; }
    ZuRenderer* GetRenderer() override { return &renderer_; }
    void PaintControl(ZuControl* c, ZuDrawer* d) override {
        d->FillRectangle(0, 0, c->sizex - 1, c->sizey - 1, Fill(c->controlType), ZuColorOp::Copy);
    }
    void ReleaseControl(ZuControl*) override {}
    void GetWindowShape(ZuControl*, ZuAlphaMask&) override {}
    void GetContentRect(ZuControl*, ZuRect&) override {}

private:
    ZuRenderer_ZuBitmap renderer_;
};

struct Gui {
    Gui() { previous = ZuWindows::Install(&windows); }
    ~Gui() { ZuWindows::Install(previous); }
    FlatStyle& style = *new FlatStyle();
    ZuWindowSystemHeadless& ws = *new ZuWindowSystemHeadless();
    ZuWindows windows{nullptr, &style, &ws};
    ZuWindows* previous = nullptr;
};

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
    window.controlType = ZuControlType::Window;
    window.SetFlag(ZuControlFlag::KeepWindowSize, true);
    window.SetFlag(ZuControlFlag::DetectMinimalSize, false);
    window.sizex = 4 * 8 * 12 + 8;
    window.sizey = 200 + 24;
    gui.ws.CreateNativeWindow(&window, ZuString("bench"), false, ZuPoint{0, 0}, window.sizex, window.sizey);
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
