// Where a control lies: in its parent, in the window, and what of it can be seen.

#include "gui/control/ZuControl.h"

#include "core/ZuScopedAccess.h"
#include "gui/control/ZuStyle.h"
#include "gui/windows/ZuWindowSystem.h"
#include "gui/windows/ZuWindows.h"

namespace {
constexpr uint32_t R = ZuSynchronizationObject::kShared;
}

int32_t ZuControl::EffectiveWidth() const noexcept {
    return GetFlag(ZuControlFlag::Collapsed) && collapsedWidth != 0 ? collapsedWidth : sizex;
}

int32_t ZuControl::EffectiveHeight() const noexcept {
    return GetFlag(ZuControlFlag::Collapsed) && collapsedHeight != 0 ? collapsedHeight : sizey;
}

ZuPoint ZuControl::GetPositionInParent() const {
    if (GetFlag(ZuControlFlag::Overlay)) return ZuPoint{posx, posy};
    if (GetFlag(ZuControlFlag::InLayout)) {
        if (GetFlag(ZuControlFlag::NoScroll)) return ZuPoint{posx, posy};
        return ZuPoint{posx + scrollOffsetX, posy + scrollOffsetY};
    }
    ZuPoint p{posx + scrollOffsetX, posy + scrollOffsetY};
    if (parent) {
        p.x += parent->clientRect.x1;
        p.y += parent->clientRect.y1;
    }
    return p;
}

int32_t ZuControl::GetWindowX() const { return GetPositionInParent().x; }

int32_t ZuControl::GetWindowY() const { return GetPositionInParent().y; }

ZuRect ZuControl::GetRectInParent() const {
    const ZuPoint p = GetPositionInParent();
    return ZuRect(p.x, p.y, p.x + EffectiveWidth() - 1, p.y + EffectiveHeight() - 1);
}

ZuRect ZuControl::GetContentRect() {
    ZuRect r = clientClipRect;
    if (ZuStyle* s = GetStyle()) s->GetContentRect(this, r);
    return r;
}

void ZuControl::UpdateClientArea() {
    ZuRect clip, client;
    if (ZuStyle* s = GetStyle()) {
        s->GetClientRects(this, clip, client);
    } else {
        clip = client = ZuRect(0, 0, EffectiveWidth() - 1, EffectiveHeight() - 1);
    }
    AdjustClientArea(clip, client);
    clientClipRect = clip;
    clientRect = client;
    fullClientRect = client;
}

void ZuControl::UpdateWindowOrigin() {
    if (!parent) {
        windowOriginX = windowOriginY = 0;
        return;
    }
    const ZuPoint p = GetPositionInParent();
    windowOriginX = parent->windowOriginX + p.x;
    windowOriginY = parent->windowOriginY + p.y;
}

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
    const int32_t x = (area.x1 + area.x2) / 2 - EffectiveWidth() / 2;
    const int32_t y = (area.y1 + area.y2) / 2 - EffectiveHeight() / 2;
    SetWindowPosition(ZuPoint{x, y});
}

void ZuControl::SetWindowPosition(ZuPoint point) {
    ZuScopedAccess access(WindowLock(), R);
    if (ZuWindowSystem* ws = root->NativeWindowSystem()) ws->SetPosition(root, point);
    root->posx = point.x;
    root->posy = point.y;
}

void ZuControl::SetWindowRect(const ZuRect& rect) {
    ZuScopedAccess access(WindowLock(), R);
    if (ZuWindowSystem* ws = root->NativeWindowSystem()) ws->SetRect(root, rect);
}

bool ZuControl::IsNativeWindowVisible() {
    ZuScopedAccess access(WindowLock(), R);
    ZuWindowSystem* ws = root->NativeWindowSystem();
    return ws && ws->IsWindowVisible(root);
}
