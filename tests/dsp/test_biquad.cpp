// Section designs against the second-order formulas written again in Python and their
// responses from scipy; the first-order sections against scipy's lfilter; the holders'
// reloading rules and a cascade against sosfilt.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/ZuException.h"
#include "dsp/ZuAudioFilter.h"
#include "dsp/ZuFilterCascade.h"
#include "tests/dsp/DspTestSupport.h"

using ZuAudioFilters::Filter;
using ZuAudioFilters::kDenormalGuard;
using ZuAudioFilters::VectorFilter;

namespace {

// This is the double that 1e-15f widens to. The literal 1e-15 is a different double and would fail
// the exact comparisons below.
constexpr double kEps = 1.0000000036274937e-15;

// b0, b1, b2, a1, a2 of a design (the guard included).
std::vector<double> Coefficients(const Filter<double>& f) {
    // The filter stores a1 and a2 negated, so they are flipped back to the usual sign here. The
    // guard was added to the stored form, so it shows up as +eps in the b values and as -eps in a1
    // and a2.
    return {f.b0, f.b1, f.b2, -f.minusA1, -f.minusA2};
}

// Filters a whole signal through a one-section cascade of the design.
std::vector<float> RunSection(const Filter<double>& design, const std::vector<float>& x) {
    // The states are created on each call, so every run starts from silence and results of
    // separate calls can be compared. The count is set to 1 because the cascade has room for two
    // sections and just the first is filled.
    ZuFilterCascade<2> c;
    c.SetCount(1);
    c.sections[0] = design;
    VectorFilter states[2];
    std::vector<float> y(x.size());
    c.Process(states, x.data(), y.data(), int32_t(x.size()));
    return y;
}

} // namespace

TEST(BiquadDesign, GuardIsTheWidenedFloat) { EXPECT_EQ(kDenormalGuard, kEps); }

TEST(BiquadDesign, KnownSections) {
    Filter<double> lp;
    // A quarter of the sample rate makes w0 = pi/2, so the cosine vanishes and alpha = 1 / (2 *
    // 0.7071) = 0.7071. Then b0 = 0.5 / 1.7071 = 0.2929, b1 is twice that, and a2 = (1 - 0.7071) /
    // 1.7071 = 0.1716.
    lp.Set(ZuAudioFilters::LowPass, 0.0, 11025.0, 44100.0, 0.7071);
    EXPECT_NEAR(lp.cosW0, 0.0, 1e-15);
    EXPECT_NEAR(lp.alpha, 0.7071, 1e-4);
    EXPECT_NEAR(lp.b0, 0.2929, 1e-4);
    EXPECT_NEAR(lp.b2, 0.2929, 1e-4);
    EXPECT_NEAR(lp.b1, 0.5858, 1e-4);
    EXPECT_NEAR(-lp.minusA1, 0.0, 1e-14);
    EXPECT_NEAR(-lp.minusA2, 0.1716, 1e-4);
    EXPECT_EQ(lp.b0, lp.b2);
    // The guard rides on every stored value: a1 is exactly 0 before it, up to cos rounding.
    EXPECT_NEAR(lp.minusA1, kEps, 1e-16);

    Filter<double> unity;
    // At 0 dB the numerator and denominator of a peak are equal, so b0 is 1 plus the guard. b1 is
    // a1 + eps while -minusA1 is a1 - eps, which is where the 2 * kEps comes from; the same holds
    // for b2.
    unity.Set(ZuAudioFilters::Peak, 0.0, 1000.0, 48000.0, 2.0);
    EXPECT_EQ(unity.b0, 1.0 + kEps);
    EXPECT_DOUBLE_EQ(unity.b1, -unity.minusA1 + 2 * kEps);
    EXPECT_DOUBLE_EQ(unity.b2, -unity.minusA2 + 2 * kEps);

    Filter<double> dead;
    // At 0 Hz the pole e = exp(0) is 1, so the input gain 1 - e is 0 and b0 is left with the guard
    // alone. The coefficients a first-order low pass does not use stay exactly 0, without a guard.
    dead.Set(ZuAudioFilters::LowPass6, 0.0, 0.0, 44100.0, 0.7);
    EXPECT_EQ(dead.b0, kEps);
    EXPECT_EQ(dead.b1, 0.0);
    EXPECT_EQ(dead.b2, 0.0);
    EXPECT_EQ(dead.minusA2, 0.0);
    EXPECT_EQ(dead.minusA1, 1.0 + kEps);
}

