/*
 * Divides a panel into a grid of cells with draggable separators between them. SetGrid sizes the
 * cell table and the row and column lists together, and SetCell puts child controls into it.
 * UpdatePlacement fits the sizes to the client area with DistributeSizes and places the children;
 * dragging changes two neighboring sizes through MoveSeparator and asks for a new layout.
 * Placement, hit testing, dragging and painting all use the same truncated sizes, which keeps the
 * separators in the gaps between cells.
 */
#include "gui/widgets/tabs/ZuSplitter.h"

#include "core/ZuException.h"
#include "core/ZuScopedAccess.h"
#include "gui/control/ZuStyle.h"
#include "gui/layouts/ZuLayout.h"
#include "io/xml/ZuXMLItem.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t R = ZuSynchronizationObject::kShared;
constexpr uint32_t W = ZuSynchronizationObject::kExclusive;

// Cuts toward zero and saturates: a double outside the int32_t range has no defined conversion,
// and NaN becomes 0.
int32_t Trunc(double v) noexcept {
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(v);
}

ZuString NumberedName(const char* stem, int32_t index) {
    ZuString name(stem);
    name += ZuString::FromInt(index);
    return name;
}

} // namespace

// Holds the cell controls so that a child's destruction reaches the splitter (it arranges
// nothing: the splitter places its cells itself).
class ZuSplitter::Cells : public ZuLayout {
public:
    explicit Cells(ZuSplitter* owner) : ZuLayout(owner), owner_(owner) {}
    void Detach(ZuControl* control) override {
        // Clears the cells first, so no cell still points at the control when the base class lets
        // go of it.
        owner_->Forget(control);
        ZuLayout::Detach(control);
    }

private:
    ZuSplitter* owner_;
};

ZuSplitter::ZuSplitter(ZuControl* parent, const ZuString& name, bool background) : ZuPanel(parent, name, true) {
    SetControlType(background ? ZuControlType::Control : ZuControlType::NoBackground);
    SetFlag(ZuControlFlag::ShowsHighlight, true);
    SetFlag(ZuControlFlag::HelpContainer, true);
    ApplyDefaultSize();
    minimalWidth = minimalHeight = 0;
    cellsLayout_ = new Cells(this);
}

ZuSplitter::~ZuSplitter() = default;

// Without a style separators have size 0: the cells touch and no separator can be hit.
int32_t ZuSplitter::Metric(int32_t index) const {
    ZuStyle* style = GetStyle();
    return style ? style->GetStdSize(index) : 0;
}

// Takes column before row, while the table is stored as cells[row][column]. Gives null outside the
// grid, which SetCell relies on as its range check.
ZuSplitter::Cell* ZuSplitter::GetCell(int32_t column, int32_t row) noexcept {
    if (row < 0 || row >= static_cast<int32_t>(cells.size())) return nullptr;
    if (column < 0 || column >= static_cast<int32_t>(cells[row].size())) return nullptr;
    return &cells[row][column];
}

bool ZuSplitter::InSomeCell(const ZuControl* control) const noexcept {
    for (const auto& row : cells)
        for (const Cell& cell : row)
            if (cell.control == control) return true;
    return false;
}

// One control may stand in several cells, so it leaves the layout only when no cell holds it any
// more. Callers must overwrite or remove the cell before calling this; otherwise the control is
// still found and stays.
void ZuSplitter::Release(ZuControl* control) {
    if (!control || InSomeCell(control)) return;
    if (control->holdingLayout == cellsLayout_) cellsLayout_->Remove(control);
}

// Visits the whole table without stopping at the first match, since a control may fill several
// cells. An emptied cell falls back to the minimum of 1.
void ZuSplitter::Forget(ZuControl* control) noexcept {
    for (auto& row : cells)
        for (Cell& cell : row)
            if (cell.control == control) {
                cell.control = nullptr;
                cell.minimalWidth = cell.minimalHeight = 1;
            }
}

// Keeps the table and both lists at matching counts, which the other methods rely on when
// indexing. Existing entries keep their sizes and new ones start at 100, a proportion that the
// next placement scales to pixels.
void ZuSplitter::SetGrid(int32_t columnCount, int32_t rowCount) {
    ZuScopedAccess access(WindowLock(), W);
    // Counts from a description are not trusted: a negative or huge one would size the table.
    const int32_t C = std::clamp(columnCount, 1, kMaxCount), Rn = std::clamp(rowCount, 1, kMaxCount);
    ResizeCells(C, Rn, false);
    if (static_cast<int32_t>(rows.size()) < Rn) rows.resize(static_cast<size_t>(Rn), SizeEntry{100.0, 1});
    else rows.resize(static_cast<size_t>(Rn));
    if (static_cast<int32_t>(columns.size()) < C) columns.resize(static_cast<size_t>(C), SizeEntry{100.0, 1});
    else columns.resize(static_cast<size_t>(C));
    // Before the first layout of the root a request would be premature; the sizes are picked up
    // when placement runs.
    if (root->GetFlag(ZuControlFlag::LaidOut)) Relayout();
}

