#include "gui/render/ZuRenderer_ZuBitmap.h"

#include "core/ZuOwnedObject.h"
#include "graphics/images/ZuBitmap.h"
#include "gui/control/ZuControl.h"
#include "gui/render/ZuDrawerUsingStyle.h"
#include "gui/windows/ZuWindows.h"

#include <algorithm>
#include <climits>
#include <new>

namespace {

constexpr ZuColor kOpaqueBlack = ZuColor::FromValue(0xFF000000u);

bool HasBackBuffer(const ZuControl* control) noexcept { return control->controlType != ZuControlType::Empty; }

// The control's window onto the screen buffer: its own coordinates and size, and a clip that
// never opens beyond the rectangle being painted (in a back buffer whatever fell outside it
// never reached the screen).
class WindowAreaDrawer : public ZuDrawer {
public:
    WindowAreaDrawer(ZuDrawer* screen, int32_t originX, int32_t originY, int32_t width, int32_t height,
                     const ZuRect& area) noexcept
        : ZuDrawer(screen, originX, originY, width, height), area_(area) {
        SetTextShadowAlpha(screen->GetTextShadowAlpha());
    }
    void SetClipRect(const ZuRect* r) override {
        const auto shift = [](int32_t v, int32_t d) {
            return static_cast<int32_t>(std::clamp<int64_t>(int64_t{v} + d, INT32_MIN, INT32_MAX));
        };
        ZuRect moved(shift(r->x1, originX_), shift(r->y1, originY_), shift(r->x2, originX_), shift(r->y2, originY_));
        moved.Intersection(moved, area_);
        parent_->SetClipRect(&moved);
    }

private:
    ZuRect area_;
};

} // namespace

bool ZuRenderer_ZuBitmap::AddDirtyRect(ZuControl* control, const ZuRect& rect) noexcept {
    ZuRect& dirty = control->invalidRect;
    if (rect.x1 >= dirty.x1 && rect.y1 >= dirty.y1 && rect.x2 <= dirty.x2 && rect.y2 <= dirty.y2) return false;
    if (dirty.IsEmpty()) {
        dirty = rect;
    } else if (!rect.IsEmpty()) {
        dirty = ZuRect(std::min(dirty.x1, rect.x1), std::min(dirty.y1, rect.y1), std::max(dirty.x2, rect.x2),
                       std::max(dirty.y2, rect.y2));
    }
    control->invalidMark = true;
    return true;
}

bool ZuRenderer_ZuBitmap::Invalidate(ZuControl* control, const ZuRect& rect) {
    if (!control || !AddDirtyRect(control, rect)) return false;
    if (HasBackBuffer(control)) return true;
    int32_t ox = control->GetWindowX(), oy = control->GetWindowY();
    for (ZuControl* a = control->parent; a; a = a->parent) {
        if (HasBackBuffer(a)) {
            ZuRect moved(rect.x1 + ox, rect.y1 + oy, rect.x2 + ox, rect.y2 + oy);
            AddDirtyRect(a, moved.Intersection(moved, a->visibleRect));
            break;
        }
        ox += a->GetWindowX();
        oy += a->GetWindowY();
    }
    return true;
}

ZuBitmap* ZuRenderer_ZuBitmap::GetBackBuffer(const ZuControl* control) noexcept {
    return static_cast<ZuBitmap*>(control->attachments.Find(kBackBufferTag));
}

ZuBitmap* ZuRenderer_ZuBitmap::EnsureBackBuffer(ZuControl* control) {
    const int32_t w = control->GetEffectiveWidth(), h = control->GetEffectiveHeight();
    ZuBitmap* b = GetBackBuffer(control);
    if (!b) {
        b = new ZuBitmap();
        control->attachments.Set(kBackBufferTag, ZuOwnedObject::Owned, b);
        b->SetSize(w, h, true);
        b->Fill(kOpaqueBlack);
        return b;
    }
    if (b->GetWidth() != w || b->GetHeight() != h) {
        b->SetSize(w, h, true);
        // New pixel memory holds whatever was there: start it like a new buffer, so that no
        // stale memory reaches the screen where a paint does not cover it.
        b->Fill(kOpaqueBlack);
    }
    return b;
}

