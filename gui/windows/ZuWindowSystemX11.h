#pragma once

#include "gui/windows/ZuWindowProcedure.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct _XDisplay;
class ZuX11Clipboard;
class ZuX11WarningBox;

// The window system on an X server through Xlib: one undecorated top-level X window per
// native window, painted from its screen buffer with XPutImage (MIT-SHM when the server is
// local), the X pointer and keyboard, Xcursor cursors, the monitors of XRandR and the CLIPBOARD
// selection. It keeps its own connection, used only on the GUI thread; other threads post into
// its queue and write an eventfd, and every loop waits on the connection, the eventfd and the
// next timer. X errors are recorded, never fatal, and a lost connection leaves every window
// inert: operations do nothing, queries answer what they knew, loops return.
class ZuWindowSystemX11 : public ZuWindowSystemCommon {
public:
    struct ErrorRecord {
        int32_t code = 0;
        int32_t request = 0;
        int32_t minor = 0;
        unsigned long resource = 0;
    };

    // Opens the display by name (null: $DISPLAY). Throws "Could not open X display "{0}"."
    // when there is none.
    explicit ZuWindowSystemX11(const char* displayName = nullptr);
    ~ZuWindowSystemX11() override;

    ZuWindowSystemDescription GetDescription() override;
    void Initialize(ZuWindows* windows) override;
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
    int32_t RunModalLoop(ZuControl* window) override;
    ZuControl* GetForegroundControl() override;
    bool Wake() override;
    void DrawTrackingFrame(ZuControl* window, int32_t x, int32_t y, int32_t width, int32_t height,
                           bool erase) override;
    bool InvalidateWindowRect(ZuControl* control, const ZuRect& rect, bool direct) override;
    bool SetMouseCapture(ZuControl* window, bool on) override;
    void SetCursor(ZuCursor* cursor) override;
    ZuPoint GetScreenCursorPos() override;
    ZuPoint GetClientCursorPos(ZuControl* window) override;
    ZuPoint ClientToScreen(ZuControl* window, ZuPoint point) override;
    bool SetCursorPos(ZuControl* window, ZuPoint point) override;
    bool SetControlTimer(ZuControl* control, int32_t milliseconds) override;
    void ForgetControl(ZuControl* control) override;
    ZuClipboardBackend* GetClipboardBackend() override;
    ZuWarningBox* GetWarningBox() override;
    // The eventfd of other threads' posts and the connection.
    int32_t GetEventDescriptors(int* descriptors, int32_t capacity) override;
    // Never blocks: what is waiting on the connection, the eventfd and the timers.
    int32_t PumpMessages(ZuControl* window) override;

    // --- Beyond the interface -------------------------------------------------------------
    bool IsConnected() const noexcept { return connected_.load(std::memory_order_acquire); }
    // The X errors recorded so far (the request that failed, its resource).
    std::vector<ErrorRecord> Errors();
    _XDisplay* GetDisplay() const noexcept { return display_; }
    // Any thread: queues the message for the GUI thread's loop.
    void PostMessage(const ZuWindowMessage& message);
    // Runs the loop (dispatching) until the condition holds or the time is up; whether it held.
    bool PumpUntil(const std::function<bool()>& condition, int32_t milliseconds);
    // The native window under the root's point, the top-level client a window manager framed.
    unsigned long ClientWindowAt(ZuPoint screen);
    // Whether the server reported the window mapped (after a window manager's framing too).
    bool IsMapped(ZuControl* window);
    // A round trip: every event the server made before it is queued.
    void Sync();
    // The host window the window is embedded in, or 0.
    unsigned long HostWindowOf(ZuControl* window);
    // Whether presents go through MIT-SHM.
    bool UsesSharedMemory() const noexcept { return shmAvailable_; }

protected:
    intptr_t DefaultHandling(const ZuWindowMessage& message) override;
    void PaintWindow(ZuControl* window, const ZuRect& update) override;
    void ShowNative(ZuControl* window, bool show) override;
    void MoveNative(ZuControl* window, const ZuRect& rect) override;
    void Deiconify(ZuControl* window) override;
    void Post(const ZuWindowMessage& message) override { PostMessage(message); }
    ZuString TitleOfWindowAt(ZuPoint point) override;

private:
    friend class ZuX11Clipboard;
    friend void ZuX11RecordError(ZuWindowSystemX11* system, const ErrorRecord& record);
    class Descriptor;
    struct Timer {
        int32_t period = 0;
        int64_t due = 0;
    };
    struct Atoms;

