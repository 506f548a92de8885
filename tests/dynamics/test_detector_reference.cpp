// The detector against numpy and scipy: with attack and release 0 the follower passes the
// detector through, so its output squared is the detector value.

#include "DynamicsTestSupport.h"
#include "ZuTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double kRate = 48000;

// Runs power through the follower and returns one detector value per sample. RMSLength 0 selects
// the peak detector; otherwise trueRMS picks the moving window or the exponential average.
std::vector<double> Detect(double rmsLength, double hold, bool trueRMS, const std::vector<float>& power) {
    DynTest::Rig rig;
    BriscaFollower::Settings s;
    s.SampleRate = kRate;
    s.Attack = 0;
    s.Release = 0;
    s.RMSLength = rmsLength;
    s.PeakHold = hold;
    BriscaFollower::BuildAutomaticCurve(nullptr, 0, nullptr, s.Curve1, 0, false);
    rig.follower.Inactive = false;
    rig.follower.TrueRMS = trueRMS;
    rig.Apply(s);
    // Follow overwrites the buffer it is given, so it works on a copy and the caller's power stays
    // usable as the reference input.
    std::vector<float> v = power;
    // Odd block sizes: the window and the filter state carry across blocks.
    for (size_t at = 0; at < v.size(); at += 333)
        rig.follower.AttackRelease.Follow(*rig.states[0], v.data() + at,
                                          static_cast<int32_t>(std::min<size_t>(333, v.size() - at)));
    std::vector<double> d(v.size());
    // Widened to double before multiplying, so squaring adds no second float rounding to the
    // comparison.
    for (size_t i = 0; i < v.size(); ++i) d[i] = static_cast<double>(v[i]) * v[i];
    return d;
}

std::vector<double> ReadNumbers(const std::string& text) {
    std::istringstream in(text);
    std::vector<double> v;
    // Reading stops at the first token that is not a number, so a failed script yields a short
    // vector, which the size check in ExpectClose reports.
    for (double x; in >> x;) v.push_back(x);
    return v;
}

std::string Join(const std::vector<float>& v) {
    std::string s;
    char buf[32];
    for (float x : v) {
        // Nine significant digits are enough to bring a float back exactly, so numpy starts from
        // the same values as the follower.
        std::snprintf(buf, sizeof buf, "%.9g\n", static_cast<double>(x));
        s += buf;
    }
    return s;
}

std::vector<float> NoisePower(int n) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<float> p(n);
    for (int i = 0; i < n; ++i) {
        // Blocks of 400 samples alternate loud and quiet: samples 0 to 399 reach 0.8, 400 to 799
        // only 0.05. The steps make the detector both rise and fall, and the fixed seed repeats
        // the same run.
        const double a = (i / 400) % 2 ? 0.05 : 0.8;
        const float s = static_cast<float>(a * u(rng));
        p[i] = s * s;
    }
    return p;
}

void ExpectClose(const std::vector<double>& ours, const std::vector<double>& ref, size_t from, const char* what) {
    ASSERT_EQ(ours.size(), ref.size()) << what;
    double worst = 0;
    for (size_t i = from; i < ref.size(); ++i) worst = std::max(worst, DynTest::RelativeError(ours[i], ref[i]));
    EXPECT_LT(worst, 1e-5) << what;
}

TEST(DetectorReference, TrueRMSIsTheMovingMeanOfSquares) {
    const std::vector<float> p = NoisePower(3000);
    const double length = 0.001; // 48 samples
    const std::string ref = ZuTest::RunPython(R"(
import sys, numpy as np
p = np.array([float(x) for x in sys.stdin.read().split()])
w = int(48000 * 0.001)
m = np.convolve(p, np.ones(w) / w)[:len(p)]
print("\n".join(repr(float(x)) for x in m))
)",
                                              Join(p));
    // Once the window is full.
    ExpectClose(Detect(length, 0, true, p), ReadNumbers(ref), 48, "true RMS");
}

TEST(DetectorReference, ExponentialRMSIsAOnePole) {
    const std::vector<float> p = NoisePower(3000);
    // lfilter computes m[n] = (1 - f) * p[n] + f * m[n - 1] from a zero state, with f = exp(-1 /
    // 96). The follower starts from zero too, so the comparison can begin at sample 0.
    const std::string ref = ZuTest::RunPython(R"(
import sys, numpy as np
from scipy.signal import lfilter
p = np.array([float(x) for x in sys.stdin.read().split()])
f = np.exp(-1 / (48000 * 0.002))
print("\n".join(repr(float(x)) for x in lfilter([1 - f], [1, -f], p)))
)",
                                              Join(p));
    ExpectClose(Detect(0.002, 0, false, p), ReadNumbers(ref), 0, "exponential RMS");
}

TEST(DetectorReference, PeakHoldDecaysExponentially) {
    std::vector<float> p(2000, 0.0f);
    // A single unit impulse followed by silence leaves just the hold to shape the output, which
    // should be k to the power of n with k = exp(-1 / 480).
    p[0] = 1;
    const std::string ref = ZuTest::RunPython(R"(
import numpy as np
k = np.exp(-1 / (48000 * 0.01))
print("\n".join(repr(float(x)) for x in k ** np.arange(2000)))
)");
    // Beyond the floor of the added 1e-15 the decay is exact.
    std::vector<double> ours = Detect(0, 0.01, true, p), want = ReadNumbers(ref);
    ExpectClose(ours, want, 0, "peak hold");
    // Without hold the peak detector is the instantaneous power.
    const std::vector<float> noise = NoisePower(1000);
    std::vector<double> instant = Detect(0, 0, true, noise), plain(noise.begin(), noise.end());
    ExpectClose(instant, plain, 0, "peak without hold");
}

} // namespace
