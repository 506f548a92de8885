/*
 * Checks that the float queue hands values out in the order they went in, refuses to pop more than
 * it holds, keeps its storage under a steady load, and can stretch or shrink its contents by
 * linear interpolation. Values() points at the oldest queued value and Queued() counts from there,
 * so Contents can copy the live part without popping it. The interpolation is checked against a
 * small table worked out by hand and against numpy, which needs a Python with numpy on the
 * machine.
 */
#include "core/ZuArrayQueue.h"
#include "core/ZuException.h"

#include <gtest/gtest.h>

#include "ZuExceptionTestSupport.h"
#include "ZuTestSupport.h"

#include <sstream>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Reads without consuming, so a test can look at the queue and go on using it.
std::vector<float> Contents(const ZuArrayQueue<float>& q) {
    return std::vector<float>(q.Values(), q.Values() + q.Queued());
}

} // namespace

TEST(ArrayQueue, PushPopKeepsOrder) {
    ZuArrayQueue<float> q;
    const float first[] = {1, 2, 3};
    q.Push(first, 3);
    float out[4] = {};
    q.Pop(out, 2);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[1], 2);
    const float fourth = 4;
    // Pushed while 3 is still queued, so the next pop has to join a leftover value with a new one.
    q.Push(&fourth, 1);
    q.Pop(out, 2);
    EXPECT_EQ(out[0], 3);
    EXPECT_EQ(out[1], 4);
    EXPECT_EQ(q.Queued(), 0);

    q.PushRepeated(0.5f, 3);
    q.Push(first, 1);
    EXPECT_EQ(Contents(q), (std::vector<float>{0.5f, 0.5f, 0.5f, 1}));
}

