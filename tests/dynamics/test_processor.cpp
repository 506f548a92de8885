/*
 * Checks the level follower at three depths: step functions alone, release-mode hooks under a held
 * level, and whole blocks through ProcessBlock; a last test covers the search for oversized
 * samples. HeldLevel and Instant each pair a Settings with a Rig, and their constructors build a
 * curve, set the follower's fields and call Apply before the first block. What passes from block
 * to block sits in the rig's channel states, so tests that feed several blocks check that
 * carry-over too. Expected values come from closed formulas, from delayed or scaled input, or from
 * a second run on a signal prepared to need the same gain.
 */
#include "DynamicsTestSupport.h"
#include "tests/dsp/AllocationCounter.h"
#include "tests/vecprim/FakeCpu.h"
#include "vecprim/VecDispatch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

using ARP = BriscaFollower::ZuAttackReleaseProcessor;
using DynTest::Rig;

TEST(FollowerSteps, AttackZeroJumpsAndGeometricApproach) {
    struct Case {
        const char* name;
        ARP::StepFunction step;
    };
    const Case jumps[] = {{"linear", &ARP::StepLinear},
                          {"logarithmic", &ARP::StepLogarithmic},
                          {"power", &ARP::StepPower},
                          {"root", &ARP::StepRoot}};
    for (const Case& c : jumps) {
        BriscaFollower::ChannelState s;
        s.Y = 0.01;
        // A coefficient of 0 keeps nothing of the old value, so a single step has to land on the
        // target in each of the four shapes.
        c.step(s, 0.7, 0.0);
        EXPECT_NEAR(s.Y, 0.7, 1e-14) << c.name;
    }
    // x + (y0 - x) q^n, and the same in ln y for the logarithmic step.
    const double x = 0.2, y0 = 0.9, q = 0.97;
    // After one step the linear follower is at 0.2 + 0.7 * 0.97 = 0.879, while the logarithmic
    // one, moving by the same share in ln y, is at about 0.860.
    BriscaFollower::ChannelState lin, log;
    lin.Y = log.Y = y0;
    for (int n = 1; n <= 200; ++n) {
        ARP::StepLinear(lin, x, q);
        ARP::StepLogarithmic(log, x, q);
        EXPECT_NEAR(lin.Y, x + (y0 - x) * std::pow(q, n), 1e-12);
        EXPECT_NEAR(std::log(log.Y), std::log(x) + (std::log(y0) - std::log(x)) * std::pow(q, n), 1e-12);
    }
}

TEST(FollowerSteps, ShapeNames) {
    EXPECT_EQ(ARP::ParseMode(ZuString("Custom (logarithmic)")), 7);
    EXPECT_EQ(ARP::ParseMode(ZuString("Slowest")), 0);
    // An empty name and "fast" both give 3, so a result of 3 doesn't prove that the name was
    // recognised.
    EXPECT_EQ(ARP::ParseMode(ZuString("")), 3);
    EXPECT_EQ(ARP::ParseMode(ZuString("fast")), 3);
    EXPECT_EQ(ARP::ParseMode(ZuString("Quick")), 3);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(ARP::ParseMode(ARP::ModeName(i)), i);
    // Indexes outside 0 to 7 give an empty name, which parses as 3; the round trip above therefore
    // holds only inside that range.
    EXPECT_TRUE(ARP::ModeName(8).IsEmpty());
    EXPECT_TRUE(ARP::ModeName(-1).IsEmpty());
}

