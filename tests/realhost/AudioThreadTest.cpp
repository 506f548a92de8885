// The audio thread of a plug-in file allocates nothing and waits on no lock once warm, while a
// second thread reads every parameter's value and text: zuhost's loading code in a probe
// program, with zualloc preloaded counting between zuhost's two calls around each block.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "ZuRealHostSupport.h"

using namespace ZuRealHost;

namespace {

// zualloc and the sanitizer's allocator are both preloaded; the link order check would refuse.
const std::string kPreload = std::string("ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0 LD_PRELOAD=") +
                             Quote(ZU_ZUALLOC) + " ";

struct Counts {
    long blocks = -1, reads = -1, allocations = -1, waits = -1;
};

Counts Probe(const std::string& args, const ZuTest::TempDir& dir) {
    Result r = Shell(kPreload + Quote(ZU_AUDIO_THREAD_PROBE) + " " + args, dir);
    EXPECT_EQ(r.code, 0) << r.out;
    Counts c;
    size_t at = r.out.find("blocks ");
    if (at != std::string::npos)
        std::sscanf(r.out.c_str() + at, "blocks %ld reads %ld allocations %ld waits %ld", &c.blocks, &c.reads,
                    &c.allocations, &c.waits);
    return c;
}

}  // namespace

TEST(AudioThread, TheCounterSeesEachKindOfHeapCallAndABusyLockOnTheArmedThreadOnly) {
    ZuTest::TempDir dir;
    Result r = Shell(kPreload + Quote(ZU_AUDIO_THREAD_PROBE) + " --self-check", dir);
    ASSERT_EQ(r.code, 0) << r.out;
    // malloc, calloc, realloc, new, new[], aligned new, posix_memalign; the other thread's 100
    // heap calls and the calls after disarming are not counted.
    EXPECT_NE(r.out.find("allocations 7 waits 1\n"), std::string::npos) << r.out;
}

TEST(AudioThread, TheTraceShowsTheThreadThatHeldTheBusyLock) {
    ZuTest::TempDir dir;
    Result r = Shell("ZUALLOC_TRACE=1 " + kPreload + Quote(ZU_AUDIO_THREAD_PROBE) + " --self-check", dir);
    ASSERT_EQ(r.code, 0) << r.out;
    // The holder's stack comes first and is the other thread's: it starts in a thread entry, not
    // in the program's main.
    const size_t holder = r.out.find(" held it, then was at:\n");
    const size_t waiter = r.out.find("zualloc: first lock wait on the armed thread:");
    ASSERT_NE(holder, std::string::npos) << r.out;
    ASSERT_NE(waiter, std::string::npos) << r.out;
    ASSERT_LT(holder, waiter);
    const std::string stack = r.out.substr(holder, waiter - holder);
    EXPECT_NE(stack.find("zu_audio_thread_probe("), std::string::npos) << r.out;
    EXPECT_EQ(stack.find("__libc_start_main"), std::string::npos) << r.out;
    EXPECT_NE(r.out.substr(waiter).find("__libc_start_main"), std::string::npos) << r.out;
}

TEST(AudioThread, NoAllocationOrLockWaitAfterWarmUp) {
    struct Case {
        Module module;
        std::string settings;  // brisca_state.py changes; empty: defaults
    } cases[] = {
        {{"test gain VST 2", ZU_TEST_VST2_MODULE, false, true}, ""},
        {{"test gain VST 3", ZU_TEST_VST3_BUNDLE, true, true}, ""},
        {BriscaVst2(), ""},
        {BriscaVst3(), ""},
        // Look-ahead, the side chain with every filter, a compressing ratio.
        {BriscaVst2(), "parameterlookahead=0.0015 parameterSideChain=1 EnabledSideChain=1 parametersidechainhighpass=2 "
                       "parametersidechainlowpass=3.8 DynamicsPsychoAcousticPrefiltering=1 ThreePhaseFiltering=1 "
                       "SideChainEqEnabled=1 parameterratio1=4"},
        {BriscaVst3(), "parameterlookahead=0.0015 parameterSideChain=1 EnabledSideChain=1 parametersidechainhighpass=2 "
                       "parametersidechainlowpass=3.8 DynamicsPsychoAcousticPrefiltering=1 ThreePhaseFiltering=1 "
                       "SideChainEqEnabled=1 parameterratio1=4"},
    };
    int skipped = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.module.label + (c.settings.empty() ? " at defaults" : " with " + c.settings));
        if (c.module.path.empty()) {
            ++skipped;
            continue;
        }
        ZuTest::TempDir dir;
        std::string args = Quote(c.module.path) + " --seconds 10";
        if (!c.settings.empty()) {
            ZuTest::RunCommand(std::string(ZU_PYTHON) + " " + Quote(std::string(ZU_REALHOST_DIR) + "/brisca_state.py") +
                               " " + Quote(ZU_ZUHOST) + " " + Quote(c.module.path) + " " + Quote(dir.Path("state.xml")) +
                               " " + c.settings);
            args += " --state " + Quote(dir.Path("state.xml"));
        }
        Counts n = Probe(args, dir);
        EXPECT_GT(n.blocks, 800);
        EXPECT_GT(n.reads, 0);
        EXPECT_EQ(n.allocations, 0);
        EXPECT_EQ(n.waits, 0);
    }
    if (skipped) std::printf("[ NOTE     ] %d plug-in file(s) not built yet\n", skipped);
}

