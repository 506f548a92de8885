// The output clamp on both processor paths, mid/side round trips under every aliasing, the
// gain ramp, resampling, range normalisation and the small value types.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/ZuBlockHelpers.h"
#include "dsp/ZuGeometry.h"
#include "tests/dsp/DspTestSupport.h"
#include "tests/vecprim/FakeCpu.h"
#include "vecprim/SseKernels.h"

namespace {

// A processor with or without SSE for the float helpers while it lives.
class SseProcessor {
public:
    explicit SseProcessor(bool sse) {
        cpu_.Level(0);
        // CPUID leaf 1 reports SSE in bit 25 of EDX, the fourth register. It is cleared before the
        // scope is made, so detection finds a processor without SSE.
        if (!sse) cpu_.leaf1[3] &= ~(1u << 25);
        scope_ = std::make_unique<FakeCpuScope>(cpu_);
        ZuInitProcessorFeatures();
    }
    ~SseProcessor() {
        // The fake goes first and detection runs after it. Left to the member destructors, the
        // scope would end after this body, and the fake's flags would stay behind for later tests.
        scope_.reset();
        ZuInitProcessorFeatures();
    }

private:
    FakeCpu cpu_;
    std::unique_ptr<FakeCpuScope> scope_;
};

} // namespace

TEST(ClampBlock, BothPaths) {
    // With low above high the result is low for every input: 7 is cut to -1 and then raised to 1,
    // so the lower bound has the last word.
    const struct {
        float low, high;
        std::vector<float> in, out;
    } cases[] = {
        {-1, 1, {1.5f, -2, 0.3f, 1, -1, 0}, {1, -1, 0.3f, 1, -1, 0}},
        {1, -1, {1.5f, -2, 0.3f, 7, -7}, {1, 1, 1, 1, 1}},
        {0, 0.5f, {-0.1f, 0.25f, 0.75f}, {0, 0.25f, 0.5f}},
    };
    for (bool sse : {false, true}) {
        SseProcessor cpu(sse);
        // Without this check a fake that had no effect would run the same path twice and still
        // pass.
        ASSERT_EQ(ZuHasSse(), sse);
        for (const auto& c : cases) {
            // Long enough for the kernel's aligned blocks, at an odd start.
            std::vector<float> block(1, 0.1f);
            // Nine copies make 27, 45 or 54 samples after the leading 0.1f, which lies outside the
            // clamped range and must survive.
            for (int r = 0; r < 9; ++r) block.insert(block.end(), c.in.begin(), c.in.end());
            ZuAudioFilters::ClampBlock(block.data() + 1, int32_t(block.size() - 1), c.low, c.high);
            EXPECT_EQ(block[0], 0.1f);
            for (size_t i = 1; i < block.size(); ++i)
                ASSERT_EQ(block[i], c.out[(i - 1) % c.out.size()]) << "sse " << sse << " low " << c.low << " i " << i;
        }
    }
}

// Inputs in buffers 0 and 1, outputs in any two different buffers of 0, 1 and 2: the same
// results as with separate buffers, and decoding returns the input.
TEST(MidSide, RoundTripUnderEveryAliasing) {
    // 37 is 9 * 4 + 1, so groups of four floats leave one sample over.
    const size_t n = 37;
    const std::vector<float> l = ZuTest::Noise(n, 1), r = ZuTest::Noise(n, 2);
    std::vector<float> mid(n), side(n);
    for (size_t i = 0; i < n; ++i) {
        mid[i] = (l[i] + r[i]) * 0.5f;
        side[i] = (l[i] - r[i]) * 0.5f;
    }
    for (bool encode : {true, false}) {
        const std::vector<float>& in1 = encode ? l : mid;
        const std::vector<float>& in2 = encode ? r : side;
        for (int o1 = 0; o1 < 3; ++o1)
            for (int o2 = 0; o2 < 3; ++o2) {
                if (o1 == o2) continue;
                SCOPED_TRACE(testing::Message() << "encode " << encode << " out1 " << o1 << " out2 " << o2);
                // Made anew for each pair, since a call may overwrite its own inputs. An unwritten
                // sample in buffer 2 would show as 9.
                std::vector<float> buf[3] = {in1, in2, std::vector<float>(n, 9.0f)};
                if (encode)
                    ZuAudioFilters::MidSideEncode(buf[o1].data(), buf[o2].data(), buf[0].data(), buf[1].data(),
                                                  int32_t(n));
                else
                    ZuAudioFilters::MidSideDecode(buf[o1].data(), buf[o2].data(), buf[0].data(), buf[1].data(),
                                                  int32_t(n));
                for (size_t i = 0; i < n; ++i) {
                    if (encode) {
                        ASSERT_EQ(buf[o1][i], mid[i]) << i;
                        ASSERT_EQ(buf[o2][i], side[i]) << i;
                    } else {
                        ASSERT_EQ(buf[o1][i], mid[i] + side[i]) << i;
                        ASSERT_EQ(buf[o2][i], mid[i] - side[i]) << i;
                        // Halving and adding round, so the way back to left and right is close,
                        // not exact.
                        ASSERT_NEAR(buf[o1][i], l[i], 1e-6f);
                        ASSERT_NEAR(buf[o2][i], r[i], 1e-6f);
                    }
                }
            }
    }
}

