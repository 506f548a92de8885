#pragma once
// A processor with its eight channel states, and the signals the dynamics tests feed it.

#include "dynamics/BriscaFollower.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace DynTest {

struct Rig {
    Rig() {
        for (int c = 0; c < 8; ++c) {
            owned[c] = std::make_unique<BriscaFollower::ChannelState>();
            states[c] = owned[c].get();
        }
    }
    // Applies the settings and prepares every channel the way the effect does.
    void Apply(BriscaFollower::Settings& s) {
        follower.ApplySettings(s);
        for (auto* st : states) follower.PrepareChannel(*st);
    }
    BriscaFollower follower;
    std::unique_ptr<BriscaFollower::ChannelState> owned[8];
    BriscaFollower::ChannelState* states[8];
};

// One compressor stage: threshold (amplitude), ratio, into the settings' curve 1.
inline void Compressor(BriscaFollower::Settings& s, double threshold, double ratio, double range = 96) {
    BriscaFollower::Stage stage;
    stage.Threshold = threshold;
    stage.Ratio = ratio;
    stage.Range = range;
    BriscaFollower::BuildAutomaticCurve(&stage, 1, nullptr, s.Curve1, 0, false);
}

// Bursts of noise at changing levels with silent gaps and steps: what makes the follower
// attack, release and cross its thresholds.
inline std::vector<float> Bursts(int n, uint32_t seed, double scale = 1.0) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<float> v(n);
    double level = 0.5;
    for (int i = 0; i < n; ++i) {
        if (i % 500 == 0) level = std::pow(10.0, -3 * (0.5 + 0.5 * u(rng))) * 2;
        const int phase = (i / 250) % 6;
        const double a = phase == 3 ? 0.0 : (phase == 5 ? level * 0.1 : level);
        v[i] = static_cast<float>(scale * a * u(rng));
    }
    return v;
}

inline double RelativeError(double a, double b) {
    const double m = std::max(std::fabs(a), std::fabs(b));
    return m < 1e-30 ? 0.0 : std::fabs(a - b) / m;
}

} // namespace DynTest
