// The real-FFT holder against numpy's rfft and its scaling rules; the smoothing filter's two
// paths against a numpy circular convolution.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "dsp/ZuRealFFT.h"
#include "tests/dsp/AllocationCounter.h"
#include "tests/dsp/DspTestSupport.h"
#include "vecprim/fft/FftReal.h"

namespace {

// Starting from 0 makes an empty vector give 0, and a NaN sample is passed over because std::max
// keeps m when the comparison fails.
double MaxAbs(const std::vector<float>& v) {
    double m = 0;
    for (float x : v) m = std::max(m, std::fabs(double(x)));
    return m;
}

} // namespace

TEST(RealFFT, PrepareSameSizeAllocatesOnceAndRoundTrips) {
    ZuRealFFT fft;
    // Before any Prepare the reciprocal is a neutral 1, not a division by the zero size.
    EXPECT_EQ(fft.size, 0);
    EXPECT_EQ(fft.reciprocalSize, 1.0f);
    fft.Prepare(1024);
    const FftRealSpec* record = fft.Record();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(fft.order, 10);
    // Exact equality is fair here: 1/1024 is a power of two, so a float holds it without rounding.
    EXPECT_EQ(fft.reciprocalSize, 1.0f / 1024);
    {
        ZuTest::AllocationScope scope;
        fft.Prepare(1024);
        EXPECT_EQ(scope.Allocations(), 0);
    }
    // The same pointer, together with zero allocations, shows the second Prepare kept the existing
    // record.
    EXPECT_EQ(fft.Record(), record);

    // One holder takes all the sizes, so it first shrinks from 1024 to 2 and then grows up to
    // 65536.
    for (int32_t n : {2, 8, 64, 1024, 4096, 65536}) {
        fft.Prepare(n);
        ASSERT_NE(fft.Record(), nullptr) << n;
        const std::vector<float> x = ZuTest::Noise(size_t(n), uint32_t(n));
        std::vector<float> y = x;
        fft.Forward(y.data());
        fft.Inverse(y.data());
        for (int32_t i = 0; i < n; ++i) ASSERT_NEAR(y[i], x[i], 2e-6) << n << " " << i;
    }
    fft.Release();
    EXPECT_EQ(fft.Record(), nullptr);
    EXPECT_EQ(fft.size, 0);
}

TEST(RealFFT, ScaleAndNormalisation) {
    const int32_t n = 256;
    const std::vector<float> x = ZuTest::Noise(size_t(n), 3);
    struct Case {
        bool normalise;
        float scale;
        double factor;
    };
    // The factor is the gain of a whole round trip. Unnormalised, that gain is n, so 256 at scale
    // 1 and 128 at scale 0.5. With normalisation, scale 2 must give 2; applied in both directions
    // it would give 4.
    for (const Case& c : {Case{true, 2.0f, 2.0}, Case{false, 1.0f, double(n)}, Case{false, 0.5f, n * 0.5}}) {
        ZuRealFFT fft;
        fft.normaliseInverse = c.normalise;
        fft.scale = c.scale;
        fft.Prepare(n);
        std::vector<float> y = x;
        fft.Forward(y.data());
        fft.Inverse(y.data());
        // The tolerance follows the gain, since rounding errors grow with the output: about 0.001
        // at factor 256.
        for (int32_t i = 0; i < n; ++i) ASSERT_NEAR(y[i], c.factor * x[i], 4e-6 * c.factor) << c.factor << " " << i;
    }
}

TEST(RealFFT, ForwardIsTheRepackedRfft) {
    std::string input;
    std::vector<std::vector<float>> spectra;
    for (int32_t n : {16, 512, 8192}) {
        ZuRealFFT fft;
        fft.Prepare(n);
        std::vector<float> x = ZuTest::Noise(size_t(n), uint32_t(n + 1));
        // The input is recorded before Forward, which overwrites x in place.
        ZuTest::AppendNumbers(input, x.data(), x.size());
        fft.Forward(x.data());
        spectra.push_back(x);
    }
    // The packed form fits n floats: the first and last bins of a real signal are purely real and
    // share the first two slots, then come real and imaginary pairs. For n = 16 that is 2 + 7 * 2
    // = 16 values.
    const std::vector<double> ref = ZuTest::PythonNumbers(R"(
import sys, numpy as np
for line in sys.stdin:
    x = np.array([float(v) for v in line.split()])
    X = np.fft.rfft(x)
    packed = [X[0].real, X[-1].real]
    for k in range(1, len(x) // 2):
        packed += [X[k].real, X[k].imag]
    print(' '.join(repr(v) for v in packed))
)",
                                                          input);
    size_t at = 0;
    for (const std::vector<float>& s : spectra) {
        ASSERT_LE(at + s.size(), ref.size());
        // Unnormalised noise spectra grow with the square root of n, and so does the tolerance:
        // 1.6e-4 at 16, about 3.6e-3 at 8192.
        const double tol = 1e-5 * std::sqrt(double(s.size())) * 4;
        for (size_t i = 0; i < s.size(); ++i) ASSERT_NEAR(s[i], ref[at + i], tol) << s.size() << " " << i;
        at += s.size();
    }
}

