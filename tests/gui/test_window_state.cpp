// Window state files: written on hide, read at the first layout, checked by xmllint and read
// back by Python's ElementTree; saved rectangles fitted into the work area; damaged files and
// unwritable folders leave the window as it is.

#include "support/GuiTestDoubles.h"

#include "ZuStringTestSupport.h"
#include "ZuTestSupport.h"
#include "core/system/ZuFileSystem.h"
#include "gui/windows/ZuWindowSystemHeadless.h"
#include "io/xml/ZuXMLItem.h"
#include "module/ZuModule.h"

#include <cstdio>
#include <iterator>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>

using namespace ZuGuiTest;

namespace {

// Fixture with a headless window system under an installed GUI object that has a named module. The
// tests drive real controls through layout, hide and load, then compare the file, the flags and
// the native rectangle.
class WindowState : public ::testing::Test {
protected:
    WindowState() {
        module.SetName(ZuString("WindowStateTest"));
        previous = ZuWindows::Install(&windows);
    }
    // The earlier GUI object is put back before the members are destroyed, so the installed
    // pointer does not outlive windows.
    ~WindowState() override { ZuWindows::Install(previous); }

    // A window with a native window at (x, y), w × h.
    std::unique_ptr<ZuControl> Window(const char* name, int32_t x, int32_t y, int32_t w, int32_t h) {
        auto window = std::make_unique<ZuControl>(nullptr, ZuString(name));
        window->controlType = ZuControlType::Window;
        window->SetFlag(ZuControlFlag::KeepWindowSize, true);
        window->SetFlag(ZuControlFlag::DetectMinimalSize, false);
        // The control and its native window get the same geometry. Native rectangles include their
        // last pixel, so 100 × 60 at (40, 30) reads back as (40, 30, 139, 89), the "unchanged"
        // value in several tests below.
        window->posx = x;
        window->posy = y;
        window->sizex = w;
        window->sizey = h;
        ws.CreateNativeWindow(window.get(), ZuString(name), false, ZuPoint{x, y}, w, h);
        return window;
    }
    std::string PathOf(ZuControl& window) { return ZuTest::Utf8(window.GetStateFileName()); }
    static std::string Slurp(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The root's tag and attributes as Python's ElementTree reads them, "tag a=1 b=2", sorted.
    static std::string ReadBack(const std::string& path) {
        // The path goes in through standard input, so it needs no quoting in the script. Sorting
        // makes the result independent of the order in which attributes were written; tags of
        // child elements would follow the attributes and so show up in a comparison.
        std::string out = ZuTest::RunPython("import sys, xml.etree.ElementTree as E\n"
                                            "r = E.parse(sys.stdin.readline().strip()).getroot()\n"
                                            "print(r.tag, *sorted(k + '=' + v for k, v in r.attrib.items()),\n"
                                            "      *sorted(c.tag for c in r))\n",
                                            path + "\n");
        while (!out.empty() && out.back() == '\n') out.pop_back();
        return out;
    }
    // A failing xmllint fails the test.
    static void ExpectWellFormed(const std::string& path) { ZuTest::RunCommand("xmllint --noout '" + path + "'"); }

    CallLog log;
    // Style and window system are created here and handed to windows by pointer; the fixture keeps
    // only references and does not delete them. They stand before windows because its initializer
    // uses them.
    FlatStyle& style = *new FlatStyle(log);
    ZuWindowSystemHeadless& ws = *new ZuWindowSystemHeadless();
    ZuWindowsModule module;
    ZuWindows windows{&module, &style, &ws};
    ZuWindows* previous = nullptr;
};

} // namespace

TEST_F(WindowState, AWindowWritesItsFileWhenHiddenAndTheNextOneReadsItAtItsFirstLayout) {
    std::string path;
    {
        // The inner scope destroys this window before a second one of the same name is made, so
        // the two share nothing but the file.
        auto main = Window("Main", 100, 80, 300, 200);
        main->PerformLayout();
        path = PathOf(*main);
        EXPECT_EQ(path.substr(path.rfind('/') + 1), "Main.winstate");
        EXPECT_FALSE(ZuFileSystem::Exists(ZuString(path.c_str())));
        // Moved and resized by the user.
        ws.SetRect(main.get(), ZuRect(120, 90, 120 + 320 - 1, 90 + 210 - 1));
        // The control's own size is set to agree with the native rectangle, whose inclusive edges
        // are 120 + 320 - 1 = 439 and 90 + 210 - 1 = 299.
        main->sizex = 320;
        main->sizey = 210;
        main->Hide();
    }
    ExpectWellFormed(path);
    EXPECT_EQ(ReadBack(path), "ControlState windowposx=120 windowposy=90 windowsizex=320 windowsizey=210");
    EXPECT_NE(Slurp(path).find("<?xml"), std::string::npos);

    // Position and size differ from the saved ones, so the rectangle checked below can come only
    // from the file.
    auto next = Window("Main", 0, 0, 100, 100);
    next->PerformLayout();
    EXPECT_TRUE(next->GetFlag(ZuControlFlag::StateLoaded));
    EXPECT_TRUE(next->GetFlag(ZuControlFlag::PositionSaved));
    // Put back, not centred.
    EXPECT_EQ(ws.GetWindowRect(next.get()), ZuRect(120, 90, 439, 299));
    // Read once in the life of the window.
    ws.SetRect(next.get(), ZuRect(5, 5, 104, 104));
    // The second layout must not read the file again; if it did, the window would jump back to
    // (120, 90).
    next->PerformLayout();
    EXPECT_EQ(ws.GetWindowRect(next.get()), ZuRect(5, 5, 104, 104));
}

TEST_F(WindowState, AMaximizedWindowSavesNoSizeAndComesBackMaximized) {
    std::string path;
    {
        auto main = Window("Maxi", 100, 80, 300, 200);
        main->PerformLayout();
        ws.MaximizeWindow(main.get());
        main->Hide();
        path = PathOf(*main);
    }
    // The saved position is that of the window before it was maximized, not the (0, 0) of the work
    // area. The numbers below match (1919 - 300) / 2 = 809 and (1039 - 200) / 2 = 419, rounded
    // down.
    ExpectWellFormed(path);
    // Centred by its first layout.
    EXPECT_EQ(ReadBack(path), "ControlState maximized=1 windowposx=809 windowposy=419");
    auto next = Window("Maxi", 100, 80, 300, 200);
    next->PerformLayout();
    EXPECT_TRUE(ws.IsMaximized(next.get()));
    EXPECT_TRUE(next->GetFlag(ZuControlFlag::PositionSaved));
}

TEST_F(WindowState, SavedRectanglesAreFittedIntoTheWorkAreaOrIgnored) {
    struct Case {
        const char* what;
        int32_t x, y, w, h;
        // False means the saved rectangle is ignored as a whole: PositionSaved stays clear, the
        // window keeps its own rectangle, and expected is not looked at.
        bool applied;
        ZuRect expected;
    };
    // One monitor: 1920 × 1080 with a work area of 1920 × 1040.
    const Case cases[] = {
        {"far off to the left", -5000, 100, 300, 200, false, ZuRect()},
        {"50 px over the right edge", 1670, 100, 300, 200, true, ZuRect(1620, 100, 1919, 299)},
        {"wider than the work area", 0, 0, 3000, 200, true, ZuRect(0, 0, 1919, 199)},
        {"below the bottom", 10, 1000, 300, 200, true, ZuRect(10, 840, 309, 1039)},
        {"far below", 10, 2100, 300, 200, false, ZuRect()},
        {"numbers that overflow", 2147483000, 2147483000, 2147483000, 5, false, ZuRect()},
    };
    // A rectangle that sticks out is moved first: 1670 + 300 ends 50 past 1920, so x becomes 1620,
    // and y = 1000 with height 200 becomes 840 to end at 1039. One larger than the work area is
    // cut, 3000 to 1920. Those starting at x = -5000 or y = 2100 lie wholly outside the monitor
    // and are dropped, and so is the one whose x + w exceeds the 32-bit range.
    for (const Case& k : cases) {
        // A new window for each case, so no flag or rectangle carries over from the one before.
        auto window = Window("Fit", 40, 30, 100, 60);
        ZuXMLItem state(ZuString("ControlState"));
        state.SetAttributeInt(ZuString("windowposx"), k.x);
        state.SetAttributeInt(ZuString("windowposy"), k.y);
        state.SetAttributeInt(ZuString("windowsizex"), k.w);
        state.SetAttributeInt(ZuString("windowsizey"), k.h);
        window->LoadState(&state);
        EXPECT_EQ(window->GetFlag(ZuControlFlag::PositionSaved), k.applied) << k.what;
        EXPECT_EQ(ws.GetWindowRect(window.get()), k.applied ? k.expected : ZuRect(40, 30, 139, 89)) << k.what;
    }
}

TEST_F(WindowState, TheFlagsDecideWhatIsWrittenAndWhatIsRestored) {
    auto window = Window("Flags", 40, 30, 100, 60);
    window->SetFlag(ZuControlFlag::SaveWindowPosition, false);
    ZuXMLItem state(ZuString("ControlState"));
    // A size alone does not count as written.
    EXPECT_FALSE(window->SaveState(&state));
    // The size is in the element although SaveState answered false; the answer tells whether the
    // element is worth keeping, not whether it was touched.
    EXPECT_EQ(state.GetAttributeOrEmpty(ZuString("windowsizex")), ZuString("100"));
    EXPECT_FALSE(state.HasAttribute(ZuString("windowposx")));
    // A size the window does not have: if it were restored, the right edge would be 40 + 500 - 1 =
    // 539 instead of 139.
    state.SetAttributeInt(ZuString("windowsizex"), 500);
    window->LoadState(&state);
    EXPECT_EQ(ws.GetWindowRect(window.get()), ZuRect(40, 30, 139, 89));

    // Children: a collapsable one writes its own element, one with nothing to say none, two
    // of one name share theirs; a cleared savesubcontrolstate restores none.
    auto* folded = new ZuControl(window.get(), ZuString("folded"));
    folded->SetFlag(ZuControlFlag::Collapsable, true);
    folded->SetFlag(ZuControlFlag::Collapsed, true);
    // Same name as folded but not collapsable, so the collapsed mark in the element they share
    // must leave it alone.
    auto* twin = new ZuControl(window.get(), ZuString("folded"));
    new ZuControl(window.get(), ZuString("plain"));
    auto* excluded = new ZuControl(window.get(), ZuString("excluded"));
    excluded->SetFlag(ZuControlFlag::Collapsable, true);
    excluded->SetFlag(ZuControlFlag::EnableSaveState, false);
    ZuXMLItem tree(ZuString("ControlState"));
    // True this time, although the position is still not saved: the collapsed child is reason
    // enough.
    EXPECT_TRUE(window->SaveState(&tree));
    ASSERT_EQ(tree.GetChildCount(), 1);
    EXPECT_EQ(tree.GetChild(0)->GetAttributeOrEmpty(ZuString("collapsed")), ZuString("1"));
    // Unfolded by hand, so that a restore can be told from a state that was simply never changed.
    folded->SetFlag(ZuControlFlag::Collapsed, false);
    window->SetFlag(ZuControlFlag::SaveSubcontrolState, false);
    window->LoadState(&tree);
    EXPECT_FALSE(folded->GetFlag(ZuControlFlag::Collapsed));
    window->SetFlag(ZuControlFlag::SaveSubcontrolState, true);
    window->LoadState(&tree);
    EXPECT_TRUE(folded->GetFlag(ZuControlFlag::Collapsed));
    EXPECT_FALSE(twin->GetFlag(ZuControlFlag::Collapsed));
    // No state at all changes nothing (a list saving its rows hands its children none).
    window->LoadState(nullptr);
    EXPECT_TRUE(folded->GetFlag(ZuControlFlag::Collapsed));
    EXPECT_EQ(ws.GetWindowRect(window.get()), ZuRect(40, 30, 139, 89));
}

TEST_F(WindowState, ADialogClosedWithCancelLeavesItsFile) {
    auto dialog = Window("Dialog", 100, 80, 300, 200);
    dialog->SetFlag(ZuControlFlag::Dialog, true);
    dialog->PerformLayout();
    dialog->modalResult = 1;
    dialog->Hide();
    const std::string path = PathOf(*dialog);
    const std::string accepted = Slurp(path);
    ASSERT_FALSE(accepted.empty());
    // The window now differs from its file, so a write on the next hide would show.
    ws.SetRect(dialog.get(), ZuRect(300, 300, 399, 399));
    dialog->Show();
    // The result is set after Show and right before Hide, so Hide works with this value whatever
    // Show does to it. Of the values tried, 1 and 0 let the file be written and 2 keeps it.
    dialog->modalResult = 2;
    dialog->Hide();
    EXPECT_EQ(Slurp(path), accepted);
    dialog->Show();
    dialog->modalResult = 0;
    dialog->Hide();
    EXPECT_NE(Slurp(path), accepted);
}

TEST_F(WindowState, DamagedFilesAndUnwritableFoldersLeaveTheWindowAsItIs) {
    auto window = Window("Damaged", 40, 30, 100, 60);
    const std::string path = PathOf(*window);
    // The answer is true when no state was loaded and false when one was. The saving call below
    // also answers true when it could not write.
    EXPECT_TRUE(window->LoadStateFile());  // no file yet
    // Two of the texts carry a position before they break off or go wrong. The window must not
    // move to 500, so a part read before the error may not be applied.
    const std::string texts[] = {
        "",
        "<?xml version=\"1.0\"?>\n<ControlState windowposx=\"500\" windowposy=\"500\">",
        "<?xml version=\"1.0\"?>\n<ControlState windowposx=\"500\" <broken/>",
        "not xml at all",
    };
    for (const std::string& text : texts) {
        // The temporary stream is closed at the end of the statement, so the text is in the file
        // before it is loaded.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        EXPECT_TRUE(window->LoadStateFile()) << text;
        EXPECT_EQ(ws.GetWindowRect(window.get()), ZuRect(40, 30, 139, 89)) << text;
    }
    // A file that reads: the answer is false.
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        << "<?xml version=\"1.0\"?>\n<ControlState windowposx=\"50\" windowposy=\"60\"/>\n";
    // The file holds no size, so the window moves to (50, 60) and keeps its 100 × 60: the last
    // pixel is (149, 119).
    EXPECT_FALSE(window->LoadStateFile());
    EXPECT_EQ(ws.GetWindowRect(window.get()), ZuRect(50, 60, 149, 119));

    // The file cannot be written (a folder stands in its place): silent, answer true.
    std::remove(path.c_str());
    ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
    EXPECT_TRUE(window->SaveStateFile());
    window->Hide();
    ::rmdir(path.c_str());
    // No GUI object's module, no folder: the same.
    ZuWindows bare{nullptr, new FlatStyle(log), new ZuWindowSystemHeadless()};
    ZuWindows* before = ZuWindows::Install(&bare);
    EXPECT_TRUE(window->SaveStateFile());
    EXPECT_TRUE(window->LoadStateFile());
    // Put back before bare goes out of scope, or the installed pointer would dangle. The window,
    // declared earlier, is destroyed after that, with the fixture's GUI object in place again.
    ZuWindows::Install(before);
}
