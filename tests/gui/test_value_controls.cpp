/*
 * Checks the value controls (tracker, knob, switcher and, more briefly, rotator) by sending
 * synthetic mouse, wheel and key events to a headless window and reading back the value, text,
 * cursor, dialogs and menus. Put places a control and wires its change event to a counter, while
 * Send and Key turn points inside a control into window events. Changes are posted rather than
 * delivered at once, so Take runs the event queue before it reads the count. Steps within a test
 * build on each other: the value, drag or pointer position left by one event is the starting point
 * of the next.
 */
#include "ZuStringTestSupport.h"
#include "core/ZuEventProcessor.h"
#include "core/ZuException.h"
#include "gui/layouts/ZuLayoutGrid.h"
#include "gui/widgets/buttons/ZuButton.h"
#include "gui/widgets/value/ZuRotator.h"
#include "gui/widgets/value/ZuSwitcher.h"
#include "gui/widgets/value/ZuTracker.h"
#include "gui/xml/ZuXmlLoader.h"
#include "io/xml/ZuXMLItem.h"
#include "tests/gui/support/HeadlessGui.h"
#include "tests/gui/support/ParseXml.h"
#include "tests/gui/support/PopupDoubles.h"
#include "values/choice/ZuValueList.h"
#include "values/number/ZuValueNumber.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <utility>

using namespace ZuGuiTest;

namespace {

// One bit per modifier, so several can be combined in one event. kShift also goes to
// SetInputState, because GetCursor takes no modifiers of its own.
constexpr uint8_t kCtrl = 0x10, kAlt = 0x20, kShift = 0x40;
// These equal the Windows virtual-key codes of the named keys.
constexpr int32_t kEscape = 27, kBackspace = 8, kUp = 0x26, kDown = 0x28, kEnd = 0x23, kHome = 0x24;

// 0 … 1000: one fine step is 1.
ZuValueDouble* Number(double v, double def = 0.0) {
    // The range decides what a position on a track means: its two ends give 0 and 1000, and a
    // point beyond them is clamped.
    auto* value = new ZuValueDouble(ZuValueBinding<double>::Own(v), 0.0, 1000.0);
    // The default is separate from the start value so that a reset can be told from no change:
    // Number(300, 42) must read 42 after a right click.
    value->SetDefaultValue(def);
    return value;
}

// The cast is unchecked: v must be a non-null ZuValueDouble such as Number makes. The switcher's
// text list needs a cast of its own.
double Of(ZuValue* v) { return static_cast<ZuValueDouble*>(v)->GetValue(); }

// Counts the changes of the controls connected through Put. Take returns the count since the
// previous Take and clears it, so tests also call it with the result ignored, to drop changes they
// are not asking about.
class ChangeCounter : public ZuEventTarget {
public:
    void OnChange(ZuOnNotifyParams*) { ++changes; }
    int Take() {
        // Must come before the count is read: changes still waiting in the global queue have not
        // reached OnChange yet.
        ZuEventProcessor::Global().Process();
        const int n = changes;
        changes = 0;
        return n;
    }
    int changes = 0;
};

// Google Test builds a new fixture for each TEST_F, so the window, the open dialogs and the change
// count start afresh every time.
class ValueControls : public HeadlessGui {
protected:
    ValueControls() : window(MakeWindow("w", 400, 200)) {
        // Esc reaches the controls' base handling, which then leaves the window open.
        window->SetFlag(ZuControlFlag::CloseOnEscape, false);
    }

    // The control at (10, 30), w × h, its changes counted.
    template <typename T>
    T* Put(T* control, int32_t w = 200, int32_t h = 20) {
        // Controls placed by calling Place directly, as several tests do for a second control, are
        // not connected to the counter and add nothing to Take.
        Place(control, 10, 30, w, h);
        control->changeEvent.Connect(&changes, &ChangeCounter::OnChange);
        return control;
    }
    // Sends an event to the window at the control's point (dx, dy).
    int32_t Send(ZuControl* c, int32_t kind, int32_t dx, int32_t dy, uint8_t modifiers = 0, int32_t code = 0,
                 int32_t wheel = 0) {
        ZuSystemEvent e;
        e.kind = kind;
        // The point may lie outside the control: a Move at dx 300 on a tracker 200 wide still
        // reaches it during a drag, which is how clamping is tested.
        e.x = c->windowOriginX + dx;
        e.y = c->windowOriginY + dy;
        e.modifiers = modifiers;
        e.code = code;
        e.wheelDelta = wheel;
        // Going through the window, not the control's own handler, puts the window's routing of
        // focus and drags under test too. The result is non-zero when the event was handled.
        return window->DispatchEvent(e);
    }
    int32_t Key(ZuControl* c, int32_t code, uint8_t modifiers = 0, bool down = true) {
        // Focus comes first because the window hands keys to the focused control; the point (2, 2)
        // merely lies inside it.
        c->SetFocus();
        return Send(c, down ? ZuSystemEvent::KeyPressed : ZuSystemEvent::KeyReleased, 2, 2, modifiers, code);
    }
    // The pointer in the window's client coordinates, so it compares directly with windowOriginX
    // and windowOriginY plus an offset in the control.
    std::pair<int32_t, int32_t> Pointer() {
        const ZuPoint p = ws.GetClientCursorPos(window.get());
        return {p.x, p.y};
    }

