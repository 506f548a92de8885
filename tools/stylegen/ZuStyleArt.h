#pragma once

// The drawing of the built-in style's pictures: shapes drawn four times larger on a ZuBitmap
// and averaged down, so that small icons get smooth edges from the whole-pixel rasters.

#include "graphics/images/ZuBitmap.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ZuStyleArt {

using Point = std::pair<double, double>;

class Canvas {
public:
    Canvas(int32_t width, int32_t height);

    // Coordinates are in final pixels (0..width, 0..height: pixel centres at .5).
    void Polygon(const std::vector<Point>& points, ZuColor color);
    void Rect(double x1, double y1, double x2, double y2, ZuColor color);
    void Disc(double cx, double cy, double radius, ZuColor color);
    // Clears the shape to transparent (holes).
    void EraseDisc(double cx, double cy, double radius);
    void EraseRect(double x1, double y1, double x2, double y2);
    void ErasePolygon(const std::vector<Point>& points);
    // A stroke of the width with round joints and ends.
    void Line(double x1, double y1, double x2, double y2, double width, ZuColor color);
    void Polyline(const std::vector<Point>& points, double width, ZuColor color);
    void Ring(double cx, double cy, double radius, double width, ZuColor color);
    // Angles in degrees, 0 at the right, counter-clockwise (screen y grows downwards).
    void Arc(double cx, double cy, double radius, double from, double to, double width, ZuColor color);
    void Frame(double x1, double y1, double x2, double y2, double width, ZuColor color);

    // The picture at its final size.
    ZuBitmap Result() const;

private:
    int32_t S(double v) const;
    std::vector<ZuVector2DT<int>> Scaled(const std::vector<Point>& points) const;

    ZuBitmap& Begin();
    void Over();

    int32_t width_, height_;
    ZuBitmap big_, shape_;
};

// An uncompressed 32-bit true-colour TGA with top-left origin and 8 alpha bits.
std::string Tga(const ZuBitmap& bitmap);

} // namespace ZuStyleArt
