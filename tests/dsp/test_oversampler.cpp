// The oversampler: filter choice and latency by rate, the Kaiser-windowed kernel and the Bessel
// function against scipy, impulse, flatness and image rejection of the high-quality path, block
// independence, accumulation, and the normal-quality path against scipy's sosfilt.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "dsp/ZuOversampler.h"
#include "tests/dsp/DspTestSupport.h"

namespace {

// Up then straight down (down buffer = up buffer), block by block.
std::vector<float> RoundTrip(ZuOversampler& o, const std::vector<float>& x, int32_t block) {
    // Every block but the last has the given length; the last takes what remains, so the output is
    // as long as the input.
    std::vector<float> y(x.size());
    for (size_t at = 0; at < x.size(); at += size_t(block)) {
        const int32_t n = int32_t(std::min(size_t(block), x.size() - at));
        o.Upsample(x.data() + at, n);
        // Upsample leaves the down buffer at zero, so without this copy Downsample would filter
        // silence.
        std::copy(o.UpBuffer(), o.UpBuffer() + o.BufferCount(), o.DownBuffer());
        o.Downsample(y.data() + at, n, false);
    }
    return y;
}

// Setup comes last because it designs the filters from the three fields set before it.
void Configure(ZuOversampler& o, int32_t rate, int32_t factor, bool highQuality) {
    o.baseRate = rate;
    o.factor = factor;
    o.highQuality = highQuality;
    o.Setup();
}

} // namespace

TEST(Oversampler, FilterChoiceByHighRate) {
    ZuOversampler o;
    EXPECT_EQ(o.baseRate, 44100);
    EXPECT_EQ(o.factor, 1);
    EXPECT_TRUE(o.highQuality);
    EXPECT_EQ(o.NormalRateFir().Taps(), 0); // factor 1: nothing designed
    struct Case {
        int32_t rate, factor;
        bool highRate;
        int32_t taps, latency;
    };
    // The choice goes by rate times factor, not by either alone: 50000 x 4 and 100000 x 2 both
    // reach 200000 and still take 513 taps, while 48000 x 8 and 96000 x 4 reach 384000 and take
    // 2049. In each row the latency is three times the taps less one, as 3 * 512 = 1536, counted
    // in samples of the high rate.
    for (const Case& c : {Case{44100, 4, false, 513, 1536}, Case{48000, 8, true, 2049, 6144},
                          Case{50000, 4, false, 513, 1536}, Case{100000, 2, false, 513, 1536},
                          Case{96000, 4, true, 2049, 6144}}) {
        ZuOversampler s;
        Configure(s, c.rate, c.factor, true);
        EXPECT_EQ(s.useHighRateFir, c.highRate) << c.rate << "x" << c.factor;
        const ZuOversampler::FirFilter& f = c.highRate ? s.HighRateFir() : s.NormalRateFir();
        EXPECT_EQ(f.Taps(), c.taps);
        EXPECT_EQ(f.Length(), c.taps);
        EXPECT_EQ(s.LatencyHighRate(), c.latency);
    }
}

TEST(Oversampler, BesselAndKernelAgainstScipy) {
    std::string input;
    // Arguments run from 0 to 20 in steps of 0.1, which takes in the window's beta of 0.1102 *
    // 161.3, about 17.8.
    for (int i = 0; i <= 200; ++i) ZuTest::AppendNumber(input, ZuAudioFilters::BesselI0(i * 0.1));
    input.push_back('\n');
    ZuOversampler o;
    Configure(o, 44100, 4, true);
    const ZuOversampler::FirFilter& f = o.NormalRateFir();
    // The script reads three lines: Bessel values, kernel, window. The order here must match its
    // lines[0] to lines[2].
    ZuTest::AppendNumbers(input, f.Kernel(), 513);
    ZuTest::AppendNumbers(input, f.Window().Data(), size_t(f.Window().Count()));
    // The cutoff and rate pass through float32 in the script, so that both sides design from the
    // same rounded values. It prints five numbers: the Bessel error, the kernel and window errors,
    // the window's expected first value and the sum of the reference kernel.
    const std::vector<double> ref = ZuTest::PythonNumbers(R"(
import sys, numpy as np
from scipy.special import i0
lines = sys.stdin.read().split('\n')
ours = np.array([float(v) for v in lines[0].split()])
x = np.arange(201) * 0.1
print(np.max(np.abs(ours / i0(x) - 1)))
fc, fs, N = np.float32(0.49 * 44100), np.float32(44100 * 4), 513
fc, fs = float(fc), float(fs)
beta = 0.1102 * (170 - 8.7)
m = N // 2
t = np.arange(N) - m
h = np.where(t == 0, 2 * fc / fs, np.sin(t * 2 * np.pi * fc / fs) / (np.pi * np.where(t == 0, 1, t)))
k = np.arange(N)
w = i0(beta * np.sqrt(np.maximum(0, 1 - 4 * (k - N / 2) ** 2 / N ** 2))) / i0(beta)
kernel = np.array([float(v) for v in lines[1].split()])
window = np.array([float(v) for v in lines[2].split()])
print(np.max(np.abs(kernel - h * w)), np.max(np.abs(window - w)), 1 / i0(beta), np.sum(h * w))
)",
                                                          input);
    ASSERT_EQ(ref.size(), 5u);
    EXPECT_LT(ref[0], 2e-8);               // relative error of BesselI0 over 0 .. 20
    EXPECT_LT(ref[1], 3e-8);               // kernel, float rounding
    EXPECT_LT(ref[2], 1e-7);               // window
    // At index 0 the root is 1 - 4 * (N / 2)^2 / N^2 = 0, and I0(0) is 1, so the window starts at
    // 1 / I0(beta).
    EXPECT_NEAR(f.Window().Data()[0], ref[3], 1e-12);
    EXPECT_NEAR(ref[4], 1.0, 5e-5);        // unity gain at DC
    // The window's centre is 256.5: its values are not symmetric around the kernel's centre.
    EXPECT_NE(f.Window().Data()[255], f.Window().Data()[257]);
    // Indices 255 and 258 both lie 1.5 from 256.5, whereas 255 and 257 are equally far from the
    // kernel's centre at 256.
    EXPECT_EQ(f.Window().Data()[255], f.Window().Data()[258]);
}

