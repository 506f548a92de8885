// The six-band equaliser: default bands, the section list the bands give, the pass stage,
// processing against scipy, and the settings store.

#include "dsp/equalizer/ZuEqualizer.h"
#include "core/ZuException.h"
#include "io/ZuMemoryStream.h"
#include "io/xml/ZuXMLItem.h"
#include "tests/support/ZuTestSupport.h"

#include "tests/dsp/AllocationCounter.h"
#include "tests/dsp/DspTestSupport.h"
#include "ZuStringTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using ZuTest::Utf8;

// Band positions are stored as log10 of the frequency, so this undoes that for comparisons: an x
// of 3 gives 1000 Hz.
double Hz(double log10Hz) { return std::pow(10.0, log10Hz); }

// Setting the format also designs the sections: tests read sectionCount right after this call with
// no Update between. Bands changed before it are therefore covered, while bands changed after it
// need their own Update.
void Prepare(ZuEqualizerProcessor& eq, double rate = 44100) {
    ZuEqualizerBase::Format format;
    format.sampleRate = rate;
    eq.SetFormat(format);
}

// Only band b enabled, as a peak (or type) at f Hz with gain g.
ZuEqualizerBase::BandPoint& Solo(ZuEqualizerProcessor& eq, int32_t b, int32_t type, double f, double g) {
    // Switches the five other bands off as well, so a second call with another index drops the
    // first band from the design. Nothing is designed here: the caller still has to run Update or
    // Prepare before reading sections or filtering.
    for (int32_t i = 0; i < 6; ++i) eq.bands[i].enabled = i == b;
    ZuEqualizerBase::BandPoint& p = eq.bands[b];
    p.type = type;
    p.x = std::log10(f);
    p.y = g;
    return p;
}

// Runs a signal through the equaliser block by block and returns the result at full length. The
// state is local, so two calls start from the same clear delay lines and their outputs can be
// compared. The block size must be positive, or the loop would not move forward.
std::vector<float> Filter(ZuEqualizerProcessor& eq, const std::vector<float>& in, int32_t block = 256) {
    ZuEqualizerChannelState state;
    std::vector<float> out(in.size());
    for (size_t at = 0; at < in.size(); at += block) {
        // The last block takes what is left: 4096 samples give 16 blocks of 256, while 3000
        // samples in blocks of 512 give five full blocks and one of 440.
        const int32_t n = static_cast<int32_t>(std::min<size_t>(block, in.size() - at));
        // The same state goes into successive blocks, because it carries the filter memory across
        // the cut. A new state per block would restart the filters at every block edge.
        eq.Process(state, in.data() + at, out.data() + at, n);
    }
    return out;
}

} // namespace

TEST(Equalizer, NewEqualizerHasDefaultBandsAndPassesTheSignal) {
    ZuEqualizerProcessor eq;
    ASSERT_EQ(eq.bands.Count(), 6);
    // The six bands divide three decades above kLogMin into seven equal steps, so neighbours
    // differ by a factor of 10^(3/7), about 2.683: 53.65 * 2.683 gives 143.94.
    const double expected[6] = {53.65, 143.94, 386.14, 1035.89, 2778.99, 7455.19};
    for (int32_t i = 0; i < 6; ++i) {
        EXPECT_NEAR(Hz(eq.bands[i].x), expected[i], 0.01) << i;
        EXPECT_EQ(eq.bands[i].enabled, i == 3) << i;
        EXPECT_EQ(eq.bands[i].y, 0.0);
        EXPECT_DOUBLE_EQ(eq.bands[i].q, ZuEqualizerBase::kDefaultQ);
    }
    EXPECT_EQ(eq.bands[0].type, ZuAudioFilters::LowShelf);
    EXPECT_EQ(eq.bands[5].type, ZuAudioFilters::HighShelf);
    // The stored q is a position from 0 to 1, not the filter's Q. Q is 20 - 19.95 * q^0.25, so
    // position 0 is the narrowest band (Q 20) and position 1 the widest (Q 0.05). The default
    // position is about 0.8746, which gives Q 0.7071.
    EXPECT_NEAR(ZuEqualizerBase::QFromWidth(ZuEqualizerBase::kDefaultQ), 1 / std::sqrt(2.0), 1e-12);

    Prepare(eq);
    EXPECT_EQ(eq.sectionCount, 1); // the 0 dB peak
    EXPECT_FALSE(eq.highPassActive || eq.lowPassActive);
    const std::vector<float> in = ZuTest::Noise(4096, 3);
    const std::vector<float> out = Filter(eq, in);
    // A peak at 0 dB has equal numerator and denominator, so its section is designed and run but
    // leaves the signal as it was. The tolerance allows for float rounding.
    for (size_t i = 0; i < in.size(); ++i) ASSERT_NEAR(out[i], in[i], 1e-5f) << i;
}

