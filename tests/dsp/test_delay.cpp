// The delay line over every processing path (block sizes around its chunk sizes, in place
// and not), its resize by stretching, and the float queue used as a delay.

#include <gtest/gtest.h>

#include <vector>

#include "core/ZuArrayQueue.h"
#include "dsp/ZuAudioDelay.h"
#include "tests/dsp/DspTestSupport.h"

using ZuAudioFilters::Delay;

namespace {

// Feeds x through the delay in blocks cycling through sizes, in place or not.
std::vector<float> Feed(Delay<float>& d, const std::vector<float>& x, const std::vector<int32_t>& sizes,
                        bool inPlace) {
    std::vector<float> y(x.size(), -7.0f);
    size_t at = 0, k = 0;
    while (at < x.size()) {
        const int32_t n = int32_t(std::min<size_t>(size_t(sizes[k++ % sizes.size()]), x.size() - at));
        if (inPlace) {
            std::copy(x.begin() + at, x.begin() + at + n, y.begin() + at);
            d.Process(y.data() + at, y.data() + at, n);
        } else {
            d.Process(x.data() + at, y.data() + at, n);
        }
        at += size_t(n);
    }
    return y;
}

std::vector<float> Ring(const Delay<float>& d) {
    std::vector<float> v(size_t(d.Length()));
    d.Read(v.data(), d.Length());
    return v;
}

} // namespace

TEST(DelayLine, DelaysByItsLengthWhateverTheBlocks) {
    const std::vector<float> x = ZuTest::Noise(5000, 4);
    for (int32_t length : {1, 3, 15, 16, 17, 100, 127, 128, 129, 1000}) {
        for (int32_t block : {1, 3, 15, 16, 128, 1000, length, length + 1}) {
            for (bool inPlace : {false, true}) {
                SCOPED_TRACE(testing::Message() << "length " << length << " block " << block << " in place "
                                                << inPlace);
                Delay<float> d;
                ASSERT_TRUE(d.Resample(length));
                const std::vector<float> y = Feed(d, x, {block}, inPlace);
                for (size_t t = 0; t < x.size(); ++t)
                    ASSERT_EQ(y[t], t < size_t(length) ? 0.0f : x[t - size_t(length)]) << t;
            }
        }
    }
}

TEST(DelayLine, MixedBlocksAndAnImpulse) {
    for (int32_t length : {5, 64, 300}) {
        std::vector<float> x(3000, 0.0f);
        x[10] = 1.0f;
        Delay<float> d;
        d.Resample(length);
        const std::vector<float> y = Feed(d, x, {1, 3, 15, 16, length, length + 1, 1000, 200, 129}, length % 2 == 0);
        for (size_t t = 0; t < x.size(); ++t) ASSERT_EQ(y[t], t == size_t(10 + length) ? 1.0f : 0.0f) << t;
    }
}

TEST(DelayLine, ResizeStretchesTheContent) {
    struct Case {
        int32_t from, to;
        std::vector<float> fill, expect;
    };
    const Case cases[] = {
        {5, 3, {0, 1, 2, 3, 4}, {0, 2, 4}},
        {2, 5, {0, 2}, {0, 0.5f, 1, 1.5f, 2}},
        {4, 4, {1, 2, 3, 4}, {1, 2, 3, 4}},
        {3, 0, {7, 8, 9}, {7}}, // one sample left: the oldest
        {1, 3, {6}, {6, 6, 6}},
    };
    for (const Case& k : cases) {
        // Filled past one turn of the ring, so the oldest sample is not at element 0.
        for (int32_t extra : {0, 1, k.from - 1}) {
            SCOPED_TRACE(testing::Message() << k.from << " -> " << k.to << " after " << extra);
            Delay<float> d;
            d.Resample(k.from);
            std::vector<float> in(size_t(extra), 99.0f);
            in.insert(in.end(), k.fill.begin(), k.fill.end());
            std::vector<float> out(in.size());
            d.Process(in.data(), out.data(), int32_t(in.size()));
            EXPECT_EQ(d.Position(), int32_t(in.size()) % k.from);
            EXPECT_EQ(Ring(d), k.fill);
            EXPECT_EQ(d.Resample(k.to), k.from != std::max(k.to, 1));
            EXPECT_EQ(d.Length(), std::max(k.to, 1));
            EXPECT_EQ(Ring(d), k.expect);
        }
    }
}

namespace {

// The resize as a whole-ring stretch at once: the model the spread-out resize must match
// sample for sample. A resize asked for during one under way (fewer than its length samples
// since it began) waits until that many samples went through, the last asked for winning.
struct StretchModel {
    std::vector<float> ring; // oldest first
    int32_t left = 0;        // samples until the resize under way is through
    int32_t pending = 0;
    void Resize(int32_t length) {
        length = std::max(length, 1);
        if (left > 0) {
            pending = length == int32_t(ring.size()) ? 0 : length;
            return;
        }
        if (length == int32_t(ring.size())) return;
        const int32_t old = int32_t(ring.size());
        ring.resize(size_t(std::max(old, length)), 0.0f);
        ZuStretchLinear(ring.data(), old, length);
        ring.resize(size_t(length));
        left = length;
    }
    float Step(float x) {
        if (ring.empty()) return x; // length 0 passes through
        const float y = ring.front();
        ring.erase(ring.begin());
        ring.push_back(x);
        if (left > 0 && --left == 0 && pending) {
            const int32_t next = pending;
            pending = 0;
            Resize(next);
        }
        return y;
    }
};

} // namespace