TEST(BiquadDesign, UnknownTypeKeepsTheCoefficients) {
    for (int32_t type : {11, -1, 42}) {
        Filter<double> f;
        // A real design is loaded first, so that kept coefficients can be told from cleared or
        // default ones.
        f.Set(ZuAudioFilters::HighShelf, 6.0, 3000.0, 44100.0, 0.7);
        const std::vector<double> before = Coefficients(f);
        const int32_t changes = f.changes;
        try {
            f.Set(type, 3.0, 500.0, 44100.0, 1.0);
            FAIL() << "type " << type << " was accepted";
        } catch (const ZuException& e) {
            EXPECT_TRUE(e.Message() == "Invalid filter type.");
            EXPECT_EQ(e.Code(), 2);
            EXPECT_TRUE(e.Title().IsEmpty());
        }
        // The counter moves even though the call threw, while the coefficients compare exactly
        // equal. A holder that watches the counter will therefore reload the same values.
        EXPECT_EQ(f.changes, changes + 1);
        EXPECT_EQ(Coefficients(f), before);
    }
}

// Coefficients of every second-order type over a grid of frequencies, Q, gains and rates
// against the formulas written independently, and the response at f0 from freqz.
TEST(BiquadDesign, SecondOrderAgainstPython) {
    // These are the types with second-order formulas. The first-order ones have their own test
    // against lfilter.
    const int32_t types[] = {0, 1, 2, 3, 4, 7, 8, 9};
    struct Case {
        int32_t type;
        double f, q, g, fs;
        std::vector<double> c;
    };
    std::vector<Case> cases;
    std::string input;
    // The grid has 8 * 2 * 5 * 4 * 4 = 1280 designs. They are collected into one input text so
    // that Python is started once.
    for (int32_t type : types)
        for (double fs : {44100.0, 96000.0})
            for (double f : {20.0, 150.0, 1000.0, 6000.0, 17000.0})
                for (double q : {0.3, 0.7071, 2.0, 12.0})
                    for (double g : {-15.0, 0.0, 4.5, 18.0}) {
                        Filter<double> d;
                        d.Set(type, g, f, fs, q);
                        cases.push_back({type, f, q, g, fs, Coefficients(d)});
                        // Each design sends two lines, its parameters and then our coefficients.
                        // The script steps through the input by two, so this order and pairing
                        // must be kept.
                        const double row[5] = {double(type), f, q, g, fs};
                        ZuTest::AppendNumbers(input, row, 5);
                        std::string line;
                        ZuTest::AppendNumbers(input, cases.back().c.data(), 5);
                    }
    // For each design the script prints eight numbers: the five reference coefficients divided by
    // a0, then the level in dB at f, fs / 7 and fs / 3. The levels are computed from our
    // coefficients, not from the reference, so they check the design a second way.
    const std::string program = R"PY(
import sys, math
import numpy as np
from scipy import signal
lines = sys.stdin.read().split('\n')
out = []
for i in range(0, len(lines) - 1, 2):
    t, f, q, g, fs = [float(v) for v in lines[i].split()]
    t = int(t)
    ours = [float(v) for v in lines[i + 1].split()]
    A = 10 ** (g / 40)
    w = 2 * math.pi * f / fs
    c, s = math.cos(w), math.sin(w)
    al = s / (2 * q)
    sq = 2 * math.sqrt(A) * al
    if t == 0:   b, a = [1 + al * A, -2 * c, 1 - al * A], [1 + al / A, -2 * c, 1 - al / A]
    elif t == 1: b, a = [A * ((A + 1) - (A - 1) * c + sq), 2 * A * ((A - 1) - (A + 1) * c), A * ((A + 1) - (A - 1) * c - sq)], \
                        [(A + 1) + (A - 1) * c + sq, -2 * ((A - 1) + (A + 1) * c), (A + 1) + (A - 1) * c - sq]
    elif t == 2: b, a = [A * ((A + 1) + (A - 1) * c + sq), -2 * A * ((A - 1) + (A + 1) * c), A * ((A + 1) + (A - 1) * c - sq)], \
                        [(A + 1) - (A - 1) * c + sq, 2 * ((A - 1) - (A + 1) * c), (A + 1) - (A - 1) * c - sq]
    elif t == 3: b, a = [(1 - c) / 2, 1 - c, (1 - c) / 2], [1 + al, -2 * c, 1 - al]
    elif t == 4: b, a = [(1 + c) / 2, -(1 + c), (1 + c) / 2], [1 + al, -2 * c, 1 - al]
    elif t == 7: b, a = [al, 0, -al], [1 + al, -2 * c, 1 - al]
    elif t == 8: b, a = [1, -2 * c, 1], [1 + al, -2 * c, 1 - al]
    else:        b, a = [1 - al, -2 * c, 1 + al], [1 + al, -2 * c, 1 - al]
    ref = [b[0] / a[0], b[1] / a[0], b[2] / a[0], a[1] / a[0], a[2] / a[0]]
    _, h = signal.freqz(ours[0:3], [1, ours[3], ours[4]], worN=[f, fs / 7, fs / 3], fs=fs)
    db = 20 * np.log10(np.abs(h))
    out.append(' '.join('%.17g' % v for v in ref + list(db)))
print('\n'.join(out))
)PY";
    const std::vector<double> ref = ZuTest::PythonNumbers(program, input);
    // A failed or partial Python run must stop here, because the loop reads eight values per case:
    // 10240 in total.
    ASSERT_EQ(ref.size(), cases.size() * 8);
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& k = cases[i];
        const double* r = &ref[8 * i];
        SCOPED_TRACE(testing::Message() << "type " << k.type << " f " << k.f << " Q " << k.q << " g " << k.g
                                        << " fs " << k.fs);
        // b0, b1, b2 carry +eps, a1 and a2 carry -eps (stored negated, plus eps).
        const double guard[5] = {kEps, kEps, kEps, -kEps, -kEps};
        // The tolerance is absolute up to a magnitude of 1 and relative beyond it, so a reference
        // coefficient of 4 is allowed 4e-13.
        for (int j = 0; j < 5; ++j) EXPECT_NEAR(k.c[j], r[j] + guard[j], 1e-13 * std::max(1.0, std::fabs(r[j])));
        const double atF0 = r[5];
        // The level at f0 follows from the type. A peak reaches its full gain, and a shelf is at
        // half its gain in dB, 9 for 18. Low and high pass sit at Q, so Q = 2 gives 6.02 dB. The
        // band pass is at 0 dB. A notch has a zero there and rounding decides how deep it gets, so
        // it has just an upper bound. The all-pass must be flat at all three frequencies.
        switch (k.type) {
        case 0: EXPECT_NEAR(atF0, k.g, 1e-7); break;
        case 1:
        case 2: EXPECT_NEAR(atF0, k.g / 2, 1e-7); break;
        case 3:
        case 4: EXPECT_NEAR(atF0, 20 * std::log10(k.q), 1e-7); break;
        case 7: EXPECT_NEAR(atF0, 0.0, 1e-7); break;
        case 8: EXPECT_LT(atF0, -100.0); break;
        case 9:
            for (int j = 5; j < 8; ++j) EXPECT_NEAR(r[j], 0.0, 1e-9);
            break;
        }
    }
}

