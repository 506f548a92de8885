// The ADSR builder: the standard shape's points, the points left out, the custom shapes and
// the lock it holds.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "core/ZuScopedLock.h"
#include "graphs/ZuADSR.h"

namespace {

// A plain copy of one envelope point: position, curvature and the two smoothing values, in the
// order the expected lists use.
struct P {
    double x, y, c, s1, s2;
};

std::vector<P> Points(const ZuEnvelope& e) {
    std::vector<P> v;
    for (const ZuEnvelope::Point* p : e.Points) v.push_back({p->x, p->y, p->c, p->SmoothX1, p->SmoothX2});
    return v;
}

// Positions come out of arithmetic and get a small tolerance; curvature and smoothing must match
// exactly.
void ExpectPoints(const ZuEnvelope& e, const std::vector<P>& want) {
    const std::vector<P> got = Points(e);
    // Protects the loop from reading past the shorter list. In a helper, ASSERT leaves only the
    // helper, so the calling test goes on.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, 1e-12) << i;
        EXPECT_NEAR(got[i].y, want[i].y, 1e-12) << i;
        EXPECT_EQ(got[i].c, want[i].c) << i;
        EXPECT_EQ(got[i].s1, want[i].s1) << i;
        EXPECT_EQ(got[i].s2, want[i].s2) << i;
    }
}

} // namespace

TEST(ADSR, StandardShape) {
    ZuADSR a;
    a.Delay = 0.1;
    a.Attack = 0.2;
    a.Hold = 0.05;
    a.Decay = 0.3;
    a.Release = 0.4;
    a.Sustain = 0.6;
    a.Smoothing = 0.25;
    a.AttackCurvature = 0.5;
    a.DecayCurvature = -0.3;
    a.ReleaseCurvature = 0.7;
    a.TimeScale = 2;
    a.BuildEnvelope();
    // Every stage time is multiplied by TimeScale: the delay ends at 0.1 × 2 = 0.2, the attack at
    // 0.2 + 0.4 = 0.6, the hold at 0.7 and the decay at 1.3.
    EXPECT_NEAR(a.DelayEnd, 0.2, 1e-15);
    EXPECT_NEAR(a.AttackEnd, 0.6, 1e-15);
    EXPECT_NEAR(a.HoldEnd, 0.7, 1e-15);
    EXPECT_NEAR(a.DecayEnd, 1.3, 1e-15);
    // No sustain time is set, yet the stage lasts 0.1. Together with the 0.05 at TimeScale 1 in
    // CustomShapes, this shows a length of 0.05 × TimeScale.
    EXPECT_NEAR(a.SustainEnd, 1.4, 1e-15);
    EXPECT_NEAR(a.ReleaseEnd, 2.2, 1e-15);
    // A point carries the curvature of the segment that starts at it. The attack curvature appears
    // with its sign turned, 0.5 as -0.5, while those of decay and release are taken as they are.
    ExpectPoints(a.Envelope, {{0, 0, -0.5, 0, 0},
                              {0.2, 0, -0.5, 0.25, 0.25},
                              {0.6, 1, -0.3, 0.25, 0.25},
                              {0.7, 1, -0.3, 0.25, 0.25},
                              {1.3, 0.6, 0, 0.25, 0},
                              {1.4, 0.6, 0.7, 0, 0},
                              {2.2, 0, 0, 0, 0}});
    for (const ZuEnvelope::Point* p : a.Envelope.Points) {
        EXPECT_EQ(p->Flags, 0);
        EXPECT_EQ(p->Type, 1);
    }
    EXPECT_EQ(a.Envelope.MinX, 0);
    EXPECT_NEAR(a.Envelope.MaxX, 2.2, 1e-15);
    // The computer was rebuilt from the new points.
    EXPECT_NEAR(a.Computer.ValueAt(1.35), 0.6, 1e-12);
    EXPECT_EQ(a.Computer.GetZeroFrom(), a.Envelope.Points[6]->x);
}

