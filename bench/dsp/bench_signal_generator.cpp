// One generator Update with every Normal-mode operation on (envelope, steps and custom sample
// mixed, phase, skews, halve, added harmonics, both transforms, smoothing), and the Harmonics
// mode. The budget: half a 64-sample block at 48 kHz, 0.667 ms.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "dsp/generator/ZuSignalGenerator.h"

namespace {

void BM_GeneratorUpdateEverything(benchmark::State& state) {
    auto g = std::make_unique<ZuSignalGenerator>();
    g->ShapePosition = 6.3;
    g->EnvelopeDepth = 0.5;
    g->StepDepth = 0.4;
    g->HasCustomSample = true;
    for (int i = 0; i < ZuSignalGenerator::TableSize; ++i) g->CustomSample[i] = float(std::sin(i * 0.01));
    g->CustomDepth = 0.3;
    g->Ops.Phase = 0.1;
    g->Ops.Skew = 0.3;
    g->Ops.FullSkew = -0.2;
    g->Ops.Halve = 0.25;
    for (int k = 2; k <= 8; ++k) g->Ops.Harmonic[k] = 0.1, g->Ops.HarmonicPhase[k] = 0.05 * k;
    g->Ops.TransformEnable = true;
    g->Ops.AmplitudeTransformEnable = true;
    g->Smoothness = double(state.range(0)) / 100;
    for (auto _ : state) {
        g->Update();
        benchmark::DoNotOptimize(g->Table);
    }
}

void BM_GeneratorUpdateHarmonics(benchmark::State& state) {
    auto g = std::make_unique<ZuSignalGenerator>();
    g->Mode = ZuSignalGenerator::ModeHarmonics;
    g->HarmonicsCount = 64;
    for (int k = 0; k < 64; ++k) g->HarmonicsX[k] = 1.0f / (k + 1), g->HarmonicsY[k] = 0.01f * k;
    for (auto _ : state) {
        g->Update();
        benchmark::DoNotOptimize(g->Table);
    }
}

} // namespace

BENCHMARK(BM_GeneratorUpdateEverything)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GeneratorUpdateHarmonics)->Unit(benchmark::kMicrosecond);
