// Headless set-up the GUI benchmarks share: a flat style (borders of 2, no captions, one fill
// per control) drawing through the bitmap renderer, the headless window system installed while
// a HeadlessGui lives, and the 800 x 600 window of 200 controls in three levels.
#pragma once

#include "graphics/fonts/ZuFont.h"
#include "gui/control/ZuControl.h"
#include "gui/control/ZuStyle.h"
#include "gui/render/ZuRenderer_ZuBitmap.h"
#include "gui/windows/ZuWindowSystemHeadless.h"
#include "gui/windows/ZuWindows.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace zubench {

inline ZuColor Fill(int32_t type) { return ZuColor(static_cast<uint8_t>(type * 10), 0x10, 0x40, 0xFF); }

// Benchmarks that need hits, state colours or content override the few members they change.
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

inline ZuControl* Place(ZuControl* c, int32_t type, int32_t x, int32_t y, int32_t w, int32_t h) {
    c->controlType = type;
    c->posx = x;
    c->posy = y;
    c->sizex = w;
    c->sizey = h;
    c->SetFlag(ZuControlFlag::AutoSize, false);
    return c;
}

inline ZuControl* Add(ZuControl* parent, int32_t type, int32_t x, int32_t y, int32_t w, int32_t h) {
    return Place(new ZuControl(parent, ZuString()), type, x, y, w, h);
}

// The flat style with DejaVu Sans at 10 pixels as every standard font, when it is installed.
class FlatTextStyle : public FlatStyle {
public:
    FlatTextStyle() {
        if (!std::filesystem::exists(kFontPath)) return;
        ZuFontDescriptor fd;
        fd.SetPath(ZuString::FromUTF8(kFontPath));
        font_.LoadFromFile(fd);
        font_.SetPixelSize(10, 0);
    }
    static constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    bool HasFont() const { return font_.IsOpen(); }
    ZuFont* GetStdFont(int32_t) override { return font_.IsOpen() ? &font_ : nullptr; }

private:
    ZuFont font_;
};

// Style and window system outlive the program's controls on purpose: they are never freed.
template <class Style = FlatStyle> struct HeadlessGui {
    HeadlessGui() { previous = ZuWindows::Install(&windows); }
    ~HeadlessGui() { ZuWindows::Install(previous); }
    HeadlessGui(const HeadlessGui&) = delete;
    HeadlessGui& operator=(const HeadlessGui&) = delete;

    Style& style = *new Style();
    ZuWindowSystemHeadless& ws = *new ZuWindowSystemHeadless();
    ZuWindows windows{nullptr, &style, &ws};
    ZuWindows* previous = nullptr;
};

// The window made a native headless one of width x height that keeps its size.
inline void OpenWindow(ZuWindowSystemHeadless& ws, ZuControl& window, int32_t width, int32_t height) {
    window.controlType = ZuControlType::Window;
    window.SetFlag(ZuControlFlag::KeepWindowSize, true);
    window.SetFlag(ZuControlFlag::DetectMinimalSize, false);
    window.sizex = width;
    window.sizey = height;
    ws.CreateNativeWindow(&window, ZuString("bench"), false, ZuPoint{0, 0}, width, height);
}

// Every iteration invalidates target and pumps the window's messages: one full repaint.
inline void RepaintLoop(benchmark::State& state, ZuWindowSystemHeadless& ws, ZuControl& window, ZuControl& target) {
    for (auto _ : state) {
        target.Invalidate();
        ws.PumpMessages(&window);
        benchmark::ClobberMemory();
    }
}

// 8 panels (4 x 2 of 200 x 300), 4 groups in each (2 x 2), 5 controls of 60 x 20 in each group
// in an 800 x 600 window; makeLeaf(group, leafIndex, x, y) makes each leaf.
template <class MakeLeaf> void BuildPanelTree(ZuWindowSystemHeadless& ws, ZuControl& window, MakeLeaf makeLeaf) {
    OpenWindow(ws, window, 800, 600);
    int32_t leaf = 0;
    for (int32_t p = 0; p < 8; ++p) {
        ZuControl* panel = Add(&window, ZuControlType::Panel, (p % 4) * 199, (p / 4) * 298, 196, 294);
        for (int32_t g = 0; g < 4; ++g) {
            ZuControl* group = Add(panel, ZuControlType::Static, (g % 2) * 96, (g / 2) * 145, 92, 140);
            for (int32_t i = 0; i < 5; ++i, ++leaf) makeLeaf(group, leaf, 8, 4 + 26 * i);
        }
    }
}

} // namespace zubench
