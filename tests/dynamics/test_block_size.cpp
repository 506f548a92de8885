// The plug-in's output must not depend on how the host cuts the signal into blocks: the same
// settings, set before the first block, give the same samples for every block length.

#include "DynamicsTestSupport.h"
#include "EffectTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

using namespace DynTest;

namespace {

// A kick, a snare and a hi-hat at 120 BPM: sharp attacks, long decays and quiet gaps; the
// pattern starts `skip` samples in.
std::vector<float> Drums(int32_t n, double rate, int32_t skip = 0) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<float> v(static_cast<size_t>(n));
    const int32_t eighth = static_cast<int32_t>(rate / 4);
    for (int32_t k = 0; k < n; ++k) {
        const int32_t i = k + skip;
        const int32_t slot = (i / eighth) % 8;
        const double t = static_cast<double>(i % eighth) / rate;
        const double noise = u(rng);
        double x = 0.15 * std::exp(-t * 120) * noise;
        if (slot == 0 || slot == 4) x += 0.9 * std::exp(-t * 12) * std::sin(2 * M_PI * (45 + 65 * std::exp(-t * 30)) * t);
        if (slot == 2 || slot == 6) x += 0.5 * std::exp(-t * 25) * (0.7 * noise + 0.3 * std::sin(2 * M_PI * 190 * t));
        v[static_cast<size_t>(k)] = static_cast<float>(x);
    }
    return v;
}

class DynamicsBlockSize : public PluginTest {
protected:
    struct Setting {
        const char* name;
        void (*apply)(Plugin&);
    };

    // A fresh plug-in, the settings applied before any block, then the signal in blocks;
    // with a change, it is applied between the blocks at sample `at`.
    static std::vector<float> Render(const Setting& s, const std::vector<float>& in, int32_t block,
                                     const Setting* change = nullptr, size_t at = 0) {
        auto p = Make(48000);
        s.apply(*p);
        if (!change) return Run(*p, in, nullptr, block);
        std::vector<float> out = Run(*p, std::vector<float>(in.begin(), in.begin() + static_cast<long>(at)), nullptr, block);
        change->apply(*p);
        const std::vector<float> rest = Run(*p, std::vector<float>(in.begin() + static_cast<long>(at), in.end()), nullptr, block);
        out.insert(out.end(), rest.begin(), rest.end());
        return out;
    }

    // Agreement to a few float steps of each sample (or of a quiet floor).
    static void ExpectAgrees(const std::vector<float>& out, const std::vector<float>& reference, const char* name,
                             int32_t block) {
        size_t worst = 0;
        double worstError = 0;
        for (size_t i = 0; i < reference.size(); ++i) {
            const double tolerance = 4 * 1.2e-7 * std::max(std::fabs(reference[i]), 1e-3f);
            const double error = std::fabs(out[i] - reference[i]) / tolerance;
            if (error > worstError) {
                worstError = error;
                worst = i;
            }
        }
        EXPECT_LE(worstError, 1.0) << name << ", block " << block << ": sample " << worst << " is " << out[worst]
                                   << ", " << reference[worst] << " with blocks of 1";
    }
};

TEST_F(DynamicsBlockSize, SettingsBeforeTheFirstBlockGiveOneOutputForEveryBlockLength) {
    const std::vector<float> in = Drums(48000, 48000);
    const Setting settings[] = {
        {"defaults", [](Plugin&) {}},
        {"ratio 4.25, threshold 0.3",
         [](Plugin& p) {
             SetHost(p, Effect::Ratio1, 0.5);
             SetHost(p, Effect::Threshold1, 0.3);
         }},
        {"limiter with look-ahead, automatic release",
         [](Plugin& p) {
             SetValue(p, Effect::Ratio1, 20);
             SetValue(p, Effect::Threshold1, 0.4);
             SetValue(p, Effect::LookAhead, 0.0015);
             SetChoice(p, Effect::ReleaseMode, 1, 6);
         }},
        {"squared mode, RMS 10 ms, opto release",
         [](Plugin& p) {
             SetChoice(p, Effect::ShapeMode, 1, 3);
             SetValue(p, Effect::RMSLength, 0.01);
             SetValue(p, Effect::Ratio1, 6);
             SetChoice(p, Effect::ReleaseMode, 5, 6);
         }},
        {"logarithmic mode with the gate",
         [](Plugin& p) {
             SetChoice(p, Effect::ShapeMode, 2, 3);
             SetValue(p, Effect::Ratio1, 4);
             SetValue(p, Effect::Threshold1, 0.316);
             SetChoice(p, Effect::GateGroup, 1, 1);
             SetValue(p, Effect::GateThreshold, 0.3);
         }},
    };
    for (const Setting& s : settings) {
        const std::vector<float> reference = Render(s, in, 1);
        for (const int32_t block : {7, 64, 512, 4096}) ExpectAgrees(Render(s, in, block), reference, s.name, block);
    }
}

