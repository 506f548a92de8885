// The preset window's commands over fixture files, answered by scripted boxes, prompts and file
// dialogs: what each leaves in the file (read back by Python's ElementTree and zlib), in the
// tree and in the list; the folder files they export and import; the preset menu.

#include "presets/gui/ZuPresetWindow.h"

#include "core/ZuEventProcessor.h"
#include "core/ZuException.h"
#include "dialogs/ZuEditTextDialog.h"
#include "dialogs/ZuFileDialog.h"
#include "dialogs/ZuMessageDialogWindow.h"
#include "gui/lists/ZuListBox.h"
#include "gui/menus/ZuMenu.h"
#include "gui/widgets/ZuCaptionButton.h"
#include "gui/widgets/ZuPresetButtons.h"
#include "gui/widgets/buttons/ZuButton.h"
#include "gui/widgets/color/ZuColorEditor.h"
#include "gui/widgets/edit/ZuEdit.h"
#include "gui/windows/ZuWindowMessage.h"
#include "presets/ZuPresetManager.h"
#include "presets/gui/ZuPresetTree.h"
#include "styles/ZuStyleConfiguration.h"
#include "tests/dialogs/support/DialogGui.h"
#include "tests/support/ZuStringTestSupport.h"
#include "tests/support/ZuTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace ZuDialogTest;
using ZuTest::Utf8;
namespace fs = std::filesystem;

namespace {

// An owner that names its presets as the plug-in does: a store asks the name unless replacing.
struct NamingOwner {
    bool LoadPreset(ZuXMLItem* element, void*) {
        loaded.push_back(Utf8(element->GetAttributeOrEmpty("v")));
        return true;
    }
    bool SavePreset(ZuXMLItem* element, int32_t rows, ZuControl* window, bool replace) {
        ++stores;
        if (!ZuPresetManagerBase::AskNewPresetName(element, rows, window, replace)) return false;
        if (fail) ZuRaise(ZuException::Failure, "The owner could not store.");
        element->SetAttribute(ZuString("v"), ZuString::FromUTF8(value.c_str()));
        element->AppendChild(new ZuXMLItem(ZuString("settings")));
        return true;
    }
    std::vector<std::string> loaded;
    std::string value = "new";
    int32_t stores = 0;
    bool fail = false;
};

ZuWindowsModule* StateModule() {
    static ZuWindowsModule* module = LastingModule("PresetCommandsTest");
    return module;
}

// The file's folders and presets as one line: "name*v" a packed preset (its settings unpacked
// with zlib), "name=v" an unpacked one, "D(Name)[...]" a folder; then whether the file and the
// second document are the same tree.
const char* const kShape = R"(
import sys, zlib, xml.etree.ElementTree as ET
def show(e):
    out = []
    for c in e:
        if c.tag == 'Directory':
            out.append('D(%s)[%s]' % (c.get('Name'), show(c)))
        elif c.tag == 'preset':
            if c.get('compressed') == '1':
                inner = ET.fromstring(zlib.decompress(bytes.fromhex(c.text.strip())))
                assert inner.get('name') == c.get('name')
                out.append('%s*%s' % (c.get('name'), inner.get('v', '')))
            else:
                out.append('%s=%s' % (c.get('name'), c.get('v', '')))
    return ' '.join(out)
paths = sys.stdin.read().split('\n')
root = ET.parse(paths[0]).getroot()
print(show(root))
if len(paths) > 1 and paths[1]:
    print('same' if ET.canonicalize(from_file=paths[0]) == ET.canonicalize(from_file=paths[1]) else 'differs')
)";

const char* const kFixture =
    "<Testpresets LastOnlineExchange=\"2026-01-02 03:04:05\" ExchangeIndex=\"3\">"
    "<preset name=\"p0\" v=\"0\"/><preset name=\"p1\" v=\"1\"/><preset name=\"p2\" v=\"2\"/>"
    "<Directory Name=\"B\"><preset name=\"b0\" v=\"b\"/><Directory Name=\"B1\"><preset name=\"b10\" v=\"c\"/>"
    "</Directory></Directory><Directory Name=\"C\"><preset name=\"c0\" v=\"d\"/></Directory></Testpresets>";
const char* const kFixtureShape = "p0*0 p1*1 p2*2 D(B)[b0*b D(B1)[b10*c]] D(C)[c0*d]";

