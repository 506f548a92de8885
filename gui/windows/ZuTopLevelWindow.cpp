// What a root control does as a top-level window: modal runs, closing with a result, the
// close question, moving and resizing by its own border, maximizing, minimizing and keeping
// it on the screen.

#include "gui/control/ZuControl.h"

#include "core/ZuException.h"
#include "core/ZuScopedAccess.h"
#include "core/content/ZuContent.h"
#include "gui/control/ZuStyle.h"
#include "gui/windows/ZuWindowSystem.h"
#include "gui/windows/ZuWindows.h"

#include <algorithm>

namespace {

constexpr uint32_t R = ZuSynchronizationObject::kShared;
constexpr uint32_t W = ZuSynchronizationObject::kExclusive;
constexpr uint32_t kLiveMoves = 2;
constexpr uint32_t kSingleLineCentred = 24;

// Null for a window without a native counterpart; callers then work on the control's own fields
// alone.
ZuWindowSystem* WindowSystemOf(const ZuControl* window) noexcept {
    return window->GetFlag(ZuControlFlag::NativeWindow) ? ZuGetWindowSystem() : nullptr;
}

// False also when there is no window system, so callers test the pointer as well before they draw
// a frame; a window without one is resized directly.
bool MovesLive(ZuWindowSystem* ws) { return ws && (ws->GetCapabilities() & kLiveMoves); }

// The end of the capture path takes the capture back from wherever it runs.
void ReleaseAnyCapture(ZuControl* window) {
    ZuControl* c = window;
    while (c->captureChild) c = c->captureChild;
    c->ReleaseCapture();
}

} // namespace

// --- Modal runs and closing ---------------------------------------------------------------

namespace {
// Common set-up of both modal forms; answers whether close-on-deactivation was set.
bool PrepareModal(ZuControl* window, ZuControl* owner, bool noWait) {
    ZuScopedAccess access(window->lock, W);
    // KeepOwner is a marker that leaves the present owner alone, while null removes it. Any other
    // control stands for its root, because owners are whole windows.
    if (owner != ZuControl::KeepOwner()) {
        ZuControl* newOwner = owner ? owner->root : nullptr;
        if (newOwner != window->owner) window->SetOwner(newOwner);
    }
    window->SetFlag(ZuControlFlag::Modal, true);
    window->SetFlag(ZuControlFlag::ModalWithoutWait, noWait);
    const bool closeOnDeactivation = window->GetFlag(ZuControlFlag::CloseOnDeactivation);
    // Showing moves the activation away from the owner, which must not close the window.
    window->SetFlag(ZuControlFlag::CloseOnDeactivation, false);
    // Cleared before the window is shown, because CloseWithResult reads 0 as no result yet.
    window->modalResult = 0;
    return closeOnDeactivation;
}

// Close-on-deactivation comes back only after the activation has settled, and only if PrepareModal
// found it set.
void ShowAndActivate(ZuControl* window, bool closeOnDeactivation) {
    ZuScopedAccess access(window->lock, R);
    window->Show();
    window->Activate();
    if (closeOnDeactivation) window->SetFlag(ZuControlFlag::CloseOnDeactivation, true);
}
} // namespace

// Blocks in the window system's loop until the modal run ends and then returns the result. A
// window without a native counterpart has no loop, so the call hides it again at once and returns
// whatever modalResult holds.
int32_t ZuControl::ShowModal(ZuControl* newOwner) {
    const bool closeOnDeactivation = PrepareModal(this, newOwner, false);
    ShowAndActivate(this, closeOnDeactivation);
    // Runs on the normal path and after an exception alike, so the window never stays marked
    // modal. The owner's own result is reset before it is activated again; this window's result is
    // left for the return.
    auto finish = [this] {
        {
            ZuScopedAccess access(WindowLock(), W);
            SetFlag(ZuControlFlag::Modal, false);
            SetFlag(ZuControlFlag::Shown, false);
        }
        ZuScopedAccess access(WindowLock(), R);
        Hide();
        if (owner) {
            owner->modalResult = 0;
            owner->Activate();
        }
    };
    // The loop runs without the window lock, so other windows' messages are handled meanwhile.
    try {
        if (ZuWindowSystem* ws = WindowSystemOf(this)) ws->RunModalLoop(this);
    } catch (...) {
        finish();
        throw;
    }
    finish();
    return modalResult;
}

