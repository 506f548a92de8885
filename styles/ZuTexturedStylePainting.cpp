// The textured style's painting of every control type, its geometry and the per-control
// drawing the item and bar controls call.

#include "styles/ZuTexturedStyle.h"
#include "styles/stml/ZuSTMLContent.h"

#include "graphics/ZuPointList.h"
#include "graphics/draw/ZuDrawer.h"
#include "graphics/draw/ZuDrawerToZuBitmap.h"
#include "graphics/fonts/ZuFont.h"
#include "gui/control/ZuControl.h"
#include "gui/control/ZuStyleControlData.h"
#include "gui/render/ZuRenderer_ZuBitmap.h"
#include "gui/widgets/ZuContentControls.h"
#include "gui/widgets/buttons/ZuCheckBox.h"
#include "gui/widgets/scroll/ZuScrollBar.h"
#include "gui/widgets/value/ZuTracker.h"

#include <algorithm>
#include <cmath>

namespace {

namespace CT = ZuControlType;

constexpr int32_t kCheckBoxIconSize = 18; // standard size "checkboxiconsize"
constexpr double kPi = 3.14159265358979323846;

// A normalised value as the painting takes it: NaN is 0, the rest kept within 0..1.
double Unit(double v) noexcept { return v > 0.0 ? (v < 1.0 ? v : 1.0) : 0.0; }

// trunc for reals that may lie beyond int32 (a picture's offsets never do; a corrupt one
// must not reach undefined conversions).
int32_t Trunc(double v) noexcept {
    if (!(v == v)) return 0;
    return static_cast<int32_t>(std::clamp(v, -2147483648.0, 2147483647.0));
}

int32_t Add(int64_t a, int64_t b) noexcept { return static_cast<int32_t>(std::clamp<int64_t>(a + b, INT32_MIN, INT32_MAX)); }

// The state's alpha factor as the colour queries apply it.
float StateFactor(const ZuBaseStyle& style, uint8_t state) noexcept {
    float f = 1.0f;
    if (!(state & ZuDrawState::Enabled)) f = style.GetStateFactor(0);
    if (state & ZuDrawState::Focused) f *= style.GetStateFactor(1);
    if (state & ZuDrawState::Highlighted) f *= style.GetStateFactor(2);
    if (state & ZuDrawState::Pressed) f *= style.GetStateFactor(3);
    return f;
}

uint8_t ScaledByte(float factor, uint8_t value) noexcept {
    const float a = factor * float(value);
    if (!(a > 0.0f)) return 0;
    return a >= 255.0f ? 255 : static_cast<uint8_t>(a);
}

uint8_t DrawerState(ZuDrawer& drawer) {
    uint8_t s = 0;
    return drawer.GetState(s);
}

uint8_t ControlState(ZuControl* control) {
    uint8_t s = 0;
    return control->GetDrawState(s);
}

// (w, h) shrunk or grown into the box keeping the aspect; unchanged when a side is 0.
void FitInto(int32_t& w, int32_t& h, int32_t boxW, int32_t boxH) noexcept {
    if (w <= 0 || h <= 0 || boxW <= 0 || boxH <= 0) return;
    const double f = 1.0 / std::max(double(h) / boxH, double(w) / boxW);
    w = Trunc(w * f);
    h = Trunc(h * f);
}

// The selector's direction at a normalised value, screen y down.
void Direction(double baseangle, double v, double& dx, double& dy) noexcept {
    const double t = baseangle + (2.0 * kPi - 2.0 * baseangle) * v - kPi / 2.0;
    dx = -std::cos(t);
    dy = -std::sin(t);
}

// The bitmap the renderer keeps for the control, with the offset of the drawer's coordinates
// in it; null when the control has none.
ZuBitmap* RendererBitmap(ZuControl* control, ZuDrawer& drawer, int32_t& ox, int32_t& oy) noexcept {
    ox = oy = 0;
    for (ZuDrawer* d = &drawer; d; d = d->GetParent()) {
        ox += d->GetOriginX();
        oy += d->GetOriginY();
    }
    return control ? ZuRenderer_ZuBitmap::GetBackBuffer(control) : nullptr;
}

} // namespace

