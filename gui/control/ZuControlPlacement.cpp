// The layout pass of a window and the placement of every control in it.

#include "gui/control/ZuControl.h"

#include "core/ZuScopedAccess.h"
#include "graphics/images/ZuAlphaMask.h"
#include "gui/control/ZuStyle.h"
#include "gui/layouts/ZuLayout.h"
#include "gui/windows/ZuWindowSystem.h"
#include "gui/windows/ZuWindows.h"

namespace {
constexpr uint32_t W = ZuSynchronizationObject::kExclusive;
}

void ZuControl::UpdatePlacement() {
    // The caption's help button stays only where there is help to show.
    if (captionType != ZuCaptionType::None && (captionFlags & 8) && !GetFlag(ZuControlFlag::UseParentHelp))
        UpdateHelpFlag();
    ZuStyle* s = GetStyle();
    if (s) {
        s->UpdateCaption(this);
        if (ZuRenderer* renderer = s->GetRenderer()) renderer->PrepareControl(this);
    }
    SetFlag(ZuControlFlag::StyleDataReady, true);
    ArrangeChildren();
    UpdateVisibleRect();
}

void ZuControl::UpdatePlacementTree() {
    ZuScopedAccess access(WindowLock(), W);
    if (!root->GetFlag(ZuControlFlag::LaidOut)) return;
    UpdatePlacement();
    for (ZuControl* child : children)
        if (child->GetFlag(ZuControlFlag::Visible)) child->UpdatePlacementTree();
    SetFlag(ZuControlFlag::Placed, true);
}

void ZuControl::ArrangeChildren() {
    ZuScopedAccess access(WindowLock(), W);
    UpdateClientArea();
    UpdateWindowOrigin();
    ZuStyle* s = GetStyle();
    for (ZuControl* child : children)
        if (child->GetFlag(ZuControlFlag::Collapsed) && s)
            s->GetCollapsedSize(child, child->collapsedWidth, child->collapsedHeight);
    ZuRect r = clientRect;
    for (ZuLayout* layout : layouts) r = layout->Arrange(this, r);
    clientRect = r;
    clientClipRect.Intersection(clientClipRect, r);
    if (clientControl) clientControl->PlaceInCell(r);
}

int32_t ZuControl::PlaceOnAxis(bool stretch, int32_t border, int32_t start, int32_t end, bool nearEdge,
                               bool farEdge, int32_t& size) {
    if (stretch || GetFlag(ZuControlFlag::Plastic)) {
        size = end - start - 2 * border + 1;
        return start + border;
    }
    if (nearEdge) return start + border;
    if (farEdge) return end - size - border + 1;
    // Centred: the border does not apply.
    return start + (end - start + 1 - size) / 2;
}

void ZuControl::PlaceInCell(const ZuRect& cell) {
    int32_t w = GetEffectiveWidth();
    posx = PlaceOnAxis(layoutRatioX != 0, layoutBorderX, cell.x1, cell.x2, (layoutPlacement & 1) != 0,
                       (layoutPlacement & 2) != 0, w);
    sizex = w;
    int32_t h = GetEffectiveHeight();
    posy = PlaceOnAxis(layoutRatioY != 0, layoutBorderY, cell.y1, cell.y2, (layoutPlacement & 4) != 0,
                       (layoutPlacement & 8) != 0, h);
    // A collapsed control keeps its expanded height.
    if (!GetFlag(ZuControlFlag::Collapsed)) sizey = h;
    UpdateWindowOrigin();
}

int32_t ZuControl::ComputePlasticExtent(int32_t axis, int32_t extent) {
    ZuStyle* s = GetStyle();
    const int32_t client = s ? s->OuterToClientExtent(this, axis, extent) : extent;
    const int32_t across = ComputePlasticSize(axis, client);
    return s ? s->ClientToOuterExtent(this, 1 - axis, across) : across;
}

void ZuControl::PerformLayout() {
    ZuScopedAccess access(WindowLock(), W);
    if (!IsRoot()) {
        root->PerformLayout();
        return;
    }
    SetFlag(ZuControlFlag::LaidOut, false);
    // The saved state is read once, at the window's first layout.
    bool loaded = false;
    if (GetFlag(ZuControlFlag::AutoSaveState) && !GetFlag(ZuControlFlag::StateLoaded)) {
        LoadStateFile();
        SetFlag(ZuControlFlag::StateLoaded, true);
        loaded = true;
    }
    ZuStyle* s = GetStyle();
    if (GetFlag(ZuControlFlag::Collapsed) && s) s->GetCollapsedSize(this, collapsedWidth, collapsedHeight);
    LinkTabOrder();
    if (!GetFlag(ZuControlFlag::Adapted)) {
        AdaptSizes();
        SetFlag(ZuControlFlag::Adapted, true);
    }
    if (GetFlag(ZuControlFlag::DetectMinimalSize) && !GetFlag(ZuControlFlag::MinimalSizesKnown)) {
        ApplyDefaultSizes();
        ComputeMinimalSizeTree();
        SetFlag(ZuControlFlag::MinimalSizesKnown, true);
        uint32_t bits = 0;
        GetPlasticity(bits);
        SetFlag(ZuControlFlag::ResizableX, (bits & 1) != 0);
        SetFlag(ZuControlFlag::ResizableY, (bits & 2) != 0);
    }
    SetFlag(ZuControlFlag::LaidOut, true);
    ZuWindowSystem* ws = NativeWindowSystem();
    if (s && ws) {
        ZuAlphaMask shape;
        s->GetWindowShape(this, shape);
        if (shape.GetWidth() > 0) ws->SetWindowShape(this, shape);
    }
    UpdatePlacementTree();
    if (GetFlag(ZuControlFlag::MoveToScreenCentre)) {
        // A window put back where it was saved stays there.
        if (ws && !(loaded && GetFlag(ZuControlFlag::PositionSaved))) MoveToScreenCentre();
        SetFlag(ZuControlFlag::MoveToScreenCentre, false);
    }
    if (ws) ws->OnLayoutDone(this);
    Invalidate();
}

void ZuControl::Relayout() {
    ZuScopedAccess access(WindowLock(), W);
    if (!root->GetFlag(ZuControlFlag::LaidOut)) return;
    if (IsRoot()) {
        PerformLayout();
        return;
    }
    if (!GetFlag(ZuControlFlag::Visible)) return;
    Invalidate();
    UpdatePlacementTree();
}
