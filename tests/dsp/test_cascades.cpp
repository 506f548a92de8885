// Butterworth cascades against scipy's butter, table cascades, the all-pass pair's
// responses, and banks that are released between blocks.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/ZuException.h"
#include "dsp/ZuFilterCascade.h"
#include "tests/dsp/DspTestSupport.h"
#include "tests/vecprim/FakeCpu.h"
#include "vecprim/VecArray.h"
#include "vecprim/VecDispatch.h"
#include "vecprim/VecIir.h"

using ZuAudioFilters::VectorFilter;

TEST(ButterworthCascade, QualityFactors) {
    ZuFilterCascade<10> c;
    c.DesignButterworth(ZuAudioFilters::LowPass, 1000.0, 44100.0, 1);
    EXPECT_EQ(c.count, 1);
    // The Q is held to ten digits, which is why the comparison is exact against this literal and
    // not against 1 / sqrt(2).
    EXPECT_EQ(c.sections[0].q, 0.7071067812);

    c.DesignButterworth(ZuAudioFilters::LowPass, 20000.0, 176400.0, 10);
    EXPECT_EQ(c.count, 10);
    // A Butterworth filter of order 2d has Q = 1 / (2 sin((2i + 1) pi / (4d))) in section i. For d
    // = 10 that is 1 / (2 sin(pi / 40)) = 6.3727 at the start and 1 / (2 sin(19 pi / 40)) = 0.5015
    // at the end, so Q falls from section to section.
    EXPECT_NEAR(c.sections[0].q, 6.372747, 1e-6);
    EXPECT_NEAR(c.sections[9].q, 0.501546, 1e-6);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(c.sections[i].type, ZuAudioFilters::LowPass);
        EXPECT_EQ(c.sections[i].frequency, 20000.0);
        EXPECT_EQ(c.sections[i].gain, 0.0);
        if (i) {
            EXPECT_LT(c.sections[i].q, c.sections[i - 1].q);
        }
    }
}

TEST(ButterworthCascade, RefusesMoreSectionsThanTheTableOrTheCascadeHolds) {
    ZuFilterCascade<4> small;
    ZuFilterCascade<10> large;
    const int32_t changes = small.sections[0].changes;
    // 0 asks for no section, 5 exceeds this cascade's four and 11 exceeds even ten. Count and
    // change counter must stay as they were, so a request is refused before the cascade is
    // touched.
    for (int32_t d : {0, 5, 11}) {
        EXPECT_THROW(small.DesignButterworth(ZuAudioFilters::LowPass, 1000.0, 44100.0, d), ZuException) << d;
        EXPECT_EQ(small.count, 4);
    }
    EXPECT_EQ(small.sections[0].changes, changes);
    EXPECT_THROW(large.DesignButterworth(ZuAudioFilters::HighPass, 1000.0, 44100.0, 11), ZuException);
    EXPECT_EQ(large.count, 10);
}

