/*
 * Sizes, places and paints the markup items that are not text: lines, rectangles, value bars and
 * images. ReadAttributes fills the shared size and alignment fields and passes other names to the
 * kind's ReadObjectAttribute. Measuring rests on the virtual GetNaturalSize, which the base
 * answers with one pixel each way. Paint combines that size with the given sizes and the
 * alignment, cuts the result to its rectangle and hands it to the kind's PaintObject. Rectangles
 * have inclusive corners.
 */
#include "styles/stml/ZuSTMLObjects.h"

#include "graphics/draw/ZuDrawer.h"
#include "graphics/images/ZuBitmap.h"
#include "styles/stml/ZuSTMLAttributes.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// The size along one axis: a given size within the room, never below the natural size.
int32_t Resolve(const ZuSTMLSize& size, int32_t natural, int32_t avail, ZuDrawer& d, bool horizontal) {
    if (!size.IsGiven()) return natural;
    int64_t w = 0;
    switch (size.kind) {
    // With 200 pixels of room, 50 percent gives 100, but a natural size of 120 wins and gives 120.
    // The product needs 64 bits, since room times percentage can pass the int32_t range.
    case ZuSTMLSize::Percent: w = int64_t{avail} * size.value / 100; return static_cast<int32_t>(std::max<int64_t>(natural, w));
    case ZuSTMLSize::Metric: w = d.GetStdSize(size.metric); break;
    default: w = horizontal ? d.ScaleX(size.value) : d.ScaleY(size.value); break;
    }
    // The cap at the room comes first and the natural size last, so an object with a natural size
    // above the room comes back larger than the room; Paint then cuts it at x2 or y2.
    return static_cast<int32_t>(std::max<int64_t>(natural, std::min<int64_t>(w, avail)));
}

