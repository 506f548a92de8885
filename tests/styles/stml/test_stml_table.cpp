/*
 * Markup rows, written as tr/td or li elements, are parsed by SetText, laid out on a test drawer
 * and checked for the geometry they get. A measuring or painting call fills in the column widths
 * and row heights, so each test that checks them makes that call first and then reads the numbers
 * from the row tree. Where the tree can't show the result, a test reads the drawer's pixels or the
 * recorder's list of calls instead. Several tests lay out one document repeatedly with another
 * scale or rectangle, so a later pass must not depend on values left by an earlier one.
 */
#include "core/ZuException.h"
#include "styles/ZuStyleNames.h"
#include "tests/styles/stml/StmlTree.h"
#include "tests/styles/stml/support/StmlTestDrawer.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using namespace ZuStmlTest;

namespace {

// Gives null when the child is some other item, because the cast is dynamic; an index must still
// name an existing child.
ZuSTMLTableRow* RowOf(ZuSTML& doc, int32_t i = 0) { return dynamic_cast<ZuSTMLTableRow*>(doc.GetChild(i)); }

// Reads what the last layout stored in the cells, so it has meaning only after a measuring or
// painting call.
std::vector<int32_t> Widths(const ZuSTMLTableRow& row) {
    std::vector<int32_t> w;
    for (const ZuSTMLTableCell* c : row.cells) w.push_back(c->columnWidth);
    return w;
}

// Keeps only the rectangle calls and cuts each at its last space, which drops the final argument:
// the expected strings hold just the four corner coordinates, in call order.
std::vector<std::string> Borders(const Recorder& d) {
    std::vector<std::string> r;
    for (const std::string& c : d.calls)
        if (c.rfind("Rectangle", 0) == 0) r.push_back(c.substr(0, c.rfind(' ')));
    return r;
}

} // namespace

// Cells without a width split what the fixed percentages leave, and the last one takes the
// rounding remainder. With 30% given and three open cells, 70 / 3 is 23, so the shares are 23, 23
// and 24; at 200 pixels they become 46, 46 and 48.
TEST(StmlTable, DefaultCellsSharePercentages) {
    const struct {
        const char* cells;
        std::vector<int32_t> shares, widths;
    } cases[] = {
        {"<td>", {100}, {200}},
        {"<td><td>", {50, 50}, {100, 100}},
        {"<td width=30%><td><td>", {30, 35, 35}, {60, 70, 70}},
        {"<td width=30%><td><td><td>", {30, 23, 23, 24}, {60, 46, 46, 48}},
        {"<td width=60%><td width=60%><td>", {60, 60, -20}, {120, 120, -40}}, // kept: negative share
    };
    Drawer d(10, 10);
    for (const auto& c : cases) {
        ZuSTML doc;
        doc.SetText(ZuString((std::string("<tr>") + c.cells + "</tr>").c_str()));
        ZuSTMLTableRow* row = RowOf(doc);
        ASSERT_TRUE(row) << c.cells;
        // The shares and the pixel widths are both read after this pass at width 200.
        doc.GetHeightForWidth(d, 200, nullptr, -1);
        std::vector<int32_t> shares;
        for (const ZuSTMLTableCell* cell : row->cells) shares.push_back(cell->width.value);
        EXPECT_EQ(shares, c.shares) << c.cells;
        EXPECT_EQ(Widths(*row), c.widths) << c.cells;
    }
}

