// Minimal sizes, sizes and collapsing.

#include "gui/control/ZuControl.h"

#include "core/ZuException.h"
#include "core/ZuScopedAccess.h"
#include "gui/control/ZuStyle.h"
#include "gui/layouts/ZuLayout.h"
#include "gui/windows/ZuWindowSystem.h"
#include "gui/windows/ZuWindows.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t W = ZuSynchronizationObject::kExclusive;

// The inside of a control beyond its layouts: minimal client size, client control and
// absolutely placed children; false while nothing is inside.
struct Inner {
    ZuLayout::Accumulators& a;
    bool empty = true;

    void MinimalClientSize(ZuControl* c) {
        if (c->minimalClientWidth != 0) a.innerWidth = std::max(a.innerWidth, c->StyleScaleX(c->minimalClientWidth));
        if (c->minimalClientHeight != 0)
            a.innerHeight = std::max(a.innerHeight, c->StyleScaleY(c->minimalClientHeight));
    }

    // minimal: the client control counts by its minimal size, else by its effective size.
    void ClientControl(ZuControl* c, bool minimal) {
        ZuControl* k = c->clientControl;
        if (!k || !k->GetFlag(ZuControlFlag::Visible)) return;
        int32_t& iw = a.innerWidth;
        int32_t& ih = a.innerHeight;
        if (k->GetFlag(ZuControlFlag::Plastic)) {
            const int32_t h1 = std::max(ih, k->minimalHeight);
            const int32_t w1 = std::max(iw, k->ComputePlasticExtent(1, h1));
            const int32_t w2 = std::max(iw, k->minimalWidth);
            const int32_t h2 = std::max(ih, k->ComputePlasticExtent(0, w2));
            const int64_t growth1 = std::max(0, w1 - iw) + static_cast<int64_t>(std::max(0, h1 - ih));
            const int64_t growth2 = std::max(0, w2 - iw) + static_cast<int64_t>(std::max(0, h2 - ih));
            if (growth1 < growth2) {
                iw = w1;
                ih = h1;
            } else {
                iw = w2;
                ih = h2;
            }
        } else if (minimal) {
            iw = std::max(iw, k->minimalWidth);
            ih = std::max(ih, k->minimalHeight);
        } else {
            iw = std::max(iw, k->GetEffectiveWidth());
            ih = std::max(ih, k->GetEffectiveHeight());
        }
        iw += 2 * k->layoutBorderX;
        ih += 2 * k->layoutBorderY;
        empty = false;
    }

    void FitChildren(ZuControl* c) {
        if (!c->GetFlag(ZuControlFlag::FitChildren)) return;
        for (ZuControl* child : c->children) {
            if (!child->GetFlag(ZuControlFlag::Visible) || child->GetFlag(ZuControlFlag::InLayout) ||
                child->GetFlag(ZuControlFlag::Overlay))
                continue;
            a.innerWidth = std::max(a.innerWidth, child->posx + child->GetEffectiveWidth());
            a.innerHeight = std::max(a.innerHeight, child->posy + child->GetEffectiveHeight());
            empty = false;
        }
    }

    void PlasticAdaptSize(ZuControl* c) {
        if (!c->GetFlag(ZuControlFlag::PlasticAdaptSize)) return;
        int32_t w = a.innerWidth, h = a.innerHeight;
        c->AdaptPlasticSize(w, h);
        a.innerWidth = std::max(a.innerWidth, w);
        a.innerHeight = std::max(a.innerHeight, h);
    }

    void DropTrailingSpace() {
        if (!empty) return;
        a.consumedWidth -= a.trailingLeft + a.trailingRight;
        a.consumedHeight -= a.trailingTop + a.trailingBottom;
    }

    void Raise(int32_t w, int32_t h) {
        a.innerWidth = std::max(a.innerWidth, w);
        a.innerHeight = std::max(a.innerHeight, h);
    }

    // Content, the type's minimal size and the style's borders: the outer size.
    void Outer(ZuControl* c, int32_t& ow, int32_t& oh) {
        int32_t cw = a.consumedWidth + a.innerWidth;
        int32_t ch = a.consumedHeight + a.innerHeight;
        ZuStyle* s = c->GetStyle();
        if (!s) {
            ow = cw;
            oh = ch;
            return;
        }
        int32_t mw = 0, mh = 0;
        s->GetMinimalClientSize(c, mw, mh);
        s->GetOuterSize(c, std::max(cw, mw), std::max(ch, mh), ow, oh);
    }
};

} // namespace

// --- Virtual operations -------------------------------------------------------------------

void ZuControl::GetPlasticity(uint32_t& bits) {
    bits = 0;
    if (clientControl && clientControl->GetFlag(ZuControlFlag::Visible)) {
        clientControl->GetPlasticity(bits);
        if (bits == 3) return;
    }
    for (ZuLayout* layout : layouts) bits |= layout->GetPlasticity();
}

