// The side-chain filter block: every stage against scipy's sosfilt over sections designed
// from the cookbook formulas in Python, the quadrature network's phase difference, the
// three-phase envelope of a sine, when the corner filters switch on, and rates low enough
// that some designs fall at or above half the rate.

#include "DynamicsTestSupport.h"
#include "tests/dsp/DspTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <memory>
#include <string>
#include <vector>

namespace {

using SideChain = BriscaFollower::SideChainFilter;

// One row of the tests: which stages run. The low-pass and high-pass flags are wishes that
// Configure turns into corner frequencies, as the filter block has a single Enabled switch for
// both.
struct Stages {
    const char* name;
    bool prefilter, lowPass, highPass, threePhase;
};

// Sets a filter block up for one row. A corner filter is kept off by leaving its frequency at the
// edge of the band, 20000 or 20 Hz, since Enabled covers the pair. Setup comes last because it
// works out LowPassActive and HighPassActive from the fields set before it.
void Configure(SideChain& f, double rate, const Stages& s) {
    f.SetSampleRate(rate);
    f.Prefiltering = s.prefilter;
    f.ThreePhase = s.threePhase;
    f.Enabled = s.lowPass || s.highPass;
    f.MaximalFrequency = s.lowPass ? 3000.0 : 20000.0;
    // The middle of the resonance range, which maps to a Q of 1.35.
    f.Resonance = SideChain::QFromResonance(0.5);
    f.MinimalFrequency = s.highPass ? 150.0 : 20.0;
    f.HighPassQ = 0.5;
    f.Setup(rate);
}

// The reference: the same stages from the written-out tables, each section one sosfilt
// with float output plus the guard, as the block road rounds and guards them.
const char* kReference = R"PY(
import sys, math
import numpy as np
from scipy import signal
lines = sys.stdin.read().split('\n')
def rbj(t, f, fs, q, g):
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
    else:        b, a = [1 - al, -2 * c, 1 + al], [1 + al, -2 * c, 1 - al]
    return [v / a[0] for v in b] + [v / a[0] for v in a]
guard = np.float32(1e-15)
def run(x, secs):
    for s in secs:
        x = signal.sosfilt([s], x.astype(np.float64)).astype(np.float32) + guard
    return x
PRE = [(4, 10 ** 1.973123, 0.273167, 0.0), (1, 10 ** 1.347759, 0.457839, -17.494531),
       (0, 10 ** 3.137128, 2.248291, -3.0), (2, 10 ** 3.805944, 0.41, 13.152)]
A = [(11629.519168, 0.089854), (13678.52373, 0.282245), (10391.091572, 0.365443), (72.411621, 0.289566)]
B = [(14284.124297, 0.186869), (16529.744963, 0.106929), (15265.468762, 0.432385), (222.787805, 0.342432)]
out = []
for i in range(0, len(lines) - 1, 2):
    fs, pre, lp, lpf, lpq, hp, hpf, hpq, tp = [float(v) for v in lines[i].split()]
    x = np.array([float(v) for v in lines[i + 1].split()], dtype=np.float32)
    if pre: x = run(x, [rbj(t, f, fs, q, g) for t, f, q, g in PRE])
    if lp: x = run(x, [rbj(3, lpf, fs, lpq, 0)])
    if hp: x = run(x, [rbj(4, hpf, fs, hpq, 0)])
    if tp:
        a = run(x, [rbj(9, f, fs, q, 0) for f, q in A])
        b = run(x, [rbj(9, f, fs, q, 0) for f, q in B])
        a64, b64 = a.astype(np.float64), b.astype(np.float64)
        s1, c1 = np.float32(math.sin(math.pi / 4)), np.float32(math.cos(math.pi / 4))
        s3, c3 = np.float32(math.sin(3 * math.pi / 4)), np.float32(math.cos(3 * math.pi / 4))
        d = np.abs((a64 * s1 + b64 * c1).astype(np.float32))
        d = d + np.abs((a64 * s3 + b64 * c3).astype(np.float32))
        d = d + np.abs(a)
        d = d + np.abs(b)
        x = d * np.float32(0.35355338)
    out.append(' '.join('%.9g' % v for v in x))
print('\n'.join(out))
)PY";

