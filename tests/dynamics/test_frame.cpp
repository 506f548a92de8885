// The processing frame of the dynamics effect: parameters into processor settings, latency,
// the inactive path, link and release-mode changes, and whole blocks through the plug-in's
// ProcessAudio with the real effect.

#include "EffectTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace DynTest;

namespace {

// Stands in for the host: the effect gets the object's address as an opaque pointer and hands it
// back as self, so the static callback can reach the counters. Each of the two notice codes raises
// its own counter and other codes are ignored.
struct CountingHost {
    static intptr_t Call(void* self, int32_t code, ZuVariant*) {
        auto* h = static_cast<CountingHost*>(self);
        if (code == ZuPlugin::HostAttributesChanged) ++h->attributes;
        if (code == ZuPlugin::HostSettingsChanged) ++h->settings;
        return 0;
    }
    int attributes = 0;
    int settings = 0;
};

double Db(double g) { return 20 * std::log10(g); }

} // namespace

// The look-ahead is given in seconds and the latency in whole samples. 0.0015 s is 66.15 samples
// at 44100, reported as 66, and exactly 72 at 48000. The delay line of the channel must have the
// same length, or the reported latency would not match the real delay.
TEST(DynamicsFrame, LookAheadIsTheLatency) {
    struct Case {
        int32_t rate;
        int32_t latency;
    };
    for (const Case c : {Case{44100, 66}, Case{48000, 72}}) {
        Effect fx;
        fx.Record(Effect::LookAhead).f.current = 0.0015;
        fx.StartProcessing(2, c.rate);
        EXPECT_EQ(fx.GetLatency(), c.latency) << c.rate;
        EXPECT_EQ(fx.Channel(0).LookAhead.Length(), c.latency);
    }
}

// The gain goes in before the curve and is taken back after it, divided by the ratio of the first
// stage: 6 dB in at 4 : 1 gives 6 / 4 = 1.5 dB off at the output.
TEST(DynamicsFrame, TempGainIsCompensatedByTheRatio) {
    Effect fx;
    fx.Record(Effect::TempGain).f.current = 6;
    fx.Record(Effect::Ratio1).f.current = 4;
    fx.StartProcessing(2, 48000);
    EXPECT_NEAR(Db(fx.Follower().InputGain), 6, 1e-12);
    EXPECT_NEAR(Db(fx.Follower().OutputGain), -1.5, 1e-12);
    // With the first stage off its ratio no longer counts, so the full 6 dB is taken back although
    // Ratio1 still holds 4.
    fx.processor1On = false;
    fx.gateOn = true; // something stays on, so the curve path runs
    fx.PrepareProcessing();
    EXPECT_NEAR(Db(fx.Follower().OutputGain), -6, 1e-12);
}

