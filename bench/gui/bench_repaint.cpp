// The repaint of an editor-sized control tree: a 430 x 600 window of 101 controls (6 rounded
// section panels with 12 one-axis skin borders, 2 graphs with a 430-segment curve each, 8 knobs
// of a skin blit, FillCircle, Circle and LineToF, 10 meters, 14 buttons, 8 of them with a
// stretched skin, 60 labels of 11 and 12 px; 40 skin blits in all) painted through the bitmap
// renderer's back buffers into the window's screen buffer.
//
// Repaint/0: the whole window, every control in tree order, as a repaint pass does it.
// Repaint/1: one meter's invalidate and repaint (its level changes every time).
// Straight: the same drawing calls straight into one bitmap, no back buffers (the renderer's
// own cost is the difference). Cairo: the same scene drawn straight by cairo, the reference.
#include "bench/gui/support/RepaintArea.h"
#include "graphics/draw/ZuDrawerToZuBitmap.h"
#include "graphics/fonts/ZuFont.h"
#include "graphics/images/ZuBitmap.h"
#include "gui/control/ZuControl.h"
#include "gui/control/ZuStyle.h"
#include "gui/render/ZuRenderer_ZuBitmap.h"
#include "gui/windows/ZuWindowDescriptor.h"
#include "gui/windows/ZuWindowSystemHeadless.h"
#include "gui/windows/ZuWindows.h"

#include "bench/graphics/BenchCairo.h"

#include <benchmark/benchmark.h>
#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Both extents are shared by the window, its screen buffer, the straight bitmap and the cairo
// surface. Rectangles here have inclusive corners, so the whole window runs from 0, 0 to W - 1, H
// - 1.
constexpr int32_t W = 430, H = 600;
const char* const FontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// One drawing call of a control, in the control's own coordinates.
struct Op {
    // The kind decides which of the following fields are read. Ops are built by positional
    // aggregate initialisation, so reordering or inserting a field shifts the values in every
    // push_back below.
    enum Kind { Gradient, Fill, RoundFill, Blit, Stretch, StretchH, StretchV, Text, Knob, Curve } kind;
    // Corners are inclusive: ZuRect(0, 0, 47, 47) covers 48 x 48 pixels, which is why the cairo
    // code adds 1 to each difference.
    ZuRect r;
    ZuRect s;  // source rectangle
    // A gradient runs from c1 to c2 and a knob is filled with c1 and outlined with c2. For skin
    // ops the cairo side reads just the alpha of c1, as the opacity.
    ZuColor c1, c2;
    ZuColorOp op = ZuColorOp::Alphablend;
    // Text needs exactly 11 or 12 here, because Run turns the size into an index of the two fonts.
    int32_t value = 0;  // radius, font size
    std::string text;
    // A knob needs two points, the start and end of its pointer; a curve needs at least one, since
    // its first point is read without a check.
    std::vector<ZuVector2DT<double>> points;
};

struct Resources {
    ZuBitmap skin{64, 100};
    ZuFont fonts[2];
    Resources() {
        // The fixed seed gives every Editor the same skin, so all the benchmarks blend the same
        // mix of transparent and covered pixels.
        std::mt19937 rng(7);
        for (int32_t y = 0; y < skin.GetHeight(); ++y)
            for (int32_t x = 0; x < skin.GetWidth(); ++x) {
                // Pixels on every seventh diagonal are fully transparent (x = 3, y = 4 gives 7 % 7
                // = 0); the others get an alpha from 120 to 120 + 135 = 255.
                const uint32_t a = (x + y) % 7 == 0 ? 0u : 120u + (rng() % 136u);
                skin.PixelAt(x, y) = ZuColor::FromValue((rng() & 0xFFFFFFu) | a << 24);
            }
        for (int i = 0; i < 2; ++i) {
            ZuFontDescriptor fd;
            fd.SetPath(ZuString::FromUTF8(FontPath));
            fonts[i].LoadFromFile(fd);
            // fonts[0] becomes the 11 pixel font and fonts[1] the 12 pixel one, the order Run
            // relies on.
            fonts[i].SetPixelSize(11 + i, 0);
        }
    }
};