TEST(SmoothingFilter, ZeroWidthIsIdentityAndConstantsStay) {
    ZuSmoothingFilter f;
    f.SetWidth(0);
    ASSERT_EQ(f.Kernel().Count(), 1);
    EXPECT_EQ(f.Kernel().Data()[0], 1.0f);
    const std::vector<float> x = ZuTest::Noise(1000, 5);
    std::vector<float> y(x.size());
    for (bool useFFT : {false, true}) {
        f.Process(y.data(), x.data(), int32_t(x.size()), useFFT);
        // Exact equality is asked for with either flag, which a transform there and back would not
        // generally give.
        EXPECT_EQ(y, x);
    }
    const std::vector<float> c(4096, 0.75f);
    y.resize(c.size());
    for (double w : {3.0, 40.0, 100.5}) {
        f.SetWidth(w);
        double sum = 0;
        for (float k : f.Kernel()) sum += k;
        EXPECT_NEAR(sum, 1.0, 1e-6) << w;
        for (bool useFFT : {false, true}) {
            f.Process(y.data(), c.data(), int32_t(c.size()), useFFT);
            // A unit-sum kernel over a circular signal leaves a constant unchanged even at both
            // ends; zero padding would make them droop.
            for (float v : y) ASSERT_NEAR(v, 0.75f, 1e-5) << w << useFFT;
        }
    }
}

TEST(SmoothingFilter, PathsAgreeWithCircularConvolution) {
    ZuSmoothingFilter f;
    f.SetWidth(40);
    EXPECT_EQ(f.HalfWidth(), 40);
    EXPECT_EQ(f.Kernel().Count(), 81);
    EXPECT_TRUE(f.UsesFFT(true));
    EXPECT_FALSE(f.UsesFFT(false));
    // The direct path needs 8192 + 2 * 40 = 8272 values, and the FFT path the next power of two,
    // 16384.
    EXPECT_EQ(f.Prepare(8192, true), 16384);
    EXPECT_EQ(f.Prepare(8192, false), 8272);

    const int32_t count = 8192;
    std::vector<float> x = ZuTest::Noise(size_t(count), 9);
    std::vector<float> direct(x.size()), viaFft(x.size());
    f.Process(direct.data(), x.data(), count, false);
    f.Process(viaFft.data(), x.data(), count, true);
    for (int32_t i = 0; i < count; ++i) ASSERT_NEAR(direct[i], viaFft[i], 1e-6) << i;

    // A narrow kernel stays on the direct path even when FFT is asked for.
    ZuSmoothingFilter narrow;
    narrow.SetWidth(30);
    EXPECT_FALSE(narrow.UsesFFT(true));
    std::vector<float> narrowOut(x.size());
    narrow.Process(narrowOut.data(), x.data(), count, true);

    std::string input;
    ZuTest::AppendNumbers(input, x.data(), x.size());
    ZuTest::AppendNumbers(input, f.Kernel().Data(), size_t(f.Kernel().Count()));
    ZuTest::AppendNumbers(input, narrow.Kernel().Data(), size_t(narrow.Kernel().Count()));
    // Rolling by n - j puts x[i + j - n] at i, so the centre tap j = n is unshifted. The wide
    // kernel's result is printed first, hence the count + i offset for the narrow one.
    const std::vector<double> ref = ZuTest::PythonNumbers(R"(
import sys, numpy as np
lines = sys.stdin.read().split('\n')
x = np.array([float(v) for v in lines[0].split()])
for line in lines[1:3]:
    k = np.array([float(v) for v in line.split()])
    n = (len(k) - 1) // 2
    y = np.zeros(len(x))
    for j in range(len(k)):
        y += k[j] * np.roll(x, n - j)
    print(' '.join(repr(v) for v in y))
)",
                                                          input);
    ASSERT_EQ(ref.size(), 2 * x.size());
    for (int32_t i = 0; i < count; ++i) {
        ASSERT_NEAR(viaFft[i], ref[i], 1e-6) << i;
        ASSERT_NEAR(narrowOut[i], ref[count + i], 1e-6) << i;
    }
    // Silent signals would satisfy every comparison above, so the output must have real level.
    EXPECT_GT(MaxAbs(direct), 0.05);
}

TEST(SmoothingFilter, KernelShapeAndCycleShorterThanKernel) {
    ZuSmoothingFilter f;
    f.SetWidth(2.5);
    ASSERT_EQ(f.HalfWidth(), 3);
    const float* k = f.Kernel().Data();
    // Taps at distance d are exp(-4 * (d / 2.5)^2), cast to float before summing. The total is
    // about 2.2155, making the centre tap about 0.451.
    const double total = 1 + 2 * (double(float(std::exp(-0.64))) + float(std::exp(-2.56)) + float(std::exp(-5.76)));
    EXPECT_NEAR(f.KernelSum(), total, 1e-6);
    EXPECT_NEAR(k[3], 1 / total, 1e-7);
    EXPECT_NEAR(k[2], std::exp(-0.64) / total, 1e-7);
    EXPECT_EQ(k[0], k[6]);
    // The same width again (as a number equal to the half-width) keeps the kernel.
    f.SetWidth(3);
    // A kernel rebuilt by the same formula for width 3 would sum to about 2.66. The pointer k,
    // used again below, also relies on the kernel staying in place.
    EXPECT_NEAR(f.KernelSum(), total, 1e-6);

    // A two-value cycle smoothed by a seven-tap kernel wraps around it.
    const float x[2] = {1.0f, -1.0f};
    float y[2];
    f.Process(y, x, 2, false);
    double expect0 = 0;
    // Odd j lands on x[0] = 1 and even j on x[1] = -1, giving about 0.042; moving one sample on
    // flips every sign.
    for (int j = 0; j < 7; ++j) expect0 += k[j] * (j % 2 ? 1.0 : -1.0); // x[(j - 3) mod 2]
    EXPECT_NEAR(y[0], expect0, 1e-6);
    EXPECT_NEAR(y[1], -expect0, 1e-6);
}
