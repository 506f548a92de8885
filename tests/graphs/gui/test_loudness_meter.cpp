// The loudness meter: its loudness scale and texts, the channel weights and windows, the modes
// and their menu, and its readings against libebur128.

#include "ZuStringTestSupport.h"

#include "graphs/gui/ZuLoudnessMeter.h"

#include <ebur128.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

using ZuTest::Utf8;

namespace {

using Loudness = ZuPeakMeter::LoudnessMeterITU1770;

// Builds the meter without a parent control, so the tests that use it need no window.
std::unique_ptr<Loudness> Make(int32_t channels, double rate, bool menu = true) {
    auto m = std::make_unique<Loudness>(nullptr, ZuString("Loudness"), menu);
    m->SetChannelCount(channels);
    // The address is that of a parameter, which is gone once Make returns, so the meter must take
    // the rate within this call and not keep the pointer.
    m->SetSampleRate(&rate);
    return m;
}

} // namespace

// The scale is relative to a target: loudness is -0.691 + 10 * log10(power) + 23. Power 1 gives
// 22.309, and silence gives a finite -177.691, as a power of 1e-20 would, instead of minus
// infinity.
TEST(LoudnessMeter, ScaleTextsAndSplits) {
    auto m = Make(2, 48000.0);
    EXPECT_NEAR(m->Loudness(0.0), -177.691, 1e-9);
    // The third power is the one whose logarithm cancels the constants: 10 * log10 of it is
    // -22.309, so it reads 0.0.
    double zero = 0.0, one = 1.0, target = std::pow(10.0, -22.309 / 10.0);
    EXPECT_EQ(Utf8(m->GetValueText(&zero)), "silence");
    EXPECT_EQ(Utf8(m->GetValueText(&one)), "22.3");
    EXPECT_EQ(Utf8(m->GetValueText(&target)), "0.0");
    // The bar covers 54 units, from -36 to 18. The splits therefore lie at -1 and +1 around the
    // target, since (-1 + 36) / 54 = 35 / 54 and (1 + 36) / 54 = 37 / 54.
    EXPECT_DOUBLE_EQ(m->loudnessRange.split1, 35.0 / 54.0);
    EXPECT_DOUBLE_EQ(m->loudnessRange.split2, 37.0 / 54.0);
    EXPECT_DOUBLE_EQ(m->maximumMarker.split1, 35.0 / 54.0);
    EXPECT_EQ(m->loudnessRange.colorIndex[1], 6);
    EXPECT_DOUBLE_EQ(m->Position(0.0), 2.0 / 3.0);
    // 18 is the top of the scale; louder values stay at 1 and quieter ones than the bottom stay at
    // 0, so a marker cannot leave the bar.
    EXPECT_EQ(m->Position(18.0), 1.0);
    EXPECT_EQ(m->Position(40.0), 1.0);
    EXPECT_EQ(m->Position(-177.0), 0.0);
    // Silence refreshes to an empty bar.
    m->Refresh();
    EXPECT_EQ(m->GetPeakValue(), 0.0);
    EXPECT_EQ(m->loudnessRange.endSource.Get(), 0.0);
}

