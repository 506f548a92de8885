#pragma once

// What the real-host tests share: the programs and modules the build made, shell runs that keep
// exit code and output, and the rows of plug-in files the tests go over.

#include <string>
#include <vector>

#include "ZuTestSupport.h"

namespace ZuRealHost {

struct Result {
    int code = -1;
    std::string out;  // standard output and error together
};

std::string Quote(const std::string& s);
// Runs a shell command line; stdout and stderr are kept together.
Result Shell(const std::string& command, const ZuTest::TempDir& dir);
bool Exists(const std::string& path);

// Ardour's library folder, from the package's own file list (empty when Ardour is missing).
std::string ArdourLib();
// The LSP stereo compressor, from the package's own file list (empty when missing).
std::string LspCompressor();

// One plug-in file as the hosts see it.
struct Module {
    std::string label;    // for the test output
    std::string path;     // a VST 2 .so or a .vst3 bundle; empty when not built
    bool vst3 = false;
    bool ours = false;    // built here (so with our sanitizers in a sanitizer build)
};

// Brisca's two files; their paths are empty when the build has no plug-in file yet.
Module BriscaVst2();
Module BriscaVst3();

// Environment for a foreign plug-in in a sanitizer build: what it keeps at exit is its own.
extern const char* const kForeignEnv;

}  // namespace ZuRealHost
