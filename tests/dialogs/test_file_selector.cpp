// The file selector over real temporary folders: listing the selected folder, the folder and
// file buttons, the folder actions through the real prompt and boxes (plain names only, never
// the root), a drive that is not ready, the filter change, the saved state read back by
// ElementTree, the events and the element.
#include "dialogs/ZuFileSelector.h"

#include "core/ZuEventProcessor.h"
#include "core/system/ZuFileSystem.h"
#include "core/system/ZuSystem.h"
#include "dialogs/ZuDirectoryTreeControl.h"
#include "dialogs/ZuEditTextDialog.h"
#include "dialogs/ZuFileListBox.h"
#include "dialogs/ZuFileTypeList.h"
#include "dialogs/ZuMessageDialogWindow.h"
#include "gui/widgets/ZuContentControls.h"
#include "gui/widgets/buttons/ZuButton.h"
#include "gui/widgets/edit/ZuEdit.h"
#include "gui/widgets/tabs/ZuSplitter.h"
#include "gui/xml/ZuXmlLoader.h"
#include "io/xml/ZuXMLItem.h"
#include "tests/dialogs/support/DialogGui.h"

#include "ZuExceptionTestSupport.h"
#include "ZuStringTestSupport.h"
#include "ZuTestSupport.h"

#include <filesystem>
#include <string>
#include <vector>

using ZuTest::Utf8;
using namespace ZuDialogTest;
namespace fs = std::filesystem;

namespace {

// Builds a ZuFileSelector over a temporary folder or the whole file system and checks that its
// tree, its list and the disk agree after each action. A selection in the tree decides what the
// list shows, and both report through the selector's four events, which Heard writes into one log
// in the order they arrive. Make builds the selector and connects that log; a test that needs a
// second selector deletes the first before calling it again. Folder actions open modal windows, so
// their answers are queued before the action starts.
constexpr int32_t kReturn = 13;
using Strings = std::vector<std::string>;

// Events that are sent land in the log at once, posted ones only when the event processor runs.
// The log therefore shows the order of delivery, which can differ from the order in which things
// were triggered.
class Heard : public ZuEventTarget {
public:
    void OnDirectory(ZuOnNotifyParams*) { log += "directory "; }
    void OnChange(ZuOnNotifyParams*) { log += "change "; }
    void OnClick(ZuOnNotifyParams*) { log += "click "; }
    void OnChoice(ZuOnNotifyParams*) { log += "choice "; }
    // Runs the event processor first, so posted events are included, and leaves the log empty for
    // the next check.
    std::string Take() {
        ZuEventProcessor::Global().Process();
        std::string out;
        out.swap(log);
        return out;
    }
    std::string log;
};

// Kept at namespace scope because the hook that reads it is a lambda without captures. It has to
// be set before the hook is installed.
std::string notReadyPath;

class FileSelector : public DialogGui {
protected:
    FileSelector() { base = fs::path(temp.Path("x")).parent_path(); }
    // The hook is shared by the whole process. Clearing it here also covers a test that stops at a
    // failed assertion, so later tests do not find their volumes missing.
    ~FileSelector() override { ZuFileSystem::SetVolumeReadyHook(nullptr); }
    // The selector becomes the owner's client control and the window gets a fixed size, so tree
    // and list are laid out in a window of known size. The selector member always points to the
    // latest one made.
    ZuFileSelector* Make(const std::string& root, const ZuFileTypeList* types = nullptr,
                         uint8_t flags = ZuFileSelector::Standard) {
        selector = new ZuFileSelector(owner.get(), ZuString("selector"), Text(root), types, flags);
        owner->SetClientControl(selector);
        owner->SetWindowRect(ZuRect(100, 50, 700, 450));
        selector->directoryEvent.Connect(&heard, &Heard::OnDirectory);
        selector->changeEvent.Connect(&heard, &Heard::OnChange);
        selector->fileClickEvent.Connect(&heard, &Heard::OnClick);
        selector->fileChoiceEvent.Connect(&heard, &Heard::OnChoice);
        return selector;
    }
    ZuFileSelector* Make() { return Make(base.string()); }
    // Creates missing parents as well: Dir("a/old") makes both a and a/old.
    void Dir(const std::string& relative) { fs::create_directories(base / relative); }
    void Touch(const std::string& relative) { ZuTest::WriteFile((base / relative).string(), "x"); }
    Strings Rows() {
        Strings out;
        for (int32_t i = 0; i < selector->list->GetItemCount(); ++i)
            out.push_back(Utf8(selector->list->GetItem(i)->displayText));
        return out;
    }
    // Runs a folder action that prompts, typing text; the error box's text when one came.
    std::string Answer(void (ZuDirectoryTreeControl::*action)(ZuOnClickParams*), const std::u16string& text,
                       std::string* prompt = nullptr) {
        // The action is called directly with null click parameters, the way it would run without a
        // button.
        ZuDirectoryTreeControl* t = selector->tree;
        return AnswerPrompt([t, action] { (t->*action)(nullptr); }, text, prompt);
    }
    std::string Selected() { return Utf8(selector->GetRelativeDirectory()); }

