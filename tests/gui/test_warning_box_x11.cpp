/*
 * Runs the X11 warning box on an X server started for the test and checks what a user would see
 * and do with it. The call that shows the box blocks until the box is gone, so it runs on a thread
 * of its own while the test thread watches and drives the box over a second connection. The
 * helpers look at the server's window tree and pixels, and they poll because the box appears and
 * paints at its own pace. The last step destroys the GUI object and expects the same call to write
 * to standard error instead.
 */
#include "core/system/ZuSystem.h"
#include "gui/windows/ZuWindowSystemX11.h"
#include "gui/windows/ZuWindowSystemX11Warning.h"
#include "gui/windows/ZuWindows.h"
#include "tests/gui/support/XServer.h"
#include "tests/support/ZuTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <thread>

// Xlib last: its macros (None, Status, Bool) would break the project's headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

using namespace ZuGuiTest;

namespace {

// The mapped top-level window of the warning box class, or 0.
Window FindBox(Display* d) {
    Window root = DefaultRootWindow(d), parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(d, root, &root, &parent, &children, &count)) return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        XClassHint hint{};
        // A window without a class hint is passed over before anything was allocated for it. For
        // the others Xlib allocates both strings, so they are freed in each pass, also in the one
        // that finds the box.
        if (!XGetClassHint(d, children[i], &hint)) continue;
        XWindowAttributes a;
        if (hint.res_class && std::strcmp(hint.res_class, ZuX11WarningBox::kWindowClass) == 0 &&
            XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable)
            found = children[i];
        XFree(hint.res_name);
        XFree(hint.res_class);
    }
    if (children) XFree(children);
    return found;
}

// Whether the window shows a pixel of the warning sign's yellow.
bool ShowsSign(Display* d, Window w) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a)) return false;
    XImage* image = XGetImage(d, w, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height), AllPlanes,
                              ZPixmap);
    if (!image) return false;
    bool yellow = false;
    for (int y = 0; y < a.height && !yellow; ++y)
        for (int x = 0; x < a.width && !yellow; ++x) {
            unsigned long p = XGetPixel(image, x, y);
            // Red, green and blue are taken from bits 16, 8 and 0 of the pixel. 0xFFCC00 passes
            // (FF > D0, CC > A0, 00 < 60); white fails because its blue is FF.
            yellow = ((p >> 16) & 0xFF) > 0xD0 && ((p >> 8) & 0xFF) > 0xA0 && (p & 0xFF) < 0x60;
        }
    XDestroyImage(image);
    return yellow;
}

// What tesseract reads in the window, enlarged three times; empty without tesseract.
std::string ReadText(Display* d, Window w, const ZuTest::TempDir& temp) {
    if (ZuTest::RunCommand("command -v tesseract").empty()) return std::string();
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a)) return std::string();
    XImage* image = XGetImage(d, w, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height), AllPlanes,
                              ZPixmap);
    if (!image) return std::string();
    const int k = 3;
    const std::string file = temp.Path("box.pgm");
    {
        // The inner block closes the stream, so the whole image is on disk before tesseract opens
        // it.
        std::ofstream out(file, std::ios::binary);
        out << "P5\n" << a.width * k << " " << a.height * k << "\n255\n";
        for (int y = 0; y < a.height * k; ++y)
            for (int x = 0; x < a.width * k; ++x) {
                // Integer division repeats each source pixel k times both ways: columns 0, 1 and 2
                // of the file all read column 0 of the window. The grey value is the plain mean of
                // the three channels, so 0xFFCC00 gives (255 + 204 + 0) / 3 = 153.
                unsigned long p = XGetPixel(image, x / k, y / k);
                out.put(static_cast<char>((((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) / 3));
            }
    }
    XDestroyImage(image);
    std::string text = ZuTest::RunCommand("tesseract " + file + " - 2>/dev/null");
    // Line breaks become spaces, so a phrase the box wraps over two lines can still be found as
    // one string.
    std::replace_if(text.begin(), text.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); }, ' ');
    return text;
}