void ZuSplitter::ResizeCells(int32_t columnCount, int32_t rowCount, bool keep) {
    ZuScopedAccess access(WindowLock(), W);
    const int32_t C = std::max(columnCount, 0), Rn = std::max(rowCount, 0);
    // Looking at the first row is enough, because all rows are resized to the same length.
    if (static_cast<int32_t>(cells.size()) == Rn && (cells.empty() || static_cast<int32_t>(cells[0].size()) == C)) return;
    // The controls are collected before the table shrinks and released after it, so that Release
    // searches only the cells that remain. With keep set they stay in the layout although no cell
    // holds them.
    std::vector<ZuControl*> dropped;
    for (int32_t r = 0; r < static_cast<int32_t>(cells.size()); ++r)
        for (int32_t c = 0; c < static_cast<int32_t>(cells[r].size()); ++c)
            if ((r >= Rn || c >= C) && cells[r][c].control) dropped.push_back(cells[r][c].control);
    cells.resize(static_cast<size_t>(Rn));
    for (auto& row : cells) row.resize(static_cast<size_t>(C));
    if (!keep)
        for (ZuControl* control : dropped) Release(control);
}

// Accepts only direct children of the splitter, and null to empty the cell; a position outside the
// grid is ignored.
void ZuSplitter::SetCell(int32_t column, int32_t row, ZuControl* control) {
    ZuScopedAccess access(WindowLock(), W);
    Cell* cell = GetCell(column, row);
    if (!cell || (control && control->parent != this)) return;
    ZuControl* old = cell->control;
    // Must precede Release, which would otherwise still find the old control in this cell.
    cell->control = control;
    if (old && old != control) Release(old);
    if (!control) {
        cell->minimalWidth = cell->minimalHeight = 1;
        return;
    }
    // A control held by another layout is taken out of it first, so that it is not held by two
    // layouts.
    if (control->holdingLayout != cellsLayout_) {
        if (control->holdingLayout) control->holdingLayout->Remove(control);
        cellsLayout_->Insert(control);
    }
    control->ComputeMinimalSizeTree();
    cell->minimalWidth = control->minimalWidth;
    cell->minimalHeight = control->minimalHeight;
    // The ratios replace the size of the whole column and row, so the last control set in a column
    // decides its share. They are proportions until DistributeSizes scales them.
    columns[static_cast<size_t>(column)].size = control->layoutRatioX;
    rows[static_cast<size_t>(row)].size = control->layoutRatioY;
}

// Starts again from 1 each time, so a minimum can also shrink. A row takes its tallest cell plus
// 1: minimal heights 20 and 35 give 36.
void ZuSplitter::ComputeMinimalCellSizes() {
    ZuScopedAccess access(WindowLock(), W);
    for (auto& entry : rows) entry.minimal = 1;
    for (auto& entry : columns) entry.minimal = 1;
    for (size_t r = 0; r < cells.size(); ++r)
        for (size_t c = 0; c < cells[r].size(); ++c) {
            rows[r].minimal = std::max(rows[r].minimal, 1 + cells[r][c].minimalHeight);
            columns[c].minimal = std::max(columns[c].minimal, 1 + cells[r][c].minimalWidth);
        }
}

void ZuSplitter::GetContentSize(int32_t& width, int32_t& height) {
    // Called before the shared access is taken, because it asks for exclusive access itself.
    ComputeMinimalCellSizes();
    ZuScopedAccess access(WindowLock(), R);
    // Summed in 64 bits, so many large minima cannot overflow before the clamp. Columns of 50 and
    // 80 with a separator of 4 give 134.
    int64_t w = static_cast<int64_t>(Metric(kColumnSeparatorSize)) * (ColumnCount() - 1);
    int64_t h = static_cast<int64_t>(Metric(kRowSeparatorSize)) * (RowCount() - 1);
    for (const auto& entry : columns) w += entry.minimal;
    for (const auto& entry : rows) h += entry.minimal;
    width = static_cast<int32_t>(std::clamp<int64_t>(w, 0, INT32_MAX));
    height = static_cast<int32_t>(std::clamp<int64_t>(h, 0, INT32_MAX));
}

