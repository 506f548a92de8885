/*
 * Fills a table of cells through a moving cursor, measures its columns and rows, and gives each
 * cell's control its rectangle. Add, SkipCells and the XML loaders share the cursor, which may
 * point one row past the last; that row is created when it is needed. Arrange measures with
 * current sizes and places the controls, while ComputeSize repeats similar steps with a
 * SizeComputer and adds the result to the accumulators. Both overwrite the height and allPlastic
 * fields of the rows, so these hold only the last pass. Spans are set after a control has its
 * cell, because SetCell resets them.
 */
#include "gui/layouts/ZuLayoutGrid.h"

#include "core/ZuException.h"
#include "gui/control/ZuControl.h"
#include "io/xml/ZuXMLItem.h"

#include <algorithm>
#include <limits>

namespace {

bool Shows(const ZuControl* c) { return c->GetFlag(ZuControlFlag::Visible); }
bool Plastic(const ZuControl* c) { return c->GetFlag(ZuControlFlag::Plastic); }

// Sums are kept in 64 bits and narrowed here, so an oversized extent stops at the 32-bit limit and
// does not wrap.
int32_t Clamp32(int64_t v) noexcept {
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// ratio × free ÷ the weights still to serve; weights of opposite signs may cancel to 0.
int32_t Share(int64_t ratio, int64_t free, int64_t ratioSum) noexcept {
    return ratioSum == 0 ? 0 : Clamp32(ratio * free / ratioSum);
}

// Spans cut to the grid's edge; a span below 1 covers its own cell.
int32_t Cut(int32_t span, int32_t room) noexcept { return std::max(1, std::min(span, room)); }

// Widens the columns c … c + span − 1 until a spanning cell of width need fits: the weighted
// columns by their weights when the width before the first of them falls short, else every
// column by an equal share, the first also taking the remainder. Spacing between the spanned
// columns does not count.
void WidenForSpan(int32_t* widths, const int32_t* ratios, int32_t c, int32_t span, int64_t need) noexcept {
    // Two ways to widen. Widths 20, 0, 0 with weights 0, 1, 3 and need 100 leave 80 for the
    // weighted columns, which become 20 and 60. Unweighted widths 10, 20, 30 with need 70 miss 10:
    // the later two gain 3 each and the first gains 4.
    int64_t sum = 0;
    for (int32_t j = 0; j < span; ++j) {
        sum += widths[c + j];
        if (ratios[c + j] == 0) continue;
        // By now sum includes the first weighted column's own width. If that already reaches need,
        // nothing is widened, and columns further right are not consulted.
        if (sum < need) {
            int64_t ratioSum = 0, fixedWidths = 0;
            for (int32_t k = c; k < c + span; ++k) {
                ratioSum += ratios[k];
                if (ratios[k] == 0) fixedWidths += widths[k];
            }
            // The unweighted columns of the span keep their widths; the weighted ones divide what
            // remains, and the max keeps them from shrinking.
            const int64_t rest = need - fixedWidths;
            for (int32_t k = c; k < c + span; ++k)
                if (ratios[k] != 0) widths[k] = std::max(widths[k], Share(ratios[k], rest, ratioSum));
        }
        return;
    }
    if (sum >= need) return;
    const int64_t missing = need - sum;
    const int32_t extra = Clamp32(missing / span);
    for (int32_t k = c + 1; k < c + span; ++k) widths[k] = Clamp32(int64_t{widths[k]} + extra);
    widths[c] = Clamp32(widths[c] + missing - int64_t{span - 1} * extra);
}

// Returns false and leaves field untouched when the attribute is missing or empty, so callers keep
// the value they had.
bool ReadInteger(ZuXMLItem* element, const char* name, int32_t& field) {
    ZuString value = element->GetAttributeOrEmpty(ZuString(name));
    if (value.IsEmpty()) return false;
    field = static_cast<int32_t>(value.ToInteger());
    return true;
}

[[noreturn]] void OutOfRange() { ZuRaise(ZuException::InvalidArgument, "Index out of range."); }

} // namespace

ZuLayoutGrid::ZuLayoutGrid(ZuControl* owner, int32_t columns, int32_t rowCount)
    : ZuLayout(owner), columnCount(std::clamp(columns, 1, kMaxColumns)) {
    // Rows made here do not move the cursor, so filling starts at the first cell of the first row.
    rowCount = std::clamp(rowCount, 0, kMaxRowCount);
    for (int32_t i = 0; i < rowCount; ++i) AppendRow();
}

// The list holds plain pointers and the grid owns the rows, so they are deleted one by one.
ZuLayoutGrid::~ZuLayoutGrid() {
    for (Row* row : rows) delete row;
    rows.RemoveAll();
    // The base destructor then removes the controls; with no rows left no cell is searched.
}

// The low 16 bits are read back as a signed number: a stored 40000 comes back as -25536. Spans of
// 0 or less are accepted here, and the placing code treats them as 1.
int32_t ZuLayoutGrid::HSpan(const ZuControl* c) noexcept {
    return static_cast<int16_t>(c->layoutItemData & 0xFFFFu);
}
int32_t ZuLayoutGrid::VSpan(const ZuControl* c) noexcept {
    return static_cast<int16_t>(c->layoutItemData >> 16);
}
// Replaces its own half of the word and keeps the other: hspan 3 with vspan 2 is stored as
// 0x00020003.
void ZuLayoutGrid::SetHSpan(ZuControl* c, int32_t span) noexcept {
    c->layoutItemData = (c->layoutItemData & 0xFFFF0000u) | (static_cast<uint32_t>(span) & 0xFFFFu);
}
void ZuLayoutGrid::SetVSpan(ZuControl* c, int32_t span) noexcept {
    c->layoutItemData = (c->layoutItemData & 0xFFFFu) | ((static_cast<uint32_t>(span) & 0xFFFFu) << 16);
}

// Adds an empty row without touching the cursor. The row belongs to the list only once Append has
// succeeded, so it is deleted here if Append throws.
void ZuLayoutGrid::AppendRow() {
    Row* row = new Row();
    try {
        rows.Append(row);
    } catch (...) {
        delete row;
        throw;
    }
}

// May leave cursorRow equal to the row count. No row is created at that point, so filling the last
// cell of a row does not leave an empty row behind.
void ZuLayoutGrid::AdvanceCursor() noexcept {
    if (++cursorColumn >= columnCount) {
        cursorColumn = 0;
        ++cursorRow;
    }
}

// --- Filling ----------------------------------------------------------------------------------

void ZuLayoutGrid::SetCell(int32_t column, int32_t row, ZuControl* control) {
    // All arguments are checked before anything changes, so a failing call leaves the grid as it
    // was.
    if (column < 0 || column >= columnCount || row < 0 || row >= rows.Count() || !control) OutOfRange();
    ZuControl*& cell = rows[row]->cells[column];
    if (cell) {
        // The cell is reused at once: its row stays.
        ZuLayout::Remove(cell);
        cell = nullptr;
    }
    Insert(control);
    // The cell points at the control only after Insert has returned.
    cell = control;
    // The item data may hold another layout's value, since the side layouts keep their "space"
    // there. Both spans therefore start at 1, and a span set before this call is lost.
    SetHSpan(control, 1);
    SetVSpan(control, 1);
}

// Moves the cursor to the start of the new row, even when earlier rows still have free cells.
void ZuLayoutGrid::AddRow() {
    AppendRow();
    cursorRow = rows.Count() - 1;
    cursorColumn = 0;
}

void ZuLayoutGrid::SkipCells(int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        // A row is created only when a cell in it is about to be passed. With 3 columns and the
        // cursor in the last column of the last row, skipping 2 cells creates one row and stops at
        // its column 1.
        if (cursorRow == rows.Count()) AddRow();
        AdvanceCursor();
    }
}

