// A full 800 × 600 present and a 60 × 20 update through the X11 window system, against a bare
// XPutImage + XSync of the same size on the same server. Every timed step ends with a round
// trip, so the server has done the work in both.

#include "gui/control/ZuControl.h"
#include "gui/windows/ZuWindowSystemX11.h"
#include "gui/windows/ZuWindows.h"
#include "tests/gui/support/XServer.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// Times how long pixels take to reach windows of an X server started for the run. Shared builds
// one Setup on first use, and the benchmarks all work on it: one window is driven through the
// window system by Setup::Present, the other by plain Xlib calls on a second connection. Creating
// the windows, the image and the connections stays outside the timed loops.
constexpr int kWidth = 800, kHeight = 600;

// Paints nothing: only the present is timed.
class Blank : public ZuControl {
public:
    Blank() : ZuControl(nullptr, ZuString("bench")) {}
    void Paint(ZuDrawer*) override {}
    void OnSize(int32_t w, int32_t h) override {
        sizex = w;
        sizey = h;
    }
};

// The server comes first among the members, so it is destroyed last, after the destructor body has
// closed the bare connection and released the windows.
struct Setup {
    std::unique_ptr<ZuGuiTest::XServer> server;
    // A plain pointer: ZuWindows receives it in the constructor, and Setup does not delete it
    // itself.
    ZuWindowSystemX11* ws = nullptr;
    std::unique_ptr<ZuWindows> windows;
    std::unique_ptr<Blank> window;
    Display* bare = nullptr;
    Window bareWindow = 0;
    XImage* image = nullptr;
    GC gc = nullptr;
    std::vector<uint32_t> pixels;

    Setup() {
        std::string why;
        server = ZuGuiTest::XServer::Start(false, why);
        // Without a server there is nothing to measure: the reason goes to stderr and the program
        // ends with status 1.
        if (!server) {
            std::fprintf(stderr, "bench_x11_present: %s\n", why.c_str());
            std::exit(1);
        }
        ws = new ZuWindowSystemX11(server->Display().c_str());
        windows = std::make_unique<ZuWindows>(nullptr, nullptr, ws);
        ZuWindows::Install(windows.get());
        window = std::make_unique<Blank>();
        window->SetFlag(ZuControlFlag::LaidOut, true);
        window->sizex = kWidth;
        window->sizey = kHeight;
        ws->CreateNativeWindow(window.get(), ZuString("bench"), false, ZuPoint{0, 0}, kWidth, kHeight);
        ws->ShowFromAnyThread(window.get());
        ws->PumpUntil([&] { return ws->IsMapped(window.get()); }, 10000);
        // One present outside the timing, so that first-use work stays out of the measured passes.
        Present(0, 0, kWidth, kHeight);

        // A connection of its own, so that XSync on it waits for the bare requests only.
        bare = XOpenDisplay(server->Display().c_str());
        int screen = DefaultScreen(bare);
        // Starts at x = 900, past the 800 wide window placed at 0, so neither covers the other.
        bareWindow = XCreateSimpleWindow(bare, RootWindow(bare, screen), 900, 0, kWidth, kHeight, 0, 0, 0);
        XMapWindow(bare, bareWindow);
        gc = XCreateGC(bare, bareWindow, 0, nullptr);
        pixels.assign(static_cast<size_t>(kWidth) * kHeight, 0x00336699u);
        // The image borrows the vector's memory, so pixels must not be resized while it lives. A
        // row is 800 * 4 = 3200 bytes.
        image = XCreateImage(bare, DefaultVisual(bare, screen), 24, ZPixmap, 0, reinterpret_cast<char*>(pixels.data()),
                             kWidth, kHeight, 32, kWidth * 4);
        XSync(bare, False);
    }
    ~Setup() {
        // XDestroyImage would also free the data, which belongs to the vector; with null it frees
        // only the image itself.
        image->data = nullptr;
        XDestroyImage(image);
        XFreeGC(bare, gc);
        XCloseDisplay(bare);
        window.reset();
        ZuWindows::Install(nullptr);
        windows.reset();
    }
    // The window system's road for an update: invalidate, paint (nothing), put, and a round trip.
    void Present(int32_t x, int32_t y, int32_t w, int32_t h) {
        ws->InvalidateWindowRect(window.get(), ZuRect(x, y, x + w, y + h), true);
        ws->UpdateNativeWindow(window.get());
        ws->Sync();
    }
};

Setup& Shared() {
    static Setup setup;
    return setup;
}

void BM_PresentFull800x600(benchmark::State& state) {
    Setup& s = Shared();
    for (auto _ : state) s.Present(0, 0, kWidth, kHeight);
    state.SetLabel(s.ws->UsesSharedMemory() ? "MIT-SHM" : "XPutImage");
}

void BM_BareXPutImageFull800x600(benchmark::State& state) {
    Setup& s = Shared();
    for (auto _ : state) {
        XPutImage(s.bare, s.bareWindow, s.gc, s.image, 0, 0, 0, 0, kWidth, kHeight);
        XSync(s.bare, False);
    }
}

void BM_PresentUpdate60x20(benchmark::State& state) {
    Setup& s = Shared();
    // The middle of the window: (800 - 60) / 2 = 370 and (600 - 20) / 2 = 290.
    for (auto _ : state) s.Present(370, 290, 60, 20);
}

// The floor of every timed step: one round trip.
void BM_BareRoundTrip(benchmark::State& state) {
    Setup& s = Shared();
    for (auto _ : state) XSync(s.bare, False);
}

void BM_BareXPutImage60x20(benchmark::State& state) {
    Setup& s = Shared();
    for (auto _ : state) {
        // Source and target offsets are the same, so the piece is cut from the middle of the large
        // image, row stride included.
        XPutImage(s.bare, s.bareWindow, s.gc, s.image, 370, 290, 370, 290, 60, 20);
        XSync(s.bare, False);
    }
}

BENCHMARK(BM_BareRoundTrip)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentFull800x600)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareXPutImageFull800x600)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentUpdate60x20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareXPutImage60x20)->Unit(benchmark::kMicrosecond);

} // namespace
