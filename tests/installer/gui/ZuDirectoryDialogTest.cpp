// The installer's folder dialog driven headless as Browse opens it (the whole file system,
// the current folder selected): its four folder buttons below the tree, each clicked through
// to its action on a scratch folder and to its refusals with the file selector's messages.

#include "ZuInstallerTestSupport.h"

#include "core/ZuEventProcessor.h"
#include "core/ZuSharedBuffer.h"
#include "core/ZuStringList.h"
#include "dialogs/ZuDirectoryTreeControl.h"
#include "dialogs/ZuEditTextDialog.h"
#include "dialogs/ZuMessageDialogWindow.h"
#include "gui/menus/ZuMenu.h"
#include "gui/widgets/ZuContentControls.h"
#include "gui/widgets/buttons/ZuButton.h"
#include "gui/widgets/edit/ZuEdit.h"
#include "installer/gui/ZuSetupChoicePages.h"
#include "tests/dialogs/support/DialogGui.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Strings = std::vector<std::string>;
constexpr int32_t kReturn = 13;

std::string U8(const ZuString& s) {
    const ZuSharedBuffer b = s.ToUTF8(false);
    return std::string(reinterpret_cast<const char*>(b.Data()), static_cast<size_t>(b.Size()));
}
ZuString Z(const std::string& s) { return ZuString::FromUTF8(s.c_str()); }

class DirectoryDialog : public ZuDialogTest::DialogGui {
protected:
    DirectoryDialog() : scratch(fs::path(home.Path("scratch"))) {
        fs::create_directories(scratch / "keep");
        // As Browse builds it.
        dialog = std::make_unique<ZuDirectoryDialog>(ZuString(), ZuString("Select directory"), ZuString(), true);
        tree = dialog->tree;
        tree->SelectFullPath(Z(scratch.string()), false);
    }
    ZuButton* Button(const char* name) { return dynamic_cast<ZuButton*>(Find(tree, name)); }
    // A click on a named control of the dialog; a failure when it is not there.
    void Press(const char* name) {
        ZuControl* control = Find(dialog.get(), name);
        ASSERT_NE(control, nullptr) << name;
        Click(control);
    }
    // A step that clicks a folder button; the prompt it opens gets text and Return, and the
    // error box after it, if any, is read and closed.
    void StepPrompted(const char* button, const std::u16string& text, std::string* error) {
        Step([this, button] { Press(button); });
        Step([this, text] {
            ASSERT_NE(Prompt(), nullptr);
            Prompt()->editor->SetText(ZuString());
            Type(Prompt(), text);
        });
        Step([this] { Key(Prompt(), kReturn); });
        Step([this, error] {
            error->clear();
            if (ZuMessageDialogWindow* box = Box()) {
                *error = U8(box->info->GetContent().GetText());
                Click(box->buttons[0]);
            }
        });
    }
    std::string Selected() { return U8(tree->GetSelectedPath()); }

    ZuInstallerTest::ScopedHome home;
    fs::path scratch;
    std::unique_ptr<ZuDirectoryDialog> dialog;
    ZuDirectoryTreeControl* tree = nullptr;
};

} // namespace

TEST_F(DirectoryDialog, FourButtonsInOneRowBelowTheTree) {
    dialog->SetWindowRect(ZuRect(100, 50, 600, 550));
    dialog->PerformLayout();
    const char* names[] = {"create", "rename", "delete", "Drives"};
    const Strings captions{"Create", "Rename", "Delete", "Drives"};
    Strings shown;
    int32_t left = -1;
    for (const char* name : names) {
        ZuButton* b = Button(name);
        ASSERT_NE(b, nullptr) << name;
        EXPECT_EQ(b->parent, tree) << name;
        shown.push_back(U8(b->GetContent().GetText()));
        // One row at the tree's foot, left to right in this order.
        EXPECT_EQ(b->windowOriginY, Button("create")->windowOriginY) << name;
        EXPECT_GT(b->windowOriginX, left) << name;
        left = b->windowOriginX;
        EXPECT_GT(b->sizex, 0) << name;
        EXPECT_GT(b->windowOriginY, tree->windowOriginY + tree->sizey / 2) << name;
        EXPECT_LE(b->windowOriginY + b->sizey, tree->windowOriginY + tree->sizey) << name;
    }
    EXPECT_EQ(shown, captions);
    // The places go into the drives menu, not into a row of their own.
    for (const char* place : {"0", "1", "2", "3"})
        EXPECT_EQ(dynamic_cast<ZuFolderKindButton*>(Find(dialog.get(), place)), nullptr) << place;
    EXPECT_EQ(Selected(), scratch.string());
}