// A processor that follows a constant level: the release-mode hooks see y = level.
struct HeldLevel {
    // At 1000 Hz one sample lasts 1 ms, so times convert to samples by eye: an attack of 0.004 s
    // is 4 samples with the coefficient exp(-1/4). The curve is built from no stages, as these
    // tests look at the follower's state and not at the gain.
    HeldLevel(int releaseMode, double attack, double release, double threshold = 0.3) {
        s.SampleRate = 1000;
        s.Attack = attack;
        s.Release = release;
        s.ReleaseThreshold = threshold;
        s.ReleaseMode = releaseMode;
        BriscaFollower::BuildAutomaticCurve(nullptr, 0, nullptr, s.Curve1, 0, false);
        rig.follower.Inactive = false;
        rig.Apply(s);
    }
    void Feed(double level, int n, int block = 7) {
        std::vector<float> v;
        for (int at = 0; at < n; at += block) {
            // The last block takes what is left: 20000 samples in blocks of 7 make 2857 full
            // blocks and one of a single sample. As 7 doesn't divide 16, the hooks fall at
            // shifting places within the blocks.
            const int len = std::min(block, n - at);
            // Follow is fed power, so a level of 0.9 goes in as 0.81. The buffer is filled again
            // for each block, so nothing that Follow may leave in it reaches the next one.
            v.assign(len, static_cast<float>(level * level));
            rig.follower.AttackRelease.Follow(*rig.states[0], v.data(), len);
        }
    }
    BriscaFollower::Settings s;
    Rig rig;
};

TEST(ReleaseModes, AutomaticClimbsToReleaseAndFallsToAttack) {
    for (int mode : {1, 2}) {
        HeldLevel h(mode, 0.004, 0.5);
        h.Feed(0.9, 20000);
        // AutomaticReleaseTime is held in milliseconds while the settings are in seconds, hence
        // the factor 1000: 0.5 s reads as 500.
        EXPECT_NEAR(h.rig.states[0]->AutomaticReleaseTime, 1000 * 0.5, 1e-9) << mode;
        h.Feed(0.01, 40000);
        EXPECT_NEAR(h.rig.states[0]->AutomaticReleaseTime, 1000 * 0.004, 1e-9) << mode;
        EXPECT_NEAR(h.rig.states[0]->ReleaseCoefficient, std::exp(-1 / 4.0), 1e-12) << mode;
        // An attack below 1 ms counts as 1 ms.
        HeldLevel fast(mode, 0.0, 0.5);
        fast.Feed(0.01, 40000);
        EXPECT_NEAR(fast.rig.states[0]->AutomaticReleaseTime, 1.0, 1e-9) << mode;
    }
}

TEST(ReleaseModes, OptoAtFullScaleAndBelowThreshold) {
    HeldLevel h(5, 0.004, 0.5);
    h.Feed(1.0, 2000);
    EXPECT_NEAR(h.rig.states[0]->ReleaseCoefficient, std::exp(-1 / (0.004 * 1000)), 1e-9);
    // A level of 0.2 is under the default threshold of 0.3, where the full release time applies.
    // The 6000 samples are 6 s, twelve release times, which gives Y time to fall from 1.
    h.Feed(0.2, 6000);
    EXPECT_NEAR(h.rig.states[0]->ReleaseCoefficient, std::exp(-1 / (0.5 * 1000)), 1e-9);
    // Linear 2 reaches the release time at full scale.
    HeldLevel l2(4, 0.004, 0.5);
    l2.Feed(1.0, 2000);
    EXPECT_NEAR(l2.rig.states[0]->ReleaseCoefficient, std::exp(-1 / (0.5 * 1000)), 1e-9);
}

TEST(ReleaseModes, HooksActEverySixteenthSampleAcrossBlocks) {
    HeldLevel h(3, 0.004, 0.5);
    h.rig.states[0]->ReleaseCoefficient = -1; // marks "not yet set"
    std::vector<int> changes;
    double last = -1;
    for (int i = 0; i < 80; ++i) {
        // Blocks of one sample each: the counter lives in the channel.
        h.Feed(i % 2 ? 0.9 : 0.5, 1, 1);
        const double q = h.rig.states[0]->ReleaseCoefficient;
        // The number recorded is the count of samples fed so far, so a first entry of 16 means
        // that the hook waits for the sixteenth sample and doesn't act on the first.
        if (q != last) changes.push_back(i + 1);
        last = q;
    }
    EXPECT_EQ(changes, (std::vector<int>{16, 32, 48, 64, 80}));
}

