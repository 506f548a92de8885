/*
 * Drives mouse, key, focus, hover, cursor, modal and file drop handling through a tree of test
 * controls on a simulated window system. Input takes one of two ways: injected into the window
 * system and then pumped, or dispatched straight to a control with Send. Controls note the event
 * kinds they receive, while clicks and shortcuts are collected by listeners and read after the
 * event processor has run. The window system also holds the pointer, the capture and the clock,
 * which tests set before they act. Expected screen points place a window at 100, 50 unless a test
 * moves it.
 */
#include "core/ZuEventProcessor.h"
#include "core/ZuStringList.h"
#include "tests/gui/support/HeadlessGui.h"

#include <gtest/gtest.h>

using namespace ZuGuiTest;

namespace {

class ControlEvents : public HeadlessGui {
protected:
    static ZuSystemEvent Mouse(int32_t kind, int32_t x, int32_t y) {
        ZuSystemEvent e;
        e.kind = kind;
        e.x = x;
        e.y = y;
        return e;
    }
    // The tests use 0x10 as Ctrl, 0x40 as Shift and 0x01 as a mouse button held down.
    static ZuSystemEvent Key(int32_t kind, int32_t code, uint8_t modifiers = 0, int32_t x = 0, int32_t y = 0) {
        ZuSystemEvent e;
        e.kind = kind;
        e.code = code;
        e.modifiers = modifiers;
        e.x = x;
        e.y = y;
        return e;
    }
    // Takes the event by value, so tests can pass a temporary. Changes made during dispatch are
    // lost here; a test that wants to see them has to keep its own event.
    static int32_t Send(ZuControl* c, ZuSystemEvent e) { return c->DispatchEvent(e); }
    // A point inside the control, in window coordinates.
    static int32_t X(const ZuControl* c, int32_t dx = 2) { return c->windowOriginX + dx; }
    static int32_t Y(const ZuControl* c, int32_t dy = 2) { return c->windowOriginY + dy; }
    // Clicks are posted, not called at once, so the processor must run before the log is read. The
    // search for "click(" also finds "rightclick(" and "doubleclick(". The log is not cleared
    // here, so a second call in a test returns the earlier entries too.
    std::vector<std::string> Clicks() {
        ZuEventProcessor::Global().Process();
        std::vector<std::string> out;
        for (const std::string& e : log.Entries())
            if (e.find("click(") != std::string::npos || e.find("linkpress(") != std::string::npos) out.push_back(e);
        return out;
    }
    // Looks through all kinds received since the list was last cleared, whatever their order or
    // number.
    static bool Saw(const Probe* p, int32_t kind) {
        return std::find(p->seen.begin(), p->seen.end(), kind) != p->seen.end();
    }
};

// Keeps the key codes of the shortcuts that reached it, which tells a shortcut that took the key
// from one that let it pass.
class KeyListener : public ZuEventTarget {
public:
    void OnKey(ZuOnKeyboardShortcutParams* p) { keys.push_back(p->keyCode); }
    std::vector<int32_t> keys;
};

TEST_F(ControlEvents, AReleaseGoesToThePressedControlThroughTheCapture) {
    auto window = MakeWindow("w");
    auto* a = new Probe(log, window.get(), "a");
    Place(a, 10, 30, 50, 20);
    ClickListener clicks(log);
    clicks.Listen(a);
    window->Activate();
    ws.InjectMouse(window.get(), ZuMessageCode::LeftDown, X(a), Y(a));
    // The point lies far outside a, which covers 50 x 20 px. The release can reach a just because
    // the press captured the mouse.
    ws.InjectMouse(window.get(), ZuMessageCode::LeftUp, 290, 190);
    Pump(window.get());
    EXPECT_TRUE(Saw(a, ZuSystemEvent::LeftRelease)) << "the release outside every control reached a";
    EXPECT_FALSE(a->GetFlag(ZuControlFlag::LeftPressed));
    EXPECT_TRUE(Clicks().empty()) << "released outside its client area: no click";
    // Both levels must be free: the window's link to the capturing child and the window system's
    // own capture.
    EXPECT_EQ(window->captureChild, nullptr);
    EXPECT_EQ(ws.GetCapture(), nullptr);

    // Pressed and released inside: one click.
    ws.InjectMouse(window.get(), ZuMessageCode::LeftDown, X(a), Y(a));
    ws.InjectMouse(window.get(), ZuMessageCode::LeftUp, X(a, 4), Y(a, 4));
    Pump(window.get());
    // The first round logged no click, so the one entry here belongs to the second.
    EXPECT_EQ(Clicks(), (std::vector<std::string>{"click(a)"}));
}

TEST_F(ControlEvents, ALinkPostsItsPressAndMayPressWithoutCapture) {
    auto window = MakeWindow("w");
    auto* link = new Probe(log, window.get(), "link");
    link->SetFlag(ZuControlFlag::Link, true);
    // This flag covers the left button alone, as the right press further down shows.
    link->SetFlag(ZuControlFlag::NoCaptureOnPress, true);
    Place(link, 10, 30, 50, 20);
    ClickListener clicks(log);
    clicks.Listen(link);
    Send(window.get(), Mouse(ZuSystemEvent::LeftPress, X(link), Y(link)));
    EXPECT_EQ(window->captureChild, nullptr) << "no capture on press";
    // Even without the capture the control remembers the press, and the release inside it still
    // makes a click.
    EXPECT_TRUE(link->GetFlag(ZuControlFlag::LeftPressed));
    Send(window.get(), Mouse(ZuSystemEvent::LeftRelease, X(link), Y(link)));
    Send(window.get(), Mouse(ZuSystemEvent::RightPress, X(link), Y(link)));
    EXPECT_EQ(window->captureChild, link) << "other buttons capture";
    Send(window.get(), Mouse(ZuSystemEvent::RightRelease, X(link), Y(link)));
    // The link press is posted at the press and so stands before the click. The right button posts
    // a click but no link press.
    EXPECT_EQ(Clicks(), (std::vector<std::string>{"linkpress(link)", "click(link)", "rightclick(link)"}));
}

TEST_F(ControlEvents, APressThatAChildCannotTakeIsTheParentsOwn) {
    auto window = MakeWindow("w");
    // Presses nothing takes stay unhandled, so they bubble; the panel takes them.
    window->SetFlag(ZuControlFlag::MoveByCaption, false);
    auto* panel = new Probe(log, window.get(), "panel");
    // The kinds listed here are the ones the probe reports as handled; the child lists none, so
    // its press goes on to the panel.
    panel->handles = {ZuSystemEvent::LeftPress};
    Place(panel, 10, 30, 200, 100);
    auto* child = new Probe(log, panel, "child");
    Place(child, 20, 20, 40, 20);
    window->LinkTabOrder();

    struct Case {
        const char* what;
        bool enabled;
        bool childSees;
    } cases[] = {{"disabled child", false, false}, {"child leaves it unhandled", true, true}};
    for (const Case& c : cases) {
        // A disabled child is passed over and does not see the press; an enabled one sees it first
        // and leaves it. The outcome for the panel must be the same.
        child->SetFlag(ZuControlFlag::Enabled, c.enabled);
        // Both lists are emptied for each case, or the second would find the events of the first.
        panel->seen.clear();
        child->seen.clear();
        Send(window.get(), Mouse(ZuSystemEvent::LeftPress, X(child), Y(child)));
        EXPECT_EQ(Saw(child, ZuSystemEvent::LeftPress), c.childSees) << c.what;
        EXPECT_TRUE(Saw(panel, ZuSystemEvent::LeftPress)) << c.what;
        EXPECT_TRUE(panel->GetFlag(ZuControlFlag::LeftPressed)) << c.what;
        EXPECT_TRUE(panel->HasFocus()) << c.what;
        EXPECT_EQ(window->captureChild, panel) << c.what << ": the capture path ends at the parent";
        EXPECT_TRUE(panel->HasCapture()) << c.what;
        // The point is over the child, yet the release belongs to the panel, which holds the
        // capture. It also ends the press before the next case.
        Send(window.get(), Mouse(ZuSystemEvent::LeftRelease, X(child), Y(child)));
        EXPECT_FALSE(panel->GetFlag(ZuControlFlag::LeftPressed)) << c.what;
    }
}

TEST_F(ControlEvents, ADoubleClickPostsClickDoubleClickClick) {
    auto window = MakeWindow("w");
    auto* button = new Probe(log, window.get(), "button");
    Place(button, 10, 30, 60, 20);
    button->handles = {ZuSystemEvent::LeftPress, ZuSystemEvent::LeftRelease, ZuSystemEvent::LeftDoubleClick};
    ClickListener clicks(log);
    clicks.Listen(button);
    window->Activate();
    // The system sends the second press as a double click, not as another down. Its release still
    // counts as a click, which gives the third entry.
    for (ZuMessageCode code : {ZuMessageCode::LeftDown, ZuMessageCode::LeftUp, ZuMessageCode::LeftDoubleClick,
                               ZuMessageCode::LeftUp})
        ws.InjectMouse(window.get(), code, X(button), Y(button));
    Pump(window.get());
    EXPECT_EQ(Clicks(), (std::vector<std::string>{"click(button)", "doubleclick(button)", "click(button)"}));
}

TEST_F(ControlEvents, TabMovesAlongTheRingAndAloneTheFocusStays) {
    auto window = MakeWindow("w");
    Probe* c[3];
    const char* names[] = {"a", "b", "c"};
    for (int i = 0; i < 3; ++i) {
        c[i] = new Probe(log, window.get(), names[i]);
        Place(c[i], 10 + 60 * i, 30, 50, 20);
    }
    // The tab ring is built from the controls that exist now, so it follows after all three are
    // placed.
    window->LinkTabOrder();
    c[0]->SetFocus();
    EXPECT_TRUE(Saw(c[0], ZuSystemEvent::FocusGained));
    // Key 9 is Tab, and 1 means the key was handled.
    EXPECT_EQ(Send(window.get(), Key(ZuSystemEvent::KeyPressed, 9)), 1);
    EXPECT_TRUE(c[1]->HasFocus());
    EXPECT_TRUE(Saw(c[0], ZuSystemEvent::FocusLost));
    EXPECT_TRUE(c[1]->IsOnFocusPath());
    EXPECT_EQ(window->focusPathChild, c[1]);
    Send(window.get(), Key(ZuSystemEvent::KeyPressed, 9));
    EXPECT_TRUE(c[2]->HasFocus());
    Send(window.get(), Key(ZuSystemEvent::KeyPressed, 9, 0x40));
    EXPECT_TRUE(c[1]->HasFocus()) << "Shift+Tab goes back";
    // The release of Tab is taken as well, although it moves nothing.
    EXPECT_EQ(Send(window.get(), Key(ZuSystemEvent::KeyReleased, 9)), 1);

    auto single = MakeWindow("single");
    auto* only = new Probe(log, single.get(), "only");
    Place(only, 10, 30, 50, 20);
    single->LinkTabOrder();
    only->SetFocus();
    only->seen.clear();
    // In a ring of one the next control is the same control.
    Send(single.get(), Key(ZuSystemEvent::KeyPressed, 9));
    EXPECT_TRUE(only->HasFocus());
    EXPECT_FALSE(Saw(only, ZuSystemEvent::FocusLost)) << "focusing the focused control sends nothing";
}

TEST_F(ControlEvents, APreviewShortcutTakesTheKeyBeforeTheFocusedControl) {
    auto window = MakeWindow("w");
    auto* a = new Probe(log, window.get(), "a");
    Place(a, 10, 30, 50, 20);
    auto* b = new Probe(log, window.get(), "b");
    Place(b, 70, 30, 50, 20);
    window->LinkTabOrder();
    a->SetFocus();
    KeyListener listener;
    // Phase 1 (the preview pass), Ctrl+Tab with any further modifiers.
    window->keyboardShortcutEvent.ConnectHandler(
        ZuKeyboardShortcut::Make(&listener, &KeyListener::OnKey, 9, 0x10, true, true));
    // Shift is added to Ctrl+Tab to show that further modifiers are let through. Without the
    // shortcut this key would move the focus to b.
    EXPECT_EQ(Send(window.get(), Key(ZuSystemEvent::KeyPressed, 9, 0x10 | 0x40)), 1);
    ZuEventProcessor::Global().Process();
    EXPECT_EQ(listener.keys, (std::vector<int32_t>{9}));
    EXPECT_TRUE(a->HasFocus()) << "the focused control never saw the key";
    EXPECT_FALSE(Saw(a, ZuSystemEvent::KeyPressed));
    // Without Ctrl the shortcut does not match, so the key goes on to the normal Tab handling.
    Send(window.get(), Key(ZuSystemEvent::KeyPressed, 9));
    EXPECT_TRUE(b->HasFocus()) << "plain Tab is not the shortcut's";
}

TEST_F(ControlEvents, F1ShowsTheHelpOfTheDeepestControlWhenNothingTakesTheKey) {
    std::vector<std::pair<int32_t, ZuControl*>> shown;
    // The hook replaces showing help by a note of the mode and the control.
    windows.SetHelpHook([&](int32_t mode, ZuControl* c) { shown.emplace_back(mode, c); });
    auto window = MakeWindow("w");
    auto* panel = new Probe(log, window.get(), "panel");
    Place(panel, 10, 30, 200, 100);
    auto* inner = new Probe(log, panel, "inner");
    Place(inner, 20, 20, 40, 20);
    // The key is reported as unhandled, 0, although the help was shown. The point is over inner,
    // which lies deeper than panel, so inner is the control named.
    EXPECT_EQ(Send(window.get(), Key(ZuSystemEvent::KeyPressed, 0x70, 0, X(inner), Y(inner))), 0);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first, 0);
    EXPECT_EQ(shown[0].second, inner);

