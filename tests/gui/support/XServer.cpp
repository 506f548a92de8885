/*
 * Runs Xvfb, and openbox on request, as child processes and lets tests act on that display through
 * shell commands. Starting reads the display number from a pipe and stores it, and every later
 * command is given that number as DISPLAY. Waits for windows, focus and the window manager repeat
 * a check until it holds or kDisplayWait runs out. A process id of -1 means there is nothing to
 * stop, which lets the destructor clean up after a start that ended half way.
 */
#include "tests/gui/support/XServer.h"

#include "tests/support/ZuTestSupport.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace ZuGuiTest {
namespace {

// Starts a program found through PATH with its output discarded and returns its process id, or -1.
// A displayFd of 0 or more becomes descriptor 3 in the child. An empty display leaves the child
// with no DISPLAY at all.
pid_t SpawnArgs(const std::vector<std::string>& args, const std::string& display, int displayFd) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicate does not carry the close-on-exec flag, so the pipe end survives into the new
    // program.
    if (displayFd >= 0) posix_spawn_file_actions_adddup2(&actions, displayFd, 3);
    int devnull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (devnull >= 0) {
        posix_spawn_file_actions_adddup2(&actions, devnull, 1);
        posix_spawn_file_actions_adddup2(&actions, devnull, 2);
    }
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "DISPLAY=", 8) != 0) env.emplace_back(*e);
    if (!display.empty()) env.push_back("DISPLAY=" + display);
    std::vector<char*> argv, envp;
    // These pointers reach into the strings of args and env, so neither vector may change before
    // the spawn. That is why env is completed first.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    if (devnull >= 0) close(devnull);
    return pid;
}

// Ends and reaps a child, then sets the id to -1 so that a second call does nothing. The first
// check matters because kill with 0 or -1 would signal a whole group of processes. The polite wait
// lasts about 2 seconds, 200 rounds of 10 ms.
void Stop(pid_t& pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    // A bounded wait, then the hard way.
    for (int i = 0; i < 200; ++i) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            pid = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    pid = -1;
}

// Tries each piece of PATH between colons. For "/usr/bin:/bin" the pieces start at 0 and 9; the
// next start, 14, is past the length of 13 and ends the loop.
bool OnPath(const char* program) {
    const char* path = getenv("PATH");
    std::string all = path ? path : "/usr/bin:/bin";
    size_t at = 0;
    while (at <= all.size()) {
        size_t end = all.find(':', at);
        if (end == std::string::npos) end = all.size();
        std::string candidate = all.substr(at, end - at) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) return true;
        at = end + 1;
    }
    return false;
}

} // namespace

bool XServer::Installed() { return OnPath("Xvfb"); }

std::unique_ptr<XServer> XServer::Start(bool windowManager, std::string& why) {
    std::unique_ptr<XServer> server = TryStart(windowManager, why);
    if (!server) ZuTest::NoDisplay(why);
    return server;
}

std::unique_ptr<XServer> XServer::TryStart(bool windowManager, std::string& why) {
    if (!Installed()) {
        why = "Xvfb is not installed (scripts/deps installs it)";
        return nullptr;
    }
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        why = "no pipe";
        return nullptr;
    }
    // From here on, each early return destroys this object and so stops whatever was already
    // started.
    std::unique_ptr<XServer> server(new XServer());
    // Xvfb picks a free display number and writes it to descriptor 3.
    server->server_ = SpawnArgs({"Xvfb", "-displayfd", "3", "-screen", "0", "1920x1080x24", "-nolisten", "tcp",
                                 "-noreset", "+extension", "RANDR"},
                                "", fds[1]);
    // With our copy of the write end closed, a server that dies makes read return 0, instead of
    // leaving the loop waiting for the deadline.
    close(fds[1]);
    std::string number;
    auto deadline = std::chrono::steady_clock::now() + ZuTest::kDisplayWait;
    // Polls in slices of 100 ms so that the deadline is looked at regularly; a failed spawn skips
    // the loop. The bytes '9', '9' and a newline give the display ":99".
    while (server->server_ > 0 && std::chrono::steady_clock::now() < deadline) {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        char c = 0;
        ssize_t n = read(fds[0], &c, 1);
        if (n <= 0) break;
        if (c == '\n') break;
        number.push_back(c);
    }
    close(fds[0]);
    if (number.empty()) {
        why = "Xvfb did not start within " + std::to_string(ZuTest::kDisplayWait.count()) + " s";
        return nullptr;
    }
    server->display_ = ":" + number;
    if (!windowManager) return server;

    if (!OnPath("openbox")) {
        why = "openbox is not installed (scripts/deps installs it)";
        return nullptr;
    }
    server->wm_ = SpawnArgs({"openbox", "--sm-disable"}, server->display_, -1);
    // Running once it names its check window on the root.
    ::Display* d = XOpenDisplay(server->display_.c_str());
    bool running = false;
    if (d) {
        // False creates the atom if it does not exist yet, so it is valid even before openbox has
        // used the name.
        Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
        running = ZuTest::EventuallyWithin(ZuTest::kDisplayWait, [&] {
            Atom type = None;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char* data = nullptr;
            XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                               &after, &data);
            if (data) XFree(data);
            // A property that is missing or of another type yields no items, so the wait goes on.
            return count == 1;
        });
        // Ready once it maps a window it was asked to (it names its check window before it
        // takes map requests).
        if (running) {
            XSetWindowAttributes a{};
            // Selects the MapNotify event the loop below looks for, so it must be set before the
            // first map request.
            a.event_mask = StructureNotifyMask;
            Window w = XCreateWindow(d, DefaultRootWindow(d), 0, 0, 10, 10, 0, CopyFromParent, InputOutput,
                                     CopyFromParent, CWEventMask, &a);
            // Asked again each second: a request made before it took them is lost.
            bool mapped = false;
            // On Linux the steady clock counts from boot, so a zero time is long past and the
            // first round asks at once.
            auto asked = std::chrono::steady_clock::time_point{};
            mapped = ZuTest::EventuallyWithin(ZuTest::kDisplayWait, [&] {
                if (std::chrono::steady_clock::now() - asked >= std::chrono::seconds(1)) {
                    XMapWindow(d, w);
                    XFlush(d);
                    asked = std::chrono::steady_clock::now();
                }
                // Takes only events already queued, so it cannot block past the deadline.
                while (XPending(d)) {
                    XEvent e;
                    XNextEvent(d, &e);
                    mapped = mapped || e.type == MapNotify;
                }
                return mapped;
            });
            XDestroyWindow(d, w);
            XCloseDisplay(d);
            // Naming the check window is not enough; the manager counts as running only once the
            // trial window was mapped.
            running = mapped;
        } else {
            XCloseDisplay(d);
        }
    }
    if (!running) {
        why = "openbox did not start within " + std::to_string(ZuTest::kDisplayWait.count()) + " s";
        return nullptr;
    }
    return server;
}

