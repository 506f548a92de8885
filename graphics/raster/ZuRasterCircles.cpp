// The circle, disc and rounded-rectangle rasters of every blend mode. Outlines share 255
// between the two pixels straddling the ideal circle; discs fade their rim linearly with the
// distance from the centre. Roots are taken in double and rounded to float, as the coverages
// depend on it; squares are 64-bit, so large radii cannot wrap.
#include "graphics/images/ZuBitmap.h"
#include "graphics/raster/ZuPixelOps.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

float Root(double v) noexcept { return static_cast<float>(std::sqrt(v)); }

// The pair of column offset i on a circle of r^2 = r2: the outer row offset o and the outer
// pixel's coverage w (the inner one, at o - 1, takes 255 - w).
struct Pair {
    int32_t o, w;
};

Pair PairAt(int64_t r2, int32_t i) noexcept {
    const float s = Root(static_cast<double>(r2 - int64_t{i} * i));
    const int32_t o = static_cast<int32_t>(static_cast<double>(s) + 1.0);
    const float e = static_cast<float>(std::fabs(static_cast<double>(o) - static_cast<double>(s)));
    return {o, static_cast<int32_t>(255.0 - 255.0 * static_cast<double>(e))};
}

// The disc coverage of offset (dx, dy) at radius r: 255 within r, 0 from r + 1 on.
int32_t DiscCoverage(int32_t r, int64_t dx, int64_t dy) noexcept {
    const float d = Root(static_cast<double>(dx * dx + dy * dy));
    const float t = static_cast<float>(r) - d;
    const float c = std::clamp(t + 1.0f, 0.0f, 1.0f);
    return static_cast<int32_t>(255.0 * static_cast<double>(c));
}

// The offsets from the outline's centres that land in the clip, per sign: x offsets d >= 0
// with the centre of sign +1 plus d, or the centre of sign -1 minus d, inside; y likewise.
struct OutlineWindow {
    int64_t xPlus[2], xMinus[2], yPlus[2], yMinus[2];

    OutlineWindow(const ZuRect& clip, int64_t left, int64_t right, int64_t top, int64_t bottom) noexcept
        : xPlus{clip.x1 - right, clip.x2 - right}, xMinus{left - clip.x2, left - clip.x1},
          yPlus{clip.y1 - bottom, clip.y2 - bottom}, yMinus{top - clip.y2, top - clip.y1} {}
};

struct Columns {
    int64_t first, last;
};

// The columns i of first ... last whose outer offset o(i) (falling as i rises), or o(i) - 1,
// lies in the offsets a ... b.
Columns ColumnsOfOffsets(int64_t r2, int64_t a, int64_t b, int64_t first, int64_t last) noexcept {
    if (a > b || first > last) return {1, 0};
    int64_t lo = first, hi = last + 1; // the first column with o <= b + 1
    while (lo < hi) {
        const int64_t mid = lo + (hi - lo) / 2;
        if (PairAt(r2, static_cast<int32_t>(mid)).o <= b + 1) hi = mid;
        else lo = mid + 1;
    }
    const int64_t from = lo;
    lo = first - 1, hi = last; // the last column with o >= a
    while (lo < hi) {
        const int64_t mid = hi - (hi - lo) / 2;
        if (PairAt(r2, static_cast<int32_t>(mid)).o >= a) lo = mid;
        else hi = mid - 1;
    }
    return {from, lo};
}

