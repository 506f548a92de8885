// The saturation curves: normalisation per type, the transfer's branches, and every type on a
// dense grid against a numpy model in double precision.

#include "editions/limiter/BriscaSaturationCurve.h"
#include "tests/support/ZuTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Curve = BriscaSaturationCurve;

int64_t UlpDistance(float a, float b) {
    int32_t ia, ib;
    std::memcpy(&ia, &a, 4);
    std::memcpy(&ib, &b, 4);
    if (ia < 0) ia = INT32_MIN - ia;
    if (ib < 0) ib = INT32_MIN - ib;
    return std::llabs(static_cast<int64_t>(ia) - ib);
}

} // namespace

TEST(SaturationCurve, NormalisationAtThresholdZero) {
    const double expected[8] = {1.5707963267948966, 1.6475629769261144, 2, 2, 3.1533480949371624, 3,
                                4.446808449013437, 1};
    for (uint32_t t = 0; t < 8; ++t) {
        Curve c;
        c.Select(t, 0);
        EXPECT_NEAR(c.normalisation, expected[t], 4e-16 * expected[t]) << t;
        // Slope N below the threshold, 1 at 1, flat beyond.
        EXPECT_EQ(c.Transfer(1.0f, 1, 0), 1.0f) << t;
        EXPECT_EQ(c.Transfer(-3.0f, 1, 0), -1.0f) << t;
    }
    Curve identity;
    identity.Select(7, 0);
    for (float e : {0.0f, 0.3f, -0.7f, 0.999f}) EXPECT_EQ(identity.Transfer(e, 1, 0), e);
    identity.Select(1000, 0.5);
    EXPECT_EQ(identity.normalisation, 1);
}

TEST(SaturationCurve, ThresholdOneOnlyClips) {
    for (uint32_t t = 0; t < 8; ++t) {
        Curve c;
        c.Select(t, 1);
        EXPECT_EQ(c.normalisation, 1) << t;
        for (float e : {0.0f, 0.25f, -0.5f, 0.99999994f, -0.99999994f}) EXPECT_EQ(c.Transfer(e, 1, 0), e) << t;
        for (float e : {1.0f, 1.5f, 100.0f}) {
            EXPECT_EQ(c.Transfer(e, 1, 0), 1.0f) << t;
            EXPECT_EQ(c.Transfer(-e, 1, 0), -1.0f) << t;
        }
    }
}

TEST(SaturationCurve, SoftFourAndTheThresholdSample) {
    Curve c;
    c.Select(Curve::Soft4, 0.25);
    EXPECT_DOUBLE_EQ(c.normalisation, 1.6);
    // A sample at the threshold takes the curve branch and meets the linear one.
    EXPECT_EQ(c.Transfer(0.25f, 1, 0), static_cast<float>(0.25 * c.normalisation));
    EXPECT_EQ(c.Transfer(-0.25f, 1, 0), static_cast<float>(-0.25 * c.normalisation));
    EXPECT_EQ(c.Transfer(std::nextafter(0.25f, 0.0f), 1, 0),
              static_cast<float>(static_cast<double>(std::nextafter(0.25f, 0.0f)) * c.normalisation));
    // Half wet: beyond 1 the curve gives 1, so 0.5 + 1.0 before any ceiling.
    Curve clip;
    clip.Select(Curve::Clip3, 0.0);
    EXPECT_EQ(clip.Transfer(2.0f, 0.5, 0.5), 1.5f);
    EXPECT_EQ(clip.Transfer(-2.0f, 0.5, 0.5), -1.5f);
}