template <typename Condition>
bool WaitFor(Condition condition, std::chrono::seconds limit = ZuTest::kDisplayWait) {
    // The condition is checked before the clock, so one that already holds succeeds whatever the
    // limit. The steady clock keeps the limit independent of changes to the system time.
    auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// Standard error captured for the scope (released also when an assertion ends the test early).
class StderrCapture {
public:
    StderrCapture() { testing::internal::CaptureStderr(); }
    ~StderrCapture() {
        // GoogleTest allows one capture of standard error at a time, so one left open here would
        // break the next.
        if (!taken_) testing::internal::GetCapturedStderr();
    }
    std::string Take() {
        taken_ = true;
        return testing::internal::GetCapturedStderr();
    }

private:
    bool taken_ = false;
};

// Fixture with a private X server and the test's own connection to it. TearDown runs after a
// skipped or failed SetUp too, hence its check for a null display.
class WarningBoxX11 : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        server = XServer::Start(false, why);
        if (!server) GTEST_SKIP() << "X11 warning box tests skipped: " << why;
        display = XOpenDisplay(server->Display().c_str());
        ASSERT_NE(display, nullptr);
        // A server killed to end a box left up must not end the process too.
        XSetIOErrorExitHandler(display, [](Display*, void*) {}, nullptr);
        ZuX11SetQuietConnection(display, true);
    }
    void TearDown() override {
        if (!display) return;
        XCloseDisplay(display);
        ZuX11SetQuietConnection(display, false);
    }
    // The box shown on a thread of its own, found on the server; 0 when it never came.
    Window ShowOnThread(const char* text) {
        // The future of std::async blocks when it is replaced or destroyed until its task has
        // ended, so the previous box must be closed before this is called again.
        shown = std::async(std::launch::async, [text] { ZuSystem::ShowWarning(ZuString::FromUTF8(text)); });
        Window box = 0;
        // The result can be ignored: after a timeout the last search has left box at 0.
        WaitFor([&] { return (box = FindBox(display)) != 0; });
        return box;
    }
    bool Closed() { return shown.wait_for(ZuTest::kDisplayWait) == std::future_status::ready; }

public:
    // Declared before the server, so it is destroyed after it: the server is already gone when the
    // future waits for the thread. Public, because the local struct in the test reaches it through
    // a reference to the fixture.
    std::future<void> shown;
    std::unique_ptr<XServer> server;
    Display* display = nullptr;
};

} // namespace

TEST_F(WarningBoxX11, TheGuiObjectShowsItsDisplaysBoxWhileItLives) {
    auto* ws = new ZuWindowSystemX11(server->Display().c_str());
    auto windows = std::make_unique<ZuWindows>(nullptr, nullptr, ws);
    // Should a check end the test with the box still up, the server goes, which ends the box.
    struct EndBox {
        WarningBoxX11& test;
        ~EndBox() {
            // A future with no task may not be waited on, so valid() comes first. The wait of 0 ms
            // only asks whether the call has returned. This destructor runs before that of
            // windows, which was declared earlier.
            if (test.shown.valid() && test.shown.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
                test.server->Kill();
        }
    } endBox{*this};

    StderrCapture during;
    Window box = ShowOnThread("Fatal exception occured. Please contact the developer.");
    ASSERT_NE(box, 0u) << "no warning box on the display";
    // No caption; the warning sign painted.
    char* name = nullptr;
    if (XFetchName(display, box, &name)) {
        EXPECT_STREQ(name, "");
        XFree(name);
    }
    // The window can be mapped before its first paint, so the sign is waited for.
    EXPECT_TRUE(WaitFor([&] { return ShowsSign(display, box); })) << "no warning sign";
    ZuTest::TempDir temp;
    const std::string read = ReadText(display, box, temp);
    if (!read.empty()) {
        EXPECT_NE(read.find("Please contact the developer"), std::string::npos) << read;
    }
    EXPECT_NE(shown.wait_for(std::chrono::milliseconds(0)), std::future_status::ready) << "the box is not modal";

    // Return closes it.
    XKeyEvent key{};
    key.type = KeyPress;
    key.display = display;
    key.window = box;
    key.root = DefaultRootWindow(display);
    key.keycode = XKeysymToKeycode(display, XK_Return);
    key.same_screen = True;
    XEvent event;
    event.xkey = key;
    XSendEvent(display, box, False, KeyPressMask, &event);
    // Closed() waits on the future and sends nothing to the server, so without the flush the key
    // event could stay in Xlib's output buffer.
    XFlush(display);
    ASSERT_TRUE(Closed()) << "Return did not close the box";
    // Taken here to end this capture before the one further down begins. Empty text shows that the
    // warning went to the box and not to the fallback.
    EXPECT_EQ(during.Take(), "");
    // The old window must be gone from the server, or the next search could find it instead of the
    // second box.
    EXPECT_TRUE(WaitFor([&] { return FindBox(display) == 0; }));

    // A click on OK closes it too.
    box = ShowOnThread("Second warning");
    ASSERT_NE(box, 0u);
    XWindowAttributes a;
    ASSERT_TRUE(XGetWindowAttributes(display, box, &a));
    int x = 0, y = 0;
    Window child;
    // xdotool wants root coordinates. The point is the middle of the box, 24 pixels above its
    // lower edge: in a 400 × 150 box at (100, 100) it is (200, 126), which becomes (300, 226).
    XTranslateCoordinates(display, box, DefaultRootWindow(display), a.width / 2, a.height - 24, &x, &y, &child);
    server->Run("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
    ASSERT_TRUE(Closed()) << "a click on OK did not close the box";

    // Without the GUI object the text goes to standard error.
    windows.reset();
    StderrCapture after;
    ZuSystem::ShowWarning(ZuString("after"));
    EXPECT_EQ(after.Take(), "after\n");
}
