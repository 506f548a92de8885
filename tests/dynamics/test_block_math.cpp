// The inline exponential of the release outputs against the C library's exp: a sweep over the
// follower's range and the ends where it hands over to the library.

#include <gtest/gtest.h>

#include <cmath>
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