// Bit 1 stands for the horizontal and bit 2 for the vertical direction. One visible control with a
// positive ratio is enough to set a bit; a grid without any gives 0.
void ZuSplitter::GetPlasticity(uint32_t& bits) {
    ZuScopedAccess access(WindowLock(), R);
    bits = 0;
    for (const auto& row : cells)
        for (const Cell& cell : row) {
            if (!cell.control || !cell.control->GetFlag(ZuControlFlag::Visible)) continue;
            if (cell.control->layoutRatioX > 0) bits |= 1;
            if (cell.control->layoutRatioY > 0) bits |= 2;
        }
}

// First scales all sizes to fill the total, then lifts entries below their minimum at the cost of
// the others. Sizes 100 and 100 over 600 become 300 each. Sizes 100 and 200 over 300 with minima
// 150 and 50 lack 50 pixels, which the second entry gives up: 150 and 150.
void ZuSplitter::DistributeSizes(int32_t total, std::vector<SizeEntry>& list) {
    const double T = total < 0 ? 0.0 : total;
    double S = 0.0;
    // Counting each size as at least 1 keeps the divisor above zero for any list with entries,
    // even when all ratios are 0.
    for (const auto& entry : list) S += std::max(entry.size, 1.0);
    if (T != S && S > 0.0)
        for (auto& entry : list) entry.size = std::min(std::max(entry.size * T / S, 1.0), std::max(T, 1.0));
    int64_t deficit = 0, surplus = 0;
    for (const auto& entry : list) {
        const int64_t diff = Trunc(entry.size - entry.minimal);
        if (diff < 0) deficit -= diff;
        else surplus += diff;
    }
    // If the spare pixels cannot cover the shortage, the scaled sizes stay and some entries remain
    // under their minimum.
    if (deficit == 0 || surplus < deficit) return;
    int64_t missing = deficit;
    for (auto& entry : list) {
        const int64_t diff = Trunc(entry.size - entry.minimal);
        if (diff < 0) {
            entry.size = entry.minimal;
        } else {
            // Spare pixels are taken in list order, so earlier entries give first and later ones
            // only what is still missing.
            const int64_t g = std::min(diff, missing);
            entry.size -= static_cast<double>(g);
            missing -= g;
        }
    }
}

// The base class runs first, and only then is the client rectangle read.
void ZuSplitter::UpdatePlacement() {
    ZuPanel::UpdatePlacement();
    ComputeMinimalCellSizes();
    ZuScopedAccess access(WindowLock(), W);
    const ZuRect client = clientRect;
    const int32_t vs = Metric(kColumnSeparatorSize), hs = Metric(kRowSeparatorSize);
    DistributeSizes(client.x2 - client.x1 + 1 - (ColumnCount() - 1) * vs, columns);
    DistributeSizes(client.y2 - client.y1 + 1 - (RowCount() - 1) * hs, rows);
    int32_t x = 0;
    for (int32_t c = 0; c < ColumnCount(); ++c) {
        // Fractions are dropped for placement but stay in the list. Three columns sharing 100
        // pixels hold 33.33 each and are placed 33 wide, leaving one pixel free at the end.
        const int32_t w = Trunc(columns[static_cast<size_t>(c)].size);
        int32_t y = 0;
        for (int32_t r = 0; r < RowCount(); ++r) {
            const int32_t h = Trunc(rows[static_cast<size_t>(r)].size);
            if (ZuControl* control = cells[static_cast<size_t>(r)][static_cast<size_t>(c)].control)
                control->PlaceInCell(ZuRect(client.x1 + x, client.y1 + y, client.x1 + x + w - 1, client.y1 + y + h - 1));
            y += h + hs;
        }
        x += w + vs;
    }
}

// Column and row are searched independently, so a crossing reports both; -1 means none. With a
// first column of 100, a separator of 4 and the client starting at 0, x from 100 to 103 hits
// column 0. The last column and row have no separator after them.
void ZuSplitter::HitTestSeparators(int32_t x, int32_t y, int32_t& column, int32_t& row, bool remember) {
    ZuScopedAccess access(WindowLock(), R);
    column = row = -1;
    const ZuRect client = clientRect;
    if (x < client.x1 || x > client.x2 || y < client.y1 || y > client.y2) return;
    const int32_t vs = Metric(kColumnSeparatorSize), hs = Metric(kRowSeparatorSize);
    int64_t start = client.x1;
    for (int32_t i = 0; i + 1 < ColumnCount(); ++i) {
        start += Trunc(columns[static_cast<size_t>(i)].size);
        if (x >= start && x < start + vs) {
            column = i;
            // At x = 102 in that case the offset is 2. It is stored only for a press; a hover must
            // not disturb a drag's offset.
            if (remember) grabX = static_cast<int32_t>(x - start);
            break;
        }
        start += vs;
    }
    start = client.y1;
    for (int32_t i = 0; i + 1 < RowCount(); ++i) {
        start += Trunc(rows[static_cast<size_t>(i)].size);
        if (y >= start && y < start + hs) {
            row = i;
            if (remember) grabY = static_cast<int32_t>(y - start);
            break;
        }
        start += hs;
    }
}

