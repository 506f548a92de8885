#pragma once

// An X server of the test's own: Xvfb on a display number it picks itself (1920 × 1080 × 24),
// optionally with openbox managing it. Tests skip when Xvfb is not installed, or fail when
// the display is required.

#include "tests/support/ZuTestSupport.h"

#include <functional>
#include <memory>
#include <string>

#include <sys/types.h>

namespace ZuGuiTest {

class XServer {
public:
    // Null, with the reason in why, when the server (or the window manager) could not start
    // within a deadline a busy machine keeps; that fails the calling test when the display is
    // required (ZU_REQUIRE_DISPLAY=1), else the caller skips.
    static std::unique_ptr<XServer> Start(bool windowManager, std::string& why);
    static bool Installed();
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    const std::string& Display() const noexcept { return display_; }
    bool HasWindowManager() const noexcept { return wm_ > 0; }
    // A shell command line with DISPLAY set to this server; its standard output.
    std::string Run(const std::string& command) const;
    // The same without judging it: the exit code and both outputs (a probe that may fail).
    ZuTest::ShellResult Try(const std::string& command) const;
    // Another client's view, as xdotool gives it: the first mapped window whose name matches
    // the pattern (a decimal id), waiting until one is mapped; empty when none came in time.
    std::string FindMapped(const std::string& namePattern) const;
    // Waits until the window (an id as xdotool takes it) holds the input focus, asking for it
    // again each second while the window may still be mapping; whether it came in time.
    bool HoldFocus(const std::string& window) const;
    // The same for a command that may need this process to answer (a selection read): it runs
    // on a thread of its own while pump, given "the command has ended", turns this process's
    // events; a pump that gives up before that fails the test.
    std::string RunWhilePumping(const std::string& command,
                                const std::function<bool(const std::function<bool()>&)>& pump) const;
    // The same, without waiting: the shell's process id.
    pid_t Spawn(const std::string& command) const;
    // Ends the server at once (a lost connection for its clients).
    void Kill();

private:
    XServer() = default;
    static std::unique_ptr<XServer> TryStart(bool windowManager, std::string& why);
    std::string display_;
    pid_t server_ = -1;
    pid_t wm_ = -1;
};

} // namespace ZuGuiTest
