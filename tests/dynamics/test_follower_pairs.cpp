// Unlinked channels through the follower two at a time give the bits of one channel at a time,
// and the peak detector without a hold gives the bits of its step-by-step rule.

#include "DynamicsTestSupport.h"
#include "vecprim/VecArray.h"
#include "vecprim/vecmath/VecMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

using DynTest::Rig;

struct Shapes {
    int32_t attack, release, releaseMode;
    double rmsLength, peakHold;
};

void Configure(Rig& rig, const Shapes& k) {
    BriscaFollower::Settings s;
    s.SampleRate = 48000;
    s.Attack = 0.005;
    s.Release = 0.02;
    s.AttackShape = k.attack;
    s.ReleaseShape = k.release;
    s.ReleaseMode = k.releaseMode;
    s.RMSLength = k.rmsLength;
    s.PeakHold = k.peakHold;
    s.ShapeMode = 1;
    DynTest::Compressor(s, 0.3, 20);
    rig.follower.Link = 0;
    rig.follower.Inactive = false;
    rig.Apply(s);
}

bool SameBits(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

} // namespace

TEST(FollowerPairs, TwoUnlinkedChannelsGiveTheBitsOfOneAtATime) {
    // The linear attack with the logarithmic release runs the shared loop; the others (and a
    // hook) go one channel after the other.
    const Shapes shapes[] = {{3, 3, 0, 0, 0},  {3, 3, 0, 0.002, 0}, {3, 3, 0, 0, 0.01}, {3, 3, 1, 0, 0},
                             {0, 3, 0, 0, 0},  {3, 1, 0, 0, 0},     {2, 4, 5, 0, 0}};
    const int32_t sizes[] = {1, 63, 64, 65, 700};
    for (const Shapes& k : shapes) {
        Rig pair, left, right;
        for (Rig* r : {&pair, &left, &right}) Configure(*r, k);
        // Loud and quiet stretches so the follower both attacks and releases within chunks.
        const std::vector<float> a = DynTest::Bursts(8000, 11, 2.0), b = DynTest::Bursts(8000, 23, 0.5);
        size_t at = 0;
        for (int32_t round = 0; at < a.size(); ++round) {
            const int32_t n = std::min<int32_t>(sizes[round % 5], static_cast<int32_t>(a.size() - at));
            std::vector<float> sa(a.begin() + static_cast<long>(at), a.begin() + static_cast<long>(at) + n);
            std::vector<float> sb(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at) + n);
            std::vector<float> oa = sa, ob = sb, ra = sa, rb = sb;
            const float* side[2] = {sa.data(), sb.data()};
            float* outs[2] = {oa.data(), ob.data()};
            pair.follower.ComputeGain(side, outs, n, 2, pair.states, 0.0);
            const float* sideA[1] = {sa.data()};
            const float* sideB[1] = {sb.data()};
            float* outA[1] = {ra.data()};
            float* outB[1] = {rb.data()};
            left.follower.ComputeGain(sideA, outA, n, 1, left.states, 0.0);
            right.follower.ComputeGain(sideB, outB, n, 1, right.states, 0.0);
            ASSERT_TRUE(SameBits(oa, ra)) << k.attack << "/" << k.release << " block " << round;
            ASSERT_TRUE(SameBits(ob, rb)) << k.attack << "/" << k.release << " block " << round;
            at += static_cast<size_t>(n);
        }
        for (auto [p, r] : {std::pair{pair.states[0], left.states[0]}, std::pair{pair.states[1], right.states[0]}}) {
            EXPECT_EQ(std::memcmp(&p->Y, &r->Y, sizeof(double)), 0);
            EXPECT_EQ(std::memcmp(&p->Detector, &r->Detector, sizeof(double)), 0);
            EXPECT_EQ(p->BlockMaximum, r->BlockMaximum);
        }
    }
}

TEST(FollowerPairs, PeakDetectorWithoutHoldKeepsItsRule) {
    // d = max(v, d * 0) sample by sample, then the root and the guard, against Follow's first
    // half; the blocks with a sign bit, an infinity or no number take the step-by-step loop.
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<std::vector<float>> blocks = {
        {0.25f, 0.0f, 1e-30f, 4.0f, 0.5f}, {0.0f}, {-0.0f, 0.5f, -0.0f}, {0.5f, -0.25f, 0.125f},
        {0.5f, inf, 0.25f}, {0.5f, std::nanf(""), 0.25f, 0.0f}, {1e-40f, 3.0f}};
    Rig rig;
    Configure(rig, {3, 3, 0, 0, 0});
    const auto& ar = rig.follower.AttackRelease;
    ASSERT_TRUE(ar.PeakMode);
    ASSERT_EQ(ar.PeakHoldDecay, 0.0);
    for (const std::vector<float>& block : blocks) {
        for (double start : {0.0, 0.7, -0.0}) {
            BriscaFollower::ChannelState s;
            s.Detector = start;
            std::vector<float> got = block, want = block;
            ar.Detect(s, got.data(), static_cast<int32_t>(got.size()));
            double d = start;
            for (float& v : want) {
                d = std::max(static_cast<double>(v), d * 0.0);
                v = static_cast<float>(d);
            }
            const int32_t n = static_cast<int32_t>(want.size());
            VmSqrt(want.data(), want.data(), n);
            VecAddConstInPlace(1e-15f, want.data(), n);
            for (size_t i = 0; i < want.size(); ++i)
                EXPECT_EQ(std::memcmp(&got[i], &want[i], sizeof(float)), 0) << i << " of block " << block[0];
            EXPECT_EQ(std::memcmp(&s.Detector, &d, sizeof d), 0);
        }
    }
}