ZuStyle* ZuRenderer_ZuBitmap::StyleOf(ZuControl* control) const {
    if (ZuStyle* s = control->GetStyle()) return s;
    ZuWindows* w = windows_ ? windows_ : ZuWindows::Get();
    return w ? w->GetDefaultStyle() : nullptr;
}

ZuDrawer* ZuRenderer_ZuBitmap::WindowDrawer(ZuControl* control) const {
    ZuWindows* w = windows_ ? windows_ : ZuWindows::Get();
    ZuWindowSystem* ws = w ? w->GetWindowSystem() : nullptr;
    ZuControl* window = control->root ? control->root : control;
    return ws ? ws->GetWindowDrawer(window) : nullptr;
}

bool ZuRenderer_ZuBitmap::PaintIntoWindow(ZuControl* control, const ZuRect& rect) {
    // A childless overlay without a background of its own is nobody's source: its pixels are
    // the ancestor's with its drawing on top, so they go straight into the screen buffer and
    // spare the copy through a back buffer. Anything the common road would do differently
    // (a source or screen edge cutting the rectangle, an ancestor never painted) takes that road.
    if (!control->parent || !control->GetFlag(ZuControlFlag::Overlay) ||
        control->controlType != ZuControlType::NoBackground || !control->children.IsEmpty())
        return false;
    const int32_t w = control->GetEffectiveWidth(), h = control->GetEffectiveHeight();
    if (rect.IsEmpty() || rect.x1 < 0 || rect.y1 < 0 || rect.x2 >= w || rect.y2 >= h) return false;
    auto* window = dynamic_cast<ZuDrawerToZuBitmap*>(WindowDrawer(control));
    ZuBitmap* screen = window ? window->GetTarget() : nullptr;
    if (!screen || !screen->Pixels()) return false;
    int32_t dx = control->GetWindowX(), dy = control->GetWindowY();
    ZuControl* a = control->parent;
    while (!HasBackBuffer(a) && a->parent) {
        dx += a->GetWindowX();
        dy += a->GetWindowY();
        a = a->parent;
    }
    const ZuBitmap* source = HasBackBuffer(a) ? GetBackBuffer(a) : nullptr;
    if (!source || !source->Pixels()) return false;
    const auto inside = [](const ZuRect& r, const ZuBitmap& bitmap) {
        return r.x1 >= 0 && r.y1 >= 0 && r.x2 < bitmap.GetWidth() && r.y2 < bitmap.GetHeight();
    };
    const ZuRect from(rect.x1 + dx, rect.y1 + dy, rect.x2 + dx, rect.y2 + dy);
    const int32_t ox = control->windowOriginX, oy = control->windowOriginY;
    const ZuRect to(rect.x1 + ox, rect.y1 + oy, rect.x2 + ox, rect.y2 + oy);
    const ZuRect screenClip = screen->GetClipRect();
    if (!inside(from, *source) || !inside(to, *screen) || to.x1 < screenClip.x1 || to.y1 < screenClip.y1 ||
        to.x2 > screenClip.x2 || to.y2 > screenClip.y2)
        return false;

    // A back buffer left from an earlier paint would go stale: style code that draws into the
    // control's buffer directly falls back to the drawer without one.
    ReleaseBackBuffer(control);
    screen->CopyRect(to.x1, to.y1, to.x2, to.y2, *source, from.x1, from.y1);
    ZuDrawerUsingStyle drawer(control, StyleOf(control));
    drawer.SetTarget(screen);
    drawer.SetSystemDrawing(systemDrawing);
    struct ClipRestore {
        ZuBitmap* bitmap;
        ZuRect clip;
        ~ClipRestore() { bitmap->SetClipRect(clip); }
    } restore{screen, screenClip};
    screen->SetClipRect(to);
    // The control draws in its own coordinates, sized as its back buffer would be.
    WindowAreaDrawer own(&drawer, ox, oy, w, h, to);
    try {
        control->Paint(&own);
        if (!control->GetFlag(ZuControlFlag::Collapsed)) control->PaintContent(&own);
    } catch (...) {
        // No half-drawn overlay on the screen: what lies beneath it shows instead.
        screen->SetClipRect(screenClip);
        screen->CopyRect(to.x1, to.y1, to.x2, to.y2, *source, from.x1, from.y1);
        throw;
    }
    return true;
}

