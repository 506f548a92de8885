// What the audio thread does after host calls and bad input: no heap call in the block that
// follows a parameter change, whichever parameter it was; one bad sample never silences the
// track; a stored value outside its range never reaches the host.

#include "EffectTestSupport.h"
#include "tests/dsp/AllocationCounter.h"
#include "vecprim/ZuFloatVector.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <string>

namespace {

using DynTest::PluginTest;

class AudioThread : public PluginTest {};

// One block through the host-facing object on buffers made beforehand.
struct Blocks {
    explicit Blocks(int32_t n) : n(n) {
        for (auto& c : data) c.assign(static_cast<size_t>(n), 0.0f);
        for (int32_t i = 0; i < n; ++i) data[0][static_cast<size_t>(i)] = data[1][static_cast<size_t>(i)] =
            static_cast<float>(0.5 * std::sin(0.05 * (i + phase)));
    }
    void Run(DynTest::Plugin& p) {
        float* ins[ZuAudioPlugin::kSlots] = {};
        float* outs[ZuAudioPlugin::kSlots] = {};
        ins[0] = data[0].data();
        ins[1] = data[1].data();
        ins[8] = data[2].data();
        ins[9] = data[3].data();
        outs[0] = data[4].data();
        outs[1] = data[5].data();
        p.ProcessAudio(ins, outs, n, true);
    }
    int32_t n;
    int32_t phase = 0;
    std::vector<float> data[6];
};

TEST_F(AudioThread, EveryParameterChangedOnceThenOneBlockMakesNoHeapCall) {
    auto p = Make(48000);
    Blocks blocks(64);
    for (int b = 0; b < 50; ++b) blocks.Run(*p);
    const int32_t count = p->GetParameterCount();
    ASSERT_GT(count, 300);
    int32_t failing = 0;
    std::string report;
    for (int32_t i = 0; i < count; ++i) {
        const double before = p->GetParameter(i);
        for (double x : {before < 0.5 ? 0.83 : 0.17, before}) {
            p->SetParameter(i, x, false);
            ZuTest::ThreadAllocationScope scope;
            blocks.Run(*p);
            const int64_t n = scope.Allocations();
            if (n != 0) {
                ++failing;
                char line[160];
                std::snprintf(line, sizeof line, "  %d %s -> %.2f: %lld heap calls\n", i,
                              ZuTest::Utf8(p->GetParameterName(i)).c_str(), x, static_cast<long long>(n));
                report += line;
            }
        }
    }
    EXPECT_EQ(failing, 0) << report;
}

// A threshold moved before every block of the logarithmic shape reads the kept curve shifted and
// rebuilds the shown one now and then, and again when the moves stop: none of it on the heap.
TEST_F(AudioThread, ThresholdMovedEveryBlockMakesNoHeapCall) {
    auto p = Make(48000);
    SetChoice(*p, DynTest::Effect::ShapeMode, 2, 3);
    SetValue(*p, DynTest::Effect::KneeSize1, 0);
    SetValue(*p, DynTest::Effect::Ratio1, 4);
    Blocks blocks(64);
    for (int b = 0; b < 50; ++b) blocks.Run(*p);
    int64_t calls = 0;
    for (int b = 0; b < 400; ++b) {
        // Moves for 60 blocks, still for 20.
        if (b % 80 < 60) SetValue(*p, DynTest::Effect::Threshold1, 0.2 + 0.004 * (b % 80));
        ZuTest::ThreadAllocationScope scope;
        blocks.Run(*p);
        calls += scope.Allocations();
    }
    EXPECT_NE(Fx(*p).Follower().CurveShift.Offset, 0);
    EXPECT_EQ(calls, 0);
}

}  // namespace


namespace {

using DynTest::Effect;
using DynTest::Plugin;

// One bad sample in a tone: the output is finite again once the detector's window (and the
// look-ahead) has passed it, and matches an instance that never saw it a second later.
TEST_F(AudioThread, OneBadSampleNeverSilencesTheTrack) {
    struct Setting {
        const char* name;
        void (*apply)(Plugin&);
        bool sideChain; // the sample comes on the side-chain input, which the detector reads
    };
    const Setting settings[] = {
        {"defaults", [](Plugin&) {}, false},
        {"logarithmic 4:1, look-ahead, automatic release",
         [](Plugin& p) {
             SetChoice(p, Effect::ShapeMode, 2, 3);
             SetValue(p, Effect::Ratio1, 4);
             SetValue(p, Effect::Threshold1, 0.3);
             SetValue(p, Effect::LookAhead, 0.0015);
             SetChoice(p, Effect::ReleaseMode, 1, 6);
         },
         false},
        {"gate, processor 2, side-chain filter",
         [](Plugin& p) {
             SetChoice(p, Effect::GateGroup, 1, 1);
             SetValue(p, Effect::GateThreshold, 0.2);
             SetChoice(p, Effect::Processor2Group, 1, 1);
             SetValue(p, Effect::Ratio2, 3);
             SetChoice(p, Effect::SideChainGroup, 1, 1);
             SetValue(p, Effect::Minimal, 2.3);
             SetValue(p, Effect::Maximal, 3.9);
         },
         false},
        {"detector on inputs 3/4",
         [](Plugin& p) {
             SetChoice(p, Effect::SideChainGroup, 1, 1);
             SetChoice(p, Effect::UseSecondary, 1, 1);
         },
         true},
    };
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(), 1e30f, std::numeric_limits<float>::max()};
    const int32_t rate = 48000, at = 4800;
    const auto tone = DynTest::Sine(2 * rate, rate, 1000, 0.5);
    const auto side = DynTest::Sine(2 * rate, rate, 300, 0.7);
    for (const Setting& setting : settings) {
        auto reference = Make(rate);
        setting.apply(*reference);
        const auto expected = Run(*reference, tone, &side, 64);
        for (float x : bad) {
            SCOPED_TRACE(std::string(setting.name) + ", sample " + std::to_string(x));
            auto p = Make(rate);
            setting.apply(*p);
            auto in = tone, sideIn = side;
            (setting.sideChain ? sideIn : in)[at] = x;
            const auto out = Run(*p, in, &sideIn, 64);
            const int32_t latency = p->GetLatency();
            const int32_t window = static_cast<int32_t>(0.1 * rate); // the longest detector window
            size_t firstBad = out.size(), lastBad = 0;
            for (size_t i = static_cast<size_t>(at + latency + 1); i < out.size(); ++i)
                if (!std::isfinite(out[i])) {
                    firstBad = std::min(firstBad, i);
                    lastBad = i;
                }
            EXPECT_EQ(firstBad, out.size()) << "non-finite up to " << lastBad;
            (void)window;
            double worst = 0;
            for (size_t i = static_cast<size_t>(at + rate); i < out.size(); ++i)
                worst = std::max(worst, std::fabs(static_cast<double>(out[i]) - expected[i]));
            EXPECT_LT(worst, 1e-6);
        }
    }
}

}  // namespace

