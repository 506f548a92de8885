// The signal generator: the shape tables and the Harmonics mode against numpy, the morph, the
// mixes and each warp on tables whose result is known.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/ZuException.h"
#include "dsp/envelope/ZuEnvelopeComputer.h"
#include "dsp/generator/ZuSignalGenerator.h"
#include "dsp/samples/ZuAudioSample.h"
#include "tests/dsp/DspTestSupport.h"

namespace {

// Compares the rendered cycle in Table with values worked out separately, by numpy, by a formula
// in the test or from a shape table with a known result. The usual path is to set fields, call
// Update and read Table. Update scales the result to a peak of 1, so expected values are divided
// by their own peak first. Settings persist between blocks of a test, which is why a block puts
// its warp or depth back to 0 before the next one starts.
constexpr int N = ZuSignalGenerator::TableSize;

// Takes absolute values, so a cycle whose largest swing is negative is measured correctly, and
// stops before the repeated entry at N.
float Peak(const float* v) {
    float p = 0;
    for (int i = 0; i < N; ++i) p = std::max(p, std::fabs(v[i]));
    return p;
}

std::unique_ptr<ZuSignalGenerator> Make() { return std::make_unique<ZuSignalGenerator>(); }

// A custom sample from a plain array of frames.
void SetCustom(ZuSignalGenerator& g, const std::vector<float>& frames) {
    ZuAudioSample s;
    // The channel's storage must have its size before the loop writes the frames into it.
    s.SetSize(1, int32_t(frames.size()));
    for (size_t i = 0; i < frames.size(); ++i) s.Channels[0][i] = frames[i];
    g.LoadCustomSample(s);
}

} // namespace

TEST(SignalGenerator, ShapeTablesEqualTheModel) {
    // sym computes a quarter cycle of 2049 points and mirrors it, skipping k = 0 in the last
    // quarter because N - 0 lies outside the table. Values are rounded to 32-bit floats at set
    // points, for instance h before the extra harmonics are added. The noise relies on 32-bit
    // wrap-around, hence the silenced overflow warnings; its first state is 2531011, whose upper
    // bits give 38, so the first sample is 38 * 2 / 32767 - 1, about -0.9977. The last table reads
    // its state before advancing it.
    const char* model = R"(
import numpy as np
N = 8192
i = np.arange(N, dtype=np.float64)
th = 2 * np.pi * i / N
def sym(f):
    k = np.arange(2049, dtype=np.float64)
    v = f(k).astype(np.float32)
    t = np.zeros(N, np.float32)
    t[k.astype(int)] = v; t[(4096 - k).astype(int)] = v; t[(4096 + k).astype(int)] = -v
    t[(N - k[1:]).astype(int)] = -v[1:]
    return t
q = lambda k: np.sin(np.pi * k / 4096)
T = [sym(lambda k: (k / 2048) ** 4), sym(lambda k: k / 2048), sym(lambda k: q(k) ** 8), sym(lambda k: q(k) ** 4),
     sym(lambda k: q(k) ** 2), sym(q)]
h = (0.5 * np.sin(th) + 0.3 * np.sin(2 * th) + 0.1 * np.sin(4 * th)).astype(np.float32)
T.append(h)
T.append((h.astype(np.float64) + 0.05 * np.sin(8 * th) + 0.02 * np.sin(16 * th)).astype(np.float32))
d = (0.3 * np.sin(th) + 0.2 * np.sin(1.1 * th) + 0.2 * np.sin(1.2 * th) + 0.2 * np.sin(1.3 * th) + 0.1 * np.sin(1.4 * th)).astype(np.float32)
r = np.arange(1024)
d[r] = (d[r] * (r / 1023.0)).astype(np.float32)
d[N - 1 - r] = (d[N - 1 - r] * (r / 1023.0)).astype(np.float32)
T.append(d)
T.append(sym(lambda k: np.sqrt(q(k)))); T.append(sym(lambda k: q(k) ** 0.2))
re = np.where(i < 4096, 1.0, -1.0).astype(np.float32)
for k in range(16):
    re[k] = re[4095 - k] = k / 15; re[4096 + k] = re[N - 1 - k] = -k / 15
T.append(re)
T.append((1 - i / 8192).astype(np.float32)); T.append((1 - i / 4096).astype(np.float32))
s = np.uint32(0); noise = np.zeros(N, np.float32)
u = np.uint32(0); mess = np.zeros(N, np.float32)
with np.errstate(over='ignore'):
    for k in range(N):
        s = np.uint32(s * np.uint32(214013) + np.uint32(2531011))
        noise[k] = ((int(s) >> 16) & 0x7FFF) * (2 / 32767) - 1
        mess[k] = ((int(u) ^ 0xCCDD1122) % 1000000) * 2e-6 - 1
        u = np.uint32(u + np.uint32(1111917978))
T.append(noise); T.append(mess)
for t in T:
    print(' '.join(repr(float(x)) for x in t))
)";
    // No generator is created in this test, so the shared tables are built explicitly before they
    // are read.
    ZuSignalGenerator::InitShapeTables();
    const auto expected = ZuTest::PythonNumbers(model, "");
    // The model prints the 16 tables one after the other, so entry i of table t is at t * N + i. A
    // short output must stop the test here, before that indexing.
    ASSERT_EQ(expected.size(), size_t(16 * N));
    const char* names[] = {"Exponencial", "Triangle", "Sine power 8", "Sine power 4", "Sine square", "Sine",
                           "Harmonics", "More harmonics", "Disharmonics", "Sine square root", "Sine 4-root",
                           "Rectangle", "Saw", "Full saw", "Noise", "Mess"};
    for (int t = 0; t < 16; ++t) {
        EXPECT_STREQ(ZuSignalGenerator::ShapeName(t), names[t]);
        const float* table = ZuSignalGenerator::ShapeTable(t);
        // Counts mismatches so that a wrong table reports its first three samples and not
        // thousands.
        int bad = 0;
        for (int i = 0; i < N; ++i)
            if (std::fabs(table[i] - float(expected[size_t(t) * N + i])) > 2e-7f && bad++ < 3)
                ADD_FAILURE() << names[t] << " [" << i << "] " << table[i] << " != " << expected[size_t(t) * N + i];
    }
}

