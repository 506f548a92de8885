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
#include "tests/support/ZuTestSupport.h"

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
        const int32_t waitMs = static_cast<int32_t>(ZuTest::kDisplayWait.count() * 1000);
        owner.Show();
        ASSERT_TRUE(x11->PumpUntil([&] { return x11->IsMapped(&owner); }, waitMs));
        // A window manager places a new window itself: put it back where the test wants it.
        const ZuRect place(100, 100, 499, 399);
        owner.SetWindowRect(place);
        ASSERT_TRUE(x11->PumpUntil([&] { return x11->GetWindowRect(&owner) == place; }, waitMs));
        const std::string ownerId = XId(x11->GetNativeHandle(&owner));
        // Input reaches an active window only: the server's focus and this process's view agree.
        ASSERT_FALSE(server->FindMapped("^Owner window$").empty());
        owner.Activate();
        ASSERT_TRUE(server->HoldFocus(ownerId)) << "the owner never held the focus";
        ASSERT_TRUE(x11->PumpUntil(
            [&] {
                ZuEventProcessor::Global().Process();
                return owner.GetFlag(ZuControlFlag::Active) && x11->GetWindowRect(&owner) == place;
            },
            waitMs));

        // Without the question the press reaches the button: the check below means something.
        const std::string press = "xdotool mousemove --window " + ownerId + " " +
                                  std::to_string(button->windowOriginX + 10) + " " +
                                  std::to_string(button->windowOriginY + 10) + " click 1";
        server->Run(press);
        ASSERT_TRUE(x11->PumpUntil(
            [&] {
                ZuEventProcessor::Global().Process();
                return counter.clicks > 0;
            },
            waitMs))
            << "the owner's button took no press";
        ASSERT_EQ(counter.clicks, 1);
        ZuEventProcessor::Global().Process();

        std::atomic<bool> answered{false};
        std::string transientFor, found;
        bool focused = false;
        std::thread user([&] {
            // Waits for the question's window to be mapped, by its title.
            found = server->FindMapped("^Sure[?]$");
            if (found.empty()) return;
            transientFor = server->Run("xprop -id " + found + " WM_TRANSIENT_FOR");
            server->Run(press);
            focused = server->HoldFocus(found);
            server->Run("xdotool key Escape");
            server->Run("xdotool key Return");
            // A Return that went astray leaves the question up: end it, so the test fails
            // instead of hanging.
            if (!ZuTest::EventuallyWithin(ZuTest::kDisplayWait, [&] { return answered.load(); }))
                server->Run("xdotool key --window " + found + " Return; xdotool keyup Return");
        });
        const bool yes = ZuMessageDialogWindow::AskQuestion(ZuContent::FromText("Overwrite the preset?", 24), &owner,
                                                            true, ZuString("Sure?"));
        answered.store(true);
        user.join();
        ZuEventProcessor::Global().Process();
        ASSERT_FALSE(found.empty()) << "no mapped window titled Sure?";
        EXPECT_TRUE(focused) << "the question never held the focus";
        EXPECT_NE(transientFor.find(ownerId), std::string::npos) << transientFor;
        EXPECT_TRUE(yes) << "Return did not answer the default, or Escape closed the question";
        EXPECT_EQ(counter.clicks, 1) << "the owner took a click while the question was up";
    }
}

INSTANTIATE_TEST_SUITE_P(WindowManager, QuestionX11, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "openbox" : "none"; });

} // namespace
