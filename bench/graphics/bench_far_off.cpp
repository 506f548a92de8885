// Shapes reaching far outside a 100 x 100 bitmap (the walks are cut to the clip first), in
// Alphablend: each should cost what its visible part costs.
#include "graphics/draw/ZuDrawerToZuBitmap.h"
#include "graphics/images/ZuBitmap.h"

#include <benchmark/benchmark.h>

namespace {

// Draws one shape per benchmark with coordinates up to two billion in size, of which a 100 x 100
// bitmap shows a tiny piece. Run owns the bitmap and the drawer and calls the given lambda once
// per iteration.
const ZuColor Ink(200, 30, 90, 170), Other(10, 220, 40, 60);
constexpr int32_t Far = 100'000'000;

template <typename Draw>
void Run(benchmark::State& state, Draw&& draw) {
    ZuBitmap b(100, 100);
    b.Fill(ZuColor(30, 60, 90, 255));
    ZuDrawerToZuBitmap d(&b);
    for (auto _ : state) {
        draw(d);
        benchmark::DoNotOptimize(b.Pixels());
    }
}

void GradientAlongX(benchmark::State& s) {
    Run(s, [](ZuDrawer& d) {
        // The span is about four billion pixels, more than a 32-bit int holds.
        d.FillRectangleGradient(-2'000'000'000, 0, 2'000'000'000, 99, Ink, Other, 1, ZuColorOp::Alphablend);
    });
}
void PolygonFromFarAbove(benchmark::State& s) {
    ZuPointList points;
    points.Append({50, -1'000'000'000});
    points.Append({99, 99});
    points.Append({0, 99});
    Run(s, [&](ZuDrawer& d) { d.FillPolygon(&points, Ink, ZuColorOp::Alphablend); });
}
void HugeCircle(benchmark::State& s) {
    // The circle's top lies at row 50. Within the bitmap the arc sinks by 2500 / (2 * Far), far
    // below a pixel, so it looks like a straight line.
    Run(s, [](ZuDrawer& d) { d.Circle(50, Far + 50, Far, Ink, ZuColorOp::Alphablend); });
}
void HugeRoundRectangle(benchmark::State& s) {
    Run(s, [](ZuDrawer& d) { d.RoundRectangle(50 - Far, 50, 60 + Far, 60 + 2 * Far, Far, Ink, ZuColorOp::Alphablend); });
}
void HugeFilledRoundRectangle(benchmark::State& s) {
    Run(s, [](ZuDrawer& d) {
        d.FillRoundRectangle(50 - Far, 50, 60 + Far, 60 + 2 * Far, Far, Ink, ZuColorOp::Alphablend);
    });
}

} // namespace

BENCHMARK(GradientAlongX);
BENCHMARK(PolygonFromFarAbove);
BENCHMARK(HugeCircle);
BENCHMARK(HugeRoundRectangle);
BENCHMARK(HugeFilledRoundRectangle);