class PresetCommands : public DialogGui {
public:
    static void SetUpTestSuite() {
        dir_ = new ZuTest::TempDir();
        setenv("XDG_CONFIG_HOME", dir_->Path("config").c_str(), 1);
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    PresetCommands() : DialogGui(StateModule()) {
        ZuPresetWindow::Install();
        manager.prefix = "Test";
        manager.target = &target;
        path = Utf8(manager.GetPresetsFilePath());
        fs::create_directories(fs::path(path).parent_path());
        for (const auto& entry : fs::directory_iterator(fs::path(path).parent_path())) fs::remove_all(entry.path());
        ZuFileDialog probe(ZuString("ExportPresets"), false, ZuString(), nullptr, ZuString(), 118);
        fs::remove(Utf8(probe.GetStateFileName()));
        folder = fs::path(files.Path("x")).parent_path();
    }
    void Write(const std::string& body) {
        ZuTest::WriteFile(path, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + body);
    }
    std::unique_ptr<ZuPresetWindow> Open() {
        auto window = std::make_unique<ZuPresetWindow>(manager, owner.get());
        window->SetFlag(ZuControlFlag::AutoSaveState, false);
        window->SetWindowRect(ZuRect(100, 50, 599, 449));
        // As the manager shows it: modal without waiting, so a close leaves its result.
        window->ShowModalNoWait(owner.get());
        return window;
    }
    static std::vector<std::string> Rows(ZuPresetWindow& w) {
        std::vector<std::string> rows;
        std::vector<int32_t> values;
        for (int32_t i = 0; i < w.presetsList->GetItemCount(); ++i)
            rows.push_back(Utf8(w.presetsList->GetItem(i)->content.GetText()));
        return rows;
    }
    static std::string Selected(ZuPresetWindow& w) {
        ZuPresetFolderItem* item = w.foldersTree->GetSelectedItem();
        return !item ? "none" : item->parent ? Utf8(item->name) : "root";
    }
    // Folder items as the tree holds them, with their open flags: "B+(B1+)" ...
    static std::string Tree(const ZuPresetFolderItem* item) {
        std::string out;
        for (int32_t i = 0; i < item->GetChildCount(); ++i) {
            const ZuPresetFolderItem* c = item->GetChild(i);
            if (!out.empty()) out += " ";
            out += Utf8(c->name) + ((c->GetFlags() & ZuTreeItemFlag::Open) ? "+" : "-");
            if (c->GetChildCount()) out += "(" + Tree(c) + ")";
        }
        return out;
    }
    // Selects the folder reached by names from the root ("" the root), then row (-1: none).
    static void Choose(ZuPresetWindow& w, const std::vector<std::string>& names, int32_t row) {
        ZuPresetFolderItem* item = w.foldersTree->GetRoot();
        for (const std::string& n : names) {
            ZuPresetFolderItem* next = nullptr;
            for (int32_t i = 0; i < item->GetChildCount() && !next; ++i)
                if (Utf8(item->GetChild(i)->name) == n) next = item->GetChild(i);
            ASSERT_NE(next, nullptr) << n;
            item = next;
        }
        w.foldersTree->SetSelectedItem(item, false);
        w.Update();
        if (row >= 0) w.presetsList->SetSelected(row, false);
    }
    // The file's shape; with the window, a second line tells whether the file is its document.
    std::string Shape(ZuPresetWindow* w = nullptr) {
        std::string input = path + "\n";
        if (w) {
            const std::string copy = files.Path("document.xml");
            w->document.SaveToFile(ZuString::FromUTF8(copy.c_str()), false, ZuString("utf-8"));
            input += copy;
        }
        ZuTest::RunCommand("xmllint --noout " + ZuTest::ShellQuote(path));
        std::string out = ZuTest::RunPython(kShape, input);
        while (!out.empty() && out.back() == '\n') out.pop_back();
        return out;
    }
    // The next modal step answers a question box: Yes (0) or No (1); its text into text.
    void AnswerQuestion(bool yes, std::string* text = nullptr) { StepAnswerBox(yes ? 0 : 1, text); }
    // The next step answers a text prompt: its prompt and first text kept, then the text typed
    // over it and OK, or Cancel.
    void AnswerName(const std::string& text, bool ok, std::string* prompt = nullptr, std::string* initial = nullptr) {
        Step([this, text, ok, prompt, initial] {
            ZuEditTextDialog* p = Prompt();
            ASSERT_NE(p, nullptr);
            if (prompt) *prompt = Utf8(p->info->GetContent().GetText());
            if (initial) *initial = Utf8(p->editor->GetText());
            p->editor->SetText(ZuString::FromUTF8(text.c_str()));
            Click(ok ? p->okButton : p->cancelButton);
        });
    }
    // The next step answers the "ExportPresets" dialog: file in the folder and OK, or Cancel
    // (empty file). seen gets the folder and file the dialog opened with.
    void AnswerFile(const std::string& file, std::string* title = nullptr, std::string* seen = nullptr) {
        Step([this, file, title, seen] {
            auto* d = dynamic_cast<ZuFileDialog*>(Top());
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(Utf8(d->GetName()), "ExportPresets");
            if (title) *title = Utf8(d->GetCaption());
            if (seen) *seen = Utf8(d->GetRelativeDirectory()) + "|" + Utf8(d->GetFileName());
            if (file.empty()) {
                Click(d->cancelButton);
                return;
            }
            if (!seen || seen->empty() || seen->back() == '|') {
                d->SetPath(ZuString::FromUTF8(folder.string().c_str()), false);
                if (d->IsSaveMode()) d->fileNameField->SetText(ZuString::FromUTF8(file.c_str()));
                else d->SetFileName(ZuString::FromUTF8(file.c_str()), false);
            }
            Click(d->okButton);
        });
    }
    // The error box the next step finds, closed; its text into text.
    void AnswerError(std::string* text) { StepAnswerBox(0, text); }

    static ZuTest::TempDir* dir_;
    ZuTest::TempDir files;
    fs::path folder;
    NamingOwner target;
    ZuPresetManagerT<NamingOwner> manager;
    std::string path;
};
ZuTest::TempDir* PresetCommands::dir_ = nullptr;

} // namespace