ZuTexturedStyle::~ZuTexturedStyle() = default;

ZuStyle* ZuTexturedStyle::CreateDefault() { return new ZuTexturedStyle(); }

namespace {
// The style's virtual table reaches this file, so whatever links the textured style has it as the
// default. A factory set later (a product's, a test's) replaces it. Markup contents come with the
// style: naming the service here keeps its object file in every program that links the style.
[[maybe_unused]] const bool registered =
    (ZuSetStyleFactory(&ZuTexturedStyle::CreateDefault), ZuRegisterSTMLContent(), true);
} // namespace

ZuStyleCaption* ZuTexturedStyle::GetCaption(int32_t type, int32_t captionType) noexcept {
    ZuStyleWindowElement* e = nullptr;
    switch (type) {
    case CT::Window: e = &window; break;
    case CT::Panel: e = &panel; break;
    case CT::Control:
    case CT::ListBox:
    case CT::TreeControl: e = &control; break;
    case CT::Edit:
    case CT::Switcher: e = &edit; break;
    case CT::Menu: e = &menu; break;
    default: return nullptr;
    }
    switch (captionType) {
    case ZuCaptionType::Small: return &e->small;
    case ZuCaptionType::Normal: return &e->normal;
    case ZuCaptionType::Large: return &e->large;
    default: return nullptr;
    }
}

int32_t ZuTexturedStyle::GetCaptionHeight(int32_t type, int32_t captionType, bool windowBorder) {
    if (type == CT::Switcher) return 0;
    const ZuStyleCaption* c = GetCaption(type, captionType);
    if (!c) return 0;
    return windowBorder ? c->height : Add(c->height, c->topborder);
}

void ZuTexturedStyle::GetBorders(int32_t type, int32_t, int32_t& x, int32_t& y) {
    const ZuStyleContentBorders& b = GetContentBorders(type);
    x = b.borderx;
    y = b.bordery;
}

void ZuTexturedStyle::GetClientRects(ZuControl* c, ZuRect& client, ZuRect& content) {
    ZuRect vb;
    if (c->controlType == CT::Tracker && !GetValueButtonRect(vb, c).IsEmpty()) {
        client = content = vb;
    } else if (c->controlType == CT::Rotator) {
        client = content = ZuRect(0, 0, c->GetEffectiveWidth() - 1, c->GetEffectiveHeight() - 1);
    } else {
        ZuBaseStyle::GetClientRects(c, client, content);
    }
    if (const int32_t room = SwitcherCaptionWidth(c); room > 0) {
        client.x1 = std::min(client.x2, Add(client.x1, room));
        content.x1 = std::min(content.x2, Add(content.x1, room));
    }
    const ZuStyleContentBorders& b = GetContentBorders(c->controlType);
    for (ZuRect* r : {&client, &content}) {
        r->x1 = Add(r->x1, b.contentoffsetx);
        r->x2 = Add(r->x2, b.contentoffsetx);
        r->y1 = Add(r->y1, b.contentoffsety);
        r->y2 = Add(r->y2, b.contentoffsety);
    }
}

int32_t ZuTexturedStyle::SwitcherCaptionWidth(ZuControl* c) {
    if (c->controlType != CT::Switcher || c->captionType == 0) return 0;
    const ZuStyleCaption* caption = GetCaption(c->controlType, c->captionType);
    ZuFont* font = caption ? GetStdFont(caption->font) : nullptr;
    const ZuString title = c->GetCaption();
    if (!font || title.IsEmpty()) return 0;
    int32_t bx = 0, by = 0;
    GetBorders(c->controlType, 0, bx, by);
    // The text's own margin on both sides: a gap between the caption and the value.
    return font->GetTextWidth(title) + 2 * bx;
}

void ZuTexturedStyle::GetOuterSize(ZuControl* c, int32_t clientWidth, int32_t clientHeight, int32_t& width,
                                   int32_t& height) {
    ZuBaseStyle::GetOuterSize(c, clientWidth, clientHeight, width, height);
    width = Add(width, SwitcherCaptionWidth(c));
}