TEST(Equalizer, SectionListFollowsTheBands) {
    ZuEqualizerProcessor eq;
    Prepare(eq);
    // Peak at 1 kHz with full harmonics an octave apart: one section per octave below Nyquist.
    ZuEqualizerBase::BandPoint& peak = Solo(eq, 2, ZuAudioFilters::Peak, 1000, 6);
    // Depth multiplies the gain from one harmonic to the next, so 1 keeps all of them at 6 dB.
    peak.depth = 1;
    eq.Update();
    ASSERT_EQ(eq.sectionCount, 5);
    // The sections sit at 1, 2, 4, 8 and 16 kHz. The next octave, 32 kHz, lies above half of 44100
    // Hz, which ends the series at five.
    for (int32_t i = 0; i < 5; ++i) EXPECT_NEAR(eq.sections[i].frequency, 1000.0 * (1 << i), 1e-9) << i;

    peak.depth = 0; // the next harmonic gain is 0
    eq.Update();
    EXPECT_EQ(eq.sectionCount, 1);

    peak.depth = 1;
    // The fundamental has no flag of its own: harmonics[0] belongs to 2 kHz and harmonics[1] to 4
    // kHz. A cleared flag skips one harmonic without ending the series, so 1, 2, 8 and 16 kHz
    // remain and index 2 is now 8 kHz.
    peak.harmonics[1] = 0; // the second harmonic (4 kHz) is left out, the rest stay
    eq.Update();
    ASSERT_EQ(eq.sectionCount, 4);
    EXPECT_NEAR(eq.sections[2].frequency, 8000.0, 1e-9);

    ZuEqualizerBase::BandPoint& lp = Solo(eq, 1, ZuAudioFilters::LowPass, 5000, 0);
    // For pass types Order counts the sections added to the first one, so 2 gives three equal
    // sections in series. The harmonic settings play no part for these types.
    lp.Order = 2;
    eq.Update();
    ASSERT_EQ(eq.sectionCount, 3);
    for (int32_t i = 1; i < 3; ++i) {
        EXPECT_EQ(eq.sections[i].b0, eq.sections[0].b0);
        EXPECT_EQ(eq.sections[i].minusA2, eq.sections[0].minusA2);
        EXPECT_EQ(eq.sections[i].type, ZuAudioFilters::LowPass);
    }

    // A gain scale of 0 empties the band list even though the enabled band is a low-pass with no
    // gain of its own.
    eq.gainScale = 0; // only the pass stage would be left
    eq.Update();
    EXPECT_EQ(eq.sectionCount, 0);
}

TEST(Equalizer, SectionListNeverOverrunsItsBound) {
    ZuEqualizerProcessor eq;
    Prepare(eq);
    for (int32_t i = 0; i < 6; ++i) {
        ZuEqualizerBase::BandPoint& b = eq.bands[i];
        b.enabled = true;
        b.type = ZuAudioFilters::HighPass;
        b.x = std::log10(30.0);
        // Taken literally this would ask for 1001 sections per band. The design has to limit it by
        // itself, since the value is set directly on the band and does not pass through the
        // settings reader.
        b.Order = 1000; // as a hand-edited document could hold
    }
    eq.Update();
    EXPECT_EQ(eq.sectionCount, 60); // ten sections per band at most

    // And the settings reader keeps a stored order within the band window's range.
    ZuXMLItem point("point");
    point.SetAttribute("Order", "25");
    ZuEqualizerBase::BandPoint b;
    // The first member of the storage context gives the direction: false reads from the item into
    // the object, true writes the object into the item.
    b.Store(ZuStorageContext{false, &point});
    // Order 9 means ten sections, which is the same limit the design applies per band.
    EXPECT_EQ(b.Order, 9);
    point.SetAttribute("Order", "-4");
    point.SetAttribute("Harmonics.Depth", "1e300");
    point.SetAttribute("Harmonics.MaxCount", "99");
    point.SetAttribute("Harmonics.Semitones", "-3");
    b.Store(ZuStorageContext{false, &point});
    EXPECT_EQ(b.Order, 0);
    EXPECT_EQ(b.depth, 1.0);
    EXPECT_EQ(b.maxCount, 10);
    // The step between harmonics is held at one semitone or more. With a step of zero or less the
    // frequency would not climb towards half the sample rate, and that end of the series would not
    // be reached.
    EXPECT_EQ(b.semitones, 1.0);
}

