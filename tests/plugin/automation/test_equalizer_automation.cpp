// The equaliser's 42 host parameters through a plug-in, and redesigns from host threads
// while the audio thread filters (run under ThreadSanitizer with the plug-in label).

#include "plugin/automation/ZuEqualizerAutomation.h"

#include "tests/plugin/host/FramePlugin.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

using ZuTest::Utf8;

namespace {

// Sets up an equaliser whose automation adapter sits in a plug-in behind another adapter with two
// parameters, so the equaliser's own index 0 is host index 2. The tests change bands through the
// plug-in or straight through the adapter and watch the band fields, the section count and what
// the recording host receives. Each band has seven parameters, so parameter p of band b, both from
// 0, is 7 * b + p. The equaliser shares the plug-in's processing lock, which keeps redesigns and
// blocks apart.
struct Host {
    ZuTest::FramePlugin plugin;
    ZuTest::RecordingHostAdapter host;
    ZuEqualizerProcessor eq;
    // The adapter is taken from eq, so eq must be declared above it. Members go in reverse order,
    // eq before plugin, which is why the destructor body empties the plug-in's adapter list first.
    ZuEqualizerBase::AutomationAdapterType* adapter = ZuEqualizerBase::AutomationAdapterType::Of(eq);
    ZuTest::ValueAdapter* before = new ZuTest::ValueAdapter(2);

    Host() {
        plugin.SetHostAdapter(&host);
        before->plugin = &plugin;
        plugin.AddAutomationAdapter(before);
        adapter->plugin = &plugin;
        adapter->section = "SC";
        plugin.AddAutomationAdapter(adapter);
        plugin.BuildInterpolationTable();
        eq.lock = &plugin.GetProcessingLock();
        ZuEqualizerBase::Format f;
        f.sampleRate = 44100;
        eq.SetFormat(f);
    }
    ~Host() {
        plugin.ClearAutomationAdapters(); // the equaliser's adapter stays with the equaliser
        plugin.SetHostAdapter(nullptr);
    }
};

} // namespace

TEST(EqualizerAutomation, ValuesNamesAndTexts) {
    Host h;
    ASSERT_EQ(h.adapter->firstHostIndex, 2);
    EXPECT_EQ(h.plugin.GetParameterCount(), 44);
    EXPECT_EQ(h.plugin.GetAdapter(1), h.adapter);

    // The equaliser's 16 is 7 * 2 + 2, the gain of the third band. The middle of the host range is
    // 0 dB and the top is +24 dB.
    h.plugin.SetParameter(2 + 16, 0.5, false); // Gain 3
    EXPECT_EQ(h.eq.bands[2].y, 0.0);
    EXPECT_EQ(h.adapter->GetParameter(16), 0.5);
    EXPECT_EQ(Utf8(h.adapter->GetParameterValueName(16)), "0.00 dB");
    EXPECT_EQ(Utf8(h.adapter->GetParameterValueNameFrom01(16, 1.0)), "+24.00 dB");

    h.adapter->SetParameter(4, 0.5, false); // Type 1
    EXPECT_EQ(h.eq.bands[0].type, ZuAudioFilters::HighPass);
    EXPECT_EQ(Utf8(h.adapter->GetParameterValueName(4)), "High-pass (12 dB/oct)");
    h.adapter->SetParameter(4, 0.0625, false);
    EXPECT_EQ(h.eq.bands[0].type, ZuAudioFilters::LowShelf);

    EXPECT_EQ(Utf8(h.adapter->GetParameterName(15)), "Frequency 3");
    EXPECT_EQ(Utf8(h.adapter->GetParameterSection(15)), "SC - Equalizer band 3");
    EXPECT_EQ(Utf8(h.adapter->GetParameterID(15)), "SC Frequency 3");
    EXPECT_EQ(Utf8(h.adapter->GetParameterName(41)), "Harmonics semitones 6");
    EXPECT_EQ(Utf8(h.adapter->GetParameterValueName(3)), "0.707107");
    EXPECT_EQ(Utf8(h.adapter->GetParameterValueNameFrom01(0, 0.2)), "Off");
    EXPECT_TRUE(h.adapter->IsParameterSmoothed(1));
    EXPECT_FALSE(h.adapter->IsParameterSmoothed(4));

    struct Parse {
        int32_t index;
        const char* text;
        double expected;
    } parses[] = {
        {3, "0.7071", 0.8746}, {3, "0", 1.0},   {5, "100", 1.0},  {5, "-100", 0.0}, {4, "Peak", 0.0},
        {1, "20", 0.0},        {1, "20000", 1}, {1, "-5", 0.0},   {2, "0", 0.5},    {0, "3", 1.0},
        {0, "x", 0.0},         {6, "48", 1.0},  {-1, "0.25", 0.25},
    };
    // Numbers beyond a range end at its limit, as -5 does for the frequency, and a text that is no
    // number gives 0. For an index outside the equaliser the number comes back as it is: 0.25
    // stays 0.25.
    for (const Parse& p : parses)
        EXPECT_NEAR(h.adapter->ParseParameterValueName(p.index, p.text), p.expected, 1e-4) << p.index << " " << p.text;

    // Outside 0..41: nothing to report.
    for (int32_t i : {-1, 42, 1000}) {
        EXPECT_EQ(h.adapter->GetParameter(i), 0.0);
        EXPECT_TRUE(h.adapter->GetParameterValueName(i).IsEmpty());
        EXPECT_TRUE(h.adapter->GetParameterName(i).IsEmpty());
        h.adapter->SetParameter(i, 1.0, false);
    }
}