TEST(GainRamp, AccumulatedSteps) {
    std::vector<float> x(8, 2.0f), y(8);
    // Sample i is scaled by 0.25 * i: 2 * 0, 2 * 0.25, 2 * 0.5 and so on.
    VectorApplyGainRamp(y.data(), x.data(), 5, 0.0f, 0.25f);
    EXPECT_EQ(std::vector<float>(y.begin(), y.begin() + 5), (std::vector<float>{0, 0.5f, 1, 1.5f, 2}));

    std::vector<float> same = ZuTest::Noise(50, 3), keep = same;
    VectorApplyGainRamp(same.data(), same.data(), 50, 1.0f, 0.0f);
    EXPECT_EQ(same, keep);
    VectorApplyGainRamp(y.data(), x.data(), 8, 1.0f, 0.0f);
    EXPECT_EQ(y, x);
    VectorApplyGainRamp(same.data(), same.data(), 50, 0.5f, 0.0f);
    for (size_t i = 0; i < 50; ++i) ASSERT_EQ(same[i], keep[i] * 0.5f);

    // The gain is summed in single precision, sample after sample.
    std::vector<float> ones(1000, 1.0f), ramp(1000);
    VectorApplyGainRamp(ramp.data(), ones.data(), 1000, 1.0f, -0.001f);
    float g = 1.0f;
    // g is stepped the way the ramp has to step it. Computing 1 - 0.001 * i instead would round
    // differently and break the exact comparison.
    for (size_t i = 0; i < 1000; ++i, g += -0.001f) ASSERT_EQ(ramp[i], g);
}

TEST(Resample, StretchAndShrinkKeepTheEnds) {
    // Output i reads the source at i * (n - 1) / (m - 1) and interpolates: two samples stretched
    // to four are read at 0, 1/3, 2/3 and 1. A single output has no such step and takes the first
    // sample.
    const struct {
        std::vector<float> src;
        int32_t m;
        std::vector<float> want;
    } cases[] = {
        {{0, 10}, 3, {0, 5, 10}},
        {{4}, 4, {4, 4, 4, 4}},
        {{1, 2, 3}, 1, {1}},
        {{1, 2, 3}, 3, {1, 2, 3}},
        {{0, 1, 2, 3, 4}, 3, {0, 2, 4}},
        {{0, 3}, 4, {0, 1, 2, 3}},
    };
    for (const auto& c : cases) {
        std::vector<float> dst(size_t(c.m));
        VectorResample(dst.data(), c.m, c.src.data(), int32_t(c.src.size()));
        for (size_t i = 0; i < dst.size(); ++i) EXPECT_NEAR(dst[i], c.want[i], 1e-6f) << i;
    }
    // A long ramp stays a ramp and never reads past the source.
    std::vector<float> src(4096), dst(8191);
    for (size_t i = 0; i < src.size(); ++i) src[i] = float(i);
    // 8191 is 2 * 4096 - 1, so the step is half a sample and the last output falls on source index
    // 4095.
    VectorResample(dst.data(), 8191, src.data(), 4096);
    for (size_t i = 0; i < dst.size(); ++i) ASSERT_NEAR(dst[i], float(i) * 4095.0f / 8190.0f, 2e-3f) << i;
}

TEST(NormalizeRange, ConstantBlocksAreLeftAlone) {
    const std::vector<float> src = {2, 4, 6};
    std::vector<float> dst(3, -1.0f);
    VectorNormalizeRange(dst.data(), src.data(), 3);
    EXPECT_EQ(dst, (std::vector<float>{0, 0.5f, 1}));
    std::vector<float> inPlace = {6, 2, 4};
    VectorNormalizeRange(inPlace.data(), inPlace.data(), 3);
    EXPECT_EQ(inPlace, (std::vector<float>{1, 0, 0.5f}));

    // A flat block has a range of zero to divide by, so the destination keeps its -1 marks; a
    // count of zero leaves it alone too.
    const std::vector<float> flat(5, 3.0f);
    std::vector<float> untouched(5, -1.0f);
    VectorNormalizeRange(untouched.data(), flat.data(), 5);
    EXPECT_EQ(untouched, std::vector<float>(5, -1.0f));
    VectorNormalizeRange(untouched.data(), flat.data(), 0);
    EXPECT_EQ(untouched, std::vector<float>(5, -1.0f));
}

TEST(ValueTypes, ComplexNormalizeAndRectContains) {
    const ZuComplex z = ZuComplex{3, -4}.Normalize();
    EXPECT_DOUBLE_EQ(z.re, 0.6);
    EXPECT_DOUBLE_EQ(z.im, -0.8);
    // Length zero can't be divided by; the result is zero instead of NaN.
    const ZuComplex zero = ZuComplex{0, 0}.Normalize();
    EXPECT_EQ(zero.re, 0.0);
    EXPECT_EQ(zero.im, 0.0);

    // The four numbers are two corners, with the edges inside. Read as a width and height, 3 and 4
    // would put {2, 4.001} inside.
    const ZuRectD r{1, 2, 3, 4};
    EXPECT_TRUE(r.Contains({1, 2}));
    EXPECT_TRUE(r.Contains({3, 4}));
    EXPECT_TRUE(r.Contains({2, 3}));
    EXPECT_FALSE(r.Contains({0.999, 3}));
    EXPECT_FALSE(r.Contains({2, 4.001}));
}

TEST(TimeOrAuto, ZeroIsAuto) {
    // -1e-60 counts as zero, so Auto does not depend on an exact comparison with 0. Above that the
    // decimals shrink as the value grows: 0.050, 5.0, 250.
    const struct {
        double seconds;
        const char* text;
    } cases[] = {{0.0, "Auto"}, {-1e-60, "Auto"}, {0.005, "5.0 ms"}, {0.25, "250 ms"}, {0.00005, "0.050 ms"}};
    for (const auto& c : cases) EXPECT_TRUE(ZuFormatTimeOrAuto(c.seconds) == c.text) << c.seconds;
}
