// The combo edit's drop-down and the colour clipboard on a real X server: xdotool keys, and
// xclip as the other client that reads and offers "Quillstone Color".

#include "ZuTestSupport.h"
#include "core/ZuEventProcessor.h"
#include "gui/widgets/color/ZuColorEditor.h"
#include "gui/widgets/combo/ZuComboEdit.h"
#include "gui/windows/ZuWindow.h"
#include "gui/windows/ZuWindowSystemX11.h"
#include "gui/windows/ZuWindows.h"
#include "tests/gui/support/WidgetTestSupport.h"
#include "tests/gui/support/X11WidgetTest.h"
#include "tests/support/ZuStringTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include <sys/wait.h>

using namespace ZuGuiTest;
using ZuTest::Utf8;

namespace {

std::string Hex(ZuColor c) { return Utf8(ZuColor::ToHexText(c)); }

class ComboColorX11 : public X11WidgetTest {
protected:
    ComboColorX11() : X11WidgetTest("X11 combo and colour tests") {}
    void Open(ZuControl* client) {
        window->SetClientControl(client);
        window->SetWindowRect(ZuRect(200, 200, 899, 699));
        window->PerformLayout();
        window->Show();
        ASSERT_TRUE(Pump([&] { return ws->IsMapped(window.get()); }));
        server->Run("xdotool mousemove --window " + Id() + " 20 10");
        ws->FocusWindow(window.get());
        ASSERT_TRUE(Pump([&] { return window->GetFlag(ZuControlFlag::Active); }));
    }
};

} // namespace

// Down opens the drop-down at the pointer; Down and Return in it choose the second proposal,
// which replaces the text; the menu's window is gone.
TEST_F(ComboColorX11, DownOpensTheDropDownAndReturnChooses) {
    window = std::make_unique<ZuWindow>(nullptr, ZuString("combo"), ZuString("combo"), false);
    auto* combo = new ZuComboEdit(window.get(), ZuString("combo"), ZuString("typed"));
    ZuStringList items;
    items.Append(ZuString("alpha"));
    items.Append(ZuString("beta"));
    combo->SetItems(items);
    Open(combo);
    combo->SetFocus();
    server->Run("xdotool key Down");
    ASSERT_TRUE(Pump([&] { return combo->menu.IsShown() && ws->IsMapped(&combo->menu); }));
    ASSERT_TRUE(Pump([&] { return combo->menu.GetFlag(ZuControlFlag::Active); })) << "the menu has the keys";
    combo->menu.current = 0;
    server->Run("xdotool key Down Return");
    EXPECT_TRUE(Pump([&] { return Utf8(combo->GetText()) == "beta"; })) << Utf8(combo->GetText());
    EXPECT_TRUE(Pump([&] { return !ws->IsMapped(&combo->menu); }));
    EXPECT_FALSE(combo->menu.IsShown());
}

// Copy: another client reads the format's bytes, which Python's XML parser reads as ZuColor
// FF000080. Paste: bytes another client offers under the format become the colour.
TEST_F(ComboColorX11, TheColourFormatCrossesToOtherClients) {
    window = std::make_unique<ZuWindow>(nullptr, ZuString("colours"), ZuString("colours"), false);
    auto* editor = new ZuColorEditor(window.get(), ZuString("editor"));
    Open(editor);
    editor->SetColor(ZuColor(0, 0, 255, 128), true);
    editor->CopyToClipboard();
    const std::string parsed = RunWhilePumping(
        "xclip -selection clipboard -t 'Quillstone Color' -o | /usr/bin/python3 -c "
        "'import sys, xml.etree.ElementTree as E; r = E.fromstring(sys.stdin.buffer.read()); print(r.tag, r.text)'");
    EXPECT_EQ(parsed, "ZuColor FF000080\n");
    const std::string targets = RunWhilePumping("xclip -selection clipboard -t TARGETS -o");
    EXPECT_NE(targets.find("Quillstone Color"), std::string::npos) << targets;

    server->Run("printf '<?xml version=\"1.0\" encoding=\"utf-8\"?><ZuColor>00FF0040</ZuColor>' | "
                "xclip -selection clipboard -t 'Quillstone Color' -i -l 1");
    EXPECT_TRUE(ZuTest::EventuallyWithin(ZuTest::kDisplayWait, [&] {
        editor->PasteFromClipboard();
        return Hex(editor->GetColor()) == "00FF0040";
    })) << Hex(editor->GetColor());
    EXPECT_EQ(Utf8(editor->hexEdit->GetText()), "00FF0040");
}

// A click on a select button runs its editor's window modally inside the click; Escape there
// cancels: the colour from before, and a change posted.
TEST_F(ComboColorX11, TheSelectButtonsWindowCancelsOnEscape) {
    window = std::make_unique<ZuWindow>(nullptr, ZuString("select"), ZuString("select"), false);
    auto* button = new ZuColorSelectButton(window.get(), ZuString("pick"),
                                           ZuValueBinding<ZuColor>::Own(ZuColor(30, 20, 10, 255)));
    Open(button);
    int changes = 0;
    struct Listener : ZuEventTarget {
        int* count;
        void OnChange(ZuOnNotifyParams*) { ++*count; }
    } listener;
    listener.count = &changes;
    button->changeEvent.Connect(&listener, &Listener::OnChange);
    // Exits 0 only when the editor's window had the focus; the last Escape ends a run whose
    // focus went astray, so a fault fails rather than hangs.
    const pid_t user = server->Spawn(
        "/bin/sh -c " +
        ZuTest::ShellQuote("end=$(($(date +%s) + 60)); while [ $(date +%s) -lt $end ]; do "
                           "[ \"$(xdotool getwindowfocus getwindowname 2>/dev/null)\" = "
                           "'Select a color' ] && { xdotool key Escape; exit 0; }; done; xdotool key Escape; exit 1"));
    server->Run("xdotool mousemove --window " + Id() + " " + std::to_string(button->windowOriginX + 10) + " " +
                std::to_string(button->windowOriginY + 5) + " click 1");
    // The whole modal run happens inside the click's dispatch.
    EXPECT_TRUE(Pump([&] { return changes >= 1; }));
    EXPECT_EQ(button->GetOpenEditor(), nullptr);
    int status = -1;
    waitpid(user, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the editor's window never had the focus";
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(Hex(button->GetColor()), "0A141EFF");
    button->changeEvent.Disconnect(&listener);
}
