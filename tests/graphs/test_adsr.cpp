#include <gtest/gtest.h>

#include "graphs/ZuADSR.h"

TEST(ADSR, Builds) {
    ZuADSR adsr;
    EXPECT_GT(adsr.Envelope.Points.Count(), 3);
}