    // The backends outlive the controls that opened menus and dialogs.
    MenuRecorder menus;
    TextEntryRecorder dialogs;
    // Members are destroyed in reverse order, so declaring the window after menus and dialogs
    // makes it go first. Moved above them, it would close down with the recorders already gone.
    std::unique_ptr<ZuWindow> window;
    ChangeCounter changes;
};

TEST_F(ValueControls, TrackerMapsPointsOntoTheTrackAndTheValueButton) {
    auto* t = Put(new ZuTracker(window.get(), ZuString("t"), Number(0), true, nullptr, false), 200, 20);
    // m 5, button 20: the track is 179 wide.
    EXPECT_EQ(style.GetTrackerValueAt(t, 5), 0.0);
    // The position is (x - m) / (track - 2 * m): (174 - 5) / (179 - 10) = 169 / 169 = 1. Later
    // presses at x 174 rely on this to reach the top of the range.
    EXPECT_EQ(style.GetTrackerValueAt(t, 174), 1.0);
    ZuRect button;
    EXPECT_EQ(style.GetValueButtonRect(button, t), ZuRect(180, 0, 199, 19));
    // Clearing the bit hides the button although the style still has a size for it, and the track
    // grows from 179 to the full 200 pixels.
    t->SetClassBit(ZuTracker::ValueButtonAllowed, false);
    EXPECT_TRUE(style.GetValueButtonRect(button, t).IsEmpty()) << "the tracker allows none";
    EXPECT_DOUBLE_EQ(style.GetTrackerValueAt(t, 100), 95.0 / 190.0) << "the whole width without a button";
    t->SetClassBit(ZuTracker::ValueButtonAllowed, true);

    struct Narrow {
        int32_t width;
        int32_t x;
    };
    // With margins of 5 on both sides, width 10 leaves a length of 0 and width 9 leaves -1.
    // Neither can be divided by, so the answer has to be 0 rather than infinity or a negative
    // position.
    for (Narrow n : {Narrow{10, 7}, Narrow{9, 3}, Narrow{0, 0}, Narrow{1, 1}}) {
        t->sizex = n.width;
        const double p = style.GetTrackerValueAt(t, n.x);
        EXPECT_EQ(p, 0.0) << "a track too narrow for its margins maps to 0, width " << n.width;
    }
    // Margins and buttons of any size a style gives stay within the arithmetic.
    t->sizex = 200;
    constexpr int32_t kBig = std::numeric_limits<int32_t>::max();
    // Twice this margin is 4294967294, which does not fit in int32_t, so the length must be
    // computed in a wider type.
    EXPECT_EQ(ZuTracker::PositionAt(t, 100, kBig, false, 0), 0.0);
    // A button that leaves no track is ignored, and the whole width counts again: (100 - 5) / (200
    // - 10).
    EXPECT_EQ(ZuTracker::PositionAt(t, 100, 5, true, kBig), 95.0 / 190.0) << "a button wider than the tracker";
    // A negative margin widens the track: (kBig + kBig) / (200 + 2 * kBig), just below 1. Both
    // sums would overflow 32-bit integers.
    EXPECT_EQ(ZuTracker::PositionAt(t, kBig, -kBig, false, 0), 2.0 * kBig / (200.0 + 2.0 * kBig));
    EXPECT_TRUE(ZuTracker::ValueButtonRect(t, true, -1).IsEmpty());
    // A press positions the value, a press on the button waits for the release.
    EXPECT_TRUE(Send(t, ZuSystemEvent::LeftPress, 174, 5));
    // The position 1.0 maps to the top of the 0 to 1000 range as soon as the button goes down,
    // before any move.
    EXPECT_EQ(Of(t->GetValue()), 1000.0);
    Send(t, ZuSystemEvent::Move, 5, 5);
    EXPECT_EQ(Of(t->GetValue()), 0.0);
    Send(t, ZuSystemEvent::Move, 300, 5);
    EXPECT_EQ(Of(t->GetValue()), 1000.0) << "clamped";
    Send(t, ZuSystemEvent::LeftRelease, 300, 5);
    // One change for the press and one for each of the two moves, as the value went 0, 1000, 0,
    // 1000. The release adds none.
    EXPECT_EQ(changes.Take(), 3);
    // x 190 lies in the button's 180 to 199, so this press starts no positioning drag; the dialog
    // opens on the release.
    Send(t, ZuSystemEvent::LeftPress, 190, 5);
    EXPECT_EQ(Of(t->GetValue()), 1000.0) << "on the value button";
    EXPECT_EQ(dialogs.Open(), nullptr);
    Send(t, ZuSystemEvent::LeftRelease, 190, 5);
    ASSERT_NE(dialogs.Open(), nullptr);
    EXPECT_EQ(dialogs.shown.back(), "Enter new value|1000.0000");

    // NaN never reaches the value.
    t->SetNormalizedValue(std::numeric_limits<double>::quiet_NaN(), false);
    // NaN fails every ordered comparison, so a plain clamp to 0 and 1 could let it through. The
    // old value has to stay, with no change posted.
    EXPECT_EQ(Of(t->GetValue()), 1000.0);
    EXPECT_EQ(changes.Take(), 0);
}

TEST_F(ValueControls, IntervalTrackerKeepsBottomBelowTopAndReadsBottomDotsTop) {
    ZuValueDouble* bottom = Number(600);
    ZuValueDouble* top = Number(200);
    auto* t = Put(new ZuTracker(window.get(), ZuString("t"), bottom, true, top, true));
    // The numbers are exchanged, not the objects: bottom still points to the lower limit's value
    // and now holds 200.
    EXPECT_EQ(bottom->GetValue(), 200.0) << "exchanged on the update";
    EXPECT_EQ(top->GetValue(), 600.0);
    EXPECT_EQ(ZuTest::Utf8(t->GetContent().GetText()), "200.0000 .. 600.0000");
    EXPECT_EQ(t->GetContent().Data()->textOptions, 25u);

    // The second value moved below by Alt+End / Alt+Home: the next update swaps again.
    Key(t, kHome, kAlt);
    // Alt+Home sent the top limit from 600 to 0, below the bottom's 200. The exchange then leaves
    // 0 in bottom and 200 in top.
    EXPECT_EQ(bottom->GetValue(), 0.0);
    EXPECT_EQ(top->GetValue(), 200.0);
    EXPECT_EQ(ZuTest::Utf8(t->GetContent().GetText()), "0.0000 .. 200.0000");

    // Right press positions the top limit; right click on a single tracker resets it.
    Send(t, ZuSystemEvent::RightPress, 174, 5);
    EXPECT_EQ(top->GetValue(), 1000.0);
    Send(t, ZuSystemEvent::RightRelease, 174, 5);
    auto* single = new ZuTracker(window.get(), ZuString("s"), Number(300, 42), true, nullptr, false);
    Place(single, 10, 60, 200, 20);
    Send(single, ZuSystemEvent::RightPress, 100, 5);
    // The press at x 100 would position the value with the left button; with the right one the
    // place does not matter and the default is taken.
    EXPECT_EQ(Of(single->GetValue()), 42.0) << "the default";
    Send(single, ZuSystemEvent::RightRelease, 100, 5);
}

TEST_F(ValueControls, TrackerRelativeDragWarpsBackAndCountsFineSteps) {
    auto* t = Put(new ZuTracker(window.get(), ZuString("t"), Number(100), true, nullptr, false));
    Send(t, ZuSystemEvent::LeftPress, 50, 10, kCtrl);
    // Taken in window coordinates, because that is what Pointer returns.
    const std::pair<int32_t, int32_t> grab{t->windowOriginX + 50, t->windowOriginY + 10};
    Send(t, ZuSystemEvent::Move, 50, 0, kCtrl);
    EXPECT_EQ(Of(t->GetValue()), 110.0) << "10 px up: 10 fine steps";
    EXPECT_EQ(Pointer(), grab) << "the pointer went back to the grab point";
    // The pointer is back at y 10, so y 14 is 4 pixels down: 110 - 4 = 106. Counting from the last
    // event's y 0 would give 96.
    Send(t, ZuSystemEvent::Move, 50, 14, kCtrl);
    EXPECT_EQ(Of(t->GetValue()), 106.0) << "counted from the grab point again";
    Send(t, ZuSystemEvent::LeftRelease, 50, 14);
    EXPECT_FALSE(t->ClassBit(ZuTracker::RelativeDrag));

    Send(t, ZuSystemEvent::Wheel, 50, 10, 0, 0, 120);
    EXPECT_EQ(Of(t->GetValue()), 110.0) << "a notch is 4 fine steps";
    // A wheel delta of -30 is a quarter of 120 but is rounded up to a whole notch: 110 - 4 = 106.
    Send(t, ZuSystemEvent::Wheel, 50, 10, 0, 0, -30);
    EXPECT_EQ(Of(t->GetValue()), 106.0) << "part of a notch counts as one";

    // Tablet mode: nothing moves the pointer, each move counts from the last one.
    ZuControl::SetTabletMode(true);
    Send(t, ZuSystemEvent::MiddlePress, 50, 10);
    Send(t, ZuSystemEvent::Move, 50, 5);
    Send(t, ZuSystemEvent::Move, 50, 2);
    // From 106, the move from y 10 to 5 adds 5 and the one from 5 to 2 adds 3, giving 114.
    // Counting both from the press would add 5 + 8 and give 119.
    EXPECT_EQ(Of(t->GetValue()), 114.0);
    Send(t, ZuSystemEvent::MiddleRelease, 50, 2);
    // The mode is set on the class, not on this tracker, so it must be switched back before the
    // mouse steps below.
    ZuControl::SetTabletMode(false);

    // Ctrl+right drag on a single tracker ends on the right release.
    Send(t, ZuSystemEvent::RightPress, 50, 10, kCtrl);
    EXPECT_TRUE(t->ClassBit(ZuTracker::RelativeDrag));
    Send(t, ZuSystemEvent::RightRelease, 50, 10);
    EXPECT_FALSE(t->ClassBit(ZuTracker::RelativeDrag));
    // A plain right press would have set the default, here 0. With Ctrl it starts a drag, and
    // neither press nor release resets.
    EXPECT_EQ(Of(t->GetValue()), 114.0) << "no reset after a Ctrl drag";
}

TEST_F(ValueControls, EscInATrackerDragRestoresOnlyWhatItsPressSaved) {
    auto* t = Put(new ZuTracker(window.get(), ZuString("t"), Number(100), true, nullptr, false));
    // Left drag: Esc restores the press's position and the drag goes on.
    Send(t, ZuSystemEvent::LeftPress, 174, 5);
    EXPECT_EQ(Of(t->GetValue()), 1000.0);
    changes.Take();
    EXPECT_TRUE(Key(t, kEscape));
    // The press at x 174 had already moved the value to 1000, so what is restored is the value
    // from before the press, 100.
    EXPECT_EQ(Of(t->GetValue()), 100.0);
    EXPECT_EQ(changes.Take(), 1);
    // Restoring does not end the drag; that takes the release below.
    EXPECT_TRUE(t->ClassBit(ZuTracker::PositioningDrag));
    Send(t, ZuSystemEvent::LeftRelease, 100, 5);

    // A middle drag saved nothing: Esc leaves what the drag did.
    Send(t, ZuSystemEvent::MiddlePress, 50, 10);
    Send(t, ZuSystemEvent::Move, 50, 0);
    EXPECT_EQ(Of(t->GetValue()), 110.0);
    const double dragged = Of(t->GetValue());
    changes.Take();
    // Backspace is handled, yet the value stays at 110 and no change is posted, since a middle
    // press keeps no value to return to.
    EXPECT_TRUE(Key(t, kBackspace)) << "taken during the drag";
    EXPECT_EQ(Of(t->GetValue()), dragged);
    EXPECT_EQ(changes.Take(), 0);
    Send(t, ZuSystemEvent::MiddleRelease, 50, 0);

    // No drag: Esc is the base's.
    EXPECT_FALSE(Key(t, kEscape));
}

TEST_F(ValueControls, KnobDragsFourStepsAPixelOneWithCtrlOrTheMiddleButton) {
    auto* k = Put(new ZuKnob(window.get(), ZuString("k"), Number(100), true), 120, 30);
    Send(k, ZuSystemEvent::Wheel, 10, 10, 0, 0, 120);
    // The knob's notch is a single fine step, unlike the tracker's four.
    EXPECT_EQ(Of(k->GetValue()), 101.0) << "one notch, one fine step";

    struct Case {
        uint8_t modifiers;
        bool middle;
        double expect;
    };
    // The move is 10 pixels up: 10 * 4 steps gives 140, while Ctrl or the middle button cuts it to
    // 10 * 1 and gives 110. Ctrl is passed with the move alone, so it is read during the drag and
    // not at the press.
    for (Case c : {Case{0, false, 140.0}, Case{kCtrl, false, 110.0}, Case{0, true, 110.0}}) {
        // Each case leaves another value behind, so all start again from 100.
        static_cast<ZuValueDouble*>(k->GetValue())->SetValue(100.0);
        Send(k, ZuSystemEvent::LeftPress, 10, 20);
        if (c.middle) Send(k, ZuSystemEvent::MiddlePress, 10, 20);
        Send(k, ZuSystemEvent::Move, 10, 10, c.modifiers);
        EXPECT_EQ(Of(k->GetValue()), c.expect) << int(c.modifiers) << " " << c.middle;
        EXPECT_EQ(Pointer(), std::make_pair(k->windowOriginX + 10, k->windowOriginY + 20));
        // The middle button goes up first, while the left button still holds the drag.
        if (c.middle) Send(k, ZuSystemEvent::MiddleRelease, 10, 20);
        Send(k, ZuSystemEvent::LeftRelease, 10, 20);
    }
    changes.Take();

    // Esc during a drag: the start value, a change posted; idle: the base's.
    Send(k, ZuSystemEvent::LeftPress, 10, 20);
    Send(k, ZuSystemEvent::Move, 10, 15);
    // The last case above left 110; 5 pixels up at 4 steps each add 20. Esc therefore has to
    // return to 110, not to 100.
    EXPECT_EQ(Of(k->GetValue()), 130.0);
    changes.Take();
    EXPECT_TRUE(Key(k, kEscape));
    EXPECT_EQ(Of(k->GetValue()), 110.0);
    EXPECT_EQ(changes.Take(), 1);
    EXPECT_TRUE(Key(k, kEscape, 0, false)) << "its release swallowed while dragging";
    Send(k, ZuSystemEvent::LeftRelease, 10, 15);
    EXPECT_FALSE(Key(k, kEscape));

    // Right press: the default; keys.
    Send(k, ZuSystemEvent::RightPress, 10, 20);
    // The default that Number sets when none is given.
    EXPECT_EQ(Of(k->GetValue()), 0.0);
    Send(k, ZuSystemEvent::RightRelease, 10, 20);
    EXPECT_TRUE(Key(k, kEnd));
    EXPECT_EQ(Of(k->GetValue()), 1000.0);
    EXPECT_TRUE(Key(k, kDown));
    EXPECT_EQ(Of(k->GetValue()), 999.0);
    EXPECT_TRUE(Key(k, kHome));
    EXPECT_EQ(Of(k->GetValue()), 0.0);
    // A key's release is reported as handled too, even with no drag going on.
    EXPECT_TRUE(Key(k, kUp, 0, false));
}

TEST_F(ValueControls, ShiftClickOnAKnobOpensTheDialogOnReleaseAndASecondReplacesIt) {
    auto* k = Put(new ZuKnob(window.get(), ZuString("k"), Number(250), true), 120, 30);
    // With Shift the press must not begin a drag, or small movements before the release would
    // alter the value the dialog shows.
    Send(k, ZuSystemEvent::LeftPress, 10, 10, kShift);
    EXPECT_EQ(dialogs.Open(), nullptr) << "nothing until the release";
    EXPECT_FALSE(k->ClassBit(ZuKnob::Dragging));
    Send(k, ZuSystemEvent::LeftRelease, 10, 10, kShift);
    ZuTextEntry* first = dialogs.Open();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(dialogs.shown.back(), "Enter new value|250.0000");
    EXPECT_EQ(first->Owner(), k);

    // On the value label (right of the square knob image) no Shift is needed.
    Send(k, ZuSystemEvent::LeftPress, 60, 10);
    Send(k, ZuSystemEvent::LeftRelease, 60, 10);
    ASSERT_EQ(dialogs.open.size(), 1u) << "the first dialog was withdrawn";
    ZuTextEntry* second = dialogs.Open();
    EXPECT_NE(second, first);
    EXPECT_EQ(k->GetTextDialog(), second);
    // The confirmed text is parsed into the value, posts one change, and comes back formatted with
    // four decimals.
    second->Confirm(ZuString("640"));
    EXPECT_EQ(Of(k->GetValue()), 640.0);
    EXPECT_EQ(changes.Take(), 1);
    EXPECT_EQ(ZuTest::Utf8(k->GetContent().GetText()), "640.0000");

    // The interval tracker's top limit has a title of its own.
    auto* t = new ZuTracker(window.get(), ZuString("t"), Number(1), true, Number(2), true);
    Place(t, 10, 80, 200, 20);
    Send(t, ZuSystemEvent::RightPress, 50, 5, kShift);
    Send(t, ZuSystemEvent::RightRelease, 50, 5, kShift);
    EXPECT_EQ(dialogs.shown.back(), "Enter new maximum value|2.0000");
    // One, because the knob's confirmed dialog has left the list and the tracker's has joined it.
    EXPECT_EQ(dialogs.open.size(), 1u);
    // Deleted while its dialog is still open, to show that the dialog does not outlive its owner.
    delete t;
    EXPECT_TRUE(dialogs.open.empty()) << "a dying control withdraws its dialog";
}

TEST_F(ValueControls, KnobCursorAndContentShowTheLabelAboveTheValue) {
    auto* k = Put(new ZuKnob(window.get(), ZuString("k"), Number(5), true), 120, 30);
    k->SetLabel(ZuContent::FromText("Gain", 0));
    EXPECT_EQ(k->GetLabel().Data()->textOptions, 25u);
    ZuCursor* custom = nullptr;
    EXPECT_EQ(k->GetCursor(10, 10, custom), ZuStdCursor::ArrowUD);
    EXPECT_EQ(k->GetCursor(60, 10, custom), ZuStdCursor::Link) << "on the value label";
    // Shift alone turns the image into a place to click for the dialog, so the cursor matches that
    // of the label.
    ws.SetInputState(kShift);
    EXPECT_EQ(k->GetCursor(10, 10, custom), ZuStdCursor::Link);
    ws.SetInputState(0);
    Send(k, ZuSystemEvent::LeftPress, 10, 10);
    EXPECT_EQ(k->GetCursor(10, 10, custom), ZuStdCursor::Hollow);
    Send(k, ZuSystemEvent::LeftRelease, 10, 10);

    auto* t = new ZuTracker(window.get(), ZuString("t"), Number(1), true, nullptr, false);
    Place(t, 10, 80, 200, 20);
    EXPECT_EQ(t->GetCursor(190, 5, custom), ZuStdCursor::Link) << "the value button";
    // Ctrl starts a relative drag, where the pointer keeps jumping back to the grab point. The
    // plain press further down positions the value and shows the normal arrow instead.
    Send(t, ZuSystemEvent::LeftPress, 50, 5, kCtrl);
    EXPECT_EQ(t->GetCursor(50, 5, custom), ZuStdCursor::Hollow);
    Send(t, ZuSystemEvent::LeftRelease, 50, 5);
    Send(t, ZuSystemEvent::LeftPress, 50, 5);
    EXPECT_EQ(t->GetCursor(50, 5, custom), ZuStdCursor::Arrow);
    Send(t, ZuSystemEvent::LeftRelease, 50, 5);
}

TEST_F(ValueControls, SwitcherStepsAlwaysAndShowsItsMenuOnlyWithItems) {
    static const char* const kModes[] = {"Off", "Soft", "Hard"};
    auto* s = Put(new ZuSwitcher(window.get(), ZuString("s"),
                                 new ZuValueTextList(ZuValueBinding<int32_t>::Own(0), kModes, 3), true),
                  150, 20);
    ASSERT_EQ(s->ChildCount(), 2);
    EXPECT_EQ(ZuTest::Utf8(s->upButton->GetName()), "Up");
    EXPECT_EQ(ZuTest::Utf8(s->downButton->GetName()), "Down");
    EXPECT_TRUE(s->upButton->GetFlag(ZuControlFlag::UseParentHelp));
    ZuCursor* custom = nullptr;
    EXPECT_EQ(s->GetCursor(5, 5, custom), ZuStdCursor::Link);

    EXPECT_TRUE(Key(s, kUp));
    EXPECT_EQ(ZuTest::Utf8(s->GetContent().GetText()), "Soft");
    EXPECT_EQ(changes.Take(), 1);
    s->upButton->Click(0, 0);
    // The button's click reaches the switcher through the queue, so the text is still the old one
    // until this runs.
    ZuEventProcessor::Global().Process();
    EXPECT_EQ(ZuTest::Utf8(s->GetContent().GetText()), "Hard");
    EXPECT_EQ(changes.Take(), 1);
    s->upButton->Click(0, 0);
    EXPECT_EQ(changes.Take(), 0) << "at the end: nothing changed, nothing posted";

    // Click: the menu of every state; the answer selects it.
    Send(s, ZuSystemEvent::LeftPress, 5, 5);
    Send(s, ZuSystemEvent::LeftRelease, 5, 5);
    ZuPopupChoice* menu = menus.Open();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(MenuRecorder::Texts(menu), (std::vector<std::string>{"Off", "Soft", "Hard"}));
    // An item carries the index of its state, which is what Close passes back as the choice.
    EXPECT_EQ(menu->Items()[2].value, 2);
    // The switcher stood at Hard, so choosing 0 is a real change and posts once.
    menu->Close(0);
    EXPECT_EQ(static_cast<ZuValueTextList*>(s->GetValue())->GetValue(), 0);
    EXPECT_EQ(changes.Take(), 1);
    Key(s, 13);
    ASSERT_NE(menus.Open(), nullptr) << "Enter shows it too";
    // A negative answer means that nothing was chosen: the value stays and no change is posted.
    menus.Open()->Close(-1);
    EXPECT_EQ(changes.Take(), 0) << "closed without a choice";

    // No items, or a second value: the base cursor and no menu, but the keys still step.
    static const char* const kNone[] = {nullptr};
    auto* empty = new ZuSwitcher(window.get(), ZuString("e"),
                                 new ZuValueTextList(ZuValueBinding<int32_t>::Own(0), kNone, 0), true);
    Place(empty, 10, 60, 150, 20);
    EXPECT_FALSE(empty->HasMenu());
    EXPECT_EQ(empty->GetCursor(5, 5, custom), ZuStdCursor::Arrow);
    auto* interval = new ZuSwitcher(window.get(), ZuString("i"), Number(3), true);
    Place(interval, 10, 90, 150, 20);
    interval->SetClassBit(ZuControlValue::OwnsSecondValue, false);
    EXPECT_TRUE(interval->HasMenu()) << "a number has its items";
    const int shown = menus.shown;
    // Asking for the menu directly must be harmless when there are no items; the recorder's count
    // stays as it was.
    empty->ShowMenu();
    EXPECT_EQ(menus.shown, shown);
    interval->upButton->Click(0, 0);
    ZuEventProcessor::Global().Process();
    EXPECT_EQ(Of(interval->GetValue()), 4.0);
    EXPECT_TRUE(Key(interval, kDown));
    EXPECT_EQ(Of(interval->GetValue()), 3.0);
}

TEST_F(ValueControls, IntervalTrackerStateKeepsTheTopLimitInMaxValue) {
    auto* t = new ZuTracker(window.get(), ZuString("t"), Number(100), true, Number(700), true);
    ZuXMLItem state(ZuString("t"));
    EXPECT_TRUE(t->SaveState(&state));
    // The state holds the plain number, not the four-decimal text that the control displays.
    EXPECT_EQ(ZuTest::Utf8(state.GetAttributeOrEmpty(ZuString("value"))), "100");
    ZuXMLItem* max = state.FindSubItem(ZuString("MaxValue"));
    ASSERT_NE(max, nullptr);
    EXPECT_EQ(ZuTest::Utf8(max->GetAttributeOrEmpty(ZuString("value"))), "700");

    auto* u = new ZuTracker(window.get(), ZuString("u"), Number(0), true, Number(0), true);
    int notified = 0;
    struct Notified : ZuEventTarget {
        int* count;
        void On(ZuOnNotifyParams*) { ++*count; }
    } listener;
    // Set before LoadState, because the handler writes through this pointer and it has no initial
    // value.
    listener.count = &notified;
    u->notifyHandlers.Connect(&listener, &Notified::On);
    u->LoadState(&state);
    EXPECT_EQ(Of(u->GetValue()), 100.0);
    EXPECT_EQ(Of(u->GetSecondValue()), 700.0);
    // Two values were loaded but the handlers ran once, so a listener is told about the pair and
    // not about each limit.
    EXPECT_EQ(notified, 1) << "the notify handlers run at once";
    EXPECT_EQ(changes.Take(), 0) << "loading state posts no change";

    auto* none = new ZuTracker(window.get(), ZuString("n"));
    ZuXMLItem empty(ZuString("n"));
    EXPECT_FALSE(none->SaveState(&empty)) << "nothing to keep without a value";
}

TEST_F(ValueControls, AddValueControlMakesItsGridWhenTheLastLayoutIsNone) {
    ZuControl panel(nullptr, ZuString("panel"));
    // The first argument chooses the control: true makes a knob, false a tracker. Row 0 shows the
    // difference in layout, as the knob carries its own label and spans both columns.
    ZuControl* knob = panel.AddValueControl(true, ZuContent::FromText("Ratio", 0), ZuString("ratio"), Number(1), true);
    ASSERT_EQ(panel.layouts.Count(), 1);
    auto* grid = dynamic_cast<ZuLayoutGrid*>(panel.layouts[0]);
    ASSERT_NE(grid, nullptr) << "a two-column grid, as the tracker row makes";
    EXPECT_EQ(grid->columnCount, 2);
    EXPECT_EQ(grid->GetRow(0).cells[0], knob);
    EXPECT_EQ(ZuLayoutGrid::HSpan(knob), 2);
    EXPECT_EQ(ZuTest::Utf8(static_cast<ZuKnob*>(knob)->GetLabel().GetText()), "Ratio");

    ZuControl* tracker = panel.AddValueControl(false, ZuContent::FromText("Gain", 0), ZuString("gain"), Number(2), true);
    ASSERT_EQ(panel.layouts.Count(), 1) << "the same grid, a second row";
    ASSERT_EQ(grid->RowCount(), 2);
    // A tracker's label is a separate control in the first column, named after the tracker: "gain"
    // becomes "gainLabel".
    ZuControl* label = grid->GetRow(1).cells[0];
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(ZuTest::Utf8(label->GetName()), "gainLabel");
    EXPECT_EQ(grid->GetRow(1).cells[1], tracker);
    EXPECT_EQ(tracker->layoutRatioX, 100);
    EXPECT_EQ(tracker->linkedControl, label);

    // The last layout not a grid: a new grid rather than a wrong cast.
    ZuControl other(nullptr, ZuString("other"));
    // The layout adds itself to the panel's list, so the count is 2 once the grid has been made.
    new ZuLayout(&other);
    ZuControl* k2 = other.AddValueControl(true, ZuContent(), ZuString("k2"), Number(1), true);
    ASSERT_EQ(other.layouts.Count(), 2);
    ASSERT_NE(dynamic_cast<ZuLayoutGrid*>(other.layouts[1]), nullptr);
    EXPECT_EQ(k2->holdingLayout, other.layouts[1]);
}

TEST_F(ValueControls, XmlGivesValuesTheirTypeOrNone) {
    ZuControl root(nullptr, ZuString("root"));
    // The value 4 is above the maxvalue 2 on purpose: loading must put the limits in order, which
    // gives the text "2.0000 .. 4.0000".
    auto doc = ParseXml("<root><tracker name='t'><value type='double' min='0' max='10' value='4'/>"
                    "<maxvalue type='double' min='0' max='10' value='2'/></tracker>"
                    "<knob><value type='nosuchtype'/></knob><rotator/><switcher/></root>");
    root.LoadFromXml(doc.get());
    ASSERT_EQ(root.ChildCount(), 4);
    auto* t = dynamic_cast<ZuTracker*>(root.Child(0));
    ASSERT_NE(t, nullptr);
    ASSERT_NE(t->GetSecondValue(), nullptr);
    EXPECT_EQ(ZuTest::Utf8(t->GetContent().GetText()), "2.0000 .. 4.0000");
    auto* k = dynamic_cast<ZuKnob*>(root.Child(1));
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->GetValue(), nullptr) << "an unknown type gives no value";
    ZuSystemEvent wheel;
    wheel.kind = ZuSystemEvent::Wheel;
    wheel.wheelDelta = 120;
    // The wheel event is reported as not handled, so the null value is never used.
    EXPECT_FALSE(k->OnEvent(wheel)) << "without a value nothing edits";
    EXPECT_EQ(root.Child(2)->controlType, ZuControlType::Rotator);
    EXPECT_EQ(root.Child(3)->controlType, ZuControlType::Switcher);