// The first-order sections run through a cascade against lfilter over the textbook
// one-pole forms.
TEST(BiquadDesign, FirstOrderAgainstLfilter) {
    const std::vector<float> x = ZuTest::Noise(3000, 7);
    std::string input;
    // The signal is the first input line, and one line with type and frequency follows for each
    // run. The script prints the results in that same order.
    ZuTest::AppendNumbers(input, x.data(), x.size());
    std::vector<std::vector<float>> ours;
    for (int32_t type : {ZuAudioFilters::LowPass6, ZuAudioFilters::HighPass6, ZuAudioFilters::AllPass6})
        for (double f : {30.0, 800.0, 9000.0}) {
            Filter<double> d;
            // Gain and Q are placeholders here: the reference forms depend on the frequency alone.
            d.Set(type, 0.0, f, 44100.0, 0.7);
            ours.push_back(RunSection(d, x));
            const double head[2] = {double(type), f};
            ZuTest::AppendNumbers(input, head, 2);
        }
    // With e = exp(-2 pi f / fs) as the pole, the low pass has gain 1 at DC, the high pass has
    // gain 1 at half the sample rate, and the all-pass numerator is the mirrored denominator with
    // its sign turned.
    const std::vector<double> ref = ZuTest::PythonNumbers(R"PY(
import sys, math
import numpy as np
from scipy import signal
lines = sys.stdin.read().strip().split('\n')
x = np.array([float(v) for v in lines[0].split()])
for line in lines[1:]:
    t, f = [float(v) for v in line.split()]
    e = math.exp(-2 * math.pi * f / 44100.0)
    if t == 5:   b, a = [1 - e], [1, -e]
    elif t == 6: b, a = [(1 + e) / 2, -(1 + e) / 2], [1, -e]
    else:        b, a = [e, -1], [1, -e]
    print('\n'.join('%.9g' % v for v in signal.lfilter(b, a, x)))
)PY",
                                                          input);
    // Nine runs of 3000 samples make 27000 values. Run k starts at k * x.size(), so a missing line
    // would shift all later comparisons.
    ASSERT_EQ(ref.size(), x.size() * ours.size());
    for (size_t k = 0; k < ours.size(); ++k) {
        double worst = 0;
        for (size_t i = 0; i < x.size(); ++i) worst = std::max(worst, std::fabs(ours[k][i] - ref[k * x.size() + i]));
        EXPECT_LT(worst, 2e-6) << "case " << k;
    }
}

