// F1 over a control on a real X server (no window manager: many grab the key combinations the
// manual needs): the help window comes up titled "Information", and Return closes it. The GUI
// thread turns the events; a helper thread plays the user with xdotool.
#include "dialogs/ZuHelpWindow.h"

#include "core/ZuEventProcessor.h"
#include "dialogs/ZuDocumentation.h"
#include "dialogs/ZuMessageDialogWindow.h"
#include "gui/windows/ZuWindow.h"
#include "gui/windows/ZuWindowSystemX11.h"
#include "gui/windows/ZuWindows.h"
#include "tests/dialogs/support/DialogGui.h"
#include "tests/dialogs/support/DialogX11.h"
#include "tests/dialogs/support/HelpProbe.h"
#include "tests/gui/support/XServer.h"

#include "ZuTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

using namespace ZuDialogTest;

namespace {

// A server of the test's own, without a window manager, and the message boxes' seams.
class HelpWindowX11 : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        server = ZuGuiTest::XServer::Start(false, why);
        if (!server) GTEST_SKIP() << "X11 help test skipped: " << why;
        gui = std::make_unique<X11Dialogs>(*server);
        x11 = gui->x11;
        ZuMessageDialogWindow::InstallSeams(&gui->windows);
    }

    std::unique_ptr<ZuGuiTest::XServer> server;
    std::unique_ptr<X11Dialogs> gui;
    ZuWindowSystemX11* x11 = nullptr;
};

TEST_F(HelpWindowX11, F1OverAControlOpensTheInformationWindow) {
    {
        ZuWindow owner(nullptr, ZuString("owner"), ZuString("Owner window"), true);
        PlaceOwner(owner);
        auto* probe = new HelpProbe(&owner, "probe", "<name>Probe</name> answers F1.");
        probe->At(20, 60, 120, 40);
        owner.Show();
        ASSERT_TRUE(x11->PumpUntil([&] { return x11->IsMapped(&owner); }, 60000));
        owner.Activate();
        ASSERT_TRUE(x11->PumpUntil([&] { return owner.GetFlag(ZuControlFlag::Active); }, 60000));
        const std::string ownerId = XId(x11->GetNativeHandle(&owner));

        std::atomic<bool> done{false}, closed{false};
        // The help as installed, noting when its window has come and gone.
        int32_t mode = -1;
        ZuControl* asked = nullptr;
        gui->windows.SetHelpHook([&](int32_t m, ZuControl* c) {
            mode = m;
            asked = c;
            ZuHelp::Show(m, c);
            closed.store(true);
        });
        std::string found, info;
        std::thread user([&] {
            server->Run("xdotool mousemove --window " + ownerId + " " + std::to_string(probe->windowOriginX + 30) +
                        " " + std::to_string(probe->windowOriginY + 20));
            // The key goes to the focused window; the window under the pointer is the owner.
            if (server->HoldFocus(ownerId)) server->Run("xdotool key F1");
            found = server->FindMapped("^Information$");
            if (!found.empty()) {
                info = server->Run("xwininfo -id " + found);
                if (server->HoldFocus(found)) server->Run("xdotool key Return");
                ZuTest::EventuallyWithin(ZuTest::kDisplayWait, [&] { return closed.load(); });
                // A Return that went astray leaves the window up: close it, so the test fails
                // instead of hanging.
                if (!closed.load()) server->Run("xdotool key --window " + found + " Escape; xdotool keyup Escape");
            }
            done.store(true);
        });
        x11->PumpUntil(
            [&] {
                ZuEventProcessor::Global().Process();
                return done.load();
            },
            60000);
        user.join();
        ZuEventProcessor::Global().Process();
        ASSERT_FALSE(found.empty()) << "no window titled Information";
        EXPECT_NE(info.find("\"Information\""), std::string::npos) << info;
        EXPECT_TRUE(closed.load()) << "Return did not close the help window";
        EXPECT_EQ(gui->windows.Windows().Count(), 1);
        EXPECT_EQ(mode, 0);
        EXPECT_EQ(asked, probe) << "the help of the control under the pointer";
    }
}

ZuControl* Find(ZuControl* root, const char* name) { return DialogGui::Find(root, name); }

// Ctrl+Alt+Shift held over a click on the caption's Help button asks for the manual's file
// and shows no help; the modifiers come from the X server's own events.
TEST_F(HelpWindowX11, CtrlAltShiftClickOnHelpAsksForTheManual) {
    std::atomic<int> asked{0};
    // The manual of the window goes here: its picture is taken off-screen as headless.
    ZuTest::TempDir dir;
    const std::string manual = dir.Path("owner.htm");
    ZuDocumentation::SetFileChooser([&](const ZuDocumentation::FileRequest&, ZuString& path) {
        ++asked;
        path = ZuString::FromUTF8(manual.c_str());
        return true;
    });
    int helps = 0;
    gui->windows.SetHelpHook([&](int32_t, ZuControl*) { ++helps; });
    {
        ZuWindow owner(nullptr, ZuString("owner"), ZuString("Owner window"), true);
        PlaceOwner(owner);
        owner.SetHelp(ZuString("Owner."));
        owner.Show();
        ASSERT_TRUE(x11->PumpUntil([&] { return x11->IsMapped(&owner); }, 60000));
        owner.Activate();
        ASSERT_TRUE(x11->PumpUntil([&] { return owner.GetFlag(ZuControlFlag::Active); }, 60000));
        ZuControl* help = Find(&owner, "Help");
        ASSERT_NE(help, nullptr) << "the caption has no Help button";
        const std::string at = "xdotool mousemove --window " + XId(x11->GetNativeHandle(&owner)) + " " +
                               std::to_string(help->windowOriginX + help->sizex / 2) + " " +
                               std::to_string(help->windowOriginY + help->sizey / 2);

        // Plain, then with the three keys held until the click was taken.
        for (bool held : {false, true}) {
            const int before = asked.load(), helpsBefore = helps;
            std::atomic<bool> done{false};
            std::thread user([&] {
                server->Run(at);
                if (held) server->Run("xdotool keydown ctrl keydown alt keydown shift");
                server->Run("xdotool click 1");
                ZuTest::EventuallyWithin(ZuTest::kDisplayWait, [&] { return done.load(); });
                if (held) server->Run("xdotool keyup shift keyup alt keyup ctrl");
            });
            x11->PumpUntil(
                [&] {
                    ZuEventProcessor::Global().Process();
                    if (asked.load() > before || helps > helpsBefore) done.store(true);
                    return done.load();
                },
                60000);
            done.store(true);
            user.join();
            EXPECT_EQ(asked.load() - before, held ? 1 : 0) << held;
            EXPECT_EQ(helps - helpsBefore, held ? 0 : 1) << held;
        }
        const std::string size = ZuTest::RunPython(
            "import struct,sys\nb=open(sys.argv[1] if len(sys.argv)>1 else '" + dir.Path("images/owner.png") +
            "','rb').read(24)\nprint(struct.unpack('>II', b[16:24]))");
        EXPECT_EQ(size, "(400, 300)\n") << "the window's picture in the manual";
    }
    ZuDocumentation::SetFileChooser(nullptr);
}

} // namespace
