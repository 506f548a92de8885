#pragma once

#include "gui/windows/ZuWindowDescriptor.h"
#include "gui/windows/ZuWindowProcedure.h"

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

// The window system without a display: what the tests drive. Windows are records with a
// rectangle and a frame buffer of what painting presented; monitors, the pointer, the input
// state and a 32-bit millisecond clock are virtual; messages wait in one thread-safe queue.
// The injection calls stand for the user and the system. A modal or main loop that finds the
// queue empty runs the next scripted step, and throws when none is left: nothing can hang.
class ZuWindowSystemHeadless : public ZuWindowSystemCommon {
public:
    struct Monitor {
        ZuRect area;
        ZuRect workArea;
    };

    // One 1920 × 1080 monitor with a 1920 × 1040 work area.
    ZuWindowSystemHeadless();
    ~ZuWindowSystemHeadless() override;

    ZuWindowSystemDescription GetDescription() override;
    ZuRect GetWorkArea(const ZuPoint* point) override;
    void CreateNativeWindow(ZuControl* window, const ZuString& title, bool taskBar, ZuPoint position,
                            int32_t width, int32_t height) override;
    void DestroyNativeWindow(ZuControl* window) override;
    void SetParentWindow(ZuControl* window, ZuControl* owner, bool attach) override;
    void EmbedInWindow(ZuControl* window, ZuNativeHandle host, intptr_t unused) override;
    ZuNativeHandle GetNativeHandle(ZuControl* window) override;
    bool IsWindowVisible(ZuControl* window) override;
    void SetTitle(ZuControl* window) override;
    void SetPosition(ZuControl* window, ZuPoint point) override;
    void SetSize(ZuControl* window, int32_t width, int32_t height) override;
    void SetRect(ZuControl* window, const ZuRect& rect) override;
    void SetWindowShape(ZuControl* window, const ZuAlphaMask& mask) override;
    ZuRect GetWindowRect(ZuControl* window) override;
    bool MinimizeWindow(ZuControl* window) override;
    bool IsMaximized(ZuControl* window) override;
    bool IsIconic(ZuControl* window) override;
    bool ShowFromAnyThread(ZuControl* window) override;
    bool HideWindow(ZuControl* window) override;
    bool FocusWindow(ZuControl* window) override;
    ZuControl* GetForegroundControl() override;
    bool Wake() override;
    void DrawTrackingFrame(ZuControl*, int32_t, int32_t, int32_t, int32_t, bool) override {}
    bool InvalidateWindowRect(ZuControl* control, const ZuRect& rect, bool direct) override;
    bool SetMouseCapture(ZuControl* window, bool on) override;
    void SetCursor(ZuCursor* cursor) override;
    ZuPoint GetScreenCursorPos() override;
    ZuPoint GetClientCursorPos(ZuControl* window) override;
    bool SetCursorPos(ZuControl* window, ZuPoint point) override;
    bool SetControlTimer(ZuControl* control, int32_t milliseconds) override;
    uint32_t GetTime() override { return clock_.load(std::memory_order_acquire); }
    void ForgetControl(ZuControl* control) override;

    // --- What tests drive ---------------------------------------------------------------
    void SetMonitors(std::vector<Monitor> monitors);
    void SetTime(uint32_t now) { clock_.store(now, std::memory_order_release); }
    // Moves the clock on; every timer due is queued once (as the system coalesces them).
    void AdvanceTime(uint32_t milliseconds);
    void SetInputState(uint8_t state) { inputState_.store(state); }
    // The pointer in screen coordinates; leaving a window tracked for leaving queues its
    // mouse-leave once.
    void MovePointer(ZuPoint screen);
    // Any thread.
    void PostMessage(const ZuWindowMessage& message);
    // Runs the window procedure at once on the calling thread (as a sent message).
    intptr_t SendMessage(const ZuWindowMessage& message);
    int32_t QueuedCount();
    void AddScriptStep(std::function<void()> step);

    // Input, queued. Mouse positions in the window's client coordinates.
    void InjectMouse(ZuControl* window, ZuMessageCode code, int32_t x, int32_t y, uint8_t modifiers = 0);
    void InjectWheel(ZuControl* window, int32_t delta);
    void InjectKey(ZuControl* window, ZuMessageCode code, int32_t value);
    void InjectFocus(ZuControl* window, bool gained, ZuControl* other = nullptr);
    void InjectClose(ZuControl* window);
    void InjectDrop(ZuControl* window, std::vector<ZuString> files);
    void InjectCaptureLoss(ZuControl* window);
    // The system maximizes the window by its own command.
    void InjectSystemMaximize(ZuControl* window);
    // Another window stopped covering the rectangle (inclusive): it is painted again.
    void Uncover(ZuControl* window, const ZuRect& rect);
    // A resize by the frame, sent at once; the rectangle (right and bottom exclusive) as the
    // window procedure left it.
    ZuRect Sizing(ZuControl* window, const ZuRect& proposed);

    // What painting presented: the frame buffer (a copy of the screen buffer at the painted
    // rectangles) and the rectangles in order, right and bottom exclusive.
    const ZuBitmap* GetFrameBuffer(ZuControl* window);
    std::vector<ZuRect> PresentedRects(ZuControl* window);
    ZuControl* GetCapture();
    ZuObject* GetCurrentCursor() const noexcept { return currentCursor_; }
    static int32_t LiveCursors() noexcept;
    static int32_t CursorsMade() noexcept;

protected:
    intptr_t DefaultHandling(const ZuWindowMessage& message) override;
    void PaintWindow(ZuControl* window, const ZuRect& update) override;
    void ShowNative(ZuControl* window, bool show) override;
    void MoveNative(ZuControl* window, const ZuRect& rect) override;
    void Deiconify(ZuControl* window) override;
    void Post(const ZuWindowMessage& message) override { PostMessage(message); }
    ZuString TitleOfWindowAt(ZuPoint) override { return ZuString(); }

private:
    class Descriptor : public Record {
    public:
        ZuNativeHandle handle = 0;
        bool iconic = false;
        bool shaped = false;
        ZuControl* parentWindow = nullptr;
        ZuBitmap frameBuffer;
        std::vector<ZuRect> presented;
    };
    struct Timer {
        int32_t period = 0;
        uint32_t due = 0;
    };

    static Descriptor* Find(ZuControl* window) noexcept;
    void Dispatch(const ZuWindowMessage& message) override;
    bool AwaitWork(bool modal) override;
    bool RunScriptStep();
    void Queue(ZuWindowMessage message);

    // queueLock_ guards all of the state below too.
    std::vector<Monitor> monitors_;
    std::vector<Descriptor*> records_;
    std::deque<std::function<void()>> script_;
    std::map<ZuControl*, Timer> timers_;
    std::atomic<uint32_t> clock_{0};
    ZuPoint pointer_;
    ZuControl* capture_ = nullptr;
    ZuControl* focus_ = nullptr;
    ZuObject* currentCursor_ = nullptr;
    ZuNativeHandle nextHandle_ = 1;
};