XServer::~XServer() {
    // The window manager is a client of the server, so it is stopped first.
    Stop(wm_);
    Stop(server_);
}

void XServer::Kill() {
    if (server_ > 0) {
        kill(server_, SIGKILL);
        int status = 0;
        waitpid(server_, &status, 0);
        // The child is reaped here, so the destructor must not signal an id the system may have
        // reused. A window manager is left for the destructor to stop.
        server_ = -1;
    }
}

std::string XServer::Run(const std::string& command) const {
    // Exported rather than put before one command, so it holds for each part of a pipeline or
    // list.
    return ZuTest::RunCommand("export DISPLAY=" + display_ + "; " + command);
}

ZuTest::ShellResult XServer::Try(const std::string& command) const {
    ZuTest::TempDir dir;
    return ZuTest::RunShell("export DISPLAY=" + display_ + "; " + command, dir);
}

std::string XServer::FindMapped(const std::string& namePattern) const {
    // One search at a time: a search meeting a window that goes away meanwhile fails
    // (BadWindow), and the next one is made.
    std::string id;
    ZuTest::EventuallyWithin(ZuTest::kDisplayWait, [&] {
        // Each attempt replaces id, so a failed search leaves it empty and is repeated. The
        // pattern is quoted to keep the shell from interpreting it.
        id = Try("xdotool search --onlyvisible --name " + ZuTest::ShellQuote(namePattern) + " | head -n 1").out;
        while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
        return !id.empty();
    });
    return id;
}

bool XServer::HoldFocus(const std::string& window) const {
    // Base 0 accepts hexadecimal as well as decimal: "0x20000a" becomes 2097162, the form in which
    // xdotool prints the focused window.
    const unsigned long wanted = std::strtoul(window.c_str(), nullptr, 0);
    auto asked = std::chrono::steady_clock::time_point{};
    return ZuTest::EventuallyWithin(ZuTest::kDisplayWait, [&] {
        const ZuTest::ShellResult r = Try("xdotool getwindowfocus");
        if (r.code == 0 && std::strtoul(r.out.c_str(), nullptr, 10) == wanted) return true;
        // The focus is checked in every round but requested at most once a second. A request is
        // confirmed by a later round, not by its own result.
        if (std::chrono::steady_clock::now() - asked >= std::chrono::seconds(1)) {
            // Refused (BadMatch) while the window is not viewable yet: asked again later.
            Try("xdotool windowfocus " + window);
            asked = std::chrono::steady_clock::now();
        }
        return false;
    });
}

pid_t XServer::Spawn(const std::string& command) const {
    // With exec a simple command replaces the shell, so the returned id is the command's own. The
    // id is not kept here, so stopping and reaping the process is up to the caller.
    return SpawnArgs({"/bin/sh", "-c", "exec " + command}, display_, -1);
}

std::string XServer::RunWhilePumping(const std::string& command,
                                     const std::function<bool(const std::function<bool()>&)>& pump) const {
    std::atomic<bool> done{false};
    std::string out;
    std::thread runner([&] {
        out = Run(command);
        done.store(true);
    });
    // The pump runs on the calling thread, while the worker writes out before it sets done.
    const bool finished = pump([&] { return done.load(); });
    // Joined even when the pump gave up, since the worker uses local variables by reference; the
    // call then lasts until the command ends. Only after this may out be read.
    runner.join();
    EXPECT_TRUE(finished) << command;
    return out;
}

} // namespace ZuGuiTest
