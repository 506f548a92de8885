// The processing frame's cost around an effect of ten biquad sections per channel (stereo,
// factor 1): ProcessAudio against calling the effect directly, at 512 and 32 samples; and a
// 4096-sample block split at 256 by one moving smoothed parameter against the same block
// unsplit.

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "dsp/ZuFilterCascade.h"
#include "plugin/host/ZuAudioPlugin.h"

namespace {

// The same seed gives the same samples, so the direct and the framed runs, both with seeds 1 and
// 2, filter identical input.
std::vector<float> Signal(int32_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    std::vector<float> v(static_cast<size_t>(n));
    for (float& x : v) x = d(rng);
    return v;
}

// Ten low-pass sections per channel, with a gain from a parameter.
struct Effect {
    ZuFilterCascade<10> cascade;
    // One bank per channel, so left and right keep separate filter histories while sharing one
    // design.
    ZuAudioFilters::FilterBank banks[2];
    float gain = 1.0f;
    Effect() { cascade.DesignButterworth(ZuAudioFilters::LowPass, 12000.0, 48000.0, 10); }
    void Process(float** in, float** out, int32_t n) {
        for (int32_t c = 0; c < 2; ++c) {
            cascade.Process(banks[c], in[c], out[c], n);
            for (int32_t k = 0; k < n; ++k) out[c][k] *= gain;
        }
    }
};

// Holds the host's value and an alternate one that the frame can move during a ramp. With value at
// 0.75, switching the alternate on copies 0.75; setting 0.5 then makes Effective return 0.5 while
// GetParameter still returns 0.75.
class GainAdapter : public ZuAudioPluginAutomationAdapter {
public:
    double GetParameter(int32_t) override { return value; }
    // Writes go to whichever of the two is in force, so a ramp leaves the host's value untouched.
    void SetParameter(int32_t, double v, bool) override { (alternateOn ? alternate : value) = v; }
    void SetParameterAlternate(int32_t, bool on) override {
        // Copying first keeps Effective from jumping at the moment of the switch. Switching off
        // copies nothing back, so Effective returns to value.
        if (on) alternate = value;
        alternateOn = on;
    }
    bool IsParameterSmoothed(int32_t) override { return true; }
    double Effective() const { return alternateOn ? alternate : value; }
    double value = 0.5, alternate = 0.5;
    bool alternateOn = false;
};

class BenchPlugin : public ZuAudioPlugin {
public:
    BenchPlugin() {
        for (int32_t i = 0; i < 2; ++i) {
            inputNames_.Append(ZuString("In"));
            outputNames_.Append(ZuString("Out"));
        }
        SetSampleRate(48000);
        SetChannelCounts(2, 2);
    }
    void Process(float** in, float** out, int32_t n) override {
        // Without an adapter the effect's gain stays at 1. With one, Effective is read on each
        // call, so every sub-block picks up its own step of the ramp.
        if (gain) effect.gain = float(gain->Effective());
        effect.Process(in, out, n);
    }
    Effect effect;
    GainAdapter* gain = nullptr;
};

void Direct(benchmark::State& state) {
    const int32_t n = int32_t(state.range(0));
    Effect e;
    std::vector<float> l = Signal(n, 1), r = Signal(n, 2), ol(static_cast<size_t>(n)), orr(static_cast<size_t>(n));
    float* in[2] = {l.data(), r.data()};
    float* out[2] = {ol.data(), orr.data()};
    for (auto _ : state) {
        e.Process(in, out, n);
        benchmark::DoNotOptimize(ol.data());
        // Makes the compiler treat the output as read, so the filtering can't be dropped.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void Frame(benchmark::State& state) {
    const int32_t n = int32_t(state.range(0));
    BenchPlugin p;
    std::vector<float> l = Signal(n, 1), r = Signal(n, 2), ol(static_cast<size_t>(n)), orr(static_cast<size_t>(n));
    for (auto _ : state) {
        // Built anew for each call, so a call starts from the same pointers whatever the last one
        // did to the arrays.
        float* in[ZuAudioPlugin::kSlots] = {l.data(), r.data()};
        float* out[ZuAudioPlugin::kSlots] = {ol.data(), orr.data()};
        p.ProcessAudio(in, out, n, true);
        benchmark::DoNotOptimize(ol.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// A 4096 block; moving: the smoothed gain changes before every block, so the block is split
// into 256-sample sub-blocks with a ramp.
void Smoothed(benchmark::State& state, bool moving) {
    const int32_t n = 4096;
    BenchPlugin p;
    // The plug-in reads the same object that is registered with the frame; that is how the ramp's
    // values reach Process.
    p.gain = new GainAdapter();
    p.AddAutomationAdapter(p.gain);
    p.BuildInterpolationTable();
    std::vector<float> l = Signal(n, 1), r = Signal(n, 2), ol(static_cast<size_t>(n)), orr(static_cast<size_t>(n));
    int32_t k = 0;
    for (auto _ : state) {
        // Gives 0.75, 0.25, 0.75 and so on. The start value is 0.5, so the first block sees a
        // change too. Writing value directly stands in for a host that moved the parameter between
        // blocks.
        if (moving) p.gain->value = (k++ & 1) ? 0.25 : 0.75;
        float* in[ZuAudioPlugin::kSlots] = {l.data(), r.data()};
        float* out[ZuAudioPlugin::kSlots] = {ol.data(), orr.data()};
        p.ProcessAudio(in, out, n, true);
        benchmark::DoNotOptimize(ol.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_EffectDirect(benchmark::State& state) { Direct(state); }
void BM_ProcessAudio(benchmark::State& state) { Frame(state); }
void BM_SmoothedSplit4096(benchmark::State& state) { Smoothed(state, true); }
// The smoothed adapter is registered here too, but its value rests at 0.5, so the two 4096-sample
// runs differ only in the movement.
void BM_Unsplit4096(benchmark::State& state) { Smoothed(state, false); }

} // namespace

BENCHMARK(BM_EffectDirect)->Arg(512)->Arg(32);
// The sizes match the direct runs. A fixed cost per call weighs 16 times as much per sample at 32
// as at 512.
BENCHMARK(BM_ProcessAudio)->Arg(512)->Arg(32);
BENCHMARK(BM_SmoothedSplit4096);
BENCHMARK(BM_Unsplit4096);
