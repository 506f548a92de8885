// The 800 x 600 window of 200 flat-style controls of bench_control_tree, one of its 60 x 20
// leaves a knob: one drag move of the knob (the value steps, the text is updated, the pointer
// goes back and the knob repaints) against the window's full repaint.
#include "gui/control/ZuControl.h"
#include "gui/control/ZuStyle.h"
#include "gui/render/ZuRenderer_ZuBitmap.h"
#include "gui/widgets/value/ZuRotator.h"
#include "gui/windows/ZuWindowSystemHeadless.h"
#include "gui/windows/ZuWindows.h"
#include "values/number/ZuValueNumber.h"

#include <benchmark/benchmark.h>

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
    bool HitTest(ZuControl* c, int32_t x, int32_t y) override {
        return x >= 0 && y >= 0 && x < c->sizex && y < c->sizey;
    }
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
        c->PaintContent(d);
    }
    void ReleaseControl(ZuControl*) override {}
    void GetWindowShape(ZuControl*, ZuAlphaMask&) override {}
    void GetContentRect(ZuControl*, ZuRect&) override {}

private:
    ZuRenderer_ZuBitmap renderer_;
};

ZuControl* Place(ZuControl* c, int32_t type, int32_t x, int32_t y, int32_t w, int32_t h) {
    c->controlType = type;
    c->posx = x;
    c->posy = y;
    c->sizex = w;
    c->sizey = h;
    c->SetFlag(ZuControlFlag::AutoSize, false);
    return c;
}

ZuControl* Add(ZuControl* parent, int32_t type, int32_t x, int32_t y, int32_t w, int32_t h) {
    return Place(new ZuControl(parent, ZuString()), type, x, y, w, h);
}

// 8 panels (4 x 2 of 200 x 300), 4 groups in each (2 x 2), 5 controls of 60 x 20 in each
// group; the 58th leaf is the knob.
struct KnobWindow {
    KnobWindow() {
        previous = ZuWindows::Install(&windows);
        window.controlType = ZuControlType::Window;
        window.SetFlag(ZuControlFlag::KeepWindowSize, true);
        window.SetFlag(ZuControlFlag::DetectMinimalSize, false);
        window.sizex = 800;
        window.sizey = 600;
        ws.CreateNativeWindow(&window, ZuString("bench"), false, ZuPoint{0, 0}, 800, 600);
        int32_t leaf = 0;
        for (int32_t p = 0; p < 8; ++p) {
            ZuControl* panel = Add(&window, ZuControlType::Panel, (p % 4) * 199, (p / 4) * 298, 196, 294);
            for (int32_t g = 0; g < 4; ++g) {
                ZuControl* group = Add(panel, ZuControlType::Static, (g % 2) * 96, (g / 2) * 145, 92, 140);
                for (int32_t i = 0; i < 5; ++i, ++leaf) {
                    if (leaf == 57) {
                        knob = new ZuKnob(group, ZuString("knob"),
                                          new ZuValueDouble(ZuValueBinding<double>::Own(500.0), 0.0, 1000.0), true);
                        Place(knob, ZuControlType::Knob, 8, 4 + 26 * i, 60, 20);
                    } else {
                        Add(group, ZuControlType::Button, 8, 4 + 26 * i, 60, 20);
                    }
                }
            }
        }
        window.PerformLayout();
        window.Activate();
        ws.PumpMessages(&window);
    }
    ~KnobWindow() { ZuWindows::Install(previous); }

    ZuSystemEvent At(int32_t kind, int32_t dy) const {
        ZuSystemEvent e;
        e.kind = kind;
        e.x = knob->windowOriginX + 10;
        e.y = knob->windowOriginY + 10 + dy;
        return e;
    }

    FlatStyle& style = *new FlatStyle();
    ZuWindowSystemHeadless& ws = *new ZuWindowSystemHeadless();
    ZuWindows windows{nullptr, &style, &ws};
    ZuWindows* previous = nullptr;
    ZuControl window{nullptr, ZuString("window")};
    ZuKnob* knob = nullptr;
};

void FullRepaint(benchmark::State& state) {
    KnobWindow w;
    for (auto _ : state) {
        w.window.Invalidate();
        w.ws.PumpMessages(&w.window);
        benchmark::ClobberMemory();
    }
}

// One pixel up, then one down: the value moves 4 fine steps each time, never to an end.
void KnobDragMove(benchmark::State& state) {
    KnobWindow w;
    ZuSystemEvent press = w.At(ZuSystemEvent::LeftPress, 0);
    w.window.DispatchEvent(press);
    int32_t dy = -1;
    for (auto _ : state) {
        ZuSystemEvent move = w.At(ZuSystemEvent::Move, dy);
        w.window.DispatchEvent(move);
        w.ws.PumpMessages(&w.window);
        dy = -dy;
        benchmark::ClobberMemory();
    }
    ZuSystemEvent release = w.At(ZuSystemEvent::LeftRelease, 0);
    w.window.DispatchEvent(release);
    // An odd number of moves leaves the value 4 steps up: the drag really edited it.
    const double value = static_cast<ZuValueDouble*>(w.knob->GetValue())->GetValue();
    if (value != 500.0 && value != 504.0) state.SkipWithError("the drag did not step the value");
}

} // namespace

BENCHMARK(FullRepaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(KnobDragMove)->Unit(benchmark::kMicrosecond);