    // A shortcut of the window takes the key: no help.
    KeyListener listener;
    window->keyboardShortcutEvent.ConnectHandler(ZuKeyboardShortcut::Make(&listener, &KeyListener::OnKey, 0x70, 0));
    // The shortcut was registered with modifiers 0, and the bit 0x01 sent here does not prevent
    // the match.
    EXPECT_EQ(Send(window.get(), Key(ZuSystemEvent::KeyPressed, 0x70, 0x01, X(inner), Y(inner))), 1)
        << "the mouse-button bits do not count";
    ZuEventProcessor::Global().Process();
    EXPECT_EQ(listener.keys, (std::vector<int32_t>{0x70}));
    EXPECT_EQ(shown.size(), 1u);

    // Without the help-key flag nothing is shown.
    window->keyboardShortcutEvent.Disconnect(&listener);
    // The listener is gone by now, so the cleared flag is the one thing that keeps the help away,
    // and the count stays at 1.
    window->SetFlag(ZuControlFlag::HelpKey, false);
    Send(window.get(), Key(ZuSystemEvent::KeyPressed, 0x70, 0, X(inner), Y(inner)));
    EXPECT_EQ(shown.size(), 1u);
}

TEST_F(ControlEvents, AMoveByCaptionWindowSwallowsPressesExceptOnItsFrame) {
    auto window = MakeWindow("w");
    auto* caption = new Probe(log, window.get(), "caption");
    // Marks the control as part of the frame, which exempts it from the window's hold on presses.
    caption->SetFlag(ZuControlFlag::FramePart, true);
    Place(caption, 150, 60, 40, 10);
    auto* plain = new Probe(log, window.get(), "plain");
    Place(plain, 150, 100, 40, 10);
    // The point hits neither control, so the window itself takes the press.
    EXPECT_EQ(Send(window.get(), Mouse(ZuSystemEvent::LeftPress, 100, 150)), 1) << "an empty area";
    Send(window.get(), Mouse(ZuSystemEvent::LeftRelease, 100, 150));
    // 0 leaves the press unhandled, while the same press on the plain control below is taken.
    EXPECT_EQ(Send(caption, Mouse(ZuSystemEvent::LeftPress, X(caption), Y(caption))), 0) << "a caption control";
    EXPECT_EQ(Send(plain, Mouse(ZuSystemEvent::LeftPress, X(plain), Y(plain))), 1) << "any other control";
    window->SetFlag(ZuControlFlag::MoveByCaption, false);
    // Once the flag is off, a press that no control handles is reported as unhandled again.
    EXPECT_EQ(Send(plain, Mouse(ZuSystemEvent::RightPress, X(plain), Y(plain))), 0);
}

