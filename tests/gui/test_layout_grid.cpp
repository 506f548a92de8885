// The grid layout: column widths, weights, spans, column groups, vertical fill, the cursor,
// removal and the bounds on its columns and rows.

#include "support/GuiTestDoubles.h"

#include "ZuExceptionTestSupport.h"
#include "gui/layouts/ZuLayoutGrid.h"
#include "io/xml/ZuXMLItem.h"

#include <vector>

using namespace ZuGuiTest;

namespace {

class Grid : public GuiFixture {
protected:
    ZuControl* Child(int32_t w, int32_t h, int32_t ratioX = 0, int32_t ratioY = 0) {
        auto* c = new ZuControl(&owner, ZuString());
        c->sizex = w;
        c->sizey = h;
        c->layoutRatioX = ratioX;
        c->layoutRatioY = ratioY;
        return c;
    }
    // Spacing s = the style's 0 plus the layout space.
    ZuLayoutGrid* MakeGrid(int32_t columns, int32_t s) {
        auto* grid = new ZuLayoutGrid(&owner, columns, 0);
        grid->layoutSpace = s;
        return grid;
    }
    static void LoadItem(ZuLayoutGrid* grid, ZuControl* c, const char* name, const char* value) {
        ZuXMLItem element(ZuString("control"));
        element.SetAttribute(ZuString(name), ZuString(value));
        grid->LoadItemFromXml(c, &element);
    }
    ZuControl owner{nullptr, ZuString("owner")};
};

} // namespace

TEST_F(Grid, LabelsTakeTheWidestLabelAndWeightedEditsTheRest) {
    ZuLayoutGrid* grid = MakeGrid(2, 4);
    std::vector<ZuControl*> labels, edits;
    for (int32_t w : {30, 50, 40, 20}) {
        labels.push_back(Child(w, 12));
        edits.push_back(Child(80, 16, 1));
        grid->Add(labels.back());
        grid->Add(edits.back());
    }
    const ZuRect rest = grid->Arrange(&owner, ZuRect(10, 0, 309, 499));
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(edits[i]->posx, 10 + 50 + 4) << i;
        EXPECT_EQ(edits[i]->sizex, 300 - 50 - 4) << i;
        EXPECT_EQ(edits[i]->posy, i * (16 + 4)) << i;
        // Labels sit at the left of their cell (placement bit 1), centred vertically.
        EXPECT_EQ(labels[i]->posx, 10) << i;
        EXPECT_EQ(labels[i]->posy, i * 20 + 2) << i;
    }
    EXPECT_EQ(rest, ZuRect(10, 4 * 20, 309, 499));
}

TEST_F(Grid, AColumnThatNothingMeasuresTakesWeight100) {
    ZuLayoutGrid* grid = MakeGrid(2, 0);
    ZuControl* wide = Child(10, 10, 1);
    grid->Add(wide);
    LoadItem(grid, wide, "hspan", "2");
    ZuControl* right = Child(10, 10, 1);
    grid->SkipCells(1);
    grid->Add(right);
    ASSERT_EQ(grid->GetRow(1).cells[1], right);
    grid->Arrange(&owner, ZuRect(0, 0, 1009, 99));
    // 100/101 of 1010 for the spanned column, the rest for the weight-1 column.
    EXPECT_EQ(right->posx, 1000);
    EXPECT_EQ(right->sizex, 10);
    EXPECT_EQ(wide->sizex, 1010);
}

TEST_F(Grid, ASpanWiderThanTheGridCoversItAndTheCursorStillSkips) {
    ZuLayoutGrid* grid = MakeGrid(2, 4);
    ZuControl* span = Child(30, 10, 1);
    grid->Add(span);
    LoadItem(grid, span, "hspan", "3");
    ZuControl* next = Child(30, 10);
    grid->Add(next);
    ASSERT_EQ(grid->RowCount(), 2);
    EXPECT_EQ(grid->GetRow(1).cells[1], next);
    EXPECT_EQ(grid->GetRow(1).cells[0], nullptr);
    grid->Arrange(&owner, ZuRect(0, 0, 199, 99));
    EXPECT_EQ(span->posx, 0);
    EXPECT_EQ(span->sizex, 200);
    EXPECT_EQ(next->posy, 14);
}