TEST(VectorFilterHolder, ReloadsOnlyWhenTheDesignMoved) {
    Filter<double> d;
    d.Set(ZuAudioFilters::Peak, 9.0, 700.0, 44100.0, 1.5);
    VectorFilter h;
    EXPECT_EQ(h.Biquad(), nullptr);
    // Before the first load there is no state object and the recorded counter is -1.
    EXPECT_EQ(h.BiquadChanges(), -1);
    h.SetCoefficients(d);
    IirState* object = h.Biquad();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(h.BiquadChanges(), d.changes);
    // Nothing happened to the design since the last load, so the object and the recorded counter
    // both stay as they are.
    h.SetCoefficients(d);
    EXPECT_EQ(h.Biquad(), object);
    EXPECT_EQ(h.BiquadChanges(), d.changes);

    const int32_t before = d.changes;
    // The counter counts calls to Set, not differences in the result, so an identical design still
    // triggers a reload.
    d.Set(ZuAudioFilters::Peak, 9.0, 700.0, 44100.0, 1.5); // the same arguments still count
    EXPECT_EQ(d.changes, before + 1);
    h.SetCoefficients(d);
    EXPECT_EQ(h.Biquad(), object); // retapped, not rebuilt
    EXPECT_EQ(h.BiquadChanges(), d.changes);

    // A non-zero value is planted so that the clearing done by Release can be seen.
    h.cached[0] = 3.0;
    h.Release();
    EXPECT_EQ(h.Biquad(), nullptr);
    EXPECT_EQ(h.cached[0], 0.0);
    EXPECT_EQ(h.BiquadChanges(), d.changes); // counters stay; a missing object is rebuilt
    // The counters already match at this point. SetCoefficients must therefore also look at
    // whether the object exists; comparing counters alone would leave the holder without a filter.
    h.SetCoefficients(d);
    EXPECT_NE(h.Biquad(), nullptr);
}

// A design change between blocks keeps the filter's memory; releasing clears it.
TEST(VectorFilterHolder, RetapKeepsStateReleaseClearsIt) {
    const std::vector<float> x = ZuTest::Noise(1024, 3);
    ZuFilterCascade<2> c;
    c.SetCount(1);
    c.sections[0].Set(ZuAudioFilters::LowPass, 0.0, 300.0, 44100.0, 4.0);
    // The reference is one unbroken run over all 1024 samples from fresh states.
    const std::vector<float> whole = RunSection(c.sections[0], x);

    VectorFilter states[2];
    std::vector<float> y(x.size());
    c.Process(states, x.data(), y.data(), 512);
    // The same arguments give the same coefficients but advance the counter, so the second block
    // goes through a reload. Any loss of memory there would show up as a deviation from the
    // unbroken run.
    c.sections[0].Set(ZuAudioFilters::LowPass, 0.0, 300.0, 44100.0, 4.0);
    c.Process(states, x.data() + 512, y.data() + 512, 512);
    for (size_t i = 0; i < x.size(); ++i) ASSERT_NEAR(y[i], whole[i], 1e-6f) << i;

    // Released: the second half starts from silence, like a fresh holder.
    std::vector<float> fresh(512), again(512);
    {
        // A new holder run on the second half alone shows what starting from silence looks like.
        VectorFilter other[2];
        c.Process(other, x.data() + 512, fresh.data(), 512);
    }
    states[0].Release();
    c.Process(states, x.data() + 512, again.data(), 512);
    // Exact equality is justified because both runs do the same arithmetic from a cleared state.
    // The next check keeps this from passing for a filter whose memory makes no difference.
    EXPECT_EQ(again, fresh);
    EXPECT_GT(std::fabs(fresh[0] - whole[512]), 1e-3f); // the state mattered
}