TEST(ReleaseModes, ThresholdAtFullScaleKeepsReleaseFinite) {
    // T = 1 made 1 - T vanish: the coefficient became 1 or NaN and the follower stuck.
    for (int mode : {3, 4, 5}) {
        HeldLevel h(mode, 0.004, 0.05, 1.0);
        h.Feed(4.0, 512); // above full scale through the input gain
        const double q = h.rig.states[0]->ReleaseCoefficient;
        EXPECT_TRUE(std::isfinite(q)) << mode;
        EXPECT_LT(q, 1.0) << mode;
        // The silence gives Y 4096 samples to leave the level of 4; with a coefficient of 1 it
        // would stay there, and with NaN it would fail the finite check.
        h.Feed(0.0, 4096);
        EXPECT_TRUE(std::isfinite(h.rig.states[0]->Y)) << mode;
        EXPECT_LT(h.rig.states[0]->Y, 4.0) << mode;
    }
}

// A compressor with instant attack and release on the peak detector.
struct Instant {
    // With attack and release at 0 the gain at a sample depends on that sample's detector value
    // alone, so tests can divide output by input and compare gains sample by sample. Link and
    // LookAheadLength are set before Apply because Apply is what sizes the delay.
    explicit Instant(double link = 1.0, int lookAhead = 0, int shapeMode = 0) {
        s.SampleRate = 48000;
        s.Attack = 0;
        s.Release = 0;
        s.ShapeMode = shapeMode;
        DynTest::Compressor(s, 0.1, 4);
        rig.follower.Inactive = false;
        rig.follower.Link = link;
        rig.follower.LookAheadLength = lookAhead;
        rig.Apply(s);
    }
    // Takes up to eight channels, all as long as the first. Passing the same vectors as input and
    // output processes in place.
    void Run(std::vector<std::vector<float>>& in, std::vector<std::vector<float>>& out) {
        const int C = static_cast<int>(in.size());
        float* ip[8];
        float* op[8];
        for (int c = 0; c < C; ++c) ip[c] = in[c].data(), op[c] = out[c].data();
        rig.follower.ProcessBlock(ip, op, nullptr, static_cast<int32_t>(in[0].size()), C, rig.states);
    }
    BriscaFollower::Settings s;
    Rig rig;
};

TEST(Processor, LookAheadDelaysSignalButNotGain) {
    const int N = 32;
    Instant p(1.0, N);
    std::vector<std::vector<float>> in(1, std::vector<float>(256, 0.001f)), out(1, std::vector<float>(256));
    // The loud samples 100 to 139 leave the delay of 32 at 132 to 171, while the gain is reduced
    // at 100 to 139. The checks below look at the edges of both stretches.
    for (int i = 100; i < 140; ++i) in[0][i] = 0.9f;
    p.Run(in, out);
    EXPECT_EQ(out[0][N - 1], 0.0f);
    EXPECT_NEAR(out[0][N], 0.001f, 1e-6);
    // The gain falls as the loud stretch enters, N samples before it comes out...
    EXPECT_NEAR(out[0][99] / 0.001f, 1.0f, 1e-5);
    const float reduced = out[0][100] / 0.001f;
    EXPECT_LT(reduced, 0.5f);
    EXPECT_NEAR(out[0][100 + N - 1] / 0.001f, reduced, 1e-5);
    // ...and the stretch comes out N samples late, under that gain until the input is
    // quiet again, then at full level.
    EXPECT_NEAR(out[0][100 + N] / 0.9f, reduced, 1e-5);
    // Output 171 carries input 139, but its gain comes from input 171, which is quiet, so the last
    // loud samples pass unreduced.
    EXPECT_NEAR(out[0][139 + N], 0.9f, 1e-6);
    EXPECT_NEAR(out[0][140 + N], 0.001f, 1e-6);

    // In place: the detector still reads the undelayed input.
    Instant q(1.0, N);
    std::vector<std::vector<float>> buf = in;
    q.Run(buf, buf);
    for (int i = 0; i < 256; ++i) EXPECT_NEAR(buf[0][i], out[0][i], 1e-9) << i;

    // A new length stretches what the delay holds.
    p.s.Curve1.Points.RemoveAll();
    DynTest::Compressor(p.s, 0.1, 4);
    p.rig.follower.LookAheadLength = 2 * N;
    p.rig.Apply(p.s);
    // Apply alone brings the delay to its new length, here 64 and then 0, without a block having
    // to run.
    EXPECT_EQ(p.rig.states[0]->LookAhead.Length(), 2 * N);
    p.rig.follower.LookAheadLength = 0;
    p.rig.Apply(p.s);
    EXPECT_EQ(p.rig.states[0]->LookAhead.Length(), 0);
}

