#pragma once

#include "gui/layouts/ZuLayout.h"

// A table of rows and columns at the top of the rectangle: column widths from the widest
// single-column cells, row heights from the tallest single-row cells, spare width shared by
// the weighted columns; a control may span columns and rows. Consumes the rows it places and
// hands the rest below them on, as a top side layout does.
class ZuLayoutGrid : public ZuLayout {
public:
    // A row record holds one cell per possible column.
    static constexpr int32_t kMaxColumns = 32;
    // "rows" asks for empty rows at once; a span reaches at most this far down.
    static constexpr int32_t kMaxRowCount = 32767;

    struct Row {
        ZuControl* cells[kMaxColumns] = {};
        int32_t height = 0;
        int32_t ratio = 0;
        bool allPlastic = false;
    };

    // columns is clamped to 1 … 32, rows to 0 … kMaxRowCount.
    ZuLayoutGrid(ZuControl* owner, int32_t columns, int32_t rows);
    ~ZuLayoutGrid() override;

    void LoadFromXml(ZuXMLItem* element) override;
    void LoadItemFromXml(ZuControl* control, ZuXMLItem* element) override;
    void Remove(ZuControl* control) override;
    void Add(ZuControl* control) override;
    ZuRect Arrange(ZuControl* owner, const ZuRect& rect) override;
    void ComputeSize(ZuControl* owner, Accumulators& sizes, SizeComputer& computer) override;
    uint32_t GetPlasticity() override;

    // Throws "Index out of range." for a cell outside the grid.
    void SetCell(int32_t column, int32_t row, ZuControl* control);
    void AddRow();
    void SkipCells(int32_t n);
    void AddRows(int32_t n) { SkipCells(n); }
    void SetSpan(ZuControl* control, int32_t span, bool skip);
    // Clamped to 1 … 32.
    void SetColumnCount(int32_t n);
    // Clamped to 0 … kMaxRowCount.
    void SetRowCount(int32_t n);

    int32_t RowCount() const noexcept { return rows.Count(); }
    const Row& GetRow(int32_t index) const { return *rows[index]; }

    // The spans live in the control's layout item data: hspan low, vspan high.
    static int32_t HSpan(const ZuControl* control) noexcept;
    static int32_t VSpan(const ZuControl* control) noexcept;
    static void SetHSpan(ZuControl* control, int32_t span) noexcept;
    static void SetVSpan(ZuControl* control, int32_t span) noexcept;

    int32_t columnCount;
    int32_t cursorRow = 0;
    int32_t cursorColumn = 0;
    int32_t columnGroupCount = 0;
    bool verticalFill = false;
    ZuList<Row*, 2> rows;

private:
    void AppendRow();
    void AdvanceCursor() noexcept;
    // Steps shared by Arrange and ComputeSize.
    void GroupColumns(int32_t* widths, int32_t* ratios) const noexcept;
    void PlasticRowHeights(const int32_t* widths);
};