TEST(SignalGenerator, DefaultsAndShapePositions) {
    auto g = Make();
    const float* sine = ZuSignalGenerator::ShapeTable(5);
    // Exact equality holds because the sine already peaks at 1 and scaling changes nothing.
    for (int i = 0; i < N; ++i) ASSERT_EQ(g->Table[i], sine[i]);
    EXPECT_EQ(g->Table[N], g->Table[0]);
    EXPECT_EQ(g->Rate, 1);
    EXPECT_EQ(g->Period, 8192);
    EXPECT_EQ(Peak(g->Table), 1.0f);

    // Position 5.5 mixes tables 5 and 6 half and half. Positions outside 0 to 15 use the end table
    // alone, so 20 gives table 15 and -3 gives table 0.
    struct Case { double position; int from; int to; double fraction; };
    for (const Case& c : {Case{5.5, 5, 6, 0.5}, Case{15, 15, 15, 0}, Case{20, 15, 15, 0}, Case{-3, 0, 0, 0}}) {
        SCOPED_TRACE(c.position);
        g->ShapePosition = c.position;
        g->Update();
        std::vector<float> mix(N);
        const float* a = ZuSignalGenerator::ShapeTable(c.from);
        const float* b = ZuSignalGenerator::ShapeTable(c.to);
        float peak = 0;
        for (int i = 0; i < N; ++i) {
            mix[i] = float((1 - c.fraction) * a[i] + c.fraction * b[i]);
            // Two blended shapes may peak below 1, so the largest value is tracked to repeat the
            // generator's scaling.
            peak = std::max(peak, std::fabs(mix[i]));
        }
        for (int i = 0; i < N; ++i) ASSERT_NEAR(g->Table[i], mix[i] / peak, 1e-6) << i;
        EXPECT_NEAR(Peak(g->Table), 1.0f, 1e-6);
    }
    // Relies on -3 being the last case of the loop above.
    EXPECT_EQ(g->ShapePosition, 0); // clamped and stored back
    int index = -1;
    // The top position splits into index 14 with a fraction of 1, not index 15 with 0, so that
    // index + 1 still names a table.
    EXPECT_EQ(ZuSignalGenerator::SplitShapePosition(15, index), 1);
    EXPECT_EQ(index, 14);
}

