// The inline logarithm and exponential of the follower against the C library's log and exp:
// sweeps over their ranges and the ends where they hand over to the library.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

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