namespace {

// A stored smoothing outside 0 ... 1 is clamped on load: the host reads its parameter inside
// 0 ... 1 and a text within 0 ... 100 %.
TEST_F(AudioThread, StoredSmoothingOutsideItsRangeIsClampedOnLoad) {
    struct Case {
        const char* stored;
        double expected;
    };
    for (const Case& c : {Case{"2", 1.0}, Case{"-1", 0.0}, Case{"1e308", 1.0}, Case{"nan", 0.0}, Case{"0.25", 0.25}}) {
        SCOPED_TRACE(c.stored);
        auto p = Make(48000);
        ZuXMLItem doc("settings");
        StoreInto(*p, doc, true);
        doc.SetAttributeInt("EnabledCustomShape", 1);
        ZuXMLItem* graph = doc.FindSubItem("graph");
        ASSERT_NE(graph, nullptr);
        ASSERT_GE(graph->GetChildCount(), 2);
        graph->GetChild(0)->SetAttribute("SmoothX1", c.stored);
        StoreInto(*p, doc, false);
        int32_t index = -1;
        for (int32_t i = 0; i < p->GetParameterCount() && index < 0; ++i)
            if (ZuTest::Utf8(p->GetParameterName(i)).find("Point 1 smoothness") != std::string::npos) index = i;
        ASSERT_GE(index, 0);
        const double v = p->GetParameter(index);
        EXPECT_DOUBLE_EQ(v, c.expected);
        const std::string text = ZuTest::Utf8(p->GetParameterValueName(index));
        const double percent = std::strtod(text.c_str(), nullptr);
        EXPECT_TRUE(std::isfinite(percent) && percent >= 0 && percent <= 100) << text;
        // Every value the host reads is finite and inside 0 ... 1.
        for (int32_t i = 0; i < p->GetParameterCount(); ++i) {
            const double x = p->GetParameter(i);
            EXPECT_TRUE(x >= 0 && x <= 1) << i << " " << x;
        }
    }
}

}  // namespace

namespace {

using DynTest::PluginTest;

class AudioThreadBlockLength : public PluginTest {};

// The host tells its longest block at set-up and starts with shorter ones: the first block at
// the longest length, and one longer than the host said, make no heap call and are processed.
TEST_F(AudioThreadBlockLength, TheFirstBlockAtTheHostsLongestMakesNoHeapCall) {
    auto p = Make(48000);
    p->SetMaximumBlockLength(4096);
    Blocks small(64);
    for (int b = 0; b < 20; ++b) small.Run(*p);
    for (const int32_t n : {4096, 6000}) {
        Blocks large(n);
        int64_t calls = 0;
        {
            ZuTest::ThreadAllocationScope scope;
            large.Run(*p);
            calls = scope.Allocations();
        }
        EXPECT_EQ(calls, 0) << "block of " << n;
        EXPECT_GT(VectorMaxAbs(large.data[4].data(), n), 0.1f) << "block of " << n;
    }
}

} // namespace

namespace {

using DynTest::PluginTest;

class AudioThreadAutomation : public PluginTest {};

// A VST 3 host hands automation inside the block call: every parameter changed once there, as
// its process() does, marks editor updates without a heap call, and the marks are taken once.
TEST_F(AudioThreadAutomation, EveryParameterChangedInsideTheBlockCallMakesNoHeapCall) {
    auto p = Make(48000);
    Blocks blocks(64);
    for (int b = 0; b < 20; ++b) blocks.Run(*p);
    const int32_t count = p->GetParameterCount();
    ASSERT_GT(count, 300);
    std::string report;
    for (int round = 0; round < 2; ++round) {
        for (int32_t i = 0; i < count; ++i) {
            const double x = p->GetParameter(i) < 0.5 ? 0.83 : 0.17;
            int64_t calls = 0;
            {
                ZuTest::ThreadAllocationScope scope;
                p->SetParameterIfChanged(i, x, false);
                blocks.Run(*p);
                calls = scope.Allocations();
            }
            if (calls != 0) report += ZuTest::Utf8(p->GetParameterName(i)) + ": " + std::to_string(calls) + "\n";
        }
        // Some changes ask for an editor update; the GUI thread takes each mark once.
        EXPECT_GT(p->GetPendingEditorUpdateCount(), 0);
        p->RunEditorUpdates();
        EXPECT_EQ(p->GetPendingEditorUpdateCount(), 0);
    }
    EXPECT_TRUE(report.empty()) << report;
}

} // namespace
