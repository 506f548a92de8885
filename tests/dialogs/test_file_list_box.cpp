// The file list box over real temporary folders: the listing and its order against a model
// over os.scandir, the display rule, lookups, the kept row, rename and delete through the
// real prompt and boxes, the saved state and the element.
#include "dialogs/ZuFileListBox.h"

#include "core/ZuEventProcessor.h"
#include "core/system/ZuFileSystem.h"
#include "dialogs/ZuEditTextDialog.h"
#include "dialogs/ZuFileTypeList.h"
#include "dialogs/ZuMessageDialogWindow.h"
#include "gui/widgets/ZuContentControls.h"
#include "gui/widgets/buttons/ZuButton.h"
#include "gui/widgets/edit/ZuEdit.h"
#include "gui/xml/ZuXmlLoader.h"
#include "io/xml/ZuXMLItem.h"
#include "tests/dialogs/support/DialogGui.h"

#include "ZuExceptionTestSupport.h"
#include "ZuStringTestSupport.h"
#include "ZuTestSupport.h"

#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

using ZuTest::Utf8;
using namespace ZuDialogTest;

namespace {

// Puts a ZuFileListBox over a fresh temporary folder and compares the rows it shows, the file it
// has selected and what is on the disk. Tests change the folder first and then list it, because
// the rows do not follow the disk by themselves. Rename and delete open modal windows, so their
// answers are queued before the action is called. Selection events are counted in selections,
// which a test empties with Take before the part it checks.
class FileListBox : public DialogGui {
protected:
    FileListBox() {
        list = new ZuFileListBox(owner.get(), ZuString("files"));
        owner->SetClientControl(list);
        owner->SetWindowRect(ZuRect(100, 50, 700, 450));
        list->SelectionEvent.Connect(&selections, &Selections::OnSelection);
    }
    // The path of an empty name ends in a separator, which is cut off so that Dir() + "/c" has a
    // single slash and compares equal to the paths the list reports.
    std::string Dir() const {
        std::string d = dir.Path("");
        d.pop_back();
        return d;
    }
    void Touch(const std::string& name) { std::ofstream(dir.Path(name)) << "x"; }
    // lstat looks at the entry itself: a link counts as present whatever has become of its target.
    bool OnDisk(const std::string& name) const {
        struct stat st;
        return ::lstat(dir.Path(name).c_str(), &st) == 0;
    }
    // These are the texts on screen, which can lack the extension; tests that need the real name
    // ask GetSelectedFileName.
    std::vector<std::string> Rows() {
        std::vector<std::string> out;
        for (int32_t i = 0; i < list->GetItemCount(); ++i) out.push_back(Utf8(list->GetItem(i)->displayText));
        return out;
    }
    void List(const ZuFileTypeList* types) { list->SetDirectory(Text(Dir()), types); }
    // Renames the current row, typing text into the prompt; the error box's text when one came.
    std::string RenameTo(const std::u16string& text) {
        return AnswerPrompt([&] { list->OnRenameFile(); }, text);
    }

