/*
 * Draws one window of panels, buttons and check boxes twice, first through the headless window
 * system and then on an X11 server, and expects both pictures to have the same pixels. The X11
 * window then gets pointer input from xdotool, and the recorded events together with the controls'
 * own state show what arrived. At the end the window's state file is written and read back with
 * Python. The two halves must not overlap: each installs its own ZuWindows, destroys its panel,
 * runs the events still queued and only then puts the previous ZuWindows back.
 */
#include "ZuStringTestSupport.h"
#include "ZuTestSupport.h"
#include "core/ZuEventProcessor.h"
#include "graphics/images/ZuBitmap.h"
#include "gui/widgets/ZuContentControls.h"
#include "gui/widgets/buttons/ZuButton.h"
#include "gui/widgets/buttons/ZuCheckBox.h"
#include "gui/windows/ZuWindow.h"
#include "gui/windows/ZuWindowSystemHeadless.h"
#include "gui/windows/ZuWindowSystemX11.h"
#include "gui/windows/ZuWindows.h"
#include "io/xml/ZuXMLItem.h"
#include "module/ZuModule.h"
#include "tests/gui/support/GuiTestDoubles.h"
#include "tests/gui/support/XServer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace ZuGuiTest;

namespace {

constexpr int32_t kWidth = 360, kHeight = 220;

// Writes down the change and click events of the controls it listens to.
class Listener : public ZuEventTarget {
public:
    void Listen(ZuControl* c) { c->changeEvent.Connect(this, &Listener::OnChange); }
    void Listen(ZuButton* b) {
        // The cast selects the ZuControl overload; without it this call would resolve to the same
        // function and recurse without end.
        Listen(static_cast<ZuControl*>(b));
        b->clickEvent.Connect(this, &Listener::OnClick);
    }
    void OnClick(ZuOnClickParams* p) { events.push_back("click(" + Name(static_cast<ZuControl*>(p->sender)) + ")"); }
    void OnChange(ZuOnNotifyParams* p) { events.push_back("change(" + Name(static_cast<ZuControl*>(p->sender)) + ")"); }
    std::vector<std::string> events;
};

// One window of every kind of content control and button, placed by hand.
struct Panel {
    // The plain pointers below refer to controls created with this window as parent. Nothing here
    // deletes them one by one, so they must not be used once the window is reset.
    std::unique_ptr<ZuWindow> window;
    ZuButton* plain = nullptr;
    ZuButton* switchable = nullptr;
    ZuCheckBox* first = nullptr;
    ZuCheckBox* second = nullptr;
    ZuCheckBoxGroup group;