// Replays a control's ops in list order, so later ops land on top of earlier ones.
// BenchControl::Paint and DrawStraight both come through here, which keeps their drawing calls
// identical and leaves the buffering as the difference between them.
void Run(const std::vector<Op>& ops, ZuDrawer& d, Resources& res) {
    for (const Op& o : ops) {
        const ZuRect& r = o.r;
        switch (o.kind) {
        case Op::Gradient:
            d.FillRectangleGradient(r.x1, r.y1, r.x2, r.y2, o.c1, o.c2, 2, o.op);
            break;
        case Op::Fill:
            d.FillRectangle(r.x1, r.y1, r.x2, r.y2, o.c1, o.op);
            break;
        case Op::RoundFill:
            d.FillRoundRectangle(r.x1, r.y1, r.x2, r.y2, o.value, o.c1, o.op);
            break;
        case Op::Blit:
            d.BitBlt(r.x1, r.y1, r.x2, r.y2, res.skin, o.s.x1, o.s.y1, o.c1, o.op);
            break;
        case Op::Stretch:
            d.StretchBlt(r.x1, r.y1, r.x2, r.y2, res.skin, o.s.x1, o.s.y1, o.s.x2, o.s.y2, o.c1, o.op);
            break;
        case Op::StretchH:
            d.StretchBltH(r.x1, r.y1, r.x2, r.y2, res.skin, o.s.x1, o.s.y1, o.s.x2, o.s.y2, o.c1, o.op);
            break;
        case Op::StretchV:
            d.StretchBltV(r.x1, r.y1, r.x2, r.y2, res.skin, o.s.x1, o.s.y1, o.s.x2, o.s.y2, o.c1, o.op);
            break;
        case Op::Text:
            // Size 11 picks fonts[0] and size 12 picks fonts[1]; a third size needs a larger array
            // in Resources as well.
            d.AlignedTextOut(&res.fonts[o.value - 11], r.x1, r.y1, r.x2, r.y2, ZuString::FromUTF8(o.text.c_str()), 0,
                             o.c1, o.op);
            break;
        case Op::Knob: {
            // Integer division: a knob from 0 to 47 gets its centre at 23, not 23.5.
            const int32_t cx = (r.x1 + r.x2) / 2, cy = (r.y1 + r.y2) / 2;
            d.FillCircle(cx, cy, o.value, o.c1, ZuColorOp::Alphablend);
            d.Circle(cx, cy, o.value, o.c2, ZuColorOp::Alphablend);
            d.MoveToF(&o.points[0]);
            d.LineToF(&o.points[1], ZuColor(255, 255, 255, 255), ZuColorOp::Alphablend);
            break;
        }
        case Op::Curve:
            d.MoveToF(&o.points[0]);
            // Each segment is a separate call that continues from the previous end point, so the
            // 431 points of a graph cost 430 calls.
            for (size_t i = 1; i < o.points.size(); ++i) d.LineToF(&o.points[i], o.c1, o.op);
            break;
        }
    }
}

// A control whose look is data: its owner fills ops, and painting replays them. It keeps only a
// reference to the resources, so these must outlive it.
class BenchControl : public ZuControl {
public:
    BenchControl(ZuControl* parent, int32_t type, Resources& res) : ZuControl(parent, ZuString()), res_(res) {
        controlType = type;
        SetFlag(ZuControlFlag::InLayout, true);
    }
    void Paint(ZuDrawer* drawer) override { Run(ops, *drawer, res_); }
    std::vector<Op> ops;

private:
    Resources& res_;
};