// First coordinate along one axis in the inclusive span a1..a2. For 10..19 and size 5, low gives
// 10, high gives 19 - 5 + 1 = 15 and centring gives (29 - 5) / 2 = 12. An object that fills or
// exceeds the room starts at a1 whatever the alignment, so only its far end is cut.
int32_t Place(int32_t a1, int32_t a2, int32_t size, int32_t avail, int32_t how, int32_t low, int32_t high) {
    if (size >= avail || how == low) return a1;
    if (how == high) return static_cast<int32_t>(int64_t{a2} - size + 1);
    return static_cast<int32_t>((int64_t{a1} + a2 - size) / 2);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Objects

void ZuSTMLObject::GetNaturalSize(int32_t& w, int32_t& h, ZuSTMLRenderContext&) { w = h = 1; }

int32_t ZuSTMLObject::Layout(ZuSTMLRenderContext& ctx, int32_t, int32_t) {
    int32_t nw = 0, nh = 0;
    GetNaturalSize(nw, nh, ctx);
    // A percentage refers to the rectangle handed to Paint, so here such an object counts with its
    // natural height. A metric or pixel height can only raise the result.
    if (heightSize.kind != ZuSTMLSize::Percent) {
        const int32_t given = heightSize.kind == ZuSTMLSize::Metric ? ctx.drawer->GetStdSize(heightSize.metric)
                                                                    : ctx.drawer->ScaleY(heightSize.value);
        nh = std::max(nh, given);
    }
    height = nh;
    return height;
}

int32_t ZuSTMLObject::GetHeight(ZuSTMLRenderContext& ctx, int32_t, int32_t& widest) {
    int32_t nw = 0, nh = 0;
    GetNaturalSize(nw, nh, ctx);
    widest = nw;
    return nh;
}

int32_t ZuSTMLObject::GetMinimalWidth(ZuSTMLRenderContext& ctx) {
    int32_t nw = 0, nh = 0;
    GetNaturalSize(nw, nh, ctx);
    return nw;
}

int32_t ZuSTMLObject::GetLineHeight(ZuSTMLRenderContext& ctx) {
    int32_t nw = 0, nh = 0;
    GetNaturalSize(nw, nh, ctx);
    return nh;
}

void ZuSTMLObject::Paint(ZuSTMLRenderContext& ctx, int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool inverted) {
    if (x2 < x1 || y2 < y1) return;
    int32_t nw = 0, nh = 0;
    GetNaturalSize(nw, nh, ctx);
    const int32_t availW = static_cast<int32_t>(std::min<int64_t>(int64_t{x2} - x1 + 1, INT32_MAX));
    const int32_t availH = static_cast<int32_t>(std::min<int64_t>(int64_t{y2} - y1 + 1, INT32_MAX));
    const int32_t w = Resolve(width, nw, availW, *ctx.drawer, true);
    const int32_t h = Resolve(heightSize, nh, availH, *ctx.drawer, false);
    const int32_t x = Place(x1, x2, w, availW, align, Left, Right);
    const int32_t y = Place(y1, y2, h, availH, valign, Top, Bottom);
    // A size of 0 puts right one pixel before x, so PaintObject can be handed an empty rectangle;
    // ZuSTMLImage, whose natural size can be 0, tests for that itself.
    const int64_t right = std::min<int64_t>(int64_t{x} + w - 1, x2);
    const int64_t bottom = std::min<int64_t>(int64_t{y} + h - 1, y2);
    PaintObject(ctx, std::max(x1, x), std::max(y1, y), static_cast<int32_t>(right), static_cast<int32_t>(bottom),
                inverted);
}

// ---------------------------------------------------------------------------------------------
// Line

void ZuSTMLLine::GetNaturalSize(int32_t& w, int32_t& h, ZuSTMLRenderContext&) {
    // Leaves one pixel of line between the margins: the default hspace of 6 gives a width of 13,
    // and thickness 1 with vspace 6 a height of 13.
    w = static_cast<int32_t>(std::clamp<int64_t>(2 * int64_t{hspace} + 1, 0, INT32_MAX));
    h = static_cast<int32_t>(std::clamp<int64_t>(int64_t{thickness} + 2 * int64_t{vspace}, 0, INT32_MAX));
}

void ZuSTMLLine::PaintObject(ZuSTMLRenderContext& ctx, int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool inverted) {
    ZuColor c = ctx.defaultColor;
    if (color != -1) ctx.drawer->GetStateColor(c, color);
    // Scales the colour's alpha by the line's own. Adding 1 lets an opaque colour give back alpha
    // unchanged (256 * 200 >> 8 = 200), while a colour alpha of 0 stays 0.
    c.A = static_cast<uint8_t>(((c.A + 1) * alpha) >> 8);
    if (c.A == 0 || thickness <= 0) return;
    if (inverted) c = ZuSTMLInvertRGB(c);
    const int64_t top = (int64_t{y1} + y2 - thickness) / 2;
    const int64_t left = int64_t{x1} + hspace, right = int64_t{x2} - hspace;
    if (left > right) return;
    ctx.drawer->FillRectangle(static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right),
                              static_cast<int32_t>(std::min<int64_t>(top + thickness - 1, INT32_MAX)), c,
                              ZuColorOp::Alphablend);
}

// ---------------------------------------------------------------------------------------------
// Rectangle

void ZuSTMLRectangle::PaintObject(ZuSTMLRenderContext& ctx, int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool) {
    if (borderColor.A != 0) {
        ctx.drawer->Rectangle(x1, y1, x2, y2, borderColor, ZuColorOp::Alphablend);
        // Nothing is left inside an outline two pixels wide or high.
        if (int64_t{x2} - x1 < 2 || int64_t{y2} - y1 < 2) return;
        // The fill keeps inside the border, so translucent colours do not blend over each other:
        // 0..9 is filled from 1 to 8.
        ++x1, ++y1, --x2, --y2;
    }
    if (fillColor.A != 0) ctx.drawer->FillRectangle(x1, y1, x2, y2, fillColor, ZuColorOp::Alphablend);
}

// ---------------------------------------------------------------------------------------------
// Indicator

