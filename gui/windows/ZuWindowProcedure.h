#pragma once

#include "gui/control/ZuSystemEvent.h"
#include "gui/windows/ZuWindowDescriptor.h"
#include "gui/windows/ZuWindowMessage.h"
#include "gui/windows/ZuWindowSystem.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <thread>

class ZuWindowSystemCommon;

// Marks a window-system call in progress. From a window-system operation it counts (and the
// calling thread becomes the loop thread); from the window procedure it only checks, and
// throws "MessageLoopCounter not available." on a thread other than the loop thread while
// a call is in progress.
class MessageLoopCounter {
public:
    MessageLoopCounter(ZuWindowSystemCommon& system, bool fromWindowProcedure);
    ~MessageLoopCounter();
    MessageLoopCounter(const MessageLoopCounter&) = delete;
    MessageLoopCounter& operator=(const MessageLoopCounter&) = delete;

private:
    ZuWindowSystemCommon& system_;
    bool counted_;
};

// What every backend shares: the GUI object, the GUI thread, the input flags, the
// message-loop counter, the paint lock, the one window procedure over the toolkit's own
// message codes, the message queue and its loops, and each window's invalid area and screen
// buffer. A backend translates its native messages and supplies the hooks below.
class ZuWindowSystemCommon : public ZuWindowSystem {
public:
    void Initialize(ZuWindows* windows) override;
    void SetFlags(bool mouse, bool keyboard) override;
    uint32_t GetCapabilities() override { return 3; }

    void OnLayoutDone(ZuControl*) override {}
    bool QueryWindow(ZuControl*) override { return false; }
    int32_t PumpMessages(ZuControl* window) override;
    int32_t RunModalLoop(ZuControl* window) override;
    void EndModal(ZuControl* window, int32_t result) override;
    void RunMainLoop() override;
    void QuitMainLoop() override;
    void MaximizeWindow(ZuControl* window) override;
    void RestoreWindow(ZuControl* window) override;
    bool UpdateNativeWindow(ZuControl* control) override;
    ZuDrawer* GetWindowDrawer(ZuControl* window) override;
    bool CaptureWindowImage(ZuControl* window, ZuBitmap& bitmap) override;
    // Tracking is one-shot: the leave is queued once, then has to be asked for again.
    void TrackMouseLeave(ZuControl* window, bool on) override;
    uint8_t GetInputState() override { return inputState_.load(); }
    // How often the control tree painted into the screen buffer.
    int32_t TreePaints(ZuControl* window);

    // The window procedure: handles one message for its window, then runs the queued events
    // unless a window-system call is in progress. A message refused by the counter answers 1
    // (a refused paint leaves the window invalid).
    intptr_t WindowProcedure(const ZuWindowMessage& message);

    bool MouseInput() const noexcept { return (inputFlags_.load() & 1) != 0; }
    bool KeyboardInput() const noexcept { return (inputFlags_.load() & 2) != 0; }
    int32_t LoopCounter();
    ZuWindows* GetWindows() const noexcept { return windows_; }
    bool OnGuiThread() const noexcept { return std::this_thread::get_id() == guiThread_; }

protected:
    friend class MessageLoopCounter;

    // What every backend keeps of a native window; a backend derives its own fields.
    class Record : public ZuWindowDescriptor {
    public:
        ZuControl* window = nullptr;
        ZuRect rect; // inclusive, screen
        bool visible = false;
        bool trackLeave = false;
        bool paintQueued = false;
        bool treeDirty = false;
        ZuRect invalid; // inclusive, client
        ZuString title;
        int32_t treePaints = 0;
    };
    static Record* FindRecord(ZuControl* window) noexcept;

    // Takes (and validates) the pending update rectangle, right and bottom exclusive; false
    // when nothing is to be painted.
    bool TakeUpdateRect(ZuControl* window, ZuRect& update);
    // The whole window becomes invalid again (a refused paint).
    void InvalidateWhole(ZuControl* window);
    // Under queueLock_: the window's invalid area grows and a paint is queued once.
    void AddInvalid(Record* record, const ZuRect& clientRect, bool tree);
    // Paints the control tree into the screen buffer where it is dirty or the buffer changed
    // size; the painting size out. False when there is nothing to present. The place names the
    // backend's paint in what a raising control leaves in the log.
    bool PaintScreenBuffer(ZuControl* window, const ZuRect& update, const char* place, int32_t& width,
                           int32_t& height);
    // Under queueLock_: the message leaves the queue; false when it is empty.
    bool Pop(ZuWindowMessage& message);
    // Under queueLock_: every queued message of the code for the target goes.
    void DropQueued(ZuMessageCode code, ZuControl* target);
    // Under queueLock_: a timer's tick is queued unless one waits already.
    void QueueTick(ZuControl* control);

    // Hooks of the backend.
    virtual intptr_t DefaultHandling(const ZuWindowMessage& message) = 0;
    // A popped message's effect on the backend's own state (under queueLock_).
    virtual void Popped(const ZuWindowMessage&) {}
    virtual void Dispatch(const ZuWindowMessage& message) = 0;
    // Before a pump: native events and timers due into the queue.
    virtual void Gather() {}
    // A loop found the queue empty: waits for work; false ends the loop.
    virtual bool AwaitWork(bool modal) = 0;
    virtual void PaintWindow(ZuControl* window, const ZuRect& update) = 0;
    virtual void ShowNative(ZuControl* window, bool show) = 0;
    // Window rectangle, inclusive.
    virtual void MoveNative(ZuControl* window, const ZuRect& rect) = 0;
    // An iconic window shows again.
    virtual void Deiconify(ZuControl* window) = 0;
    virtual void Post(const ZuWindowMessage& message) = 0;
    // The title of the native window under a screen point (any program's).
    virtual ZuString TitleOfWindowAt(ZuPoint point) = 0;
    // The event dispatch of the control tree; nonzero when handled.
    virtual intptr_t DispatchEvent(ZuControl* window, ZuSystemEvent& event);

    ZuWindows* windows_ = nullptr;
    std::thread::id guiThread_;
    std::atomic<uint8_t> inputFlags_{0};
    std::mutex counterLock_;
    int32_t loopCounter_ = 0;
    std::thread::id loopThread_;
    std::mutex paintLock_;
    // Guards the queue and every record's invalid area.
    std::recursive_mutex queueLock_;
    std::deque<ZuWindowMessage> queue_;
    // The modifiers and buttons of the last input.
    std::atomic<uint8_t> inputState_{0};

private:
    intptr_t Handle(const ZuWindowMessage& message, bool& runQueued);
    intptr_t Mouse(const ZuWindowMessage& message, int32_t kind, bool useCursorPosition, bool isPress);
    intptr_t Keyboard(const ZuWindowMessage& message, int32_t kind, const char* place);
    void Sizing(ZuControl* window, ZuRect& proposed);
};

// ZuControl::IsActive and ZuControl::Activate of a window that may be null.
bool ZuWindowIsActive(ZuControl* window);
void ZuWindowActivate(ZuControl* window);