// Walks one octant of the outline and hands the mirrored pixels to plot(sx, ix, sy, iy, c):
// sx, sy the signs (+1/-1) and ix, iy the offsets from whichever centre the caller picks by
// the signs; the order is that of the eight mirrors, outer before inner. Columns none of
// whose mirrors reach the window are passed over: plot would leave them all outside the clip.
template <typename Plot>
void WalkOutline(int32_t r, const OutlineWindow& window, Plot&& plot) noexcept {
    const int64_t r2 = int64_t{r} * r;
    auto outer = [&](int32_t a, int32_t b, int32_t c, bool all) {
        plot(1, a, 1, b, c);
        plot(1, a, -1, b, c);
        plot(-1, a, 1, b, c);
        plot(-1, a, -1, b, c);
        if (!all) return;
        plot(1, b, 1, a, c);
        plot(1, b, -1, a, c);
        plot(-1, b, 1, a, c);
        plot(-1, b, -1, a, c);
    };
    // The octant runs while o > i + 1 (o falls as i rises): its last column by bisection.
    int32_t end = 1;
    for (int32_t hi = r; end < hi;) {
        const int32_t mid = end + (hi - end) / 2;
        if (PairAt(r2, mid).o <= mid + 1) hi = mid;
        else end = mid + 1;
    }
    // Columns before it whose column offset or row offset meets the window, in order.
    std::vector<Columns> visible;
    for (const int64_t* xs : {window.xPlus, window.xMinus})
        for (const int64_t* ys : {window.yPlus, window.yMinus}) {
            const Columns byRow = ColumnsOfOffsets(r2, ys[0], ys[1], 1, end - 1);
            visible.push_back({std::max(byRow.first, xs[0]), std::min(byRow.last, xs[1])});
            const Columns byColumn = ColumnsOfOffsets(r2, xs[0], xs[1], 1, end - 1);
            visible.push_back({std::max(byColumn.first, ys[0]), std::min(byColumn.last, ys[1])});
        }
    std::sort(visible.begin(), visible.end(), [](const Columns& a, const Columns& b) { return a.first < b.first; });
    int64_t done = 0; // the columns up to here were walked
    for (const Columns& c : visible) {
        for (int64_t k = std::max({c.first, done + 1, int64_t{1}}); k <= std::min<int64_t>(c.last, end - 1); ++k) {
            const auto i = static_cast<int32_t>(k);
            const Pair p = PairAt(r2, i);
            outer(i, p.o, p.w, true);
            outer(i, p.o - 1, 255 - p.w, true);
            done = k;
        }
    }
    const int32_t i = end;
    const Pair p = PairAt(r2, i);
    if (p.o <= i) {
        outer(i, p.o, p.w, false);
    } else {
        outer(i, p.o, p.w, true);
        outer(i, p.o - 1, 255 - p.w, false);
    }
}

} // namespace

template <ZuColorOp M>
void ZuBitmap::RasterCircle(const ZuVector2DT<int>& centre, int32_t radius, ZuColor color) noexcept {
    if (indexed_ || !pixels_ || radius < 0) return;
    const ZuRect clip = clip_;
    const int64_t cx = centre.x, cy = centre.y, r = radius;
    if (cx - r > clip.x2 || cx + r < clip.x1 || cy - r > clip.y2 || cy + r < clip.y1) return;
    const ZuSolidPixelOp<M> op(color);
    auto apply = [&](int64_t x, int64_t y, int32_t c) {
        if (x >= clip.x1 && x <= clip.x2 && y >= clip.y1 && y <= clip.y2)
            op.ApplyTo(PixelAt(static_cast<int32_t>(x), static_cast<int32_t>(y)), c);
    };
    if (radius == 0) {
        apply(cx, cy, 255);
        return;
    }
    apply(cx, cy + r, 255);
    apply(cx, cy - r, 255);
    apply(cx + r, cy, 255);
    apply(cx - r, cy, 255);
    WalkOutline(radius, OutlineWindow(clip, cx, cx, cy, cy), [&](int32_t sx, int32_t ix, int32_t sy, int32_t iy, int32_t c) {
        apply(cx + int64_t{sx} * ix, cy + int64_t{sy} * iy, c);
    });
}

template <ZuColorOp M>
void ZuBitmap::RasterFillCircle(const ZuVector2DT<int>& centre, int32_t radius, ZuColor color) noexcept {
    if (indexed_ || !pixels_ || radius <= 0) return;
    const ZuRect clip = clip_;
    const int64_t cx = centre.x, cy = centre.y, r = radius;
    if (cx - r > clip.x2 || cx + r < clip.x1) return;
    if (cy - r > clip.y2 || cy + r < clip.y1) return;
    const ZuSolidPixelOp<M> op(color);
    const double r2 = static_cast<double>(r * r);
    const int64_t first = std::max(-r, clip.y1 - cy), last = std::min(r, clip.y2 - cy);
    // The row's span as offsets from cx, cut to the clip; false when nothing is left.
    auto span = [&](int64_t dy, int64_t& lo, int64_t& hi) {
        const double u = static_cast<double>(static_cast<float>(dy < 0 ? -dy : dy)) - 0.5;
        const float q = static_cast<float>(r2 - u * u);
        if (q < 0.0f) return false;
        const int64_t h = static_cast<int64_t>(static_cast<double>(Root(q)) + 0.5);
        lo = std::max(-h, clip.x1 - cx);
        hi = std::min(h, clip.x2 - cx);
        return hi >= lo;
    };
    auto perPixel = [&](int64_t dy) {
        int64_t lo, hi;
        if (!span(dy, lo, hi)) return;
        ZuColor* row = &PixelAt(0, static_cast<int32_t>(cy + dy));
        for (int64_t dx = lo; dx <= hi; ++dx) op.ApplyTo(row[cx + dx], DiscCoverage(radius, dx, dy));
    };
    int64_t dy = first;
    if (first < 0) perPixel(dy++);
    for (; dy < last; ++dy) {
        int64_t lo, hi;
        if (!span(dy, lo, hi)) continue;
        ZuColor* row = &PixelAt(0, static_cast<int32_t>(cy + dy));
        op.ApplyTo(row[cx + lo], DiscCoverage(radius, lo, dy));
        // The inside at full coverage through the span raster's row routine.
        if (hi - lo >= 2)
            RasterHLine<M>(static_cast<int32_t>(cx + lo + 1), static_cast<int32_t>(cy + dy),
                           static_cast<int32_t>(cx + hi - 1), color);
        if (hi > lo) op.ApplyTo(row[cx + hi], DiscCoverage(radius, hi, dy));
    }
    if (dy <= last) perPixel(last);
}

