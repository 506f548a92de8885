// The anti-aliased line rasters of every blend mode: a walk of samples one pixel length
// apart, each shared over its four pixels with bilinear weights out of 255.
#include "graphics/images/ZuBitmap.h"
#include "graphics/raster/ZuPixelOps.h"

#include <cmath>
#include <cstdint>

namespace {

// The walk's end is pushed out by the smallest normal float so that a sample landing on the
// end point is still drawn.
constexpr double Epsilon = static_cast<double>(1.2e-38f);

} // namespace

// Steps a unit vector from one end of the clipped segment to the other and blends each sample into
// the pixels around it. Indexed bitmaps and bitmaps without pixels are left untouched.
template <ZuColorOp M>
void ZuBitmap::RasterLineF(double x1, double y1, double x2, double y2, ZuColor color) noexcept {
    if (indexed_ || !pixels_) return;
    ZuVector2DT<double> p{x1, y1}, q{x2, y2};
    if (!ClipLineF(p, q)) return;
    const double dx = q.x - p.x, dy = q.y - p.y;
    const double length = std::sqrt(dx * dx + dy * dy);
    // These defaults serve a segment of zero length: the walk along x draws one sample, then steps
    // past its limit.
    double ux = 1.0, uy = 0.0;
    if (length != 0.0) {
        const double inv = 1.0 / length;
        ux = inv * dx;
        uy = inv * dy;
    }
    const ZuSolidPixelOp<M> op(color);
    const ZuRect clip = clip_;
    // A sample inside the clip can still have its right or lower neighbour outside, so each pixel
    // is tested here, with both clip edges inclusive.
    auto plot = [&](int32_t x, int32_t y, int32_t w) {
        if (w != 0 && x >= clip.x1 && x <= clip.x2 && y >= clip.y1 && y <= clip.y2) op.ApplyTo(PixelAt(x, y), w);
    };
    auto splat = [&](double x, double y) {
        const int32_t c = static_cast<int32_t>(x), f = static_cast<int32_t>(y);
        // At x = 10.5, y = 4.0 this gives fx = 127, fy = 0: pixel 11 gets (128 * 255) >> 8 = 127,
        // pixel 10 gets (129 * 255) >> 8 = 128, and row 5 gets 0.
        const int32_t fx = static_cast<int32_t>((x - c) * 255.0), fy = static_cast<int32_t>((y - f) * 255.0);
        plot(c + 1, f + 1, ((fx + 1) * fy) >> 8);
        plot(c + 1, f, ((fx + 1) * (255 - fy)) >> 8);
        plot(c, f + 1, ((256 - fx) * fy) >> 8);
        plot(c, f, ((256 - fx) * (255 - fy)) >> 8);
    };
    // A nearly vertical line is measured along y, since x barely moves per step and, with ux at 0,
    // a loop bounded by x would never end.
    if (std::fabs(ux) < 0.001) {
        double x = p.x, y = p.y, sx = ux, sy = uy, limit = q.y + Epsilon;
        // The loop below needs y to rise, so an upward line is walked from its other end with the
        // step negated.
        if (q.y < p.y) {
            x = q.x;
            y = q.y;
            sx = -ux;
            sy = -uy;
            limit = p.y + Epsilon;
        }
        if (y > limit) return;
        do {
            splat(x, y);
            x += sx;
            y += sy;
        } while (y <= limit);
    } else {
        double x = p.x, y = p.y;
        const double limit = q.x + Epsilon;
        if (x > limit) return;
        do {
            splat(x, y);
            x += ux;
            y += uy;
        } while (x <= limit);
    }
}

template <ZuColorOp M>
void ZuBitmap::RasterLineToF(const ZuVector2DT<double>& point, ZuColor color) noexcept {
    // A point equal to the pen draws nothing, not even a single sample.
    if (std::fabs(pen_.fx - point.x) < 1e-50 && std::fabs(pen_.fy - point.y) < 1e-50) return;
    RasterLineF<M>(pen_.fx, pen_.fy, point.x, point.y, color);
    // The pen moves to the unclipped point even when nothing was drawn, so the next segment starts
    // from the true vertex.
    pen_.fx = point.x;
    pen_.fy = point.y;
}

// The template bodies are defined in this source file, so other sources can link only to the modes
// instantiated here; a new mode needs its own line below.
#define ZU_RASTER_LINES_F(M)                                                                         \
    template void ZuBitmap::RasterLineF<M>(double, double, double, double, ZuColor) noexcept;      \
    template void ZuBitmap::RasterLineToF<M>(const ZuVector2DT<double>&, ZuColor) noexcept;

ZU_RASTER_LINES_F(ZuColorOp::Alphablend)
ZU_RASTER_LINES_F(ZuColorOp::Modulate)
ZU_RASTER_LINES_F(ZuColorOp::Copy)
ZU_RASTER_LINES_F(ZuColorOp::Overlay)
ZU_RASTER_LINES_F(ZuColorOp::Color)
ZU_RASTER_LINES_F(ZuColorOp::Invert)
ZU_RASTER_LINES_F(ZuColorOp::Add)
ZU_RASTER_LINES_F(ZuColorOp::Subtract)
ZU_RASTER_LINES_F(ZuColorOp::Lighten)
ZU_RASTER_LINES_F(ZuColorOp::Darken)
ZU_RASTER_LINES_F(ZuColorOp::Difference)
ZU_RASTER_LINES_F(ZuColorOp::IncContrast)
ZU_RASTER_LINES_F(ZuColorOp::DecContrast)
ZU_RASTER_LINES_F(ZuColorOp::LightenByContrast)
ZU_RASTER_LINES_F(ZuColorOp::DarkenByContrast)
ZU_RASTER_LINES_F(ZuColorOp::AddAndOverflow)