int32_t ZuControl::ComputePlasticSize(int32_t, int32_t) {
    ZuRaise(ZuException::NotImplemented, "Service \"{0}\" is not implemented.", ZuString("compute plastic control size"));
}

void ZuControl::DetectMinimalSize() {
    ZuLayout::Accumulators a;
    for (ZuLayout* layout : layouts) layout->ComputeCurrentSize(this, a);
    Inner inner{a};
    inner.MinimalClientSize(this);
    inner.ClientControl(this, false);
    inner.FitChildren(this);
    inner.PlasticAdaptSize(this);
    if (!GetFlag(ZuControlFlag::PlasticAdaptSize)) {
        int32_t w = 0, h = 0;
        GetPreferredSize(w, h);
        inner.Raise(w, h);
        // Content of its own (a button's text) keeps the layouts' gap beside it.
        if (w > 0 && h > 0) inner.empty = false;
    }
    inner.DropTrailingSpace();
    int32_t ow, oh;
    inner.Outer(this, ow, oh);
    // Grows to the minimal size, never shrinks here.
    SetSize(std::max(sizex, ow), std::max(sizey, oh));
    minimalWidth = ow;
    minimalHeight = oh;
}

// --- The bottom-up pass -------------------------------------------------------------------

void ZuControl::ComputeMinimalSizeTree() {
    for (ZuControl* child : children) child->ComputeMinimalSizeTree();
    ZuLayout::Accumulators a;
    if (GetFlag(ZuControlFlag::LayoutsMeasured))
        for (ZuLayout* layout : layouts) layout->ComputeMinimalSize(this, a);
    Inner inner{a};
    inner.MinimalClientSize(this);
    inner.ClientControl(this, true);
    inner.FitChildren(this);
    inner.PlasticAdaptSize(this);
    if (!GetFlag(ZuControlFlag::PlasticAdaptSize)) {
        int32_t w = 0, h = 0;
        GetContentSize(w, h);
        inner.Raise(w, h);
        if (w > 0 && h > 0) inner.empty = false;
    }
    inner.DropTrailingSpace();
    int32_t ow, oh;
    inner.Outer(this, ow, oh);
    if (GetFlag(ZuControlFlag::DetectMinimalSize)) {
        if (GetFlag(ZuControlFlag::FixedMinimalSize)) {
            ow = minimalWidth;
            oh = minimalHeight;
        } else {
            minimalWidth = ow;
            minimalHeight = oh;
        }
    }
    if (GetFlag(ZuControlFlag::RatioFromMinimalSize)) {
        layoutRatioX = minimalWidth;
        layoutRatioY = minimalHeight;
    }
    if (!GetFlag(ZuControlFlag::AutoSize) || GetFlag(ZuControlFlag::Overlay)) return;
    int32_t width = ow, height = oh;
    if (!GetFlag(ZuControlFlag::ExactMinimalSize)) {
        width = std::max(ow, sizex);
        height = std::max(oh, sizey);
    }
    if (IsRoot() && !GetFlag(ZuControlFlag::KeepWindowSize)) {
        uint32_t bits = 0;
        GetPlasticity(bits);
        if (!(bits & 1)) width = ow;
        if (!(bits & 2)) height = oh;
    }
    SetSize(width, height);
}

void ZuControl::AdaptPlasticSize(int32_t& w, int32_t& h) {
    ZuScopedAccess access(WindowLock(), W);
    struct PlasticForNow {
        ZuControl* c;
        ~PlasticForNow() { c->SetFlag(ZuControlFlag::Plastic, false); }
    } plastic{this};
    SetFlag(ZuControlFlag::Plastic, true);

    int32_t aw = w, ah = 0;
    GetContentSize(aw, ah);
    ah = ComputePlasticSize(0, aw);

    const ZuRect area = GetWorkArea(root);
    const int32_t screenW = area.x2 - area.x1 + 1;
    const int32_t screenH = area.y2 - area.y1 + 1;
    const double r = (static_cast<double>(screenW) / screenH) * aspectFactor;

    ZuStyle* s = GetStyle();
    const int32_t clientW = s ? s->OuterToClientExtent(this, 0, screenW) : screenW;
    int32_t bh = ComputePlasticSize(0, clientW);
    int32_t bw = ComputePlasticSize(1, bh);

    for (int32_t step = 0; step < 4; ++step) {
        const double x = r * (static_cast<double>(ah) + bh);
        const double whole = std::floor(x);
        const int64_t rounded = static_cast<int64_t>(whole) + ((x - whole) >= 0.5 ? 1 : 0);
        int32_t m = static_cast<int32_t>(rounded / 2);
        int32_t mh = ComputePlasticSize(0, m);
        int32_t mw = ComputePlasticSize(1, mh);
        if (mw == aw || mw == bw) {
            m = static_cast<int32_t>((static_cast<int64_t>(aw) + bw) / 2);
            mh = ComputePlasticSize(0, m);
            mw = ComputePlasticSize(1, mh);
        }
        double qa = ah * r / std::max(aw, 1);
        double qb = bh * r / std::max(bw, 1);
        if (qa < 1) qa = 1 / qa;
        if (qb < 1) qb = 1 / qb;
        if (qb < qa) {
            aw = mw;
            ah = mh;
        } else {
            bw = mw;
            bh = mh;
        }
    }
    w = std::max(w, bw);
    h = std::max(h, bh);
}

