// The value controls, the tab set and the splitter driven by a real X server: xdotool drags,
// clicks and keys; the pointer goes back after every drag move; the window state file holds
// the dragged separator; the window shows what its headless twin paints.

#include "ZuStringTestSupport.h"
#include "ZuTestSupport.h"
#include "gui/widgets/tabs/ZuSplitter.h"
#include "gui/widgets/tabs/ZuTabSet.h"
#include "gui/widgets/value/ZuRotator.h"
#include "gui/windows/ZuWindowSystemHeadless.h"
#include "gui/windows/ZuWindowSystemX11.h"
#include "gui/windows/ZuWindows.h"
#include "graphics/images/ZuBitmap.h"
#include "io/xml/ZuXMLItem.h"
#include "module/ZuModule.h"
#include "tests/gui/support/GuiTestDoubles.h"
#include "tests/gui/support/XServer.h"
#include "values/number/ZuValueNumber.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>

using namespace ZuGuiTest;

namespace {

constexpr int32_t kWidth = 400, kHeight = 300;

// A knob, a tab set with three pages and a splitter of two panels, placed by hand.
struct Tree {
    // Only root is held by a unique_ptr. The other controls are made with root or split as parent
    // and kept as plain pointers, so don't use them once root is gone.
    explicit Tree(const char* name) : root(std::make_unique<ZuControl>(nullptr, ZuString(name))) {
        ZuControl* r = root.get();
        r->controlType = ZuControlType::Window;
        r->SetFlag(ZuControlFlag::KeepWindowSize, true);
        r->SetFlag(ZuControlFlag::DetectMinimalSize, false);
        r->sizex = kWidth;
        r->sizey = kHeight;
        knob = new ZuKnob(r, ZuString("knob"), new ZuValueDouble(ZuValueBinding<double>::Own(100.0), 0.0, 1000.0), true);
        Put(knob, 10, 10, 120, 40);
        tabs = new ZuTabSet(r, ZuString("tabs"), true);
        Put(tabs, 10, 60, 300, 24);
        // All three pages share one rectangle, and the tab set shows one of them through its
        // Visible flag.
        for (int32_t i = 0; i < 3; ++i) {
            auto* page = new ZuControl(r, ZuString::FromInt(i));
            page->controlType = ZuControlType::Panel + i;
            Put(page, 10, 90, 300, 40);
            tabs->AddTab(ZuContent::FromString(ZuString::FromInt(i), 0), page, 20);
        }
        split = new ZuSplitter(r, ZuString("split"), true);
        Put(split, 10, 140, 380, 150);
        split->SetGrid(2, 1);
        for (int32_t i = 0; i < 2; ++i) {
            auto* panel = new ZuControl(split, ZuString::FromInt(i));
            panel->controlType = ZuControlType::Static + i;
            // Equal ratios split the 352 px of column width into 176 and 176, the start size the
            // separator drag counts on.
            panel->layoutRatioX = panel->layoutRatioY = 100;
            split->SetCell(i, 0, panel);
        }
    }
    static void Put(ZuControl* c, int32_t x, int32_t y, int32_t w, int32_t h) {
        c->posx = x;
        c->posy = y;
        c->sizex = w;
        c->sizey = h;
        c->SetFlag(ZuControlFlag::AutoSize, false);
    }
    double Value() const { return static_cast<ZuValueDouble*>(knob->GetValue())->GetValue(); }

    std::unique_ptr<ZuControl> root;
    ZuKnob* knob;
    ZuTabSet* tabs;
    ZuSplitter* split;
};

class ValueControlsX11 : public ::testing::Test {
protected:
    // One X server serves the whole suite. It is released into a static, so TearDownTestSuite must
    // delete it; when it is null, each test skips and prints why_.
    static void SetUpTestSuite() { server_ = XServer::Start(false, why_).release(); }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override {
        if (!server_) ZU_SKIP_WITHOUT_DISPLAY("X11 tests skipped: " + why_);
        module.SetName(ZuString("ValueControlsX11"));
        ws = new ZuWindowSystemX11(server_->Display().c_str());
        windows = std::make_unique<ZuWindows>(&module, new FlatStyle(log), ws);
        previous = ZuWindows::Install(windows.get());
    }
    void TearDown() override {
        // GoogleTest runs TearDown even after a skip in SetUp, when windows was never made or
        // installed.
        if (!server_) return;
        // The tree goes first, while the window system that made its native window still exists
        // and is installed.
        tree.reset();
        windows.reset();
        ZuWindows::Install(previous);
    }
    // xdotool runs as a separate process, so its input may arrive after the command has returned.
    // Waiting on a condition avoids guessing a delay.
    bool Pump(const std::function<bool()>& condition) { return ws->PumpUntil(condition, 60000); }
    // Handling one message can cause further ones, so this repeats until a round after Sync
    // handles none.
    void Settle() {
        do {
            ws->Sync();
        } while (ws->PumpMessages(tree->root.get()) > 0);
    }
    std::string Id() {
        std::ostringstream s;
        s << "0x" << std::hex << static_cast<unsigned long>(ws->GetNativeHandle(tree->root.get()));
        return s.str();
    }
    std::string X(const std::string& command) { return server_->Run("xdotool " + command); }
    // Only builds the arguments, in window coordinates, and runs nothing. A caller can thus chain
    // several steps into one xdotool command, as the separator drag does.
    std::string MoveTo(int32_t x, int32_t y) {
        return "mousemove --window " + Id() + " " + std::to_string(x) + " " + std::to_string(y);
    }
    // "x:… y:…" of the pointer on the screen.
    std::string PointerAt() {
        ws->Sync();
        const std::string out = X("getmouselocation");
        // Cuts "x:220 y:130 screen:0 window:7" to "x:220 y:130"; output without " screen" is
        // returned whole.
        return out.substr(0, out.find(" screen"));
    }

