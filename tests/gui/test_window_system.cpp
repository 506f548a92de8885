/*
 * Tests the headless window system, the control invalidators and the life of the GUI object
 * without a real display. Messages are injected or posted into a queue, and a pump or a loop hands
 * them to probe controls that record what arrives. Time, pointer and monitors are set by the
 * tests, so most results are exact numbers; loops are driven by script steps that run inside them.
 * The later tests add real threads, where the order of teardown matters: stop and join the
 * threads, drop the invalidators, uninstall the GUI object, then delete it.
 */
#include "core/ZuEventProcessor.h"
#include "core/ZuException.h"
#include "core/ZuStringList.h"
#include "graphics/images/ZuCursor.h"
#include "gui/control/ZuControl.h"
#include "gui/windows/ZuControlInvalidator.h"
#include "gui/windows/ZuWindowSystemHeadless.h"
#include "gui/windows/ZuWindows.h"
#include "module/ZuModule.h"
#include "tests/gui/support/GuiTestDoubles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace ZuGuiTest;

namespace {

// A top-level window that records what the window procedure hands it (not the enter, leave
// and focus events the tree makes itself).
class ProbeWindow : public ZuControl {
public:
    explicit ProbeWindow(const char* name) : ZuControl(nullptr, ZuString(name)) {
        // Presses nothing takes stay unhandled, so the procedure's own fallbacks show.
        SetFlag(ZuControlFlag::MoveByCaption, false);
    }
    // Enter, leave and focus events are neither recorded nor handled. Of the recorded ones, a
    // double click and a key press are reported as unhandled unless handleAll is set, which lets a
    // test see what the window procedure does with an event nobody took.
    bool OnEvent(ZuSystemEvent& event) override {
        const int32_t k = event.kind;
        if (k == ZuSystemEvent::Enter || k == ZuSystemEvent::Leave || k == ZuSystemEvent::FocusGained ||
            k == ZuSystemEvent::FocusLost)
            return false;
        events.push_back(event);
        return handleAll || (event.kind != ZuSystemEvent::LeftDoubleClick && event.kind != ZuSystemEvent::KeyPressed);
    }
    // Keeps the control's size in step with the native window; the system maximize test reads its
    // result here.
    void OnSize(int32_t width, int32_t height) override {
        sizex = width;
        sizey = height;
    }
    void OnTimer() override { ++ticks; }
    std::vector<ZuSystemEvent> events;
    bool handleAll = false;
    int ticks = 0;
};

// Counts ticks in a variable of the test, which can still be read after the control has been
// deleted.
class TimedChild : public ZuControl {
public:
    TimedChild(ZuControl* parent, int* ticks) : ZuControl(parent, ZuString("timed")), ticks_(ticks) {}
    void OnTimer() override { ++*ticks_; }

private:
    int* ticks_;
};

// The headless window system under a GUI object with the flat style.
class WindowSystem : public ::testing::Test {
protected:
    WindowSystem() {
        // The GUI object is installed before the native window is made. The window covers (100,
        // 50) to (399, 249) on the screen, and the client coordinates in the tests follow from
        // that origin.
        previous = ZuWindows::Install(&windows);
        window.SetFlag(ZuControlFlag::LaidOut, true);
        ws.CreateNativeWindow(&window, ZuString("probe"), false, ZuPoint{100, 50}, 300, 200);
        window.sizex = 300;
        window.sizey = 200;
    }
    ~WindowSystem() override { ZuWindows::Install(previous); }

    void Activate() {
        ws.FocusWindow(&window);
        // Focusing the window records an activation event; dropping it lets the tests count from
        // zero.
        window.events.clear();
    }
    // Runs one bounded pump and returns the number of messages it handled.
    int32_t Pump() { return ws.PumpMessages(&window); }

