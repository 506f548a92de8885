/*
 * Places visible controls in a line along one edge of the rectangle and hands the rest on. Arrange
 * and ComputeSize both find the line's thickness with LargestAcross and then its length parts with
 * MeasureLine; Arrange goes on to cut the strip and fill it with DistributeLine, while ComputeSize
 * derives the shortest sufficient length with MinimalLineLength. Axis lets columns and rows share
 * this code. Measuring must come before distributing, because it stores the lengths of plastic
 * controls in the controls themselves, where DistributeLine reads them.
 */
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
    // ratio must not be 0; the caller here passes only controls that are Weighted, which rules
    // that out.
    const __int128 v = static_cast<__int128>(sum) * length / ratio;
    const __int128 top = std::numeric_limits<int64_t>::max(), bottom = std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(v > top ? top : v < bottom ? bottom : v);
}

[[noreturn]] void InvalidSide() { ZuRaise(ZuException::InvalidArgument, "Invalid side-layout direction."); }

// --- Columns and rows -------------------------------------------------------------------------

using SizeComputer = ZuLayout::SizeComputer;

// What a column and a row differ in: the extent along the line and the one across it. A
// collapsed control keeps out of a column's weighted share (collapsing folds its height), not
// out of a row's.
struct Axis {
    bool column;

    int32_t Ratio(const ZuControl* c) const noexcept { return column ? c->layoutRatioY : c->layoutRatioX; }
    bool Weighted(const ZuControl* c) const noexcept { return Ratio(c) != 0 && !(column && Collapsed(c)); }
    int32_t Along(SizeComputer& computer, ZuControl* c) const {
        return column ? computer.GetHeight(c) : computer.GetWidth(c);
    }
    int32_t Across(SizeComputer& computer, ZuControl* c) const {
        return column ? computer.GetWidth(c) : computer.GetHeight(c);
    }
    // The length a plastic control takes along the line for the extent across; kept as its size.
    int32_t TakePlastic(ZuControl* c, int32_t across) const {
        // Both borders come off the extent across before the length is computed. Storing the
        // result means that measuring changes the control.
        if (column) return c->sizey = c->ComputePlasticExtent(0, across - 2 * c->layoutBorderX);
        return c->sizex = c->ComputePlasticExtent(1, across - 2 * c->layoutBorderY);
    }
    int32_t Current(const ZuControl* c) const noexcept {
        // A collapsed control uses its collapsed extent only if that is set; 0 falls back to the
        // normal size.
        if (column) return Collapsed(c) && c->collapsedHeight != 0 ? c->collapsedHeight : c->sizey;
        return Collapsed(c) && c->collapsedWidth != 0 ? c->collapsedWidth : c->sizex;
    }
    // The rectangle's length along the line.
    int32_t Length(const ZuRect& r) const noexcept { return column ? r.y2 - r.y1 + 1 : r.x2 - r.x1 + 1; }
    // The cell from the position along the line, of the length, across all of the rectangle.
    ZuRect Cell(const ZuRect& r, int32_t at, int32_t length) const noexcept {
        return column ? ZuRect(r.x1, at, r.x2, at + length - 1) : ZuRect(at, r.y1, at + length - 1, r.y2);
    }
};

constexpr Axis kColumn{true};
constexpr Axis kRow{false};

// Returns the number of visible controls, so callers can tell an empty line from one with
// thickness 0.
int32_t LargestAcross(ZuLayoutSideBase& layout, Axis axis, SizeComputer& computer, int32_t& across) {
    int32_t n = 0;
    across = 0;
    for (ZuControl* c : layout.items) {
        if (!Shows(c)) continue;
        // The first visible control sets the value directly, so a negative extent is reported as
        // it is and not raised to 0.
        across = n ? std::max(across, axis.Across(computer, c)) : axis.Across(computer, c);
        ++n;
    }
    return n;
}

// Sorts lengths into fixed, plastic with a weight and plastic without one, because callers decide
// which of them count as taken. across must come from LargestAcross, since plastic lengths depend
// on it.
int32_t MeasureLine(ZuLayoutSideBase& layout, Axis axis, int32_t across, SizeComputer& computer,
                    ZuLayoutSideBase::Measure& m) {
    m = ZuLayoutSideBase::Measure{};
    const int32_t s = layout.GetSpacing();
    int32_t n = 0;
    for (ZuControl* c : layout.items) {
        if (!Shows(c)) continue;
        ++n;
        if (Plastic(c)) {
            int32_t length = axis.TakePlastic(c, across);
            if (axis.Ratio(c) != 0) m.plasticWithRatio += length;
            else m.plasticWithoutRatio += length;
            m.ratioSum += axis.Ratio(c);
        } else if (axis.Weighted(c)) {
            m.ratioSum += axis.Ratio(c);
        } else {
            m.fixedLength += axis.Along(computer, c);
        }
        // Spacing is added after the last control too. DistributeLine and MinimalLineLength each
        // correct for that one extra spacing.
        m.fixedLength += s + ZuLayout::ItemSpace(c);
    }
    return n;
}