    explicit Panel(const char* name) {
        window = std::make_unique<ZuWindow>(nullptr, ZuString(name), ZuString(name), true);
        ZuWindow* w = window.get();
        // Both flags are off so that the window keeps the fixed rectangle set below, which the two
        // pictures must share to be comparable.
        w->SetFlag(ZuControlFlag::DetectMinimalSize, false);
        w->SetFlag(ZuControlFlag::MoveToScreenCentre, false);
        w->SetFlag(ZuControlFlag::SaveSubcontrolState, true);
        // Corners are inclusive, hence the -1: x runs from 200 to 559, which is 360 pixels, and y
        // from 150 to 369, which is 220.
        w->SetWindowRect(ZuRect(200, 150, 200 + kWidth - 1, 150 + kHeight - 1));
        auto place = [](ZuControl* c, int32_t x, int32_t y, int32_t width, int32_t height) {
            c->posx = x;
            c->posy = y;
            c->sizex = width;
            c->sizey = height;
            // Each placed control opts in to saved state, the plain button included, so its
            // absence from the state file later is the button's own choice.
            c->SetFlag(ZuControlFlag::EnableSaveState, true);
        };
        place(new ZuStatic(w, ZuString("label"), ZuContent::FromText("Gain", 24), false), 10, 10, 100, 20);
        auto* red = new ZuPanelGradientRed(w, ZuString("red"), ZuContent::FromText("Red", 24));
        red->leftBorderIndex = 2;
        place(red, 120, 10, 100, 30);
        place(new ZuPanelGradientBlack(w, ZuString("black"), ZuContent(), true), 230, 10, 110, 30);
        auto* bar = new ZuProgressBar(w, ZuString("bar"));
        bar->SetPosition(37.0);
        place(bar, 10, 50, 330, 16);
        plain = new ZuButton(w, ZuString("plain"), ZuContent::FromText("Plain", 24));
        place(plain, 10, 80, 80, 24);
        switchable = new ZuButton(w, ZuString("switch"), ZuContent::FromText("Switch", 24));
        switchable->SetFlag(ZuButtonFlag::Switchable, true);
        place(switchable, 100, 80, 80, 24);
        auto* flat = new ZuButton(w, ZuString("flat"), ZuContent::FromText("Flat", 24));
        flat->SetShowBackground(false);
        place(flat, 190, 80, 80, 24);
        first = new ZuCheckBox(w, ZuString("first"), ZuContent::FromText("One", 24), ZuValueBinding<int8_t>::Own(1));
        place(first, 10, 120, 100, 20);
        second = new ZuCheckBox(w, ZuString("second"), ZuContent::FromText("Two", 24));
        place(second, 120, 120, 100, 20);
        // State 2 is given before the ThreeState flag is set, so the constructor has to accept it
        // without the flag; the state file must still show check=2.
        auto* three = new ZuCheckBox(w, ZuString("three"), ZuContent(), ZuValueBinding<int8_t>::Own(2));
        three->SetFlag(ZuCheckBoxFlag::ThreeState, true);
        place(three, 230, 120, 100, 20);
        // The first box is already checked when it joins, so the later click on the second one has
        // something to uncheck.
        group.Add(first);
        group.Add(second);
        w->Show();
    }
    // The group is emptied while its boxes still exist, and only then does the window go. Left to
    // the reverse order of the members, the group would be destroyed first with the boxes still in
    // it.
    ~Panel() {
        group.Clear();
        window.reset();
    }
};

class ButtonsX11 : public ::testing::Test {
protected:
    void SetUp() override {
        server = XServer::Start(false, why);
        // A skip in SetUp also keeps the test body from running, so the body may use the server
        // without a null check.
        if (!server) GTEST_SKIP() << "X11 button tests skipped: " << why;
        module.SetName(ZuString("ButtonsX11Test"));
    }
    std::string Id(ZuControl* w) {
        std::ostringstream s;
        s << "0x" << std::hex << static_cast<unsigned long>(x11->GetNativeHandle(w));
        return s.str();
    }
    // Handling a message can send requests that bring new messages, so the loop ends only when a
    // pump right after a sync handles nothing. Posted events run last, which brings the listeners
    // up to date.
    void Settle(ZuControl* w) {
        do {
            x11->Sync();
        } while (x11->PumpMessages(w) > 0);
        ZuEventProcessor::Global().Process();
    }
    // xdotool input on the window, then the loop until the condition holds.
    void Input(ZuControl* w, const std::string& actions, const std::function<bool()>& until) {
        server->Run("xdotool " + actions);
        EXPECT_TRUE(x11->PumpUntil(
            [&] {
                // Posted events reach the listener only when they are processed, so a condition on
                // its record could not come true without this call.
                ZuEventProcessor::Global().Process();
                return until();
            },
            60000))
            << actions;
        // Takes in whatever follows the awaited condition, so that a surplus event would show up
        // in the exact comparisons of the test.
        Settle(w);
    }
    // Gives the start of an xdotool command that moves to the control's centre, to which callers
    // append the button action. For the plain button of 80 by 24 that is 40 and 12 past its
    // origin.
    std::string At(ZuControl* w, ZuControl* c) {
        return "mousemove --window " + Id(w) + " " + std::to_string(c->windowOriginX + c->sizex / 2) + " " +
               std::to_string(c->windowOriginY + c->sizey / 2);
    }