TEST(ArrayQueue, PopMoreThanQueuedThrowsAndKeepsQueue) {
    ZuArrayQueue<float> q;
    // Filled with 9 so that a refused pop which had already copied something would show.
    float out[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    q.Pop(out, 0); // nothing queued, nothing asked: fine
    try {
        q.Pop(out, 1);
        ADD_FAILURE() << "no exception";
    } catch (const ZuException& e) {
        EXPECT_EQ(ZuTest::MessageOf(e), "Not enough data in the queue.");
        EXPECT_EQ(e.Code(), 0);
    }
    const float values[] = {1, 2, 3};
    q.Push(values, 3);
    // Asking for 4 with 3 queued fails as a whole: the 3 available values are neither handed out
    // nor dropped.
    EXPECT_THROW(q.Pop(out, 4), ZuException);
    EXPECT_EQ(out[0], 9);
    EXPECT_EQ(Contents(q), (std::vector<float>{1, 2, 3}));
}

TEST(ArrayQueue, SteadyBlocksReuseStorage) {
    // Re-framing blocks of 512 into blocks of 300 behind a lag of 512 zeros: once the working
    // size is reached the storage block stays the same, so nothing is allocated on the audio
    // thread, and the popped stream is the lag followed by the input in order.
    ZuArrayQueue<float> q;
    std::vector<float> in(512), out(300);
    q.PushRepeated(0.0f, 512);
    int64_t pushed = 0, popped = 0;
    const float* storage = nullptr;
    int32_t capacity = 0;
    for (int block = 0; block < 300; ++block) {
        // One push of 512 always covers a pop of 300. At most 299 values are left when it happens,
        // so the queue never holds more than 811.
        while (q.Queued() < 300) {
            // The ramp wraps at 4096, which keeps each sample a whole number that a float holds
            // exactly.
            for (int i = 0; i < 512; ++i) in[i] = static_cast<float>((pushed + i) % 4096);
            q.Push(in.data(), 512);
            pushed += 512;
        }
        q.Pop(out.data(), 300);
        for (int i = 0; i < 300; ++i, ++popped) {
            // The first 512 values popped are the zeros of the lag. Value 512 is therefore input
            // sample 0, and value 4608 is 0 again because 4096 wraps.
            float expected = popped < 512 ? 0.0f : static_cast<float>((popped - 512) % 4096);
            ASSERT_EQ(out[i], expected) << popped;
        }
        // By block 20 the working size has been reached. From here on both the address and the
        // capacity must stay put, since a reallocation could change one without the other.
        if (block == 20) {
            storage = q.Storage().Data();
            capacity = q.Storage().Capacity();
        } else if (block > 20) {
            ASSERT_EQ(q.Storage().Data(), storage);
            ASSERT_EQ(q.Storage().Capacity(), capacity);
        }
    }
}

// The first and last values are kept and the rest spaced evenly: {0, 3} to 4 values steps by 1/3
// of the way and gives 0, 1, 2, 3. An empty queue becomes zeros and a single value is repeated. A
// size of 0 still leaves one value and reports a change, while a negative size or the present size
// changes nothing and returns false.
TEST(ArrayQueue, Resample) {
    struct Case {
        std::vector<float> before;
        int32_t m;
        bool changed;
        std::vector<float> after;
    } cases[] = {
        {{1, 2}, 3, true, {1, 1.5f, 2}},
        {{0, 1, 2, 3}, 2, true, {0, 3}},
        {{0, 1, 2, 3}, 4, false, {0, 1, 2, 3}},
        {{0, 10, 20, 30, 40}, 3, true, {0, 20, 40}},
        {{0, 3}, 4, true, {0, 1, 2, 3}},
        {{7}, 3, true, {7, 7, 7}},
        {{}, 2, true, {0, 0}},
        {{5, 6}, 0, true, {5}},
        {{5}, -3, false, {5}},
    };
    for (const Case& c : cases) {
        ZuArrayQueue<float> q;
        // For the empty case the count is 0 and data() may be null, so the push must not read
        // through the pointer.
        q.Push(c.before.data(), static_cast<int32_t>(c.before.size()));
        EXPECT_EQ(q.Resample(c.m), c.changed) << c.m;
        EXPECT_EQ(Contents(q), c.after) << c.before.size() << " -> " << c.m;
    }
}

TEST(ArrayQueue, ResampleMatchesNumpyInterp) {
    // Linear interpolation at i * (n - 1) / (m - 1), as numpy.interp computes it.
    const int32_t sizes[][2] = {{10, 37}, {37, 10}, {64, 63}, {3, 1000}, {1000, 7}};
    for (const auto& size : sizes) {
        int32_t n = size[0], m = size[1];
        std::vector<float> values(static_cast<size_t>(n));
        // A scrambled but repeatable sequence from -3.0 to 7.0. The largest product, 999 * 7919,
        // stays well inside an int32_t.
        for (int32_t i = 0; i < n; ++i) values[i] = static_cast<float>((i * 7919) % 101) / 10.0f - 3.0f;
        std::string script = "import numpy as np; v=np.array([";
        for (float v : values) script += std::to_string(v) + ",";
        script += "],dtype=np.float64); n=len(v); m=" + std::to_string(m) +
                  "; r=np.interp(np.arange(m)*((n-1)/(m-1)), np.arange(n), v); print(' '.join('%.9g'%x for x in r))";
        std::istringstream printed(ZuTest::RunPython(script));
        std::vector<double> reference;
        double x;
        while (printed >> x) reference.push_back(x);
        // Has to stop the test on a mismatch, because the loop below indexes the reference up to m
        // - 1.
        ASSERT_EQ(reference.size(), static_cast<size_t>(m));

        // std::to_string rounds to 6 decimals: feed the queue the very values numpy saw.
        for (int32_t i = 0; i < n; ++i) values[i] = std::stof(std::to_string(values[i]));
        ZuArrayQueue<float> q;
        q.Push(values.data(), n);
        ASSERT_TRUE(q.Resample(m));
        ASSERT_EQ(q.Queued(), m);
        for (int32_t i = 0; i < m; ++i) EXPECT_NEAR(q.Values()[i], reference[i], 1e-5) << n << "->" << m << " at " << i;
        // The last value must match exactly, not just within the tolerance: a position rounded
        // slightly past or short of n - 1 must not alter it.
        EXPECT_EQ(q.Values()[m - 1], values[n - 1]);
    }
}