// The sections of one block run as a wavefront: any cut of the signal into blocks, in place
// or not, gives the same output as one long block, and no block allocates.
TEST(Equalizer, BlockCutsAndInPlaceGiveOneContinuousSignal) {
    ZuEqualizerProcessor eq;
    Prepare(eq);
    for (int32_t i = 0; i < 6; ++i) {
        ZuEqualizerBase::BandPoint& b = eq.bands[i];
        b.enabled = true;
        // Even bands become low-passes with 1, 3 and 2 sections. The peaks at 1700, 4700 and 7700
        // Hz add 4, 3 and 2 sections with their octaves below 22050 Hz. That makes 15 in all: one
        // wave of eight and one of seven.
        b.type = i % 2 ? ZuAudioFilters::Peak : ZuAudioFilters::LowPass;
        b.x = std::log10(200.0 + 1500.0 * i);
        b.y = 5 - 2 * i;
        b.depth = 0.7;
        b.Order = i % 3;
    }
    eq.Update();
    ASSERT_EQ(eq.sectionCount % 8 == 0, false); // a short last wave
    const std::vector<float> in = ZuTest::Noise(2000, 9);
    const std::vector<float> whole = Filter(eq, in, 2000);
    ZuEqualizerChannelState state;
    std::vector<float> cut = in;
    // The sizes lie below, at and above the eight sections of a wave. They add up to 600, so the
    // 2000 samples take three full rounds and part of a fourth, where the 500 is cut to the last
    // 115 samples.
    const int32_t sizes[] = {1, 7, 8, 3, 64, 2, 500, 15};
    size_t at = 0;
    // Opened after the vectors exist, so that the count covers the processing loop alone. The
    // state is still unused at this point, so its first block is held to the same rule.
    ZuTest::AllocationScope scope;
    for (int32_t k = 0; at < cut.size(); ++k) {
        const int32_t n = static_cast<int32_t>(std::min<size_t>(sizes[k % 8], cut.size() - at));
        eq.Process(state, cut.data() + at, cut.data() + at, n);
        at += size_t(n);
    }
    EXPECT_EQ(scope.Allocations(), 0);
    for (size_t i = 0; i < in.size(); ++i) ASSERT_NEAR(cut[i], whole[i], 1e-5f * (1 + std::fabs(whole[i]))) << i;
    // Releasing the holders clears the delay lines.
    eq.ReleaseStates(state);
    std::vector<float> again(in.size());
    eq.Process(state, in.data(), again.data(), 2000);
    // Exact equality is possible here because both runs are one block of 2000 samples from clear
    // delay lines. The cut run above is compared with a tolerance instead.
    EXPECT_EQ(again, whole);
}

TEST(Equalizer, PassStageAndListening) {
    ZuEqualizerProcessor eq;
    // The pass stage reads its two cutoffs through pointers to these variables, again as log10 of
    // the frequency. They must stay alive while the equaliser may design from them. A cutoff at
    // its end of the range stands for no stage.
    double hp = ZuEqualizerBase::kLogMin, lp = ZuEqualizerBase::kLogMax;
    eq.highPassValue = &hp;
    eq.lowPassValue = &lp;
    Prepare(eq);
    EXPECT_FALSE(eq.highPassActive); // the defaults are no stage
    EXPECT_FALSE(eq.lowPassActive);
    // Writing the variable alone changes no filter: the new cutoff takes effect when Update
    // designs the stage again.
    hp = std::log10(25.0);
    eq.HighPassType = 2;
    eq.Update();
    EXPECT_TRUE(eq.highPassActive);
    // Type n above 0 is a slope of 12 * n dB per octave built from n sections, so type 2 gives
    // two. Type 0 is the exception: 6 dB per octave from a single first-order section.
    EXPECT_EQ(eq.highPass.count, 2);
    eq.HighPassType = 0;
    eq.Update();
    EXPECT_EQ(eq.highPass.count, 1);
    EXPECT_EQ(eq.highPass.sections[0].type, ZuAudioFilters::HighPass6);

    eq.listening = true;
    eq.listenFrequency = 2000;
    eq.listenWidth = 1;
    eq.Update();
    // The cutoff is still at 25 Hz, so it is listening that turns the stage off: the band-pass
    // replaces both the bands and the pass stage.
    EXPECT_FALSE(eq.highPassActive);
    ASSERT_EQ(eq.sectionCount, 1);
    EXPECT_EQ(eq.sections[0].type, ZuAudioFilters::BandPass);
    // The listening width uses the same scale as a band's q: width 1 gives 20 - 19.95 = 0.05.
    EXPECT_NEAR(eq.sections[0].q, 0.05, 1e-12);

    // The band switch off still runs the pass stage; nothing active copies.
    eq.listening = false;
    eq.bandProcessing = false;
    eq.Update();
    const std::vector<float> in = ZuTest::Noise(512, 5);
    std::vector<float> out = Filter(eq, in);
    double diff = 0;
    for (size_t i = 0; i < in.size(); ++i) diff = std::max(diff, std::fabs(double(out[i]) - in[i]));
    // With the bands off, the 6 dB high-pass at 25 Hz is the one thing left that can alter the
    // noise, so a difference shows that it ran.
    EXPECT_GT(diff, 1e-3);
    hp = ZuEqualizerBase::kLogMin;
    eq.Update();
    out = Filter(eq, in);
    // Compared exactly, not within a tolerance: with no section and no pass stage the samples must
    // come through bit for bit.
    EXPECT_EQ(out, in);
}

