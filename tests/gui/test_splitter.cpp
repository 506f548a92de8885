/*
 * Checks a grid splitter, whose cells hold child controls, whose columns and rows hold pixel sizes
 * as doubles, and whose separators can be dragged. Make builds one with column sizes taken from
 * the children's ratios, and Send passes mouse events through the window, so a drag is a press on
 * a separator, moves and a release. The cell table and the row and column records are separate:
 * SetGrid changes both, ResizeCells the table alone. A control also points back to the layout that
 * holds it, and that link has to follow its cell.
 */
#include "ZuStringTestSupport.h"
#include "graphics/draw/ZuDrawerToZuBitmap.h"
#include "graphics/images/ZuBitmap.h"
#include "gui/widgets/tabs/ZuSplitter.h"
#include "gui/xml/ZuXmlLoader.h"
#include "io/xml/ZuXMLItem.h"
#include "tests/gui/support/HeadlessGui.h"
#include "tests/gui/support/ParseXml.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace ZuGuiTest;

namespace {

// The flat style's metrics are their indexes: row separators 23 high, column separators 24 wide.
constexpr int32_t HS = 23, VS = 24;

class Splitters : public HeadlessGui {
protected:
    Splitters() : window(MakeWindow("w", 900, 600)) {}

    // A splitter whose client area is width × height, cells filled with children of the ratios.
    ZuSplitter* Make(int32_t columns, int32_t rows, const std::vector<int32_t>& ratiosX, int32_t width, int32_t height) {
        auto* s = new ZuSplitter(window.get(), ZuString("split"));
        // The grid comes first, so that the cells addressed below exist. Children fill it row by
        // row: with 2 columns, child 3 goes to column 3 % 2 = 1 and row 3 / 2 = 1.
        s->SetGrid(columns, rows);
        for (int32_t i = 0; i < static_cast<int32_t>(ratiosX.size()); ++i) {
            auto* child = new ZuControl(s, ZuString::FromInt(i));
            child->layoutRatioX = ratiosX[static_cast<size_t>(i)];
            child->layoutRatioY = 100;
            s->SetCell(i % columns, i / columns, child);
        }
        // The border is added on both sides, so width and height mean the client area with its
        // separators; callers pass 400 + VS to leave 400 for the columns.
        Place(s, 10, 20, width + 2 * FlatStyle::kBorder, height + 2 * FlatStyle::kBorder);
        s->UpdatePlacement();
        return s;
    }
    std::vector<double> ColumnSizes(const ZuSplitter* s) {
        std::vector<double> out;
        for (const auto& c : s->columns) out.push_back(c.size);
        return out;
    }
    int32_t Send(ZuControl* c, int32_t kind, int32_t x, int32_t y) {
        ZuSystemEvent e;
        e.kind = kind;
        e.x = c->windowOriginX + x;
        e.y = c->windowOriginY + y;
        return window->DispatchEvent(e);
    }

