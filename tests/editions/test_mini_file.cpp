// BriscaMini.so and BriscaMini.vst3 through their real entry points: zuhost lists, saves, loads
// and renders them beside Brisca's file (check_mini.py), Ardour's two scanners list them, and a
// headless Ardour session per format renders through them (tests/realhost/ardour_session.py), and
// one session runs all three products (ardour_three.py).

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "ZuRealHostSupport.h"

using namespace ZuRealHost;

namespace {

#ifdef ZU_SANITIZER_BUILD
constexpr bool kOwnModules = false;
#else
constexpr bool kOwnModules = true;
#endif

struct Row {
    std::string label, path;
    bool vst3;
    std::string found;
};

// The VST 2 id 'ZAe@' in memory order; the VST 3 class id 'Quil' 'lsto' 'ZAe@' 'ZAe@'.
const Row kRows[2] = {
    {"BriscaMini VST 2", ZU_MINI_VST2, false, "Found Plugin: '@eAZ' BriscaMini"},
    {"BriscaMini VST 3", ZU_MINI_VST3, true, "uid=\"5175696C6C73746F5A4165405A416540\" name=\"BriscaMini\""},
};

std::string HomeEnv(const ZuTest::TempDir& dir) {
    return "HOME=" + Quote(dir.Path("home")) + " XDG_CONFIG_HOME=" + Quote(dir.Path("home/.config")) +
           " XDG_CACHE_HOME=" + Quote(dir.Path("home/.cache")) + " XDG_DATA_HOME=" +
           Quote(dir.Path("home/.local/share"));
}

} // namespace

TEST(MiniFile, ListStateAndRenderAgainstBrisca) {
    if (!kOwnModules) GTEST_SKIP() << "a sanitizer build's plug-in file needs its runtime in the host";
    ZuTest::TempDir dir;
    ZuTest::RunCommand("mkdir -p " + Quote(dir.Path("home/.config")));
    Result r = Shell(HomeEnv(dir) + " timeout 600 " + std::string(ZU_PYTHON) + " " +
                         Quote(std::string(ZU_EDITIONS_DIR) + "/check_mini.py") + " --zuhost " + Quote(ZU_ZUHOST) +
                         " --mini " + Quote(ZU_MINI_VST2) + " --mini3 " + Quote(ZU_MINI_VST3) + " --full " +
                         Quote(ZU_FULL_VST2) + " --work " + Quote(dir.Path("work")),
                     dir);
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.out.find("FAIL"), std::string::npos) << r.out;
    std::printf("%s", r.out.c_str());
}

TEST(MiniFile, ArdourScannersListIt) {
    if (!kOwnModules) GTEST_SKIP() << "a sanitizer build's plug-in file needs its runtime in the host";
    const std::string lib = ArdourLib();
    ASSERT_FALSE(lib.empty()) << "scripts/deps installs ardour";
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.label);
        ZuTest::TempDir dir;
        ZuTest::RunCommand("mkdir -p " + Quote(dir.Path("home/.config")) + " " + Quote(dir.Path("home/.cache")));
        const std::string scanner = lib + (row.vst3 ? "/ardour-vst3-scanner -f -v " : "/ardour-vst-scanner -f ");
        Result r = Shell(HomeEnv(dir) + " LD_LIBRARY_PATH=" + Quote(lib) + " timeout 120 " + scanner + Quote(row.path),
                         dir);
        EXPECT_EQ(r.code, 0) << r.out;
        EXPECT_NE(r.out.find(row.found), std::string::npos) << r.out;
    }
}

class MiniSession : public ::testing::TestWithParam<int> {};

// Ratio 4 : 1 on processor 1 (host index 21 of the mini's list), so the export is compressed.
TEST_P(MiniSession, ArdourRendersItLikeZuhost) {
    if (!kOwnModules) GTEST_SKIP() << "a sanitizer build's plug-in file needs its runtime in the host";
    ASSERT_FALSE(ArdourLib().empty()) << "scripts/deps installs ardour";
    const Row& row = kRows[GetParam()];
    ZuTest::TempDir dir;
    const std::string command = std::string(ZU_PYTHON) + " " +
                                Quote(std::string(ZU_REALHOST_DIR) + "/ardour_session.py") + " --zuhost " +
                                Quote(ZU_ZUHOST) + " --module " + Quote(row.path) +
                                " --name BriscaMini --set 'Ratio (Processor 1)=0.48795' --work " +
                                Quote(dir.Path("work"));
    Result r = Shell("timeout 800 " + command, dir);
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.out.find("FAIL"), std::string::npos) << r.out;
    std::printf("%s", r.out.c_str());
}

INSTANTIATE_TEST_SUITE_P(Formats, MiniSession, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param ? "Vst3" : "Vst2");
                         });

// Brisca, BriscaLimiter and BriscaMini on three tracks of one session: each file keeps its own
// switched code in one host process, and the export is the sum of the three.
TEST(MiniFile, OneSessionRendersAllThreeProducts) {
    if (!kOwnModules) GTEST_SKIP() << "a sanitizer build's plug-in file needs its runtime in the host";
    ASSERT_FALSE(ArdourLib().empty()) << "scripts/deps installs ardour";
    ZuTest::TempDir dir;
    const std::string module = " --module ";
    const std::string command =
        std::string(ZU_PYTHON) + " " + Quote(std::string(ZU_EDITIONS_DIR) + "/ardour_three.py") + " --zuhost " +
        Quote(ZU_ZUHOST) + module + Quote(std::string("Brisca=") + ZU_FULL_VST2 + "=Ratio (Processor 1)=0.48795") +
        module + Quote(std::string("BriscaLimiter=") + ZU_LIMITER_VST2 + "=Threshold=0.698") + module +
        Quote(std::string("BriscaMini=") + ZU_MINI_VST2 + "=Ratio (Processor 1)=0.48795") + " --work " +
        Quote(dir.Path("work"));
    Result r = Shell("timeout 800 " + command, dir);
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.out.find("FAIL"), std::string::npos) << r.out;
    std::printf("%s", r.out.c_str());
}
