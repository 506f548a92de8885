#pragma once

// An X server of the test's own: Xvfb on a display number it picks itself (1920 × 1080 × 24),
// optionally with openbox managing it. Tests skip when Xvfb is not installed.

#include <functional>
#include <memory>
#include <string>

#include <sys/types.h>

namespace ZuGuiTest {

class XServer {
public:
    // Null, with the reason in why, when the server (or the window manager) could not start.
    static std::unique_ptr<XServer> Start(bool windowManager, std::string& why);
    static bool Installed();
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    const std::string& Display() const noexcept { return display_; }
    bool HasWindowManager() const noexcept { return wm_ > 0; }
    // A shell command line with DISPLAY set to this server; its standard output.
    std::string Run(const std::string& command) const;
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
    std::string display_;
    pid_t server_ = -1;
    pid_t wm_ = -1;
};

} // namespace ZuGuiTest