    std::unique_ptr<ZuWindow> window;
};

TEST_F(Splitters, RatiosBecomePixelsAndADragMovesTheSeparatorWithinTheMinima) {
    ZuSplitter* s = Make(2, 1, {100, 300}, 400 + VS, 100);
    EXPECT_EQ(ColumnSizes(s), (std::vector<double>{100, 300}));
    ZuControl* right = s->GetCell(1, 0)->control;
    EXPECT_EQ(right->GetWindowX(), s->clientRect.x1 + 100 + VS) << "placed after the separator";
    EXPECT_EQ(right->sizex, 300);

    // Minima 1 and 1. Grab the separator 5 px into it, drag 250 right; then far beyond.
    s->GetCell(0, 0)->minimalWidth = s->GetCell(1, 0)->minimalWidth = 0;
    s->ComputeMinimalCellSizes();
    const int32_t grab = s->clientRect.x1 + 100 + 5;
    EXPECT_TRUE(Send(s, ZuSystemEvent::LeftPress, grab, 50));
    EXPECT_EQ(s->draggedColumn, 0);
    Send(s, ZuSystemEvent::Move, grab + 250, 50);
    // The two neighbours share a constant 400, so 100 + 250 = 350 leaves 50. Beyond the limits one
    // column stops at its minimum of 1 and the other gets 399.
    EXPECT_EQ(ColumnSizes(s), (std::vector<double>{350, 50}));
    Send(s, ZuSystemEvent::Move, grab + 1000, 50);
    EXPECT_EQ(ColumnSizes(s), (std::vector<double>{399, 1}));
    Send(s, ZuSystemEvent::Move, grab - 1000, 50);
    EXPECT_EQ(ColumnSizes(s), (std::vector<double>{1, 399}));
    Send(s, ZuSystemEvent::LeftRelease, grab, 50);
    EXPECT_EQ(s->draggedColumn, -1);

    // A client area narrower than the minima keeps the proportional sizes.
    s->columns[0].size = 100;
    s->columns[1].size = 300;
    s->GetCell(0, 0)->minimalWidth = 80;
    s->GetCell(1, 0)->minimalWidth = 80;
    // Only 100 px are left for minima of 80 + 80, which cannot both be met. The old sizes 100 and
    // 300 then share the space 1 to 3, as 25 and 75.
    s->sizex = 100 + VS + 2 * FlatStyle::kBorder;
    s->UpdatePlacement();
    EXPECT_EQ(ColumnSizes(s), (std::vector<double>{25, 75}));
}

TEST_F(Splitters, DistributionRaisesEntriesToTheirMinimaFromTheSurplus) {
    // An entry is a size followed by its minimum. The sizes already add up to 100, so the 40 px
    // the first one lacks come out of the second's surplus.
    std::vector<ZuSplitter::SizeEntry> list{{10, 50}, {90, 1}};
    ZuSplitter::DistributeSizes(100, list);
    EXPECT_EQ(list[0].size, 50);
    EXPECT_EQ(list[1].size, 50);
    // Sizes that add up to 0 give no proportion to divide by, and the space to share is negative
    // as well.
    std::vector<ZuSplitter::SizeEntry> zero{{0, 1}, {0, 1}};
    ZuSplitter::DistributeSizes(-20, zero);
    EXPECT_GE(zero[0].size, 1.0) << "never below one pixel";
}

TEST_F(Splitters, CursorsNameTheSeparatorsAndACrossingMovesBoth) {
    ZuSplitter* s = Make(2, 2, {100, 100, 100, 100}, 200 + VS, 200 + HS);
    // Both coordinates lie 2 px inside a separator, behind a first cell of 100 px. Where the
    // separators cross, one press takes hold of both.
    const int32_t vx = s->clientRect.x1 + 100 + 2, hy = s->clientRect.y1 + 100 + 2;
    ZuCursor* custom = nullptr;
    EXPECT_EQ(s->GetCursor(vx, hy, custom), ZuStdCursor::Size);
    EXPECT_EQ(s->GetCursor(vx, 20, custom), ZuStdCursor::ArrowLR);
    EXPECT_EQ(s->GetCursor(20, hy, custom), ZuStdCursor::ArrowUD);
    EXPECT_EQ(s->GetCursor(20, 20, custom), ZuStdCursor::Arrow);

    Send(s, ZuSystemEvent::LeftPress, vx, hy);
    Send(s, ZuSystemEvent::Move, vx + 30, hy - 20);
    EXPECT_EQ(ColumnSizes(s), (std::vector<double>{130, 70}));
    EXPECT_EQ(s->rows[0].size, 80);
    EXPECT_EQ(s->GetCursor(20, 20, custom), ZuStdCursor::Size) << "the dragged separators while dragging";
    Send(s, ZuSystemEvent::LeftRelease, vx + 30, hy - 20);
}

TEST_F(Splitters, SeparatorsArePaintedBetweenTheCellsTheDraggedOneHighlighted) {
    ZuSplitter* s = Make(2, 2, {100, 300, 100, 300}, 400 + VS, 200 + HS);
    // Set by hand in place of a press. Painting highlights the separator this index names, hence
    // the final 1 in the column's entry below and the 0 in the row's.
    s->draggedColumn = 0;
    ZuBitmap target(s->sizex, s->sizey);
    ZuDrawerToZuBitmap drawer(&target);
    log.Clear();
    s->PaintContent(&drawer);
    const int32_t x = s->clientRect.x1 + 100, y = s->clientRect.y1 + 100;
    // The far edges are inclusive, hence the - 1. Each separator runs across the whole client
    // area, so the two overlap at the crossing, and the column's is drawn first.
    const std::string column = "DrawSplitter(split," + std::to_string(x) + "," + std::to_string(s->clientRect.y1) + "," +
                               std::to_string(x + VS - 1) + "," + std::to_string(s->clientRect.y2) + ",2,1)";
    const std::string row = "DrawSplitter(split," + std::to_string(s->clientRect.x1) + "," + std::to_string(y) + "," +
                            std::to_string(s->clientRect.x2) + "," + std::to_string(y + HS - 1) + ",1,0)";
    EXPECT_EQ(log.With("DrawSplitter("), (std::vector<std::string>{column, row}));
}

TEST_F(Splitters, XmlFillsTheCellsRowByRowAndCountsAreBounded) {
    const std::string text = "<w><splitter columns='2' rows='2'><panel/><panel/><panel/></splitter>"
                             "<splitter columns='-3' rows='999999999' background='1'/></w>";
    const auto doc = ParseXml(text);
    ZuControl root(nullptr, ZuString("w"));
    root.LoadFromXml(doc.get());
    ASSERT_EQ(root.ChildCount(), 2);
    auto* s = dynamic_cast<ZuSplitter*>(root.Child(0));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->controlType, ZuControlType::NoBackground);
    EXPECT_EQ(s->GetCell(0, 0)->control, s->Child(0));
    EXPECT_EQ(s->GetCell(1, 0)->control, s->Child(1));
    EXPECT_EQ(s->GetCell(0, 1)->control, s->Child(2));
    EXPECT_EQ(s->GetCell(1, 1)->control, nullptr);