// The arguments are fixed, so repeated calls give the same signals; the comparison of processor
// levels relies on that.
std::vector<std::vector<float>> TwoChannels(int n) {
    return {DynTest::Bursts(n, 11), DynTest::Bursts(n, 12, 0.3)};
}

TEST(Processor, FullLinkSharesOneGainFromTheMeanPower) {
    Instant p(1.0);
    auto in = TwoChannels(2000);
    auto out = in;
    p.Run(in, out);
    // The same gain block for both channels...
    std::vector<float> mean(2000);
    for (int i = 0; i < 2000; ++i) {
        const double a = in[0][i], b = in[1][i];
        // Samples close to zero are skipped, since rounding would dominate the quotient that
        // stands for the gain.
        if (std::fabs(a) > 1e-4 && std::fabs(b) > 1e-4) {
            EXPECT_NEAR(out[0][i] / a, out[1][i] / b, 1e-5);
        }
        // The level whose square is the mean of both powers: 0.6 and 0.2 give sqrt((0.36 + 0.04) /
        // 2), about 0.447.
        mean[i] = static_cast<float>(std::sqrt((a * a + b * b) / 2));
    }
    // ...that a single channel carrying the mean power gets.
    Instant one(0.0);
    std::vector<std::vector<float>> m = {mean}, mo = m;
    one.Run(m, mo);
    for (int i = 0; i < 2000; ++i) {
        if (mean[i] > 1e-4 && std::fabs(in[0][i]) > 1e-4) {
            EXPECT_NEAR(out[0][i] / in[0][i], mo[0][i] / mean[i], 2e-5) << i;
        }
    }
}

TEST(Processor, PartialLinkWeighsOwnAndOtherPower) {
    Instant p(0.5);
    auto in = TwoChannels(2000);
    auto out = in;
    p.Run(in, out);
    std::vector<float> mix(2000);
    for (int i = 0; i < 2000; ++i) {
        const double a = in[0][i], b = in[1][i];
        // Half of the weight stays with the channel's own power and half goes to the mean of both:
        // 0.5 a² + 0.5 (a² + b²) / 2 = 0.75 a² + 0.25 b². These are the weights for channel 0, the
        // only one compared below.
        mix[i] = static_cast<float>(std::sqrt(0.75 * a * a + 0.25 * b * b));
    }
    Instant one(0.5); // one channel: the link makes no difference
    std::vector<std::vector<float>> m = {mix}, mo = m;
    one.Run(m, mo);
    for (int i = 0; i < 2000; ++i) {
        if (mix[i] > 1e-4 && std::fabs(in[0][i]) > 1e-4) {
            EXPECT_NEAR(out[0][i] / in[0][i], mo[0][i] / mix[i], 2e-5) << i;
        }
    }

    // Link 0 and link 1 agree for a single channel.
    Instant a(0.0), b(1.0);
    std::vector<std::vector<float>> x = {in[0]}, xa = x, xb = x;
    a.Run(x, xa);
    b.Run(x, xb);
    // The mean over one channel is that channel, so the results must match exactly and no
    // tolerance is given.
    for (int i = 0; i < 2000; ++i) EXPECT_EQ(xa[0][i], xb[0][i]) << i;
}