// Returns as soon as the window is shown; CloseWithResult later leaves the answer in modalResult.
void ZuControl::ShowModalNoWait(ZuControl* newOwner) {
    const bool closeOnDeactivation = PrepareModal(this, newOwner, true);
    ShowAndActivate(this, closeOnDeactivation);
}

// The way out depends on how the window was shown. Without a modal run it simply closes and the
// result is dropped; a run without waiting stores the result and closes; a waiting run is ended
// through the window system, which gets the result. In a waiting run without a native window the
// first nonzero result stays: after 1, a later 2 is ignored.
void ZuControl::CloseWithResult(int32_t result) {
    ZuScopedAccess access(WindowLock(), W);
    if (!GetFlag(ZuControlFlag::Modal)) {
        Close();
    } else if (GetFlag(ZuControlFlag::ModalWithoutWait)) {
        modalResult = result;
        Close();
    } else if (ZuWindowSystem* ws = WindowSystemOf(this)) {
        ws->EndModal(this, result);
    } else if (modalResult == 0) {
        modalResult = result;
    }
}

// True means that closing may go on. Without the confirm flag, or without a windows object to ask
// through, nothing holds the window back.
bool ZuControl::QueryClose() {
    if (!GetFlag(ZuControlFlag::ConfirmClose)) return true;
    ZuWindows* windows = ZuWindows::Get();
    if (!windows) return true;
    ZuContent text = ZuContent::FromString(ZuTranslate(ZuString("Are you sure you want to close the application?")),
                                           kSingleLineCentred);
    return windows->AskQuestion(text, this, true, ZuString());
}

// --- Moving and resizing by the mouse ------------------------------------------------------

bool ZuControl::OnWindowEvent(ZuSystemEvent& event) {
    if (!IsRoot() || event.kind != ZuSystemEvent::LeftPress) return false;
    ZuScopedAccess access(WindowLock(), R);
    // The border is tested before the caption, so a press where both overlap resizes the window
    // instead of moving it.
    if (!GetFlag(ZuControlFlag::Collapsed) &&
        (GetFlag(ZuControlFlag::ResizableX) || GetFlag(ZuControlFlag::ResizableY))) {
        uint8_t edges = 0;
        HitTestBorder(edges, event.x, event.y);
        if (edges) {
            // A child may have taken the capture; it must let go before the window captures the
            // mouse for itself.
            ReleaseAnyCapture(this);
            BeginResize(event.x, event.y, edges);
            return true;
        }
    }
    if (IsMovable()) {
        // A window that moves only by its caption needs a style to say where that is; without one,
        // or outside it, the press is left to others.
        if (GetFlag(ZuControlFlag::MoveByCaption)) {
            ZuStyle* s = GetStyle();
            if (!s || !s->IsInCaption(this, event.x, event.y)) return false;
        }
        ReleaseAnyCapture(this);
        BeginMove(event.x, event.y);
        return true;
    }
    return false;
}

// Sets 1 for the left edge, 2 for the right, 4 for the top and 8 for the bottom. With a size of
// 300 by 200 and a border of 5, the point 297, 190 is near a corner, so the border counts as 20
// and the result is 10. At 297, 100 it stays 5 and only the right edge is hit.
void ZuControl::HitTestBorder(uint8_t& bits, int32_t x, int32_t y) {
    ZuScopedAccess access(WindowLock(), R);
    bits = 0;
    const bool resizableX = GetFlag(ZuControlFlag::ResizableX), resizableY = GetFlag(ZuControlFlag::ResizableY);
    if (GetFlag(ZuControlFlag::Collapsed) || !(resizableX || resizableY) || IsMaximized()) return;
    const int32_t w = sizex, h = sizey;
    const int32_t b = borderWidth;
    const int32_t dx = std::min(x, w - x), dy = std::min(y, h - y);
    // Near a corner the border is four times as wide.
    const int32_t e = dx <= 4 * b && dy <= 4 * b ? 4 * b : b;
    // An embedded window can be pulled only by its right and bottom edges, because
    // ApplyTrackingRect changes its size and not its position.
    const bool embedded = GetFlag(ZuControlFlag::Embedded);
    if (resizableX) {
        // The far edge is tested first, so it wins in a window so narrow that both conditions
        // hold.
        if (x > w - e) bits |= 2;
        else if (x < e && !embedded) bits |= 1;
    }
    if (resizableY) {
        if (y > h - e) bits |= 8;
        else if (y < e && !embedded) bits |= 4;
    }
    // A child lying under the point takes precedence over the border.
    if (bits && ChildAt(x, y)) bits = 0;
}