// Each command over the fixture: what the file holds afterwards (always the window's document),
// the folder selected, the rows, the current row and whether the window closed.
TEST_F(PresetCommands, CommandsOverTheFixtureKeepTheFileAndTheDocumentInStep) {
    using Act = std::function<void(PresetCommands&, ZuPresetWindow&)>;
    struct Case {
        const char* name;
        std::vector<std::string> folder;
        int32_t row;
        Act act;
        const char* shape;
        const char* selected;
        std::vector<std::string> rows;
        int32_t current; // the list's current row, -1 for none
        int32_t result;  // the window's modal result
        int32_t index;   // the manager's current index afterwards
        const char* tree;
    };
    const char* kTree = "B+(B1+) C+";
    const Case cases[] = {
        {"replace p1", {}, 1,
         [](PresetCommands& t, ZuPresetWindow& w) {
             t.target.value = "R";
             t.AnswerQuestion(true);
             w.OnReplacePreset(nullptr);
         },
         "p0*0 p1*R p2*2 D(B)[b0*b D(B1)[b10*c]] D(C)[c0*d]", "root", {"p0", "p1", "p2"}, 1, 2, 1, kTree},
        {"replace answered no", {}, 1,
         [](PresetCommands& t, ZuPresetWindow& w) {
             t.AnswerQuestion(false);
             w.OnReplacePreset(nullptr);
         },
         kFixtureShape, "root", {"p0", "p1", "p2"}, 1, 0, 7, kTree},
        {"delete the last of several", {}, 2,
         [](PresetCommands& t, ZuPresetWindow& w) {
             t.AnswerQuestion(true);
             w.OnDeletePreset(nullptr);
         },
         "p0*0 p1*1 D(B)[b0*b D(B1)[b10*c]] D(C)[c0*d]", "root", {"p0", "p1"}, 1, 0, 7, kTree},
        {"delete the first", {}, 0,
         [](PresetCommands& t, ZuPresetWindow& w) {
             t.AnswerQuestion(true);
             w.OnDeletePreset(nullptr);
         },
         "p1*1 p2*2 D(B)[b0*b D(B1)[b10*c]] D(C)[c0*d]", "root", {"p1", "p2"}, 0, 0, 7, kTree},
        {"delete the only one", {"C"}, 0,
         [](PresetCommands& t, ZuPresetWindow& w) {
             t.AnswerQuestion(true);
             w.OnDeletePreset(nullptr);
         },
         "p0*0 p1*1 p2*2 D(B)[b0*b D(B1)[b10*c]] D(C)[]", "C", {}, -1, 0, 7, kTree},
        {"new folder with an empty name", {"B"}, -1,
         [](PresetCommands& t, ZuPresetWindow& w) {
             t.AnswerName("", true);
             w.OnNewFolder(nullptr);
         },
         "p0*0 p1*1 p2*2 D(B)[b0*b D(B1)[b10*c] D()[]] D(C)[c0*d]", "", {}, -1, 0, 7, "B+(B1+ +) C+"},
        {"new folder with a name taken", {"B"}, -1,
         [](PresetCommands& t, ZuPresetWindow& w) {
             t.AnswerName("B1", true);
             w.OnNewFolder(nullptr);
         },
         "p0*0 p1*1 p2*2 D(B)[b0*b D(B1)[b10*c] D(B1)[]] D(C)[c0*d]", "B1", {}, -1, 0, 7, "B+(B1+ B1+) C+"},
        {"new folder cancelled", {"B"}, -1,
         [](PresetCommands& t, ZuPresetWindow& w) {
             t.AnswerName("x", false);
             w.OnNewFolder(nullptr);
         },
         kFixtureShape, "B", {"b0"}, 0, 0, 7, kTree},
        {"rename", {"B", "B1"}, -1,
         [](PresetCommands& t, ZuPresetWindow& w) {
             t.AnswerName("Z", true);
             w.OnRenameFolder(nullptr);
         },
         "p0*0 p1*1 p2*2 D(B)[b0*b D(Z)[b10*c]] D(C)[c0*d]", "Z", {"b10"}, 0, 0, 7, "B+(Z+) C+"},
        {"rename and delete on the root", {}, -1,
         [](PresetCommands&, ZuPresetWindow& w) {
             w.OnRenameFolder(nullptr);
             w.OnDeleteFolder(nullptr);
         },
         kFixtureShape, "root", {"p0", "p1", "p2"}, 0, 0, 7, kTree},
        {"delete a folder with a subfolder", {"B"}, 0,
         [](PresetCommands& t, ZuPresetWindow& w) {
             t.AnswerQuestion(true);
             w.OnDeleteFolder(nullptr);
         },
         "p0*0 p1*1 p2*2 D(C)[c0*d]", "root", {"p0", "p1", "p2"}, 0, 0, 7, "C+"},
        {"delete a subfolder", {"B", "B1"}, 0,
         [](PresetCommands& t, ZuPresetWindow& w) {
             t.AnswerQuestion(true);
             w.OnDeleteFolder(nullptr);
         },
         "p0*0 p1*1 p2*2 D(B)[b0*b] D(C)[c0*d]", "B", {"b0"}, 0, 0, 7, "B+ C+"},
        {"delete folder answered no", {"B"}, 0,
         [](PresetCommands& t, ZuPresetWindow& w) {
             t.AnswerQuestion(false);
             w.OnDeleteFolder(nullptr);
         },
         kFixtureShape, "B", {"b0"}, 0, 0, 7, kTree},
        {"delete a row of a folder closed around it", {"B", "B1"}, 0,
         [](PresetCommands& t, ZuPresetWindow& w) {
             w.foldersTree->ToggleOpen(w.foldersTree->GetRoot()->GetChild(0));
             std::string error;
             t.AnswerQuestion(true);
             t.AnswerError(&error);
             w.OnDeletePreset(nullptr);
             EXPECT_EQ(error, "Index out of range.");
         },
         kFixtureShape, "B", {"b10"}, 0, 0, 7, "B-(B1+) C+"},
        {"load and enter", {"C"}, 0,
         [](PresetCommands& t, ZuPresetWindow& w) {
             w.OnEnterKey(nullptr);
             EXPECT_EQ(t.target.loaded, std::vector<std::string>{"d"});
         },
         kFixtureShape, "C", {"c0"}, 0, 0, 5, kTree},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write(kFixture);
        manager.currentIndex = 7;
        target = NamingOwner();
        auto w = Open();
        Choose(*w, c.folder, c.row);
        c.act(*this, *w);
        ZuEventProcessor::Global().Process();
        EXPECT_EQ(Shape(w.get()), std::string(c.shape) + "\nsame");
        EXPECT_EQ(Selected(*w), c.selected);
        EXPECT_EQ(Rows(*w), c.rows);
        EXPECT_EQ(w->presetsList->IsValidIndexLocked(w->presetsList->current) ? w->presetsList->current : -1, c.current);
        for (ZuButton* b : {w->loadButton, w->replaceButton, w->deletePresetButton})
            EXPECT_EQ(b->IsEnabled(), !c.rows.empty()) << Utf8(b->GetName());
        EXPECT_EQ(w->renameFolderButton->IsEnabled(), std::string(c.selected) != "root");
        EXPECT_EQ(w->modalResult, c.result);
        EXPECT_EQ(manager.currentIndex, c.index);
        EXPECT_EQ(Tree(w->foldersTree->GetRoot()), c.tree);
        EXPECT_EQ(Top(), static_cast<ZuControl*>(w.get())) << "a dialog stayed open";
    }
}

