// The list box: scrolling and row geometry, selection and checks by mouse and keys, drag
// reordering, the "listbox" element, saved state and help.

#include "test_list_support.h"

#include "ZuStringTestSupport.h"
#include "gui/menus/ZuMenuItem.h"
#include "gui/xml/ZuXmlLoader.h"
#include "tests/gui/support/ParseXml.h"

#include <memory>

using namespace ZuListTest;
using Loader = ZuControl::ZuXmlLoader;

namespace {

constexpr uint8_t kCtrl = 0x10;
constexpr uint8_t kShift = 0x40;

class ListBox : public ListGui {
protected:
    // One column of fixed rows of 20 in a client of 200 × 45 at (2, 2).
    void Make(ZuStringListBox& list, int32_t rows, bool multi = false) {
        list.SetListFlag(ZuListBoxFlag::MultiSelect, multi);
        AddRows(list, rows);
        SetClient(list, ZuRect(2, 2, 201, 46));
        events.Listen(list, false);
        events.Take();
    }
    // The point in the middle of a row's rectangle (a bare list's window coordinates are its own).
    template <typename L>
    static ZuSystemEvent Click(L& list, int32_t index, uint8_t modifiers = 0, int32_t kind = ZuSystemEvent::LeftPress) {
        const ZuRect r = list.GetItemRect(index);
        return MouseAt(kind, r.x2 - 5, (r.y1 + r.y2) / 2, modifiers);
    }
    // A "listbox" element built by the loader below parent.
    ZuListBox* LoadList(const std::string& text) {
        document = ParseXml(text);
        const Loader::Creator* creator = Loader::FindCreator(document.get());
        EXPECT_NE(creator, nullptr);
        if (!creator) return nullptr;
        creator->Create(&parent, document.get(), false);
        auto* list = dynamic_cast<ZuListBox*>(parent.Child(parent.ChildCount() - 1));
        if (list) SetClient(*list, ZuRect(2, 2, 201, 101));
        return list;
    }
    static std::string Text(ZuListBox& list, int32_t index) { return ZuTest::Utf8(list.GetItem(index)->GetId()); }

    std::unique_ptr<ZuXMLItem> document;
    ZuControl parent{nullptr, ZuString("parent")};
};

} // namespace

// --- Scrolling and geometry -----------------------------------------------------------------

TEST_F(ListBox, AnEmptyItemListDisablesTheBarAndKeepsTheCurrentRowAtZero) {
    ZuStringListBox list(nullptr, ZuString("l"));
    SetClient(list, ZuRect(2, 2, 201, 46));
    list.EnsureItemList();
    list.current = 5;
    list.Update();
    EXPECT_EQ(list.scrollBar->GetMin(), 0);
    EXPECT_EQ(list.scrollBar->GetMax(), 0);
    EXPECT_EQ(list.scrollBar->GetPosition(), 0);
    EXPECT_EQ(list.scrollBar->GetPage(), 1);
    EXPECT_FALSE(list.scrollBar->GetFlag(ZuControlFlag::Enabled));
    EXPECT_EQ(list.current, 0);
    EXPECT_EQ(list.HitTest(10, 10), -1);
    EXPECT_TRUE(list.GetItemRect(0).IsEmpty());
}

TEST_F(ListBox, ThreeColumnsOfTwoRowsScrollByWholeRows) {
    ZuStringListBox list(nullptr, ZuString("l"));
    list.columnCount = 3;
    list.itemHeight = 20;
    AddRows(list, 10);
    SetClient(list, ZuRect(0, 0, 89, 39));
    events.Listen(list);
    EXPECT_EQ(list.columnWidth, 30);
    EXPECT_EQ(list.fullRows, 2);
    EXPECT_EQ(list.pageCount, 6);
    EXPECT_EQ(list.scrollBar->GetMax(), 12);
    EXPECT_EQ(list.scrollBar->GetPage(), 6);
    EXPECT_EQ(list.GetItemRect(4), ZuRect(30, 20, 59, 39));
    EXPECT_EQ(list.HitTest(65, 5), 2);

    list.scrollBar->SetPosition(7, true);
    events.Take();
    EXPECT_EQ(list.firstVisible, 6);
    EXPECT_EQ(list.GetItemRect(6), ZuRect(0, 0, 29, 19));
    EXPECT_EQ(list.GetItemRect(9), ZuRect(0, 20, 29, 39));
    EXPECT_TRUE(list.GetItemRect(5).IsEmpty());
    EXPECT_EQ(list.HitTest(65, 25), 9); // clamped to the last row
}

