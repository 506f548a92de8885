// The effect adapter's block road around an effect of ten biquad sections per channel
// (stereo, 512-sample blocks): one multi-parameter gliding over three of the effect's
// parameters with "MaxLFOBlockSize" 32, 8 and 1, against the same block without a glide.

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "dsp/ZuFilterCascade.h"
#include "plugin/ZuPlugin.h"
#include "plugin/adapter/ZuAudioEffectPluginToAudioPluginAdapter.h"

namespace {

// Ten filter sections and a gain worked out from three parameters, so a glide over those
// parameters changes the output and not just the records.
class CascadeEffect : public ZuAudioEffectPlugin {
public:
    CascadeEffect() {
        for (int32_t i = 0; i < 3; ++i) {
            records_[i].InitFloat(i == 0 ? "Gain" : i == 1 ? "Mix" : "Trim", i == 0 ? "gain" : i == 1 ? "mix" : "trim",
                                  ZuString(), 0, 1, 0.5, ZuString(), nullptr);
        }
        // The description refers to the records held in this same object, and the count has to
        // match the array's length.
        description_.parameters = records_;
        description_.parameterCount = 3;
        // Designed once for 48000 Hz, the rate that Run sets; another rate there would need
        // another design here.
        cascade_.DesignButterworth(ZuAudioFilters::LowPass, 12000.0, 48000.0, 10);
    }
    void Process(const ZuAudioTimeInfo*, float** in, float** out, int32_t n) override {
        // Read once per call, so the gain is constant within a sub-block and moves only between
        // calls. With all three at 0.5 it is 0.5 * 0.5 + 0.5 = 0.75.
        const float g = static_cast<float>(records_[0].f.current * records_[1].f.current + records_[2].f.current);
        for (int32_t c = 0; c < 2; ++c) {
            cascade_.Process(banks_[c], in[c], out[c], n);
            for (int32_t k = 0; k < n; ++k) out[c][k] *= g;
        }
    }

private:
    ZuPluginParameter records_[3];
    ZuFilterCascade<10> cascade_;
    ZuAudioFilters::FilterBank banks_[2];
};

intptr_t CascadeEntry(void* effect, int32_t code, ZuVariant* arguments) {
    return ZuAudioEffectPluginEntry<CascadeEffect>(effect, code, arguments);
}

void Run(benchmark::State& state, bool glide, int32_t lfoBlock) {
    ZuAudioEffectPluginToAudioPluginAdapter a;
    a.Initialize("Bench", "Maker", &CascadeEntry, 0, 0);
    a.SetSampleRate(48000);
    a.SetChannelCounts(2, 2);
    a.InitProcessing();
    a.SetMaxLFOBlockSize(lfoBlock);
    ZuMultiParameter& m = a.GetMultiParameter(0);
    m.mode = ZuMultiSwitch;
    m.switchTime.f.current = 60; // a glide that lasts the whole run
    // Target i drives effect parameter i over 0 to 1. The list grows until index i exists, so
    // targets already present are reused.
    for (int32_t i = 0; i < 3; ++i) {
        while (m.Count() <= i) m.Append(new ZuParameterToEdit());
        ZuParameterToEdit& t = *m.targets[i];
        t.index = i;
        t.parameterEnabled = true;
        t.value.f.current = 0;
        t.maxValue.f.current = 1;
        t.rangeMode = ZuRangeInterval;
    }
    m.value.f.current = glide ? 1.0 : 0.0;
    const int32_t n = 512;
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    std::vector<float> l(n), r(n), ol(n), orr(n);
    for (int32_t k = 0; k < n; ++k) l[k] = d(rng), r[k] = d(rng);
    // Two slots are filled and the rest are null, as the language zeroes what the initialiser
    // leaves out.
    float* in[ZuAudioPlugin::kSlots] = {l.data(), r.data()};
    float* out[ZuAudioPlugin::kSlots] = {ol.data(), orr.data()};
    for (auto _ : state) {
        // Once a glide has ended, the position goes back to 0 with the value at 1, so the next
        // block is again measured while gliding.
        if (glide && !m.IsSwitching()) {
            m.position = 0; // keep gliding
            m.value.f.current = 1.0;
        }
        a.ProcessAudio(in, out, n, true);
        benchmark::DoNotOptimize(ol.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_AdapterNoGlide(benchmark::State& state) { Run(state, false, 32); }
void BM_AdapterGlide(benchmark::State& state) { Run(state, true, static_cast<int32_t>(state.range(0))); }

} // namespace

BENCHMARK(BM_AdapterNoGlide);
// A 512-sample block holds 16 pieces of 32, 64 of 8 or 512 of 1; the samples to filter stay the
// same while the number of pieces grows.
BENCHMARK(BM_AdapterGlide)->Arg(32)->Arg(8)->Arg(1);
