/*
 * Exercises top-level windows against a simulated window system: style and owner, modal runs,
 * resizing, moving, minimizing, maximizing and the close question. Events go in through
 * DispatchEvent, and results are read from the window's own fields and from the rectangle that ws
 * holds for it. ShowModal does not return until the window is closed, so whatever should happen
 * during the run is queued with AddScriptStep beforehand. Unless a size is given, a window from
 * MakeWindow is 300 by 200 with its top-left corner at 100,50.
 */
#include "ZuStringTestSupport.h"
#include "core/content/ZuContent.h"
#include "tests/gui/support/HeadlessGui.h"

#include <gtest/gtest.h>

using namespace ZuGuiTest;

namespace {

// Sends mouse events in coordinates relative to the window. Once a drag has shifted the window,
// the same numbers mean another place on the screen.
class TopLevelWindows : public HeadlessGui {
protected:
    static int32_t Press(ZuControl* window, int32_t x, int32_t y) {
        ZuSystemEvent e;
        e.kind = ZuSystemEvent::LeftPress;
        e.x = x;
        e.y = y;
        return window->DispatchEvent(e);
    }
    static void MoveTo(ZuControl* window, int32_t kind, int32_t x, int32_t y) {
        ZuSystemEvent e;
        e.kind = kind;
        e.x = x;
        e.y = y;
        window->DispatchEvent(e);
    }
};

TEST_F(TopLevelWindows, ANewWindowTakesItsOwnersStyleOrTheDefault) {
    // Declared before the windows, so the style outlives those that point to it.
    FlatStyle own(log, "own");
    auto styled = MakeWindow("styled");
    styled->SetStyle(&own);
    auto plain = MakeWindow("plain");
    auto a = MakeWindow("a", 300, 200, styled.get());
    auto b = MakeWindow("b", 300, 200, plain.get());
    EXPECT_EQ(a->style, &own);
    EXPECT_EQ(a->GetStyle(), &own);
    // The plain owner has no style of its own to pass on, so the field stays null and GetStyle
    // falls back to the default.
    EXPECT_EQ(b->style, nullptr);
    EXPECT_EQ(b->GetStyle(), &style);
    EXPECT_EQ(a->owner, styled.get());
    EXPECT_EQ(styled->ownedWindows.Count(), 1);

    // The set-up of every window.
    EXPECT_EQ(a->controlType, ZuControlType::Window);
    EXPECT_EQ(a->captionType, ZuCaptionType::Large);
    EXPECT_FALSE(a->GetFlag(ZuControlFlag::TabStop));
    EXPECT_TRUE(a->GetFlag(ZuControlFlag::NativeWindow));
    EXPECT_NE(a->lock, nullptr);
    EXPECT_TRUE(windows.ContainsWindow(a.get()));
    EXPECT_EQ(a->windowHandlers.Count(), 1);
    EXPECT_EQ(a->windowHandlers[0], a.get());
    EXPECT_EQ(ZuTest::Utf8(a->GetCaption()), "a");
    // Destroying an owned window also takes it off its owner's list, which would otherwise keep a
    // dangling pointer.
    a.reset();
    EXPECT_EQ(styled->ownedWindows.Count(), 0);
}

TEST_F(TopLevelWindows, ShowModalKeepsOrDropsTheOwner) {
    auto owner = MakeWindow("owner");
    owner->Show();
    auto dialog = MakeWindow("dialog", 100, 100, owner.get());
    bool ownerBlocked = false;
    // Runs inside ShowModal's loop, while the owner is blocked; the state is captured there and
    // checked after the run.
    ws.AddScriptStep([&] {
        ownerBlocked = !owner->IsActive();
        dialog->CloseWithResult(1);
    });
    EXPECT_EQ(dialog->ShowModal(), 1) << "CloseWithResult(1)";
    EXPECT_EQ(dialog->owner, owner.get()) << "KeepOwner keeps it";
    EXPECT_TRUE(ownerBlocked);
    EXPECT_TRUE(owner->IsActive());
    EXPECT_FALSE(dialog->GetFlag(ZuControlFlag::Modal));
    EXPECT_FALSE(ws.IsWindowVisible(dialog.get()));

    ws.AddScriptStep([&] {
        ownerBlocked = !owner->IsActive();
        dialog->CloseWithResult(4);
    });
    // Passing nullptr drops the owner kept by the first run, so the same kind of step now finds
    // the former owner active.
    EXPECT_EQ(dialog->ShowModal(nullptr), 4);
    EXPECT_EQ(dialog->owner, nullptr);
    EXPECT_FALSE(ownerBlocked) << "a window without owner blocks nothing";
}

TEST_F(TopLevelWindows, CloseRequestsEndModalRuns) {
    auto owner = MakeWindow("owner");
    owner->Show();
    auto dialog = MakeWindow("dialog", 100, 100, owner.get());
    ws.AddScriptStep([&] { ws.InjectClose(dialog.get()); });
    EXPECT_EQ(dialog->ShowModal(), 0) << "a close of the modal window itself keeps the result so far";

    // The owner is asked to close while its dialog runs: the dialog ends with 2 and the owner
    // closes too, which is why it is shown again below.
    ws.AddScriptStep([&] { ws.InjectClose(owner.get()); });
    EXPECT_EQ(dialog->ShowModal(), 2) << "the owner's system close cancels its modal window";
    EXPECT_FALSE(ws.IsWindowVisible(owner.get()));

    // Without wait the result is stored and the window closed; it stays marked as such.
    owner->Show();
    // Returns at once, so no script step is needed; the result is read from modalResult instead of
    // a return value.
    dialog->ShowModalNoWait(owner.get());
    EXPECT_TRUE(ws.IsWindowVisible(dialog.get()));
    dialog->CloseWithResult(3);
    EXPECT_EQ(dialog->modalResult, 3);
    EXPECT_FALSE(ws.IsWindowVisible(dialog.get()));
    EXPECT_TRUE(dialog->GetFlag(ZuControlFlag::ModalWithoutWait));
}

// Edges are bits: 1 left, 2 right, 4 top, 8 bottom, so the bottom-right corner is 2 | 8 = 10.
// Corners reach further in than the border: 22,22 still counts as one, while 22,100 lies beyond
// the 6 pixels and hits nothing. The child covers x 0 to 3 and y 150 to 169 and so takes 2,160
// away from the left edge.
TEST_F(TopLevelWindows, BorderHitsOfA300By200WindowWithBorder6) {
    auto window = MakeWindow("w");
    ASSERT_EQ(window->borderWidth, 6);
    auto* child = new ZuControl(window.get(), ZuString("child"));
    Place(child, 0, 150, 4, 20);
    struct Case {
        int32_t x, y;
        uint8_t edges;
    } cases[] = {
        {2, 100, 1},   {297, 100, 2}, {150, 197, 8}, {2, 2, 1 | 4}, {22, 22, 1 | 4},
        {22, 100, 0},  {150, 2, 4},   {297, 197, 2 | 8},
        {2, 160, 0}, // over the child
    };
    for (const Case& c : cases) {
        // Preset to a value that no case expects, so an expected 0 must have been written by
        // HitTestBorder.
        uint8_t edges = 0xFF;
        window->HitTestBorder(edges, c.x, c.y);
        EXPECT_EQ(edges, c.edges) << c.x << "," << c.y;
    }
    // An embedded window is resized only at its right and bottom edges; a maximized one not at all.
    window->AttachToHostWindow(7);
    uint8_t edges = 0;
    window->HitTestBorder(edges, 2, 2);
    EXPECT_EQ(edges, 0);
    window->HitTestBorder(edges, 297, 197);
    EXPECT_EQ(edges, 2 | 8);
    // A host of 0 detaches the window again. edges still holds 10 from the check above, so the 0
    // below is a fresh result.
    window->AttachToHostWindow(0);
    window->Maximize();
    window->HitTestBorder(edges, 2, 100);
    EXPECT_EQ(edges, 0);
}

TEST_F(TopLevelWindows, ResizingFromTheLeftStopsAtTheMinimalWidth) {
    auto window = MakeWindow("w");
    window->minimalWidth = 200;
    window->minimalHeight = 50;
    window->Activate();
    EXPECT_EQ(Press(window.get(), 2, 100), 1);
    EXPECT_TRUE(window->GetFlag(ZuControlFlag::Tracking));
    EXPECT_EQ(window->resizeEdges, 1);
    // The left edge goes to the pointer: 100 + 40 = 140. The next move would leave less than the
    // minimal 200, so the edge stops at 399 − 200 + 1 = 200.
    MoveTo(window.get(), ZuSystemEvent::Move, 40, 100);
    ZuRect r = ws.GetWindowRect(window.get());
    EXPECT_EQ(r.x1, 140);
    EXPECT_EQ(r.x2, 399) << "the right edge stays";
    MoveTo(window.get(), ZuSystemEvent::Move, 150, 100);
    r = ws.GetWindowRect(window.get());
    EXPECT_EQ(r.x1, 200);
    EXPECT_EQ(r.x2, 399);
    EXPECT_EQ(window->sizex, 200);
    MoveTo(window.get(), ZuSystemEvent::LeftRelease, 150, 100);
    EXPECT_FALSE(window->GetFlag(ZuControlFlag::Tracking));
    EXPECT_EQ(window->resizeEdges, 0);
    EXPECT_EQ(ws.GetCapture(), nullptr);
    EXPECT_EQ(ws.GetWindowRect(window.get()).x2, 399);
}

TEST_F(TopLevelWindows, WithoutLiveMovesAResizeDrawsAFrameAndAppliesItAtTheEnd) {
    // With this value a resize is shown as a frame, and the window keeps its size until the button
    // is released.
    ws.capabilities = 1;
    auto window = MakeWindow("w");
    window->minimalWidth = 50;
    window->minimalHeight = 50;
    window->Activate();
    EXPECT_EQ(Press(window.get(), 297, 197), 1);
    EXPECT_EQ(window->resizeEdges, 2 | 8);
    MoveTo(window.get(), ZuSystemEvent::Move, 350, 250);
    EXPECT_EQ(ws.GetWindowRect(window.get()).x2, 399) << "nothing moves while the frame is drawn";
    MoveTo(window.get(), ZuSystemEvent::LeftRelease, 360, 260);
    // The frame's corner follows the pointer, so the press at 297,197 draws 297x197. A frame is
    // erased with the same rectangle it was drawn with before the next one appears; the release
    // erases the last and gives the window 360 by 260.
    EXPECT_EQ(ws.frames, (std::vector<std::string>{"draw 100,50 297x197", "erase 100,50 297x197",
                                                   "draw 100,50 350x250", "erase 100,50 350x250"}));
    const ZuRect r = ws.GetWindowRect(window.get());
    EXPECT_EQ(r.x2 - r.x1 + 1, 360);
    EXPECT_EQ(r.y2 - r.y1 + 1, 260);
    EXPECT_EQ(window->sizex, 360);
    EXPECT_FALSE(window->GetFlag(ZuControlFlag::Tracking));
}

TEST_F(TopLevelWindows, ModalRunsNestAndEachWaitsForItsOwnResult) {
    auto owner = MakeWindow("owner");
    owner->Show();
    auto first = MakeWindow("first", 100, 100, owner.get());
    auto second = MakeWindow("second", 100, 100, first.get());
    int32_t inner = -1;
    ZuControl* blocking = nullptr;
    // This step runs in the loop of first and starts another loop inside it, which takes the next
    // step and closes second. Only then does the inner ShowModal return 3 and first get its own
    // result, so the steps must be queued in this order.
    ws.AddScriptStep([&] {
        inner = second->ShowModal();
        first->CloseWithResult(1);
    });
    ws.AddScriptStep([&] {
        blocking = owner->FindBlockingModal();
        second->CloseWithResult(3);
    });
    EXPECT_EQ(first->ShowModal(), 1);
    EXPECT_EQ(inner, 3);
    EXPECT_EQ(blocking, second.get()) << "the innermost modal window blocks the owner";
    EXPECT_TRUE(owner->IsActive());
}

TEST_F(TopLevelWindows, OnlyAResizableWindowMaximizes) {
    auto window = MakeWindow("w");
    window->SetFlag(ZuControlFlag::ResizableX, false);
    window->SetFlag(ZuControlFlag::ResizableY, false);
    window->ToggleMaximized();
    EXPECT_FALSE(window->IsMaximized());
    // One resizable direction is enough to maximize.
    window->SetFlag(ZuControlFlag::ResizableY, true);
    window->ToggleMaximized();
    EXPECT_TRUE(window->IsMaximized());
    // The press on the caption is still consumed; only the move is not started.
    EXPECT_EQ(Press(window.get(), 50, 10), 1);
    EXPECT_FALSE(window->GetFlag(ZuControlFlag::Moving)) << "a maximized window does not move";
    window->ToggleMaximized();
    EXPECT_FALSE(window->IsMaximized());
    EXPECT_EQ(ws.GetWindowRect(window.get()).x1, 100);
}

TEST_F(TopLevelWindows, MoveWindowOnScreenKeepsTheWindowOnTheWorkAreaADragDoesNot) {
    auto window = MakeWindow("w");
    // The limits match a work area of 1920 by 1040: 1920 − 300 = 1620 for x and, further down,
    // 1040 − 200 = 840 for y.
    window->MoveWindowOnScreen(ZuPoint{1800, 100});
    EXPECT_EQ(window->posx, 1620);
    EXPECT_EQ(window->posy, 100);
    window->MoveWindowOnScreen(ZuPoint{-50, 1000});
    EXPECT_EQ(window->posx, 0);
    EXPECT_EQ(window->posy, 840);
    auto huge = MakeWindow("huge", 2500, 1200);
    huge->MoveWindowOnScreen(ZuPoint{300, 300});
    EXPECT_EQ(huge->posx, 0) << "too large: the top-left corner stays on the work area";
    EXPECT_EQ(huge->posy, 0);

    // A drag by the caption (the flat style's large caption is 18 high).
    window->MoveWindowOnScreen(ZuPoint{1600, 100});
    window->Activate();
    EXPECT_EQ(Press(window.get(), 50, 10), 1);
    EXPECT_TRUE(window->GetFlag(ZuControlFlag::Moving));
    // The pointer is 400 right of the press: 1600 + 400 = 2000. The window has moved along under
    // it, so the release is sent at 50 again and shifts nothing more.
    MoveTo(window.get(), ZuSystemEvent::Move, 450, 10);
    EXPECT_EQ(window->posx, 2000) << "moving is not limited";
    EXPECT_EQ(ws.GetWindowRect(window.get()).x1, 2000);
    MoveTo(window.get(), ZuSystemEvent::LeftRelease, 50, 10);
    EXPECT_FALSE(window->GetFlag(ZuControlFlag::Moving));
    EXPECT_FALSE(window->GetFlag(ZuControlFlag::Tracking));

    // Outside the caption a move-by-caption window does not move.
    EXPECT_EQ(Press(window.get(), 150, 100), 1);
    EXPECT_FALSE(window->GetFlag(ZuControlFlag::Moving));
}

TEST_F(TopLevelWindows, NeitherTheEmbeddedEditorNorAModalWindowOverItMinimizes) {
    auto editor = MakeWindow("editor");
    editor->AttachToHostWindow(42);
    editor->Show();
    auto settings = MakeWindow("settings", 100, 100);
    // Made without an owner and then shown over the editor, the window takes on the editor's
    // limit: CanMinimize is false and Minimize has no effect.
    settings->ShowModalNoWait(editor.get());
    EXPECT_FALSE(editor->CanMinimize());
    EXPECT_FALSE(settings->CanMinimize());
    settings->Minimize();
    EXPECT_FALSE(ws.IsIconic(settings.get()));

    auto free = MakeWindow("free");
    free->Show();
    auto dialog = MakeWindow("dialog", 100, 100);
    dialog->ShowModalNoWait(free.get());
    EXPECT_TRUE(dialog->CanMinimize());
    dialog->Minimize();
    EXPECT_TRUE(ws.IsIconic(dialog.get()));
    EXPECT_TRUE(ws.IsIconic(free.get())) << "the window it is shown over goes down with it";
}

// Collapsing goes before maximizing: while Collapsable is set, the window does not maximize. A
// second double click undoes the first in both cases.
TEST_F(TopLevelWindows, ACaptionDoubleClickCollapsesOrMaximizes) {
    auto window = MakeWindow("w");
    window->SetFlag(ZuControlFlag::Collapsable, true);
    window->OnCaptionDoubleClick(nullptr);
    EXPECT_TRUE(window->GetFlag(ZuControlFlag::Collapsed));
    EXPECT_FALSE(window->IsMaximized());
    window->OnCaptionDoubleClick(nullptr);
    EXPECT_FALSE(window->GetFlag(ZuControlFlag::Collapsed));

    window->SetFlag(ZuControlFlag::Collapsable, false);
    window->OnCaptionDoubleClick(nullptr);
    EXPECT_TRUE(window->IsMaximized());
    window->OnCaptionDoubleClick(nullptr);
    EXPECT_FALSE(window->IsMaximized());

    // 0x0F & ~2 = 0x0D clears just the bit of the maximize button.
    window->captionFlags = 0x0F & ~2;
    window->OnCaptionDoubleClick(nullptr);
    EXPECT_FALSE(window->IsMaximized()) << "without the maximize button nothing happens";
    EXPECT_FALSE(window->GetFlag(ZuControlFlag::Collapsed));
}

TEST_F(TopLevelWindows, TheCloseQuestionIsAskedOnlyWithConfirmClose) {
    auto window = MakeWindow("w");
    int asked = 0;
    std::string text;
    uint32_t options = 0;
    int32_t overrideMeanwhile = 0;
    // Stands in for the question and answers yes, which QueryClose passes on. It also records the
    // cursor override during the call: QueryClose lifts it while asking, so −1 is seen here
    // although Wait was set before.
    windows.SetQuestionHook([&](const ZuContent& content, ZuControl* owner, bool modal, const ZuString& title) {
        ++asked;
        text = ZuTest::Utf8(content.GetText());
        options = content.Data()->textOptions;
        overrideMeanwhile = windows.GetCursorOverride();
        EXPECT_EQ(owner, window.get());
        EXPECT_TRUE(modal);
        EXPECT_TRUE(title.IsEmpty());
        return true;
    });
    EXPECT_TRUE(window->QueryClose());
    EXPECT_EQ(asked, 0);
    window->SetFlag(ZuControlFlag::ConfirmClose, true);
    windows.SetCursorOverride(ZuStdCursor::Wait);
    EXPECT_TRUE(window->QueryClose());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(text, "Are you sure you want to close the application?");
    EXPECT_EQ(options, 24u);
    EXPECT_EQ(overrideMeanwhile, -1);
    EXPECT_EQ(windows.GetCursorOverride(), ZuStdCursor::Wait) << "put back afterwards";
    // Leaves no cursor override behind.
    windows.SetCursorOverride(-1);
}

} // namespace
