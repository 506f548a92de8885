// Integer lines and polygon fills at a plug-in editor's size (430 x 600) against cairo's
// non-antialiased stroke (width 1) and fill on the same surface. Lines: 10,000 random
// segments reaching up to 200 px beyond the surface, each drawn on its own, in Alphablend at
// alpha 255 and 128. Fills: a 32-point star and a triangle of 200 px sides. Axis lines: 300
// horizontal and vertical lines of 20-400 px (a grid), against the same pixels as fills one
// pixel high or wide.
#include "graphics/draw/ZuDrawerToZuBitmap.h"
#include "graphics/images/ZuBitmap.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// Draws the same integer geometry with the drawer and with cairo, whose antialiasing is switched
// off so that both set whole pixels. Segments and AxisLines build seeded lists once and keep them,
// while Star and Triangle return fresh points that the fill templates fetch before timing. Every
// benchmark fills its surface with one background colour first and takes the alpha from range(0).
// AxisFills is the yardstick for AxisLines and repaints the same pixels as thin rectangles.
constexpr int W = 430, H = 600;
using Pt = ZuVector2DT<int>;

const std::vector<Pt>& Segments() {
    static const std::vector<Pt> s = [] {
        std::mt19937 rng(39);
        std::uniform_int_distribution<int> x(-200, W + 200), y(-200, H + 200);
        std::vector<Pt> v;
        // Two neighbouring entries form one segment, so 20000 points make 10000 lines. Braces
        // evaluate from left to right, which fixes the order of the x and y draws.
        for (int i = 0; i < 20000; ++i) v.push_back({x(rng), y(rng)});
        return v;
    }();
    return s;
}

std::vector<Pt> Star() {
    std::vector<Pt> v;
    for (int i = 0; i < 32; ++i) {
        // Even vertices lie at radius 200 and odd ones at 90, which gives 16 spikes. Vertex 0 is
        // (415, 300), and the whole star spans 15 to 415 by 100 to 500, inside the surface.
        const double r = (i & 1) ? 90 : 200, a = i * M_PI / 16;
        v.push_back({static_cast<int>(std::lround(W / 2 + r * std::cos(a))),
                     static_cast<int>(std::lround(H / 2 + r * std::sin(a)))});
    }
    return v;
}

// An equilateral triangle of side 200 is 173.2 high, so the apex is at 100 + 173.
std::vector<Pt> Triangle() { return {{100, 100}, {300, 100}, {200, 273}}; }

