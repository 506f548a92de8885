// The band window: the type buttons and the controls they enable, what reaches the host after
// each kind of edit, invert gain, and copy and paste of a band through the clipboard.

#include "EqualizerEditorGui.h"

#include "ZuStringTestSupport.h"
#include "core/ZuException.h"
#include "core/system/ZuClipboard.h"
#include "gui/widgets/buttons/ZuButton.h"
#include "io/xml/ZuXMLItem.h"

#include <cstring>

using namespace ZuEqualizerTest;
using ZuTest::Utf8;

namespace {

// The tests set a band's fields directly and then raise the matching control event or handler by
// hand, which tells apart what each kind of edit passes on to the host.
class BandWindow : public EqualizerEditorGui {
protected:
    // Opening replaces the previous band window, so a reference from an earlier call must not be
    // used after the next one. Settle delivers waiting events before the test goes on.
    ZuEqualizerBase::ZuBandWindow& Open(int32_t band) {
        side.OpenBandWindow(band, false);
        Settle();
        return *side.bandWindow;
    }
    // What a control's own change does.
    static void Changed(ZuControl* c) { c->changeEvent.Send(ZuOnNotifyParams{nullptr, c}); }
    // The handler finds the type from the sender, and typeButtons is indexed by the filter type's
    // number.
    static void Press(ZuEqualizerBase::ZuBandWindow& w, int32_t type) {
        ZuOnClickParams click{};
        click.sender = w.typeButtons[type];
        w.OnTypeButton(&click);
    }
};

TEST_F(BandWindow, LowPassWithOrder) {
    auto& w = Open(3);
    EXPECT_EQ(Utf8(w.GetCaption()), "Band 4 settings");
    w.PerformLayout();
    // Layout has to come before the messages, so that the window is painted with its final sizes.
    ws.PumpMessages(&w); // laid out and painted
    EXPECT_GT(w.sizex, 100);
    EXPECT_GT(w.sizey, 100);
    EXPECT_EQ(Utf8(w.typeTexts[0]), "<tr><td autosize=1><img number=0><td><b>Peak");
    ASSERT_NE(w.typeButtons[0]->GetContent().Data(), nullptr);
    EXPECT_TRUE(w.typeButtons[0]->GetContent().Data()->flags & ZuContentData::HasMarkup);
    EXPECT_TRUE(w.gainControl->IsEnabled());
    EXPECT_FALSE(w.orderSwitcher->IsEnabled());
    Sent();
    Press(w, ZuAudioFilters::LowPass);
    EXPECT_EQ(eq.bands[3].type, ZuAudioFilters::LowPass);
    // Band index 3 and field 4 give 3 * 7 + 4 = 25.
    EXPECT_EQ(Sent(), std::vector<int32_t>{3 * 7 + 4}) << "the type alone";
    eq.bands[3].Order = 2; // the third item, 36 dB/oct
    // Writing Order directly raises no event, so the switcher's change is sent for the window and
    // the processor to react.
    Changed(w.orderSwitcher);
    Settle();
    EXPECT_EQ(Utf8(w.typeTexts[3]), "<tr><td autosize=1><img number=0><td><b>Low-pass<p><i>(36 dB/oct)");
    EXPECT_EQ(Utf8(w.typeTexts[5]), "<tr><td autosize=1><img number=0><td><b>Low-pass<p><i>(18 dB/oct)");
    EXPECT_TRUE(w.typeButtons[3]->IsSwitched());
    EXPECT_FALSE(w.typeButtons[0]->IsSwitched());
    EXPECT_TRUE(w.orderSwitcher->IsEnabled());
    EXPECT_FALSE(w.gainControl->IsEnabled());
    EXPECT_TRUE(w.qControl->IsEnabled());
    // Order counts from zero, so 2 stands for three sections of 12 dB/oct each, which makes the 36
    // in the button's text.
    EXPECT_EQ(eq.sectionCount, 3);
    Press(w, ZuAudioFilters::HighPass6);
    EXPECT_FALSE(w.qControl->IsEnabled()) << "no width handle";
}

TEST_F(BandWindow, WhatReachesTheHost) {
    auto& w = Open(3);
    Sent();
    eq.bands[3].y = 5;
    eq.bands[3].q = 0.4;
    Changed(w.gainControl);
    // The gain control sends its own field, 3 * 7 + 2 = 23, and leaves the new Q waiting.
    EXPECT_EQ(Sent(), std::vector<int32_t>{3 * 7 + 2}) << "only the gain, though Q moved too";
    // Order has no parameter: all seven are looked at, the changed ones sent.
    eq.bands[3].depth = 0.5;
    Changed(w.orderSwitcher);
    // The Q left over from the first edit goes out now as 24, together with the depth as 26.
    EXPECT_EQ(Sent(), (std::vector<int32_t>{3 * 7 + 3, 3 * 7 + 5}));
    Changed(w.orderSwitcher);
    // The values sent last are remembered, so a second look with nothing changed stays silent.
    EXPECT_TRUE(Sent().empty());
}

TEST_F(BandWindow, InvertGain) {
    auto& w = Open(3);
    eq.bands[3].y = 6;
    Sent();
    w.OnInvertGain(nullptr);
    EXPECT_EQ(eq.bands[3].y, -6.0);
    EXPECT_NEAR(eq.sections[0].gain, -6.0, 1e-12) << "the processor follows";
    EXPECT_TRUE(Sent().empty()) << "the host is not told";
    eq.bands[3].y = 0;
    w.OnInvertGain(nullptr);
    EXPECT_EQ(eq.bands[3].y, 0.0);
    // Negating 0 would give -0.0, which compares equal to 0.0; only the sign bit shows the
    // difference.
    EXPECT_FALSE(std::signbit(eq.bands[3].y));
}

TEST_F(BandWindow, CopyAndPasteABand) {
    auto& a = eq.bands[0];
    a.x = 2.5, a.y = -7.25, a.type = ZuAudioFilters::Notch, a.depth = 0.3, a.semitones = 7, a.harmonics[2] = 0;
    a.enabled = false;
    // The copy is made from the first band's window, which the next Open replaces, so the
    // clipboard must keep the document on its own.
    Open(0).clipboard->Copy();
    Sent();
    auto& w = Open(3);
    w.clipboard->Paste();
    Settle();
    const auto& b = eq.bands[3];
    EXPECT_DOUBLE_EQ(b.x, 2.5);
    EXPECT_EQ(b.y, -7.25);
    EXPECT_EQ(b.type, ZuAudioFilters::Notch);
    EXPECT_EQ(b.depth, 0.3);
    EXPECT_EQ(b.semitones, 7.0);
    EXPECT_EQ(b.harmonics[2], 0);
    EXPECT_FALSE(b.enabled) << "the pasted band keeps the copied switch";
    EXPECT_TRUE(Sent().empty()) << "a paste sends nothing";
    EXPECT_TRUE(w.typeButtons[8]->IsSwitched()) << "the window shows the pasted type";
}

TEST_F(BandWindow, PasteThatFailsChangesNothing) {
    auto& w = Open(3);
    // A copy and not a reference, since the band itself is what the paste might change.
    const auto before = eq.bands[3];
    const uint32_t format = ZuClipboard::RegisterFormat(ZuString("EqBand"));
    // Parses, but the store rejects it half-way: a harmonic element without "value".
    ZuXMLItem doc(ZuString("EqBand"), nullptr);
    // The gain and type come ahead of the faulty element and are valid, so a paste that wrote
    // field by field would leave them in the band.
    doc.SetAttribute(ZuString("y"), ZuString("11"));
    doc.SetAttribute(ZuString("type"), ZuString("Notch"));
    doc.AppendChild(new ZuXMLItem(ZuString("Harmonics"), nullptr))->AppendChild(new ZuXMLItem(ZuString("Item4"), nullptr));
    doc.CopyToClipboard(format);
    EXPECT_THROW(w.clipboard->Paste(), ZuException);
    EXPECT_EQ(eq.bands[3].y, before.y);
    EXPECT_EQ(eq.bands[3].type, before.type);
    // Not XML at all.
    ZuSharedBuffer text = ZuSharedBuffer::Allocate(14);
    std::memcpy(text.Data(), "no markup here", 14);
    ZuClipboard::SetData(format, text);
    EXPECT_ANY_THROW(w.clipboard->Paste());
    EXPECT_EQ(eq.bands[3].y, before.y);
}

// Clicks through the window system on the laid-out window: a harmonic switch redesigns the
// band, a type button sends the type.
TEST_F(BandWindow, ClicksOnTheWindow) {
    eq.bands[3].depth = 1;
    eq.bands[3].y = 6;
    // Setting the format again makes the processor design the band from the fields just written.
    eq.SetFormat(ZuEqualizerBase::Format{44100, 1.0f, 0, 0});
    // The harmonics lie an octave apart; the next one, 32 kHz, is above half of the 44100 Hz
    // sample rate.
    ASSERT_EQ(eq.sectionCount, 5) << "1, 2, 4, 8 and 16 kHz";
    auto& w = Open(3);
    w.PerformLayout();
    ws.PumpMessages(&w);
    Sent();
    auto click = [&](ZuControl* c) {
        // The control's centre in the window's coordinates, which are what the injected mouse
        // messages take.
        const int32_t x = c->windowOriginX + c->sizex / 2, y = c->windowOriginY + c->sizey / 2;
        ws.InjectMouse(&w, ZuMessageCode::LeftDown, x, y);
        ws.InjectMouse(&w, ZuMessageCode::LeftUp, x, y);
        ws.PumpMessages(&w);
        Settle();
    };
    click(w.harmonicBoxes[0]);
    EXPECT_EQ(eq.bands[3].harmonics[0], 0);
    EXPECT_EQ(eq.sectionCount, 4) << "the first harmonic is off";
    EXPECT_TRUE(Sent().empty()) << "no host parameter moved";
    click(w.typeButtons[ZuAudioFilters::HighShelf]);
    EXPECT_EQ(eq.bands[3].type, ZuAudioFilters::HighShelf);
    EXPECT_EQ(Sent(), std::vector<int32_t>{3 * 7 + 4});
    EXPECT_TRUE(w.typeButtons[ZuAudioFilters::HighShelf]->IsSwitched());
}

TEST_F(BandWindow, DoubleClickOnATypeClosesTheWindow) {
    side.OpenBandWindow(2, true); // as the right click opens it
    Settle();
    // This reference stays usable after the close, because ownedWindow keeps the window alive;
    // that is how modalResult can be read below.
    auto& w = *side.bandWindow;
    ZuOnClickParams click{};
    click.sender = w.typeButtons[7];
    w.OnTypeDoubleClick(&click);
    Settle();
    EXPECT_EQ(eq.bands[2].type, ZuAudioFilters::BandPass);
    EXPECT_EQ(w.modalResult, 1);
    EXPECT_EQ(side.bandWindow, nullptr) << "refreshes no longer reach the closed window";
    EXPECT_NE(side.ownedWindow, nullptr) << "deleted at the next opening";
    // With bandWindow null, a refresh must cope without a band window although the closed one
    // still exists.
    side.RefreshControls();
}

} // namespace