TEST(Oversampler, KernelLengthByTapsAndTransitionWidth) {
    ZuOversampler::FirFilter f(513);
    // An even count is raised to the next odd one, 100 to 101, which gives the kernel a middle
    // tap. With a width of -1 the length simply follows the taps.
    f.Design(12000.0f, 48000.0f, 100, -1.0, false);
    EXPECT_EQ(f.Taps(), 101);
    EXPECT_EQ(f.Length(), 101);
    // The middle tap is twice the cutoff over the rate: 2 * 12000 / 48000 = 0.5.
    EXPECT_NEAR(f.Kernel()[50], 0.5, 1e-7);
    EXPECT_EQ(f.Kernel()[101], 0.0f);
    f.Design(12000.0f, 48000.0f, 4000, -1.0, false);
    // A request for 4000 taps is cut to the 513 given to the constructor.
    EXPECT_EQ(f.Taps(), 513);

    // Kaiser's estimate for a 2 kHz transition: 180 / (2 pi 2.285 * 2000 / 48000) = 300.9 -> 301.
    f.Design(12000.0f, 48000.0f, 513, 2000.0, true);
    // The transition width shortens only the windowed part; the tap count, and with it the centre
    // at 256, stays as asked.
    EXPECT_EQ(f.Taps(), 513);
    ASSERT_EQ(f.Length(), 301);
    ASSERT_EQ(f.Window().Count(), 301);
    const float* k = f.Kernel();
    // The 301 live taps start at 106 and end at 406, with 256 in the middle.
    const int32_t first = (513 - 301) / 2;
    for (int32_t i = 0; i < 513; ++i) {
        if (i < first || i > first + 300) {
            EXPECT_EQ(k[i], 0.0f) << i; // beyond L/2 of the centre
        } else {
            const int32_t t = i - 256;
            const double sinc = t == 0 ? 0.5 : std::sin(t * std::numbers::pi / 2) / (std::numbers::pi * t);
            // The window holds 301 values of its own, so it is indexed from the first live tap and
            // not from the start of the kernel.
            EXPECT_NEAR(k[i], float(sinc) * f.Window().Data()[i - first], 1e-7) << i;
        }
    }
}

TEST(Oversampler, HighQualityImpulseDelayAndGain) {
    struct Case {
        int32_t rate, factor, delay;
    };
    // These delays are in base-rate samples, the high-rate latency divided by the factor: 1536 / 2
    // = 768, 1536 / 4 = 384 and 6144 / 8 = 768.
    for (const Case& c : {Case{44100, 2, 768}, Case{44100, 4, 384}, Case{48000, 8, 768}}) {
        ZuOversampler o;
        Configure(o, c.rate, c.factor, true);
        std::vector<float> x(8192, 0.0f);
        x[100] = 1.0f;
        const std::vector<float> y = RoundTrip(o, x, 512);
        size_t peak = 0;
        double sum = 0;
        for (size_t i = 0; i < y.size(); ++i) {
            if (std::fabs(y[i]) > std::fabs(y[peak])) peak = i;
            sum += y[i];
        }
        EXPECT_EQ(peak, size_t(100 + c.delay)) << c.factor;
        // The sum of an impulse response is its gain at DC, here that of both filters in a row.
        EXPECT_NEAR(sum, 1.0, 1e-4) << c.factor;
        // At 44100 the cutoff is 0.49 of the base rate, so an ideal low-pass would peak at 2 *
        // 0.49 = 0.98.
        EXPECT_NEAR(y[peak], 0.98, 0.02) << c.factor;
    }
}