    auto* bounded = dynamic_cast<ZuSplitter*>(root.Child(1));
    ASSERT_NE(bounded, nullptr);
    EXPECT_EQ(bounded->controlType, ZuControlType::Control);
    // Counts from the XML are brought into 1..kMaxCount; without the upper bound, 999999999 rows
    // would ask for an enormous table.
    EXPECT_EQ(bounded->ColumnCount(), 1);
    EXPECT_EQ(bounded->RowCount(), ZuSplitter::kMaxCount);

    // A destroyed child leaves its cell empty.
    delete s->Child(1);
    // Child indexes close up after the deletion but cells stay where they are: the control in cell
    // (0, 1) is now Child(1) instead of Child(2).
    EXPECT_EQ(s->GetCell(1, 0)->control, nullptr);
    EXPECT_EQ(s->GetCell(0, 1)->control, s->Child(1));
    // Shrinking the grid drops the cells outside it; their controls stay children.
    s->SetGrid(1, 1);
    EXPECT_EQ(s->ChildCount(), 2);
    // The link has to be cleared along with the dropped cell, or the control would still name a
    // layout that no longer places it.
    EXPECT_EQ(s->Child(1)->holdingLayout, nullptr);
}

TEST_F(Splitters, ResizingTheCellTableKeepsTheSharedCellsAndReleasesDroppedControlsUnlessKept) {
    for (const bool keep : {false, true}) {
        ZuSplitter* s = Make(2, 2, {100, 100, 100, 100}, 200 + VS, 100 + HS);
        std::vector<ZuControl*> children;
        for (int32_t i = 0; i < 4; ++i) children.push_back(s->Child(i));
        ASSERT_NE(children[3]->holdingLayout, nullptr);
        // Columns come first in the arguments and in GetCell, but the table itself is indexed by
        // row first. The index r * 2 + c below uses the old width of 2: controls keep their row
        // and column, not their running number.
        s->ResizeCells(3, 4, keep);
        ASSERT_EQ(s->cells.size(), 4u);
        for (int32_t r = 0; r < 4; ++r) {
            ASSERT_EQ(s->cells[static_cast<size_t>(r)].size(), 3u);
            for (int32_t c = 0; c < 3; ++c) {
                const ZuSplitter::Cell* cell = s->GetCell(c, r);
                ASSERT_NE(cell, nullptr);
                const bool old = r < 2 && c < 2;
                EXPECT_EQ(cell->control, old ? children[static_cast<size_t>(r * 2 + c)] : nullptr) << c << "," << r;
                if (!old) {
                    EXPECT_EQ(cell->minimalWidth + cell->minimalHeight, 0) << c << "," << r;
                }
            }
        }
        // The row and column records belong to SetGrid.
        EXPECT_EQ(s->ColumnCount(), 2);
        s->ResizeCells(1, 1, keep);
        EXPECT_EQ(s->GetCell(0, 0)->control, children[0]);
        // GetCell answers null although ColumnCount still says 2, so its bounds come from the cell
        // table and not from the column records.
        EXPECT_EQ(s->GetCell(1, 0), nullptr);
        EXPECT_EQ(s->ChildCount(), 4);
        for (size_t i = 1; i < 4; ++i) EXPECT_EQ(children[i]->holdingLayout != nullptr, keep) << i << " keep " << keep;
        delete s;
    }
}

TEST_F(Splitters, StateKeepsEveryRowAndColumnAndIgnoresSizesThatAreNone) {
    ZuSplitter* s = Make(3, 2, {100, 200, 300}, 600 + 2 * VS, 100 + HS);
    ZuXMLItem state(ZuString("split"));
    EXPECT_TRUE(s->SaveState(&state));
    std::vector<std::string> names;
    for (int32_t i = 0; i < state.GetAttributes().Count(); ++i)
        names.push_back(ZuTest::Utf8(state.GetAttributes()[i]->name));
    // Sorted, so the check does not depend on the order in which SaveState writes the attributes.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"columns0", "columns1", "columns2", "row0", "row1"}));
    EXPECT_EQ(ZuTest::Utf8(state.GetAttributeOrEmpty(ZuString("columns2"))), "300");

    ZuXMLItem loaded(ZuString("split"));
    loaded.SetAttribute(ZuString("columns0"), ZuString("123.5"));
    loaded.SetAttribute(ZuString("columns1"), ZuString("nan"));
    loaded.SetAttribute(ZuString("columns2"), ZuString("-4"));
    loaded.SetAttribute(ZuString("row0"), ZuString("inf"));
    loaded.SetAttribute(ZuString("row9"), ZuString("7"));
    s->LoadState(&loaded);
    // A value that cannot be a size leaves just its own entry alone, and row9 names no row here.
    // Loading does not share out the space again: the columns now add up to 623.5 instead of 600.
    EXPECT_EQ(ColumnSizes(s), (std::vector<double>{123.5, 200, 300}));
    EXPECT_EQ(s->rows[0].size, 50) << "not finite: kept";
}

} // namespace
