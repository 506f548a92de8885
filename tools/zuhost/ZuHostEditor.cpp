#include "tools/zuhost/ZuHostEditor.h"

#include <X11/Xlib.h>
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace ZuHost {

namespace {

using Clock = std::chrono::steady_clock;

// Our own events (exposures, the child's configure notices) are only drained.
void Drain(Display* display) {
    while (XPending(display)) {
        XEvent event;
        XNextEvent(display, &event);
    }
}

bool Grab(unsigned long window, const std::string& file) {
    char id[32];
    snprintf(id, sizeof id, "0x%lx", window);
    const std::string command = "import -window " + std::string(id) + " '" + file + "' 2>/dev/null";
    return std::system(command.c_str()) == 0;
}

}  // namespace

int RunEditor(EditorSide& editor, const EditorOptions& options) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return Fail(kExitNoDisplay, "no X display for the editor (set DISPLAY)");
    int rc = kExitOk;
    for (int cycle = 0; cycle < options.cycles && rc == kExitOk; ++cycle) {
        const int screen = DefaultScreen(display);
        Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, 64, 64, 0,
                                            BlackPixel(display, screen), BlackPixel(display, screen));
        XStoreName(display, window, "zuhost editor");
        XMapWindow(display, window);
        XSync(display, False);
        int width = 0, height = 0;
        if (!editor.Open(window, width, height)) {
            rc = Fail(kExitNoEditor, "the plug-in offers no editor");
        } else {
            printf("zuhost: editor %dx%d\n", width, height);
            fflush(stdout);
            if (width > 0 && height > 0) XResizeWindow(display, window, width, height);
            XSync(display, False);
            const auto end = Clock::now() + std::chrono::milliseconds(options.milliseconds);
            for (auto now = Clock::now(); now < end; now = Clock::now()) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count();
                editor.Idle(static_cast<int>(std::min<long long>(left, 10)));
                Drain(display);
            }
            const bool last = cycle + 1 == options.cycles;
            if (last && !options.grab.empty() && !Grab(window, options.grab))
                rc = Fail(kExitWriteFailed, "cannot grab the editor into " + options.grab);
            editor.Close();
        }
        XDestroyWindow(display, window);
        XSync(display, False);
        Drain(display);
    }
    XCloseDisplay(display);
    return rc;
}

int FrameworkThreads() {
    int n = 0;
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks) return 0;
    while (dirent* e = readdir(tasks)) {
        // The main thread is zuhost itself.
        if (e->d_name[0] == '.' || std::atoi(e->d_name) == getpid()) continue;
        std::ifstream comm(std::string("/proc/self/task/") + e->d_name + "/comm");
        std::string name;
        if (std::getline(comm, name) && name.rfind("zu", 0) == 0) ++n;
    }
    closedir(tasks);
    return n;
}

int OpenSockets() {
    int n = 0;
    DIR* fds = opendir("/proc/self/fd");
    if (!fds) return 0;
    while (dirent* e = readdir(fds)) {
        if (e->d_name[0] == '.') continue;
        char target[64] = {};
        const std::string link = std::string("/proc/self/fd/") + e->d_name;
        if (readlink(link.c_str(), target, sizeof target - 1) > 0 && std::string(target).rfind("socket:", 0) == 0) ++n;
    }
    closedir(fds);
    return n;
}

}  // namespace ZuHost
