// The integer line rasters of every blend mode and the stippled line. The segment is clipped
// before the walk; the neighbours, and end points that the clipper's truncating division
// leaves just outside, are still tested pixel by pixel. Lines along one axis go to the span
// and column rasters.
#include "graphics/images/ZuBitmap.h"
#include "graphics/raster/ZuClipLine.h"
#include "graphics/raster/ZuPixelOps.h"

#include <cstdint>
#include <cstdlib>

namespace {

// The split t = 256 (E + a) / 2a of a walk along an axis of length a with minor length b,
// truncated toward zero, kept step by step: the numerator starts at 0, grows by 512 b per
// step and falls by 512 a = 256 x 2a on each advance. It is held as a floor quotient and a
// remainder 0 <= rem < 2a, so no step divides.
class Split {
public:
    Split(int64_t a, int64_t b) noexcept
        : den_(2 * a), growQ_(a > 0 ? (512 * b) / den_ : 0), growR_(a > 0 ? (512 * b) % den_ : 0) {}
    int32_t Value() const noexcept { return static_cast<int32_t>(quot_ + (quot_ < 0 && rem_ != 0 ? 1 : 0)); }
    void Step() noexcept {
        quot_ += growQ_;
        rem_ += growR_;
        if (rem_ >= den_) {
            rem_ -= den_;
            ++quot_;
        }
    }
    void Advance() noexcept { quot_ -= 256; }

private:
    int64_t den_, growQ_, growR_, quot_ = 0, rem_ = 0;
};

// Walks the clipped segment p..q and hands every pixel inside the clip to plot(x, y,
// coverage): the main pixel, then its neighbour when it has coverage, the end point last. The
// decision value E is checked against 0 with "E = 0 advances"; t (Split) is the ideal line's
// offset from the main pixel in 1/256 pixel (-128..127).
template <typename Plot>
void WalkClipped(const ZuRect& clip, ZuVector2DT<int> p, ZuVector2DT<int> q, Plot&& plot) noexcept {
    auto inside = [&clip](int32_t x, int32_t y) {
        return x >= clip.x1 && x <= clip.x2 && y >= clip.y1 && y <= clip.y2;
    };
    // Clipped coordinates fit 32 bits; the terms below may not.
    const int64_t dx = int64_t{q.x} - p.x, dy = int64_t{q.y} - p.y;
    const int64_t adx = std::llabs(dx), ady = std::llabs(dy);
    int32_t sx = dx > 0 ? 1 : (dx < 0 ? -1 : 0), sy = dy > 0 ? 1 : (dy < 0 ? -1 : 0);
    int32_t x = p.x, y = p.y;
    if (ady < adx) {
        if (sy == 0) sy = 1;
        int64_t e = -adx;
        Split split(adx, ady);
        while (x != q.x) {
            const int32_t t = split.Value();
            const int32_t m = t < 0 ? -t : t;
            if (inside(x, y)) plot(x, y, 255 - m);
            if (m > 0) {
                const int32_t ny = t > 0 ? y + sy : y - sy;
                if (inside(x, ny)) plot(x, ny, m);
            }
            e += 2 * ady;
            split.Step();
            if (e >= 0) {
                e -= 2 * adx;
                split.Advance();
                y += sy;
            }
            x += sx;
        }
    } else {
        if (sx == 0) sx = 1;
        int64_t e = -ady;
        Split split(ady, adx);
        while (y != q.y) {
            const int32_t t = split.Value();
            const int32_t m = t < 0 ? -t : t;
            if (inside(x, y)) plot(x, y, 255 - m);
            if (m > 0) {
                const int32_t nx = t > 0 ? x + sx : x - sx;
                if (inside(nx, y)) plot(nx, y, m);
            }
            e += 2 * adx;
            split.Step();
            if (e >= 0) {
                e -= 2 * ady;
                split.Advance();
                x += sx;
            }
            y += sy;
        }
    }
    if (inside(x, y)) plot(x, y, 255);
}

template <typename Plot>
void WalkLine(const ZuRect& clip, int32_t x1, int32_t y1, int32_t x2, int32_t y2, Plot&& plot) noexcept {
    ZuVector2DT<int> p{x1, y1}, q{x2, y2};
    if (!ZuClipLine(clip, p, q)) return;
    WalkClipped(clip, p, q, plot);
}

} // namespace

