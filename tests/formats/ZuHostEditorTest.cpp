// The plug-in file's editor in zuhost's host window on an X server of the test's own, through
// both formats: it opens at the size it reported, paints, survives 20 close-reopen cycles, and
// the unload leaves no framework thread and no X client of the plug-in's. Skips when Xvfb is
// missing.

#include "tests/gui/support/XServer.h"
#include "tests/support/ZuTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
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

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// One run of zuhost's editor mode on the server (its home in dir): its report and the X clients
// left while it lingers after the unload (empty without xrestop).
struct EditorRun {
    bool unloaded = false;
    std::string report;
    std::vector<std::string> clients;
};

EditorRun RunEditor(const ZuGuiTest::XServer& server, const ZuTest::TempDir& dir, const std::string& plugin,
                    const std::string& shot, bool haveXrestop) {
    const std::string out = shot + ".txt";
    const pid_t zuhost = server.Spawn(
        "env HOME=" + Quote(dir.Path("")) + " XDG_CONFIG_HOME=" + Quote(dir.Path("config")) + " " + Quote(ZU_ZUHOST) +
        " " + Quote(plugin) + " --editor 300 --editor-cycles 20 --editor-shot " + Quote(shot) +
        " --editor-linger 20000 > " + Quote(out) + " 2>&1");
    EditorRun run;
    if (zuhost <= 0) return run;
    // Twenty cycles take minutes in a sanitizer build on a busy machine; a zuhost that ended
    // before its report (a crash, a sanitizer's report) ends the wait.
    int status = 0;
    bool ended = false;
    run.unloaded = ZuTest::EventuallyWithin(std::chrono::seconds(900), [&] {
        if (ZuTest::ReadFile(out).find("after unload") != std::string::npos) return true;
        ended = ended || waitpid(zuhost, &status, WNOHANG) == zuhost;
        return ended;
    }, std::chrono::milliseconds(20));
    run.report = ZuTest::ReadFile(out);
    if (ended) run.unloaded = run.report.find("after unload") != std::string::npos;
    // While zuhost lingers, its host window and connection are gone, and so must ours be.
    if (run.unloaded && haveXrestop) run.clients = XClients(server);
    if (!ended) {
        kill(zuhost, SIGTERM);
        waitpid(zuhost, &status, 0);
    }
    return run;
}

TEST(ZuhostEditor, TheEditorPaintsInTheHostWindowCyclesAndTheUnloadLeavesNothingBehind) {
    std::string why;
    std::unique_ptr<ZuGuiTest::XServer> server = ZuGuiTest::XServer::Start(false, why);
    if (!server) GTEST_SKIP() << "zuhost editor test skipped: " << why;
    const bool haveXrestop = !ZuTest::RunCommand("command -v xrestop").empty();
    ZuTest::TempDir dir;
    const struct {
        const char* format;
        std::string plugin;
        std::string shot;
    } files[] = {{"VST 2.4", ZU_BRISCA_MODULE, dir.Path("editor2.png")}, {"VST 3", BRISCA_BUNDLE, dir.Path("editor3.png")}};
    for (const auto& f : files) {
        SCOPED_TRACE(f.format);
        const EditorRun run = RunEditor(*server, dir, f.plugin, f.shot, haveXrestop);
        ASSERT_TRUE(run.unloaded) << run.report;
        std::smatch size;
        ASSERT_TRUE(std::regex_search(run.report, size, std::regex("editor window 0x[0-9a-f]+ ([0-9]+) x ([0-9]+)")))
            << run.report;
        EXPECT_NE(run.report.find("zu threads after unload: none"), std::string::npos) << run.report;
        // The view leaves nothing registered in the host's loop after each close.
        EXPECT_EQ(run.report.find("the view left"), std::string::npos) << run.report;
        // The grab has the editor's size and is a painted picture, not the empty window.
        const std::string info = ZuTest::RunCommand("identify -format '%w %h %k' " + Quote(f.shot));
        int w = 0, h = 0, colours = 0;
        ASSERT_EQ(std::sscanf(info.c_str(), "%d %d %d", &w, &h, &colours), 3) << info;
        EXPECT_EQ(w, std::stoi(size[1]));
        EXPECT_EQ(h, std::stoi(size[2]));
        EXPECT_GT(colours, 16) << "the editor painted";
        if (haveXrestop) {
            // The server's own entry and xrestop itself, nothing else.
            ASSERT_FALSE(run.clients.empty());
            for (size_t i = 1; i < run.clients.size(); ++i) EXPECT_EQ(run.clients[i], "xrestop");
        }
    }
    // No audio runs in the editor mode, so the meters stand still: both formats show the same
    // editor, pixel for pixel.
    const std::string ae = ZuTest::RunCommand("compare -metric AE " + Quote(files[0].shot) + " " + Quote(files[1].shot) +
                                              " null: 2>&1");
    EXPECT_EQ(ae, "0") << ae;
    if (!haveXrestop) GTEST_SKIP() << "xrestop is not installed: the X clients were not listed";
}