TEST_F(ListBox, OneColumnCountsWholeAndPartRows) {
    struct Case {
        int32_t clientHeight, rows, fullRows, pageCount, visibleCount, maximum;
        bool enabled;
    };
    const Case cases[] = {
        {45, 10, 2, 2, 3, 9, true},
        {90, 10, 4, 4, 5, 9, true},
        {40, 10, 2, 2, 2, 9, true},
        {300, 3, 15, 15, 15, 2, false},
    };
    for (const Case& c : cases) {
        ZuStringListBox list(nullptr, ZuString("l"));
        list.itemHeight = 20;
        AddRows(list, c.rows);
        SetClient(list, ZuRect(0, 0, 99, c.clientHeight - 1));
        EXPECT_EQ(list.fullRows, c.fullRows) << c.clientHeight;
        EXPECT_EQ(list.pageCount, c.pageCount) << c.clientHeight;
        EXPECT_EQ(list.visibleCount, c.visibleCount) << c.clientHeight;
        EXPECT_EQ(list.scrollBar->GetMax(), c.maximum) << c.clientHeight;
        EXPECT_EQ(list.scrollBar->GetPage(), std::min(c.pageCount, c.maximum + 1)) << c.clientHeight;
        EXPECT_EQ(list.scrollBar->GetFlag(ZuControlFlag::Enabled), c.enabled) << c.clientHeight;
    }
}

TEST_F(ListBox, FirstVisibleStaysWithinTheListAndEnsureVisibleScrollsAPageAtMost) {
    ZuStringListBox list(nullptr, ZuString("l"));
    list.itemHeight = 20;
    AddRows(list, 10);
    SetClient(list, ZuRect(0, 0, 99, 89));
    events.Listen(list);
    list.SetFirstVisible(100);
    EXPECT_EQ(list.firstVisible, 6);
    list.SetFirstVisible(-3);
    EXPECT_EQ(list.firstVisible, 0);
    EXPECT_EQ(events.Take(), (std::vector<std::string>{"scroll", "scroll"}));
    list.SetFirstVisible(0);
    EXPECT_TRUE(events.Take().empty());

    list.EnsureVisible(7);
    EXPECT_EQ(list.firstVisible, 4);
    list.EnsureVisible(5);
    EXPECT_EQ(list.firstVisible, 4);
    list.EnsureVisible(1);
    EXPECT_EQ(list.firstVisible, 1);
}

TEST_F(ListBox, TheCheckBoxSitsInThePaddingAndCentredInTheRow) {
    ZuStringListBox list(nullptr, ZuString("l"));
    list.itemHeight = 20;
    list.SetListFlag(ZuListBoxFlag::ItemChecks, true);
    AddRows(list, 5);
    SetClient(list, ZuRect(0, 0, 99, 99));
    EXPECT_EQ(list.itemPadding, 4);
    EXPECT_EQ(list.GetItemRect(2), ZuRect(0, 40, 99, 59));
    EXPECT_EQ(list.GetCheckBoxRect(2), ZuRect(4, 44, 15, 55));
    int32_t w = 0, h = 0;
    list.GetContentSize(w, h);
    EXPECT_EQ(w, 12 + 2 * 4);
    EXPECT_EQ(h, 20 * 2);
}

TEST_F(ListBox, VariableRowsFillTheViewAndScrollBackAtTheEnd) {
    ZuStringListBox list(nullptr, ZuString("l"));
    SetVariableRows(list, 10);
    const int32_t h = list.GetItemHeight(0);
    ASSERT_GT(h, 0);
    const int32_t whole = 100 / h;
    EXPECT_EQ(list.pageCount, whole);
    EXPECT_EQ(list.visibleCount, whole + (100 % h ? 1 : 0));
    EXPECT_EQ(list.GetItemRect(1), ZuRect(0, h, 99, 2 * h - 1));
    EXPECT_EQ(list.HitTest(5, h + 1), 1);

    // Scrolled past the end, the next layout takes as many last rows as fit back into view.
    list.firstVisible = 9;
    list.UpdateScrollInfo();
    EXPECT_EQ(list.firstVisible, 10 - whole);
    EXPECT_EQ(list.pageCount, whole);

    // All rows fit: nothing to scroll.
    ZuStringListBox few(nullptr, ZuString("f"));
    few.itemHeight = 0;
    AddRows(few, 2);
    SetClient(few, ZuRect(0, 0, 99, 99));
    EXPECT_EQ(few.pageCount, 2);
    EXPECT_EQ(few.firstVisible, 0);
    EXPECT_FALSE(few.scrollBar->GetFlag(ZuControlFlag::Enabled));
}