// Moves the border between two neighbors and leaves their sum alone, so the other entries keep
// their place. With sizes 100 and 200, index 0 and position 150, the result is 150 and 150. If the
// right minimum is 180, the left side stops at 120.
void ZuSplitter::MoveSeparator(int32_t position, int32_t index, int32_t separatorSize, std::vector<SizeEntry>& list) {
    if (index < 0 || index + 1 >= static_cast<int32_t>(list.size())) return;
    int64_t a = position;
    // Turns the position in the client area into the wanted size of the left entry, by taking off
    // the earlier entries and their separators.
    for (int32_t k = 0; k < index; ++k) a = a - separatorSize - Trunc(list[static_cast<size_t>(k)].size);
    SizeEntry& left = list[static_cast<size_t>(index)];
    SizeEntry& right = list[static_cast<size_t>(index) + 1];
    const int64_t b = Trunc(left.size + right.size);
    // The left minimum is applied last, so it wins when the pair is too small for both.
    const int64_t size = std::max<int64_t>(left.minimal, std::min<int64_t>(b - right.minimal, a));
    left.size = static_cast<double>(size);
    right.size = static_cast<double>(b - size);
}

bool ZuSplitter::OnEvent(ZuSystemEvent& event) {
    const int32_t x = event.x - windowOriginX, y = event.y - windowOriginY;
    switch (event.kind) {
    case ZuSystemEvent::LeftPress: {
        int32_t column = -1, row = -1;
        HitTestSeparators(x, y, column, row, true);
        if (column >= 0 || row >= 0) {
            {
                ZuScopedAccess access(WindowLock(), W);
                // At a crossing both are set, and the drag then resizes columns and rows together.
                draggedColumn = column;
                draggedRow = row;
            }
            Invalidate();
        }
        return true;
    }
    case ZuSystemEvent::LeftRelease:
        {
            ZuScopedAccess access(WindowLock(), W);
            draggedColumn = draggedRow = -1;
        }
        Invalidate();
        return true;
    case ZuSystemEvent::Move: {
        // Without the button held, a move is left to the panel.
        if (!GetFlag(ZuControlFlag::LeftPressed)) return ZuPanel::OnEvent(event);
        bool moved = false;
        {
            ZuScopedAccess access(WindowLock(), W);
            if (draggedColumn >= 0) {
                // Subtracting the grab offset keeps the separator under the pixel where it was
                // taken: x = 152 with offset 2 gives position 150, not a jump to 152.
                MoveSeparator(x - grabX - clientRect.x1, draggedColumn, Metric(kColumnSeparatorSize), columns);
                moved = true;
            }
            if (draggedRow >= 0) {
                MoveSeparator(y - grabY - clientRect.y1, draggedRow, Metric(kRowSeparatorSize), rows);
                moved = true;
            }
        }
        // Asked for after the lock scope ends; the new layout then places the children by the
        // changed sizes.
        if (moved) Relayout();
        return true;
    }
    default:
        return ZuPanel::OnEvent(event);
    }
}

int32_t ZuSplitter::GetCursor(int32_t x, int32_t y, ZuCursor*& custom) {
    // A running drag takes precedence over the hit test, so the cursor stays even when a minimum
    // holds the separator back from the pointer.
    int32_t column = draggedColumn, row = draggedRow;
    if (column < 0 && row < 0) HitTestSeparators(x, y, column, row, false);
    if (column >= 0 && row >= 0) return ZuStdCursor::Size;
    if (column >= 0) return ZuStdCursor::ArrowLR;
    if (row >= 0) return ZuStdCursor::ArrowUD;
    return ZuPanel::GetCursor(x, y, custom);
}

