// The frame's output does not depend on how the host cuts the signal into blocks, the audio
// thread allocates nothing once it has seen its largest block, and other threads may change
// parameters or re-initialise during blocks.

#include "tests/plugin/host/FramePlugin.h"

#include "tests/dsp/AllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

using namespace ZuTest;

namespace {

// Compares whole renderings of one fixed noise signal, cut into blocks in different ways, then
// counts allocations and runs calls from several threads. RunSignal builds and initialises a
// plug-in per rendering, so two results can differ only through their block sizes. The allocation
// test warms up one plug-in per case before it starts counting. The threading test shares a single
// plug-in between an audio, a host and a GUI thread, and ends them through an atomic flag.
constexpr int32_t kLength = 40000;

// The generator starts from the given seed, so repeated calls with the same arguments return the
// same samples.
std::vector<float> Noise(int32_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> d(-0.8f, 0.8f);
    std::vector<float> v(static_cast<size_t>(n));
    for (float& x : v) x = d(rng);
    return v;
}

struct Road {
    const char* name;
    void (*setup)(FramePlugin& p);
};

// Runs the stereo signal through a fresh plug-in in blocks cut by sizes (cycled).
std::vector<std::vector<float>> RunSignal(const Road& road, const std::vector<float>& l, const std::vector<float>& r,
                                          const std::vector<int32_t>& sizes) {
    FramePlugin p;
    p.SetSampleRate(44100);
    p.SetChannelCounts(2, 2);
    p.gain = 0.75f;
    // The road's settings go in before InitProcessing, so initialisation already sees its latency,
    // channel mode and upsampling.
    road.setup(p);
    p.InitProcessing();
    std::vector<std::vector<float>> out(2, std::vector<float>(l.size()));
    // No entry of sizes may exceed 4096, the length of these buffers, and none may be 0, or the
    // loop would never advance.
    std::vector<float> bl(4096), br(4096);
    size_t at = 0, k = 0;
    while (at < l.size()) {
        // The last block is clipped to what is left. With {1, 2, 3, 5, 8}, 2105 cycles of 19 cover
        // 39995 samples; 1, 2 and a 3 cut to 2 finish the 40000.
        const size_t n = std::min(l.size() - at, size_t(sizes[k++ % sizes.size()]));
        // Host buffers are the host's: the frame may transform its inputs in place.
        std::copy(l.begin() + long(at), l.begin() + long(at + n), bl.begin());
        std::copy(r.begin() + long(at), r.begin() + long(at + n), br.begin());
        // Slots beyond the two channels are null through aggregate initialisation.
        float* in[ZuAudioPlugin::kSlots] = {bl.data(), br.data()};
        // Each block lands at its own offset in the full-length output, so the results can be
        // compared as a whole.
        float* o[ZuAudioPlugin::kSlots] = {out[0].data() + at, out[1].data() + at};
        p.ProcessAudio(in, o, int32_t(n), true);
        at += n;
    }
    return out;
}

// The lambdas capture nothing, which lets them convert to the plain function pointer in Road.
const Road kRoads[] = {
    {"bypass", [](FramePlugin& p) {
         p.latency = 333;
         p.SetBypass(true);
     }},
    {"pass-through", [](FramePlugin& p) {
         p.latency = 77;
         p.SetChannelMode(1);
     }},
    {"mid-side", [](FramePlugin& p) { p.SetChannelMode(5); }},
    {"oversampled", [](FramePlugin& p) {
         p.SetHighQuality(true);
         p.SetUpsampling(2);
     }},
    {"sub-blocks", [](FramePlugin& p) { p.SetMaxSubBlock(256); }},
};

TEST(FrameBlocks, OutputIsIndependentOfTheHostBlocks) {
    const std::vector<float> l = Noise(kLength, 1), r = Noise(kLength, 2);
    std::mt19937 rng(7);
    // Both bounds are inclusive, so a drawn size is at least 1 and still fits RunSignal's buffers.
    std::uniform_int_distribution<int32_t> size(1, 4096);
    std::vector<int32_t> random(200);
    for (int32_t& s : random) s = size(rng);
    for (const Road& road : kRoads) {
        SCOPED_TRACE(road.name);
        const auto whole = RunSignal(road, l, r, {4096});
        const auto cut = RunSignal(road, l, r, random);
        const auto tiny = RunSignal(road, l, r, {1, 2, 3, 5, 8});
        // The comparison is exact, without a tolerance: a rounding difference in one sample fails
        // it.
        ASSERT_EQ(cut, whole);
        ASSERT_EQ(tiny, whole);
    }
}

TEST(FrameBlocks, NoAllocationAfterTheLargestBlock) {
    struct Case {
        const char* name;
        int32_t factor;
        bool gainCompensation;
        int32_t mode;
    };
    const Case cases[] = {{"direct", 1, false, 0}, {"single channel", 1, false, 1}, {"factor 2", 2, false, 5}, {"factor 4", 4, true, 0}};
    const std::vector<float> l = Noise(4096, 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FramePlugin p;
        p.SetSampleRate(48000);
        p.SetChannelCounts(2, 2);
        p.SetGainCompensationWanted(c.gainCompensation);
        p.SetChannelMode(c.mode);
        p.latency = 40;
        p.SetMaxSubBlock(512);
        // The plug-in owns the adapter once it is added and deletes it with itself.
        ValueAdapter* gain = new ValueAdapter(1);
        gain->smoothedFlags[0] = true;
        p.AddAutomationAdapter(gain);
        p.BuildInterpolationTable();
        p.gainSource = gain;
        p.SetUpsampling(c.factor);
        p.InitProcessing();
        std::vector<float> bl(4096), br(4096), ol(4096), orr(4096);
        auto block = [&](int32_t n, bool inPlace, bool replacing) {
            // The input is copied afresh for each call because an in-place call overwrites bl and
            // br with output.
            std::copy(l.begin(), l.begin() + n, bl.begin());
            std::copy(l.begin(), l.begin() + n, br.begin());
            float* in[ZuAudioPlugin::kSlots] = {bl.data(), br.data()};
            float* outs[ZuAudioPlugin::kSlots] = {ol.data(), orr.data()};
            p.ProcessAudio(in, inPlace ? in : outs, n, replacing);
        };
        // The largest block after a short one: the oversampler's filter queues then hold
        // a partial block besides the largest one.
        for (bool bypass : {false, true}) {
            p.SetBypass(bypass);
            for (int32_t n : {1, 4096}) {
                // Length 1 sets 0.3 and 4096 sets 0.9, so the value has moved before each long
                // block and the warm-up meets smoothing too.
                gain->values[0] = n % 2 ? 0.3 : 0.9;
                block(n, false, true);
                block(n, true, true);
                block(n, false, false);
            }
        }
        p.SetBypass(false);
        // The test plug-in records into these vectors; without the reserve their own growth would
        // be counted as allocations.
        p.seen.reserve(100000);
        p.lengths.reserve(100000);
        p.positions.reserve(100000);
        p.rates.reserve(100000);
        p.passThroughCalls.reserve(100000);
        AllocationScope scope;
        for (int32_t n : {1, 64, 4096, 1000, 333, 4096}) {
            gain->values[0] = n % 2 ? 0.3 : 0.9; // moves: the block is smoothed and split
            block(n, false, true);
            block(n, true, true);
            block(n, false, false);
            // Bypass is switched on and off within each pass, so changing between the two paths is
            // counted as well.
            p.SetBypass(true);
            block(n, false, true);
            p.SetBypass(false);
        }
        EXPECT_EQ(scope.Allocations(), 0);
    }
}

// Parameter writes and re-initialisations from other threads while blocks run; a suspended
// plug-in gives silence instead of waiting.
TEST(FrameBlocks, OtherThreadsDuringBlocks) {
    FramePlugin p;
    p.SetChannelCounts(2, 2);
    ValueAdapter* gain = new ValueAdapter(2);
    gain->smoothedFlags[0] = true;
    p.AddAutomationAdapter(gain);
    p.BuildInterpolationTable();
    p.gainSource = gain;
    p.InitProcessing();
    std::atomic<bool> stop{false};
    std::atomic<int32_t> blocks{0};
    std::thread audio([&] {
        std::vector<float> bl(1024, 1.0f), br(1024, 1.0f), ol(1024), orr(1024);
        while (!stop) {
            float* in[ZuAudioPlugin::kSlots] = {bl.data(), br.data()};
            float* out[ZuAudioPlugin::kSlots] = {ol.data(), orr.data()};
            p.ProcessAudio(in, out, 1024, true);
            blocks.fetch_add(1);
        }
    });
    std::thread host([&] {
        for (int32_t i = 0; !stop; ++i) {
            // Even i writes parameter 0 and odd i parameter 1, for example 0.51 to parameter 1 at
            // i = 51. Not being quiet, the write also asks for an editor update, which the GUI
            // thread runs.
            p.SetParameter(i % 2, (i % 100) / 100.0, false);
            // After an odd i this moves parameter 1 back to 0.5; after an even one it usually
            // finds 0.5 already there.
            p.SetParameterIfChanged(1, 0.5, true);
            p.SetBypass(i % 1000 == 0);
            (void)p.GetParameter(0);
        }
    });
    std::thread gui([&] {
        for (int32_t i = 0; i < 50; ++i) {
            p.Suspend();
            // Latency cycles through 0, 10 and 20, so each re-initialisation follows a changed
            // value. It is written only between Suspend and Resume.
            p.latency = i % 3 * 10;
            p.InitProcessing();
            p.Resume();
            p.RunEditorUpdates();
        }
    });
    // The GUI thread ends by itself after 50 rounds, while the other two run until stop is set.
    // Waiting for it first keeps blocks and parameter writes going during every re-initialisation.
    gui.join();
    while (blocks.load() < 200) std::this_thread::yield();
    // Must precede the joins, since both remaining loops test only this flag.
    stop = true;
    audio.join();
    host.join();
    EXPECT_GT(blocks.load(), 0);
}

} // namespace
