// The preset window over fixture files: its folders, rows and buttons, the preselection and the
// state's two passes, the file it writes, and the manager's buttons that open it.

#include "presets/gui/ZuPresetWindow.h"

#include "core/ZuEventProcessor.h"
#include "core/ZuException.h"
#include "gui/lists/ZuListBox.h"
#include "gui/widgets/ZuPresetButtons.h"
#include "gui/widgets/buttons/ZuButton.h"
#include "presets/ZuPresetManager.h"
#include "presets/gui/ZuPresetTree.h"
#include "tests/dialogs/support/DialogGui.h"
#include "core/system/ZuDateTime.h"
#include "tests/support/ZuStandInServer.h"
#include "tests/support/ZuStringTestSupport.h"
#include "tests/support/ZuTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace ZuDialogTest;
using ZuTest::Utf8;
namespace fs = std::filesystem;

namespace {

// Plays the part of the preset manager's target. It records what it was asked to load, so a test
// can check both the preset and the control that came with it.
struct Owner {
    bool LoadPreset(ZuXMLItem* element, void* control) {
        // The call is recorded before the answer is given, so a refused preset shows up in loaded
        // as well.
        loaded.push_back(Utf8(element->GetAttributeOrEmpty("name")));
        controls.push_back(control);
        return accept;
    }
    bool SavePreset(ZuXMLItem* element) {
        // The saved element needs a name: PackPresets stops at a preset without one, and the tests
        // look for "New" in the file and in the document.
        element->SetAttribute(ZuString("name"), ZuString("New"));
        return true;
    }
    std::vector<std::string> loaded;
    // Grows in step with loaded, one entry per call, so controls.back() belongs to loaded.back().
    std::vector<void*> controls;
    bool accept = true;
};

// Counts the change notices that reach it. They are posted, so a test has to run the event
// processor before it reads count.
class Changes : public ZuEventTarget {
public:
    void OnChange(ZuOnNotifyParams*) { ++count; }
    int32_t count = 0;
};

// Holds four presets in three places. The manager's index counts through the whole document: p0 is
// 0, p1 is 1, b0 is 2 and c0 is 3, while a row number starts again at 0 in each folder.
const char* const kThree = "<Testpresets><preset name='p0'/><preset name='p1'/><Directory Name='B'>"
                           "<preset name='b0'/></Directory><Directory Name='C'><preset name='c0'/></Directory>"
                           "</Testpresets>";

class PresetWindow : public DialogGui {
protected:
    static void SetUpTestSuite() {
        dir_ = new ZuTest::TempDir();
        // Has to be set before a fixture asks for the presets path, so that the files land in the
        // temporary folder and not in the user's own configuration.
        setenv("XDG_CONFIG_HOME", dir_->Path("config").c_str(), 1);
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    PresetWindow() {
        ZuPresetWindow::Install();
        // The prefix goes into the file name and the root element's name, so it is set before the
        // path is asked for.
        manager.prefix = "Test";
        manager.target = &target;
        path = Utf8(manager.GetPresetsFilePath());
        fs::create_directories(fs::path(path).parent_path());
        // The tests share one configuration folder. Emptying it removes the preset file, its
        // ".broken" copies and even a folder standing in the file's place, so each test starts
        // without a file.
        for (const auto& entry : fs::directory_iterator(fs::path(path).parent_path())) fs::remove_all(entry.path());
    }
    // The body goes out unchecked behind the XML declaration, which lets a test write text that
    // does not parse.
    void Write(const std::string& body) {
        ZuTest::WriteFile(path, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + body);
    }
    // Builds a new window from the file and the manager's current index, so both must be in place
    // before the call. The fixed rectangle is 500 by 400 with inclusive edges (599 - 100 + 1),
    // which keeps the list's width the same from run to run.
    std::unique_ptr<ZuPresetWindow> Open() {
        auto window = std::make_unique<ZuPresetWindow>(manager, owner.get());
        // Switched off before the window shows, so that state passes between windows through the
        // tests' own SaveState and LoadState calls.
        window->SetFlag(ZuControlFlag::AutoSaveState, false);
        window->SetWindowRect(ZuRect(100, 50, 599, 449));
        window->Show();
        return window;
    }
    static std::vector<std::string> Rows(ZuPresetWindow& w) {
        std::vector<std::string> rows;
        for (int32_t i = 0; i < w.presetsList->GetItemCount(); ++i)
            rows.push_back(Utf8(w.presetsList->GetItem(i)->content.GetText()));
        return rows;
    }
    // The root is told by its missing parent, because its name is empty and "Default" is only what
    // its row displays.
    static std::string Selected(ZuPresetWindow& w) {
        ZuPresetFolderItem* item = w.foldersTree->GetSelectedItem();
        return !item ? "none" : item->parent ? Utf8(item->name) : "root";
    }

    static ZuTest::TempDir* dir_;
    // Declared before the manager, which keeps a pointer to it, and therefore destroyed after it.
    Owner target;
    ZuPresetManagerT<Owner> manager;
    std::string path;
};
ZuTest::TempDir* PresetWindow::dir_ = nullptr;

} // namespace

TEST_F(PresetWindow, WithoutAFileOneDefaultFolderAndTheFirstSaveWritesTheRoot) {
    auto w = Open();
    EXPECT_EQ(Utf8(w->GetName()), "Testpresets");
    EXPECT_EQ(Utf8(w->captionText), "Presets");
    EXPECT_EQ(w->foldersTree->GetRoot()->GetChildCount(), 0);
    EXPECT_EQ(Selected(*w), "root");
    EXPECT_EQ(Utf8(w->foldersTree->GetRoot()->GetContent(nullptr, 0).GetText()), "Default");
    EXPECT_TRUE(Rows(*w).empty());
    // These buttons need a folder below the root or a chosen preset, and here there is neither.
    for (ZuButton* b : {w->renameFolderButton, w->deleteFolderButton, w->loadButton, w->replaceButton,
                        w->deletePresetButton})
        EXPECT_FALSE(b->IsEnabled()) << Utf8(b->GetName());
    EXPECT_TRUE(w->exportButton->IsEnabled());
    // Opening alone must not create the file; the first save does.
    EXPECT_FALSE(fs::exists(path));
    w->OnAddPreset(nullptr);
    ZuXMLItem saved;
    // Reads the file back from disk, so the check covers what was written and not the window's own
    // document.
    saved.LoadFromFile(ZuString::FromUTF8(path.c_str()));
    EXPECT_EQ(Utf8(saved.Name()), "Testpresets");
    ASSERT_EQ(saved.GetChildCount(), 1);
    EXPECT_EQ(Utf8(saved.GetChild(0)->GetAttributeOrEmpty("name")), "New");
    EXPECT_EQ(manager.currentIndex, 0);
}

// What the list shows and which folder and row are chosen, from the file and the current index.
TEST_F(PresetWindow, RowsAndPreselectionFollowTheFileAndTheCurrentIndex) {
    struct Case {
        const char* file;
        int32_t index;
        const char* folder;
        std::vector<std::string> rows;
        int32_t current;
    };
    // Index 7 lies past the four presets and -1 names none, so both fall back to the root's first
    // row. Index 3 is c0, which is row 0 of folder C. A preset without a name attribute gets no
    // row, while one with an empty name is listed as "Unnamed preset".
    const Case cases[] = {
        {kThree, 7, "root", {"p0", "p1"}, 0},
        {kThree, -1, "root", {"p0", "p1"}, 0},
        {kThree, 1, "root", {"p0", "p1"}, 1},
        {kThree, 3, "C", {"c0"}, 0},
        {"<Testpresets><preset v='1'/><preset name=''/></Testpresets>", 0, "root", {"Unnamed preset"}, 0},
        {"<Testpresets><preset v='1'/><preset v='2'/></Testpresets>", 0, "root", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " @" + std::to_string(c.index));
        Write(c.file);
        manager.currentIndex = c.index;
        auto w = Open();
        EXPECT_EQ(Selected(*w), c.folder);
        EXPECT_EQ(Rows(*w), c.rows);
        // The last case has no rows and still reports 0, so current alone does not tell whether a
        // preset is chosen. The button checks below go by the rows instead.
        EXPECT_EQ(w->presetsList->current, c.current);
        EXPECT_EQ(w->loadButton->IsEnabled(), !c.rows.empty());
        EXPECT_EQ(w->deletePresetButton->IsEnabled(), !c.rows.empty());
        EXPECT_EQ(w->renameFolderButton->IsEnabled(), std::string(c.folder) != "root");
    }
}

// The saved state names folder C; the current preset lies in B and wins.
TEST_F(PresetWindow, ThePendingPresetWinsOverTheSavedState) {
    Write(kThree);
    manager.currentIndex = -1;
    ZuXMLItem state(ZuString("state"));
    {
        auto w = Open();
        // Child 1 of the root is folder C; B is child 0.
        w->foldersTree->SetSelectedItem(w->foldersTree->GetRoot()->GetChild(1), false);
        w->Update();
        ASSERT_TRUE(w->SaveState(&state));
    }
    {
        auto w = Open();
        // With index -1 no preset is pending, so the saved folder decides. This shows that the
        // state really holds C before the next window has to override it.
        w->LoadState(&state);
        ZuEventProcessor::Global().Process();
        EXPECT_EQ(Selected(*w), "C");
    }
    // Index 2 is b0 in folder B, which now competes with the saved C.
    manager.currentIndex = 2;
    auto w = Open();
    w->LoadState(&state);
    ZuEventProcessor::Global().Process();
    EXPECT_EQ(Selected(*w), "B");
    EXPECT_EQ(Rows(*w), std::vector<std::string>{"b0"});
    // The pending preset is used up once the queue has run, so it cannot override a later choice
    // of folder.
    EXPECT_EQ(w->pendingPreset, nullptr);
}

// Short names flow into several columns; a long one makes one column as wide as it, and one
// wider than the list still shows its rows in one column.
TEST_F(PresetWindow, ColumnsFollowTheLongestName) {
    // The length 1 has to come first, because the other two are measured against the column width
    // it leaves in shortWidth.
    const std::pair<int32_t, bool> cases[] = {{1, false}, {25, false}, {200, true}};
    int32_t shortWidth = 0;
    for (const auto& [length, tooWide] : cases) {
        SCOPED_TRACE(length);
        Write("<Testpresets><preset name='a'/><preset name='" + std::string(length, 'W') + "'/></Testpresets>");
        auto w = Open();
        ZuListBox* list = w->presetsList;
        // Rectangle edges are inclusive, hence the + 1.
        const int32_t room = list->clientRect.x2 - list->clientRect.x1 + 1;
        if (length == 1) {
            shortWidth = list->columnWidth;
            EXPECT_GT(list->columnCount, 1);
        } else {
            // A factor of 5 is well below the 25 letters, which leaves room for any fixed margin
            // in a column's width.
            EXPECT_GT(list->columnWidth, 5 * shortWidth);
            EXPECT_EQ(list->columnCount, 1);
        }
        EXPECT_TRUE(list->GetListFlag(ZuListBoxFlag::ComputeColumnCount));
        // Row 1 holds the long name. A rectangle that is not empty means it still gets a place,
        // even when the column is wider than the list.
        EXPECT_FALSE(list->GetItemRect(1).IsEmpty());
        EXPECT_EQ(list->columnWidth > room, tooWide) << room;
    }
}

// Folder A before the nameless one is valid, yet the whole opening fails with the attribute's
// message.
TEST_F(PresetWindow, ANamelessFolderOpensNoWindow) {
    Write("<Testpresets><Directory Name='A'/><Directory><preset name='x'/></Directory></Testpresets>");
    try {
        manager.OpenPresetWindow(owner.get());
        FAIL() << "opened";
    } catch (const ZuException& e) {
        EXPECT_EQ(Utf8(e.Message()), "Could not find required attribute (Name).");
    }
    // The manager must not keep a pointer to a window whose construction threw.
    EXPECT_EQ(manager.presetWindow, nullptr);
}

TEST_F(PresetWindow, LoadingARowAppliesItAndSetsTheIndex) {
    Write(kThree);
    manager.currentIndex = 3;
    auto w = Open();
    // No row is picked here: index 3 has already led the opening window to folder C and its row
    // c0.
    w->OnLoadPreset(nullptr);
    EXPECT_EQ(target.loaded, std::vector<std::string>{"c0"});
    EXPECT_EQ(manager.currentIndex, 3);
    // Loading from the window passes the window as the control, whereas the manager's buttons pass
    // the control that sent the click.
    EXPECT_EQ(target.controls.back(), static_cast<void*>(w.get()));
}

// A file that does not parse is moved aside before the first write, and the user is told.
TEST_F(PresetWindow, AnUnparsableFileIsMovedAsideBeforeItIsReplaced) {
    const std::string broken = "<Testpresets><preset name='mine'";
    Write(broken);
    // One ".broken" is there already: the next number is taken.
    ZuTest::WriteFile(path + ".broken", "old");
    auto w = Open();
    EXPECT_TRUE(Rows(*w).empty());
    std::string text;
    // The answer is arranged before the save, which is the call that brings up the box; text
    // receives what the box said.
    StepAnswerBox(0, &text);
    w->OnAddPreset(nullptr);
    EXPECT_NE(text.find(path + ".broken2"), std::string::npos) << text;
    EXPECT_EQ(ZuTest::ReadFile(path + ".broken"), "old");
    // Searched for and not compared whole, since Write puts the XML declaration in front of the
    // broken text.
    EXPECT_NE(ZuTest::ReadFile(path + ".broken2").find(broken), std::string::npos);
    ZuXMLItem saved;
    saved.LoadFromFile(ZuString::FromUTF8(path.c_str()));
    // The new file starts afresh with the added preset; the unreadable content lives on in
    // ".broken2" alone.
    ASSERT_EQ(saved.GetChildCount(), 1);
    EXPECT_EQ(Utf8(saved.GetChild(0)->GetAttributeOrEmpty("name")), "New");
}

TEST_F(PresetWindow, PresetsButtonOpensOneWindowAndCtrlLoadsARandomPreset) {
    Write(kThree);
    ZuOnClickParams click{&ZuEventProcessor::Global(), owner.get(), 0, 0};
    ws.SetInputState(0x10);
    manager.OnPresetsButton(&click);
    EXPECT_EQ(manager.presetWindow, nullptr);
    // The choice is random, so the number of loads is checked and not the name.
    ASSERT_EQ(target.loaded.size(), 1u);
    EXPECT_EQ(target.controls.back(), static_cast<void*>(owner.get()));
    // The input state stays as set until changed, and the next click is meant to open the window.
    ws.SetInputState(0);
    manager.OnPresetsButton(&click);
    ZuObject* first = manager.presetWindow;
    ASSERT_NE(dynamic_cast<ZuPresetWindow*>(first), nullptr);
    manager.OnPresetsButton(&click);
    EXPECT_NE(manager.presetWindow, nullptr);
    int32_t windows = 0;
    for (ZuObject* o : {manager.presetWindow}) windows += dynamic_cast<ZuPresetWindow*>(o) != nullptr;
    EXPECT_EQ(windows, 1);
    // Still the one load from the first click: opening the window applies no preset.
    EXPECT_EQ(target.loaded.size(), 1u);
    // The caption buttons reach the same window side.
    ZuObject* second = manager.presetWindow;
    auto* presets = CreatePresetButtons(manager, owner.get());
    ASSERT_NE(presets, nullptr);
    // Sends the item event directly, with the presets button as the item, in place of a real mouse
    // click.
    presets->itemEvent.Send(ZuOnItemParams<ZuCaptionButton*>{nullptr, presets, presets});
    EXPECT_NE(manager.presetWindow, second);
    EXPECT_NE(dynamic_cast<ZuPresetWindow*>(manager.presetWindow), nullptr);
}

TEST_F(PresetWindow, NextAndPreviousStepWithTheSendersControl) {
    Write(kThree);
    ZuOnClickParams click{&ZuEventProcessor::Global(), owner.get(), 0, 0};
    // Stepping wraps at both ends: going back arrives at 3, the last of the four presets, and the
    // next step from there returns to 0. No window is open, so the manager reads the file by
    // itself.
    manager.OnPreviousPreset(&click);
    EXPECT_EQ(manager.currentIndex, 3);
    manager.OnNextPreset(&click);
    EXPECT_EQ(manager.currentIndex, 0);
    EXPECT_EQ(target.loaded, (std::vector<std::string>{"c0", "p0"}));
    EXPECT_EQ(target.controls.back(), static_cast<void*>(owner.get()));
}

// A refused preset posts nothing and lays nothing out; a taken one does both once.
TEST_F(PresetWindow, OnlyATakenPresetRefreshesTheOwner) {
    Write(kThree);
    // Static so that the lambda can count without a capture, and set to 0 separately because a
    // static keeps its value if the test runs again in the same process.
    static int32_t relayouts;
    relayouts = 0;
    ZuGetPresetWindowServices().relayout = [](ZuControl*) { ++relayouts; };
    manager.refreshControl = owner.get();
    Changes changes;
    manager.changeEvent.Connect(&changes, &Changes::OnChange);
    ZuXMLItem preset(ZuString("preset"));
    target.accept = false;
    EXPECT_FALSE(manager.ApplyPreset(preset, owner.get()));
    // Delivers whatever was posted. Without it a count of 0 would only show that the queue had not
    // run yet.
    ZuEventProcessor::Global().Process();
    EXPECT_EQ(changes.count, 0);
    EXPECT_EQ(relayouts, 0);
    target.accept = true;
    EXPECT_TRUE(manager.ApplyPreset(preset, owner.get()));
    ZuEventProcessor::Global().Process();
    EXPECT_EQ(changes.count, 1);
    EXPECT_EQ(relayouts, 1);
    // The manager belongs to the fixture and outlives this local object, so the connection has to
    // go before changes does.
    manager.changeEvent.Disconnect(&changes);
    // Puts the standard services back in place of the counting relayout.
    ZuPresetWindow::Install();
}

// A save that cannot replace the file reports the file's message; the preset stays in the
// window's document and goes out with the next save that works.
TEST_F(PresetWindow, AFailedSaveKeepsTheChangeForTheNextOne) {
    // Opened while no file exists, so the obstacle made next meets the save and not the loading.
    auto w = Open();
    // A folder where the file should be: nothing can be renamed over it, whoever runs this.
    fs::create_directories(path + "/inside");
    std::string text;
    StepAnswerBox(0, &text);
    w->OnAddPreset(nullptr);
    EXPECT_NE(text.find(path), std::string::npos) << text;
    // The write failed, but the added preset is already in the document.
    ASSERT_EQ(w->document.GetChildCount(), 1);
    fs::remove_all(path);
    w->OnAddPreset(nullptr);
    ZuXMLItem saved;
    saved.LoadFromFile(ZuString::FromUTF8(path.c_str()));
    // One preset from the failed save and one from this one.
    EXPECT_EQ(saved.GetChildCount(), 2);
}

// The exchange at opening runs when the last one lies more than 7 days back (or never was), and
// a received preset shows in the list.
TEST_F(PresetWindow, TheExchangeAtOpeningRunsOnlyWhenDue) {
    struct Case {
        const char* name;
        bool stamped;
        int64_t offset; // seconds from now of "LastOnlineExchange"
        bool exchanged;
    };
    // The limit is strict: an age of exactly 604800 seconds is not yet due, 604801 is. A stamp in
    // the future gives a negative age and is not due either.
    const Case cases[] = {{"never", false, 0, true},
                          {"exactly 7 days", true, -7 * 86400, false},
                          {"one second more", true, -7 * 86400 - 1, true},
                          {"in the future", true, 3600, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the server that works in it, so the folder is still there when the
        // server is destroyed.
        ZuTest::TempDir dir;
        ZuTest::StandInServer server(
            {{200, "<x><preset name=\"got\" ExchangeIndex=\"0\"/></x>", ""}, {200, "", "OK"}}, dir);
        ASSERT_NE(server.Port(), 0);
        // Set before Open, because the exchange runs while the window opens. The server's host is
        // known only once it has started.
        manager.exchangeAddress = ZuString::FromUTF8(("http://" + server.Host() + "/zuonlinepresetexchange.php").c_str());
        std::string stamp;
        if (c.stamped) {
            ZuDateTime when = ZuDateTime::Now();
            // The cast keeps the sum signed, as the offsets are mostly negative.
            when.FromSeconds(static_cast<int64_t>(when.ToSeconds()) + c.offset);
            stamp = " LastOnlineExchange=\"" + Utf8(when.ToText()) + "\"";
        }
        Write("<Testpresets" + stamp + "><preset name=\"mine\"/></Testpresets>");
        manager.currentIndex = -1;
        auto w = Open();
        const std::vector<std::string> rows = Rows(*w);
        const bool got = std::find(rows.begin(), rows.end(), "got") != rows.end();
        EXPECT_EQ(got, c.exchanged);
        // The user's own preset must stay listed whether or not an exchange took place.
        EXPECT_EQ(std::find(rows.begin(), rows.end(), "mine") != rows.end(), true);
        // Looks at the server's side too, so that a request whose answer was dropped would still
        // be noticed.
        const bool asked = fs::exists(server.Requests()) && !fs::is_empty(server.Requests());
        EXPECT_EQ(asked, c.exchanged);
    }
    manager.exchangeAddress = ZuString();
}

// Unpacked presets are packed and the file rewritten at opening; a packed file is left alone.
TEST_F(PresetWindow, OpeningPacksAnUnpackedFileOnce) {
    Write("<Testpresets><preset name=\"a\" v=\"1\"><x/></preset></Testpresets>");
    const std::string before = ZuTest::ReadFile(path);
    { auto w = Open(); }
    const std::string packed = ZuTest::ReadFile(path);
    EXPECT_NE(packed, before);
    EXPECT_NE(packed.find("compressed=\"1\""), std::string::npos) << packed;
    // The write time is kept along with the text, since a rewrite with the same bytes would not
    // show in the text.
    const auto stamp = fs::last_write_time(path);
    auto w = Open();
    EXPECT_EQ(ZuTest::ReadFile(path), packed);
    EXPECT_EQ(fs::last_write_time(path), stamp);
    // The name stays a plain attribute beside the packed text, so the row reads the same after
    // packing.
    EXPECT_EQ(Rows(*w), std::vector<std::string>{"a"});
}