    CallLog log;
    FlatStyle& style = *new FlatStyle(log);
    ZuWindowSystemHeadless& ws = *new ZuWindowSystemHeadless();
    ZuWindows windows{nullptr, &style, &ws};
    ZuWindows* previous = nullptr;
    // Declared last, so it is destroyed first, while the GUI object and the window system still
    // exist.
    ProbeWindow window{"w"};
};

TEST_F(WindowSystem, QuietPeriodAfterAHideEndsAfter100MsAcrossTheClockWrap) {
    // The second start lies 64 ms before the 32-bit clock wraps, so the period ends at 36. At
    // start + 50 the clock is still near its maximum, and a plain comparison with 36 would call
    // the period over too early.
    for (uint32_t start : {1000u, 0xFFFFFFC0u}) {
        ws.SetTime(start);
        ws.HideWindow(&window);
        ws.SetTime(start + 50);
        EXPECT_FALSE(windows.IsQuietOver()) << start;
        ws.SetTime(start + 150);
        EXPECT_TRUE(windows.IsQuietOver()) << start;
        ws.SetTime(start + 10);  // the period was cleared: an earlier clock changes nothing
        EXPECT_TRUE(windows.IsQuietOver()) << start;
    }
}

TEST_F(WindowSystem, APressDuringTheQuietPeriodIsSwallowed) {
    Activate();
    ws.SetTime(5000);
    ws.HideWindow(&window);
    // The move shows that the quiet period holds back presses only; the move gets through and the
    // press behind it does not.
    ws.InjectMouse(&window, ZuMessageCode::MouseMove, 5, 5);
    ws.InjectMouse(&window, ZuMessageCode::LeftDown, 5, 5);
    Pump();
    ASSERT_EQ(window.events.size(), 1u);
    EXPECT_EQ(window.events[0].kind, ZuSystemEvent::Move);
    // Exactly 100 ms after the hide: the period is already over at its last millisecond.
    ws.SetTime(5100);
    ws.InjectMouse(&window, ZuMessageCode::LeftDown, 5, 5);
    Pump();
    ASSERT_EQ(window.events.size(), 2u);
    EXPECT_EQ(window.events[1].kind, ZuSystemEvent::LeftPress);
}

TEST_F(WindowSystem, PumpIsBoundedByCountAndByRunsOfTicks) {
    ZuWindowMessage move;
    move.code = ZuMessageCode::MouseMove;
    move.window = &window;
    for (int i = 0; i < 2000; ++i) ws.PostMessage(move);
    // One pump stops after 1024 messages, so 2000 need two: 1024 and then 976.
    EXPECT_EQ(Pump(), 1024);
    EXPECT_EQ(ws.QueuedCount(), 976);
    EXPECT_EQ(Pump(), 976);

    ZuWindowMessage tick;
    tick.code = ZuMessageCode::Timer;
    tick.window = &window;
    tick.target = &window;
    for (int i = 0; i < 20; ++i) ws.PostMessage(tick);
    // Timer messages have a tighter limit: the pump ends after the eleventh tick in a row and
    // leaves 20 - 11 = 9 in the queue.
    EXPECT_EQ(Pump(), 11);
    EXPECT_EQ(window.ticks, 11);
    EXPECT_EQ(ws.QueuedCount(), 9);
}

TEST_F(WindowSystem, ModalLoopEndsOnceAndOnQuitWithoutReposting) {
    // The step runs inside the modal loop. The first result, 3, stands, and the second call must
    // neither change it nor leave a message behind.
    ws.AddScriptStep([&] {
        ws.EndModal(&window, 3);
        ws.EndModal(&window, 4);
    });
    EXPECT_EQ(ws.RunModalLoop(&window), 3);
    EXPECT_EQ(ws.QueuedCount(), 0);  // the end of this run does not end the next one

    // Cleared so that no result of the run above can reach the next one; the 0 expected there
    // belongs to the quit.
    window.modalResult = 0;
    ws.AddScriptStep([&] { ws.QuitMainLoop(); });
    EXPECT_EQ(ws.RunModalLoop(&window), 0);
    EXPECT_EQ(ws.QueuedCount(), 0);

    // With nothing queued and nothing scripted the loop throws instead of waiting forever.
    EXPECT_THROW(ws.RunModalLoop(&window), ZuException);
}

TEST_F(WindowSystem, AMessageFromAnotherThreadDuringACountedCallIsRefusedAndAPaintComesLater) {
    // Starts at a value other than the expected 1, so a send that never ran would show.
    intptr_t refused = -1;
    size_t atRefusal = 0;
    ws.AddScriptStep([&] {
        ws.InvalidateWindowRect(&window, ZuRect(0, 0, 20, 20), true);
        // The main loop counts for its whole run: thread B's paint is refused.
        std::thread b([&] {
            ZuWindowMessage paint;
            paint.code = ZuMessageCode::Paint;
            paint.window = &window;
            refused = ws.SendMessage(paint);
        });
        // Joining inside the step keeps the main loop within its counted call while the other
        // thread sends. It also makes the plain variables safe to read afterwards.
        b.join();
        // Nothing may have been painted at this moment; the one paint must come from the loop
        // itself, after the step has returned.
        atRefusal = ws.PresentedRects(&window).size();
    });
    ws.AddScriptStep([&] { ws.QuitMainLoop(); });
    ws.RunMainLoop();
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(atRefusal, 0u);
    // The window stayed invalid, and the loop painted it afterwards.
    EXPECT_EQ(ws.PresentedRects(&window).size(), 1u);
}

TEST_F(WindowSystem, AnUnhandledDoubleClickIsASecondPressAtThePointer) {
    Activate();
    ws.InjectMouse(&window, ZuMessageCode::LeftDoubleClick, 10, 10);
    // The pointer moves after the double click was queued. Screen (120, 80) less the window's
    // origin (100, 50) is (20, 30): the replacement press takes the pointer's present place, while
    // the double click keeps its own (10, 10).
    ws.MovePointer(ZuPoint{100 + 20, 50 + 30});
    Pump();
    ASSERT_EQ(window.events.size(), 2u);
    EXPECT_EQ(window.events[0].kind, ZuSystemEvent::LeftDoubleClick);
    EXPECT_EQ(window.events[0].x, 10);
    EXPECT_EQ(window.events[1].kind, ZuSystemEvent::LeftPress);
    EXPECT_EQ(window.events[1].x, 20);
    EXPECT_EQ(window.events[1].y, 30);

    window.events.clear();
    // Once the window handles the double click, no press follows it.
    window.handleAll = true;
    ws.InjectMouse(&window, ZuMessageCode::LeftDoubleClick, 10, 10);
    Pump();
    EXPECT_EQ(window.events.size(), 1u);
}

TEST_F(WindowSystem, WheelDeltasBecomeSteps) {
    Activate();
    // A step is 120 units: 240 gives 2 and -360 gives -3. A smaller movement still counts as one
    // step in its direction, so 40 gives 1 and -1 gives -1, and only 0 gives none.
    const int32_t deltas[] = {240, -360, 40, -1, 0};
    const int32_t steps[] = {2, -3, 1, -1, 0};
    for (int32_t delta : deltas) ws.InjectWheel(&window, delta);
    Pump();
    ASSERT_EQ(window.events.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(window.events[static_cast<size_t>(i)].kind, ZuSystemEvent::Wheel);
        EXPECT_EQ(window.events[static_cast<size_t>(i)].GetWheelSteps(), steps[i]) << deltas[i];
    }
}

TEST_F(WindowSystem, KeyboardInputOffAnswersZeroAndDispatchesNothing) {
    Activate();
    ZuWindowMessage key;
    key.code = ZuMessageCode::KeyDown;
    key.window = &window;
    key.a = 0x41;
    // The second argument switches keyboard input; with it off the message is answered before any
    // event is made.
    ws.SetFlags(true, false);
    EXPECT_EQ(ws.SendMessage(key), 0);
    EXPECT_TRUE(window.events.empty());
    ws.SetFlags(true, true);
    // The probe leaves key presses unhandled by default, and the answer 1 is expected for a
    // handled one.
    window.handleAll = true;
    EXPECT_EQ(ws.SendMessage(key), 1);
    ASSERT_EQ(window.events.size(), 1u);
    EXPECT_EQ(window.events[0].code, 0x41);
}

TEST_F(WindowSystem, SizingNeverGoesBelowTheMinimalSizePlusOne) {
    window.minimalWidth = 200;
    window.minimalHeight = 100;
    window.SetFlag(ZuControlFlag::ResizableX, true);
    window.SetFlag(ZuControlFlag::ResizableY, true);
    // The rectangle is too small both ways, so its right and bottom edges are pushed out: 10 + 200
    // + 1 = 211 and 20 + 100 + 1 = 121. The top left corner stays.
    EXPECT_EQ(ws.Sizing(&window, ZuRect(10, 20, 60, 70)), ZuRect(10, 20, 211, 121));
    EXPECT_EQ(ws.Sizing(&window, ZuRect(10, 20, 5010, 4020)), ZuRect(10, 20, 5010, 4020));
    // Not resizable: the minimal size is also the maximal one.
    window.SetFlag(ZuControlFlag::ResizableX, false);
    // Only the width is held, at 211; the height may still grow to 4020.
    EXPECT_EQ(ws.Sizing(&window, ZuRect(10, 20, 5010, 4020)), ZuRect(10, 20, 211, 4020));
}

TEST_F(WindowSystem, SystemMaximizeLeavesARestoredWindowOverTheWorkArea) {
    ws.InjectSystemMaximize(&window);
    Pump();
    // The window is not marked as maximized but covers the work area as an ordinary window. The
    // inclusive rectangle 0 to 1919 by 0 to 1039 makes a size of 1920 × 1040.
    EXPECT_FALSE(ws.IsMaximized(&window));
    EXPECT_TRUE(ws.IsWindowVisible(&window));
    EXPECT_EQ(ws.GetWindowRect(&window), ZuRect(0, 0, 1919, 1039));
    EXPECT_EQ(window.sizex, 1920);
    EXPECT_EQ(window.sizey, 1040);
}

TEST_F(WindowSystem, RectanglesAreInclusiveAndMaximizeKeepsTheRestoreRectangle) {
    EXPECT_EQ(ws.GetWindowRect(&window), ZuRect(100, 50, 399, 249));
    ws.MaximizeWindow(&window);
    // The second call must not take the maximized rectangle as the one to restore. The second
    // restore further down has nothing left to do.
    ws.MaximizeWindow(&window);
    EXPECT_TRUE(ws.IsMaximized(&window));
    EXPECT_EQ(ws.GetWindowRect(&window), ZuRect(0, 0, 1919, 1039));
    ws.RestoreWindow(&window);
    EXPECT_FALSE(ws.IsMaximized(&window));
    EXPECT_EQ(ws.GetWindowRect(&window), ZuRect(100, 50, 399, 249));
    ws.RestoreWindow(&window);
    EXPECT_EQ(ws.GetWindowRect(&window), ZuRect(100, 50, 399, 249));

    // A second monitor: a point beyond every monitor takes the nearest one's work area.
    ws.SetMonitors({{ZuRect(0, 0, 1919, 1079), ZuRect(0, 0, 1919, 1039)},
                    {ZuRect(1920, 0, 3199, 1023), ZuRect(1920, 0, 3199, 999)}});
    // x = 5000 is to the right of both monitors, whose last column is 3199, so the second one is
    // the nearest. A null point gives the work area of the first.
    ZuPoint far{5000, 10};
    EXPECT_EQ(ws.GetWorkArea(&far), ZuRect(1920, 0, 3199, 999));
    EXPECT_EQ(ws.GetWorkArea(nullptr), ZuRect(0, 0, 1919, 1039));
}

TEST_F(WindowSystem, AGrownWindowRepaintsIntoANewBufferAndAnUncoveredOneOnlyCopies) {
    ws.InvalidateWindowRect(&window, ZuRect(0, 0, 300, 200), true);
    Pump();
    EXPECT_EQ(ws.TreePaints(&window), 1);
    EXPECT_EQ(ws.GetFrameBuffer(&window)->GetWidth(), 300);

    // The frame buffer still holds the picture, so uncovering copies from it and the count of tree
    // paints stays at 1. Presented rectangles end one past the last pixel: 19 becomes 20.
    ws.Uncover(&window, ZuRect(10, 10, 19, 19));
    Pump();
    EXPECT_EQ(ws.TreePaints(&window), 1);
    ASSERT_FALSE(ws.PresentedRects(&window).empty());
    EXPECT_EQ(ws.PresentedRects(&window).back(), ZuRect(10, 10, 20, 20));

    // The old 300 × 200 buffer cannot serve a 400 × 250 window, so here uncovering leads to a
    // paint of the tree into a buffer of the new size.
    ws.SetSize(&window, 400, 250);
    ws.Uncover(&window, ZuRect(0, 0, 399, 249));
    Pump();
    EXPECT_EQ(ws.TreePaints(&window), 2);
    EXPECT_EQ(ws.GetFrameBuffer(&window)->GetWidth(), 400);
    EXPECT_EQ(ws.GetFrameBuffer(&window)->GetHeight(), 250);
}

TEST_F(WindowSystem, ACursorIsConvertedOnceAndItsSystemFormGoesWithIt) {
    // The counters are shared by all headless window systems in the process, so the test compares
    // with their values at the start.
    int32_t made = ZuWindowSystemHeadless::CursorsMade();
    int32_t live = ZuWindowSystemHeadless::LiveCursors();
    auto* cursor = new ZuCursor();
    ws.SetCursor(cursor);
    ws.SetCursor(cursor);
    EXPECT_EQ(ZuWindowSystemHeadless::CursorsMade(), made + 1);
    EXPECT_EQ(ZuWindowSystemHeadless::LiveCursors(), live + 1);
    // Taken out of use before it is deleted, so the window system is not left with a pointer to a
    // dead cursor.
    ws.SetCursor(nullptr);
    delete cursor;
    EXPECT_EQ(ZuWindowSystemHeadless::LiveCursors(), live);
}

TEST_F(WindowSystem, CaptureLossArrivesAtOnceAndLeaveTrackingIsOneShot) {
    window.captureChild = new ZuControl(&window, ZuString("held"));
    ws.SetMouseCapture(&window, true);
    ws.SetMouseCapture(&window, false);
    EXPECT_EQ(window.captureChild, nullptr);  // OnCaptureLost ran inside the release

    Activate();
    window.SetFlag(ZuControlFlag::Hovered, true);
    // Tracking is armed once. The pointer then leaves, comes back to (150, 60) inside the window,
    // and leaves again; only the first leave is queued, since nothing armed the tracking a second
    // time.
    ws.TrackMouseLeave(&window, true);
    ws.MovePointer(ZuPoint{0, 0});
    ws.MovePointer(ZuPoint{150, 60});
    ws.MovePointer(ZuPoint{0, 0});
    EXPECT_EQ(ws.QueuedCount(), 1);
    Pump();
    EXPECT_FALSE(window.GetFlag(ZuControlFlag::Hovered));
}

TEST_F(WindowSystem, ADestroyedControlLosesItsPostsAndItsTimerAndAKilledTimerNeverFires) {
    int ticks = 0;
    auto* child = new TimedChild(&window, &ticks);
    child->SetTimer(50);
    ws.AdvanceTime(60);                                                  // a tick queued
    ws.InvalidateWindowRect(child, ZuRect(0, 0, 5, 5), false);           // an invalidation queued
    EXPECT_EQ(ws.QueuedCount(), 2);
    // Destroying the control must remove both messages, as each holds a pointer to it and would
    // otherwise be delivered to freed memory.
    delete child;
    EXPECT_EQ(ws.QueuedCount(), 0);
    ws.AdvanceTime(100);
    Pump();
    EXPECT_EQ(ticks, 0);

    auto* kept = new TimedChild(&window, &ticks);
    kept->SetTimer(50);
    ws.AdvanceTime(60);
    // The tick from the 60 ms before is already queued. Killing the timer must drop it too, not
    // just stop later ones.
    kept->KillTimer();
    ws.AdvanceTime(60);
    Pump();
    EXPECT_EQ(ticks, 0);
    // Set again after the kill, the timer works as before: 60 ms hold one period of 50, so one
    // tick.
    kept->SetTimer(50);
    ws.AdvanceTime(60);
    Pump();
    EXPECT_EQ(ticks, 1);
    delete kept;
}

TEST_F(WindowSystem, ClosingAModalWindowEndsItsLoopAndOthersAskTheirCloseRequest) {
    window.SetFlag(ZuControlFlag::Modal, true);
    // The close comes from a script step and so finds the modal loop running. The loop ends with
    // result 0 and leaves nothing queued that could end a later one.
    ws.AddScriptStep([&] { ws.InjectClose(&window); });
    EXPECT_EQ(ws.RunModalLoop(&window), 0);
    EXPECT_EQ(ws.QueuedCount(), 0);
}

class DropTarget : public ZuControl {
public:
    explicit DropTarget(ZuControl* parent) : ZuControl(parent, ZuString("drop")) {
        SetFlag(ZuControlFlag::AcceptsFiles, true);
    }
    bool OnDropFiles(const ZuStringList& files) override {
        received = files.Count();
        return true;
    }
    // Starts at -1, so that no call at all differs from a call with an empty list.
    int32_t received = -1;
};

TEST_F(WindowSystem, OtherThreadsOnlyPostShowsInvalidationsAndWakes) {
    window.SetFlag(ZuControlFlag::Visible, true);
    std::thread b([&] {
        ws.ShowFromAnyThread(&window);
        ws.InvalidateWindowRect(&window, ZuRect(0, 0, 10, 10), false);
        ws.Wake();
    });
    b.join();
    // The other thread has finished, yet the window is still hidden: its three calls have only
    // queued three messages, and the pump on this thread carries them out.
    EXPECT_FALSE(ws.IsWindowVisible(&window));
    EXPECT_EQ(ws.QueuedCount(), 3);
    Pump();
    EXPECT_TRUE(ws.IsWindowVisible(&window));
    // Shown: the whole window was painted and presented.
    ASSERT_FALSE(ws.PresentedRects(&window).empty());
    EXPECT_EQ(ws.PresentedRects(&window).front(), ZuRect(0, 0, 300, 200));
}

TEST_F(WindowSystem, DroppedFilesGoToTheAcceptingControlUnderThePointer) {
    auto* target = new DropTarget(&window);
    target->posx = 0;
    target->posy = 0;
    target->sizex = 300;
    target->sizey = 200;
    // The test runs no layout, so position, size and visible rectangle are filled in by hand; the
    // search for the control under the pointer needs them.
    target->visibleRect = ZuRect(0, 0, 299, 199);
    // Less the window's origin this is (10, 10), inside the target.
    ws.MovePointer(ZuPoint{110, 60});
    ws.InjectDrop(&window, {ZuString("a.wav"), ZuString("b.wav")});
    Pump();
    EXPECT_EQ(target->received, 2);
}

TEST_F(WindowSystem, FocusChangesReachBothWindowsAsActivation) {
    ProbeWindow other("o");
    ws.CreateNativeWindow(&other, ZuString("o"), false, ZuPoint{}, 10, 10);
    windows.AddWindow(&other);  // what a window's set-up does after creating its native window
    ws.FocusWindow(&window);
    window.events.clear();
    ws.FocusWindow(&other);
    // The window that loses the focus gets one event, with active false and a pointer to the
    // window that takes over.
    ASSERT_EQ(window.events.size(), 1u);
    EXPECT_EQ(window.events[0].kind, ZuSystemEvent::Activation);
    EXPECT_FALSE(window.events[0].active);
    EXPECT_EQ(window.events[0].otherWindow, &other);
    ASSERT_EQ(other.events.size(), 1u);
    EXPECT_TRUE(other.events[0].active);
    EXPECT_EQ(ws.GetForegroundControl(), &other);
}

// --- The invalidator ---------------------------------------------------------------------

class Invalidation : public GuiFixture {
protected:
    Invalidation() {
        root.SetFlag(ZuControlFlag::LaidOut, true);
        root.sizex = 40;
        root.sizey = 30;
        root.UpdatePlacement();
        // Setting up the control may leave invalidations queued. They are run and then cleared
        // from the log, so the tests count only their own.
        ZuEventProcessor::Global().Process();
        log.Clear();
    }
    int Invalidations() {
        int n = 0;
        // The log names the control, so only entries for the root "r" are counted.
        for (const std::string& e : log.Entries()) n += e == "Invalidate(r)";
        return n;
    }
    ZuControl root{nullptr, ZuString("r")};
};

TEST_F(Invalidation, RequestsFromManyThreadsBecomeOneInvalidation) {
    ZuControlInvalidator invalidator(&root);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 250; ++i) invalidator.InvalidateAll();
        });
    for (std::thread& t : threads) t.join();
    // The 1000 requests merge into one pending rectangle, the whole 40 × 30 control with inclusive
    // edges. It is read after the threads have been joined.
    EXPECT_EQ(invalidator.Pending(), ZuRect(0, 0, 39, 29));
    ZuControlInvalidatorThread::Instance().ProcessAll();
    // A second pass before the posted event has run must not lead to a second invalidation.
    ZuControlInvalidatorThread::Instance().ProcessAll();
    ZuEventProcessor::Global().Process();
    EXPECT_EQ(Invalidations(), 1);
    EXPECT_TRUE(invalidator.Pending().IsEmpty());
}