    std::unique_ptr<XServer> server;
    std::string why;
    CallLog log;
    ZuWindowsModule module;
    // Null until the X11 half of the test creates it; Id, Settle and Input dereference it and can
    // be called only after that.
    ZuWindowSystemX11* x11 = nullptr;
};

TEST_F(ButtonsX11, TheWindowEqualsItsHeadlessFrameAndTakesRealInput) {
    ZuTest::TempDir dir;
    const std::string headlessPng = dir.Path("headless.png");
    {
        auto* headless = new ZuWindowSystemHeadless();
        ZuWindows windows(nullptr, new FlatStyle(log), headless);
        ZuWindows* previous = ZuWindows::Install(&windows);
        {
            Panel panel("panel");
            panel.window->Invalidate();
            headless->PumpMessages(panel.window.get());
            ZuBitmap frame(*headless->GetFrameBuffer(panel.window.get()));
            frame.SetAlpha(255);
            frame.SavePNGFile(ZuTest::FromUtf8(headlessPng));
        }
        ZuEventProcessor::Global().Process();
        ZuWindows::Install(previous);
    }

    x11 = new ZuWindowSystemX11(server->Display().c_str());
    ZuWindows windows(&module, new FlatStyle(log), x11);
    ZuWindows* previous = ZuWindows::Install(&windows);
    {
        Panel panel("panel");
        ZuWindow* w = panel.window.get();
        ASSERT_TRUE(x11->PumpUntil([&] { return x11->IsMapped(w); }, 60000));
        // Parks the pointer well outside the window's rectangle, so that no control is drawn as
        // hovered in the picture.
        server->Run("xdotool mousemove 1900 1000");
        w->Invalidate();
        w->UpdateWindow();
        Settle(w);
        const std::string xwd = dir.Path("x11.xwd");
        server->Run("xwd -silent -id " + Id(w) + " > " + ZuTest::ShellQuote(xwd));
        // The AE metric counts differing pixels, and compare prints it on standard error, which is
        // why the expected "0" is looked up there.
        ZuTest::ShellResult r = ZuTest::RunShell("compare -metric AE -alpha off xwd:" + ZuTest::ShellQuote(xwd) + " " +
                                                     ZuTest::ShellQuote(headlessPng) + " null:",
                                                 dir);
        EXPECT_EQ(r.err, "0") << "pixels that differ between the X11 window and its headless frame";

        // The first click, on the window not yet active, activates it and reaches the button.
        Listener listener;
        listener.Listen(panel.plain);
        listener.Listen(panel.switchable);
        listener.Listen(panel.second);
        Input(w, At(w, panel.switchable) + " click 1", [&] { return listener.events.size() >= 2; });
        EXPECT_EQ(listener.events, (std::vector<std::string>{"change(switch)", "click(switch)"}));
        EXPECT_TRUE(panel.switchable->IsSwitched());
        EXPECT_TRUE(w->GetFlag(ZuControlFlag::Active));

        listener.events.clear();
        // Pressed, then released far outside: the release reaches the button through the capture.
        Input(w, At(w, panel.plain) + " mousedown 1", [&] { return panel.plain->IsFlagSet(ZuButtonFlag::MousePressed); });
        Input(w, "mousemove 1900 1000 mouseup 1", [&] { return !panel.plain->IsFlagSet(ZuButtonFlag::MousePressed); });
        EXPECT_TRUE(listener.events.empty()) << "released outside: no click";

        Input(w, At(w, panel.second) + " click 1", [&] { return !listener.events.empty(); });
        // The first box changes as well, but the listener is not connected to it, so a single
        // entry is expected.
        EXPECT_EQ(listener.events, (std::vector<std::string>{"change(second)"}));
        EXPECT_EQ(panel.first->GetState(), 0) << "the group unchecks the other";
        EXPECT_EQ(panel.second->GetState(), 1);

        // A false result means that the file was written.
        ASSERT_FALSE(w->SaveStateFile());
        const std::string path = ZuTest::Utf8(w->GetStateFileName());
        // Prints each child of the root as its tag, a colon and its sorted attributes, for example
        // three:check=2. The path travels through standard input and so needs no quoting inside
        // the script.
        const std::string read = ZuTest::RunPython(
            "import sys, xml.etree.ElementTree as E\n"
            "r = E.parse(sys.stdin.readline().strip()).getroot()\n"
            "print(' '.join(c.tag + ':' + ','.join(k + '=' + v for k, v in sorted(c.attrib.items())) for c in r))\n",
            path + "\n");
        EXPECT_NE(read.find("switch:switched=1"), std::string::npos) << read;
        EXPECT_EQ(read.find("plain"), std::string::npos) << "a plain button keeps no state: " << read;
        EXPECT_NE(read.find("first:check=0"), std::string::npos) << read;
        EXPECT_NE(read.find("second:check=1"), std::string::npos) << read;
        EXPECT_NE(read.find("three:check=2"), std::string::npos) << read;
    }
    ZuEventProcessor::Global().Process();
    ZuWindows::Install(previous);
}

} // namespace