TEST_F(ControlEvents, TabletModeKeepsThePointerWhereItIs) {
    auto window = MakeWindow("w");
    auto* a = new Probe(log, window.get(), "a");
    Place(a, 10, 30, 50, 20);
    ws.MovePointer(ZuPoint{5, 5});
    // The mode is static and so shared by every control. It must be switched off again, or it
    // would carry over into later tests.
    ZuControl::SetTabletMode(true);
    EXPECT_FALSE(a->SetCursorPos(3, 4));
    EXPECT_EQ(ws.GetScreenCursorPos().x, 5);
    EXPECT_EQ(ws.GetScreenCursorPos().y, 5);
    ZuControl::SetTabletMode(false);
    EXPECT_TRUE(a->SetCursorPos(3, 4));
    // A control's point becomes a screen point by adding its origin in the window and the window's
    // place on the screen, 100, 50.
    EXPECT_EQ(ws.GetScreenCursorPos().x, 100 + a->windowOriginX + 3);
    EXPECT_EQ(ws.GetScreenCursorPos().y, 50 + a->windowOriginY + 4);
    // The control reports the pointer in window coordinates, so the screen offset is gone but its
    // own origin is still in.
    EXPECT_EQ(a->GetCursorPos().x, a->windowOriginX + 3);
}