// Runs five stage selections at two rates, collects all ten outputs, and hands the inputs to one
// Python process that computes every reference in a single go. The samples are compared only after
// that.
TEST(SideChainFilter, StagesMatchSosfilt) {
    const Stages table[] = {
        {"prefilter", true, false, false, false},
        {"low-pass", false, true, false, false},
        {"high-pass", false, false, true, false},
        {"three-phase", false, false, false, true},
        {"all in order", true, true, true, true},
    };
    const int32_t n = 3000;
    const std::vector<float> noise = ZuTest::Noise(n, 29, 0.5f);
    struct Run {
        std::string name;
        std::vector<float> ours;
    };
    std::vector<Run> runs;
    std::string input;
    for (double rate : {44100.0, 48000.0}) {
        for (const Stages& s : table) {
            auto f = std::make_unique<SideChain>();
            Configure(*f, rate, s);
            // If a corner filter were not in the state the row asks for, the reference would be
            // computed for a different chain, so the run stops here.
            ASSERT_EQ(f->LowPassActive, s.lowPass);
            ASSERT_EQ(f->HighPassActive, s.highPass);
            auto states = std::make_unique<SideChain::ChannelStates>();
            // Two blocks, the second in place: the memories carry across blocks.
            std::vector<float> out(n);
            // The first 1200 samples go from one buffer to another; the remaining 1800 are copied
            // into the output buffer and filtered there. Both calls use the same states, so a
            // memory lost between blocks would show from sample 1200 on.
            f->FilterSideChain(*states, noise.data(), out.data(), 1200);
            std::copy(noise.begin() + 1200, noise.end(), out.begin() + 1200);
            f->FilterSideChain(*states, out.data() + 1200, out.data() + 1200, n - 1200);
            runs.push_back({std::string(s.name) + " at " + std::to_string(static_cast<int>(rate)), out});
            // The order must match the names unpacked at the top of the script's loop: rate,
            // prefilter, low-pass with its frequency and Q, high-pass with its frequency and Q,
            // three-phase. The frequencies and Qs are read back from the filter, so both sides
            // design from the same numbers.
            const double head[9] = {rate, double(s.prefilter), double(s.lowPass), f->MaximalFrequency, f->Resonance,
                                    double(s.highPass), f->MinimalFrequency, f->HighPassQ, double(s.threePhase)};
            ZuTest::AppendNumbers(input, head, 9);
            // The script reads its input in pairs of lines, settings and then samples, so these
            // two calls must stay together and in this order.
            ZuTest::AppendNumbers(input, noise.data(), noise.size());
        }
    }
    const std::vector<double> ref = ZuTest::PythonNumbers(kReference, input);
    // Ten runs of 3000 samples make 30000 numbers. The loop below indexes by run and sample, so a
    // short answer from the script has to stop the test here.
    ASSERT_EQ(ref.size(), runs.size() * n);
    for (size_t r = 0; r < runs.size(); ++r) {
        double peak = 0, worst = 0;
        for (int32_t i = 0; i < n; ++i) {
            peak = std::max(peak, std::fabs(ref[r * n + i]));
            worst = std::max(worst, std::fabs(ref[r * n + i] - runs[r].ours[i]));
        }
        // The tolerance is relative to the peak, and this keeps two nearly silent outputs from
        // counting as a match.
        EXPECT_GT(peak, 0.01) << runs[r].name;
        EXPECT_LE(worst, 2e-6 * peak) << runs[r].name;
    }
}

// Evaluates one second-order section on the unit circle at frequency f. The feedback coefficients
// are held with their signs turned, so the denominator subtracts them; 1 - minusA1 * z1 is the
// usual 1 + a1 * z1.
std::complex<double> Response(const ZuAudioFilters::Filter<double>& d, double f, double fs) {
    const std::complex<double> z1 = std::polar(1.0, -2 * M_PI * f / fs);
    return (d.b0 + d.b1 * z1 + d.b2 * z1 * z1) / (1.0 - d.minusA1 * z1 - d.minusA2 * z1 * z1);
}