TEST(Processor, SyncChannelsOnLinkCrossingOne) {
    EXPECT_TRUE(BriscaFollower::LinkCrossesOne(1.0, 0.9));
    EXPECT_TRUE(BriscaFollower::LinkCrossesOne(0.0, 1.0));
    EXPECT_FALSE(BriscaFollower::LinkCrossesOne(0.2, 0.9));
    Rig rig;
    // Different values in each channel, Y from 1 to 8 and times from 10 to 80, show which channel
    // a synced value came from.
    for (int c = 0; c < 8; ++c) rig.states[c]->Y = c + 1, rig.states[c]->AutomaticReleaseTime = 10 * (c + 1);
    rig.follower.Link = 0.5;
    // Leaving full link, the other channels take over the state of channel 0, which drove the
    // shared gain, so they go on from the same point.
    rig.follower.SyncChannels(8, rig.states);
    for (int c = 1; c < 8; ++c) {
        EXPECT_EQ(rig.states[c]->Y, 1);
        EXPECT_EQ(rig.states[c]->AutomaticReleaseTime, 10);
    }
    rig.follower.Link = 1;
    // Entering full link, channel 0 keeps its state and the others go back to rest, with Y at 0
    // and a gain of 1.
    rig.follower.SyncChannels(8, rig.states);
    EXPECT_EQ(rig.states[0]->Y, 1);
    for (int c = 1; c < 8; ++c) {
        EXPECT_EQ(rig.states[c]->Y, 0);
        EXPECT_EQ(rig.states[c]->Gain, 1.0);
    }
}

TEST(Processor, InactiveKeepsTheDryPart) {
    Rig rig;
    BriscaFollower::Settings s;
    s.Depth = 0;
    // Doubling a float is exact, so the wet output can be compared without a tolerance. With depth
    // 0 not even this gain may reach the output.
    s.InputGain = 2;
    rig.follower.Inactive = true;
    rig.Apply(s);
    std::vector<float> in = DynTest::Bursts(300, 3), out(300);
    float* ip[8] = {in.data()};
    float* op[8] = {out.data()};
    rig.follower.ProcessBlock(ip, op, nullptr, 300, 1, rig.states);
    // Dry/wet 0 % is no processing, not silence.
    for (int i = 0; i < 300; ++i) EXPECT_EQ(out[i], in[i]);
    s.Depth = 1;
    rig.Apply(s);
    rig.follower.ProcessBlock(ip, op, nullptr, 300, 1, rig.states);
    for (int i = 0; i < 300; ++i) EXPECT_EQ(out[i], in[i] * 2.0f);
}

TEST(Processor, InactiveStillDelaysByTheLookAhead) {
    // The host compensates the reported latency whether or not a stage is on.
    Rig rig;
    BriscaFollower::Settings s;
    s.InputGain = 2;
    rig.follower.Inactive = true;
    rig.follower.LookAheadLength = 100;
    rig.Apply(s);
    EXPECT_TRUE(rig.follower.LookAheadActive);
    EXPECT_EQ(rig.states[0]->LookAhead.Length(), 100);
    std::vector<float> in = DynTest::Bursts(300, 3), out(300);
    float* ip[8] = {in.data()};
    float* op[8] = {out.data()};
    rig.follower.ProcessBlock(ip, op, nullptr, 300, 1, rig.states);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(out[i], 0.0f);
    for (int i = 100; i < 300; ++i) EXPECT_EQ(out[i], in[i - 100] * 2.0f);
    // A reset that keeps the delay keeps its content: switching stages loses no audio.
    rig.follower.ResetChannel(*rig.states[0], true);
    rig.Apply(s);
    // Silence goes in, so whatever comes out was held in the delay: the last 100 inputs, with
    // in[200] first at out2[0].
    std::vector<float> next(300, 0.0f), out2(300);
    ip[0] = next.data();
    op[0] = out2.data();
    rig.follower.ProcessBlock(ip, op, nullptr, 300, 1, rig.states);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(out2[i], in[200 + i] * 2.0f);
}

TEST(Processor, ListeningOutputsTheSideChain) {
    for (bool enabled : {true, false}) {
        Instant p(0.0);
        p.rig.follower.SideChain.Enabled = enabled;
        p.rig.follower.Listening = true;
        p.rig.follower.SecondaryInputRequested = true;
        p.rig.Apply(p.s);
        std::vector<float> in(500, 0.5f), side = DynTest::Bursts(500, 8), out(500);
        // ProcessBlock gets a writable pointer to the side chain, so the check compares with a
        // copy taken before the call.
        const std::vector<float> sideCopy = side;
        float* ip[8] = {in.data()};
        float* op[8] = {out.data()};
        float* sp[8] = {side.data()};
        p.rig.follower.ProcessBlock(ip, op, sp, 500, 1, p.rig.states);
        for (int i = 0; i < 500; ++i) {
            // With the side chain on, its samples come out without gain reduction. With it off,
            // listening changes nothing, and the compressor must not lift the main signal above
            // its 0.5 input.
            if (enabled) {
                EXPECT_NEAR(out[i], sideCopy[i], 1e-12) << i;
            } else {
                EXPECT_LE(out[i], 0.5f) << i; // the processed main signal
            }
        }
    }
}