// With skip, the cursor must stand just behind the control, as Add leaves it; the cells the span
// covers then stay empty. A span of 1 or less skips nothing.
void ZuLayoutGrid::SetSpan(ZuControl* control, int32_t span, bool skip) {
    SetHSpan(control, span);
    if (skip) SkipCells(span - 1);
}

void ZuLayoutGrid::Add(ZuControl* control) {
    // A cursor left below the rows (SetRowCount shrank them) fills the row it points at.
    while (cursorRow > rows.Count()) AppendRow();
    // AddRow also puts the column back to 0.
    if (cursorRow == rows.Count()) AddRow();
    SetCell(cursorColumn, cursorRow, control);
    AdvanceCursor();
}

// Releases the control first, then clears the first cell that holds it. A row left without
// controls is deleted and the rows below move up, so row indexes held by a caller may no longer
// fit. A control that no cell holds, such as one whose row SetRowCount dropped, is just released.
void ZuLayoutGrid::Remove(ZuControl* control) {
    ZuLayout::Remove(control);
    for (int32_t r = 0; r < rows.Count(); ++r) {
        Row* row = rows[r];
        for (int32_t c = 0; c < columnCount; ++c) {
            if (row->cells[c] != control) continue;
            row->cells[c] = nullptr;
            bool empty = true;
            for (int32_t k = 0; k < columnCount && empty; ++k) empty = row->cells[k] == nullptr;
            if (empty) {
                rows.RemoveAt(r);
                delete row;
                cursorRow = std::max(0, cursorRow - 1);
            }
            return;
        }
    }
}