// A change between blocks takes effect the same way whatever the blocks around it: a new
// ratio moves the level shape the editor shows, which the smoothing of long blocks ramps in
// steps, each of which updates the processor; an update keeps the detector's history.
TEST_F(DynamicsBlockSize, ChangesBetweenBlocksGiveOneOutputForEveryBlockLength) {
    const size_t at = 7 * 4096; // a boundary of every block length
    // The change comes 40 ms into a kick.
    const std::vector<float> in = Drums(48000, 48000, 8 * 12000 + 1920 - static_cast<int32_t>(at));
    const Setting start = {"ratio 4, RMS 2 ms, automatic release", [](Plugin& p) {
                               SetValue(p, Effect::Ratio1, 4);
                               SetValue(p, Effect::RMSLength, 0.002);
                               SetChoice(p, Effect::ReleaseMode, 1, 6);
                           }};
    const Setting changes[] = {
        {"ratio to 6", [](Plugin& p) { SetValue(p, Effect::Ratio1, 6); }},
        {"threshold and knee", [](Plugin& p) {
             SetValue(p, Effect::Threshold1, 0.3);
             SetValue(p, Effect::KneeSize1, 0.8);
         }},
    };
    for (const Setting& c : changes) {
        const std::vector<float> reference = Render(start, in, 1, &c, at);
        for (const int32_t block : {7, 64, 512, 4096}) ExpectAgrees(Render(start, in, block, &c, at), reference, c.name, block);
    }
}

// The RMS window and the 16-sample hook cadence are history like the follower: an update with
// the same RMS length keeps them; a new length, or a reset channel, starts the window empty.
TEST(DynamicsUpdates, UpdatesKeepTheDetectorHistory) {
    // Settings are applied from a fresh record each time, as the effect does.
    auto apply = [](Rig& rig, double rms) {
        BriscaFollower::Settings s;
        s.SampleRate = 48000;
        s.Attack = 0.002;
        s.Release = 0.05;
        s.RMSLength = rms;
        s.ReleaseMode = 1;
        Compressor(s, 0.05, 4);
        rig.follower.Inactive = false;
        rig.Apply(s);
    };
    auto process = [](Rig& rig, const float* from, float* to, int32_t n) {
        std::vector<float> block(from, from + n);
        float* ip[1] = {block.data()};
        float* op[1] = {to};
        rig.follower.ProcessBlock(ip, op, nullptr, n, 1, rig.states);
    };
    const std::vector<float> in = Bursts(6000, 11);
    auto run = [&](bool updateEveryBlock) {
        Rig rig;
        apply(rig, 0.005);
        std::vector<float> out(in.size());
        for (size_t at = 0; at < in.size(); at += 100) {
            if (updateEveryBlock) apply(rig, 0.005);
            process(rig, in.data() + at, out.data() + at, 100);
        }
        return out;
    };
    EXPECT_EQ(run(true), run(false));

    Rig rig;
    std::vector<float> out(500);
    apply(rig, 0.005);
    process(rig, in.data(), out.data(), 500);
    const ZuMovingAverage& window = rig.states[0]->Window;
    ASSERT_GT(window.Sum(), 0);
    apply(rig, 0.01);
    EXPECT_EQ(window.Length(), 480);
    EXPECT_EQ(window.Sum(), 0);
    process(rig, in.data(), out.data(), 500);
    ASSERT_GT(window.Sum(), 0);
    rig.follower.ResetChannel(*rig.states[0]);
    apply(rig, 0.01);
    EXPECT_EQ(window.Sum(), 0);
}

} // namespace