    static Descriptor* Find(ZuControl* window) noexcept;
    // The X window of a descriptor (again, after a host destroyed it with its own window).
    void CreateXWindow(Descriptor* d);
    void DrainWakeups();
    Descriptor* FindWindow(unsigned long xid) noexcept;
    bool Live() const noexcept { return display_ && IsConnected(); }

    // The loop's parts: X events into the queue (translated), timers due into the queue, and a
    // bounded wait on the connection, the eventfd and the next timer.
    void ReadEvents();
    void Translate(void* event);
    void TranslateKey(void* event, Descriptor* d, bool press);
    void TranslateButton(void* event, Descriptor* d, bool press);
    void TranslateClientMessage(void* event, Descriptor* d);
    void QueueTimers();
    // Waits at most until deadline (ms on the steady clock; < 0: no bound) for work.
    void Wait(int64_t deadline);
    void Popped(const ZuWindowMessage& message) override;
    void Queue(ZuWindowMessage message);
    void Dispatch(const ZuWindowMessage& message) override;
    void Gather() override;
    bool AwaitWork(bool modal) override;
    static int64_t Now() noexcept;

    void Present(Descriptor* d, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void WaitForSharedPut(Descriptor* d);
    void SetNetState(Descriptor* d, unsigned long state, bool on);
    void GrabForPopup(Descriptor* d);
    void ReleasePopupGrab();
    void HandFocusToOwner(Descriptor* menu, ZuControl* owner);
    bool InPopupChain(ZuControl* popup, ZuControl* other);
    void Deliver(ZuWindowMessage message, uint8_t state);
    void FinishDrop(Descriptor* d, bool accepted);

    _XDisplay* display_ = nullptr;
    std::atomic<bool> connected_{false};
    std::unique_ptr<Atoms> atoms_;
    std::shared_ptr<std::atomic<bool>> alive_;
    int screen_ = 0;
    unsigned long root_ = 0;
    void* visual_ = nullptr;
    int depth_ = 24;
    unsigned long colormap_ = 0;
    void* gc_ = nullptr;
    void* inputMethod_ = nullptr;
    bool shmAvailable_ = false;
    int wakeFd_ = -1;

    std::mutex errorLock_;
    std::vector<ErrorRecord> errors_;

    // Under queueLock_ (with the queue and every record's invalid area).
    std::map<ZuControl*, Timer> timers_;
    std::vector<Descriptor*> records_;
    bool wakeQueued_ = false;

    // GUI thread only.
    ZuControl* capture_ = nullptr;
    // The window the toolkit was told has the focus, and the request from which the
    // server's focus events are current.
    ZuControl* focus_ = nullptr;
    unsigned long focusSerial_ = 0;
    ZuControl* popup_ = nullptr;
    bool popupGrabbed_ = false;
    unsigned long currentCursor_ = 0;
    unsigned long lastEventTime_ = 0;
    // The double-click synthesis: the last press.
    int32_t lastButton_ = 0;
    unsigned long lastPressTime_ = 0;
    int32_t lastPressX_ = 0, lastPressY_ = 0;
    ZuControl* lastPressWindow_ = nullptr;
    bool lastWasDouble_ = false;
    // A warp's own motion: its target and the request serial from which it may arrive.
    bool warpPending_ = false;
    int32_t warpX_ = 0, warpY_ = 0;
    unsigned long warpSerial_ = 0;

    std::unique_ptr<ZuX11Clipboard> clipboard_;
    std::unique_ptr<ZuX11WarningBox> warningBox_;
};
