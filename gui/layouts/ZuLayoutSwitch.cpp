#include "gui/layouts/ZuLayoutSwitch.h"

#include "gui/control/ZuControl.h"

#include <algorithm>

ZuRect ZuLayoutSwitch::Arrange(ZuControl*, const ZuRect& rect) {
    const int32_t s = GetSpacing();
    ZuControl* shown = nullptr;
    for (ZuControl* c : items)
        if (c->GetFlag(ZuControlFlag::Visible)) {
            shown = c;
            break;
        }
    if (!shown) return rect;
    ZuRect r = rect;
    ZuRect cell = rect;
    if (shown->layoutRatioX == 0) {
        const int32_t w = shown->GetEffectiveWidth();
        if (r.x1 + w - 1 <= r.x2) cell.x2 = r.x1 + w - 1;
        r.x1 = std::min(r.x2, r.x1 + w + s);
    }
    if (shown->layoutRatioY == 0) {
        const int32_t h = shown->GetEffectiveHeight();
        if (r.y1 + h - 1 <= r.y2) cell.y2 = r.y1 + h - 1;
        r.y1 = std::min(r.y2, r.y1 + h + s);
    }
    if (shown->layoutRatioX > 0 && shown->layoutRatioY > 0) r = ZuRect();
    shown->PlaceInCell(cell);
    return r;
}

void ZuLayoutSwitch::ComputeSize(ZuControl*, Accumulators& a, SizeComputer& computer) {
    // Hidden controls count too: the switch is as large as its largest page.
    int32_t h = 0;
    for (ZuControl* c : items) h = std::max(h, computer.GetHeight(c));
    int32_t w = 0;
    for (ZuControl* c : items)
        w = std::max(w, c->GetFlag(ZuControlFlag::Plastic) ? c->ComputePlasticExtent(1, h) : computer.GetWidth(c));
    a.innerWidth = std::max(a.innerWidth, w);
    a.innerHeight = std::max(a.innerHeight, h);
    a.trailingLeft = a.trailingTop = a.trailingRight = a.trailingBottom = 0;
}

uint32_t ZuLayoutSwitch::GetPlasticity() {
    uint32_t bits = 0;
    for (ZuControl* c : items) {
        uint32_t own = 0;
        c->GetPlasticity(own);
        bits |= own;
    }
    return bits;
}

void ZuLayoutSwitch::ShowOnly(ZuControl* control, bool relayout) {
    if (items.IsEmpty()) return;
    ZuControl* owner = control ? control->parent : items[0]->parent;
    ZuControl* top = items[0]->root ? items[0]->root : items[0];
    const bool laidOut = top->GetFlag(ZuControlFlag::LaidOut);
    top->SetFlag(ZuControlFlag::LaidOut, false);
    try {
        for (ZuControl* c : items)
            if (c != control) c->SetVisible(false);
        if (control) control->SetVisible(true);
    } catch (...) {
        top->SetFlag(ZuControlFlag::LaidOut, laidOut);
        throw;
    }
    top->SetFlag(ZuControlFlag::LaidOut, laidOut);
    if (relayout && owner) owner->Relayout();
}
