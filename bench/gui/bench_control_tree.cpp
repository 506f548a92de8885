// An 800 x 600 window of 200 flat-style controls in three levels on the headless window
// system, painted through the bitmap renderer's back buffers: a full repaint and present against filling every control's rectangle once with the
// raster fill, one 60 x 20 control's repaint against the full one, and the first layout pass
// of 1000 controls against 250.
#include "graphics/draw/ZuDrawerToZuBitmap.h"
#include "graphics/images/ZuBitmap.h"
#include "gui/control/ZuControl.h"
#include "gui/control/ZuStyle.h"
#include "gui/layouts/ZuLayoutClient.h"
#include "gui/layouts/ZuLayoutSide.h"
#include "gui/render/ZuRenderer_ZuBitmap.h"
#include "gui/windows/ZuWindowSystemHeadless.h"
#include "gui/windows/ZuWindows.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

ZuColor Fill(int32_t type) { return ZuColor(static_cast<uint8_t>(type * 10), 0x10, 0x40, 0xFF); }

// Borders of 2, no captions, one fill per control.
class FlatStyle : public ZuStyle {
public:
    ZuBitmap* GetStdIcon(int32_t) override { return nullptr; }
    ZuBitmap* GetStdBitmap(int32_t) override { return nullptr; }
    ZuFont* GetStdFont(int32_t) override { return nullptr; }
    ZuCursor* GetStdCursor(int32_t, ZuControl*, uint8_t) override { return nullptr; }
    ZuColor& GetStateColor(ZuColor& out, int32_t, ZuControl*, uint8_t) override { return out = ZuColor(); }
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

ZuControl* Add(ZuControl* parent, int32_t type, int32_t x, int32_t y, int32_t w, int32_t h) {
    auto* c = new ZuControl(parent, ZuString());
    c->controlType = type;
    c->posx = x;
    c->posy = y;
    c->sizex = w;
    c->sizey = h;
    c->SetFlag(ZuControlFlag::AutoSize, false);
    return c;
}

// 8 panels (4 x 2 of 200 x 300), 4 groups in each (2 x 2), 5 controls of 60 x 20 in each group.
struct PaintedWindow {
    PaintedWindow() {
        previous = ZuWindows::Install(&windows);
        window.controlType = ZuControlType::Window;
        window.SetFlag(ZuControlFlag::KeepWindowSize, true);
        window.SetFlag(ZuControlFlag::DetectMinimalSize, false);
        window.sizex = 800;
        window.sizey = 600;
        ws.CreateNativeWindow(&window, ZuString("bench"), false, ZuPoint{0, 0}, 800, 600);
        for (int32_t p = 0; p < 8; ++p) {
            ZuControl* panel = Add(&window, ZuControlType::Panel, (p % 4) * 199, (p / 4) * 298, 196, 294);
            for (int32_t g = 0; g < 4; ++g) {
                ZuControl* group = Add(panel, ZuControlType::Static, (g % 2) * 96, (g / 2) * 145, 92, 140);
                for (int32_t i = 0; i < 5; ++i) leaves.push_back(Add(group, ZuControlType::Button, 8, 4 + 26 * i, 60, 20));
            }
        }
        window.PerformLayout();
        ws.PumpMessages(&window);
    }
    ~PaintedWindow() { ZuWindows::Install(previous); }

    FlatStyle& style = *new FlatStyle();
    ZuWindowSystemHeadless& ws = *new ZuWindowSystemHeadless();
    ZuWindows windows{nullptr, &style, &ws};
    ZuWindows* previous = nullptr;
    ZuControl window{nullptr, ZuString("window")};
    std::vector<ZuControl*> leaves;
};

void FullRepaint(benchmark::State& state) {
    PaintedWindow w;
    for (auto _ : state) {
        w.window.Invalidate();
        w.ws.PumpMessages(&w.window);
        benchmark::ClobberMemory();
    }
}

void OneControl(benchmark::State& state) {
    PaintedWindow w;
    ZuControl* leaf = w.leaves[57];
    for (auto _ : state) {
        leaf->Invalidate();
        w.ws.PumpMessages(&w.window);
        benchmark::ClobberMemory();
    }
}

// The reference: every control's rectangle filled once with the raster fill.
void RasterFills(benchmark::State& state) {
    PaintedWindow w;
    std::vector<ZuRect> rects;
    std::vector<ZuControl*> pending{&w.window};
    while (!pending.empty()) {
        ZuControl* c = pending.back();
        pending.pop_back();
        rects.push_back(ZuRect(c->windowOriginX, c->windowOriginY, c->windowOriginX + c->sizex - 1,
                               c->windowOriginY + c->sizey - 1));
        for (ZuControl* child : c->children) pending.push_back(child);
    }
    ZuBitmap target(800, 600);
    ZuDrawerToZuBitmap d(&target);
    for (auto _ : state) {
        for (const ZuRect& r : rects) d.FillRectangle(r.x1, r.y1, r.x2, r.y2, Fill(3), ZuColorOp::Copy);
        benchmark::ClobberMemory();
    }
    state.counters["controls"] = static_cast<double>(rects.size());
}

// range(0) panels of 4 groups of 5 controls: a top row of weighted panels, each a left column
// of groups, each group a vertical client layout.
void FirstLayoutPass(benchmark::State& state) {
    FlatStyle& style = *new FlatStyle();
    ZuWindows windows{nullptr, &style, nullptr};
    ZuWindows* previous = ZuWindows::Install(&windows);
    {
        ZuControl window(nullptr, ZuString("window"));
        auto* row = new ZuLayoutTop(&window);
        const int64_t panels = state.range(0);
        for (int64_t p = 0; p < panels; ++p) {
            ZuControl* panel = Add(&window, ZuControlType::Panel, 0, 0, 0, 0);
            panel->layoutRatioX = 1;
            row->Add(panel);
            auto* column = new ZuLayoutLeft(panel);
            for (int32_t g = 0; g < 4; ++g) {
                ZuControl* group = Add(panel, ZuControlType::Static, 0, 0, 0, 0);
                column->Add(group);
                auto* vertical = new ZuLayoutVertical(group);
                for (int32_t i = 0; i < 5; ++i) vertical->Add(Add(group, ZuControlType::Button, 0, 0, 60, 20));
            }
        }
        int64_t controls = 0;
        std::vector<ZuControl*> pending{&window};
        while (!pending.empty()) {
            ZuControl* c = pending.back();
            pending.pop_back();
            ++controls;
            for (ZuControl* child : c->children) pending.push_back(child);
        }
        for (auto _ : state) {
            // What the first pass does: minimal sizes of the whole tree, then placement.
            window.SetFlag(ZuControlFlag::MinimalSizesKnown, false);
            window.PerformLayout();
            benchmark::ClobberMemory();
        }
        state.counters["controls"] = static_cast<double>(controls - 1);
    }
    ZuWindows::Install(previous);
}

} // namespace

BENCHMARK(FullRepaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(OneControl)->Unit(benchmark::kMicrosecond);
BENCHMARK(RasterFills)->Unit(benchmark::kMicrosecond);
BENCHMARK(FirstLayoutPass)->Arg(10)->Arg(40)->Unit(benchmark::kMicrosecond);