namespace {

// A block longer than the reserved scratch runs in pieces; the pieces must give the samples and
// the block maxima (the host's meters) of one long block, on every road that uses the scratch.
struct SplitCase {
    const char* name;
    double link;
    int32_t lookAhead;
    bool threePhase;
    bool secondary;
    int32_t shapeMode;
    int32_t releaseMode = 1;
};

struct SplitRender {
    std::vector<float> out[2];
    double maxima[2] = {0, 0};
};

SplitRender RenderSplit(const SplitCase& k, int32_t reserve, const std::vector<int32_t>& blocks) {
    const int32_t total = 4096;
    DynTest::Rig rig;
    BriscaFollower::Settings s;
    s.SampleRate = 48000;
    s.Attack = 0.002;
    s.Release = 0.04;
    s.RMSLength = 0.003;
    s.ReleaseMode = k.releaseMode;
    s.ShapeMode = k.shapeMode;
    DynTest::Compressor(s, 0.05, 4);
    rig.follower.Inactive = false;
    rig.follower.Link = k.link;
    rig.follower.LookAheadLength = k.lookAhead;
    rig.follower.SecondaryInputRequested = k.secondary;
    rig.follower.SetSampleRate(48000);
    rig.follower.SideChain.ThreePhase = k.threePhase;
    rig.Apply(s);
    rig.follower.ReserveScratch(reserve, rig.states);

    std::vector<float> in[2] = {DynTest::Bursts(total, 3), DynTest::Bursts(total, 4, 0.7)};
    std::vector<float> side[2] = {DynTest::Bursts(total, 5), DynTest::Bursts(total, 6)};
    SplitRender r;
    for (auto& o : r.out) o.assign(static_cast<size_t>(total), 0.0f);
    int32_t at = 0;
    for (size_t b = 0; at < total; ++b) {
        const int32_t n = std::min(blocks[std::min(b, blocks.size() - 1)], total - at);
        float* ip[8] = {in[0].data() + at, in[1].data() + at};
        float* op[8] = {r.out[0].data() + at, r.out[1].data() + at};
        float* sp[8] = {side[0].data() + at, side[1].data() + at};
        rig.follower.ProcessBlock(ip, op, sp, n, 2, rig.states);
        at += n;
    }
    for (int c = 0; c < 2; ++c) r.maxima[c] = rig.states[c]->BlockMaximum;
    return r;
}

TEST(DynamicsBlockSplitting, PiecesOfTheScratchGiveTheSamplesOfOneLongBlock) {
    const SplitCase cases[] = {
        {"linked", 1.0, 0, false, false, 0},
        {"unlinked pair, three-phase side chain", 0.0, 0, true, false, 1},
        {"half link, look-ahead, secondary input", 0.5, 100, false, true, 2},
        {"unlinked, look-ahead, three-phase secondary input", 0.0, 37, true, true, 0},
        {"logarithmic shape over the manual release, linked", 1.0, 0, false, false, 2, 0},
        {"logarithmic shape over the manual release, unlinked", 0.0, 0, false, false, 2, 0},
    };
    for (const SplitCase& k : cases) {
        SCOPED_TRACE(k.name);
        const SplitRender whole = RenderSplit(k, 4096, {4096});
        ASSERT_GT(whole.maxima[0], 0);
        // One host block in 64-sample pieces, blocks of 64, and short blocks before one longer
        // than the scratch (the first long block after a set-up at a short length).
        for (const std::vector<int32_t>& blocks :
             {std::vector<int32_t>{4096}, std::vector<int32_t>{64}, std::vector<int32_t>{64, 64, 3968}}) {
            const SplitRender pieces = RenderSplit(k, 64, blocks);
            for (int c = 0; c < 2; ++c) {
                EXPECT_EQ(pieces.out[c], whole.out[c]) << "channel " << c << ", first block " << blocks[0];
                if (blocks.size() == 1 && blocks[0] == 4096) {
                    EXPECT_EQ(pieces.maxima[c], whole.maxima[c]) << "block maximum of channel " << c;
                }
            }
        }
    }
}

// The scratch is sized in whole vectors and only grows.
TEST(DynamicsBlockSplitting, TheScratchGrowsInWholeVectorsOnly) {
    DynTest::Rig rig;
    rig.follower.ReserveScratch(100, rig.states);
    EXPECT_EQ(rig.follower.ScratchLength, 128);
    EXPECT_GE(rig.states[7]->FilteredSideChain.Count(), 128);
    rig.follower.ReserveScratch(64, rig.states);
    EXPECT_EQ(rig.follower.ScratchLength, 128);
}

} // namespace
