// BriscaMini's editor in zuhost's host window on an X server of the test's own, through both
// formats: the file reports an editor, it opens at the size it reported, paints, survives
// close-reopen cycles, and the unload leaves no framework thread. Skips when Xvfb is missing.

#include "tests/gui/support/XServer.h"
#include "tests/support/ZuTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <regex>
#include <string>
#include <thread>

#include <csignal>
#include <sys/wait.h>

namespace {

std::string Quote(const std::string& s) { return ZuTest::ShellQuote(s); }

TEST(MiniEditorFile, BothFormatsOpenTheEditorPaintItAndLeaveNothingBehind) {
    ZuTest::TempDir dir;
    const std::string home = "HOME=" + Quote(dir.Path("")) + " XDG_CONFIG_HOME=" + Quote(dir.Path("config")) + " ";
    // The VST 2 record's flags carry effFlagsHasEditor (bit 0).
    const std::string info = ZuTest::RunCommand(home + Quote(ZU_ZUHOST) + " " + Quote(ZU_MINI_VST2) + " --quiet --info");
    std::smatch flags;
    ASSERT_TRUE(std::regex_search(info, flags, std::regex("flags: 0x([0-9a-fA-F]+)"))) << info;
    EXPECT_EQ(std::stoul(flags[1], nullptr, 16) & 1u, 1u) << info;

    std::string why;
    std::unique_ptr<ZuGuiTest::XServer> server = ZuGuiTest::XServer::Start(false, why);
    if (!server) GTEST_SKIP() << "zuhost editor test skipped: " << why;
    const struct {
        const char* format;
        std::string plugin;
        std::string shot;
    } files[] = {{"VST 2.4", ZU_MINI_VST2, dir.Path("editor2.png")}, {"VST 3", ZU_MINI_VST3, dir.Path("editor3.png")}};
    for (const auto& f : files) {
        SCOPED_TRACE(f.format);
        const std::string out = f.shot + ".txt";
        const pid_t zuhost = server->Spawn("env " + home + Quote(ZU_ZUHOST) + " " + Quote(f.plugin) +
                                           " --editor 300 --editor-cycles 3 --editor-shot " + Quote(f.shot) + " > " +
                                           Quote(out) + " 2>&1");
        ASSERT_GT(zuhost, 0);
        int status = 0;
        bool ended = false;
        ZuTest::EventuallyWithin(std::chrono::seconds(900), [&] {
            ended = ended || waitpid(zuhost, &status, WNOHANG) == zuhost;
            return ended;
        }, std::chrono::milliseconds(20));
        if (!ended) {
            kill(zuhost, SIGTERM);
            waitpid(zuhost, &status, 0);
        }
        const std::string report = ZuTest::ReadFile(out);
        ASSERT_TRUE(ended) << report;
        std::smatch size;
        ASSERT_TRUE(std::regex_search(report, size, std::regex("editor window 0x[0-9a-f]+ ([0-9]+) x ([0-9]+)")))
            << report;
        EXPECT_NE(report.find("zu threads after unload: none"), std::string::npos) << report;
        const std::string picture = ZuTest::RunCommand("identify -format '%w %h %k' " + Quote(f.shot));
        int w = 0, h = 0, colours = 0;
        ASSERT_EQ(std::sscanf(picture.c_str(), "%d %d %d", &w, &h, &colours), 3) << picture;
        EXPECT_EQ(w, std::stoi(size[1]));
        EXPECT_EQ(h, std::stoi(size[2]));
        EXPECT_GT(colours, 16) << "the editor painted";
    }
    // No audio runs in the editor mode: both formats show the same editor, pixel for pixel.
    const std::string ae = ZuTest::RunCommand("compare -metric AE " + Quote(files[0].shot) + " " +
                                              Quote(files[1].shot) + " null: 2>&1");
    EXPECT_EQ(ae, "0") << ae;
}

} // namespace