void ZuControl::BeginResize(int32_t x, int32_t y, uint8_t edges) {
    ZuScopedAccess access(WindowLock(), W);
    if (IsMaximized()) return;
    // The position and size are brought up to date first, since the tracking rectangle is computed
    // from them.
    SyncFromNativeWindow(false);
    resizeEdges = edges;
    // Filled in before the first frame is drawn, because TrackMove later passes the same rectangle
    // again to take that frame away.
    ComputeResizeRect(x, y);
    ZuWindowSystem* ws = WindowSystemOf(this);
    if (ws && !MovesLive(ws)) ws->DrawTrackingFrame(this, trackingX, trackingY, trackingWidth, trackingHeight, false);
    SetFlag(ZuControlFlag::Tracking, true);
    SetCapture();
}

void ZuControl::BeginMove(int32_t x, int32_t y) {
    ZuScopedAccess access(WindowLock(), W);
    if (IsMaximized()) return;
    SyncFromNativeWindow(false);
    // In a move these two hold the point where the window was grabbed, not a corner of a rectangle
    // as in a resize.
    trackingX = x;
    trackingY = y;
    SetFlag(ZuControlFlag::Moving, true);
    SetFlag(ZuControlFlag::Tracking, true);
    SetCapture();
}

void ZuControl::ComputeResizeRect(int32_t x, int32_t y) {
    ZuScopedAccess access(WindowLock(), W);
    // In 64 bits: the default maximal size is the largest 32-bit value.
    auto axis = [](uint8_t edges, uint8_t nearBit, uint8_t farBit, int64_t p, int64_t size, int64_t mouse,
                   int64_t minimal, int64_t maximal, int64_t& position, int64_t& extent) {
        // With a position of 100, a size of 300, a minimum of 100 and the mouse at 250, the extent
        // would be 50. It becomes 100 and the position 300, so the far edge stays at 400.
        if (edges & nearBit) {
            position = p + mouse;
            extent = size - mouse;
            if (extent < minimal) {
                // The far edge stays where it is.
                position = p + size - minimal;
                extent = minimal;
            }
        } else if (edges & farBit) {
            position = p;
            // When the far edge is dragged, the mouse coordinate is itself the new extent, as it
            // counts from the window's origin. A negative one is raised to the minimum below.
            extent = mouse;
        } else {
            position = p;
            extent = size;
        }
        // The minimum is applied last and so wins over a smaller maximum.
        extent = std::max(minimal, std::min(maximal, extent));
    };
    int32_t maxW = 0, maxH = 0;
    GetMaximumSize(maxW, maxH);
    int64_t nx, nw, ny, nh;
    axis(resizeEdges, 1, 2, posx, sizex, x, minimalWidth, maxW, nx, nw);
    axis(resizeEdges, 4, 8, posy, sizey, y, minimalHeight, maxH, ny, nh);
    trackingX = static_cast<int32_t>(nx);
    trackingY = static_cast<int32_t>(ny);
    trackingWidth = static_cast<int32_t>(nw);
    trackingHeight = static_cast<int32_t>(nh);
}