TEST(SignalGenerator, PhaseHalveAndHarmonicWarps) {
    auto g = Make();
    g->ShapePosition = 12; // "Saw": every sample distinct
    g->Update();
    // A copy, because the following updates overwrite Table.
    const std::vector<float> saw(g->Table, g->Table + N);
    struct Rotation { double phase; int shift; };
    // A positive phase moves the cycle later: 0.25 * 8192 = 2048, so saw[0] lands at entry 2048. A
    // phase of -0.25 equals a shift of 8192 - 2048 = 6144, and 1 is a full turn.
    for (const Rotation& r : {Rotation{0.25, 2048}, Rotation{-0.25, 6144}, Rotation{1, 0}}) {
        g->Ops.Phase = r.phase;
        g->Update();
        // Adding N keeps the index from going negative, since % keeps the sign in C++: entry 0
        // with shift 2048 reads saw[6144].
        for (int i = 0; i < N; ++i) ASSERT_EQ(g->Table[i], saw[(i - r.shift + N) % N]) << r.phase << " " << i;
    }
    g->Ops.Phase = 0;

    // Halve 1: the first half stretched over 8190 samples, the second squeezed into 2.
    g->Ops.Halve = 1;
    g->Update();
    EXPECT_EQ(g->Table[0], saw[0]);
    EXPECT_EQ(g->Table[8189], saw[4095]);
    EXPECT_EQ(g->Table[8190], saw[4096]);
    EXPECT_EQ(g->Table[8191], saw[8191]);
    // The mirror case: the first half is squeezed into entries 0 and 1, and the second half starts
    // at entry 2.
    g->Ops.Halve = -1;
    g->Update();
    EXPECT_EQ(g->Table[1], saw[4095]);
    EXPECT_EQ(g->Table[2], saw[4096]);
    g->Ops.Halve = 0;

    // Skew and FullSkew at 0 change nothing; Skew 1 keeps the cycle inside its range.
    g->Ops.Skew = 1;
    g->Update();
    EXPECT_EQ(g->Table[0], saw[0]);
    EXPECT_LE(Peak(g->Table), 1.0f);
    g->Ops.Skew = 0;

    // FullSkew reads the cycle at t^e (positive) or 1 - (1 - t)^e (negative), e = 10^|FullSkew|.
    for (double fullSkew : {0.5, -0.5}) {
        g->Ops.FullSkew = fullSkew;
        g->Update();
        // e is about 3.16. With FullSkew 0.5, entry 4000 has t = 0.488 and reads the cycle near
        // position 849.
        const double e = std::pow(10.0, 0.5);
        for (int i : {0, 1000, 4000, 6000, 8000, 8191}) {
            // Dividing by 8191 and not by N makes the last entry t = 1, so both ends of the cycle
            // map onto themselves.
            const double t = i / 8191.0;
            const double at = (fullSkew > 0 ? std::pow(t, e) : 1 - std::pow(1 - t, e)) * 8191;
            const int j = int(at);
            // At the last entry j + 1 wraps to 0, but its weight there is 0. Neighbouring saw
            // samples differ by about 1.2e-4, so the tolerance below is tighter than an error of
            // one position.
            const double expect = saw[j] * (1 - (at - j)) + saw[(j + 1) % N] * (at - j);
            EXPECT_NEAR(g->Table[i], expect, 1e-4) << fullSkew << " " << i;
        }
    }
    g->Ops.FullSkew = 0;

    // Harmonic 2 on a sine adds the sine at twice the frequency.
    g->ShapePosition = 5;
    g->Ops.Harmonic[2] = 1;
    g->Update();
    const float* sine = ZuSignalGenerator::ShapeTable(5);
    std::vector<float> sum(N);
    // Doubling the index runs through the sine twice, wrapping at i = 4096.
    for (int i = 0; i < N; ++i) sum[i] = sine[i] + sine[(2 * i) % N];
    const float peak = Peak(sum.data());
    for (int i = 0; i < N; ++i) ASSERT_NEAR(g->Table[i], sum[i] / peak, 1e-6) << i;
    g->Ops.HarmonicPhase[2] = 0.25; // a quarter of the harmonic's own cycle
    g->Update();
    // The quarter cycle is 2048 entries of the sine table, added after the doubling. In the output
    // the harmonic therefore moves by 1024 samples.
    for (int i = 0; i < N; ++i) sum[i] = sine[i] + sine[(2 * i + 2048) % N];
    for (int i = 0; i < N; ++i) ASSERT_NEAR(g->Table[i], sum[i] / Peak(sum.data()), 1e-6) << i;
}