TEST(Processor, WildSettingsStayFinite) {
    std::mt19937 rng(77);
    std::uniform_real_distribution<double> u(0, 1);
    // One rig serves all rounds, so each new set of settings meets the state, link and delay left
    // by the round before.
    Rig rig;
    for (int round = 0; round < 60; ++round) {
        BriscaFollower::Settings s;
        s.SampleRate = 44100;
        s.Attack = round % 5 == 0 ? 0 : u(rng) * 0.5;
        s.Release = round % 7 == 0 ? 5.0 : u(rng) * 5;
        s.AutoSpeed = u(rng) * 10;
        s.ReleaseThreshold = u(rng) * 1.2;
        s.RMSLength = u(rng) < 0.3 ? 0 : u(rng) * 0.1;
        s.PeakHold = u(rng) < 0.3 ? 1.0 : u(rng);
        s.ReleaseMode = round % 6;
        s.AttackShape = round % 8;
        // Dividing by 8 first makes the release shape advance once per full turn of the attack
        // shape, so the 60 rounds try 60 different pairs of the 64.
        s.ReleaseShape = (round / 8) % 8;
        s.Depth = u(rng);
        s.InputGain = std::pow(10.0, 24 * u(rng) / 20);
        s.ShapeMode = round % 3;
        BriscaFollower::Stage st;
        st.Threshold = u(rng) * u(rng);
        st.Ratio = -1 + 21 * u(rng);
        // Folds the lower part of the draw into ratios below 1 with no jump at 1: -1 becomes 1/3,
        // 0 becomes 1/2 and 1 stays 1.
        if (st.Ratio < 1) st.Ratio = 1 / (2 - st.Ratio);
        st.Compressor = round % 2 == 0;
        st.Range = 1 + 95 * u(rng);
        st.Knee = u(rng) * 0.1;
        BriscaFollower::Gate g;
        g.Threshold = u(rng) * 0.1;
        g.Size = 24 * u(rng);
        g.Bottom = u(rng) * 0.01;
        BriscaFollower::BuildAutomaticCurve(&st, 1, round % 3 == 0 ? &g : nullptr, s.Curve1, 0, round % 2);
        rig.follower.Inactive = false;
        rig.follower.Link = round % 4 == 0 ? 1.0 : u(rng);
        // A delay of 44100 is far longer than the 4096 samples run per round, so those rounds put
        // out only what the delay held already.
        rig.follower.LookAheadLength = round % 4 == 1 ? 44100 : static_cast<int>(u(rng) * 100);
        rig.Apply(s);
        std::vector<std::vector<float>> in = {DynTest::Bursts(1024, round), std::vector<float>(1024, 0.0f)};
        if (round % 2) in[0].assign(1024, 0.0f); // silence
        std::vector<std::vector<float>> out = in;
        float* ip[8] = {in[0].data(), in[1].data()};
        float* op[8] = {out[0].data(), out[1].data()};
        for (int b = 0; b < 4; ++b) rig.follower.ProcessBlock(ip, op, nullptr, 1024, 2, rig.states);
        for (int c = 0; c < 2; ++c) {
            for (float v : out[c]) ASSERT_TRUE(std::isfinite(v)) << round;
            const auto& st2 = *rig.states[c];
            // State is checked as well as output, because a NaN in a recursive value would carry
            // on into later blocks. The assertion ends the test, since the following rounds would
            // start from the spoiled state.
            ASSERT_TRUE(std::isfinite(st2.Y) && std::isfinite(st2.Detector) && std::isfinite(st2.ReleaseCoefficient))
                << round;
            // The floor keeps Y above zero even in silence, where the logarithm would otherwise be
            // infinite. Under full link channel 1 is left out, as syncing sets such channels to 0.
            if (c == 0 || rig.follower.Link != 1.0) {
                EXPECT_GE(st2.Y, 1e-15) << round;
            }
        }
    }
}