void ZuRenderer_ZuBitmap::PaintControl(ZuControl* control, const ZuRect& rect) {
    if (!control || !HasBackBuffer(control)) return;
    if (PaintIntoWindow(control, rect)) return;
    const ZuBitmap* had = GetBackBuffer(control);
    const bool fresh = !had || had->GetWidth() != control->GetEffectiveWidth() ||
                       had->GetHeight() != control->GetEffectiveHeight();
    ZuBitmap* b = EnsureBackBuffer(control);
    b->SetClipRect(rect);

    if (control->parent) {
        // Start from what the nearest painted ancestor shows beneath the control.
        int32_t dx = control->GetWindowX(), dy = control->GetWindowY();
        ZuControl* a = control->parent;
        while (!HasBackBuffer(a) && a->parent) {
            dx += a->GetWindowX();
            dy += a->GetWindowY();
            a = a->parent;
        }
        // An ancestor never painted has nothing to give: the rectangle stays as it was.
        if (const ZuBitmap* source = HasBackBuffer(a) ? GetBackBuffer(a) : nullptr)
            b->CopyRect(rect.x1, rect.y1, rect.x2, rect.y2, *source, rect.x1 + dx, rect.y1 + dy);
    } else if (control->controlType != ZuControlType::Window && clearRoots) {
        b->FillRect(rect, kOpaqueBlack);
    }

    auto paint = [&](const ZuRect& area) {
        ZuDrawerUsingStyle drawer(control, StyleOf(control));
        drawer.SetTarget(b);
        drawer.SetSystemDrawing(systemDrawing);
        // Whatever the control does, the next user of the buffer finds the whole of it open.
        struct ClipReset {
            ZuBitmap* bitmap;
            ~ClipReset() { bitmap->ResetClipRect(); }
        } reset{b};
        b->SetClipRect(area);
        control->Paint(&drawer);
        if (!control->GetFlag(ZuControlFlag::Collapsed)) control->PaintContent(&drawer);
    };
    // A window's buffer is never cleared: each paint blends over the one before, and a
    // background that is not quite opaque settles one paint later. A new buffer is painted
    // once ahead, so that the first frame shown is the one every repaint gives.
    if (fresh && !control->parent && control->controlType == ZuControlType::Window)
        paint(ZuRect(0, 0, b->GetWidth() - 1, b->GetHeight() - 1));
    paint(rect);

    if (ZuDrawer* window = WindowDrawer(control))
        window->BitBlt(rect.x1 + control->windowOriginX, rect.y1 + control->windowOriginY,
                       rect.x2 + control->windowOriginX, rect.y2 + control->windowOriginY, *b, rect.x1, rect.y1,
                       ZuColor(0, 0, 0, 255), ZuColorOp::Copy);
}

ZuDrawer* ZuRenderer_ZuBitmap::CreateDrawer(ZuControl* control) {
    return new (std::nothrow) ZuDrawerUsingStyle(control, control ? StyleOf(control) : nullptr);
}

void ZuRenderer_ZuBitmap::DeleteDrawer(ZuDrawer* drawer) { delete drawer; }

void ZuRenderer_ZuBitmap::UpdateBitmap(ZuBitmap* bitmap) {
    if (bitmap) ZuDrawerToZuBitmap::UpdateBitmap(*bitmap);
}

void ZuRenderer_ZuBitmap::CreateBitmap(ZuBitmap* bitmap, int32_t width, int32_t height) {
    if (bitmap) ZuDrawerToZuBitmap::CreateBitmap(*bitmap, width, height);
}

void ZuRenderer_ZuBitmap::ReleaseBackBuffer(ZuControl* control) {
    if (control) control->attachments.Clear(kBackBufferTag);
}