// A style that only hands out the renderer: the bench controls paint themselves.
class BenchStyle : public ZuStyle {
public:
    ZuBitmap* GetStdIcon(int32_t) override { return nullptr; }
    ZuBitmap* GetStdBitmap(int32_t) override { return nullptr; }
    ZuFont* GetStdFont(int32_t) override { return nullptr; }
    ZuCursor* GetStdCursor(int32_t, ZuControl*, uint8_t) override { return nullptr; }
    ZuColor& GetStateColor(ZuColor& out, int32_t, ZuControl*, uint8_t) override { return out; }
    int32_t GetStdSize(int32_t) override { return 0; }
    uint8_t GetTextShadowAlpha(int32_t) override { return 0; }
    // Client and outer extents are equal because this style has no borders; Place relies on the
    // same when it makes the client rectangle cover the whole control.
    int32_t ClientToOuterExtent(ZuControl*, int32_t, int32_t extent) override { return extent; }
    int32_t OuterToClientExtent(ZuControl*, int32_t, int32_t extent) override { return extent; }
    void GetClientRects(ZuControl*, ZuRect&, ZuRect&) override {}
    bool HitTest(ZuControl*, int32_t, int32_t) override { return true; }
    bool IsInCaption(ZuControl*, int32_t, int32_t) override { return false; }
    void GetMinimalSize(ZuControl*, int32_t&, int32_t&) override {}
    void GetDefaultSize(ZuControl*, int32_t&, int32_t&) override {}
    void GetCollapsedSize(ZuControl*, int32_t&, int32_t&) override {}
    int32_t ScaleX(int32_t value) override { return value; }
    int32_t ScaleY(int32_t value) override { return value; }
    void GetOuterSize(ZuControl*, int32_t w, int32_t h, int32_t& ow, int32_t& oh) override {
        ow = w;
        oh = h;
    }
    void UpdateCaption(ZuControl*) override {}
    bool FilterEvent(ZuControl*, ZuSystemEvent&) override { return false; }
    ZuRenderer* GetRenderer() override { return &renderer; }
    void PaintControl(ZuControl*, ZuDrawer*) override {}
    void ReleaseControl(ZuControl*) override {}
    void GetWindowShape(ZuControl*, ZuAlphaMask&) override {}
    void GetContentRect(ZuControl*, ZuRect&) override {}

    // GetRenderer hands out the address of this member, so the style has to live as long as
    // anything that paints through it.
    ZuRenderer_ZuBitmap renderer;
};

// Sets by hand the geometry that painting needs, without running a layout. A parent is finished
// before its children because a child's window origin is added to its parent's; the top window has
// no parent and keeps the origin it has.
void Place(ZuControl* c) {
    if (c->parent) {
        c->windowOriginX = c->parent->windowOriginX + c->GetWindowX();
        c->windowOriginY = c->parent->windowOriginY + c->GetWindowY();
    }
    c->fullClientRect = c->clientRect = ZuRect(0, 0, c->sizex - 1, c->sizey - 1);
    c->UpdateVisibleRect();
    for (int32_t i = 0; i < c->ChildCount(); ++i) Place(c->Child(i));
}

using zubench::RepaintArea;

// Builds the scene that all three benchmarks draw and keeps it alive. Members are initialised in
// declaration order, so style and ws must stay above windows, which takes their pointers, and res
// above the window whose controls refer to it.
struct Editor {
    Resources res;
    BenchStyle& style = *new BenchStyle();
    ZuWindowSystemHeadless& ws = *new ZuWindowSystemHeadless();
    ZuWindows windows{nullptr, &style, &ws};
    // What was installed before this editor; the destructor puts it back.
    ZuWindows* previous = nullptr;
    std::unique_ptr<BenchControl> window;
    // Plain pointers into the control tree, valid only while window is alive.
    std::vector<BenchControl*> meters;
    int32_t count = 0;

    // Creates a control at a position relative to its parent and counts it. It starts without ops,
    // so it draws nothing until the caller pushes some.
    BenchControl* Add(ZuControl* parent, int32_t type, int32_t x, int32_t y, int32_t w, int32_t h) {
        auto* c = new BenchControl(parent, type, res);
        c->posx = x;
        c->posy = y;
        c->sizex = w;
        c->sizey = h;
        ++count;
        return c;
    }
    void Label(ZuControl* parent, int32_t x, int32_t y, int32_t w, const std::string& text, int32_t size) {
        BenchControl* l = Add(parent, ZuControlType::Static, x, y, w, 16);
        l->ops.push_back({Op::Text, ZuRect(0, 0, w - 1, 15), {}, ZuColor(230, 230, 220, 255), {}, ZuColorOp::Alphablend,
                          size, text, {}});
    }
    // The bottom edge stays at row 97 and the top moves up with the level: level 20 covers rows 77
    // to 97, level 89 rows 8 to 97. Level 0 still leaves one row, as both corners are inclusive.
    static Op MeterBar(int32_t level) {
        return {Op::Gradient, ZuRect(2, 97 - level, 13, 97), {}, ZuColor(40, 220, 60, 255), ZuColor(40, 40, 230, 255),
                ZuColorOp::Copy, 0, {}, {}};
    }
    // Index 1 is the bar because the constructor pushes the background first and the skin blit
    // last. This only swaps the op; the caller must invalidate and paint.
    void SetMeter(BenchControl* m, int32_t level) { m->ops[1] = MeterBar(level); }