TEST_F(PresetCommands, TheQuestionsAndPromptsSayWhatTheyDo) {
    Write(kFixture);
    auto w = Open();
    Choose(*w, {"B"}, 0);
    std::string replace, remove, folderPrompt, folderText, renamePrompt, renameText, removeFolder;
    AnswerQuestion(false, &replace);
    w->OnReplacePreset(nullptr);
    AnswerQuestion(false, &remove);
    w->OnDeletePreset(nullptr);
    AnswerName("", false, &folderPrompt, &folderText);
    w->OnNewFolder(nullptr);
    AnswerName("", false, &renamePrompt, &renameText);
    w->OnRenameFolder(nullptr);
    AnswerQuestion(false, &removeFolder);
    w->OnDeleteFolder(nullptr);
    EXPECT_EQ(replace, "Are you sure you want to replace selected preset?");
    EXPECT_EQ(remove, "Are you sure you want to delete selected preset?");
    EXPECT_EQ(folderPrompt, "Enter name of the new folder");
    EXPECT_EQ(folderText, "New folder ");
    EXPECT_EQ(renamePrompt, "Enter new name of the folder");
    EXPECT_EQ(renameText, "B");
    EXPECT_EQ(removeFolder, "Are you sure you want to delete selected folder including all presets and subfolders?");
    EXPECT_EQ(Shape(w.get()), std::string(kFixtureShape) + "\nsame");
}