TEST(Processor, SteadyStateAllocatesNothing) {
    for (int mode = 0; mode < 3; ++mode) {
        Instant p(0.5, 64, mode);
        p.rig.follower.Listening = true;
        p.rig.follower.SideChain.Enabled = true;
        auto in = TwoChannels(512);
        auto out = in;
        p.Run(in, out); // sizes the scratch lists
        // Counting starts after the first run, so only the eight repeats with the same block size
        // and channel count have to do without the heap.
        ZuTest::AllocationScope scope;
        for (int b = 0; b < 8; ++b) p.Run(in, out);
        EXPECT_EQ(scope.Allocations(), 0) << mode;
    }
}

// Every level against the generic one, in each domain and with full and partial link.
TEST(Processor, EveryLevelAgreesWithGeneric) {
    auto run = [](int level, int mode, double link) {
        // The scope opens before the processor is made, so setup and blocks both run at the chosen
        // level.
        LevelScope scope(level);
        Instant p(link, 0, mode);
        p.s.Curve1.Points.RemoveAll();
        DynTest::Compressor(p.s, 0.1, 4);
        // The window, attack, release and partial depth bring the detector, the smoothing and the
        // dry mix into the comparison, which the instant settings would hardly exercise.
        p.s.RMSLength = 0.001;
        p.s.Attack = 0.002;
        p.s.Release = 0.02;
        p.s.Depth = 0.7;
        p.rig.Apply(p.s);
        auto in = TwoChannels(4096);
        auto out = in;
        for (int at = 0; at < 4096; at += 512) {
            float* ip[8] = {in[0].data() + at, in[1].data() + at};
            float* op[8] = {out[0].data() + at, out[1].data() + at};
            p.rig.follower.ProcessBlock(ip, op, nullptr, 512, 2, p.rig.states);
        }
        return out;
    };
    // Read before a scope changes the level. Where it is 0 the inner loop has nothing to compare.
    const int top = VecCurrentLevel();
    for (int mode = 0; mode < 3; ++mode)
        for (double link : {0.5, 1.0}) {
            const auto generic = run(0, mode, link);
            for (int level = 1; level <= top; ++level) {
                const auto other = run(level, mode, link);
                double worst = 0;
                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < 4096; ++i)
                        worst = std::max(worst, DynTest::RelativeError(generic[c][i], other[c][i]));
                EXPECT_LT(worst, 1e-5) << "domain " << mode << " link " << link << " level " << level;
            }
        }
}

// One sample beyond the bound, anywhere in blocks of every length up to a few vectors, is
// found; the bound itself and everything below it, of either sign, is not.
TEST(FollowerBlocks, OutlandishSamplesAreFoundAnywhereInTheBlock) {
    const float bound = BriscaFollower::kLargestSideChainSample;
    // The very next float above the bound, so a comparison that is off by a single step fails the
    // test.
    const float above = std::nextafter(bound, std::numeric_limits<float>::infinity());
    // NaN is listed because every ordered comparison with it is false, so a plain test for
    // "greater than the bound" would let it through.
    const float beyond[] = {above, -above, std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(),
                            -std::numeric_limits<float>::quiet_NaN()};
    // Lengths up to 21 mix full vectors with leftovers: with eight lanes, 21 samples are two
    // vectors and five single ones. At length 1 the second assignment wins and the sample is
    // -bound.
    for (int32_t n = 1; n <= 21; ++n) {
        std::vector<float> x(static_cast<size_t>(n), 0.25f);
        x[0] = bound;
        x[static_cast<size_t>(n - 1)] = -bound;
        EXPECT_FALSE(BriscaFollower::HasOutlandishSample(x.data(), n)) << n;
        for (int32_t at = 0; at < n; ++at)
            for (float v : beyond) {
                std::vector<float> y = x;
                y[static_cast<size_t>(at)] = v;
                EXPECT_TRUE(BriscaFollower::HasOutlandishSample(y.data(), n)) << n << " at " << at << " " << v;
            }
    }
}

} // namespace
