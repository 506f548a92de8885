// The integer line rasters of every blend mode and the stippled line. The segment is clipped
// before the walk; the neighbours, and end points that the clipper's truncating division
// leaves just outside, are still tested pixel by pixel.
#include "graphics/images/ZuBitmap.h"
#include "graphics/raster/ZuClipLine.h"
#include "graphics/raster/ZuPixelOps.h"

#include <cstdint>
#include <cstdlib>

namespace {

// Walks the clipped segment and hands every pixel inside the clip to plot(x, y, coverage):
// the main pixel, then its neighbour when it has coverage, the end point last. The decision
// value E is checked against 0 with "E = 0 advances"; t = 256 (E + D) / 2D, truncating, is
// the ideal line's offset from the main pixel in 1/256 pixel (-128..127).
template <typename Plot>
void WalkLine(const ZuRect& clip, int32_t x1, int32_t y1, int32_t x2, int32_t y2, Plot&& plot) noexcept {
    ZuVector2DT<int> p{x1, y1}, q{x2, y2};
    if (!ZuClipLine(clip, p, q)) return;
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
        while (x != q.x) {
            const int32_t t = static_cast<int32_t>(256 * (e + adx) / (2 * adx));
            const int32_t m = t < 0 ? -t : t;
            if (inside(x, y)) plot(x, y, 255 - m);
            if (m > 0) {
                const int32_t ny = t > 0 ? y + sy : y - sy;
                if (inside(x, ny)) plot(x, ny, m);
            }
            e += 2 * ady;
            if (e >= 0) {
                e -= 2 * adx;
                y += sy;
            }
            x += sx;
        }
    } else {
        if (sx == 0) sx = 1;
        int64_t e = -ady;
        while (y != q.y) {
            const int32_t t = static_cast<int32_t>(256 * (e + ady) / (2 * ady));
            const int32_t m = t < 0 ? -t : t;
            if (inside(x, y)) plot(x, y, 255 - m);
            if (m > 0) {
                const int32_t nx = t > 0 ? x + sx : x - sx;
                if (inside(nx, y)) plot(nx, y, m);
            }
            e += 2 * adx;
            if (e >= 0) {
                e -= 2 * ady;
                x += sx;
            }
            y += sy;
        }
    }
    if (inside(x, y)) plot(x, y, 255);
}

} // namespace

template <ZuColorOp M>
void ZuBitmap::RasterLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZuColor color) noexcept {
    if (indexed_ || !pixels_) return;
    // Copy writes the colour with alpha ((A + 1) x coverage) >> 8 and AddAndOverflow ignores
    // the coverage: both are what the solid operation of their mode does.
    const ZuSolidPixelOp<M> op(color);
    WalkLine(clip_, x1, y1, x2, y2, [&](int32_t x, int32_t y, int32_t coverage) { op.ApplyTo(PixelAt(x, y), coverage); });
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
