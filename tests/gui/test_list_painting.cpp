// Rows painted into the headless frame: row backgrounds by selection and current row, check
// boxes by state, contents right of the box; and a golden picture of a list with checks in two
// columns (test_list_golden.sh writes it again).

#include "test_list_support.h"

#include "graphics/images/ZuBitmap.h"
#include "support/GoldenPicture.h"


using namespace ZuListTest;

namespace {

class ListPainting : public ListGui {
protected:
    // A pixel of the list, own coordinates.
    template <typename L>
    uint32_t At(L* list, int32_t x, int32_t y) const {
        return frame->PixelAt(list->windowOriginX + x, list->windowOriginY + y).Value();
    }
    // Columns of the row in x1 … x2 that differ from the row's background.
    template <typename L>
    std::pair<int32_t, int32_t> InkSpan(L* list, const ZuRect& row, int32_t x1, uint32_t background) const {
        int32_t first = -1, last = -1;
        for (int32_t x = x1; x <= row.x2; ++x)
            for (int32_t y = row.y1; y <= row.y2; ++y)
                if (At(list, x, y) != background) {
                    if (first < 0) first = x;
                    last = x;
                }
        return {first, last};
    }

};

} // namespace

TEST_F(ListPainting, RowsShowTheirCheckBoxSelectionAndCurrentRow) {
    auto* list = OpenWindowWithList<ZuStringListBox>();
    list->SetListFlag(ZuListBoxFlag::ItemChecks, true);
    AddRows(*list, 4);
    list->GetItem(0)->flags |= 1;
    list->GetItem(2)->flags |= 2;
    list->GetItem(3)->flags &= static_cast<uint8_t>(~ZuListItemFlag::HasCheckBox);
    list->SetSelected(1, false);
    PaintNow(list);
    for (int32_t i = 0; i < 4; ++i) {
        const ZuRect row = list->GetItemRect(i);
        const uint8_t flags = list->GetItem(i)->GetFlags();
        const bool current = i == 1;
        // A single selection draws its current row as selected.
        const uint32_t background =
            ListStyle::Background(static_cast<uint8_t>(flags | (current ? ZuListItemFlag::Selected : 0)), current)
                .Value();
        EXPECT_EQ(At(list, row.x2 - 1, row.y1 + 1), background) << i;
        const bool hasBox = flags & ZuListItemFlag::HasCheckBox;
        const ZuRect box = list->GetCheckBoxRect(i);
        if (hasBox) {
            EXPECT_EQ(At(list, box.x1, box.y1), ListStyle::Box(flags).Value()) << i;
            EXPECT_EQ(At(list, box.x2, box.y2), ListStyle::Box(flags).Value()) << i;
            EXPECT_EQ(At(list, box.x1 - 1, box.y1), background) << i;
        } else {
            EXPECT_EQ(At(list, box.x1, box.y1), background) << i;
        }
        // The text starts two pixels into the content, which starts after the box and the padding.
        const int32_t contentX = hasBox ? box.x2 + list->itemPadding : row.x1;
        const auto [first, last] = InkSpan(list, row, hasBox ? box.x2 + 1 : row.x1, background);
        EXPECT_GE(first, contentX + 2) << i;
        EXPECT_LE(first, contentX + 2 + 2) << i;
        EXPECT_GT(last, first) << i;
    }
}

TEST_F(ListPainting, AMultipleSelectionPaintsItsSelectedRowsAndTheCurrentOneApart) {
    auto* list = OpenWindowWithList<ZuStringListBox>();
    list->SetListFlag(ZuListBoxFlag::MultiSelect, true);
    AddRows(*list, 5);
    list->SetItemSelected(0, false, false);
    list->SetItemSelected(1, true, false);
    list->SetItemSelected(3, true, false);
    list->SetSelected(2, false);
    PaintNow(list);
    const uint32_t expect[] = {
        ListStyle::Background(0, false).Value(), ListStyle::Background(ZuListItemFlag::Selected, false).Value(),
        ListStyle::Background(0, true).Value(),  ListStyle::Background(ZuListItemFlag::Selected, false).Value(),
        ListStyle::Background(0, false).Value(),
    };
    for (int32_t i = 0; i < 5; ++i) {
        const ZuRect row = list->GetItemRect(i);
        EXPECT_EQ(At(list, row.x2 - 1, row.y2 - 1), expect[i]) << i;
        EXPECT_EQ(At(list, row.x1, row.y1), expect[i]) << i;
    }
    // Under the last row the list's own fill shows.
    const ZuRect last = list->GetItemRect(4);
    EXPECT_NE(At(list, last.x1 + 3, last.y2 + 2), expect[4]);
}

