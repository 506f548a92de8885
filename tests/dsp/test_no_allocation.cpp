// Once their lengths are set, the processing paths allocate nothing.

#include <gtest/gtest.h>

#include <vector>

#include "dsp/ZuAudioDelay.h"
#include "dsp/ZuBlockHelpers.h"
#include "dsp/ZuFilterCascade.h"
#include "dsp/ZuMovingAverage.h"
#include "tests/dsp/AllocationCounter.h"
#include "tests/dsp/DspTestSupport.h"

// Sets every length and reserve first, runs the cascade and the all-pass pair once at the full
// 2048 values, and only then opens the counting scope. Inside it, each block size goes through the
// filters, delays, moving window and vector helpers, with the arrays x, y and z reused throughout.
// The final check wants a count of zero.
TEST(NoAllocation, ProcessingPaths) {
    const int32_t n = 2048;
    const std::vector<float> x = ZuTest::Noise(size_t(n), 1);
    std::vector<float> y(x.size()), z(x.size());

    ZuFilterCascade<10> cascade;
    cascade.DesignButterworth(ZuAudioFilters::LowPass, 20000.0, 88200.0, 10);
    ZuAudioFilters::FilterBank bank;
    ZuAudioFilters::AllPassPair pair;
    pair.Design(48000.0, ZuAudioFilters::AllPassTable[0]);
    ZuAudioFilters::VectorFilter pairStates[8];
    ZuAudioFilters::Delay<float> shortDelay, longDelay;
    shortDelay.Resample(7);
    // The reserve must cover the longest resize in the loop: the odd blocks 1, 15 and 127 ask for
    // 48000.
    longDelay.Reserve(48000);
    longDelay.Resample(4800);
    ZuMovingAverage window;
    window.SetLength(441);
    // The first blocks build the IIR objects.
    cascade.Process(bank, x.data(), y.data(), n);
    pair.Process(pairStates, x.data(), y.data(), z.data(), n);

    ZuTest::AllocationScope scope;
    // No size may exceed 2048, the length of x, y and z; 15, 16, 127 and 128 sit on both sides of
    // a power of two.
    for (int32_t block : {1, 15, 16, 64, 127, 128, 1000, 2048}) {
        cascade.Process(bank, x.data(), y.data(), block);
        cascade.sections[3].Set(ZuAudioFilters::LowPass, 0.0, 19000.0, 88200.0, 0.9); // a retap
        cascade.Process(bank, y.data(), y.data(), block);
        pair.Process(pairStates, x.data(), y.data(), z.data(), block);
        // Resizes within the reserved length, one while another is under way.
        longDelay.Resample(block % 2 ? 48000 : 4800 + block);
        // No Process call comes between the two resizes, so block 127 asks for 48000 and at once
        // for 1000.
        if (block > 64) longDelay.Resample(1000);
        for (ZuAudioFilters::Delay<float>* d : {&shortDelay, &longDelay}) {
            d->Process(x.data(), y.data(), block);
            d->Process(y.data(), y.data(), block);
        }
        window.Add(x.data(), block);
        window.AddSquares(x.data(), block);
        ZuAudioFilters::ClampBlock(y.data(), block, -0.5f, 0.5f);
        ZuAudioFilters::MidSideEncode(y.data(), z.data(), x.data(), y.data(), block);
        ZuAudioFilters::MidSideDecode(y.data(), z.data(), y.data(), z.data(), block);
        ZuAudioFilters::MidSideEncode(z.data(), y.data(), y.data(), x.data(), block);
        VectorApplyGainRamp(y.data(), x.data(), block, 0.0f, 0.001f);
        VectorResample(z.data(), block, x.data(), 100);
        VectorNormalizeRange(y.data(), x.data(), block);
    }
    EXPECT_EQ(scope.Allocations(), 0);
}
