// A real-time thread asks the graph editor for repaints while the GUI thread paints: the asks
// become one repaint per invalidator period; preloaded with zualloc (the test runs itself so)
// the asking thread makes no heap call and waits on no lock; under ThreadSanitizer the run is
// race-free.

#include "GraphEditorGui.h"

#include "ZuTestSupport.h"
#include "ZuZuallocSupport.h"
#include "gui/windows/ZuControlInvalidator.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

using namespace ZuGraphTest;

namespace {

class GraphThreads : public GraphEditorGui {};

TEST_F(GraphThreads, RepaintsAskedFromTheAudioThreadCoalesce) {
    const ZuTest::Zualloc zualloc;
    ZuGraphWithRanges graph;
    editor->AddGraph(&graph, false);
    Frame();
    const int before = editor->paints;

    std::atomic<bool> done{false};
    const auto start = std::chrono::steady_clock::now();
    std::thread audio([&] {
        zualloc.Arm();
        for (int i = 0; i < 10000; ++i) {
            editor->InvalidateAsync();
            if (i % 16 == 0) std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        zualloc.Disarm();
        done = true;
    });
    // After the last ask the mark is still taken within a period or two; on a busy machine the
    // invalidator's thread may come later, so at least one repaint is waited for.
    auto quiet = std::chrono::steady_clock::now();
    const auto deadline = quiet + ZuTest::kDisplayWait;
    while (!done || std::chrono::steady_clock::now() - quiet < std::chrono::milliseconds(200) ||
           (editor->paints == before && std::chrono::steady_clock::now() < deadline)) {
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
    zualloc.ExpectNothingOn("the audio thread");
}

#if !defined(ZU_SANITIZER_BUILD)
TEST(GraphThreadsCounted, TheAskingThreadRunsUnderZualloc) {
    ZuTest::ExpectPassesUnderZualloc(ZU_ZUALLOC, "ZU_GRAPH_CHILD", "GraphThreads.RepaintsAskedFromTheAudioThreadCoalesce");
}
#endif

} // namespace
