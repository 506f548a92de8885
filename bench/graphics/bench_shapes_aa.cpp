// Anti-aliased lines, discs, circles and rounded fills against cairo's antialiased drawing of
// the same shapes, in Alphablend on a 430 x 600 bitmap.
#include "graphics/draw/ZuDrawerToZuBitmap.h"
#include "graphics/images/ZuBitmap.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <vector>

namespace {

// Draws each shape through one of two harnesses, Ours for the drawer and Cairo for cairo, which
// prepare the same background and ink once and then time a callback holding the drawing calls. The
// surface isn't cleared between iterations, so ink builds up on both sides. The cairo versions
// shift coordinates by half a pixel, because cairo puts whole numbers on pixel edges where the
// drawer's name whole pixels.
constexpr int W = 430, H = 600;
const ZuColor Ink(40, 160, 220, 200);

// Gives 431 points just under a pixel apart in x, from 0.3 to 429.87, with y between about 100 and
// 500. The fractional offsets keep the points off whole pixels, so the segments need partial
// coverage.
std::vector<ZuVector2DT<double>> Curve() {
    std::vector<ZuVector2DT<double>> pts;
    for (int i = 0; i <= 430; ++i) pts.push_back({i * 0.999 + 0.3, 300 + 200 * std::sin(i * 0.03) + 0.37});
    return pts;
}

template <typename Draw>
void Ours(benchmark::State& state, Draw&& draw) {
    ZuBitmap b(W, H);
    b.Fill(ZuColor(30, 60, 90, 255));
    ZuDrawerToZuBitmap d(&b);
    for (auto _ : state) {
        draw(d);
        benchmark::DoNotOptimize(b.Pixels());
    }
}

template <typename Draw>
void Cairo(benchmark::State& state, Draw&& draw) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
    cairo_t* cr = cairo_create(surface);
    // cairo takes red first, so the drawer's (30, 60, 90) goes in reversed. The paint uses the
    // current source, so it must come before the switch to the ink.
    cairo_set_source_rgb(cr, 90 / 255.0, 60 / 255.0, 30 / 255.0);
    cairo_paint(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
    cairo_set_source_rgba(cr, 220 / 255.0, 160 / 255.0, 40 / 255.0, 200 / 255.0);
    for (auto _ : state) {
        draw(cr);
        // Completes any pending drawing inside the timed pass.
        cairo_surface_flush(surface);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

void BM_LineToF_Curve(benchmark::State& state) {
    const auto pts = Curve();
    Ours(state, [&](ZuDrawerToZuBitmap& d) {
        // LineToF continues from the current point, so without this each pass would open with a
        // line from the curve's end back to its start.
        d.MoveToF(&pts[0]);
        for (size_t i = 1; i < pts.size(); ++i) d.LineToF(&pts[i], Ink, ZuColorOp::Alphablend);
    });
}
void BM_Cairo_Curve(benchmark::State& state) {
    const auto pts = Curve();
    Cairo(state, [&](cairo_t* cr) {
        cairo_set_line_width(cr, 1);
        cairo_move_to(cr, pts[0].x + 0.5, pts[0].y + 0.5);
        for (size_t i = 1; i < pts.size(); ++i) cairo_line_to(cr, pts[i].x + 0.5, pts[i].y + 0.5);
        cairo_stroke(cr);
    });
}

void BM_FillCircle(benchmark::State& state) {
    const int r = static_cast<int>(state.range(0));
    Ours(state, [&](ZuDrawerToZuBitmap& d) { d.FillCircle(200, 300, r, Ink, ZuColorOp::Alphablend); });
}
void BM_Cairo_FillCircle(benchmark::State& state) {
    const double r = static_cast<double>(state.range(0));
    Cairo(state, [&](cairo_t* cr) {
        // The extra half pixel takes in the outermost pixels whole: r = 8 spans 192 to 209, the 17
        // columns 192 to 208.
        cairo_arc(cr, 200.5, 300.5, r + 0.5, 0, 2 * M_PI);
        cairo_fill(cr);
    });
}

void BM_Circle(benchmark::State& state) {
    const int r = static_cast<int>(state.range(0));
    Ours(state, [&](ZuDrawerToZuBitmap& d) { d.Circle(200, 300, r, Ink, ZuColorOp::Alphablend); });
}
void BM_Cairo_Circle(benchmark::State& state) {
    const double r = static_cast<double>(state.range(0));
    Cairo(state, [&](cairo_t* cr) {
        cairo_set_line_width(cr, 1);
        // The 1-wide stroke reaches half a pixel either side of r, so its outer edge matches that
        // of the filled disc.
        cairo_arc(cr, 200.5, 300.5, r, 0, 2 * M_PI);
        cairo_stroke(cr);
    });
}

void BM_FillRoundRectangle(benchmark::State& state) {
    Ours(state, [&](ZuDrawerToZuBitmap& d) { d.FillRoundRectangle(100, 200, 299, 239, 6, Ink, ZuColorOp::Alphablend); });
}
void BM_Cairo_FillRoundRectangle(benchmark::State& state) {
    Cairo(state, [&](cairo_t* cr) {
        // The drawer's (299, 239) is the last pixel covered; cairo needs the edge beyond it, (300,
        // 240), for the same 200 x 40 area.
        const double x1 = 100, y1 = 200, x2 = 300, y2 = 240, r = 6.5;
        cairo_new_sub_path(cr);
        // cairo_arc first draws a line from the current point to the arc's start, so taking the
        // corners clockwise also makes the straight sides, and closing the path adds the last one.
        cairo_arc(cr, x2 - r, y1 + r, r, -M_PI / 2, 0);
        cairo_arc(cr, x2 - r, y2 - r, r, 0, M_PI / 2);
        cairo_arc(cr, x1 + r, y2 - r, r, M_PI / 2, M_PI);
        cairo_arc(cr, x1 + r, y1 + r, r, M_PI, 3 * M_PI / 2);
        cairo_close_path(cr);
        cairo_fill(cr);
    });
}

} // namespace

BENCHMARK(BM_LineToF_Curve);
BENCHMARK(BM_Cairo_Curve);
BENCHMARK(BM_FillCircle)->Arg(8)->Arg(64);
BENCHMARK(BM_Cairo_FillCircle)->Arg(8)->Arg(64);
BENCHMARK(BM_Circle)->Arg(8);
BENCHMARK(BM_Cairo_Circle)->Arg(8);
BENCHMARK(BM_FillRoundRectangle);
BENCHMARK(BM_Cairo_FillRoundRectangle);
