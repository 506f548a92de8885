// The file dialog on a real X server without a window manager: a path typed into its field
// and Return move the dialog there, Return in the name field accepts, and only the accepted
// run leaves its ".winstate", read back by ElementTree. The GUI thread sits in the dialog's
// modal loop; a helper thread plays the user with xdotool.
#include "dialogs/ZuFileDialog.h"

#include "core/ZuEventProcessor.h"
#include "dialogs/ZuFileSelector.h"
#include "dialogs/ZuFileTypeList.h"
#include "gui/widgets/buttons/ZuButton.h"
#include "gui/widgets/edit/ZuEdit.h"
#include "gui/windows/ZuWindow.h"
#include "gui/windows/ZuWindowSystemX11.h"
#include "gui/windows/ZuWindows.h"
#include "module/ZuModule.h"
#include "tests/dialogs/support/DialogGui.h"
#include "tests/dialogs/support/DialogX11.h"
#include "tests/gui/support/XServer.h"

#include "ZuStringTestSupport.h"
#include "ZuTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

using ZuTest::Utf8;
using namespace ZuDialogTest;
namespace fs = std::filesystem;

namespace {

ZuWindowsModule* StateModule() {
    static ZuWindowsModule* module = LastingModule("FileDialogX11Test");
    return module;
}

// Hears Return in the path field after the dialog did, and tells the thread that plays the
// user what the two fields hold: that thread asks, the GUI thread reads them in its loop.
class Entered : public ZuEventTarget {
public:
    Entered(ZuEdit* path, ZuEdit* name, std::function<void()> end)
        : pathField_(path), nameField_(name), end_(std::move(end)) {
        probe_.Connect(this, &Entered::OnProbe);
        ending_.Connect(this, &Entered::OnEnd);
    }
    void OnEnter(ZuOnNotifyParams*) { ++count; }
    // Any thread: the texts and which field has the keys as the GUI thread last read them,
    // asking it to read them again.
    std::string Path() { return Ask(path_); }
    std::string Name() { return Ask(name_); }
    std::string Focus() { return Ask(focus_); }
    // Any thread: the GUI thread ends the dialog (input that went astray left it up).
    void End() {
        ending_.Post(&ZuEventProcessor::Global(), static_cast<ZuObject*>(nullptr));
        ZuEventProcessor::Global().WakeUp();
    }
    std::atomic<int> count{0};

private:
    void OnProbe(ZuOnNotifyParams*) {
        std::lock_guard<std::mutex> hold(lock_);
        path_ = Utf8(pathField_->GetText());
        name_ = Utf8(nameField_->GetText());
        const bool active = pathField_->root && pathField_->root->GetFlag(ZuControlFlag::Active);
        focus_ = !active ? "" : pathField_->HasFocus() ? "path" : nameField_->HasFocus() ? "name" : "other";
    }
    void OnEnd(ZuOnNotifyParams*) { end_(); }
    std::string Ask(const std::string& text) {
        probe_.Post(&ZuEventProcessor::Global(), static_cast<ZuObject*>(nullptr));
        ZuEventProcessor::Global().WakeUp();
        std::lock_guard<std::mutex> hold(lock_);
        return text;
    }
    ZuEdit* pathField_;
    ZuEdit* nameField_;
    std::function<void()> end_;
    ZuEvent<ZuOnNotifyParams, ZuHandlerNoAdditionals> probe_, ending_;
    std::mutex lock_;
    std::string path_, name_, focus_;
};

TEST(FileDialogX11, TypedPathAndReturnMoveTheDialogAndOnlyOkIsRemembered) {
    std::string why;
    std::unique_ptr<ZuGuiTest::XServer> server = ZuGuiTest::XServer::Start(false, why);
    if (!server) GTEST_SKIP() << "X11 file dialog test skipped: " << why;

    ZuTest::TempDir temp;
    const fs::path base = fs::path(temp.Path("x")).parent_path();
    fs::create_directories(base / "bank");
    ZuTest::WriteFile((base / "bank/Live.zupresets").string(), "x");
    ZuFileTypeList types;
    types.Add(ZuString("Preset directories"), ZuString("zupresets"));
    types.Add(ZuString("Texts"), ZuString("txt"));

    X11Dialogs gui(*server, StateModule());
    ZuWindowSystemX11* x11 = gui.x11;
    {
        ZuWindow owner(nullptr, ZuString("owner"), ZuString("Owner window"), true);
        PlaceOwner(owner, true);
        owner.Show();
        ASSERT_TRUE(x11->PumpUntil([&] { return x11->IsMapped(&owner); }, 60000));

        std::string stateFile;
        // One run: the path typed and Return, then the name typed and Return (accept) or a
        // click on Cancel. The dialog's result.
        auto run = [&](bool accept, int& entered) {
            ZuFileDialog dialog(ZuString("ExportPresets"), true, ZuString("Export preset directory"), &types,
                                ZuString::FromUTF8(base.string().c_str()), ZuFileSelector::Standard);
            stateFile = Utf8(dialog.GetStateFileName());
            Entered moved(dialog.pathField, dialog.fileNameField, [&] { x11->EndModal(&dialog, 2); });
            dialog.pathField->enterEvent.Connect(&moved, &Entered::OnEnter);
            // Laid out before it shows, so the user knows where the fields are.
            dialog.PerformLayout();
            auto centre = [](ZuControl* c) {
                return std::to_string(c->windowOriginX + c->sizex / 2) + " " +
                       std::to_string(c->windowOriginY + c->sizey / 2);
            };
            const std::string atPath = centre(dialog.pathField), atName = centre(dialog.fileNameField),
                              atCancel = centre(dialog.cancelButton);
            std::atomic<bool> done{false};
            std::string found, lost;
            // Each step waits for what the one before it did: the dialog mapped and holding the
            // keys, each field's text typed in full, the path's Return heard.
            std::thread user([&] {
                auto until = [](const auto& condition) { return ZuTest::EventuallyWithin(ZuTest::kDisplayWait, condition); };
                found = server->FindMapped("^Export preset directory$");
                if (found.empty()) {
                    moved.End();
                    return;
                }
                const std::string w = "xdotool mousemove --window " + found + " ";
                // The dialog first puts the keys in the name field once it is active: the
                // click on the path field comes after that, the typing after the click took.
                if (!server->HoldFocus(found) || !until([&] { return moved.Focus() == "name"; })) {
                    lost = "the dialog never held the focus (" + moved.Focus() + ")";
                } else if (server->Run(w + atPath + " click 1"); !until([&] { return moved.Focus() == "path"; })) {
                    lost = "the click left the keys in " + moved.Focus();
                } else {
                    server->Run("xdotool type --delay 5 bank");
                    if (!until([&] { return moved.Path() == "bank"; })) {
                        lost = "the path field holds '" + moved.Path() + "'";
                    } else {
                        server->Run("xdotool key Return");
                        if (!until([&] { return moved.count.load() > 0; })) {
                            lost = "Return in the path field was not heard";
                        } else if (accept) {
                            server->Run(w + atName + " click 1");
                            if (!until([&] { return moved.Focus() == "name"; })) lost = "the name field took no click";
                            server->Run("xdotool type --delay 5 Song");
                            if (until([&] { return moved.Name() == "Song"; }))
                                server->Run("xdotool key Return");
                            else
                                lost = "the name field holds '" + moved.Name() + "'";
                        } else {
                            server->Run(w + atCancel + " click 1");
                        }
                    }
                }
                // Input that went astray leaves the dialog up: end it, so the test fails
                // instead of hanging.
                if (!lost.empty() || !until([&] { return done.load(); })) {
                    std::fprintf(stderr, "the dialog is ended: %s\n", lost.empty() ? "it stayed up" : lost.c_str());
                    moved.End();
                }
            });
            const int result = dialog.ShowModal(&owner);
            done.store(true);
            user.join();
            ZuEventProcessor::Global().Process();
            EXPECT_FALSE(found.empty()) << "no mapped dialog";
            EXPECT_EQ(lost, "");
            entered = moved.count.load();
            EXPECT_EQ(Utf8(dialog.GetRelativeDirectory()), "bank");
            EXPECT_EQ(Utf8(dialog.pathField->GetText()), "bank");
            if (accept) {
                EXPECT_EQ(Utf8(dialog.GetSelectedPath()), (base / "bank/Song.zupresets").string());
            }
            return result;
        };

        int entered = 0;
        {
            ZuFileDialog probe(ZuString("ExportPresets"), true, ZuString(), &types, ZuString(), 118);
            fs::remove(Utf8(probe.GetStateFileName()));
        }
        EXPECT_EQ(run(false, entered), 2);
        EXPECT_EQ(entered, 1) << "Return in the path field went elsewhere";
        EXPECT_FALSE(fs::exists(stateFile)) << "Cancel wrote the state";
        EXPECT_EQ(run(true, entered), 1);
        EXPECT_EQ(entered, 1);
        ASSERT_TRUE(fs::exists(stateFile));
        const std::string read = ZuTest::RunPython(R"(
import sys, xml.etree.ElementTree as ET
r = ET.parse(sys.stdin.readline().strip()).getroot()
print(r.get('Path'), r.get('FileName'), r.get('filterindex'))
)",
                                                   stateFile + "\n");
        EXPECT_EQ(read, "bank Song.zupresets 0\n");
    }
}

} // namespace
