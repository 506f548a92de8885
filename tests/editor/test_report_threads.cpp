// An effect reporting changed values and attributes from another thread at about 10 kHz while
// the GUI thread turns the reports into control updates; panels destroyed while reports keep
// coming get none. Preloaded with zualloc (the test runs itself so), the reporting thread makes
// no heap call and waits on no lock; under ThreadSanitizer and AddressSanitizer the runs are
// clean.
#include "EditorTestSupport.h"
#include "ZuTestSupport.h"
#include "ZuZuallocSupport.h"
#include "editor/ZuEditorMenus.h"

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

using namespace ZuEditorTest;
using T = ZuTestTableEffect;

namespace {

class ReportThreads : public PanelGui {};

TEST_F(ReportThreads, TheReporterAllocatesNothingAndWaitsOnNothing) {
    const ZuTest::Zualloc zualloc;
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
        zualloc.Arm();
        for (int32_t k = 0; k < 3000; ++k) {
            e.effect->ReportValue(k % T::FixtureCount);
            if (k % 100 == 0) e.effect->ReportAttributes();
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        zualloc.Disarm();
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
    zualloc.ExpectNothingOn("the reporting thread");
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
class ModeChangeThreads : public ZuModuleTestT<PanelGui> {};

TEST_F(ModeChangeThreads, TheAudioThreadNeverWaitsForAModeChange) {
    const ZuTest::Zualloc zualloc;
    TableAdapter adapter;
    adapter.Initialize("Product", "Maker", &ZuTestTableEffectEntry, 0, 0);
    adapter.SetSampleRate(48000);
    adapter.SetChannelCounts(2, 2);
    adapter.InitProcessing();
    ZuAdapterEditor::EditorMenus menus(&adapter, window.get());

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
        zualloc.Arm();
        while (!stop) {
            adapter.ProcessAudio(in, out, n, true);
            ++blocks;
        }
        zualloc.Disarm();
    });
    for (int32_t round = 0; round < 40; ++round) {
        const int32_t before = blocks;
        menus.ApplyChannelMode(round % 7);
        while (blocks < before + 3) std::this_thread::yield();
    }
    stop = true;
    audio.join();
    EXPECT_EQ(adapter.GetChannelMode(), 39 % 7);
    zualloc.ExpectNothingOn("the audio thread");
}

#if !defined(ZU_SANITIZER_BUILD)
TEST(ModeChangeThreadsCounted, TheAudioThreadRunsUnderZualloc) {
    ZuTest::ExpectPassesUnderZualloc(ZU_ZUALLOC, "ZU_EDITOR_CHILD", "ModeChangeThreads.TheAudioThreadNeverWaitsForAModeChange");
}

TEST(ReportThreadsCounted, TheReporterRunsUnderZualloc) {
    ZuTest::ExpectPassesUnderZualloc(ZU_ZUALLOC, "ZU_EDITOR_CHILD", "ReportThreads.TheReporterAllocatesNothingAndWaitsOnNothing");
}
#endif

} // namespace
