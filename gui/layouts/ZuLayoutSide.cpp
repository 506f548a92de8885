#include "gui/layouts/ZuLayoutSide.h"

#include "core/ZuException.h"
#include "gui/control/ZuControl.h"
#include "io/xml/ZuXMLItem.h"

#include <algorithm>
#include <limits>

namespace {

bool Shows(const ZuControl* c) { return c->GetFlag(ZuControlFlag::Visible); }
bool Plastic(const ZuControl* c) { return c->GetFlag(ZuControlFlag::Plastic); }
bool Collapsed(const ZuControl* c) { return c->GetFlag(ZuControlFlag::Collapsed); }

int32_t Clamp32(int64_t v) noexcept {
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// sum × length ÷ ratio without overflow, clamped to 64 bits.
int64_t Scaled(int64_t sum, int32_t length, int32_t ratio) noexcept {
    const __int128 v = static_cast<__int128>(sum) * length / ratio;
    const __int128 top = std::numeric_limits<int64_t>::max(), bottom = std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(v > top ? top : v < bottom ? bottom : v);
}

[[noreturn]] void InvalidSide() { ZuRaise(ZuException::InvalidArgument, "Invalid side-layout direction."); }

} // namespace

// --- Columns and rows -------------------------------------------------------------------------

void ZuLayoutSideBase::LoadItemFromXml(ZuControl* control, ZuXMLItem* element) {
    if (!control || !element) return;
    ZuString space = element->GetAttributeOrEmpty(ZuString("space"));
    if (!space.IsEmpty()) control->layoutItemData = static_cast<uint32_t>(static_cast<int32_t>(space.ToInteger()));
}

int32_t ZuLayoutSideBase::Share(int32_t ratio, int32_t free, int64_t ratioSum) noexcept {
    // Weights of opposite signs can cancel before the last weighted control: it gets nothing.
    if (ratioSum == 0) return 0;
    return Clamp32(static_cast<int64_t>(ratio) * free / ratioSum);
}

int32_t ZuLayoutSideBase::GetColumnWidth(SizeComputer& computer, int32_t& width) {
    int32_t n = 0;
    width = 0;
    for (ZuControl* c : items) {
        if (!Shows(c)) continue;
        width = n ? std::max(width, computer.GetWidth(c)) : computer.GetWidth(c);
        ++n;
    }
    return n;
}

int32_t ZuLayoutSideBase::GetRowHeight(SizeComputer& computer, int32_t& height) {
    int32_t n = 0;
    height = 0;
    for (ZuControl* c : items) {
        if (!Shows(c)) continue;
        height = n ? std::max(height, computer.GetHeight(c)) : computer.GetHeight(c);
        ++n;
    }
    return n;
}

int32_t ZuLayoutSideBase::MeasureColumn(int32_t width, SizeComputer& computer, Measure& m) {
    m = Measure{};
    const int32_t s = GetSpacing();
    int32_t n = 0;
    for (ZuControl* c : items) {
        if (!Shows(c)) continue;
        ++n;
        if (Plastic(c)) {
            int32_t h = c->ComputePlasticExtent(0, width - 2 * c->layoutBorderX);
            c->sizey = h;
            if (c->layoutRatioY != 0) m.plasticWithRatio += h;
            else m.plasticWithoutRatio += h;
            m.ratioSum += c->layoutRatioY;
        } else if (c->layoutRatioY != 0 && !Collapsed(c)) {
            m.ratioSum += c->layoutRatioY;
        } else {
            m.fixedLength += computer.GetHeight(c);
        }
        m.fixedLength += s + ItemSpace(c);
    }
    return n;
}

int32_t ZuLayoutSideBase::MeasureRow(int32_t height, SizeComputer& computer, Measure& m) {
    m = Measure{};
    const int32_t s = GetSpacing();
    int32_t n = 0;
    for (ZuControl* c : items) {
        if (!Shows(c)) continue;
        ++n;
        if (Plastic(c)) {
            int32_t w = c->ComputePlasticExtent(1, height - 2 * c->layoutBorderY);
            c->sizex = w;
            if (c->layoutRatioX != 0) m.plasticWithRatio += w;
            else m.plasticWithoutRatio += w;
            m.ratioSum += c->layoutRatioX;
        } else if (c->layoutRatioX != 0) {
            m.ratioSum += c->layoutRatioX;
        } else {
            m.fixedLength += computer.GetWidth(c);
        }
        m.fixedLength += s + ItemSpace(c);
    }
    return n;
}

void ZuLayoutSideBase::DistributeColumn(const ZuRect& r, int32_t fixedLength, int64_t ratioSum) {
    const int32_t s = GetSpacing();
    int32_t free = std::max(0, (r.y2 - r.y1 + 1) + s - fixedLength);
    int32_t y = r.y1;
    for (ZuControl* c : items) {
        if (!Shows(c)) continue;
        int32_t h;
        if (c->layoutRatioY != 0 && !Collapsed(c)) {
            h = Share(c->layoutRatioY, free, ratioSum);
            free -= h;
            ratioSum -= c->layoutRatioY;
        } else {
            h = Collapsed(c) && c->collapsedHeight != 0 ? c->collapsedHeight : c->sizey;
        }
        c->PlaceInCell(ZuRect(r.x1, y, r.x2, y + h - 1));
        y += h + ItemSpace(c) + s;
    }
}

void ZuLayoutSideBase::DistributeRow(const ZuRect& r, int32_t fixedLength, int64_t ratioSum) {
    const int32_t s = GetSpacing();
    int32_t free = std::max(0, (r.x2 - r.x1 + 1) + s - fixedLength);
    int32_t x = r.x1;
    for (ZuControl* c : items) {
        if (!Shows(c)) continue;
        int32_t w;
        if (c->layoutRatioX != 0) {
            w = Share(c->layoutRatioX, free, ratioSum);
            free -= w;
            ratioSum -= c->layoutRatioX;
        } else {
            w = Collapsed(c) && c->collapsedWidth != 0 ? c->collapsedWidth : c->sizex;
        }
        c->PlaceInCell(ZuRect(x, r.y1, x + w - 1, r.y2));
        x += w + ItemSpace(c) + s;
    }
}

int32_t ZuLayoutSideBase::MinimalColumnLength(int32_t base, int64_t ratioSum, SizeComputer& computer) {
    int64_t d = 0;
    if (ratioSum > 0)
        for (ZuControl* c : items) {
            if (!Shows(c) || c->layoutRatioY == 0 || Plastic(c) || Collapsed(c)) continue;
            d = std::max(d, Scaled(ratioSum, computer.GetHeight(c), c->layoutRatioY));
        }
    return Clamp32(std::max<int64_t>(0, static_cast<int64_t>(base) + d - GetSpacing()));
}

int32_t ZuLayoutSideBase::MinimalRowLength(int32_t base, int64_t ratioSum, SizeComputer& computer) {
    int64_t d = 0;
    if (ratioSum > 0)
        for (ZuControl* c : items) {
            if (!Shows(c) || c->layoutRatioX == 0 || Plastic(c)) continue;
            d = std::max(d, Scaled(ratioSum, computer.GetWidth(c), c->layoutRatioX));
        }
    return Clamp32(std::max<int64_t>(0, static_cast<int64_t>(base) + d - GetSpacing()));
}

// --- Side layouts -----------------------------------------------------------------------------

ZuControl* ZuLayoutSide::SinglePlastic() const {
    if (items.Count() != 1) return nullptr;
    ZuControl* c = items[0];
    return Plastic(c) && Shows(c) ? c : nullptr;
}

ZuRect ZuLayoutSide::Arrange(ZuControl*, const ZuRect& rect) {
    if (side < Left || side > Bottom) InvalidSide();
    if (items.IsEmpty()) return rect;
    ZuRect r = rect;
    const int32_t s = GetSpacing();
    if (ZuControl* c = SinglePlastic()) {
        if (side == Left || side == Right) c->minimalWidth = c->ComputePlasticExtent(1, r.y2 - r.y1 + 1);
        else c->minimalHeight = c->ComputePlasticExtent(0, r.x2 - r.x1 + 1);
    }
    CurrentSizeComputer computer;
    Measure m;
    if (side == Left || side == Right) {
        int32_t w;
        if (GetColumnWidth(computer, w) == 0) return r;
        MeasureColumn(w, computer, m);
        if (w > 0) {
            if (side == Left) {
                DistributeColumn(ZuRect(r.x1, r.y1, r.x1 + w - 1, r.y2), m.fixedLength + m.plasticWithoutRatio,
                                 m.ratioSum);
                r.x1 += w + s;
            } else {
                DistributeColumn(ZuRect(r.x2 - w + 1, r.y1, r.x2, r.y2), m.fixedLength + m.plasticWithoutRatio,
                                 m.ratioSum);
                r.x2 -= w + s;
            }
        }
    } else {
        int32_t h;
        if (GetRowHeight(computer, h) == 0) return r;
        MeasureRow(h, computer, m);
        if (h > 0) {
            if (side == Top) {
                DistributeRow(ZuRect(r.x1, r.y1, r.x2, r.y1 + h - 1), m.fixedLength + m.plasticWithoutRatio,
                              m.ratioSum);
                r.y1 += h + s;
            } else {
                DistributeRow(ZuRect(r.x1, r.y2 - h + 1, r.x2, r.y2), m.fixedLength + m.plasticWithoutRatio,
                              m.ratioSum);
                r.y2 -= h + s;
            }
        }
    }
    return r;
}

void ZuLayoutSide::ComputeSize(ZuControl*, Accumulators& a, SizeComputer& computer) {
    if (side < Left || side > Bottom) InvalidSide();
    if (items.IsEmpty()) return;
    const int32_t s = GetSpacing();
    Measure m;
    if (side == Left || side == Right) {
        int32_t w;
        if (GetColumnWidth(computer, w) == 0) return;
        MeasureColumn(w, computer, m);
        if (w <= 0) return;
        const int32_t length = MinimalColumnLength(m.fixedLength + m.plasticWithoutRatio, m.ratioSum, computer);
        const int32_t t = s + w;
        const int32_t f = std::clamp(t - a.innerWidth, 0, s);
        a.consumedWidth += t;
        a.innerWidth = std::max(0, a.innerWidth - t);
        (side == Left ? a.trailingLeft : a.trailingRight) = f;
        a.trailingTop = a.trailingBottom = 0;
        a.innerHeight = std::max(a.innerHeight, length);
    } else {
        int32_t h;
        if (GetRowHeight(computer, h) == 0) return;
        MeasureRow(h, computer, m);
        if (h <= 0) return;
        const int32_t length = MinimalRowLength(m.fixedLength + m.plasticWithoutRatio, m.ratioSum, computer);
        const int32_t t = s + h;
        const int32_t f = std::clamp(t - a.innerHeight, 0, s);
        a.consumedHeight += t;
        a.innerHeight = std::max(0, a.innerHeight - t);
        (side == Top ? a.trailingTop : a.trailingBottom) = f;
        a.trailingLeft = a.trailingRight = 0;
        a.innerWidth = std::max(a.innerWidth, length);
    }
}

void ZuLayoutSide::ComputeMinimalSize(ZuControl* owner, Accumulators& a) {
    if (ZuControl* c = SinglePlastic(); c && owner) {
        if (side == Top || side == Bottom)
            c->minimalHeight = c->ComputePlasticExtent(0, owner->StyleScaleX(owner->minimalClientWidth));
        else if (side == Left || side == Right)
            c->minimalWidth = c->ComputePlasticExtent(1, owner->StyleScaleY(owner->minimalClientHeight));
    }
    MinimalSizeComputer computer;
    ComputeSize(owner, a, computer);
}

uint32_t ZuLayoutSide::GetPlasticity() {
    for (ZuControl* c : items) {
        if (!Shows(c)) continue;
        uint32_t own = 0;
        if ((side == Top || side == Bottom) && c->layoutRatioX > 0) {
            c->GetPlasticity(own);
            if (own & 1) return 1;
        } else if ((side == Left || side == Right) && c->layoutRatioY > 0) {
            c->GetPlasticity(own);
            if (own & 2) return 2;
        }
    }
    return 0;
}