// The two chains make a quadrature pair: their phase difference stays near 90 degrees
// over the band the envelope relies on, and both pass every frequency at unit gain.
TEST(SideChainFilter, PhaseNetworkIsAQuadraturePair) {
    struct Case {
        // The bounds are in degrees and apply to the smallest and largest phase difference found
        // over the sweep.
        double rate, low, high;
    };
    // Measured: 89.0 .. 91.1 degrees at 44.1 kHz, 78.6 .. 90.7 at 48 kHz (the table's
    // frequencies are absolute), each over 50 Hz .. 15 kHz.
    const Case cases[] = {{44100, 88.5, 91.5}, {48000, 78.0, 91.0}};
    for (const Case& c : cases) {
        auto f = std::make_unique<SideChain>();
        // Setting the rate is enough to design the phase network. The coefficients are read
        // directly, so no switch is turned on and no audio is run.
        f->SetSampleRate(c.rate);
        // Start values outside what the sweep can produce (0 to 180 degrees), so the first
        // frequency replaces both.
        double lo = 360, hi = 0;
        // Steps of one percent spread the frequencies evenly on a logarithmic scale: about 570 of
        // them from 50 Hz to 15 kHz.
        for (double hz = 50; hz <= 15000; hz *= 1.01) {
            std::complex<double> a = 1, b = 1;
            // The two chains are interleaved in one array: sections 0, 2, 4 and 6 form the first,
            // and 1, 3, 5 and 7 the second. Sections in series multiply their responses.
            for (int k = 0; k < 8; k += 2) a *= Response(f->PhaseNetwork.sections[k], hz, c.rate);
            for (int k = 1; k < 8; k += 2) b *= Response(f->PhaseNetwork.sections[k], hz, c.rate);
            EXPECT_NEAR(std::abs(a), 1.0, 1e-9);
            EXPECT_NEAR(std::abs(b), 1.0, 1e-9);
            // Taking the angle of the quotient avoids the jumps that subtracting two wrapped
            // angles would give. The absolute value drops the sign, so the test does not say which
            // chain leads.
            const double deg = std::fabs(std::arg(a / b)) * 180 / M_PI;
            lo = std::min(lo, deg);
            hi = std::max(hi, deg);
        }
        EXPECT_GE(lo, c.low) << c.rate;
        EXPECT_LE(hi, c.high) << c.rate;
    }
}

// A sine's three-phase envelope is non-negative and nearly flat, where |sin| swings from
// 0 to its peak.
TEST(SideChainFilter, ThreePhaseEnvelopeOfASineIsSmooth) {
    for (double hz : {200.0, 1000.0, 5000.0}) {
        auto f = std::make_unique<SideChain>();
        // Only the rate and the switch are set: the three-phase stage runs without a call to
        // Setup.
        f->SetSampleRate(44100);
        f->ThreePhase = true;
        auto states = std::make_unique<SideChain::ChannelStates>();
        const int32_t n = 44100 / 2;
        std::vector<float> x(n), y(n);
        for (int32_t i = 0; i < n; ++i) x[i] = static_cast<float>(0.5 * std::sin(2 * M_PI * hz * i / 44100));
        f->FilterSideChain(*states, x.data(), y.data(), n);
        // The envelope is judged on the second half, 11025 samples, once the filters have settled.
        // The sign is checked from the first sample on, since a sum of absolute values cannot go
        // below zero even while settling.
        const auto tail = y.begin() + n / 2;
        for (auto it = y.begin(); it != y.end(); ++it) ASSERT_GE(*it, 0.0f) << hz;
        const auto [mn, mx] = std::minmax_element(tail, y.end());
        double mean = 0;
        for (auto it = tail; it != y.end(); ++it) mean += *it;
        mean /= static_cast<double>(y.end() - tail);
        // |sin| swings by pi/2 of its mean; the envelope by a few percent.
        EXPECT_LT((*mx - *mn) / mean, 0.1) << hz;
        // With an ideal quadrature pair the four rectified phases of a unit sine average 4 * 2 /
        // pi = 2.546 in sum. Scaled by 0.35355 that is about 0.90, so a sine of amplitude 0.5
        // gives a mean near 0.45, inside the allowed 0.4 to 0.6.
        EXPECT_NEAR(mean, 0.5, 0.1) << hz;
    }
}