void ZuTexturedStyle::GetCollapsedSize(ZuControl* c, int32_t& width, int32_t& height) {
    int32_t bx = 0, by = 0;
    GetBorders(c->controlType, 1, bx, by);
    width = 0;
    if (const ZuStyleCaption* caption = GetCaption(c->controlType, c->captionType)) height = Add(caption->height, by);
    else height = Add(by, by);
}

void ZuTexturedStyle::GetContentRect(ZuControl* c, ZuRect& r) {
    const ZuStyleButtonElement* e =
        c->controlType == CT::Button ? &button : c->controlType == CT::CaptionButton ? &captionbutton : nullptr;
    if (!e || !(ControlState(c) & ZuDrawState::Pressed)) return;
    r.x1 = Add(r.x1, e->contentmovex);
    r.x2 = Add(r.x2, e->contentmovex);
    r.y1 = Add(r.y1, e->contentmovey);
    r.y2 = Add(r.y2, e->contentmovey);
}

void ZuTexturedStyle::PaintControl(ZuControl* c, ZuDrawer* drawer) {
    if (!c || !drawer) return;
    ZuDrawer& d = *drawer;
    const uint8_t state = ControlState(c);
    const int32_t width = c->GetEffectiveWidth(), height = c->GetEffectiveHeight();
    const int32_t w = width - 1, h = height - 1;
    const ZuRect whole(0, 0, w, h);
    switch (c->controlType) {
    case CT::Window: {
        DrawWindowElement(window, c, d, whole, state);
        if (c->GetFlag(ZuControlFlag::ResizableX) || c->GetFlag(ZuControlFlag::ResizableY)) {
            ZuColor shape;
            d.GetStateColor(shape, 1);
            shape.A = static_cast<uint8_t>(((int32_t{shape.A} + 1) * 180) >> 8);
            ZuPointList grip;
            grip.Append(ZuVector2DT<int>{w - 6, h - 2});
            grip.Append(ZuVector2DT<int>{w - 2, h - 2});
            grip.Append(ZuVector2DT<int>{w - 2, h - 6});
            d.FillPolygon(&grip, shape, ZuColorOp::Alphablend);
        }
        break;
    }
    case CT::Panel: DrawWindowElement(panel, c, d, whole, state); break;
    case CT::Control:
    case CT::ListBox:
    case CT::TreeControl: DrawWindowElement(control, c, d, whole, state); break;
    case CT::Edit:
    case CT::Switcher: DrawWindowElement(edit, c, d, whole, state); break;
    case CT::Menu: DrawWindowElement(menu, c, d, whole, state); break;
    case CT::Button: button.image.Draw(d, 0, 0, w, h, state); break;
    case CT::CaptionButton: captionbutton.image.Draw(d, 0, 0, w, h, state); break;
    case CT::TabSet: tabset.image.Draw(d, 0, 0, w, h, state); break;
    case CT::MenuBar: menubar.image.Draw(d, 0, 0, w, h, state); break;
    case CT::CheckBox: {
        // A box in a radio group is radio-style.
        auto* check = dynamic_cast<ZuCheckBox*>(c);
        ZuStyleCheckElement& e = check && check->GetGroup() ? radiobutton : checkbox;
        e.image.Draw(d, 0, 0, w, h, state);
        const int32_t s = check ? check->GetState() : 0;
        uint8_t alpha = 255;
        ZuBitmap* custom = check ? check->GetStateImage(s, alpha) : nullptr;
        // The mark keeps its square at the icon size, centred on the box's height: stretched
        // to a tall box an unticked square reads as an empty bar and a radio ring as a pill.
        const int32_t side = std::max(1, std::min(d.GetStdSize(kCheckBoxIconSize), h + 1));
        const int32_t top = (h + 1 - side) / 2;
        const ZuRect box(0, top, side - 1, top + side - 1);
        if (custom) {
            const ZuRect source(0, 0, custom->GetWidth() - 1, custom->GetHeight() - 1);
            d.DrawBitmapFitted(&box, *custom, &source, 0, ZuColor(255, 255, 255, alpha), ZuColorOp::Alphablend);
        } else {
            ZuStyleStateImages& mark = s == 0 ? e.off : s == 2 ? e.grayed : e.on;
            mark.DrawFitted(d, box.x1, box.y1, box.x2, box.y2, 0, state);
        }
        break;
    }
    case CT::Tracker: {
        double first = 0.0, second = 0.0, from = 0.0, to = 0.0;
        if (auto* v = dynamic_cast<ZuStyleValueControl*>(c)) {
            const int32_t n = v->GetNormalizedValues(first, second);
            if (n == 1) to = first;
            else if (n >= 2) from = first, to = second;
        }
        DrawValueElement(tracker, d, c, from, to, whole, state);
        break;
    }
    case CT::ProgressBar: {
        auto* bar = dynamic_cast<ZuProgressBar*>(c);
        DrawValueElement(progressbar, d, c, 0.0, bar ? bar->GetPosition() : 0.0, whole, state);
        break;
    }
    case CT::Rotator:
    case CT::Knob: {
        double first = 0.0, second = 0.0;
        if (auto* v = dynamic_cast<ZuStyleValueControl*>(c)) v->GetNormalizedValues(first, second);
        if (c->controlType == CT::Rotator) DrawRotator(d, width, height, first, state);
        else DrawKnob(d, width, height, first, state);
        break;
    }
    case CT::HScrollBar:
    case CT::VScrollBar: {
        const bool horizontal = c->controlType == CT::HScrollBar;
        ZuStyleScrollBarElement& e = horizontal ? hscrollbar : vscrollbar;
        e.image.Draw(d, 0, 0, w, h, state);
        auto* bar = dynamic_cast<ZuScrollBar*>(c);
        if (!bar) break;
        bar->UpdateLocator(e.arrowsize, e.locatorsize);
        const int32_t a = bar->thumbStart, b = bar->thumbEnd;
        if (horizontal) e.locator.Draw(d, a, 0, b, h, state);
        else e.locator.Draw(d, 0, a, w, b, state);
        break;
    }
    default: break;
    }
}

