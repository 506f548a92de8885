// The colour picker's square: RenderSquare (65,536 pixels, one FromHSV each, written straight
// into the bitmap) against a bare loop of the same 65,536 conversions into a plain array. The
// goal is at most 1.3 times the bare loop, in each of the three modes.

#include "graphics/ZuColor.h"
#include "gui/widgets/color/ZuColorEditorField.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void BM_RenderSquare(benchmark::State& state) {
    ZuColorEditorField field(nullptr, ZuString("field"));
    field.hue = 40;
    field.saturation = 200;
    field.value = 180;
    field.mode = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        field.RenderSquare();
        benchmark::DoNotOptimize(field.square.Pixels());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 65536);
}

// The same conversions, mode by mode, without the control around them.
void BM_BareFromHSV(benchmark::State& state) {
    std::vector<ZuColor> pixels(65536);
    const int32_t mode = static_cast<int32_t>(state.range(0));
    const int32_t hue = 40, saturation = 200, value = 180;
    for (auto _ : state) {
        ZuColor c(0, 0, 0, 255);
        for (int32_t y = 0; y < 256; ++y) {
            const int32_t j = 255 - y;
            ZuColor* row = pixels.data() + y * 256;
            for (int32_t x = 0; x < 256; ++x) {
                if (mode == 0) c.FromHSV(hue, x, j);
                else if (mode == 1) c.FromHSV(x, saturation, j);
                else c.FromHSV(x, j, value);
                row[x] = c;
            }
        }
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 65536);
}

} // namespace

BENCHMARK(BM_RenderSquare)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareFromHSV)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
