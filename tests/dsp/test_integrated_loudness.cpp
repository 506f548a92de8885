// The integrated loudness computer: block framing, channel weights, gates and history, and the
// measured loudness against libebur128 on the EBU test signals and on noise.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include <ebur128.h>

#include "dsp/ZuIntegratedLoudness.h"
#include "tests/dsp/DspTestSupport.h"

namespace {

// Turns mean power into LUFS: 1 gives -0.691. A power of 0 gives minus infinity, so silence is
// tested on the raw result.
double Lufs(double power) { return -0.691 + 10 * std::log10(power); }

// Feeds interleaved-free channel signals in chunks of the given size.
void FeedAll(ZuAudioIntegratedLoudnessComputer& c, const std::vector<std::vector<float>>& ch, size_t chunk) {
    const size_t n = ch[0].size();
    for (size_t at = 0; at < n; at += chunk) {
        const int32_t k = int32_t(std::min(chunk, n - at));
        // The table has room for 16 channels; those without a signal stay null. All channels must
        // be as long as the first, whose size sets the loop.
        const float* table[16] = {};
        for (size_t i = 0; i < ch.size(); ++i) table[i] = ch[i].data() + at;
        c.Feed(table, k);
    }
}

// The rate is in place before Reset, as the block length expected afterwards follows it: 48000
// gives 19200 samples.
void Start(ZuAudioIntegratedLoudnessComputer& c, double rate, int32_t channels) {
    c.sampleRate = rate;
    c.SetChannels(channels, 1);
    c.Reset();
}

double Reference(const std::vector<std::vector<float>>& ch, double rate) {
    ebur128_state* st = ebur128_init(unsigned(ch.size()), static_cast<unsigned long>(rate), EBUR128_MODE_I);
    // Channel 3 is named left surround, which carries the weight 1.41, the same as the tested
    // computer gives its fourth channel. With another layout the two sides would weigh it
    // differently.
    for (unsigned i = 0; i < ch.size(); ++i)
        ebur128_set_channel(st, i, i < 3 ? int(EBUR128_LEFT + i) : int(EBUR128_LEFT_SURROUND));
    const size_t n = ch[0].size();
    std::vector<float> frames(n * ch.size());
    for (size_t t = 0; t < n; ++t)
        for (size_t i = 0; i < ch.size(); ++i) frames[t * ch.size() + i] = ch[i][t];
    ebur128_add_frames_float(st, frames.data(), n);
    double l = 0;
    ebur128_loudness_global(st, &l);
    ebur128_destroy(&st);
    return l;
}

// Stereo 1 kHz sine segments {level dBFS, seconds}.
std::vector<std::vector<float>> Tones(double rate, std::initializer_list<std::pair<double, double>> segments) {
    std::vector<float> x;
    size_t t = 0;
    for (const auto& [db, seconds] : segments) {
        const double a = std::pow(10.0, db / 20);
        const size_t n = size_t(std::llround(seconds * rate));
        // t runs on across segments, so the phase has no jump where the level changes; a jump
        // would add energy to the blocks around it.
        for (size_t i = 0; i < n; ++i, ++t) x.push_back(float(a * std::sin(2 * std::numbers::pi * 1000.0 * double(t) / rate)));
    }
    // A sine's power is 3.01 dB below its peak and two equal channels add 3.01 dB, so the dBFS
    // level in stereo is also the expected LUFS.
    return {x, x};
}

} // namespace

TEST(IntegratedLoudness, BlockFraming) {
    ZuAudioIntegratedLoudnessComputer c;
    EXPECT_EQ(c.sampleRate, 44100.0);
    // A block is 0.4 s and shares three quarters with the next, so a new one is complete every
    // 17640 - 13230 = 4410 samples.
    EXPECT_EQ(c.BlockLength(), 17640);
    EXPECT_EQ(c.Overlap(), 13230);
    const std::vector<float> x = ZuTest::Noise(40000, 2, 0.3f);
    const float* table[16] = {x.data()};
    c.Feed(table, 17639);
    EXPECT_EQ(c.StoredBlocks(), 0);
    table[0] = x.data() + 17639;
    c.Feed(table, 1);
    EXPECT_EQ(c.StoredBlocks(), 1);
    table[0] = x.data() + 17640;
    c.Feed(table, 4409);
    EXPECT_EQ(c.StoredBlocks(), 1);
    table[0] = x.data() + 17640 + 4409;
    // The first sample completes the second block, which was one short, and 3 * 4410 more complete
    // three: five in all.
    c.Feed(table, 1 + 4410 * 3);
    EXPECT_EQ(c.StoredBlocks(), 5);

    Start(c, 48000, 2);
    EXPECT_EQ(c.BlockLength(), 19200);
    EXPECT_EQ(c.Overlap(), 14400);
    EXPECT_EQ(c.StoredBlocks(), 0);
    EXPECT_EQ(c.result, 0.0);
    Start(c, 22050, 1);
    EXPECT_EQ(c.BlockLength(), 8820);
    Start(c, 44101, 1);
    EXPECT_EQ(c.BlockLength(), 17640); // 17640.4, two low bits cleared
}