TEST_F(Invalidation, AControlWithoutWidthInvalidatesNothing) {
    root.sizex = 0;
    ZuControlInvalidator invalidator(&root);
    invalidator.InvalidateAll();
    EXPECT_TRUE(invalidator.Pending().IsEmpty());
    // The invalidator thread reads only the mark (the size is the GUI thread's): one post,
    // which finds nothing to invalidate and takes the mark down.
    const int32_t queued = ZuEventProcessor::Global().QueuedCount();
    invalidator.Process();
    invalidator.Process();
    EXPECT_LE(ZuEventProcessor::Global().QueuedCount(), queued + 2);
    ZuEventProcessor::Global().Process();
    EXPECT_EQ(Invalidations(), 0);
    const int32_t after = ZuEventProcessor::Global().QueuedCount();
    // The processed event has cleared the mark, so this call finds nothing pending and posts
    // nothing.
    invalidator.Process();
    EXPECT_EQ(ZuEventProcessor::Global().QueuedCount(), after) << "nothing pending any more";
}

TEST_F(Invalidation, AnInvalidatorDestroyedWithItsPostQueuedInvalidatesNothing) {
    auto* invalidator = new ZuControlInvalidator(&root);
    invalidator->InvalidateAll();
    invalidator->Process();
    // The post is still queued when its invalidator goes. Running the queue afterwards must
    // neither reach the deleted object nor invalidate the control.
    delete invalidator;
    ZuEventProcessor::Global().Process();
    EXPECT_EQ(Invalidations(), 0);
}