// Every row against butter(2d, ...) over the band, wherever the response is above -120 dB:
// the design itself within 1e-6 dB; the guard on the stored coefficients moves the deep
// stop band of a low high pass by a little more.
TEST(ButterworthCascade, AgainstScipyButter) {
    struct Case {
        int32_t type;
        double f, fs;
    };
    const Case cases[] = {{3, 20000.0, 176400.0}, {3, 1000.0, 44100.0}, {4, 80.0, 48000.0}, {4, 5000.0, 96000.0}};
    std::string input;
    for (const Case& k : cases)
        for (int32_t d = 1; d <= 10; ++d) {
            ZuFilterCascade<10> c;
            c.DesignButterworth(k.type, k.f, k.fs, d);
            const double head[4] = {double(k.type), k.f, k.fs, double(d)};
            // Two lines go out per design, the head and then the coefficients, and the script
            // walks its input in that step.
            ZuTest::AppendNumbers(input, head, 4);
            std::vector<double> sos;
            for (int32_t i = 0; i < d; ++i) {
                const auto& s = c.sections[i];
                // scipy wants b0, b1, b2, a0, a1, a2, while the sections keep a1 and a2 negated
                // and leave out a0 = 1. Both signs are turned back here.
                for (double v : {s.b0, s.b1, s.b2, 1.0, -s.minusA1, -s.minusA2}) sos.push_back(v);
            }
            ZuTest::AppendNumbers(input, sos.data(), sos.size());
        }
    // The script prints two numbers per design: the worst error in dB with the guard taken off the
    // coefficients, then with them as stored. In the subtracted vector a0 has no guard, and a1 and
    // a2 carry it with the sign turned, since it sits on the negated values.
    const std::vector<double> worst = ZuTest::PythonNumbers(R"PY(
import sys
import numpy as np
from scipy import signal
lines = sys.stdin.read().strip().split('\n')
for i in range(0, len(lines), 2):
    t, f, fs, d = [float(v) for v in lines[i].split()]
    ours = np.array([float(v) for v in lines[i + 1].split()]).reshape(int(d), 6)
    ref = signal.butter(2 * int(d), f, 'lowpass' if t == 3 else 'highpass', fs=fs, output='sos')
    w = np.linspace(1.0, fs / 2 - 1.0, 4000)
    _, h1 = signal.sosfreqz(ours, worN=w, fs=fs)
    _, h2 = signal.sosfreqz(ref, worN=w, fs=fs)
    d2 = 20 * np.log10(np.abs(h2))
    keep = d2 > -120
    _, h0 = signal.sosfreqz(ours - np.array([1, 1, 1, 0, -1, -1]) * 1.0000000036274937e-15, worN=w, fs=fs)
    for h in (h0, h1):
        print('%.17g' % np.max(np.abs(20 * np.log10(np.abs(h[keep])) - d2[keep])))
)PY",
                                                            input);
    ASSERT_EQ(worst.size(), std::size(cases) * 20);
    for (size_t i = 0; i < worst.size(); i += 2) {
        // Index 46 is case 46 / 20 = 2 with d = 23 % 10 + 1 = 4. Even indices are without the
        // guard, odd ones with it.
        EXPECT_LT(worst[i], 1e-6) << "case " << i / 20 << " d " << i / 2 % 10 + 1;
        EXPECT_LT(worst[i + 1], 1e-5) << "case " << i / 20 << " d " << i / 2 % 10 + 1;
    }
}

TEST(TableCascade, EntriesAboveHalfTheRatePassThrough) {
    ZuFilterCascade<4> c;
    c.DesignFromTable(44100.0, ZuPreFilterTable);
    // The table keeps log10 of the frequency, so these rounded hertz values are matched within
    // 0.05.
    const double freqs[4] = {94.0, 22.27, 1371.3, 6396.5};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(c.sections[i].type, ZuPreFilterTable[i].type);
        EXPECT_NEAR(c.sections[i].frequency, freqs[i], 0.05);
        EXPECT_EQ(c.sections[i].gain, ZuPreFilterTable[i].gainDb);
    }
    VectorFilter states[4];
    std::vector<float> x = ZuTest::Noise(256, 5), y(256);
    // This first run loads the 44100 Hz design into the states, so that the redesign below leaves
    // them out of date.
    c.Process(states, x.data(), y.data(), 256);

    const int32_t before = c.sections[3].changes;
    // Half of 8000 is 4000: the entry at 6396.5 Hz lies above it and becomes b0 = 1 with the rest
    // zero, output equal to input, while the one at 1371.3 Hz is still designed.
    c.DesignFromTable(8000.0, ZuPreFilterTable);
    const auto& s = c.sections[3];
    EXPECT_EQ(s.changes, before + 1);
    EXPECT_EQ(s.b0, 1.0);
    EXPECT_EQ(s.b1, 0.0);
    EXPECT_EQ(s.b2, 0.0);
    EXPECT_EQ(s.minusA1, 0.0);
    EXPECT_EQ(s.minusA2, 0.0);
    EXPECT_EQ(c.sections[2].sampleRate, 8000.0);
    // A design changes the section, not the state. The state takes over the new change count in
    // the next Process.
    EXPECT_NE(states[3].BiquadChanges(), s.changes);
    c.Process(states, x.data(), y.data(), 256);
    EXPECT_EQ(states[3].BiquadChanges(), s.changes);
}

