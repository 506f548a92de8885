// A feeder thread feeds and refreshes a peak, a gain-reduction and a loudness meter as the block
// road does while the GUI thread repaints them, clicks their value buttons, picks channel windows,
// switches the loudness mode and clears its peaks.
// Preloaded with zualloc (the test runs itself so), the feeder makes no heap call and waits on
// no lock; under ThreadSanitizer the run is race-free.

#include "MeterGui.h"

#include "ZuStringTestSupport.h"
#include "ZuTestSupport.h"
#include "ZuZuallocSupport.h"
#include "graphs/gui/ZuLoudnessMeter.h"
#include "graphs/gui/ZuPeakMeter.h"
#include "gui/layouts/ZuLayoutClient.h"
#include "gui/widgets/buttons/ZuButton.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

using namespace ZuMeterTest;

namespace {

class MeterThreads : public MeterGui {};

TEST_F(MeterThreads, FeederAllocatesNothingWhileTheGuiPaintsAndPicks) {
    const ZuTest::Zualloc zualloc;

    auto* peak = new ZuPeakMeter::PeakMeter(window.get(), ZuString("Output"));
    auto* gr = new ZuPeakMeter::GainReductionMeterLogarithmic(window.get(), ZuString("Reduction"), -20.0, 1);
    auto* loud = new ZuPeakMeter::LoudnessMeterITU1770(window.get(), ZuString("Loudness"), true);
    auto* row = new ZuLayoutClient(window.get(), ZuLayoutClient::Horizontal);
    row->Add(peak);
    row->Add(gr);
    row->Add(loud);

    ZuMeterChannels set;
    set.SetWindow(10);
    const double rate = 48000;
    std::atomic<int32_t> modesSeen{0};
    for (ZuPeakMeterItem* m : {static_cast<ZuPeakMeterItem*>(peak), static_cast<ZuPeakMeterItem*>(gr)}) {
        m->SetChannelCount(set.Shown());
        m->SetSampleRate(&rate);
        m->SetMeterSet(&set);
    }
    loud->SetChannelCount(2);
    loud->SetSampleRate(&rate);
    window->ComputeMinimalSizeTree();
    Open();
    int32_t pick = 0;
    ZuPeakMeterItem::SetMenuHandler([&](ZuControl*, const ZuMeterMenuItem* rows, int32_t count) {
        if (rows[0].value >= 100) {
            modesSeen |= 1 << (pick % 3);
            return rows[pick++ % 3].value;
        }
        return pick++ % (count + 1) - 1;
    });

    std::atomic<bool> done{false};
    // A loaded machine may give the GUI thread few rounds in two seconds: the feeder goes on
    // until the GUI has had enough of them to pick every mode (at most two minutes).
    std::atomic<bool> guiHadItsRounds{false};
    std::thread feeder([&] {
        std::vector<float> block(512);
        for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<float>(0.8 * std::sin(0.01 * double(i)));
        zualloc.Arm();
        const auto start = std::chrono::steady_clock::now();
        const auto end = start + std::chrono::seconds(2), last = start + std::chrono::seconds(120);
        int32_t n = 32, step = 0;
        for (;;) {
            const auto now = std::chrono::steady_clock::now();
            if (now >= last || (now >= end && guiHadItsRounds)) break;
            for (int32_t c = 0; c < 10; ++c) {
                const int32_t at = set.PositionOf(c);
                if (at < 0) continue;
                peak->FeedBlock(at, block.data(), n);
                gr->FeedLevel(at, 0.5 + 0.05 * c, n);
            }
            loud->FeedBlock(0, block.data(), n);
            loud->FeedBlock(1, block.data(), n);
            peak->Refresh();
            gr->Refresh();
            loud->Refresh();
            std::this_thread::sleep_for(std::chrono::microseconds(n * 1000000 / 48000));
            n = 32 << (++step % 5);
        }
        zualloc.Disarm();
        done = true;
    });
    int32_t rounds = 0;
    while (!done) {
        peak->Invalidate();
        gr->Invalidate();
        ws.PumpMessages(window.get());
        if (++rounds % 8 == 0) Click(rounds % 16 ? peak->valueButton : gr->valueButton);
        if (rounds % 8 == 4) Click(rounds % 16 == 4 ? peak->bars[rounds % 8] : gr->bars[0], true);
        if (rounds % 8 == 2) Click(loud->bars[0], true);
        if (rounds % 8 == 6) loud->ClearPeaks();
        ZuEventProcessor::Global().Process();
        if (rounds >= 64) guiHadItsRounds = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    feeder.join();
    ZuPeakMeterItem::SetMenuHandler(nullptr);
    EXPECT_GT(rounds, 8);
    EXPECT_EQ(modesSeen.load(), 7) << "every loudness mode chosen";
    EXPECT_GE(set.First(), 0);
    EXPECT_LE(set.First(), 2);
    peak->UpdateValueCaption();
    EXPECT_FALSE(ZuTest::Utf8(peak->valueButton->GetContent().GetText()).empty());
    zualloc.ExpectNothingOn("the feeder");
}

#if !defined(ZU_SANITIZER_BUILD)
TEST(MeterThreadsCounted, TheFeederRunsUnderZualloc) {
    ZuTest::ExpectPassesUnderZualloc(ZU_ZUALLOC, "ZU_METER_CHILD", "MeterThreads.FeederAllocatesNothingWhileTheGuiPaintsAndPicks");
}
#endif

} // namespace