// Narrowing the grid removes the controls in the dropped columns, so cells at columnCount and
// beyond are null and appear empty if the grid is widened again.
void ZuLayoutGrid::SetColumnCount(int32_t n) {
    n = std::clamp(n, 1, kMaxColumns);
    for (int32_t r = 0; r < rows.Count(); ++r)
        for (int32_t c = n; c < columnCount; ++c)
            if (ZuControl* control = rows[r]->cells[c]) {
                // Remove may delete the row: start this row again.
                const int32_t before = rows.Count();
                Remove(control);
                if (rows.Count() != before) {
                    --r;
                    break;
                }
            }
    // Assigned only after the loop, because Remove searches columnCount columns and would miss the
    // controls in the dropped ones if the count were already smaller.
    columnCount = n;
    if (cursorColumn >= columnCount) {
        cursorColumn = 0;
        ++cursorRow;
    }
}

// Leaves the cursor where it is, even below the last row; Add later fills the gap with rows.
void ZuLayoutGrid::SetRowCount(int32_t n) {
    n = std::clamp(n, 0, kMaxRowCount);
    while (rows.Count() < n) AppendRow();
    while (rows.Count() > n) {
        // Its controls stay held by the grid, placed by no cell.
        Row* row = rows[rows.Count() - 1];
        rows.RemoveAt(rows.Count() - 1);
        delete row;
    }
}

// --- XML --------------------------------------------------------------------------------------

void ZuLayoutGrid::LoadFromXml(ZuXMLItem* element) {
    if (!element) return;
    ZuLayout::LoadFromXml(element);
    int32_t v = 0;
    if (ReadInteger(element, "columns", v)) SetColumnCount(v);
    if (ReadInteger(element, "rows", v)) SetRowCount(v);
    if (ReadInteger(element, "verticalfill", v)) verticalFill = v != 0;
    // Stored without a range check; GroupColumns ignores values outside 1 … columnCount - 1.
    if (ReadInteger(element, "columnspancount", v)) columnGroupCount = v;
}

// Expects the control to be in its cell already, with the cursor just behind it. In a 4-column
// grid, a control in column 0 with "hspan" 3 moves the cursor from column 1 to column 3.
void ZuLayoutGrid::LoadItemFromXml(ZuControl* control, ZuXMLItem* element) {
    if (!control || !element) return;
    int32_t v = 0;
    if (ReadInteger(element, "hspan", v)) {
        SetHSpan(control, v);
        // The span as stored (16 bits) decides how far the cursor skips.
        const int32_t span = HSpan(control);
        if (span > 1) SkipCells(span - 1);
    }
    // A vertical span skips nothing: the cells below stay ordinary cells that the cursor will
    // reach.
    if (ReadInteger(element, "vspan", v)) SetVSpan(control, v);
}

// --- Measuring and placing --------------------------------------------------------------------

namespace {

int32_t CurrentWidth(const ZuControl* c) { return c->GetEffectiveWidth(); }
int32_t CurrentHeight(const ZuControl* c) { return c->GetEffectiveHeight(); }

// Width of a plastic control for a height, height for a width.
int32_t PlasticWidth(ZuControl* c, int32_t height) { return c->ComputePlasticExtent(1, height); }
int32_t PlasticHeight(ZuControl* c, int32_t width) { return c->ComputePlasticExtent(0, width); }

} // namespace

// Columns k, k + g, k + 2g … form a group. Only a group mixing weighted and unweighted columns
// changes: its weighted columns become fixed at the group's widest width. With g = 2, widths 40,
// 10, 60, 10 and weights 0, 100, 100, 100, column 2 is fixed at 60, column 0 stays 40, and columns
// 1 and 3 keep their weights.
void ZuLayoutGrid::GroupColumns(int32_t* widths, int32_t* ratios) const noexcept {
    const int32_t g = columnGroupCount;
    if (g <= 0 || g >= columnCount) return;
    for (int32_t k = 0; k < g; ++k) {
        bool weighted = false, fixed = false;
        int32_t widest = 0;
        for (int32_t c = k; c < columnCount; c += g) {
            (ratios[c] > 0 ? weighted : fixed) = true;
            widest = std::max(widest, widths[c]);
        }
        if (!weighted || !fixed) continue;
        for (int32_t c = k; c < columnCount; c += g)
            if (ratios[c] > 0) {
                ratios[c] = 0;
                widths[c] = widest;
            }
    }
}

