// An 800 x 600 window of 200 flat-style controls in three levels on the headless window
// system, painted through the bitmap renderer's back buffers: a full repaint and present against filling every control's rectangle once with the
// raster fill, one 60 x 20 control's repaint against the full one, and the first layout pass
// of 1000 controls against 250.
#include "bench/gui/support/FlatBench.h"
#include "graphics/draw/ZuDrawerToZuBitmap.h"
#include "graphics/images/ZuBitmap.h"
#include "gui/layouts/ZuLayoutClient.h"
#include "gui/layouts/ZuLayoutSide.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using zubench::Add;
using zubench::Fill;
using zubench::FlatStyle;

struct PaintedWindow {
    PaintedWindow() {
        zubench::BuildPanelTree(gui.ws, window, [this](ZuControl* group, int32_t, int32_t x, int32_t y) {
            leaves.push_back(Add(group, ZuControlType::Button, x, y, 60, 20));
        });
        window.PerformLayout();
        gui.ws.PumpMessages(&window);
    }

    zubench::HeadlessGui<> gui;
    ZuWindowSystemHeadless& ws = gui.ws;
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