namespace {
void ApplyTrackingRect(ZuControl* window) {
    if (window->GetFlag(ZuControlFlag::Embedded)) {
        window->SetSize(window->trackingWidth, window->trackingHeight);
    } else {
        // The rectangle includes its last pixel: x = 100 with a width of 300 ends at 399.
        window->SetWindowRect(ZuRect(window->trackingX, window->trackingY,
                                     window->trackingX + window->trackingWidth - 1,
                                     window->trackingY + window->trackingHeight - 1));
    }
}
} // namespace

// Answers whether the move belonged to a running drag, so false lets the caller treat it as an
// ordinary one.
bool ZuControl::TrackMove(int32_t x, int32_t y) {
    ZuScopedAccess access(WindowLock(), W);
    if (!GetFlag(ZuControlFlag::Tracking)) return false;
    if (GetFlag(ZuControlFlag::Moving)) {
        // Not kept on the work area: the user may drag a window partly off the screen.
        SetWindowPosition(ZuPoint{posx + x - trackingX, posy + y - trackingY});
        return true;
    }
    if (!resizeEdges) return false;
    ZuWindowSystem* ws = WindowSystemOf(this);
    if (ws && !MovesLive(ws)) {
        // The old frame has to be passed before ComputeResizeRect overwrites its rectangle, or its
        // place would be lost.
        ws->DrawTrackingFrame(this, trackingX, trackingY, trackingWidth, trackingHeight, true);
        ComputeResizeRect(x, y);
        ws->DrawTrackingFrame(this, trackingX, trackingY, trackingWidth, trackingHeight, false);
    } else {
        ComputeResizeRect(x, y);
        ApplyTrackingRect(this);
    }
    return true;
}

bool ZuControl::EndTracking(int32_t x, int32_t y) {
    ZuScopedAccess access(WindowLock(), W);
    if (!GetFlag(ZuControlFlag::Tracking)) return false;
    // TrackMove has already moved the window, so only the flags and the capture are left to undo.
    if (GetFlag(ZuControlFlag::Moving)) {
        SetFlag(ZuControlFlag::Moving, false);
        SetFlag(ZuControlFlag::Tracking, false);
        ReleaseCapture();
        return true;
    }
    if (!resizeEdges) return false;
    ZuWindowSystem* ws = WindowSystemOf(this);
    if (ws && !MovesLive(ws))
        ws->DrawTrackingFrame(this, trackingX, trackingY, trackingWidth, trackingHeight, true);
    // Computed once more from the point of release; where only a frame was drawn, this is the
    // first time the window takes the new size. resizeEdges must still be set here and is cleared
    // afterwards.
    ComputeResizeRect(x, y);
    ApplyTrackingRect(this);
    Invalidate();
    UpdateWindow();
    resizeEdges = 0;
    SetFlag(ZuControlFlag::Tracking, false);
    ReleaseCapture();
    return true;
}

void ZuControl::OnSize(int32_t width, int32_t height) {
    ZuScopedAccess access(WindowLock(), W);
    // A report of the size the control already has ends here, as does one for a collapsed window,
    // whose stored size stays untouched.
    if ((width == sizex && height == sizey) || GetFlag(ZuControlFlag::Collapsed)) return;
    // The size change itself starts no layout; one follows when the window was laid out.
    const bool laidOut = GetFlag(ZuControlFlag::LaidOut);
    SetFlag(ZuControlFlag::LaidOut, false);
    try {
        SetSize(std::max(width, minimalWidth), std::max(height, minimalHeight));
    } catch (...) {
        // The flag is put back on failure too; otherwise the window would count as never laid out.
        SetFlag(ZuControlFlag::LaidOut, laidOut);
        throw;
    }
    SetFlag(ZuControlFlag::LaidOut, laidOut);
    if (laidOut) Relayout();
}

// --- Placement on the screen ----------------------------------------------------------------