    ZuTest::TempDir dir;
    ZuFileListBox* list = nullptr;
    Selections selections;
};

// The names mix the case of letters and extensions, and include one without a dot and one that
// starts with a dot. The accented name sorts by its base letters, as "ete.wav", so it belongs
// between "d.TXT" and "low.ZUEQB"; a plain byte order would put it last.
TEST_F(FileListBox, ListingMatchesAModelOfTheFilterAndOrder) {
    for (const char* name : {"b.txt", "A.txt", "c.txt", "Band.zueqb", "low.ZUEQB", "with space.wav", "\xc3\xa9t\xc3\xa9.wav",
                             "noext", ".hidden.txt", "d.TXT"})
        Touch(name);
    ::mkdir(dir.Path("folder.txt").c_str(), 0755);
    ::mkdir(dir.Path("outside").c_str(), 0755);
    ::symlink(dir.Path("outside").c_str(), dir.Path("link.txt").c_str());

    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> types;
    } cases[] = {
        {"no types", {}},
        {"one extension", {{"Bands", "zueqb"}}},
        {"two extensions", {{"Text", "txt;zueqb"}}},
        {"two types of one extension", {{"Text", "txt"}, {"Audio", "wav"}}},
        {"a type that accepts all", {{"Bands", "zueqb"}, {"All", ""}}},
    };
    // The model: files only (links to folders are folders), extension after the last dot
    // without ASCII case, one extension in all shows the title, ordered without ASCII case.
    const std::string model = R"(
import os, sys, json
folder, typesJson = sys.stdin.read().split('\n', 1)
types = json.loads(typesJson)
exts = [e for t in types for e in t]
import unicodedata
def base(c): return unicodedata.normalize('NFD', c)[0] if c >= '\xc0' else c
def low(s): return ''.join(base(c).lower() if base(c) < '\x80' else base(c) for c in s)
def ext(n): return n.rsplit('.', 1)[1] if '.' in n else ''
rows = []
for e in os.scandir(folder):
    if e.is_dir(): continue
    if types and not any((not t) or low(ext(e.name)) in [low(x) for x in t] for t in types): continue
    rows.append(e.name.rsplit('.', 1)[0] if len(exts) == 1 and '.' in e.name else e.name)
rows.sort(key=low)
print('\n'.join(rows))
)";
    // What decides between titles and full names is the number of extensions over all types. "one
    // extension" gives the rows Band and low, while two types of one extension each count two and
    // keep full names. The accept-all type adds nothing to the count, so next to Bands the files
    // are all listed, but as titles.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZuFileTypeList types;
        std::string typesJson = "[";
        for (const auto& t : c.types) {
            types.Add(ZuString(t.first), ZuString(t.second));
            std::string e = t.second, json = "[";
            // Splits the extensions at the semicolons into a JSON array. "txt;zueqb" first yields
            // p = 3 and adds "txt", then finds no semicolon, adds the rest and empties e, which
            // ends the loop. A type without extensions leaves [], which the model reads as
            // accepting every file.
            for (size_t p = 0; !e.empty();) {
                p = e.find(';');
                json += (json.size() > 1 ? ",\"" : "\"") + e.substr(0, p) + "\"";
                e = p == std::string::npos ? "" : e.substr(p + 1);
            }
            typesJson += (typesJson.size() > 1 ? "," : "") + json + "]";
        }
        typesJson += "]";
        List(c.types.empty() ? nullptr : &types);
        // Each row ends in a line break, as the model's print does after its last row. An empty
        // listing would differ, "" here against one line break there, so each case has to match at
        // least one file.
        std::string shown;
        for (const std::string& r : Rows()) shown += r + "\n";
        EXPECT_EQ(shown, ZuTest::RunPython(model, Dir() + "\n" + typesJson));
    }
}

TEST_F(FileListBox, OneExtensionShowsTitlesAndKeepsNames) {
    for (const char* name : {"b.txt", "A.txt", "Band.zueqb"}) Touch(name);
    ZuFileTypeList types;
    types.Add(ZuString("Bands"), ZuString("zueqb"));
    List(&types);
    ASSERT_EQ(Rows(), (std::vector<std::string>{"Band"}));
    EXPECT_EQ(Utf8(list->GetSelectedFileName()), "Band.zueqb");
    // FindFile compares the full file name without regard to case, so the title alone finds
    // nothing.
    EXPECT_EQ(list->FindFile(ZuString("BAND.ZUEQB")), 0);
    EXPECT_EQ(list->FindFile(ZuString("Band")), -1);
    EXPECT_EQ(Utf8(list->GetSelectedPath()), Dir() + "/Band.zueqb");
    EXPECT_EQ(Utf8(list->GetPath()), Dir());
    EXPECT_GE(list->itemHeight, 18);
}