    // Installs its own ZuWindows, builds the tree from the window down and calls Place last, since
    // that walks the finished tree.
    Editor() {
        previous = ZuWindows::Install(&windows);
        style.renderer.SetWindows(&windows);
        window = std::make_unique<BenchControl>(nullptr, ZuControlType::Window, res);
        // The window does not go through Add, so it is counted here.
        ++count;
        window->SetFlag(ZuControlFlag::InLayout, false);
        window->sizex = W;
        window->sizey = H;
        ws.CreateNativeWindow(window.get(), ZuString("editor"), false, ZuPoint{0, 0}, W, H);
        // The lookup relies on the descriptor being attached by now, so it has to follow
        // CreateNativeWindow.
        auto* d = static_cast<ZuWindowDescriptor*>(window->attachments.Find(ZuWindowDescriptor::kTag));
        d->screenBuffer.SetSize(W, H, true);
        window->ops.push_back({Op::Gradient, ZuRect(0, 0, W - 1, H - 1), {}, ZuColor(50, 40, 30, 255),
                               ZuColor(20, 15, 10, 255), ZuColorOp::Copy, 0, {}, {}});

        // Each section starts 5 pixels below the end of the one before: 5 + 100 + 5 = 110. The
        // last ends at 537 + 58 = 595, which leaves the same margin in the 600 pixel window.
        // Change a height and the later positions must move too.
        const int32_t sectionY[6] = {5, 110, 215, 345, 470, 537}, sectionH[6] = {100, 100, 125, 120, 62, 58};
        BenchControl* sections[6];
        for (int i = 0; i < 6; ++i) {
            BenchControl* s = sections[i] = Add(window.get(), ZuControlType::Panel, 5, sectionY[i], 420, sectionH[i]);
            const int32_t w = s->sizex, h = s->sizey;
            s->ops.push_back({Op::RoundFill, ZuRect(0, 0, w - 1, h - 1), {}, ZuColor(70, 60, 50, 120), {},
                              ZuColorOp::Alphablend, 8, {}, {}});
            // The top border is 4 pixels thick, like its source rows 96 to 99, so only its width
            // is stretched, from 16 to 420.
            s->ops.push_back({Op::StretchH, ZuRect(0, 0, w - 1, 3), ZuRect(0, 96, 15, 99), ZuColor(0, 0, 0, 255), {},
                              ZuColorOp::Alphablend, 0, {}, {}});
            // The left border starts at row 4, below the top one, so the corner is not blended
            // twice.
            s->ops.push_back({Op::StretchV, ZuRect(0, 4, 3, h - 1), ZuRect(60, 0, 63, 15), ZuColor(0, 0, 0, 255), {},
                              ZuColorOp::Alphablend, 0, {}, {}});
        }
        // Two graphs with a 430-segment curve.
        for (int g = 0; g < 2; ++g) {
            BenchControl* graph = Add(sections[g], ZuControlType::Control, 6, 6, 408, 88);
            graph->ops.push_back({Op::Gradient, ZuRect(0, 0, 407, 87), {}, ZuColor(20, 30, 40, 200),
                                  ZuColor(10, 10, 20, 230), ZuColorOp::Alphablend, 0, {}, {}});
            Op curve{Op::Curve, {}, {}, ZuColor(80, 220, 255, 255), {}, ZuColorOp::Alphablend, 0, {}, {}};
            // The inclusive bound gives 431 points for 430 segments. x runs from 2.25 to 405.25
            // and y stays within 38 of 44.7, so the curve fits the 408 x 88 graph; g shifts the
            // phase so that the two graphs differ.
            for (int i = 0; i <= 430; ++i)
                curve.points.push_back({2.25 + i * 403.0 / 430.0,
                                        44.4 - 38 * std::exp(-0.004 * i) * std::cos(0.05 * i + g) + 0.3});
            graph->ops.push_back(std::move(curve));
        }
        // Eight knobs with a caption and a value each.
        const char* captions[] = {"Threshold", "Ratio", "Attack", "Release", "Knee", "Range", "Output", "Mix"};
        const char* values[] = {"-12.5 dB", "4.0:1", "10 ms", "120 ms", "6 dB", "40 dB", "+3.2 dB", "100 %"};
        for (int i = 0; i < 8; ++i) {
            BenchControl* k = Add(sections[2], ZuControlType::Knob, 8 + i * 51, 8, 48, 48);
            k->ops.push_back({Op::Blit, ZuRect(0, 0, 47, 47), ZuRect(0, 0, 0, 0), ZuColor(0, 0, 0, 255), {},
                              ZuColorOp::Alphablend, 0, {}, {}});
            const double a = 0.7 + i * 0.6;
            Op knob{Op::Knob, ZuRect(0, 0, 47, 47), {}, ZuColor(90, 90, 90, 255), ZuColor(200, 200, 200, 255),
                    ZuColorOp::Alphablend, 18, {}, {}};
            // The sine is subtracted because y grows downwards. For the first knob, a = 0.7 puts
            // the tip near 34.2, 14.5; a length of 14 keeps the pointer inside the circle of
            // radius 18.
            knob.points = {{23.5, 23.5}, {23.5 + 14 * std::cos(a), 23.5 - 14 * std::sin(a)}};
            k->ops.push_back(std::move(knob));
            Label(sections[2], 8 + i * 51, 60, 50, captions[i], 11);
            Label(sections[2], 8 + i * 51, 80, 50, values[i], 12);
        }
        // Ten meters and a column of twelve readouts.
        for (int i = 0; i < 10; ++i) {
            // The order of the three pushes below is fixed by SetMeter: background, bar, then the
            // skin blit over the top 16 rows.
            BenchControl* m = Add(sections[3], ZuControlType::ProgressBar, 8 + i * 22, 8, 16, 100);
            m->ops.push_back({Op::Fill, ZuRect(0, 0, 15, 99), {}, ZuColor(20, 20, 20, 255), {}, ZuColorOp::Alphablend,
                              0, {}, {}});
            // Starting levels run from 20 to 83, so the bars cover different heights.
            m->ops.push_back(MeterBar(20 + i * 7));
            m->ops.push_back({Op::Blit, ZuRect(0, 0, 15, 15), ZuRect(16, 48, 31, 63), ZuColor(0, 0, 0, 220), {},
                              ZuColorOp::Alphablend, 0, {}, {}});
            meters.push_back(m);
        }
        // Two columns of six rows. The eight values wrap around, so readout 8 shows the first
        // again, and the size follows the column: 11 on the left, 12 on the right.
        for (int i = 0; i < 12; ++i)
            Label(sections[3], 236 + (i % 2) * 90, 6 + (i / 2) * 18, 88, std::string(values[i % 8]) + " peak",
                  11 + i % 2);
        // Fourteen buttons, eight on a stretched skin, each with an icon and a caption.
        const char* names[] = {"Bypass", "Undo", "Redo", "A/B", "Copy", "Paste", "Menu"};
        for (int i = 0; i < 14; ++i) {
            BenchControl* b = Add(sections[4], ZuControlType::Button, 8 + (i % 7) * 58, 4 + (i / 7) * 28, 54, 26);
            // The stretched skin goes to the whole first row of seven and the first button of the
            // second row.
            if (i < 8)
                b->ops.push_back({Op::Stretch, ZuRect(0, 0, 53, 25), ZuRect(0, 64, 31, 95), ZuColor(0, 0, 0, 255), {},
                                  ZuColorOp::Alphablend, 0, {}, {}});
            b->ops.push_back({Op::Blit, ZuRect(3, 5, 18, 20), ZuRect(32, 32, 47, 47), ZuColor(0, 0, 0, 255), {},
                              ZuColorOp::Alphablend, 0, {}, {}});
            // The caption is a child of the button, not of the section, which makes the tree one
            // level deeper here. Each name appears in both sizes: "Bypass" is button 0 at 11
            // pixels and button 7 at 12.
            Label(b, 21, 5, 32, names[i % 7], 11 + i % 2);
        }
        // Eighteen labels of help and status text.
        const char* words[] = {"Side chain", "Look-ahead", "RMS 10 ms", "Peak hold", "Oversample", "Linked"};
        for (int i = 0; i < 18; ++i) Label(sections[5], 8 + (i % 6) * 68, 2 + (i / 6) * 18, 66, words[i % 6], 11 + i % 2);

        Place(window.get());
    }
    ~Editor() {
        // The controls must go while this editor's ZuWindows is still installed. Left to the
        // member destructors, the window would be destroyed only after the previous one was back
        // in place.
        window.reset();
        ZuWindows::Install(previous);
    }
    ZuRenderer_ZuBitmap& Renderer() { return style.renderer; }
};

