/*
 * Forwards drawing from a window with its own origin to a parent drawer: coordinates gain the
 * origin on the way up, and a clip rectangle read back loses it again. Sub-drawers can be chained,
 * each level adding its origin before it calls the parent's virtual method, until a drawer with
 * its own form of the method does the work. The tiling, fitting, mirroring and framing methods
 * compute in local coordinates and call this object's own primitives, so the origin is added once,
 * by the primitive. The clip scope relies on the same pair of calls to save and restore the clip.
 */
#include "graphics/draw/ZuDrawer.h"

#include "core/ZuString.h"
#include "graphics/images/ZuBitmap.h"

#include <algorithm>
#include <climits>

namespace {

// A coordinate moved by an origin; saturates instead of wrapping, so a far-off shape stays
// far off.
int32_t Shift(int32_t v, int32_t d) noexcept {
    // The sum is formed in 64 bits before clamping: 2147483000 + 1000 becomes 2147483647, where a
    // wrapped sum would turn negative and put the edge on the opposite side.
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{v} + d, INT32_MIN, INT32_MAX));
}

// The same saturation for results already computed in 64 bits.
int32_t Narrow(int64_t v) noexcept { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

} // namespace

// With width 0 the value is worked out anew at each call, so it follows a parent that is resized:
// a parent 800 wide and an origin of 100 give 700. An origin beyond the parent's right edge gives
// a negative width.
int32_t ZuDrawer::GetWidth() {
    if (width_ != 0 || !parent_) return width_;
    return Narrow(int64_t{parent_->GetWidth()} - originX_);
}

// Tested apart from the width, so one may be fixed while the other follows the parent.
int32_t ZuDrawer::GetHeight() {
    if (height_ != 0 || !parent_) return height_;
    return Narrow(int64_t{parent_->GetHeight()} - originY_);
}

// Callers have to expect null, which is the answer when the chain ends without a style drawer; the
// same holds for the bitmap and the font below.
ZuBitmap* ZuDrawer::GetStdIcon(int32_t index) { return parent_ ? parent_->GetStdIcon(index) : nullptr; }

ZuBitmap* ZuDrawer::GetStdBitmap(int32_t index) { return parent_ ? parent_->GetStdBitmap(index) : nullptr; }

ZuFont* ZuDrawer::GetStdFont(int32_t index) { return parent_ ? parent_->GetStdFont(index) : nullptr; }

// Without a parent out keeps what the caller put in it, so its initial value serves as the
// default.
ZuColor& ZuDrawer::GetStateColor(ZuColor& out, int32_t index) {
    return parent_ ? parent_->GetStateColor(out, index) : out;
}

int32_t ZuDrawer::GetStdSize(int32_t index) { return parent_ ? parent_->GetStdSize(index) : 0; }

// 255 is the neutral factor: contents with no style drawer above them keep their alphas.
int32_t ZuDrawer::GetIconAlpha() { return parent_ ? parent_->GetIconAlpha() : 255; }

// The value is a length, not a position, so the origin plays no part; without a parent the scale
// is 1 to 1.
int32_t ZuDrawer::ScaleX(int32_t value) { return parent_ ? parent_->ScaleX(value) : value; }

int32_t ZuDrawer::ScaleY(int32_t value) { return parent_ ? parent_->ScaleY(value) : value; }

uint8_t& ZuDrawer::GetState(uint8_t& out) { return parent_ ? parent_->GetState(out) : out; }

void ZuDrawer::SetState(uint8_t state) {
    if (parent_) parent_->SetState(state);
}

// The inverse of SetClipRect: with originX_ 10, a parent clip of 0..99 reads as -10..89 here.
// Reading and setting back restores the parent's clip exactly as long as no edge saturates.
ZuRect* ZuDrawer::GetClipRect(ZuRect* out) {
    if (!parent_) {
        *out = ZuRect();
        return out;
    }
    // The parent's answer lands in out first and is then moved in place; the new rectangle is
    // complete before it is assigned, so no edge is read after being overwritten.
    parent_->GetClipRect(out);
    *out = ZuRect(Shift(out->x1, -originX_), Shift(out->y1, -originY_), Shift(out->x2, -originX_),
                  Shift(out->y2, -originY_));
    return out;
}