void ZuTexturedStyle::DrawWindowElement(ZuStyleWindowElement& e, ZuControl* c, ZuDrawer& d, const ZuRect& r,
                                        uint8_t state) {
    ZuStyleCaption* caption = nullptr;
    if (c->captionType >= ZuCaptionType::Small && c->captionType <= ZuCaptionType::Large)
        caption = c->captionType == ZuCaptionType::Small ? &e.small : c->captionType == ZuCaptionType::Normal ? &e.normal : &e.large;
    if (!caption) {
        e.image.Draw(d, r.x1, r.y1, r.x2, r.y2, state);
        return;
    }
    const int32_t ch = caption->imageheight;
    ZuStyleImage& top = caption->images.Select(state);
    const uint8_t topAlpha = caption->images.GetAlpha(state);
    if (caption->backgroundundercaption != 0) {
        top.DrawTop(d, r.x1, r.y1, r.x2, ch - 1, topAlpha);
        e.image.Draw(d, r.x1, ch, r.x2, r.y2, state);
    } else {
        e.image.Draw(d, r.x1, r.y1, r.x2, r.y2, state);
        top.DrawTop(d, r.x1, r.y1, r.x2, ch - 1, topAlpha);
    }
    PaintCaptionText(c, d);
}

int32_t ZuTexturedStyle::ValueButtonWidth(ZuStyleValueElement& e, ZuControl* c) {
    // Only trackers have the button; the tracker decides when it fits.
    auto* t = &e == &tracker ? dynamic_cast<ZuTracker*>(c) : nullptr;
    if (!t) return -1;
    int32_t bw = 0, bh = 0;
    e.valuebutton.images[0].GetMinimalSize(bw, bh);
    return ZuTracker::ShowsValueButton(t, e.enablevaluebutton != 0, bw) ? std::max(bw, t->GetValueTextWidth()) : -1;
}

