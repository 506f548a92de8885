// The textured style's repaint of an 800 x 600 window of 200 controls: 10 captioned panels, each
// with 4 buttons, 4 check boxes, 4 trackers, 3 knobs, 2 scroll bars and 2 tab sets, drawn from a
// definition whose looks are nine-piece skins (24 x 24, corners 6) with flat fills over them.
//
// Repaint: every control through the bitmap renderer's back buffers into the window's screen
// buffer, as a full repaint pass does it (caption titles included).
// Straight: the drawing calls the style makes (recorded once, titles left out), replayed by our
// drawer straight into one bitmap. Pixman: the same calls composited by pixman (OVER; bilinear
// scaling for the stretched pieces, a solid mask for the alpha), the reference of Straight.
#include "bench/gui/support/RepaintArea.h"
#include "graphics/draw/ZuDrawerToZuBitmap.h"
#include "graphics/images/ZuBitmap.h"
#include "gui/control/ZuControl.h"
#include "gui/control/ZuStyleControlData.h"
#include "gui/render/ZuRenderer_ZuBitmap.h"
#include "gui/render/ZuDrawerUsingStyle.h"
#include "gui/widgets/scroll/ZuScrollBar.h"
#include "gui/windows/ZuWindowDescriptor.h"
#include "gui/windows/ZuWindowSystemHeadless.h"
#include "gui/windows/ZuWindows.h"
#include "io/ZuMemoryStream.h"
#include "styles/ZuTexturedStyle.h"
#include "tests/styles/support/StylePack.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace ZuStyleTest;

namespace {

// The window, its screen buffer and both comparison images share this size. Rectangles have
// inclusive corners, so the whole window is 0, 0 to W - 1, H - 1.
constexpr int32_t W = 800, H = 600;

// A 24 x 24 skin: a frame, a lighter inside and a vertical shade, partly translucent.
Bytes Skin(uint8_t r, uint8_t g, uint8_t b) {
    // The pixels follow these 18 bytes directly, four bytes each in the order blue, green, red,
    // alpha, which makes 18 + 24 * 24 * 4 = 2322 bytes.
    Bytes t(18, 0);
    t[2] = 2, t[12] = 24, t[14] = 24, t[16] = 32, t[17] = 0x28;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) {
            // The frame is two pixels wide: columns and rows 0, 1, 22 and 23. It lies inside the
            // 6-pixel corners of the definition.
            const bool edge = x < 2 || y < 2 || x > 21 || y > 21;
            // Inside the frame the shade falls from 38 at y = 2 to 19 at y = 21, so a channel of
            // 120 runs from 158 down to 139.
            const int shade = edge ? 0 : 40 - y;
            t.insert(t.end(), {uint8_t(b + shade), uint8_t(g + shade), uint8_t(r + shade), uint8_t(edge ? 255 : 200)});
        }
    return t;
}

// Builds one element whose normal state is a nine-piece image. The fill text lands among the
// attributes of <normal>, while extra follows that state inside the outer element. The id must be
// the name of an entry added in Pack().
std::string Skinned(const char* name, const char* id, const std::string& fill = "", const std::string& extra = "") {
    return std::string("<") + name + "><normal " + fill + "><image id=\"" + id +
           "\" hcorner=\"6\" vcorner=\"6\"/></normal>" + extra + "</" + name + ">";
}