// Add proposes the next number; a cancelled name adds nothing and writes nothing; an empty
// name is asked again; a confirmed one is packed, saved, made current and closes the window.
TEST_F(PresetCommands, AddAsksTheNameOfTheNextPresetAndCancelChangesNothing) {
    Write(kFixture);
    { auto opened = Open(); } // the file packed once
    const std::string before = ZuTest::ReadFile(path);
    auto w = Open();
    Choose(*w, {}, -1);
    std::string prompt, initial;
    AnswerName("ignored", false, &prompt, &initial);
    w->OnAddPreset(nullptr);
    EXPECT_EQ(prompt, "Enter name of the new preset");
    EXPECT_EQ(initial, "Preset 4");
    EXPECT_EQ(ZuTest::ReadFile(path), before);
    EXPECT_EQ(w->document.GetChildCount(), 5);
    EXPECT_EQ(w->modalResult, 0);

    // Nothing can be empty; the second prompt starts empty.
    std::string again;
    AnswerName("", true);
    AnswerName("Mine", true, nullptr, &again);
    Choose(*w, {"C"}, -1);
    w->OnAddPreset(nullptr);
    EXPECT_EQ(again, "");
    EXPECT_EQ(Shape(w.get()), "p0*0 p1*1 p2*2 D(B)[b0*b D(B1)[b10*c]] D(C)[c0*d Mine*new]\nsame");
    EXPECT_EQ(w->modalResult, 2);
    EXPECT_EQ(manager.currentIndex, 6);
}

// The owner's store throws: Add leaves nothing behind; Replace keeps the preset as it was, so
// the next save cannot write a preset without its settings.
TEST_F(PresetCommands, AStoreThatThrowsLosesNothing) {
    Write(kFixture);
    auto w = Open();
    Choose(*w, {}, 1);
    target.fail = true;
    std::string addError, replaceError;
    AnswerName("Mine", true);
    AnswerError(&addError);
    w->OnAddPreset(nullptr);
    AnswerQuestion(true);
    AnswerError(&replaceError);
    w->OnReplacePreset(nullptr);
    EXPECT_EQ(addError, "The owner could not store.");
    EXPECT_EQ(replaceError, "The owner could not store.");
    EXPECT_EQ(w->modalResult, 0);
    // The next good save writes the document, whose p1 kept its packed settings.
    target.fail = false;
    target.value = "ok";
    AnswerName("Next", true);
    w->OnAddPreset(nullptr);
    EXPECT_EQ(Shape(w.get()), "p0*0 p1*1 p2*2 D(B)[b0*b D(B1)[b10*c]] D(C)[c0*d] Next*ok\nsame");
}