    ZuTest::TempDir temp;
    fs::path base;
    ZuFileSelector* selector = nullptr;
    Heard heard;
};

} // namespace

TEST_F(FileSelector, SelectingAFolderListsItsFilesAndAnnouncesIt) {
    Dir("music/sub");
    for (const char* name : {"music/b.txt", "music/A.txt", "music/c.txt"}) Touch(name);
    Make();
    EXPECT_EQ(selector->list->GetItemCount(), 0) << "nothing selected yet";
    auto* tree = selector->tree;
    // With true the selection is announced, and the two events arrive in the next Take; further
    // down the same call with false selects silently.
    tree->SetSelectedItem(tree->FindItemByPath(ZuString("music"), false), true);
    EXPECT_EQ(heard.Take(), "directory change ");
    EXPECT_EQ(Rows(), (Strings{"A.txt", "b.txt", "c.txt"}));
    EXPECT_EQ(Utf8(selector->GetDirectory()), (base / "music").string());
    EXPECT_EQ(Selected(), "music");
    EXPECT_EQ(Utf8(selector->GetRootPath()), base.string());
    // The list's own selection is the selector's change; a double click on a row its choice.
    selector->list->SetSelected(1, true);
    EXPECT_EQ(heard.Take(), "change ");
    EXPECT_EQ(Utf8(selector->GetSelectedFileName()), "b.txt");
    // The double click is sent first, yet the log starts with "click": the choice it causes waits
    // in the queue until Take runs the processor.
    selector->list->leftDoubleClickEvent.Send(ZuOnClickParams{nullptr, selector->list, 0, 0});
    selector->list->leftClickEvent.Send(ZuOnClickParams{nullptr, selector->list, 0, 0});
    // The click is raised as it came (sent here), the choice posted.
    EXPECT_EQ(heard.Take(), "click choice ");
    // A folder that went away answers as a volume that is not ready: nothing shown, no box.
    tree->SetSelectedItem(tree->FindItemByPath(ZuString("music/sub"), false), false);
    fs::remove_all(base / "music/sub");
    // The folder is still selected in the tree but gone from the disk, so reading it again has to
    // end in an empty, disabled list and not in an error box.
    selector->Refresh(ZuString());
    EXPECT_EQ(selector->list->GetItemCount(), 0);
    EXPECT_FALSE(selector->list->IsEnabled());
    EXPECT_EQ(Top(), owner.get()) << "no box";
}