TEST(StmlTable, AutosizeAndMetricColumns) {
    Drawer d(100, 40);
    ZuBitmap icon(16, 16);
    d.icons[0] = &icon;
    const int32_t maxIcon =
        ZuStyleNames::Find(ZuStyleNames::kStdSizes, ZuStyleNames::StdSizeCount, ZuString("MaxStdIconSizeX"));
    // The markup names this metric in a width attribute, so its value has to be in the drawer
    // before the document is measured.
    d.sizes[maxIcon] = 20;

    ZuSTML doc;
    doc.SetText(ZuString("<tr><td autosize=1><img number=0></td><td>x</td></tr>"
                         "<tr><td width=MaxStdIconSizeX padding=3>a</td><td width=10>b</td><td>c</td></tr>"));
    ASSERT_TRUE(doc.AddImage(0, &icon));
    doc.GetHeightForWidth(d, 100, nullptr, -1);
    EXPECT_EQ(RowOf(doc, 0)->cells[0]->columnWidth, 24) << "16 + 4 from its own measure + 4 from the row";
    EXPECT_EQ(RowOf(doc, 0)->cells[1]->columnWidth, 76);
    // Each fixed column is its width plus its padding on both sides: 20 + 2 * 3 = 26 and 10 + 2 *
    // 2 = 14. The open column takes the rest, 100 - 26 - 14 = 60.
    EXPECT_EQ(Widths(*RowOf(doc, 1)), (std::vector<int32_t>{26, 14, 60}));
    d.scale = 2;
    doc.GetHeightForWidth(d, 100, nullptr, -1);
    // At scale 2 the second column becomes 10 * 2 + 4 = 24, so padding stays unscaled too, and the
    // open column shrinks to 100 - 26 - 24 = 50.
    EXPECT_EQ(Widths(*RowOf(doc, 1)), (std::vector<int32_t>{26, 24, 50})) << "pixel widths scale, metrics do not";
    // The row's narrowest: its fixed columns, the rest wants at least its content.
    d.scale = 1;
    EXPECT_EQ(doc.MeasureMinimalWidth(d, -1), 26 + 14 + 10);
}

TEST(StmlTable, FullHeightRowFillsTheOfferedHeight) {
    Recorder d(60, 60);
    ZuSTML doc;
    doc.SetText(ZuString("<tr height=100%><td border=1>x</td></tr>"));
    // Corners are inclusive: 0 to 49 offers 50 pixel rows, which is the height the row must
    // report.
    doc.PaintInRect(d, 0, 0, 59, 49, false, -1, ZuColor());
    EXPECT_EQ(RowOf(doc)->height, 50);
    EXPECT_EQ(Borders(d), (std::vector<std::string>{"Rectangle 0 0 59 49"}));
    // Offered less than its content, it keeps the content's height.
    const int32_t content = RowOf(doc)->cells[0]->height;
    // Only 5 pixel rows are offered here, fewer than the text needs, on the same document that was
    // just stretched to 50.
    doc.PaintInRect(d, 0, 0, 59, 4, false, -1, ZuColor());
    EXPECT_GE(RowOf(doc)->height, 5);
    EXPECT_EQ(doc.GetHeightForWidth(d, 60, nullptr, -1), content) << "a percentage height measures as content";
}

TEST(StmlTable, CellSpacesSeparateCellsUpToTheInnerRightEdge) {
    Recorder d(120, 40);
    ZuSTML doc;
    doc.SetText(ZuString("<tr cellspaces=4 padding=2 border=1>"
                         "<td border=1>a</td><td border=1>b</td><td border=1>c</td></tr>"));
    // The inclusive span 10 to 123 is 114 wide. Border 1 and padding 2 put the first cell at 13;
    // it ends at 45, four pixels stay free, and the next starts at 50. The third takes the odd
    // pixel and ends at 120, which is 123 - 3.
    doc.PaintInRect(d, 10, 0, 123, 29, false, -1, ZuColor());
    // Columns of 114 - 2 * 3 - 2 * 4 = 100: 33, 33, 34; the row as high as its content.
    EXPECT_EQ(Borders(d), (std::vector<std::string>{"Rectangle 10 0 123 26", "Rectangle 13 3 45 23",
                                                    "Rectangle 50 3 82 23", "Rectangle 87 3 120 23"}));
}

