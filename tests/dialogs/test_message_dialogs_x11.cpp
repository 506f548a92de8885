// A question over a real X server, with and without a window manager: transient for its owner,
// the owner deaf while it is up, Escape ignored and Return answering the default. The GUI
// thread sits in the question's modal loop; a helper thread plays the user with xdotool.
#include "dialogs/ZuMessageDialogWindow.h"

#include "core/ZuEventProcessor.h"
#include "gui/widgets/buttons/ZuButton.h"
#include "gui/windows/ZuWindow.h"
#include "gui/windows/ZuWindowSystemX11.h"
#include "gui/windows/ZuWindows.h"
#include "tests/dialogs/support/DialogGui.h"
#include "tests/dialogs/support/DialogX11.h"
#include "tests/gui/support/XServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <sstream>
#include <string>
#include <thread>

using namespace ZuDialogTest;

namespace {

class ClickCounter : public ZuEventTarget {
public:
    void OnClick(ZuOnClickParams*) { ++clicks; }
    int clicks = 0;
};

class QuestionX11 : public ::testing::TestWithParam<bool> {};

TEST_P(QuestionX11, IsTransientForItsOwnerWhichTakesNoInputMeanwhile) {
    const bool withWindowManager = GetParam();
    std::string why;
    std::unique_ptr<ZuGuiTest::XServer> server = ZuGuiTest::XServer::Start(withWindowManager, why);
    if (!server) GTEST_SKIP() << "X11 question test skipped: " << why;

    X11Dialogs gui(*server);
    ZuWindowSystemX11* x11 = gui.x11;
    {
        ZuWindow owner(nullptr, ZuString("owner"), ZuString("Owner window"), true);
        PlaceOwner(owner);
        auto* button = new ZuButton(&owner, ZuString("press"), ZuContent::FromText("Press", 24));
        button->posx = 20;
        button->posy = 60;
        button->sizex = 120;
        button->sizey = 40;
        ClickCounter counter;
        button->clickEvent.Connect(&counter, &ClickCounter::OnClick);
        owner.Show();
        ASSERT_TRUE(x11->PumpUntil([&] { return x11->IsMapped(&owner); }, 10000));
        // A window manager places a new window itself: put it back where the test wants it.
        const ZuRect place(100, 100, 499, 399);
        owner.SetWindowRect(place);
        ASSERT_TRUE(x11->PumpUntil([&] { return x11->GetWindowRect(&owner) == place; }, 10000));
        const std::string ownerId = XId(x11->GetNativeHandle(&owner));
        // Input reaches an active window only.
        owner.Activate();
        ASSERT_TRUE(x11->PumpUntil([&] { return owner.GetFlag(ZuControlFlag::Active); }, 10000));

        // Without the question the press reaches the button: the check below means something.
        const std::string press = "xdotool mousemove --window " + ownerId + " " +
                                  std::to_string(button->windowOriginX + 10) + " " +
                                  std::to_string(button->windowOriginY + 10) + " click 1";
        // A window manager may still be placing the window: a press that missed is made again.
        for (int attempt = 0; attempt < 5 && counter.clicks == 0; ++attempt) {
            server->Run("xdotool search --sync --onlyvisible --name '^Owner window$' >/dev/null");
            owner.Activate();
            x11->PumpUntil([&] { return owner.GetFlag(ZuControlFlag::Active); }, 2000);
            server->Run(press);
            x11->PumpUntil(
                [&] {
                    ZuEventProcessor::Global().Process();
                    return counter.clicks > 0;
                },
                2000);
        }
        ASSERT_EQ(counter.clicks, 1) << "the owner's button took no press";
        ZuEventProcessor::Global().Process();

        std::atomic<bool> answered{false};
        std::string transientFor, found;
        std::thread user([&] {
            // Waits for the question's window to be mapped, by its title.
            found = server->Run("xdotool search --sync --onlyvisible --name '^Sure[?]$' | head -n 1");
            while (!found.empty() && (found.back() == '\n' || found.back() == ' ')) found.pop_back();
            if (found.empty()) return;
            transientFor = server->Run("xprop -id " + found + " WM_TRANSIENT_FOR");
            server->Run(press);
            server->Run("xdotool windowfocus --sync " + found + " key Escape");
            server->Run("xdotool key Return");
            // A Return that went astray leaves the question up: end it, so the test fails
            // instead of hanging.
            for (int i = 0; i < 100 && !answered.load(); ++i) server->Run("sleep 0.1");
            if (!answered.load()) server->Run("xdotool key --window " + found + " Return");
        });
        const bool yes = ZuMessageDialogWindow::AskQuestion(ZuContent::FromText("Overwrite the preset?", 24), &owner,
                                                            true, ZuString("Sure?"));
        answered.store(true);
        user.join();
        ZuEventProcessor::Global().Process();
        ASSERT_FALSE(found.empty()) << "no mapped window titled Sure?";
        EXPECT_NE(transientFor.find(ownerId), std::string::npos) << transientFor;
        EXPECT_TRUE(yes) << "Return did not answer the default, or Escape closed the question";
        EXPECT_EQ(counter.clicks, 1) << "the owner took a click while the question was up";
    }
}

INSTANTIATE_TEST_SUITE_P(WindowManager, QuestionX11, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "openbox" : "none"; });

} // namespace
