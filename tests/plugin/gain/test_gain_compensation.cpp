// The gain compensation: target gains and their limits, the start without boost and the fade-in,
// the delayed input measurement, the channels measured, and the input window against
// libebur128's momentary loudness.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include <ebur128.h>

#include "plugin/ZuGainCompensation.h"

namespace {

// The samples depend only on the seed, so a failure can be repeated, and different seeds give the
// channels different signals.
std::vector<float> Noise(size_t n, uint32_t seed, float amplitude) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> d(-amplitude, amplitude);
    std::vector<float> v(n);
    for (float& x : v) x = d(rng);
    return v;
}

// Runs a stereo effect that multiplies by gain for the given seconds in 512-sample blocks;
// returns the compensation's gain after every block.
std::vector<double> RunEffect(ZuGainCompensation& g, double rate, double gain, double seconds) {
    const size_t n = size_t(rate * seconds);
    const std::vector<float> l = Noise(n, 1, 0.3f), r = Noise(n, 2, 0.3f);
    std::vector<float> ol(512), orr(512);
    std::vector<double> gains;
    // Only whole blocks are run; a remainder shorter than 512 is dropped. Four seconds at 48000
    // are exactly 375 blocks.
    for (size_t at = 0; at + 512 <= n; at += 512) {
        const float* in[2] = {l.data() + at, r.data() + at};
        // The input of a block is measured before its output is corrected, because the gain is
        // worked out from the two together. CorrectOutput changes ol and orr in place, so they are
        // filled afresh for each block.
        g.MeasureInput(in, 512, 2);
        for (size_t i = 0; i < 512; ++i) {
            ol[i] = float(l[at + i] * gain);
            orr[i] = float(r[at + i] * gain);
        }
        float* out[2] = {ol.data(), orr.data()};
        g.CorrectOutput(out, 512, 2);
        gains.push_back(g.PreviousGain());
    }
    return gains;
}

} // namespace

TEST(GainCompensation, TargetGainsAndLimits) {
    const double rate = 48000;
    // early is the gain expected after one second, while boost is still held back, and late the
    // one after three seconds. An effect of -50 dB multiplies by about 0.00316 and would need a
    // gain of 316, hence the limit of 100.
    struct Case {
        double effect, early, late;
    };
    // +6 dB settles near 0.5; -50 dB is held at 1 for two seconds, then corrected up to 100 only.
    for (const Case& c : {Case{2.0, 0.5, 0.5}, Case{std::pow(10.0, -2.5), 1.0, 100.0}, Case{1.0, 1.0, 1.0}}) {
        ZuGainCompensation g;
        g.Setup(rate, 2);
        // The countdown is in samples: two seconds at 48000.
        EXPECT_EQ(g.StartCountdown(), 96000);
        const std::vector<double> gains = RunEffect(g, rate, c.effect, 4.0);
        // Seconds become block indexes, rounded down: 93 for one second and 281 for three.
        const size_t oneSecond = size_t(rate / 512), threeSeconds = size_t(3 * rate / 512);
        // The tolerance is relative, 2 percent of the expected gain, so that 0.5 and 100 are
        // judged alike.
        EXPECT_NEAR(gains[oneSecond], c.early, 0.02 * c.early) << c.effect;
        EXPECT_NEAR(gains[threeSeconds], c.late, 0.02 * c.late) << c.effect;
        // 96000 / 512 is cut to 187 blocks, which end at sample 95744, still inside the countdown.
        // Lowering is allowed during that time, raising is not.
        for (size_t i = 0; i < size_t(2 * rate / 512); ++i) ASSERT_LE(gains[i], 1.0) << c.effect << " " << i;
    }
}

TEST(GainCompensation, SilentOutputKeepsUnityGain) {
    ZuGainCompensation g;
    g.Setup(44100, 1);
    const std::vector<float> x = Noise(4096, 3, 0.5f);
    std::vector<float> out(4096, 0.0f);
    const float* in[1] = {x.data()};
    float* o[1] = {out.data()};
    // The output has no power to divide by, so no ratio can be formed; the gain must be 1 and not
    // infinite.
    g.MeasureInput(in, 4096, 1);
    g.CorrectOutput(o, 4096, 1);
    EXPECT_EQ(g.PreviousGain(), 1.0);
}

TEST(GainCompensation, FirstBlockFadesInFromSilence) {
    ZuGainCompensation g;
    g.Setup(48000, 2);
    const std::vector<float> x = Noise(1000, 4, 0.5f), y = Noise(1000, 5, 0.5f);
    std::vector<float> a = x, b = y;
    const float* in[2] = {x.data(), y.data()};
    float* out[2] = {a.data(), b.data()};
    g.MeasureInput(in, 1000, 2);
    g.CorrectOutput(out, 1000, 2);
    // PreviousGain is already the target the block fades towards, although no sample in it has
    // been multiplied by the full target yet.
    const double target = g.PreviousGain();
    EXPECT_NEAR(target, 1.0, 1e-6); // the same signal on both sides
    EXPECT_EQ(a[0], 0.0f);
    EXPECT_EQ(b[0], 0.0f);
    // The expected ramp is built by repeated float addition from 0. Sample 0 is silent, sample 500
    // has about half the target, and the target itself would be reached at sample 1000, the start
    // of the next block.
    float gain = 0.0f;
    const float step = float(target / 1000);
    for (size_t i = 0; i < 1000; ++i, gain += step) {
        ASSERT_FLOAT_EQ(a[i], x[i] * gain) << i;
        ASSERT_FLOAT_EQ(b[i], y[i] * gain) << i;
    }
    // A new Setup starts again from silence.
    g.Setup(48000, 2);
    EXPECT_EQ(g.PreviousGain(), 0.0);
    EXPECT_EQ(g.InputWindow().Sum(), 0.0);
}

