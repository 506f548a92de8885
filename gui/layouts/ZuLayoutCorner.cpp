#include "gui/layouts/ZuLayoutCorner.h"

#include "core/ZuException.h"
#include "gui/control/ZuControl.h"
#include "gui/control/ZuStyle.h"
#include "gui/windows/ZuWindows.h"
#include "io/xml/ZuXMLItem.h"

#include <algorithm>

ZuLayoutCorner::ZuLayoutCorner(ZuControl* owner) : ZuLayout(owner) {}

ZuLayoutCorner::~ZuLayoutCorner() {
    // The corner controls leave here, through Remove, which clears their slots; the edge
    // members then remove theirs.
    while (!items.IsEmpty()) Remove(items[0]);
}

void ZuLayoutCorner::Add(ZuControl*) {}

void ZuLayoutCorner::Remove(ZuControl* control) {
    ZuLayout::Remove(control);
    for (ZuControl*& slot : corners)
        if (slot == control) slot = nullptr;
}

void ZuLayoutCorner::SetCorner(int32_t index, ZuControl* control) {
    if (corners[index]) Remove(corners[index]);
    Insert(control);
    control->layoutPlacement = 0;
    corners[index] = control;
}

void ZuLayoutCorner::LoadItemFromXml(ZuControl* control, ZuXMLItem* element) {
    if (!control || !element) return;
    const ZuString target = element->GetRequiredAttribute(ZuString("target"));
    static const char* const kCorners[] = {"corner0", "corner1", "corner2", "corner3"};
    for (int32_t i = 0; i < 4; ++i)
        if (target.CompareNoCase(ZuString(kCorners[i])) == 0) {
            SetCorner(i, control);
            return;
        }
    ZuLayoutClient* edges[] = {&left, &top, &right, &bottom};
    static const char* const kEdges[] = {"left", "top", "right", "bottom"};
    for (int32_t i = 0; i < 4; ++i)
        if (target.CompareNoCase(ZuString(kEdges[i])) == 0) {
            edges[i]->Add(control);
            edges[i]->LoadItemFromXml(control, element);
            return;
        }
    ZuRaise(ZuException::InvalidArgument, "Invalid target for corner layout.");
}

ZuLayoutCorner::Edges ZuLayoutCorner::MeasureEdges(ZuControl* owner) {
    Accumulators l, t, r, b;
    left.ComputeMinimalSize(owner, l);
    top.ComputeMinimalSize(owner, t);
    right.ComputeMinimalSize(owner, r);
    bottom.ComputeMinimalSize(owner, b);
    Edges e;
    e.leftWidth = l.consumedWidth;
    e.rightWidth = r.consumedWidth;
    e.topHeight = t.consumedHeight;
    e.bottomHeight = b.consumedHeight;
    e.edgeWidth = std::max(t.innerWidth, b.innerWidth);
    e.edgeHeight = std::max(l.innerHeight, r.innerHeight);
    auto raise = [](int32_t& width, int32_t& height, const ZuControl* c) {
        if (!c) return;
        width = std::max(width, c->minimalWidth);
        height = std::max(height, c->minimalHeight);
    };
    raise(e.leftWidth, e.topHeight, corners[TopLeft]);
    raise(e.rightWidth, e.topHeight, corners[TopRight]);
    raise(e.leftWidth, e.bottomHeight, corners[BottomLeft]);
    raise(e.rightWidth, e.bottomHeight, corners[BottomRight]);
    return e;
}

ZuRect ZuLayoutCorner::Arrange(ZuControl* owner, const ZuRect& rect) {
    // The default style's spacing, whether or not the layout holds controls.
    ZuWindows* windows = ZuWindows::Get();
    ZuStyle* style = windows ? windows->GetDefaultStyle() : nullptr;
    const int32_t s = (style ? style->GetStdSize(0) : 0) + layoutSpace;
    const Edges e = MeasureEdges(owner);
    const int32_t x0 = rect.x1, y0 = rect.y1, x1 = rect.x2, y1 = rect.y2;
    const int32_t lw = e.leftWidth, th = e.topHeight, rw = e.rightWidth, bh = e.bottomHeight;
    ZuRect topRect(x0 + lw, y0, x1 - rw, y0 + th - 1);
    ZuRect bottomRect(x0 + lw, y1 - bh + 1, x1 - rw, y1);
    ZuRect leftRect(x0, y0 + th, x0 + lw - 1, y1 - bh);
    ZuRect rightRect(x1 - rw + 1, y0 + th, x1, y1 - bh);
    if (ZuControl* c = corners[TopLeft]) {
        c->PlaceInCell(ZuRect(x0, y0, x0 + lw - 1, y0 + th - 1));
        topRect.x1 += s;
        leftRect.y1 += s;
    }
    if (ZuControl* c = corners[TopRight]) {
        c->PlaceInCell(ZuRect(x1 - rw + 1, y0, x1, y0 + th - 1));
        topRect.x2 -= s;
        rightRect.y1 += s;
    }
    if (ZuControl* c = corners[BottomLeft]) {
        c->PlaceInCell(ZuRect(x0, y1 - bh + 1, x0 + lw - 1, y1));
        bottomRect.x1 += s;
        leftRect.y2 -= s;
    }
    if (ZuControl* c = corners[BottomRight]) {
        c->PlaceInCell(ZuRect(x1 - rw + 1, y1 - bh + 1, x1, y1));
        bottomRect.x2 -= s;
        rightRect.y2 -= s;
    }
    left.Arrange(owner, leftRect);
    top.Arrange(owner, topRect);
    right.Arrange(owner, rightRect);
    bottom.Arrange(owner, bottomRect);
    return ZuRect(x0 + lw + (lw > 0 ? s : 0), y0 + th + (th > 0 ? s : 0), x1 - rw - (rw > 0 ? s : 0),
                  y1 - bh - (bh > 0 ? s : 0));
}

void ZuLayoutCorner::ComputeSize(ZuControl* owner, Accumulators& a, SizeComputer&) {
    const Edges e = MeasureEdges(owner);
    // The corner controls are the layout's own items: no corner, no spacing.
    const int32_t s = GetSpacing();
    auto has = [this](int32_t i) { return corners[i] ? 1 : 0; };
    const int32_t w = e.leftWidth + e.rightWidth +
                      s * std::max(has(TopLeft) + has(BottomLeft), has(TopRight) + has(BottomRight));
    const int32_t h = e.topHeight + e.bottomHeight +
                      s * std::max(has(TopLeft) + has(TopRight), has(BottomLeft) + has(BottomRight));
    a.consumedWidth += w;
    a.consumedHeight += h;
    a.innerWidth = std::max(std::max(0, a.innerWidth - w), e.edgeWidth);
    a.innerHeight = std::max(std::max(0, a.innerHeight - h), e.edgeHeight);
    a.trailingLeft = a.trailingTop = a.trailingRight = a.trailingBottom = 0;
}

uint32_t ZuLayoutCorner::GetPlasticity() {
    return left.GetPlasticity() | top.GetPlasticity() | right.GetPlasticity() | bottom.GetPlasticity();
}
