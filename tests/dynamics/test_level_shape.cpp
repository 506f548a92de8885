/*
 * Checks the level shape from its construction to the gain read from it. BuildAutomaticCurve turns
 * stages and a gate into envelope points in linear amplitude and returns the lowest stage
 * threshold; Maximize and SetCustomShape are the other ways to get a curve. SetCurves then
 * converts the curves of a settings record to the axis of its shape mode, and GainAtLevel reads
 * the result back as a linear gain. Expected values are mostly worked out in decibels, so Db and
 * Amp convert between the two. The points are read before SetCurves where amplitudes are expected,
 * because the conversion changes the record itself.
 */
#include "DynamicsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using Stage = BriscaFollower::Stage;

double Db(double a) { return 20 * std::log10(a); }
double Amp(double db) { return std::pow(10.0, db / 20); }

struct Pt {
    double x, y;
};

// Copies the coordinates out, so the checks can index plain values and test the count first.
std::vector<Pt> PointsOf(const ZuEnvelope& e) {
    std::vector<Pt> v;
    for (const auto* p : e.Points) v.push_back({p->x, p->y});
    return v;
}

// Threshold is a linear amplitude, range and knee are decibels. The default range of 96 means no
// upper end, and a knee of 0 leaves a sharp corner with a single point.
Stage MakeStage(double threshold, double ratio, bool compressor = true, double range = 96, double knee = 0) {
    Stage s;
    s.Threshold = threshold;
    s.Ratio = ratio;
    s.Compressor = compressor;
    s.Range = range;
    s.Knee = knee;
    return s;
}

TEST(LevelShape, CompressorPointsAndOutputAtFullScale) {
    ZuEnvelope e;
    const Stage st = MakeStage(0.25, 4);
    EXPECT_DOUBLE_EQ(BriscaFollower::BuildAutomaticCurve(&st, 1, nullptr, e, 0, false), 0.25);
    const auto p = PointsOf(e);
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0].x, 0);
    EXPECT_EQ(p[0].y, 0);
    EXPECT_NEAR(p[1].x, 0.25, 1e-12);
    EXPECT_NEAR(p[1].y, 0.25, 1e-12);
    EXPECT_NEAR(p[2].x, 1, 1e-12);
    EXPECT_NEAR(Db(p[2].y), Db(0.25) * 0.75, 1e-9); // -12.04 + 12.04 / 4 = -9.03 dB
    // Ends are fixed, every point a straight unsmoothed segment.
    EXPECT_TRUE(e.Points[0]->Flags & ZuEnvelope::FixedX);
    EXPECT_TRUE(e.Points[2]->Flags & ZuEnvelope::FixedX);
    EXPECT_EQ(e.Points[1]->Flags, 12);
    for (const auto* q : e.Points) {
        EXPECT_EQ(q->Type, ZuEnvelope::TypeFourthOrder);
        EXPECT_EQ(q->c, 0);
    }
    ZuEnvelope none;
    // Without any stage there is no threshold to report, so a huge value comes back that no level
    // reaches.
    EXPECT_EQ(BriscaFollower::BuildAutomaticCurve(nullptr, 0, nullptr, none, 0, false), 1.7e308);
    const auto u = PointsOf(none);
    ASSERT_EQ(u.size(), 2u); // unity: (0, 0), (1, 1)
    EXPECT_EQ(u[1].x, 1);
    EXPECT_EQ(u[1].y, 1);
}

