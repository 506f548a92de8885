// The file dialog over real temporary folders, driven through its modal loop: clicks on rows,
// typed names and paths, the OK check and the rewrite question, the filter button and menu,
// the remembered state after OK and not after Cancel (read back by ElementTree) with the
// custom panel's controls, a volume that is not ready.
#include "dialogs/ZuFileDialog.h"

#include "core/ZuEventProcessor.h"
#include "core/system/ZuFileSystem.h"
#include "dialogs/ZuDirectoryTreeControl.h"
#include "dialogs/ZuFileListBox.h"
#include "dialogs/ZuFileSelector.h"
#include "dialogs/ZuFileTypeList.h"
#include "dialogs/ZuMessageDialogWindow.h"
#include "gui/menus/ZuMenu.h"
#include "gui/widgets/ZuContentControls.h"
#include "gui/widgets/buttons/ZuButton.h"
#include "gui/widgets/buttons/ZuCheckBox.h"
#include "gui/widgets/edit/ZuEdit.h"
#include "tests/dialogs/support/DialogGui.h"

#include "ZuStringTestSupport.h"
#include "ZuTestSupport.h"

#include <filesystem>
#include <string>
#include <vector>

using ZuTest::Utf8;
using namespace ZuDialogTest;
namespace fs = std::filesystem;

namespace {

constexpr int32_t kReturn = 13;
using Strings = std::vector<std::string>;

// The static local makes the module on first use and gives the same one to every later fixture;
// gtest builds a new fixture for each test, so a module made there would not last.
ZuWindowsModule* StateModule() {
    static ZuWindowsModule* module = LastingModule("FileDialogTest");
    return module;
}

// The volume hooks below are lambdas without captures, so they can't hold the folder themselves
// and read it from here. A path that begins with this text counts as not ready.
std::string notReadyPrefix;

// Every test gets its own temporary folder, with two presets and one text file in bank. The two
// type lists differ where it matters: presets has one type with one extension, two adds a type
// with two extensions, and the extension handling depends on that.
class FileDialog : public DialogGui {
protected:
    FileDialog() : DialogGui(StateModule()) {
        // The name x serves only to reach the folder that would contain it.
        base = fs::path(temp.Path("x")).parent_path();
        presets.Add(ZuString("Preset directories"), ZuString("zupresets"));
        two.Add(ZuString("Preset directories"), ZuString("zupresets"));
        two.Add(ZuString("Texts"), ZuString("txt;text"));
        fs::create_directories(base / "bank");
        for (const char* name : {"bank/Bank.zupresets", "bank/Live.zupresets", "bank/notes.txt"}) Touch(name);
    }
    // The hook is static and would otherwise stay in force for the next test. Clearing it in the
    // destructor also covers a test that an ASSERT has cut short.
    ~FileDialog() override { ZuFileSystem::SetVolumeReadyHook(nullptr); }

