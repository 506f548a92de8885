#pragma once

// The counters of a preloaded zualloc (tools/zualloc), for tests that show a real-time thread
// makes no heap call and waits on no lock. Without the preload every function is null and the
// counting checks pass by themselves; the "counted" test runs the binary again with it.

#include "ZuTestSupport.h"
#include "tools/zuhost/ZuHostSymbol.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <string>

namespace ZuTest {

template <typename F>
F FindSymbol(const char* name) {
    return ZuHost::FindSymbol<F>(RTLD_DEFAULT, name);
}

struct Zualloc {
    using ArmFn = void (*)();
    using CountFn = long (*)();
    ArmFn arm = FindSymbol<ArmFn>("zualloc_arm");
    ArmFn disarm = FindSymbol<ArmFn>("zualloc_disarm");
    CountFn allocations = FindSymbol<CountFn>("zualloc_allocations");
    CountFn waits = FindSymbol<CountFn>("zualloc_waits");

    void Arm() const {
        if (arm) arm();
    }
    void Disarm() const {
        if (disarm) disarm();
    }
    // What the armed thread did, when counted; who names that thread in the messages.
    void ExpectNothingOn(const char* who) const {
        if (!allocations) return;
        EXPECT_EQ(allocations(), 0) << "heap calls on " << who;
        EXPECT_EQ(waits(), 0) << "lock waits on " << who;
    }
};

// Runs test (a --gtest_filter) of this binary again with the library at zualloc preloaded and
// childVariable set; inside that run the test that calls this skips.
inline void ExpectPassesUnderZualloc(const char* zualloc, const char* childVariable, const std::string& test) {
    if (std::getenv(childVariable)) GTEST_SKIP() << "inside the counted run";
    TempDir dir;
    const std::string self = ReadFile("/proc/self/cmdline").c_str();
    const ShellResult r = RunShell(std::string(childVariable) + "=1 LD_PRELOAD=" + ShellQuote(zualloc) + " " +
                                       ShellQuote(self) + " --gtest_filter=" + test,
                                   dir);
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("[  PASSED  ] 1 test"), std::string::npos) << r.out;
}

} // namespace ZuTest