std::string Definition() {
    // The three caption sizes share one skin and one height, so a control's caption type does not
    // change how much is drawn.
    auto captions = [] {
        std::string s;
        for (const char* c : {"smallcaption", "normalcaption", "largecaption"})
            s += std::string("<") + c + " captionheight=\"18\" contentleftborder=\"2\" contentrightborder=\"2\">" +
                 "<normal><image id=\"caption\" hcorner=\"6\" vcorner=\"6\"/></normal></" + c + ">";
        return s;
    };
    std::string d;
    for (const char* w : {"window", "panel", "control", "edit"})
        d += std::string("<") + w + ">" + Skinned("image", "frame", "", "") + captions() + "</" + w + ">";
    d += "<menu>" + Skinned("image", "frame") + captions() + Skinned("selector", "face") + Skinned("selecteditem", "face") +
         "</menu>";
    // The button is the one element here that passes a fill, so its normal state has a colour as
    // well as a skin.
    d += "<button>" + Skinned("image", "face", "color=\"FFFFFF30\" Gradient=\"0\"") + "</button>";
    d += "<captionbutton>" + Skinned("image", "face") + "</captionbutton>";
    d += "<checkbox>" + Skinned("image", "face") + Skinned("on", "mark") + Skinned("off", "face") +
         Skinned("grayed", "face") + "</checkbox>";
    d += "<tracker bordersize=\"3\">" + Skinned("image", "frame") + Skinned("selector", "face") + "</tracker>";
    d += "<progressbar>" + Skinned("image", "frame") + Skinned("selector", "face") + "</progressbar>";
    d += "<rotator>" + Skinned("image", "knob") + Skinned("selector", "mark") + "</rotator>";
    d += "<knob>" + Skinned("image", "knob") + Skinned("selector", "mark") + Skinned("valuebutton", "knob") + "</knob>";
    for (const char* s : {"hscrollbar", "vscrollbar"})
        d += std::string("<") + s + " arrowsize=\"12\">" + Skinned("image", "frame") + Skinned("locator", "face") + "</" + s + ">";
    d += "<tabset>" + Skinned("image", "frame") + Skinned("item", "face") + Skinned("selecteditem", "face") + "</tabset>";
    d += "<menubar>" + Skinned("image", "frame") + Skinned("item", "face") + Skinned("selecteditem", "face") + "</menubar>";
    d += "<controlcheckbox iconon=\"mark\" iconoff=\"face\" icongrayed=\"face\"/>";
    d += "<listcontrol>" + Skinned("selector", "face") + Skinned("selecteditem", "face") + "</listcontrol>";
    d += "<treecontrol/><splitter>" + Skinned("vimage", "face") + Skinned("himage", "face") + "</splitter>";
    return d;
}

Bytes Pack() {
    // The five entries cover each image id Definition() uses, in skins and in check box icons
    // alike. An id added there needs an entry here.
    PackBuilder p = PackBuilder::Minimal();
    p.children += Definition();
    p.entries.push_back(Entry{"frame", Skin(120, 130, 150), true, ""});
    p.entries.push_back(Entry{"face", Skin(170, 180, 200), true, ""});
    p.entries.push_back(Entry{"caption", Skin(60, 80, 120), true, ""});
    p.entries.push_back(Entry{"knob", Skin(90, 90, 100), true, ""});
    p.entries.push_back(Entry{"mark", Skin(40, 120, 220), true, ""});
    return p.Build();
}

class Valued : public ZuControl, public ZuStyleValueControl {
public:
    // One class serves for the panels, buttons, check boxes, trackers, knobs and tab sets:
    // Scene::Add sets controlType to tell the style what to draw, and value is the level it
    // reports through GetNormalizedValues.
    Valued(ZuControl* parent, double v) : ZuControl(parent, ZuString()), value(v) {}
    int32_t GetNormalizedValues(double& a, double& b) override {
        a = value;
        b = 0.0;
        return 1;
    }
    double value;
};

// One drawing call of the style, in window coordinates, with the clip in force.
struct Op {
    enum Kind { Fill, Gradient, Blit, Stretch, Outline } kind;
    // r is the destination and s the source area, both with inclusive corners; s has a meaning for
    // Blit and Stretch alone. The clip is filled in by Recorder::Add.
    ZuRect r, s, clip;
    // c1 is the fill or outline colour, the first gradient colour, or the colour passed with a
    // bitmap; c2 belongs to gradients.
    ZuColor c1, c2;
    // Points at the bitmap the style drew with and does not own it, so the style's bitmaps must
    // live as long as the recorded calls are replayed.
    ZuBitmap* bitmap = nullptr;
    pixman_image_t* gradient = nullptr;
};

