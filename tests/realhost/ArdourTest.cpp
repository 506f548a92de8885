// Ardour 7 as the real host: its VST 2 and VST 3 scanners on each plug-in file, and a headless
// session (ardour_session.py) that imports a test WAV, runs the plug-in, exports, saves and
// reopens, compared with zuhost's render of the same file and setting.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZuRealHostSupport.h"

using namespace ZuRealHost;

namespace {

struct Row {
    Module module;
    std::string found;   // what the scanner prints for it
    std::string name;    // the name a session asks for
    std::string set;     // PARAMETER=VALUE for zuhost (normalised)
    std::string label;   // the parameter's name in Ardour when it differs
};

// Our own files cannot be loaded by a host built without our sanitizers, so a sanitizer build
// runs the foreign plug-in only.
#ifdef ZU_SANITIZER_BUILD
constexpr bool kOwnModules = false;
#else
constexpr bool kOwnModules = true;
#endif

std::vector<Row> Rows() {
    std::vector<Row> rows = {
        {{"LSP compressor VST 2", LspCompressor(), false, false}, "Found Plugin: 'csnu' Compressor Stereo",
         "Compressor Stereo", "cr=0.6", "Ratio"},
    };
    if (!kOwnModules) return rows;
    rows.push_back({{"test gain VST 2", ZU_TEST_VST2_MODULE, false, true},
                    "Found Plugin: '2TuZ' Zu Test Gain With A Name Longer", "Zu Test Gain With A Name Longer",
                    "Gain=0.3", ""});
    rows.push_back({{"test gain VST 3", ZU_TEST_VST3_BUNDLE, true, true}, "uid=\"5A755433546573744761696E5A755433\" name=\"Zu Test Gain\"",
                    "Zu Test Gain", "Gain=0.3", ""});
    // Ratio 4 : 1 on processor 1: -1 + 21 x^2 = 4. The VST 2 id 'ZAe$' in memory order; the
    // VST 3 class id 'Quil' 'lsto' 'ZAe$' 'ZAe$'.
    rows.push_back({BriscaVst2(), "Found Plugin: '$eAZ' Brisca", "Brisca", "Ratio (Processor 1)=0.48795", ""});
    rows.push_back({BriscaVst3(), "uid=\"5175696C6C73746F5A4165245A416524\" name=\"Brisca\"", "Brisca",
                    "Ratio (Processor 1)=0.48795", ""});
    return rows;
}

std::string HomeEnv(const ZuTest::TempDir& dir) {
    return "HOME=" + Quote(dir.Path("home")) + " XDG_CONFIG_HOME=" + Quote(dir.Path("home/.config")) +
           " XDG_CACHE_HOME=" + Quote(dir.Path("home/.cache")) + " XDG_DATA_HOME=" +
           Quote(dir.Path("home/.local/share"));
}

}  // namespace

TEST(ArdourScanners, IndexEachPluginFile) {
    std::string lib = ArdourLib();
    ASSERT_FALSE(lib.empty()) << "scripts/deps installs ardour";
    int skipped = 0;
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.module.label);
        if (row.module.path.empty()) {  // our file, not built yet
            ++skipped;
            continue;
        }
        if (!row.module.ours) {
            ASSERT_TRUE(Exists(row.module.path)) << "scripts/deps installs lsp-plugins-vst";
        }
        ZuTest::TempDir dir;
        ZuTest::RunCommand("mkdir -p " + Quote(dir.Path("home/.config")) + " " + Quote(dir.Path("home/.cache")));
        std::string scanner = lib + (row.module.vst3 ? "/ardour-vst3-scanner -f -v " : "/ardour-vst-scanner -f ");
        Result r = Shell(HomeEnv(dir) + " LD_LIBRARY_PATH=" + Quote(lib) + " " + kForeignEnv + " timeout 120 " +
                           scanner + Quote(row.module.path),
                       dir);
        EXPECT_EQ(r.code, 0) << r.out;
        EXPECT_NE(r.out.find(row.found), std::string::npos) << r.out;
        // The index lands in the cache the sessions read.
        std::string cache = ZuTest::RunCommand("find " + Quote(dir.Path("home/.cache")) + " -type f | wc -l");
        EXPECT_NE(cache, "0\n");
    }
    if (skipped) std::printf("[ NOTE     ] %d plug-in file(s) not built yet\n", skipped);
}