// Draws a control, then its children over it, as a repaint pass orders them. The clip is in window
// coordinates, while the sub drawer shifts the ops from the control's own. Each control sets its
// clip before drawing, so the one a child leaves behind does no harm to its next sibling.
void DrawStraight(ZuControl* c, ZuDrawerToZuBitmap& target, Resources& res) {
    ZuRect clip(c->visibleRect.x1 + c->windowOriginX, c->visibleRect.y1 + c->windowOriginY,
                c->visibleRect.x2 + c->windowOriginX, c->visibleRect.y2 + c->windowOriginY);
    target.SetClipRect(&clip);
    ZuDrawer sub(&target, c->windowOriginX, c->windowOriginY);
    // The cast holds because Editor makes every control in the tree a BenchControl.
    Run(static_cast<BenchControl*>(c)->ops, sub, res);
    for (int32_t i = 0; i < c->ChildCount(); ++i) DrawStraight(c->Child(i), target, res);
}

void Repaint(benchmark::State& state) {
    Editor editor;
    ZuRenderer_ZuBitmap& renderer = editor.Renderer();
    const ZuRect whole(0, 0, W - 1, H - 1);
    // One full repaint before the timing, so that the loop does not measure the first paint, and
    // the single meter has a painted section beneath it.
    RepaintArea(renderer, editor.window.get(), whole);
    // Steps of 7 modulo 90 go 7, 14 up to 84, then 1, 8 and so on. As 7 and 90 share no factor,
    // all levels from 0 to 89 occur and two successive ones always differ.
    int32_t level = 0;
    BenchControl* meter = editor.meters[4];
    for (auto _ : state) {
        if (state.range(0) == 0) {
            RepaintArea(renderer, editor.window.get(), whole);
        } else {
            // What a meter's update costs: its level moves, it invalidates itself and the
            // repaint pass paints its dirty rectangle (over its section's pixels).
            editor.SetMeter(meter, level = (level + 7) % 90);
            // The new level has to be set before this, and the paint below takes its area from the
            // control's invalidRect.
            renderer.Invalidate(meter, meter->visibleRect);
            renderer.PaintControl(meter, meter->invalidRect);
            // The meter is painted directly, so its dirty state is cleared by hand; otherwise the
            // next iteration would start from a control that is already marked.
            meter->invalidRect = ZuRect();
            meter->invalidMark = false;
        }
        // Makes the compiler treat the pixels written as observed, so the drawing cannot be
        // dropped.
        benchmark::ClobberMemory();
    }
    state.counters["controls"] = editor.count;
}