// Columns computed from a width wider than the client: no column, so no row at all.
TEST_F(ListBox, NoColumnShowsNoRowAndNothingDividesByIt) {
    ZuStringListBox list(nullptr, ZuString("l"));
    list.itemHeight = 20;
    list.SetColumnWidth(500);
    list.SetComputeColumnCount(true);
    list.SetListFlag(ZuListBoxFlag::ItemChecks, true);
    AddRows(list, 10);
    SetClient(list, ZuRect(0, 0, 99, 99));
    events.Listen(list);
    EXPECT_EQ(list.columnCount, 0);
    EXPECT_EQ(list.visibleCount, 0);
    EXPECT_EQ(list.HitTest(10, 10), -1);
    for (int32_t i : {0, 5, 9}) {
        EXPECT_TRUE(list.GetItemRect(i).IsEmpty()) << i;
        EXPECT_TRUE(list.GetCheckBoxRect(i).IsEmpty()) << i;
    }
    EXPECT_FALSE(list.scrollBar->GetFlag(ZuControlFlag::Enabled));
    for (int32_t code : {0x21, 0x22, 0x25, 0x26, 0x27, 0x28}) {
        ZuSystemEvent key = KeyOf(ZuSystemEvent::KeyPressed, code);
        EXPECT_TRUE(list.OnEvent(key)) << code;
    }
    ZuSystemEvent press = MouseAt(ZuSystemEvent::LeftPress, 10, 10);
    EXPECT_TRUE(list.OnEvent(press));
    ZuSystemEvent wheel = WheelOf(-120);
    list.scrollBar->SetVisible(false);
    EXPECT_TRUE(list.OnEvent(wheel));
    list.SetFirstVisible(3);
    list.EnsureVisible(8);
    EXPECT_EQ(list.current, 0);
    // Variable rows too, and once the column fits again the rows come back.
    list.itemHeight = 0;
    list.Update();
    EXPECT_EQ(list.HitTest(10, 10), -1);
    EXPECT_TRUE(list.GetItemRect(0).IsEmpty());
    list.SetColumnWidth(50);
    list.Update();
    EXPECT_EQ(list.columnCount, 2);
    EXPECT_FALSE(list.GetItemRect(0).IsEmpty());
}

TEST_F(ListBox, RowHeightsOfZeroNeverDivide) {
    // A fixed height that scales to nothing, and variable rows that measure nothing.
    ZuStringListBox fixed(nullptr, ZuString("f"));
    fixed.SetListFlag(ZuListBoxFlag::DeviceItemHeight, true);
    fixed.itemHeight = -1;
    AddRows(fixed, 4);
    SetClient(fixed, ZuRect(0, 0, 99, 9));
    EXPECT_EQ(fixed.pageCount, 10);
    EXPECT_GE(fixed.HitTest(5, 5), 0);

    ZuListBox empty(nullptr, ZuString("e"));
    empty.itemHeight = 0;
    for (int i = 0; i < 3; ++i) empty.AddItem(new ZuListBoxItem());
    SetClient(empty, ZuRect(0, 0, 99, 49));
    EXPECT_EQ(empty.GetItemHeight(0), 0);
    for (int32_t y : {-30, 10, 80}) {
        const int32_t hit = empty.HitTest(5, y);
        EXPECT_GE(hit, 0) << y;
        EXPECT_LT(hit, 3) << y;
    }
}

// --- Selection and checks -------------------------------------------------------------------

TEST_F(ListBox, UpdateSelectsTheCurrentRowOfAMultiSelectionWithoutSelection) {
    ZuStringListBox list(nullptr, ZuString("l"));
    list.SetListFlag(ZuListBoxFlag::MultiSelect, true);
    AddRows(list, 4);
    SetClient(list, ZuRect(2, 2, 201, 46));
    list.SelectAll(false, false);
    list.current = 2;
    list.Update();
    EXPECT_EQ(Selected(list), std::vector<int32_t>{2});
    EXPECT_EQ(list.GetFirstSelected(), 2);
}

