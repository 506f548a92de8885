// A real-time thread asks the graph editor for repaints while the GUI thread paints: the asks
// become one repaint per invalidator period; preloaded with zualloc (the test runs itself so)
// the asking thread makes no heap call and waits on no lock; under ThreadSanitizer the run is
// race-free.

#include "GraphEditorGui.h"

#include "ZuTestSupport.h"
#include "gui/windows/ZuControlInvalidator.h"

#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

using namespace ZuGraphTest;

namespace {

template <typename F>
F Find(const char* name) {
    void* p = dlsym(RTLD_DEFAULT, name);
    F f = nullptr;
    static_assert(sizeof f == sizeof p);
    __builtin_memcpy(&f, &p, sizeof f);
    return f;
}

class GraphThreads : public GraphEditorGui {};

TEST_F(GraphThreads, RepaintsAskedFromTheAudioThreadCoalesce) {
    using Arm = void (*)();
    using Count = long (*)();
    const Arm arm = Find<Arm>("zualloc_arm"), disarm = Find<Arm>("zualloc_disarm");
    const Count allocations = Find<Count>("zualloc_allocations"), waits = Find<Count>("zualloc_waits");
    ZuGraphWithRanges graph;
    editor->AddGraph(&graph, false);
    Frame();
    const int before = editor->paints;

    std::atomic<bool> done{false};
    const auto start = std::chrono::steady_clock::now();
    std::thread audio([&] {
        if (arm) arm();
        for (int i = 0; i < 10000; ++i) {
            editor->InvalidateAsync();
            if (i % 16 == 0) std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        if (disarm) disarm();
        done = true;
    });
    // After the last ask the mark is still taken within a period or two.
    auto quiet = std::chrono::steady_clock::now();
    while (!done || std::chrono::steady_clock::now() - quiet < std::chrono::milliseconds(200)) {
        if (!done) quiet = std::chrono::steady_clock::now();
        ZuEventProcessor::Global().Process();
        ws.PumpMessages(window.get());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    audio.join();
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const int repaints = editor->paints - before;
    EXPECT_GE(repaints, 1);
    EXPECT_LE(repaints, ms / ZuControlInvalidatorThread::kPeriod + 2) << ms << " ms";
    if (allocations) {
        EXPECT_EQ(allocations(), 0) << "heap calls on the audio thread";
        EXPECT_EQ(waits(), 0) << "lock waits on the audio thread";
    }
}

#if !defined(ZU_SANITIZER_BUILD)
TEST(GraphThreadsCounted, TheAskingThreadRunsUnderZualloc) {
    if (std::getenv("ZU_GRAPH_CHILD")) GTEST_SKIP() << "inside the counted run";
    ZuTest::TempDir dir;
    const std::string self = ZuTest::ReadFile("/proc/self/cmdline").c_str();
    const ZuTest::ShellResult r = ZuTest::RunShell(
        "ZU_GRAPH_CHILD=1 LD_PRELOAD=" + ZuTest::ShellQuote(ZU_ZUALLOC) + " " + ZuTest::ShellQuote(self) +
            " --gtest_filter=GraphThreads.RepaintsAskedFromTheAudioThreadCoalesce",
        dir);
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("[  PASSED  ] 1 test"), std::string::npos) << r.out;
}
#endif

} // namespace