TEST_F(FileSelector, ButtonRowsFollowTheRootPath) {
    const Strings folderButtons{"create", "rename", "delete"};
    const Strings placeButtons{"0", "1", "2", "3", "Drives"};
    // The buttons for creating, renaming and deleting folders exist in both passes; the place
    // buttons belong only to a tree over the whole file system.
    for (bool whole : {false, true}) {
        SCOPED_TRACE(whole ? "the whole file system" : "a folder");
        Make(whole ? "" : base.string());
        for (const std::string& id : folderButtons) EXPECT_NE(Find(selector, id.c_str()), nullptr) << id;
        Strings captions;
        // With a folder as root, Find returns null for these ids, the cast passes the null on, and
        // captions stays empty.
        for (const std::string& id : placeButtons)
            if (auto* b = dynamic_cast<ZuButton*>(Find(selector->tree, id.c_str())))
                captions.push_back(Utf8(b->GetContent().GetText()));
        EXPECT_EQ(captions, whole ? (Strings{"Root", "Documents", "Home", "Desktop", "Drives"}) : Strings{});
        for (const char* id : {"rename", "delete"}) EXPECT_NE(Find(selector->list, id), nullptr) << id;
        EXPECT_NE(selector->splitter, nullptr);
        // The next pass builds its own selector, so this one has to leave the owner first.
        delete selector;
    }
    // "Documents" roots the tree at the user's documents, "Root" goes back to the drives.
    const std::string home = ::getenv("HOME");
    // The documents folder goes again with the test when the test made it: a later test
    // finds the home it had.
    struct Made {
        std::string path;
        // Must be read before create_directories runs below. Read later it would be true in every
        // case, and a Documents folder made by this test would stay behind.
        bool existed;
        ~Made() {
            // With an error code, remove_all reports a failure here and does not throw it out of
            // the destructor.
            std::error_code ec;
            if (existed) fs::remove_all(path + "/letters", ec);
            else fs::remove_all(path, ec);
        }
    } made{home + "/Documents", fs::exists(home + "/Documents")};
    fs::create_directories(home + "/Documents/letters");
    Make("");
    auto* documents = dynamic_cast<ZuButton*>(Find(selector->tree, "1"));
    ASSERT_NE(documents, nullptr);
    // The click is handled when the processor runs, so the root path is compared only after
    // Process.
    documents->Click(0, 0);
    ZuEventProcessor::Global().Process();
    EXPECT_EQ(Utf8(selector->GetRootPath()), home + "/Documents");
    dynamic_cast<ZuButton*>(Find(selector->tree, "0"))->Click(0, 0);
    ZuEventProcessor::Global().Process();
    EXPECT_EQ(Utf8(selector->GetRootPath()), "");
}

TEST_F(FileSelector, FileIconsAndTheNoSplitterForm) {
    ZuFileTypeList one, two;
    one.Add(ZuString("Bands"), ZuString("zueqb"));
    two.Add(ZuString("Texts"), ZuString("txt;zueqb"));
    // Icons are left out only when the types have one extension in total and FileIcons is not set.
    // The list two holds a single type, but with two extensions, so it does show icons.
    struct Case {
        const ZuFileTypeList* types;
        uint8_t flags;
        bool icons;
    } cases[] = {{&one, ZuFileSelector::Standard, false},
                 {&two, ZuFileSelector::Standard, true},
                 {nullptr, ZuFileSelector::Standard, true},
                 {&one, ZuFileSelector::FileIcons, true}};
    for (const Case& c : cases) {
        Make(base.string(), c.types, c.flags);
        EXPECT_EQ(selector->list->ShowsIcons(), c.icons);
        delete selector;
    }
    Make(base.string(), nullptr, ZuFileSelector::NoSplitter | ZuFileSelector::Captions);
    EXPECT_EQ(selector->splitter, nullptr);
    // Without a splitter the tree still exists but is hidden, and the list alone fills the
    // selector.
    EXPECT_FALSE(selector->tree->GetFlag(ZuControlFlag::Visible));
    EXPECT_EQ(selector->clientControl, selector->list);
    EXPECT_EQ(Utf8(selector->list->captionText), "Available files");
    EXPECT_EQ(Utf8(selector->tree->captionText), "Directory tree");
}

