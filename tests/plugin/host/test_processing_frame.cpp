// The processing frame: suspension, bypass with its delay, channel modes with the delayed
// pass-through channel, sub-blocks with song position and smoothing, oversampling, missing
// host channels and accumulating output.

#include "tests/plugin/host/FramePlugin.h"

#include "ZuTestSupport.h"
#include "core/ZuScopedLock.h"
#include "vecprim/VecProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

using namespace ZuTest;

namespace {

// Fills n values of start + step * i, so Ramp(4, 1, 1) gives 1, 2, 3, 4. Because each sample
// differs from its neighbours, a delay in the output shows up as an exact index shift. n must not
// be negative, since it is cast to size_t.
std::vector<float> Ramp(int32_t n, float start, float step) {
    std::vector<float> v(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) v[size_t(i)] = start + step * float(i);
    return v;
}

TEST(ProcessingFrame, FreshObjectDefaults) {
    FramePlugin p;
    EXPECT_EQ(p.GetHostChannelCount(), -1);
    EXPECT_EQ(p.GetGroupWidth(), 2);
    EXPECT_TRUE(p.GetHostPresetList().IsEmpty()); // no module, so no "zupresets"
    EXPECT_EQ(Utf8(p.GetMakerName()), "Quillstone");
    EXPECT_EQ(p.GetHostSampleRate(), 44100);
    EXPECT_EQ(p.GetOversamplingFactor(), 1);
    EXPECT_TRUE(p.IsHighQuality());
    // The largest int32_t: no block length can exceed it, so blocks stay whole until
    // SetMaxSubBlock lowers it.
    EXPECT_EQ(p.GetMaxSubBlock(), 2147483647);
    EXPECT_EQ(p.GetInterpolationBlockLimit(), 256);
    EXPECT_EQ(p.GetTailSamples(), -1);
    EXPECT_EQ(p.GetOutputLimit(), -1.0);
    EXPECT_EQ(p.tempo, 120.0);
    // Destroying it does not wait: the update thread never started.
}

// The same info object is filled twice. While the host is stopped just the tempo comes through and
// the other four fields read -1; once SetHostPlaying(true) is called they carry the transport's
// values.
TEST(ProcessingFrame, TimeInfoFollowsTheHostTransport) {
    FramePlugin p;
    p.tempo = 90;
    p.position = 12.5;
    p.barStart = 12;
    p.numerator = 3;
    p.denominator = 8;
    ZuAudioPluginTimeInfo info;
    p.GetTimeInfo(info);
    EXPECT_EQ(info.tempo, 90);
    EXPECT_EQ(info.position, -1);
    EXPECT_EQ(info.barStart, -1);
    EXPECT_EQ(info.numerator, -1);
    EXPECT_EQ(info.denominator, -1);
    p.SetHostPlaying(true);
    p.GetTimeInfo(info);
    EXPECT_EQ(info.position, 12.5);
    EXPECT_EQ(info.barStart, 12);
    EXPECT_EQ(info.numerator, 3);
    EXPECT_EQ(info.denominator, 8);
}

// A second thread holds the processing lock for the whole suspended call, so the call can return
// only if the suspended path writes its silence before it ever asks for the lock.
TEST(ProcessingFrame, SuspendedWritesSilenceWithoutTakingTheLock) {
    FramePlugin p;
    p.SetChannelCounts(2, 2);
    Channels in(1, 2, 64, 1.0f), out(1, 2, 64, 7.0f);
    std::vector<float> third(64, 7.0f);
    // The 7.0 in this third slot has to survive: silence is written to the two channels the host
    // has, not to every slot that holds a pointer.
    out.p[2] = third.data(); // beyond the first group's channels
    std::atomic<bool> held{false}, release{false};
    std::thread holder([&] {
        ZuScopedLock lock(p.GetProcessingLock());
        held = true;
        while (!release) std::this_thread::yield();
    });
    while (!held) std::this_thread::yield();
    // The spin above must finish first. Without it the call could run before the holder owns the
    // lock and would prove nothing.
    p.Suspend();
    p.ProcessAudio(in.p, out.p, 64, true); // would block for ever if it waited
    release = true;
    holder.join();
    for (float v : out[0]) ASSERT_EQ(v, 0.0f);
    for (float v : out[1]) ASSERT_EQ(v, 0.0f);
    EXPECT_EQ(third[0], 7.0f);
    // No recorded length means the effect never ran while suspended. After Resume the same buffers
    // carry the input's 1.0 again.
    EXPECT_TRUE(p.lengths.empty());
    p.Resume();
    p.ProcessAudio(in.p, out.p, 64, true);
    EXPECT_EQ(out[0][0], 1.0f);
}

TEST(ProcessingFrame, ASettledSuspensionNeverKeepsABlockWaiting) {
    // A block that holds the lock when the suspension comes finishes first (the settling thread
    // then waits for the lock, not the block); every later block is silence at once, though the
    // settling thread now holds the lock; the block hook runs only with a processed block.
    FramePlugin p;
    p.SetChannelCounts(2, 2);
    // Shared by the hook and the test thread. inside tells that a block is within the hook and so
    // holds the lock, leave lets it go on, and hooked counts the blocks that were really
    // processed.
    struct Gate {
        std::atomic<bool> inside{false}, leave{false};
        int hooked = 0;
    } gate;
    // The unary plus turns the captureless lambda into a plain function pointer; its state
    // therefore arrives through the void pointer, which is the &gate handed to ProcessAudio.
    auto holdInside = +[](void* g) {
        auto* x = static_cast<Gate*>(g);
        ++x->hooked;
        x->inside = true;
        while (!x->leave) std::this_thread::yield();
    };
    std::thread running([&] {
        Channels in(1, 2, 64, 1.0f), out(1, 2, 64, 7.0f);
        EXPECT_TRUE(p.ProcessAudio(in.p, out.p, 64, true, holdInside, &gate));
        EXPECT_EQ(out[0][0], 1.0f);
    });
    while (!gate.inside) std::this_thread::yield();
    p.SuspendAndSettle(); // the running block already holds the lock: nothing to wait for
    // This has to come before taking the lock: the running block keeps the lock until its hook
    // sees leave, so the other order would deadlock.
    gate.leave = true;
    // Succeeds once the running block has finished. This thread then plays the settling thread
    // that owns the lock while later blocks arrive.
    p.GetProcessingLock().Lock(-1);
    running.join();
    std::atomic<bool> done{false};
    std::thread later([&] {
        Channels in(1, 2, 64, 1.0f), out(1, 2, 64, 7.0f);
        // The return value tells a processed block from a silenced one. The hook would not hang
        // here, as leave is still true; a wrong call would show up as hooked reaching 2.
        EXPECT_FALSE(p.ProcessAudio(in.p, out.p, 64, true, holdInside, &gate));
        for (float v : out[0]) EXPECT_EQ(v, 0.0f);
        done = true;
    });
    // A block that waited on the lock this thread holds would not be done.
    const bool passed = Eventually([&] { return done.load(); });
    // Unlock before the join, and check passed after both. If the block did wait for the lock,
    // joining first would hang the test, and returning early with a joinable thread would end the
    // process.
    p.GetProcessingLock().Unlock();
    later.join();
    EXPECT_TRUE(passed);
    EXPECT_EQ(gate.hooked, 1);
    p.Resume();
    Channels in(1, 2, 64, 1.0f), out(1, 2, 64, 7.0f);
    EXPECT_TRUE(p.ProcessAudio(in.p, out.p, 64, true, holdInside, &gate));
    EXPECT_EQ(gate.hooked, 2);
    EXPECT_EQ(out[0][0], 1.0f);
}

// With every output slot null the call returns before the effect and before the before-processing
// step, so neither records anything.
TEST(ProcessingFrame, NullFirstOutputIsANoOp) {
    FramePlugin p;
    Channels in(1, 2, 8, 1.0f);
    float* outs[ZuAudioPlugin::kSlots] = {};
    p.ProcessAudio(in.p, outs, 8, true);
    EXPECT_TRUE(p.lengths.empty());
    EXPECT_EQ(p.before, 0);
}

TEST(ProcessingFrame, BypassCopiesOrDelaysAndSilencesExtraGroups) {
    for (int32_t latency : {0, 5}) {
        SCOPED_TRACE(latency);
        FramePlugin p(2, 4); // one input group, two output groups
        // Set ahead of SetChannelCounts, because the change of count initialises processing and
        // that is where the bypass delay takes its length. Nothing here calls InitProcessing
        // directly.
        p.latency = latency;
        p.SetChannelCounts(2, 2);
        p.SetBypass(true);
        const int32_t n = 32;
        Channels in(1, 2, n), out(2, 2, n, 9.0f);
        in[0] = Ramp(n, 1, 1);
        in[1] = Ramp(n, -1, -1);
        // Assigning a new vector replaces the storage, so the slot pointers must be taken again or
        // they would point at freed samples.
        in.p[0] = in[0].data();
        in.p[1] = in[1].data();
        p.ProcessAudio(in.p, out.p, n, true);
        for (int32_t c = 0; c < 2; ++c)
            for (int32_t k = 0; k < n; ++k) {
                // With latency 5, samples 0 to 4 are the queue's initial zeros, sample 5 is in[0]
                // and sample 31 is in[26], which is 27 on the left.
                const float expect = k < latency ? 0.0f : in[size_t(c)][size_t(k - latency)];
                ASSERT_EQ(out[size_t(c)][size_t(k)], expect) << c << " " << k;
            }
        // The second output group has no input group to copy from, so its 9.0 must be overwritten
        // with zeros instead of being left as it was.
        for (int32_t c = 2; c < 4; ++c)
            for (float v : out[size_t(c)]) ASSERT_EQ(v, 0.0f);
        EXPECT_TRUE(p.lengths.empty());
        EXPECT_EQ(p.after, 0); // no after-processing for a bypassed block
    }
}

TEST(ProcessingFrame, BypassQueuesFollowTheLatency) {
    FramePlugin p;
    p.SetChannelCounts(2, 2);
    p.latency = 300;
    // The latency changed after the channel counts were set, so it reaches the queues through this
    // call. Each queue is then primed with 300 zeros.
    p.InitProcessing();
    EXPECT_EQ(p.GetBypassLatency(), 300);
    EXPECT_EQ(p.GetBypassQueue(0).Queued(), 300);
    EXPECT_EQ(p.GetBypassQueue(1).Queued(), 300);
    p.SetBypass(true);
    const int32_t n = 300;
    Channels in(1, 2, n), out(1, 2, n);
    in[0] = Ramp(n, 1, 1);
    in.p[0] = in[0].data();
    // The block pushes 300 samples and takes out the 300 zeros, leaving exactly this ramp behind.
    p.ProcessAudio(in.p, out.p, n, true); // the queue now holds 1 .. 300
    p.latency = 100;
    p.InitProcessing();
    // Shortening the delay drops from the old end and keeps the newest samples: 300 queued minus
    // 200 leaves 201 to 300, so audio goes on without a gap of silence.
    EXPECT_EQ(p.GetBypassQueue(0).Queued(), 100);
    // The 200 oldest went: the next block starts with 201.
    Channels in2(1, 2, 4), out2(1, 2, 4);
    p.ProcessAudio(in2.p, out2.p, 4, true);
    EXPECT_EQ(out2[0][0], 201.0f);
    EXPECT_EQ(out2[0][3], 204.0f);
}

// Left 0 .. 6 and right -2 .. 2: every mid and side value is exact in floats.
TEST(ProcessingFrame, ChannelModesTransformAroundTheEffect) {
    struct Case {
        int32_t mode;
        float (*left)(float l, float r);
        float (*right)(float l, float r);
    };
    // The effect doubles what it is given. At k = 18 left is 4 and right is 1, so mid is 2.5 and
    // side 1.5. Mode 3 doubles mid: 5 + 1.5 = 6.5 and 5 - 1.5 = 3.5. Mode 4 doubles side: 2.5 + 3
    // = 5.5 and 2.5 - 3 = -0.5. Mode 5 doubles both, which comes back as plain 2l and 2r. Mode 6
    // also flips the right channel's sign.
    const Case cases[] = {
        {0, [](float l, float) { return 2 * l; }, [](float, float r) { return 2 * r; }},
        {1, [](float l, float) { return 2 * l; }, [](float, float r) { return r; }},
        {2, [](float l, float) { return l; }, [](float, float r) { return 2 * r; }},
        {3, [](float l, float r) { return (l + r) + (l - r) / 2; }, [](float l, float r) { return (l + r) - (l - r) / 2; }},
        {4, [](float l, float r) { return (l + r) / 2 + (l - r); }, [](float l, float r) { return (l + r) / 2 - (l - r); }},
        {5, [](float l, float) { return 2 * l; }, [](float, float r) { return 2 * r; }},
        {6, [](float l, float) { return 2 * l; }, [](float, float r) { return -2 * r; }},
        {7, [](float l, float) { return 2 * l; }, [](float, float r) { return 2 * r; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        FramePlugin p;
        p.SetChannelCounts(2, 2);
        p.SetChannelMode(c.mode);
        p.gain = 2;
        p.InitProcessing();
        const int32_t n = 40;
        Channels in(1, 2, n), out(1, 2, n);
        for (int32_t k = 0; k < n; ++k) {
            in[0][size_t(k)] = float(k % 7);
            in[1][size_t(k)] = float(k % 5 - 2);
        }
        // Expected values are worked out from these copies, so they do not depend on what the call
        // does with the host's buffers.
        const std::vector<float> l = in[0], r = in[1];
        p.ProcessAudio(in.p, out.p, n, true);
        for (int32_t k = 0; k < n; ++k) {
            ASSERT_EQ(out[0][size_t(k)], c.left(l[size_t(k)], r[size_t(k)])) << k;
            ASSERT_EQ(out[1][size_t(k)], c.right(l[size_t(k)], r[size_t(k)])) << k;
        }
        // Swapped pointers are back in the host's order.
        EXPECT_EQ(out.p[0], out[0].data());
        EXPECT_EQ(in.p[1], in[1].data());
        // Modes 1 to 4 hand the effect one channel, and the other goes through the pass-through
        // step, once for this single block.
        const bool passes = c.mode >= 1 && c.mode <= 4;
        EXPECT_EQ(p.passThroughCalls.size(), passes ? 1u : 0u);
    }
}

TEST(ProcessingFrame, SharedChannelBuffersSkipTheTransform) {
    for (bool sameInputs : {true, false}) {
        FramePlugin p;
        p.SetChannelCounts(2, 2);
        p.SetChannelMode(3);
        p.gain = 2;
        const int32_t n = 16;
        Channels in(1, 2, n, 3.0f), out(1, 2, n);
        if (sameInputs) in.p[1] = in.p[0];
        else out.p[1] = out.p[0];
        p.ProcessAudio(in.p, out.p, n, true);
        // This is the check that tells the paths apart for shared inputs: with 3 in both channels
        // mode 3 would have mid 3 and side 0, and its left output would be 3 * 2 + 0 = 6 as well.
        EXPECT_TRUE(p.passThroughCalls.empty());
        // The effect's one channel saw the raw left input.
        EXPECT_EQ(out[0][0], 6.0f);
    }
}

// The effect declares 10 samples of latency, so the untouched right channel must be held back by
// the same 10 to stay aligned with it. The test effect applies its gain without really delaying,
// which is why the left channel is compared at the same index.
TEST(ProcessingFrame, SingleChannelModeDelaysThePassThroughChannel) {
    FramePlugin p;
    p.SetChannelCounts(2, 2);
    p.SetChannelMode(1);
    p.latency = 10;
    p.gain = 0.5f;
    p.InitProcessing();
    EXPECT_EQ(p.GetPassThroughLatency(), 10);
    const int32_t n = 64;
    Channels in(1, 2, n), out(1, 2, n);
    in[0] = Ramp(n, 2, 2);
    in[1] = Ramp(n, 1, 1);
    in.p[0] = in[0].data();
    in.p[1] = in[1].data();
    p.ProcessAudio(in.p, out.p, n, true);
    for (int32_t k = 0; k < n; ++k) {
        ASSERT_EQ(out[0][size_t(k)], in[0][size_t(k)] * 0.5f);
        // Sample 9 is still a queued zero, sample 10 is in[1][0] = 1 and sample 63 is in[1][53] =
        // 54.
        ASSERT_EQ(out[1][size_t(k)], k < 10 ? 0.0f : in[1][size_t(k - 10)]);
    }
}

TEST(ProcessingFrame, InPlaceHostBuffersAreCopiedBeforeTransforms) {
    FramePlugin p;
    p.SetChannelCounts(2, 2);
    p.SetChannelMode(5);
    const int32_t n = 20;
    Channels io(1, 2, n);
    io[0] = Ramp(n, 0, 1);
    io[1] = Ramp(n, 4, -1);
    io.p[0] = io[0].data();
    io.p[1] = io[1].data();
    const std::vector<float> l = io[0], r = io[1];
    // Input and output are the same arrays, so a mid and side pass written straight into them
    // would overwrite samples still needed. At unit gain the round trip is exact: left 0 and right
    // 4 give mid 2 and side -2, then 0 and 4 again.
    p.ProcessAudio(io.p, io.p, n, true);
    EXPECT_EQ(io[0], l);
    EXPECT_EQ(io[1], r);
}

TEST(ProcessingFrame, LongBlocksSplitIntoSubBlocksWithSongPosition) {
    FramePlugin p;
    p.SetSampleRate(48000);
    p.SetChannelCounts(2, 2);
    p.SetMaxSubBlock(256);
    p.InitProcessing();
    p.position = 4.0;
    Channels in(1, 2, 1000, 1.0f), out(1, 2, 1000);
    p.ProcessAudio(in.p, out.p, 1000, true);
    // 1000 = 3 * 256 + 232: full sub-blocks first, and the rest in a shorter last one.
    EXPECT_EQ(p.lengths, (std::vector<int32_t>{256, 256, 256, 232}));
    ASSERT_EQ(p.positions.size(), 4u);
    EXPECT_EQ(p.positions[0], 4.0);
    // Beats per sample are tempo / (rate * 60), so 256 samples at 120 and 48000 move the position
    // by about 0.010667.
    EXPECT_NEAR(p.positions[1] - p.positions[0], 256 * 120.0 / (48000 * 60.0), 1e-12);
    // The fourth sub-block starts after 3 * 256 = 768 samples, which is 0.032 beats on, at 4.032.
    EXPECT_DOUBLE_EQ(p.positions[3], 4.0 + 768 * 120.0 / (48000 * 60.0));
    for (float v : out[1]) ASSERT_EQ(v, 1.0f);

    // A short block is not split and leaves the position alone.
    p.lengths.clear();
    p.position = 1.0;
    p.ProcessAudio(in.p, out.p, 200, true);
    EXPECT_EQ(p.lengths, std::vector<int32_t>{200});
    EXPECT_EQ(p.position, 1.0);
}

TEST(ProcessingFrame, SubBlockLengthBelowOneCountsAsOne) {
    FramePlugin p;
    p.SetChannelCounts(2, 2);
    // Taken literally, a length of 0 would never advance through the block; counted as 1 it gives
    // five calls of one sample.
    p.SetMaxSubBlock(0);
    Channels in(1, 2, 5, 1.0f), out(1, 2, 5);
    p.ProcessAudio(in.p, out.p, 5, true);
    EXPECT_EQ(p.lengths, (std::vector<int32_t>{1, 1, 1, 1, 1}));
}

TEST(ProcessingFrame, OversamplingRunsTheEffectAtTheHigherRate) {
    FramePlugin p;
    p.SetSampleRate(44100);
    p.SetChannelCounts(2, 2);
    p.SetHighQuality(false);
    p.SetUpsampling(2);
    EXPECT_EQ(p.sampleRate, 88200);
    const int32_t n = 512;
    Channels in(1, 2, n, 0.25f), out(1, 2, n);
    // The filters start empty, so eight blocks are run to let them fill before the level of the
    // last sample is judged.
    for (int32_t b = 0; b < 8; ++b) p.ProcessAudio(in.p, out.p, n, true);
    for (int32_t len : p.lengths) ASSERT_EQ(len, 2 * n);
    for (int32_t r : p.rates) ASSERT_EQ(r, 88200);
    // The steady state of a constant passes at its level (no clipping without a limit).
    EXPECT_NEAR(out[0][n - 1], 0.25f, 1e-3);
    // 0.25 * 8 = 2, twice the limit, so the settled output has to be clipped to exactly 1.0. The
    // buffer holds just the last of the eight blocks, well after the change of gain.
    p.gain = 8;
    p.limit = 1.0;
    for (int32_t b = 0; b < 8; ++b) p.ProcessAudio(in.p, out.p, n, true);
    for (float v : out[0]) ASSERT_LE(std::fabs(v), 1.0f);
    EXPECT_EQ(out[0][n - 1], 1.0f);
}

// With one host channel the frame still has two slots to supply. It completes the input side in
// the caller's own pointer array, and that entry stays filled after the call.
TEST(ProcessingFrame, OneHostOutputSendsTheSecondToTheDiscardBuffer) {
    FramePlugin p;
    p.SetChannelCounts(1, 1);
    const int32_t n = 48;
    Channels in(1, 1, n, 2.0f), out(1, 1, n);
    p.ProcessAudio(in.p, out.p, n, true);
    EXPECT_GE(p.GetDiscardCapacity(), n);
    EXPECT_EQ(out[0][0], 2.0f);
    // The single host input stood in for the missing one.
    EXPECT_EQ(in.p[1], in.p[0]);
}

TEST(ProcessingFrame, AccumulatingBlocksAddToTheOutputs) {
    FramePlugin p;
    p.SetChannelCounts(2, 2);
    p.gain = 3;
    Channels in(1, 2, 16, 1.0f), out(1, 2, 16, 10.0f);
    // The last argument false asks for adding instead of replacing. The effect renders into the
    // scratch buffer, hence the capacity check, and the result is added: 10 + 3 * 1 = 13.
    p.ProcessAudio(in.p, out.p, 16, false);
    for (int32_t c = 0; c < 2; ++c)
        for (float v : out[size_t(c)]) ASSERT_EQ(v, 13.0f);
    EXPECT_GE(p.GetScratchCapacity(0), 16);
    EXPECT_EQ(p.before, 1);
    EXPECT_EQ(p.after, 1);
}

// Whatever denormal mode the host's thread runs in, the block runs with flush to zero, denormal
// operands as zero and underflow masked, and the thread has its own mode back after the call: the
// mode bits as they were, its other bits (the rounding) kept.
TEST(ProcessingFrame, FlushToZeroIsOnDuringTheBlockAndRestoredAfter) {
    constexpr uint32_t kMode = VecMxcsrFlushToZero | VecMxcsrDaz | VecMxcsrUnderflowMask;
    // Bits 13 and 14 of the control register choose the rounding: 1 rounds down and 3 cuts toward
    // zero, the two settings used in the table.
    constexpr uint32_t kRounding = 3u << 13;
    FramePlugin p;
    p.SetChannelCounts(2, 2);
    uint32_t during = 0;
    p.hook = [&] { during = VecGetMxcsr(); };
    const uint32_t original = VecGetMxcsr();
    // Covers a host with none of the mode bits, with all of them, and with some, so that a restore
    // which merely clears or sets the bits would fail on one of the rows.
    const struct {
        uint32_t mode;
        uint32_t rounding;
    } hosts[] = {{0, 0},
                 {kMode, 0},
                 {VecMxcsrFlushToZero | VecMxcsrUnderflowMask, 0},
                 {VecMxcsrDaz | VecMxcsrUnderflowMask, 1u << 13},
                 {VecMxcsrUnderflowMask, 3u << 13},
                 {VecMxcsrDaz, 0}};
    Channels in(1, 2, 4, 1.0f), out(1, 2, 4);
    for (const auto& h : hosts) {
        VecSetMxcsr(h.mode | h.rounding, kMode | kRounding);
        // The second call starts from the mode the first one gave back, so a restore that is
        // slightly off would carry over and be seen.
        for (int32_t k = 0; k < 2; ++k) {
            // Cleared so that a block whose hook never ran cannot pass on the value of the block
            // before.
            during = 0;
            p.ProcessAudio(in.p, out.p, 4, true);
            EXPECT_EQ(during & kMode, kMode) << h.mode;
            EXPECT_EQ(during & kRounding, h.rounding) << h.mode;
            EXPECT_EQ(VecGetMxcsr() & (kMode | kRounding), h.mode | h.rounding) << h.mode;
        }
    }
    // The register belongs to the thread, and later tests run on this same thread, so all its bits
    // go back to what they were.
    VecSetMxcsr(original, ~0u);
}

TEST(ProcessingFrame, GainCompensationBringsTheOutputBackToTheInputLevel) {
    FramePlugin p;
    p.SetSampleRate(48000);
    p.SetChannelCounts(2, 2);
    p.SetGainCompensationWanted(true);
    // Comes after the wanted flag, so that initialisation finds the flag set and starts the
    // compensation.
    p.InitProcessing();
    p.gain = 0.5f;
    const int32_t n = 1024;
    Channels in(1, 2, n), out(1, 2, n);
    uint32_t state = 1;
    double inPower = 0, outPower = 0;
    // 48000 * 4 / 1024 is 187 blocks, almost four seconds, which gives the slowly measured gain
    // time to settle.
    for (int32_t b = 0; b < 48000 * 4 / n; ++b) {
        for (int32_t c = 0; c < 2; ++c)
            for (float& v : in[size_t(c)]) {
                state = state * 1664525u + 1013904223u;
                // state >> 8 is a 24-bit number; less 2^23 and divided by 2^24 it lies from -0.5
                // up to just below 0.5. The fixed seed makes each run use the same noise.
                v = float(int32_t(state >> 8) - (1 << 23)) / float(1 << 24);
            }
        const std::vector<float> l = in[0];
        p.ProcessAudio(in.p, out.p, n, true);
        // Just the last block is measured, since the earlier ones include the time when the gain
        // was still moving.
        if (b == 48000 * 4 / n - 1)
            for (int32_t k = 0; k < n; ++k) {
                inPower += double(l[size_t(k)]) * l[size_t(k)];
                outPower += double(out[0][size_t(k)]) * out[0][size_t(k)];
            }
    }
    // The effect halves the level, so the matching correction is 2, and 0.5 * 2 brings the output
    // power back to that of the input.
    EXPECT_NEAR(p.GetGainCompensation().PreviousGain(), 2.0, 0.2);
    EXPECT_NEAR(std::sqrt(outPower / inPower), 1.0, 0.1);
}

TEST(ProcessingFrame, HostPresetsAreThePresetChildren) {
    FramePlugin p;
    ZuXMLItem& doc = p.GetHostPresetDocument();
    new ZuXMLItem("preset", &doc);
    new ZuXMLItem("folder", &doc);
    ZuXMLItem* second = new ZuXMLItem("preset", &doc);
    p.CollectHostPresets();
    ASSERT_EQ(p.GetHostPresetList().Count(), 2);
    // The folder between the two presets takes no place in the list, so index 1 is the document's
    // third child.
    EXPECT_EQ(p.GetHostPresetList()[1], second);
}

} // namespace