// The editor supplies only ops, geometry and resources here; everything is drawn into target and
// the renderer is not called.
void Straight(benchmark::State& state) {
    Editor editor;
    ZuBitmap target(W, H);
    ZuDrawerToZuBitmap d(&target);
    for (auto _ : state) {
        DrawStraight(editor.window.get(), d, editor.res);
        benchmark::DoNotOptimize(target.Pixels());
    }
}

// --- The reference: the same scene drawn by cairo --------------------------------------

using BenchCairo::Premultiplied;
using BenchCairo::Rgba;
using BenchCairo::RoundedPath;

// The source rectangle s of the skin scaled onto r (tiles of one-axis stretches are one tile
// here: the borders are as thick as their source).
void CairoImage(cairo_t* cr, cairo_surface_t* skin, const ZuRect& r, const ZuRect& s, double alpha) {
    // Inclusive corners again: the button skin from 0 to 31 is 32 wide, so on a 54 x 26 button the
    // scales are 54 / 32 = 1.6875 and 26 / 32 = 0.8125.
    const double sw = s.x2 - s.x1 + 1, sh = s.y2 - s.y1 + 1;
    cairo_save(cr);
    // The clip is set before the translation and scaling, so it is in the control's coordinates.
    // It is also what limits the paint call below to r.
    cairo_rectangle(cr, r.x1, r.y1, r.x2 - r.x1 + 1, r.y2 - r.y1 + 1);
    cairo_clip(cr);
    cairo_translate(cr, r.x1, r.y1);
    cairo_scale(cr, (r.x2 - r.x1 + 1) / sw, (r.y2 - r.y1 + 1) / sh);
    // In the scaled space this offset brings the source corner s.x1, s.y1 onto the corner of r.
    // The filter belongs to the pattern created here, so it must be set afterwards.
    cairo_set_source_surface(cr, skin, -s.x1, -s.y1);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}

