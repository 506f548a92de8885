// The installer's folder dialog on a real X server without a window manager, at its default
// size, built as Browse builds it: its four buttons under the tree, a folder created, renamed
// and deleted under a scratch folder through them, and Drives opening the menu of the mount
// points. The GUI thread sits in the dialog's modal loop; a helper thread plays the user with
// xdotool and asks the GUI thread what it shows.

#include "ZuInstallerTestSupport.h"

#include "core/ZuEventProcessor.h"
#include "core/ZuSharedBuffer.h"
#include "dialogs/ZuDirectoryTreeControl.h"
#include "dialogs/ZuEditTextDialog.h"
#include "dialogs/ZuMessageDialogWindow.h"
#include "gui/menus/ZuMenu.h"
#include "gui/widgets/buttons/ZuButton.h"
#include "gui/widgets/edit/ZuEdit.h"
#include "gui/windows/ZuWindowSystemX11.h"
#include "installer/gui/ZuSetupChoicePages.h"
#include "tests/dialogs/support/DialogGui.h"
#include "tests/dialogs/support/DialogX11.h"
#include "tests/gui/support/XServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace ZuDialogTest;

namespace {

using Strings = std::vector<std::string>;

std::string U8(const ZuString& s) {
    const ZuSharedBuffer b = s.ToUTF8(false);
    return std::string(reinterpret_cast<const char*>(b.Data()), static_cast<size_t>(b.Size()));
}
ZuString Z(const std::string& s) { return ZuString::FromUTF8(s.c_str()); }

std::string Centre(ZuControl* c) {
    return std::to_string(c->windowOriginX + c->sizex / 2) + " " + std::to_string(c->windowOriginY + c->sizey / 2);
}

ZuControl* Find(ZuControl* root, const char* name) { return DialogGui::Find(root, name); }

// The mount points a drive list is made of, as util-linux lists them (escapes undone).
Strings MountPoints() {
    Strings out{"/"};
    std::istringstream lines(ZuTest::RunCommand("findmnt -rn -o TARGET 2>/dev/null | sort -u"));
    for (std::string line; std::getline(lines, line);) {
        std::string path;
        for (size_t i = 0; i < line.size(); ++i) {
            if (line.compare(i, 2, "\\x") == 0 && i + 3 < line.size()) {
                path.push_back(static_cast<char>(std::stoi(line.substr(i + 2, 2), nullptr, 16)));
                i += 3;
            } else {
                path.push_back(line[i]);
            }
        }
        for (const char* prefix : {"/media/", "/mnt/", "/run/media/"})
            if (path.size() > std::string(prefix).size() && path.rfind(prefix, 0) == 0) out.push_back(path);
    }
    return out;
}

// What the GUI thread shows, read there on request: the newest window, a prompt's text, the
// places to click. Any thread asks; the answer is the last reading, and a new one is asked
// for, so a caller polls until it sees what it waits for.
class Seen : public ZuEventTarget {
public:
    struct Reading {
        std::string kind;  // "dialog", "prompt", "box" or "other"
        std::string window;  // its X id
        std::string text;  // the prompt's text, the box's message
        std::string yes;  // the box's first button, in the box
        Strings buttons;  // create, rename, delete, Drives, OK in the dialog
    };
    Seen(ZuWindows& windows, ZuWindowSystemX11& x11, ZuDirectoryDialog& dialog)
        : windows_(windows), x11_(x11), dialog_(dialog) {
        probe_.Connect(this, &Seen::OnProbe);
        ending_.Connect(this, &Seen::OnEnd);
    }
    Reading Ask() {
        probe_.Post(&ZuEventProcessor::Global(), static_cast<ZuObject*>(nullptr));
        ZuEventProcessor::Global().WakeUp();
        std::lock_guard<std::mutex> hold(lock_);
        return reading_;
    }
    // Any thread: the GUI thread ends the dialog (input that went astray left it up).
    void End() {
        ending_.Post(&ZuEventProcessor::Global(), static_cast<ZuObject*>(nullptr));
        ZuEventProcessor::Global().WakeUp();
    }

private:
    void OnProbe(ZuOnNotifyParams*) {
        Reading r;
        const auto& list = windows_.Windows();
        ZuControl* top = list.IsEmpty() ? nullptr : list[list.Count() - 1];
        if (top) r.window = XId(x11_.GetNativeHandle(top));
        if (top == &dialog_) {
            r.kind = "dialog";
            for (const char* name : {"create", "rename", "delete", "Drives", "buttonok"})
                if (ZuControl* c = Find(&dialog_, name)) r.buttons.push_back(Centre(c));
        } else if (auto* prompt = dynamic_cast<ZuEditTextDialog*>(top)) {
            r.kind = "prompt";
            r.text = U8(prompt->editor->GetText());
        } else if (auto* box = dynamic_cast<ZuMessageDialogWindow*>(top)) {
            r.kind = "box";
            r.text = U8(box->info->GetContent().GetText());
            if (!box->buttons.IsEmpty()) r.yes = Centre(box->buttons[0]);
        } else {
            r.kind = "other";
        }
        std::lock_guard<std::mutex> hold(lock_);
        reading_ = r;
    }
    void OnEnd(ZuOnNotifyParams*) { x11_.EndModal(&dialog_, 2); }

    ZuWindows& windows_;
    ZuWindowSystemX11& x11_;
    ZuDirectoryDialog& dialog_;
    ZuEvent<ZuOnNotifyParams, ZuHandlerNoAdditionals> probe_, ending_;
    std::mutex lock_;
    Reading reading_;
};

} // namespace

