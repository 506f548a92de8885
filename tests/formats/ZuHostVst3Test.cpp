// zuhost over VST 3 bundles: the VST 3 test gain must sound, list and store exactly as its
// VST 2 twin does through the same command line; broken bundles fail with their own codes;
// a real host's scanner indexes the bundle.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "ZuTestSupport.h"

namespace {

// The four ZU_ names are macros, so the test binary is tied to the paths it was compiled with.
// kGain2 and kGain3 are the twins that the tests run side by side.
const std::string kZuhost = ZU_ZUHOST;
const std::string kGain2 = ZU_TEST_VST2_MODULE;
const std::string kGain3 = ZU_TEST_VST3_BUNDLE;
const std::string kNoAudio = ZU_TEST_VST3_NO_AUDIO_BUNDLE;
const std::string kArdourLib = "/usr/lib/ardour7";


using Result = ZuTest::ShellResult;
using ZuTest::RunShell;
std::string Quote(const std::string& s) { return ZuTest::ShellQuote(s); }


// Program and plug-in path are quoted here, but args goes to the shell raw, so that one string can
// hold several options and its own quoting, as in --set "gain t=1". A caller that puts a path into
// args must pass it through Quote itself.
Result Zuhost(const std::string& plugin, const std::string& args, const ZuTest::TempDir& dir) {
    return RunShell(Quote(kZuhost) + " " + Quote(plugin) + " " + args, dir);
}

// A VST 3 parameter list as VST 2 prints it: without the id, flags and steps columns.
std::string WithoutVst3Columns(const std::string& list) {
    // Works line by line: "0\tGain\t0.5\t0.500\tx2\tid=0\tflags=0x1\tsteps=0" becomes
    // "0\tGain\t0.5\t0.500\tx2".
    std::string out;
    size_t at = 0;
    while (at < list.size()) {
        size_t end = list.find('\n', at);
        // A last line without a newline ends at the end of the text; at then becomes size + 1 and
        // the loop stops.
        if (end == std::string::npos) end = list.size();
        std::string line = list.substr(at, end - at);
        size_t extra = line.find("\tid=");
        // Without an id column extra is npos and substr keeps the whole line. The newline is put
        // back only where there was one, so the result ends as the input did.
        out += line.substr(0, extra) + (end < list.size() ? "\n" : "");
        at = end + 1;
    }
    return out;
}

}  // namespace

TEST(ZuhostVst3, InfoAndListComeFromTheBundle) {
    ZuTest::TempDir dir;
    Result r = Zuhost(kGain3, "--info --list --rate 44100 --block 256", dir);
    ASSERT_EQ(r.code, 0) << r.err;
    // One search for nine lines in a row, so their order and adjacency are checked along with
    // their values.
    EXPECT_NE(r.out.find("name: Zu Test Gain\nvendor: Quillstone\ncategory: Fx\n"
                         "id: 5A755433546573744761696E5A755433\nversion: 1.0.0\nsdk: VST 3.5.1\n"
                         "inputs: 2\noutputs: 2\nparameters: 4\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("0\tGain\t0.5\t0.500\tx2\tid=0\tflags=0x1\tsteps=0\n"), std::string::npos) << r.out;
    // The host's name through its own application object, rate and block through the setup.
    EXPECT_NE(r.out.find("3\tHost\t0\tzuhost 44100 256\t\tid=3\tflags=0x2\tsteps=0\n"), std::string::npos) << r.out;
    // A trailing slash names the same bundle.
    EXPECT_EQ(Zuhost(kGain3 + "/", "--list", dir).code, 0);
}

TEST(ZuhostVst3, RendersAndStoresExactlyAsTheVst2Twin) {
    ZuTest::TempDir dir;
    struct Case {
        std::string args;
    } cases[] = {
        {"--signal sine --length 0.5 --set Gain=0.8"},
        {"--signal drums --length 0.3 --block 100 --set 0=0.123456789 --set \"gain t=1\""},
        {"--signal steps --length 0.2 --channels 1 --rate 44100"},
    };
    // A failed ASSERT leaves the whole test, so the cases after it do not run.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        // Each pass writes to the same four paths. The exit codes are therefore asserted before
        // the files are compared; otherwise files left by an earlier case could match each other
        // and hide a failed run.
        std::string w2 = dir.Path("two.wav"), w3 = dir.Path("three.wav"), s2 = dir.Path("two.state"),
                    s3 = dir.Path("three.state");
        Result r2 = Zuhost(kGain2, c.args + " --quiet --list --output " + Quote(w2) + " --save-state " + Quote(s2), dir);
        ASSERT_EQ(r2.code, 0) << r2.err;
        Result r3 = Zuhost(kGain3, c.args + " --quiet --list --output " + Quote(w3) + " --save-state " + Quote(s3), dir);
        ASSERT_EQ(r3.code, 0) << r3.err;
        EXPECT_EQ(ZuTest::ReadFile(w2), ZuTest::ReadFile(w3));
        EXPECT_EQ(ZuTest::ReadFile(s2), ZuTest::ReadFile(s3));
        // Equality alone would also hold for two empty files or two bare WAV headers, so the size
        // has to show that samples were written.
        EXPECT_GT(ZuTest::ReadFile(w3).size(), 1000u);
        // The values listed agree too (VST 2 cuts the long name, and "Host" says who asked).
        EXPECT_EQ(r2.out.substr(0, r2.out.find("2\tAn")), WithoutVst3Columns(r3.out.substr(0, r3.out.find("2\tAn"))));
    }
}

TEST(ZuhostVst3, StateRoundTripsAcrossFormats) {
    ZuTest::TempDir dir;
    std::string s3 = dir.Path("a.state"), s2 = dir.Path("b.state"), back = dir.Path("c.state");
    // Every Zuhost call is a new process, so only the state file carries the values on. 0.25
    // differs from the 0.5 that Gain starts with, so a load that did nothing would show in the
    // lists below.
    ASSERT_EQ(Zuhost(kGain3, "--set Gain=0.25 --set 2=0.75 --save-state " + Quote(s3), dir).code, 0);
    // VST 3 state into VST 2 and back into VST 3 keeps every value.
    Result r = Zuhost(kGain2, "--load-state " + Quote(s3) + " --list --save-state " + Quote(s2), dir);
    ASSERT_EQ(r.code, 0) << r.err;
    // The tab after the number closes the column; without it 0.251 would match too.
    EXPECT_NE(r.out.find("0\tGain\t0.25\t"), std::string::npos) << r.out;
    r = Zuhost(kGain3, "--load-state " + Quote(s2) + " --list --save-state " + Quote(back), dir);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("0\tGain\t0.25\t0.250\tx2\tid=0\t"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("2\tAn Unusually Long Parameter Name\t0.75\t"), std::string::npos) << r.out;
    // Byte equality with the first file also covers whatever the lists do not print.
    EXPECT_EQ(ZuTest::ReadFile(back), ZuTest::ReadFile(s3));
    // A state the plug-in cannot read is reported and changes nothing.
    std::string junk = dir.Path("junk.state");
    ZuTest::WriteFile(junk, "not a state");
    r = Zuhost(kGain3, "--load-state " + Quote(junk) + " --list", dir);
    // A refused state does not fail the run, so the message on stderr is the only sign of it.
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.err.find("refused the state"), std::string::npos) << r.err;
    // 0.5 is the value Gain has when nothing is loaded.
    EXPECT_NE(r.out.find("0\tGain\t0.5\t"), std::string::npos) << r.out;
}