// A section table of the whole chain against its own sections designed one by one.
TEST(TableCascade, SameAsDesigningEachSection) {
    ZuFilterCascade<4> table, direct;
    table.DesignFromTable(48000.0, ZuPreFilterTable);
    for (int i = 0; i < 4; ++i) {
        const ZuFilterSectionEntry& e = ZuPreFilterTable[i];
        direct.sections[i].Set(e.type, e.gainDb, std::pow(10.0, e.log10Frequency), 48000.0, e.q);
        EXPECT_EQ(table.sections[i].b0, direct.sections[i].b0);
        EXPECT_EQ(table.sections[i].minusA2, direct.sections[i].minusA2);
    }
}

// Impulse responses of both outputs through the processing path: unit magnitude from 20 Hz
// to 20 kHz, and a constant input comes out as itself.
TEST(AllPassPair, FlatOnBothOutputsAndPassesDc) {
    // 65536 samples put the transform's bins at most 96000 / 65536 = 1.46 Hz apart and give the
    // low sections time to ring out.
    const int32_t n = 1 << 16;
    std::string input;
    for (double fs : {44100.0, 48000.0, 96000.0}) {
        ZuAudioFilters::AllPassPair pair;
        pair.Design(fs, ZuAudioFilters::AllPassTable[0]);
        for (const auto& s : pair.sections) EXPECT_EQ(s.type, ZuAudioFilters::AllPass);
        VectorFilter states[8];
        std::vector<float> x(n, 0.0f), a(n), b(n);
        x[0] = 1.0f;
        pair.Process(states, x.data(), a.data(), b.data(), n);
        const double head[1] = {fs};
        ZuTest::AppendNumbers(input, head, 1);
        ZuTest::AppendNumbers(input, a.data(), a.size());
        ZuTest::AppendNumbers(input, b.data(), b.size());

        // The constant input gets its own states, as the first ones still hold the impulse's tail.
        // The check is on the last of 32768 samples, after the start has settled.
        VectorFilter dc[8];
        std::vector<float> one(1 << 15, 0.25f), da(one.size()), db(one.size());
        pair.Process(dc, one.data(), da.data(), db.data(), int32_t(one.size()));
        EXPECT_NEAR(da.back(), 0.25f, 1e-5f);
        EXPECT_NEAR(db.back(), 0.25f, 1e-5f);
    }
    // For each rate the script reads three lines, the rate and two impulse responses, whose
    // transforms are the frequency responses. 3 rates * 2 outputs give 6 numbers.
    const std::vector<double> worst = ZuTest::PythonNumbers(R"PY(
import sys
import numpy as np
lines = sys.stdin.read().strip().split('\n')
for i in range(0, len(lines), 3):
    fs = float(lines[i])
    for k in (1, 2):
        h = np.array([float(v) for v in lines[i + k].split()])
        f = np.fft.rfftfreq(len(h), 1 / fs)
        m = np.abs(np.fft.rfft(h))
        band = (f >= 20) & (f <= 20000)
        print('%.17g' % np.max(np.abs(m[band] - 1)))
)PY",
                                                            input);
    ASSERT_EQ(worst.size(), 6u);
    for (double w : worst) EXPECT_LT(w, 1e-4);
}