TEST(LoudnessMeter, ChannelWeightsWindowsAndZeroFeeds) {
    auto m = Make(8, 48000.0);
    const std::vector<float> ones(48000, 1.0f);
    for (int32_t c = 0; c < 8; ++c) {
        // Four squares of 1 fill a window of four, which makes the mean power of the channel
        // exactly 1. What WeightedPower then adds up is the bare channel weights, 3 + 7.05 =
        // 10.05.
        m->momentary[c].SetLength(4);
        m->momentary[c].AddSquares(ones.data(), 4);
    }
    EXPECT_NEAR(m->WeightedPower(Loudness::Momentary), 3 * 1.0 + 5 * 1.41, 1e-12);

    // Rates so low that a window would hold less than a sample give windows of one sample.
    double two = 2.0, quarter = 0.25;
    // At 2 Hz, 0.4 s would be 0.8 of a sample and is raised to 1, while 3 s is 6 samples. At 0.25
    // Hz even 3 s is 0.75 of a sample.
    m->SetSampleRate(&two);
    EXPECT_EQ(m->momentary[0].Length(), 1);
    EXPECT_EQ(m->shortTerm[0].Length(), 3 * 2);
    m->SetSampleRate(&quarter);
    EXPECT_EQ(m->momentary[7].Length(), 1);
    EXPECT_EQ(m->shortTerm[7].Length(), 1);
    double rate = 48000.0;
    m->SetSampleRate(&rate);
    // 0.4 s and 3 s at 48 kHz; the very short windows before leave no trace in the new lengths.
    EXPECT_EQ(m->momentary[0].Length(), 19200);
    EXPECT_EQ(m->shortTerm[0].Length(), 144000);

    // Zeros pushed: n >= window empties it, fewer replace the n oldest.
    auto& w = m->momentary[1];
    // Add stores the values as they are, unlike AddSquares, so the sum is 1 + 2 + ... + 8 = 36.
    // Eight values in a window of eight bring the write position back to 0.
    w.SetLength(8);
    const float v[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    w.Add(v, 8);
    // The level 0.9 has no effect here: FeedLevel has no samples to filter and pushes zeros for
    // the time that passed. Three of them overwrite 1, 2 and 3, which leaves 30 and the position
    // at 3.
    m->FeedLevel(1, 0.9, 3);
    EXPECT_DOUBLE_EQ(w.Sum(), 36.0 - 6.0);
    EXPECT_EQ(w.Position(), 3);
    EXPECT_EQ(w.Window()[0], 0.0f);
    // Writing eight zeros one after another from position 3 would end at 3 again; position 0 shows
    // that the window is emptied as a whole.
    m->FeedLevel(1, 0.9, 8);
    EXPECT_EQ(w.Sum(), 0.0);
    EXPECT_EQ(w.Position(), 0);
    for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(w.Window()[i], 0.0f);
}

TEST(LoudnessMeter, ModesAndMenu) {
    auto m = Make(2, 48000.0);
    EXPECT_EQ(m->GetMode(), Loudness::ShortTerm);
    std::vector<ZuMeterMenuItem> seen;
    int32_t answer = 102;
    ZuPeakMeterItem::SetMenuHandler([&](ZuControl*, const ZuMeterMenuItem* rows, int32_t n) {
        // The rows are copied so that they can be examined after ShowMenu has returned.
        seen.assign(rows, rows + n);
        return answer;
    });
    std::vector<float> loud(4800, 0.5f);
    // Ten blocks of 4800 samples are one second, more than the momentary window and a third of the
    // short-term one.
    for (int32_t i = 0; i < 10; ++i)
        for (int32_t c = 0; c < 2; ++c) m->FeedBlock(c, loud.data(), 4800);
    m->Refresh();
    EXPECT_GT(m->GetMaximumPower(), 0.0);
    EXPECT_TRUE(m->maximumMarker.enabled);

    m->ShowMenu(nullptr);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(Utf8(seen[0].text), "Momentary loudness");
    EXPECT_EQ(Utf8(seen[1].help), "Uses 3 seconds integration window");
    EXPECT_EQ(Utf8(seen[2].help), "Infinite integration with gating");
    EXPECT_EQ(seen[2].value, 102);
    // The rows are made before the handler answers, so the check mark shows the mode that was in
    // force when the menu opened, not the one just chosen.
    EXPECT_TRUE(seen[1].checked);
    EXPECT_FALSE(seen[0].checked || seen[2].checked);
    EXPECT_EQ(m->GetMode(), Loudness::Integrated);
    m->Refresh();
    // The integrated mode shows no maximum marker. The marker is looked at after a Refresh, here
    // and below.
    EXPECT_FALSE(m->maximumMarker.enabled);

    answer = 100;
    m->ShowMenu(nullptr);
    EXPECT_TRUE(seen[2].checked);
    EXPECT_EQ(m->GetMode(), Loudness::Momentary);
    // The maximum belongs to the mode it was measured in: it is already 0 before the next Refresh,
    // so an old short-term maximum cannot show up as a momentary one.
    EXPECT_EQ(m->GetMaximumPower(), 0.0);
    m->Refresh();
    EXPECT_TRUE(m->maximumMarker.enabled);
    // An answer that is no row's value, as from a menu that was dismissed, leaves the mode alone.
    answer = -1;
    m->ShowMenu(nullptr);
    EXPECT_EQ(m->GetMode(), Loudness::Momentary);
    // The handler is shared by the meters and refers to this test's locals, so it must be removed
    // before they go out of scope.
    ZuPeakMeterItem::SetMenuHandler(nullptr);

    // Without the menu there are no rows.
    auto plain = Make(2, 48000.0, false);
    seen.clear();
    plain->ShowMenu(nullptr);
    EXPECT_TRUE(seen.empty());
}

// ClearPeaks leaves a request, and the side that feeds and refreshes carries it out. The
// integrated state is thus changed by one thread and needs no lock.
TEST(LoudnessMeter, ClearPeaksIsTakenAtTheNextFeed) {
    auto m = Make(1, 48000.0);
    ZuPeakMeterItem::SetMenuHandler([](ZuControl*, const ZuMeterMenuItem*, int32_t) { return 102; });
    m->ShowMenu(nullptr);
    ZuPeakMeterItem::SetMenuHandler(nullptr);
    std::vector<float> tone(48000);
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = 0.1f * static_cast<float>(std::sin(2 * M_PI * 1000 * i / 48000.0));
    // One second is enough for several of the 400 ms gating blocks; with less than one block there
    // would be no integrated result to clear.
    m->FeedBlock(0, tone.data(), 48000);
    m->Refresh();
    EXPECT_GT(m->integrated.result, 0.0);
    m->ClearPeaks();
    EXPECT_GT(m->integrated.result, 0.0); // untouched by the GUI thread
    // No samples come between the request and this call, so it is Refresh that drops the result
    // together with the stored blocks.
    m->Refresh();
    EXPECT_EQ(m->integrated.result, 0.0);
    EXPECT_EQ(m->integrated.StoredBlocks(), 0);
}

namespace {

// Blocks of float samples, interleaved for libebur128 and per channel for the meter.
struct Signal {
    int32_t channels;
    double rate;
    // Indexed by channel, then by sample; the channels are equally long.
    std::vector<std::vector<float>> data;
};

// Builds the parts one after another, given as seconds and dB. The dB set the amplitude of the
// sine, -20 dB giving 0.1, and the noise comes on top, so they are not the loudness to expect.
Signal MakeSignal(int32_t channels, double rate, const std::vector<std::pair<double, double>>& parts) {
    Signal s{channels, rate, std::vector<std::vector<float>>(channels)};
    // The fixed seed gives the same noise on repeated runs, so a failure can be reproduced.
    std::mt19937 random(7);
    std::normal_distribution<double> noise(0.0, 1.0);
    for (const auto& [seconds, dB] : parts) {
        const double a = std::pow(10.0, dB / 20.0);
        const int64_t n = static_cast<int64_t>(seconds * rate);
        for (int64_t i = 0; i < n; ++i)
            for (int32_t c = 0; c < channels; ++c) {
                // Different frequencies and separately drawn noise keep the channels distinct, so
                // exchanged or wrongly weighted channels change the result.
                const double f = 300.0 * (c + 1);
                const double x = std::sin(2 * M_PI * f * i / rate) + 0.3 * noise(random);
                s.data[c].push_back(static_cast<float>(a * x));
            }
    }
    return s;
}

} // namespace

TEST(LoudnessMeter, AgreesWithLibebur128) {
    // Loud, quiet, louder and nearly silent parts, 9.5 s together, let the windows rise and fall
    // and give the integrated mode's gates something to leave out.
    const std::vector<std::pair<double, double>> parts = {{3.0, -20.0}, {2.0, -45.0}, {3.0, -14.0}, {1.5, -80.0}};
    for (double rate : {44100.0, 48000.0, 96000.0})
        for (int32_t channels : {1, 2, 5}) {
            SCOPED_TRACE(std::to_string(rate) + " Hz, " + std::to_string(channels) + " channels");
            const Signal s = MakeSignal(channels, rate, parts);
            const auto m = Make(channels, rate);
            ebur128_state* e = ebur128_init(channels, static_cast<unsigned long>(rate),
                                            EBUR128_MODE_M | EBUR128_MODE_S | EBUR128_MODE_I);
            ASSERT_NE(e, nullptr);
            // 100 ms, the step at which the readings are compared: 4410 samples at 44.1 kHz.
            const int64_t hop = static_cast<int64_t>(rate / 10);
            const int64_t total = static_cast<int64_t>(s.data[0].size());
            std::vector<float> frames;
            int32_t checked = 0;
            // The first pass compares the two sliding windows, the second the integrated value.
            for (int32_t mode : {100, 102}) {
                m->Choose(mode);
                m->Reset();
                if (mode == 102) {
                    // The meter has just been reset, so the reference must start afresh too;
                    // otherwise its global loudness would also contain the first pass.
                    ebur128_destroy(&e);
                    e = ebur128_init(channels, static_cast<unsigned long>(rate), EBUR128_MODE_I);
                }
                for (int64_t at = 0; at + hop <= total; at += hop) {
                    // Blocks of uneven lengths within each 100 ms hop.
                    for (int64_t done = 0; done < hop;) {
                        // 997 does not divide the hops: 4410 samples become four blocks of 997 and
                        // one of 422. The meter's own block borders thus fall inside the fed
                        // blocks.
                        const int64_t n = std::min<int64_t>(hop - done, 997);
                        for (int32_t c = 0; c < channels; ++c)
                            m->FeedBlock(c, s.data[c].data() + at + done, static_cast<int32_t>(n));
                        frames.resize(static_cast<size_t>(n * channels));
                        for (int64_t i = 0; i < n; ++i)
                            for (int32_t c = 0; c < channels; ++c)
                                frames[i * channels + c] = s.data[c][at + done + i];
                        ebur128_add_frames_float(e, frames.data(), static_cast<size_t>(n));
                        done += n;
                    }
                    if (mode != 100) continue;
                    double ref = 0.0;
                    // The momentary window is full after 0.4 s; before that there is nothing
                    // comparable.
                    if (at + hop >= static_cast<int64_t>(0.4 * rate)) {
                        ebur128_loudness_momentary(e, &ref);
                        if (ref > -60.0) {
                            // The reference is absolute while the meter counts from its target, so
                            // 0.0 on the meter is -23.0 here.
                            EXPECT_NEAR(m->Loudness(m->WeightedPower(0)) - 23.0, ref, 0.1) << at;
                            ++checked;
                        }
                    }
                    if (at + hop >= static_cast<int64_t>(3 * rate)) {
                        ebur128_loudness_shortterm(e, &ref);
                        if (ref > -60.0) {
                            EXPECT_NEAR(m->Loudness(m->WeightedPower(1)) - 23.0, ref, 0.1) << at;
                        }
                    }
                }
            }
            double integrated = 0.0;
            ebur128_loudness_global(e, &integrated);
            m->Refresh();
            EXPECT_NEAR(m->Loudness(m->integrated.result) - 23.0, integrated, 0.1);
            // Guards against a run that compares next to nothing, as when the reference stays
            // below -60. Of the 95 hops, the first three and most of the nearly silent end are
            // left out.
            EXPECT_GT(checked, 50);
            ebur128_destroy(&e);
        }
}

TEST(LoudnessMeter, ModeChangeWithinABlockKeepsTheWindows) {
    // A meter in the integrated mode holds the block's channels until its last one: a change of
    // mode or a clear in between must still bring every channel into the windows, exactly as a
    // meter that never left the momentary mode.
    std::vector<float> a(3000), b(3000);
    for (size_t i = 0; i < a.size(); ++i) {
        // The two channels get different signals, so a lost or exchanged channel shows in the
        // sums.
        a[i] = 0.3f * static_cast<float>(std::sin(0.01 * i));
        b[i] = 0.2f * static_cast<float>(std::cos(0.02 * i));
    }
    for (int32_t between : {0, 1}) {
        SCOPED_TRACE(between);
        auto m = Make(2, 48000.0), ref = Make(2, 48000.0);
        ref->Choose(100);
        for (int32_t k = 0; k < 3; ++k) {
            // Brings the meter back to the integrated mode, so that channel 0 of the coming block
            // is held again.
            m->Choose(102);
            m->FeedBlock(0, a.data() + 1000 * k, 1000);
            if (between == 0) m->Choose(100);
            else m->ClearPeaks();
            // This is the block's last channel, with which the held channel 0 must have reached
            // the windows as well.
            m->FeedBlock(1, b.data() + 1000 * k, 1000);
            ref->FeedBlock(0, a.data() + 1000 * k, 1000);
            ref->FeedBlock(1, b.data() + 1000 * k, 1000);
        }
        for (int32_t c = 0; c < 2; ++c) {
            // The sums are compared exactly, not within a tolerance: the same samples must pass
            // the same filters in the same order. It also shows that ClearPeaks leaves the windows
            // alone.
            EXPECT_EQ(m->momentary[c].Sum(), ref->momentary[c].Sum()) << c;
            EXPECT_EQ(m->shortTerm[c].Sum(), ref->shortTerm[c].Sum()) << c;
        }
    }
}