TEST_F(ControlEvents, EscapeClosesOnlyWithTheFlagAndAfterTheQuestion) {
    auto window = MakeWindow("w");
    window->Show();
    window->SetFlag(ZuControlFlag::CloseOnEscape, false);
    ZuSystemEvent escape = Key(ZuSystemEvent::KeyPressed, 27);
    EXPECT_FALSE(window->OnEvent(escape));
    // OnEvent gets a named event; assigning inside the call reuses that variable for the next key.
    EXPECT_FALSE(window->OnEvent(escape = Key(ZuSystemEvent::KeyReleased, 27)));

    window->SetFlag(ZuControlFlag::CloseOnEscape, true);
    window->SetFlag(ZuControlFlag::ConfirmClose, true);
    bool answer = false;
    int asked = 0;
    // The hook reads answer by reference, so the test can change the reply between two key
    // presses.
    windows.SetQuestionHook([&](const ZuContent&, ZuControl*, bool, const ZuString&) {
        ++asked;
        return answer;
    });
    EXPECT_TRUE(window->OnEvent(escape = Key(ZuSystemEvent::KeyPressed, 27))) << "handled either way";
    EXPECT_TRUE(ws.IsWindowVisible(window.get())) << "the user said No";
    answer = true;
    EXPECT_TRUE(window->OnEvent(escape = Key(ZuSystemEvent::KeyPressed, 27)));
    EXPECT_FALSE(ws.IsWindowVisible(window.get()));
    // One question for each Escape sent with both flags on; the two keys before that asked
    // nothing.
    EXPECT_EQ(asked, 2);
}

