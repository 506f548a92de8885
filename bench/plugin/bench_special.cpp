// A host change of the signal generator's shape through its automation adapter: the effect
// lock, the cycle rendered again and the effect told. Its budget is half of a 64-sample block
// at 48 kHz (666.7 us), reported beside the time.

#include <benchmark/benchmark.h>

#include "dsp/generator/ZuSignalGenerator.h"
#include "plugin/state/ZuSpecialParameterAdapters.h"
#include "tests/plugin/support/ZuTestEffect.h"

#include <memory>

namespace {

void BM_GeneratorSetParameter(benchmark::State& state) {
    ZuTestEffect effect;
    auto generator = std::make_unique<ZuSignalGenerator>();
    generator->Smoothness = static_cast<double>(state.range(0)) / 100.0;
    ZuParameterAdapters::ParameterSignalGenerator adapter;
    adapter.effect = &effect;
    adapter.object = generator.get();
    double x = 0.3;
    for (auto _ : state) {
        adapter.SetParameter(0, x, false);
        x = 1.0 - x;
        benchmark::DoNotOptimize(generator->Table[100]);
    }
    state.counters["budget_us"] = 0.5 * 64.0 / 48000.0 * 1e6;
}
BENCHMARK(BM_GeneratorSetParameter)->Arg(0)->Arg(50)->Unit(benchmark::kMicrosecond);

} // namespace
