// The peak and gain-reduction meters: ballistics against their closed form, hold, value texts,
// the value button and Reset, the channel menu, and what a NaN leaves.

#include "MeterGui.h"

#include "ZuStringTestSupport.h"
#include "graphs/gui/ZuPeakMeter.h"
#include "gui/layouts/ZuLayoutClient.h"
#include "gui/menus/ZuMenu.h"
#include "gui/widgets/buttons/ZuButton.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace ZuMeterTest;

namespace {

// Feeds one level over count samples in blocks of block.
void FeedFor(ZuAudioMeter& m, int32_t channel, double level, int64_t count, int32_t block) {
    // The last block is cut to what is left: 11025 samples in blocks of 100 end with one of 25. A
    // count of 0 feeds nothing; block must be above 0 or the loop would not advance.
    for (int64_t done = 0; done < count; done += block)
        m.FeedLevel(channel, level, static_cast<int32_t>(std::min<int64_t>(block, count - done)));
}

using Meters = MeterGui;

std::string Caption(ZuPeakMeterItem& m) {
    // Feeding and Refresh make no text, so the caption must be brought up to date before it is
    // read.
    m.UpdateValueCaption();
    return ZuTest::Utf8(m.valueButton->GetContent().GetText());
}

TEST_F(Meters, ReleaseFollowsTheClosedFormAtEveryRate) {
    for (double rate : {44100.0, 48000.0, 96000.0}) {
        ZuPeakMeter::PeakMeter m(nullptr, ZuString("Input"));
        m.SetSampleRate(&rate);
        // The decay has a time constant of 0.3 s, and the hold lasts 2 s, both turned into samples
        // of the given rate.
        EXPECT_DOUBLE_EQ(m.channel[0].b, std::exp(-1.0 / (0.3 * rate))) << rate;
        EXPECT_EQ(m.channel[7].holdLength, static_cast<int32_t>(2 * rate)) << rate;
        for (double t : {0.25, 1.0, 2.0}) {
            m.Reset();
            // One block at full level puts the bar at 1 at once, with no attack time; the closed
            // form below relies on this start.
            m.FeedLevel(0, 1.0, 512);
            FeedFor(m, 0, 0.0, static_cast<int64_t>(t * rate), 100);
            m.Refresh();
            // After t seconds the envelope has fallen to exp(-t / 0.3), and the bar shows its
            // fourth root, hence 1.2. For t = 1 the envelope is about 0.036 and the bar stands at
            // 0.435.
            EXPECT_NEAR(m.levelRange[0].endSource.Get(), std::exp(-t / 1.2), 1e-9) << rate << " Hz, " << t << " s";
        }
        // One long block and blocks of 64 agree.
        ZuPeakMeter::PeakMeter whole(nullptr, ZuString("a")), split(nullptr, ZuString("b"));
        whole.SetSampleRate(&rate);
        split.SetSampleRate(&rate);
        // Both meters start from the same envelope, so what differs afterwards comes from how the
        // silence is divided.
        for (ZuPeakMeterPeak* p : {&whole, &split}) p->FeedLevel(0, 0.7, 64);
        whole.FeedLevel(0, 0.0, 4096);
        FeedFor(split, 0, 0.0, 4096, 64);
        // The decay over a block must depend on its sample count alone: 4096 samples at once or 64
        // times 64 give the same power of b, up to rounding.
        EXPECT_NEAR(whole.channel[0].envelope, split.channel[0].envelope, 1e-12) << rate;
        // The envelope never reaches 0 while the meter is fed.
        FeedFor(whole, 0, 0.0, static_cast<int64_t>(60 * rate), 4096);
        // 60 s are 200 time constants, which leaves about 1e-87 of the start: tiny, but far above
        // the smallest double.
        EXPECT_GT(whole.channel[0].envelope, 0.0);
    }
    // The construction defaults: 256 samples of decay and of hold.
    ZuPeakMeter::PeakMeter fresh(nullptr, ZuString("x"));
    EXPECT_DOUBLE_EQ(fresh.channel[3].b, std::exp(-1.0 / 256));
    EXPECT_DOUBLE_EQ(fresh.channel[3].a, 1 - std::exp(-1.0 / 256));
    EXPECT_EQ(fresh.channel[3].holdLength, 256);
    // A rate of 0 makes the time constant 0 samples long. The result must be finite coefficients,
    // with b = 0 and a = 1, so that the envelope keeps nothing of its past.
    const double none = 0.0;
    fresh.SetSampleRate(&none);
    EXPECT_EQ(fresh.channel[0].b, 0.0);
    EXPECT_EQ(fresh.channel[0].a, 1.0);
}

// The plug-in frame skips its look at the smoothed parameters while the process-wide change
// count stands still: the audio side of the meters must not move it with every block.
TEST_F(Meters, FeedingLeavesTheParameterChangeCountAlone) {
    const double rate = 48000;
    ZuPeakMeter::PeakMeter peak(nullptr, ZuString("Output"));
    ZuPeakMeter::GainReductionMeterLogarithmic reduction(nullptr, ZuString(), -20.0, 1);
    for (ZuPeakMeterItem* m : {static_cast<ZuPeakMeterItem*>(&peak), static_cast<ZuPeakMeterItem*>(&reduction)})
        m->SetSampleRate(&rate);
    std::vector<float> block(64);
    // Read after construction and set-up, so that the comparison covers the feeding alone.
    const uint64_t before = ZuRelaxedChangeCount();
    for (int32_t k = 0; k < 50; ++k) {
        // The amplitude grows with k, so the meters get new values from block to block; a constant
        // signal could hide a count that moves on change.
        for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<float>(0.01 * k * std::sin(0.1 * i));
        for (int32_t c = 0; c < 2; ++c) {
            peak.FeedBlock(c, block.data(), 64);
            reduction.FeedLevel(c, 0.5 + 0.01 * k, 64);
        }
    }
    EXPECT_EQ(ZuRelaxedChangeCount(), before);
    // Shows that the blocks did arrive, without which an unchanged count would prove nothing. The
    // last block peaks near 0.49, and the value is there without a Refresh.
    EXPECT_GT(peak.channel[1].envelope, 0.2);
    EXPECT_GT(peak.GetPeakValue(), 0.4);
}

TEST_F(Meters, HoldKeepsAPeakForTwoSecondsAndAHigherOneReplacesItAtOnce) {
    const double rate = 48000;
    ZuPeakMeter::PeakMeter m(nullptr, ZuString("Input"));
    m.SetSampleRate(&rate);
    EXPECT_DOUBLE_EQ(m.channel[0].b, std::exp(-1.0 / 14400));
    EXPECT_EQ(m.channel[0].holdLength, 96000);
    m.FeedLevel(0, 0.5, 480);
    // Together with the block before, this makes exactly 96000 samples, the full hold length: the
    // peak of 0.5 must still be held at its end.
    FeedFor(m, 0, 0.25, 96000 - 480, 480);
    m.Refresh();
    // The marker has no length of its own: both ends carry the same position, the square root of
    // the held level, 0.707 for 0.5.
    EXPECT_DOUBLE_EQ(m.holdMarker[0].startSource.Get(), std::sqrt(0.5));
    EXPECT_DOUBLE_EQ(m.holdMarker[0].endSource.Get(), std::sqrt(0.5));
    // One block past the hold length, the marker drops straight to the level fed now, 0.25, whose
    // position is 0.5; it does not slide down.
    m.FeedLevel(0, 0.25, 480);
    m.Refresh();
    EXPECT_DOUBLE_EQ(m.holdMarker[0].endSource.Get(), 0.5) << "after 2 s the current level is held";
    m.FeedLevel(0, 0.8, 480);
    m.Refresh();
    EXPECT_DOUBLE_EQ(m.holdMarker[0].endSource.Get(), std::sqrt(0.8));
    // The peak value is the plain level, not the square root that serves as the position on the
    // bar.
    EXPECT_EQ(m.GetPeakValue(), 0.8);
    EXPECT_EQ(m.levelRange[0].startSource.Get(), 0.0);
    // The split is a position, so the colour changes at the level 0.9 * 0.9 = 0.81.
    EXPECT_EQ(m.levelRange[0].split, 0.9);
    EXPECT_EQ(m.levelRange[0].colorIndex[1], 5);
}

TEST_F(Meters, ChannelCountIsKeptWithinTheTables) {
    ZuPeakMeter::PeakMeter m(nullptr, ZuString("Input"));
    // A count above the eight channels of the tables becomes 8 and a negative one 0, so later
    // loops over the count stay within the arrays.
    for (auto [in, kept] : {std::pair{3, 3}, std::pair{12, 8}, std::pair{128, 8}, std::pair{-1, 0}, std::pair{0, 0}}) {
        m.SetChannelCount(in);
        EXPECT_EQ(m.GetChannelCount(), kept) << in;
    }
    // Channels past the count are neither fed nor refreshed.
    m.SetChannelCount(2);
    // Channel 2 exists in the tables but is not counted, 9 lies past them and -1 before them;
    // feeding them must change neither an envelope nor the common peak value.
    m.FeedLevel(2, 1.0, 64);
    m.FeedLevel(9, 1.0, 64);
    m.FeedLevel(-1, 1.0, 64);
    EXPECT_EQ(m.channel[2].envelope, 0.0);
    EXPECT_EQ(m.GetPeakValue(), 0.0);
}

// Runs the same gains through both scales. The logarithmic one spreads 20 dB over the bar: a gain
// of 0.5 is -6.02 dB and stands at 1 - 6.02 / 20 = 0.699, while -20 dB and anything deeper stand
// at 0.
TEST_F(Meters, GainReductionPositionsAndTexts) {
    struct Case {
        double gain;
        double squareRoot, logarithmic;
        const char* text;
    };
    // The edges are a gain of 0, which has no logarithm, one above 1, which counts as no
    // reduction, and a negative one, which has neither a logarithm nor a square root. The last has
    // no text to compare.
    for (const Case& c : {Case{0.5, std::sqrt(0.5), 1 - 20 * std::log10(0.5) / -20, "-6.02"},
                          Case{0.1, std::sqrt(0.1), 0.0, "-20.0"}, Case{0.01, 0.1, 0.0, "-40.0"},
                          Case{0.0, 0.0, 0.0, "silence"}, Case{1.0, 1.0, 1.0, "0.00"},
                          Case{1.5, 1.0, 1.0, "0.00"}, Case{-0.5, 0.0, 0.0, nullptr}}) {
        ZuPeakMeter::GainReductionMeter root(nullptr, ZuString("GR"), 1);
        ZuPeakMeter::GainReductionMeterLogarithmic log(nullptr, ZuString("GR"), -20.0, 1);
        for (ZuPeakMeterGainReduction* m : {&root, static_cast<ZuPeakMeterGainReduction*>(&log)}) {
            m->FeedLevel(0, c.gain, 256);
            m->Refresh();
            const double want = m == &root ? c.squareRoot : c.logarithmic;
            const double start = m->reductionRange[0].startSource.Get();
            // Checked before the comparison, and fatal, so that a NaN is reported as such.
            ASSERT_FALSE(std::isnan(start)) << c.gain;
            EXPECT_NEAR(start, want, 1e-7) << c.gain << (m == &root ? " square root" : " logarithmic");
            // The end stays at the top and the start moves down from it, so the bar hangs from 1
            // and is empty when the start is 1 as well.
            EXPECT_EQ(m->reductionRange[0].endSource.Get(), 1.0);
            EXPECT_FALSE(std::isnan(m->holdMarker[0].startSource.Get())) << c.gain;
        }
        if (c.text) {
            EXPECT_EQ(Caption(root), c.text) << c.gain;
            EXPECT_EQ(Caption(log), c.text) << c.gain;
        }
    }
}


// Adds what the painted tests need: a meter laid out in an open window, and a way to read its bars
// from the picture.
class MetersInWindow : public MeterGui {
protected:
    // The meter is placed in a layout and the sizes are computed before the window opens, so its
    // parts have their rectangles when the test looks at them. The concrete type is returned for
    // access to the members.
    template <typename T>
    T* Put(T* meter) {
        (new ZuLayoutClient(window.get(), ZuLayoutClient::Horizontal))->Add(meter);
        window->ComputeMinimalSizeTree();
        Open();
        return meter;
    }
    // Rows of the bar's middle column that differ from the same rows of an unfed bar.
    int32_t ColouredRows(ZuBarMeter* bar, ZuBarMeter* unfed) {
        // Both bars are read at the same offsets, taken from the first one's rectangle, so they
        // must be of equal size. Comparing with an unfed bar keeps the test independent of the
        // actual background colours.
        const ZuBitmap& f = Frame();
        int32_t n = 0;
        for (int32_t y = bar->clientRect.y1; y <= bar->clientRect.y2; ++y) {
            const int32_t x = (bar->clientRect.x1 + bar->clientRect.x2) / 2;
            n += f.PixelAt(bar->windowOriginX + x, bar->windowOriginY + y).Value() !=
                 f.PixelAt(unfed->windowOriginX + x, unfed->windowOriginY + y).Value();
        }
        return n;
    }
    // Invalidate asks for the painting, and pumping the messages carries it out before the call
    // returns.
    void Repaint(ZuControl* c) {
        c->Invalidate();
        ws.PumpMessages(window.get());
    }
};

TEST_F(MetersInWindow, ItemSetUpNamesItsPartsAndShowsTheCountedBars) {
    auto* m = Put(new ZuPeakMeter::PeakMeter(window.get(), ZuString("Input")));
    ASSERT_NE(m->valueButton, nullptr);
    EXPECT_EQ(ZuTest::Utf8(m->valueButton->name), "Content");
    EXPECT_EQ(m->valueButton->minimalClientWidth, 32);
    EXPECT_EQ(m->valueButton->minimalClientHeight, 16);
    for (int32_t i = 0; i < 8; ++i) {
        ASSERT_NE(m->bars[i], nullptr);
        EXPECT_EQ(ZuTest::Utf8(m->bars[i]->name), "Channel" + std::to_string(i));
        ASSERT_EQ(m->bars[i]->ranges.Count(), 2);
        // The bars hold pointers to the meter's own ranges, not copies, so what Refresh writes
        // into the ranges is what the next painting reads. The hold marker comes second.
        EXPECT_EQ(m->bars[i]->ranges[0], &m->levelRange[i]);
        EXPECT_EQ(m->bars[i]->ranges[1], &m->holdMarker[i]);
    }
    m->SetChannelCount(3);
    // The new count is applied to the controls by this call: with a count of 3, bars 0 to 2 stay
    // visible and 3 to 7 are hidden.
    m->UpdateBarVisibility();
    for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(m->bars[i]->GetFlag(ZuControlFlag::Visible), i < 3) << i;
    EXPECT_GT(m->bars[0]->clientRect.y2 - m->bars[0]->clientRect.y1, m->bars[0]->clientRect.x2 - m->bars[0]->clientRect.x1)
        << "the bars stand upright";
}

TEST_F(MetersInWindow, ValueButtonClearsTheValueAndResetClearsBoth) {
    auto* m = Put(new ZuPeakMeter::PeakMeter(window.get(), ZuString("Input")));
    // The largest magnitude is the negative sample: 0.5 gives 20 * log10(0.5) = -6.02.
    const float block[4] = {0.1f, -0.5f, 0.25f, 0.0f};
    m->FeedBlock(0, block, 4);
    m->Refresh();
    EXPECT_EQ(ZuTest::Utf8(m->valueButton->GetContent().GetText()), " ") << "the audio side makes no text";
    Repaint(m->valueButton);
    EXPECT_EQ(ZuTest::Utf8(m->valueButton->GetContent().GetText()), "-6.02") << "made before the button paints";
    const double level = m->levelRange[0].endSource.Get();
    EXPECT_GT(level, 0.5);
    Click(m->valueButton);
    EXPECT_EQ(m->GetPeakValue(), 0.0);
    m->Refresh();
    EXPECT_EQ(Caption(*m), "silence");
    // Bars fall with the samples that are fed, not with the refreshes, so without a feed in
    // between the level is exactly the same.
    EXPECT_EQ(m->levelRange[0].endSource.Get(), level) << "the bars are kept";
    m->FeedLevel(0, 0.5, 4);
    // Reset comes after a feed that no Refresh has shown yet; nothing of that block may appear
    // afterwards.
    m->Reset();
    m->Refresh();
    EXPECT_EQ(Caption(*m), "silence");
    EXPECT_EQ(m->levelRange[0].endSource.Get(), 0.0);
    EXPECT_EQ(m->holdMarker[0].endSource.Get(), 0.0);

    // The gain-reduction meter's Reset keeps the deepest reduction's text.
    ZuPeakMeter::GainReductionMeterLogarithmic gr(nullptr, ZuString("GR"), -20.0, 1);
    gr.FeedLevel(0, 0.5, 64);
    gr.Refresh();
    EXPECT_EQ(Caption(gr), "-6.02");
    gr.Reset();
    // The bars are empty after this Refresh, yet the caption still gives the deepest reduction.
    gr.Refresh();
    EXPECT_EQ(Caption(gr), "-6.02");
    EXPECT_EQ(gr.reductionRange[0].startSource.Get(), 1.0) << "bars cleared";
    EXPECT_EQ(gr.holdMarker[0].startSource.Get(), 1.0);
}

TEST_F(MetersInWindow, ANaNBlockPaintsNothingAndTheBarsComeBack) {
    auto* m = Put(new ZuPeakMeter::PeakMeter(window.get(), ZuString("Input")));
    auto* gr = new ZuPeakMeter::GainReductionMeter(nullptr, ZuString("GR"), 1);
    // This meter has no parent, so the test itself must delete it.
    std::unique_ptr<ZuPeakMeterGainReduction> owner(gr);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    m->FeedLevel(0, nan, 64);
    gr->FeedLevel(0, nan, 64);
    m->Refresh();
    gr->Refresh();
    EXPECT_FALSE(std::isnan(gr->reductionRange[0].startSource.Get()));
    Repaint(m);
    // A NaN has no place on the bar, so the fed bar must look exactly like the unfed one beside
    // it.
    EXPECT_EQ(ColouredRows(m->bars[0], m->bars[1]), 0);
    // No rate has been set, so the hold is the 256 samples of construction, as many as these four
    // blocks hold. A NaN that stayed in the envelope would keep the bar empty for good.
    for (int32_t k = 0; k < 4; ++k) m->FeedLevel(0, 0.9, 64);
    m->Refresh();
    Repaint(m);
    EXPECT_GT(ColouredRows(m->bars[0], m->bars[1]), 50);
    EXPECT_NEAR(m->holdMarker[0].endSource.Get(), std::sqrt(0.9), 1e-12) << "a held NaN gives way";
}

TEST_F(MetersInWindow, ChannelMenuOffersTheWindowsAndMovesTheFirstChannel) {
    auto* m = Put(new ZuPeakMeter::PeakMeter(window.get(), ZuString("Input")));
    std::vector<ZuMeterMenuItem> shown;
    ZuControl* sender = nullptr;
    int32_t answer = 2;
    // The handler stands in for the real menu: it records what was offered and answers with the
    // value of a row.
    ZuPeakMeterItem::SetMenuHandler([&](ZuControl* s, const ZuMeterMenuItem* items, int32_t count) {
        sender = s;
        shown.assign(items, items + count);
        return answer;
    });
    ZuMeterChannels set;
    set.SetWindow(10);
    Click(m->bars[1], true);
    EXPECT_TRUE(shown.empty()) << "no meter set, no menu";
    m->SetMeterSet(&set);
    Click(m->bars[1], true);
    // Ten channels with eight bars can be shown in 10 - 8 + 1 = 3 ways. A row's value is its first
    // channel counted from 0, while the texts count from 1.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(sender, m->bars[1]);
    EXPECT_EQ(ZuTest::Utf8(shown[0].text), "Show channels 1 & 2 & 3 & 4 & 5 & 6 & 7 & 8");
    EXPECT_EQ(ZuTest::Utf8(shown[1].text), "Show channels 2 & 3 & 4 & 5 & 6 & 7 & 8 & 9");
    EXPECT_EQ(ZuTest::Utf8(shown[2].text), "Show channels 3 & 4 & 5 & 6 & 7 & 8 & 9 & 10");
    // The mark belongs to the window shown when the menu opened; the answer 2 takes effect after
    // the rows are made.
    EXPECT_TRUE(shown[0].checked);
    EXPECT_FALSE(shown[1].checked || shown[2].checked);
    EXPECT_EQ(shown[2].value, 2);
    EXPECT_EQ(set.First(), 2);
    // PositionOf turns a channel into the bar that shows it, by subtracting the first channel: 9 -
    // 2 = 7. Channels outside the window get -1, which tells the feeder to skip them.
    EXPECT_EQ(set.PositionOf(2), 0) << "channels 3-10 feed the bars";
    EXPECT_EQ(set.PositionOf(9), 7);
    EXPECT_EQ(set.PositionOf(1), -1);

    // The value button's right click too; -1 and values past the offered windows change nothing.
    for (int32_t a : {-1, 3, 10, 99}) {
        answer = a;
        shown.clear();
        Click(m->valueButton, true);
        ASSERT_EQ(shown.size(), 3u) << a;
        EXPECT_TRUE(shown[2].checked);
        EXPECT_EQ(set.First(), 2) << a;
    }
    // Eight channels or fewer: no menu.
    set.SetWindow(8);
    shown.clear();
    Click(m->bars[0], true);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(set.First(), 0);
    // The handler captures this test's locals by reference and is shared, so it must not outlive
    // them.
    ZuPeakMeterItem::SetMenuHandler(nullptr);
}

// Without a handler the channel menu is a real menu: the shown window's row is checked, and a
// row chosen by key moves the first channel.
TEST_F(MetersInWindow, ChannelMenuWithoutHandlerIsAMenuWithTheShownWindowChecked) {
    auto* m = Put(new ZuPeakMeter::PeakMeter(window.get(), ZuString("Input")));
    // The handler is shared between meters; removing it makes sure that the real menu is used.
    ZuPeakMeterItem::SetMenuHandler(nullptr);
    ZuMeterChannels set;
    set.SetWindow(10);
    m->SetMeterSet(&set);
    struct Case {
        // The cases build on one another: the first moves the window to channel 2, the second key
        // closes the menu without choosing and leaves it there, the third moves it to 1.
        int32_t row, key, first;
    } cases[] = {{2, 0x0D, 2}, {0, 0x1B, 2}, {1, 0x0D, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row * 100 + c.key);
        std::string checks;
        // The step must be queued before the click that opens the menu, as it acts while the menu
        // is up. It looks for the visible menu among the windows, notes the check state of its
        // rows and then presses the key.
        ws.AddScriptStep([&] {
            for (ZuControl* w : windows.Windows()) {
                auto* menu = dynamic_cast<ZuMenu*>(w);
                if (!menu || !ws.IsWindowVisible(menu)) continue;
                for (int32_t i = 0; i < menu->GetItemCount(); ++i)
                    checks += static_cast<char>('0' + (menu->GetItem(i)->GetFlags() & ZuListItemFlag::CheckMask));
                // The row is made current directly, so one key press is enough to choose it.
                menu->current = c.row;
                ws.InjectKey(menu, ZuMessageCode::KeyDown, c.key);
            }
        });
        const int32_t before = set.First();
        // Apart in time, or the second press would be a double click.
        ws.AdvanceTime(1000);
        Click(m->bars[0], true);
        std::string expected = "000";
        // One digit per row, with a 1 at the first channel from before the click: "100" in the
        // first case, "001" in the other two.
        expected[static_cast<size_t>(before)] = '1';
        EXPECT_EQ(checks, expected);
        EXPECT_EQ(set.First(), c.first);
    }
}

} // namespace
