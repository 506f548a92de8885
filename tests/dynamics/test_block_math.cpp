// The inline logarithm and exponential of the follower against the C library's log and exp:
// sweeps over their ranges and the ends where they hand over to the library.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "dynamics/BriscaBlockMath.h"

namespace {

double Ulps(double got, double want) {
    return std::fabs(got - want) / (std::fabs(want) * std::numeric_limits<double>::epsilon());
}

} // namespace

TEST(BlockMath, ExpWithinTwoUlpsOfTheLibrary) {
    double worst = 0, at = 0;
    // Steps that are no multiple of ln2 / 32, so every table entry and reduced argument is met.
    for (double x = -745.0; x < 710.0; x += 0.0123456789) {
        const double want = std::exp(x);
        if (want < std::numeric_limits<double>::min() || !std::isfinite(want)) continue;
        const double u = Ulps(BriscaBlockMath::Exp(x), want);
        if (u > worst) worst = u, at = x;
    }
    EXPECT_LE(worst, 2.0) << "at " << at;
    for (double x : {0.0, -0.0, 1e-300, -1e-300, 1.0, -1.0}) EXPECT_LE(Ulps(BriscaBlockMath::Exp(x), std::exp(x)), 2.0) << x;
    EXPECT_EQ(BriscaBlockMath::Exp(0.0), 1.0);
}

TEST(BlockMath, ExpHandsLargeAndSpecialArgumentsToTheLibrary) {
    for (double x : {-800.0, -745.2, 709.7, 800.0, std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity()})
        EXPECT_EQ(BriscaBlockMath::Exp(x), std::exp(x)) << x;
    EXPECT_TRUE(std::isnan(BriscaBlockMath::Exp(std::nan(""))));
}

// Every 97th positive normal float: the error stays within two units in the last place of
// max(|log x|, 1), so the follower's logarithm is as good as the library's at any level.
TEST(BlockMath, LogOfFloatWithinTwoUlpsOfTheLibrary) {
    double worst = 0;
    float at = 0;
    for (uint32_t b = 0x00800000u; b < 0x7F800000u; b += 97) {
        float x;
        std::memcpy(&x, &b, sizeof x);
        const double want = std::log(static_cast<double>(x));
        const double e = std::fabs(BriscaBlockMath::LogOfFloat(x) - want) /
                         (std::fmax(std::fabs(want), 1.0) * std::numeric_limits<double>::epsilon());
        if (e > worst) worst = e, at = x;
    }
    EXPECT_LE(worst, 2.0) << "at " << at;
    EXPECT_LE(std::fabs(BriscaBlockMath::LogOfFloat(1.0f)), 1e-17);
    for (float x : {1e-15f, 0.5f, 2.0f, 3.0f, std::numeric_limits<float>::max()})
        EXPECT_NEAR(BriscaBlockMath::LogOfFloat(x), std::log(static_cast<double>(x)), 4e-16 * std::fmax(std::fabs(std::log(x)), 1.0)) << x;
}

TEST(BlockMath, LogOfFloatHandsSpecialArgumentsToTheLibrary) {
    const float inf = std::numeric_limits<float>::infinity();
    for (float x : {0.0f, -0.0f, 1e-40f, std::numeric_limits<float>::denorm_min(), inf})
        EXPECT_EQ(BriscaBlockMath::LogOfFloat(x), std::log(static_cast<double>(x))) << x;
    for (float x : {-1.0f, -inf, std::nanf("")}) EXPECT_TRUE(std::isnan(BriscaBlockMath::LogOfFloat(x))) << x;
}

// The two-lane and block forms the follower runs over its blocks give the one-value forms' bits,
// also where one lane of a pair leaves the ordinary range and for an odd last element.
TEST(BlockMath, PairFormsGiveTheBitsOfTheOneValueForms) {
    uint32_t seed = 2024;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    const float specials[] = {0.0f, -0.0f, 1e-40f, -1.0f, std::numeric_limits<float>::infinity(), std::nanf(""),
                              1e-15f, 1.0f, std::numeric_limits<float>::max()};
    std::vector<float> x;
    std::vector<double> e;
    for (int i = 0; i < 20001; ++i) {
        uint32_t b = next() % 0x7F800000u;
        float f;
        std::memcpy(&f, &b, sizeof f);
        x.push_back(i % 97 == 5 ? specials[(i / 97) % 9] : f);
        const double d = (static_cast<double>(next()) / 4294967296.0 - 0.5) * 1600.0; // some beyond +-700
        e.push_back(i % 89 == 3 ? std::nan("") : d);
    }
    std::vector<double> logs(x.size());
    BriscaBlockMath::LogOfFloats(x.data(), logs.data(), static_cast<int32_t>(x.size()));
    for (size_t i = 0; i < x.size(); ++i) {
        const double want = BriscaBlockMath::LogOfFloat(x[i]);
        EXPECT_EQ(std::memcmp(&logs[i], &want, sizeof want), 0) << "log at " << i << " of " << x[i];
    }
    for (size_t i = 0; i + 2 <= e.size(); i += 2) {
        const BriscaBlockMath::Pair p = BriscaBlockMath::ExpPair(&e[i]);
        for (int k = 0; k < 2; ++k) {
            const double got = p[k], want = BriscaBlockMath::Exp(e[i + static_cast<size_t>(k)]);
            EXPECT_EQ(std::memcmp(&got, &want, sizeof want), 0) << "exp at " << i + static_cast<size_t>(k);
        }
    }
    std::vector<double> exps(e.size());
    BriscaBlockMath::ExpOfDoubles(e.data(), exps.data(), static_cast<int32_t>(e.size()));
    for (size_t i = 0; i < e.size(); ++i) {
        const double want = BriscaBlockMath::Exp(e[i]);
        EXPECT_EQ(std::memcmp(&exps[i], &want, sizeof want), 0) << "block exp at " << i << " of " << e[i];
    }
    // In place, as the follower runs it.
    BriscaBlockMath::ExpOfDoubles(e.data(), e.data(), static_cast<int32_t>(e.size()));
    EXPECT_EQ(std::memcmp(e.data(), exps.data(), e.size() * sizeof(double)), 0);
}

// The double logarithm behind the attack steps: within about one unit in the last place of
// max(|log x|, 1) over the whole range, the library's below the normal numbers and beyond.
TEST(BlockMath, LogOfDoubleWithinOneUlpOfTheLibrary) {
    double worst = 0, at = 0;
    for (double x = 1e-300; x < 1e300; x *= 1.0123456789) {
        const double want = std::log(x);
        const double err = std::fabs(BriscaBlockMath::Log(x) - want) /
                           (std::fmax(std::fabs(want), 1.0) * std::numeric_limits<double>::epsilon());
        if (err > worst) worst = err, at = x;
    }
    for (double x = 0.5; x < 2.0; x += 0.000123456789) {
        const double want = std::log(x);
        const double err = std::fabs(BriscaBlockMath::Log(x) - want) / std::numeric_limits<double>::epsilon();
        if (err > worst) worst = err, at = x;
    }
    EXPECT_LE(worst, 1.5) << "at " << at;
    EXPECT_LE(std::fabs(BriscaBlockMath::Log(1.0)), 1e-17);
    for (double x : {0.0, 4.9e-324, 1e-310, std::numeric_limits<double>::infinity()})
        EXPECT_EQ(BriscaBlockMath::Log(x), std::log(x)) << x;
    for (double x : {-1.0, std::nan("")}) EXPECT_TRUE(std::isnan(BriscaBlockMath::Log(x))) << x;
}