void DistributeLine(ZuLayoutSideBase& layout, Axis axis, const ZuRect& r, int32_t fixedLength, int64_t ratioSum) {
    const int32_t s = layout.GetSpacing();
    // Two fixed controls of 30 with spacing 4 measure 68, so in a length of 100 the free part is
    // 100 + 4 - 68 = 36. A line that is too long leaves 0, and weighted controls then get no
    // length.
    int32_t free = std::max(0, axis.Length(r) + s - fixedLength);
    int32_t at = axis.column ? r.y1 : r.x1;
    for (ZuControl* c : layout.items) {
        if (!Shows(c)) continue;
        int32_t length;
        if (axis.Weighted(c)) {
            length = ZuLayoutSideBase::Share(axis.Ratio(c), free, ratioSum);
            // Reducing both values as it goes gives the rounding remainder to the later controls,
            // so the shares add up to the free length.
            free -= length;
            ratioSum -= axis.Ratio(c);
        } else {
            // For a plastic control this is the size that MeasureLine has just stored.
            length = axis.Current(c);
        }
        c->PlaceInCell(axis.Cell(r, at, length));
        at += length + ZuLayout::ItemSpace(c) + s;
    }
}

int32_t MinimalLineLength(ZuLayoutSideBase& layout, Axis axis, int32_t base, int64_t ratioSum,
                          SizeComputer& computer) {
    int64_t d = 0;
    if (ratioSum > 0)
        for (ZuControl* c : layout.items) {
            if (!Shows(c) || !axis.Weighted(c) || Plastic(c)) continue;
            // Finds the free length at which each share covers its control's need. Needs 40 and 60
            // with weights 1 and 3 give max(160, 80) = 160, which is shared as 40 and 120.
            d = std::max(d, Scaled(ratioSum, axis.Along(computer, c), axis.Ratio(c)));
        }
    return Clamp32(std::max<int64_t>(0, static_cast<int64_t>(base) + d - layout.GetSpacing()));
}

} // namespace

void ZuLayoutSideBase::LoadItemFromXml(ZuControl* control, ZuXMLItem* element) {
    if (!control || !element) return;
    ZuString space = element->GetAttributeOrEmpty(ZuString("space"));
    // Overwrites the whole item data word, the one in which the grid layout keeps its two spans.
    if (!space.IsEmpty()) control->layoutItemData = static_cast<uint32_t>(static_cast<int32_t>(space.ToInteger()));
}

int32_t ZuLayoutSideBase::Share(int32_t ratio, int32_t free, int64_t ratioSum) noexcept {
    // Weights of opposite signs can cancel before the last weighted control: it gets nothing.
    if (ratioSum == 0) return 0;
    return Clamp32(static_cast<int64_t>(ratio) * free / ratioSum);
}

// This method and those below only choose the axis, so columns and rows follow the same
// arithmetic.
int32_t ZuLayoutSideBase::GetColumnWidth(SizeComputer& computer, int32_t& width) {
    return LargestAcross(*this, kColumn, computer, width);
}

int32_t ZuLayoutSideBase::GetRowHeight(SizeComputer& computer, int32_t& height) {
    return LargestAcross(*this, kRow, computer, height);
}

int32_t ZuLayoutSideBase::MeasureColumn(int32_t width, SizeComputer& computer, Measure& m) {
    return MeasureLine(*this, kColumn, width, computer, m);
}

int32_t ZuLayoutSideBase::MeasureRow(int32_t height, SizeComputer& computer, Measure& m) {
    return MeasureLine(*this, kRow, height, computer, m);
}

// fixedLength must include the spacing after the last control, as MeasureColumn counts it.
void ZuLayoutSideBase::DistributeColumn(const ZuRect& r, int32_t fixedLength, int64_t ratioSum) {
    DistributeLine(*this, kColumn, r, fixedLength, ratioSum);
}

void ZuLayoutSideBase::DistributeRow(const ZuRect& r, int32_t fixedLength, int64_t ratioSum) {
    DistributeLine(*this, kRow, r, fixedLength, ratioSum);
}

int32_t ZuLayoutSideBase::MinimalColumnLength(int32_t base, int64_t ratioSum, SizeComputer& computer) {
    return MinimalLineLength(*this, kColumn, base, ratioSum, computer);
}

int32_t ZuLayoutSideBase::MinimalRowLength(int32_t base, int64_t ratioSum, SizeComputer& computer) {
    return MinimalLineLength(*this, kRow, base, ratioSum, computer);
}