TEST(Equalizer, AuditioningASelectedBandHearsWhatItAdds) {
    ZuEqualizerProcessor eq;
    Prepare(eq);
    ZuEqualizerBase::BandPoint& p = Solo(eq, 2, ZuAudioFilters::Peak, 1000, 6);
    p.depth = 1;
    // Auditioning needs both this switch and a selected band. Depth is 1 on purpose: in normal
    // processing this band would give five sections.
    eq.AutoListenEnabled = true;
    eq.selectedBand = 2;
    eq.Update();
    ASSERT_EQ(eq.sectionCount, 1); // no harmonics
    // Response minus one: silence at DC for a peak far above it.
    const ZuAudioFilters::Filter<double>& s = eq.sections[0];
    // At DC z is 1, so the response is the sum of the numerator over the sum of the denominator.
    // The sections store a1 and a2 with their signs turned, hence the subtractions. A plain peak
    // has gain 1 at DC, and taking one away leaves 0.
    const double dc = (s.b0 + s.b1 + s.b2) / (1 - s.minusA1 - s.minusA2);
    EXPECT_NEAR(dc, 0, 1e-3);
}

// The section list against the same design in numpy, and processing against scipy.
TEST(Equalizer, SectionsAndProcessingMatchScipy) {
    ZuEqualizerProcessor eq;
    Prepare(eq, 48000);
    struct Band {
        int32_t type;
        double f, g, q, depth, semis;
        int32_t order, maxCount;
    } bands[6] = {
        {ZuAudioFilters::LowShelf, 120, 4, 0.8, 0, 12, 0, 10},
        {ZuAudioFilters::Peak, 700, -5, 0.6, 0.5, 7, 0, 4},
        {ZuAudioFilters::HighPass, 40, 0, 0.9, 0, 12, 2, 10},
        {ZuAudioFilters::Notch, 3000, 0, 0.7, 0, 12, 1, 10},
        {ZuAudioFilters::LowPass6, 15000, 0, 0.5, 0, 12, 1, 10},
        {ZuAudioFilters::HighShelf, 9000, -3, 0.85, 0.3, 12, 0, 10},
    };
    // The Python side reads this text by line index: rate, six band lines, section count,
    // coefficients, input, output. The order of the appends must match it, and the rate must equal
    // the one given to Prepare.
    std::string input = "48000\n";
    for (int32_t i = 0; i < 6; ++i) {
        ZuEqualizerBase::BandPoint& b = eq.bands[i];
        b.enabled = true;
        b.type = bands[i].type;
        b.x = std::log10(bands[i].f);
        b.y = bands[i].g;
        b.q = bands[i].q;
        b.depth = bands[i].depth;
        b.semitones = bands[i].semis;
        b.Order = bands[i].order;
        b.maxCount = bands[i].maxCount;
        // The column order is the one the script unpacks. Position and q go over in stored form,
        // and the script converts them to frequency and Q itself.
        const double row[8] = {double(b.type), b.x, b.y, b.q, b.depth, b.semitones, double(b.Order), double(b.maxCount)};
        ZuTest::AppendNumbers(input, row, 8);
    }
    eq.Update();
    // More than eight sections means that more than one wave is run. These bands give 1 + 5 + 3 +
    // 2 + 2 + 2 = 15.
    ASSERT_GT(eq.sectionCount, 8);
    std::vector<double> sos;
    for (int32_t i = 0; i < eq.sectionCount; ++i) {
        const ZuAudioFilters::Filter<double>& s = eq.sections[i];
        // Brings a section into scipy's row layout b0, b1, b2, a0, a1, a2: a0 is 1 because the
        // coefficients are normalised, and the stored feedback terms get their usual sign back.
        for (double v : {s.b0, s.b1, s.b2, 1.0, -s.minusA1, -s.minusA2}) sos.push_back(v);
    }
    input += std::to_string(eq.sectionCount) + "\n";
    ZuTest::AppendNumbers(input, sos.data(), sos.size());
    const std::vector<float> x = ZuTest::Noise(3000, 11, 0.5f);
    const std::vector<float> y = Filter(eq, x, 512);
    ZuTest::AppendNumbers(input, x.data(), x.size());
    ZuTest::AppendNumbers(input, y.data(), y.size());

    // Prints three numbers: the model's section count, the largest response difference over 400
    // frequencies, and the relative error of the output. The reference output is filtered with the
    // coefficients passed in, not the model's, so an error in the design shows in the second
    // number and one in the processing in the third.
    const char* program = R"PY(
import sys, numpy as np
from scipy import signal
lines = sys.stdin.read().split('\n')
fs = float(lines[0])
bands = [list(map(float, lines[1 + i].split())) for i in range(6)]
count = int(lines[7])
ours = np.array(list(map(float, lines[8].split()))).reshape(count, 6)
x = np.array(list(map(float, lines[9].split())))
y = np.array(list(map(float, lines[10].split())))

def section(t, f, g, Q):
    w = 2 * np.pi * f / fs
    if t in (5, 6):
        e = np.exp(-w)
        b = [1 - e, 0, 0] if t == 5 else [(1 + e) / 2, -(1 + e) / 2, 0]
        return b + [1, -e, 0]
    A = 10 ** (g / 40); c = np.cos(w); al = np.sin(w) / (2 * Q); s = 2 * np.sqrt(A) * al
    if t == 0: b = [1 + al * A, -2 * c, 1 - al * A]; a = [1 + al / A, -2 * c, 1 - al / A]
    elif t == 1:
        b = [A * ((A + 1) - (A - 1) * c + s), 2 * A * ((A - 1) - (A + 1) * c), A * ((A + 1) - (A - 1) * c - s)]
        a = [(A + 1) + (A - 1) * c + s, -2 * ((A - 1) + (A + 1) * c), (A + 1) + (A - 1) * c - s]
    elif t == 2:
        b = [A * ((A + 1) + (A - 1) * c + s), -2 * A * ((A - 1) + (A + 1) * c), A * ((A + 1) + (A - 1) * c - s)]
        a = [(A + 1) - (A - 1) * c + s, 2 * ((A - 1) - (A + 1) * c), (A + 1) - (A - 1) * c - s]
    elif t == 3: b = [(1 - c) / 2, 1 - c, (1 - c) / 2]; a = [1 + al, -2 * c, 1 - al]
    elif t == 4: b = [(1 + c) / 2, -(1 + c), (1 + c) / 2]; a = [1 + al, -2 * c, 1 - al]
    elif t == 7: b = [al, 0, -al]; a = [1 + al, -2 * c, 1 - al]
    else: b = [1, -2 * c, 1]; a = [1 + al, -2 * c, 1 - al]
    return [v / a[0] for v in b] + [1, a[1] / a[0], a[2] / a[0]]

model = []
for t, lx, g, q, depth, semis, order, maxc in bands:
    t = int(t); Q = 20 - 19.95 * q ** 0.25; f = 10 ** lx
    n = min(int(maxc), 10) + 1 if t <= 2 else int(order) + 1
    for i in range(n):
        model.append(section(t, f, g, Q))
        if t > 2: continue
        g *= depth
        if abs(g) < 0.001: break
        f *= 2 ** (semis / 12)
        if f >= fs / 2: break
model = np.array(model)
w = np.linspace(10, fs / 2 - 10, 400)
def response(sos):
    h = np.ones_like(w, dtype=complex)
    for s in sos: h *= signal.freqz(s[:3], s[3:], worN=w, fs=fs)[1]
    return h
print(len(model), np.max(np.abs(response(ours) - response(model))))
ref = signal.sosfilt(ours, x)
print(np.max(np.abs(ref - y)) / np.max(np.abs(ref)))
)PY";
    const std::vector<double> r = ZuTest::PythonNumbers(program, input);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0], eq.sectionCount);
    EXPECT_LT(r[1], 1e-9);  // the same sections as the formulas give
    EXPECT_LT(r[2], 1e-4);  // float rounding of the block path
}