// A corner filter runs only when the switch is on and its frequency is clearly inside the band.
// The cases close in on the margin: 0.5 Hz below 20000 and 0.9 Hz above 20 still count as the
// edge, while 2 Hz and 1.5 Hz turn the filter on. A high-pass corner below the edge, at 19.2,
// leaves it off too.
TEST(SideChainFilter, CornerFiltersSwitchOnAwayFromTheBandEdges) {
    struct Case {
        bool enabled;
        // The lower limit belongs to the high-pass and the upper one to the low-pass.
        double minimal, maximal;
        bool highPass, lowPass;
    };
    const Case cases[] = {
        {true, 20.0, 20000.0, false, false},  {true, 20.0, 19999.5, false, false},
        {true, 20.0, 19998.0, false, true},   {true, 20.9, 20000.0, false, false},
        {true, 19.2, 20000.0, false, false},  {true, 21.5, 20000.0, true, false},
        {true, 500.0, 4000.0, true, true},    {false, 500.0, 4000.0, false, false},
    };
    for (const Case& c : cases) {
        auto f = std::make_unique<SideChain>();
        f->Enabled = c.enabled;
        f->MinimalFrequency = c.minimal;
        f->MaximalFrequency = c.maximal;
        f->Setup(44100);
        EXPECT_EQ(f->HighPassActive, c.highPass) << c.minimal;
        EXPECT_EQ(f->LowPassActive, c.lowPass) << c.maximal;
        // The prefilter, the three-phase stage and the equaliser are not switched on here, so the
        // corner filters alone decide the answer.
        EXPECT_EQ(f->AnyStageOn(), c.highPass || c.lowPass);
    }
    // Turning the switch off again deactivates filters that were running.
    auto f = std::make_unique<SideChain>();
    f->Enabled = true;
    f->MaximalFrequency = 4000;
    f->Setup(44100);
    ASSERT_TRUE(f->LowPassActive);
    // The corner frequency stays at 4000, so only the switch can account for the change after the
    // second Setup.
    f->Enabled = false;
    f->Setup(44100);
    EXPECT_FALSE(f->LowPassActive);

    // The three points fit 0.1 + 10 * r^3: at 0.5 that is 0.1 + 1.25 = 1.35. The ends keep Q
    // between 0.1 and 10.1, so it never reaches zero, which the designs divide by.
    EXPECT_DOUBLE_EQ(SideChain::QFromResonance(0.0), 0.1);
    EXPECT_DOUBLE_EQ(SideChain::QFromResonance(0.5), 1.35);
    EXPECT_DOUBLE_EQ(SideChain::QFromResonance(1.0), 10.1);
}

// Recognises a section whose output equals its input. The comparison is exact because a passing
// section gets these literal coefficients and not a design that comes close to them.
bool PassesThrough(const ZuAudioFilters::Filter<double>& d) {
    return d.b0 == 1 && d.b1 == 0 && d.b2 == 0 && d.minusA1 == 0 && d.minusA2 == 0;
}

// At low rates the phase network's and the corner filters' designs lie at or above half the
// rate; they pass the signal instead of blowing up, and the whole chain stays stable.
TEST(SideChainFilter, DesignsAboveHalfTheRateStayStable) {
    struct Case {
        double rate;
        // Counted from the two tables in the reference script. At 22050 the limit is 11025 Hz, and
        // 11629, 13678, 14284, 16529 and 15265 lie above it, which makes 5. At 32000 only 16529
        // exceeds 16000, and at 44100 none reaches 22050.
        int passing;  // phase-network sections at or above rate / 2
    };
    for (const Case& c : {Case{22050, 5}, Case{32000, 1}, Case{44100, 0}}) {
        auto f = std::make_unique<SideChain>();
        f->SetSampleRate(c.rate);
        f->Prefiltering = true;
        f->ThreePhase = true;
        f->Enabled = true;
        // Chosen so that the three rates differ: at 22050 both corners are above the limit, at
        // 32000 only the low-pass is, and at 44100 both are below it.
        f->MaximalFrequency = 19990;
        f->MinimalFrequency = 12000;
        f->Setup(c.rate);
        int passing = 0;
        for (const auto& s : f->PhaseNetwork.sections) passing += PassesThrough(s);
        EXPECT_EQ(passing, c.passing) << c.rate;
        EXPECT_EQ(PassesThrough(f->LowPass), 19990 >= c.rate / 2) << c.rate;
        EXPECT_EQ(PassesThrough(f->HighPass), 12000 >= c.rate / 2) << c.rate;
        // The highest prefilter section sits near 6.4 kHz, below half of even the lowest rate
        // here, so all of them must hold real designs.
        for (const auto& s : f->Prefilter) EXPECT_FALSE(PassesThrough(s)) << c.rate;

        auto states = std::make_unique<SideChain::ChannelStates>();
        const int32_t block = 512;
        // About a minute of noise, rounded down to whole blocks, gives a slowly growing
        // instability time to show.
        const int32_t blocks = static_cast<int32_t>(60 * c.rate) / block;
        std::vector<float> out(block);
        for (int32_t b = 0; b < blocks; ++b) {
            // A new seed for every block keeps the input from repeating with the block length.
            const std::vector<float> x = ZuTest::Noise(block, 1000 + b);
            f->FilterSideChain(*states, x.data(), out.data(), block);
            for (float v : out) ASSERT_TRUE(std::isfinite(v) && std::fabs(v) < 100) << c.rate << " block " << b;
        }
        // An impulse into cleared memories dies away within two seconds.
        f->ResetChannel(*states);
        std::vector<float> y(static_cast<size_t>(2 * c.rate), 0.0f);
        y[0] = 1;
        f->FilterSideChain(*states, y.data(), y.data(), static_cast<int32_t>(y.size()));
        // The plain maximum is enough because the three-phase stage comes last and its output is
        // not negative.
        const float peak = *std::max_element(y.begin(), y.end());
        float tail = 0;
        // Covers the last tenth, which is the final 0.2 s of the 2 s.
        for (size_t i = y.size() - y.size() / 10; i < y.size(); ++i) tail = std::max(tail, std::fabs(y[i]));
        EXPECT_GT(peak, 0.01f) << c.rate;
        EXPECT_LT(tail, 1e-6f * peak) << c.rate;
    }
    // The prefilter's sections obey the same rule: its high shelf (6.4 kHz) passes at 12 kHz.
    auto f = std::make_unique<SideChain>();
    f->SetSampleRate(12000);
    // Half the rate is 6000 Hz here: section 3 at about 6397 Hz lies above it, while section 2 at
    // about 1371 Hz lies below and keeps its design.
    EXPECT_TRUE(PassesThrough(f->Prefilter[3]));
    EXPECT_FALSE(PassesThrough(f->Prefilter[2]));
}