// What survives a change of folder is the row number, not the file: row 2 of four becomes row 1 in
// a folder of two, the last one there.
TEST_F(FileListBox, AnotherFolderKeepsTheRowNumberClampedAndPostsNothing) {
    ZuTest::TempDir other;
    for (const char* name : {"a", "b", "c", "d"}) Touch(name);
    std::ofstream(other.Path("x")) << "";
    std::ofstream(other.Path("y")) << "";
    List(nullptr);
    list->SetSelected(2, false);
    // Drops the events so far, so the zero checked further down covers just the folder changes.
    selections.Take();
    std::string otherDir = other.Path("");
    otherDir.pop_back();
    list->SetDirectory(Text(Dir()), nullptr);
    EXPECT_EQ(list->current, 2);
    list->SetDirectory(Text(otherDir), nullptr);
    EXPECT_EQ(list->current, 1);
    EXPECT_EQ(Utf8(list->GetSelectedFileName()), "y");
    EXPECT_EQ(selections.Take(), 0);
    // A folder that is not there: the listing's error reaches the caller, the list is empty.
    EXPECT_EQ(ZuTest::MessageOf([&] { list->SetDirectory(Text(Dir() + "/missing"), nullptr); }).rfind(
                  "Could not access path \"" + Dir() + "/missing\" to get file list.", 0),
              0u);
    // The failed listing leaves no rows of the former folder behind, and with no row there is
    // neither a current item nor a selected path.
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_EQ(list->GetCurrentItem(), nullptr);
    EXPECT_TRUE(list->GetSelectedPath().IsEmpty());
}

// " Low " loses its blanks and gains the extension of the single type, giving "Low.zueqb". The
// renamed file moves from row 2 to row 1 in the new order, and the selection has to move with it.
TEST_F(FileListBox, RenameAddsTheExtensionTrimsAndSelectsTheRow) {
    for (const char* name : {"Band.zueqb", "Mid.zueqb", "Zed.zueqb"}) Touch(name);
    ZuFileTypeList types;
    types.Add(ZuString("Bands"), ZuString("zueqb"));
    List(&types);
    list->SetSelected(list->FindFile(ZuString("Zed.zueqb")), false);
    // An empty answer means that no error box came up.
    EXPECT_EQ(RenameTo(u" Low "), "");
    EXPECT_TRUE(OnDisk("Low.zueqb"));
    EXPECT_FALSE(OnDisk("Zed.zueqb"));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Band", "Low", "Mid"}));
    EXPECT_EQ(Utf8(list->GetSelectedFileName()), "Low.zueqb");
    EXPECT_EQ(Top(), owner.get());
}

TEST_F(FileListBox, RenameFailuresShowABoxAndChangeNothing) {
    for (const char* name : {"a.txt", "b.txt"}) Touch(name);
    ::mkdir(dir.Path("sub").c_str(), 0755);
    List(nullptr);
    list->SetSelected(0, false);
    // Only "b.txt" is a plain name and gets as far as the file system, where it meets the existing
    // file. The others fail the name check, whose message quotes the trimmed text: two blanks are
    // reported as "". The folder sub exists, so "sub/x" is refused for its slash and not for a
    // missing folder.
    struct Case {
        std::u16string typed;
        const char* error;
    } cases[] = {
        {u"b.txt", "Could not rename file \""},
        {u"../x", "Invalid name \"../x\"."},
        {u"sub/x", "Invalid name \"sub/x\"."},
        {u"  ", "Invalid name \"\"."},
        {u"..", "Invalid name \"..\"."},
        {u".", "Invalid name \".\"."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(ZuString(c.typed.c_str())));
        const std::string error = RenameTo(c.typed);
        // rfind with position 0 tests for a prefix, since the text after it can come from the
        // system.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        EXPECT_TRUE(OnDisk("a.txt"));
        EXPECT_TRUE(OnDisk("b.txt"));
        EXPECT_FALSE(OnDisk("x"));
        EXPECT_FALSE(OnDisk("sub/x"));
        EXPECT_EQ(Rows(), (std::vector<std::string>{"a.txt", "b.txt"}));
        EXPECT_EQ(Utf8(list->GetSelectedFileName()), "a.txt");
    }
    // The system's own text follows the template.
    const std::string taken = RenameTo(u"b.txt");
    EXPECT_NE(taken.find("exists"), std::string::npos) << taken;
}