TEST_F(Grid, AFixedSpanWidensFixedColumnsEquallyTheFirstTakingTheRemainder) {
    struct Case {
        int32_t first, second, widened0, widened1;
    };
    for (const Case& k : {Case{50, 40, 65, 55}, Case{50, 41, 65, 55}, Case{70, 60, 70, 60}}) {
        owner.DeleteChildren(0);
        owner.DeleteLayouts();
        ZuLayoutGrid* grid = MakeGrid(2, 3);
        // Placed at the right of their cells, so their right edges are the columns'.
        ZuControl* a = Child(k.first, 10);
        ZuControl* b = Child(k.second, 10);
        a->layoutPlacement = b->layoutPlacement = 2;
        ZuControl* span = Child(120, 10);
        grid->Add(a);
        grid->Add(b);
        grid->Add(span);
        grid->SetSpan(span, 2, true);
        grid->Arrange(&owner, ZuRect(0, 0, 999, 99));
        const std::string what = std::to_string(k.first) + " + " + std::to_string(k.second);
        EXPECT_EQ(a->posx + a->sizex, k.widened0) << what;
        // The spacing between the spanned columns does not count against the need.
        EXPECT_EQ(b->posx + b->sizex, k.widened0 + 3 + k.widened1) << what;
    }
}

TEST_F(Grid, ColumnGroupsTakeTheWeightFromAColumnBesideAFixedOne) {
    ZuLayoutGrid* grid = MakeGrid(4, 0);
    grid->columnGroupCount = 2;
    ZuControl* c0 = Child(20, 10);
    ZuControl* c1 = Child(30, 10, 1);
    ZuControl* c2 = Child(25, 10);
    ZuControl* c3 = Child(80, 10);
    for (ZuControl* c : {c0, c1, c2, c3}) grid->Add(c);
    grid->Arrange(&owner, ZuRect(0, 0, 999, 99));
    // Column 1 is now fixed at the wider of columns 1 and 3; columns 0 and 2, both fixed,
    // keep their own widths.
    EXPECT_EQ(c1->posx, 20);
    EXPECT_EQ(c1->sizex, 80);
    EXPECT_EQ(c2->posx, 20 + 80);
    EXPECT_EQ(c3->posx, 20 + 80 + 25);

    // Without groups the weighted column takes all the spare width.
    grid->columnGroupCount = 0;
    grid->Arrange(&owner, ZuRect(0, 0, 999, 99));
    EXPECT_EQ(c1->sizex, 1000 - 20 - 25 - 80);
}

TEST_F(Grid, VerticalFillGivesTheWeightedRowWhatTheOthersLeave) {
    ZuLayoutGrid* grid = MakeGrid(1, 4);
    grid->verticalFill = true;
    ZuControl* first = Child(10, 20);
    ZuControl* empty = Child(10, 0);
    ZuControl* last = Child(10, 30, 0, 1);
    for (ZuControl* c : {first, empty, last}) grid->Add(c);
    const ZuRect rest = grid->Arrange(&owner, ZuRect(0, 0, 99, 199));
    EXPECT_EQ(grid->GetRow(0).height, 20);
    EXPECT_EQ(grid->GetRow(1).height, 0);
    EXPECT_EQ(grid->GetRow(2).height, 176);
    EXPECT_EQ(last->posy, 24);
    EXPECT_EQ(last->sizey, 176);
    EXPECT_EQ(rest.y1, 204);
}

TEST_F(Grid, RemovingARowsOnlyControlDeletesTheRowAndMovesTheCursorUp) {
    ZuLayoutGrid* grid = MakeGrid(2, 0);
    ZuControl* a = Child(10, 10);
    ZuControl* b = Child(10, 10);
    ZuControl* c = Child(10, 10);
    for (ZuControl* x : {a, b, c}) grid->Add(x);
    ASSERT_EQ(grid->RowCount(), 2);
    EXPECT_EQ(grid->cursorRow, 1);
    grid->Remove(a);  // row 0 keeps b
    EXPECT_EQ(grid->RowCount(), 2);
    grid->Remove(c);
    EXPECT_EQ(grid->RowCount(), 1);
    EXPECT_EQ(grid->cursorRow, 0);
    EXPECT_EQ(ZuTest::MessageOf([&] { grid->Remove(c); }), "Index out of range.");
    // Removing the last row with the cursor at 0 keeps the cursor in the grid.
    grid->Remove(b);
    EXPECT_EQ(grid->RowCount(), 0);
    EXPECT_EQ(grid->cursorRow, 0);
    // The new row starts at column 0.
    grid->Add(a);
    EXPECT_EQ(grid->GetRow(0).cells[0], a);
    // A control destroyed leaves its cell.
    delete a;
    EXPECT_EQ(grid->RowCount(), 0);
}