// Needs final column widths, since a plastic height follows from the width. It replaces whatever
// height the row had, a vertical-fill share included. A row with no visible single-row control
// also counts as allPlastic and gets height 0.
void ZuLayoutGrid::PlasticRowHeights(const int32_t* widths) {
    for (Row* row : rows) {
        if (!row->allPlastic) continue;
        int32_t h = 0;
        for (int32_t c = 0; c < columnCount; ++c) {
            ZuControl* q = row->cells[c];
            if (q && Shows(q) && VSpan(q) <= 1 && Plastic(q)) h = std::max(h, PlasticHeight(q, widths[c]));
        }
        row->height = h;
    }
}

ZuRect ZuLayoutGrid::Arrange(ZuControl*, const ZuRect& rect) {
    const int32_t s = GetSpacing();
    int32_t x0 = rect.x1, y0 = rect.y1, x1 = rect.x2, y1 = rect.y2;
    const int32_t rowCount = rows.Count();

    // Rows and columns are measured in one sweep over the rows where nothing comes between
    // (vertical fill changes the row heights first): each control is visited once.
    int32_t widths[kMaxColumns] = {};
    int32_t ratios[kMaxColumns] = {};
    // Set when a spanning cell without a weight is met, so that step 4 can be skipped when there
    // is none.
    bool anyFixedSpan = false;
    // 3. Columns: the single-column cells of one row.
    auto measureColumns = [&](Row* row) {
        for (int32_t c = 0; c < columnCount; ++c) {
            ZuControl* q = row->cells[c];
            if (!q) continue;
            // The span is cut to the columns that remain, so a span of 2 in the last column is
            // measured as a single cell.
            if (std::min(HSpan(q), columnCount - c) >= 2) {
                anyFixedSpan |= q->layoutRatioX == 0;
                continue;
            }
            // The height of such a row will follow from the column widths, so its controls cannot
            // help to decide them.
            if (row->allPlastic) continue;
            // In a mixed row the other controls have settled the height, and the plastic width
            // follows from it. This is why row->height must be final before this runs.
            if (Plastic(q)) widths[c] = std::max(widths[c], PlasticWidth(q, row->height));
            else if (q->layoutRatioX == 0) widths[c] = std::max(widths[c], CurrentWidth(q) + 2 * q->layoutBorderX);
            else ratios[c] = std::max(ratios[c], q->layoutRatioX);
        }
    };

    // 1. Rows.
    bool anyAllPlastic = false;
    for (Row* row : rows) {
        row->allPlastic = true;
        row->height = 0;
        row->ratio = 0;
        for (int32_t c = 0; c < columnCount; ++c) {
            ZuControl* q = row->cells[c];
            if (!q || !Shows(q) || VSpan(q) > 1) continue;
            if (!Plastic(q)) row->allPlastic = false;
            // The border counts on both sides: height 20 with border 3 needs 26.
            row->height = std::max(row->height, CurrentHeight(q) + 2 * q->layoutBorderY);
            row->ratio = std::max(row->ratio, q->layoutRatioY);
        }
        anyAllPlastic |= row->allPlastic;
        if (!verticalFill) measureColumns(row);
    }

    // 2. Vertical fill.
    if (verticalFill) {
        // Rectangle ends are inclusive: 0 … 99 is 100 long.
        int64_t free = static_cast<int64_t>(y1) - y0 + 1;
        int64_t ratioSum = 0;
        int64_t n = 0;
        for (Row* row : rows) {
            // A row with neither height nor weight takes no space and no spacing, because placing
            // skips it too.
            if (row->ratio == 0 && row->height > 0) {
                free -= row->height;
                ++n;
            } else if (row->ratio != 0) {
                ratioSum += row->ratio;
                ++n;
            }
        }
        free -= (n - 1) * s;
        for (Row* row : rows) {
            if (row->ratio == 0) continue;
            // A weighted row gets its share even below its own height.
            row->height = Share(row->ratio, free, ratioSum);
            // Taking each share out of both free and ratioSum passes the rounding on: 100 over
            // weights 1, 1, 1 gives 33, 33 and 34, with nothing left over.
            free -= row->height;
            ratioSum -= row->ratio;
        }
        for (Row* row : rows) measureColumns(row);
    }

    // Columns that nothing measures share the spare width.
    for (int32_t c = 0; c < columnCount; ++c)
        if (widths[c] == 0 && ratios[c] == 0) ratios[c] = 100;

    // 4. Spanning cells with a fixed width.
    for (int32_t c = 0; c < columnCount && anyFixedSpan; ++c)
        for (Row* row : rows) {
            ZuControl* q = row->cells[c];
            if (!q || q->layoutRatioX != 0) continue;
            const int32_t span = std::min(HSpan(q), columnCount - c);
            if (span <= 1) continue;
            const int64_t need =
                Plastic(q) ? PlasticWidth(q, row->height) : CurrentWidth(q) + 2 * static_cast<int64_t>(q->layoutBorderX);
            // Unmeasured columns have weight 100 by now. A span needing 80 over a fixed 30 and an
            // unmeasured column therefore gives the second column 50, which step 6 treats as a
            // minimum.
            WidenForSpan(widths, ratios, c, span, need);
        }

    // 5. Column groups.
    GroupColumns(widths, ratios);

    // 6. Widths.
    {
        int64_t free = (static_cast<int64_t>(x1) - x0 + 1) - int64_t{columnCount - 1} * s;
        int64_t ratioSum = 0;
        for (int32_t c = 0; c < columnCount; ++c) {
            if (ratios[c] == 0) free -= widths[c];
            ratioSum += ratios[c];
        }
        for (int32_t c = 0; c < columnCount; ++c) {
            if (ratios[c] <= 0) continue;
            // A weighted column keeps at least the width that spanning cells gave it. With 100
            // free, weights 1 and 1 and widths 70 and 0, the columns get 70 and 30.
            const int32_t w = std::max(Share(ratios[c], free, ratioSum), widths[c]);
            free -= w;
            ratioSum -= ratios[c];
            widths[c] = w;
        }
    }

    // 7. Rows of plastic controls only, now that the columns have their widths.
    if (anyAllPlastic) PlasticRowHeights(widths);

    // 8. Placing.
    int32_t y = y0;
    for (int32_t r = 0; r < rowCount; ++r) {
        Row* row = rows[r];
        // Rows without height take no spacing either, and their controls are not placed.
        if (row->height <= 0) continue;
        int32_t x = x0;
        for (int32_t c = 0; c < columnCount; ++c) {
            if (ZuControl* q = row->cells[c]) {
                const int32_t hs = Cut(HSpan(q), columnCount - c);
                const int32_t vs = Cut(VSpan(q), rowCount - r);
                // A spanning cell also covers the spacing between its columns: widths 40 and 60
                // with spacing 5 give 105, or 0 … 104 when x is 0.
                int64_t w = int64_t{hs - 1} * s;
                for (int32_t k = c; k < c + hs; ++k) w += widths[k];
                int64_t h = int64_t{vs - 1} * s;
                for (int32_t k = r; k < r + vs; ++k) h += rows[k]->height;
                q->PlaceInCell(ZuRect(x, y, Clamp32(x + w - 1), Clamp32(y + h - 1)));
            }
            x = Clamp32(int64_t{x} + widths[c] + s);
        }
        y = Clamp32(int64_t{y} + row->height + s);
    }
    // y is already past the last placed row and its spacing. If no row was placed, the whole
    // rectangle is handed on.
    return ZuRect(x0, y, x1, y1);
}