TEST_F(ListBox, NavigationKeysOutsideTheListChangeNothingButAreHandled) {
    ZuStringListBox list(nullptr, ZuString("l"));
    Make(list, 5);
    struct Case {
        int32_t current, code, expect;
    };
    // visibleCount is 3 (two whole rows and a part).
    const Case cases[] = {
        {0, 0x26, 0}, {4, 0x28, 4}, {2, 0x21, 2}, {2, 0x22, 2}, {1, 0x28, 2},
        {3, 0x26, 2}, {3, 0x24, 0}, {1, 0x23, 4}, {3, 0x21, 0}, {1, 0x22, 4},
    };
    for (const Case& c : cases) {
        list.SetSelected(c.current, false);
        ZuSystemEvent down = KeyOf(ZuSystemEvent::KeyPressed, c.code);
        ZuSystemEvent up = KeyOf(ZuSystemEvent::KeyReleased, c.code);
        EXPECT_TRUE(list.OnEvent(down)) << c.current << " " << c.code;
        EXPECT_TRUE(list.OnEvent(up)) << c.current << " " << c.code;
        EXPECT_EQ(list.current, c.expect) << c.current << " " << c.code;
        const bool moved = c.expect != c.current;
        EXPECT_EQ(events.Take(), moved ? std::vector<std::string>{"selection"} : std::vector<std::string>{})
            << c.current << " " << c.code;
    }
    // Left and Right in one column, Space: not the list's.
    for (int32_t code : {0x25, 0x27}) {
        ZuSystemEvent key = KeyOf(ZuSystemEvent::KeyPressed, code);
        EXPECT_TRUE(list.OnEvent(key));
    }
    EXPECT_EQ(list.current, 4);
    ZuSystemEvent space = KeyOf(ZuSystemEvent::KeyPressed, 0x20);
    EXPECT_FALSE(list.OnEvent(space));
}

