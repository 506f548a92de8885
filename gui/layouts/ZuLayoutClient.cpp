#include "gui/layouts/ZuLayoutClient.h"

#include "gui/control/ZuControl.h"

#include <algorithm>

namespace {

bool AnyVisible(const ZuList<ZuControl*, 2>& items) {
    for (ZuControl* c : items)
        if (c->GetFlag(ZuControlFlag::Visible)) return true;
    return false;
}

} // namespace

ZuRect ZuLayoutClient::Arrange(ZuControl*, const ZuRect& r) {
    if (AnyVisible(items)) {
        CurrentSizeComputer computer;
        Measure m;
        if (orientation == Vertical) {
            MeasureColumn(r.x2 - r.x1 + 1, computer, m);
            DistributeColumn(r, m.fixedLength + m.plasticWithoutRatio, m.ratioSum);
        } else {
            MeasureRow(r.y2 - r.y1 + 1, computer, m);
            DistributeRow(r, m.fixedLength + m.plasticWithoutRatio, m.ratioSum);
        }
    }
    return ZuRect();
}

void ZuLayoutClient::ComputeSize(ZuControl*, Accumulators& a, SizeComputer& computer) {
    if (items.IsEmpty()) return;
    const int32_t s = GetSpacing();
    Measure m;
    if (orientation == Vertical) {
        int32_t w;
        if (GetColumnWidth(computer, w) > 0) {
            MeasureColumn(w, computer, m);
            const int32_t length = MinimalColumnLength(
                m.fixedLength + m.plasticWithRatio + m.plasticWithoutRatio, m.ratioSum, computer);
            a.consumedWidth += s + w;
            a.innerWidth = std::max(0, a.innerWidth - s - w);
            a.innerHeight = std::max(a.innerHeight, length);
        }
    } else {
        int32_t h;
        if (GetRowHeight(computer, h) > 0) {
            MeasureRow(h, computer, m);
            const int32_t length =
                MinimalRowLength(m.fixedLength + m.plasticWithRatio + m.plasticWithoutRatio, m.ratioSum, computer);
            a.consumedHeight += s + h;
            a.innerHeight = std::max(0, a.innerHeight - s - h);
            a.innerWidth = std::max(a.innerWidth, length);
        }
    }
    // The spacing after a client layout stays in the owner's size.
    a.trailingLeft = a.trailingTop = a.trailingRight = a.trailingBottom = 0;
}

uint32_t ZuLayoutClient::GetPlasticity() {
    uint32_t bits = 0;
    for (ZuControl* c : items) {
        if (!c->GetFlag(ZuControlFlag::Visible)) continue;
        uint32_t own = 0;
        if (c->layoutRatioX > 0 || c->layoutRatioY > 0) c->GetPlasticity(own);
        if (c->layoutRatioX > 0 && (own & 1)) bits |= 1;
        if (c->layoutRatioY > 0 && (own & 2)) bits |= 2;
    }
    return bits;
}