// Replaces the parent's clip without intersecting it with the old one or with this window's size;
// narrowing is left to ZuDrawerClip. The shift goes into a local, so the caller's rectangle stays
// as it was.
void ZuDrawer::SetClipRect(const ZuRect* r) {
    if (!parent_) return;
    ZuRect moved(Shift(r->x1, originX_), Shift(r->y1, originY_), Shift(r->x2, originX_), Shift(r->y2, originY_));
    parent_->SetClipRect(&moved);
}

// The step is the inclusive size of the source rectangle, and the last tile in each direction is
// cut, not squeezed: source columns 0..15 over 0..39 give tiles at 0..15, 16..31 and 32..39.
void ZuDrawer::PatBlt(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZuBitmap& source, int32_t sx1, int32_t sy1,
                      int32_t sx2, int32_t sy2, ZuColor color, ZuColorOp op) {
    if (source.GetWidth() < 1 || source.GetHeight() < 1) return;
    // An empty source rectangle has no tile to advance by.
    int64_t tw = int64_t{sx2} - sx1 + 1, th = int64_t{sy2} - sy1 + 1;
    if (tw < 1 || th < 1) return;
    // The counters are 64-bit because the step after the last tile may pass INT32_MAX; a 32-bit
    // counter would overflow there instead of ending the loop.
    for (int64_t y = y1; y <= y2; y += th)
        for (int64_t x = x1; x <= x2; x += tw)
            BitBlt(static_cast<int32_t>(x), static_cast<int32_t>(y), Narrow(std::min<int64_t>(x + tw - 1, x2)),
                   Narrow(std::min<int64_t>(y + th - 1, y2)), source, sx1, sy1, color, op);
}

// Only the destination is shifted. sx and sy are positions in the source bitmap, which knows
// nothing of this window's origin.
void ZuDrawer::BitBlt(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZuBitmap& source, int32_t sx, int32_t sy,
                      ZuColor color, ZuColorOp op) {
    if (parent_)
        parent_->BitBlt(Shift(x1, originX_), Shift(y1, originY_), Shift(x2, originX_), Shift(y2, originY_), source, sx,
                        sy, color, op);
}

void ZuDrawer::DrawAlphaMask(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const ZuAlphaMask& mask, int32_t sx,
                             int32_t sy, ZuColor color, ZuColorOp op) {
    if (parent_)
        parent_->DrawAlphaMask(Shift(x1, originX_), Shift(y1, originY_), Shift(x2, originX_), Shift(y2, originY_),
                               mask, sx, sy, color, op);
}

// Both destination corners move by the same amount, so the stretch ratio stays the same unless an
// edge saturates.
void ZuDrawer::StretchBlt(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZuBitmap& source, int32_t sx1,
                          int32_t sy1, int32_t sx2, int32_t sy2, ZuColor color, ZuColorOp op) {
    if (parent_)
        parent_->StretchBlt(Shift(x1, originX_), Shift(y1, originY_), Shift(x2, originX_), Shift(y2, originY_), source,
                            sx1, sy1, sx2, sy2, color, op);
}

// Splits the destination into bands as high as the source band and leaves the stretch along x to
// StretchBlt. Source rows 0..9 over y 0..24 give bands 0..9, 10..19 and 20..24.
void ZuDrawer::StretchBltH(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZuBitmap& source, int32_t sx1,
                           int32_t sy1, int32_t sx2, int32_t sy2, ZuColor color, ZuColorOp op) {
    if (source.IsEmpty()) return;
    // A source band of no rows would never advance.
    int64_t h = int64_t{sy2} - sy1;
    // h is the row count less one: 0 is a valid single row, and only a negative value means no
    // rows. The step is therefore h + 1.
    if (h < 0) return;
    for (int64_t y = y1; y <= y2; y += h + 1) {
        // The last band may be short. Its source end is pulled in by the same amount (rows 0..4
        // for 20..24 above), so rows stay one to one and are not compressed.
        int64_t e = std::min<int64_t>(y + h, y2);
        StretchBlt(x1, static_cast<int32_t>(y), x2, static_cast<int32_t>(e), source, sx1, sy1, sx2,
                   Narrow(sy1 + (e - y)), color, op);
    }
}

