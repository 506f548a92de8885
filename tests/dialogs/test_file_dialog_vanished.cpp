// The file dialog's OK in load mode when the listed file was deleted after it was listed.
#include "dialogs/ZuFileDialog.h"

#include "dialogs/ZuFileListBox.h"
#include "dialogs/ZuFileSelector.h"
#include "dialogs/ZuFileTypeList.h"
#include "dialogs/ZuMessageDialogWindow.h"
#include "gui/widgets/ZuContentControls.h"
#include "gui/widgets/buttons/ZuButton.h"
#include "tests/dialogs/support/DialogGui.h"

#include "ZuStringTestSupport.h"
#include "ZuTestSupport.h"

#include <filesystem>
#include <string>

using ZuTest::Utf8;
using namespace ZuDialogTest;
namespace fs = std::filesystem;

namespace {

// Plays a load-mode dialog from a queue of steps and checks which file it finally returns. The
// steps are queued before ShowModal is called and run one after another inside its modal loop, so
// the results they collect are compared only once it returns. Each file is picked by a simulated
// mouse click on its row.
ZuWindowsModule* StateModule() {
    static ZuWindowsModule* module = LastingModule("FileDialogVanishedTest");
    return module;
}

class FileDialogVanished : public DialogGui {
protected:
    FileDialogVanished() : DialogGui(StateModule()) {
        base = fs::path(temp.Path("x")).parent_path();
        presets.Add(ZuString("Preset directories"), ZuString("zupresets"));
        fs::create_directories(base / "bank");
        for (const char* name : {"Bank.zupresets", "Live.zupresets"}) ZuTest::WriteFile((base / "bank" / name).string(), "x");
    }
    // A real click on the row showing text.
    void ClickRow(ZuFileDialog& d, const std::string& text) {
        ZuFileListBox* list = d.selector->list;
        int32_t index = -1;
        // The loop has no break, so the last row showing the text wins; without a match index
        // stays -1 and the assertion returns before GetItemRect is called.
        for (int32_t i = 0; i < list->GetItemCount(); ++i)
            if (Utf8(list->GetItem(i)->displayText) == text) index = i;
        ASSERT_GE(index, 0) << text;
        const ZuRect r = list->GetItemRect(index);
        ASSERT_FALSE(r.IsEmpty()) << "row " << text << " not shown";
        // The row's rectangle is relative to the list: x1 = 0, x2 = 200 and a list origin of 10
        // give x = 110, the middle of the row.
        const int32_t x = list->windowOriginX + (r.x1 + r.x2) / 2, y = list->windowOriginY + (r.y1 + r.y2) / 2;
        ws.AdvanceTime(ZuWindows::kQuietPeriod + 1);
        ws.InjectMouse(&d, ZuMessageCode::LeftDown, x, y);
        ws.InjectMouse(&d, ZuMessageCode::LeftUp, x, y);
    }
    // An empty string stands for no box, so the test fails on the text comparison and not on a
    // null pointer. The text is copied before the click that answers the box.
    std::string TakeBox() {
        ZuMessageDialogWindow* box = Box();
        if (!box) return std::string();
        const std::string text = Utf8(box->info->GetContent().GetText());
        Click(box->buttons[0]);
        return text;
    }

    ZuTest::TempDir temp;
    fs::path base;
    ZuFileTypeList presets;
};

} // namespace

TEST_F(FileDialogVanished, OkOnAListedFileDeletedMeanwhileAsksForAFileAndStays) {
    auto d = std::make_unique<ZuFileDialog>(ZuString("LoadVanished"), false, ZuString("Choose"), &presets,
                                            ZuString::FromUTF8(base.string().c_str()), ZuFileSelector::Standard);
    // A state file left by an earlier run goes first, so that it has no say in where this dialog
    // starts.
    fs::remove(Utf8(d->GetStateFileName()));
    d->SetPath(ZuString("bank"), true);
    std::string box;
    Step([&] { ClickRow(*d, "Bank"); });
    Step([&] {
        // The row reads "Bank" because the only type has a single extension; the file name keeps
        // that extension.
        ASSERT_EQ(Utf8(d->GetFileName()), "Bank.zupresets");
        // Gone behind the dialog's back: the row is still listed.
        fs::remove(base / "bank/Bank.zupresets");
        Click(d->okButton);
    });
    Step([&] { box = TakeBox(); });
    Step([&] {
        EXPECT_EQ(Top(), d.get()) << "the dialog stays";
        // Another file is still taken.
        ClickRow(*d, "Live");
    });
    Step([&] { Click(d->okButton); });
    EXPECT_EQ(d->ShowModal(owner.get()), 1);
    EXPECT_EQ(box, "You have to select a file.");
    EXPECT_EQ(Utf8(d->GetSelectedPath()), (base / "bank/Live.zupresets").string());
}
