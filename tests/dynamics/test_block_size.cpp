// The plug-in's output must not depend on how the host cuts the signal into blocks: the same
// settings, set before the first block, give the same samples for every block length.

#include "EffectTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

using namespace DynTest;

namespace {

// A kick, a snare and a hi-hat at 120 BPM: sharp attacks, long decays and quiet gaps.
std::vector<float> Drums(int32_t n, double rate) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<float> v(static_cast<size_t>(n));
    const int32_t eighth = static_cast<int32_t>(rate / 4);
    for (int32_t i = 0; i < n; ++i) {
        const int32_t slot = (i / eighth) % 8;
        const double t = static_cast<double>(i % eighth) / rate;
        const double noise = u(rng);
        double x = 0.15 * std::exp(-t * 120) * noise;
        if (slot == 0 || slot == 4) x += 0.9 * std::exp(-t * 12) * std::sin(2 * M_PI * (45 + 65 * std::exp(-t * 30)) * t);
        if (slot == 2 || slot == 6) x += 0.5 * std::exp(-t * 25) * (0.7 * noise + 0.3 * std::sin(2 * M_PI * 190 * t));
        v[static_cast<size_t>(i)] = static_cast<float>(x);
    }
    return v;
}

class DynamicsBlockSize : public PluginTest {
protected:
    struct Setting {
        const char* name;
        void (*apply)(Plugin&);
    };

    // A fresh plug-in, the settings applied before any block, then the signal in blocks.
    static std::vector<float> Render(const Setting& s, const std::vector<float>& in, int32_t block) {
        auto p = Make(48000);
        s.apply(*p);
        return Run(*p, in, nullptr, block);
    }
};

TEST_F(DynamicsBlockSize, SettingsBeforeTheFirstBlockGiveOneOutputForEveryBlockLength) {
    const std::vector<float> in = Drums(48000, 48000);
    const Setting settings[] = {
        {"defaults", [](Plugin&) {}},
        {"ratio 4.25, threshold 0.3",
         [](Plugin& p) {
             SetHost(p, Effect::Ratio1, 0.5);
             SetHost(p, Effect::Threshold1, 0.3);
         }},
        {"limiter with look-ahead, automatic release",
         [](Plugin& p) {
             SetValue(p, Effect::Ratio1, 20);
             SetValue(p, Effect::Threshold1, 0.4);
             SetValue(p, Effect::LookAhead, 0.0015);
             SetChoice(p, Effect::ReleaseMode, 1, 6);
         }},
        {"squared mode, RMS 10 ms, opto release",
         [](Plugin& p) {
             SetChoice(p, Effect::ShapeMode, 1, 3);
             SetValue(p, Effect::RMSLength, 0.01);
             SetValue(p, Effect::Ratio1, 6);
             SetChoice(p, Effect::ReleaseMode, 5, 6);
         }},
        {"logarithmic mode with the gate",
         [](Plugin& p) {
             SetChoice(p, Effect::ShapeMode, 2, 3);
             SetValue(p, Effect::Ratio1, 4);
             SetValue(p, Effect::Threshold1, 0.316);
             SetChoice(p, Effect::GateGroup, 1, 1);
             SetValue(p, Effect::GateThreshold, 0.3);
         }},
    };
    for (const Setting& s : settings) {
        const std::vector<float> reference = Render(s, in, 1);
        for (const int32_t block : {7, 64, 512, 4096}) {
            const std::vector<float> out = Render(s, in, block);
            size_t worst = 0;
            double worstError = 0;
            for (size_t i = 0; i < in.size(); ++i) {
                // A few float steps of the sample, or of a quiet floor.
                const double tolerance = 4 * 1.2e-7 * std::max(std::fabs(reference[i]), 1e-3f);
                const double error = std::fabs(out[i] - reference[i]) / tolerance;
                if (error > worstError) {
                    worstError = error;
                    worst = i;
                }
            }
            EXPECT_LE(worstError, 1.0) << s.name << ", block " << block << ": sample " << worst << " is " << out[worst]
                                       << ", " << reference[worst] << " with blocks of 1";
        }
    }
}

} // namespace
