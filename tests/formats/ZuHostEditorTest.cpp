// The plug-in file's editor in zuhost's host window on an X server of the test's own: it opens
// at the size it reported, paints, survives 20 close-reopen cycles, and the unload leaves no
// framework thread and no X client of the plug-in's. Skips when Xvfb is missing.

#include "tests/gui/support/XServer.h"
#include "tests/support/ZuTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>

namespace {

std::string Quote(const std::string& s) { return ZuTest::ShellQuote(s); }

// The names xrestop lists for the server's clients, the server's own first.
std::vector<std::string> XClients(const ZuGuiTest::XServer& server) {
    const std::string report = server.Run("xrestop -b -m 1 2>/dev/null");
    std::vector<std::string> names;
    const std::regex entry("^[0-9]+ - (.*) \\( PID:");
    std::istringstream lines(report);
    std::string line;
    while (std::getline(lines, line)) {
        std::smatch m;
        if (std::regex_search(line, m, entry)) names.push_back(m[1]);
    }
    return names;
}

bool WaitFor(const std::function<bool()>& condition, int seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return condition();
}

TEST(ZuhostEditor, TheEditorPaintsInTheHostWindowCyclesAndTheUnloadLeavesNothingBehind) {
    std::string why;
    std::unique_ptr<ZuGuiTest::XServer> server = ZuGuiTest::XServer::Start(false, why);
    if (!server) GTEST_SKIP() << "zuhost editor test skipped: " << why;
    const bool haveXrestop = !ZuTest::RunCommand("command -v xrestop").empty();
    ZuTest::TempDir dir;
    const std::string shot = dir.Path("editor.png"), out = dir.Path("out.txt");
    const pid_t zuhost = server->Spawn(
        "env HOME=" + Quote(dir.Path("")) + " XDG_CONFIG_HOME=" + Quote(dir.Path("config")) + " " + Quote(ZU_ZUHOST) +
        " " + Quote(ZU_BRISCA_MODULE) + " --editor 300 --editor-cycles 20 --editor-shot " + Quote(shot) +
        " --editor-linger 20000 > " + Quote(out) + " 2>&1");
    ASSERT_GT(zuhost, 0);
    const bool unloaded =
        WaitFor([&] { return ZuTest::ReadFile(out).find("after unload") != std::string::npos; }, 120);
    const std::string report = ZuTest::ReadFile(out);
    // While zuhost lingers, its host window and connection are gone, and so must ours be.
    std::vector<std::string> clients;
    if (unloaded && haveXrestop) clients = XClients(*server);
    kill(zuhost, SIGTERM);
    int status = 0;
    waitpid(zuhost, &status, 0);
    ASSERT_TRUE(unloaded) << report;

    std::smatch size;
    ASSERT_TRUE(std::regex_search(report, size, std::regex("editor window 0x[0-9a-f]+ ([0-9]+) x ([0-9]+)"))) << report;
    EXPECT_NE(report.find("zu threads after unload: none"), std::string::npos) << report;
    // The grab has the editor's size and is a painted picture, not the empty window.
    const std::string info = ZuTest::RunCommand("identify -format '%w %h %k' " + Quote(shot));
    int w = 0, h = 0, colours = 0;
    ASSERT_EQ(std::sscanf(info.c_str(), "%d %d %d", &w, &h, &colours), 3) << info;
    EXPECT_EQ(w, std::stoi(size[1]));
    EXPECT_EQ(h, std::stoi(size[2]));
    EXPECT_GT(colours, 16) << "the editor painted";
    if (!haveXrestop) GTEST_SKIP() << "xrestop is not installed: the X clients were not listed";
    // The server's own entry and xrestop itself, nothing else.
    ASSERT_FALSE(clients.empty());
    clients.erase(clients.begin());
    for (const std::string& c : clients) EXPECT_EQ(c, "xrestop");
}

}  // namespace
