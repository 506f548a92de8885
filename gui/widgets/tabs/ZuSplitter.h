#pragma once

#include "gui/widgets/ZuContentControls.h"

#include <cstdint>
#include <vector>

// A panel divided into columns × rows of cells with draggable separators between them; each
// cell holds at most one child, which the splitter places itself. Column widths and row
// heights start as weights from the cell controls' layout ratios, become pixels at the first
// placement and follow the drags; they are kept in the window state.
class ZuSplitter : public ZuPanel {
public:
    struct Cell {
        int32_t minimalWidth = 0;
        int32_t minimalHeight = 0;
        ZuControl* control = nullptr;
    };
    struct SizeEntry {
        double size;
        int32_t minimal;
    };
    // Style metrics: the height of a separator between rows, the width of one between columns.
    enum : int32_t { kRowSeparatorSize = 23, kColumnSeparatorSize = 24 };
    // SetGrid keeps each count in 1 … kMaxCount.
    static constexpr int32_t kMaxCount = 256;

    // The XML form has no background.
    ZuSplitter(ZuControl* parent, const ZuString& name) : ZuSplitter(parent, name, false) {}
    ZuSplitter(ZuControl* parent, const ZuString& name, bool background);
    ~ZuSplitter() override;

    void LoadFromXml(ZuXMLItem* element) override;
    void GetContentSize(int32_t& width, int32_t& height) override;
    void GetPlasticity(uint32_t& bits) override;
    void UpdatePlacement() override;
    void PaintContent(ZuDrawer* drawer) override;
    void GetHelp(ZuXMLItem* help) override;
    bool HasOwnHelp() override;
    bool OnEvent(ZuSystemEvent& event) override;
    int32_t GetCursor(int32_t x, int32_t y, ZuCursor*& custom) override;
    bool SaveState(ZuXMLItem* state) override;
    void LoadState(ZuXMLItem* state) override;

    void SetGrid(int32_t columnCount, int32_t rowCount);
    // The cell table alone; cells inside both sizes keep their contents, new ones are empty. With
    // keep, controls of dropped cells stay in the cells layout (the caller places them again).
    void ResizeCells(int32_t columnCount, int32_t rowCount, bool keep);
    // A control that is not a child of the splitter is refused; out of the grid is ignored.
    void SetCell(int32_t column, int32_t row, ZuControl* control);
    Cell* GetCell(int32_t column, int32_t row) noexcept;
    // Own coordinates; -1 for no separator.
    void HitTestSeparators(int32_t x, int32_t y, int32_t& column, int32_t& row, bool remember);
    static void MoveSeparator(int32_t position, int32_t index, int32_t separatorSize, std::vector<SizeEntry>& list);
    static void DistributeSizes(int32_t total, std::vector<SizeEntry>& list);
    void ComputeMinimalCellSizes();

    int32_t ColumnCount() const noexcept { return static_cast<int32_t>(columns.size()); }
    int32_t RowCount() const noexcept { return static_cast<int32_t>(rows.size()); }

    // cells[row][column].
    std::vector<std::vector<Cell>> cells;
    std::vector<SizeEntry> rows;
    std::vector<SizeEntry> columns;
    int32_t draggedColumn = -1;
    int32_t draggedRow = -1;
    int32_t grabX = 0;
    int32_t grabY = 0;

private:
    class Cells;
    int32_t Metric(int32_t index) const;
    // Whether some cell still shows the control.
    bool InSomeCell(const ZuControl* control) const noexcept;
    void Release(ZuControl* control);
    // The child leaves: every cell showing it is emptied.
    void Forget(ZuControl* control) noexcept;
    Cells* cellsLayout_;
};