TEST(Oversampler, BlocksOfAnyLengthGiveTheSameSignal) {
    for (bool hq : {true, false}) {
        ZuOversampler whole, pieces;
        Configure(whole, 44100, 2, hq);
        Configure(pieces, 44100, 2, hq);
        const std::vector<float> x = ZuTest::Noise(6000, 4, 0.5f);
        const std::vector<float> a = RoundTrip(whole, x, 6000);
        std::vector<float> b(x.size());
        size_t at = 0;
        // The lengths add up to exactly 6000 and include 255, 256 and 257, next to each other
        // around a power of two; a change here must keep the sum, which is asserted after the
        // loop.
        for (int32_t n : {1, 7, 255, 256, 257, 1000, 100, 4124}) {
            n = int32_t(std::min(size_t(n), x.size() - at));
            pieces.Upsample(x.data() + at, n);
            ASSERT_EQ(pieces.BufferCount(), 2 * n);
            std::copy(pieces.UpBuffer(), pieces.UpBuffer() + 2 * n, pieces.DownBuffer());
            pieces.Downsample(b.data() + at, n, false);
            at += size_t(n);
        }
        ASSERT_EQ(at, x.size());
        for (size_t i = 0; i < x.size(); ++i) ASSERT_NEAR(a[i], b[i], 1e-6) << hq << " " << i;
    }
}

TEST(Oversampler, DownsampleAccumulatesOrReplacesAndClearsTheDownBuffer) {
    ZuOversampler o;
    Configure(o, 44100, 4, true);
    const std::vector<float> x = ZuTest::Noise(300, 8);
    o.Upsample(x.data(), 300);
    for (int32_t i = 0; i < o.BufferCount(); ++i) ASSERT_EQ(o.DownBuffer()[i], 0.0f);
    std::vector<float> base(300, 0.25f), replaced(300, 0.25f);
    std::copy(o.UpBuffer(), o.UpBuffer() + 1200, o.DownBuffer());
    o.Downsample(base.data(), 300, true);

    // A second oversampler is needed because the first already carries the history of these 300
    // values; both runs must start from the same empty state.
    ZuOversampler p;
    Configure(p, 44100, 4, true);
    p.Upsample(x.data(), 300);
    std::copy(p.UpBuffer(), p.UpBuffer() + 1200, p.DownBuffer());
    p.Downsample(replaced.data(), 300, false);
    for (size_t i = 0; i < 300; ++i) ASSERT_FLOAT_EQ(base[i], replaced[i] + 0.25f) << i;

    // Zero stuffing: the guard on every sample, the input scaled by the factor.
    const float in[3] = {1.0f, -0.5f, 0.0f};
    for (int32_t f : {2, 3, 4}) {
        float out[12];
        ZuOversampler::ZeroStuff(in, 3, out, f);
        for (int32_t i = 0; i < 3; ++i) {
            // The guard is added before the scaling, so with factor 4 an input of -0.5 becomes
            // about -2 and an input of 0 becomes 4e-15. The scaling makes up for the level lost by
            // spreading one value over f samples.
            EXPECT_EQ(out[i * f], (in[i] + 1e-15f) * float(f));
            for (int32_t j = 1; j < f; ++j) EXPECT_EQ(out[i * f + j], 1e-15f);
        }
    }
}