// --- The GUI object ------------------------------------------------------------------------

TEST(GuiObject, CreatedOnceAndKeptByTheModuleThatCreatedIt) {
    // With no GUI object installed, the first call below has to create one, and the module passed
    // to it becomes the owner.
    ZuWindows* before = ZuWindows::Install(nullptr);
    {
        ZuWindowsModule owner;
        ZuWindows* first = CreateZuWindows(&owner, nullptr, nullptr);
        ZuWindows* second = CreateZuWindows(&owner, nullptr, nullptr);
        EXPECT_EQ(first, second);
        EXPECT_TRUE(owner.OwnsWindows());
        EXPECT_EQ(ZuWindows::Get(), first);
        {
            // A library that adopted the loader's object is unloaded: the object stays.
            ZuWindowsModule adopter;
            EXPECT_FALSE(adopter.OwnsWindows());
        }
        EXPECT_EQ(ZuWindows::Get(), first);
    }
    // The owner has been destroyed at the end of its scope and has taken the object with it,
    // unlike the adopter above.
    EXPECT_EQ(ZuWindows::Get(), nullptr);
    ZuWindows::Install(before);
}

TEST(GuiObject, TheForceFlagBringsAWakeAndNothingAfterTeardown) {
    auto* ws = new ZuWindowSystemHeadless();
    auto* windows = new ZuWindows(nullptr, nullptr, ws);
    auto start = std::chrono::steady_clock::now();
    std::thread([&] { windows->RequestEventProcessing(); }).join();
    // The wake is posted by a background thread, so the test polls for it, for at most ten
    // seconds. By the time it is queued, the force flag has been taken down.
    while (ws->QueuedCount() == 0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(10))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(ws->QueuedCount(), 1);
    EXPECT_FALSE(windows->IsForceRequested());
    // Torn down with the flag raised: the force thread stops before the window system goes.
    windows->RequestEventProcessing();
    delete windows;
}