namespace {

// The effective corner radius: at most half the shorter side, rounded toward zero.
int64_t CornerRadius(const ZuRect& rect, int32_t radius) noexcept {
    const int64_t hw = (int64_t{rect.x2} - rect.x1) / 2, hh = (int64_t{rect.y2} - rect.y1) / 2;
    const int64_t m = std::min(hw, hh);
    return radius >= m ? m : radius;
}

} // namespace

template <ZuColorOp M>
void ZuBitmap::RasterRoundRectangle(const ZuRect& rect, int32_t radius, ZuColor color) noexcept {
    if (indexed_ || !pixels_) return;
    const int64_t r = CornerRadius(rect, radius);
    // A corner of no radius would apply the corner pixels twice: it is the plain outline.
    // An inverted rectangle draws nothing, as the filled forms do (the plain outline would
    // take its corners in either order).
    if (r <= 0) {
        if (rect.x2 >= rect.x1 && rect.y2 >= rect.y1) RasterRectangle<M>(rect, color);
        return;
    }
    const ZuRect clip = clip_;
    const ZuSolidPixelOp<M> op(color);
    const int64_t left = rect.x1, top = rect.y1, right = rect.x2, bottom = rect.y2;
    const int64_t L = left + r, R = right - r, T = top + r, B = bottom - r;
    auto put = [&](int64_t x, int64_t y) { op.ApplyTo(PixelAt(static_cast<int32_t>(x), static_cast<int32_t>(y)), 255); };
    auto apply = [&](int64_t x, int64_t y, int32_t c) {
        if (x >= clip.x1 && x <= clip.x2 && y >= clip.y1 && y <= clip.y2)
            op.ApplyTo(PixelAt(static_cast<int32_t>(x), static_cast<int32_t>(y)), c);
    };
    const int64_t xa = std::max<int64_t>(L, clip.x1), xb = std::min<int64_t>(R - 1, clip.x2);
    const int64_t ya = std::max<int64_t>(T, clip.y1), yb = std::min<int64_t>(B - 1, clip.y2);
    if (top >= clip.y1 && top <= clip.y2)
        for (int64_t x = xa; x <= xb; ++x) put(x, top);
    if (bottom >= clip.y1 && bottom <= clip.y2)
        for (int64_t x = xa; x <= xb; ++x) put(x, bottom);
    if (left >= clip.x1 && left <= clip.x2)
        for (int64_t y = ya; y <= yb; ++y) put(left, y);
    if (right >= clip.x1 && right <= clip.x2)
        for (int64_t y = ya; y <= yb; ++y) put(right, y);
    apply(R, bottom, 255);
    apply(R, top, 255);
    apply(right, B, 255);
    apply(left, B, 255);
    WalkOutline(static_cast<int32_t>(r), OutlineWindow(clip, L, R, T, B), [&](int32_t sx, int32_t ix, int32_t sy, int32_t iy, int32_t c) {
        apply((sx > 0 ? R : L) + int64_t{sx} * ix, (sy > 0 ? B : T) + int64_t{sy} * iy, c);
    });
}

