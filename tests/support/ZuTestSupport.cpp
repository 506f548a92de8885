/*
 * Runs outside programs for tests and hands their output back as strings, using files in a
 * temporary folder as the go-between. RunPython writes its script and passes on to RunCommand,
 * which fails the test on a bad exit, while RunShell returns the exit code for the caller to
 * judge. The rest covers folder ownership, a child process with limited memory and the display
 * policy.
 */
#include "ZuTestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <fstream>
#include <iterator>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ZuTest {

std::string RunCommand(const std::string& command, const std::string& input) {
    TempDir dir;
    std::string in = dir.Path("in"), out = dir.Path("out");
    WriteFile(in, input);
    // Files instead of pipes mean a large input and a large output cannot block one another. The
    // parentheses make both redirections cover a whole list such as a; b.
    std::string full = "(" + command + ") < '" + in + "' > '" + out + "'";
    int status = std::system(full.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    return ReadFile(out);
}

std::string RunPython(const std::string& program, const std::string& input) {
    TempDir dir;
    std::string script = dir.Path("script.py");
    WriteFile(script, program);
    return RunCommand(std::string(ZU_PYTHON) + " '" + script + "'", input);
}

std::string ShellQuote(const std::string& s) {
    std::string q = "'";
    // A quote closes the word, adds an escaped quote and opens the word again: it's becomes
    // 'it'\''s'.
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

ShellResult RunShell(const std::string& command, const TempDir& dir) {
    std::string out = dir.Path("stdout.txt"), err = dir.Path("stderr.txt");
    int status = std::system((command + " >" + ShellQuote(out) + " 2>" + ShellQuote(err)).c_str());
    ShellResult r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = ReadFile(out);
    r.err = ReadFile(err);
    return r;
}

TempDir::TempDir(const std::string& base) {
    std::string pattern = base + "/zu_test_XXXXXX";
    if (::mkdtemp(pattern.data())) {
        dir_ = pattern;
        return;
    }
    // No folder of our own: the test stops here, and nothing is removed later.
    const int error = errno;
    throw std::runtime_error("TempDir: mkdtemp failed: " + std::string(std::strerror(error)));
}

TempDir::~TempDir() {
    if (dir_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

int RunWithAddressLimit(uint64_t bytes, const std::function<int()>& body) {
    // Text still buffered here would be copied into the child and printed twice, since both
    // processes flush.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) {
        ADD_FAILURE() << "fork failed";
        return -1;
    }
    if (child == 0) {
        rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
        // 125 means the limit could not be set, 127 below that body threw. An exit status keeps
        // eight bits, so a body answering 256 reads as 0.
        if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(125);
        int code = 126;
        try {
            code = body();
        } catch (...) {
            code = 127;
        }
        std::fflush(nullptr);
        ::_exit(code);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

bool DisplayRequired() {
    const char* required = std::getenv("ZU_REQUIRE_DISPLAY");
    return required && std::strcmp(required, "1") == 0;
}

void NoDisplay(const std::string& why) {
    // Fatal: the caller's skip then ends the test before its body runs.
    if (DisplayRequired()) FAIL() << why << " (ZU_REQUIRE_DISPLAY=1: a display test must run)";
}

void WriteFile(const std::string& path, const std::string& data) {
    std::ofstream f(path, std::ios::binary);
    f.write(data.data(), static_cast<std::streamsize>(data.size()));
}

// Reads to the end without asking for a size, so files under /proc work too; a file that cannot be
// opened gives an empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

} // namespace ZuTest