// A side-chain equaliser band at or above half the rate would be unstable: it passes the signal,
// so the output is the one without the band.
TEST(SideChainFilter, EqualizerBandAboveHalfTheRatePasses) {
    // Half of each rate, 11025, 12000 and 16000 Hz, is below the band's 20 kHz, so the band passes
    // the signal in all three.
    for (double rate : {22050.0, 24000.0, 32000.0}) {
        auto run = [rate](bool band) {
            auto f = std::make_unique<SideChain>();
            f->SetSampleRate(rate);
            f->EqualizerOn = true;
            ZuEqualizerBase::BandPoint& b = f->Equalizer.bands[5];
            // A band's x is the base-10 logarithm of its frequency: 20 kHz is about 4.301.
            b.x = std::log10(20000.0);
            b.y = 2;
            // The only difference between the two runs. The equaliser is on in both, and the noise
            // seeds are the same.
            b.enabled = band;
            f->Equalizer.Update();
            f->Setup(rate);
            auto states = std::make_unique<SideChain::ChannelStates>();
            std::vector<float> out;
            for (int32_t k = 0; k < 20; ++k) {
                const std::vector<float> x = ZuTest::Noise(512, 70 + k);
                std::vector<float> y(512);
                f->FilterSideChain(*states, x.data(), y.data(), 512);
                out.insert(out.end(), y.begin(), y.end());
            }
            return out;
        };
        const std::vector<float> with = run(true), without = run(false);
        for (float v : with) ASSERT_TRUE(std::isfinite(v)) << rate;
        // Exact equality: a passing band must hand the samples on bit for bit, not just closely.
        EXPECT_EQ(with, without) << rate;
    }
}

// Resetting a channel clears every memory: the same block then gives the same output as a
// fresh channel.
TEST(SideChainFilter, ResetChannelClearsTheMemories) {
    auto f = std::make_unique<SideChain>();
    f->SetSampleRate(48000);
    Configure(*f, 48000, {"all", true, true, true, true});
    // Configure has no flag for the equaliser, so it is switched on separately to have its
    // memories covered as well.
    f->EqualizerOn = true;
    const std::vector<float> x = ZuTest::Noise(700, 3);
    auto fresh = std::make_unique<SideChain::ChannelStates>();
    auto used = std::make_unique<SideChain::ChannelStates>();
    std::vector<float> a(700), b(700);
    f->FilterSideChain(*fresh, x.data(), a.data(), 700);
    // Each pass overwrites the output, so b holds the third one. It must differ from the fresh
    // channel's output; if the memories had no effect, the equality after the reset would prove
    // nothing. One filter object serves both channels, as the running memories live in the states
    // passed in.
    for (int i = 0; i < 3; ++i) f->FilterSideChain(*used, x.data(), b.data(), 700);
    EXPECT_NE(a, b);
    f->ResetChannel(*used);
    f->FilterSideChain(*used, x.data(), b.data(), 700);
    EXPECT_EQ(a, b);
}