TEST_F(FileListBox, DeleteAsksFirstAndMovesToTheNextRow) {
    for (const char* name : {"a", "b", "c"}) Touch(name);
    List(nullptr);
    list->SetSelected(1, false);
    std::string question;
    // The first pass answers with button 1 and the file must survive; the second answers with
    // button 0 and it must go.
    for (bool yes : {false, true}) {
        // Queued before OnDeleteFile, which returns only after its box is answered.
        StepAnswerBox(yes ? 0 : 1, &question);
        list->OnDeleteFile();
        EXPECT_EQ(question, "Are you sure you want to delete file \"b\"?");
        EXPECT_EQ(OnDisk("b"), !yes);
    }
    EXPECT_EQ(Rows(), (std::vector<std::string>{"a", "c"}));
    // With "b" gone, "c" moves up into row 1, so the selection keeps its row number.
    EXPECT_EQ(Utf8(list->GetSelectedFileName()), "c");
    // A file that went away behind the list's back: the error box, the row stays.
    ::unlink(dir.Path("c").c_str());
    std::string error;
    // Two boxes follow each other here: this step confirms the question, the next one reads the
    // error and closes it.
    Step([&] { Click(Box()->buttons[0]); });
    Step([&] {
        error = Utf8(Box()->info->GetContent().GetText());
        Click(Box()->buttons[0]);
    });
    list->OnDeleteFile();
    EXPECT_NE(error.find("\"" + Dir() + "/c\""), std::string::npos) << error;
    EXPECT_EQ(Rows(), (std::vector<std::string>{"a", "c"}));
}

// An empty folder has no current row. No answer is queued, so both calls must return without
// opening a window.
TEST_F(FileListBox, RenameAndDeleteWithoutAFileDoNothing) {
    List(nullptr);
    list->OnRenameFile();
    list->OnDeleteFile();
    EXPECT_EQ(Top(), owner.get());
    EXPECT_EQ(list->GetItemCount(), 0);
}

TEST_F(FileListBox, ButtonsActOnTheCurrentRow) {
    Touch("a");
    List(nullptr);
    list->AddFileButtons(nullptr, true);
    auto* rename = dynamic_cast<ZuButton*>(Find(owner.get(), "rename"));
    auto* remove = dynamic_cast<ZuButton*>(Find(owner.get(), "delete"));
    ASSERT_NE(rename, nullptr);
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(Utf8(rename->GetContent().GetText()), "Rename");
    EXPECT_EQ(Utf8(remove->GetContent().GetText()), "Delete");
    EXPECT_FALSE(rename->GetFlag(ZuControlFlag::TabStop));
    EXPECT_EQ(rename->controlType, 1);
    // The question opens while the posted click is being processed, so its answer has to be
    // waiting before that.
    Step([&] { Click(Box()->buttons[0]); });
    // The click as the button reports it; placing the row is the layout's business.
    remove->Click(0, 0);
    ZuEventProcessor::Global().Process();
    EXPECT_FALSE(OnDisk("a"));
    EXPECT_EQ(list->GetItemCount(), 0);
}

// Removing "a" moves "c" from row 2 to row 1, so a saved row number would miss it; the state holds
// the name.
TEST_F(FileListBox, StateComesBackByName) {
    for (const char* name : {"a", "b", "c"}) Touch(name);
    List(nullptr);
    list->SetSelected(2, false);
    ZuXMLItem state(ZuString("state"));
    list->SaveState(&state);
    EXPECT_EQ(Utf8(state.GetAttributeOrEmpty(ZuString("selected"))), "c");
    ::unlink(dir.Path("a").c_str());
    List(nullptr);
    // Selects another row first, so that only LoadState can bring "c" back.
    list->SetSelected(0, false);
    list->LoadState(&state);
    EXPECT_EQ(Utf8(list->GetSelectedFileName()), "c");
}