TEST_F(FileSelector, CreateTrimsChecksTheNameAndSelectsTheNewFolder) {
    Dir("a");
    Make();
    selector->SetPath(ZuString("a"), ZuString());
    // Drops whatever is still waiting, so the events checked below belong to the new folder alone.
    heard.Take();
    std::string prompt;
    EXPECT_EQ(Answer(&ZuDirectoryTreeControl::OnCreateFolder, u"  new one  ", &prompt), "");
    EXPECT_EQ(prompt, "Enter new directory name");
    EXPECT_TRUE(fs::is_directory(base / "a/new one"));
    // The new folder is made inside the selected one, and the selection moves down to it.
    EXPECT_EQ(Selected(), "a/new one");
    EXPECT_EQ(heard.Take(), "directory change ") << "the new folder's selection is posted";
    EXPECT_EQ(Utf8(selector->list->GetPath()), (base / "a/new one").string());
    // Names that are no plain name of the folder shown.
    selector->SetPath(ZuString("a"), ZuString());
    // Blanks are trimmed before the check, so "   " is refused just like an empty name. A refused
    // name leaves the selection on "a", which lets each round start from the same folder.
    for (const char16_t* name : {u"../x", u"b/c", u"", u"   ", u".", u".."}) {
        SCOPED_TRACE(Utf8(ZuString(name)));
        const std::string error = Answer(&ZuDirectoryTreeControl::OnCreateFolder, name);
        EXPECT_EQ(error.rfind("Invalid name \"", 0), 0u) << error;
        EXPECT_EQ(Selected(), "a");
    }
    // Started from a, "../x" would have ended up as x in the base folder, and "b/c" would have
    // needed a/b.
    EXPECT_FALSE(fs::exists(base / "x"));
    EXPECT_FALSE(fs::exists(base / "a/b"));
    // Listing the folder proves that no other entry was made under any name, which checks on
    // single paths could not show.
    Strings inA;
    for (const auto& e : fs::directory_iterator(base / "a")) inA.push_back(e.path().filename().string());
    EXPECT_EQ(inA, (Strings{"new one"}));
    // A name that is already a file: the system's error, then the folder is read again.
    Touch("a/taken");
    const std::string error = Answer(&ZuDirectoryTreeControl::OnCreateFolder, u"taken");
    EXPECT_NE(error.find("taken"), std::string::npos) << error;
    EXPECT_EQ(Selected(), "a");
}

TEST_F(FileSelector, FolderActionsNeedAFolderBelowTheRoot) {
    Dir("a");
    Make();
    // Nothing selected, then the root itself: no window opens and nothing changes.
    for (int pass = 0; pass < 2; ++pass) {
        // No answers are queued, so each action has to return without opening a window. The first
        // pass has nothing selected, the second the root, chosen at the end of the first.
        selector->tree->OnCreateFolder();
        selector->tree->OnRenameFolder();
        selector->tree->OnDeleteFolder();
        EXPECT_EQ(Top(), owner.get());
        EXPECT_TRUE(fs::is_directory(base));
        EXPECT_TRUE(fs::is_directory(base / "a"));
        selector->tree->SetSelectedItem(selector->tree->GetRoot(), false);
    }
    // The drive "/" below the empty root is the whole file system: never deleted or renamed.
    delete selector;
    Make("");
    selector->SetPath(ZuString("/"), ZuString());
    // The actions below are called on the real file system. If anything other than "/" were
    // selected, the assertion ends the test before they run.
    ASSERT_EQ(Utf8(selector->GetDirectory()), "/");
    selector->tree->OnDeleteFolder();
    selector->tree->OnRenameFolder();
    EXPECT_EQ(Top(), owner.get());
}

TEST_F(FileSelector, RenameFolder) {
    Dir("a/old");
    Dir("a/other");
    Touch("a/old/f1");
    Touch("a/old/f2");
    Make();
    // f2 is the second file, so a list that fell back to its first row after the rename would show
    // f1 and fail the check.
    selector->SetPath(ZuString("a/old"), ZuString("f2"));
    std::string prompt;
    EXPECT_EQ(Answer(&ZuDirectoryTreeControl::OnRenameFolder, u" fresh ", &prompt), "");
    // The prompt names the folder itself and not its path from the root.
    EXPECT_EQ(prompt, "Rename directory \"old\" to");
    EXPECT_TRUE(fs::is_directory(base / "a/fresh"));
    EXPECT_FALSE(fs::exists(base / "a/old"));
    EXPECT_EQ(Selected(), "a/fresh");
    // The list follows the folder's new name and keeps its file.
    EXPECT_EQ(Utf8(selector->list->GetPath()), (base / "a/fresh").string());
    EXPECT_EQ(Utf8(selector->GetSelectedFileName()), "f2");
    // Onto an existing folder: the system's error, the name stays.
    std::string error = Answer(&ZuDirectoryTreeControl::OnRenameFolder, u"other");
    EXPECT_EQ(error.rfind("Could not rename", 0), 0u) << error;
    EXPECT_EQ(Selected(), "a/fresh");
    // These names fail the check before the file system is asked, which the different start of the
    // message shows.
    for (const char16_t* name : {u"../out", u"x/y", u""}) {
        error = Answer(&ZuDirectoryTreeControl::OnRenameFolder, name);
        EXPECT_EQ(error.rfind("Invalid name \"", 0), 0u) << error;
    }
    EXPECT_TRUE(fs::is_directory(base / "a/fresh"));
    // The folder lies in a, so "../out" would have moved it out of a, into the base folder.
    EXPECT_FALSE(fs::exists(base / "out"));
}

