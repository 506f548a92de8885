// The editor as an X window of its own on a private Xvfb (no window manager): shown at the size
// the lifecycle gave it, resized when the host agrees, hidden when the host closes it and shown
// again as the same window. Skips when Xvfb is not installed.
#include "EditorLifecycleSupport.h"
#include "gui/windows/ZuWindowSystemX11.h"
#include "tests/gui/support/XServer.h"

#include <regex>

using namespace ZuEditorTest;

namespace {

// xwininfo's width and height of the window.
std::pair<int32_t, int32_t> Geometry(const ZuGuiTest::XServer& server, ZuNativeHandle window) {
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
        ZuWindows* previous = ZuWindows::Install(&windows);
        {
            EditorAdapter a;
            a.Initialize(ZuString("Windowed"), ZuString("Maker"), &ZuTestTableEffectEntry, 0, 0);
            ASSERT_TRUE(a.CreateEditor());
            a.PrepareEditorSize();
            a.OpenEditor();
            ZuAudioPlugin::ZuEditor* editor = a.GetEditor();
            editor->Show();
            ASSERT_TRUE(x11->PumpUntil([&] { return x11->IsMapped(editor); }, 10000));
            const ZuNativeHandle handle = x11->GetNativeHandle(editor);
            ASSERT_NE(handle, 0u);
            EXPECT_EQ(Geometry(*server, handle), std::make_pair(editor->sizex, editor->sizey));

            RecordingHostAdapter host;
            a.SetHostAdapter(&host);
            const int32_t width = editor->sizex + 60, height = editor->sizey + 40;
            ASSERT_TRUE(a.ResizeEditor(width, height));
            EXPECT_TRUE(x11->PumpUntil([&] { return Geometry(*server, handle) == std::make_pair(width, height); }, 10000));
            EXPECT_EQ(host.resized.size(), 1u);

            a.CloseEditor();
            editor->Hide();
            ASSERT_TRUE(x11->PumpUntil([&] { return !x11->IsMapped(editor); }, 10000));
            a.PrepareEditorSize();
            a.OpenEditor();
            editor->Show();
            ASSERT_TRUE(x11->PumpUntil([&] { return x11->IsMapped(editor); }, 10000));
            EXPECT_EQ(a.GetEditor(), editor);
            EXPECT_EQ(x11->GetNativeHandle(editor), handle) << "the same X window";
            EXPECT_EQ(a.contentsBuilt, 1);
            a.SetHostAdapter(nullptr);
            a.DestroyEditor();
        }
        ZuEventProcessor::Global().Process();
        ZuWindows::Install(previous);
    }
}

} // namespace