TEST(Equalizer, SixDecibelPeakReadsSixDecibels) {
    ZuEqualizerProcessor eq;
    Prepare(eq, 44100);
    Solo(eq, 3, ZuAudioFilters::Peak, 1000, 6);
    eq.Update();
    const int32_t n = 44100;
    std::vector<float> in(n);
    for (int32_t i = 0; i < n; ++i) in[i] = static_cast<float>(0.25 * std::sin(2 * M_PI * 1000.0 * i / 44100.0));
    const std::vector<float> out = Filter(eq, in, 512);
    double pi = 0, po = 0;
    // Measures the second half alone, when the filter has settled. Those 22050 samples hold
    // exactly 500 periods of the 1 kHz tone, so no partial period skews the power. A gain of 6 dB
    // is a power ratio of about 3.98.
    for (int32_t i = n / 2; i < n; ++i) pi += double(in[i]) * in[i], po += double(out[i]) * out[i];
    EXPECT_NEAR(10 * std::log10(po / pi), 6.0, 0.01);
}

TEST(EqualizerStore, DefaultBandsWriteOnlyTheirShape) {
    ZuEqualizerProcessor eq;
    ZuXMLItem root("Equalizer");
    eq.Store(ZuStorageContext{true, &root});
    ZuXMLItem* graph = root.FindSubItem("Graph");
    ASSERT_NE(graph, nullptr);
    ASSERT_EQ(graph->GetChildCount(), 6);
    for (int32_t i = 0; i < 6; ++i) {
        ZuXMLItem* p = graph->GetChild(i);
        EXPECT_EQ(Utf8(p->GetName()), "point");
        std::vector<std::string> keys;
        for (int32_t a = 0; a < p->GetAttributes().Count(); ++a) keys.push_back(Utf8(p->GetAttributes()[a]->name));
        std::vector<std::string> expected = {"q", "type", "x", "y"};
        // Enabled is the state a band has when the key is missing, so band 3 omits it and the
        // other five write 0. The order of the keys is compared too, hence the insert at the
        // front.
        if (i != 3) expected.insert(expected.begin(), "enabled");
        EXPECT_EQ(keys, expected) << i;
        // The document holds the Q itself, not the position kept in the band.
        EXPECT_EQ(Utf8(p->GetAttributeOrEmpty("q")), "0.707107");
        if (i != 3) {
            EXPECT_EQ(Utf8(p->GetAttributeOrEmpty("enabled")), "0");
        }
        ZuXMLItem* h = p->FindSubItem("Harmonics");
        ASSERT_NE(h, nullptr);
        for (int32_t k = 0; k < 10; ++k)
            EXPECT_EQ(Utf8(h->GetAttributeOrEmpty(ZuString("Item").Concat(ZuString::FromInt(k)))), "1");
    }
    EXPECT_EQ(Utf8(graph->GetChild(0)->GetAttributeOrEmpty("type")), "LowShelf");
    EXPECT_FALSE(root.HasAttribute("HighPassType")); // no stage bound, no keys
}