TEST_F(ControlEvents, AModalPopupStaysOpenWhileItsOwnModalWindowIsUp) {
    auto editor = MakeWindow("editor");
    editor->Show();
    auto popup = MakeWindow("popup");
    popup->SetFlag(ZuControlFlag::CloseOnDeactivation, true);
    // The windows form a chain: the popup blocks the editor, and the dialog then blocks the popup.
    popup->ShowModalNoWait(editor.get());
    auto dialog = MakeWindow("dialog");
    dialog->ShowModalNoWait(popup.get());
    EXPECT_FALSE(popup->IsActive()) << "its dialog blocks it";
    EXPECT_FALSE(editor->IsActive());
    // The search goes through the popup to the dialog, the one window that can still take input.
    EXPECT_EQ(editor->FindBlockingModal(), dialog.get()) << "the innermost modal window";

    ZuSystemEvent deactivate;
    deactivate.kind = ZuSystemEvent::Activation;
    deactivate.active = false;
    // The popup has the flag to close on deactivation, but the deactivation comes from its own
    // dialog, so it has to stay.
    popup->DispatchEvent(deactivate);
    EXPECT_TRUE(ws.IsWindowVisible(popup.get()));
    EXPECT_EQ(popup->modalResult, 0);

    // With the dialog closed, the same event finds the popup without a modal window of its own and
    // closes it.
    dialog->Close();
    popup->DispatchEvent(deactivate);
    EXPECT_FALSE(ws.IsWindowVisible(popup.get())) << "alone it closes on deactivation";
    EXPECT_EQ(popup->modalResult, 2);
    // With the whole chain gone the editor is free again.
    EXPECT_TRUE(editor->IsActive());
}