TEST(DirectoryDialogX11, ButtonsCreateRenameDeleteAndDrivesUnderTheTree) {
    std::string why;
    std::unique_ptr<ZuGuiTest::XServer> server = ZuGuiTest::XServer::Start(false, why);
    if (!server) GTEST_SKIP() << "X11 folder dialog test skipped: " << why;
    ZuInstallerTest::ScopedHome home;
    const fs::path scratch = home.Path("scratch");
    fs::create_directories(scratch / "keep");

    X11Dialogs gui(*server);
    ZuWindowSystemX11* x11 = gui.x11;
    ZuDirectoryDialog dialog(ZuString(), ZuString("Select directory"), ZuString(), true);
    dialog.SetFlag(ZuControlFlag::AutoSaveState, false);
    dialog.tree->SelectFullPath(Z(scratch.string()), false);
    Seen seen(gui.windows, *x11, dialog);

    std::atomic<bool> done{false};
    std::string lost, menu;
    Strings buttons;
    std::thread user([&] {
        auto until = [](const auto& condition) { return ZuTest::EventuallyWithin(ZuTest::kDisplayWait, condition); };
        auto shows = [&](const char* kind) { return until([&] { return seen.Ask().kind == kind; }); };
        auto click = [&](const std::string& window, const std::string& at) {
            server->Run("xdotool mousemove --window " + window + " " + at + " click 1");
        };
        // A click dropped in the quiet period after a window's hide is made again.
        auto press = [&](const std::string& window, const std::string& at, const std::function<bool()>& took) {
            return until([&] {
                click(window, at);
                return ZuTest::EventuallyWithin(std::chrono::seconds(2), took);
            });
        };
        auto opens = [&](const char* kind) { return [&seen, kind] { return seen.Ask().kind == kind; }; };
        // A prompt's text replaced by text, then Return.
        auto answer = [&](const std::string& text) {
            const Seen::Reading prompt = seen.Ask();
            if (!server->HoldFocus(prompt.window)) return false;
            std::string keys = "xdotool key End";
            for (size_t i = 0; i < prompt.text.size(); ++i) keys += " BackSpace";
            server->Run(keys);
            server->Run("xdotool type --delay 5 " + text);
            if (!until([&] { return seen.Ask().text == text; })) return false;
            server->Run("xdotool key Return");
            return true;
        };
        const std::string found = server->FindMapped("^Select directory$");
        Seen::Reading at;
        if (found.empty() || !server->HoldFocus(found) || !until([&] {
                at = seen.Ask();
                return at.kind == "dialog" && at.buttons.size() == 5;
            })) {
            lost = "the dialog never showed with its buttons";
        } else {
            buttons = at.buttons;
            if (!press(found, at.buttons[0], opens("prompt")) || !answer("made") || !shows("dialog") ||
                !until([&] { return fs::is_directory(scratch / "made"); })) {
                lost = "Create made no folder (" + seen.Ask().kind + " " + seen.Ask().text + ")";
            } else if (!press(found, at.buttons[1], opens("prompt")) || !until([&] { return seen.Ask().text == "made"; }) ||
                       !answer("renamed") || !shows("dialog") ||
                       !until([&] { return fs::is_directory(scratch / "renamed") && !fs::exists(scratch / "made"); })) {
                lost = "Rename left the folder as it was (" + seen.Ask().kind + " " + seen.Ask().text + ")";
            } else if (!press(found, at.buttons[2], opens("box"))) {
                lost = "Delete asked nothing";
            } else {
                const Seen::Reading box = seen.Ask();
                press(box.window, box.yes, opens("dialog"));
                if (!shows("dialog") || !until([&] { return !fs::exists(scratch / "renamed"); })) {
                    lost = "Yes left the folder (" + box.text + ")";
                } else {
                    auto menuShown = [&] {
                        menu = server->Try("xdotool search --onlyvisible --name '^Drives$'").out;
                        return !menu.empty();
                    };
                    if (!press(found, at.buttons[3], menuShown)) {
                        lost = "Drives opened no menu";
                    } else {
                        server->Run("xdotool key Escape");
                        if (!until([&] { return !menuShown(); })) lost = "Escape left the drives menu up";
                        else press(found, at.buttons[4], [&] { return done.load(); });
                    }
                }
            }
        }
        if (!lost.empty() || !until([&] { return done.load(); })) {
            std::fprintf(stderr, "the dialog is ended: %s\n", lost.empty() ? "it stayed up" : lost.c_str());
            seen.End();
        }
    });
    const int result = dialog.ShowModal();
    done.store(true);
    user.join();
    ZuEventProcessor::Global().Process();
    EXPECT_EQ(lost, "");
    EXPECT_EQ(result, 1);
    EXPECT_EQ(U8(dialog.GetSelectedPath()), (scratch / "keep").string()) << "the row above the deleted folder";
    EXPECT_TRUE(fs::is_directory(scratch / "keep"));
    // The four buttons in a row below the tree's rows, OK below them.
    ASSERT_EQ(buttons.size(), 5u);
    int x[5], y[5];
    for (int i = 0; i < 5; ++i) std::istringstream(buttons[i]) >> x[i] >> y[i];
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(y[i], y[0]) << i;
        EXPECT_GT(x[i], x[i - 1]) << i;
    }
    EXPECT_GT(y[4], y[0]);
    // The menu listed the mount points, then the places.
    ASSERT_NE(dialog.tree->drivesMenu, nullptr);
    Strings listed, expected = MountPoints();
    for (const char* place : {"Root", "Documents", "Home", "Desktop"}) expected.push_back(place);
    for (int32_t i = 0; i < dialog.tree->drivesMenu->GetItemCount(); ++i)
        listed.push_back(U8(dialog.tree->drivesMenu->GetItem(i)->content.GetText()));
    EXPECT_EQ(listed, expected);
}
