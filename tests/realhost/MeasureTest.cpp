// Brisca measured through each format's real entry points (zuhost renders, numpy measures)
// against a model of its curve and time constants written from the processor's description
// (measure_brisca.py, model/brisca_model.py), and against the LSP stereo compressor.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "ZuRealHostSupport.h"

using namespace ZuRealHost;

class BriscaMeasures : public ::testing::TestWithParam<bool> {};

TEST_P(BriscaMeasures, CurveDetectorTimesLookAheadLinkAndThePeer) {
    Module m = GetParam() ? BriscaVst3() : BriscaVst2();
    if (m.path.empty()) GTEST_SKIP() << m.label << " is not built yet";
    std::string lsp = LspCompressor();
    ASSERT_TRUE(Exists(lsp)) << "scripts/deps installs lsp-plugins-vst";
    ZuTest::TempDir dir;
    Result r = Shell("timeout 600 " + std::string(ZU_PYTHON) + " " +
                         Quote(std::string(ZU_REALHOST_DIR) + "/measure_brisca.py") + " --zuhost " + Quote(ZU_ZUHOST) +
                         " --module " + Quote(m.path) + " --lsp " + Quote(lsp),
                     dir);
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.out.find("FAIL"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("ok look-ahead 1.5 ms at 44100 Hz"), std::string::npos) << r.out;
    std::printf("%s", r.out.c_str());
}

// Zeros in give exact zeros out with the side-chain filter on, whatever filter stage and mode
// (listening to the side chain aside): the filters' denormal guard stays inside them.
TEST_P(BriscaMeasures, SilenceStaysSilenceWithTheSideChainFilterOn) {
    Module m = GetParam() ? BriscaVst3() : BriscaVst2();
    if (m.path.empty()) GTEST_SKIP() << m.label << " is not built yet";
    ZuTest::TempDir dir;
    Result r = Shell("timeout 600 " + std::string(ZU_PYTHON) + " " +
                         Quote(std::string(ZU_REALHOST_DIR) + "/silence_brisca.py") + " --zuhost " + Quote(ZU_ZUHOST) +
                         " --module " + Quote(m.path),
                     dir);
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.out.find("FAIL"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("ok pre-filter, three phases and equaliser, logarithmic mode"), std::string::npos) << r.out;
}

INSTANTIATE_TEST_SUITE_P(Formats, BriscaMeasures, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Vst3" : "Vst2");
                         });