TEST_F(Grid, ColumnsAndRowsFromXmlAreBounded) {
    struct Case {
        const char *columns, *rows;
        int32_t columnCount, rowCount;
    };
    for (const Case& k : {Case{"40", "3", 32, 3}, Case{"-3", "-5", 1, 0}, Case{"0", "100000", 1, 32767},
                          Case{"2", "9999999999", 2, 32767}, Case{"5x", "2rows", 5, 2}}) {
        ZuLayoutGrid grid(nullptr, 1, 0);
        ZuXMLItem element(ZuString("grid"));
        element.SetAttribute(ZuString("columns"), ZuString(k.columns));
        element.SetAttribute(ZuString("rows"), ZuString(k.rows));
        grid.LoadFromXml(&element);
        EXPECT_EQ(grid.columnCount, k.columnCount) << k.columns;
        EXPECT_EQ(grid.RowCount(), k.rowCount) << k.rows;
    }
    // More controls than cells in a row wrap at 32 (a row record holds no more).
    ZuLayoutGrid* grid = MakeGrid(1000, 0);
    EXPECT_EQ(grid->columnCount, 32);
    for (int32_t i = 0; i < 40; ++i) grid->Add(Child(1, 1));
    EXPECT_EQ(grid->RowCount(), 2);
    EXPECT_EQ(grid->cursorColumn, 8);
    grid->Arrange(&owner, ZuRect(0, 0, 99, 99));
    // Cells outside the grid are refused.
    ZuControl* extra = Child(1, 1);
    EXPECT_EQ(ZuTest::MessageOf([&] { grid->SetCell(32, 0, extra); }), "Index out of range.");
    EXPECT_EQ(ZuTest::MessageOf([&] { grid->SetCell(0, 2, extra); }), "Index out of range.");
}

TEST_F(Grid, FewerRowsOrColumnsLeaveTheGridConsistent) {
    ZuLayoutGrid* grid = MakeGrid(3, 0);
    std::vector<ZuControl*> controls;
    for (int32_t i = 0; i < 7; ++i) {
        controls.push_back(Child(10, 10));
        grid->Add(controls.back());
    }
    // Column 2 leaves the grid; row 2 held only column 0.
    grid->SetColumnCount(2);
    EXPECT_EQ(grid->items.Count(), 5);
    EXPECT_FALSE(controls[2]->GetFlag(ZuControlFlag::InLayout));
    // Rows cut below the cursor: the next Add fills the row the cursor points at.
    grid->SetRowCount(1);
    const int32_t cursor = grid->cursorRow;
    grid->Add(Child(10, 10));
    EXPECT_EQ(grid->RowCount(), cursor + 1);
    grid->Arrange(&owner, ZuRect(0, 0, 99, 99));
}

TEST_F(Grid, MeasuringAddsTheTableAsATopStrip) {
    ZuLayoutGrid* grid = MakeGrid(2, 4);
    grid->Add(Child(30, 10));
    grid->Add(Child(50, 20));
    grid->Add(Child(20, 15));
    ZuLayout::Accumulators a;
    grid->ComputeCurrentSize(&owner, a);
    EXPECT_EQ(a.innerWidth, 30 + 4 + 50);
    EXPECT_EQ(a.consumedHeight, 20 + 4 + 15 + 4);
    EXPECT_EQ(a.trailingTop, 4);

    // A grid with nothing visible adds nothing.
    ZuLayoutGrid* hidden = MakeGrid(2, 4);
    ZuControl* c = Child(30, 10);
    c->SetFlag(ZuControlFlag::Visible, false);
    hidden->Add(c);
    ZuLayout::Accumulators b;
    hidden->ComputeCurrentSize(&owner, b);
    EXPECT_EQ(b.consumedHeight, 0);
    EXPECT_EQ(b.innerWidth, 0);
}
