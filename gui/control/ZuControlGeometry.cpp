// Where a control lies: in its parent, in the window, and what of it can be seen.

#include "gui/control/ZuControl.h"

#include "core/ZuScopedAccess.h"
#include "gui/control/ZuStyle.h"
#include "gui/windows/ZuWindowSystem.h"
#include "gui/windows/ZuWindows.h"

namespace {
constexpr uint32_t R = ZuSynchronizationObject::kShared;
}

ZuPoint ZuControl::GetPositionInParent() const noexcept { return ZuPoint{GetWindowX(), GetWindowY()}; }

// The far edges are inclusive: x = 10 with a width of 100 gives 10 to 109, and a width of 0 gives
// x2 = x1 - 1.
ZuRect ZuControl::GetRectInParent() const noexcept {
    const int32_t x = GetWindowX(), y = GetWindowY();
    return ZuRect(x, y, x + GetEffectiveWidth() - 1, y + GetEffectiveHeight() - 1);
}

// Reads the parent's client and visible rectangles, so the parent must be updated before its
// children.
void ZuControl::UpdateVisibleRect() noexcept {
    if (!parent) {
        visibleRect = ZuRect(0, 0, GetEffectiveWidth() - 1, GetEffectiveHeight() - 1);
        return;
    }
    ZuRect r = GetRectInParent();
    // Laid-out children may use the parent's whole client area, free ones only its inner
    // part, overlays anything the parent shows.
    if (GetFlag(ZuControlFlag::InLayout))
        r.Intersection(r, parent->fullClientRect);
    else if (!GetFlag(ZuControlFlag::Overlay))
        r.Intersection(r, parent->clientRect);
    // Clipping happens in the parent's coordinates and the result is then moved into the control's
    // own. With a parent visible from 0 to 99, a child at 80 that is 50 wide covers 80 to 129, is
    // cut to 80 to 99, and is stored as 0 to 19.
    r.Intersection(r, parent->visibleRect);
    const int32_t x = GetWindowX(), y = GetWindowY();
    visibleRect = ZuRect(r.x1 - x, r.y1 - y, r.x2 - x, r.y2 - y);
}

ZuRect ZuControl::GetContentRect() {
    // Without a style the content area is simply the client clip rectangle.
    ZuRect r = clientClipRect;
    if (ZuStyle* s = GetStyle()) s->GetContentRect(this, r);
    return r;
}

void ZuControl::UpdateClientArea() {
    ZuRect clip, client;
    if (ZuStyle* s = GetStyle()) {
        s->GetClientRects(this, clip, client);
    } else {
        clip = client = ZuRect(0, 0, GetEffectiveWidth() - 1, GetEffectiveHeight() - 1);
    }
    // AdjustClientArea works on the local rectangles, so the members change only once both are
    // final. Afterwards clientRect and fullClientRect are equal.
    AdjustClientArea(clip, client);
    clientClipRect = clip;
    clientRect = client;
    fullClientRect = client;
}

// Adds up positions from the root, which sits at 0, so parents go first: a parent origin of 30 and
// a position of 12 give 42.
void ZuControl::UpdateWindowOrigin() {
    if (!parent) {
        windowOriginX = windowOriginY = 0;
        return;
    }
    const ZuPoint p = GetPositionInParent();
    windowOriginX = parent->windowOriginX + p.x;
    windowOriginY = parent->windowOriginY + p.y;
}

// Without a style the value comes back unscaled.
int32_t ZuControl::StyleScaleX(int32_t value) const {
    ZuStyle* s = GetStyle();
    return s ? s->ScaleX(value) : value;
}

int32_t ZuControl::StyleScaleY(int32_t value) const {
    ZuStyle* s = GetStyle();
    return s ? s->ScaleY(value) : value;
}

void ZuControl::MoveToScreenCentre() {
    ZuScopedAccess access(WindowLock(), R);
    const ZuRect area = GetWorkArea(owner);
    // Each half truncates toward zero on its own.
    const int32_t x = (area.x1 + area.x2) / 2 - GetEffectiveWidth() / 2;
    // Across the width, a work area from 0 to 1919 and a control 801 wide give 959 - 400 = 559. An
    // area from -1920 to -1 gives -960 - 400 = -1360.
    const int32_t y = (area.y1 + area.y2) / 2 - GetEffectiveHeight() / 2;
    SetWindowPosition(ZuPoint{x, y});
}

// Moves the whole window, whichever control is asked. The position is recorded in the root even
// when there is no native window to move.
void ZuControl::SetWindowPosition(ZuPoint point) {
    ZuScopedAccess access(WindowLock(), R);
    if (ZuWindowSystem* ws = root->NativeWindowSystem()) ws->SetPosition(root, point);
    root->posx = point.x;
    root->posy = point.y;
}

// Does nothing if the root has no native window system.
void ZuControl::SetWindowRect(const ZuRect& rect) {
    ZuScopedAccess access(WindowLock(), R);
    if (ZuWindowSystem* ws = root->NativeWindowSystem()) ws->SetRect(root, rect);
}

bool ZuControl::IsNativeWindowVisible() {
    ZuScopedAccess access(WindowLock(), R);
    ZuWindowSystem* ws = root->NativeWindowSystem();
    // A tree without a native window system counts as not visible here.
    return ws && ws->IsWindowVisible(root);
}