void Lines(benchmark::State& state) {
    ZuBitmap target(W, H);
    target.Fill(ZuColor(30, 60, 90, 255));
    ZuDrawerToZuBitmap d(&target);
    const ZuColor c(40, 160, 220, static_cast<uint8_t>(state.range(0)));
    const std::vector<Pt>& s = Segments();
    for (auto _ : state) {
        // The step of 2 takes start and end together; MoveTo places the pen from which LineTo
        // draws.
        for (size_t i = 0; i < s.size(); i += 2) {
            d.MoveTo(&s[i]);
            d.LineTo(&s[i + 1], c, ZuColorOp::Alphablend);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(s.size() / 2));
}

void CairoLines(benchmark::State& state) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
    cairo_t* cr = cairo_create(surface);
    // The same background as in Lines: ZuColor lists blue first, so its (30, 60, 90) is red 90,
    // green 60, blue 30 here.
    cairo_set_source_rgb(cr, 90 / 255.0, 60 / 255.0, 30 / 255.0);
    cairo_paint(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_line_width(cr, 1);
    cairo_set_source_rgba(cr, 220 / 255.0, 160 / 255.0, 40 / 255.0, state.range(0) / 255.0);
    const std::vector<Pt>& s = Segments();
    for (auto _ : state) {
        for (size_t i = 0; i < s.size(); i += 2) {
            // Integer coordinates mean pixels in the drawer but pixel corners in cairo, so 0.5
            // moves the end points to pixel centres.
            cairo_move_to(cr, s[i].x + 0.5, s[i].y + 0.5);
            cairo_line_to(cr, s[i + 1].x + 0.5, s[i + 1].y + 0.5);
            // Stroking inside the loop keeps every segment a separate draw, as in Lines, so
            // overlapping translucent lines blend more than once.
            cairo_stroke(cr);
        }
        cairo_surface_flush(surface);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(s.size() / 2));
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

// Horizontal lines first, then vertical ones: (x1, y1, x2, y2), inside the surface.
const std::vector<ZuRect>& AxisLines() {
    static const std::vector<ZuRect> s = [] {
        std::mt19937 rng(41);
        auto in = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        std::vector<ZuRect> v;
        for (int i = 0; i < 300; ++i) {
            const int length = in(20, 400);
            if (i < 150) {
                // The start is limited so that the line ends on the surface: a length of 400
                // leaves x between 0 and 29, and x + 400 is at most 429.
                const int x = in(0, W - 1 - std::min(length, W - 1));
                v.push_back(ZuRect(x, in(0, H - 1), x + std::min(length, W - 1), 0));
                // The row was drawn at random inside the constructor call, so y2 is given a
                // placeholder there and copied from y1 here.
                v.back().y2 = v.back().y1;
            } else {
                const int y = in(0, H - 1 - length);
                v.push_back(ZuRect(in(0, W - 1), y, 0, y + length));
                v.back().x2 = v.back().x1;
            }
        }
        return v;
    }();
    return s;
}

void AxisLines(benchmark::State& state) {
    ZuBitmap target(W, H);
    target.Fill(ZuColor(30, 60, 90, 255));
    ZuDrawerToZuBitmap d(&target);
    const ZuColor c(40, 160, 220, static_cast<uint8_t>(state.range(0)));
    for (auto _ : state) {
        // The call without arguments picks the list function, not this benchmark of the same name.
        for (const ZuRect& r : AxisLines()) {
            const Pt a{r.x1, r.y1}, b{r.x2, r.y2};
            d.MoveTo(&a);
            d.LineTo(&b, c, ZuColorOp::Alphablend);
        }
        benchmark::ClobberMemory();
    }
}

void AxisFills(benchmark::State& state) {
    ZuBitmap target(W, H);
    target.Fill(ZuColor(30, 60, 90, 255));
    ZuDrawerToZuBitmap d(&target);
    const ZuColor c(40, 160, 220, static_cast<uint8_t>(state.range(0)));
    for (auto _ : state) {
        // Rectangle corners are inclusive, so equal y values still give a fill one pixel high.
        for (const ZuRect& r : AxisLines()) d.FillRectangle(r.x1, r.y1, r.x2, r.y2, c, ZuColorOp::Alphablend);
        benchmark::ClobberMemory();
    }
}

// The shape is a template argument, so each one becomes a benchmark of its own name. The point
// list is filled once and reused by every iteration.
template <std::vector<Pt> (*Shape)()>
void Fill(benchmark::State& state) {
    ZuBitmap target(W, H);
    target.Fill(ZuColor(30, 60, 90, 255));
    ZuDrawerToZuBitmap d(&target);
    ZuPointList points;
    for (const Pt& p : Shape()) points.Append(p);
    const ZuColor c(40, 160, 220, static_cast<uint8_t>(state.range(0)));
    for (auto _ : state) {
        d.FillPolygon(&points, c, ZuColorOp::Alphablend);
        benchmark::ClobberMemory();
    }
}

template <std::vector<Pt> (*Shape)()>
void CairoFill(benchmark::State& state) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 90 / 255.0, 60 / 255.0, 30 / 255.0);
    cairo_paint(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_source_rgba(cr, 220 / 255.0, 160 / 255.0, 40 / 255.0, state.range(0) / 255.0);
    const std::vector<Pt> pts = Shape();
    for (auto _ : state) {
        // cairo_fill clears the path, so it must be rebuilt each time and its construction is part
        // of cairo's measured time.
        cairo_move_to(cr, pts[0].x + 0.5, pts[0].y + 0.5);
        for (size_t i = 1; i < pts.size(); ++i) cairo_line_to(cr, pts[i].x + 0.5, pts[i].y + 0.5);
        cairo_close_path(cr);
        cairo_fill(cr);
        cairo_surface_flush(surface);
        benchmark::ClobberMemory();
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

} // namespace

BENCHMARK(Lines)->Arg(255)->Arg(128)->Unit(benchmark::kMillisecond);
BENCHMARK(CairoLines)->Arg(255)->Arg(128)->Unit(benchmark::kMillisecond);
BENCHMARK(AxisLines)->Arg(255)->Arg(128)->Unit(benchmark::kMicrosecond);
BENCHMARK(AxisFills)->Arg(255)->Arg(128)->Unit(benchmark::kMicrosecond);
BENCHMARK(Fill<Star>)->Arg(255)->Arg(128)->Unit(benchmark::kMicrosecond);
BENCHMARK(CairoFill<Star>)->Arg(255)->Arg(128)->Unit(benchmark::kMicrosecond);
BENCHMARK(Fill<Triangle>)->Arg(255)->Arg(128)->Unit(benchmark::kMicrosecond);
BENCHMARK(CairoFill<Triangle>)->Arg(255)->Arg(128)->Unit(benchmark::kMicrosecond);
