#pragma once

#include "core/ZuObject.h"
#include "core/ZuString.h"
#include "graphics/ZuRect.h"

#include <cstdint>

class ZuAlphaMask;
class ZuClipboardBackend;
class ZuWarningBox;
class ZuBitmap;
class ZuControl;
class ZuCursor;
class ZuDrawer;
class ZuWindows;

// The system's handle of a native window (or of a host window to embed into); 0 for none.
using ZuNativeHandle = uintptr_t;

struct ZuPoint {
    int32_t x = 0;
    int32_t y = 0;
};

struct ZuWindowSystemDescription {
    int32_t number = 0;
    ZuString name;
    ZuString about;
};

// The services the toolkit takes from the operating system: one native window per top-level
// control, mouse, keyboard, timers and the screen. Operations in slot order (the destructor is
// the first). Rectangles are inclusive unless an operation says otherwise. An operation on a
// control without a native window does nothing; a query then answers null, 0 or false.
class ZuWindowSystem : public ZuObject {
public:
    ~ZuWindowSystem() override = default;

    // Bit 1: a window moved or resized by the mouse follows it at once (no tracking frame).
    virtual uint32_t GetCapabilities() = 0;
    virtual ZuWindowSystemDescription GetDescription() = 0;
    virtual void Initialize(ZuWindows* windows) = 0;
    // With a point: the work area of the monitor nearest to it; without, the desktop's.
    virtual ZuRect GetWorkArea(const ZuPoint* point) = 0;
    virtual void SetFlags(bool mouse, bool keyboard) = 0;
    virtual void CreateNativeWindow(ZuControl* window, const ZuString& title, bool taskBar, ZuPoint position,
                                    int32_t width, int32_t height) = 0;
    virtual void DestroyNativeWindow(ZuControl* window) = 0;
    virtual void OnLayoutDone(ZuControl* window) = 0;
    virtual void SetParentWindow(ZuControl* window, ZuControl* owner, bool attach) = 0;
    virtual void EmbedInWindow(ZuControl* window, ZuNativeHandle host, intptr_t unused) = 0;
    virtual ZuNativeHandle GetNativeHandle(ZuControl* window) = 0;
    virtual bool QueryWindow(ZuControl* window) = 0;
    virtual bool IsWindowVisible(ZuControl* window) = 0;
    // Copies the window's caption to the native window.
    virtual void SetTitle(ZuControl* window) = 0;
    virtual void SetPosition(ZuControl* window, ZuPoint point) = 0;
    virtual void SetSize(ZuControl* window, int32_t width, int32_t height) = 0;
    virtual void SetRect(ZuControl* window, const ZuRect& rect) = 0;
    virtual void SetWindowShape(ZuControl* window, const ZuAlphaMask& mask) = 0;
    virtual ZuRect GetWindowRect(ZuControl* window) = 0;
    virtual void MaximizeWindow(ZuControl* window) = 0;
    virtual void RestoreWindow(ZuControl* window) = 0;
    virtual bool MinimizeWindow(ZuControl* window) = 0;
    virtual bool IsMaximized(ZuControl* window) = 0;
    virtual bool IsIconic(ZuControl* window) = 0;
    virtual bool ShowFromAnyThread(ZuControl* window) = 0;
    virtual bool HideWindow(ZuControl* window) = 0;
    virtual bool FocusWindow(ZuControl* window) = 0;
    virtual ZuControl* GetForegroundControl() = 0;
    // The number of messages dispatched.
    virtual int32_t PumpMessages(ZuControl* window) = 0;
    virtual int32_t RunModalLoop(ZuControl* window) = 0;
    virtual void EndModal(ZuControl* window, int32_t result) = 0;
    virtual void RunMainLoop() = 0;
    virtual void QuitMainLoop() = 0;
    virtual bool Wake() = 0;
    virtual void DrawTrackingFrame(ZuControl* window, int32_t x, int32_t y, int32_t width, int32_t height,
                                   bool erase) = 0;
    // rect in window coordinates with right and bottom exclusive; not direct: asks the GUI
    // thread to invalidate the whole control.
    virtual bool InvalidateWindowRect(ZuControl* control, const ZuRect& rect, bool direct) = 0;
    virtual bool UpdateNativeWindow(ZuControl* control) = 0;
    virtual ZuDrawer* GetWindowDrawer(ZuControl* window) = 0;
    virtual bool CaptureWindowImage(ZuControl* window, ZuBitmap& bitmap) = 0;
    virtual bool SetMouseCapture(ZuControl* window, bool on) = 0;
    virtual void SetCursor(ZuCursor* cursor) = 0;
    virtual ZuPoint GetScreenCursorPos() = 0;
    virtual ZuPoint GetClientCursorPos(ZuControl* window) = 0;
    // A point of the window's client area on the screen; the base adds the window rectangle's
    // corner, which for an embedded window a system may only know from its server.
    virtual ZuPoint ClientToScreen(ZuControl* window, ZuPoint point);
    virtual bool SetCursorPos(ZuControl* window, ZuPoint point) = 0;
    virtual void TrackMouseLeave(ZuControl* window, bool on) = 0;
    // Bit 0 left, 1 middle, 2 right button, 4 Ctrl, 5 Alt, 6 Shift.
    virtual uint8_t GetInputState() = 0;
    // A positive period starts or restarts the control's timer, 0 or less stops it.
    virtual bool SetControlTimer(ZuControl* control, int32_t milliseconds) = 0;

    // Not slots of the system's own table: the millisecond clock behind the quiet period and
    // the timers (wraps at 2^32), and the drop of everything still queued that names a
    // control being destroyed (its posts and its timer).
    virtual uint32_t GetTime();
    virtual void ForgetControl(ZuControl* control);
    // The desktop's clipboard where the system has one (the GUI object installs it), or null.
    virtual ZuClipboardBackend* GetClipboardBackend();
    // The desktop's warning box where the system can show one (the GUI object installs it for
    // ZuSystem::ShowWarning), or null.
    virtual ZuWarningBox* GetWarningBox() { return nullptr; }
    // For a host's own loop (a plug-in editor has no loop of its own): the descriptors to watch,
    // at most capacity of them; when one is readable, or on the host's timer, the host calls
    // PumpMessages, which never blocks. A system without any answers 0.
    virtual int32_t GetEventDescriptors(int* descriptors, int32_t capacity) {
        (void)descriptors;
        (void)capacity;
        return 0;
    }
};