TEST(ADSR, StagesLeftOut) {
    const struct {
        double delay, hold, sustain;
        int32_t points;
    } cases[] = {{0.1, 0.1, 0.5, 7}, {0, 0.1, 0.5, 6}, {0.1, 0, 0.5, 6}, {0.1, 0.1, 1, 6}, {0, 0, 1, 4}};
    for (const auto& t : cases) {
        ZuADSR a;
        a.Delay = t.delay;
        a.Hold = t.hold;
        a.Sustain = t.sustain;
        a.BuildEnvelope();
        EXPECT_EQ(a.Envelope.Points.Count(), t.points) << t.delay << " " << t.hold << " " << t.sustain;
        // No two points at one time for the stages that remain.
        for (int32_t i = 1; i < a.Envelope.Points.Count(); ++i)
            EXPECT_GT(a.Envelope.Points[i]->x, a.Envelope.Points[i - 1]->x);
    }
}

TEST(ADSR, CustomShapes) {
    ZuADSR a;
    a.Custom = true;
    a.Attack = 0.5;
    a.Release = 1;
    a.TimeScale = 1;
    // Attack: rises to 0.8 over 0 ... 1; release: 1, 0.5, 0.25 over 0 ... 1.
    a.CustomAttack.Points.RemoveAll();
    a.CustomAttack.AddEndPoints(0, 0.8);
    a.CustomAttack.DrawingMode = true;
    a.CustomRelease.Points.RemoveAll();
    a.CustomRelease.AddEndPoints(1, 0.25);
    // Inserted at index 1, between the two end points, which keeps the points in order of x.
    a.CustomRelease.Points.InsertAt(1, new ZuEnvelope::Point(0.5, 0.5, 0));
    a.BuildEnvelope();
    EXPECT_EQ(a.DelayEnd, 0);
    EXPECT_EQ(a.AttackEnd, 0.5);
    // Equal to AttackEnd: in custom mode no time passes between the end of the attack and the
    // start of the sustain.
    EXPECT_EQ(a.DecayEnd, 0.5);
    EXPECT_NEAR(a.SustainEnd, 0.55, 1e-15);
    EXPECT_NEAR(a.ReleaseEnd, 1.55, 1e-15);
    // DrawingMode was set on the attack shape and has to carry over to the built envelope.
    EXPECT_TRUE(a.Envelope.DrawingMode);
    EXPECT_EQ(a.Envelope.MinX, 0);
    EXPECT_NEAR(a.Envelope.MaxX, 1.55, 1e-15);
    // The release copy starts at 0.8 (the attack part's end), then its points after the first
    // are stretched to its scaled y range 0 ... 0.8: (y − 0.2 + 0)·0.8/0.6.
    const std::vector<P> got = Points(a.Envelope);
    ASSERT_EQ(got.size(), 5u);
    const double xs[] = {0, 0.5, 0.55, 1.05, 1.55};
    // Scaled by 0.8, the release values 1, 0.5 and 0.25 become 0.8, 0.4 and 0.2. Stretching moves
    // 0.2 down to 0 and 0.4 to 0.2 × 0.8 / 0.6, about 0.267.
    const double ys[] = {0, 0.8, 0.8, (0.4 - 0.2) * 0.8 / 0.6, 0};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_NEAR(got[i].x, xs[i], 1e-12) << i;
        EXPECT_NEAR(got[i].y, ys[i], 1e-12) << i;
    }
    // The custom shapes themselves are left as they were.
    EXPECT_EQ(a.CustomRelease.Points[0]->y, 1);
    EXPECT_EQ(a.CustomRelease.MaxX, 1);
    // 0.25 is halfway through the attack, and the straight rise to 0.8 has reached 0.4 there.
    EXPECT_NEAR(a.Computer.ValueAt(0.25), 0.4, 1e-12);
}

TEST(ADSR, BuildWaitsForTheLock) {
    ZuADSR a;
    std::atomic<bool> built{false};
    // Declared outside the block, so that it can be joined after the lock is released; joining
    // while holding the lock would wait forever.
    std::thread builder;
    {
        ZuScopedLock held(a.GetLock());
        builder = std::thread([&] {
            a.Attack = 0.3;
            a.BuildEnvelope();
            built = true;
        });
        // Gives the builder time to reach the lock. If the thread starts later than that, built is
        // still false, so a slow machine cannot make the check fail.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(built.load());
    }
    builder.join();
    EXPECT_TRUE(built.load());
    // Read after join, so the builder's writes are complete and visible here.
    EXPECT_NEAR(a.AttackEnd, 0.3, 1e-15);
}