// Through the processor: with the stages on at a low rate the audio stays finite.
TEST(SideChainFilter, ProcessorAudioStaysFiniteAtLowRates) {
    // Drives the same stages through ProcessBlock for about ten seconds at each rate, with the
    // compressor working on bursts.
    for (double rate : {22050.0, 32000.0}) {
        DynTest::Rig rig;
        BriscaFollower::Settings s;
        s.SampleRate = rate;
        DynTest::Compressor(s, 0.1, 4);
        rig.follower.Inactive = false;
        // The rate is given to the follower as well as to the settings that Apply takes, and the
        // two must agree.
        rig.follower.SetSampleRate(rate);
        rig.follower.SideChain.Prefiltering = true;
        rig.follower.SideChain.ThreePhase = true;
        rig.follower.SideChain.Enabled = true;
        rig.follower.SideChain.MaximalFrequency = 19990;
        rig.Apply(s);
        // The test never calls Setup on the filter itself, so this confirms that the low-pass is
        // on by the time audio runs. Its 19990 Hz lies above half of both rates, which makes it a
        // passing section.
        ASSERT_TRUE(rig.follower.SideChain.LowPassActive);
        const int32_t block = 1024;
        std::vector<float> out(block);
        for (int32_t b = 0; b < static_cast<int32_t>(10 * rate) / block; ++b) {
            std::vector<float> in = DynTest::Bursts(block, 50 + b);
            // The arrays have eight slots, of which one is filled; the rest are null. The channel
            // count of 1 passed below has to match that.
            float* ip[8] = {in.data()};
            float* op[8] = {out.data()};
            rig.follower.ProcessBlock(ip, op, nullptr, block, 1, rig.states);
            for (float v : out) ASSERT_TRUE(std::isfinite(v)) << rate << " block " << b;
        }
    }
}

} // namespace

namespace {

// Stores in both forms, short and full, and reads each back into a fresh filter. The switches and
// the equaliser bands travel in both, but the corner frequencies and Qs are written only in the
// full form. After a short round trip those four therefore show the fresh filter's own values:
// 20000, 20, 0.707 and 0.5.
TEST(SideChainFilter, StoreKeepsSwitchesAndEqualizer) {
    auto a = std::make_unique<SideChain>();
    a->Enabled = true;
    a->Prefiltering = true;
    a->EqualizerOn = true;
    a->MinimalFrequency = 80;
    a->MaximalFrequency = 9000;
    a->Resonance = 2.5;
    a->HighPassQ = 0.9;
    // The band at index 2 is written next, so at least three must exist.
    ASSERT_GE(a->Equalizer.bands.Count(), 3);
    a->Equalizer.bands[2].y = 6.5;
    for (bool full : {false, true}) {
        ZuXMLItem root("settings");
        // The same Store method works in both directions: true in the context writes to the
        // element, and false, as used further down, reads from it.
        a->Store(ZuStorageContext{true, &root}, full);
        EXPECT_EQ(root.GetAttributeOrEmpty("EnabledSideChain"), ZuString("1"));
        EXPECT_EQ(root.GetAttributeOrEmpty("ThreePhaseFiltering"), ZuString("0"));
        EXPECT_EQ(root.HasAttribute("SideChainMaxF"), full);
        EXPECT_EQ(root.HasAttribute("SideChainMaxQ"), full);
        ASSERT_NE(root.FindSubItem("SideChainEq"), nullptr);

        auto b = std::make_unique<SideChain>();
        b->ThreePhase = true;  // stored as 0: read back off
        b->Store(ZuStorageContext{false, &root}, full);
        EXPECT_TRUE(b->Enabled && b->Prefiltering && b->EqualizerOn && !b->ThreePhase);
        EXPECT_DOUBLE_EQ(b->MaximalFrequency, full ? 9000.0 : 20000.0);
        EXPECT_DOUBLE_EQ(b->MinimalFrequency, full ? 80.0 : 20.0);
        EXPECT_DOUBLE_EQ(b->Resonance, full ? 2.5 : 0.707);
        EXPECT_DOUBLE_EQ(b->HighPassQ, full ? 0.9 : 0.5);
        EXPECT_DOUBLE_EQ(b->Equalizer.bands[2].y, 6.5);
    }
    // Missing keys leave the values alone.
    ZuXMLItem empty("settings");
    // Read in the full form, so the corner keys are looked for as well and their absence is
    // covered too.
    a->Store(ZuStorageContext{false, &empty}, true);
    EXPECT_TRUE(a->Enabled && a->Prefiltering && a->EqualizerOn);
    EXPECT_DOUBLE_EQ(a->MaximalFrequency, 9000.0);
}

} // namespace