// Records what the style draws for one control, shifted to the window.
class Recorder : public ZuDrawerUsingStyle {
public:
    // The target has the control's size, so the clip starts from the control's own area. The
    // overrides below store their calls instead of painting, and drawing methods that are not
    // overridden, such as those for text, leave nothing in ops.
    Recorder(ZuControl* c, ZuStyle* s, std::vector<Op>& ops) : ZuDrawerUsingStyle(c, s), ops_(ops), c_(c) {
        target_.SetSize(c->sizex, c->sizey, false);
        SetTarget(&target_);
    }
    void FillRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZuColor c, ZuColorOp) override {
        // The colour operation is not stored with the call; both replays blend each call over what
        // is already there.
        Add({Op::Fill, Shift(x1, y1, x2, y2), {}, {}, c, {}, nullptr, nullptr});
    }
    void FillRectangleGradient(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZuColor a, ZuColor b, int32_t,
                               ZuColorOp) override {
        Add({Op::Gradient, Shift(x1, y1, x2, y2), {}, {}, a, b, nullptr, nullptr});
    }
    void Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZuColor c, ZuColorOp) override {
        Add({Op::Outline, Shift(x1, y1, x2, y2), {}, {}, c, {}, nullptr, nullptr});
    }
    void BitBlt(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZuBitmap& b, int32_t sx, int32_t sy, ZuColor c,
                ZuColorOp) override {
        // A blit does not scale, so the source area takes the destination's size: for x from 10 to
        // 15 and sx = 0 it covers 0 to 5, six pixels.
        Add({Op::Blit, Shift(x1, y1, x2, y2), ZuRect(sx, sy, sx + x2 - x1, sy + y2 - y1), {}, c, {}, &b, nullptr});
    }
    void StretchBlt(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZuBitmap& b, int32_t sx1, int32_t sy1, int32_t sx2,
                    int32_t sy2, ZuColor c, ZuColorOp) override {
        Add({Op::Stretch, Shift(x1, y1, x2, y2), ZuRect(sx1, sy1, sx2, sy2), {}, c, {}, &b, nullptr});
    }

private:
    ZuRect Shift(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const {
        return ZuRect(x1 + c_->windowOriginX, y1 + c_->windowOriginY, x2 + c_->windowOriginX, y2 + c_->windowOriginY);
    }
    void Add(Op op) {
        // The clip is read at the moment of the call, since the style may change it between two
        // calls. It is moved to window coordinates and cut to the visible part of the control; a
        // call left with nothing to show is dropped and does not count in ops.
        ZuRect k;
        GetClipRect(&k);
        op.clip = ZuRect(k.x1 + c_->windowOriginX, k.y1 + c_->windowOriginY, k.x2 + c_->windowOriginX,
                         k.y2 + c_->windowOriginY);
        ZuRect v(c_->visibleRect.x1 + c_->windowOriginX, c_->visibleRect.y1 + c_->windowOriginY,
                 c_->visibleRect.x2 + c_->windowOriginX, c_->visibleRect.y2 + c_->windowOriginY);
        op.clip.Intersection(op.clip, v);
        if (!op.clip.IsEmpty()) ops_.push_back(op);
    }
    std::vector<Op>& ops_;
    ZuControl* c_;
    ZuBitmap target_;
};

// Works from the parent down, because a child's origin adds its position to the parent's finished
// origin: a button at x = 6 in a panel at x = 4 gets 10. The root keeps the origin it has. Call it
// again after controls are added or moved, or the recorded coordinates will be stale.
void Place(ZuControl* c) {
    if (c->parent) {
        c->windowOriginX = c->parent->windowOriginX + c->posx;
        c->windowOriginY = c->parent->windowOriginY + c->posy;
    }
    c->fullClientRect = c->clientRect = c->clientClipRect = ZuRect(0, 0, c->sizex - 1, c->sizey - 1);
    c->UpdateVisibleRect();
    for (int32_t i = 0; i < c->ChildCount(); ++i) Place(c->Child(i));
}

using zubench::RepaintArea;

void Record(ZuStyle& style, ZuControl* c, std::vector<Op>& ops) {
    {
        // The inner block destroys the recorder, with its bitmap, before the children are visited,
        // so nesting does not hold one target per level.
        Recorder r(c, &style, ops);
        style.PaintControl(c, &r);
    }
    // Children are recorded after their parent, so replaying ops in order paints them on top of
    // it.
    for (int32_t i = 0; i < c->ChildCount(); ++i) Record(style, c->Child(i), ops);
}

struct Scene {
    ZuTexturedStyle& style = *new ZuTexturedStyle();
    ZuWindowSystemHeadless& ws = *new ZuWindowSystemHeadless();
    std::unique_ptr<ZuWindows> windows;
    ZuWindows* previous = nullptr;
    std::unique_ptr<ZuControl> window;
    int32_t count = 0;
    std::vector<Op> ops;