// --- Default sizes ------------------------------------------------------------------------

void ZuControl::ApplyDefaultSize() {
    int32_t w = 0, h = 0;
    if (ZuStyle* s = GetStyle()) s->GetDefaultSize(this, w, h);
    sizex = w;
    sizey = h;
    minimalWidth = minimalHeight = 0;
}

void ZuControl::ApplyDefaultSizes() {
    ZuScopedAccess access(WindowLock(), W);
    if (GetFlag(ZuControlFlag::InLayout) && GetFlag(ZuControlFlag::AutoSize)) {
        if (ZuStyle* s = GetStyle()) s->GetDefaultSize(this, sizex, sizey);
    }
    for (ZuControl* child : children) child->ApplyDefaultSizes();
}

void ZuControl::AdaptSizes() {
    for (ZuControl* child : children) child->AdaptSizes();
    if (GetFlag(ZuControlFlag::AdaptSize)) DetectMinimalSize();
}

// --- Size and collapse --------------------------------------------------------------------

void ZuControl::SetSize(int32_t w, int32_t h) {
    ZuScopedAccess access(WindowLock(), W);
    if (w == sizex && h == sizey) return;
    const int32_t oldW = sizex, oldH = sizey;
    sizex = w;
    sizey = h;
    if (IsRoot()) {
        if (GetFlag(ZuControlFlag::LaidOut)) Relayout();
        if (ZuWindowSystem* ws = NativeWindowSystem()) {
            ws->SetSize(this, w, h);
            OnNativeResize(oldW, oldH, w, h);
        }
        return;
    }
    if (!root->GetFlag(ZuControlFlag::LaidOut)) return;
    if (GetFlag(ZuControlFlag::InLayout) && parent) {
        parent->UpdatePlacementTree();
        parent->Invalidate();
    } else {
        Invalidate();
    }
}

void ZuControl::InvalidateMinimalSize() {
    ZuScopedAccess access(WindowLock(), W);
    SetFlag(ZuControlFlag::MinimalSizesKnown, false);
    Relayout();
}

void ZuControl::SetCollapsed(bool collapsed) {
    ZuScopedAccess access(WindowLock(), W);
    if (GetFlag(ZuControlFlag::Collapsed) == collapsed) return;
    SetFlag(ZuControlFlag::Collapsed, collapsed);
    OnCollapsedChanged();
    for (ZuControl* c = collapseGroup; c && c != this; c = c->collapseGroup) c->SetFlag(ZuControlFlag::Collapsed, collapsed);
    if (!root->GetFlag(ZuControlFlag::LaidOut)) return;
    ZuSystemEvent event;
    event.kind = ZuSystemEvent::CollapsedChanged;
    event.modifiers = 0;
    DispatchOwnEvent(event);
    if (parent) {
        parent->UpdatePlacementTree();
        parent->Invalidate();
        return;
    }
    Relayout();
    if (ZuWindowSystem* ws = NativeWindowSystem()) {
        ws->SetSize(this, GetEffectiveWidth(), GetEffectiveHeight());
        OnNativeResize(GetEffectiveWidth(), GetEffectiveHeight(), GetEffectiveWidth(), GetEffectiveHeight());
    }
}

void ZuControl::ToggleCollapsed() { SetCollapsed(!GetFlag(ZuControlFlag::Collapsed)); }

void ZuControl::SyncFromNativeWindow(bool withSize) {
    ZuScopedAccess access(WindowLock(), W);
    ZuWindowSystem* ws = root->NativeWindowSystem();
    if (!ws) return;
    const ZuRect r = ws->GetWindowRect(root);
    root->posx = r.x1;
    root->posy = r.y1;
    if (!withSize) return;
    const int32_t w = r.x2 - r.x1 + 1, h = r.y2 - r.y1 + 1;
    if (GetFlag(ZuControlFlag::Collapsed)) {
        if (collapsedWidth == w && collapsedHeight == h) return;
        collapsedWidth = w;
        collapsedHeight = h;
    } else {
        SetSize(std::max(w, minimalWidth), std::max(h, minimalHeight));
    }
    Relayout();
}