TEST(EqualizerStore, LoadingFillsTheStoredBandsAndSwitchesTheRestOff) {
    ZuEqualizerProcessor eq;
    ZuXMLItem root("Equalizer");
    ZuXMLItem* graph = root.GetOrAddSubItem("Graph");
    ZuXMLItem* a = graph->AppendChild(new ZuXMLItem("point"));
    // Positions are stored as log10 here too, so this band sits at 1000 Hz.
    a->SetAttribute("x", "3");
    a->SetAttribute("y", "40"); // beyond +24: clamped
    // Type names are matched without regard to case. A name that matches none, as in the second
    // point, gives a peak.
    a->SetAttribute("type", "notch");
    a->SetAttribute("Harmonics.Depth", "0.5");
    ZuXMLItem* b = graph->AppendChild(new ZuXMLItem("point"));
    b->SetAttribute("x", "2");
    b->SetAttribute("q", "0.7071");
    b->SetAttribute("type", "Nonsense");
    b->SetAttribute("enabled", "0");
    ZuXMLItem* h = b->AppendChild(new ZuXMLItem("Harmonics"));
    // A harmonic flag may be an attribute of the Harmonics item or a child item with a value
    // attribute. This item uses one form for the first flag and the other for the second, and both
    // must be read.
    h->SetAttribute("Item0", "0");
    ZuXMLItem* item1 = h->AppendChild(new ZuXMLItem("Item1"));
    item1->SetAttribute("value", "1");
    eq.Store(ZuStorageContext{false, &root});

    ASSERT_EQ(eq.bands.Count(), 6);
    EXPECT_TRUE(eq.bands[0].enabled);
    EXPECT_EQ(eq.bands[0].x, 3.0);
    EXPECT_EQ(eq.bands[0].y, 24.0);
    EXPECT_EQ(eq.bands[0].type, ZuAudioFilters::Notch);
    // Q 0 maps to (20 / 19.95)^4, about 1.01, which is then limited to 1.
    EXPECT_EQ(eq.bands[0].q, 1.0); // no "q": Q 0, the wide end
    EXPECT_EQ(eq.bands[0].depth, 0.5);
    EXPECT_FALSE(eq.bands[1].enabled);
    // The position for Q 0.7071 is ((20 - 0.7071) / 19.95)^4, or 0.9671^4.
    EXPECT_NEAR(eq.bands[1].q, 0.8746, 1e-4);
    EXPECT_EQ(eq.bands[1].type, ZuAudioFilters::Peak);
    EXPECT_EQ(eq.bands[1].harmonics[0], 0);
    EXPECT_EQ(eq.bands[1].harmonics[1], 1);
    EXPECT_EQ(eq.bands[1].harmonics[2], 0); // neither child nor attribute
    for (int32_t i = 2; i < 6; ++i) {
        EXPECT_FALSE(eq.bands[i].enabled) << i;
        // Bands without a stored point are back at their default place, not just off: band 2 is at
        // kLogMin + 9/7, which is 386.14 Hz.
        EXPECT_NEAR(eq.bands[i].x, ZuEqualizerBase::kLogMin + 3.0 * (i + 1) / 7.0, 1e-12) << i;
    }

    // A "value" child without its attribute is an error of the document.
    item1->RemoveAttribute("value");
    // A flag that is missing altogether reads as 0, but a child that is present without its value
    // stops the load with an exception.
    EXPECT_THROW(eq.Store(ZuStorageContext{false, &root}), ZuException);
}

