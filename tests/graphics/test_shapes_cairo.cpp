// Discs, circle outlines and anti-aliased lines against cairo's antialiased rendering: the
// ink they lay down and where it lies, not the exact bytes.
#include "graphics/images/ZuBitmap.h"
#include "ZuBitmapTestSupport.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using ZuTest::White;

constexpr int N = 160;

// Cairo's coverage of a path on an 8-bit mask, row by row.
template <typename Path>
std::vector<int> CairoMask(Path&& path) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, N, N);
    cairo_t* cr = cairo_create(s);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
    path(cr);
    cairo_surface_flush(s);
    std::vector<int> out(N * N);
    const unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) out[y * N + x] = data[y * stride + x];
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    return out;
}

// Our coverage, read as the alpha Copy writes over a transparent bitmap.
template <typename Draw>
std::vector<int> OurMask(Draw&& draw) {
    ZuBitmap b(N, N);
    b.Fill(ZuColor(0, 0, 0, 0));
    draw(b);
    std::vector<int> out(N * N);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) out[y * N + x] = b.PixelAt(x, y).A;
    return out;
}

double Total(const std::vector<int>& m) {
    double t = 0;
    for (int v : m) t += v;
    return t;
}

TEST(ShapesAgainstCairo, DiscInkWithinTwoPercent) {
    for (int r : {4, 5, 8, 13, 21, 34, 60}) {
        const int c = 80;
        const auto ours = OurMask([&](ZuBitmap& b) { b.RasterFillCircle<ZuColorOp::Copy>({c, c}, r, White); });
        const auto ref = CairoMask([&](cairo_t* cr) {
            cairo_arc(cr, c + 0.5, c + 0.5, r + 0.5, 0, 2 * M_PI);
            cairo_fill(cr);
        });
        EXPECT_NEAR(Total(ours) / Total(ref), 1.0, 0.02) << "r " << r;
        // Away from the rim both agree that a pixel is inside or outside.
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < N; ++x) {
                const double d = std::hypot(x - c, y - c);
                if (d < r - 1.5 || d > r + 2.5) {
                    EXPECT_NEAR(ours[y * N + x], ref[y * N + x], 1) << x << "," << y;
                }
            }
    }
}

TEST(ShapesAgainstCairo, OutlineRadiusAndInk) {
    for (int r : {3, 6, 10, 25, 50, 70}) {
        const int c = 80;
        const auto ours = OurMask([&](ZuBitmap& b) { b.RasterCircle<ZuColorOp::Copy>({c, c}, r, White); });
        double weight = 0, moment = 0;
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < N; ++x) {
                weight += ours[y * N + x];
                moment += ours[y * N + x] * std::hypot(x - c, y - c);
            }
        // The pairs share their pixel by where the ideal circle passes between them.
        EXPECT_NEAR(moment / weight, r, 0.05) << "r " << r;
        const auto ref = CairoMask([&](cairo_t* cr) {
            cairo_set_line_width(cr, 1);
            cairo_arc(cr, c + 0.5, c + 0.5, r, 0, 2 * M_PI);
            cairo_stroke(cr);
        });
        // A full pixel per column or row of each octant, about 4 sqrt(2) r in all, against
        // cairo's pixel per unit of length, 2 pi r: a ratio of 0.9003.
        EXPECT_NEAR(Total(ours) / Total(ref), 0.9, 0.02) << "r " << r;
    }
}

TEST(ShapesAgainstCairo, LineCentroidsAndInk) {
    struct Seg {
        double x1, y1, x2, y2;
    };
    for (Seg s : {Seg{10, 20, 150, 60}, Seg{10.3, 100.7, 150.2, 90.1}, Seg{5, 5, 150, 80.5}, Seg{20, 130, 140, 20.25}}) {
        // Add on black accumulates the ink of overlapping samples, as cairo's coverage does.
        ZuBitmap b(N, N);
        b.Fill(ZuColor(0, 0, 0, 0));
        b.RasterLineF<ZuColorOp::Add>(s.x1, s.y1, s.x2, s.y2, White);
        const auto ref = CairoMask([&](cairo_t* cr) {
            cairo_set_line_width(cr, 1);
            cairo_move_to(cr, s.x1 + 0.5, s.y1 + 0.5);
            cairo_line_to(cr, s.x2 + 0.5, s.y2 + 0.5);
            cairo_stroke(cr);
        });
        double inkOurs = 0, inkRef = 0;
        for (int x = static_cast<int>(s.x1) + 2; x < static_cast<int>(s.x2) - 2; ++x) {
            double w = 0, m = 0, wr = 0, mr = 0;
            for (int y = 0; y < N; ++y) {
                const int o = b.PixelAt(x, y).R, r = ref[y * N + x];
                w += o;
                m += o * y;
                wr += r;
                mr += r * y;
            }
            inkOurs += w;
            inkRef += wr;
            if (std::fabs(s.y2 - s.y1) < std::fabs(s.x2 - s.x1)) {
                EXPECT_NEAR(m / w, mr / wr, 0.1) << "column " << x;
            }
        }
        EXPECT_NEAR(inkOurs / inkRef, 1.0, 0.05);
    }
}

} // namespace