TEST_F(DirectoryDialog, EachButtonActsOnTheTreeAndRefusesWhatTheFileSelectorRefuses) {
    fs::create_directories(scratch / "keep" / "taken");
    std::string error, question;
    // Create below the selected folder, trimmed; a name that is no plain name is refused.
    StepPrompted("create", u" made ", &error);
    Step([&] {
        EXPECT_EQ(error, "");
        EXPECT_TRUE(fs::is_directory(scratch / "made"));
        EXPECT_EQ(Selected(), (scratch / "made").string());
    });
    StepPrompted("create", u"../out", &error);
    Step([&] {
        EXPECT_EQ(error, "Invalid name \"../out\".");
        EXPECT_FALSE(fs::exists(scratch / "out"));
    });
    // Rename the new folder; onto a folder that is there the system's message, the name stays.
    StepPrompted("rename", u"renamed", &error);
    Step([&] {
        EXPECT_EQ(error, "");
        EXPECT_TRUE(fs::is_directory(scratch / "renamed"));
        EXPECT_FALSE(fs::exists(scratch / "made"));
        EXPECT_EQ(Selected(), (scratch / "renamed").string());
    });
    StepPrompted("rename", u"keep", &error);
    Step([&] {
        EXPECT_EQ(error.rfind("Could not rename", 0), 0u) << error;
        EXPECT_TRUE(fs::is_directory(scratch / "renamed"));
        EXPECT_TRUE(fs::is_directory(scratch / "keep/taken"));
    });
    // Delete asks; No keeps the folder, Yes removes it and the row above takes the selection.
    for (bool yes : {false, true}) {
        Step([&] { Press("delete"); });
        StepAnswerBox(yes ? 0 : 1, &question);
        Step([&, yes] { EXPECT_EQ(fs::exists(scratch / "renamed"), !yes); });
    }
    Step([&] {
        EXPECT_EQ(question, "Are you sure you want to delete directory \"renamed\" and all subdirectories?");
        EXPECT_EQ(Selected(), (scratch / "keep").string());
        // The drive "/" of the whole file system: no button opens anything.
        tree->SelectPath(ZuString("/"), false);
        ASSERT_EQ(Selected(), "/");
        for (const char* name : {"create", "rename", "delete"}) Press(name);
    });
    Step([&] {
        EXPECT_EQ(Top(), dialog.get()) << "a refused action opened a window";
        tree->SelectFullPath(Z(scratch.string()), false);
        Press("buttonok");
    });
    EXPECT_EQ(dialog->ShowModal(), ZuModalOk);
    EXPECT_EQ(U8(dialog->GetSelectedPath()), scratch.string());
    EXPECT_TRUE(fs::is_directory(scratch / "keep/taken"));
}

// Browse selects the current folder before the dialog is laid out: it is in view once shown.
TEST_F(DirectoryDialog, ShownWithTheSelectedFolderInView) {
    Step([&] {
        ASSERT_EQ(Selected(), scratch.string());
        const int32_t index = tree->GetItemIndex(tree->GetSelectedItem());
        EXPECT_GE(index - tree->topIndex, 0);
        EXPECT_LT(index - tree->topIndex, tree->visibleRows);
        Press("buttoncancel");
    });
    dialog->ShowModal();
}

TEST_F(DirectoryDialog, DrivesListsTheMountPointsThenThePlaces) {
    ZuStringList drives;
    ZuGetLogicalDrives(drives);
    Strings expected;
    for (const ZuString& d : drives) expected.push_back(U8(d));
    for (const char* place : {"Root", "Documents", "Home", "Desktop"}) expected.push_back(place);
    Step([&] { Press("Drives"); });
    Step([&] {
        ASSERT_NE(tree->drivesMenu, nullptr);
        Strings listed;
        for (int32_t i = 0; i < tree->drivesMenu->GetItemCount(); ++i)
            listed.push_back(U8(tree->drivesMenu->GetItem(i)->content.GetText()));
        EXPECT_EQ(listed, expected);
        // "Home" roots the tree at the user's home, "Root" goes back to the whole file system.
        tree->drivesMenu->SetSelected(static_cast<int32_t>(expected.size()) - 2, false);
        tree->drivesMenu->ChooseCurrent();
    });
    Step([&] {
        EXPECT_EQ(U8(tree->GetRootPath()), home.Home());
        Press("Drives");
    });
    Step([&] {
        ASSERT_NE(tree->drivesMenu, nullptr);
        tree->drivesMenu->SetSelected(static_cast<int32_t>(drives.Count()), false);
        tree->drivesMenu->ChooseCurrent();
    });
    Step([&] {
        EXPECT_EQ(U8(tree->GetRootPath()), "");
        Press("buttoncancel");
    });
    EXPECT_NE(dialog->ShowModal(), ZuModalOk);
}