// A cascade of mixed sections, processed in uneven blocks and in place, against sosfilt
// over the stored coefficients.
TEST(FilterCascadeProcess, AgainstSosfilt) {
    // SetCount is not called, and sosfilt is given all four sections, so the test relies on a new
    // cascade running at its full size.
    ZuFilterCascade<4> c;
    c.sections[0].Set(ZuAudioFilters::HighPass, 0.0, 40.0, 48000.0, 0.8);
    c.sections[1].Set(ZuAudioFilters::Peak, 6.0, 2500.0, 48000.0, 1.2);
    c.sections[2].Set(ZuAudioFilters::LowShelf, -4.0, 200.0, 48000.0, 0.6);
    c.sections[3].Set(ZuAudioFilters::LowPass, 0.0, 12000.0, 48000.0, 0.9);
    const std::vector<float> x = ZuTest::Noise(6000, 11, 0.5f);
    // The cascade overwrites y in place, so x is kept apart as the input for the reference.
    std::vector<float> y = x;
    ZuAudioFilters::VectorFilter states[4];
    int32_t at = 0;
    // The sizes add up to 6000 and include single samples and odd lengths. The states carry over
    // from block to block, so where the signal is cut must not affect the result.
    for (int32_t n : {1, 7, 64, 500, 1, 3000, 2427}) {
        c.Process(states, y.data() + at, y.data() + at, n);
        at += n;
    }
    ASSERT_EQ(at, int32_t(x.size()));

    std::string input;
    for (const auto& s : c.sections) {
        // A sosfilt row is b0, b1, b2, a0, a1, a2. a0 is 1 because the stored values are already
        // normalised, and the negated ones are turned back. Using the stored coefficients leaves
        // the processing as the one thing under test.
        const double row[6] = {s.b0, s.b1, s.b2, 1.0, -s.minusA1, -s.minusA2};
        ZuTest::AppendNumbers(input, row, 6);
    }
    // The signal must come after the four section rows, since the script reads it from the fifth
    // line.
    ZuTest::AppendNumbers(input, x.data(), x.size());
    const std::vector<double> ref = ZuTest::PythonNumbers(R"PY(
import sys
import numpy as np
from scipy import signal
lines = sys.stdin.read().split('\n')
sos = np.array([[float(v) for v in lines[k].split()] for k in range(4)])
x = np.array([float(v) for v in lines[4].split()])
print('\n'.join('%.9g' % v for v in signal.sosfilt(sos, x)))
)PY",
                                                          input);
    ASSERT_EQ(ref.size(), x.size());
    double worst = 0;
    for (size_t i = 0; i < x.size(); ++i) worst = std::max(worst, std::fabs(y[i] - ref[i]));
    // Each section rounds its output to float.
    EXPECT_LT(worst, 1e-5);
}

TEST(FilterCascadeProcess, NoSectionsCopies) {
    ZuFilterCascade<2> c;
    c.SetCount(0);
    const std::vector<float> x = ZuTest::Noise(100, 2);
    // The output is filled with 9 beforehand, so a call that returns without writing would be
    // caught.
    std::vector<float> y(x.size(), 9.0f);
    ZuAudioFilters::VectorFilter states[2];
    c.Process(states, x.data(), y.data(), int32_t(x.size()));
    EXPECT_EQ(y, x);
    // With no sections to run, the holders are left alone and no state object is created.
    EXPECT_EQ(states[0].Biquad(), nullptr);
}