TEST(StmlTable, VerticalAlignmentOfCells) {
    const struct {
        const char* text;
        int32_t first, last;
    } cases[] = {
        {"<tr height=30><td valign=center padding=0><rectangle width=4 height=10></td></tr>", 10, 19},
        {"<tr height=30><td valign=bottom padding=0><rectangle width=4 height=10></td></tr>", 20, 29},
        {"<tr height=30><td padding=0><rectangle width=4 height=10></td></tr>", 0, 9},
        // Taller than the row: from the top.
        {"<tr height=30><td valign=center padding=0><rectangle width=4 height=40></td></tr>", 0, 29},
    };
    // Zero padding makes the expected rows plain arithmetic: a 10 pixel box in a 30 pixel row
    // starts at (30 - 10) / 2 = 10 when centred and at 30 - 10 = 20 at the bottom.
    for (const auto& c : cases) {
        Drawer d(8, 30);
        ZuSTML doc;
        doc.SetText(ZuString(c.text));
        doc.PaintInRect(d, 0, 0, 7, 29, false, -1, ZuColor());
        // Scans one column for pure red and keeps the first and last hit; both stay -1 if nothing
        // was painted, which matches no case.
        int32_t first = -1, last = -1;
        for (int32_t y = 0; y < 30; ++y)
            if (d.Pixel(1, y).R == 255 && d.Pixel(1, y).G == 0) {
                if (first < 0) first = y;
                last = y;
            }
        EXPECT_EQ(first, c.first) << c.text;
        EXPECT_EQ(last, c.last) << c.text;
    }
}

// Measuring reports the height attribute times the scale, while painting lays the row out by its
// four lines of text. The two results differ on purpose, so a change to one path must not be
// carried over to the other unexamined.
TEST(StmlTable, FixedRowHeightIsMeasuredButNeverCutsLayout) {
    Drawer d(80, 200);
    ZuSTML doc;
    doc.SetText(ZuString("<tr height=20><td>a&#10;b&#10;c&#10;d</td></tr>"));
    for (int32_t scale : {1, 2}) {
        d.scale = scale;
        int32_t widest = 0;
        EXPECT_EQ(doc.GetHeightForWidth(d, 80, &widest, -1), 20 * scale);
        EXPECT_EQ(doc.GetMinimalHeight(d, -1), 20 * scale);
    }
    d.scale = 1;
    doc.PaintInRect(d, 0, 0, 79, 199, false, -1, ZuColor());
    ZuSTMLTableRow* row = RowOf(doc);
    EXPECT_GT(row->cells[0]->height, 20);
    EXPECT_EQ(row->height, row->cells[0]->height) << "the content, not the 20 pixels";
}

TEST(StmlTable, WideContentInAPercentColumnMeasuresIn64Bits) {
    Drawer d(10, 10);
    ZuSTML doc;
    // The inner fixed column makes the percent cell's content 25,000,004 wide: w * 100 needs
    // more than 32 bits.
    doc.SetText(ZuString("<tr><td width=50%><tr><td width=25000000 padding=0>x</td></tr></td><td>y</td></tr>"));
    // The padding adds 2 on each side, giving 25,000,004. For that to be 50% of the table, the
    // table needs 25,000,004 * 100 / 50 = 50,000,008; the product 2,500,000,400 is above
    // INT32_MAX.
    int32_t widest = 0;
    doc.GetHeightForWidth(d, 100, &widest, -1);
    EXPECT_EQ(widest, 50000008);
    // At the end of the range the demand saturates.
    doc.children.RemoveAll();
    // Here the demand would be 2,000,000,004 * 100 / 1, far over the 32-bit range, and the result
    // must stop at INT32_MAX rather than wrap.
    doc.SetText(ZuString("<tr><td width=1%><tr><td width=2000000000 padding=0>x</td></tr></td></tr>"));
    doc.GetHeightForWidth(d, 100, &widest, -1);
    EXPECT_EQ(widest, INT32_MAX);
}

TEST(StmlTable, ListItemsIndentTheirText) {
    Drawer d(100, 40);
    ZuBitmap bullet(6, 6);
    bullet.Fill(ZuColor(0, 0, 0, 255));
    // The drawer finds icons by their index in the standard icon table, so the bullet is stored
    // under the index of its name.
    d.icons[ZuStyleNames::Find(ZuStyleNames::kStdIcons, ZuStyleNames::StdIconCount, ZuString("bullet2"))] = &bullet;
    ZuSTML doc;
    doc.SetText(ZuString("<li>abc</li>"));
    doc.PaintInRect(d, 0, 0, 99, 39, false, -1, ZuColor());
    ZuSTMLTableRow* row = RowOf(doc);
    ASSERT_TRUE(row);
    EXPECT_EQ(Widths(*row), (std::vector<int32_t>{6 + 8, 100 - 14}));
    // The bullet is centred in the row's height, the text starts after the bullet column.
    EXPECT_EQ(d.CountChanged(0, 0, 13, 39), 36);
    EXPECT_GT(d.CountChanged(16, 0, 40, 20), 0);
}