// Owners that keep no names store at once and close the window.
TEST_F(PresetCommands, OwnersWithoutNamesStoreAtOnce) {
    struct Case {
        const char* name;
        std::function<ZuPresetManagerWindowSide*()> make;
        const char* attribute;
        std::function<ZuControl*()> carrier;
        std::vector<std::string> buttons; // the carrier's caption, from the first preset button on
    };
    std::unique_ptr<ZuColorEditor> colour;
    std::unique_ptr<ZuBaseStyleConfiguration> configuration;
    const Case cases[] = {
        {"colour editor",
         [&] {
             colour = std::make_unique<ZuColorEditor>(owner.get(), ZuString("colour"));
             return &colour->presets;
         },
         "value", [&]() -> ZuControl* { return colour.get(); },
         {"Random", "presetbutton", "presetprevious", "presetnext"}},
        {"style configuration",
         [&] {
             configuration = std::make_unique<ZuBaseStyleConfiguration>(owner.get(), &style, false);
             return &configuration->presets;
         },
         "value0", [&]() -> ZuControl* { return configuration.get(); },
         {"presetbutton", "presetprevious", "presetnext"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZuPresetManagerWindowSide* side = c.make();
        // Random, where there is one, comes before the three.
        std::vector<std::string> names;
        bool from = false;
        for (ZuCaptionButton* b : c.carrier()->captionButtons) {
            const std::string n = Utf8(b->name);
            from = from || n == "Random" || n == "presetbutton";
            if (from) names.push_back(n);
        }
        EXPECT_EQ(names, c.buttons);
        const std::string file = Utf8(side->GetPresetsFilePath());
        fs::remove(file);
        ZuPresetWindow w(*side, owner.get());
        w.SetFlag(ZuControlFlag::AutoSaveState, false);
        w.ShowModalNoWait(owner.get());
        w.OnAddPreset(nullptr);
        ZuEventProcessor::Global().Process();
        EXPECT_EQ(Top(), static_cast<ZuControl*>(&w)) << "no prompt";
        EXPECT_EQ(w.modalResult, 2);
        ZuXMLItem saved;
        saved.LoadFromFile(ZuString::FromUTF8(file.c_str()));
        ASSERT_EQ(saved.GetChildCount(), 1);
        EXPECT_FALSE(saved.GetChild(0)->HasAttribute("name"));
        EXPECT_TRUE(saved.GetChild(0)->HasAttribute(c.attribute));
        EXPECT_EQ(side->GetPresetIndex(), 0);
    }
}

// A file the window cannot replace: the box tells the file's message; the tree and the list
// follow the document all the same, and the next save that works writes every change.
TEST_F(PresetCommands, AFailedSaveKeepsTheDisplayInStepWithTheDocument) {
    Write(kFixture);
    auto w = Open();
    const std::string aside = path + ".kept";
    fs::rename(path, aside);
    fs::create_directories(path + "/inside");
    std::string deleteError, folderError;
    Choose(*w, {}, 0);
    AnswerQuestion(true);
    AnswerError(&deleteError);
    w->OnDeletePreset(nullptr);
    EXPECT_NE(deleteError.find(path), std::string::npos) << deleteError;
    EXPECT_EQ(Rows(*w), (std::vector<std::string>{"p1", "p2"}));
    Choose(*w, {"B"}, -1);
    AnswerQuestion(true);
    AnswerError(&folderError);
    w->OnDeleteFolder(nullptr);
    EXPECT_NE(folderError.find(path), std::string::npos) << folderError;
    EXPECT_EQ(Selected(*w), "root");
    EXPECT_EQ(Tree(w->foldersTree->GetRoot()), "C+");
    fs::remove_all(path);
    fs::rename(aside, path);
    AnswerName("x", true);
    Choose(*w, {"C"}, -1);
    w->OnNewFolder(nullptr);
    EXPECT_EQ(Shape(w.get()), "p1*1 p2*2 D(C)[c0*d D(x)[]]\nsame");
}

// Export writes the selected folder's element as the document's root, indented "utf-8" XML;
// the root folder gives the preset file's root with its attributes.
TEST_F(PresetCommands, ExportWritesTheSelectedFolderWithItsAttributes) {
    Write(kFixture);
    auto w = Open();
    struct Case {
        std::vector<std::string> folder;
        const char* file;
        const char* root;
        const char* shape;
    };
    const Case cases[] = {
        {{}, "all", "Testpresets ExchangeIndex=3 LastOnlineExchange=2026-01-02 03:04:05", kFixtureShape},
        {{"B"}, "b", "Directory Name=B", "b0*b D(B1)[b10*c]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Choose(*w, c.folder, -1);
        std::string title;
        AnswerFile(c.file, &title);
        w->ExportPresetDirectory();
        EXPECT_EQ(title, "Export preset directory");
        const std::string out = (folder / (std::string(c.file) + ".zupresets")).string();
        ZuTest::RunCommand("xmllint --noout " + ZuTest::ShellQuote(out));
        const std::string text = ZuTest::ReadFile(out);
        EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>", 0), 0u) << text;
        EXPECT_NE(text.find("\n\t<preset"), std::string::npos) << "indented";
        std::string read = ZuTest::RunPython(std::string(kShape) + R"(
print(root.tag, ' '.join('%s=%s' % kv for kv in sorted(root.attrib.items())))
)",
                                             out + "\n");
        EXPECT_EQ(read, std::string(c.shape) + "\n" + c.root + "\n");
    }
    EXPECT_EQ(Shape(w.get()), std::string(kFixtureShape) + "\nsame");
    EXPECT_EQ(Top(), static_cast<ZuControl*>(w.get()));
}

// A folder exported from B and imported into C: C keeps its name, holds B's content, the
// unpacked preset of the file is packed, and the tree is built again from the root, every
// folder open, the root selected. The import dialog opens where the export left off.
TEST_F(PresetCommands, ImportReplacesTheFolderContentAndRebuildsTheTree) {
    Write(kFixture);
    auto w = Open();
    Choose(*w, {"B"}, -1);
    AnswerFile("b");
    w->ExportPresetDirectory();
    const std::string exported = (folder / "b.zupresets").string();
    // One more preset, unpacked, and a folder closed in the window.
    std::string text = ZuTest::ReadFile(exported);
    text.replace(text.find("</Directory>\n"), 0, "<preset name=\"u\" v=\"plain\"/>");
    ZuTest::WriteFile(exported, text);
    w->foldersTree->ToggleOpen(w->foldersTree->GetRoot()->GetChild(0));

    Choose(*w, {"C"}, 0);
    std::string title, seen, question;
    AnswerFile("b.zupresets", &title, &seen);
    AnswerQuestion(true, &question);
    w->ImportPresetDirectory();
    EXPECT_EQ(title, "Import preset directory");
    EXPECT_EQ(seen, folder.string() + "|b.zupresets");
    EXPECT_EQ(question, "This function will replace remove all presets in selected directory and replace them with "
                        "presets loaded from the file. Are you sure you want to continue?");
    EXPECT_EQ(Shape(w.get()), "p0*0 p1*1 p2*2 D(B)[b0*b D(B1)[b10*c]] D(C)[b0*b D(B1)[b10*c u*plain]]\nsame");
    EXPECT_EQ(Tree(w->foldersTree->GetRoot()), "B+(B1+) C+(B1+)");
    EXPECT_EQ(Selected(*w), "root");
    EXPECT_EQ(Rows(*w), (std::vector<std::string>{"p0", "p1", "p2"}));
    EXPECT_EQ(w->treeRoot, w->foldersTree->GetRoot());

    // Into the root: every preset and folder of the file is replaced.
    AnswerFile("b.zupresets");
    AnswerQuestion(true);
    w->ImportPresetDirectory();
    EXPECT_EQ(Shape(w.get()), "b0*b D(B1)[b10*c u*plain]\nsame");
    EXPECT_EQ(Tree(w->foldersTree->GetRoot()), "B1+");
}

// Files the import refuses, and answers that stop it: the preset file and the window stay as
// they were, and a window opens on the file afterwards.
TEST_F(PresetCommands, ImportRefusesBadFilesAndStopsWhenAsked) {
    struct Case {
        const char* name;
        const char* content; // null: no such file
        bool cancel;         // the file dialog cancelled
        bool answer;         // the question's answer, when it is asked
        const char* error;   // the box's text, empty for none
    };
    const Case cases[] = {
        {"not XML", "<Directory Name=\"x\"><preset name=\"a\"", false, true, "parse"},
        {"a nameless folder", "<x><preset name=\"a\"/><Directory><preset name=\"b\"/></Directory></x>", false, true,
         "Could not find required attribute (Name)."},
        {"a nameless folder deeper", "<x><Directory Name=\"a\"><Directory/></Directory></x>", false, true,
         "Could not find required attribute (Name)."},
        // A name the writer refuses would leave a document that no save can write.
        {"a name no save can write", "<x><preset name=\"a\"><\xED\xB3\xB3/></preset></x>", false, true,
         "XML entity name contains characters that cannot be written."},
        {"answered no", "<x><preset name=\"a\"/></x>", false, false, ""},
        {"dialog cancelled", "<x><preset name=\"a\"/></x>", true, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write(kFixture);
        { auto packed = Open(); }
        const std::string before = ZuTest::ReadFile(path);
        auto w = Open();
        Choose(*w, {"B"}, 0);
        ZuTest::WriteFile((folder / "in.zupresets").string(), c.content);
        AnswerFile(c.cancel ? "" : "in.zupresets");
        std::string error, question;
        if (*c.error) AnswerError(&error);
        else if (!c.cancel) AnswerQuestion(c.answer, &question);
        w->ImportPresetDirectory();
        ZuEventProcessor::Global().Process();
        if (std::string(c.error) == "parse") EXPECT_FALSE(error.empty());
        else EXPECT_EQ(error, c.error);
        EXPECT_EQ(question.empty(), *c.error || c.cancel);
        EXPECT_EQ(ZuTest::ReadFile(path), before);
        EXPECT_EQ(Shape(w.get()), std::string(kFixtureShape) + "\nsame");
        EXPECT_EQ(Selected(*w), "B");
        EXPECT_EQ(Rows(*w), std::vector<std::string>{"b0"});
        EXPECT_EQ(Top(), static_cast<ZuControl*>(w.get()));
        w.reset();
        EXPECT_NO_THROW(Open());
    }
}

// The menu lists the root's presets only, then "Edit" and "Close"; a preset row applies it,
// "Edit" asks for the window, "Close" or a click outside answer false.
TEST_F(PresetCommands, ThePresetMenuListsTheRootPresets) {
    Write("<Testpresets><preset name=\"a\" v=\"1\"/><preset name=\"\" v=\"2\"/><Directory Name=\"D\">"
          "<preset name=\"d0\"/><preset name=\"d1\"/><preset name=\"d2\"/><preset name=\"d3\"/><preset name=\"d4\"/>"
          "</Directory></Testpresets>");
    struct Case {
        int32_t row; // -1: the focus goes elsewhere
        bool answer;
        std::vector<std::string> loaded;
    };
    const Case cases[] = {{1, false, {"2"}}, {2, true, {}}, {3, false, {}}, {-1, false, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        target.loaded.clear();
        std::vector<std::string> rows;
        std::vector<int32_t> values;
        Step([&] {
            auto* menu = dynamic_cast<ZuMenu*>(Top());
            ASSERT_NE(menu, nullptr);
            for (int32_t i = 0; i < menu->GetItemCount(); ++i) {
                rows.push_back(Utf8(menu->GetItem(i)->content.GetText()));
                values.push_back(menu->GetItem(i)->value);
            }
            if (c.row < 0) {
                ws.InjectFocus(menu, false, owner.get());
                return;
            }
            menu->current = c.row;
            ws.InjectKey(menu, ZuMessageCode::KeyDown, 13);
        });
        const bool answer =
            ZuPresetWindow::ShowPresetMenu(manager, owner.get(), ZuString("edit help"), ZuString("close help"));
        EXPECT_EQ(answer, c.answer);
        // "Edit" and "Close" are title-and-info rows of markup.
        ASSERT_EQ(rows.size(), 4u);
        EXPECT_EQ(rows[0], "a");
        EXPECT_EQ(rows[1], "Unnamed preset");
        EXPECT_EQ(values, (std::vector<int32_t>{0, 1, 100000, -1}));
        EXPECT_EQ(target.loaded, c.loaded);
    }
    // Without a file the window opens at once.
    fs::remove(path);
    EXPECT_TRUE(ZuPresetWindow::ShowPresetMenu(manager, owner.get(), ZuString(), ZuString()));
}

// The name question, straight: replace asks nothing; without a window side nothing is named.
TEST_F(PresetCommands, TheNameQuestionKeepsReplacedNames) {
    ZuXMLItem preset(ZuString("preset"));
    preset.SetAttribute(ZuString("name"), ZuString("kept"));
    EXPECT_TRUE(ZuPresetManagerBase::AskNewPresetName(&preset, 9, owner.get(), true));
    EXPECT_EQ(Utf8(preset.GetAttributeOrEmpty("name")), "kept");
    EXPECT_EQ(Top(), static_cast<ZuControl*>(owner.get()));
    ZuGetPresetWindowServices().askText = nullptr;
    EXPECT_FALSE(ZuPresetManagerBase::AskNewPresetName(&preset, 9, owner.get(), false));
    ZuPresetWindow::Install();
    std::string initial;
    AnswerName("n", true, nullptr, &initial);
    EXPECT_TRUE(ZuPresetManagerBase::AskNewPresetName(&preset, 0, owner.get(), false));
    EXPECT_EQ(initial, "Preset 1");
    EXPECT_EQ(Utf8(preset.GetAttributeOrEmpty("name")), "n");
}

// The caption buttons: the Presets button becomes the manager's; with the menu flag it shows
// the menu, and "Edit" there opens the window.
TEST_F(PresetCommands, CaptionButtonsBelongToTheManager) {
    Write("<Testpresets><preset name=\"a\" v=\"1\"/></Testpresets>");
    ZuControl carrier(owner.get(), ZuString("carrier"));
    ZuCaptionButton* presets = CreatePresetButtons(manager, &carrier, false, true);
    EXPECT_EQ(manager.presetsButton, static_cast<ZuObject*>(presets));
    EXPECT_TRUE(presets->content.GetText().IsEmpty());
    Step([&] {
        auto* menu = dynamic_cast<ZuMenu*>(Top());
        ASSERT_NE(menu, nullptr);
        menu->current = 1;
        ws.InjectKey(menu, ZuMessageCode::KeyDown, 13);
    });
    presets->itemEvent.Send(ZuOnItemParams<ZuCaptionButton*>{nullptr, presets, presets});
    EXPECT_NE(dynamic_cast<ZuPresetWindow*>(manager.presetWindow), nullptr);

    // A file the window cannot show ends the click at its guard: no window, nothing thrown.
    Write("<Testpresets><Directory><preset name=\"a\"/></Directory></Testpresets>");
    ZuObject* before = manager.presetWindow;
    ZuCaptionButton* plain = CreatePresetButtons(manager, &carrier);
    EXPECT_NO_THROW(plain->itemEvent.Send(ZuOnItemParams<ZuCaptionButton*>{nullptr, plain, plain}));
    EXPECT_EQ(manager.presetWindow, before);
    ZuOnClickParams click{&ZuEventProcessor::Global(), owner.get(), 0, 0};
    EXPECT_NO_THROW(manager.OnPresetsButton(&click));
    EXPECT_EQ(manager.presetWindow, before);
}