TEST_F(ControlEvents, HoverLeavesDeepestFirstAndEntersOutermostFirst) {
    auto window = MakeWindow("w");
    auto* a = new Probe(log, window.get(), "a");
    Place(a, 10, 30, 100, 100);
    auto* a1 = new Probe(log, a, "a1");
    Place(a1, 10, 10, 50, 50);
    // Two branches of different depth, a with a1 and b with b1 and b11, so one move has to leave
    // two controls and enter three.
    auto* b = new Probe(log, window.get(), "b");
    Place(b, 150, 30, 120, 120);
    auto* b1 = new Probe(log, b, "b1");
    Place(b1, 10, 10, 100, 100);
    auto* b11 = new Probe(log, b1, "b11");
    Place(b11, 10, 10, 50, 50);
    window->Activate();
    ws.InjectMouse(window.get(), ZuMessageCode::MouseMove, X(a1), Y(a1));
    Pump(window.get());
    EXPECT_EQ(log.With("enter"), (std::vector<std::string>{"enter(a)", "enter(a1)"}));
    log.Clear();
    ws.InjectMouse(window.get(), ZuMessageCode::MouseMove, X(b11), Y(b11));
    Pump(window.get());
    // Enter and leave are collected into one list, because the order between the two kinds is what
    // counts.
    std::vector<std::string> steps;
    for (const std::string& e : log.Entries())
        if (e.rfind("enter", 0) == 0 || e.rfind("leave", 0) == 0) steps.push_back(e);
    EXPECT_EQ(steps, (std::vector<std::string>{"leave(a1)", "leave(a)", "enter(b)", "enter(b1)", "enter(b11)"}));
    // Each control links to its direct child alone: the window knows b, and b1 knows b11.
    EXPECT_EQ(window->hoveredChild, b);
    EXPECT_EQ(b1->hoveredChild, b11);
    EXPECT_FALSE(a->GetFlag(ZuControlFlag::Hovered));

    // A press captures along the chain; losing the capture rebuilds the chain from the pointer.
    ws.InjectMouse(window.get(), ZuMessageCode::LeftDown, X(b11), Y(b11));
    Pump(window.get());
    // The capture is kept as the same kind of chain, one link per level.
    EXPECT_EQ(window->captureChild, b);
    EXPECT_EQ(b1->captureChild, b11);
    log.Clear();
    ws.InjectCaptureLoss(window.get());
    Pump(window.get());
    EXPECT_EQ(window->captureChild, nullptr);
    EXPECT_EQ(b1->captureChild, nullptr);
    EXPECT_FALSE(b11->GetFlag(ZuControlFlag::Hovered));
    EXPECT_FALSE(b11->GetFlag(ZuControlFlag::LeftPressed)) << "the leave event clears the pressed flags";
    // The window links to b at once, but b11 is not hovered yet.
    EXPECT_EQ(window->hoveredChild, b) << "the chain starts again under the pointer";
    EXPECT_TRUE(window->GetFlag(ZuControlFlag::Hovered));
    log.Clear();
    ws.InjectMouse(window.get(), ZuMessageCode::MouseMove, X(b11, 3), Y(b11, 3));
    Pump(window.get());
    // The next move completes the chain, and all three controls get their enter event again.
    EXPECT_EQ(log.With("enter"), (std::vector<std::string>{"enter(b)", "enter(b1)", "enter(b11)"}));
}

