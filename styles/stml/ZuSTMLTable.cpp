/*
 * Sizes and paints table rows and their cells. A row first gives its autosize, metric and pixel
 * columns their own widths, then divides what is left of the available width among the percent
 * columns. The results sit in each cell's columnWidth, which the row's measuring, layout and
 * painting passes overwrite with the figures for the width at hand. Layout also stores each cell's
 * height, and painting needs it for vertical alignment, so Layout has to run first.
 */
#include "styles/stml/ZuSTMLTable.h"

#include "graphics/draw/ZuDrawer.h"
#include "styles/stml/ZuSTMLAttributes.h"

#include <algorithm>
#include <climits>
#include <memory>

namespace {

// Sums here are made in 64 bits and pinned to the int32_t range on the way out, so huge sizes stop
// at the limit instead of wrapping to the other sign.
int32_t Saturate(int64_t v) noexcept { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// ceil(w * 100 / percent) without overflow.
int64_t WidthForShare(int64_t w, int32_t percent) noexcept { return (w * 100 + percent - 1) / percent; }

} // namespace

// ---------------------------------------------------------------------------------------------
// Cells

ZuSTMLTableCell::ZuSTMLTableCell(const ZuSTMLTableCell& other)
    : ZuSTMLContainer(),
      columnWidth(other.columnWidth),
      width(other.width),
      padding(other.padding),
      borderAlpha(other.borderAlpha),
      border(other.border),
      valign(other.valign),
      autosize(other.autosize) {
    // The base is default-constructed, so the item fields and deep copies of the children are
    // brought over here. A field added to the cell must also join the initializer list, or clones
    // lose it.
    CopyItemFields(other);
    CloneChildrenFrom(other);
}

// The content is laid out in the box left inside the inset, and the stored height is the outer
// one, inset included. Paint subtracts the inset again.
int32_t ZuSTMLTableCell::Layout(ZuSTMLRenderContext& ctx, int32_t w, int32_t h) {
    const int64_t inset2 = 2 * int64_t{Inset()};
    const int32_t inner = ZuSTMLContainer::Layout(ctx, Saturate(w - inset2), Saturate(h - inset2));
    height = Saturate(inner + inset2);
    return height;
}

int32_t ZuSTMLTableCell::GetHeight(ZuSTMLRenderContext& ctx, int32_t w, int32_t& widest) {
    const int64_t inset2 = 2 * int64_t{Inset()};
    const int32_t h = ZuSTMLContainer::GetHeight(ctx, Saturate(w - inset2), widest);
    widest = Saturate(widest + inset2);
    return Saturate(h + inset2);
}

// A declared width is a lower bound on the content, not a cap: content 30 with a scaled width of
// 50, padding 2 and border 1 gives 56. A percent width is left out because it only has meaning
// against the row, which converts it itself.
int32_t ZuSTMLTableCell::GetMinimalWidth(ZuSTMLRenderContext& ctx) {
    int64_t m = ZuSTMLContainer::GetMinimalWidth(ctx);
    if (width.kind != ZuSTMLSize::Percent)
        m = std::max<int64_t>(m, width.kind == ZuSTMLSize::Metric ? ctx.drawer->GetStdSize(width.metric)
                                                                  : ctx.drawer->ScaleX(width.value));
    return Saturate(m + 2 * int64_t{padding} + 2 * int64_t{border});
}

int32_t ZuSTMLTableCell::GetLineHeight(ZuSTMLRenderContext& ctx) {
    return Saturate(ZuSTMLContainer::GetLineHeight(ctx) + 2 * int64_t{Inset()});
}

void ZuSTMLTableCell::Paint(ZuSTMLRenderContext& ctx, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                            bool inverted) {
    inverted = PaintBackground(ctx, x1, y1, x2, y2, inverted, border, borderAlpha);
    const int32_t inset = Inset();
    int64_t top = int64_t{y1} + inset, bottom = int64_t{y2} - inset;
    // Bottom coordinates are inclusive, so t is the content height less one. With height 24, inset
    // 2 and y from 0 to 99, t is 19: centred content starts at 49 - 9 = 40 and ends at 59, which
    // is 20 pixels.
    const int64_t t = int64_t{height} - 2 * int64_t{inset} - 1;
    if (valign == ZuSTMLObject::VCenter) {
        const int64_t c = (int64_t{y1} + y2) / 2 - t / 2;
        // Content too tall to be centred stays at the top inset, so it never starts above the
        // cell.
        if (c > top) {
            top = c;
            bottom = c + t;
        }
    } else if (valign == ZuSTMLObject::Bottom) {
        const int64_t c = bottom - t;
        if (c >= top) top = c;
    }
    PaintChildren(ctx, Saturate(int64_t{x1} + inset), Saturate(top), Saturate(int64_t{x2} - inset), Saturate(bottom),
                  inverted);
}

void ZuSTMLTableCell::ReadAttributes(const ZuAttributeList& attributes) {
    using namespace ZuSTMLAttributes;
    ForEach(attributes, [this](const ZuString& n, const ZuString& v) {
        if (ReadItemAttribute(n, v)) return;
        if (Is(n, "width")) width = ZuSTMLSize::Parse(v);
        else if (Is(n, "valign")) valign = VerticalLayout(v);
        else if (Is(n, "padding")) padding = static_cast<int16_t>(Decimal(v));
        else if (Is(n, "autosize")) autosize = ByteFlag(v);
        else if (Is(n, "border")) border = static_cast<int16_t>(Decimal(v));
        else if (Is(n, "borderalpha")) borderAlpha = static_cast<uint8_t>(Hex(v));
    });
}

// ---------------------------------------------------------------------------------------------
// Rows

ZuSTMLItem* ZuSTMLTableRow::Clone() const {
    // Held by a unique_ptr until every cell is copied, so an exception on the way frees the
    // partial row.
    auto copy = std::make_unique<ZuSTMLTableRow>();
    copy->CopyItemFields(*this);
    copy->CopyCells(*this);
    copy->heightSize = heightSize;
    copy->padding = padding;
    copy->borderAlpha = borderAlpha;
    copy->border = border;
    copy->cellSpaces = cellSpaces;
    return copy.release();
}

void ZuSTMLTableRow::CopyCells(const ZuSTMLTableRow& other) {
    for (const ZuSTMLTableCell* cell : other.cells) AddCell(new ZuSTMLTableCell(*cell));
}

// Takes ownership at once: if Append throws, held deletes the cell. After a successful Append the
// list owns it and the returned pointer is only for access.
ZuSTMLTableCell* ZuSTMLTableRow::AddCell(ZuSTMLTableCell* cell) {
    std::unique_ptr<ZuSTMLTableCell> held(cell);
    cells.Append(cell);
    return held.release();
}

bool ZuSTMLTableRow::CanWrap() const {
    for (const ZuSTMLTableCell* cell : cells)
        if (cell->CanWrap()) return true;
    return false;
}

void ZuSTMLTableRow::ReadAttributes(const ZuAttributeList& attributes) {
    using namespace ZuSTMLAttributes;
    ForEach(attributes, [this](const ZuString& n, const ZuString& v) {
        if (Is(n, "height")) heightSize = ZuSTMLSize::Parse(v);
        else if (Is(n, "padding")) padding = static_cast<int16_t>(Decimal(v));
        else if (Is(n, "cellspaces")) cellSpaces = static_cast<int16_t>(Decimal(v));
        else if (Is(n, "border")) border = static_cast<int16_t>(Decimal(v));
        else if (Is(n, "borderalpha")) borderAlpha = static_cast<uint8_t>(Hex(v));
    });
}

// Splits the unclaimed percentage among the n percent cells that have 0. Dividing by the shrinking
// n hands the rounding remainder to later cells, so nothing is lost: 100 over three gives 33, 33,
// 34. Shares are written into the cells, so later passes treat them like declared ones.
void ZuSTMLTableRow::DistributePercent(int32_t n, int32_t remaining) {
    if (n <= 0) return;
    for (ZuSTMLTableCell* cell : cells) {
        if (!cell->IsPercent() || cell->width.value != 0) continue;
        const int32_t share = remaining / n;
        cell->width.value = share;
        --n;
        remaining -= share;
        if (n == 0) break;
    }
}

// Returns the summed outer width of the non-percent columns. It also sets their columnWidth and
// fills in open percentages, and callers depend on both effects.
int32_t ZuSTMLTableRow::MeasureFixedColumns(ZuSTMLRenderContext& ctx) {
    if (cells.IsEmpty()) return 0;
    int64_t total = 0, sum = 0;
    int32_t n = 0;
    for (ZuSTMLTableCell* cell : cells) {
        const int64_t extra = 2 * int64_t{cell->padding} + 2 * int64_t{cell->border};
        // Measured at a practically unlimited width, so the content reports its natural width; the
        // returned height is not used.
        if (cell->IsAutosize()) {
            int32_t w = 0;
            cell->GetHeight(ctx, 0x7FFFFFFF, w);
            cell->columnWidth = Saturate(w + extra);
        } else if (cell->IsPercent()) {
            sum += cell->width.value;
            if (cell->width.value == 0) ++n;
            continue;
        } else {
            const int64_t w = cell->width.kind == ZuSTMLSize::Metric ? ctx.drawer->GetStdSize(cell->width.metric)
                                                                     : ctx.drawer->ScaleX(cell->width.value);
            cell->columnWidth = Saturate(w + extra);
        }
        total += cell->columnWidth;
    }
    DistributePercent(n, Saturate(100 - sum));
    return Saturate(total);
}

// Percentages apply to what the fixed columns leave, not to the whole row: with 400 available and
// 100 fixed, a 50% column gets 150. MeasureFixedColumns must come first, since it also settles the
// zero percentages used in the loop.
void ZuSTMLTableRow::AssignColumnWidths(ZuSTMLRenderContext& ctx, int32_t available) {
    const int64_t rest = int64_t{available} - MeasureFixedColumns(ctx);
    for (ZuSTMLTableCell* cell : cells)
        if (cell->IsPercent()) cell->columnWidth = Saturate(rest * cell->width.value / 100);
}

// Width not available to columns: three cells with cellSpaces 4, border 1 and padding 2 give 8 + 6
// = 14. An empty row has no gaps, rather than minus one.
int64_t ZuSTMLTableRow::Spacing() const noexcept {
    const int64_t n = cells.Count();
    return int64_t{cellSpaces} * (n > 0 ? n - 1 : 0) + 2 * (int64_t{border} + padding);
}

int32_t ZuSTMLTableRow::FixedHeight(ZuSTMLRenderContext& ctx) const {
    return heightSize.kind == ZuSTMLSize::Metric ? ctx.drawer->GetStdSize(heightSize.metric)
                                                 : ctx.drawer->ScaleY(heightSize.value);
}

int32_t ZuSTMLTableRow::Layout(ZuSTMLRenderContext& ctx, int32_t w, int32_t h) {
    const int64_t inset2 = 2 * (int64_t{padding} + border);
    AssignColumnWidths(ctx, Saturate(int64_t{w} - Spacing()));
    int64_t content = 0;
    for (ZuSTMLTableCell* cell : cells)
        content = std::max<int64_t>(content, cell->Layout(ctx, cell->columnWidth, Saturate(int64_t{h} - inset2)));
    content += inset2;
    int64_t result = content;
    if (heightSize.IsGiven()) {
        // Content height is the floor in both cases. With h 200 and content 60, a 25% height (50)
        // yields 60, while a fixed height of 300 is capped at h and yields 200.
        if (heightSize.kind == ZuSTMLSize::Percent) result = std::max<int64_t>(content, int64_t{h} * heightSize.value / 100);
        else result = std::max<int64_t>(content, std::min<int64_t>(FixedHeight(ctx), h));
    }
    height = Saturate(result);
    return height;
}

int32_t ZuSTMLTableRow::GetHeight(ZuSTMLRenderContext& ctx, int32_t w, int32_t& widest) {
    if (HasFixedHeight()) {
        widest = GetMinimalWidth(ctx);
        return FixedHeight(ctx);
    }
    const int64_t spacing = Spacing();
    int64_t wide = spacing, need = 0, tallest = 0;
    AssignColumnWidths(ctx, Saturate(int64_t{w} - spacing));
    for (ZuSTMLTableCell* cell : cells) {
        int32_t cw = 0;
        tallest = std::max<int64_t>(tallest, cell->GetHeight(ctx, cell->columnWidth, cw));
        // Finds how much shared width this cell's percentage implies: 30 pixels at 40% need 75.
        // All percentages refer to the same remainder, so the largest need counts, not the sum.
        // The test for a positive value keeps zero out of the divisor.
        if (!cell->IsPercent()) wide += cell->columnWidth;
        else if (cell->width.value > 0) need = std::max(need, WidthForShare(cw, cell->width.value));
    }
    widest = Saturate(wide + need);
    return Saturate(tallest + 2 * (int64_t{padding} + border));
}

int32_t ZuSTMLTableRow::GetMinimalWidth(ZuSTMLRenderContext& ctx) {
    // Must precede the loop, which reads percentages that this call may fill in.
    const int64_t fixed = MeasureFixedColumns(ctx);
    int64_t need = 0;
    for (ZuSTMLTableCell* cell : cells)
        if (cell->IsPercent() && cell->width.value > 0)
            need = std::max(need, WidthForShare(cell->GetMinimalWidth(ctx), cell->width.value));
    return Saturate(need + Spacing() + fixed);
}

int32_t ZuSTMLTableRow::GetLineHeight(ZuSTMLRenderContext& ctx) {
    if (HasFixedHeight()) return FixedHeight(ctx);
    int64_t tallest = 0;
    for (ZuSTMLTableCell* cell : cells) tallest = std::max<int64_t>(tallest, cell->GetLineHeight(ctx));
    return Saturate(tallest + 2 * (int64_t{padding} + border));
}

void ZuSTMLTableRow::Paint(ZuSTMLRenderContext& ctx, int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool inverted) {
    inverted = PaintBackground(ctx, x1, y1, x2, y2, inverted, border, borderAlpha);
    const int64_t inset = int64_t{padding} + border;
    // Widths are worked out again for the painted rectangle, since a measuring pass at another
    // width may have replaced them. The + 1 is there because x2 is inclusive.
    AssignColumnWidths(ctx, Saturate(int64_t{x2} - x1 + 1 - Spacing()));
    int64_t x = x1 + inset;
    for (ZuSTMLTableCell* cell : cells) {
        // Columns past the drawer's coordinate range are not painted.
        if (x > INT32_MAX) break;
        // Every cell is given the row's full inner height, whatever its own, which leaves a
        // shorter cell room for its vertical alignment.
        cell->Paint(ctx, static_cast<int32_t>(x), Saturate(y1 + inset), Saturate(x + cell->columnWidth - 1),
                    Saturate(y2 - inset), inverted);
        x += int64_t{cell->columnWidth} + cellSpaces;
    }
}
