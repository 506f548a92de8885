#pragma once

// A fixture for widgets in real X windows: one Xvfb for the whole binary (no window manager),
// the X11 window system installed with the widget test style, and pumps that also turn the
// event processor. The test skips when Xvfb or the style's font is missing (fails when the
// display is required).

#include "core/ZuEventProcessor.h"
#include "gui/windows/ZuWindow.h"
#include "gui/windows/ZuWindowSystemX11.h"
#include "gui/windows/ZuWindows.h"
#include "tests/gui/support/WidgetTestSupport.h"
#include "tests/gui/support/XServer.h"
#include "tests/support/ZuTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>

namespace ZuGuiTest {

class X11WidgetTest : public ::testing::Test {
protected:
    // what names the tests in the skip message ("X11 edit tests").
    explicit X11WidgetTest(const char* what) : what_(what) {}

    void SetUp() override {
        server = Server(why);
        if (!server) GTEST_SKIP() << what_ << " skipped: " << why;
        style = new WidgetStyle(log);
        if (!style->HasFont()) {
            delete style;
            ZU_SKIP_WITHOUT_DISPLAY(std::string("no font at ") + WidgetStyle::kFontPath);
        }
        ws = new ZuWindowSystemX11(server->Display().c_str());
        windows = std::make_unique<ZuWindows>(nullptr, style, ws);
        previous = ZuWindows::Install(windows.get());
    }
    void TearDown() override {
        if (!windows) return;
        window.reset();
        ZuEventProcessor::Global().Process();
        windows.reset();
        ZuWindows::Install(previous);
    }
    bool Pump(const std::function<bool()>& condition, int32_t ms = 60000) {
        return ws->PumpUntil(
            [&] {
                ZuEventProcessor::Global().Process();
                return condition();
            },
            ms);
    }
    // The window's X id, as xdotool takes it.
    std::string Id() {
        std::ostringstream s;
        s << "0x" << std::hex << static_cast<unsigned long>(ws->GetNativeHandle(window.get()));
        return s.str();
    }
    // A command of another client that may need this process to answer (a selection read).
    std::string RunWhilePumping(const std::string& command) {
        return server->RunWhilePumping(command, [this](const std::function<bool()>& ended) { return Pump(ended, 60000); });
    }

    CallLog log;
    std::string why;
    XServer* server = nullptr;
    WidgetStyle* style = nullptr;
    ZuWindowSystemX11* ws = nullptr;
    std::unique_ptr<ZuWindows> windows;
    ZuWindows* previous = nullptr;
    std::unique_ptr<ZuWindow> window;

private:
    // Started once: a server a test is slow to start.
    static XServer* Server(std::string& why) {
        static std::unique_ptr<XServer> server;
        static std::string reason;
        static bool tried = false;
        if (!tried) {
            tried = true;
            server = XServer::Start(false, reason);
        } else if (!server) {
            ZuTest::NoDisplay(reason);
        }
        why = reason;
        return server.get();
    }
    const char* what_;
};

} // namespace ZuGuiTest