// Estimates the extent before any rectangle is known, so row weights and vertical fill play no
// part.
void ZuLayoutGrid::ComputeSize(ZuControl*, Accumulators& a, SizeComputer& computer) {
    const int32_t s = GetSpacing();

    // 1. Rows.
    for (Row* row : rows) {
        row->allPlastic = true;
        row->height = 0;
        for (int32_t c = 0; c < columnCount; ++c) {
            ZuControl* q = row->cells[c];
            if (!q || !Shows(q) || VSpan(q) > 1) continue;
            row->height = std::max(row->height, computer.GetHeight(q));
            if (!Plastic(q)) row->allPlastic = false;
        }
    }

    // 2. Columns.
    int32_t widths[kMaxColumns];
    int32_t ratios[kMaxColumns];
    int32_t counted = 0;
    bool anyAllPlastic = false;
    for (Row* row : rows) anyAllPlastic |= row->allPlastic;
    for (int32_t c = 0; c < columnCount; ++c) {
        int32_t w = 0, r = 0;
        for (Row* row : rows) {
            ZuControl* q = row->cells[c];
            if (row->allPlastic || !q || !Shows(q)) continue;
            // Spanning controls count as well, but rows of plastic controls do not: a grid holding
            // nothing else leaves the accumulators unchanged.
            ++counted;
            if (std::min(HSpan(q), columnCount - c) >= 2) continue;
            if (Plastic(q)) {
                w = std::max(w, PlasticWidth(q, row->height));
            } else {
                // Unlike in Arrange, a weighted control also reports its width here, which step 5
                // needs to size the weighted columns.
                w = std::max(w, computer.GetWidth(q));
                r = std::max(r, q->layoutRatioX);
            }
        }
        widths[c] = w;
        ratios[c] = r;
    }

    // 3. Nothing measured: the grid adds nothing.
    if (counted == 0) return;

    // 4. Spanning cells, whatever their weight.
    for (int32_t c = 0; c < columnCount; ++c)
        for (Row* row : rows) {
            ZuControl* q = row->cells[c];
            if (row->allPlastic || !q || !Shows(q)) continue;
            const int32_t span = std::min(HSpan(q), columnCount - c);
            if (span <= 1) continue;
            const int64_t need = computer.GetWidth(q);
            WidenForSpan(widths, ratios, c, span, need);
        }

    // 5. Weighted columns keep their proportions.
    {
        int64_t ratioSum = 0;
        for (int32_t c = 0; c < columnCount; ++c) ratioSum += ratios[c];
        if (ratioSum != 0) {
            // m is the smallest total at which each weighted column's share covers its width, up
            // to rounding. Widths 30 and 50 with weights 1 and 3 give max(120, 66) = 120, so the
            // columns become 30 and 90.
            int64_t m = 0;
            for (int32_t c = 0; c < columnCount; ++c)
                if (ratios[c] > 0) m = std::max(m, int64_t{widths[c]} * ratioSum / ratios[c]);
            for (int32_t c = 0; c < columnCount; ++c)
                if (ratios[c] > 0) widths[c] = Clamp32(m * ratios[c] / ratioSum);
        }
    }

    // 6. Rows of plastic controls only.
    if (anyAllPlastic) PlasticRowHeights(widths);

    // 7. Column groups.
    GroupColumns(widths, ratios);

    // 8. The table's extent.
    int64_t width = int64_t{columnCount - 1} * s;
    for (int32_t c = 0; c < columnCount; ++c) width += widths[c];
    int64_t height = 0;
    bool anyRow = false;
    for (Row* row : rows)
        if (row->height > 0) {
            // Each row brings one spacing; the one after the last row is taken off below.
            height += row->height + s;
            anyRow = true;
        }
    if (anyRow) height -= s;
    height = std::max<int64_t>(0, height);

    // 9. Consumed as a top strip.
    const int32_t t = Clamp32(height + s);
    // Must be computed before innerHeight is reduced. With height 50, spacing 5 and innerHeight
    // 52, t is 55 and f is 3, so trailingTop becomes 3 and innerHeight 0.
    const int32_t f = Clamp32(int64_t{t} - a.innerHeight);
    a.consumedHeight = Clamp32(int64_t{a.consumedHeight} + t);
    a.innerHeight = std::max(0, Clamp32(int64_t{a.innerHeight} - t));
    a.trailingTop = std::clamp(f, 0, s);
    a.trailingLeft = a.trailingRight = 0;
    // Width is shared with the content below the grid, so the larger need wins; heights add up.
    a.innerWidth = std::max(a.innerWidth, Clamp32(width));
}

// Bit 1 can come from a visible control with a positive X weight, bit 2 from one with a positive Y
// weight under vertical fill. Once a bit is set, no further control is asked for it.
uint32_t ZuLayoutGrid::GetPlasticity() {
    uint32_t bits = 0;
    for (Row* row : rows)
        for (int32_t c = 0; c < columnCount; ++c) {
            ZuControl* q = row->cells[c];
            if (!q || !Shows(q)) continue;
            const bool wantsX = q->layoutRatioX > 0 && !(bits & 1);
            const bool wantsY = verticalFill && q->layoutRatioY > 0 && !(bits & 2);
            if (!wantsX && !wantsY) continue;
            uint32_t own = 0;
            q->GetPlasticity(own);
            if (wantsX && (own & 1)) bits |= 1;
            if (wantsY && (own & 2)) bits |= 2;
        }
    return bits;
}