TEST_F(ListPainting, AListWithChecksInTwoColumnsMatchesItsGoldenPicture) {
    auto* list = OpenWindowWithList<ZuStringListBox>();
    list->SetListFlag(ZuListBoxFlag::ItemChecks, true);
    list->SetListFlag(ZuListBoxFlag::MultiSelect, true);
    list->columnCount = 2;
    AddRows(*list, 13);
    for (int32_t i : {0, 3, 4, 9}) list->GetItem(i)->flags |= 1;
    list->GetItem(7)->flags |= 2;
    list->GetItem(11)->flags &= static_cast<uint8_t>(~ZuListItemFlag::HasCheckBox);
    list->SelectAll(false, false);
    for (int32_t i : {2, 5, 6}) list->SetItemSelected(i, true, false);
    list->SetSelected(5, false);
    list->Update();
    PaintNow(list);
    ASSERT_EQ(list->columnCount, 2);

    ExpectMatchesGolden(*frame, *list, std::string(ZU_TEST_DATA_DIR) + "/list_checks_two_columns.png");
}

TEST_F(ListPainting, ScriptedInputThroughTheWindowMovesTheCurrentRowOnScreen) {
    auto* list = OpenWindowWithList<ZuStringListBox>();
    list->SetListFlag(ZuListBoxFlag::MultiSelect, true);
    AddRows(*list, 30);
    events.Listen(*list);
    PaintNow(list);
    auto at = [&](int32_t index) {
        const ZuRect r = list->GetItemRect(index);
        return std::make_pair(list->windowOriginX + r.x2 - 4, list->windowOriginY + (r.y1 + r.y2) / 2);
    };
    auto send = [&](ZuSystemEvent e) { return window->DispatchEvent(e); };
    const auto [x3, y3] = at(3);
    send(MouseAt(ZuSystemEvent::LeftPress, x3, y3));
    send(MouseAt(ZuSystemEvent::LeftRelease, x3, y3));
    const auto [x6, y6] = at(6);
    send(MouseAt(ZuSystemEvent::LeftPress, x6, y6, 0x40));
    send(MouseAt(ZuSystemEvent::LeftRelease, x6, y6, 0x40));
    const auto [x1, y1] = at(1);
    send(MouseAt(ZuSystemEvent::LeftPress, x1, y1, 0x10));
    send(MouseAt(ZuSystemEvent::LeftRelease, x1, y1, 0x10));
    ZuSystemEvent wheel = WheelOf(-240);
    wheel.x = x1;
    wheel.y = y1;
    send(wheel);
    send(KeyOf(ZuSystemEvent::KeyPressed, 0x28));
    send(KeyOf(ZuSystemEvent::KeyReleased, 0x28));
    // The bar's change runs after the key's selection, both posted.
    EXPECT_EQ(events.Take(), (std::vector<std::string>{"selection", "selection", "selection", "selection", "scroll"}));
    EXPECT_EQ(Selected(*list), std::vector<int32_t>{2});
    EXPECT_EQ(list->current, 2);
    EXPECT_EQ(list->firstVisible, 2);

    PaintNow(list);
    const ZuRect row = list->GetItemRect(2);
    EXPECT_EQ(At(list, row.x2 - 1, row.y1 + 1), ListStyle::Background(ZuListItemFlag::Selected, true).Value());
    const ZuRect next = list->GetItemRect(3);
    EXPECT_EQ(At(list, next.x2 - 1, next.y1 + 1), ListStyle::Background(0, false).Value());
}
