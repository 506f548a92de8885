// A threshold that moves alone keeps the logarithmic level shape and reads it shifted along the
// diagonal: the curve a build at the new threshold gives, the ends (the floor, 0 dB, the
// extension) staying where they are.

#include "DynamicsTestSupport.h"
#include "EffectTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Stage = BriscaFollower::Stage;
using DynTest::Effect;
using DynTest::Plugin;

Stage MakeStage(double thresholdDb, double ratio, double knee, double range, bool compressor) {
    Stage s;
    const double a = std::pow(10.0, thresholdDb / 20);
    s.Threshold = a; // a stage holds the amplitude the squared record gives
    s.Ratio = ratio;
    s.Knee = knee;
    s.Range = range;
    s.Compressor = compressor;
    return s;
}

// A follower whose curve 1 is the logarithmic build of one stage.
void Build(BriscaFollower& f, BriscaFollower::Settings& s, const Stage& st, bool extend) {
    s.Reset(true);
    BriscaFollower::BuildAutomaticCurve(&st, 1, nullptr, s.Curve1, 0, extend);
    s.ShapeMode = 2;
    s.TwoCurves = true;
    f.SetCurves(s);
}

TEST(ThresholdShift, ShiftedCurveIsTheCurveBuiltAtTheNewThreshold) {
    // 1 : 1 to infinite, and the record's lowest (an upward slope above the threshold).
    const double ratios[] = {1.0, 1.5, 4.0, Effect::MapRatio(20), Effect::MapRatio(0)};
    const double knees[] = {0.0, 0.25, 1.0};
    const double ranges[] = {96.0, 3.0, 12.0, 40.0};
    const double moves[][2] = {{-20, -30}, {-20, -10}, {-40, -3}, {-3, -60}, {-79, -0.5}, {-12, -11.9}};
    int32_t applied = 0, refused = 0;
    double largest = 0;
    for (bool compressor : {true, false})
        for (bool extend : {false, true})
            for (double ratio : ratios)
                for (double knee : knees)
                    for (double range : ranges)
                        for (const auto& move : moves) {
                            const Stage from = MakeStage(move[0], ratio, knee, range, compressor);
                            const Stage to = MakeStage(move[1], ratio, knee, range, compressor);
                            if (!BriscaFollower::ShiftKeepsShape(from, to)) {
                                ++refused;
                                continue;
                            }
                            ++applied;
                            BriscaFollower kept, built;
                            BriscaFollower::Settings ks, bs;
                            Build(kept, ks, from, extend);
                            Build(built, bs, to, extend);
                            kept.CurveShift = BriscaFollower::ShiftBetween(ks.Curve1, from, to);
                            ASSERT_NE(kept.CurveShift.Offset, 0);
                            // The offset is a float's value (the blocks subtract it in float): off
                            // by at most half its last place, which the curve passes on at most
                            // twice over.
                            const double bound = 1e-9 + 2 * std::fabs(kept.CurveShift.Offset) * 0x1p-24;
                            for (double db = -160; db <= 24; db += 0.05) {
                                const double level = db / 20;
                                const double a = kept.ShiftedLogCurve(kept.Curve1, level);
                                const double b = built.ShiftedLogCurve(built.Curve1, level);
                                largest = std::max(largest, std::fabs(a - b));
                                ASSERT_NEAR(a, b, bound)
                                    << (compressor ? "compressor" : "expander") << " ratio " << ratio
                                    << " knee " << knee << " range " << range << " extend " << extend
                                    << " from " << move[0] << " to " << move[1] << " dB, at " << db << " dB";
                            }
                            // The meter's gain reads the same curve.
                            for (double db : {-70.0, -25.0, -5.0, -1.0, 0.0, 6.0, 20.0}) {
                                const double x = std::pow(10.0, db / 20);
                                EXPECT_NEAR(kept.GainAtLevel(x), built.GainAtLevel(x), 3 * bound * built.GainAtLevel(x));
                            }
                        }
    // Both kinds of rows are in the grid: the compressors clear of the ends, and the rest.
    EXPECT_GT(applied, 0);
    EXPECT_GT(refused, 0);
    std::printf("shift: %d rows applied, %d refused, largest difference %.3g (log10 units)\n", applied, refused,
                largest);
}

