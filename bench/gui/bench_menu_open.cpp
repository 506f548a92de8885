// Opening a popup menu of 1,000 text rows against one of 100: the rows are made, the menu
// laid out in a 300 x 1000 headless window (row measuring, columns, scroll range) and painted
// once into a bitmap.
#include "graphics/draw/ZuDrawerToZuBitmap.h"
#include "graphics/images/ZuBitmap.h"
#include "gui/control/ZuControl.h"
#include "gui/control/ZuStyle.h"
#include "gui/menus/ZuMenu.h"
#include "gui/render/ZuRenderer_ZuBitmap.h"
#include "gui/windows/ZuWindowSystemHeadless.h"
#include "gui/windows/ZuWindows.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

ZuColor Fill(int32_t type) { return ZuColor(static_cast<uint8_t>(type * 10), 0x10, 0x40, 0xFF); }

// Borders of 2, rows of 2 pixels (the menu's own padding makes them taller), no captions.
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

void OpenMenu(benchmark::State& state) {
    FlatStyle& style = *new FlatStyle();
    ZuWindowSystemHeadless& ws = *new ZuWindowSystemHeadless();
    ZuWindows windows{nullptr, &style, &ws};
    ZuWindows* previous = ZuWindows::Install(&windows);
    {
        ZuControl window(nullptr, ZuString("window"));
        window.controlType = ZuControlType::Window;
        window.sizex = 300;
        window.sizey = 1000;
        ZuBitmap target(300, 1000);
        ZuDrawerToZuBitmap drawer(&target);
        const int64_t rows = state.range(0);
        for (auto _ : state) {
            auto* menu = new ZuMenu(&window, ZuString("Menu"));
            menu->posx = menu->posy = 0;
            menu->sizex = 300;
            menu->sizey = 1000;
            menu->SetFlag(ZuControlFlag::AutoSize, false);
            for (int64_t i = 0; i < rows; ++i)
                menu->AddMenuItem(ZuString::FromUTF8(("Preset " + std::to_string(i)).c_str()), -1, static_cast<int32_t>(i));
            int32_t w = 0, h = 0;
            menu->GetContentSize(w, h);
            benchmark::DoNotOptimize(w + h);
            menu->UpdatePlacement();
            menu->PaintContent(&drawer);
            benchmark::ClobberMemory();
            delete menu;
        }
        state.counters["rows"] = static_cast<double>(rows);
    }
    ZuWindows::Install(previous);
}

} // namespace

BENCHMARK(OpenMenu)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