// Every plug-in file opens an X connection of its own: 20 rounds of loading the VST 3 module,
// opening and closing its editor and unloading it, in one process, leave none behind.
TEST(ZuhostEditor, TwentyVst3RoundsLeaveNoConnectionOfOurs) {
    std::string why;
    std::unique_ptr<ZuGuiTest::XServer> server = ZuGuiTest::XServer::Start(false, why);
    if (!server) GTEST_SKIP() << "zuhost editor test skipped: " << why;
    if (ZuTest::RunCommand("command -v xrestop").empty()) GTEST_SKIP() << "xrestop is not installed";
    ZuTest::TempDir dir;
    const std::string out = dir.Path("rounds.txt");
    const pid_t zuhost = server->Spawn("env HOME=" + Quote(dir.Path("")) + " XDG_CONFIG_HOME=" +
                                       Quote(dir.Path("config")) + " " + Quote(ZU_ZUHOST) + " " + Quote(BRISCA_BUNDLE) +
                                       " --editor 50 --editor-cycles 1 --editor-rounds 20 --editor-linger 120000 > " +
                                       Quote(out) + " 2>&1");
    ASSERT_GT(zuhost, 0);
    struct Reap {
        pid_t pid;
        ~Reap() {
            kill(pid, SIGTERM);
            int status = 0;
            waitpid(pid, &status, 0);
        }
    } reap{zuhost};
    ASSERT_TRUE(ZuTest::EventuallyWithin(
        std::chrono::seconds(240), [&] { return ZuTest::ReadFile(out).find("after unload") != std::string::npos; },
        std::chrono::milliseconds(20)))
        << ZuTest::ReadFile(out);
    EXPECT_EQ(Count(ZuTest::ReadFile(out), "editor window 0x"), 20) << ZuTest::ReadFile(out);
    // While zuhost lingers: the server's own entry and xrestop itself, nothing else.
    const std::vector<std::string> clients = XClients(*server);
    ASSERT_FALSE(clients.empty());
    for (size_t i = 1; i < clients.size(); ++i) EXPECT_EQ(clients[i], "xrestop");
}

TEST(ZuhostEditor, TheVst3ViewWatchesOurConnectionInTheHostsLoop) {
    std::string why;
    std::unique_ptr<ZuGuiTest::XServer> server = ZuGuiTest::XServer::Start(false, why);
    if (!server) GTEST_SKIP() << "zuhost editor test skipped: " << why;
    ZuTest::TempDir dir;
    const std::string report =
        server->Run("env HOME=" + Quote(dir.Path("")) + " XDG_CONFIG_HOME=" + Quote(dir.Path("config")) + " " +
                    Quote(ZU_ZUHOST) + " " + Quote(BRISCA_BUNDLE) + " --verbose --editor 100 --editor-cycles 2 2>&1");
    // Every opening registers the X connection's descriptors and one timer, and gives them back.
    EXPECT_GE(Count(report, "the view watches descriptor"), 3) << report;
    EXPECT_EQ(Count(report, "the view's timer every 20 ms"), 3) << report;
    EXPECT_EQ(report.find("the view left"), std::string::npos) << report;
    EXPECT_NE(report.find("zu threads after unload: none"), std::string::npos) << report;
}

TEST(ZuhostEditor, AVst3ControllerWithoutAViewHasNoEditor) {
    std::string why;
    std::unique_ptr<ZuGuiTest::XServer> server = ZuGuiTest::XServer::Start(false, why);
    if (!server) GTEST_SKIP() << "zuhost editor test skipped: " << why;
    ZuTest::TempDir dir;
    const std::string report = server->Run(Quote(ZU_ZUHOST) + " " + Quote(ZU_TEST_VST3_BUNDLE) + " --editor 50 2>&1; echo rc=$?");
    EXPECT_NE(report.find("the plug-in has no editor"), std::string::npos) << report;
    EXPECT_NE(report.find("rc=3"), std::string::npos) << report;
}

}  // namespace
