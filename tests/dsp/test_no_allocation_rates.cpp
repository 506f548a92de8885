// Once their blocks have reached their working size, the oversampler, the smoothing filter and
// the loudness computer allocate nothing.

#include <gtest/gtest.h>

#include <vector>

#include "dsp/ZuIntegratedLoudness.h"
#include "dsp/ZuOversampler.h"
#include "dsp/ZuRealFFT.h"
#include "tests/dsp/AllocationCounter.h"
#include "tests/dsp/DspTestSupport.h"

TEST(NoAllocation, OversamplerSmoothingAndLoudness) {
    const std::vector<float> x = ZuTest::Noise(4096, 11, 0.5f);
    std::vector<float> y(x.size());
    ZuOversampler hq, normal, high;
    hq.factor = 4;
    hq.Setup();
    normal.factor = 2;
    normal.highQuality = false;
    normal.Setup();
    high.baseRate = 48000;
    high.factor = 8;
    high.Setup();
    ZuSmoothingFilter smooth;
    smooth.SetWidth(40);
    ZuAudioIntegratedLoudnessComputer loudness;
    loudness.SetChannels(2, 1);
    loudness.Reset();
    auto run = [&](int32_t n) {
        for (ZuOversampler* o : {&hq, &normal, &high}) {
            o->Upsample(x.data(), n);
            o->Downsample(y.data(), n, true);
        }
        smooth.Process(y.data(), x.data(), 4096, true);
        smooth.Process(y.data(), x.data(), 4096, false);
        const float* table[16] = {x.data(), x.data()};
        loudness.Feed(table, n);
    };
    // The first round reaches the working sizes (the FIR queues hold up to a block plus the
    // largest input), builds the IIR objects and fills the first loudness blocks.
    const int32_t sizes[] = {512, 100, 511, 1, 512, 300};
    for (int32_t n : sizes)
        for (int32_t k = 0; k < 10; ++k) run(n);

    ZuTest::AllocationScope scope;
    for (int32_t n : sizes)
        for (int32_t k = 0; k < 10; ++k) run(n);
    EXPECT_EQ(scope.Allocations(), 0);
}
