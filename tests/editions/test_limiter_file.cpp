// BriscaLimiter.so and BriscaLimiter.vst3 through their real entry points: zuhost renders
// measured with numpy (measure_limiter.py), Ardour's two scanners, and a headless Ardour session
// per format (tests/realhost/ardour_session.py, compared with zuhost).

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "ZuRealHostSupport.h"

using namespace ZuRealHost;

namespace {

// Our own files cannot be loaded by a host built without our sanitizers.
#ifdef ZU_SANITIZER_BUILD
constexpr bool kOwnModules = false;
#else
// Each test asks this first and skips when it is false, before any external program is started.
constexpr bool kOwnModules = true;
#endif

// One plug-in format as the tests see it. The path goes to the scanner or session, vst3 picks the
// scanner, and found must appear in its output word for word. LimiterSession addresses the rows by
// index, so their order is part of the test names.
struct Row {
    std::string label, path;
    bool vst3;
    std::string found; // what the scanner prints
};

// The VST 2 id 'ZAdy' in memory order; the VST 3 class id 'Quil' 'lsto' 'ZAdy' 'ZAdy'.
const Row kRows[2] = {
    {"BriscaLimiter VST 2", ZU_LIMITER_VST2, false, "Found Plugin: 'ydAZ' BriscaLimiter"},
    {"BriscaLimiter VST 3", ZU_LIMITER_VST3, true, "uid=\"5175696C6C73746F5A4164795A416479\" name=\"BriscaLimiter\""},
};

// Environment assignments to put before a command, so that settings and caches land in the test's
// own directory and not in the user's. It creates nothing itself: callers make the config and
// cache directories first, and add the space before the command.
std::string HomeEnv(const ZuTest::TempDir& dir) {
    return "HOME=" + Quote(dir.Path("home")) + " XDG_CONFIG_HOME=" + Quote(dir.Path("home/.config")) +
           " XDG_CACHE_HOME=" + Quote(dir.Path("home/.cache")) + " XDG_DATA_HOME=" +
           Quote(dir.Path("home/.local/share"));
}

} // namespace

TEST(LimiterFile, StaticCurveFormatsAgreeAndLatency) {
    if (!kOwnModules) GTEST_SKIP() << "a sanitizer build's plug-in file needs its runtime in the host";
    ZuTest::TempDir dir;
    ZuTest::RunCommand("mkdir -p " + Quote(dir.Path("home/.config")) + " " + Quote(dir.Path("home/.cache")));
    // On expiry timeout exits with a code other than 0, so a hanging host fails the test below and
    // does not block the run.
    Result r = Shell(HomeEnv(dir) + " timeout 600 " + std::string(ZU_PYTHON) + " " +
                         Quote(std::string(ZU_EDITIONS_DIR) + "/measure_limiter.py") + " --zuhost " + Quote(ZU_ZUHOST) +
                         " --vst2 " + Quote(ZU_LIMITER_VST2) + " --vst3 " + Quote(ZU_LIMITER_VST3) + " --work " +
                         Quote(dir.Path("work")),
                     dir);
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.out.find("FAIL"), std::string::npos) << r.out;
    // Demands the line itself, since a script that left this check out could still exit with 0.
    // The figure is 0.010 s * 2.5 * 48000 = 1200.
    EXPECT_NE(r.out.find("ok latency 1200 at 48 kHz, attack 10 ms, look-ahead 250 %: VST 3"), std::string::npos)
        << r.out;
    std::printf("%s", r.out.c_str());
}

TEST(LimiterFile, ArdourScannersListIt) {
    if (!kOwnModules) GTEST_SKIP() << "a sanitizer build's plug-in file needs its runtime in the host";
    const std::string lib = ArdourLib();
    ASSERT_FALSE(lib.empty()) << "scripts/deps installs ardour";
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.label);
        // A new home for each format, so neither scanner can answer from a cache the other left.
        ZuTest::TempDir dir;
        ZuTest::RunCommand("mkdir -p " + Quote(dir.Path("home/.config")) + " " + Quote(dir.Path("home/.cache")));
        const std::string scanner = lib + (row.vst3 ? "/ardour-vst3-scanner -f -v " : "/ardour-vst-scanner -f ");
        // The scanner is started directly, so the loader has to be told where Ardour's own
        // libraries lie.
        Result r = Shell(HomeEnv(dir) + " LD_LIBRARY_PATH=" + Quote(lib) + " timeout 120 " + scanner + Quote(row.path),
                         dir);
        EXPECT_EQ(r.code, 0) << r.out;
        EXPECT_NE(r.out.find(row.found), std::string::npos) << r.out;
    }
}

// The parameter is an index into kRows.
class LimiterSession : public ::testing::TestWithParam<int> {};

// Threshold -6 dB, so the session's export is limited and maximised, not passed.
TEST_P(LimiterSession, ArdourRendersItLikeZuhost) {
    if (!kOwnModules) GTEST_SKIP() << "a sanitizer build's plug-in file needs its runtime in the host";
    ASSERT_FALSE(ArdourLib().empty()) << "scripts/deps installs ardour";
    const Row& row = kRows[GetParam()];
    ZuTest::TempDir dir;
    const std::string command = std::string(ZU_PYTHON) + " " +
                                Quote(std::string(ZU_REALHOST_DIR) + "/ardour_session.py") + " --zuhost " +
                                Quote(ZU_ZUHOST) + " --module " + Quote(row.path) +
                                " --name BriscaLimiter --set 'Threshold=0.698' --work " + Quote(dir.Path("work"));
    Result r = Shell("timeout 800 " + command, dir);
    EXPECT_EQ(r.code, 0) << r.out;
    // Checked beside the exit code, so a failure the script only prints still counts.
    EXPECT_EQ(r.out.find("FAIL"), std::string::npos) << r.out;
    std::printf("%s", r.out.c_str());
}

// The values 0 and 1 must stay in step with kRows, where 0 is VST 2 and 1 is VST 3; the name
// generator turns them into the suffixes Vst2 and Vst3 on the same assumption.
INSTANTIATE_TEST_SUITE_P(Formats, LimiterSession, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param ? "Vst3" : "Vst2");
                         });