TEST(LevelShape, InfiniteRatioLimitsAndRangeReturnsToUnity) {
    ZuEnvelope limit;
    // A ratio of 20 is treated as infinite. A true 20 : 1 would let full scale rise to about
    // 0.268, while the curve must stay at 0.25.
    const Stage lim = MakeStage(0.25, 20);
    BriscaFollower::BuildAutomaticCurve(&lim, 1, nullptr, limit, 0, false);
    for (double x : {0.3, 0.5, 0.9, 1.0}) EXPECT_NEAR(limit.ValueAt(x), 0.25, 1e-12) << x;

    // Threshold -20 dB, 1:4, range 6 dB: 1:4 from -20 to -14 dB, unity above, 4.5 dB lower.
    ZuEnvelope ranged;
    const Stage r = MakeStage(0.1, 4, true, 6);
    BriscaFollower::BuildAutomaticCurve(&r, 1, nullptr, ranged, 0, false);
    const auto p = PointsOf(ranged);
    ASSERT_EQ(p.size(), 4u);
    EXPECT_NEAR(Db(p[2].x), -14, 1e-9);
    EXPECT_NEAR(Db(p[2].y), -18.5, 1e-9);
    EXPECT_NEAR(Db(p[3].y), -4.5, 1e-9);

    // Without a range a stage acts up to full scale, however low its threshold.
    ZuEnvelope low;
    // 96 dB above -110 dB would be -14 dB. The three points show that no range end was placed
    // there, and 2 : 1 holds up to full scale: -110 / 2 = -55 dB.
    const Stage deep = MakeStage(Amp(-110), 2);
    BriscaFollower::BuildAutomaticCurve(&deep, 1, nullptr, low, 0, false);
    ASSERT_EQ(low.Points.Count(), 3);
    EXPECT_NEAR(Db(low.Points[2]->y), -55, 1e-9);
}

