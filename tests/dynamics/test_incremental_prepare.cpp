// A prepare rebuilds only what a change touches (the level shape for a threshold, not the
// times, the filters or the delay): over random changes between and within blocks, its output
// is the one of prepares that rebuild everything, bit for bit (to rounding where a threshold
// move reads the kept curve shifted).

#include "EffectTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

using namespace DynTest;

namespace {

class IncrementalPrepare : public PluginTest {};

// The records a host moves: the level shape's, the detector's, the gains, the switches.
constexpr int32_t kRecords[] = {
    Effect::Threshold1,    Effect::Ratio1,         Effect::KneeSize1,  Effect::Range1,     Effect::Threshold2,
    Effect::Ratio2,        Effect::KneeSize2,      Effect::Range2,     Effect::GateThreshold, Effect::GateSize,
    Effect::GateKnee,      Effect::GateBottom,     Effect::Attack,     Effect::Release,    Effect::ReleaseMode,
    Effect::AutoSpeed,     Effect::RMSLength,      Effect::PeakHold,   Effect::LookAhead,  Effect::InputGain,
    Effect::OutputGain,    Effect::TempGain,       Effect::DryWet,     Effect::ShapeMode,  Effect::Maximize,
    Effect::LinkChannels,  Effect::GateGroup,      Effect::Processor1Group, Effect::Processor2Group,
};

std::vector<float> Noise(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<float> v(n);
    for (size_t i = 0; i < n; ++i) {
        // Bursts of changing loudness with silent gaps, so attack, release and gate all act.
        const double envelope = (i / 3000) % 4 == 3 ? 0.0 : 0.05 + 0.9 * (((i / 3000) * 37) % 10) / 10.0;
        v[i] = static_cast<float>(envelope * u(rng));
    }
    return v;
}

} // namespace

TEST_F(IncrementalPrepare, RandomChangesGiveTheOutputOfFullPrepares) {
    for (uint32_t seed : {1u, 2u, 3u, 4u}) {
        auto partial = Make(48000);
        auto full = Make(48000);
        Fx(*full).alwaysPrepareFully = true;
        std::mt19937 rng(seed);
        std::uniform_int_distribution<int32_t> pick(0, static_cast<int32_t>(std::size(kRecords)) - 1);
        std::uniform_real_distribution<double> value(0, 1);
        std::uniform_int_distribution<int32_t> length(1, 700);
        const std::vector<float> in = Noise(96000, seed);
        double last[Effect::ParameterCount] = {};
        size_t at = 0;
        int32_t step = 0;
        while (at < in.size()) {
            // One to three changes, sometimes a value set again, then a block of any length
            // (longer than the smoothing limit, the change is ramped over sub-blocks).
            const int32_t changes = 1 + static_cast<int32_t>(rng() % 3);
            for (int32_t k = 0; k < changes; ++k) {
                const int32_t record = kRecords[pick(rng)];
                const double x = rng() % 4 == 0 ? last[record] : value(rng);
                last[record] = x;
                SetHost(*partial, record, x);
                SetHost(*full, record, x);
            }
            const size_t n = std::min(static_cast<size_t>(length(rng)), in.size() - at);
            const std::vector<float> part(in.begin() + static_cast<long>(at), in.begin() + static_cast<long>(at + n));
            const int32_t block = static_cast<int32_t>(n);
            const std::vector<float> a = Run(*partial, part, nullptr, block);
            const std::vector<float> b = Run(*full, part, nullptr, block);
            if (Fx(*partial).Follower().CurveShift.Offset == 0) {
                ASSERT_EQ(0, std::memcmp(a.data(), b.data(), n * sizeof(float)))
                    << "seed " << seed << ", block " << step << " at sample " << at;
            } else {
                // A threshold move read through the kept curve: the full build's gain to rounding.
                for (size_t i = 0; i < n; ++i)
                    ASSERT_LE(std::fabs(a[i] - b[i]), 1e-6 * std::fabs(b[i]) + 1e-30)
                        << "seed " << seed << ", block " << step << " at sample " << at + i;
            }
            at += n;
            ++step;
        }
        EXPECT_EQ(Fx(*partial).GetLatency(), Fx(*full).GetLatency());
    }
}