    // The dialog has to exist before its state file can be named and removed; removing a file that
    // is not there is no error. A test that wants to see remembered state must construct
    // ZuFileDialog itself, because this would delete it.
    std::unique_ptr<ZuFileDialog> Make(const char* name, bool save, const ZuFileTypeList* types,
                                       const std::string& root) {
        auto dialog = std::make_unique<ZuFileDialog>(ZuString(name), save, ZuString("Choose"), types, Text(root),
                                                     ZuFileSelector::Standard);
        // Each test starts from nothing remembered.
        fs::remove(Utf8(dialog->GetStateFileName()));
        return dialog;
    }
    std::unique_ptr<ZuFileDialog> Make(const char* name, bool save, const ZuFileTypeList* types) {
        return Make(name, save, types, base.string());
    }
    void Touch(const std::string& relative) { ZuTest::WriteFile((base / relative).string(), "x"); }
    // These are the texts as displayed, so a preset appears as Bank when the list hides its
    // extension.
    static Strings Rows(ZuFileDialog& d) {
        Strings out;
        for (int32_t i = 0; i < d.selector->list->GetItemCount(); ++i)
            out.push_back(Utf8(d.selector->list->GetItem(i)->displayText));
        return out;
    }
    // A real click (or double click) on the row showing text.
    void ClickRow(ZuFileDialog& d, const std::string& text, bool twice = false) {
        ZuFileListBox* list = d.selector->list;
        int32_t index = -1;
        for (int32_t i = 0; i < list->GetItemCount(); ++i)
            if (Utf8(list->GetItem(i)->displayText) == text) index = i;
        ASSERT_GE(index, 0) << text;
        const ZuRect r = list->GetItemRect(index);
        // A row that exists but is scrolled out of view has no rectangle to click, so this fails
        // here instead of clicking somewhere else.
        ASSERT_FALSE(r.IsEmpty()) << "row " << text << " not shown";
        // The rectangle is relative to the list, while mouse input is given in window coordinates.
        // With a list origin of 100 and a row from 10 to 50, the click lands at 100 + 30 = 130.
        const int32_t x = list->windowOriginX + (r.x1 + r.x2) / 2, y = list->windowOriginY + (r.y1 + r.y2) / 2;
        ws.AdvanceTime(ZuWindows::kQuietPeriod + 1);
        ws.InjectMouse(&d, ZuMessageCode::LeftDown, x, y);
        ws.InjectMouse(&d, ZuMessageCode::LeftUp, x, y);
        if (twice) {
            // A double click follows a complete single click, in the order in which Windows sends
            // it: down, up, double click, up.
            ws.InjectMouse(&d, ZuMessageCode::LeftDoubleClick, x, y);
            ws.InjectMouse(&d, ZuMessageCode::LeftUp, x, y);
        }
    }
    void TypeInto(ZuEdit* field, const std::u16string& text) {
        // The typing goes to the root window, not to this field, so the click has to give the
        // field the focus first. The text is emptied so that nothing old mixes with the new.
        Click(field);
        field->SetText(ZuString());
        Type(field->root, text);
    }
    // The text of the box now up, which its first button closes; empty when none is up.
    std::string TakeBox() {
        ZuMessageDialogWindow* box = Box();
        if (!box) return std::string();
        // The text is copied before the click, because the click closes the box.
        const std::string text = Utf8(box->info->GetContent().GetText());
        Click(box->buttons[0]);
        return text;
    }
    // The remembered state as ElementTree reads it: "Path|FileName|filterindex" ("-" when missing).
    std::string Remembered(ZuFileDialog& d) {
        const std::string file = Utf8(d.GetStateFileName());
        if (!fs::exists(file)) return "no file";
        // A foreign parser also proves that the file is well-formed XML. The attributes are joined
        // with bars and the child tags follow after spaces, for example "bank|Song.zupresets|0
        // Selector Custom". The path goes in through standard input and the trailing line breaks
        // are cut off.
        std::string out = ZuTest::RunPython(R"(
import sys, xml.etree.ElementTree as ET
r = ET.parse(sys.stdin.readline().strip()).getroot()
print('|'.join(r.get(k, '-') for k in ('Path', 'FileName', 'filterindex')), *[c.tag for c in r])
)",
                                            file + "\n");
        while (!out.empty() && out.back() == '\n') out.pop_back();
        return out;
    }
    std::string Field(ZuEdit* e) { return Utf8(e->GetText()); }

    ZuTest::TempDir temp;
    fs::path base;
    ZuFileTypeList presets, two;
};

} // namespace

