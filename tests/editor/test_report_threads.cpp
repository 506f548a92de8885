// An effect reporting changed values and attributes from another thread at about 10 kHz while
// the GUI thread turns the reports into control updates; panels destroyed while reports keep
// coming get none. Preloaded with zualloc (the test runs itself so), the reporting thread makes
// no heap call and waits on no lock; under ThreadSanitizer and AddressSanitizer the runs are
// clean.
#include "EditorTestSupport.h"
#include "ZuTestSupport.h"
#include "editor/ZuEditorMenus.h"

#include <dlfcn.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

using namespace ZuEditorTest;
using T = ZuTestTableEffect;

namespace {

template <typename F>
F Lookup(const char* name) {
    void* p = dlsym(RTLD_DEFAULT, name);
    F f = nullptr;
    static_assert(sizeof f == sizeof p);
    __builtin_memcpy(&f, &p, sizeof f);
    return f;
}

using Arm = void (*)();
using Count = long (*)();

class ReportThreads : public PanelGui {};

TEST_F(ReportThreads, TheReporterAllocatesNothingAndWaitsOnNothing) {
    const Arm arm = Lookup<Arm>("zualloc_arm"), disarm = Lookup<Arm>("zualloc_disarm");
    const Count allocations = Lookup<Count>("zualloc_allocations"), waits = Lookup<Count>("zualloc_waits");
    EffectHost e;
    auto* panel = new ZuPluginParameters(window.get(), ZuString("parameters"), true);
    panel->SetPlugin(&e.host);
    struct Listener : ZuEventTarget {
        int32_t values = 0, attributes = 0;
        void Value(ZuOnItemParams<int32_t>*) { ++values; }
        void Attributes(ZuOnNotifyParams*) { ++attributes; }
    } listener;
    panel->valueChangedEvent.Connect(&listener, &Listener::Value);
    panel->attributesChangedEvent.Connect(&listener, &Listener::Attributes);

    std::atomic<bool> done{false};
    std::thread reporter([&] {
        if (arm) arm();
        for (int32_t k = 0; k < 3000; ++k) {
            e.effect->ReportValue(k % T::FixtureCount);
            if (k % 100 == 0) e.effect->ReportAttributes();
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        if (disarm) disarm();
        done = true;
    });
    while (!done) {
        PumpReports(panel);
        std::this_thread::yield();
    }
    reporter.join();
    PumpReports(panel);
    EXPECT_GT(listener.values, 0);
    EXPECT_GT(listener.attributes, 0);
    if (allocations) {
        EXPECT_EQ(allocations(), 0) << "heap calls on the reporting thread";
        EXPECT_EQ(waits(), 0) << "lock waits on the reporting thread";
    }
    delete panel;
}

TEST_F(ReportThreads, APanelGoneWithReportsInFlightGetsNone) {
    EffectHost e;
    std::atomic<bool> stop{false};
    std::atomic<int32_t> sent{0};
    std::thread reporter([&] {
        for (int32_t k = 0; !stop; ++k) {
            e.effect->ReportValue(k % T::FixtureCount);
            if (k % 7 == 0) e.effect->ReportValue(-1);
            if (k % 13 == 0) e.effect->ReportAttributes();
            ++sent;
        }
    });
    for (int32_t round = 0; round < 20; ++round) {
        auto* panel = new ZuPluginParameters(window.get(), ZuString("parameters"), round % 2 == 0);
        panel->SetPlugin(&e.host);
        const int32_t before = sent;
        while (sent < before + 50) std::this_thread::yield();
        PumpReports(panel);
        // Reports still queued as events die with the panel; later ones find no panel.
        panel->ProcessReports();
        delete panel;
        EXPECT_EQ(e.host.GetHandler(3), nullptr);
        ZuEventProcessor::Global().Process();
    }
    stop = true;
    reporter.join();
}

// Channel-mode changes from the menu while an audio thread runs blocks: the blocks go on
// (silence while the processing is set up again) and wait on no lock, allocating nothing.
class ModeChangeThreads : public PanelGui {
protected:
    static void SetUpTestSuite() {
        dir_ = new ZuTest::TempDir();
        setenv("XDG_CONFIG_HOME", dir_->Path("config").c_str(), 1);
        ZuEnsureModule();
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    static inline ZuTest::TempDir* dir_ = nullptr;
};

TEST_F(ModeChangeThreads, TheAudioThreadNeverWaitsForAModeChange) {
    const Arm arm = Lookup<Arm>("zualloc_arm"), disarm = Lookup<Arm>("zualloc_disarm");
    const Count allocations = Lookup<Count>("zualloc_allocations"), waits = Lookup<Count>("zualloc_waits");
    TableAdapter adapter;
    adapter.Initialize("Product", "Maker", &ZuTestTableEffectEntry, 0, 0);
    adapter.SetSampleRate(48000);
    adapter.SetChannelCounts(2, 2);
    adapter.InitProcessing();
    ZuAudioEffectPluginToAudioPluginAdapter::EditorMenus menus(&adapter, window.get());

    constexpr int32_t n = 64;
    std::vector<float> l(n, 0.25f), r(n, -0.25f), ol(n), orr(n);
    float* in[ZuAudioPlugin::kSlots] = {l.data(), r.data()};
    float* out[ZuAudioPlugin::kSlots] = {ol.data(), orr.data()};
    // Every mode once before counting: the queues and scratch reach their sizes.
    for (int32_t mode = 0; mode < 7; ++mode) {
        menus.ApplyChannelMode(mode);
        for (int32_t k = 0; k < 4; ++k) adapter.ProcessAudio(in, out, n, true);
    }
    menus.ApplyChannelMode(0);

    std::atomic<bool> stop{false};
    std::atomic<int32_t> blocks{0};
    std::thread audio([&] {
        if (arm) arm();
        while (!stop) {
            adapter.ProcessAudio(in, out, n, true);
            ++blocks;
        }
        if (disarm) disarm();
    });
    for (int32_t round = 0; round < 40; ++round) {
        const int32_t before = blocks;
        menus.ApplyChannelMode(round % 7);
        while (blocks < before + 3) std::this_thread::yield();
    }
    stop = true;
    audio.join();
    EXPECT_EQ(adapter.GetChannelMode(), 39 % 7);
    if (allocations) {
        EXPECT_EQ(allocations(), 0) << "heap calls on the audio thread";
        EXPECT_EQ(waits(), 0) << "lock waits on the audio thread";
    }
}

#if !defined(ZU_SANITIZER_BUILD)
TEST(ModeChangeThreadsCounted, TheAudioThreadRunsUnderZualloc) {
    if (std::getenv("ZU_EDITOR_CHILD")) GTEST_SKIP() << "inside the counted run";
    ZuTest::TempDir dir;
    const std::string self = ZuTest::ReadFile("/proc/self/cmdline").c_str();
    const ZuTest::ShellResult r = ZuTest::RunShell(
        "ZU_EDITOR_CHILD=1 LD_PRELOAD=" + ZuTest::ShellQuote(ZU_ZUALLOC) + " " + ZuTest::ShellQuote(self) +
            " --gtest_filter=ModeChangeThreads.TheAudioThreadNeverWaitsForAModeChange",
        dir);
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("[  PASSED  ] 1 test"), std::string::npos) << r.out;
}

TEST(ReportThreadsCounted, TheReporterRunsUnderZualloc) {
    if (std::getenv("ZU_EDITOR_CHILD")) GTEST_SKIP() << "inside the counted run";
    ZuTest::TempDir dir;
    const std::string self = ZuTest::ReadFile("/proc/self/cmdline").c_str();
    const ZuTest::ShellResult r = ZuTest::RunShell(
        "ZU_EDITOR_CHILD=1 LD_PRELOAD=" + ZuTest::ShellQuote(ZU_ZUALLOC) + " " + ZuTest::ShellQuote(self) +
            " --gtest_filter=ReportThreads.TheReporterAllocatesNothingAndWaitsOnNothing",
        dir);
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("[  PASSED  ] 1 test"), std::string::npos) << r.out;
}
#endif

} // namespace