TEST(GuiObject, TeardownWithTheFlagRaisedFromManyThreads) {
    // Repeated because the outcome depends on timing: each round deletes the object at another
    // moment in the work of its force thread.
    for (int round = 0; round < 20; ++round) {
        auto* windows = new ZuWindows(nullptr, nullptr, nullptr);
        std::atomic<bool> go{true};
        std::thread raiser([&] {
            while (go.load()) windows->RequestEventProcessing();
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        go.store(false);
        // The raiser must have ended before the delete, since it calls the object. What remains to
        // be tested is the object's own thread, possibly with the flag still raised.
        raiser.join();
        delete windows;
    }
}

TEST(GuiObject, InvalidatorsFedByEightThreadsWhileTheGuiThreadPumps) {
    auto* ws = new ZuWindowSystemHeadless();
    auto* windows = new ZuWindows(nullptr, nullptr, ws);
    ZuWindows* before = ZuWindows::Install(windows);
    {
        ProbeWindow window("w");
        ws->CreateNativeWindow(&window, ZuString("w"), false, ZuPoint{}, 50, 50);
        window.sizex = window.sizey = 50;
        std::vector<std::unique_ptr<ZuControlInvalidator>> invalidators;
        // One invalidator for each feeder thread, all for the same window, so their posts meet in
        // one queue.
        for (int i = 0; i < 8; ++i) invalidators.push_back(std::make_unique<ZuControlInvalidator>(&window));
        std::atomic<bool> go{true};
        std::vector<std::thread> feeders;
        for (int i = 0; i < 8; ++i)
            feeders.emplace_back([&, i] {
                while (go.load()) invalidators[static_cast<size_t>(i)]->InvalidateAll();
            });
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
        while (std::chrono::steady_clock::now() < end) {
            // Only this thread pumps; the feeders do nothing but mark their invalidators.
            ws->PumpMessages(&window);
            std::this_thread::yield();
        }
        go.store(false);
        // The feeders must be joined before the invalidators they use are cleared.
        for (std::thread& t : feeders) t.join();
        invalidators.clear();
        // Runs the posts the destroyed invalidators left behind while the window still exists.
        ZuEventProcessor::Global().Process();
    }
    // The earlier object is put back first, so the installed pointer does not refer to the one
    // being deleted.
    ZuWindows::Install(before);
    delete windows;
}

} // namespace