    // Creates a child whose position is relative to its parent; Place later turns it into window
    // coordinates. Clearing InLayout goes with positions that are set by hand here. The default v
    // is the level for controls whose value does not matter to the scene.
    ZuControl* Add(ZuControl* parent, int32_t type, int32_t x, int32_t y, int32_t w, int32_t h, double v = 0.3) {
        auto* c = new Valued(parent, v);
        c->controlType = type;
        c->posx = x, c->posy = y, c->sizex = w, c->sizey = h;
        c->SetFlag(ZuControlFlag::InLayout, false);
        ++count;
        return c;
    }

    void Bar(ZuControl* parent, int32_t orientation, int32_t x, int32_t y, int32_t w, int32_t h) {
        auto* c = new ZuScrollBar(parent, ZuString(), orientation, 0, 99, 30, 25, 1);
        c->posx = x, c->posy = y, c->sizex = w, c->sizey = h;
        c->SetFlag(ZuControlFlag::InLayout, false);
        ++count;
    }

    // The steps build on one another: the style is loaded and the window system installed before
    // controls exist, the rectangles are placed before captions are built from them, and recording
    // comes last because it reads the finished rectangles.
    Scene() {
        UseTestFonts();
        const Bytes pack = Pack();
        ZuMemoryStream in;
        // The stream is given a pointer into pack, which is declared first and therefore outlives
        // it.
        in.AttachBuffer(pack.data(), int32_t(pack.size()));
        style.Load(in);
        windows = std::make_unique<ZuWindows>(nullptr, &style, &ws);
        previous = ZuWindows::Install(windows.get());
        window = std::make_unique<ZuControl>(nullptr, ZuString("w"));
        window->controlType = ZuControlType::Window;
        window->sizex = W, window->sizey = H;
        ++count;
        ws.CreateNativeWindow(window.get(), ZuString("w"), false, ZuPoint{0, 0}, W, H);
        // The descriptor is looked up after CreateNativeWindow, and its screen buffer is given the
        // window's full size before the first repaint.
        auto* d = static_cast<ZuWindowDescriptor*>(window->attachments.Find(ZuWindowDescriptor::kTag));
        d->screenBuffer.SetSize(W, H, true);
        for (int32_t p = 0; p < 10; ++p) {
            // Five columns and two rows with gaps of 4 pixels: columns start at 4, 163, 322, 481
            // and 640, rows at 4 and 301. The last panel ends at 794, 593, inside the window, so
            // no panel is cut off.
            ZuControl* panel = Add(window.get(), ZuControlType::Panel, 4 + (p % 5) * 159, 4 + (p / 5) * 297, 155, 293);
            panel->captionType = ZuCaptionType::Normal;
            panel->captionText = ZuString("Section");
            // Each panel gets 4 + 4 + 4 + 3 + 2 + 2 = 19 children, or 20 controls with the panel
            // itself. Ten panels make 200, and the window brings count to 201.
            for (int i = 0; i < 4; ++i) Add(panel, ZuControlType::Button, 6 + (i % 2) * 74, 24 + (i / 2) * 26, 70, 22);
            for (int i = 0; i < 4; ++i) Add(panel, ZuControlType::CheckBox, 6 + (i % 2) * 74, 78 + (i / 2) * 20, 70, 16);
            // The trackers stand at 0.1, 0.3, 0.5 and 0.7 and the knobs below at 0, 0.3 and 0.6,
            // so the parts that depend on the value differ in size or place.
            for (int i = 0; i < 4; ++i) Add(panel, ZuControlType::Tracker, 6, 120 + i * 18, 142, 14, 0.2 * i + 0.1);
            for (int i = 0; i < 3; ++i) Add(panel, ZuControlType::Knob, 6 + i * 48, 194, 40, 40, 0.3 * i);
            Bar(panel, ZuScrollBar::Horizontal, 6, 240, 142, 12);
            // This bar covers x from 140 to 151 and crosses the right column of buttons and check
            // boxes, which ends at 149. It is created after them and so is recorded on top.
            Bar(panel, ZuScrollBar::Vertical, 140, 24, 12, 90);
            for (int i = 0; i < 2; ++i) Add(panel, ZuControlType::TabSet, 6 + i * 74, 258, 70, 20);
        }
        Place(window.get());
        // The caption panels are built with the style's placement, then placed again.
        for (int32_t i = 0; i < window->ChildCount(); ++i) style.UpdateCaption(window->Child(i));
        Place(window.get());
        // Recorded once here, so Straight and Pixman replay the same list of calls.
        Record(style, window.get(), ops);
    }
    ~Scene() {
        // The controls go first, while the window system they were created under is still
        // installed; the earlier one is put back last.
        window.reset();
        windows.reset();
        ZuWindows::Install(previous);
    }
    ZuRenderer& Renderer() { return *style.GetRenderer(); }
};