TEST(SignalGenerator, MixesAndCustomSample) {
    auto g = Make();
    // The envelope alone at full depth: its rendering from x = 0 in steps of 1/8192, which
    // peaks at 1 through the point (0.25, 1).
    g->EnvelopeDepth = 1;
    g->Update();
    std::vector<float> drawn(N);
    ZuEnvelopeComputer(g->Envelope).FillFloat(drawn.data(), 0, 1.0 / N, N);
    EXPECT_NEAR(Peak(drawn.data()), 1.0f, 1e-6);
    for (int i = 0; i < N; ++i) ASSERT_NEAR(g->Table[i], drawn[i], 1e-6) << i;
    // Entry 2048 is x = 0.25, the top of the envelope, and 6144 is x = 0.75, its lowest point.
    EXPECT_NEAR(g->Table[2048], 1.0f, 1e-6);
    EXPECT_NEAR(g->Table[6144], -1.0f, 1e-6);
    g->EnvelopeDepth = 0;

    // Steps at full depth: eight runs of 1024 alternating 1 and -1.
    g->StepDepth = 1;
    g->Update();
    for (int i = 0; i < N; ++i) ASSERT_EQ(g->Table[i], (i / 1024) % 2 ? -1.0f : 1.0f) << i;
    // Half depth: 0.5 * sine + 0.25 * steps before normalisation.
    g->StepDepth = 0.5;
    g->Update();
    const float* sine = ZuSignalGenerator::ShapeTable(5);
    std::vector<float> mix(N);
    // The steps enter with 0.25 at depth 0.5, so a plain cross-fade would fail here. At entry 2048
    // the sum is 0.5 + 0.25 = 0.75, which is also the peak, and entry 0 becomes 0.25 / 0.75, a
    // third.
    for (int i = 0; i < N; ++i) mix[i] = 0.5f * sine[i] + 0.25f * ((i / 1024) % 2 ? -1.0f : 1.0f);
    for (int i = 0; i < N; ++i) ASSERT_NEAR(g->Table[i], mix[i] / Peak(mix.data()), 1e-6) << i;
    g->StepDepth = 0;

    // Three frames spread over thirds of the cycle.
    SetCustom(*g, {0.5f, -1.0f, 0.25f});
    EXPECT_TRUE(g->HasCustomSample);
    EXPECT_EQ(g->CustomSample[0], 0.5f);
    EXPECT_EQ(g->CustomSample[2730], 0.5f);
    EXPECT_EQ(g->CustomSample[2731], -1.0f);
    EXPECT_EQ(g->CustomSample[5461], -1.0f);
    EXPECT_EQ(g->CustomSample[5462], 0.25f);
    EXPECT_EQ(g->CustomSample[8191], 0.25f);

    // A quiet cycle is amplified by 10 and no more; silence stays silent.
    SetCustom(*g, {0.05f});
    EXPECT_EQ(g->CustomSample[0], 1.0f); // the loader scales to peak 1
    // Writes the array directly, because the loader would scale the quiet value back to 1. The
    // limit then gives 0.05 * 10 = 0.5.
    for (float& v : g->CustomSample) v = 0.05f;
    g->CustomDepth = 1;
    g->Update();
    EXPECT_NEAR(Peak(g->Table), 0.5f, 1e-6);
    // A peak of 0 must not be used as a divisor, neither in the loader nor in Update. The silence
    // also shows that the depth of 1 survives the load, as otherwise the sine would be heard.
    SetCustom(*g, {0.0f, 0.0f});
    g->Update();
    EXPECT_EQ(Peak(g->Table), 0.0f);
    ZuAudioSample empty;
    try {
        g->LoadCustomSample(empty);
        // Reached only when the load did not throw.
        ADD_FAILURE() << "no error";
    } catch (const ZuException& e) {
        EXPECT_EQ(e.Code(), 0);
    }
}

TEST(SignalGenerator, SmoothingIsACircularConvolution) {
    auto g = Make();
    g->ShapePosition = 11; // "Rectangle": the edges show the kernel
    for (double smoothness : {0.05, 0.5}) {
        g->Smoothness = smoothness;
        g->Update();
        // Smoothness 0.05 gives a width of 12.8 and 13 samples to either side; 0.5 gives 128 and
        // 128.
        const double width = 256 * smoothness;
        const int n = int(std::ceil(width));
        std::vector<double> kernel;
        double sum = 0;
        for (int k = -n; k <= n; ++k) {
            // A Gaussian that has dropped to exp(-4), about 0.018, where k equals the width, and
            // is cut off there.
            const double x = 2.0 * k / width;
            kernel.push_back(std::exp(-x * x));
            sum += kernel.back();
        }
        const float* rect = ZuSignalGenerator::ShapeTable(11);
        std::vector<double> out(N);
        double peak = 0;
        for (int i = 0; i < N; ++i) {
            double acc = 0;
            // Dividing by the kernel's sum keeps a constant level unchanged. The index wraps at
            // both ends, so the edge at entry 0 is smoothed with samples from the end of the
            // cycle.
            for (int k = -n; k <= n; ++k) acc += kernel[size_t(k + n)] / sum * rect[(i - k + N) % N];
            out[i] = acc;
            peak = std::max(peak, std::fabs(acc));
        }
        for (int i = 0; i < N; ++i) ASSERT_NEAR(g->Table[i], out[i] / peak, 2e-5) << smoothness << " " << i;
    }
}