TEST(GainCompensation, DelayedInputAndMeasuredChannels) {
    const std::vector<float> x = Noise(20000, 6, 0.5f);
    // The direct instance gets the same noise with 512 zeros in front, which is what the delayed
    // one should make of the undelayed signal.
    std::vector<float> late(512, 0.0f);
    late.insert(late.end(), x.begin(), x.end());
    ZuGainCompensation delayed, direct;
    delayed.delay = 512;
    delayed.Setup(44100, 1);
    direct.Setup(44100, 1);
    // Blocks of 1000 are not a multiple of the delay of 512, so delayed samples have to be carried
    // over block borders.
    for (size_t at = 0; at + 1000 <= x.size(); at += 1000) {
        const float* a[1] = {x.data() + at};
        const float* b[1] = {late.data() + at};
        delayed.MeasureInput(a, 1000, 1);
        direct.MeasureInput(b, 1000, 1);
        ASSERT_NEAR(delayed.InputWindow().Sum(), direct.InputWindow().Sum(), 1e-6 * direct.InputWindow().Sum() + 1e-12)
            << at;
    }

    // Only the first channels of the first group count: slots 8 and up are never read.
    const std::vector<float> loud = Noise(4096, 7, 1.0f);
    ZuGainCompensation stereo, mono;
    stereo.Setup(44100, 2);
    mono.Setup(44100, 1);
    // Both measured slots hold the same signal and the rest start as null. The loud noise in slot
    // 8 would raise the sum if it were counted, and the null in slot 9 must not be followed.
    const float* in[16] = {x.data(), x.data()};
    in[8] = loud.data();
    in[9] = nullptr;
    stereo.MeasureInput(in, 4096, 2);
    mono.MeasureInput(in, 4096, 1);
    // Two equal channels give the same sum as one, so the window holds a mean over the channels
    // and not their total.
    EXPECT_NEAR(stereo.InputWindow().Sum(), mono.InputWindow().Sum(), 1e-6 * mono.InputWindow().Sum());
}

// -0.691 + 10 log10(mean) + 10 log10(n) of the input window is the momentary loudness.
TEST(GainCompensation, InputWindowIsTheMomentaryLoudness) {
    for (double rate : {44100.0, 48000.0}) {
        for (int32_t channels : {1, 2}) {
            ZuGainCompensation g;
            g.Setup(rate, channels);
            ebur128_state* st = ebur128_init(unsigned(channels), static_cast<unsigned long>(rate), EBUR128_MODE_M);
            // A hop is 100 ms: 4410 or 4800 samples. Momentary loudness covers 400 ms, which is
            // four hops.
            const size_t hop = size_t(rate / 10);
            std::vector<std::vector<float>> ch;
            // The channels differ in seed and level, 0.2 and 0.4, so that mixing them up or
            // weighting them wrongly would show in the result.
            for (int32_t c = 0; c < channels; ++c) ch.push_back(Noise(hop * 40, uint32_t(10 + c), 0.2f * float(c + 1)));
            // A louder middle part, so the window follows a change.
            for (int32_t c = 0; c < channels; ++c)
                for (size_t i = hop * 15; i < hop * 25; ++i) ch[size_t(c)][i] *= 4.0f;
            // libebur128 takes interleaved frames, while the compensation takes one pointer per
            // channel; the same hop is therefore laid out twice.
            std::vector<float> frames(hop * size_t(channels));
            for (size_t k = 0; k < 40; ++k) {
                const float* in[2] = {ch[0].data() + k * hop, channels > 1 ? ch[1].data() + k * hop : nullptr};
                g.MeasureInput(in, int32_t(hop), channels);
                for (size_t i = 0; i < hop; ++i)
                    for (int32_t c = 0; c < channels; ++c) frames[i * size_t(channels) + size_t(c)] = ch[size_t(c)][k * hop + i];
                ebur128_add_frames_float(st, frames.data(), hop);
                // The 400 ms window is full only after the fourth hop; before that there is
                // nothing fair to compare.
                if (k < 3) continue;
                double ref = 0;
                ebur128_loudness_momentary(st, &ref);
                // Sum times the reciprocal length is the mean power per channel. Loudness adds the
                // channels up, so log10(channels) brings the mean back to a total: about 3 dB for
                // two channels and 0 for one.
                const double ours =
                    -0.691 + 10 * std::log10(g.InputWindow().Sum() * g.InputWindow().ReciprocalLength()) +
                    10 * std::log10(double(channels));
                ASSERT_NEAR(ours, ref, 0.01) << rate << " " << channels << " hop " << k;
            }
            ebur128_destroy(&st);
        }
    }
}