// An expander acts below its threshold: unity from -40 dB up, falling to zero output at -90 dB.
// That foot is a point of its own, so the curve has four points.
TEST(LevelShape, ExpanderWorkedExample) {
    ZuEnvelope e;
    const Stage st = MakeStage(0.01, 2, false);
    BriscaFollower::BuildAutomaticCurve(&st, 1, nullptr, e, 0, false);
    const auto p = PointsOf(e);
    ASSERT_EQ(p.size(), 4u);
    const Pt expect[] = {{0, 0}, {Amp(-90), 0}, {0.01, 0.01}, {1, 1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(p[i].x, expect[i].x, 1e-12) << i;
        EXPECT_NEAR(p[i].y, expect[i].y, 1e-12) << i;
    }
    // 1:2 between -90 and -40 dB, straight in decibels in the logarithmic domain.
    BriscaFollower f;
    BriscaFollower::Settings s;
    BriscaFollower::BuildAutomaticCurve(&st, 1, nullptr, s.Curve1, 0, false);
    s.ShapeMode = 2;
    s.TwoCurves = true;
    f.SetCurves(s);
    // At 20 dB under the threshold a 1:2 law alone takes off 20 dB. The segment ends in zero
    // output at its foot, so the loss here is greater.
    EXPECT_LT(Db(f.GainAtLevel(Amp(-60))), -20);
    EXPECT_NEAR(Db(f.GainAtLevel(Amp(-20))), 0, 1e-6);
}

// Size is the width in decibels below the threshold over which the gate closes: -40 - 6 = -46 dB.
// The foot itself is still silent, and halfway up, at -43 dB, something passes. The threshold is
// given here as an amplitude, already squared.
TEST(LevelShape, GateFallsToSilenceOverItsSize) {
    ZuEnvelope e;
    BriscaFollower::Gate g;
    g.Threshold = 0.01; // 0.1 squared: -40 dB
    g.Size = 6;
    g.Bottom = 0;
    BriscaFollower::BuildAutomaticCurve(nullptr, 0, &g, e, 0, false);
    const auto p = PointsOf(e);
    ASSERT_EQ(p.size(), 4u);
    EXPECT_NEAR(Db(p[1].x), -46, 1e-9);
    EXPECT_EQ(p[1].y, 0);
    EXPECT_NEAR(p[2].x, 0.01, 1e-12);
    EXPECT_NEAR(p[2].y, 0.01, 1e-12);
    EXPECT_EQ(e.ValueAt(Amp(-50)), 0);
    EXPECT_EQ(e.ValueAt(Amp(-46)), 0);
    EXPECT_GT(e.ValueAt(Amp(-43)), 0);
}

// The last argument decides what happens above 1. When false the output stays at its full-scale
// value; when true one more point at +64 dB carries the 4 : 1 slope on, 64 / 4 = 16 dB higher.
TEST(LevelShape, AboveFullScaleLimitsOrExtends) {
    const Stage st = MakeStage(0.25, 4);
    ZuEnvelope limited, extended;
    BriscaFollower::BuildAutomaticCurve(&st, 1, nullptr, limited, 0, false);
    BriscaFollower::BuildAutomaticCurve(&st, 1, nullptr, extended, 0, true);
    EXPECT_DOUBLE_EQ(limited.ValueAt(Amp(6)), limited.ValueAt(1.0));
    const auto p = PointsOf(extended);
    ASSERT_EQ(p.size(), 4u);
    EXPECT_NEAR(p[3].x, std::pow(10.0, 3.2), 1e-9);
    EXPECT_NEAR(Db(p[3].y), Db(0.25) * 0.75 + 64.0 / 4, 1e-9);
    EXPECT_GT(extended.ValueAt(Amp(6)), extended.ValueAt(1.0));
}

// Curve 1 is divided by its own output at full scale so that it ends at 1, and curve 2 keeps the
// curve as it was. At threshold 0.25 and 4 : 1 the divisor is about 0.354, which lifts the middle
// point from 0.25 to about 0.707.
TEST(LevelShape, MaximizeRaisesCurveOneOnly) {
    BriscaFollower::Settings s;
    DynTest::Compressor(s, 0.25, 4);
    BriscaFollower::Maximize(s.Curve1, s.Curve2);
    ASSERT_EQ(s.Curve2.Points.Count(), 3);
    EXPECT_EQ(s.Curve1.Points[2]->y, 1.0);
    EXPECT_NEAR(Db(s.Curve2.Points[2]->y), Db(0.25) * 0.75, 1e-9);
    EXPECT_NEAR(s.Curve1.Points[1]->y, 0.25 / s.Curve2.Points[2]->y, 1e-12);
    EXPECT_EQ(s.Curve1.MaxY, 1.0);
}

// The meter reads curve 2 while curve 1 is maximised and curve 1 otherwise: a settings record
// reused for changes that turn maximising on and off, in every domain, meters the newest curve.
TEST(LevelShape, MeterFollowsTheNewestCurveAsMaximisingComesAndGoes) {
    struct Step {
        double threshold;
        bool maximize;
    };
    // Steps three and four keep the threshold and change only the maximising; the others move the
    // threshold too. A curve left over from the step before would give another gain at full scale,
    // for example 0.354 for 0.25 against 0.178 for 0.1.
    const Step steps[] = {{0.25, true}, {0.1, false}, {0.5, true}, {0.5, false}, {0.2, false}};
    for (int mode = 0; mode <= 2; ++mode) {
        BriscaFollower f;
        BriscaFollower::Settings s;
        for (const Step& step : steps) {
            // The record holds converted curves after SetCurves, so it is reset before new
            // amplitudes go in.
            s.Reset();
            DynTest::Compressor(s, step.threshold, 4);
            if (step.maximize) BriscaFollower::Maximize(s.Curve1, s.Curve2);
            s.ShapeMode = mode;
            s.TwoCurves = true;
            f.SetCurves(s);
            // The unmaximised 4 : 1 law at full scale, and unity at the threshold.
            EXPECT_NEAR(f.GainAtLevel(1.0), Amp(Db(step.threshold) * 0.75), 1e-9) << mode << " " << step.threshold;
            EXPECT_NEAR(f.GainAtLevel(step.threshold), 1.0, 1e-9) << mode << " " << step.threshold;
        }
    }
}

TEST(LevelShape, DomainsConvertPoints) {
    struct Case {
        int mode;
        double x0, x1, y1, minX, maxX;
    };
    // The point at 0.25 becomes 0.25, its square root 0.5, or its log10. Zero has no logarithm and
    // lands on -30, inside the range of -300 to 300.
    const Case cases[] = {
        {0, 0, 0.25, 0.25, 0, 1},
        {1, 0, 0.5, 0.5, 0, 1},
        {2, -30, std::log10(0.25), std::log10(0.25), -300, 300},
    };
    for (const Case& c : cases) {
        BriscaFollower f;
        BriscaFollower::Settings s;
        DynTest::Compressor(s, 0.25, 4);
        s.ShapeMode = c.mode;
        s.TwoCurves = true;
        f.SetCurves(s);
        EXPECT_NEAR(s.Curve1.Points[0]->x, c.x0, 1e-12) << c.mode;
        EXPECT_NEAR(s.Curve1.Points[1]->x, c.x1, 1e-12) << c.mode;
        EXPECT_NEAR(s.Curve1.Points[1]->y, c.y1, 1e-12) << c.mode;
        EXPECT_EQ(s.Curve1.MinX, c.minX);
        EXPECT_EQ(s.Curve1.MaxX, c.maxX);
        // The same compression law in every domain at the points themselves.
        EXPECT_NEAR(f.GainAtLevel(1.0), Amp(Db(0.25) * 0.75), 1e-9) << c.mode;
        EXPECT_NEAR(f.GainAtLevel(0.25), 1.0, 1e-9) << c.mode;
        // Zero level must give exactly unity in each domain, including the logarithmic one.
        EXPECT_EQ(f.GainAtLevel(0), 1.0);
    }
    // An empty list still gets the logarithmic ranges.
    BriscaFollower f;
    BriscaFollower::Settings s;
    s.ShapeMode = 2;
    f.SetCurves(s);
    EXPECT_EQ(s.Curve1.MinY, -300);
    EXPECT_EQ(s.Curve1.MaxY, 300);
}

// Depth blends the curve's gain with unity: 0.354 at depth 0.5 becomes 0.177 + 0.5 = 0.677.
TEST(LevelShape, MeterGainWithDepthAndLink) {
    DynTest::Rig rig;
    BriscaFollower::Settings s;
    DynTest::Compressor(s, 0.25, 4);
    s.Depth = 0.5;
    s.TwoCurves = true;
    rig.follower.Inactive = false;
    rig.Apply(s);
    const double g = Amp(Db(0.25) * 0.75);
    EXPECT_NEAR(rig.follower.GainAtLevel(1.0), g * 0.5 + 0.5, 1e-9);
    rig.states[0]->BlockMaximum = 1.0;
    // 0.1 is below the threshold, so on its own this channel has unity gain. Under full link it
    // must take the gain of the loud channel, which tells the two settings apart.
    rig.states[1]->BlockMaximum = 0.1;
    rig.follower.Link = 1;
    rig.follower.UpdateChannelGains(2, rig.states);
    EXPECT_EQ(rig.states[1]->Gain, rig.states[0]->Gain);
    rig.follower.Link = 0;
    rig.follower.UpdateChannelGains(2, rig.states);
    EXPECT_NEAR(rig.states[1]->Gain, 1.0, 1e-9);
}

// A drawn graph holds square roots, so both coordinates are squared: 0.4 becomes 0.16. The
// returned threshold is the squared x of the first point with output, here 0.5 and not the silent
// 0.2. A graph without output gives 0.3.
TEST(LevelShape, CustomShapeSquaresAndFindsThreshold) {
    ZuEnvelope graph, curve;
    for (auto [x, y] : {std::pair{0.0, 0.0}, {0.2, 0.0}, {0.5, 0.4}, {1.0, 1.0}}) graph.Points.Append(new ZuEnvelope::Point(x, y, 0));
    EXPECT_NEAR(BriscaFollower::SetCustomShape(graph, curve), 0.25, 1e-15);
    EXPECT_NEAR(curve.Points[2]->y, 0.16, 1e-15);
    ZuEnvelope flat, out;
    flat.AddEndPoints(0, 0);
    EXPECT_EQ(BriscaFollower::SetCustomShape(flat, out), 0.3);
}

} // namespace