// Ratios from 1 up pass through, except that 20 becomes 1.7e308, in effect infinite. Below 1 the
// results follow 1 / (2 - r): 0.5 gives 1 / 1.5, -1 gives 1 / 3 and 0.999 gives 1 / 1.001, so the
// mapping meets 1 without a jump.
TEST(DynamicsFrame, RatioMapping) {
    const double cases[][2] = {{0.5, 1 / 1.5}, {-1, 1.0 / 3}, {20, 1.7e308}, {4, 4}, {1, 1}, {0.999, 1 / 1.001}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(Effect::MapRatio(c[0]), c[1]) << c[0];
}

// Switching off the last active group must clear the follower's state, reset the shape to unity
// and leave only the gains and the dry/wet mix.
TEST(DynamicsFrame, AllGroupsOffIsTheInactiveMix) {
    Effect fx;
    fx.Record(Effect::InputGain).f.current = 6;
    fx.Record(Effect::OutputGain).f.current = -3;
    fx.Record(Effect::DryWet).f.current = 0.5;
    fx.StartProcessing(1, 48000);
    // Nonzero values are planted so that the clearing shows. Channel 3 lies beyond the single
    // channel in use, which proves that the reset covers more than the channels being processed.
    fx.Channel(0).Y = 0.7;
    fx.Channel(3).Detector = 0.2;
    fx.processor1On = false;
    fx.PrepareProcessing();
    EXPECT_TRUE(fx.Follower().Inactive);
    EXPECT_EQ(fx.Channel(0).Y, 0);
    EXPECT_EQ(fx.Channel(3).Detector, 0);
    ASSERT_EQ(fx.LevelShape().Points.Count(), 2);
    EXPECT_EQ(fx.LevelShape().Points[1]->y, 1);
    std::vector<float> in = Sine(256, 48000, 1000, 0.5), out(256);
    // Only the first entry is set and the other fifteen are null, which matches the one channel
    // given to StartProcessing.
    float* ins[16] = {in.data()};
    float* outs[16] = {out.data()};
    fx.Process(nullptr, ins, outs, 256);
    // Dry half plus wet half at the two gains.
    const double g = 0.5 + 0.5 * std::pow(10.0, 3 / 20.0);
    // The gains add up to 6 - 3 = 3 dB on the wet half, so the factor is 0.5 + 0.5 * 1.4125, about
    // 1.206.
    for (int i = 0; i < 256; ++i) EXPECT_NEAR(out[i], in[i] * g, 1e-6) << i;
}

// Full link is a special state for the envelopes. Dropping below 1 spreads channel 0's Y to the
// other channels, reaching 1 zeroes the others and keeps channel 0, and a move that stays below 1
// touches nothing.
TEST(DynamicsFrame, LinkCrossingOne) {
    Effect fx;
    fx.StartProcessing(8, 48000);
    for (int c = 0; c < 8; ++c) fx.Channel(c).Y = 0.1 * (c + 1);
    fx.Record(Effect::LinkChannels).f.current = 0.9;
    fx.PrepareProcessing();
    for (int c = 1; c < 8; ++c) EXPECT_EQ(fx.Channel(c).Y, fx.Channel(0).Y) << c;
    // Distinct values again, since after the copy all channels are equal and a second, unwanted
    // copy would go unnoticed.
    for (int c = 0; c < 8; ++c) fx.Channel(c).Y = 0.1 * (c + 1);
    fx.Record(Effect::LinkChannels).f.current = 0.8; // no crossing: nothing copied
    fx.PrepareProcessing();
    EXPECT_DOUBLE_EQ(fx.Channel(5).Y, 0.6);
    fx.Record(Effect::LinkChannels).f.current = 1;
    fx.PrepareProcessing();
    EXPECT_DOUBLE_EQ(fx.Channel(0).Y, 0.1);
    for (int c = 1; c < 8; ++c) EXPECT_EQ(fx.Channel(c).Y, 0) << c;
}

// AutoSpeed is enabled for release modes 1 and 2 and disabled for 0 and 3. The host is told once
// per change of mode, not per block.
TEST(DynamicsFrame, ReleaseModeEnablesAutoSpeedOnce) {
    Effect fx;
    CountingHost host;
    fx.SetHost(&host, &CountingHost::Call);
    fx.StartProcessing(2, 48000);
    const ZuPluginParameter& speed = fx.Record(Effect::AutoSpeed);
    EXPECT_FALSE(speed.HasFlag(ZuPluginParameter::FlagEnabled));
    // StartProcessing may already have sent notices, so counting begins after it.
    host.attributes = 0;
    struct Step {
        int32_t mode;
        bool enabled;
        int notices;
    };
    // The step from 1 to 2 and the one from 3 to 0 leave the flag as it was and still add a
    // notice, so the mode is what is compared. Repeating a mode adds none.
    const Step steps[] = {{1, true, 1}, {1, true, 1}, {2, true, 2}, {3, false, 3}, {0, false, 4}, {0, false, 4}};
    for (const Step& s : steps) {
        fx.Record(Effect::ReleaseMode).e.current = s.mode;
        fx.PrepareProcessing();
        EXPECT_EQ(speed.HasFlag(ZuPluginParameter::FlagEnabled), s.enabled) << s.mode;
        EXPECT_EQ(host.attributes, s.notices) << s.mode;
        EXPECT_EQ(fx.Follower().AttackRelease.ReleaseMode, s.mode);
    }
    // A new SetProcessing decides again.
    fx.StartProcessing(2, 48000);
    // The mode is still 0 here, yet a fifth notice arrives: a restart forgets the mode last seen.
    EXPECT_EQ(host.attributes, 5);
}

TEST(DynamicsFrame, CustomShapeReleaseThreshold) {
    Effect fx;
    fx.customShapeOn = true;
    ZuEnvelope& e = fx.LevelShape();
    e.Points.RemoveAll();
    e.AddEndPoints(0, 1);
    // (0.2, 1e-11): squared y 1e-22 is not above 1e-20; (0.5, 0.3) is the first that is.
    e.Points.InsertAt(1, new ZuEnvelope::Point(0.2, 1e-11, 0));
    e.Points.InsertAt(2, new ZuEnvelope::Point(0.5, 0.3, 0));
    fx.StartProcessing(1, 48000);
    EXPECT_DOUBLE_EQ(fx.Follower().AttackRelease.Block[4], 0.25);
    // The drawn shape stays as drawn.
    EXPECT_EQ(e.Points.Count(), 4);
    // Automatic: the lowest stage threshold.
    fx.customShapeOn = false;
    fx.PrepareProcessing();
    EXPECT_DOUBLE_EQ(fx.Follower().AttackRelease.Block[4], 0.25); // threshold 0.5 squared
}

// A filter at the edge of its range counts as off. The low pass is idle at 19999.5 and active at
// 19998; the high pass is idle at 20.5 and active at 22. Both frequency parameters hold the log10
// of the frequency.
TEST(DynamicsFrame, SideChainSettingsFromTheParameters) {
    struct Case {
        double maximal, minimal, resonance;
        bool enabled, lowPass, highPass;
        double q;
    };
    // The first four q values fit 0.1 + 10 * r^3: a resonance of 0.5 gives 0.1 + 1.25 = 1.35. In
    // the last row both frequencies would switch their filters on, but the disabled side chain
    // keeps them off and q at 0.707.
    const Case cases[] = {
        {19999.5, 20, 0.5, true, false, false, 1.35},  {19998, 20, 0, true, true, false, 0.1},
        {20000, 20.5, 1, true, false, false, 10.1},   {20000, 22, 0.5, true, false, true, 1.35},
        {1000, 200, 0.5, false, false, false, 0.707},
    };
    for (const Case& c : cases) {
        Effect fx;
        fx.Follower().SideChain.Enabled = c.enabled;
        fx.Record(Effect::Maximal).f.current = std::log10(c.maximal);
        fx.Record(Effect::Minimal).f.current = std::log10(c.minimal);
        fx.Record(Effect::Resonance).f.current = c.resonance;
        fx.StartProcessing(2, 48000);
        const BriscaFollower::SideChainFilter& s = fx.Follower().SideChain;
        EXPECT_EQ(s.LowPassActive, c.lowPass) << c.maximal;
        EXPECT_EQ(s.HighPassActive, c.highPass) << c.minimal;
        EXPECT_NEAR(s.Resonance, c.q, 1e-12) << c.resonance;
    }
}

// A stored delay is text in samples and may hold anything. It is limited to between 0 and one
// second at the current rate, with 44100 as the ceiling until a rate has been set.
TEST(DynamicsFrame, StoredLookAheadIsClamped) {
    struct Case {
        const char* text;
        int32_t rate; // 0: before processing starts
        int32_t latency;
    };
    // 9000000000 does not fit in 32 bits, so it must end at the ceiling and not wrap to some other
    // number. 300 and 47999 lie within the limits and pass unchanged.
    const Case cases[] = {{"-5", 0, 0}, {"99999999", 0, 44100}, {"300", 0, 300},
                          {"-2147483648", 48000, 0}, {"9000000000", 48000, 48000}, {"47999", 48000, 47999}};
    for (const Case& c : cases) {
        Effect fx;
        if (c.rate > 0) fx.SetProcessing(2, c.rate);
        ZuXMLItem item;
        item.SetName("settings");
        item.SetAttribute("LookAheadDelay", c.text);
        fx.LoadSettings(ZuStoreContext{false, &item});
        EXPECT_EQ(fx.GetLatency(), c.latency) << c.text;
    }
}

// Metering work depends on an attached editor: before one is set the meters stay at 0, while it is
// open ProcessUpdate hands it the graph, and after CloseEditor nothing more reaches it.
TEST(DynamicsFrame, MetersOnlyWhileAnEditorIsOpen) {
    struct Editor : ZuGraphEditorLink {
        void SetGraph(ZuGraph* g) override {
            graph = g;
            ++handed;
        }
        void InvalidateAsync() override { ++repaints; }
        ZuGraph* graph = nullptr;
        int handed = 0;
        int repaints = 0;
    } editor;
    Effect fx;
    fx.StartProcessing(2, 48000);
    // 750 Hz at 48000 is 64 samples a period, so one block of 256 holds four whole periods and the
    // full peak can be expected in a single update.
    std::vector<float> silence(256, 0.0f), full = Sine(256, 48000, 750, 1.0), out0(256), out1(256);
    float* ins[16] = {silence.data(), silence.data()};
    float* outs[16] = {out0.data(), out1.data()};
    fx.Process(nullptr, ins, outs, 256);
    fx.ProcessUpdate();
    EXPECT_EQ(fx.FastMeter(0).value, 0); // no editor: nothing fed

    fx.SetEditorShapeControl(&editor);
    fx.PrepareProcessing();
    EXPECT_EQ(editor.repaints, 1);
    fx.Process(nullptr, ins, outs, 256);
    fx.ProcessUpdate();
    EXPECT_EQ(editor.graph, &fx.LevelGraph());
    // Silence shows as empty ranges, not as undefined values.
    EXPECT_EQ(fx.OutputRangeA(0).startSource.Get(), 0);
    EXPECT_EQ(fx.OutputRangeA(0).endSource.Get(), 0);
    EXPECT_EQ(fx.OutputRangeB(1).startSource.Get(), 0);
    EXPECT_DOUBLE_EQ(fx.GainReductionRange(0).startSource.Get(), 1 + 1e-7);

    // Only the first channel becomes loud; the second input stays on the silent buffer.
    ins[0] = full.data();
    fx.Process(nullptr, ins, outs, 256);
    fx.ProcessUpdate();
    EXPECT_NEAR(fx.OutputRangeA(0).startSource.Get(), 1, 1e-6);
    EXPECT_NEAR(fx.GetOutputHold(0), 1, 1e-6);
    EXPECT_LE(fx.GetGainReductionHold(0), 1.0);

    fx.CloseEditor(nullptr);
    // Taken after the close, so a graph handed over by the closing itself would not count as a
    // later one.
    const int handed = editor.handed;
    fx.Process(nullptr, ins, outs, 256);
    fx.ProcessUpdate();
    fx.UpdateChannelMeters();
    EXPECT_EQ(editor.handed, handed);
}

// Adds nothing to the fixture; it gives the tests that run the whole plug-in their own suite name.
class DynamicsEndToEnd : public PluginTest {};

// Bypassing the stages must not change the timing, or the host's delay compensation would be off:
// 0.002 s at 48000 stays 96 samples with the stage off and on.
TEST_F(DynamicsEndToEnd, InactiveLatencyDelaysTheOutput) {
    auto p = Make(48000);
    SetValue(*p, Effect::LookAhead, 0.002);
    SetChoice(*p, Effect::Processor1Group, 0, 1);
    const std::vector<float> in = Sine(4096, 48000, 440, 0.5);
    const std::vector<float> out = Run(*p, in);
    const int32_t latency = p->GetHostLatency();
    EXPECT_EQ(latency, 96);
    EXPECT_TRUE(Fx(*p).Follower().Inactive);
    // Ends at 4096 - latency because the last 96 input samples have not yet come out.
    for (int i = 0; i < 4096 - latency; ++i) ASSERT_NEAR(out[i + latency], in[i], 1e-6) << i;
    // Switching a stage on again keeps the same delay.
    SetChoice(*p, Effect::Processor1Group, 1, 1);
    Run(*p, in);
    EXPECT_EQ(p->GetHostLatency(), 96);
}

// With default parameters the plug-in must be transparent. The noise comes from a fixed seed, so
// every run sees the same samples.
TEST_F(DynamicsEndToEnd, DefaultsLeaveTheSignal) {
    auto p = Make(48000);
    std::vector<float> in(9600);
    uint32_t seed = 7;
    for (float& v : in) {
        seed = seed * 1664525u + 1013904223u;
        // The upper 24 bits divided by 2^24 give 0 up to just under 1, so the samples lie from
        // -0.5 to just under 0.5.
        v = static_cast<float>((seed >> 8) * (1.0 / 16777216.0) - 0.5);
    }
    // Blocks of 300 samples split the input into 32 whole blocks.
    const std::vector<float> out = Run(*p, in, nullptr, 300);
    for (size_t i = 0; i < in.size(); ++i) ASSERT_NEAR(out[i], in[i], 2e-6 * std::fabs(in[i]) + 1e-9) << i;
}

namespace {

// The curve's output level for an input RMS level, from the level shape's points (square
// roots of amplitudes) interpolated in the domain of the shape mode.
double CurveDb(const ZuEnvelope& shape, int32_t mode, double levelDb) {
    const double a = std::pow(10.0, levelDb / 20);
    // Takes a square root of an amplitude to the axis on which the curve is straight. For 0.5 that
    // is 0.25 in mode 0, 0.5 in mode 1 and log10(0.25) in mode 2, where the floor of 1e-30 keeps
    // zero finite.
    auto domain = [&](double sqrtAmplitude) {
        const double amp = sqrtAmplitude * sqrtAmplitude;
        if (mode == 0) return amp;
        if (mode == 1) return sqrtAmplitude;
        return std::log10(std::max(amp, 1e-30));
    };
    // The way back leads to the amplitude, not to its square root, hence the square in mode 1.
    auto back = [&](double d) {
        if (mode == 0) return d;
        if (mode == 1) return d * d;
        return std::pow(10.0, d);
    };
    const double x = domain(std::sqrt(a));
    for (int32_t i = 0; i + 1 < shape.Points.Count(); ++i) {
        const double x0 = domain(shape.Points[i]->x), x1 = domain(shape.Points[i + 1]->x);
        // Both ends are inclusive, so a level exactly on a point, such as 0 dB at x = 1, still
        // finds a segment.
        if (x < x0 || x > x1) continue;
        const double y0 = domain(shape.Points[i]->y), y1 = domain(shape.Points[i + 1]->y);
        return 20 * std::log10(back(y0 + (y1 - y0) * (x - x0) / (x1 - x0)));
    }
    // A level outside the points counts as unchanged.
    return levelDb;
}

} // namespace

// In mode 2 segments are straight in decibels, so the textbook law holds: -8 dB gives -20 + 12 / 4
// = -17. In the other modes the same points are joined on another axis and the result bends away
// from it, about -17.5 dB in mode 1, so CurveDb supplies the expected value.
TEST_F(DynamicsEndToEnd, CompressorLawPerShapeMode) {
    for (int32_t mode : {2, 1, 0}) {
        for (double level : {-30.0, -20.0, -14.0, -8.0, -3.0, 0.0}) {
            // A new plug-in for each level, so no envelope carries over from the level before.
            auto p = Make(48000);
            SetChoice(*p, Effect::ShapeMode, mode, 3);
            SetValue(*p, Effect::KneeSize1, 0);
            SetValue(*p, Effect::Threshold1, std::sqrt(0.1));
            SetValue(*p, Effect::Ratio1, 4);
            SetValue(*p, Effect::RMSLength, 0.1);
            SetValue(*p, Effect::Attack, 0.01);
            SetValue(*p, Effect::Release, 0.1);
            const int n = 96000;
            // A sine of that RMS level.
            const std::vector<float> in = Sine(n, 48000, 1000, std::pow(10.0, level / 20) * std::sqrt(2.0));
            const std::vector<float> out = Run(*p, in);
            // Only the second half is measured; by then the 0.1 s detector and release have
            // settled.
            const double got = RmsDb(out, n / 2);
            if (mode == 2) {
                const double want = level <= -20 ? level : -20 + (level + 20) / 4;
                EXPECT_NEAR(got, want, 0.01) << "mode " << mode << " level " << level;
            } else {
                EXPECT_NEAR(got, CurveDb(Fx(*p).LevelShape(), mode, level), 0.02) << "mode " << mode << " level " << level;
            }
        }
    }
}

TEST_F(DynamicsEndToEnd, SecondaryInputDrivesTheGain) {
    const int n = 96000;
    const std::vector<float> main = Sine(n, 48000, 1000, std::pow(10.0, -30 / 20.0) * std::sqrt(2.0));
    const std::vector<float> side = Sine(n, 48000, 300, std::sqrt(2.0)); // 0 dB RMS
    struct Case {
        bool group, secondary;
        double want;
    };
    // 0 dB through threshold -20 at 4 : 1 is -15 dB: 15 dB of reduction on the main signal.
    const Case cases[] = {{true, true, -45}, {false, true, -30}, {true, false, -30}};
    for (const Case& c : cases) {
        auto p = Make(48000);
        SetChoice(*p, Effect::ShapeMode, 2, 3);
        SetValue(*p, Effect::KneeSize1, 0);
        SetValue(*p, Effect::Threshold1, std::sqrt(0.1));
        SetValue(*p, Effect::Ratio1, 4);
        SetValue(*p, Effect::RMSLength, 0.1);
        SetChoice(*p, Effect::SideChainGroup, c.group ? 1 : 0, 1);
        SetChoice(*p, Effect::UseSecondary, c.secondary ? 1 : 0, 1);
        const std::vector<float> out = Run(*p, main, &side);
        EXPECT_NEAR(RmsDb(out, n / 2), c.want, 0.05) << c.group << c.secondary;
    }
}

// The latency a new look-ahead gives is there as soon as the host sets it, before any block
// prepares the processor, so a format adapter can tell the host at once.
TEST_F(DynamicsEndToEnd, ANewLookAheadIsTheLatencyBeforeTheNextBlock) {
    auto p = Make(48000);
    Run(*p, std::vector<float>(1024, 0.1f));
    EXPECT_EQ(p->GetHostLatency(), 0);
    SetValue(*p, Effect::LookAhead, 0.01);
    EXPECT_EQ(p->GetHostLatency(), 480);
    // Checked before the next run on purpose: the reported latency is already 480 while the delay
    // line still has its old length.
    EXPECT_EQ(Fx(*p).Channel(0).LookAhead.Length(), 0);  // the block takes it up
    Run(*p, std::vector<float>(1024, 0.1f));
    EXPECT_EQ(Fx(*p).Channel(0).LookAhead.Length(), 480);
    EXPECT_EQ(p->GetHostLatency(), 480);
}

// Zeros in, side-chain filter on: exact zeros out in each shape mode, and the host's side-chain
// buffers keep their zeros (the guard lives in the filters' own copy).
TEST_F(DynamicsEndToEnd, SilenceStaysSilenceWithTheSideChainFilterOn) {
    for (int32_t mode = 0; mode < 3; ++mode) {
        for (bool secondary : {false, true}) {
            // The trace number joins both loop values: 21 is mode 2 with the secondary input.
            SCOPED_TRACE(mode * 10 + secondary);
            auto p = Make(48000);
            SetChoice(*p, Effect::ShapeMode, mode, 3);
            SetChoice(*p, Effect::SideChainGroup, 1, 1);
            // 200 Hz is well above the lower edge, so the high pass really runs.
            SetValue(*p, Effect::Minimal, std::log10(200.0));
            SetChoice(*p, Effect::UseSecondary, secondary ? 1 : 0, 1);
            const std::vector<float> zeros(48000, 0.0f);
            const std::vector<float> out = Run(*p, zeros, secondary ? &zeros : nullptr);
            size_t nonzero = 0;
            // A result that is not a number also differs from zero and is counted.
            for (float v : out) nonzero += v != 0.0f;
            EXPECT_EQ(nonzero, 0u);
        }
    }
}