TEST(ZuhostVst3, BrokenBundlesFailWithTheirOwnCodes) {
    ZuTest::TempDir dir;
    std::string empty = dir.Path("Empty.vst3");
    // mkdir makes one level at a time, so the bundle comes before its Contents. No x86_64-linux
    // folder follows, which is what the first case relies on.
    ASSERT_EQ(mkdir(empty.c_str(), 0755), 0);
    ASSERT_EQ(mkdir((empty + "/Contents").c_str(), 0755), 0);
    // The cases fail at different stages: a folder without a module gives 10, a module without an
    // audio class 11, and a path that was never created 2. The message is only a part of stderr,
    // so text around it may change freely.
    struct Case {
        std::string plugin;
        int code;
        std::string message;
    } cases[] = {
        {empty, 10, "not a VST 3 bundle for this system: " + empty + " (no " + empty +
                        "/Contents/x86_64-linux/Empty.so)"},
        {kNoAudio, 11, "offers no \"Audio Module Class\""},
        {dir.Path("Missing.vst3"), 2, "missing file: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plugin);
        Result r = Zuhost(c.plugin, "--list", dir);
        EXPECT_EQ(r.code, c.code) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // A failed run must leave stdout empty, so that a reader of the list never takes part of
        // one for a result.
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
}

TEST(ArdourScanner, IndexesTheVst3Bundle) {
#ifdef ZU_SANITIZER_BUILD
    // GTEST_SKIP returns from the test, so the scanner is never started in that build.
    GTEST_SKIP() << "the scanner hangs on modules of the sanitizer build";
#endif
    ZuTest::TempDir dir;
    std::string scanner = kArdourLib + "/ardour-vst3-scanner";
    // An absent scanner fails the test instead of skipping it, so a machine set up incompletely is
    // noticed.
    ASSERT_TRUE(ZuTest::ReadFile(scanner).size() > 0) << "scripts/deps installs ardour";
    // HOME and the XDG folders point into the temporary directory, so the cache read below can
    // only come from this run and the user's own stays untouched. A scanner that hangs is ended
    // after 60 seconds with a non-zero code, which the next check reports.
    Result r = RunShell("HOME=" + Quote(dir.Path("")) + " XDG_CONFIG_HOME=" + Quote(dir.Path(".config")) +
                            " XDG_CACHE_HOME=" + Quote(dir.Path(".cache")) + " LD_LIBRARY_PATH=" + Quote(kArdourLib) + " timeout 60 " +
                            Quote(scanner) + " -f -v " + Quote(kGain3),
                        dir);
    EXPECT_EQ(r.code, 0) << r.err;
    // Both streams are joined, so it does not matter which one the scanner logs to.
    EXPECT_NE((r.out + r.err).find("[Info]: Found Plugin: Zu Test Gain"), std::string::npos) << r.out << r.err;
    // The folder is quoted but the *.v3i pattern stays outside the quotes, or the shell would not
    // expand it.
    std::string cache = ZuTest::RunCommand("cat " + Quote(dir.Path(".cache/ardour7/vst")) + "/*.v3i");
    // The uid must equal the id that zuhost prints for the same bundle. The attributes are matched
    // as one string, so their order counts as well.
    EXPECT_NE(cache.find("<VST3Info uid=\"5A755433546573744761696E5A755433\" name=\"Zu Test Gain\" "
                         "vendor=\"Quillstone\" category=\"Fx\" version=\"1.0.0\" sdk-version=\"VST 3.5.1\" url=\"\" "
                         "email=\"\" n_inputs=\"2\" n_outputs=\"2\" n_aux_inputs=\"0\" n_aux_outputs=\"0\" "
                         "n_midi_inputs=\"0\" n_midi_outputs=\"0\""),
              std::string::npos)
        << cache;
}