void ZuTexturedStyle::DrawValueElement(ZuStyleValueElement& e, ZuDrawer& d, ZuControl* c, double from, double to,
                                       const ZuRect& r, uint8_t state) {
    ZuRect k;
    d.GetClipRect(&k);
    struct Restore {
        ZuDrawer& d;
        ZuRect k;
        ~Restore() { d.SetClipRect(&k); }
    } restore{d, k};

    from = Unit(from);
    to = Unit(to);
    int32_t x1 = r.x1, y1 = r.y1, x2 = r.x2, y2 = r.y2;
    const int32_t bw = ValueButtonWidth(e, c);
    if (bw >= 0) {
        e.valuebutton.Draw(d, Add(x2, -int64_t{bw}), y1, x2, y2, state);
        x2 = Add(x2, -int64_t{bw} - 1);
    }
    const int64_t m = e.bordersize;
    const double length = double(int64_t{x2} - 2 * m - x1);
    const int32_t a = Add(Trunc(length * from), m), b = Add(Trunc(length * to), m);

    auto drawClipped = [&](ZuStyleStateImages& set, const ZuRect& clip) {
        if (clip.IsEmpty()) return;
        d.SetClipRect(&clip);
        set.Draw(d, x1, y1, x2, y2, state);
    };
    if (e.selectoroverlay) {
        e.image.Draw(d, x1, y1, x2, y2, state);
    } else {
        if (k.x1 < a)
            drawClipped(e.image, ZuRect(std::max(x1, k.x1), std::max(y1, k.y1), std::min(a - 1, k.x2), std::min(y2, k.y2)));
        if (b < k.x2)
            drawClipped(e.image, ZuRect(std::max(b + 1, k.x1), std::max(y1, k.y1), std::min(x2, k.x2), std::min(y2, k.y2)));
    }
    drawClipped(e.selector, ZuRect(std::max(a, k.x1), std::max(y1, k.y1), std::min(b, k.x2), std::min(y2, k.y2)));
}

void ZuTexturedStyle::DrawRotator(ZuDrawer& d, int32_t width, int32_t height, double v, uint8_t state) {
    ZuStyleRotaryElement& e = rotator;
    v = Unit(v);
    const int32_t cx = width / 2;
    const int32_t cy = (height - e.valuebutton.images[0].attributes.height) / 2;
    int32_t iw = 0, ih = 0;
    e.image.images[0].GetFirstLayerSize(iw, ih);
    FitInto(iw, ih, width, height);
    const ZuRect face(cx - iw / 2, cy - ih / 2, cx + iw / 2, cy + ih / 2);
    e.image.Draw(d, face.x1, face.y1, face.x2, face.y2, state);
    double dx = 0.0, dy = 0.0;
    Direction(e.baseangle, v, dx, dy);
    const int32_t rx = Trunc(((face.x2 - face.x1 + 1) / 2) * dx), ry = Trunc(((face.y2 - face.y1 + 1) / 2) * dy);
    const int32_t ox = Trunc(rx * e.selectorratio), oy = Trunc(ry * e.selectorratio);
    int32_t sw = 0, sh = 0;
    e.selector.images[0].GetFirstLayerSize(sw, sh);
    const int32_t sx = cx + ox - sw / 2, sy = cy + oy - sh / 2;
    e.selector.Draw(d, sx, sy, sx + sw - 1, sy + sh - 1, state);
}

void ZuTexturedStyle::DrawKnob(ZuDrawer& d, int32_t width, int32_t height, double v, uint8_t state) {
    ZuStyleRotaryElement& e = knob;
    v = Unit(v);
    int32_t iw = 0, ih = 0;
    e.image.images[0].GetFirstLayerSize(iw, ih);
    e.image.Draw(d, 0, 0, iw - 1, height - 1, state);
    e.valuebutton.Draw(d, 0, 0, width - 1, height - 1, state);
    double dx = 0.0, dy = 0.0;
    Direction(e.baseangle, v, dx, dy);
    const int32_t cx = iw / 2, cy = height / 2;
    const int32_t rx = Trunc((iw / 2) * dx), ry = Trunc((height / 2) * dy);
    const int32_t ox = Trunc(rx * e.selectorratio), oy = Trunc(ry * e.selectorratio);
    int32_t sw = 0, sh = 0;
    e.selector.images[0].GetFirstLayerSize(sw, sh);
    const int32_t sx = cx + ox - sw / 2, sy = cy + oy - sh / 2;
    e.selector.Draw(d, sx, sy, sx + sw - 1, sy + sh - 1, state);
}

