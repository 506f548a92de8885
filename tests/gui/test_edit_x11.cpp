// Edits, bars and a zoomer in real X windows: typing through the keyboard, the clipboard with
// another client, the wheel, and the picture against the headless one.

#include "core/ZuEventProcessor.h"
#include "core/ZuException.h"
#include "core/system/ZuClipboard.h"
#include "graphics/images/ZuBitmap.h"
#include "gui/layouts/ZuLayoutClient.h"
#include "gui/widgets/edit/ZuEdit.h"
#include "gui/widgets/scroll/ZuScrollBar.h"
#include "gui/widgets/scroll/ZuZoomer.h"
#include "gui/windows/ZuWindow.h"
#include "gui/windows/ZuWindowSystemHeadless.h"
#include "gui/windows/ZuWindowSystemX11.h"
#include "gui/windows/ZuWindows.h"
#include "tests/gui/support/WidgetTestSupport.h"
#include "tests/gui/support/X11WidgetTest.h"
#include "tests/support/ZuStringTestSupport.h"
#include "tests/support/ZuTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <sstream>
#include <thread>

using namespace ZuGuiTest;
using ZuTest::FromUtf8;
using ZuTest::Utf8;

namespace {

// A failed read counts as an empty clipboard, so the waits below can poll this until the expected
// text turns up instead of ending on an exception.
std::string ClipboardText() {
    try {
        return Utf8(ZuClipboard::GetText());
    } catch (const ZuException&) {
        return std::string();
    }
}

// One edit, a multi-line edit, a bar and a zoomer, stacked from the top.
struct Tree {
    ZuEdit* edit;
    ZuMultiLineEdit* lines;
    ZuScrollBar* bar;
    ZuZoomer* zoomer;
};

// Both the X window and its headless twin are filled here, so the picture test compares like with
// like; a control added elsewhere would appear in one picture only. The window rectangle includes
// its last pixels: 200 to 519 by 200 to 439 is 320 by 240.
Tree Build(ZuWindow& w) {
    auto* top = new ZuLayoutVertical(&w);
    Tree t{};
    t.edit = new ZuEdit(&w, ZuString("edit"), ZuString("an edit"));
    t.lines = new ZuMultiLineEdit(&w, ZuString("lines"), ZuString("first line\nsecond line\nthird"));
    // A fixed height of 60 with no vertical weight keeps the edit short enough for the wheel
    // test's thirty lines to overflow it.
    t.lines->sizey = 60;
    t.lines->layoutRatioY = 0;
    t.bar = new ZuScrollBar(&w, ZuString("bar"), ZuScrollBar::Horizontal, 0, 99, 30, 10, 1);
    t.zoomer = new ZuZoomer(&w, ZuString("zoomer"), ZuScrollBar::Horizontal, 0.0, 10.0, 7, 0.5);
    t.zoomer->SetView(0.0, 10.0, 2.0, 3.0, false);
    for (ZuControl* c : {static_cast<ZuControl*>(t.edit), static_cast<ZuControl*>(t.lines),
                         static_cast<ZuControl*>(t.bar), static_cast<ZuControl*>(t.zoomer)})
        top->Add(c);
    w.SetWindowRect(ZuRect(200, 200, 519, 439));
    return t;
}

// No blinking caret in a picture.
void CaretOff(const Tree& t) {
    for (ZuEdit* e : {static_cast<ZuEdit*>(t.edit), static_cast<ZuEdit*>(t.lines)}) {
        // The timer stops before the caret is hidden, since a later tick could show it again.
        e->KillTimer();
        e->caretShown = 0;
    }
}

class EditX11 : public X11WidgetTest {
protected:
    EditX11() : X11WidgetTest("X11 edit tests") {}
    void Open() {
        window = std::make_unique<ZuWindow>(nullptr, ZuString("edits"), ZuString("edits"), false);
        tree = Build(*window);
        window->PerformLayout();
        window->Show();
        // Mapping is confirmed by the X server asynchronously, so messages are pumped until the
        // window is really there; input sent earlier could miss it.
        ASSERT_TRUE(Pump([&] { return ws->IsMapped(window.get()); }));
    }
    // Window focus arrives as an event, so the Active flag is awaited before the control takes the
    // focus. The keystrokes that xdotool sends afterwards name no window and go wherever the focus
    // is.
    void Focus(ZuControl* c) {
        server->Run("xdotool mousemove --window " + Id() + " 5 5");
        ws->FocusWindow(window.get());
        ASSERT_TRUE(Pump([&] { return window->GetFlag(ZuControlFlag::Active); }));
        c->SetFocus();
    }
    // Everything the server made so far, dispatched.
    void Settle() {
        // Each round syncs first, so that events caused by earlier requests are in the queue
        // before it is pumped. A round that dispatches nothing ends the loop, and the cap of 100
        // stops a window that keeps producing events from hanging the test.
        for (int i = 0; i < 100; ++i) {
            ws->Sync();
            if (ws->PumpMessages(window.get()) == 0) break;
        }
    }