TEST(EqualizerStore, PassStageKeysAndAreasRoundTrip) {
    ZuEqualizerProcessor eq;
    double hp = std::log10(80.0), lp = ZuEqualizerBase::kLogMax;
    eq.highPassValue = &hp;
    eq.lowPassValue = &lp;
    eq.HighPassType = 2;
    eq.LowPassType = 0;
    eq.AutoListenEnabled = true;
    auto* area = new ZuAreasGraphT<ZuValueFrequencyLog>::Area();
    area->name = "Vocals";
    area->Min = 2.5;
    area->Max = 3.5;
    area->Row = 2;
    area->R = 0x12, area->G = 0x34, area->B = 0x56, area->A = 0x78;
    eq.areas.areas.Append(area);
    eq.areas.Alpha = 0.75;
    ZuXMLItem root("Equalizer");
    eq.Store(ZuStorageContext{true, &root});
    EXPECT_EQ(Utf8(root.GetAttributeOrEmpty("HighPassType")), "HP 24");
    EXPECT_EQ(Utf8(root.GetAttributeOrEmpty("LowPassType")), "LP 6");
    // The low-pass cutoff is at its end of the range, so no frequency is written, although the
    // slope still is.
    EXPECT_FALSE(root.HasAttribute("LowPassF"));
    ZuXMLItem* areas = root.FindSubItem("Areas");
    ASSERT_NE(areas, nullptr);
    EXPECT_EQ(Utf8(areas->GetAttributeOrEmpty("MaximizeRows")), "1");
    // The colour is eight hex digits in the order red, green, blue, alpha.
    EXPECT_EQ(Utf8(areas->FindSubItem("Item")->GetAttributeOrEmpty("Color")), "12345678");

    ZuEqualizerProcessor back;
    // Zero is neither end of the range, so the values checked below can only come from the load.
    // The missing low-pass key must set kLogMax, not leave the 0 in place.
    double hp2 = 0, lp2 = 0;
    back.highPassValue = &hp2;
    back.lowPassValue = &lp2;
    back.Store(ZuStorageContext{false, &root});
    EXPECT_NEAR(hp2, hp, 1e-11);
    EXPECT_EQ(lp2, ZuEqualizerBase::kLogMax);
    EXPECT_EQ(back.HighPassType, 2);
    EXPECT_EQ(back.LowPassType, 0);
    EXPECT_TRUE(back.AutoListenEnabled);
    ASSERT_EQ(back.areas.areas.Count(), 1);
    const auto& got = *back.areas.areas[0];
    EXPECT_EQ(Utf8(got.name), "Vocals");
    EXPECT_EQ(got.Min, 2.5);
    EXPECT_EQ(got.Max, 3.5);
    EXPECT_EQ(got.Row, 2);
    EXPECT_EQ(got.R, 0x12);
    EXPECT_EQ(got.A, 0x78);
    EXPECT_EQ(back.areas.Alpha, 0.75);
    EXPECT_TRUE(back.areas.MaximizeRows);

    struct Case {
        const char* text;
        // The slope number selects the type: 24 gives 2, 120 gives 10, and 6 gives 0.
        int32_t type;
    } cases[] = {{"HP 24", 2}, {"hp 120", 10}, {"HP 6", 0}, {"LP 7", 0}, {"", 0}};
    for (const Case& c : cases) {
        root.SetAttribute("HighPassType", c.text);
        back.Store(ZuStorageContext{false, &root});
        EXPECT_EQ(back.HighPassType, c.type) << c.text;
    }
    // Reading replaces the areas, writing again replaces the stored ones.
    EXPECT_EQ(back.areas.areas.Count(), 1);
    eq.Store(ZuStorageContext{true, &root});
    int32_t items = 0;
    // The pointer was fetched before the second write, so writing must keep the Areas item itself
    // and replace the Item children under it. Counting by name leaves other children out.
    for (int32_t c = 0; c < areas->GetChildCount(); ++c) items += areas->GetChild(c)->Name() == ZuString("Item") ? 1 : 0;
    EXPECT_EQ(items, 1);
}

TEST(EqualizerStore, VariableListReplacesThePointsAndClamps) {
    ZuPullPointList<ZuEqualizerBase::BandPoint> list(1, 4, -24, 24);
    ZuXMLItem root("Graph");
    ZuXMLItem* p = root.AppendChild(new ZuXMLItem("point"));
    p->SetAttribute("x", "9");
    p->SetAttribute("q", "60"); // far beyond the narrow end
    root.AppendChild(new ZuXMLItem("point"));
    // Unlike the fixed six bands, the number of points here follows the document: two point items
    // give two points, the second with no attributes at all.
    list.StoreVariable(ZuStorageContext{false, &root}, "point");
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list[0].x, 4.0);
    EXPECT_EQ(list[0].q, 1.0);
    list[1].type = 12;
    list.ClampPoints();
    // Types run from 0 to 8, and clamping brings a larger number down to the last one.
    EXPECT_EQ(list[1].type, 8);
}

