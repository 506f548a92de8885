#pragma once

// Helpers every test binary shares: running reference programs, temporary folders, polling.

#include <chrono>
#include <csignal>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

#include <sys/types.h>
#include <sys/wait.h>

namespace ZuTest {

// Runs a shell command with input on its standard input; returns its standard output.
// A non-zero exit fails the calling test.
std::string RunCommand(const std::string& command, const std::string& input = {});
// Runs a Python program (given as text) with Debian's interpreter, input on stdin.
std::string RunPython(const std::string& program, const std::string& input = {});

// A fresh temporary folder, removed with the object. When none can be made the constructor
// throws (the test fails) and nothing is ever removed.
class TempDir {
public:
    // A folder below base (which must exist and be writable).
    explicit TempDir(const std::string& base = "/tmp");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string Path(const std::string& name) const { return dir_ + "/" + name; }

private:
    std::string dir_;
};

// The text as one shell word (single quotes; any content).
std::string ShellQuote(const std::string& s);
// The exit code and both outputs of a command line run by the shell.
struct ShellResult {
    int code = -1;
    std::string out, err;
};
// Runs a shell command line with its outputs caught in files of dir; a failure is the caller's
// to judge.
ShellResult RunShell(const std::string& command, const TempDir& dir);

void WriteFile(const std::string& path, const std::string& data);
std::string ReadFile(const std::string& path);

// Runs body in a child process whose address space is limited to bytes; answers the child's
// exit code (body's answer), or 128 + the signal that ended it.
int RunWithAddressLimit(uint64_t bytes, const std::function<int()>& body);
// True in builds whose sanitizer reserves the address space up front (a limit breaks them).
constexpr bool kSanitizedAddressSpace =
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
    true;
#else
    false;
#endif
#else
    false;
#endif

// Polls until the condition holds; false when a generous limit (20 s) passed first.
template <typename F>
bool Eventually(F condition) {
    for (int i = 0; i < 20000; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// Polls until the condition holds; false when the limit passed first (measured on the clock,
// so a busy machine's late wake-ups do not stretch it). A costly condition (another process's
// output, a file) is asked less often.
template <typename F>
bool EventuallyWithin(std::chrono::milliseconds limit, F condition,
                      std::chrono::milliseconds period = std::chrono::milliseconds(1)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return condition();
        std::this_thread::sleep_for(period);
    }
}

// What a test waiting on the X server, another client or a window gives it: a loaded machine
// may take this long.
constexpr std::chrono::seconds kDisplayWait{60};

// True when ZU_REQUIRE_DISPLAY=1 (scripts/test sets it): a missing or slow X server, X tool or
// font then fails the test instead of skipping it.
bool DisplayRequired();
// Records that a display test cannot run: a fatal failure when the display is required, else
// nothing; the caller skips (or returns) after it.
void NoDisplay(const std::string& why);

// Kills the child process once the condition holds (or the wait of Eventually ran out) and reaps
// it; tells whether the condition held.
template <typename F>
bool KillWhen(pid_t child, F condition) {
    const bool seen = Eventually(condition);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    return seen;
}

} // namespace ZuTest

// Skips the test for the reason, or fails it when the display is required.
#define ZU_SKIP_WITHOUT_DISPLAY(why)                                                                 \
    do {                                                                                             \
        const std::string zuNoDisplayWhy_ = (why);                                                   \
        ::ZuTest::NoDisplay(zuNoDisplayWhy_);                                                        \
        GTEST_SKIP() << zuNoDisplayWhy_;                                                             \
    } while (false)