// The counterpart of Run for the same ops. Source, operator and line width persist in cairo
// between calls, so each case sets what it depends on.
void CairoRun(cairo_t* cr, const std::vector<Op>& ops, cairo_surface_t* skin) {
    for (const Op& o : ops) {
        const ZuRect& r = o.r;
        // Copy has to replace the pixels, alpha included, which is cairo's SOURCE; the blended ops
        // use OVER.
        cairo_set_operator(cr, o.op == ZuColorOp::Copy ? CAIRO_OPERATOR_SOURCE : CAIRO_OPERATOR_OVER);
        switch (o.kind) {
        case Op::Gradient: {
            // The gradient ends at y2 + 1, the lower edge of the last row, because cairo
            // coordinates lie between pixels.
            cairo_pattern_t* g = cairo_pattern_create_linear(0, r.y1, 0, r.y2 + 1);
            cairo_pattern_add_color_stop_rgba(g, 0, o.c1.R / 255.0, o.c1.G / 255.0, o.c1.B / 255.0, o.c1.A / 255.0);
            cairo_pattern_add_color_stop_rgba(g, 1, o.c2.R / 255.0, o.c2.G / 255.0, o.c2.B / 255.0, o.c2.A / 255.0);
            cairo_set_source(cr, g);
            cairo_rectangle(cr, r.x1, r.y1, r.x2 - r.x1 + 1, r.y2 - r.y1 + 1);
            cairo_fill(cr);
            // The context holds its own reference to the pattern, so this releases only the local
            // one.
            cairo_pattern_destroy(g);
            break;
        }
        case Op::Fill:
            Rgba(cr, o.c1);
            cairo_rectangle(cr, r.x1, r.y1, r.x2 - r.x1 + 1, r.y2 - r.y1 + 1);
            cairo_fill(cr);
            break;
        case Op::RoundFill:
            RoundedPath(cr, r.x1, r.y1, r.x2 + 1, r.y2 + 1, o.value);
            Rgba(cr, o.c1);
            cairo_fill(cr);
            break;
        case Op::Blit:
            // Shifts the skin so that pixel s.x1, s.y1 falls on r.x1, r.y1: for a meter, 0 - 16
            // puts the skin's left edge at -16.
            cairo_set_source_surface(cr, skin, r.x1 - o.s.x1, r.y1 - o.s.y1);
            cairo_rectangle(cr, r.x1, r.y1, r.x2 - r.x1 + 1, r.y2 - r.y1 + 1);
            // Saves the state before the clip, so that the restore lifts it again and the next op
            // is not confined to this rectangle.
            cairo_save(cr);
            cairo_clip(cr);
            cairo_paint_with_alpha(cr, o.c1.A / 255.0);
            cairo_restore(cr);
            break;
        case Op::Stretch:
        case Op::StretchH:
        case Op::StretchV:
            CairoImage(cr, skin, r, o.s, o.c1.A / 255.0);
            break;
        case Op::Text:
            cairo_set_font_size(cr, o.value);
            // cairo places text by its baseline, not its top, so the font size is added: 11 pixel
            // text sits at y = 11 of the 16 pixel label.
            cairo_move_to(cr, r.x1, r.y1 + o.value);
            Rgba(cr, o.c1);
            cairo_show_text(cr, o.text.c_str());
            break;
        case Op::Knob: {
            // The integer centre 23 plus a half is 23.5, the middle of that pixel and the start of
            // the pointer.
            const double cx = (r.x1 + r.x2) / 2 + 0.5, cy = (r.y1 + r.y2) / 2 + 0.5;
            cairo_arc(cr, cx, cy, o.value, 0, 2 * M_PI);
            Rgba(cr, o.c1);
            // Keeps the circle as the current path, so the stroke below outlines it without a
            // second arc.
            cairo_fill_preserve(cr);
            Rgba(cr, o.c2);
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
            cairo_move_to(cr, o.points[0].x, o.points[0].y);
            cairo_line_to(cr, o.points[1].x, o.points[1].y);
            Rgba(cr, ZuColor(255, 255, 255, 255));
            cairo_stroke(cr);
            break;
        }
        case Op::Curve:
            cairo_set_line_width(cr, 1);
            Rgba(cr, o.c1);
            cairo_move_to(cr, o.points[0].x, o.points[0].y);
            for (size_t i = 1; i < o.points.size(); ++i) cairo_line_to(cr, o.points[i].x, o.points[i].y);
            // The whole curve is stroked as a single path, where Run makes one call per segment.
            cairo_stroke(cr);
            break;
        }
    }
}