TEST(ThresholdShift, OnlyOneCompressorClearOfTheEndsIsShifted) {
    // The stages that a shift cannot give: an expander (its floor does not move), a knee that
    // reaches to 0 dB, a range end that crosses it, a threshold at 0 dB.
    struct Row {
        Stage from, to;
        bool shifts;
    };
    const Row rows[] = {
        {MakeStage(-20, 4, 0, 96, true), MakeStage(-25, 4, 0, 96, true), true},
        {MakeStage(-20, 4, 0.25, 96, true), MakeStage(-25, 4, 0.25, 96, true), false},
        {MakeStage(-20, 4, 0.25, 6, true), MakeStage(-25, 4, 0.25, 6, true), true},
        {MakeStage(-20, 4, 0.25, 12, true), MakeStage(-10, 4, 0.25, 12, true), false},
        {MakeStage(-20, 4, 0, 12, true), MakeStage(-5, 4, 0, 12, true), false},
        {MakeStage(-20, 4, 0, 96, true), MakeStage(0, 4, 0, 96, true), false},
        {MakeStage(-20, 0.5, 0, 96, false), MakeStage(-25, 0.5, 0, 96, false), false},
        {MakeStage(-20, 4, 0, 96, true), MakeStage(-25, 3, 0, 96, true), false},
    };
    for (const Row& r : rows)
        EXPECT_EQ(BriscaFollower::ShiftKeepsShape(r.from, r.to), r.shifts)
            << 20 * std::log10(r.from.Threshold) << " -> " << 20 * std::log10(r.to.Threshold) << " dB";
}

class ThresholdRamp : public DynTest::PluginTest {
protected:
    // Logarithmic, 4 : 1 at the record's threshold, hard knee, RMS 10 ms, one stage.
    static void Setup(Plugin& p) {
        SetChoice(p, Effect::ShapeMode, 2, 3);
        SetValue(p, Effect::Ratio1, 4);
        SetValue(p, Effect::KneeSize1, 0);
        SetValue(p, Effect::RMSLength, 0.01);
        SetValue(p, Effect::Attack, 0.005);
        SetValue(p, Effect::Threshold1, 0.3);
    }
    // Loud passages over 0 dB and quiet ones, so the levels cross every part of the curve.
    static std::vector<float> Signal(size_t n) {
        std::vector<float> v(n);
        for (size_t i = 0; i < n; ++i) {
            const double step = 0.02 + 1.6 * static_cast<double>((i / 2400 * 7) % 11) / 10.0;
            v[i] = static_cast<float>(step * std::sin(2 * M_PI * 441.0 * static_cast<double>(i) / 48000.0));
        }
        return v;
    }
    // A threshold record's value of a level in dB (the record is the root of the amplitude).
    static double ThresholdRecord(double db) { return std::pow(10.0, db / 40); }
};

