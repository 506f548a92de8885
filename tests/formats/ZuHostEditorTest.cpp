// zuhost's editor mode over the plug-in files' VST 3 views, on an X server of the test's own:
// the editor is embedded in zuhost's window and paints, twenty openings leave no framework
// thread and no connection behind once the file is unloaded, and with no audio running (the
// meters stand still) two grabs are the same picture.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "ZuTestSupport.h"
#include "tests/gui/support/XServer.h"

namespace {

using ZuTest::RunShell;
using ZuTest::ShellQuote;

class ZuhostEditor : public testing::Test {
protected:
    void SetUp() override {
        std::string why;
        server_ = ZuGuiTest::XServer::Start(false, why);
        if (!server_) GTEST_SKIP() << "no X server for the editor: " << why;
        // The textured style reads its packs from the user's data: the built-in one stands in.
        for (const char* folder : {"config/ZuTexturedStyles", "data/ZuTexturedStyles"})
            ZuTest::RunCommand("mkdir -p " + ShellQuote(dir_.Path(folder)) + " && cp " +
                               ShellQuote(ZU_DEFAULT_STYLE_PACK) + " " + ShellQuote(dir_.Path(folder)));
    }
    ZuTest::ShellResult Zuhost(const std::string& bundle, const std::string& args) {
        const std::string env = "DISPLAY=" + server_->Display() + " HOME=" + ShellQuote(dir_.Path("home")) +
                                " XDG_CONFIG_HOME=" + ShellQuote(dir_.Path("config")) +
                                " XDG_DATA_HOME=" + ShellQuote(dir_.Path("data")) + " ";
        return RunShell(env + ShellQuote(ZU_ZUHOST) + " " + ShellQuote(bundle) + " " + args, dir_);
    }
    std::string Identify(const std::string& format, const std::string& file) {
        return ZuTest::RunCommand("identify -format '" + format + "' " + ShellQuote(file));
    }

    ZuTest::TempDir dir_;
    std::unique_ptr<ZuGuiTest::XServer> server_;
};

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST_F(ZuhostEditor, BriscaOpensTwentyTimesPaintsAndLeavesNothingBehind) {
    const std::string first = dir_.Path("first.png");
    ZuTest::ShellResult r = Zuhost(BRISCA_BUNDLE, "--editor 100 --editor-cycles 20 --editor-grab " + ShellQuote(first));
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_EQ(Count(r.out, "zuhost: editor "), 20) << r.out;
    // Nothing left in the host's loop after each close, and nothing of ours after the unload.
    EXPECT_EQ(r.err.find("left"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("zuhost: threads left 0, sockets left 0\n"), std::string::npos) << r.out;

    // The grab has the size the view reported and shows the editor, not an empty window.
    const size_t at = r.out.find("zuhost: editor ") + 15;
    const std::string size = r.out.substr(at, r.out.find('\n', at) - at);
    int width = 0, height = 0;
    ASSERT_EQ(sscanf(size.c_str(), "%dx%d", &width, &height), 2) << size;
    EXPECT_GT(width, 300);
    EXPECT_GT(height, 200);
    EXPECT_EQ(Identify("%wx%h", first), size);
    EXPECT_GT(std::stoi(Identify("%k", first)), 16) << "the editor painted its controls";

    // No audio runs in the editor mode: the picture does not change from one opening to the next.
    const std::string second = dir_.Path("second.png");
    r = Zuhost(BRISCA_BUNDLE, "--editor 300 --editor-grab " + ShellQuote(second));
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string ae = ZuTest::RunCommand("compare -metric AE " + ShellQuote(first) + " " + ShellQuote(second) +
                                              " null: 2>&1");
    EXPECT_EQ(ae, "0") << ae;
}

TEST_F(ZuhostEditor, ABundleWithoutAViewAndAServerlessRunFailWithTheirCodes) {
    // The test gain's controller has no view.
    ZuTest::ShellResult r = Zuhost(ZU_TEST_VST3_BUNDLE, "--editor 50");
    EXPECT_EQ(r.code, 13) << r.err;
    EXPECT_NE(r.err.find("no editor"), std::string::npos) << r.err;
    r = RunShell("env -u DISPLAY " + ShellQuote(ZU_ZUHOST) + " " + ShellQuote(BRISCA_BUNDLE) + " --editor 50", dir_);
    EXPECT_EQ(r.code, 12) << r.err;
    r = Zuhost(BRISCA_BUNDLE, "--editor 0");
    EXPECT_EQ(r.code, 1) << r.err;
}

} // namespace
