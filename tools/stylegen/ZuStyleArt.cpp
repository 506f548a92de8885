/*
 * Paints shapes on a raster four times as wide and high as the picture, then averages each block
 * of 16 samples into one pixel, which softens the edges. A filled shape is drawn alone on a
 * cleared scratch raster and blended over the picture so far, while an erased shape is written
 * straight into the picture. Strokes, arcs, rings and frames break down into those filled shapes.
 * Order matters: a later shape covers an earlier one, and an erase removes just what was there
 * before it.
 */
#include "tools/stylegen/ZuStyleArt.h"

#include "graphics/ZuPointList.h"

#include <cmath>

namespace ZuStyleArt {

namespace {
constexpr int32_t kScale = 4;
constexpr double kPi = 3.14159265358979323846;
constexpr ZuColor kClear(0, 0, 0, 0);
} // namespace

Canvas::Canvas(int32_t width, int32_t height)
    : width_(width), height_(height), big_(width * kScale, height * kScale), shape_(width * kScale, height * kScale) {
    big_.ResetClip();
    big_.Fill(kClear);
    shape_.ResetClip();
    shape_.Fill(kClear);
}

// The rasters keep the target's alpha: a shape is drawn alone, then laid over the picture.
ZuBitmap& Canvas::Begin() {
    shape_.Fill(kClear);
    return shape_;
}

void Canvas::Over() {
    const size_t n = size_t(big_.GetWidth()) * size_t(big_.GetHeight());
    ZuColor* d = big_.Pixels();
    const ZuColor* s = shape_.Pixels();
    for (size_t i = 0; i < n; ++i) {
        const uint32_t sa = s[i].A;
        if (sa == 0) continue;
        // The shape hides part of what lies below: alpha 128 over opaque gives da = 255 * 127 /
        // 255 = 127 and a = 255. The skip above keeps a over zero, so mix can divide by it.
        const uint32_t da = d[i].A * (255 - sa) / 255, a = sa + da;
        auto mix = [&](uint8_t sc, uint8_t dc) { return uint8_t((sc * sa + dc * da + a / 2) / a); };
        d[i] = ZuColor(mix(s[i].B, d[i].B), mix(s[i].G, d[i].G), mix(s[i].R, d[i].R), uint8_t(a));
    }
}

// Rounds to the nearest quarter pixel, so 7.2 becomes sample 29 and is drawn at 7.25.
int32_t Canvas::S(double v) const { return static_cast<int32_t>(std::lround(v * kScale)); }

std::vector<ZuVector2DT<int>> Canvas::Scaled(const std::vector<Point>& points) const {
    std::vector<ZuVector2DT<int>> out;
    for (const Point& p : points) out.push_back(ZuVector2DT<int>{S(p.first), S(p.second)});
    return out;
}

void Canvas::Polygon(const std::vector<Point>& points, ZuColor color) {
    ZuPointList list;
    for (const auto& p : Scaled(points)) list.Append(p);
    Begin().RasterFillPolygon<ZuColorOp::Copy>(list, color);
    Over();
}

void Canvas::ErasePolygon(const std::vector<Point>& points) {
    ZuPointList list;
    for (const auto& p : Scaled(points)) list.Append(p);
    // Goes round Begin and Over, since Over skips samples of alpha 0 and a transparent shape would
    // change nothing.
    big_.RasterFillPolygon<ZuColorOp::Copy>(list, kClear);
}

void Canvas::Rect(double x1, double y1, double x2, double y2, ZuColor color) {
    // The raster's far edges are inclusive, hence the - 1: a Rect from 2 to 14 fills samples 8 to
    // 55, which is 12 whole pixels, and rectangles sharing an edge do not overlap.
    Begin().RasterFillRectangle<ZuColorOp::Copy>(S(x1), S(y1), S(x2) - 1, S(y2) - 1, color);
    Over();
}

void Canvas::EraseRect(double x1, double y1, double x2, double y2) {
    big_.RasterFillRectangle<ZuColorOp::Copy>(S(x1), S(y1), S(x2) - 1, S(y2) - 1, kClear);
}

void Canvas::Disc(double cx, double cy, double radius, ZuColor color) {
    Begin().RasterFillCircle<ZuColorOp::Copy>(ZuVector2DT<int>{S(cx), S(cy)}, S(radius), color);
    Over();
}

void Canvas::EraseDisc(double cx, double cy, double radius) {
    big_.RasterFillCircle<ZuColorOp::Copy>(ZuVector2DT<int>{S(cx), S(cy)}, S(radius), kClear);
}

void Canvas::Line(double x1, double y1, double x2, double y2, double width, ZuColor color) {
    const double dx = x2 - x1, dy = y2 - y1, length = std::hypot(dx, dy);
    const double h = width / 2.0;
    // A line of no length has no direction to divide by; it skips the body and leaves a dot from
    // the two discs.
    if (length > 1e-9) {
        const double nx = -dy / length * h, ny = dx / length * h;
        Polygon({{x1 + nx, y1 + ny}, {x2 + nx, y2 + ny}, {x2 - nx, y2 - ny}, {x1 - nx, y1 - ny}}, color);
    }
    Disc(x1, y1, h, color);
    Disc(x2, y2, h, color);
}

void Canvas::Polyline(const std::vector<Point>& points, double width, ZuColor color) {
    for (size_t i = 1; i < points.size(); ++i)
        Line(points[i - 1].first, points[i - 1].second, points[i].first, points[i].second, width, color);
}

void Canvas::Arc(double cx, double cy, double radius, double from, double to, double width, ZuColor color) {
    std::vector<Point> points;
    // One chord for about 10 degrees and at least four, so a full ring gets 36. If from exceeds
    // to, the sweep runs clockwise.
    const int steps = std::max(4, static_cast<int>(std::fabs(to - from) / 10.0));
    for (int i = 0; i <= steps; ++i) {
        const double a = (from + (to - from) * i / steps) * kPi / 180.0;
        points.push_back({cx + radius * std::cos(a), cy - radius * std::sin(a)});
    }
    Polyline(points, width, color);
}

void Canvas::Ring(double cx, double cy, double radius, double width, ZuColor color) {
    Arc(cx, cy, radius, 0.0, 360.0, width, color);
}

void Canvas::Frame(double x1, double y1, double x2, double y2, double width, ZuColor color) {
    // Top and bottom take the corners and the sides fit between them, so a translucent colour is
    // not laid twice there.
    Rect(x1, y1, x2, y1 + width, color);
    Rect(x1, y2 - width, x2, y2, color);
    Rect(x1, y1 + width, x1 + width, y2 - width, color);
    Rect(x2 - width, y1 + width, x2, y2 - width, color);
}

ZuBitmap Canvas::Result() const {
    ZuBitmap out(width_, height_);
    const ZuColor* src = big_.Pixels();
    ZuColor* dst = out.Pixels();
    const int32_t stride = width_ * kScale;
    for (int32_t y = 0; y < height_; ++y)
        for (int32_t x = 0; x < width_; ++x) {
            // Alpha-weighted mean of the block, so transparent samples lend no colour.
            uint32_t a = 0, r = 0, g = 0, b = 0;
            for (int32_t j = 0; j < kScale; ++j)
                for (int32_t i = 0; i < kScale; ++i) {
                    const ZuColor& c = src[(y * kScale + j) * stride + x * kScale + i];
                    a += c.A;
                    r += uint32_t(c.R) * c.A;
                    g += uint32_t(c.G) * c.A;
                    b += uint32_t(c.B) * c.A;
                }
            ZuColor& o = dst[y * width_ + x];
            if (a == 0) {
                o = kClear;
                continue;
            }
            // With 4 of 16 samples opaque, a is 1020: dividing the colour sums by it keeps the
            // full colour, and the alpha becomes (1020 + 8) / 16 = 64.
            o = ZuColor(uint8_t((b + a / 2) / a), uint8_t((g + a / 2) / a), uint8_t((r + a / 2) / a),
                        uint8_t((a + kScale * kScale / 2) / (kScale * kScale)));
        }
    return out;
}

std::string Tga(const ZuBitmap& bitmap) {
    const int32_t w = bitmap.GetWidth(), h = bitmap.GetHeight();
    std::string t(18, '\0');
    t[2] = 2; // uncompressed true colour
    // Sizes are stored low byte first in two bytes, so neither may exceed 65535.
    t[12] = char(w & 0xFF), t[13] = char(w >> 8);
    t[14] = char(h & 0xFF), t[15] = char(h >> 8);
    t[16] = 32;
    t[17] = 0x28; // top-left origin, 8 alpha bits
    const ZuColor* p = bitmap.Pixels();
    for (int32_t i = 0; i < w * h; ++i) t.append({char(p[i].B), char(p[i].G), char(p[i].R), char(p[i].A)});
    return t;
}

} // namespace ZuStyleArt
