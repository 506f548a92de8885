// The moving window: its length rule, the two feeding paths and the running sum against
// a direct sum of the last N values.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "dsp/ZuMovingAverage.h"
#include "tests/dsp/DspTestSupport.h"
#include "core/ZuException.h"
#include "ZuTestSupport.h"

TEST(MovingWindow, LengthIsTruncatedAndAtLeastOne) {
    ZuMovingAverage w;
    EXPECT_EQ(w.Length(), 1);
    const struct {
        double length;
        int32_t n;
    } cases[] = {{0.7, 1}, {3.9, 3}, {0, 1}, {-5, 1}, {1.0, 1}, {4410.5, 4410}, {NAN, 1}};
    for (const auto& c : cases) {
        const float one = 1.0f;
        w.Add(&one, 1);
        w.SetLength(c.length);
        EXPECT_EQ(w.Length(), c.n) << c.length;
        EXPECT_EQ(w.Position(), 0);
        EXPECT_EQ(w.Sum(), 0.0);
        EXPECT_EQ(w.ReciprocalLength(), 1.0 / c.n);
        for (int32_t i = 0; i < c.n; ++i) ASSERT_EQ(w.Window()[i], 0.0f);
    }
}

// Clearing at the same length skips a window that took nothing since its last clearing; each
// way of feeding one makes the next clearing write it again.
TEST(MovingWindow, ClearingAtTheSameLengthEmptiesEveryFedWindow) {
    const float values[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    const struct {
        const char* name;
        void (*feed)(ZuMovingAverage&, const float*);
    } feeds[] = {
        {"Push", [](ZuMovingAverage& w, const float* v) { w.Push(v[0]); }},
        {"PushAll", [](ZuMovingAverage& w, const float* v) { w.PushAll(v, 3, [](int32_t, double) {}); }},
        {"Add", [](ZuMovingAverage& w, const float* v) { w.Add(v, 3); }},
        {"Add, a whole window", [](ZuMovingAverage& w, const float* v) { w.Add(v, 10); }},
        {"AddSquares", [](ZuMovingAverage& w, const float* v) { w.AddSquares(v, 2); }},
        {"AddSquares, a whole window", [](ZuMovingAverage& w, const float* v) { w.AddSquares(v, 10); }},
    };
    for (const auto& f : feeds) {
        ZuMovingAverage w;
        w.SetLength(8);
        w.SetLength(8); // clean: nothing to write
        f.feed(w, values);
        ASSERT_NE(w.Sum(), 0.0) << f.name;
        w.SetLength(8);
        EXPECT_EQ(w.Sum(), 0.0) << f.name;
        EXPECT_EQ(w.Position(), 0) << f.name;
        for (int32_t i = 0; i < 8; ++i) ASSERT_EQ(w.Window()[i], 0.0f) << f.name << " " << i;
        f.feed(w, values);
        w.SetLength(5); // another length is sized and cleared
        EXPECT_EQ(w.Length(), 5) << f.name;
        EXPECT_EQ(w.Sum(), 0.0) << f.name;
        for (int32_t i = 0; i < 5; ++i) ASSERT_EQ(w.Window()[i], 0.0f) << f.name << " " << i;
    }
}

TEST(MovingWindow, SingleValuesAndWholeBlocks) {
    ZuMovingAverage w;
    w.SetLength(4);
    for (float v : {1.0f, 2.0f, 3.0f, 4.0f, 5.0f}) w.Add(&v, 1);
    EXPECT_EQ(w.Sum(), 14.0);
    EXPECT_EQ(w.Position(), 1);
    EXPECT_EQ(w.Mean(), 3.5);

    const float ten[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    w.Add(ten, 10);
    EXPECT_EQ(w.Position(), 0);
    EXPECT_EQ(std::vector<float>(w.Window(), w.Window() + 4), (std::vector<float>{7, 8, 9, 10}));
    EXPECT_EQ(w.Sum(), 34.0);

    w.AddSquares(ten, 10);
    EXPECT_EQ(std::vector<float>(w.Window(), w.Window() + 4), (std::vector<float>{49, 64, 81, 100}));
    EXPECT_EQ(w.Sum(), 294.0);
    const float three = 3.0f;
    w.AddSquares(&three, 1);
    EXPECT_EQ(w.Sum(), 294.0 - 49.0 + 9.0);
    EXPECT_EQ(w.Position(), 1);
}

// Random blocks shorter and longer than the window, values and squares, against the sum of
// the last N inputs.
TEST(MovingWindow, RunningSumFollowsTheLastValues) {
    const std::vector<float> x = ZuTest::Noise(20000, 12);
    for (bool squares : {false, true}) {
        for (int32_t n : {1, 5, 64, 441}) {
            ZuMovingAverage w;
            w.SetLength(n);
            std::vector<float> fed;
            size_t at = 0;
            int k = 0;
            const int32_t blocks[] = {1, 3, n, n + 1, 2 * n + 7, 17, 500, n - 1};
            while (at < x.size()) {
                const size_t m = std::min<size_t>(size_t(std::max(blocks[k++ % 8], 1)), x.size() - at);
                if (squares) w.AddSquares(x.data() + at, int32_t(m));
                else w.Add(x.data() + at, int32_t(m));
                for (size_t i = 0; i < m; ++i) fed.push_back(squares ? x[at + i] * x[at + i] : x[at + i]);
                at += m;
                double want = 0;
                for (size_t i = fed.size() - size_t(std::min<size_t>(fed.size(), size_t(n))); i < fed.size(); ++i)
                    want += fed[i];
                ASSERT_NEAR(w.Sum(), want, 1e-4 + 1e-5 * n) << "n " << n << " at " << at;
            }
        }
    }
}

// The block form gives the means, sum and position of one Push per value, across wraps of the
// ring and with the means written over the values as they are read.
TEST(MovingWindow, PushAllMatchesPushOneByOne) {
    for (double length : {1.0, 3.0, 48.0}) {
        ZuMovingAverage a, b;
        a.SetLength(length);
        b.SetLength(length);
        std::vector<float> v(300);
        for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<float>(std::sin(0.37 * static_cast<double>(i)) * 0.9);
        for (size_t at = 0; at < v.size(); at += 70) {
            const int32_t n = static_cast<int32_t>(std::min<size_t>(70, v.size() - at));
            std::vector<double> want;
            for (int32_t i = 0; i < n; ++i) want.push_back(b.Push(v[at + static_cast<size_t>(i)]));
            float* block = v.data() + at;
            std::vector<double> got(static_cast<size_t>(n));
            a.PushAll(block, n, [&](int32_t i, double m) {
                got[static_cast<size_t>(i)] = m;
                block[i] = static_cast<float>(m); // in place, as the detector does
            });
            for (int32_t i = 0; i < n; ++i) ASSERT_EQ(got[static_cast<size_t>(i)], want[static_cast<size_t>(i)]) << length << " " << at + static_cast<size_t>(i);
            EXPECT_EQ(a.Sum(), b.Sum());
            EXPECT_EQ(a.Position(), b.Position());
        }
    }
}

// A length the heap cannot give is clamped to what a list holds and, when even that is
// refused, raises "Out of memory." with the window as it was.
TEST(MovingWindow, ALengthTheHeapRefusesRaisesAndKeepsTheWindow) {
    EXPECT_EQ(ZuMovingAverage::WholeLength(1.2e9), int32_t{1} << 30);
    EXPECT_EQ(ZuMovingAverage::WholeLength(1e300), int32_t{1} << 30);
    if (ZuTest::kSanitizedAddressSpace) GTEST_SKIP() << "the sanitizer's shadow memory needs the address space";
    const int code = ZuTest::RunWithAddressLimit(uint64_t{2} << 30, [] {
        ZuMovingAverage w;
        w.SetLength(8);
        const float values[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        w.Add(values, 3);
        try {
            w.SetLength(1.2e9);
            return 1;
        } catch (const ZuException& e) {
            if (!(e.Message() == "Out of memory.")) return 2;
        }
        if (w.Length() != 8 || w.Position() != 3 || w.Sum() != 6.0 || w.Window()[2] != 3.0f) return 3;
        return 0;
    });
    EXPECT_EQ(code, 0);
}

// A huge or non-finite value poisons a running sum for good; once it has left the window the
// sum is counted afresh, so the mean is the window's again.
TEST(MovingWindow, SumRecoversOnceAHugeOrBadValueHasLeft) {
    for (float bad : {1e12f, 3.4e38f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
        ZuMovingAverage m, plain;
        m.SetLength(16);
        plain.SetLength(16);
        std::vector<float> in(64, 0.25f), clean(64, 0.25f);
        in[10] = bad;
        std::vector<double> got(64), want(64);
        m.PushAll(in.data(), 64, [&](int32_t i, double v) { got[static_cast<size_t>(i)] = v; });
        plain.PushAll(clean.data(), 64, [&](int32_t i, double v) { want[static_cast<size_t>(i)] = v; });
        for (size_t i = 26; i < 64; ++i) EXPECT_NEAR(got[i], want[i], 1e-12) << bad << " at " << i;
        EXPECT_NEAR(m.Sum(), 16 * 0.25, 1e-12) << bad;
    }
}

// Windows fed together hold exactly what each fed alone holds: sums, positions and rings, for
// group sizes that take every path (eight, four, two and one side by side), rings that wrap
// within the block and windows the block refills.
TEST(MovingWindow, SquaresTogetherEqualSquaresAlone) {
    std::vector<std::vector<float>> signals(11);
    for (size_t k = 0; k < signals.size(); ++k)
        for (int32_t i = 0; i < 700; ++i)
            signals[k].push_back(static_cast<float>(std::sin(0.013 * i * (k + 1)) * (0.1 + k)));
    const int32_t lengths[] = {7, 300, 64, 1, 1000, 33, 250, 65, 2, 640, 129};
    for (int32_t count = 1; count <= 11; ++count) {
        std::vector<ZuMovingAverage> together(count), alone(count);
        std::vector<ZuMovingAverage*> windows;
        for (int32_t k = 0; k < count; ++k) {
            together[k].SetLength(lengths[k]);
            alone[k].SetLength(lengths[k]);
            windows.push_back(&together[k]);
        }
        for (int32_t at = 0, n = 1; at + n <= 700; at += n, n = n * 3 % 97 + 1) {
            std::vector<const float*> values;
            for (int32_t k = 0; k < count; ++k) {
                values.push_back(signals[k].data() + at);
                alone[k].AddSquares(signals[k].data() + at, n);
            }
            ZuMovingAverage::AddSquaresTogether(windows.data(), values.data(), count, n);
            for (int32_t k = 0; k < count; ++k) {
                ASSERT_EQ(together[k].Sum(), alone[k].Sum()) << count << " " << k << " at " << at;
                ASSERT_EQ(together[k].Position(), alone[k].Position()) << count << " " << k;
            }
        }
        for (int32_t k = 0; k < count; ++k)
            for (int32_t i = 0; i < lengths[k]; ++i) ASSERT_EQ(together[k].Window()[i], alone[k].Window()[i]);
    }
}