// At low rates the sections above half the rate pass through, so both outputs stay bounded
// and flat instead of growing without limit.
TEST(AllPassPair, LowRatesStayStable) {
    for (double fs : {22050.0, 32000.0}) {
        ZuAudioFilters::AllPassPair pair;
        pair.Design(fs, ZuAudioFilters::AllPassTable[0]);
        for (int k = 0; k < 8; ++k) {
            const auto& s = pair.sections[k];
            // A frequency of exactly half the rate counts as too high: at 32000 Hz the limit is
            // 16000.
            if (ZuAudioFilters::AllPassTable[0][k].frequency >= fs / 2) {
                EXPECT_EQ(s.b0, 1.0) << k;
                EXPECT_EQ(s.minusA2, 0.0) << k;
            } else {
                // a2 is the product of the two poles. At 1 or above in size, at least one pole
                // lies on or outside the unit circle and the output would not die away.
                EXPECT_LT(std::fabs(s.minusA2), 1.0) << k;
            }
        }
        VectorFilter states[8];
        const std::vector<float> x = ZuTest::Noise(1 << 14, 21);
        std::vector<float> a(x.size()), b(x.size());
        pair.Process(states, x.data(), a.data(), b.data(), int32_t(x.size()));
        double ex = 0, ea = 0, eb = 0;
        for (size_t i = 0; i < x.size(); ++i) ex += x[i] * x[i], ea += a[i] * a[i], eb += b[i] * b[i];
        // An all-pass keeps the energy of its input. The 2 % leaves room for the tail that falls
        // past the last sample.
        EXPECT_NEAR(ea / ex, 1.0, 0.02) << fs;
        EXPECT_NEAR(eb / ex, 1.0, 0.02) << fs;
    }
}

// The input may be output A; the two outputs really differ in phase.
TEST(AllPassPair, InPlaceOnOutputA) {
    ZuAudioFilters::AllPassPair pair;
    pair.Design(44100.0, ZuAudioFilters::AllPassTable[0]);
    const std::vector<float> x = ZuTest::Noise(3000, 9);
    std::vector<float> a(x.size()), b(x.size()), a2 = x, b2(x.size());
    VectorFilter s1[8], s2[8];
    pair.Process(s1, x.data(), a.data(), b.data(), int32_t(x.size()));
    // Output A lands on the input, so B's sections must have their samples before these are
    // overwritten.
    pair.Process(s2, a2.data(), a2.data(), b2.data(), int32_t(x.size()));
    EXPECT_EQ(a2, a);
    EXPECT_EQ(b2, b);
    double diff = 0;
    for (size_t i = 0; i < x.size(); ++i) diff = std::max(diff, double(std::fabs(a[i] - b[i])));
    // Two equal outputs would pass the comparisons above as well, so a clear difference is asked
    // for.
    EXPECT_GT(diff, 0.1);
}

namespace {
// Bits are compared because == takes 0 and -0 for equal; memcpy reads them without breaking the
// aliasing rules.
uint32_t FloatBits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

// Each holder's filter over the block, then the guard, one after the other.
void OneByOne(const ZuAudioFilters::Filter<double>* designs, int32_t count, VectorFilter* states, int32_t stride,
              const float* in, float* out, int32_t n) {
    // After the first section src is out, so the others work in place. A stride of 2 steps over
    // the sections of the pair's other output.
    const float* src = in;
    for (int32_t i = 0; i < count; ++i) {
        VectorFilter& h = states[stride * i];
        h.SetCoefficients(designs[stride * i]);
        // A holder without a biquad passes samples through. A copy is due at most once, while the
        // samples are still in the input buffer.
        if (h.Biquad()) IirFilter64(src, out, n, h.Biquad());
        else if (src != out) VecCopy32(src, out, n);
        // The guard follows a pass-through section too, and goes in before the next section reads
        // the samples; another order could change the low bits.
        VecAddConstInPlace(ZuAudioFilters::kDenormalGuardF, out, n);
        src = out;
    }
}
} // namespace