// The tracker's own mapping, with this style's margin and button.
double ZuTexturedStyle::GetTrackerValueAt(ZuControl* c, int32_t x) {
    int32_t bw = 0, bh = 0;
    tracker.valuebutton.images[0].GetMinimalSize(bw, bh);
    return ZuTracker::PositionAt(dynamic_cast<ZuTracker*>(c), x, tracker.bordersize, tracker.enablevaluebutton != 0, bw);
}

ZuRect& ZuTexturedStyle::GetValueButtonRect(ZuRect& out, ZuControl* c) {
    int32_t bw = 0, bh = 0;
    tracker.valuebutton.images[0].GetMinimalSize(bw, bh);
    out = ZuTracker::ValueButtonRect(dynamic_cast<ZuTracker*>(c), tracker.enablevaluebutton != 0, bw);
    return out;
}

int32_t ZuTexturedStyle::OnScrollBarMouse(ZuControl* c, ZuSystemEvent& event) {
    auto* bar = dynamic_cast<ZuScrollBar*>(c);
    if (!bar) return 0;
    bar->HandleMouse((c->controlType == CT::HScrollBar ? hscrollbar : vscrollbar).arrowsize, event);
    return 1;
}

int32_t ZuTexturedStyle::HitTestScrollBar(ZuControl* c, int32_t x, int32_t y, int32_t) {
    const bool horizontal = c->controlType == CT::HScrollBar;
    const int32_t a = (horizontal ? hscrollbar : vscrollbar).arrowsize;
    auto* bar = dynamic_cast<ZuScrollBar*>(c);
    if (bar && bar->dragging) return 9;
    const int64_t p = horizontal ? x : y;
    const int64_t length = horizontal ? c->GetEffectiveWidth() : c->GetEffectiveHeight();
    if (p < a || p > length - a) return 4;
    if (!bar || p < bar->thumbStart || p > bar->thumbEnd) return 0;
    return 9;
}

void ZuTexturedStyle::DrawControlCheckBox(ZuControl*, ZuDrawer* drawer, uint8_t itemFlags, const ZuRect& r) {
    const int32_t s = itemFlags & 3;
    ZuBitmap& b = s == 0 ? controlcheckicons.off : s == 2 ? controlcheckicons.grayed : controlcheckicons.on;
    const uint8_t alpha = ScaledByte(StateFactor(*this, DrawerState(*drawer)), controlcheckicons.alpha);
    drawer->StretchBlt(r.x1, r.y1, r.x2, r.y2, b, 0, 0, b.GetWidth() - 1, b.GetHeight() - 1,
                       ZuColor(255, 255, 255, alpha), ZuColorOp::Alphablend);
}

void ZuTexturedStyle::DrawItemBackground(ZuControl* c, ZuDrawer* drawer, const ZuRect& r, uint8_t itemFlags,
                                         bool isCursor) {
    uint8_t state = DrawerState(*drawer);
    if (!(itemFlags & 0x04)) state &= uint8_t(~ZuDrawState::Enabled);
    ZuStyleListElement& looks = c && c->controlType == CT::Menu ? menulist : list;
    if (itemFlags & 0x08) looks.selecteditem.Draw(*drawer, r.x1, r.y1, r.x2, r.y2, state);
    if (isCursor) looks.selector.Draw(*drawer, r.x1, r.y1, r.x2, r.y2, state);
}