Scene& TheScene() {
    // Built by whichever benchmark asks first, before its timed loop, and then shared. The pointer
    // is not deleted, so the scene is not torn down during the destruction of statics at exit.
    static Scene* scene = new Scene();
    return *scene;
}

void Repaint(benchmark::State& state) {
    Scene& scene = TheScene();
    const ZuRect whole(0, 0, W - 1, H - 1);
    // One pass before timing lets first-time work, such as sizing buffers, stay out of the
    // measurement.
    RepaintArea(scene.Renderer(), scene.window.get(), whole);
    for (auto _ : state) {
        RepaintArea(scene.Renderer(), scene.window.get(), whole);
        // Makes the compiler treat the painted memory as read, so the writes cannot be removed.
        benchmark::ClobberMemory();
    }
    // Includes the window itself, so it reads 201.
    state.counters["controls"] = scene.count;
}
BENCHMARK(Repaint)->Unit(benchmark::kMillisecond);

void ReplayOurs(const std::vector<Op>& ops, ZuDrawerToZuBitmap& d) {
        for (const Op& o : ops) {
            // Each call brings its own clip in window coordinates. It has to be set before
            // drawing, or the call would be cut to the area of the one before it.
            d.SetClipRect(&o.clip);
            const ZuRect& r = o.r;
            switch (o.kind) {
            case Op::Fill: d.FillRectangle(r.x1, r.y1, r.x2, r.y2, o.c1, ZuColorOp::Alphablend); break;
            case Op::Gradient:
                d.FillRectangleGradient(r.x1, r.y1, r.x2, r.y2, o.c1, o.c2, 2, ZuColorOp::Alphablend);
                break;
            case Op::Outline: d.Rectangle(r.x1, r.y1, r.x2, r.y2, o.c1, ZuColorOp::Alphablend); break;
            case Op::Blit: d.BitBlt(r.x1, r.y1, r.x2, r.y2, *o.bitmap, o.s.x1, o.s.y1, o.c1, ZuColorOp::Alphablend); break;
            case Op::Stretch:
                d.StretchBlt(r.x1, r.y1, r.x2, r.y2, *o.bitmap, o.s.x1, o.s.y1, o.s.x2, o.s.y2, o.c1,
                             ZuColorOp::Alphablend);
                break;
            }
        }
}

void Straight(benchmark::State& state) {
    Scene& scene = TheScene();
    ZuBitmap target(W, H);
    // Filled once, before the loop: later passes blend over the earlier result. The calls and the
    // areas they cover stay the same, so the passes remain comparable.
    target.Fill(ZuColor(0, 0, 0, 255));
    ZuDrawerToZuBitmap d(&target);
    for (auto _ : state) {
        ReplayOurs(scene.ops, d);
        benchmark::ClobberMemory();
    }
    state.counters["ops"] = double(scene.ops.size());
}
BENCHMARK(Straight)->Unit(benchmark::kMillisecond);

// Pixman wants premultiplied channels of 16 bits. Multiplying by 257 spreads 0 to 255 over 0 to
// 65,535. With alpha 128, a channel of 200 becomes 200 * 128 / 255 = 100, then 25,700, and the
// alpha becomes 32,896.
pixman_color_t Colour(ZuColor c) {
    auto p = [&](uint8_t v) { return uint16_t(v * c.A / 255 * 257); };
    return pixman_color_t{p(c.R), p(c.G), p(c.B), uint16_t(c.A * 257)};
}