    ZuControl other(nullptr, ZuString("other"));
    auto bad = ParseXml("<other><tracker><value min='1'/></tracker></other>");
    // An unknown type is tolerated and leaves the control without a value, but a missing type
    // attribute stops the load.
    EXPECT_THROW(other.LoadFromXml(bad.get()), ZuException) << "a value element without a type";
}

TEST_F(ValueControls, HelpNamesTheControlAndItsLines) {
    struct Case {
        ZuControl* control;
        const char* title;
        size_t lines;
    };
    auto* single = new ZuTracker(window.get(), ZuString("a"), Number(1), true, nullptr, false);
    auto* interval = new ZuTracker(window.get(), ZuString("b"), Number(1), true, Number(2), true);
    auto* knob = new ZuKnob(window.get(), ZuString("c"), Number(1), true);
    auto* rotator = new ZuRotator(window.get(), ZuString("d"), Number(1), true);
    auto* switcher = new ZuSwitcher(window.get(), ZuString("e"), Number(1), true);
    // The interval tracker has one line more than the single one, and the rotator shares the
    // knob's title and line count. A help line added to a control has to be counted here.
    for (Case c : {Case{single, "Tracker", 6}, Case{interval, "Interval tracker", 7}, Case{knob, "Knob", 6},
                   Case{rotator, "Knob", 6}, Case{switcher, "Switcher", 2}}) {
        ZuXMLItem help(ZuString("help"));
        EXPECT_TRUE(c.control->HasOwnHelp());
        c.control->GetHelp(&help);
        EXPECT_EQ(ZuTest::Utf8(help.GetAttributeOrEmpty(ZuString("controlname"))), c.title);
        EXPECT_FALSE(help.GetAttributeOrEmpty(ZuString("control")).IsEmpty());
        EXPECT_EQ(static_cast<size_t>(help.GetChildCount()), c.lines) << c.title;
    }
}

} // namespace