// --- Side layouts -----------------------------------------------------------------------------

ZuControl* ZuLayoutSide::SinglePlastic() const {
    // Hidden controls count here: a plastic control beside a hidden one is not single.
    if (items.Count() != 1) return nullptr;
    ZuControl* c = items[0];
    return Plastic(c) && Shows(c) ? c : nullptr;
}

ZuRect ZuLayoutSide::Arrange(ZuControl*, const ZuRect& rect) {
    // Checked before the empty test, so a wrong side raises even without controls.
    if (side < Left || side > Bottom) InvalidSide();
    if (items.IsEmpty()) return rect;
    ZuRect r = rect;
    const int32_t s = GetSpacing();
    if (ZuControl* c = SinglePlastic()) {
        // A lone plastic control gets its minimal size across from the full length of the edge,
        // before the line is measured.
        if (side == Left || side == Right) c->minimalWidth = c->ComputePlasticExtent(1, r.y2 - r.y1 + 1);
        else c->minimalHeight = c->ComputePlasticExtent(0, r.x2 - r.x1 + 1);
    }
    CurrentSizeComputer computer;
    Measure m;
    const Axis axis = side == Left || side == Right ? kColumn : kRow;
    int32_t across;
    // With no visible control the layout takes neither a strip nor spacing.
    if (LargestAcross(*this, axis, computer, across) == 0) return r;
    MeasureLine(*this, axis, across, computer, m);
    if (across <= 0) return r;
    // The line at the edge, and what is left of the rectangle beyond it and the spacing.
    ZuRect line = r;
    switch (side) {
    case Left:
        line.x2 = r.x1 + across - 1;
        r.x1 += across + s;
        break;
    case Right:
        line.x1 = r.x2 - across + 1;
        r.x2 -= across + s;
        break;
    case Top:
        line.y2 = r.y1 + across - 1;
        r.y1 += across + s;
        break;
    default:
        line.y1 = r.y2 - across + 1;
        r.y2 -= across + s;
        break;
    }
    // Plastic controls without a weight count as taken length; those with one are served from the
    // shares.
    DistributeLine(*this, axis, line, m.fixedLength + m.plasticWithoutRatio, m.ratioSum);
    return r;
}

void ZuLayoutSide::ComputeSize(ZuControl*, Accumulators& a, SizeComputer& computer) {
    if (side < Left || side > Bottom) InvalidSide();
    if (items.IsEmpty()) return;
    const int32_t s = GetSpacing();
    Measure m;
    const Axis axis = side == Left || side == Right ? kColumn : kRow;
    int32_t across;
    if (LargestAcross(*this, axis, computer, across) == 0) return;
    MeasureLine(*this, axis, across, computer, m);
    if (across <= 0) return;
    const int32_t length = MinimalLineLength(*this, axis, m.fixedLength + m.plasticWithoutRatio, m.ratioSum, computer);
    // A column consumes width and needs height; a row the other way round.
    int32_t& consumed = axis.column ? a.consumedWidth : a.consumedHeight;
    int32_t& inner = axis.column ? a.innerWidth : a.innerHeight;
    int32_t& innerAlong = axis.column ? a.innerHeight : a.innerWidth;
    const int32_t t = s + across;
    // Taken before inner shrinks: thickness 20, spacing 4 and inner 22 give t = 24 and f = 2, and
    // inner then becomes 0.
    const int32_t f = std::clamp(t - inner, 0, s);
    consumed += t;
    inner = std::max(0, inner - t);
    switch (side) {
    case Left: a.trailingLeft = f; break;
    case Right: a.trailingRight = f; break;
    case Top: a.trailingTop = f; break;
    default: a.trailingBottom = f; break;
    }
    if (axis.column) a.trailingTop = a.trailingBottom = 0;
    else a.trailingLeft = a.trailingRight = 0;
    // Along the line the strip lies beside the inner content, so the larger need counts, not the
    // sum.
    innerAlong = std::max(innerAlong, length);
}

void ZuLayoutSide::ComputeMinimalSize(ZuControl* owner, Accumulators& a) {
    // Without an owner there is no client size to derive the extent from, so this step is skipped
    // and the measuring still runs.
    if (ZuControl* c = SinglePlastic(); c && owner) {
        if (side == Top || side == Bottom)
            c->minimalHeight = c->ComputePlasticExtent(0, owner->StyleScaleX(owner->minimalClientWidth));
        else if (side == Left || side == Right)
            c->minimalWidth = c->ComputePlasticExtent(1, owner->StyleScaleY(owner->minimalClientHeight));
    }
    MinimalSizeComputer computer;
    ComputeSize(owner, a, computer);
}

// The first visible control with a positive weight along the line and the matching bit decides. A
// row can report only 1 and a column only 2.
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