void ZuSTMLIndicator::PaintObject(ZuSTMLRenderContext& ctx, int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool) {
    // Equal or non-finite bounds give no position at all: nothing is drawn.
    if (!std::isfinite(value) || !std::isfinite(min) || !std::isfinite(max) || !std::isfinite(middle) || min == max)
        return;
    // Negative when min is above max, which makes the bar run the other way: with min 100 and max
    // 0, a value of 25 gives -75 / -100 = 0.75 of the width.
    const double range = max - min;
    if (!std::isfinite(range) || x2 < x1 || y2 < y1) return;
    const double span = static_cast<double>(x2) - x1;
    // The fraction held to 0..1 keeps the position within x1..x2, so the conversion is defined.
    auto position = [&](double v) {
        double t = (v - min) / range;
        if (std::isnan(t)) t = 0.0;
        t = std::clamp(t, 0.0, 1.0);
        return static_cast<int32_t>(static_cast<double>(x1) + std::trunc(span * t));
    };
    const int32_t xm = position(middle);
    if (color.A != 0 && int64_t{y2} - y1 >= 2) {
        // std::clamp requires its lower bound not to exceed the upper one, hence the ordering of
        // min and max.
        const double v = std::clamp(value, std::min(min, max), std::max(min, max));
        const int32_t xv = position(v);
        // The bar joins the middle and the value, whichever lies further left; with the default
        // middle of 0 and range 0..1 it grows from the left edge.
        ctx.drawer->FillRectangleGradientMirrored(std::min(xm, xv), y1 + 1, std::max(xm, xv), y2 - 1, color,
                                                  ZuSTMLSecondColor(color), 2, ZuColorOp::Alphablend);
    }
    // Corners crossing over would be drawn outside the object.
    if (borderColor.A != 0 && int64_t{x2} - x1 >= 2 && int64_t{y2} - y1 >= 2) {
        ctx.drawer->Rectangle(x1 + 1, y1 + 1, x2 - 1, y2 - 1, borderColor, ZuColorOp::Alphablend);
        // The mark is three pixels wide around the middle and starts two rows in, so it needs five
        // rows. It shares the border colour, so an alpha of 0 hides both.
        if (int64_t{y2} - y1 >= 4)
            ctx.drawer->FillRectangle(std::max(xm, INT32_MIN + 1) - 1, y1 + 2, std::min(xm, INT32_MAX - 1) + 1, y2 - 2,
                                      borderColor, ZuColorOp::Alphablend);
    }
}

// ---------------------------------------------------------------------------------------------
// Image

ZuBitmap* ZuSTMLImage::GetBitmap(ZuSTMLRenderContext& ctx) const {
    // Looked up again for each measurement and each painting, so no bitmap pointer is kept here.
    // Null is an answer the callers must handle.
    switch (sourceKind) {
    case Table: return ctx.document ? ctx.document->FindImage(static_cast<uint32_t>(sourceValue), ctx.drawer) : nullptr;
    case StdIcon: return ctx.drawer->GetStdIcon(sourceValue);
    case StdBitmap: return ctx.drawer->GetStdBitmap(sourceValue);
    default: return nullptr;
    }
}

void ZuSTMLImage::GetNaturalSize(int32_t& w, int32_t& h, ZuSTMLRenderContext& ctx) {
    ZuBitmap* b = GetBitmap(ctx);
    w = b ? b->GetWidth() : 0;
    h = b ? b->GetHeight() : 0;
}

void ZuSTMLImage::PaintObject(ZuSTMLRenderContext& ctx, int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool) {
    ZuBitmap* b = GetBitmap(ctx);
    if (!b || b->GetWidth() <= 0 || b->GetHeight() <= 0 || x2 < x1 || y2 < y1) return;
    // Held to 0..255 before the cast to a byte, which would turn 300 into 44.
    const int32_t alpha = std::clamp(ctx.drawer->GetIconAlpha(), 0, 255);
    ctx.drawer->StretchBlt(x1, y1, x2, y2, *b, 0, 0, b->GetWidth() - 1, b->GetHeight() - 1,
                           ZuColor(255, 255, 255, static_cast<uint8_t>(alpha)), ZuColorOp::Alphablend);
}

