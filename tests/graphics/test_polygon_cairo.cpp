// The polygon fill against cairo's non-antialiased fill of random convex polygons whose
// vertices lie at pixel centres: every pixel cairo fills is filled here too (this fill draws
// both ends of every span), and a pixel filled only here lies on the polygon's boundary (at
// most two pixels from where the boundary crosses its row: a crossing is truncated by up to
// one pixel, and a right-hand boundary through a vertex takes the pixel beyond it). Concave
// polygons are left to the model: there the span rule pairs crossings by direction and by
// equal x, which no sampling rule reproduces.
#include "graphics/draw/ZuDrawerToZuBitmap.h"
#include "graphics/images/ZuBitmap.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

namespace {

constexpr int W = 80, H = 64;
using Pt = ZuVector2DT<int>;

// Horizontal distance from (x, y) to the nearest crossing of the boundary with row y.
double RowDistance(const std::vector<Pt>& pts, int x, int y) {
    double nearest = 1e9;
    for (size_t i = 0; i < pts.size(); ++i) {
        const Pt &a = pts[i], &b = pts[(i + 1) % pts.size()];
        if (y < std::min(a.y, b.y) || y > std::max(a.y, b.y)) continue;
        if (a.y == b.y) { // a horizontal edge lies on its row
            nearest = std::min(nearest, std::max({0.0, double(std::min(a.x, b.x) - x), double(x - std::max(a.x, b.x))}));
            continue;
        }
        const double cross = a.x + double(b.x - a.x) * (y - a.y) / (b.y - a.y);
        nearest = std::min(nearest, std::abs(x - cross));
    }
    return nearest;
}

int64_t Cross(const Pt& o, const Pt& a, const Pt& b) {
    return int64_t{a.x - o.x} * (b.y - o.y) - int64_t{a.y - o.y} * (b.x - o.x);
}

// The convex hull of random points (monotone chain; collinear points dropped).
std::vector<Pt> RandomConvexPolygon(std::mt19937& rng) {
    std::uniform_int_distribution<int> count(3, 20), x(2, W - 3), y(2, H - 3);
    std::vector<Pt> p(count(rng));
    for (Pt& q : p) q = {x(rng), y(rng)};
    std::sort(p.begin(), p.end(), [](const Pt& a, const Pt& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    std::vector<Pt> hull(2 * p.size());
    size_t k = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && Cross(hull[k - 2], hull[k - 1], p[i]) <= 0) --k;
        hull[k++] = p[i];
    }
    for (size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && Cross(hull[k - 2], hull[k - 1], p[i - 1]) <= 0) --k;
        hull[k++] = p[i - 1];
    }
    hull.resize(k > 0 ? k - 1 : 0);
    return hull;
}

TEST(PolygonFillAgainstCairo, CoversCairosPixelsAndAddsOnlyBoundaryPixels) {
    std::mt19937 rng(3905);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, W, H);
    ASSERT_EQ(cairo_surface_status(surface), CAIRO_STATUS_SUCCESS);
    const int stride = cairo_image_surface_get_stride(surface);
    int failures = 0;
    for (int iter = 0; iter < 400 && failures < 5; ++iter) {
        const std::vector<Pt> pts = RandomConvexPolygon(rng);
        if (pts.size() < 3) continue;

        cairo_t* cr = cairo_create(surface);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        cairo_move_to(cr, pts[0].x + 0.5, pts[0].y + 0.5);
        for (size_t i = 1; i < pts.size(); ++i) cairo_line_to(cr, pts[i].x + 0.5, pts[i].y + 0.5);
        cairo_close_path(cr);
        cairo_set_source_rgba(cr, 0, 0, 0, 1);
        cairo_fill(cr);
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        const unsigned char* ref = cairo_image_surface_get_data(surface);

        ZuBitmap b(W, H);
        b.Fill(ZuColor(0, 0, 0, 0));
        ZuDrawerToZuBitmap d(&b);
        ZuPointList list;
        for (const Pt& p : pts) list.Append(p);
        d.FillPolygon(&list, ZuColor(255, 255, 255, 255), ZuColorOp::Copy);

        for (int y = 0; y < H && failures < 5; ++y)
            for (int x = 0; x < W; ++x) {
                const bool theirs = ref[y * stride + x] != 0, ours = b.PixelAt(x, y).A != 0;
                if (theirs && !ours) {
                    ADD_FAILURE() << "polygon " << iter << ": cairo fills (" << x << ", " << y << ") and this fill not";
                    ++failures;
                    break;
                }
                if (ours && !theirs) {
                    const double nearest = RowDistance(pts, x, y);
                    if (nearest > 2.0) {
                        ADD_FAILURE() << "polygon " << iter << ": (" << x << ", " << y << ") filled only here, "
                                      << nearest << " px from the boundary along the row";
                        ++failures;
                        break;
                    }
                }
            }
    }
    cairo_surface_destroy(surface);
}

} // namespace