void ZuSplitter::PaintContent(ZuDrawer* drawer) {
    if (!drawer) return;
    ZuScopedAccess access(WindowLock(), R);
    ZuStyle* style = GetStyle();
    if (!style) return;
    const ZuRect client = clientRect;
    const int32_t vs = Metric(kColumnSeparatorSize), hs = Metric(kRowSeparatorSize);
    // Repeats the sums of UpdatePlacement, so each separator is drawn exactly in its gap.
    int32_t x = client.x1;
    for (int32_t i = 0; i + 1 < ColumnCount(); ++i) {
        x += Trunc(columns[static_cast<size_t>(i)].size);
        style->DrawSplitter(this, drawer, x, client.y1, x + vs - 1, client.y2, 2, i == draggedColumn);
        x += vs;
    }
    int32_t y = client.y1;
    for (int32_t i = 0; i + 1 < RowCount(); ++i) {
        y += Trunc(rows[static_cast<size_t>(i)].size);
        style->DrawSplitter(this, drawer, client.x1, y, client.x2, y + hs - 1, 1, i == draggedRow);
        y += hs;
    }
}

void ZuSplitter::LoadFromXml(ZuXMLItem* element) {
    // Taken before the base class loads, so that only children added by this element go into the
    // cells.
    const int32_t before = ChildCount();
    ZuPanel::LoadFromXml(element);
    if (!element) return;
    ZuScopedAccess access(WindowLock(), W);
    const ZuString background("background");
    if (element->HasAttribute(background))
        SetControlType(element->GetAttributeOrEmpty(background).ToInteger() != 0 ? ZuControlType::Control
                                                                                : ZuControlType::NoBackground);
    // A missing count means 1. The clamp only makes the narrowing to 32 bits well defined; SetGrid
    // applies the real limits.
    auto count = [element](const char* name) {
        const int64_t v = element->GetAttribute(ZuString(name), ZuString("1")).ToInteger();
        return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
    };
    SetGrid(count("columns"), count("rows"));
    // Fills row by row: three new children in a 2 by 2 grid land at column 0 and 1 of row 0, then
    // column 0 of row 1. Children beyond the number of cells are given no cell.
    int32_t next = before;
    for (int32_t r = 0; r < RowCount() && next < ChildCount(); ++r)
        for (int32_t c = 0; c < ColumnCount() && next < ChildCount(); ++c) SetCell(c, r, Child(next++));
}

bool ZuSplitter::SaveState(ZuXMLItem* state) {
    ZuScopedAccess access(WindowLock(), R);
    ZuPanel::SaveState(state);
    if (!state) return false;
    // LoadState must use the same names, "row0" for rows but "columns0" for columns; changing
    // either stem orphans saved states.
    for (int32_t i = 0; i < RowCount(); ++i)
        state->SetAttributeDouble(NumberedName("row", i), rows[static_cast<size_t>(i)].size);
    for (int32_t j = 0; j < ColumnCount(); ++j)
        state->SetAttributeDouble(NumberedName("columns", j), columns[static_cast<size_t>(j)].size);
    return true;
}

// The grid must have its counts before this runs, since only existing rows and columns are read.
// Saved pixels act as proportions afterwards: 100 and 300 restored into 800 available pixels
// become 200 and 600 at the next placement, if the minima allow it.
void ZuSplitter::LoadState(ZuXMLItem* state) {
    ZuPanel::LoadState(state);
    if (!state) return;
    ZuScopedAccess access(WindowLock(), W);
    // A size that is not a finite positive number is no size: it keeps the current one.
    auto read = [state](const ZuString& name, SizeEntry& entry) {
        if (!state->HasAttribute(name)) return;
        const double v = state->GetAttributeOrEmpty(name).ToDouble();
        if (std::isfinite(v) && v > 0.0) entry.size = v;
    };
    for (int32_t i = 0; i < RowCount(); ++i) read(NumberedName("row", i), rows[static_cast<size_t>(i)]);
    for (int32_t j = 0; j < ColumnCount(); ++j) read(NumberedName("columns", j), columns[static_cast<size_t>(j)]);
}

bool ZuSplitter::HasOwnHelp() { return true; }

void ZuSplitter::GetHelp(ZuXMLItem* help) {
    ZuPanel::GetHelp(help);
    if (!help) return;
    help->SetAttribute(ZuString("controlname"), ZuTranslate(ZuString("Splitter")));
    help->SetAttribute(ZuString("control"),
                       ZuTranslate(ZuString("Splitter is typically used to subdivide an area between multiple "
                                            "editors. ")));
    // Each entry becomes one controlitem child, in this order, so another hint needs only another
    // entry here.
    const char* lines[] = {"<control>Drag a separator</control> to resize a row or column.",
                           "<control>Drag a crossing of two separators</control> to resize all affected rows and "
                           "columns."};
    for (const char* line : lines) {
        auto* item = new ZuXMLItem(ZuString("controlitem"));
        item->SetText(ZuTranslate(ZuString(line)));
        help->AppendChild(item);
    }
}
