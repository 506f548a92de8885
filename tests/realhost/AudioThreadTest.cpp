// The audio thread of a plug-in file allocates nothing and waits on no lock once warm, while a
// second thread reads every parameter's value and text: zuhost's loading code in a probe
// program, with zualloc preloaded counting between zuhost's two calls around each block.

#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "ZuRealHostSupport.h"

using namespace ZuRealHost;

namespace {

// zualloc and the sanitizer's allocator are both preloaded; the link order check would refuse.
const std::string kPreload = std::string("ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0 LD_PRELOAD=") +
                             Quote(ZU_ZUALLOC) + " ";

struct Counts {
    long blocks = -1, reads = -1, allocations = -1, waits = -1;
    long audioAnnouncements = -1;  // latency announcements made on the audio thread
    std::string out;
};

Counts Probe(const std::string& args, const ZuTest::TempDir& dir) {
    Result r = Shell(kPreload + Quote(ZU_AUDIO_THREAD_PROBE) + " " + args, dir);
    EXPECT_EQ(r.code, 0) << r.out;
    Counts c;
    c.out = r.out;
    size_t at = r.out.find("blocks ");
    if (at != std::string::npos)
        std::sscanf(r.out.c_str() + at, "blocks %ld reads %ld allocations %ld waits %ld", &c.blocks, &c.reads,
                    &c.allocations, &c.waits);
    at = r.out.find("announcements on the audio thread ");
    if (at != std::string::npos) std::sscanf(r.out.c_str() + at, "announcements on the audio thread %ld", &c.audioAnnouncements);
    return c;
}

// Runs the body on each of Brisca's files that is built; a note tells how many are not yet.
template <typename Body>
void ForEachBrisca(Body body) {
    int skipped = 0;
    for (const Module& m : {BriscaVst2(), BriscaVst3()}) {
        SCOPED_TRACE(m.label);
        if (m.path.empty()) {
            ++skipped;
            continue;
        }
        ASSERT_NO_FATAL_FAILURE(body(m));
    }
    if (skipped) std::printf("[ NOTE     ] %d plug-in file(s) not built yet\n", skipped);
}

// Look-ahead is host parameter 13; 0.31623 is 10 ms (480 samples at 48 kHz), 0.2 is 77.
const char* const kLookAhead10ms = "13=0.31623";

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

// The look-ahead set from a host thread while the audio thread is between blocks: the plug-in
// tells the host on that thread, inside the call, so before the next block, and the host then
// reads 480.
TEST(AudioThread, ALookAheadSetOnAHostThreadIsToldThereBeforeTheNextBlock) {
    ForEachBrisca([&](const Module& m) {
        ZuTest::TempDir dir;
        Counts n = Probe(Quote(m.path) + " --seconds 4 --host-change " + kLookAhead10ms, dir);
        EXPECT_NE(n.out.find("host change: told 1 on the host thread with latency 480, read 480\n"), std::string::npos)
            << n.out;
        EXPECT_EQ(n.audioAnnouncements, 0) << n.out;
        EXPECT_EQ(n.waits, 0);
    });
}

// Look-ahead automated on the audio thread (between 77 and 480 samples every 32 blocks): no
// lock wait, no host call there, and no heap call beyond what the same automation of a gain
// costs (both rebuild the curve at the next block) but the delay line growing to its length.
TEST(AudioThread, AutomatedLookAheadAddsNoLockHostCallOrAllocation) {
    ForEachBrisca([&](const Module& m) {
        ZuTest::TempDir dir;
        Counts lookAhead = Probe(Quote(m.path) + " --seconds 10 --automate 13=0.2,0.31623", dir);
        Counts gain = Probe(Quote(m.path) + " --seconds 10 --automate 0=0.4,0.6", dir);
        EXPECT_GT(lookAhead.blocks, 800);
        EXPECT_EQ(lookAhead.waits, 0);
        EXPECT_EQ(lookAhead.audioAnnouncements, 0) << lookAhead.out;
        ASSERT_GE(gain.allocations, 0);
        EXPECT_LE(lookAhead.allocations, gain.allocations + 4) << lookAhead.out << gain.out;
    });
}

// A state with another look-ahead, loaded by zuhost before it renders: one announcement, with
// the new latency.
TEST(AudioThread, AStateWithAnotherLookAheadIsAnnouncedOnce) {
    ForEachBrisca([&](const Module& m) {
        ZuTest::TempDir dir;
        const std::string state = dir.Path("state.bin");
        Result saved = Shell(Quote(ZU_ZUHOST) + " " + Quote(m.path) + " --set " + kLookAhead10ms + " --save-state " +
                                 Quote(state) + " --quiet",
                             dir);
        ASSERT_EQ(saved.code, 0) << saved.out;
        Result r = Shell(Quote(ZU_ZUHOST) + " " + Quote(m.path) + " --load-state " + Quote(state) +
                             " --signal sine --length 0.2 --quiet --output " + Quote(dir.Path("out.wav")),
                         dir);
        ASSERT_EQ(r.code, 0) << r.out;
        const std::string told = m.vst3 ? "zuhost: the plug-in announced a new latency\nzuhost: latency 480\n"
                                        : "zuhost: IO changed: inputs 4, outputs 2, latency 480\n";
        size_t count = 0;
        for (size_t at = r.out.find(m.vst3 ? "announced a new latency" : "IO changed"); at != std::string::npos;
             at = r.out.find(m.vst3 ? "announced a new latency" : "IO changed", at + 1))
            ++count;
        EXPECT_EQ(count, 1u) << r.out;
        EXPECT_NE(r.out.find(told), std::string::npos) << r.out;
    });
}

namespace {

const char* const kPhases[] = {"params", "loads", "saves", "presets", "all"};

struct PacedCounts {
    long blocks = -1, allocations = -1, frees = -1, waits = -1, longWaits = -1, longest = -1, over = -1,
         slowest = -1, fresh = -1, silent = -1, steady = -1, excess = -1;
    std::string out;
};

// A folder with a preset file of about `bytes` for the preset phase and the probe's environment.
struct PacedHome {
    explicit PacedHome(const Module& m, long bytes) {
        const std::string config = dir.Path("config");
        ZuTest::RunCommand("mkdir -p " + Quote(config));
        ZuTest::RunCommand(std::string(ZU_PYTHON) + " " + Quote(std::string(ZU_REALHOST_DIR) + "/brisca_presets.py") +
                           " " + Quote(ZU_ZUHOST) + " " + Quote(m.path) + " Brisca " +
                           Quote(config + "/Briscapresets.xml") + " " + std::to_string(bytes));
        env = "HOME=" + Quote(dir.Path("")) + " XDG_CONFIG_HOME=" + Quote(config) + " ";
    }
    ZuTest::TempDir dir;
    std::string env;
};

PacedCounts Paced(const Module& m, const PacedHome& home, const char* phase, const char* seconds,
                  const std::string& state = "") {
    PacedCounts c;
    Result r = Shell(home.env + kPreload + Quote(ZU_AUDIO_THREAD_PROBE) + " " + Quote(m.path) + " --phase " + phase +
                         " --seconds " + seconds + (state.empty() ? "" : " --state " + Quote(state)),
                     home.dir);
    c.out = r.out;
    EXPECT_EQ(r.code, 0) << r.out;
    const size_t at = r.out.find("phase ");
    EXPECT_NE(at, std::string::npos) << r.out;
    if (at == std::string::npos) return c;
    char name[16] = {};
    EXPECT_EQ(std::sscanf(r.out.c_str() + at,
                          "phase %15s blocks %ld allocations %ld frees %ld waits %ld long %ld longest %ld over %ld "
                          "slowest %ld newthread %ld silent %ld steady %ld excess %ld",
                          name, &c.blocks, &c.allocations, &c.frees, &c.waits, &c.longWaits, &c.longest, &c.over,
                          &c.slowest, &c.fresh, &c.silent, &c.steady, &c.excess),
              13)
        << r.out;
    return c;
}

}  // namespace

// A host paced like a sound card (64-sample blocks at 48 kHz) while host threads change every
// parameter at 10 kHz, load and save the state, press the preset trigger over a 2 MB preset file,
// or all at once: the audio thread makes no heap call, also in the first block on a new thread,
// and never waits longer than 50 us for a lock (loads keep the blocks silent instead of holding
// the lock they take; saves hold it only to copy what a prepare rewrites).
TEST(AudioThread, PacedHostWithBusyHostThreadsMakesNoHeapCallAndNoLongWait) {
    ForEachBrisca([&](const Module& m) {
        PacedHome home(m, 2000000);
        for (const char* phase : kPhases) {
            SCOPED_TRACE(phase);
#if defined(ZU_SANITIZER_BUILD)
            const char* seconds = "1";
#else
            const char* seconds = "3";
#endif
            PacedCounts c = Paced(m, home, phase, seconds);
            // A host thread preempted for a moment inside one of its short holds on a loaded
            // machine makes a long wait now and then: such a run is measured again, twice at most.
            // Before the loads and saves were split, every run had dozens (loads and saves every
            // 5 ms). A sanitizer build stretches every hold several times over, so there the waits
            // are shown, not judged.
#if defined(ZU_SANITIZER_BUILD)
            const bool judgeWaits = false;
#else
            const bool judgeWaits = true;
#endif
            for (int again = 0; judgeWaits && again < 2 && c.longWaits != 0; ++again) {
                std::printf("[ FIGURES  ] %s %s: %ld waits over 50 us (longest %ld us), measured again\n",
                            m.label.c_str(), phase, c.longWaits, c.longest);
                c = Paced(m, home, phase, seconds);
            }
            EXPECT_GT(c.blocks, 500);
            EXPECT_EQ(c.allocations, 0);
            EXPECT_EQ(c.frees, 0);
            EXPECT_EQ(c.fresh, 0);
            if (judgeWaits) {
                EXPECT_EQ(c.longWaits, 0) << c.out;
            }
            // Silent blocks (a load suspends the processing) are shown, not judged.
            std::printf("[ FIGURES  ] %s %s: waits %ld, %ld over 50 us, longest %ld us; blocks over a period %ld, "
                        "slowest %ld us, %ld over a steady block (%ld us) by a quarter period; silent blocks %ld\n",
                        m.label.c_str(), phase, c.waits, c.longWaits, c.longest, c.over, c.slowest, c.excess,
                        c.steady, c.silent);
        }
    });
}

// State loads in a loop (every 5 ms) under the paced host, a state without look-ahead and one
// with 8 ms: each load is built aside and taken between two blocks, so no block comes out
// silent, the audio thread makes no heap call and never waits long; the look-ahead delay keeps
// its content across loads that keep its length.
TEST(AudioThread, PacedStateLoadsSilenceNoBlock) {
#if defined(ZU_THREAD_SANITIZER_BUILD)
    GTEST_SKIP() << "counts with zualloc, which the ThreadSanitizer build cannot preload";
#endif
    ForEachBrisca([&](const Module& m) {
        PacedHome home(m, 100000);
        for (const char* settings : {"parameterratio1=4", "parameterlookahead=0.008 parameterratio1=4"}) {
            SCOPED_TRACE(settings);
            const std::string state = home.dir.Path("state.xml");
            ZuTest::RunCommand(std::string(ZU_PYTHON) + " " + Quote(std::string(ZU_REALHOST_DIR) + "/brisca_state.py") +
                               " " + Quote(ZU_ZUHOST) + " " + Quote(m.path) + " " + Quote(state) + " " + settings);
#if defined(ZU_SANITIZER_BUILD)
            const char* seconds = "1";
            const bool judgeWaits = false;
#else
            const char* seconds = "5";
            const bool judgeWaits = true;
#endif
            PacedCounts c = Paced(m, home, "loads", seconds, state);
            for (int again = 0; judgeWaits && again < 2 && c.longWaits != 0; ++again) {
                std::printf("[ FIGURES  ] %s loads: %ld waits over 50 us (longest %ld us), measured again\n",
                            m.label.c_str(), c.longWaits, c.longest);
                c = Paced(m, home, "loads", seconds, state);
            }
            EXPECT_GT(c.blocks, 500);
            EXPECT_EQ(c.silent, 0) << c.out;
            EXPECT_EQ(c.allocations, 0);
            EXPECT_EQ(c.frees, 0);
            if (judgeWaits) {
                EXPECT_EQ(c.longWaits, 0) << c.out;
            }
            std::printf("[ FIGURES  ] %s loads with %s: silent blocks %ld, waits %ld, %ld over 50 us\n",
                        m.label.c_str(), settings, c.silent, c.waits, c.longWaits);
        }
    });
}

// The same phases, shorter and over a smaller preset file, in a ThreadSanitizer build (label
// audiothread, in the tsan preset): no data race between the host threads and the audio thread.
TEST(AudioThread, PacedPhasesAreFreeOfDataRaces) {
#if !defined(ZU_THREAD_SANITIZER_BUILD)
    GTEST_SKIP() << "runs in the ThreadSanitizer build";
#else
    ForEachBrisca([&](const Module& m) {
        PacedHome home(m, 100000);
        std::vector<const char*> phases(std::begin(kPhases), std::end(kPhases));
        phases.push_back("lookahead");
        for (const char* phase : phases) {
            SCOPED_TRACE(phase);
            // Without zualloc: the sanitizer owns the allocator. A race ends the run with 66.
            const std::string options = "TSAN_OPTIONS=" + Quote("halt_on_error=1") + " ";
            Result r = Shell(home.env + options + Quote(ZU_AUDIO_THREAD_PROBE) + " " + Quote(m.path) + " --phase " +
                                 phase + " --seconds 1",
                             home.dir);
            EXPECT_EQ(r.code, 0) << r.out;
            EXPECT_EQ(r.out.find("ThreadSanitizer"), std::string::npos) << r.out;
            EXPECT_NE(r.out.find("phase "), std::string::npos) << r.out;
        }
        // Loads built aside of a state with look-ahead, which keep the delay's length.
        const std::string state = home.dir.Path("lookahead.xml");
        ZuTest::RunCommand(std::string(ZU_PYTHON) + " " + Quote(std::string(ZU_REALHOST_DIR) + "/brisca_state.py") + " " +
                           Quote(ZU_ZUHOST) + " " + Quote(m.path) + " " + Quote(state) +
                           " parameterlookahead=0.008 parameterratio1=4");
        Result r = Shell(home.env + "TSAN_OPTIONS=" + Quote("halt_on_error=1") + " " + Quote(ZU_AUDIO_THREAD_PROBE) + " " +
                             Quote(m.path) + " --phase loads --seconds 1 --state " + Quote(state),
                         home.dir);
        EXPECT_EQ(r.code, 0) << r.out;
        EXPECT_EQ(r.out.find("ThreadSanitizer"), std::string::npos) << r.out;
    });
#endif
}

// The look-ahead swept over its whole range (up to a second) at 10 kHz on a host thread: each
// block's prepare resizes the delay lines, at a cost that does not grow with their length, so no
// heap call and no lock wait; the blocks longer than a steady block and a quarter of the period
// are shown, not judged (a loaded machine makes some).
TEST(AudioThread, ALookAheadSweptAtTenKilohertzKeepsTheBlocksShort) {
    ForEachBrisca([&](const Module& m) {
        PacedHome home(m, 1000);
        PacedCounts c = Paced(m, home, "lookahead", "10");
        EXPECT_GT(c.blocks, 5000);
        EXPECT_EQ(c.allocations, 0) << c.out;
        EXPECT_EQ(c.frees, 0) << c.out;
#if !defined(ZU_SANITIZER_BUILD)
        EXPECT_EQ(c.longWaits, 0) << c.out;
#endif
        std::printf("[ FIGURES  ] %s look-ahead sweep: steady block %ld us, %ld of %ld blocks over it by a quarter "
                    "period, slowest %ld us, %ld over a period\n",
                    m.label.c_str(), c.steady, c.excess, c.blocks, c.slowest, c.over);
    });
}

// A state with 10 ms of look-ahead loaded every 5 ms: a load that keeps the look-ahead keeps the
// delay lines' content, so the output keeps sounding (restarted each time, the delay held only
// zeros and every block came out silent).
TEST(AudioThread, LoadingAStateWithLookAheadInALoopKeepsTheOutputSounding) {
    ForEachBrisca([&](const Module& m) {
        PacedHome home(m, 1000);
        const std::string state = home.dir.Path("lookahead.state");
        Result saved = Shell(Quote(ZU_ZUHOST) + " " + Quote(m.path) + " --set " + kLookAhead10ms + " --save-state " +
                                 Quote(state) + " --quiet",
                             home.dir);
        ASSERT_EQ(saved.code, 0) << saved.out;
        PacedCounts c = Paced(m, home, "loads", "3", state);
        ASSERT_GT(c.blocks, 500);
        EXPECT_EQ(c.allocations, 0) << c.out;
        EXPECT_LT(c.silent, c.blocks / 4) << c.out;
        std::printf("[ FIGURES  ] %s loads with look-ahead: silent blocks %ld of %ld\n", m.label.c_str(), c.silent,
                    c.blocks);
    });
}