// A lone 0xE9 byte is not valid UTF-8. The name must survive the way into a ZuString and back to
// the file system unchanged, or the path would no longer lead to the file.
TEST_F(FileListBox, NamesThatAreNotUtf8ReopenFromTheList) {
    Touch("caf\xe9.txt");
    List(nullptr);
    ASSERT_EQ(list->GetItemCount(), 1);
    EXPECT_TRUE(ZuFileSystem::Exists(list->GetSelectedPath()));
}

TEST_F(FileListBox, TheElementBuildsAListWithIcons) {
    ZuFileListBox::RegisterXmlCreator();
    const int32_t once = ZuControl::ZuXmlLoader::ElementCreatorCount();
    ZuFileListBox::RegisterXmlCreator();
    EXPECT_EQ(ZuControl::ZuXmlLoader::ElementCreatorCount(), once) << "registered twice";
    const auto* creator = ZuControl::ZuXmlLoader::FindCreator(ZuString("FileListBox"));
    ASSERT_NE(creator, nullptr);
    ZuXMLItem element(ZuString("filelistbox"));
    element.SetAttribute(ZuString("multiselect"), ZuString("1"));
    creator->Create(owner.get(), &element, false);
    ZuFileListBox* made = nullptr;
    // The new list is looked up among the owner's children, leaving out the one the fixture made.
    for (int32_t i = 0; i < owner->ChildCount(); ++i)
        if (auto* f = dynamic_cast<ZuFileListBox*>(owner->Child(i)); f && f != list) made = f;
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->ShowsIcons());
    EXPECT_TRUE(made->GetListFlag(ZuListBoxFlag::MultiSelect));
    EXPECT_GE(made->itemHeight, 18);
    for (const char* name : {"a", "b"}) Touch(name);
    made->SetDirectory(Text(Dir()), nullptr);
    made->SelectOnly(1, false);
    EXPECT_EQ(made->GetFirstSelected(), 1);
}

} // namespace

namespace {

TEST(FileListBoxNames, OnlyPlainNamesAreAccepted) {
    // Only the exact names "." and ".." are refused, so ".hidden" and "..x" pass, and a backslash
    // is an ordinary character here. The name with a zero inside is built with its length of 3, as
    // it would otherwise end after "a".
    const struct {
        ZuString name;
        bool plain;
    } cases[] = {
        {ZuString("Low"), true},       {ZuString("a\\b"), true},  {ZuString(".hidden"), true},
        {ZuString("..x"), true},       {ZuString(""), false},     {ZuString("."), false},
        {ZuString(".."), false},       {ZuString("a/b"), false},  {ZuString("/abs"), false},
        {ZuString(u"a\0b", 3), false}, {ZuString("x/"), false},
    };
    for (const auto& c : cases) EXPECT_EQ(ZuFileListBox::IsPlainName(c.name), c.plain) << Utf8(c.name);
}

TEST_F(FileListBox, DeletingALinkLeavesWhatItPointsTo) {
    ZuTest::TempDir outside;
    std::ofstream(outside.Path("target")) << "keep";
    ::symlink(outside.Path("target").c_str(), dir.Path("link").c_str());
    // The link points to a file, so it is listed as one, under its own name.
    List(nullptr);
    ASSERT_EQ(Rows(), (std::vector<std::string>{"link"}));
    Step([&] { Click(Box()->buttons[0]); });
    list->OnDeleteFile();
    EXPECT_FALSE(OnDisk("link"));
    struct stat st;
    // stat on the target's own path shows that the delete took the link and did not follow it.
    EXPECT_EQ(::stat(outside.Path("target").c_str(), &st), 0);
    EXPECT_EQ(list->GetItemCount(), 0);
}

} // namespace
