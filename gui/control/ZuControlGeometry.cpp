#include "gui/control/ZuControl.h"

int32_t ZuControl::GetEffectiveWidth() const noexcept {
    return GetFlag(ZuControlFlag::Collapsed) && collapsedWidth ? collapsedWidth : sizex;
}

int32_t ZuControl::GetEffectiveHeight() const noexcept {
    return GetFlag(ZuControlFlag::Collapsed) && collapsedHeight ? collapsedHeight : sizey;
}

int32_t ZuControl::GetWindowX() const noexcept {
    if (GetFlag(ZuControlFlag::Overlay)) return posx;
    if (GetFlag(ZuControlFlag::InLayout)) return GetFlag(ZuControlFlag::NoScroll) ? posx : posx + scrollOffsetX;
    return posx + scrollOffsetX + (parent ? parent->clientRect.x1 : 0);
}

int32_t ZuControl::GetWindowY() const noexcept {
    if (GetFlag(ZuControlFlag::Overlay)) return posy;
    if (GetFlag(ZuControlFlag::InLayout)) return GetFlag(ZuControlFlag::NoScroll) ? posy : posy + scrollOffsetY;
    return posy + scrollOffsetY + (parent ? parent->clientRect.y1 : 0);
}

ZuRect ZuControl::GetRectInParent() const noexcept {
    const int32_t x = GetWindowX(), y = GetWindowY();
    return ZuRect(x, y, x + GetEffectiveWidth() - 1, y + GetEffectiveHeight() - 1);
}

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
    r.Intersection(r, parent->visibleRect);
    const int32_t x = GetWindowX(), y = GetWindowY();
    visibleRect = ZuRect(r.x1 - x, r.y1 - y, r.x2 - x, r.y2 - y);
}