void Pixman(benchmark::State& state) {
    Scene& scene = TheScene();
    // Opaque black, like the target in Straight. The pixman image below works directly on this
    // memory, so the vector must keep its size and outlive the image.
    std::vector<uint32_t> pixels(size_t(W) * H, 0xFF000000u);
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, W, H, pixels.data(), W * 4);
    // Premultiplied copies of the skins and, per gradient, its image, all made before timing.
    std::map<ZuBitmap*, std::pair<std::vector<uint32_t>, pixman_image_t*>> sources;
    std::vector<pixman_image_t*> gradients(scene.ops.size(), nullptr);
    std::vector<pixman_image_t*> masks(scene.ops.size(), nullptr);
    for (size_t i = 0; i < scene.ops.size(); ++i) {
        const Op& o = scene.ops[i];
        // A skin is used by many calls but converted once, under its address. Map nodes do not
        // move, so the pixel memory handed to pixman stays valid while more skins are added.
        if (o.bitmap && !sources.count(o.bitmap)) {
            auto& s = sources[o.bitmap];
            const int32_t bw = o.bitmap->GetWidth(), bh = o.bitmap->GetHeight();
            s.first.resize(size_t(bw) * bh);
            for (int32_t k = 0; k < bw * bh; ++k) {
                const ZuColor c = o.bitmap->Pixels()[k];
                // Pixman's OVER expects colours already multiplied by their alpha: a channel of
                // 158 with alpha 200 is stored as 158 * 200 / 255 = 123.
                s.first[k] = uint32_t(c.A) << 24 | uint32_t(c.R * c.A / 255) << 16 | uint32_t(c.G * c.A / 255) << 8 |
                             uint32_t(c.B * c.A / 255);
            }
            s.second = pixman_image_create_bits(PIXMAN_a8r8g8b8, bw, bh, s.first.data(), bw * 4);
            pixman_image_set_filter(s.second, PIXMAN_FILTER_BILINEAR, nullptr, 0);
        }
        if (o.kind == Op::Gradient) {
            // The ramp is fixed in window coordinates, from the top of the rectangle to just past
            // its last row: y from 10 to 29 gives the points 10 and 30. A clipped call can then
            // read it at its own window position and still get the right part of the ramp.
            pixman_point_fixed_t p1{0, pixman_int_to_fixed(o.r.y1)}, p2{0, pixman_int_to_fixed(o.r.y2 + 1)};
            pixman_gradient_stop_t stops[2] = {{0, Colour(o.c1)}, {pixman_fixed_1, Colour(o.c2)}};
            gradients[i] = pixman_image_create_linear_gradient(&p1, &p2, stops, 2);
        }
        // A solid mask scales the whole skin by the alpha of the call's colour. At 255 the entry
        // stays null, which means no mask and saves that work.
        if (o.bitmap && o.c1.A != 255) {
            pixman_color_t m{0, 0, 0, uint16_t(o.c1.A * 257)};
            masks[i] = pixman_image_create_solid_fill(&m);
        }
    }
    auto replay = [&] {
        for (size_t i = 0; i < scene.ops.size(); ++i) {
            const Op& o = scene.ops[i];
            ZuRect r;
            // The pixman destination has no clip of its own set, so each call is cut by hand. The
            // part that remains is r, while o.r keeps the full rectangle for working out offsets.
            r.Intersection(o.r, o.clip);
            if (r.IsEmpty()) continue;
            const int32_t w = r.x2 - r.x1 + 1, h = r.y2 - r.y1 + 1;
            switch (o.kind) {
            case Op::Fill: {
                const pixman_color_t c = Colour(o.c1);
                // Pixman boxes exclude their right and lower bounds, while ZuRect includes them,
                // hence the + 1.
                pixman_box32_t box{r.x1, r.y1, r.x2 + 1, r.y2 + 1};
                pixman_image_fill_boxes(PIXMAN_OP_OVER, dst, &c, 1, &box);
                break;
            }
            case Op::Outline: {
                const pixman_color_t c = Colour(o.c1);
                // Built from the full rectangle, since using the clipped one would draw lines
                // along the clip's border. The top and bottom rows take the corners and the sides
                // run between them, so no pixel is blended twice when the colour is translucent: a
                // 10 x 10 outline covers 10 + 10 + 8 + 8 = 36 pixels.
                pixman_box32_t boxes[4] = {{o.r.x1, o.r.y1, o.r.x2 + 1, o.r.y1 + 1},
                                           {o.r.x1, o.r.y2, o.r.x2 + 1, o.r.y2 + 1},
                                           {o.r.x1, o.r.y1 + 1, o.r.x1 + 1, o.r.y2},
                                           {o.r.x2, o.r.y1 + 1, o.r.x2 + 1, o.r.y2}};
                for (auto& b : boxes) {
                    b.x1 = std::max(b.x1, o.clip.x1), b.y1 = std::max(b.y1, o.clip.y1);
                    b.x2 = std::min(b.x2, o.clip.x2 + 1), b.y2 = std::min(b.y2, o.clip.y2 + 1);
                }
                pixman_image_fill_boxes(PIXMAN_OP_OVER, dst, &c, 4, boxes);
                break;
            }
            case Op::Gradient:
                // The source position equals the destination position because the gradient image
                // is laid out in window coordinates.
                pixman_image_composite32(PIXMAN_OP_OVER, gradients[i], nullptr, dst, r.x1, r.y1, 0, 0, r.x1, r.y1, w, h);
                break;
            case Op::Blit:
                // What the clip removes at the left or top is also skipped in the source: if three
                // columns are cut off, reading starts three columns further in.
                pixman_image_composite32(PIXMAN_OP_OVER, sources[o.bitmap].second, masks[i], dst,
                                         o.s.x1 + r.x1 - o.r.x1, o.s.y1 + r.y1 - o.r.y1, 0, 0, r.x1, r.y1, w, h);
                break;
            case Op::Stretch: {
                pixman_image_t* src = sources[o.bitmap].second;
                // The scale is source pixels per destination pixel, the direction in which
                // pixman's transforms map. The 12-pixel middle of a skin drawn over 48 pixels
                // gives 0.25.
                const double sx = double(o.s.x2 - o.s.x1 + 1) / (o.r.x2 - o.r.x1 + 1);
                const double sy = double(o.s.y2 - o.s.y1 + 1) / (o.r.y2 - o.r.y1 + 1);
                pixman_transform_t t;
                pixman_transform_init_scale(&t, pixman_double_to_fixed(sx), pixman_double_to_fixed(sy));
                pixman_image_set_transform(src, &t);
                // Destination pixel (x, y) samples the source at o.s + (x - o.r) * scale.
                const int32_t ox = int32_t((o.r.x1) * 1.0), oy = o.r.y1;
                // Source positions are given before the transform, in destination-sized steps, so
                // the source corner is divided by the scale: corner 6 at 0.25 becomes 24, which
                // the transform maps back to 6. The clip's offset from the rectangle is added in
                // the same steps.
                pixman_image_composite32(PIXMAN_OP_OVER, src, masks[i], dst, int32_t(o.s.x1 / sx) + r.x1 - ox,
                                         int32_t(o.s.y1 / sy) + r.y1 - oy, 0, 0, r.x1, r.y1, w, h);
                // The image is shared with the other calls that use this skin, so the transform is
                // removed; a later Blit would otherwise be scaled too.
                pixman_image_set_transform(src, nullptr);
                break;
            }
            }
        }
    };
    // Both draw the same picture: the mean channel difference of one replay over black.
    {
        // The comparison has to come before the timed loop, while pixels holds exactly one pass
        // over black, to match the single pass drawn into ours.
        replay();
        ZuBitmap ours(W, H);
        ours.Fill(ZuColor(0, 0, 0, 255));
        ZuDrawerToZuBitmap d(&ours);
        ReplayOurs(scene.ops, d);
        double sum = 0;
        for (int32_t k = 0; k < W * H; ++k) {
            const ZuColor c = ours.Pixels()[k];
            const uint32_t p = pixels[k];
            // Red, green and blue are compared and alpha is left out. The sum is later divided by
            // 3 * 800 * 600 = 1,440,000, so a result of 1 means the channels differ by one step of
            // 255 on average.
            sum += std::abs(int(c.R) - int(p >> 16 & 255)) + std::abs(int(c.G) - int(p >> 8 & 255)) +
                   std::abs(int(c.B) - int(p & 255));
        }
        state.counters["mean_difference"] = sum / (3.0 * W * H);
    }
    for (auto _ : state) {
        replay();
        benchmark::ClobberMemory();
    }
    // Both lists have one slot per call, and the slots of calls without a gradient or mask are
    // null.
    for (auto* g : gradients)
        if (g) pixman_image_unref(g);
    for (auto* m : masks)
        if (m) pixman_image_unref(m);
    // The images are released here, before the vectors that hold their pixels go out of scope.
    for (auto& s : sources) pixman_image_unref(s.second.second);
    pixman_image_unref(dst);
    // The same number Straight reports, so either time can be divided by it to give a cost per
    // drawing call.
    state.counters["ops"] = double(scene.ops.size());
}
BENCHMARK(Pixman)->Unit(benchmark::kMillisecond);

} // namespace
