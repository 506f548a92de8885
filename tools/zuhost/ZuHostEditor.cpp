// zuhost's editor mode: a host window of its own on the X server, the plug-in's editor opened
// inside it and idled as a host's GUI loop would, closed and reopened, grabbed from outside.

#include "tools/zuhost/ZuHostPlugin.h"

#include <dirent.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include <X11/Xlib.h>

namespace ZuHost {

namespace {

// Milliseconds on the steady clock, so a change of the system time neither shortens nor stretches
// an Idle.
int64_t Now() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The host's GUI loop for ms milliseconds: its own events drained, the editor idled every 20 ms.
void Idle(Display* display, Plugin& plugin, int ms) {
    // The deadline is checked only after a full pass, so even 0 ms gives the editor one idle call,
    // and a quiet 10 ms request can last about 20 ms.
    const int64_t end = Now() + ms;
    do {
        // Emptied before the poll: an event Xlib has already queued no longer makes the socket
        // readable, so poll would sleep over it.
        while (XPending(display) > 0) {
            XEvent e;
            XNextEvent(display, &e);
        }
        plugin.IdleEditor();
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        // An event on the host's connection ends the wait early, so idle calls can come closer
        // together than 20 ms.
        poll(&fd, 1, 20);
    } while (Now() < end);
}

}  // namespace

std::vector<std::string> FrameworkThreads() {
    std::vector<std::string> names;
    if (DIR* d = opendir("/proc/self/task")) {
        while (dirent* e = readdir(d)) {
            if (e->d_name[0] == '.') continue;
            // A thread that ends during the scan leaves the name empty, which fails the prefix
            // test below.
            std::ifstream comm(std::string("/proc/self/task/") + e->d_name + "/comm");
            std::string name;
            std::getline(comm, name);
            // "zu" must open the name; a thread named exactly "zuhost" is left out, and threads
            // sharing a name are each listed.
            if (name.rfind("zu", 0) == 0 && name != "zuhost") names.push_back(name);
        }
        closedir(d);
    }
    return names;
}

int RunEditor(Plugin& plugin, int ms, int cycles, const std::string& shot) {
    int width = 0, height = 0;
    if (!plugin.EditorSize(width, height) || width <= 0 || height <= 0)
        return Fail(kExitNotPlugin, "the plug-in has no editor");
    Display* display = XOpenDisplay(nullptr);
    if (!display) return Fail(kExitUsage, "--editor needs an X display ($DISPLAY)");
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0,
                                              static_cast<unsigned>(width), static_cast<unsigned>(height), 0, 0, 0);
    XStoreName(display, window, "zuhost editor");
    XSelectInput(display, window, StructureNotifyMask);
    XMapWindow(display, window);
    // Makes the server process the requests so far, so the window exists before its id reaches a
    // plug-in that may use a connection of its own.
    XSync(display, False);
    int rc = kExitOk;
    if (!plugin.OpenEditor(window)) {
        rc = Fail(kExitNotPlugin, "the editor did not open");
    } else {
        printf("zuhost: editor window 0x%lx %d x %d\n", static_cast<unsigned long>(window), width, height);
        // Piped output is buffered, and a reader needs the window id while the editor is still up.
        fflush(stdout);
        Idle(display, plugin, ms);
        // These openings come on top of the first: cycles = 2 opens the editor three times.
        for (int i = 0; i < cycles; ++i) {
            plugin.CloseEditor();
            Idle(display, plugin, 20);
            if (!plugin.OpenEditor(window)) {
                rc = Fail(kExitNotPlugin, "the editor did not open again");
                break;
            }
            Idle(display, plugin, 40);
        }
        if (rc == kExitOk && !shot.empty()) {
            // Grabbed from outside while the editor keeps being idled.
            char id[32];
            snprintf(id, sizeof id, "0x%lx", static_cast<unsigned long>(window));
            const std::string command = "import -window " + std::string(id) + " '" + shot + "'";
            FILE* grab = popen(command.c_str(), "r");
            if (grab) {
                Idle(display, plugin, 10);
                // popen reports only that the shell started, so a missing import also surfaces
                // here, as a non-zero status.
                if (pclose(grab) != 0) rc = Fail(kExitWriteFailed, "import could not grab the editor");
            } else {
                rc = Fail(kExitWriteFailed, "import could not start");
            }
        }
        plugin.CloseEditor();
    }
    // The editor is closed before its parent window goes, and the connection last.
    XDestroyWindow(display, window);
    XCloseDisplay(display);
    return rc;
}

}  // namespace ZuHost