TEST_F(ControlEvents, WithoutLeaveTrackingAWindowLeavesByItsHitTest) {
    // Bit 0 of the capabilities stands for leave tracking: 3 has it, 2 does not.
    for (uint32_t capabilities : {3u, 2u}) {
        ws.capabilities = capabilities;
        auto window = MakeWindow("w");
        auto* a = new Probe(log, window.get(), "a");
        Place(a, 10, 30, 100, 100);
        auto* a1 = new Probe(log, a, "a1");
        Place(a1, 10, 10, 50, 50);
        log.Clear();
        Send(window.get(), Mouse(ZuSystemEvent::Move, X(a1), Y(a1)));
        EXPECT_EQ(log.With("enter"), (std::vector<std::string>{"enter(a)", "enter(a1)"}));
        // The window holds the mouse itself, so moves outside it still arrive.
        window->SetCapture();
        log.Clear();
        // A point outside the window makes the children leave in both cases, deepest first.
        Send(window.get(), Mouse(ZuSystemEvent::Move, -20, -20));
        EXPECT_EQ(log.With("leave"), (std::vector<std::string>{"leave(a1)", "leave(a)"})) << capabilities;
        // With leave tracking the window itself leaves when the system says so.
        EXPECT_EQ(window->GetFlag(ZuControlFlag::Hovered), (capabilities & 1) != 0) << capabilities;
        // Gives the mouse back before the window is destroyed at the end of the round.
        window->ReleaseCapture();
    }
}

TEST_F(ControlEvents, BordersGiveResizeCursorsAndTheOverrideWinsEverywhere) {
    auto window = MakeWindow("w");
    auto* link = new Probe(log, window.get(), "link");
    link->SetFlag(ZuControlFlag::Link, true);
    Place(link, 100, 80, 60, 20);
    auto* plain = new Probe(log, window.get(), "plain");
    Place(plain, 100, 120, 60, 20);
    window->Activate();
    struct Case {
        int32_t x, y, cursor;
    } cases[] = {
        {2, 100, ZuStdCursor::ArrowLR},  {297, 100, ZuStdCursor::ArrowLR}, {60, 2, ZuStdCursor::ArrowUD},
        {60, 197, ZuStdCursor::ArrowUD}, {2, 2, ZuStdCursor::Size},        {297, 2, ZuStdCursor::Size},
        {2, 197, ZuStdCursor::Size},     {297, 197, ZuStdCursor::Size},    {60, 100, ZuStdCursor::Arrow},
        {110, 85, ZuStdCursor::Link},    {110, 125, ZuStdCursor::Arrow},
    };
    // Takes window coordinates, moves the pointer to the matching screen point and has the window
    // choose its cursor again.
    auto showAt = [&](int32_t x, int32_t y) {
        ws.MovePointer(ZuPoint{100 + x, 50 + y});
        window->UpdateCursor();
        return ShownCursor();
    };
    // Points near one edge give a cursor along one axis, points near a corner the size cursor, and
    // inside the window the control under the pointer decides.
    for (const Case& c : cases) EXPECT_EQ(showAt(c.x, c.y), c.cursor) << c.x << "," << c.y;

    // Puts the pointer back on the link, so that the change to Wait cannot be mistaken for the
    // cursor already shown.
    ws.MovePointer(ZuPoint{100 + 110, 50 + 85});
    windows.SetCursorOverride(ZuStdCursor::Wait);
    EXPECT_EQ(ShownCursor(), ZuStdCursor::Wait) << "at once, in the foreground window";
    for (const Case& c : cases) EXPECT_EQ(showAt(c.x, c.y), ZuStdCursor::Wait) << c.x << "," << c.y;
    ws.MovePointer(ZuPoint{100 + 110, 50 + 85});
    ZuControl::RefreshForegroundCursor();
    // -1 stands for no override: the refresh just above has ended it.
    EXPECT_EQ(windows.GetCursorOverride(), -1);
    EXPECT_EQ(ShownCursor(), ZuStdCursor::Link) << "each control has its own back";
    for (const Case& c : cases) EXPECT_EQ(showAt(c.x, c.y), c.cursor) << c.x << "," << c.y;
}