TEST_F(FileSelector, DeleteAsksRemovesTheTreeButNotThroughLinks) {
    ZuTest::TempDir outside;
    ZuTest::WriteFile(outside.Path("keep.txt"), "x");
    Dir("a");
    Dir("b/inner");
    Touch("a/in-a.txt");
    // The link sits two levels down, so the recursive delete reaches it on its way and must remove
    // the link without entering the folder behind it.
    fs::create_directory_symlink(fs::path(outside.Path("")), base / "b/inner/link");
    Make();
    selector->SetPath(ZuString("b"), ZuString());
    std::string question;
    // First a refusal, which must leave the tree on the disk, then the consent that removes it.
    for (bool yes : {false, true}) {
        StepAnswerBox(yes ? 0 : 1, &question);
        selector->tree->OnDeleteFolder();
        EXPECT_EQ(fs::exists(base / "b"), !yes);
    }
    EXPECT_EQ(question, "Are you sure you want to delete directory \"b\" and all subdirectories?");
    EXPECT_TRUE(fs::exists(outside.Path("keep.txt")));
    heard.Take();
    // The row above took the selection, and the list shows it.
    EXPECT_EQ(Selected(), "a");
    EXPECT_EQ(Rows(), (Strings{"in-a.txt"}));
}

TEST_F(FileSelector, SetPathTakesTheNearestFolderAndAVolumeNotReadyShowsNothing) {
    Dir("x/y");
    Touch("x/in-x.txt");
    Touch("x/y/in-y.txt");
    Make();
    // x/missing does not exist, so the path is followed as far as x, and the file name is then
    // looked up there.
    selector->SetPath(ZuString("x/missing"), ZuString("in-x.txt"));
    EXPECT_EQ(Selected(), "x");
    EXPECT_EQ(Rows(), (Strings{"in-x.txt"}));
    EXPECT_EQ(Utf8(selector->GetSelectedFileName()), "in-x.txt");
    EXPECT_EQ(heard.Take(), "") << "SetPath posts nothing";
    // Everything below x/y is on a drive without a medium.
    notReadyPath = (base / "x/y").string();
    // Reports as not ready each path that starts with the text of notReadyPath, the folder itself
    // included, and everything else as ready.
    ZuFileSystem::SetVolumeReadyHook([](const ZuString& path) { return Utf8(path).rfind(notReadyPath, 0) != 0; });
    // The tree still selects the folder; only the list stays empty and disabled.
    selector->SetPath(ZuString("x/y"), ZuString());
    EXPECT_EQ(Selected(), "x/y");
    EXPECT_EQ(selector->list->GetItemCount(), 0);
    EXPECT_FALSE(selector->list->IsEnabled());
    EXPECT_EQ(Top(), owner.get()) << "no box";
    ZuFileSystem::SetVolumeReadyHook(nullptr);
    // Clearing the hook changes nothing on screen by itself; the list comes back when it is read
    // again.
    selector->Refresh(ZuString());
    EXPECT_TRUE(selector->list->IsEnabled());
    EXPECT_EQ(Rows(), (Strings{"in-y.txt"}));
}

TEST_F(FileSelector, SetFileTypesKeepsTheSelectedFile) {
    for (const char* name : {"a.txt", "b.wav", "c.txt", "d.wav"}) Touch(name);
    ZuFileTypeList text, sound;
    text.Add(ZuString("Text"), ZuString("txt;wav"));
    sound.Add(ZuString("Sound"), ZuString("wav"));
    Make(base.string(), &text);
    // Under the first filter d.wav is row 3 of four. The filter for wav alone leaves two rows and
    // makes it row 1, and dropping the filter brings all four back, so the file can only be kept
    // by name.
    selector->SetPath(ZuString(), ZuString("d.wav"));
    EXPECT_EQ(Utf8(selector->GetSelectedFileName()), "d.wav");
    selector->SetFileTypes(&sound);
    // One extension is left in all, so the rows turn into titles, while the selected file name
    // below keeps its extension.
    EXPECT_EQ(Rows(), (Strings{"b", "d"}));
    EXPECT_EQ(Utf8(selector->GetSelectedFileName()), "d.wav");
    selector->SetFileTypes(nullptr);
    EXPECT_EQ(Utf8(selector->GetSelectedFileName()), "d.wav");
    EXPECT_EQ(selector->list->GetItemCount(), 4);
}