    static XServer* server_;
    static std::string why_;
    CallLog log;
    ZuWindowsModule module;
    ZuWindowSystemX11* ws = nullptr;
    std::unique_ptr<ZuWindows> windows;
    ZuWindows* previous = nullptr;
    std::unique_ptr<Tree> tree;
};

XServer* ValueControlsX11::server_ = nullptr;
std::string ValueControlsX11::why_;

TEST_F(ValueControlsX11, DragsClicksAndKeysReachTheControlsAndTheWindowPaintsAsHeadless) {
    tree = std::make_unique<Tree>("ValueWindow");
    ZuControl* root = tree->root.get();
    ws->CreateNativeWindow(root, ZuString("values"), false, ZuPoint{200, 100}, kWidth, kHeight);
    // A file an earlier run left would be read at the first layout.
    const std::string path = ZuTest::Utf8(root->GetStateFileName());
    std::remove(path.c_str());
    root->PerformLayout();
    ws->ShowFromAnyThread(root);
    // X rejects focus for a window that is not viewable, so mapping has to finish first.
    ASSERT_TRUE(Pump([&] { return ws->IsMapped(root); }));
    ws->FocusWindow(root);
    ASSERT_TRUE(Pump([&] { return root->GetFlag(ZuControlFlag::Active); }));
    Settle();

    // The knob: three moves of 10 px up, the pointer back at the grab point after each.
    const int32_t gx = 20, gy = 30;
    X(MoveTo(gx, gy) + " mousedown 1");
    ASSERT_TRUE(Pump([&] { return tree->knob->ClassBit(ZuKnob::Dragging); }));
    // Where the server put the press.
    const std::string grab = PointerAt();
    for (int32_t i = 1; i <= 3; ++i) {
        // The same target works three times only because the pointer was put back; otherwise the
        // second command would move nothing. Each 10 px adds 40: 100, 140, 180, 220.
        X(MoveTo(gx, gy - 10));
        ASSERT_TRUE(Pump([&] { return tree->Value() == 100.0 + 40.0 * i; })) << "move " << i << ": " << tree->Value();
        EXPECT_EQ(PointerAt(), grab) << "move " << i;
    }
    X("mouseup 1");
    ASSERT_TRUE(Pump([&] { return !tree->knob->ClassBit(ZuKnob::Dragging); }));
    EXPECT_EQ(tree->Value(), 220.0) << "120 fine steps";

    // Again holding Ctrl: one fine step a pixel.
    X("keydown ctrl " + MoveTo(gx, gy) + " mousedown 1");
    ASSERT_TRUE(Pump([&] { return tree->knob->ClassBit(ZuKnob::Dragging); }));
    // 10 px now add 10, a quarter of the step without Ctrl: 220, 230, 240, 250.
    for (int32_t i = 1; i <= 3; ++i) {
        X(MoveTo(gx, gy - 10));
        ASSERT_TRUE(Pump([&] { return tree->Value() == 220.0 + 10.0 * i; })) << "Ctrl move " << i;
        EXPECT_EQ(PointerAt(), grab);
    }
    X("mouseup 1 keyup ctrl");
    ASSERT_TRUE(Pump([&] { return !tree->knob->ClassBit(ZuKnob::Dragging); }));
    EXPECT_EQ(tree->Value(), 250.0);

    // The splitter's separator, grabbed 5 px into it, 50 px to the right.
    ZuSplitter* split = tree->split;
    ASSERT_EQ(split->columns[0].size, 176.0);
    // Column 0 ends 176 px into the client area, and the separator starts there. Mouse positions
    // are relative to the window, hence the added posx and posy.
    const int32_t sx = split->posx + split->clientRect.x1 + 176 + 5, sy = split->posy + 50;
    X(MoveTo(sx, sy) + " mousedown 1 " + MoveTo(sx + 50, sy) + " mouseup 1");
    // The drag is sent whole, so wait for both the new size, 176 + 50 = 226, and draggedColumn
    // back at -1, which shows that the release arrived too.
    ASSERT_TRUE(Pump([&] { return split->columns[0].size == 226.0 && split->draggedColumn == -1; }))
        << split->columns[0].size;
    EXPECT_EQ(split->GetCell(1, 0)->control->sizex, 352 - 226);

    // Tabs: a click on the middle one, then Right.
    const ZuRect tab = tree->tabs->GetTabRect(1);
    // The tab rectangle is relative to the tab set. The click also gives it the keyboard focus,
    // which the Right key then needs.
    X(MoveTo(tree->tabs->posx + (tab.x1 + tab.x2) / 2, tree->tabs->posy + 10) + " click 1");
    ASSERT_TRUE(Pump([&] { return tree->tabs->GetSelected() == 1; }));
    X("key Right");
    ASSERT_TRUE(Pump([&] { return tree->tabs->GetSelected() == 2; }));
    EXPECT_TRUE(tree->tabs->tabs[2]->page->GetFlag(ZuControlFlag::Visible));
    EXPECT_FALSE(tree->tabs->tabs[1]->page->GetFlag(ZuControlFlag::Visible));

    // The state file, read by Python, holds the new separator.
    X("mousemove 5 5");
    Settle();
    ASSERT_FALSE(root->SaveStateFile());
    const std::string read = ZuTest::RunPython("import sys, xml.etree.ElementTree as E\n"
                                               "r = E.parse(sys.stdin.readline().strip()).getroot()\n"
                                               "s = r.find('split'); k = r.find('knob'); t = r.find('tabs')\n"
                                               "print(s.get('columns0'), s.get('columns1'), k.get('value'), "
                                               "t.get('selected'))\n",
                                               path + "\n");
    EXPECT_EQ(read, "226 126 250 2\n");
    // Deleted before the twin's first layout, so the twin gets its state only from LoadState
    // below.
    std::remove(path.c_str());

    // The window against a headless twin given the same state.
    ZuXMLItem state(ZuString("ControlState"));
    root->SaveState(&state);
    // The whole tree repainted as it is now (the flat style paints hover states too).
    root->Invalidate();
    ws->UpdateNativeWindow(root);
    Settle();
    ZuTest::TempDir dir;
    const std::string xwd = dir.Path("x11.xwd");
    server_->Run("xwd -silent -id " + Id() + " > " + ZuTest::ShellQuote(xwd));

    auto* headless = new ZuWindowSystemHeadless();
    ZuWindows headlessWindows(nullptr, new FlatStyle(log), headless);
    // The twin has to be built and destroyed while the headless system is installed, hence the
    // block that ends before the X11 one returns.
    ZuWindows* x11 = ZuWindows::Install(&headlessWindows);
    {
        Tree twin("ValueWindow");
        ZuControl* t = twin.root.get();
        headless->CreateNativeWindow(t, ZuString("twin"), false, ZuPoint{0, 0}, kWidth, kHeight);
        t->PerformLayout();
        t->LoadState(&state);
        // LoadState changes the column sizes after the first layout, so a second one has to place
        // the panels.
        t->Relayout();
        // The X11 tab set has the focus from its click; the twin needs it as well to paint alike.
        twin.tabs->SetFocus();
        EXPECT_EQ(twin.tabs->GetSelected(), 2);
        EXPECT_EQ(twin.split->columns[0].size, 226.0);
        headless->InvalidateWindowRect(t, ZuRect(0, 0, kWidth, kHeight), true);
        headless->PumpMessages(t);
        ZuBitmap frame(*headless->GetFrameBuffer(t));
        frame.SetAlpha(255);
        const std::string png = dir.Path("headless.png");
        frame.SavePNGFile(ZuTest::FromUtf8(png));
        // compare counts the differing pixels (AE) and writes the count to stderr, so the check
        // reads r.err and wants exactly "0".
        const ZuTest::ShellResult r = ZuTest::RunShell(
            "compare -metric AE -alpha off xwd:" + ZuTest::ShellQuote(xwd) + " " + ZuTest::ShellQuote(png) + " null:",
            dir);
        EXPECT_EQ(r.err, "0") << "pixels that differ";

        headless->DestroyNativeWindow(t);
    }
    ZuWindows::Install(x11);
}

} // namespace