    // The pointers are null until Open fills them.
    Tree tree{};
};

TEST_F(EditX11, TypedUnitsSelectionAndTheClipboardWithAnotherClient) {
    Open();
    Focus(tree.edit);
    // The initial "an edit" already has seven units and would satisfy the wait for five below
    // before anything was typed.
    tree.edit->SetText(ZuString());
    // Binds the characters a plain layout may lack to two spare keycodes, with the euro sign on
    // the shifted level of the first.
    server->Run("xmodmap -e 'keycode 200 = adiaeresis EuroSign' -e 'keycode 201 = U1D11E'");
    server->Run("xdotool type 'a\xc3\xa4\xe2\x82\xac\xf0\x9d\x84\x9e'");
    // Four characters make five units: U+1D11E lies above 0xFFFF and is held as the surrogate pair
    // 0xD834, 0xDD1E.
    ASSERT_TRUE(Pump([&] { return tree.edit->GetText().Length() >= 5; }));
    const ZuString typed = tree.edit->GetText();
    std::vector<int32_t> units;
    for (int32_t i = 0; i < typed.Length(); ++i) units.push_back(typed[i]);
    EXPECT_EQ(units, (std::vector<int32_t>{0x61, 0xE4, 0x20AC, 0xD834, 0xDD1E}));

    // Shift+Home selects back to the start; Ctrl+C hands it to the desktop's clipboard.
    server->Run("xdotool key shift+Home");
    ASSERT_TRUE(Pump([&] { return tree.edit->HasSelection(); }));
    server->Run("xdotool key ctrl+c");
    EXPECT_TRUE(Pump([&] { return ClipboardText() == "a\xc3\xa4\xe2\x82\xac\xf0\x9d\x84\x9e"; }));
    // xclip gets the text by asking the clipboard's owner, which is this process, so messages must
    // be pumped while the command runs; a plain blocking run would leave the request unanswered.
    EXPECT_EQ(RunWhilePumping("xclip -selection clipboard -o"), "a\xc3\xa4\xe2\x82\xac\xf0\x9d\x84\x9e");

    // Another client's "a\nb" pasted into the single-line edit: "a b" (served twice: the look
    // below and the paste).
    server->Run("printf 'a\\nb' | xclip -selection clipboard -i -l 2");
    // Waits until xclip has taken the clipboard over; until then a read still gives the text
    // copied above.
    ASSERT_TRUE(ZuTest::EventuallyWithin(ZuTest::kDisplayWait, [&] { return ClipboardText() == "a\nb"; }));
    tree.edit->SetText(ZuString());
    server->Run("xdotool key ctrl+v");
    EXPECT_TRUE(Pump([&] { return Utf8(tree.edit->GetText()) == "a b"; })) << Utf8(tree.edit->GetText());
}

TEST_F(EditX11, TheWheelOverAMultiLineEditScrollsItsBar) {
    Open();
    ZuString many;
    for (int i = 0; i < 30; ++i) many.Append(ZuString("a line\n"));
    tree.lines->SetText(many);
    Focus(tree.lines);
    // The wheel can only move a bar that has a range, so the text must overflow the edit first.
    ASSERT_TRUE(tree.lines->verticalBar->IsEnabled());
    const int32_t x = tree.lines->windowOriginX + 10, y = tree.lines->windowOriginY + 10;
    // Button 5 is a wheel step down in X11. Two steps must move the bar by at least two, which
    // leaves the exact distance per step open.
    server->Run("xdotool mousemove --window " + Id() + " " + std::to_string(x) + " " + std::to_string(y) +
                " click 5 click 5");
    EXPECT_TRUE(Pump([&] { return tree.lines->verticalBar->position >= 2; }));
    EXPECT_TRUE(Pump([&] { return tree.lines->firstVisibleLine == tree.lines->verticalBar->position; }));
}

TEST_F(EditX11, TheWindowLooksAsItsHeadlessFrame) {
    Open();
    CaretOff(tree);
    window->Redraw();
    // The redraw has to reach the server before xwd reads the window's pixels.
    Settle();

    // The twin under a GUI object of its own.
    auto* headlessSystem = new ZuWindowSystemHeadless();
    auto* headlessStyle = new WidgetStyle(log);
    ZuWindows headlessWindows(nullptr, headlessStyle, headlessSystem);
    ZuBitmap frame;
    {
        // The twin must be created, drawn and destroyed while the headless instance is installed.
        // The previous instance is kept in mine and put back only after the inner block has
        // destroyed the twin.
        ZuWindows* mine = ZuWindows::Install(&headlessWindows);
        {
            ZuWindow twin(nullptr, ZuString("edits"), ZuString("edits"), false);
            const Tree t = Build(twin);
            twin.PerformLayout();
            twin.Show();
            CaretOff(t);
            twin.Redraw();
            headlessSystem->PumpMessages(&twin);
            // Copied while the twin still exists, because the comparison runs after it is gone.
            frame = ZuBitmap(*headlessSystem->GetFrameBuffer(&twin));
        }
        ZuWindows::Install(mine);
    }
    frame.SetAlpha(255);
    ZuTest::TempDir dir;
    frame.SavePNGFile(FromUtf8(dir.Path("headless.png")));
    server->Run("xwd -silent -id " + Id() + " > " + ZuTest::ShellQuote(dir.Path("x11.xwd")));
    // The AE metric counts differing pixels and compare prints it to standard error, so "0" there
    // means identical pictures. Alpha is ignored and the difference image is discarded.
    ZuTest::ShellResult r = ZuTest::RunShell("compare -metric AE -alpha off xwd:" +
                                                 ZuTest::ShellQuote(dir.Path("x11.xwd")) + " " +
                                                 ZuTest::ShellQuote(dir.Path("headless.png")) + " null:",
                                             dir);
    EXPECT_EQ(r.err, "0");
    // On a mismatch, setting ZU_KEEP_FRAMES copies both pictures to /tmp, outside the test's
    // temporary directory.
    if (r.err != "0" && getenv("ZU_KEEP_FRAMES"))
        ZuTest::RunShell("cp " + ZuTest::ShellQuote(dir.Path("x11.xwd")) + " " + ZuTest::ShellQuote(dir.Path("headless.png")) + " /tmp/", dir);
}

} // namespace