TEST_F(FileSelector, SavedStateComesBackInANewSelector) {
    Dir("one/two");
    Dir("other");
    for (const char* name : {"one/two/a.txt", "one/two/b.txt", "one/two/c.txt"}) Touch(name);
    Make();
    // c.txt is the last of three files, so a new selector that merely took the first row would not
    // pass.
    selector->SetPath(ZuString("one/two"), ZuString("c.txt"));
    ZuXMLItem state(ZuString("state"));
    selector->SaveState(&state);
    // The state file lies in the root folder and not in one/two, so it does not show up among the
    // files listed there.
    const std::string file = temp.Path("state.xml");
    state.SaveToFile(Text(file), false, ZuString("utf-8"));
    // What another XML reader makes of it: the tree's selected path and the list's row.
    const std::string read = ZuTest::RunPython(R"(
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1] if len(sys.argv) > 1 else sys.stdin.readline().strip()).getroot()
tree = root.find('.//DirectoryTree')
print('/'.join(i.get('id') for i in tree.find('selected').findall('item')))
print(root.find('.//FileList') is not None)
)",
                                               file + "\n");
    EXPECT_EQ(read, "one/two\nTrue\n");
    // The first selector is gone before the second is made, so whatever comes back has come
    // through the file.
    delete selector;

    Make();
    ZuXMLItem loaded;
    loaded.LoadFromFile(Text(file));
    selector->LoadState(&loaded);
    // Delivers the events that are still waiting before the selection is compared.
    ZuEventProcessor::Global().Process();
    EXPECT_EQ(Selected(), "one/two");
    EXPECT_EQ(Utf8(selector->GetSelectedFileName()), "c.txt");
    // The relative folder takes a selector of the whole file system back to it as well.
    const ZuString relative = selector->GetDirectory();
    delete selector;
    Make("");
    // The value in relative is the full path from GetDirectory. Under the root of the whole file
    // system it can be passed to SetPath as it is, and GetDirectory and GetRelativeDirectory then
    // return the same text.
    selector->SetPath(relative, ZuString("b.txt"));
    EXPECT_EQ(Utf8(selector->GetDirectory()), (base / "one/two").string());
    EXPECT_EQ(Utf8(selector->GetRelativeDirectory()), (base / "one/two").string());
    EXPECT_EQ(Utf8(selector->GetSelectedFileName()), "b.txt");
}

TEST_F(FileSelector, ElementAndHelp) {
    ZuMessageDialogWindow::InstallSeams(nullptr);
    const auto* creator = ZuControl::ZuXmlLoader::FindCreator(ZuString("FileSelector"));
    ASSERT_NE(creator, nullptr);
    ZuXMLItem element(ZuString("fileselector"));
    creator->Create(owner.get(), &element, false);
    ZuFileSelector* made = nullptr;
    // This test never calls Make, so a ZuFileSelector among the owner's children is the one the
    // creator built.
    for (int32_t i = 0; i < owner->ChildCount(); ++i)
        if (auto* f = dynamic_cast<ZuFileSelector*>(owner->Child(i))) made = f;
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(Utf8(made->GetRootPath()), "");
    EXPECT_TRUE(made->tree->LoadsIcons());
    EXPECT_NE(Find(made, "Drives"), nullptr);
    EXPECT_NE(Find(made->list, "rename"), nullptr);
    EXPECT_EQ(made->tree->minVisibleRows, 4);
    // The selector hands the number on to its list.
    made->SetMinVisibleRows(6);
    EXPECT_EQ(made->list->minVisibleRows, 6);
    EXPECT_TRUE(made->tree->GetFlag(ZuControlFlag::UseParentHelp));
    ZuXMLItem help(ZuString("help"));
    made->GetHelp(&help);
    EXPECT_EQ(Utf8(help.GetAttribute(ZuString("controlname"), ZuString())), "File selector");
    // Only the start of the help text is compared, so the rest of it can change without breaking
    // the test.
    EXPECT_EQ(Utf8(help.GetAttribute(ZuString("control"), ZuString())).rfind("File selector contains a directory tree", 0),
              0u);
}