template <ZuColorOp M>
void ZuBitmap::RasterFillRoundRectangle(const ZuRect& rect, int32_t radius, ZuColor color) noexcept {
    if (indexed_ || !pixels_) return;
    const int64_t r = CornerRadius(rect, radius);
    // Without corners the bands would leave out the bottom-right pixel: the plain fill.
    if (r <= 0) {
        RasterFillRectangle<M>(rect.x1, rect.y1, rect.x2, rect.y2, color);
        return;
    }
    const ZuRect clip = clip_;
    const ZuSolidPixelOp<M> op(color);
    const int64_t left = rect.x1, top = rect.y1, right = rect.x2, bottom = rect.y2;
    const int64_t L = left + r, R = right - r, T = top + r, B = bottom - r;
    auto band = [&](int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
        if (x2 < x1 || y2 < y1) return;
        RasterFillRectangle<M>(static_cast<int32_t>(x1), static_cast<int32_t>(y1), static_cast<int32_t>(x2),
                               static_cast<int32_t>(y2), color);
    };
    band(L, top, R - 1, T - 1);
    band(L, B, R - 1, bottom);
    band(left, T, right, B - 1);
    const int64_t r2 = r * r;
    const int32_t ri = static_cast<int32_t>(r);
    // Only the corner rows inside the clip: the upper ones (dy < 0, from T), then the lower.
    const int64_t upperFirst = std::max<int64_t>(-r, clip.y1 - T), upperLast = std::min<int64_t>(-1, clip.y2 - T);
    const int64_t lowerFirst = std::max<int64_t>(0, clip.y1 - B), lowerLast = std::min<int64_t>(r, clip.y2 - B);
    auto cornerRow = [&](int64_t dy) {
        const int64_t y = dy < 0 ? T + dy : B + dy;
        const float u = static_cast<float>(dy < 0 ? -dy : dy);
        const float v = u - 0.5f;
        const float v2 = v * v;
        const float q = static_cast<float>(static_cast<double>(r2) - static_cast<double>(v2));
        // On large radii v^2 rounded to float can pass r^2: the row has no corner pixels.
        if (!(q >= 0.0f)) return;
        const int64_t c = static_cast<int64_t>(static_cast<double>(Root(q)) + static_cast<double>(0.99f));
        ZuColor* row = &PixelAt(0, static_cast<int32_t>(y));
        auto apply = [&](int64_t x, int32_t cov) {
            if (x >= clip.x1 && x <= clip.x2) op.ApplyTo(row[x], cov);
        };
        if (dy == -r || dy == r) {
            for (int64_t dx = std::max<int64_t>(-c, clip.x1 - L); dx <= std::min<int64_t>(-1, clip.x2 - L); ++dx)
                apply(L + dx, DiscCoverage(ri, dx, dy));
            for (int64_t dx = std::max<int64_t>(0, clip.x1 - R); dx <= std::min<int64_t>(c, clip.x2 - R); ++dx)
                apply(R + dx, DiscCoverage(ri, dx, dy));
        } else {
            apply(L - c, DiscCoverage(ri, -c, dy));
            if (c >= 2)
                RasterHLine<M>(static_cast<int32_t>(L - c + 1), static_cast<int32_t>(y), static_cast<int32_t>(L - 1),
                               color);
            if (c >= 1)
                RasterHLine<M>(static_cast<int32_t>(R), static_cast<int32_t>(y), static_cast<int32_t>(R + c - 1), color);
            apply(R + c, DiscCoverage(ri, c, dy));
        }
    };
    for (int64_t dy = upperFirst; dy <= upperLast; ++dy) cornerRow(dy);
    for (int64_t dy = lowerFirst; dy <= lowerLast; ++dy) cornerRow(dy);
}

#define ZU_RASTER_CIRCLES(M)                                                                             \
    template void ZuBitmap::RasterCircle<M>(const ZuVector2DT<int>&, int32_t, ZuColor) noexcept;       \
    template void ZuBitmap::RasterFillCircle<M>(const ZuVector2DT<int>&, int32_t, ZuColor) noexcept;   \
    template void ZuBitmap::RasterRoundRectangle<M>(const ZuRect&, int32_t, ZuColor) noexcept;         \
    template void ZuBitmap::RasterFillRoundRectangle<M>(const ZuRect&, int32_t, ZuColor) noexcept;

ZU_RASTER_CIRCLES(ZuColorOp::Alphablend)
ZU_RASTER_CIRCLES(ZuColorOp::Modulate)
ZU_RASTER_CIRCLES(ZuColorOp::Copy)
ZU_RASTER_CIRCLES(ZuColorOp::Overlay)
ZU_RASTER_CIRCLES(ZuColorOp::Color)
ZU_RASTER_CIRCLES(ZuColorOp::Invert)
ZU_RASTER_CIRCLES(ZuColorOp::Add)
ZU_RASTER_CIRCLES(ZuColorOp::Subtract)
ZU_RASTER_CIRCLES(ZuColorOp::Lighten)
ZU_RASTER_CIRCLES(ZuColorOp::Darken)
ZU_RASTER_CIRCLES(ZuColorOp::Difference)
ZU_RASTER_CIRCLES(ZuColorOp::IncContrast)
ZU_RASTER_CIRCLES(ZuColorOp::DecContrast)
ZU_RASTER_CIRCLES(ZuColorOp::LightenByContrast)
ZU_RASTER_CIRCLES(ZuColorOp::DarkenByContrast)
ZU_RASTER_CIRCLES(ZuColorOp::AddAndOverflow)