void ZuDrawer::StretchBltV(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZuBitmap& source, int32_t sx1,
                           int32_t sy1, int32_t sx2, int32_t sy2, ZuColor color, ZuColorOp op) {
    if (source.IsEmpty()) return;
    int64_t w = int64_t{sx2} - sx1;
    if (w < 0) return;
    for (int64_t x = x1; x <= x2; x += w + 1) {
        int64_t e = std::min<int64_t>(x + w, x2);
        StretchBlt(static_cast<int32_t>(x), y1, static_cast<int32_t>(e), y2, source, sx1, sy1, Narrow(sx1 + (e - x)),
                   sy2, color, op);
    }
}

void ZuDrawer::DrawBitmapFitted(const ZuRect* r, ZuBitmap& source, const ZuRect* s, int32_t flags, ZuColor color,
                                ZuColorOp op) {
    // In 64 bits: the products of the aspect test pass 32 bits on large rectangles.
    int64_t sw = int64_t{s->x2} - s->x1, sh = int64_t{s->y2} - s->y1;
    // Sizes here are differences of inclusive corners, so x + w further down is already the
    // inclusive right edge. The return that follows also keeps the divisors sw and sh above zero.
    int64_t tw = int64_t{r->x2} - r->x1, th = int64_t{r->y2} - r->y1;
    if (sw <= 0 || sh <= 0 || tw <= 0 || th <= 0) return;
    int64_t w = sw, h = sh;
    if (!(sw <= tw && sh <= th)) {
        // Compares the two aspects by cross-multiplying, which avoids a rounded quotient. Source
        // 200 x 100 into 100 x 100: 20000 is not below 10000, so the width binds, w is 100 and h
        // is 50. Source 100 x 200 takes the first branch: h 100, w 50.
        if (th * sw < tw * sh) {
            h = th;
            w = th * sw / sh;
        } else {
            w = tw;
            h = tw * sh / sw;
        }
    }
    int64_t x, y;
    // The order of the tests settles combined flags: fill wins over left, left over right. Fill
    // replaces w after the aspect step, so it can distort the picture, or enlarge one that would
    // otherwise keep its size.
    if (flags & 4) {
        x = r->x1;
        w = tw;
    } else if (flags & 1) {
        x = r->x1;
    } else if (flags & 2) {
        x = r->x2 - w;
    } else {
        // Centring halves the spare room: width 100 and w 50 start 25 in from the left.
        x = r->x1 + (tw - w) / 2;
    }
    // The vertical flags are judged on their own, in the same order of precedence.
    if (flags & 0x20) {
        y = r->y1;
        h = th;
    } else if (flags & 8) {
        y = r->y1;
    } else if (flags & 0x10) {
        y = r->y2 - h;
    } else {
        y = r->y1 + (th - h) / 2;
    }
    int32_t ax = Narrow(x), ay = Narrow(y), bx = Narrow(x + w), by = Narrow(y + h);
    // At the source's own size a plain copy is enough, and BitBlt needs only the source's top left
    // corner.
    if (w == sw && h == sh) BitBlt(ax, ay, bx, by, source, s->x1, s->y1, color, op);
    else StretchBlt(ax, ay, bx, by, source, s->x1, s->y1, s->x2, s->y2, color, op);
}

void ZuDrawer::AlignedTextOut(ZuFont* font, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const ZuString& text,
                              int32_t flags, ZuColor color, ZuColorOp /*op*/) {
    // Text through a sub-drawer is always alpha-blended, whatever mode the caller named.
    if (parent_)
        parent_->AlignedTextOut(font, Shift(x1, originX_), Shift(y1, originY_), Shift(x2, originX_),
                                Shift(y2, originY_), text, flags, color, ZuColorOp::Alphablend);
}