TEST(IntegratedLoudness, ChunksAcrossBoundariesGiveTheSameBlocks) {
    const std::vector<std::vector<float>> ch = {ZuTest::Noise(60000, 3, 0.5f), ZuTest::Noise(60000, 4, 0.1f)};
    ZuAudioIntegratedLoudnessComputer one, big;
    Start(one, 44100, 2);
    Start(big, 44100, 2);
    // One sample per call against 25000, where the first call runs past two block ends, at 17640
    // and 22050. The 60000 samples hold 1 + (60000 - 17640) / 4410 = 10 blocks, and exact equality
    // needs sums that don't depend on the chunks.
    FeedAll(one, ch, 1);
    FeedAll(big, ch, 25000);
    ASSERT_EQ(one.StoredBlocks(), 10);
    ASSERT_EQ(big.StoredBlocks(), 10);
    for (int32_t i = 0; i < 10; ++i) EXPECT_EQ(one.History()[i], big.History()[i]) << i;
    EXPECT_EQ(one.result, big.result);

    // SetChannelInput feeds once the last channel arrived.
    ZuAudioIntegratedLoudnessComputer byChannel;
    Start(byChannel, 44100, 2);
    for (size_t at = 0; at < 60000; at += 3000) {
        const int32_t fill = byChannel.FillPosition();
        byChannel.SetChannelInput(0, ch[0].data() + at, 3000);
        EXPECT_EQ(byChannel.FillPosition(), fill) << at; // waits for the last channel
        byChannel.SetChannelInput(1, ch[1].data() + at, 3000);
    }
    ASSERT_EQ(byChannel.StoredBlocks(), 10);
    for (int32_t i = 0; i < 10; ++i) EXPECT_EQ(one.History()[i], byChannel.History()[i]) << i;
}

TEST(IntegratedLoudness, ChannelWeightsSilenceAndSine) {
    const std::vector<float> x = ZuTest::Noise(30000, 6, 0.2f);
    ZuAudioIntegratedLoudnessComputer mono, four;
    Start(mono, 48000, 1);
    Start(four, 48000, 4);
    FeedAll(mono, {x}, 4096);
    FeedAll(four, {x, x, x, x}, 4096);
    ASSERT_EQ(mono.StoredBlocks(), four.StoredBlocks());
    ASSERT_GT(mono.StoredBlocks(), 0);
    // Equal signals add up by weight: 1 + 1 + 1 + 1.41 = 4.41 times the mono power.
    for (int32_t i = 0; i < mono.StoredBlocks(); ++i)
        EXPECT_NEAR(four.History()[i], (3 + 1.41) * mono.History()[i], 1e-12 * four.History()[i]);

    ZuAudioIntegratedLoudnessComputer silent;
    Start(silent, 44100, 2);
    FeedAll(silent, {std::vector<float>(100000), std::vector<float>(100000)}, 1000);
    // Silent blocks are stored but don't pass the gate. With none counted the result must be 0,
    // not 0 / 0.
    EXPECT_GT(silent.StoredBlocks(), 10);
    EXPECT_EQ(silent.GatedCount(), 0);
    EXPECT_EQ(silent.result, 0.0);

    std::vector<float> sine(5 * 44100);
    for (size_t i = 0; i < sine.size(); ++i) sine[i] = float(std::sin(2 * std::numbers::pi * 997.0 * double(i) / 44100));
    ZuAudioIntegratedLoudnessComputer s;
    Start(s, 44100, 1);
    FeedAll(s, {sine}, 512);
    // A full-scale sine has power 0.5, and 10 * log10(0.5) = -3.01; the weighting filter's gain
    // near 1 kHz makes up for the -0.691.
    EXPECT_NEAR(Lufs(s.result), -3.01, 0.05);
}