void CairoTree(cairo_t* cr, ZuControl* c, cairo_surface_t* skin) {
    const ZuRect& v = c->visibleRect;
    cairo_save(cr);
    cairo_translate(cr, c->windowOriginX, c->windowOriginY);
    cairo_rectangle(cr, v.x1, v.y1, v.x2 - v.x1 + 1, v.y2 - v.y1 + 1);
    cairo_clip(cr);
    CairoRun(cr, static_cast<BenchControl*>(c)->ops, skin);
    // Must come before the children: their origins are relative to the window, so a parent's
    // translation left in place would be added twice.
    cairo_restore(cr);
    for (int32_t i = 0; i < c->ChildCount(); ++i) CairoTree(cr, c->Child(i), skin);
}

void Cairo(benchmark::State& state) {
    Editor editor;
    cairo_surface_t* skin = Premultiplied(editor.res.skin);
    FT_Library library;
    FT_Init_FreeType(&library);
    FT_Face face;
    FT_New_Face(library, FontPath, 0, &face);
    // The cairo font wraps the FreeType face without taking it over, so both are released
    // separately at the end.
    cairo_font_face_t* cf = cairo_ft_font_face_create_for_ft_face(face, FT_LOAD_FORCE_AUTOHINT);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
    cairo_t* cr = cairo_create(surface);
    cairo_set_font_face(cr, cf);
    // An untimed first pass, so that work cairo does once, such as rendering glyphs into its
    // cache, stays out of the measurement.
    CairoTree(cr, editor.window.get(), skin);
    for (auto _ : state) {
        CairoTree(cr, editor.window.get(), skin);
        // cairo requires a flush before the image data is accessed directly, and it also puts
        // pending drawing inside the timed part.
        cairo_surface_flush(surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    cairo_surface_destroy(skin);
    cairo_font_face_destroy(cf);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

} // namespace

// The argument arrives as state.range(0): 0 repaints the window, 1 updates the single meter.
BENCHMARK(Repaint)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(Straight)->Unit(benchmark::kMicrosecond);
BENCHMARK(Cairo)->Unit(benchmark::kMicrosecond);