// The sections of a cascade and of the all-pass pair run in one chain of the vector library;
// the samples are those of running each holder and adding the guard in turn, bit for bit at
// every level and block length (the per-sample, block and 1024-sample chunk paths).
TEST(CascadeChain, SameSamplesAsEachHolderInTurn) {
    ZuFilterCascade<10> c;
    c.DesignButterworth(ZuAudioFilters::LowPass, 18000.0, 88200.0, 10);
    ZuAudioFilters::AllPassPair pair;
    pair.Design(48000.0, ZuAudioFilters::AllPassTable[0]);
    const std::vector<float> x = ZuTest::Noise(4000, 4);
    for (int32_t level = 0; level < VecLevelCount; ++level) {
        LevelScope scope(level);
        for (int32_t count : {1, 3, 10}) {
            c.SetCount(count);
            ZuAudioFilters::FilterBank chained, apart;
            ZuAudioFilters::VectorFilter pa[8], pb[8];
            std::vector<float> got(x.size()), want(x.size()), a(x.size()), b(x.size()), wa(x.size()), wb(x.size());
            int32_t at = 0;
            // These add up to 4000, the whole signal. The states carry over from one length to the
            // next, so the switch between processing paths is tested as well.
            for (int32_t n : {3, 4, 5, 9, 512, 1500, 1, 64, 1902}) {
                c.Process(chained, x.data() + at, got.data() + at, n);
                OneByOne(c.sections, count, apart, 1, x.data() + at, want.data() + at, n);
                pair.Process(pa, x.data() + at, a.data() + at, b.data() + at, n);
                // The pair interleaves its sections: 1, 3, 5, 7 make output B and 0, 2, 4, 6
                // output A, with the states in the same order. Both start from x.
                OneByOne(pair.sections + 1, 4, pb + 1, 2, x.data() + at, wb.data() + at, n);
                OneByOne(pair.sections, 4, pb, 2, x.data() + at, wa.data() + at, n);
                at += n;
            }
            ASSERT_EQ(at, int32_t(x.size()));
            for (size_t i = 0; i < x.size(); ++i) {
                ASSERT_EQ(FloatBits(got[i]), FloatBits(want[i])) << level << " " << count << " " << i;
                ASSERT_EQ(FloatBits(a[i]), FloatBits(wa[i])) << level << " " << i;
                ASSERT_EQ(FloatBits(b[i]), FloatBits(wb[i])) << level << " " << i;
            }
        }
    }
}

TEST(FilterBankRelease, ProcessesLikeAFreshBank) {
    ZuFilterCascade<10> c;
    c.DesignButterworth(ZuAudioFilters::LowPass, 18000.0, 88200.0, 10);
    const std::vector<float> first = ZuTest::Noise(700, 1), second = ZuTest::Noise(700, 2);
    ZuAudioFilters::FilterBank used, fresh;
    std::vector<float> y(700), want(700), got(700);
    c.Process(used, first.data(), y.data(), 700);
    used.Release();
    // The cascade's change counts don't move on a release, so the holders must still load their
    // coefficients again in the next Process, with empty memory.
    for (const VectorFilter& s : used.states) EXPECT_EQ(s.Biquad(), nullptr);
    c.Process(used, second.data(), got.data(), 700);
    c.Process(fresh, second.data(), want.data(), 700);
    EXPECT_EQ(got, want);
}

TEST(EqualizerChannelState, StartsCleared) {
    ZuEqualizerChannelState state;
    EXPECT_EQ(state.values[0], 0);
    EXPECT_EQ(state.values[1], 0);
    for (const auto& q : state.queues) EXPECT_EQ(q.Queued(), 0);
    // A null biquad means no filter is set up yet, so a new channel carries nothing over into its
    // first block.
    for (const auto& h : state.bands) EXPECT_EQ(h.Biquad(), nullptr);
}