class ArdourSession : public ::testing::TestWithParam<size_t> {};

TEST_P(ArdourSession, ExportAgreesWithZuhostAndSurvivesReopening) {
    std::vector<Row> rows = Rows();
    ASSERT_LT(GetParam(), rows.size());
    const Row& row = rows[GetParam()];
    SCOPED_TRACE(row.module.label);
    if (row.module.path.empty()) GTEST_SKIP() << row.module.label << " is not built yet";
    ASSERT_FALSE(ArdourLib().empty()) << "scripts/deps installs ardour";
    ZuTest::TempDir dir;
    std::string command = std::string(ZU_PYTHON) + " " + Quote(std::string(ZU_REALHOST_DIR) + "/ardour_session.py") +
                          " --zuhost " + Quote(ZU_ZUHOST) + " --module " + Quote(row.module.path) + " --name " +
                          Quote(row.name) + " --set " + Quote(row.set) + " --work " + Quote(dir.Path("work"));
    if (!row.label.empty()) command += " --label " + Quote(row.label);
    Result r = Shell("timeout 800 " + command, dir);
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.out.find("FAIL"), std::string::npos) << r.out;
    std::printf("%s", r.out.c_str());
}

std::string RowName(const ::testing::TestParamInfo<size_t>& info) {
    static const char* const names[] = {"LspVst2", "TestGainVst2", "TestGainVst3", "BriscaVst2", "BriscaVst3"};
    return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(Rows, ArdourSession, ::testing::Range<size_t>(0, kOwnModules ? 5 : 1), RowName);

// Two parallel tracks of drums, the plug-in on one at 1 : 1, its look-ahead moved from 0 to
// 10 ms through Lua, then the export: the tracks line up only when the plug-in told Ardour its
// new latency (ardour_latency.py). The peer in the same session shows the check is sound.
class ArdourLatency : public ::testing::TestWithParam<size_t> {};

TEST_P(ArdourLatency, ANewLookAheadKeepsParallelTracksInLine) {
    struct Case {
        Module module;
        std::string name, args;
    };
    std::vector<Case> cases = {
        {{"LSP compressor VST 2", LspCompressor(), false, false}, "Compressor Stereo", "--lookahead 7=0.5 --set 21=0 --peer"},
        {BriscaVst2(), "Brisca", "--lookahead 13=0.31623 --at-once"},
        {BriscaVst3(), "Brisca", "--lookahead 13=0.31623"},
    };
    ASSERT_LT(GetParam(), cases.size());
    const Case& c = cases[GetParam()];
    SCOPED_TRACE(c.module.label);
    if (c.module.path.empty()) GTEST_SKIP() << c.module.label << " is not built yet";
    if (!c.module.ours) {
        ASSERT_TRUE(Exists(c.module.path)) << "scripts/deps installs lsp-plugins-vst";
    }
    ASSERT_FALSE(ArdourLib().empty()) << "scripts/deps installs ardour";
    ZuTest::TempDir dir;
    Result r = Shell("timeout 800 " + std::string(ZU_PYTHON) + " " +
                         Quote(std::string(ZU_REALHOST_DIR) + "/ardour_latency.py") + " --module " +
                         Quote(c.module.path) + " --name " + Quote(c.name) + " " + c.args + " --work " +
                         Quote(dir.Path("work")),
                     dir);
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.out.find("FAIL"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("ok the tracks line up"), std::string::npos) << r.out;
    std::printf("%s", r.out.c_str());
}

std::string LatencyRowName(const ::testing::TestParamInfo<size_t>& info) {
    static const char* const names[] = {"LspVst2", "BriscaVst2", "BriscaVst3"};
    return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(Rows, ArdourLatency, ::testing::Range<size_t>(0, kOwnModules ? 3 : 1), LatencyRowName);
