#pragma once

// Helpers of the benchmarks that draw a scene with cairo as their reference.

#include "graphics/images/ZuBitmap.h"

#include <cairo.h>

#include <cmath>

namespace BenchCairo {

// A cairo surface holding the bitmap's pixels premultiplied, as cairo keeps them.
inline cairo_surface_t* Premultiplied(const ZuBitmap& b) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, b.GetWidth(), b.GetHeight());
    cairo_surface_flush(s);
    auto* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < b.GetHeight(); ++y)
        ZuBitmap::Premultiply(&b.PixelAt(0, y), reinterpret_cast<ZuColor*>(data + y * stride), b.GetWidth());
    cairo_surface_mark_dirty(s);
    return s;
}

inline void Rgba(cairo_t* cr, ZuColor c) {
    cairo_set_source_rgba(cr, c.R / 255.0, c.G / 255.0, c.B / 255.0, c.A / 255.0);
}

inline void RoundedPath(cairo_t* cr, double x1, double y1, double x2, double y2, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x2 - r, y1 + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x2 - r, y2 - r, r, 0, M_PI / 2);
    cairo_arc(cr, x1 + r, y2 - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x1 + r, y1 + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

} // namespace BenchCairo