TEST(StmlTable, ClonedRowsAreIndependent) {
    Drawer d(10, 10);
    ZuSTML doc;
    doc.SetText(ZuString("<tr height=5 padding=1 cellspaces=2 border=1 borderalpha=7><td width=10 border=3>a</td></tr>"));
    std::unique_ptr<ZuSTMLItem> copy(RowOf(doc)->Clone());
    auto* row = dynamic_cast<ZuSTMLTableRow*>(copy.get());
    ASSERT_TRUE(row);
    // The source row leaves the document before any check, so the copy has to hold its own
    // attributes and cells.
    doc.children.RemoveAll();
    EXPECT_EQ(row->heightSize.value, 5);
    EXPECT_EQ(row->padding, 1);
    EXPECT_EQ(row->cellSpaces, 2);
    EXPECT_EQ(row->border, 1);
    EXPECT_EQ(row->borderAlpha, 7);
    ASSERT_EQ(row->cells.Count(), 1);
    EXPECT_EQ(row->cells[0]->border, 3);
    EXPECT_EQ(ItemText(row), "TR{TD{Pj{['a']}}}");
}

// Rows nested past the bound refuse the text with the markup's error: what was built stays a
// row per level, each with its own cell, never a deeper row's cells piled into the last one.
TEST(StmlTable, NestingPastTheRowDepthBoundIsRefused) {
    // The three shapes differ in cells per row: td rows have one, li rows have a bullet cell and a
    // text cell, and the last shape alternates both and asks for two rows per repetition.
    for (const char* level : {"<tr><td>", "<li>", "<tr><td><li>"}) {
        SCOPED_TRACE(level);
        std::string text;
        for (int i = 0; i < 2000; ++i) text += level;
        text += "deep";
        ZuSTML doc;
        try {
            doc.SetText(ZuString(text.c_str()));
            ADD_FAILURE() << "laid out";
        } catch (const ZuException& e) {
            EXPECT_EQ(e.Code(), ZuException::StreamError);
            EXPECT_EQ(ZuTest::Utf8(e.Message()), "Invalid markup text. The rows are nested too deeply.");
        }
        // The refused text leaves a partial tree behind. The walk goes down through the last cell
        // of each row, the one that holds the nested content, and counts the rows.
        int32_t depth = 0;
        const ZuSTMLContainer* c = &doc;
        while (c->GetChildCount() > 0) {
            ASSERT_EQ(c->GetChildCount(), 1);
            auto* row = dynamic_cast<const ZuSTMLTableRow*>(c->GetChild(0));
            ASSERT_TRUE(row);
            ++depth;
            ASSERT_LE(row->cells.Count(), 2) << "row " << depth;
            c = row->cells[row->cells.Count() - 1];
        }
        EXPECT_EQ(depth, ZuSTML::MaxRowDepth);
        Drawer d(64, 64);
        int32_t widest = 0;
        // The partial tree must still be fit to measure and paint at its full depth.
        doc.GetHeightForWidth(d, 64, &widest, -1);
        doc.PaintInRect(d, 0, 0, 63, 63, false, -1, ZuColor());
    }
    // At the bound the text is laid out whole: a row per level, the text in the innermost cell.
    std::string text;
    for (int i = 0; i < ZuSTML::MaxRowDepth; ++i) text += "<tr><td>";
    ZuSTML doc;
    doc.SetText(ZuString((text + "deep").c_str()));
    const ZuSTMLContainer* c = &doc;
    int32_t depth = 0;
    // The walk ends at the first cell that is empty or whose first child isn't a row, leaving c at
    // the innermost cell for the text check below.
    while (auto* row = c->GetChildCount() ? dynamic_cast<const ZuSTMLTableRow*>(c->GetChild(0)) : nullptr) {
        ASSERT_EQ(row->cells.Count(), 1);
        c = row->cells[0];
        ++depth;
    }
    EXPECT_EQ(depth, ZuSTML::MaxRowDepth);
    EXPECT_EQ(ItemText(c->GetChild(0)), "Pj{['deep']}");
}