// Every type and a few thresholds on a dense grid of floats in -1.25 .. 1.25: the numpy model
// of Select and the transfer in double precision (numpy's own sin, tanh and arctan), rounded
// once, within 1 ulp of ours.
TEST(SaturationCurve, MatchesANumpyModelOnADenseGrid) {
    const double thresholds[] = {1e-80, 0.01, 0.25, 0.7, 1.0};
    const double wets[] = {1.0, 0.35};
    std::vector<float> grid;
    for (int32_t i = -5000; i <= 5000; ++i) grid.push_back(static_cast<float>(i * 0.00025));
    for (float e : {0.25f, -0.25f, 0.7f, 0.01f, 1.0f, -1.0f}) grid.push_back(e);
    std::ostringstream in;
    in.precision(17);
    std::vector<float> ours;
    for (uint32_t t = 0; t < 8; ++t)
        for (double x : thresholds)
            for (double w : wets) {
                Curve c;
                c.Select(t, x);
                // The block loop and the one-sample form agree bit for bit.
                std::vector<float> block = grid;
                c.TransferBlock(block.data(), static_cast<int32_t>(block.size()), w, 1 - w);
                for (size_t i = 0; i < grid.size(); ++i) {
                    ASSERT_EQ(block[i], c.Transfer(grid[i], w, 1 - w)) << t << " " << x << " " << grid[i];
                    ours.push_back(block[i]);
                }
                in << t << ' ' << x << ' ' << w << '\n';
            }
    in << "grid";
    for (float e : grid) in << ' ' << static_cast<double>(e);
    in << '\n';
    const std::string out = ZuTest::RunPython(R"(
import sys, numpy as np
lines = sys.stdin.read().split("\n")
grid = np.array([float(v) for v in [l for l in lines if l.startswith("grid")][0].split()[1:]])
K = [np.pi / 2, 1.1941918983186133, None, None, np.pi, 3.0, 2 * np.pi]
Q = [2 / np.pi, 0.837386354243376, 0.5, None, 1 / np.pi, 1 / 3, 1 / (2 * np.pi)]
def curve(t, k, q, v):
    a = k * v
    if t == 0: return np.sin(a) * q
    if t == 1: return (a - 0.15 * a**2 - 0.15 * a**3) * q
    if t == 2: return (1 - (a - 1)**2) * q
    if t == 3: return v / (1 + a**2)
    if t == 4: return np.tanh(a) * q
    if t == 5: return a * (a**2 + 27) / (9 * a**2 + 27) * q
    if t == 6: return np.arctan(a) * q
    return v
out = []
for l in lines:
    if not l or l.startswith("grid"): continue
    t, x, w = l.split(); t = int(t); x = float(x); w = float(w)
    k = 1.0 if x == 1 else 1 / (1 - x)
    q = 1 - x
    if t < 7:
        if K[t] is not None: k *= K[t]
        if Q[t] is not None: q *= Q[t]
    n = 1 / (curve(t, k, q, np.array([1 - x]))[0] + x)
    m = np.abs(grid)
    f = np.where(m < x, m * n, np.where(m < 1, (curve(t, k, q, m - x) + x) * n, 1.0)) * np.sign(grid)
    out.append(np.float32(f * w + grid * (1 - w)))
sys.stdout.write(np.concatenate(out).astype("<f4").tobytes().hex())
)",
                                              in.str());
    ASSERT_EQ(out.size(), ours.size() * 8);
    int64_t worst = 0;
    size_t at = 0;
    for (size_t i = 0; i < ours.size(); ++i) {
        uint32_t bits = 0;
        for (int b = 0; b < 4; ++b) bits |= static_cast<uint32_t>(std::stoul(out.substr(i * 8 + b * 2, 2), nullptr, 16))
                                            << (8 * b);
        float model;
        std::memcpy(&model, &bits, 4);
        const int64_t d = UlpDistance(model, ours[i]);
        if (d > worst) {
            worst = d;
            at = i;
        }
    }
    EXPECT_LE(worst, 1) << "at " << at << ": " << ours[at];
}

TEST(SaturationCurve, BlockKeepsTheOneSampleBitsForSpecialSamples) {
    // The block loop runs pairs of samples with selects; what no grid holds must come out as
    // the one-sample form gives it too, in either lane and in an odd last sample.
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<float> specials = {std::nanf(""), -std::nanf(""), inf, -inf, -0.0f, 0.0f,
                                         1.0f, -1.0f, 3e38f, -3e38f, 1e-45f, -1e-45f, 0.999999f};
    std::vector<float> x;
    for (float a : specials)
        for (float b : specials) x.insert(x.end(), {a, b});
    x.push_back(std::nanf(""));
    for (uint32_t t = 0; t < 8; ++t)
        for (double threshold : {1e-80, 0.3, 1.0}) {
            Curve c;
            c.Select(t, threshold);
            std::vector<float> block = x;
            c.TransferBlock(block.data(), static_cast<int32_t>(block.size()), 0.7, 0.3);
            for (size_t i = 0; i < x.size(); ++i) {
                const float want = c.Transfer(x[i], 0.7, 0.3);
                EXPECT_EQ(std::memcmp(&block[i], &want, sizeof want), 0) << t << " " << threshold << " " << x[i];
            }
        }
}