TEST_F(FileDialog, SaveModeNamesWithoutTheSingleExtensionAndAsksBeforeRewriting) {
    auto d = Make("ExportPresets", true, &presets);
    EXPECT_EQ(Utf8(d->GetCaption()), "Choose");
    EXPECT_EQ(d->Child(0), d->pathField);
    for (const char* id : {"path", "pathLabel", "fileselector", "filename", "filenamelabel", "filter", "custom", "ok",
                           "cancel"})
        EXPECT_NE(Find(d.get(), id), nullptr) << id;
    // Relative to the root folder given to Make. False lets a remembered folder take precedence,
    // but Make has just removed the state file, so bank stands.
    d->SetPath(ZuString("bank"), false);
    EXPECT_EQ(Field(d->pathField), "bank");
    EXPECT_EQ(Rows(*d), (Strings{"Bank", "Live"})) << "one type, one extension: names without it";
    std::string question;
    Step([&] {
        EXPECT_TRUE(d->fileNameField->HasFocus());
        ClickRow(*d, "Bank");
    });
    // Clicking a row fills the name field. The end index is inclusive, so the four letters of Bank
    // are 0 to 3, and typing would replace them all.
    Step([&] {
        EXPECT_EQ(Field(d->fileNameField), "Bank");
        int32_t first = -1, last = -1;
        d->fileNameField->GetSelection(first, last);
        EXPECT_EQ(first, 0);
        EXPECT_EQ(last, 3) << "the whole name is selected";
        Click(d->okButton);
    });
    // No: the question names the whole path, and the dialog stays as it was.
    Step([&] {
        ASSERT_NE(Box(), nullptr);
        question = Utf8(Box()->info->GetContent().GetText());
        Click(Box()->buttons[1]);
    });
    // After No, a second OK must ask again, so the next step finds a new box and answers it with
    // its first button.
    Step([&] {
        EXPECT_EQ(Top(), d.get());
        EXPECT_EQ(Field(d->fileNameField), "Bank");
        Click(d->okButton);
    });
    Step([&] { Click(Box()->buttons[0]); });
    EXPECT_EQ(d->ShowModal(owner.get()), 1);
    EXPECT_EQ(question, "Are you sure you want to rewrite file \"" + (base / "bank/Bank.zupresets").string() + "\"?");
    EXPECT_EQ(Utf8(d->GetSelectedPath()), (base / "bank/Bank.zupresets").string());

    // The field holds names without the extension: a name typed with it gets it twice, and a
    // new file is no question.
    auto again = Make("ExportPresets", true, &presets);
    // Make has also removed what the first dialog remembered, so this one starts with nothing in
    // its name field.
    again->SetPath(ZuString("bank"), true);
    Step([&] { TypeInto(again->fileNameField, u"Bank.zupresets"); });
    Step([&] { Key(again.get(), kReturn); });
    EXPECT_EQ(again->ShowModal(owner.get()), 1) << "Return presses OK";
    // The extension is added without looking at the typed name, so Bank.zupresets becomes
    // Bank.zupresets.zupresets. No such file exists, hence no step for a question.
    EXPECT_EQ(Utf8(again->GetSelectedPath()), (base / "bank/Bank.zupresets.zupresets").string());
}