// Resizes between blocks of every size, some while an earlier one is under way, shrinking and
// growing, from a new and from a cleared line: the output is the whole-ring stretch's.
TEST(DelayLine, ASpreadResizeGivesTheWholeStretchsSamples) {
    struct Event {
        int32_t at, length; // length 0: Clear
    };
    const std::vector<Event> events = {{0, 300}, {700, 1000}, {900, 37}, {950, 2000}, {3300, 1},
                                       {3301, 5},  {3400, 0},  {3500, 64}, {3520, 800}, {3530, 16}};
    const std::vector<float> x = ZuTest::Noise(7000, 11);
    for (int32_t block : {1, 16, 64, 300, 1024}) {
        for (bool inPlace : {false, true}) {
            SCOPED_TRACE(testing::Message() << "block " << block << " in place " << inPlace);
            Delay<float> d;
            d.Reserve(2000);
            StretchModel model;
            std::vector<float> y(x.size()), expect(x.size());
            size_t next = 0;
            for (int32_t at = 0; at < int32_t(x.size());) {
                while (next < events.size() && events[next].at <= at) {
                    if (events[next].length == 0) {
                        d.Clear();
                        model = StretchModel();
                    } else {
                        d.Resample(events[next].length);
                        model.Resize(events[next].length);
                    }
                    ++next;
                }
                int32_t n = std::min(block, int32_t(x.size()) - at);
                if (next < events.size()) n = std::min(n, std::max(events[next].at - at, 1));
                if (inPlace) {
                    std::copy(x.begin() + at, x.begin() + at + n, y.begin() + at);
                    d.Process(y.data() + at, y.data() + at, n);
                } else {
                    d.Process(x.data() + at, y.data() + at, n);
                }
                for (int32_t i = 0; i < n; ++i) expect[size_t(at + i)] = model.Step(x[size_t(at + i)]);
                ASSERT_EQ(d.Length(), int32_t(model.ring.size())) << at;
                ASSERT_EQ(Ring(d), model.ring) << at;
                at += n;
            }
            for (size_t t = 0; t < x.size(); ++t) ASSERT_EQ(y[t], expect[t]) << t;
        }
    }
}

// Writes and a linearize in the middle of a resize see the same content as the reads.
TEST(DelayLine, WritesAndLinearizeDuringAResize) {
    Delay<float> d;
    d.Resample(4);
    const float in[4] = {1, 2, 3, 4};
    d.Write(in, 4);
    d.Resample(7); // 1 .. 4 stretched to 7
    EXPECT_TRUE(d.IsResizing());
    const float more[2] = {9, 10};
    d.Write(more, 2);
    const std::vector<float> before = Ring(d);
    EXPECT_EQ(before, (std::vector<float>{2, 2.5f, 3, 3.5f, 4, 9, 10}));
    d.Resample(3); // follows once the first is through
    EXPECT_EQ(d.Length(), 7);
    d.Linearize();
    EXPECT_FALSE(d.IsResizing());
    EXPECT_EQ(d.Length(), 3);
    EXPECT_EQ(Ring(d), (std::vector<float>{2, 3.5f, 10}));
    EXPECT_EQ(std::vector<float>(d.Storage().Data(), d.Storage().Data() + 3), Ring(d));
}

TEST(DelayLine, NewLengthHoldsZerosAndLinearizeKeepsOrder) {
    Delay<float> d;
    EXPECT_EQ(d.Length(), 0);
    d.Resample(6);
    EXPECT_EQ(Ring(d), std::vector<float>(6, 0.0f));
    const float in[4] = {1, 2, 3, 4};
    d.Write(in, 4);
    d.Write(in, 4);
    EXPECT_EQ(d.Position(), 2);
    const std::vector<float> before = Ring(d);
    EXPECT_EQ(before, (std::vector<float>{3, 4, 1, 2, 3, 4}));
    d.Linearize();
    EXPECT_EQ(d.Position(), 0);
    EXPECT_EQ(std::vector<float>(d.Storage().Data(), d.Storage().Data() + 6), before);
}

TEST(DelayLine, WritingMoreThanTheRingKeepsTheLastSamples) {
    Delay<float> d;
    d.Resample(4);
    const float one = 5.0f;
    d.Write(&one, 1);
    const float in[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    d.Write(in, 10);
    EXPECT_EQ(d.Position(), 3);
    EXPECT_EQ(Ring(d), (std::vector<float>{6, 7, 8, 9}));
    std::vector<float> out(8, -1.0f);
    d.Read(out.data(), 8);
    EXPECT_EQ(out, (std::vector<float>{6, 7, 8, 9, -1, -1, -1, -1}));
}

TEST(DelayLine, LengthZeroPassesThrough) {
    Delay<float> d;
    const std::vector<float> x = ZuTest::Noise(40, 8);
    std::vector<float> y(40);
    d.Process(x.data(), y.data(), 40);
    EXPECT_EQ(y, x);
    y = x;
    d.Process(y.data(), y.data(), 40);
    EXPECT_EQ(y, x);
}

TEST(FloatQueue, PrefilledQueueDelaysByItsFill) {
    const std::vector<float> x = ZuTest::Noise(2000, 6);
    for (int32_t k : {0, 1, 37, 512}) {
        for (int32_t n : {1, 64, 100}) {
            ZuArrayQueue<float> q;
            q.PushRepeated(0.0f, k);
            std::vector<float> y(x.size());
            for (size_t at = 0; at + size_t(n) <= x.size(); at += size_t(n)) {
                q.Push(x.data() + at, n);
                q.Pop(y.data() + at, n);
            }
            const size_t done = x.size() / size_t(n) * size_t(n);
            for (size_t t = 0; t < done; ++t)
                ASSERT_EQ(y[t], t < size_t(k) ? 0.0f : x[t - size_t(k)]) << "k " << k << " n " << n << " t " << t;
            EXPECT_EQ(q.Queued(), k);
        }
    }
}