TEST_F(ThresholdRamp, RampReadsTheFullBuildsCurveAndShowsItOnceItStops) {
    struct Variant {
        const char* name;
        double knee, range;
        bool extend;
    };
    const Variant variants[] = {{"hard knee", 0, 96, false},
                                {"above 0 dB not limited", 0, 96, true},
                                {"knee with range", 0.5, 8, false}};
    for (const Variant& v : variants) {
        auto shifted = Make(48000);
        auto full = Make(48000);
        auto tampered = Make(48000);
        Fx(*full).alwaysPrepareFully = true;
        for (Plugin* p : {shifted.get(), full.get(), tampered.get()}) {
            Fx(*p).doNotLimitAbove0dB = v.extend;
            Setup(*p);
            SetValue(*p, Effect::KneeSize1, v.knee);
            SetValue(*p, Effect::Range1, v.range);
        }
        const std::vector<float> in = Signal(48000 * 3);
        constexpr int32_t kBlock = 64;
        double worst = 0;
        int32_t shiftedBlocks = 0;
        size_t at = 0;
        for (int32_t k = 0; at < in.size(); ++k, at += kBlock) {
            // -25 dB down to -45 and up to -5 and back, 1 dB a block, then still for a while.
            const int32_t phase = k % 160;
            const double db = phase < 80 ? -25.0 + 20.0 * std::sin(2 * M_PI * phase / 80.0) : -25.0 + 0.25 * (k / 160);
            if (phase < 80 || phase == 80)
                for (Plugin* p : {shifted.get(), full.get(), tampered.get()})
                    SetValue(*p, Effect::Threshold1, ThresholdRecord(db));
            // The shown copy is the editor's: the blocks never read it in automatic mode.
            Fx(*tampered).LevelShape().ClearPoints();
            Fx(*tampered).LevelShape().AddEndPoints(0.5, 0.1);
            const std::vector<float> part(in.begin() + static_cast<long>(at),
                                          in.begin() + static_cast<long>(std::min(in.size(), at + kBlock)));
            const std::vector<float> a = Run(*shifted, part, nullptr, kBlock);
            const std::vector<float> b = Run(*full, part, nullptr, kBlock);
            const std::vector<float> c = Run(*tampered, part, nullptr, kBlock);
            if (Fx(*shifted).Follower().CurveShift.Offset != 0) ++shiftedBlocks;
            ASSERT_EQ(0, std::memcmp(a.data(), c.data(), a.size() * sizeof(float))) << v.name << ", block " << k;
            for (size_t i = 0; i < a.size(); ++i) {
                const double d = std::fabs(static_cast<double>(a[i]) - b[i]) / std::max(std::fabs(b[i]), 1e-6f);
                worst = std::max(worst, d);
            }
            // The block after the last move shows what a full build shows.
            if (phase == 81) {
                const ZuEnvelope& e = Fx(*shifted).LevelShape();
                const ZuEnvelope& f = Fx(*full).LevelShape();
                ASSERT_EQ(e.Points.Count(), f.Points.Count()) << v.name;
                for (int32_t i = 0; i < e.Points.Count(); ++i) {
                    EXPECT_EQ(e.Points[i]->x, f.Points[i]->x) << v.name << ", point " << i;
                    EXPECT_EQ(e.Points[i]->y, f.Points[i]->y) << v.name << ", point " << i;
                    EXPECT_EQ(e.Points[i]->SmoothX1, f.Points[i]->SmoothX1) << v.name << ", point " << i;
                }
                const ZuEnvelope::Shown sa = e.ReadShown(), sb = f.ReadShown();
                ASSERT_EQ(sa.count, sb.count);
                for (int32_t i = 0; i < sa.count; ++i) {
                    EXPECT_EQ(sa.points[i].x, sb.points[i].x) << v.name << ", shown point " << i;
                    EXPECT_EQ(sa.points[i].y, sb.points[i].y) << v.name << ", shown point " << i;
                }
            }
        }
        EXPECT_GT(shiftedBlocks, 0) << v.name;
        EXPECT_LE(worst, 1e-6) << v.name;
        std::printf("%s: %d blocks shifted, largest relative sample difference %.3g\n", v.name, shiftedBlocks, worst);
    }
}

TEST_F(ThresholdRamp, OtherChangesTakeTheFullBuild) {
    struct Row {
        const char* name;
        void (*set)(Plugin&);
        bool shifts;
    };
    const Row rows[] = {
        {"one compressor", [](Plugin&) {}, true},
        {"expander", [](Plugin& p) { Fx(p).expander1 = true; }, false},
        {"second stage", [](Plugin& p) { SetChoice(p, Effect::Processor2Group, 1, 2); }, false},
        {"gate", [](Plugin& p) { SetChoice(p, Effect::GateGroup, 1, 2); }, false},
        {"maximize", [](Plugin& p) { SetChoice(p, Effect::Maximize, 1, 2); }, false},
        {"linear shape", [](Plugin& p) { SetChoice(p, Effect::ShapeMode, 0, 3); }, false},
        {"knee to 0 dB", [](Plugin& p) { SetValue(p, Effect::KneeSize1, 0.3); }, false},
    };
    const std::vector<float> in = Signal(512);
    for (const Row& r : rows) {
        auto p = Make(48000);
        Setup(*p);
        r.set(*p);
        SetValue(*p, Effect::Threshold1, 0.31); // any change, so the switches above are read
        Run(*p, in, nullptr, 64);
        SetValue(*p, Effect::Threshold1, ThresholdRecord(-15));
        Run(*p, in, nullptr, 64);
        EXPECT_EQ(Fx(*p).Follower().CurveShift.Offset != 0, r.shifts) << r.name;
        // A ratio moved with the threshold builds anew.
        SetValue(*p, Effect::Threshold1, ThresholdRecord(-17));
        SetValue(*p, Effect::Ratio1, 3);
        Run(*p, in, nullptr, 64);
        EXPECT_EQ(Fx(*p).Follower().CurveShift.Offset, 0) << r.name;
    }
}

