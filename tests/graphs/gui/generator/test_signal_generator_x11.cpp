// The signal-generator editor in a real X window: another client clicks the viewer and picks
// "Saw" in the two-column shape menu; the window's state file, read by Python's ElementTree,
// then holds the generator under "value".

#include "core/ZuEventProcessor.h"
#include "graphs/gui/generator/ZuSignalGeneratorEditor.h"
#include "gui/menus/ZuMenu.h"
#include "gui/widgets/value/ZuTracker.h"
#include "values/ZuValue.h"
#include "gui/windows/ZuWindow.h"
#include "gui/windows/ZuWindowSystemX11.h"
#include "gui/windows/ZuWindows.h"
#include "module/ZuModule.h"
#include "tests/gui/support/WidgetTestSupport.h"
#include "tests/gui/support/XServer.h"

#include "ZuStringTestSupport.h"
#include "ZuTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>

using namespace ZuGuiTest;

namespace {

// Writes the handle as a hexadecimal number with a 0x prefix, the text that the xdotool commands
// below take after --window. The cast gives the stream a plain integer to format.
std::string Hex(ZuNativeHandle handle) {
    std::ostringstream id;
    id << "0x" << std::hex << static_cast<unsigned long>(handle);
    return id.str();
}

TEST(GeneratorEditorX11, ClickingTheViewerAndPickingSawIsKeptInTheWindowState) {
    std::string why;
    std::unique_ptr<XServer> server = XServer::Start(false, why);
    // Without a server there is nothing to test, so the case is skipped with the reason that Start
    // left in why.
    if (!server) GTEST_SKIP() << "X11 generator editor tests skipped: " << why;
    CallLog log;
    auto* style = new WidgetStyle(log);
    // No ZuWindows has been given the style yet, so on this way out the test deletes it itself.
    if (!style->HasFont()) {
        delete style;
        ZU_SKIP_WITHOUT_DISPLAY(std::string("no font at ") + WidgetStyle::kFontPath);
    }
    // A module gives the windows a data folder (in the binary's temporary home); it is never
    // destroyed, as a module's end takes the font library with it.
    static ZuWindowsModule* const module = [] {
        auto* m = new ZuWindowsModule();
        m->SetName(ZuString("GeneratorEditorX11"));
        return m;
    }();
    auto* ws = new ZuWindowSystemX11(server->Display().c_str());
    auto windows = std::make_unique<ZuWindows>(module, style, ws);
    // Install hands back the instance that was current before. It is kept so that the last line
    // can put it back for later tests in the same process.
    ZuWindows* previous = ZuWindows::Install(windows.get());
    {
        auto window = std::make_unique<ZuWindow>(nullptr, ZuString("generatorwindow"), ZuString("generator"), false);
        ZuSignalGeneratorHolder source;
        auto* editor = new ZuSignalGeneratorEditor(window.get(), ZuString("Generator"), source, false);
        window->SetClientControl(editor);
        window->SetFlag(ZuControlFlag::SaveSubcontrolState, true);
        editor->SetFlag(ZuControlFlag::EnableSaveState, true);
        window->SetWindowRect(ZuRect(100, 100, 799, 599));
        window->SetFlag(ZuControlFlag::DetectMinimalSize, false);
        window->SetFlag(ZuControlFlag::MoveToScreenCentre, false);
        window->PerformLayout();
        window->Show();
        // Runs the X connection until the condition holds, and handles the global event queue
        // before each check, so a condition may depend on an event that is still queued. The
        // callers test the result, so giving up at the limit shows as a failure.
        auto pump = [&](const std::function<bool()>& condition) {
            return ws->PumpUntil(
                [&] {
                    ZuEventProcessor::Global().Process();
                    return condition();
                },
                60000);
        };
        ASSERT_TRUE(pump([&] { return ws->IsMapped(window.get()); }));
        const std::string id = Hex(ws->GetNativeHandle(window.get()));
        ZuSignalGeneratorViewer* viewer = editor->viewer;
        // The click goes to the viewer's centre. xdotool's --window makes the position relative to
        // the window, hence the window origin plus half the size rather than a screen position.
        const int32_t vx = viewer->windowOriginX + viewer->sizex / 2, vy = viewer->windowOriginY + viewer->sizey / 2;
        server->Run("xdotool mousemove --window " + id + " " + std::to_string(vx) + " " + std::to_string(vy) +
                    " click 1");
        // editor->menu is tested first because it is null until the click has been handled; after
        // that the menu's own X window must be mapped before it can be clicked.
        ASSERT_TRUE(pump([&] { return editor->menu && ws->IsMapped(editor->menu); })) << "the menu opened";
        ZuMenu* menu = editor->menu;
        ASSERT_EQ(menu->columnCount, 2);
        // Item 12 is Saw: the checks after the click expect ShapePosition 12.0 and the text "Saw".
        const ZuRect saw = menu->GetItemRect(12);
        ASSERT_FALSE(saw.IsEmpty());
        EXPECT_EQ(saw.x1, menu->GetItemRect(0).x1) << "an even row: the first column";
        EXPECT_GT(menu->GetItemRect(13).x1, saw.x2) << "its neighbour in the second column";
        const std::string menuId = Hex(ws->GetNativeHandle(menu));
        const int32_t mx = menu->windowOriginX + (saw.x1 + saw.x2) / 2, my = menu->windowOriginY + (saw.y1 + saw.y2) / 2;
        // The first command just moves the pointer over the item. The second goes one pixel
        // further and clicks, so the menu gets a real motion inside the item before the press.
        server->Run("xdotool mousemove --window " + menuId + " " + std::to_string(mx) + " " + std::to_string(my));
        server->Run("xdotool mousemove --window " + menuId + " " + std::to_string(mx + 1) + " " + std::to_string(my) +
                    " click 1");
        EXPECT_TRUE(pump([&] { return editor->Generator().ShapePosition == 12.0; })) << "Saw was chosen";
        EXPECT_EQ(ZuTest::Utf8(editor->shapeTracker->GetValue()->FormatValue()), "Saw");

        // SaveStateFile returns false when the file was written, so a true result stops the test
        // before the file is read.
        ASSERT_FALSE(window->SaveStateFile());
        const std::string path = ZuTest::Utf8(window->GetStateFileName());
        // The path goes in as the script's first input line. "Generator" in the search is the name
        // given to the editor above. float() makes "12" and "12.0" print alike, so the check does
        // not hang on how the number is written.
        const std::string out = ZuTest::RunPython(
            "import sys, xml.etree.ElementTree as ET\n"
            "root = ET.parse(sys.stdin.readline().strip()).getroot()\n"
            "v = root.find('Generator/value')\n"
            "print(v.get('Mode'), float(v.get('value')), v.find('Step').get('StepItemCount'))\n",
            path + "\n");
        EXPECT_EQ(out, "Normal 12.0 8\n");
        // source was declared after window and would be destroyed first at the end of the block.
        // Resetting the window here ends the editor while its source still exists.
        window.reset();
        ZuEventProcessor::Global().Process();
    }
    // The window is gone by now, so the window system can follow, and the previous instance is
    // installed last.
    windows.reset();
    ZuWindows::Install(previous);
}

} // namespace
