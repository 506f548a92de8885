// Host automation of the level shape's points (the effect's smoothed parameters) in long blocks:
// the frame ramps a point over the block's sub-blocks, and each sub-block must be processed with
// the point where the ramp has it. The effect's records are not smoothed: they step at the edge.

#include "tests/dynamics/EffectTestSupport.h"

#include "plugin/state/ZuSpecialParameterAdapters.h"

namespace DynTest {
namespace {

constexpr float kLevel = 0.5f;
constexpr int32_t kLong = 512;

class DynamicsShapeRamps : public PluginTest {
protected:
    // A custom-shape plug-in whose gain follows a constant input at once: no attack, the
    // shortest release, peak detection. Left settled on that input.
    static std::unique_ptr<Plugin> MakeCustom() {
        auto p = Make(48000);
        SetHost(*p, Effect::Attack, 0);
        SetHost(*p, Effect::Release, 0);
        SetHost(*p, Effect::RMSLength, 0);
        Fx(*p).customShapeOn = true;
        SetValue(*p, Effect::OutputGain, 0); // asks for the prepare that takes the custom shape up
        Run(*p, std::vector<float>(4096, kLevel));
        return p;
    }
    // The host index of the level shape's last point's Y (a point that moves).
    static int32_t EndPointY(Plugin& p) {
        for (int32_t i = 0; i < p.GetParameterCount(); ++i) {
            int32_t local = 0;
            if (dynamic_cast<ZuParameterAdapters::ParameterEnvelopeGraph*>(p.FindAutomationAdapter(i, &local)))
                return i - local + 4 + ZuParameterAdapters::ParameterEnvelopeGraphBaseDefines::ValueY;
        }
        return -1;
    }
    static std::vector<double> Gains(Plugin& p, int32_t block) {
        const std::vector<float> out = Run(p, std::vector<float>(static_cast<size_t>(block), kLevel), nullptr, block);
        std::vector<double> g(out.size());
        for (size_t i = 0; i < out.size(); ++i) g[i] = out[i] / kLevel;
        return g;
    }
};

TEST_F(DynamicsShapeRamps, ALongBlockRampsAPointAndEverySubBlockIsProcessedWithItsStep) {
    auto p = MakeCustom();
    const int32_t y = EndPointY(*p);
    ASSERT_GE(y, 0);
    const double from = p->GetParameter(y), to = from * 0.5;
    const double before = Gains(*p, 64).back();

    p->SetParameter(y, to, false);
    const std::vector<double> ramp = Gains(*p, kLong);
    const int32_t sub = p->GetInterpolationBlockLimit();
    ASSERT_GT(sub, 1);
    ASSERT_LT(sub, kLong);
    const int32_t steps = kLong / sub;
    const std::vector<double> after = Gains(*p, kLong);
    EXPECT_DOUBLE_EQ(p->GetParameter(y), to) << "the host reads the target throughout";

    // The reference: the values the ramp passes through, each set in a block short enough to
    // take it at once.
    auto q = MakeCustom();
    for (int32_t k = 0; k <= steps; ++k) {
        const double v = k == steps ? to : from + (to - from) * k * sub / kLong;
        q->SetParameter(y, v, false);
        const std::vector<double> g = Gains(*q, sub);
        EXPECT_NEAR(g.front(), g.back(), 1e-7) << "a short block takes the value at once, step " << k;
        if (k == 0) {
            EXPECT_NEAR(g.back(), before, 1e-7);
        }
        const double* seen = k == steps ? after.data() : ramp.data() + k * sub;
        for (int32_t i = 0; i < sub; ++i) ASSERT_NEAR(seen[i], g.back(), 1e-6) << "step " << k << " sample " << i;
    }
    // A ramp, not a step: every sub-block lowers the gain.
    for (int32_t k = 1; k < steps; ++k) EXPECT_LT(ramp[k * sub], ramp[(k - 1) * sub] - 1e-4) << k;
    EXPECT_GT(ramp.front() - after.back(), 0.2);
}

TEST_F(DynamicsShapeRamps, TheEffectsRecordsStepAtTheBlockEdge) {
    // Neither gain is smoothed: a change in a long block holds for
    // the whole block, and no sub-block of it is ramped.
    auto p = Make(48000);
    SetHost(*p, Effect::Attack, 0);
    SetHost(*p, Effect::Release, 0);
    SetHost(*p, Effect::RMSLength, 0);
    Run(*p, std::vector<float>(4096, kLevel));
    struct Case {
        int32_t record;
        double value;
    };
    for (const Case& c : {Case{Effect::OutputGain, -12.0}, Case{Effect::InputGain, 6.0}}) {
        const std::vector<double> still = Gains(*p, kLong);
        SetValue(*p, c.record, c.value);
        const std::vector<double> g = Gains(*p, kLong);
        EXPECT_GT(std::fabs(g.front() - still.back()), 0.05) << c.record;
        for (int32_t i = 0; i < kLong; ++i) ASSERT_NEAR(g[i], g.front(), 1e-6) << c.record << " sample " << i;
    }
}

// The automatic shape is drawn from the thresholds: its points change with them, and a ramp of
// the points would be drawn over at every prepare, so the frame does not ramp them. A threshold
// change in a long block gives the samples of a frame that never ramps, and the host reads the
// new shape's points once the block is done.
TEST_F(DynamicsShapeRamps, AThresholdChangeInALongBlockGivesTheSamplesOfAnUnrampedFrame) {
    auto make = [](bool ramps) {
        auto p = Make(48000);
        // Without the sub-block limit below the block, the frame never ramps.
        if (!ramps) p->SetMaxLFOBlockSize(kLong);
        SetValue(*p, Effect::Threshold1, 0.3);
        Run(*p, Sine(4096, 48000, 440, 0.5), nullptr, kLong);
        return p;
    };
    auto p = make(true), whole = make(false);
    ASSERT_LT(p->GetMaxLFOBlockSize(), kLong);
    const int32_t first = EndPointY(*p) - 4 - 1;
    ASSERT_GE(first, 0);
    const std::vector<float> in = Sine(kLong, 48000, 440, 0.5);
    std::vector<double> before;
    for (int32_t i = 0; i < 20; ++i) before.push_back(p->GetParameter(first + i));
    for (const double t : {0.1, 0.5, 0.2}) {
        for (Plugin* q : {p.get(), whole.get()}) SetValue(*q, Effect::Threshold1, t);
        const std::vector<float> a = Run(*p, in, nullptr, kLong), b = Run(*whole, in, nullptr, kLong);
        EXPECT_EQ(a, b) << t;
        std::vector<double> points;
        for (int32_t i = 0; i < 20; ++i) {
            points.push_back(p->GetParameter(first + i));
            EXPECT_EQ(points.back(), whole->GetParameter(first + i)) << t << " " << i;
        }
        EXPECT_NE(points, before) << "the shape moves with the threshold " << t;
        before = points;
    }
}

} // namespace
} // namespace DynTest
