// The band-point graph in the equaliser's editor: double clicks, right clicks, drags with
// their modifiers, the wheel, what reaches the host, the editor's window state, and the
// registry's end with the editor's contents.

#include "EqualizerEditorGui.h"

#include "ZuStringTestSupport.h"
#include "core/ZuException.h"
#include "gui/control/ZuControlTypes.h"
#include "gui/widgets/ZuContentControls.h"
#include "io/xml/ZuXMLItem.h"

using namespace ZuEqualizerTest;
using ZuTest::Utf8;

namespace {

// Shift's bit in the modifiers byte given to Send; it is or-ed with kCtrl in the drag cases below.
constexpr uint8_t kShift = 0x40;

// Adds nothing to the base; it gives the tests their own suite name while they use the base's
// protected members.
class BandGraph : public EqualizerEditorGui {};

TEST_F(BandGraph, DoubleClickOnEmptySpace) {
    // With no band switched off there is none to bring to the pointer, so the event must come back
    // unhandled.
    for (int32_t b = 0; b < 6; ++b) eq.bands[b].enabled = true;
    Settle();
    // Taken once, before any band moves, and reused as a fixed pointer position: 20 pixels right
    // of the second point and 60 above it.
    const int32_t x = X(1) + 20, y = Y(1) - 60;
    EXPECT_FALSE(Send(ZuSystemEvent::LeftDoubleClick, x, y)) << "every band is on";

    // Bands 2 and 5 off: the nearer one comes to the pointer with the default shape.
    eq.bands[1].enabled = eq.bands[4].enabled = false;
    // The shape is moved away from its defaults first, so the reset done by the double click can
    // be seen.
    eq.bands[1].type = ZuAudioFilters::LowPass;
    eq.bands[1].q = 0.1;
    eq.bands[1].depth = 0.5;
    eq.bands[1].harmonics[3] = 0;
    ZuEqualizerBase::BandPoint* before = &eq.bands[1];
    // Throws away what was sent so far, so that the later look sees only the double click's own
    // changes.
    Sent();
    EXPECT_TRUE(Send(ZuSystemEvent::LeftDoubleClick, x, y));
    const auto& p = eq.bands[1];
    // The band must be changed in place: its address is held elsewhere, for example by an open
    // band window.
    EXPECT_EQ(&p, before);
    EXPECT_TRUE(p.enabled);
    EXPECT_FALSE(eq.bands[4].enabled);
    EXPECT_EQ(p.type, ZuAudioFilters::Peak);
    EXPECT_EQ(p.q, ZuEqualizerBase::kDefaultQ);
    EXPECT_EQ(p.depth, 0.0);
    EXPECT_EQ(p.harmonics[3], 1);
    EXPECT_NEAR(p.x, side.bandGraph.FromPixelX(x), 1e-12);
    EXPECT_NEAR(p.y, side.bandGraph.FromPixelY(y), 1e-12);
    // selectedBand is the index of the band being held and returns to -1 on release.
    EXPECT_EQ(eq.selectedBand, 1);
    EXPECT_FALSE(Sent().empty()) << "the change reached the host";
    // It follows the pointer until the button is released.
    EXPECT_TRUE(Send(ZuSystemEvent::Move, x + 10, y + 10));
    EXPECT_NEAR(p.x, side.bandGraph.FromPixelX(x + 10), 1e-12);
    EXPECT_TRUE(Send(ZuSystemEvent::LeftRelease, x + 10, y + 10));
    EXPECT_EQ(eq.selectedBand, -1);
    // The same kind of move is unhandled once the button is up, and the point stays where the
    // release left it.
    EXPECT_FALSE(Send(ZuSystemEvent::Move, x + 30, y));
    EXPECT_NEAR(p.x, side.bandGraph.FromPixelX(x + 10), 1e-12);
}

TEST_F(BandGraph, DoubleClickOnAPointTogglesIt) {
    EXPECT_TRUE(Send(ZuSystemEvent::LeftDoubleClick, X(3), Y(3)));
    EXPECT_FALSE(eq.bands[3].enabled);
    // A count of zero also tells that no other band contributes sections in a fresh fixture, which
    // is why later tests can read sections[0] as this band's.
    EXPECT_EQ(eq.sectionCount, 0) << "the processor followed";
    EXPECT_TRUE(Send(ZuSystemEvent::LeftDoubleClick, X(3), Y(3)));
    EXPECT_TRUE(eq.bands[3].enabled);
}

// The action depends on where the button is released as well as where it was pressed, so each case
// sends both events.
TEST_F(BandGraph, RightClicks) {
    eq.bands[2].enabled = true;
    eq.bands[2].q = 0.2;
    // Released on the width handle: Q back to 1/sqrt 2.
    EXPECT_TRUE(Send(ZuSystemEvent::RightPress, X(2) + 25, Y(2)));
    EXPECT_TRUE(Send(ZuSystemEvent::RightRelease, X(2) + 25, Y(2)));
    // The handle lies beside the point, here hit at 25 pixels; q was set to 0.2 first so that the
    // reset shows.
    EXPECT_EQ(eq.bands[2].q, ZuEqualizerBase::kDefaultQ);
    EXPECT_EQ(side.bandWindow, nullptr);
    // Released on the point: its window; a second one replaces it.
    EXPECT_TRUE(Send(ZuSystemEvent::RightPress, X(2), Y(2)));
    EXPECT_TRUE(Send(ZuSystemEvent::RightRelease, X(2), Y(2)));
    ASSERT_NE(side.bandWindow, nullptr);
    // Captions count from one, so index 2 reads "Band 3".
    EXPECT_EQ(Utf8(side.bandWindow->GetCaption()), "Band 3 settings");
    EXPECT_EQ(side.bandWindow->band, &eq.bands[2]);
    EXPECT_TRUE(Send(ZuSystemEvent::RightPress, X(4), Y(4)));
    EXPECT_TRUE(Send(ZuSystemEvent::RightRelease, X(4), Y(4)));
    ASSERT_NE(side.bandWindow, nullptr);
    EXPECT_EQ(Utf8(side.bandWindow->GetCaption()), "Band 5 settings");
    // ownedWindow holds the window's lifetime and bandWindow only points to it; after a
    // replacement both must mean the new one.
    EXPECT_EQ(side.ownedWindow.get(), side.bandWindow);
    // Pressed on one point and released elsewhere: nothing.
    EXPECT_TRUE(Send(ZuSystemEvent::RightPress, X(3), Y(3)));
    EXPECT_FALSE(Send(ZuSystemEvent::RightRelease, X(3) + 80, Y(3) - 50));
    EXPECT_EQ(Utf8(side.bandWindow->GetCaption()), "Band 5 settings");
}

TEST_F(BandGraph, DragsWithModifiers) {
    // Gain has a span of 48 dB, so a fine drag moves it by 0.0005 * 48 = 0.024 dB a pixel. Screen
    // y grows downwards, which is why a move of -1 raises the gain.
    const double xSpan = ZuEqualizerBase::kLogMax - ZuEqualizerBase::kLogMin, ySpan = 48;
    struct Case {
        uint8_t modifiers;
        double dx, dy; // expected change for a move of (+1, -1) pixel
    } cases[] = {
        {kCtrl, 0.0005 * xSpan, 0.0005 * ySpan},
        {kCtrl | kShift, 0, 0.0005 * ySpan},
        {kCtrl | kAlt, 0.0005 * xSpan, 0},
    };
    auto& p = eq.bands[3];
    for (const Case& c : cases) {
        p.x = 3.0, p.y = 0;
        // Read after the point is put back, because both pixels are computed from its present
        // position.
        const int32_t x = X(3), y = Y(3);
        // Alt at the press is the editor's own zoom gesture: it is taken once the drag runs.
        ASSERT_TRUE(Send(ZuSystemEvent::LeftPress, x, y, c.modifiers & ~kAlt));
        ASSERT_TRUE(Send(ZuSystemEvent::Move, x + 1, y - 1, c.modifiers));
        // With Ctrl the change comes from the pointer's movement and not its position, so the
        // rounding of the starting pixel does not enter and the tight tolerance holds.
        EXPECT_NEAR(p.x - 3.0, c.dx, 1e-12) << int(c.modifiers);
        EXPECT_NEAR(p.y, c.dy, 1e-12) << int(c.modifiers);
        EXPECT_TRUE(Send(ZuSystemEvent::LeftRelease, x + 1, y - 1, c.modifiers));
    }
    // Without Ctrl the point goes to the pointer; Shift keeps its frequency.
    p.x = 3.0, p.y = 0;
    const int32_t x = X(3), y = Y(3);
    ASSERT_TRUE(Send(ZuSystemEvent::LeftPress, x, y, kShift));
    ASSERT_TRUE(Send(ZuSystemEvent::Move, x + 30, y - 40, kShift));
    EXPECT_EQ(p.x, 3.0);
    // Here the expected gain is the pointer's own, found from the pixel, since the point jumps to
    // the pointer.
    EXPECT_NEAR(p.y, side.bandGraph.FromPixelY(y - 40), 1e-12);
    // Dragged far out: clamped into the ranges.
    ASSERT_TRUE(Send(ZuSystemEvent::Move, x + 3000, y - 4000));
    EXPECT_EQ(p.x, ZuEqualizerBase::kLogMax);
    EXPECT_EQ(p.y, 24.0);
    EXPECT_TRUE(Send(ZuSystemEvent::LeftRelease, x + 3000, y - 4000));
}

// A width drag leaves the point in place, so X(3) and Y(3) can be computed again for each event.
TEST_F(BandGraph, WidthDragsAndHints) {
    auto& p = eq.bands[3];
    p.q = 0.5;
    // The right handle dragged outward widens the band; the left one inward narrows it.
    ASSERT_TRUE(Send(ZuSystemEvent::LeftPress, X(3) + 25, Y(3)));
    EXPECT_EQ(eq.selectedBand, 3);
    ASSERT_TRUE(Send(ZuSystemEvent::Move, X(3) + 35, Y(3)));
    // Ten pixels at 0.005 each take q from 0.5 to 0.55.
    EXPECT_NEAR(p.q, 0.55, 1e-12);
    // The hint is read only after a repaint, with the button still down.
    Repaint(editor);
    EXPECT_EQ(Utf8(editor->infoText), "Q\n" + Utf8(ZuEqualizerBase::FormatQ(p.type, p.q)));
    ZuCursor* custom = nullptr;
    EXPECT_EQ(editor->GetCursor(X(3) + 35, Y(3), custom), ZuStdCursor::Hollow);
    EXPECT_TRUE(Send(ZuSystemEvent::LeftRelease, X(3) + 35, Y(3)));
    EXPECT_EQ(eq.selectedBand, -1);
    p.q = 0.5;
    ASSERT_TRUE(Send(ZuSystemEvent::LeftPress, X(3) - 25, Y(3), kCtrl));
    ASSERT_TRUE(Send(ZuSystemEvent::Move, X(3) - 15, Y(3), kCtrl));
    // The left handle is mirrored: moving right goes towards the point and lowers q. Ctrl makes a
    // pixel worth 0.0005, a tenth of the plain step, so ten pixels give 0.495.
    EXPECT_NEAR(p.q, 0.5 - 10 * 0.0005, 1e-12);
    EXPECT_TRUE(Send(ZuSystemEvent::LeftRelease, X(3) - 15, Y(3)));
    // A point drag shows the point's frequency and gain.
    ASSERT_TRUE(Send(ZuSystemEvent::LeftPress, X(3), Y(3)));
    ASSERT_TRUE(Send(ZuSystemEvent::Move, X(3) + 5, Y(3) - 20));
    Repaint(editor);
    EXPECT_EQ(Utf8(editor->infoText), Utf8(ZuGraphEditor::FrequencyText(*editor, p.x)) + "\n" +
                                          Utf8(ZuGraphEditor::SignedDecibelText(*editor, p.y)));
    EXPECT_TRUE(Send(ZuSystemEvent::LeftRelease, X(3) + 5, Y(3) - 20));
}

TEST_F(BandGraph, WheelOnAPoint) {
    auto& p = eq.bands[3];
    struct Case {
        double from;
        int32_t delta;
        uint8_t modifiers;
        // A wheel delta of 120 is worth 0.025, or 0.0005 with Ctrl, and larger deltas scale: -240
        // with Ctrl takes 0.5 to 0.499. Steps past the ends stop there, so 0.99 + 0.025 gives 1
        // and 0.01 - 0.025 gives 0.
        double to;
    } cases[] = {
        {0.5, 120, 0, 0.525}, {0.5, -120, 0, 0.475}, {0.5, 120, kCtrl, 0.5005},
        {0.5, -240, kCtrl, 0.499}, {0.99, 120, 0, 1.0}, {0.01, -120, 0, 0.0},
    };
    for (const Case& c : cases) {
        p.q = c.from;
        EXPECT_TRUE(Send(ZuSystemEvent::Wheel, X(3), Y(3), c.modifiers, 0, c.delta));
        EXPECT_NEAR(p.q, c.to, 1e-12) << c.from << " " << c.delta;
    }
    // The last case leaves q at 0, from where a step up would be visible if the wheel still
    // reached the band.
    const double q = p.q;
    Send(ZuSystemEvent::Wheel, X(3) + 100, Y(3) - 70, 0, 0, 120);
    EXPECT_EQ(p.q, q) << "off the point the editor zooms instead";
}

TEST_F(BandGraph, CursorsOverPointsAndHandles) {
    ZuCursor* custom = nullptr;
    EXPECT_EQ(editor->GetCursor(X(3), Y(3), custom), ZuStdCursor::Move);
    // Beside the point, short of the next one (the spacing follows the graph's width).
    const int32_t beside = X(3) + std::min(30, (X(4) - X(3)) / 2);
    EXPECT_EQ(editor->GetCursor(beside, Y(3), custom), ZuStdCursor::ArrowLR);
    // The pointer stays at the same pixel, so only the change of type can account for the other
    // cursor.
    eq.bands[3].type = ZuAudioFilters::LowPass6;
    EXPECT_NE(editor->GetCursor(beside, Y(3), custom), ZuStdCursor::ArrowLR) << "no width handle";
}

TEST_F(BandGraph, WindowStateLoadsIntoTheSamePoints) {
    ZuEqualizerBase::BandPoint* points[6];
    // The addresses are kept because a load must write into the existing points; replacing them
    // would leave other holders with dead pointers.
    for (int32_t b = 0; b < 6; ++b) points[b] = &eq.bands[b];
    eq.bands[2].y = 7.5;
    eq.bands[2].type = ZuAudioFilters::Notch;
    ZuXMLItem state(ZuString("state"), nullptr);
    ASSERT_TRUE(editor->SaveState(&state));
    eq.bands[2].y = -3;
    eq.bands[2].type = ZuAudioFilters::Peak;
    eq.bands[5].x = 2.0;
    editor->LoadState(&state);
    // Asserted rather than expected, since the next line indexes all six.
    ASSERT_EQ(eq.bands.Count(), 6);
    for (int32_t b = 0; b < 6; ++b) EXPECT_EQ(&eq.bands[b], points[b]) << b;
    EXPECT_EQ(eq.bands[2].y, 7.5);
    EXPECT_EQ(eq.bands[2].type, ZuAudioFilters::Notch);
    // Never set before the save, this x is the starting layout's: six points divide a range of 3
    // into sevenths, and index 5 lies at 6/7 of it.
    EXPECT_NEAR(eq.bands[5].x, ZuEqualizerBase::kLogMin + 3.0 * 6 / 7, 1e-9);

    // Two points only, the second one rejected half-way: nothing changes, six points stay.
    ZuXMLItem graph(ZuString("graph"), nullptr);
    ZuXMLItem* a = graph.AppendChild(new ZuXMLItem(ZuString("point"), nullptr));
    a->SetAttribute(ZuString("y"), ZuString("5"));
    ZuXMLItem* b = graph.AppendChild(new ZuXMLItem(ZuString("point"), nullptr));
    b->SetAttribute(ZuString("y"), ZuString("9"));
    // An Item0 without its value is what makes the load fail, after the first point and this one's
    // y were readable.
    b->AppendChild(new ZuXMLItem(ZuString("Harmonics"), nullptr))->AppendChild(new ZuXMLItem(ZuString("Item0"), nullptr));
    EXPECT_THROW(side.bandGraph.Load(graph), ZuException);
    // The first point in the document is valid, yet it must not be applied either: the load takes
    // effect as a whole or not at all.
    EXPECT_EQ(eq.bands[0].y, 0.0);
    EXPECT_EQ(eq.bands[1].y, 0.0);
    // With the bad element gone the same document loads, which shows that nothing else in it was
    // refused.
    b->RemoveSubItems(ZuString("Harmonics"));
    side.bandGraph.Load(graph);
    EXPECT_EQ(eq.bands[0].y, 5.0);
    EXPECT_EQ(eq.bands[1].y, 9.0);
    EXPECT_EQ(eq.bands[2].y, 7.5) << "a point without a child is kept";
    EXPECT_EQ(eq.bands.Count(), 6);
}

TEST_F(BandGraph, BandGraphOfItsOwnDeletesItsPoints) {
    ZuBandPointGraph own(0, 1, 0, 1);
    // The graph made from four numbers has a list of its own, and the appended point belongs to
    // that list from here on.
    own.List()->points.Append(new ZuEqualizerBase::BandPoint());
    auto* held = new ZuEventTarget();
    own.attached = held;
    own.ownership = ZuBandPointGraph::Owned;
    EXPECT_EQ(own.List()->Count(), 1); // the list, its point and the attached object go with it (asan)
    // Made from a pointer, the graph shows the processor's list itself and must leave it alive
    // when it is destroyed.
    ZuBandPointGraph shown(&eq.bands);
    EXPECT_EQ(shown.List(), &eq.bands);
}

TEST_F(BandGraph, TheGraphsRangeAndPointIndicesComeFromItsPointList) {
    using List = ZuPullPointList<ZuEqualizerBase::BandPoint>;
    ZuBandPointGraph own(-2, 3, -6, 12);
    ZuBandPointGraph shown(&eq.bands);
    // A default point like the one appended below, so the -1 expected for it shows that IndexOf
    // goes by address and not by value.
    ZuEqualizerBase::BandPoint stranger;
    own.List()->points.Append(new ZuEqualizerBase::BandPoint());
    // Going through the base pointer puts the owning and the borrowing graph under the same
    // checks.
    for (ZuPullPointGraphBase<List>* g : {static_cast<ZuPullPointGraphBase<List>*>(&own),
                                          static_cast<ZuPullPointGraphBase<List>*>(&shown)}) {
        const List& list = *g->List();
        double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
        g->GetRange(x0, x1, y0, y1);
        EXPECT_EQ((std::vector<double>{x0, x1, y0, y1}),
                  (std::vector<double>{list.xMin, list.xMax, list.yMin, list.yMax}));
        EXPECT_EQ((std::vector<double>{g->xFrom, g->xTo, g->yFrom, g->yTo}), (std::vector<double>{x0, x1, y0, y1}))
            << "the transform starts from the list's range";
        // Guards the next line, where an empty list would give index -1.
        ASSERT_GT(list.Count(), 0);
        EXPECT_EQ(g->IndexOf(&list[list.Count() - 1]), list.Count() - 1);
        EXPECT_EQ(g->IndexOf(&stranger), -1);
    }
    EXPECT_TRUE(own.OwnsList());
    EXPECT_FALSE(shown.OwnsList());
    EXPECT_EQ((std::vector<double>{own.xFrom, own.xTo, own.yFrom, own.yTo}), (std::vector<double>{-2, 3, -6, 12}));
}

TEST_F(BandGraph, HostHearsEditsOfTheBand) {
    Sent();
    eq.bands[3].q = 0.5;
    ASSERT_TRUE(Send(ZuSystemEvent::Wheel, X(3), Y(3), 0, 0, 120));
    // Field numbers are 7 * band + field, so band index 3 and field 3 give 24. q went from 0.5 to
    // 0.525.
    EXPECT_EQ(Sent(), std::vector<int32_t>{3 * 7 + 3}) << "only the band's Q moved";
    // A delta of zero is still handled, but it leaves q as it was.
    ASSERT_TRUE(Send(ZuSystemEvent::Wheel, X(3), Y(3), 0, 0, 0));
    EXPECT_TRUE(Sent().empty()) << "an unchanged value is not sent again";
}

TEST_F(BandGraph, RegistryEndsWithTheEditorsContents) {
    ZuGraphEditor* own = side.CreateGraphEditor(window.get(), ZuString("eqgraph"));
    EXPECT_EQ(side.editorControl, own);
    auto* label = new ZuStatic(window.get(), ZuString("label"), ZuContent(), false);
    // The same label is registered in a list and in a single pointer, so the end of the registry
    // is checked for both kinds.
    side.bands[2].followSwitch.push_back(label);
    side.bands[2].extra = label;
    side.OpenBandWindow(2, false);
    ASSERT_NE(side.bandWindow, nullptr);
    // Deleting the editor has to clear what was registered with it and close off the band window,
    // because the side itself lives on with the processor.
    delete own;
    EXPECT_EQ(side.editorControl, nullptr);
    EXPECT_TRUE(side.bands[2].followSwitch.empty());
    EXPECT_EQ(side.bands[2].extra, nullptr);
    EXPECT_EQ(side.bandWindow, nullptr);
    // The registry only pointed to the label, so the test deletes it, after its entries are gone.
    delete label;
    // The host's editor refresh after the contents went reaches nothing dead.
    adapter->UpdateEditor();
    // The side can be given an editor again after its registry has ended.
    side.AddGraphs(*editor);
    adapter->UpdateEditor();
}

TEST_F(BandGraph, RegisteredControlsFollowTheBand) {
    auto* follow = new ZuStatic(window.get(), ZuString("f"), ZuContent(), false);
    auto* shelf = new ZuStatic(window.get(), ZuString("s"), ZuContent(), false);
    auto* width = new ZuStatic(window.get(), ZuString("w"), ZuContent(), false);
    auto& c = side.bands[3];
    c.followSwitch.push_back(follow);
    c.peakShelf.push_back(shelf);
    c.width = width;
    eq.bands[3].type = ZuAudioFilters::LowPass6;
    // The type was written straight into the band, so nothing has told the controls yet; this call
    // makes them follow.
    side.UpdateBandControls(3);
    EXPECT_TRUE(follow->IsEnabled());
    // A first-order low-pass has neither gain nor width to set, while the follow control depends
    // on the band's switch alone.
    EXPECT_FALSE(shelf->IsEnabled());
    EXPECT_FALSE(width->IsEnabled());
    eq.bands[3].type = ZuAudioFilters::HighShelf;
    side.UpdateBandControls(3);
    EXPECT_TRUE(shelf->IsEnabled());
    EXPECT_TRUE(width->IsEnabled());
    eq.bands[3].enabled = false;
    side.UpdateBandControls(3);
    EXPECT_FALSE(follow->IsEnabled());
    // Clears the registry before the controls are deleted; otherwise the side would keep pointers
    // to freed controls.
    c = ZuEqualizerEditor::BandControls();
    delete follow;
    delete shelf;
    delete width;
}

TEST_F(BandGraph, BandColours) {
    EXPECT_EQ(ZuEqualizerBandColor(0).A, 255);
    // The colours repeat with a period of eight.
    EXPECT_EQ(ZuEqualizerBandColor(8).Value(), ZuEqualizerBandColor(0).Value());
    EXPECT_NE(ZuEqualizerBandColor(1).Value(), ZuEqualizerBandColor(0).Value());
    ZuColor red;
    red.FromHSV(0, 100, 120);
    // Hue 0 belongs to the first band, and its red channel is compared with one made from the same
    // HSV values.
    EXPECT_EQ(ZuEqualizerBandColor(0).R, red.R);
}

} // namespace