void ZuControl::MoveWindowOnScreen(ZuPoint point) {
    ZuScopedAccess access(WindowLock(), W);
    ZuWindowSystem* ws = ZuGetWindowSystem();
    if (!ws) return;
    // The point asked for, not the present position, selects the work area.
    const ZuRect area = ws->GetWorkArea(&point);
    // Sums are formed in 64 bits so that a far-off point cannot overflow. On an area ending at
    // 1919, a window 400 wide asked to go to 1700 would end at 2099 and is moved to 1520.
    const int64_t w = sizex, h = sizey;
    int64_t x = point.x, y = point.y;
    if (x + w - 1 > area.x2) x = area.x2 - w + 1;
    if (y + h - 1 > area.y2) y = area.y2 - h + 1;
    // A window larger than the work area keeps its top-left corner on it.
    x = std::max<int64_t>(x, area.x1);
    y = std::max<int64_t>(y, area.y1);
    SetWindowPosition(ZuPoint{static_cast<int32_t>(x), static_cast<int32_t>(y)});
}

// Goes from the control's own coordinates to the window's and from there to the screen. Without a
// native window, the root's stored position takes the place of the window system's conversion.
ZuPoint ZuControl::ToScreen(ZuPoint point) {
    ZuControl* top = root ? root : this;
    int32_t x = point.x + windowOriginX, y = point.y + windowOriginY;
    if (ZuWindowSystem* ws = WindowSystemOf(top)) return ws->ClientToScreen(top, ZuPoint{x, y});
    return ZuPoint{x + top->posx, y + top->posy};
}

// Needs at least one resizable direction. A drag under way is given up: the capture is released,
// and with no edges and no Moving flag TrackMove and EndTracking answer false.
void ZuControl::Maximize() {
    ZuScopedAccess access(WindowLock(), W);
    if (!GetFlag(ZuControlFlag::ResizableX) && !GetFlag(ZuControlFlag::ResizableY)) return;
    if (ZuWindowSystem* ws = WindowSystemOf(this)) {
        ws->SetMouseCapture(this, false);
        ws->MaximizeWindow(this);
    }
    resizeEdges = 0;
    SetFlag(ZuControlFlag::Moving, false);
}

// Has the same condition as Maximize and gives up a running drag in the same way.
void ZuControl::Restore() {
    ZuScopedAccess access(WindowLock(), W);
    if (!GetFlag(ZuControlFlag::ResizableX) && !GetFlag(ZuControlFlag::ResizableY)) return;
    if (ZuWindowSystem* ws = WindowSystemOf(this)) {
        ws->SetMouseCapture(this, false);
        ws->RestoreWindow(this);
    }
    resizeEdges = 0;
    SetFlag(ZuControlFlag::Moving, false);
}

void ZuControl::ToggleMaximized() {
    if (IsMaximized()) Restore();
    else Maximize();
}

bool ZuControl::CanMinimize() {
    ZuScopedAccess access(WindowLock(), R);
    // Follows the owners as long as the windows are modal, since Minimize takes all of them down.
    // One embedded window on the way forbids it; the first window that is not modal ends the
    // search, as does a missing owner.
    for (ZuControl* c = root; c;) {
        if (c->GetFlag(ZuControlFlag::Embedded)) return false;
        if (!c->GetFlag(ZuControlFlag::Modal)) return true;
        c = c->owner;
    }
    return true;
}

void ZuControl::Minimize() {
    ZuScopedAccess access(WindowLock(), W);
    if (!CanMinimize()) return;
    // A modal window goes down with the windows it was shown over.
    for (ZuControl* c = this; c;) {
        if (ZuWindowSystem* ws = WindowSystemOf(c)) {
            ws->SetMouseCapture(c, false);
            ws->MinimizeWindow(c);
        }
        // For a modal dialog over another modal dialog over a main window, all three are
        // minimized; the main window is not modal and ends the walk.
        c = c->GetFlag(ZuControlFlag::Modal) ? c->owner : nullptr;
    }
    resizeEdges = 0;
    SetFlag(ZuControlFlag::Moving, false);
}

void ZuControl::OnCaptionDoubleClick(ZuOnClickParams*) {
    // Collapsing takes precedence: a collapsable window never maximizes on a double click. Others
    // need to be a root with the bit of value 2 set in captionFlags.
    if (GetFlag(ZuControlFlag::Collapsable)) {
        SetCollapsed(!GetFlag(ZuControlFlag::Collapsed));
    } else if (IsRoot() && (captionFlags & 2)) {
        if (IsMaximized()) Restore();
        else Maximize();
    }
}