TEST_F(ListBox, AClickOnTheCurrentRowPostsOnlyInAMultiSelection) {
    ZuStringListBox single(nullptr, ZuString("s"));
    Make(single, 5);
    ZuSystemEvent click = Click(single, 0);
    EXPECT_TRUE(single.OnEvent(click));
    EXPECT_TRUE(events.Take().empty());
    ZuSystemEvent other = Click(single, 1);
    single.OnEvent(other);
    EXPECT_EQ(single.current, 1);
    EXPECT_EQ(events.Take(), std::vector<std::string>{"selection"});

    ZuStringListBox multi(nullptr, ZuString("m"));
    Make(multi, 5, true);
    multi.SetItemSelected(2, true, false);
    ZuSystemEvent again = Click(multi, 0);
    multi.OnEvent(again);
    EXPECT_EQ(Selected(multi), (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(events.Take(), std::vector<std::string>{"selection"});
    ZuSystemEvent plain = Click(multi, 1);
    multi.OnEvent(plain);
    EXPECT_EQ(Selected(multi), std::vector<int32_t>{1});
    EXPECT_EQ(multi.current, 1);
    EXPECT_EQ(multi.anchor, 1);
}

TEST_F(ListBox, ShiftClickSelectsFromTheAnchorAndCtrlClickToggles) {
    ZuStringListBox list(nullptr, ZuString("l"));
    list.SetListFlag(ZuListBoxFlag::MultiSelect, true);
    AddRows(list, 10);
    SetClient(list, ZuRect(2, 2, 201, 201));
    events.Listen(list);
    ZuSystemEvent toThree = Click(list, 3);
    list.OnEvent(toThree);
    ZuSystemEvent ctrl = Click(list, 9, kCtrl);
    list.OnEvent(ctrl);
    EXPECT_EQ(Selected(list), (std::vector<int32_t>{3, 9}));
    ZuSystemEvent back = Click(list, 3);
    list.OnEvent(back);
    ASSERT_EQ(list.anchor, 3);
    events.Take();

    ZuSystemEvent shift = Click(list, 7, kShift);
    list.OnEvent(shift);
    EXPECT_EQ(Selected(list), (std::vector<int32_t>{3, 4, 5, 6, 7}));
    EXPECT_EQ(list.current, 7);
    EXPECT_EQ(list.anchor, 3);
    EXPECT_EQ(events.Take(), std::vector<std::string>{"selection"});

    ZuSystemEvent toggle = Click(list, 5, kCtrl);
    list.OnEvent(toggle);
    EXPECT_EQ(Selected(list), (std::vector<int32_t>{3, 4, 6, 7}));
    // Shift with an arrow key extends from the anchor as well.
    ZuSystemEvent down = KeyOf(ZuSystemEvent::KeyPressed, 0x28, kShift);
    list.OnEvent(down);
    EXPECT_EQ(list.current, 6);
    EXPECT_EQ(list.anchor, 5);
    EXPECT_EQ(Selected(list), (std::vector<int32_t>{5, 6}));
}

TEST_F(ListBox, ACheckBoxClickChecksEverySelectedEnabledRowAndKeepsTheCurrentOne) {
    ZuStringListBox list(nullptr, ZuString("l"));
    list.SetListFlag(ZuListBoxFlag::ItemChecks, true);
    Make(list, 5, true);
    SetClient(list, ZuRect(2, 2, 201, 201));
    list.SetItemSelected(1, true, false);
    list.SetItemSelected(3, true, false);
    list.GetItem(3)->flags &= static_cast<uint8_t>(~ZuListItemFlag::Enabled);
    list.SetItemSelected(4, true, false);
    list.SetSelected(4, false);
    events.Take();
    const ZuRect box = list.GetCheckBoxRect(1);
    ZuSystemEvent press = MouseAt(ZuSystemEvent::LeftPress, box.x1 + 2, box.y1 + 2);
    EXPECT_TRUE(list.OnEvent(press));
    std::vector<int32_t> checked;
    for (int32_t i = 0; i < 5; ++i)
        if (list.GetItem(i)->GetFlags() & 3) checked.push_back(i);
    EXPECT_EQ(checked, (std::vector<int32_t>{0, 1, 4}));
    EXPECT_EQ(list.current, 4);
    EXPECT_EQ(events.Take(), (std::vector<std::string>{"check", "check", "check"}));
    ZuSystemEvent cursorless;
    ZuCursor* custom = nullptr;
    (void)cursorless;
    EXPECT_EQ(list.GetCursor(box.x1 + 2, box.y1 + 2, custom), ZuStdCursor::Link);
    const ZuRect disabled = list.GetCheckBoxRect(3);
    EXPECT_EQ(list.GetCursor(disabled.x1 + 1, disabled.y1 + 1, custom), ZuStdCursor::No);

    // Enter toggles the selection in a multiple selection, the check of the current row in a single one.
    ZuSystemEvent enter = KeyOf(ZuSystemEvent::KeyPressed, 0x0D);
    EXPECT_TRUE(list.OnEvent(enter));
    EXPECT_FALSE(list.GetItem(4)->GetFlags() & ZuListItemFlag::Selected);
    list.SetListFlag(ZuListBoxFlag::MultiSelect, false);
    EXPECT_TRUE(list.OnEvent(enter));
    EXPECT_EQ(list.GetItem(4)->GetFlags() & 3, 0);
}

TEST_F(ListBox, DraggingMovesTheSelectedRowsByOneDistanceKeepingTheirOrder) {
    struct Case {
        bool multi;
        std::vector<int32_t> selected;
        int32_t from, to;
        std::string order;
    };
    const Case cases[] = {
        {false, {}, 1, 4, "023415"},
        {true, {1, 3}, 3, 5, "024153"},
        {true, {0, 2, 3}, 3, 1, "023145"},
        {true, {1, 4}, 4, 5, "021354"},
    };
    for (const Case& c : cases) {
        ZuStringListBox list(nullptr, ZuString("l"));
        list.SetListFlag(ZuListBoxFlag::ItemMovable, true);
        list.SetListFlag(ZuListBoxFlag::MultiSelect, c.multi);
        AddRows(list, 6);
        SetClient(list, ZuRect(2, 2, 201, 201));
        events.Listen(list, false);
        list.SelectAll(false, false);
        for (int32_t s : c.selected) list.SetItemSelected(s, true, false);
        list.SetSelected(c.from, false);
        events.Take();
        ZuSystemEvent press = Click(list, c.from, c.multi ? kCtrl : 0);
        if (c.multi) list.mouseDown = 1; // held down without changing the selection
        else list.OnEvent(press);
        int32_t steps = 0;
        for (int32_t i = c.from; i != c.to;) {
            i += c.to > c.from ? 1 : -1;
            ZuSystemEvent move = Click(list, i, 0, ZuSystemEvent::Move);
            list.OnEvent(move);
            ++steps;
        }
        ZuSystemEvent release = Click(list, c.to, 0, ZuSystemEvent::LeftRelease);
        list.OnEvent(release);
        std::string order;
        for (int32_t i = 0; i < 6; ++i) order += ZuTest::Utf8(list.GetItem(i)->text).substr(4);
        EXPECT_EQ(order, c.order) << c.from << "->" << c.to;
        EXPECT_EQ(list.current, c.to);
        std::vector<std::string> expect(static_cast<size_t>(steps), "move");
        expect.push_back("moveend");
        EXPECT_EQ(events.Take(), expect) << c.from << "->" << c.to;
    }
}

TEST_F(ListBox, TheWheelScrollsTheBarOrMovesTheCurrentRow) {
    ZuStringListBox list(nullptr, ZuString("l"));
    Make(list, 10);
    list.SetSelected(5, false);
    ASSERT_TRUE(list.scrollBar->IsShowing());
    const int32_t first = list.firstVisible;
    ZuSystemEvent wheel = WheelOf(-120);
    EXPECT_TRUE(list.OnEvent(wheel));
    events.Take();
    EXPECT_EQ(list.current, 5);
    EXPECT_EQ(list.firstVisible, first + 1);

    list.scrollBar->SetVisible(false);
    ZuSystemEvent up = WheelOf(240);
    EXPECT_TRUE(list.OnEvent(up));
    EXPECT_EQ(list.current, 3);
    EXPECT_EQ(events.Take(), std::vector<std::string>{"selection"});

    list.SetListFlag(ZuListBoxFlag::SelectOnMove, true);
    EXPECT_TRUE(list.OnEvent(up));
    EXPECT_EQ(list.current, 3);
    EXPECT_TRUE(events.Take().empty());
}

TEST_F(ListBox, CtrlASelectsAllOnlyInAMultiSelection) {
    ZuStringListBox single(nullptr, ZuString("s"));
    Make(single, 4);
    ZuSystemEvent ctrlA = KeyOf(ZuSystemEvent::KeyPressed, 0x41, kCtrl);
    EXPECT_FALSE(single.OnEvent(ctrlA));
    EXPECT_TRUE(events.Take().empty());

    ZuStringListBox multi(nullptr, ZuString("m"));
    Make(multi, 4, true);
    EXPECT_TRUE(multi.OnEvent(ctrlA));
    EXPECT_EQ(Selected(multi), (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(events.Take(), std::vector<std::string>{"selection"});
}

TEST_F(ListBox, AClickOnTheBorderIsHandledAndChangesNothing) {
    ZuStringListBox list(nullptr, ZuString("l"));
    Make(list, 4, true);
    list.SetSelected(2, false);
    ZuSystemEvent border = MouseAt(ZuSystemEvent::LeftPress, 0, 0);
    EXPECT_TRUE(list.OnEvent(border));
    EXPECT_EQ(list.current, 2);
    EXPECT_EQ(list.mouseDown, 0);
    EXPECT_TRUE(events.Take().empty());

    // A list without rows leaves every event to the control.
    ZuStringListBox empty(nullptr, ZuString("e"));
    SetClient(empty, ZuRect(2, 2, 201, 46));
    ZuSystemEvent inside = MouseAt(ZuSystemEvent::LeftPress, 20, 10);
    empty.OnEvent(inside);
    EXPECT_EQ(empty.mouseDown, 0);
}

TEST_F(ListBox, EnterPostsItsEventOnlyWhereItNeitherSelectsNorChecks) {
    ZuStringListBox list(nullptr, ZuString("l"));
    Make(list, 3);
    ZuSystemEvent enter = KeyOf(ZuSystemEvent::KeyPressed, 0x0D);
    ZuSystemEvent enterUp = KeyOf(ZuSystemEvent::KeyReleased, 0x0D);
    EXPECT_FALSE(list.OnEvent(enter));
    EXPECT_FALSE(list.OnEvent(enterUp));
    list.EnterEvent.Connect(&events, &ListEvents::OnEnter);
    EXPECT_TRUE(list.OnEvent(enter));
    EXPECT_TRUE(list.OnEvent(enterUp));
    EXPECT_EQ(events.Take(), std::vector<std::string>{"enter"});
}

TEST(ListItemFlags, EveryRowReadsTheSharedFlagByteAlike) {
    struct Case {
        uint8_t flags;
        bool enabled;
        int32_t check;
        bool selected;
        bool checkBox;
    } cases[] = {{0x24, true, 0, false, true}, {0x0B, false, 3, true, false}, {0x01, false, 1, false, false}, {0x2E, true, 2, true, true}};
    for (const Case& c : cases) {
        ZuStringListBoxItem row(ZuString("row"), c.flags);
        ZuMenuItem menuRow(ZuString("menu"), -1, 1);
        menuRow.SetFlags(c.flags);
        for (const ZuListBoxItemBaseWithFeatures* item : {static_cast<const ZuListBoxItemBaseWithFeatures*>(&row),
                                                          static_cast<const ZuListBoxItemBaseWithFeatures*>(&menuRow)}) {
            EXPECT_EQ(item->GetFlags(), c.flags);
            EXPECT_EQ(item->IsEnabled(), c.enabled) << int(c.flags);
            EXPECT_EQ(item->GetCheckState(), c.check) << int(c.flags);
            EXPECT_EQ(item->IsSelected(), c.selected) << int(c.flags);
            EXPECT_EQ(item->HasCheckBox(), c.checkBox) << int(c.flags);
        }
    }
    EXPECT_EQ(ZuMenuItem(ZuString("menu"), -1, 1).GetFlags(), ZuListItemFlag::Default);
}

TEST_F(ListBox, ItemsAreAddedRemovedAndFoundWithoutCase) {
    ZuStringListBox list(nullptr, ZuString("l"));
    Make(list, 3);
    auto* extra = new ZuStringListBoxItem(ZuString("Extra"));
    list.AddItem(extra);
    EXPECT_EQ(list.FindItemById(ZuString("EXTRA")), 3);
    EXPECT_EQ(list.FindItemById(ZuString()), -1);
    EXPECT_EQ(list.FindItemByText(ZuString("eXtRa")), 3);
    EXPECT_EQ(list.FindItemByText(ZuString("Extr")), -1);
    // An empty text finds a row without text, where an empty id finds nothing.
    auto* blank = new ZuStringListBoxItem(ZuString());
    list.AddItem(blank);
    EXPECT_EQ(list.FindItemByText(ZuString()), 4);
    EXPECT_EQ(list.FindItemById(ZuString()), -1);
    list.RemoveItem(blank);
    list.SetSelected(3, false);
    list.RemoveItem(extra);
    EXPECT_EQ(list.GetItemCount(), 3);
    EXPECT_EQ(list.current, 2);
    list.RemoveItemAt(7);
    list.RemoveItem(nullptr);
    EXPECT_EQ(list.GetItemCount(), 3);
    list.RemoveAllItems();
    EXPECT_EQ(list.GetItemCount(), 0);
    EXPECT_FALSE(list.scrollBar->GetFlag(ZuControlFlag::Enabled));
}

// --- XML, state, help -----------------------------------------------------------------------

TEST_F(ListBox, TheListboxElementMakesItsRowsAndTheCurrentOne) {
    ZuListBox* list = LoadList(R"(<listbox selected="2" itemheight="20"><item text="one"/><item text="two"/>)"
                               R"(<Item text="three"/><other text="no"/></listbox>)");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(list->current, 2);
    EXPECT_EQ(Text(*list, 2), "three");
    EXPECT_TRUE(list->GetListFlag(ZuListBoxFlag::OwnsItems));

    ZuListBox* plain = LoadList(R"(<listbox><item text="one"/><item text="two"/></listbox>)");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->current, 0);
}

TEST_F(ListBox, ListAndItemAttributesSetTheirFlags) {
    ZuListBox* list =
        LoadList(R"(<listbox multiselect="1" itemchecks="1" itemmovable="1" selectonmove="0" columncount="2" )"
                 R"(minvisiblerows="5" itemheight="0"><item text="a" check="5"/><item text="b" hascheckbox="0"/>)"
                 R"(<item text="c" enabled="0" selected="1"/></listbox>)");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->listFlags, ZuListBoxFlag::OwnsItems | ZuListBoxFlag::MultiSelect | ZuListBoxFlag::ItemChecks |
                                   ZuListBoxFlag::ItemMovable);
    EXPECT_EQ(list->columnCount, 2);
    EXPECT_EQ(list->minVisibleRows, 5);
    EXPECT_EQ(list->itemHeight, 0);
    // The first row was current when it came, with nothing selected yet.
    EXPECT_EQ(list->GetItem(0)->GetFlags(), 0x2D);
    EXPECT_EQ(list->GetItem(1)->GetFlags(), 0x04);
    EXPECT_EQ(list->GetItem(2)->GetFlags(), 0x28);
    // Without a check box a press on its place selects the row instead.
    const ZuRect box = list->GetCheckBoxRect(1);
    ZuSystemEvent press = MouseAt(ZuSystemEvent::LeftPress, box.x1 + 1, box.y1 + 1);
    list->OnEvent(press);
    EXPECT_EQ(list->current, 1);
    EXPECT_EQ(list->GetItem(1)->GetFlags() & 3, 0);
}

TEST_F(ListBox, SavedStateNamesTheCurrentRowAndTheFirstMatchWinsWithoutCase) {
    ZuListBox* list = LoadList(R"(<listbox selected="2"><item text="A"/><item text="B"/><item text="a"/></listbox>)");
    ASSERT_NE(list, nullptr);
    ZuXMLItem state(ZuString("state"), nullptr);
    EXPECT_TRUE(list->SaveState(&state));
    EXPECT_EQ(ZuTest::Utf8(state.GetAttributeOrEmpty(ZuString("selected"))), "a");
    EXPECT_EQ(state.FindSubItem(ZuString("item")), nullptr);
    list->LoadState(&state);
    EXPECT_EQ(list->current, 0);
}

TEST_F(ListBox, ASingleSelectionWithChecksSavesOneItemPerCheckedRow) {
    ZuListBox* list = LoadList(R"(<listbox itemchecks="1" selected="1"><item text="x" check="1"/><item text="y"/>)"
                               R"(<item text="z" check="2"/></listbox>)");
    ASSERT_NE(list, nullptr);
    ZuXMLItem state(ZuString("state"), nullptr);
    list->SaveState(&state);
    EXPECT_EQ(ZuTest::Utf8(state.GetAttributeOrEmpty(ZuString("selected"))), "y");
    std::vector<std::string> saved;
    for (ZuXMLItem* child : state.GetChildren()) {
        if (!child->Name().EqualsNoCase(ZuString("item"))) continue;
        EXPECT_FALSE(child->HasAttribute(ZuString("selected")));
        saved.push_back(ZuTest::Utf8(child->GetAttributeOrEmpty(ZuString("id"))) + "=" +
                        ZuTest::Utf8(child->GetAttributeOrEmpty(ZuString("check"))));
    }
    EXPECT_EQ(saved, (std::vector<std::string>{"x=1", "z=2"}));

    // A multiple selection without checks saves its selected rows only.
    ZuListBox* multi = LoadList(R"(<listbox multiselect="1"><item text="p"/><item text="q" selected="1"/></listbox>)");
    ASSERT_NE(multi, nullptr);
    // The first row came current into a list without selection, which selected it.
    multi->SetItemSelected(0, false, false);
    ZuXMLItem multiState(ZuString("state"), nullptr);
    multi->SaveState(&multiState);
    ZuXMLItem* only = multiState.FindSubItem(ZuString("item"));
    ASSERT_NE(only, nullptr);
    int32_t itemCount = 0;
    for (ZuXMLItem* child : multiState.GetChildren()) itemCount += child->Name().EqualsNoCase(ZuString("item"));
    EXPECT_EQ(itemCount, 1);
    EXPECT_EQ(ZuTest::Utf8(only->GetAttributeOrEmpty(ZuString("id"))), "q");
    EXPECT_EQ(ZuTest::Utf8(only->GetAttributeOrEmpty(ZuString("selected"))), "1");
    EXPECT_FALSE(only->HasAttribute(ZuString("check")));
}

TEST_F(ListBox, LoadingStateClearsFirstAndIgnoresUnknownIds) {
    ZuListBox* list = LoadList(R"(<listbox multiselect="1" itemchecks="1"><item text="a" check="1" selected="1"/>)"
                               R"(<item text="b" check="1"/><item text="c" selected="1"/></listbox>)");
    ASSERT_NE(list, nullptr);
    events.Listen(*list);
    events.Take();
    auto state = ParseXml(R"(<state selected="C"><item id="nobody" check="1" selected="1"/>)"
                       R"(<item id="B" check="2"/><ITEM id="c" selected="1"/></state>)");
    list->LoadState(state.get());
    EXPECT_EQ(list->current, 2);
    EXPECT_EQ(list->GetItem(0)->GetFlags(), 0x24);
    EXPECT_EQ(list->GetItem(1)->GetFlags(), 0x26);
    EXPECT_EQ(list->GetItem(2)->GetFlags(), 0x2C);
    const std::vector<std::string> posted = events.Take();
    EXPECT_EQ(std::count(posted.begin(), posted.end(), "check"), 1);
}

TEST_F(ListBox, TheHelpNamesTheListAndItsSentences) {
    struct Case {
        const char* xml;
        const char* name;
        std::vector<int> sentences;
    };
    const char* all[] = {
        "<control>Left mouse button</control> selects an item. If you click on a check-box, the item will be "
        "checked/unchecked.",
        "<control>Left mouse button drag</control> changes the order of items by moving selected item(s).",
        "<control>Mouse-wheel</control> scrolls the view.",
        "<control>Arrow keys</control>, <control>page-up</control> and <control>page-down</control> move the "
        "selection.",
        "<control>Space</control> checks or unchecks selected item(s).",
        "<control>Home</control> key selects the first item, <control>End</control> selects the last one.",
        "<control>Click with Ctrl</control> switches items selection state.",
        "<control>Click with Shift</control> selects all items from the clicked one to the selected one.",
    };
    const Case cases[] = {
        {R"(<listbox multiselect="1" itemmovable="1"/>)", "Multi-selection listbox", {1, 2, 3, 4, 5, 6, 7, 8}},
        {R"(<listbox/>)", "Listbox", {1, 3, 4, 5, 6}},
    };
    for (const Case& c : cases) {
        ZuListBox* list = LoadList(c.xml);
        ASSERT_NE(list, nullptr);
        ZuXMLItem help(ZuString("help"), nullptr);
        list->GetHelp(&help);
        EXPECT_EQ(ZuTest::Utf8(help.GetAttributeOrEmpty(ZuString("controlname"))), c.name);
        std::vector<std::string> got, want;
        for (ZuXMLItem* child : help.GetChildren()) {
            EXPECT_EQ(ZuTest::Utf8(child->Name()), "controlitem");
            got.push_back(ZuTest::Utf8(child->GetText()));
        }
        for (int s : c.sentences) want.push_back(all[s - 1]);
        EXPECT_EQ(got, want) << c.name;
    }
}