template <ZuColorOp M>
void ZuBitmap::RasterLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZuColor color) noexcept {
    if (indexed_ || !pixels_) return;
    // Copy writes the colour with alpha ((A + 1) x coverage) >> 8 and AddAndOverflow ignores
    // the coverage: both are what the solid operation of their mode does.
    ZuVector2DT<int> p{x1, y1}, q{x2, y2};
    if (!ZuClipLine(clip_, p, q)) return;
    // A line along one axis lights each of its pixels in the clip once at full coverage and no
    // neighbour: the span and column rasters do the same.
    if (p.y == q.y) {
        RasterHLine<M>(p.x, p.y, q.x, color);
        return;
    }
    if (p.x == q.x) {
        RasterVLine<M>(p.x, p.y, q.y, color);
        return;
    }
    const ZuSolidPixelOp<M> op(color);
    WalkClipped(clip_, p, q, [&](int32_t x, int32_t y, int32_t coverage) { op.ApplyTo(PixelAt(x, y), coverage); });
}

template <ZuColorOp M>
void ZuBitmap::RasterLineTo(const ZuVector2DT<int>& point, ZuColor color) noexcept {
    if (point.x == pen_.x && point.y == pen_.y) return;
    RasterLine<M>(pen_.x, pen_.y, point.x, point.y, color);
    pen_.x = point.x;
    pen_.y = point.y;
}

template <ZuColorOp M>
void ZuBitmap::RasterPolyLine(const ZuPointList& points, ZuColor color) noexcept {
    if (points.Count() <= 0) return;
    pen_.x = points[0].x;
    pen_.y = points[0].y;
    for (int32_t i = 1; i < points.Count(); ++i) RasterLineTo<M>(points[i], color);
}

void ZuBitmap::RasterStippledLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZuColor even,
                                  ZuColor odd) noexcept {
    if (indexed_ || !pixels_) return;
    const ZuCheckerPixelOp op(even, odd);
    WalkLine(clip_, x1, y1, x2, y2, [&](int32_t x, int32_t y, int32_t) { op.ApplyTo(PixelAt(x, y), x, y); });
}

#define ZU_RASTER_LINES(M)                                                                                      \
    template void ZuBitmap::RasterLine<M>(int32_t, int32_t, int32_t, int32_t, ZuColor) noexcept;             \
    template void ZuBitmap::RasterLineTo<M>(const ZuVector2DT<int>&, ZuColor) noexcept;                      \
    template void ZuBitmap::RasterPolyLine<M>(const ZuPointList&, ZuColor) noexcept;

ZU_RASTER_LINES(ZuColorOp::Alphablend)
ZU_RASTER_LINES(ZuColorOp::Modulate)
ZU_RASTER_LINES(ZuColorOp::Copy)
ZU_RASTER_LINES(ZuColorOp::Overlay)
ZU_RASTER_LINES(ZuColorOp::Color)
ZU_RASTER_LINES(ZuColorOp::Invert)
ZU_RASTER_LINES(ZuColorOp::Add)
ZU_RASTER_LINES(ZuColorOp::Subtract)
ZU_RASTER_LINES(ZuColorOp::Lighten)
ZU_RASTER_LINES(ZuColorOp::Darken)
ZU_RASTER_LINES(ZuColorOp::Difference)
ZU_RASTER_LINES(ZuColorOp::IncContrast)
ZU_RASTER_LINES(ZuColorOp::DecContrast)
ZU_RASTER_LINES(ZuColorOp::LightenByContrast)
ZU_RASTER_LINES(ZuColorOp::DarkenByContrast)
ZU_RASTER_LINES(ZuColorOp::AddAndOverflow)