// The refusal must not end the dialog, so each case has to close it with Cancel, and ShowModal
// returns 2.
TEST_F(FileDialog, OkWithoutAFileNameOrRowAsksForOneAndStays) {
    fs::create_directories(base / "empty");
    struct Case {
        const char* what;
        bool save;
        // The third typed text has a folder part but only a blank after the slash, so it must
        // count as no name, just like the empty and the blank one.
        std::u16string typed;
        const char* folder;
    } cases[] = {{"empty name", true, u"", "bank"},
                 {"blank name", true, u"   ", "bank"},
                 {"only a folder part", true, u"sub/ ", "bank"},
                 {"load mode, no row", false, u"", "empty"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto d = Make("AskForAFile", c.save, &presets);
        d->SetPath(ZuString(c.folder), true);
        std::string box;
        Step([&] {
            // Load mode has no name field to type into. There the condition is a list without a
            // current row, which the empty folder provides.
            if (c.save) TypeInto(d->fileNameField, c.typed);
            else EXPECT_EQ(d->selector->list->GetCurrentItem(), nullptr);
        });
        Step([&] { Click(d->okButton); });
        // The box opens as a result of the click, so it can only be read in a step of its own.
        Step([&] { box = TakeBox(); });
        Step([&] {
            EXPECT_EQ(Top(), d.get()) << "the dialog stays";
            Click(d->cancelButton);
        });
        EXPECT_EQ(d->ShowModal(owner.get()), 2);
        EXPECT_EQ(box, "You have to select a file.");
    }
    // An empty name with the extension added would be the file .zupresets; none may have been left
    // in the folder.
    EXPECT_FALSE(fs::exists(base / "bank/.zupresets"));
}

// There is no name field in load mode, so the result comes from the list alone: the row shows
// Bank, but the file name has its extension.
TEST_F(FileDialog, DoubleClickInLoadModeTakesThatFile) {
    auto d = Make("ImportPresets", false, &presets);
    EXPECT_EQ(d->fileNameField, nullptr);
    EXPECT_EQ(Find(d.get(), "filename"), nullptr);
    d->SetPath(ZuString("bank"), true);
    // A single click only selects; OK would take it.
    Step([&] { ClickRow(*d, "Bank"); });
    Step([&] {
        EXPECT_EQ(Top(), d.get());
        EXPECT_EQ(Utf8(d->GetFileName()), "Bank.zupresets");
        // A different row is double clicked, so a result of Live proves that the double click
        // selected its own row before accepting. No step presses OK.
        ClickRow(*d, "Live", true);
    });
    EXPECT_EQ(d->ShowModal(owner.get()), 1);
    EXPECT_EQ(Utf8(d->GetSelectedPath()), (base / "bank/Live.zupresets").string());
}

TEST_F(FileDialog, FilterButtonAndMenu) {
    ZuFileTypeList withAll;
    withAll.Add(ZuString("Texts"), ZuString("txt;text"));
    // A type without extensions stands for every file, and its text then has no brackets.
    withAll.Add(ZuString("All files"), ZuString());
    const struct {
        const ZuFileTypeList* types;
        // The extensions come out sorted, not in the order given: "txt;text" reads (text;txt).
        Strings texts;
    } cases[] = {{&presets, {"Preset directories (zupresets)"}},
                 {&two, {"Preset directories (zupresets)", "Texts (text;txt)"}},
                 {&withAll, {"Texts (text;txt)", "All files"}}};
    for (const auto& c : cases) {
        auto d = Make("Filters", false, c.types);
        Strings texts;
        for (int32_t i = 0; i < c.types->Count(); ++i) texts.push_back(Utf8(d->GetFilterText(i)));
        EXPECT_EQ(texts, c.texts);
        EXPECT_EQ(Utf8(d->filterButton->GetContent().GetText()), c.texts[0]);
        // With a single type there is nothing to switch to, so the button shows the filter but is
        // disabled.
        EXPECT_EQ(d->filterButton->IsEnabled(), c.types->Count() >= 2);
    }
    auto none = Make("Filters", false, nullptr);
    EXPECT_EQ(none->filterButton, nullptr);
    // Asking for a filter text without any type list yields an empty string, not a failure.
    EXPECT_EQ(Utf8(none->GetFilterText(0)), "");

    // The menu switches what the list shows, and its display rule with it.
    auto d = Make("Filters", true, &two);
    d->SetPath(ZuString("bank"), true);
    Step([&] { Click(d->filterButton); });
    Step([&] {
        ASSERT_NE(d->filterMenu, nullptr);
        ASSERT_EQ(d->filterMenu->GetItemCount(), 2);
        EXPECT_EQ(Utf8(d->filterMenu->GetItem(1)->content.GetText()), "Texts (text;txt)");
        // The second entry is made current and chosen without the mouse. The effect on the list is
        // checked in the next step.
        d->filterMenu->SetSelected(1, false);
        d->filterMenu->ChooseCurrent();
    });
    Step([&] {
        EXPECT_EQ(Rows(*d), (Strings{"notes.txt"}));
        EXPECT_EQ(Utf8(d->filterButton->GetContent().GetText()), "Texts (text;txt)");
        ClickRow(*d, "notes.txt");
    });
    Step([&] {
        // Two extensions: the name keeps its own, and none is added.
        EXPECT_EQ(Field(d->fileNameField), "notes.txt");
        EXPECT_EQ(Utf8(d->GetFileName()), "notes.txt");
        Click(d->cancelButton);
    });
    EXPECT_EQ(d->ShowModal(owner.get()), 2);
    // The chosen index can still be read after the dialog has closed, even though Cancel means
    // that it is not remembered.
    EXPECT_EQ(d->filterIndex, 1);
}

// Each block builds a new dialog on the state the previous block left, so the order of the blocks
// matters. Only the first uses Make, which deletes the state file; the others construct the dialog
// directly to find it.
TEST_F(FileDialog, RemembersFolderNameAndFilterOfTheLastOkOnly) {
    fs::create_directories(base / "other");
    std::string stateFile;
    {
        auto d = Make("ExportPresets", true, &two);
        stateFile = Utf8(d->GetStateFileName());
        EXPECT_EQ(Remembered(*d), "no file");
        d->SetPath(ZuString("bank"), false);
        d->filterIndex = 0;
        // Setting the index changes nothing on screen by itself; ApplyFilter carries it over to
        // the list and the button.
        d->ApplyFilter();
        Step([&] { TypeInto(d->fileNameField, u"Song"); });
        Step([&] { Click(d->okButton); });
        EXPECT_EQ(d->ShowModal(owner.get()), 1);
        // The name is stored with its extension, Song.zupresets, although Song was typed. The next
        // dialog shows it as Song again.
        EXPECT_EQ(Remembered(*d), "bank|Song.zupresets|0 Selector Custom");
    }
    // Cancel: another folder, name and filter are forgotten.
    const std::string saved = ZuTest::ReadFile(stateFile);
    {
        ZuFileDialog d(ZuString("ExportPresets"), true, ZuString(), &two, Text(base.string()), 118);
        Step([&] {
            EXPECT_EQ(Field(d.pathField), "bank");
            EXPECT_EQ(Field(d.fileNameField), "Song");
            d.SetPath(ZuString("other"), false);
            d.filterIndex = 1;
            d.ApplyFilter();
            d.fileNameField->SetText(ZuString("Lost"));
            Click(d.cancelButton);
        });
        EXPECT_EQ(d.ShowModal(owner.get()), 2);
    }
    {
        ZuFileDialog d(ZuString("ExportPresets"), true, ZuString(), &two, Text(base.string()), 118);
        EXPECT_EQ(ZuTest::ReadFile(stateFile), saved) << "Cancel wrote nothing";
        Step([&] {
            EXPECT_EQ(Field(d.pathField), "bank");
            EXPECT_EQ(Utf8(d.selector->GetRelativeDirectory()), "bank");
            EXPECT_EQ(Field(d.fileNameField), "Song");
            EXPECT_EQ(d.filterIndex, 0);
            EXPECT_EQ(Utf8(d.filterButton->GetContent().GetText()), "Preset directories (zupresets)");
            // The folder holds Live.zupresets but no file called plain Live. With the second
            // filter no extension is added, so OK accepts the name without a rewrite question.
            d.fileNameField->SetText(ZuString("Live"));
            d.filterIndex = 1;
            d.ApplyFilter();
            Click(d.okButton);
        });
        EXPECT_EQ(d.ShowModal(owner.get()), 1);
        EXPECT_EQ(Remembered(d), "bank|Live|1 Selector Custom") << "two extensions: none is added";
    }
    // The caller's folder wins over the remembered one when kept, and a damaged filter index
    // is no index at all.
    {
        std::string text = ZuTest::ReadFile(stateFile);
        const size_t at = text.find("filterindex=\"1\"");
        // Without this check a missing attribute would make replace() throw instead of giving a
        // readable failure.
        ASSERT_NE(at, std::string::npos) << text;
        // The searched text is 15 characters long, and so is its replacement. The list has two
        // types, so the valid indexes are 0 and 1; 7 falls back to 0.
        text.replace(at, 15, "filterindex=\"7\"");
        ZuTest::WriteFile(stateFile, text);
        ZuFileDialog d(ZuString("ExportPresets"), false, ZuString(), &two, Text(base.string()), 118);
        // True keeps this folder although the state file says bank.
        d.SetPath(ZuString("other"), true);
        Step([&] {
            EXPECT_EQ(Utf8(d.GetRelativeDirectory()), "other");
            EXPECT_EQ(Field(d.pathField), "other");
            EXPECT_EQ(d.filterIndex, 0);
            Click(d.cancelButton);
        });
        EXPECT_EQ(d.ShowModal(owner.get()), 2);
    }
    // The remembered folder is on a volume without a medium now: the box, as for a typed one.
    {
        notReadyPrefix = (base / "bank").string();
        // rfind with start position 0 can match only at the very beginning, so this is a prefix
        // test: bank and everything below it is not ready, while its parent still is.
        ZuFileSystem::SetVolumeReadyHook([](const ZuString& path) { return Utf8(path).rfind(notReadyPrefix, 0) != 0; });
        ZuFileDialog d(ZuString("ExportPresets"), false, ZuString(), &two, Text(base.string()), 118);
        std::string box;
        // Nothing is clicked before this step: the box comes up by itself when the dialog tries to
        // go to the remembered folder.
        Step([&] { box = TakeBox(); });
        Step([&] { Click(d.cancelButton); });
        EXPECT_EQ(d.ShowModal(owner.get()), 2);
        EXPECT_EQ(box, "Sorry, this directory is not accessible.");
    }
}

TEST_F(FileDialog, TypedPathsMoveTheDialogAndAVolumeNotReadyIsAnError) {
    fs::create_directories(base / "bank/deep/er");
    // The whole file system, as every user of the dialog has it.
    auto d = Make("Paths", false, &presets, "");
    std::vector<std::string> boxes;
    // Queues three steps for each path: type it, press Return, take the box if there is one. The
    // path is captured by value because the steps run later, in the modal loop, when the argument
    // is gone.
    auto typePath = [&](const std::string& path) {
        Step([&, path] {
            // Each byte becomes one UTF-16 unit, which is right only for ASCII paths.
            const std::u16string typed(path.begin(), path.end());
            TypeInto(d->pathField, typed);
        });
        Step([&] { Key(d.get(), kReturn); });
        Step([&] {
            const std::string box = TakeBox();
            if (!box.empty()) boxes.push_back(box);
        });
    };
    typePath((base / "bank").string());
    Step([&] {
        EXPECT_EQ(Utf8(d->selector->GetDirectory()), (base / "bank").string());
        EXPECT_EQ(Field(d->pathField), (base / "bank").string());
        EXPECT_EQ(Rows(*d), (Strings{"Bank", "Live"}));
    });
    // A folder that is not there: what is left of the path.
    typePath((base / "bank/deep/gone/away").string());
    Step([&] { EXPECT_EQ(Utf8(d->selector->GetDirectory()), (base / "bank/deep").string()); });
    // Below deep the volume has no medium.
    Step([&] {
        notReadyPrefix = (base / "bank/deep/er").string();
        ZuFileSystem::SetVolumeReadyHook(
            [](const ZuString& path) { return Utf8(path).rfind(notReadyPrefix, 0) != 0; });
    });
    typePath((base / "bank/deep/er").string());
    Step([&] {
        EXPECT_EQ(Utf8(d->selector->GetDirectory()), (base / "bank/deep").string()) << "the selection stays";
        Click(d->cancelButton);
    });
    EXPECT_EQ(d->ShowModal(owner.get()), 2);
    // Exactly one box: the folder that does not exist was resolved to its nearest existing parent,
    // deep, without a message.
    EXPECT_EQ(boxes, (Strings{"Sorry, this directory is not accessible."}));
}

// The first round toggles the box and leaves with OK. The second builds the dialog without Make,
// so that the state file survives, and adds a control of the same name.
TEST_F(FileDialog, ControlsInTheCustomPanelComeBackWithIt) {
    // The start value is none of the states the check below accepts, so a step that never ran
    // can't pass as a restored one.
    int32_t shown = -1;
    for (bool first : {true, false}) {
        auto d = first ? Make("WithOptions", true, &presets) : std::make_unique<ZuFileDialog>(
                                                                   ZuString("WithOptions"), true, ZuString(), &presets,
                                                                   Text(base.string()), ZuFileSelector::Standard);
        // The control is added after the dialog is constructed but before it is shown; the second
        // round reads its state only once the dialog is up.
        auto* compress = new ZuCheckBox(d->custom, ZuString("compress"), ZuContent::FromText("Compress", 24));
        d->SetPath(ZuString("bank"), false);
        if (first) {
            Step([&] {
                compress->Toggle();
                // No file called New.zupresets exists, so OK closes the dialog without a question.
                TypeInto(d->fileNameField, u"New");
            });
            Step([&] { Click(d->okButton); });
            EXPECT_EQ(d->ShowModal(owner.get()), 1);
        } else {
            Step([&] {
                shown = compress->GetState();
                Click(d->cancelButton);
            });
            EXPECT_EQ(d->ShowModal(owner.get()), 2);
        }
    }
    EXPECT_EQ(shown, 1);
}
