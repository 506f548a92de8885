// What the audio thread does after a host call: no heap call in the block that follows a
// parameter change, whichever parameter it was.

#include "EffectTestSupport.h"
#include "tests/dsp/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cstdio>

volatile int gQ1Trace = 0;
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
    const char* only = std::getenv("Q1_ONLY");
    for (int32_t i = 0; i < count; ++i) {
        if (only && std::atoi(only) != i) continue;
        const double before = p->GetParameter(i);
        for (double x : {before < 0.5 ? 0.83 : 0.17, before}) {
            p->SetParameter(i, x, false);
            ZuTest::ThreadAllocationScope scope;
            gQ1Trace = 1;
            blocks.Run(*p);
            gQ1Trace = 0;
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

}  // namespace
