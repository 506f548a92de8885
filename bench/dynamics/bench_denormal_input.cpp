// Blocks through the host-facing plug-in with a main input far below the smallest normal float
// (denormal samples), against the same blocks at programme level; the detector on the main
// input, and on the side-chain input (inputs 3/4) with a normal programme there. A denormal
// main input should cost no more than the normal one on either road.

#include "dynamics/BriscaAudioEffectPlugin.h"
#include "module/ZuModuleEntry.h"
#include "plugin/automation/ZuParameterAdapters.h"
#include "plugin/state/ZuQuillstoneAudioEffectPlugin.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

ZuAudioPlugin* CreatePluginInstance();

namespace {

constexpr int32_t kBlock = 256;

std::vector<float> Noise(uint32_t seed, float scale) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::vector<float> v(kBlock * 16);
    for (float& x : v) x = scale * u(rng);
    return v;
}

int32_t HostIndex(ZuAudioPlugin& p, BriscaAudioEffectPlugin& fx, int32_t record) {
    for (int32_t i = 0; i < p.GetParameterCount(); ++i) {
        int32_t local = 0;
        auto* a = dynamic_cast<ZuParameterAdapters::ParameterBase*>(p.FindAutomationAdapter(i, &local));
        if (a && a->record == &fx.Record(record)) return i;
    }
    return -1;
}

void Blocks(benchmark::State& state, bool denormal, bool sideChain, bool lookAhead) {
    ZuEnsureModule();
    std::unique_ptr<ZuQuillstoneAudioEffectPlugin> p(static_cast<ZuQuillstoneAudioEffectPlugin*>(CreatePluginInstance()));
    p->SetSampleRate(48000);
    p->SetChannelCounts(2, 2);
    p->SetMaximumBlockLength(kBlock);
    p->InitProcessing();
    auto& fx = *dynamic_cast<BriscaAudioEffectPlugin*>(p->GetEffect());
    if (sideChain) {
        for (int32_t record : {int32_t(BriscaAudioEffectPlugin::SideChainGroup), int32_t(BriscaAudioEffectPlugin::UseSecondary)}) {
            const int32_t i = HostIndex(*p, fx, record);
            if (i < 0) {
                state.SkipWithError("no host parameter for the side-chain switches");
                return;
            }
            p->SetParameter(i, 1.0, false);
        }
    }
    if (lookAhead) {
        // 10 ms.
        const int32_t i = HostIndex(*p, fx, BriscaAudioEffectPlugin::LookAhead);
        if (i < 0) {
            state.SkipWithError("no host parameter for the look-ahead");
            return;
        }
        p->SetParameter(i, 0.31623, false);
    }
    // 1e-39 is below the smallest normal float (1.18e-38): every sample is denormal.
    const float scale = denormal ? 1e-39f : 0.5f;
    std::vector<float> in[2] = {Noise(1, scale), Noise(2, scale)};
    std::vector<float> side[2] = {Noise(3, 0.5f), Noise(4, 0.5f)};
    std::vector<float> out[2] = {std::vector<float>(kBlock), std::vector<float>(kBlock)};
    size_t at = 0;
    for (auto _ : state) {
        // Fresh copies each block: the plug-in may work on its inputs in place.
        std::vector<float> a(in[0].begin() + at, in[0].begin() + at + kBlock);
        std::vector<float> b(in[1].begin() + at, in[1].begin() + at + kBlock);
        std::vector<float> s(side[0].begin() + at, side[0].begin() + at + kBlock);
        std::vector<float> t(side[1].begin() + at, side[1].begin() + at + kBlock);
        float* ins[ZuAudioPlugin::kSlots] = {a.data(), b.data()};
        ins[8] = s.data();
        ins[9] = t.data();
        float* outs[ZuAudioPlugin::kSlots] = {out[0].data(), out[1].data()};
        p->ProcessAudio(ins, outs, kBlock, true);
        benchmark::DoNotOptimize(out[0].data());
        at = (at + kBlock) % in[0].size();
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}

BENCHMARK_CAPTURE(Blocks, MainDetectorNormal, false, false, false);
BENCHMARK_CAPTURE(Blocks, MainDetectorDenormal, true, false, false);
BENCHMARK_CAPTURE(Blocks, SideChainDetectorNormal, false, true, false);
BENCHMARK_CAPTURE(Blocks, SideChainDetectorDenormal, true, true, false);
BENCHMARK_CAPTURE(Blocks, MainDetectorLookAheadNormal, false, false, true);
BENCHMARK_CAPTURE(Blocks, MainDetectorLookAheadDenormal, true, false, true);
BENCHMARK_CAPTURE(Blocks, SideChainDetectorLookAheadNormal, false, true, true);
BENCHMARK_CAPTURE(Blocks, SideChainDetectorLookAheadDenormal, true, true, true);

} // namespace