TEST(Equalizer, TypeNamesCarryTheSlopeOfTheirSections) {
    struct Case {
        int32_t type, count;
        const char* separator;
        const char* expected;
    } cases[] = {
        {ZuAudioFilters::LowPass, 2, " ", "Low-pass (24 dB/oct)"},
        {ZuAudioFilters::HighPass6, 1, " ", "High-pass (6 dB/oct)"},
        {ZuAudioFilters::HighPass, 3, "<p><i>", "High-pass<p><i>(36 dB/oct)"},
        {ZuAudioFilters::Notch, 4, " ", "Notch"},
        {ZuAudioFilters::LowShelf, 1, " ", "Low-shelf"},
        {9, 1, " ", ""},
    };
    // The slope is the section count times 12 dB, or times 6 for the first-order types, and the
    // separator goes between name and slope. Notch and shelves have no slope text whatever the
    // count, and a type outside the table gives an empty name.
    for (const Case& c : cases)
        EXPECT_EQ(Utf8(ZuEqualizerBase::FormatTypeName(c.type, c.count, c.separator)), c.expected) << c.type;
}

// The fuzz target's seed that found the fault: a 20 kHz band at 22.05 kHz gave NaN. Replayed as
// the target does it, the output stays finite and the band passes the signal.
TEST(Equalizer, BandAtOrAboveHalfTheRatePassesTheSignal) {
    const std::string seed =
        ZuTest::ReadFile(std::string(ZU_SOURCE_DIR) + "/tests/fuzz/seeds/equalizer/band-at-20k-at-22050");
    ASSERT_GT(seed.size(), 1u);
    ZuMemoryStream stream;
    // The document starts at the second byte of the seed, so the first is skipped. The stream must
    // then be wound back, or the load would begin at its end.
    stream.Write(seed.data() + 1, static_cast<int32_t>(seed.size() - 1));
    stream.Seek(0, 0);
    ZuXMLItem root;
    ASSERT_TRUE(root.LoadFromStream(stream));
    // Half of these rates is 11025, 12000 and 16000 Hz, all below the band's 20 kHz.
    for (double rate : {22050.0, 24000.0, 32000.0}) {
        ZuEqualizerProcessor eq, plain;
        eq.Store(ZuStorageContext{false, &root});
        ZuEqualizerBase::Format format;
        format.sampleRate = rate;
        eq.SetFormat(format);
        plain.SetFormat(format);
        // A band at or above half the rate is left out of the list, so no coefficients are
        // computed for a frequency the rate cannot hold.
        EXPECT_EQ(eq.sectionCount, 0) << rate;
        ZuEqualizerChannelState a, b;
        std::vector<float> x(256), y(256);
        for (size_t i = 0; i < x.size(); ++i) x[i] = y[i] = static_cast<float>(i % 17) / 17.0f - 0.5f;
        eq.Process(a, x.data(), x.data(), 256);
        plain.Process(b, y.data(), y.data(), 256);
        for (float v : x) ASSERT_TRUE(std::isfinite(v)) << rate;
        EXPECT_EQ(x, y) << rate;
    }
}

namespace {

// Two designed equalisers trade what a load sets: each then filters as the other did, their
// areas stay where they were, and the exchange makes no heap call.
TEST(Equalizer, SwapLoadedTradesTheDesignsWithoutAHeapCall) {
    const std::vector<float> in = [] {
        std::vector<float> v(4096);
        // A sine whose frequency rises steadily from 0 to about 9 kHz at 44100 Hz, so it passes
        // both peaks, at 1 and 4 kHz. The product is a double from the first factor on, so the
        // index is not squared as an integer.
        for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<float>(std::sin(0.01 * i * i / 64.0));
        return v;
    }();
    ZuEqualizerProcessor a, b;
    Solo(a, 2, ZuAudioFilters::Peak, 1000, 9);
    Solo(b, 4, ZuAudioFilters::Peak, 4000, -12);
    b.AutoListenEnabled = true;
    Prepare(a);
    Prepare(b);
    a.areas.areas.Append(new decltype(a.areas)::Area());
    const std::vector<float> outA = Filter(a, in), outB = Filter(b, in);
    // Without this the comparisons after the swap would prove nothing, since equal outputs would
    // match either way.
    ASSERT_NE(outA, outB);
    {
        ZuTest::ThreadAllocationScope count;
        a.SwapLoaded(b);
        EXPECT_EQ(count.Allocations(), 0);
    }
    // No Update runs between the swap and this call, so the designed sections must have changed
    // hands along with the band settings.
    EXPECT_EQ(Filter(a, in), outB);
    EXPECT_EQ(Filter(b, in), outA);
    EXPECT_TRUE(a.AutoListenEnabled);
    EXPECT_FALSE(b.AutoListenEnabled);
    EXPECT_DOUBLE_EQ(a.bands[4].y, -12);
    EXPECT_EQ(a.areas.areas.Count(), 1);
    EXPECT_EQ(b.areas.areas.Count(), 0);
}

} // namespace
