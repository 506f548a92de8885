// Invalidation and the two passes of a repaint: collect what each control must paint, then
// paint it through the style's renderer.

#include "gui/control/ZuControl.h"

#include "core/ZuScopedAccess.h"
#include "core/ZuScopedLock.h"
#include "gui/control/ZuStyle.h"
#include "gui/windows/ZuWindowSystem.h"
#include "gui/windows/ZuWindows.h"

namespace {

constexpr uint32_t R = ZuSynchronizationObject::kShared;

ZuRenderer* RendererOf(const ZuControl* c) {
    ZuStyle* s = c->GetStyle();
    return s ? s->GetRenderer() : nullptr;
}

ZuRect Union(const ZuRect& a, const ZuRect& b) {
    return ZuRect(std::min(a.x1, b.x1), std::min(a.y1, b.y1), std::max(a.x2, b.x2), std::max(a.y2, b.y2));
}

} // namespace

ZuLock& ZuControl::InvalidationLock() {
    static ZuLock lock;
    return lock;
}

void ZuControl::Update() { Invalidate(); }

void ZuControl::Paint(ZuDrawer* drawer) {
    if (ZuStyle* s = GetStyle()) s->PaintControl(this, drawer);
}

void ZuControl::PaintContent(ZuDrawer*) {}

bool ZuControl::InvalidateArea(const ZuRect& rect) {
    if (rect.IsEmpty()) return false;
    ZuRenderer* renderer = RendererOf(this);
    if (!renderer) return false;
    ZuScopedLock hold(InvalidationLock());
    return renderer->Invalidate(this, rect);
}

void ZuControl::InvalidateRect(const ZuRect& rect) {
    ZuScopedAccess access(WindowLock(), R);
    if (!root->GetFlag(ZuControlFlag::LaidOut) || !IsShowing()) return;
    ZuRect r;
    r.Intersection(rect, visibleRect);
    if (!InvalidateArea(r)) return;
    if (ZuWindowSystem* ws = root->NativeWindowSystem())
        ws->InvalidateWindowRect(this,
                                 ZuRect(r.x1 + windowOriginX, r.y1 + windowOriginY, r.x2 + windowOriginX + 1,
                                        r.y2 + windowOriginY + 1),
                                 true);
}

void ZuControl::Invalidate() { InvalidateRect(visibleRect); }

void ZuControl::InvalidateTarget(const ZuControlUpdate& update) {
    if (update.flags & ZuControlUpdate::kTarget) {
        if (update.target) update.target->Invalidate();
    } else {
        Invalidate();
    }
}

void ZuControl::InvalidateWhole() {
    ZuScopedAccess access(WindowLock(), R);
    InvalidateArea(ZuRect(0, 0, GetEffectiveWidth() - 1, GetEffectiveHeight() - 1));
}

void ZuControl::Redraw() {
    ZuScopedAccess access(WindowLock(), R);
    if (!root->GetFlag(ZuControlFlag::LaidOut)) return;
    Invalidate();
    UpdateWindow();
}

void ZuControl::UpdateWindow() {
    ZuScopedAccess access(WindowLock(), R);
    if (!root->GetFlag(ZuControlFlag::LaidOut)) return;
    if (ZuWindowSystem* ws = root->NativeWindowSystem()) ws->UpdateNativeWindow(root);
}

void ZuControl::CollectPaintRegion(const ZuRect* area) {
    ZuScopedAccess access(WindowLock(), R);
    ZuScopedLock hold(InvalidationLock());
    CollectPaintRegionHeld(area, IsShowing());
}

bool ZuControl::ShowsInShowingParent() const noexcept {
    return GetFlag(ZuControlFlag::Visible) && GetEffectiveWidth() > 0 && GetEffectiveHeight() > 0;
}

// Both locks are held by the outermost call; the children of a showing control show when
// they are visible and not empty.
void ZuControl::CollectPaintRegionHeld(const ZuRect* area, bool showing) {
    paintRect = invalidRect;
    paintMark = invalidMark;
    if (area) {
        paintMark = true;
        if (invalidRect.IsEmpty()) paintRect = *area;
        else if (!area->IsEmpty()) paintRect = Union(invalidRect, *area);
    }
    for (ZuControl* child : children) {
        if (!showing || !child->ShowsInShowingParent()) {
            child->ForgetPaintRegion();
            continue;
        }
        ZuRect s;
        s.Intersection(child->GetRectInParent(), paintRect);
        if (s.IsEmpty()) {
            child->CollectPaintRegionHeld(nullptr, true);
            continue;
        }
        const int32_t x = child->GetWindowX(), y = child->GetWindowY();
        const ZuRect moved(s.x1 - x, s.y1 - y, s.x2 - x, s.y2 - y);
        child->CollectPaintRegionHeld(&moved, true);
    }
    invalidRect = ZuRect();
    invalidMark = false;
}

void ZuControl::ForgetPaintRegion() {
    // Whatever was asked of a control that is not showing is forgotten with this pass, down
    // to the controls under it.
    invalidRect = ZuRect();
    invalidMark = paintMark = false;
    for (ZuControl* child : children) child->ForgetPaintRegion();
}

void ZuControl::PaintTree() {
    if (IsShowing()) PaintShowing();
}

void ZuControl::PaintShowing() {
    if (paintMark) {
        ZuRect r;
        r.Intersection(paintRect, visibleRect);
        if (!r.IsEmpty())
            if (ZuRenderer* renderer = RendererOf(this)) renderer->PaintControl(this, r);
    }
    for (ZuControl* child : children)
        if (child->ShowsInShowingParent()) child->PaintShowing();
    paintHooks.Fire(ZuOnNotifyParams{nullptr, this});
}

ZuControl::ReleaseStyleContext::~ReleaseStyleContext() {
    if (!drawer_ || !control_) return;
    if (ZuRenderer* renderer = RendererOf(control_)) renderer->DeleteDrawer(drawer_);
}