// A host paced like a sound card (64-sample blocks at 48 kHz) while host threads change every
// parameter at 10 kHz, load and save the state, press the preset trigger over a 2 MB preset file,
// or all at once: the audio thread makes no heap call, also in the first block on a new thread.
TEST(AudioThread, PacedHostWithBusyHostThreadsMakesNoHeapCall) {
    int skipped = 0;
    for (const Module& m : {BriscaVst2(), BriscaVst3()}) {
        if (m.path.empty()) {
            ++skipped;
            continue;
        }
        for (const char* phase : {"params", "loads", "saves", "presets", "all"}) {
            SCOPED_TRACE(m.label + ", " + phase);
            ZuTest::TempDir dir;
            const std::string config = dir.Path("config");
            ZuTest::RunCommand("mkdir -p " + Quote(config));
            ZuTest::RunCommand(std::string(ZU_PYTHON) + " " + Quote(std::string(ZU_REALHOST_DIR) + "/brisca_presets.py") +
                               " " + Quote(ZU_ZUHOST) + " " + Quote(m.path) + " Brisca " +
                               Quote(config + "/Briscapresets.xml") + " 2000000");
            const std::string env = "HOME=" + Quote(dir.Path("")) + " XDG_CONFIG_HOME=" + Quote(config) + " ";
#if defined(ZU_SANITIZER_BUILD)
            const char* seconds = "1";
#else
            const char* seconds = "3";
#endif
            Result r = Shell(env + kPreload + Quote(ZU_AUDIO_THREAD_PROBE) + " " + Quote(m.path) + " --phase " + phase +
                                 " --seconds " + seconds,
                             dir);
            ASSERT_EQ(r.code, 0) << r.out;
            long blocks = -1, allocations = -1, frees = -1, waits = -1, longWaits = -1, longest = -1, over = -1,
                 slowest = -1, fresh = -1;
            const size_t at = r.out.find("phase ");
            ASSERT_NE(at, std::string::npos) << r.out;
            char name[16] = {};
            ASSERT_EQ(std::sscanf(r.out.c_str() + at,
                                  "phase %15s blocks %ld allocations %ld frees %ld waits %ld long %ld longest %ld over %ld "
                                  "slowest %ld newthread %ld",
                                  name, &blocks, &allocations, &frees, &waits, &longWaits, &longest, &over, &slowest,
                                  &fresh),
                      10)
                << r.out;
            EXPECT_GT(blocks, 500);
            EXPECT_EQ(allocations, 0);
            EXPECT_EQ(frees, 0);
            EXPECT_EQ(fresh, 0);
            // Lock waits depend on the machine's load (a host thread preempted inside the lock);
            // they are shown, not judged.
            std::printf("[ FIGURES  ] %s %s: waits %ld, %ld over 50 us, longest %ld us; blocks over a period %ld, "
                        "slowest %ld us\n",
                        m.label.c_str(), phase, waits, longWaits, longest, over, slowest);
        }
    }
    if (skipped) std::printf("[ NOTE     ] %d plug-in file(s) not built yet\n", skipped);
}