// No pen is stored here: the shifted point goes to the parent, so sub-drawers of one parent move
// the same pen, and a MoveTo through one affects a LineTo through another.
void ZuDrawer::MoveTo(const ZuVector2DT<int>* p) {
    if (!parent_) return;
    ZuVector2DT<int> q{Shift(p->x, originX_), Shift(p->y, originY_)};
    parent_->MoveTo(&q);
}

void ZuDrawer::LineTo(const ZuVector2DT<int>* p, ZuColor color, ZuColorOp op) {
    if (!parent_) return;
    ZuVector2DT<int> q{Shift(p->x, originX_), Shift(p->y, originY_)};
    parent_->LineTo(&q, color, op);
}

// Plain addition will do: a double holds every int32 exactly, and the sum cannot wrap.
void ZuDrawer::MoveToF(const ZuVector2DT<double>* p) {
    if (!parent_) return;
    ZuVector2DT<double> q{p->x + originX_, p->y + originY_};
    parent_->MoveToF(&q);
}

void ZuDrawer::LineToF(const ZuVector2DT<double>* p, ZuColor color, ZuColorOp op) {
    if (!parent_) return;
    ZuVector2DT<double> q{p->x + originX_, p->y + originY_};
    parent_->LineToF(&q, color, op);
}

void ZuDrawer::Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZuColor color, ZuColorOp op) {
    if (parent_)
        parent_->Rectangle(Shift(x1, originX_), Shift(y1, originY_), Shift(x2, originX_), Shift(y2, originY_), color,
                           op);
}

void ZuDrawer::FillRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZuColor color, ZuColorOp op) {
    if (parent_)
        parent_->FillRectangle(Shift(x1, originX_), Shift(y1, originY_), Shift(x2, originX_), Shift(y2, originY_),
                               color, op);
}

void ZuDrawer::FillRectangleGradient(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZuColor color1, ZuColor color2,
                                     int32_t direction, ZuColorOp op) {
    if (parent_)
        parent_->FillRectangleGradient(Shift(x1, originX_), Shift(y1, originY_), Shift(x2, originX_),
                                       Shift(y2, originY_), color1, color2, direction, op);
}

// The radius is a length and passes unshifted, here and in the circles.
void ZuDrawer::RoundRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t radius, ZuColor color,
                              ZuColorOp op) {
    if (parent_)
        parent_->RoundRectangle(Shift(x1, originX_), Shift(y1, originY_), Shift(x2, originX_), Shift(y2, originY_),
                                radius, color, op);
}

void ZuDrawer::FillRoundRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t radius, ZuColor color,
                                  ZuColorOp op) {
    if (parent_)
        parent_->FillRoundRectangle(Shift(x1, originX_), Shift(y1, originY_), Shift(x2, originX_),
                                    Shift(y2, originY_), radius, color, op);
}

void ZuDrawer::Circle(int32_t x, int32_t y, int32_t radius, ZuColor color, ZuColorOp op) {
    if (parent_) parent_->Circle(Shift(x, originX_), Shift(y, originY_), radius, color, op);
}

void ZuDrawer::FillCircle(int32_t x, int32_t y, int32_t radius, ZuColor color, ZuColorOp op) {
    if (parent_) parent_->FillCircle(Shift(x, originX_), Shift(y, originY_), radius, color, op);
}

// The list given to body may be a local that dies when this method returns, so body has to finish
// with the pointer before it returns.
template <typename Body>
void ZuDrawer::WithShiftedPoints(const ZuPointList* points, Body&& body) {
    // With no offset the caller's list goes straight through and the copy is saved.
    if (originX_ == 0 && originY_ == 0) {
        body(points);
        return;
    }
    ZuPointList moved(*points);
    for (ZuVector2DT<int>& p : moved) p = ZuVector2DT<int>{Shift(p.x, originX_), Shift(p.y, originY_)};
    body(&moved);
}