// ---------------------------------------------------------------------------------------------
// Attributes

ZuSTMLSize ZuSTMLSize::Parse(const ZuString& text) noexcept {
    if (text.IsEmpty()) return FromPixels(0);
    const char16_t first = text.At(0);
    // A sign is no digit, so "-5" is looked up as a name too. Unlike an empty text, the result
    // counts as given even when the metric is 0.
    if (first < '0' || first > '9') return FromMetric(ZuSTMLAttributes::StdSize(text));
    const int32_t v = ZuSTMLAttributes::Decimal(text);
    for (int32_t i = 0; i < text.Length(); ++i)
        if (text.At(i) == '%') return FromPercent(v);
    return FromPixels(v);
}

void ZuSTMLObject::ReadAttributes(const ZuAttributeList& attributes) {
    using namespace ZuSTMLAttributes;
    // The four shared names are taken here, so they do not reach ReadObjectAttribute. Its answer
    // is dropped, which means unknown attributes are ignored, and a field whose attribute is
    // absent keeps its default.
    ForEach(attributes, [this](const ZuString& n, const ZuString& v) {
        if (Is(n, "width")) width = ZuSTMLSize::Parse(v);
        else if (Is(n, "height")) heightSize = ZuSTMLSize::Parse(v);
        else if (Is(n, "align")) align = HorizontalLayout(v);
        else if (Is(n, "valign")) valign = VerticalLayout(v);
        else ReadObjectAttribute(n, v);
    });
}

bool ZuSTMLObject::ReadObjectAttribute(const ZuString&, const ZuString&) { return false; }

bool ZuSTMLLine::ReadObjectAttribute(const ZuString& n, const ZuString& v) {
    using namespace ZuSTMLAttributes;
    if (Is(n, "size")) thickness = Decimal(v);
    else if (Is(n, "color")) color = StdColor(v);
    else if (Is(n, "alpha")) alpha = static_cast<uint8_t>(Decimal(v));
    else if (Is(n, "hspace")) hspace = Decimal(v);
    else if (Is(n, "vspace")) vspace = Decimal(v);
    else return false;
    return true;
}

bool ZuSTMLRectangle::ReadObjectAttribute(const ZuString& n, const ZuString& v) {
    using namespace ZuSTMLAttributes;
    if (Is(n, "color")) fillColor = Colour(v);
    else if (Is(n, "bordercolor")) borderColor = Colour(v);
    else return false;
    return true;
}

bool ZuSTMLIndicator::ReadObjectAttribute(const ZuString& n, const ZuString& v) {
    using namespace ZuSTMLAttributes;
    if (Is(n, "color")) color = Colour(v);
    else if (Is(n, "bordercolor")) borderColor = Colour(v);
    else if (Is(n, "value")) value = Real(v);
    else if (Is(n, "min")) min = Real(v);
    else if (Is(n, "max")) max = Real(v);
    else if (Is(n, "middle")) middle = Real(v);
    else return false;
    return true;
}

bool ZuSTMLImage::ReadObjectAttribute(const ZuString& n, const ZuString& v) {
    using namespace ZuSTMLAttributes;
    // Each source attribute sets kind and value together, so the last one read decides alone.
    if (Is(n, "id")) {
        sourceKind = Table;
        sourceValue = static_cast<int32_t>(v.ToTag());
    } else if (Is(n, "number")) {
        sourceKind = Table;
        sourceValue = Decimal(v);
    } else if (Is(n, "icon")) {
        sourceKind = StdIcon;
        // The qualifier is needed: inside the class, plain StdIcon names the enumerator and hides
        // the function.
        sourceValue = ZuSTMLAttributes::StdIcon(v);
    } else if (Is(n, "bitmap")) {
        sourceKind = StdBitmap;
        sourceValue = ZuSTMLAttributes::StdBitmap(v);
    } else {
        return false;
    }
    return true;
}