TEST(EqualizerAutomation, HostChangesRedesignAndEditsReportOnlyMoves) {
    Host h;
    EXPECT_EQ(h.eq.sectionCount, 1);
    h.plugin.SetParameter(2 + 7 * 1 + 0, 1.0, false); // enable band 2
    EXPECT_EQ(h.eq.sectionCount, 2);
    h.adapter->SetParameter(7 * 2 + 0, 1.0, true); // quiet: the field only
    EXPECT_TRUE(h.eq.bands[2].enabled);
    // The third band is enabled but not yet designed, so the count still covers only the two from
    // before.
    EXPECT_EQ(h.eq.sectionCount, 2);

    // SetFormat filled the cache: band 4's gain is reported only once it moves.
    h.host.automation.clear();
    h.adapter->SendChangedParameters(3, 0, 6);
    EXPECT_TRUE(h.host.automation.empty());
    h.eq.bands[3].y = 12;
    // A gain of 12 dB in a range of -24 to +24 is (12 + 24) / 48 = 0.75. Reporting also renews the
    // cached value, so the same call below sends nothing more.
    h.adapter->SendChangedParameters(3, 0, 6);
    ASSERT_EQ(h.host.automation.size(), 1u);
    EXPECT_EQ(h.host.automation[0].first, 2 + 7 * 3 + 2);
    EXPECT_DOUBLE_EQ(h.host.automation[0].second, 0.75);
    h.adapter->SendChangedParameters(3, 0, 6);
    EXPECT_EQ(h.host.automation.size(), 1u);
}

// Host threads redesign the bands while the audio thread filters through the section list:
// with the equaliser's lock at the plug-in's processing lock no block sees a half-written
// list (ThreadSanitizer reports any unordered access).
TEST(EqualizerAutomation, RedesignsDuringBlocksNeverTearTheList) {
    Host h;
    h.plugin.SetSampleRate(44100);
    h.plugin.InitProcessing();
    ZuEqualizerChannelState state;
    std::vector<float> signal(256), filtered(256);
    for (size_t i = 0; i < signal.size(); ++i) signal[i] = float(std::sin(0.05 * double(i)));
    std::atomic<int32_t> blocks{0};
    std::atomic<bool> finite{true};
    // The filtering runs inside the plug-in's block on the audio thread. The test thread reads
    // blocks and finite meanwhile, so both are atomic.
    h.plugin.hook = [&] {
        h.eq.Process(state, signal.data(), filtered.data(), 256);
        for (float v : filtered)
            if (!std::isfinite(v)) finite.store(false);
        blocks.fetch_add(1);
    };
    std::atomic<bool> stop{false};
    std::thread audio([&] {
        ZuTest::Channels in(1, 2, 256), out(1, 2, 256);
        while (!stop.load()) h.plugin.ProcessAudio(in.p, out.p, 256, true);
    });
    std::thread host([&] {
        for (int32_t k = 0; k < 400; ++k) {
            const int32_t band = k % 6;
            // The index steps through all six bands, while the other values repeat after 7 and 11
            // rounds, so the bands keep meeting new combinations.
            h.plugin.SetParameter(2 + 7 * band + 0, 1.0, false);
            h.plugin.SetParameter(2 + 7 * band + 5, (k % 7) / 6.0, false); // harmonics: section counts change
            h.plugin.SetParameter(2 + 7 * band + 1, (k % 11) / 10.0, false);
        }
    });
    // The redesigns finish while audio is still running. The wait for 50 blocks then makes sure
    // that the audio thread has really filtered, even if it started late.
    host.join();
    while (blocks.load() < 50) std::this_thread::yield();
    stop.store(true);
    audio.join();
    // The hook refers to locals of this test, so it is cleared before they go, and only after the
    // join, when no block can be calling it.
    h.plugin.hook = nullptr;
    EXPECT_TRUE(finite.load());
    EXPECT_LE(h.eq.sectionCount, ZuEqualizerBase::kMaxSections);
}
