/*
 * Runs shell commands for the tests and looks up installed packages' files through dpkg. Each run
 * writes its output to the same file name in the caller's folder, so runs sharing a folder must
 * not overlap.
 */
#include "ZuRealHostSupport.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>

namespace ZuRealHost {

const char* const kForeignEnv = "ASAN_OPTIONS=detect_leaks=0";

std::string Quote(const std::string& s) { return ZuTest::ShellQuote(s); }

Result Shell(const std::string& command, const ZuTest::TempDir& dir) {
    std::string out = dir.Path("run-output.txt");
    // The parentheses make the redirection cover the whole command line, pipelines included.
    int status = std::system(("(" + command + ") >" + Quote(out) + " 2>&1").c_str());
    Result r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = ZuTest::ReadFile(out);
    return r;
}

bool Exists(const std::string& path) { return !path.empty() && std::ifstream(path).good(); }

namespace {

std::string FromPackage(const std::string& package, const std::string& suffix) {
    ZuTest::TempDir dir;
    // The pipeline's exit code is grep's, so a missing package and a missing file both end as an
    // empty string.
    Result r = Shell("dpkg -L " + package + " 2>/dev/null | grep -m1 -- " + Quote(suffix + "$"), dir);
    std::string line = r.out.substr(0, r.out.find('\n'));
    return r.code == 0 ? line : std::string();
}

}  // namespace

std::string ArdourLib() {
    std::string scanner = FromPackage("ardour", "/ardour-vst-scanner");
    // Cuts the file name: /usr/lib/x/ardour-vst-scanner gives /usr/lib/x.
    return scanner.empty() ? scanner : scanner.substr(0, scanner.rfind('/'));
}

std::string LspCompressor() { return FromPackage("lsp-plugins-vst", "/compressor-stereo.so"); }

Module BriscaVst2() { return {"Brisca VST 2", ZU_BRISCA_VST2, false, true}; }
Module BriscaVst3() { return {"Brisca VST 3", ZU_BRISCA_VST3, true, true}; }

}  // namespace ZuRealHost
