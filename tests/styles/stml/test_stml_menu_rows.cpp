// Menu rows laid out by the real markup: the icon cell is as wide with an icon as without, so
// the texts of all rows line up.

#include "gui/menus/ZuMenuItem.h"
#include "styles/ZuStyleNames.h"
#include "tests/styles/stml/StmlTree.h"
#include "tests/styles/stml/support/StmlTestDrawer.h"

#include <gtest/gtest.h>

#include <vector>

using namespace ZuStmlTest;

TEST(StmlMenuRows, TheIconCellKeepsItsWidthWithoutAnIcon) {
    Drawer d(200, 40);
    ZuBitmap icon(16, 16);
    d.icons[22] = &icon;
    const int32_t maxIcon =
        ZuStyleNames::Find(ZuStyleNames::kStdSizes, ZuStyleNames::StdSizeCount, ZuString("MaxStdIconSizeX"));
    d.sizes[maxIcon] = 20;
    std::vector<int32_t> first, second;
    for (const ZuString& markup : {ZuMenuItem::RowMarkup(ZuString("Open"), 22), ZuMenuItem::RowMarkup(ZuString("Open"), -1),
                                   ZuMenuItem::TitleAndInfoMarkup(ZuString("Open"), ZuString("a file"), -1)}) {
        ZuSTML doc;
        doc.SetText(markup);
        doc.GetHeightForWidth(d, 200, nullptr, -1);
        auto* row = dynamic_cast<ZuSTMLTableRow*>(doc.GetChild(0));
        ASSERT_NE(row, nullptr);
        ASSERT_EQ(row->cells.Count(), 2);
        first.push_back(row->cells[0]->columnWidth);
        second.push_back(row->cells[1]->columnWidth);
    }
    // MaxStdIconSizeX and the cell's padding of 3 on both sides.
    EXPECT_EQ(first, (std::vector<int32_t>{26, 26, 26}));
    // The text cell takes the rest; the title-and-info one sizes to its text.
    EXPECT_EQ(second[0], 174);
    EXPECT_EQ(second[1], 174);
    EXPECT_LT(second[2], 174);
}

TEST(StmlMenuRows, ABitmapRowShowsItsBitmapAsImageNumberZero) {
    ZuBitmap picture(12, 12);
    ZuMenuItem item(ZuString("Preset"), &picture, 3);
    EXPECT_EQ(item.value, 3);
    const ZuContentData* data = item.content.Data();
    ASSERT_TRUE(data->flags & ZuContentData::HasMarkup);
    EXPECT_EQ(data->borderX, 0);
    auto* doc = static_cast<ZuSTML*>(static_cast<ZuSTMLContainer*>(data->markup));
    EXPECT_EQ(doc->FindImage(0, nullptr), &picture);
    // Not owned: the item goes, the bitmap stays the caller's.
}