// Blocks below the absolute gate never count, even where the relative threshold lies below it:
// 10 s at -66 LUFS put the relative threshold at -74, and 10 s at -72 must still stay out.
TEST(IntegratedLoudness, QuietBlocksStayOutsideTheAbsoluteGate) {
    const double rate = 48000;
    const double sineToLufs = 3.01; // a 1 kHz sine in one channel measures 3.01 below its peak
    const std::vector<std::vector<float>> ch = Tones(rate, {{-66 + sineToLufs, 10.0}, {-72 + sineToLufs, 10.0}});
    ZuAudioIntegratedLoudnessComputer c;
    Start(c, rate, 1);
    FeedAll(c, {ch[0]}, 4800);
    // If the quiet half counted, the mean power of both halves would give about -68.
    EXPECT_NEAR(Lufs(c.result), -66.0, 0.05);
}

TEST(IntegratedLoudness, HistoryWrapsAndTheGatedSumKeepsEveryBlock) {
    ZuAudioIntegratedLoudnessComputer c;
    Start(c, 8000, 1);
    ASSERT_EQ(c.BlockLength(), 3200);
    const std::vector<float> x = ZuTest::Noise(800 * 1000, 7, 0.3f);
    const int32_t blocks = 36010;
    // The first block takes 3200 samples and each later one 800, so exactly 36010 blocks are
    // completed.
    const int64_t samples = 3200 + int64_t(blocks - 1) * 800;
    const float* table[16] = {};
    for (int64_t at = 0; at < samples; at += 800) {
        // The noise starts over after 799200 samples, which keeps the 800 samples of a call inside
        // the buffer.
        table[0] = x.data() + (at % int64_t(x.size() - 800));
        c.Feed(table, 800);
    }
    EXPECT_EQ(c.StoredBlocks(), 36000);
    // The history holds 36000 blocks, an hour at ten a second. The last ten went over the oldest,
    // so the position is 10, while the gated count still has all 36010.
    EXPECT_EQ(c.HistoryPosition(), 10);
    EXPECT_EQ(c.GatedCount(), blocks);
    EXPECT_GT(c.result, 0.0);
}

TEST(IntegratedLoudness, AgainstLibebur128) {
    for (double rate : {44100.0, 48000.0}) {
        const std::vector<std::vector<std::vector<float>>> signals = {
            Tones(rate, {{-23, 20}}),
            Tones(rate, {{-33, 20}}),
            Tones(rate, {{-36, 10}, {-23, 60}, {-36, 10}}),
            Tones(rate, {{-72, 10}, {-36, 10}, {-23, 60}, {-36, 10}, {-72, 10}}),
            Tones(rate, {{-26, 20}, {-20, 20.1}, {-26, 20}}),
        };
        // The parts at -36 and -72 around a -23 tone are gated out; without gates the third signal
        // would measure about -24.2. The last one counts whole: 40 s at -26 and 20.1 s at -20
        // average to -23.
        const double expected[] = {-23, -33, -23, -23, -23};
        for (size_t k = 0; k < signals.size(); ++k) {
            ZuAudioIntegratedLoudnessComputer c;
            Start(c, rate, 2);
            FeedAll(c, signals[k], 1024);
            const double ours = Lufs(c.result), ref = Reference(signals[k], rate);
            EXPECT_NEAR(ours, ref, 0.01) << rate << " case " << k + 1;
            EXPECT_NEAR(ours, expected[k], 0.1) << rate << " case " << k + 1;
        }
        for (int32_t channels : {1, 2, 4}) {
            std::vector<std::vector<float>> ch;
            // The level argument rises by channel from 0.1 to 0.4, so a weight on the wrong
            // channel would change the result.
            for (int32_t i = 0; i < channels; ++i) ch.push_back(ZuTest::Noise(size_t(rate * 10), uint32_t(20 + i), 0.1f * float(i + 1)));
            ZuAudioIntegratedLoudnessComputer c;
            Start(c, rate, channels);
            FeedAll(c, ch, 333);
            EXPECT_NEAR(Lufs(c.result), Reference(ch, rate), 0.01) << rate << " noise " << channels;
        }
    }
}