void ZuTexturedStyle::DrawTreeExpander(ZuControl* c, ZuDrawer* drawer, const ZuRect& r, int32_t cx, int32_t cy,
                                       bool expanded) {
    const float f = StateFactor(*this, DrawerState(*drawer));
    ZuColor line = tree.linecolor, fill = tree.fillcolor;
    line.A = ScaledByte(f, line.A);
    fill.A = ScaledByte(f, fill.A);
    int32_t ox = 0, oy = 0;
    ZuBitmap* target = RendererBitmap(c, *drawer, ox, oy);
    const int32_t px = Add((int64_t{r.x1} + r.x2) / 2, ox), py = Add((int64_t{r.y1} + r.y2) / 2, oy);
    const int32_t radius = (r.x2 - r.x1 + 1) / 2 - 2;
    const int32_t off = tree.parentcrossoffset;
    const int32_t hx1 = Add(int64_t{r.x1} + off, ox), hx2 = Add(int64_t{r.x2} - off - 1, ox);
    const int32_t vy1 = Add(int64_t{r.y1} + off, oy), vy2 = Add(int64_t{r.y2} - off - 1, oy);
    const int32_t lx = Add(cx, ox), ly = Add(cy, oy);
    if (target) {
        target->RasterFillCircle<ZuColorOp::Alphablend>(ZuVector2DT<int>{px, py}, radius, fill);
        target->RasterCircle<ZuColorOp::Alphablend>(ZuVector2DT<int>{px, py}, radius, line);
        target->RasterLine<ZuColorOp::Alphablend>(hx1, ly, hx2, ly, line);
        if (!expanded) target->RasterLine<ZuColorOp::Alphablend>(lx, vy1, lx, vy2, line);
        return;
    }
    // No back buffer: the same through the drawer.
    drawer->FillCircle(px - ox, py - oy, radius, fill, ZuColorOp::Alphablend);
    drawer->Circle(px - ox, py - oy, radius, line, ZuColorOp::Alphablend);
    ZuVector2DT<int> p{hx1 - ox, cy}, q{hx2 - ox, cy};
    drawer->MoveTo(&p);
    drawer->LineTo(&q, line, ZuColorOp::Alphablend);
    if (!expanded) {
        p = {cx, vy1 - oy};
        q = {cx, vy2 - oy};
        drawer->MoveTo(&p);
        drawer->LineTo(&q, line, ZuColorOp::Alphablend);
    }
}

void ZuTexturedStyle::DrawTreeLine(ZuControl* c, ZuDrawer* drawer, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    ZuColor even = tree.linecolor;
    even.A = ScaledByte(StateFactor(*this, DrawerState(*drawer)), even.A);
    ZuColor odd = even;
    odd.A = static_cast<uint8_t>((int32_t{even.A} + 1) >> 1);
    int32_t ox = 0, oy = 0;
    if (ZuBitmap* target = RendererBitmap(c, *drawer, ox, oy)) {
        target->RasterStippledLine(Add(x1, ox), Add(y1, oy), Add(x2, ox), Add(y2, oy), even, odd);
        return;
    }
    ZuVector2DT<int> p{x1, y1}, q{x2, y2};
    drawer->MoveTo(&p);
    drawer->LineTo(&q, even, ZuColorOp::Alphablend);
}

void ZuTexturedStyle::DrawTab(ZuControl*, ZuDrawer* drawer, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                              bool current) {
    (current ? tabset.selecteditem : tabset.item).Draw(*drawer, x1, y1, x2, y2, DrawerState(*drawer));
}

void ZuTexturedStyle::DrawMenuBarItem(ZuControl*, ZuDrawer* drawer, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                      bool current, bool enabled) {
    uint8_t state = DrawerState(*drawer);
    if (!enabled) state &= uint8_t(~ZuDrawState::Enabled);
    (current ? menubar.selecteditem : menubar.item).Draw(*drawer, x1, y1, x2, y2, state);
}

void ZuTexturedStyle::DrawSplitter(ZuControl*, ZuDrawer* drawer, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                   int32_t orientation, bool pressed) {
    uint8_t state = DrawerState(*drawer);
    state = pressed ? uint8_t(state | ZuDrawState::Pressed) : uint8_t(state & ~ZuDrawState::Pressed);
    (orientation == 2 ? splitter.vimage : splitter.himage).Draw(*drawer, x1, y1, x2, y2, state);
}
