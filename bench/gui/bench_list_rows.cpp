// List box rows: with fixed-height rows a page paint and one scroll step should cost the same
// for 100 and for 100,000 rows (within 1.2×); with variable-height rows a page at row 50,000
// should cost about what one at row 0 costs (within 1.5×): nothing walks the rows before the
// first one shown; and UpdateScroll with item heights, scrolled mid-way, should cost about the
// same for 100,000 items as for 1,000 (within 1.5×): it measures only the rows that show.

#include "bench/gui/support/PlainStyle.h"
#include "graphics/draw/ZuDrawerToZuBitmap.h"
#include "graphics/fonts/ZuFont.h"
#include "graphics/images/ZuBitmap.h"
#include "gui/lists/ZuListBox.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

ZuFont& Font() {
    static ZuFont* font = [] {
        auto* f = new ZuFont();
        zubench::LoadBenchFont(*f);
        return f;
    }();
    return *font;
}

// A bitmap drawer that answers the font, so rows measure and paint their texts.
class FontDrawer : public ZuDrawerToZuBitmap {
public:
    using ZuDrawerToZuBitmap::ZuDrawerToZuBitmap;
    ZuFont* GetStdFont(int32_t) override { return &Font(); }
};

class MeasureRenderer : public ZuRenderer {
public:
    void SetWindows(ZuWindows*) override {}
    void PrepareControl(ZuControl*) override {}
    bool Invalidate(ZuControl*, const ZuRect&) override { return true; }
    void PaintControl(ZuControl*, const ZuRect&) override {}
    ZuDrawer* CreateDrawer(ZuControl*) override { return new FontDrawer(); }
    void DeleteDrawer(ZuDrawer* drawer) override { delete drawer; }
    void UpdateBitmap(ZuBitmap*) override {}
    void CreateBitmap(ZuBitmap*, int32_t, int32_t) override {}
    void ReleaseBackBuffer(ZuControl*) override {}
};

// Just enough of a style: rows of 18, boxes of 12, flat row and box fills.
class RowStyle : public zubench::PlainStyle {
public:
    ZuFont* GetStdFont(int32_t) override { return &Font(); }
    ZuColor& GetStateColor(ZuColor& out, int32_t, ZuControl*, uint8_t) override { return out = ZuColor(0, 0, 0, 255); }
    int32_t GetStdSize(int32_t index) override { return index == 6 ? 18 : (index == 7 ? 12 : 0); }
    ZuRenderer* GetRenderer() override { return &renderer; }
    void DrawItemBackground(ZuControl*, ZuDrawer* d, const ZuRect& r, uint8_t flags, bool) override {
        d->FillRectangle(r.x1, r.y1, r.x2, r.y2, (flags & 8) ? ZuColor(40, 40, 160, 255) : ZuColor(255, 255, 255, 255),
                         ZuColorOp::Copy);
    }
    void DrawControlCheckBox(ZuControl*, ZuDrawer* d, uint8_t flags, const ZuRect& r) override {
        d->FillRectangle(r.x1, r.y1, r.x2, r.y2, (flags & 3) ? ZuColor(0, 0, 0, 255) : ZuColor(192, 192, 192, 255),
                         ZuColorOp::Copy);
    }

    MeasureRenderer renderer;
};

// A 300 × 400 list of n string rows, every third checked; itemHeight 0 for variable rows.
struct Rows {
    Rows(int32_t n, int32_t height) : list(nullptr, ZuString("rows")), target(300, 400), drawer(&target) {
        list.SetStyle(&style);
        list.itemHeight = height;
        list.SetListFlag(ZuListBoxFlag::ItemChecks, true);
        auto* items = new ZuStringListBox::ItemList();
        items->Reserve(n);
        for (int32_t i = 0; i < n; ++i) {
            auto* item = new ZuStringListBoxItem(ZuString::FromUTF8(("row number " + std::to_string(i)).c_str()));
            if (i % 3 == 0) item->flags |= 1;
            items->Append(item);
        }
        list.SetItemList(items);
        list.sizex = 300;
        list.sizey = 400;
        list.clientRect = list.clientClipRect = ZuRect(0, 0, 287, 399);
        list.Update();
        const ZuRect all(0, 0, 299, 399);
        drawer.SetClipRect(&all);
    }
    void Paint() { list.PaintContent(&drawer); }

    RowStyle style;
    ZuStringListBox list;
    ZuBitmap target;
    FontDrawer drawer;
};

void BM_FixedRowsPagePaint(benchmark::State& state) {
    Rows rows(static_cast<int32_t>(state.range(0)), 18);
    rows.list.SetFirstVisible(static_cast<int32_t>(state.range(0) / 2));
    for (auto _ : state) rows.Paint();
}
BENCHMARK(BM_FixedRowsPagePaint)->Arg(100)->Arg(100000);

void BM_FixedRowsScrollStep(benchmark::State& state) {
    Rows rows(static_cast<int32_t>(state.range(0)), 18);
    const int32_t middle = static_cast<int32_t>(state.range(0) / 2);
    rows.list.SetFirstVisible(middle);
    int32_t step = 1;
    for (auto _ : state) {
        rows.list.SetFirstVisible(rows.list.firstVisible + step);
        rows.Paint();
        step = -step;
    }
}
BENCHMARK(BM_FixedRowsScrollStep)->Arg(100)->Arg(100000);

void BM_VariableRowsPageAt(benchmark::State& state) {
    static Rows rows(100000, 0);
    const int32_t first = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        rows.list.SetFirstVisible(first);
        rows.Paint();
        benchmark::DoNotOptimize(rows.list.visibleCount);
    }
}
BENCHMARK(BM_VariableRowsPageAt)->Arg(0)->Arg(50000);

void BM_UpdateScrollItemHeights(benchmark::State& state) {
    const int32_t n = static_cast<int32_t>(state.range(0));
    Rows rows(n, 0);
    rows.list.SetFirstVisible(n / 2);
    for (auto _ : state) {
        rows.list.UpdateScroll();
        benchmark::DoNotOptimize(rows.list.firstVisible);
    }
}
BENCHMARK(BM_UpdateScrollItemHeights)->Arg(1000)->Arg(100000);

} // namespace
