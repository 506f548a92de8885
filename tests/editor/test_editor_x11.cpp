// The editor as an X window of its own on a private Xvfb (no window manager): shown at the size
// the lifecycle gave it, resized when the host agrees, hidden when the host closes it and shown
// again as the same window. Skips when Xvfb is not installed.
#include "EditorLifecycleSupport.h"
#include "gui/windows/ZuWindowSystemHeadless.h"
#include "gui/windows/ZuWindowSystemX11.h"
#include "tests/gui/support/XServer.h"
#include "tests/support/ZuTestSupport.h"

#include <regex>

// Xlib last: its macros would break the project's headers.
#include <X11/Xlib.h>

using namespace ZuEditorTest;

namespace {

// xwininfo's width and height of the window.
std::pair<int32_t, int32_t> Geometry(const ZuGuiTest::XServer& server, ZuNativeHandle window) {
    // The handle goes to xwininfo as a decimal number. A window that can't be read yields {-1,
    // -1}, which equals no real size, so a caller that polls simply goes on polling.
    const std::string info = server.Run("xwininfo -id " + std::to_string(static_cast<unsigned long>(window)));
    std::smatch w, h;
    if (!std::regex_search(info, w, std::regex("Width: ([0-9]+)")) ||
        !std::regex_search(info, h, std::regex("Height: ([0-9]+)")))
        return {-1, -1};
    return {std::stoi(w[1]), std::stoi(h[1])};
}

class EditorX11 : public ZuModuleTestT<testing::Test> {};

TEST_F(EditorX11, AnXWindowOfItsOwnThatHidesAndComesBackTheSame) {
    std::string why;
    std::unique_ptr<ZuGuiTest::XServer> server = ZuGuiTest::XServer::Start(false, why);
    if (!server) GTEST_SKIP() << "X11 editor test skipped: " << why;
    ZuInstallPluginEditor();
    ZuGuiTest::CallLog log;
    auto* style = new ZuGuiTest::FlatStyle(log);
    auto* x11 = new ZuWindowSystemX11(server->Display().c_str());
    {
        ZuWindows windows(nullptr, style, x11);
        // Install hands back the windows that were current, and they are put back before this
        // local object dies. The adapter lives in the inner scope so that it is gone before either
        // happens.
        ZuWindows* previous = ZuWindows::Install(&windows);
        {
            EditorAdapter a;
            a.Initialize(ZuString("Windowed"), ZuString("Maker"), &ZuTestTableEffectEntry, 0, 0);
            ASSERT_TRUE(a.CreateEditor());
            a.PrepareEditorSize();
            a.OpenEditor();
            ZuAudioPlugin::ZuEditor* editor = a.GetEditor();
            editor->Show();
            // Mapping is asynchronous: the server answers with events, which are handled while
            // pumping. Checking straight after Show could still find the window unmapped.
            ASSERT_TRUE(x11->PumpUntil([&] { return x11->IsMapped(editor); }, 60000));
            const ZuNativeHandle handle = x11->GetNativeHandle(editor);
            ASSERT_NE(handle, 0u);
            // xwininfo is a client of its own, so this compares the server's idea of the size with
            // the editor's, not the editor with itself.
            EXPECT_EQ(Geometry(*server, handle), std::make_pair(editor->sizex, editor->sizey));

            // Set after the first opening, so the single entry expected in resized belongs to the
            // ResizeEditor call below.
            RecordingHostAdapter host;
            a.SetHostAdapter(&host);
            const int32_t width = editor->sizex + 60, height = editor->sizey + 40;
            ASSERT_TRUE(a.ResizeEditor(width, height));
            EXPECT_TRUE(x11->PumpUntil([&] { return Geometry(*server, handle) == std::make_pair(width, height); }, 60000));
            EXPECT_EQ(host.resized.size(), 1u);

            a.CloseEditor();
            editor->Hide();
            ASSERT_TRUE(x11->PumpUntil([&] { return !x11->IsMapped(editor); }, 60000));
            a.PrepareEditorSize();
            a.OpenEditor();
            editor->Show();
            ASSERT_TRUE(x11->PumpUntil([&] { return x11->IsMapped(editor); }, 60000));
            EXPECT_EQ(a.GetEditor(), editor);
            EXPECT_EQ(x11->GetNativeHandle(editor), handle) << "the same X window";
            // One build of the contents, together with the unchanged editor and X handle, shows
            // that closing hid the window and reopening did not make a new one.
            EXPECT_EQ(a.contentsBuilt, 1);
            // The host is declared after the adapter and so is destroyed first; the adapter must
            // let go of it before the scope ends.
            a.SetHostAdapter(nullptr);
            a.DestroyEditor();
        }
        // Events still queued after the editor's destruction run here, while this test's windows
        // are still installed.
        ZuEventProcessor::Global().Process();
        ZuWindows::Install(previous);
    }
}

// The editor embedded in a host's window on our own connection shows on the server exactly
// what the headless window system's frame holds for the same editor; detached, the host's
// window has no child left.
TEST_F(EditorX11, EmbeddedInAHostWindowItShowsTheHeadlessFrame) {
    std::string why;
    std::unique_ptr<ZuGuiTest::XServer> server = ZuGuiTest::XServer::Start(false, why);
    if (!server) GTEST_SKIP() << "X11 editor test skipped: " << why;
    ZuInstallPluginEditor();
    ZuGuiTest::CallLog log;
    auto* headless = new ZuWindowSystemHeadless();
    ZuWindows headlessWindows(nullptr, new ZuGuiTest::FlatStyle(log), headless);
    auto* x11 = new ZuWindowSystemX11(server->Display().c_str());
    ZuWindows x11Windows(nullptr, new ZuGuiTest::FlatStyle(log), x11);
    // Makes one of the two window systems current for a block and restores the former one, also
    // when an ASSERT returns early. In each block it is declared before the adapter, so the
    // adapter is destroyed while its own windows are still installed.
    struct Installed {
        ZuWindows* previous;
        explicit Installed(ZuWindows* w) : previous(ZuWindows::Install(w)) {}
        ~Installed() { ZuWindows::Install(previous); }
    };
    ZuTest::TempDir dir;
    const std::string framePng = dir.Path("headless.png"), grabPng = dir.Path("grab.png");
    int32_t width = 0, height = 0;
    {
        Installed installed(&headlessWindows);
        EditorAdapter a;
        a.Initialize(ZuString("Embedded"), ZuString("Maker"), &ZuTestTableEffectEntry, 0, 0);
        ASSERT_TRUE(a.CreateEditor());
        a.PrepareEditorSize();
        ASSERT_TRUE(a.GetEditorSize(width, height));
        ASSERT_TRUE(a.AttachEditor(0x1234));
        ZuAudioPlugin::ZuEditor* editor = a.GetEditor();
        // Marks the whole editor as needing paint, so that the pumping below can present a
        // complete frame to compare.
        headless->InvalidateWindowRect(editor, ZuRect(0, 0, width, height), true);
        ASSERT_NE(headless->GetFrameBuffer(editor), nullptr);
        ASSERT_TRUE(ZuTest::EventuallyWithin(ZuTest::kDisplayWait, [&] {
            a.PumpEditor();
            return !headless->GetFrameBuffer(editor)->IsEmpty();
        })) << "the editor presented no frame";
        // Works on a copy, so forcing the alpha to opaque leaves the window's own buffer as it
        // was.
        ZuBitmap frame(*headless->GetFrameBuffer(editor));
        frame.SetAlpha(255);
        frame.SavePNGFile(ZuTest::FromUtf8(framePng));
        a.DetachEditor();
        a.DestroyEditor();
    }
    ASSERT_GT(width, 4);
    Display* host = XOpenDisplay(server->Display().c_str());
    ASSERT_NE(host, nullptr);
    const Window frame = XCreateSimpleWindow(host, DefaultRootWindow(host), 50, 60, static_cast<unsigned>(width),
                                             static_cast<unsigned>(height), 0, 0, 0);
    XMapWindow(host, frame);
    // The window is created on this connection but used on the one x11 holds, and the server does
    // not order requests across connections. The sync makes sure the window exists before
    // AttachEditor refers to it.
    XSync(host, False);
    {
        Installed installed(&x11Windows);
        EditorAdapter b;
        b.Initialize(ZuString("Embedded"), ZuString("Maker"), &ZuTestTableEffectEntry, 0, 0);
        ASSERT_TRUE(b.CreateEditor());
        b.PrepareEditorSize();
        ASSERT_TRUE(b.AttachEditor(frame));
        ZuAudioPlugin::ZuEditor* editor = b.GetEditor();
        // Being mapped is not enough for a grab: the window could still be blank, so at least one
        // paint is awaited too.
        ASSERT_TRUE(x11->PumpUntil([&] { return x11->IsMapped(editor) && x11->TreePaints(editor) > 0; }, 60000));
        // Syncing on both sides of the pump gets the drawing to the server before import, a
        // separate process, reads the window.
        x11->Sync();
        b.PumpEditor();
        x11->Sync();
        char id[32];
        snprintf(id, sizeof id, "0x%lx", static_cast<unsigned long>(frame));
        server->Run("import -window " + std::string(id) + " " + ZuTest::ShellQuote(grabPng));
        // With this metric compare prints the number of differing pixels on its error stream, so
        // "0" means the two pictures are identical. Alpha is left out of the comparison.
        const ZuTest::ShellResult r = ZuTest::RunShell(
            "compare -metric AE -alpha off " + ZuTest::ShellQuote(grabPng) + " " + ZuTest::ShellQuote(framePng) + " null:",
            dir);
        EXPECT_EQ(r.err, "0");
        b.DetachEditor();
        x11->Sync();
        Window root = 0, parent = 0, *kids = nullptr;
        unsigned n = 0;
        ASSERT_TRUE(XQueryTree(host, frame, &root, &parent, &kids, &n));
        // Xlib allocates the child list and the caller frees it; with no children the pointer
        // stays null.
        if (kids) XFree(kids);
        EXPECT_EQ(n, 0u) << "the host's window is left without our child";
        b.DestroyEditor();
    }
    ZuEventProcessor::Global().Process();
    XDestroyWindow(host, frame);
    XCloseDisplay(host);
}

} // namespace