// The parent is tested before the lambda is run, since the lambda uses parent_ without a test of
// its own.
void ZuDrawer::PolyLine(const ZuPointList* points, ZuColor color, ZuColorOp op) {
    if (parent_) WithShiftedPoints(points, [&](const ZuPointList* p) { parent_->PolyLine(p, color, op); });
}

void ZuDrawer::FillPolygon(const ZuPointList* points, ZuColor color, ZuColorOp op) {
    if (parent_) WithShiftedPoints(points, [&](const ZuPointList* p) { parent_->FillPolygon(p, color, op); });
}

// Without a parent the answer is opaque black, the same as ZuDrawerToZuBitmap gives for a point
// outside the clip.
ZuColor& ZuDrawer::GetPixel(ZuColor& out, const ZuVector2DT<int>* p) {
    if (!parent_) {
        out = ZuColor(0, 0, 0, 255);
        return out;
    }
    ZuVector2DT<int> q{Shift(p->x, originX_), Shift(p->y, originY_)};
    return parent_->GetPixel(out, &q);
}

void ZuDrawer::SetPixel(const ZuVector2DT<int>* p, ZuColor color) {
    if (!parent_) return;
    ZuVector2DT<int> q{Shift(p->x, originX_), Shift(p->y, originY_)};
    parent_->SetPixel(&q, color);
}

void ZuDrawer::FillRectangleGradientMirrored(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZuColor color1,
                                             ZuColor color2, int32_t direction, ZuColorOp op) {
    if (direction == 2) {
        // The middle row goes to the first half: rows 0..99 split into 0..49 and 50..99, with
        // color2 on both sides of the seam. A single row leaves the second half empty (y2 < y1),
        // which RasterGradient skips.
        int32_t m = Narrow((int64_t{y1} + y2) / 2);
        FillRectangleGradient(x1, y1, x2, m, color1, color2, 2, op);
        FillRectangleGradient(x1, Shift(m, 1), x2, y2, color2, color1, 2, op);
    } else {
        int32_t m = Narrow((int64_t{x1} + x2) / 2);
        FillRectangleGradient(x1, y1, m, y2, color1, color2, direction, op);
        FillRectangleGradient(Shift(m, 1), y1, x2, y2, color2, color1, direction, op);
    }
}

void ZuDrawer::FillFramedRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colorIndex) {
    ZuColor c;
    GetStateColor(c, colorIndex);
    // Corners may come in any order, as from a selection dragged up or to the left, and are sorted
    // before drawing.
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    // Scales the alpha to about a fifth: 255 gives 256 * 50 >> 8 = 50, and 127 gives 25. The + 1
    // is done in int, so 255 does not wrap to 0.
    FillRectangle(x1, y1, x2, y2, ZuColor(c.B, c.G, c.R, static_cast<uint8_t>(((c.A + 1) * 50) >> 8)),
                  ZuColorOp::Alphablend);
    // The outline is the state colour at full alpha.
    Rectangle(x1, y1, x2, y2, ZuColor(c.B, c.G, c.R, 255), ZuColorOp::Alphablend);
}

// The old clip has to be read before the new one is set, or there would be nothing to restore. r
// is in the drawer's local coordinates, as is the saved clip.
ZuDrawerClip::ZuDrawerClip(ZuDrawer& drawer, const ZuRect& r, bool intersect) : drawer_(drawer) {
    drawer_.GetClipRect(&saved_);
    ZuRect next = r;
    // A saved clip of 0..99 and r of 50..149 leave 50..99. Rectangles that don't meet leave an
    // inverted, empty one, such as 20..9, which is passed on as it is.
    if (intersect) next.Intersection(saved_, r);
    drawer_.SetClipRect(&next);
}

// Sets the saved clip back whatever was set in between, so nested scopes have to end in reverse
// order, as locals do. The drawer is held by reference and must outlive the scope.
ZuDrawerClip::~ZuDrawerClip() { drawer_.SetClipRect(&saved_); }