TEST(SignalGenerator, HarmonicsModeEqualsTheInverseTransform) {
    auto g = Make();
    g->Mode = ZuSignalGenerator::ModeHarmonics;
    g->Update();
    const float* sine = ZuSignalGenerator::ShapeTable(5);
    // With untouched harmonic settings the mode gives the same sine as the default shape; the
    // tolerance covers the rounding of the transform.
    for (int i = 0; i < N; ++i) ASSERT_NEAR(g->Table[i], sine[i], 2e-6) << i;

    g->HarmonicsCount = 5;
    // x sets the strength and y the phase in turns. The third pair has strength 0, so its phase
    // must have no effect.
    const float x[5] = {1, 0.5f, 0, 0.8f, 0.3f};
    const float y[5] = {0, 0.25f, 0.5f, 0.1f, 0.9f};
    std::string input;
    for (int k = 0; k < 5; ++k) {
        g->HarmonicsX[k] = x[k];
        g->HarmonicsY[k] = y[k];
        // Six decimals are enough here: these values have at most two, and the error of the 32-bit
        // floats is far below the tolerance.
        input += std::to_string(x[k]) + " " + std::to_string(y[k]) + "\n";
    }
    g->Update();
    // Pair k goes to bin k + 1, which leaves the constant part at 0. Strength counts squared, so
    // 0.5 contributes 0.25. Phase 0 gives the coefficient -j, a sine, and phase 0.25 gives 1, a
    // cosine.
    const auto expected = ZuTest::PythonNumbers(R"(
import sys, numpy as np
spectrum = np.zeros(4097, complex)
for k, line in enumerate(sys.stdin):
    x, y = map(float, line.split())
    c = y * 2 * np.pi
    spectrum[k + 1] = x * x * (np.sin(c) - 1j * np.cos(c))
t = np.fft.irfft(spectrum, 8192)
print(' '.join(repr(float(v)) for v in t / np.max(np.abs(t))))
)",
                                                input);
    ASSERT_EQ(expected.size(), size_t(N));
    for (int i = 0; i < N; ++i) ASSERT_NEAR(g->Table[i], expected[i], 2e-5) << i;
    EXPECT_EQ(g->Table[N], g->Table[0]);

    // Back from the default sine: the first harmonic dominates.
    auto h = Make();
    h->ConvertToHarmonics();
    EXPECT_EQ(h->Mode, ZuSignalGenerator::ModeHarmonics);
    EXPECT_FLOAT_EQ(h->HarmonicsX[0], 1.0f);
    // Because strengths are squared, a value below 0.2 means less than 0.04 of the first
    // harmonic's amplitude.
    for (int k = 1; k < 16; ++k) EXPECT_LT(h->HarmonicsX[k], 0.2f) << k;
    // There is no Update call in between: the conversion itself must leave the table rebuilt from
    // the harmonics.
    for (int i = 0; i < N; ++i) ASSERT_NEAR(h->Table[i], sine[i], 1e-3) << i;
}

TEST(SignalGenerator, CopyKeepsEverySetting) {
    auto a = Make();
    a->ShapePosition = 7.25;
    a->Smoothness = 0.3;
    a->Ops.Skew = 0.4;
    a->StepDepth = 0.2;
    SetCustom(*a, {0.1f, 0.7f, -0.4f});
    a->CustomDepth = 0.5;
    a->Update();
    auto b = Make();
    *b = *a;
    // Checks the copied table before b has computed anything.
    for (int i = 0; i <= N; ++i) ASSERT_EQ(b->Table[i], a->Table[i]);
    // A table copied along would hide a forgotten setting; rebuilding it from b's own settings
    // brings that out.
    b->Update();
    for (int i = 0; i <= N; ++i) ASSERT_EQ(b->Table[i], a->Table[i]) << i;
    // b had four points of its own, so a copy that appended instead of replacing would end with
    // eight.
    EXPECT_EQ(b->Envelope.Points.Count(), 4);
}