// While the threshold moves block after block, a prepare that finds only the threshold moved
// since the last one sets the shift alone: any other record or switch moved with it reaches the
// block as a full prepare's does.
TEST_F(ThresholdRamp, AnythingMovedWithTheThresholdReachesTheBlock) {
    struct Row {
        std::string name;
        int32_t record; // a host record, or -1 for a switch written directly
        void (*set)(Effect&);
    };
    std::vector<Row> rows;
    for (int32_t r = 0; r < Effect::ParameterCount; ++r)
        if (r != Effect::Threshold1) rows.push_back({"record " + std::to_string(r), r, nullptr});
    rows.push_back({"attack shape", -1, [](Effect& e) { e.attackShapeMode = 3; }});
    rows.push_back({"custom attack shape", -1, [](Effect& e) { e.attackShapeMode = BriscaFollower::ZuAttackReleaseProcessor::Custom; }});
    rows.push_back({"release shape", -1, [](Effect& e) { e.releaseShapeMode = 2; }});
    rows.push_back({"custom shape", -1, [](Effect& e) { e.customShapeOn = true; }});
    rows.push_back({"expander", -1, [](Effect& e) { e.expander1 = true; }});
    rows.push_back({"above 0 dB", -1, [](Effect& e) { e.doNotLimitAbove0dB = true; }});
    rows.push_back({"true RMS", -1, [](Effect& e) { e.Follower().TrueRMS = !e.Follower().TrueRMS; }});
    // Loud and quiet every 80 samples, so attack, release and the detector act in every block.
    std::vector<float> in(64 * 16);
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = static_cast<float>(((i / 80) % 2 ? 1.2 : 0.03) * std::sin(2 * M_PI * 441.0 * static_cast<double>(i) / 48000.0));
    int32_t moved = 0;
    for (const Row& row : rows) {
        auto partial = Make(48000);
        auto full = Make(48000);
        Fx(*full).alwaysPrepareFully = true;
        const int32_t host = row.record >= 0 ? HostIndex(*partial, row.record) : -1;
        if (row.record >= 0 && host < 0) continue; // no host road to it
        for (Plugin* p : {partial.get(), full.get()}) Setup(*p);
        bool shiftedBefore = false;
        for (int32_t k = 0; k < 16; ++k) {
            for (Plugin* p : {partial.get(), full.get()}) {
                SetValue(*p, Effect::Threshold1, ThresholdRecord(-24.0 + 0.5 * k));
                if (k != 6) continue;
                if (host >= 0) p->SetParameter(host, p->GetParameter(host) < 0.5 ? 0.9 : 0.1, false);
                else row.set(Fx(*p));
            }
            if (k == 5) shiftedBefore = Fx(*partial).Follower().CurveShift.Offset != 0;
            const std::vector<float> part(in.begin() + 64 * k, in.begin() + 64 * (k + 1));
            const std::vector<float> a = Run(*partial, part, nullptr, 64);
            const std::vector<float> b = Run(*full, part, nullptr, 64);
            for (size_t i = 0; i < a.size(); ++i)
                ASSERT_LE(std::fabs(a[i] - b[i]), 1e-6 * std::fabs(b[i]) + 1e-30) << row.name << ", block " << k;
        }
        EXPECT_TRUE(shiftedBefore) << row.name;
        EXPECT_EQ(Fx(*partial).GetLatency(), Fx(*full).GetLatency()) << row.name;
        ++moved;
    }
    EXPECT_GT(moved, 30);
}

} // namespace