TEST_F(ControlEvents, ABlockedWindowShowsTheArrowAndPassesNoMouseInput) {
    auto owner = MakeWindow("owner");
    auto* link = new Probe(log, owner.get(), "link");
    link->SetFlag(ZuControlFlag::Link, true);
    Place(link, 100, 80, 60, 20);
    owner->Show();
    owner->Activate();
    auto dialog = MakeWindow("dialog", 100, 100);
    dialog->ShowModalNoWait(owner.get());
    // The press lands on the link, but the owner is blocked by its dialog, so it goes no further.
    ws.InjectMouse(owner.get(), ZuMessageCode::LeftDown, X(link), Y(link));
    Pump(owner.get());
    EXPECT_FALSE(Saw(link, ZuSystemEvent::LeftPress));
    EXPECT_EQ(ShownCursor(), ZuStdCursor::Arrow);
    dialog->Close();
    // The clock moves on by the quiet period before the second press, so the test makes no claim
    // about a press sent sooner.
    ws.AdvanceTime(windows.kQuietPeriod);
    ws.InjectMouse(owner.get(), ZuMessageCode::LeftDown, X(link), Y(link));
    Pump(owner.get());
    EXPECT_TRUE(Saw(link, ZuSystemEvent::LeftPress));
}

TEST_F(ControlEvents, AForwardedEventKeepsItsScreenPoint) {
    auto menu = MakeWindow("menu", 100, 100);
    menu->SetWindowPosition(ZuPoint{400, 300});
    auto* item = new Probe(log, menu.get(), "item");
    Place(item, 10, 20, 50, 20);
    auto owner = MakeWindow("owner");
    auto* field = new Probe(log, owner.get(), "field");
    Place(field, 30, 40, 50, 20);
    // The point in the field's own coordinates becomes the same screen point in the menu's window.
    ZuSystemEvent press = Mouse(ZuSystemEvent::RightPress, 5, 6);
    // The event is changed in place. With a field origin of 30 in the window, x would become 100 +
    // 30 + 5 - 400 = -265: negative, because the point lies to the left of the menu.
    field->ForwardEvent(menu.get(), press);
    EXPECT_EQ(press.x, 100 + field->windowOriginX + 5 - 400);
    EXPECT_EQ(press.y, 50 + field->windowOriginY + 6 - 300);
    ZuSystemEvent key = Key(ZuSystemEvent::KeyPressed, 65, 0, 7, 8);
    field->ForwardEvent(menu.get(), key);
    EXPECT_EQ(key.x, 7) << "key events keep their point";
}

TEST_F(ControlEvents, DroppedFilesGoToTheNearestControlThatAcceptsThem) {
    class Drop : public ZuControl {
    public:
        Drop(ZuControl* parent, const char* name) : ZuControl(parent, ZuString(name)) {}
        bool OnDropFiles(const ZuStringList& files) override {
            // Keeps the number of files, so the test can tell that the list arrived as well as the
            // call.
            got = files.Count();
            return true;
        }
        int32_t got = 0;
    };
    auto window = MakeWindow("w");
    auto* target = new Drop(window.get(), "target");
    Place(target, 10, 30, 100, 100);
    auto* inner = new Probe(log, target, "inner");
    Place(inner, 10, 10, 20, 20);
    ZuStringList files;
    files.Append(ZuString("/tmp/a.wav"));
    // DropFiles takes no point, so the pointer has to be in place first. It is over inner, the
    // child of target.
    ws.MovePointer(ZuPoint{100 + X(inner), 50 + Y(inner)});
    EXPECT_FALSE(window->DropFiles(files)) << "nobody accepts files";
    target->SetFlag(ZuControlFlag::AcceptsFiles, true);
    // The files pass over inner and reach target, the nearest control above it with the flag.
    EXPECT_TRUE(window->DropFiles(files));
    EXPECT_EQ(target->got, 1);
}

} // namespace