// Flat to 0.45 of the base rate within 0.001 dB; the images of a 0.3 tone in the up buffer and
// what aliases back after the down filter stay below -120 dB.
TEST(Oversampler, HighQualityFlatnessAndImageRejection) {
    for (int32_t factor : {2, 4}) {
        // The first 2048 outputs are left out of the analysis, since they hold the delay of 768 or
        // 384 samples and the filters' onset.
        const int32_t base = 4000, skip = 2048, total = skip + base;
        // Tones at exact bins of a 4000-point analysis, up to 0.45 of the base rate.
        std::string input;
        std::vector<double> gains;
        // Bin 1800 of 4000 is 0.45 of the base rate. Each tone completes whole cycles in the
        // analysed stretch, so nothing leaks into other bins and the script needs no window.
        for (int32_t bin : {40, 400, 1000, 1500, 1800}) {
            ZuOversampler o;
            Configure(o, 44100, factor, true);
            std::vector<float> x(static_cast<size_t>(total));
            for (int32_t i = 0; i < total; ++i) x[size_t(i)] = float(0.5 * std::sin(2 * std::numbers::pi * bin * i / base));
            const std::vector<float> y = RoundTrip(o, x, 512);
            ZuTest::AppendNumber(input, bin);
            ZuTest::AppendNumbers(input, y.data() + skip, size_t(base));
        }
        // A fresh oversampler for the image check: only the up path runs, and its output is
        // collected before any down filter could hide an image.
        ZuOversampler o;
        Configure(o, 44100, factor, true);
        std::vector<float> x(static_cast<size_t>(total));
        for (int32_t i = 0; i < total; ++i) x[size_t(i)] = float(0.5 * std::sin(2 * std::numbers::pi * 1200 * i / base));
        std::vector<float> up;
        for (int32_t at = 0; at < total; at += 512) {
            const int32_t n = std::min(512, total - at);
            o.Upsample(x.data() + at, n);
            up.insert(up.end(), o.UpBuffer(), o.UpBuffer() + o.BufferCount());
        }
        ZuTest::AppendNumber(input, 1200);
        // The stretch is factor times longer at factor times the rate, so the tone stays in bin
        // 1200; its first image would fall in bin 4000 - 1200 = 2800.
        ZuTest::AppendNumbers(input, up.data() + skip * factor, size_t(base * factor));
        // Each input line starts with the tone's bin, followed by the samples. For each line the
        // script prints the tone's gain against its amplitude of 0.5 and the strongest other bin
        // relative to the tone, both in dB, leaving out DC.
        const std::vector<double> ref = ZuTest::PythonNumbers(R"(
import sys, numpy as np
for line in sys.stdin.read().strip().split('\n'):
    v = [float(t) for t in line.split()]
    b, y = int(v[0]), np.array(v[1:])
    X = np.abs(np.fft.rfft(y)) / (len(y) / 2)
    tone = X[b]
    others = np.delete(X, [0, b])
    print(20 * np.log10(tone / 0.5), 20 * np.log10(np.max(others) / tone))
)",
                                                              input);
        // Six lines with two numbers each: the five round-trip tones fill 0 to 9, the up buffer 10
        // and 11.
        ASSERT_EQ(ref.size(), 12u);
        for (size_t i = 0; i < 5; ++i) {
            EXPECT_NEAR(ref[2 * i], 0.0, 0.001) << factor << " tone " << i;
            EXPECT_LT(ref[2 * i + 1], -120.0) << factor << " tone " << i;
        }
        EXPECT_NEAR(ref[10], 0.0, 0.001) << factor;
        EXPECT_LT(ref[11], -120.0) << factor << " images in the up buffer";
    }
}

TEST(Oversampler, NormalQualityIsTheButterworthOfTheStuffedSignal) {
    for (int32_t factor : {2, 4}) {
        ZuOversampler o;
        Configure(o, 48000, factor, false);
        // Ten second-order sections make up the order of 20 that the script asks of butter.
        EXPECT_EQ(o.Cascade().count, 10);
        const std::vector<float> x = ZuTest::Noise(3000, 12, 0.5f);
        std::vector<float> up;
        // Blocks of 700 leave a last one of 200, so the match with one unbroken sosfilt run also
        // needs the filter state to carry over between calls.
        for (size_t at = 0; at < x.size(); at += 700) {
            const int32_t n = int32_t(std::min(size_t(700), x.size() - at));
            o.Upsample(x.data() + at, n);
            up.insert(up.end(), o.UpBuffer(), o.UpBuffer() + o.BufferCount());
        }
        std::string input;
        ZuTest::AppendNumber(input, factor);
        input.push_back('\n');
        ZuTest::AppendNumbers(input, x.data(), x.size());
        // The script repeats the zero stuffing in float32, guard and scaling included, and then
        // filters in double, so the tolerance below has to cover only the rounding of the filter
        // under test.
        const std::vector<double> ref = ZuTest::PythonNumbers(R"(
import sys, numpy as np
from scipy.signal import butter, sosfilt
lines = sys.stdin.read().split('\n')
f = int(float(lines[0]))
x = np.array([float(v) for v in lines[1].split()], dtype=np.float32)
s = np.full(len(x) * f, np.float32(1e-15), dtype=np.float32)
s[::f] = (x + np.float32(1e-15)) * np.float32(f)
sos = butter(20, 0.45351473922902497 * 48000, fs=f * 48000, output='sos')
print(' '.join(repr(v) for v in sosfilt(sos, s.astype(np.float64))))
)",
                                                              input);
        ASSERT_EQ(ref.size(), up.size());
        for (size_t i = 0; i < up.size(); ++i) ASSERT_NEAR(up[i], ref[i], 2e-5) << factor << " " << i;
    }
}
