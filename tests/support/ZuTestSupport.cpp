#include "ZuTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/wait.h>
#include <unistd.h>

namespace ZuTest {

std::string RunCommand(const std::string& command, const std::string& input) {
    TempDir dir;
    std::string in = dir.Path("in"), out = dir.Path("out");
    WriteFile(in, input);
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

TempDir::TempDir() {
    char pattern[] = "/tmp/zu_test_XXXXXX";
    char* made = ::mkdtemp(pattern);
    EXPECT_NE(made, nullptr);
    dir_ = made ? made : "/tmp";
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

void WriteFile(const std::string& path, const std::string& data) {
    std::ofstream f(path, std::ios::binary);
    f.write(data.data(), static_cast<std::streamsize>(data.size()));
}

std::string ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

} // namespace ZuTest
