// The plain tree: the "treecontrol" element, display order and scrolling, mouse and keys,
// saved state, help, and rows that measure nothing.

#include "test_tree_support.h"

#include "ZuStringTestSupport.h"

#include <algorithm>
#include <random>
#include <tuple>

using namespace ZuTreeTest;

namespace {

using Strings = std::vector<std::string>;

class Tree : public TreeGui {
protected:
    ZuTreeControlItem* At(ZuTreeControl& tree, const char* path) {
        // "a/b/c" from the root.
        ZuTreeControlItem* at = tree.GetRoot();
        std::string rest = path;
        while (at && !rest.empty()) {
            const auto slash = rest.find('/');
            at = tree.FindChild(at, ZuString::FromUTF8(rest.substr(0, slash).c_str()));
            rest = slash == std::string::npos ? "" : rest.substr(slash + 1);
        }
        return at;
    }
};

// a (a1, a2 (a21)), b, c with the root shown.
const std::string kSmall = "<treecontrol><item text=\"root\">" + Item("a", Item("a1") + Item("a2", Item("a21"))) +
                           Item("b") + Item("c") + "</item></treecontrol>";

} // namespace

TEST_F(Tree, ElementBuildsRootAndItems) {
    ZuTreeControl* empty = Load("<treecontrol/>");
    ASSERT_NE(empty, nullptr);
    ASSERT_NE(empty->GetRoot(), nullptr);
    EXPECT_EQ(empty->GetRoot()->GetChildCount(), 0);
    EXPECT_EQ(empty->GetFirstItem(), empty->GetRoot());
    EXPECT_EQ(empty->totalRows, 1);
    EXPECT_TRUE(empty->GetTreeFlag(ZuTreeFlag::OwnsRoot));

    ZuTreeControl* tree = Load("<treecontrol itemchecks=\"1\"><item text=\"r\">" + Item("a", "", "selected=\"1\"") +
                               Item("b", Item("b1", "", "selected=\"1\"")) + Item("c", "", "check=\"6\"") +
                               Item("d", Item("d1"), "open=\"0\" hascheckbox=\"0\" enabled=\"0\"") +
                               "<other text=\"x\"/></item></treecontrol>");
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->GetRoot()->GetChildCount(), 4);
    // The later "selected" wins, silently.
    EXPECT_EQ(Name(tree->GetSelectedItem()), "b1");
    EXPECT_TRUE(events.Take().empty());
    EXPECT_EQ(At(*tree, "c")->GetFlags() & 3, 2);
    EXPECT_TRUE(At(*tree, "b")->GetFlags() & ZuTreeItemFlag::Open);
    const uint8_t d = At(*tree, "d")->GetFlags();
    EXPECT_EQ(d & (ZuTreeItemFlag::Open | ZuTreeItemFlag::HasCheckBox | ZuTreeItemFlag::Enabled), 0);
    EXPECT_EQ(At(*tree, "b/b1")->GetLevel(), 2);
    EXPECT_EQ(At(*tree, "b/b1")->GetParent(), At(*tree, "b"));
    EXPECT_EQ(At(*tree, "b")->GetPreviousSibling(), At(*tree, "a"));
    EXPECT_EQ(At(*tree, "b")->GetNextSibling(), At(*tree, "c"));
    // r a b b1 c d: d1 is below a closed item.
    EXPECT_EQ(tree->totalRows, 6);
    EXPECT_EQ(tree->GetItemIndex(At(*tree, "d/d1")), -1);
    EXPECT_EQ(Name(tree->GetLastItem()), "d");
}

TEST_F(Tree, DisplayOrderWalksOpenItemsBothWays) {
    ZuTreeControl* tree = Load(kSmall);
    ASSERT_NE(tree, nullptr);
    const Strings order = {"root", "a", "a1", "a2", "a21", "b", "c"};
    Strings forward, backward;
    for (auto* at = tree->GetFirstItem(); at; at = tree->GetNextItem(at)) forward.push_back(Name(at));
    for (auto* at = tree->GetLastItem(); at; at = tree->GetPreviousItem(at)) backward.insert(backward.begin(), Name(at));
    EXPECT_EQ(forward, order);
    EXPECT_EQ(backward, order);
    for (int32_t i = 0; i < 7; ++i) {
        EXPECT_EQ(Name(tree->GetItemAt(i)), order[i]);
        EXPECT_EQ(tree->GetItemIndex(tree->GetItemAt(i)), i);
    }
    EXPECT_EQ(tree->GetItemAt(7), nullptr);
    // Rows of 20 from y 2.
    EXPECT_EQ(Name(tree->GetItemAtY(0)), "root");
    EXPECT_EQ(Name(tree->GetItemAtY(41)), "a");
    EXPECT_EQ(Name(tree->GetItemAtY(42)), "a1");
    EXPECT_EQ(tree->visibleRows, 5);
    ZuRect r;
    EXPECT_EQ(tree->GetItemRect(At(*tree, "a/a2"), r), 3);
    EXPECT_EQ(r, ZuRect(2, 62, 201, 81));
    // The row just below the page still has a rectangle; the one after none.
    EXPECT_EQ(tree->GetItemRect(At(*tree, "b"), r), 5);
    EXPECT_EQ(tree->GetItemRect(At(*tree, "c"), r), -1);
}

TEST_F(Tree, HiddenRootWithoutChildrenShowsNothing) {
    ZuTreeControl* tree = Load("<treecontrol showroot=\"0\"/>");
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->GetFirstItem(), nullptr);
    EXPECT_EQ(tree->GetSelectedItem(), nullptr);
    EXPECT_EQ(tree->totalRows, 0);
    ZuSystemEvent press = MouseAt(ZuSystemEvent::LeftPress, 30, 12);
    EXPECT_TRUE(tree->OnEvent(press));
    ZuSystemEvent key = KeyOf(ZuSystemEvent::KeyPressed, 0x28);
    tree->OnEvent(key);
    ZuSystemEvent end = KeyOf(ZuSystemEvent::KeyPressed, 0x23);
    tree->OnEvent(end);
    EXPECT_EQ(tree->GetSelectedItem(), nullptr);
    EXPECT_TRUE(events.Take().empty());
    std::unique_ptr<ZuXMLItem> state = std::make_unique<ZuXMLItem>(ZuString("state"), nullptr);
    tree->SaveState(state.get());
    tree->LoadState(state.get());
    EXPECT_EQ(tree->GetSelectedItem(), nullptr);
}

TEST_F(Tree, HiddenRootIsNeverPassedAtTheTop) {
    ZuTreeControl* tree = Load(FlatTree(8));
    ASSERT_NE(tree, nullptr);
    ZuTreeControlItem* first = tree->GetFirstItem();
    EXPECT_EQ(Name(first), "n0");
    EXPECT_EQ(tree->GetSelectedItem(), first);
    tree->SetTopItem(tree->GetRoot());
    EXPECT_EQ(tree->GetTopItem(), first);
    ZuSystemEvent up = KeyOf(ZuSystemEvent::KeyPressed, 0x26);
    ZuSystemEvent pageUp = KeyOf(ZuSystemEvent::KeyPressed, 0x21);
    // The bare tree's bar is not showing, so the wheel moves the selection.
    ZuSystemEvent wheel = WheelOf(120);
    for (ZuSystemEvent* e : {&up, &wheel, &pageUp}) {
        tree->OnEvent(*e);
        EXPECT_EQ(tree->GetSelectedItem(), first);
        EXPECT_EQ(tree->GetTopItem(), first);
    }
    EXPECT_EQ(events.Take(), Strings{"selection"});  // Page Up posts even when nothing moved
    // A state without a "selected" path leaves the first shown item selected.
    ZuXMLItem state(ZuString("state"), nullptr);
    tree->LoadState(&state);
    EXPECT_EQ(tree->GetSelectedItem(), first);
}

TEST_F(Tree, CrossOfOpenItemHoldingTheSelectionSelectsIt) {
    ZuTreeControl* tree = Load(kSmall);
    ASSERT_NE(tree, nullptr);
    ZuTreeControlItem* a = At(*tree, "a");
    tree->SetSelectedItem(At(*tree, "a/a2/a21"), false);
    // a's cross is in the root's column: x0 = 2 + 2 + 1 × 14.
    ZuSystemEvent press = ClickAt(*tree, a, 18 + 5);
    EXPECT_TRUE(tree->OnEvent(press));
    EXPECT_EQ(tree->GetSelectedItem(), a);
    EXPECT_FALSE(a->GetFlags() & ZuTreeItemFlag::Open);
    EXPECT_EQ(events.Take(), Strings{"open"});
    EXPECT_EQ(Rows(*tree), (Strings{"root", "a", "b", "c"}));
    // Clicking the content selects; a double click there opens again.
    ZuSystemEvent select = ClickAt(*tree, At(*tree, "b"), 80);
    tree->OnEvent(select);
    EXPECT_EQ(Name(tree->GetSelectedItem()), "b");
    ZuSystemEvent twice = ClickAt(*tree, a, 80, ZuSystemEvent::LeftDoubleClick);
    tree->OnEvent(twice);
    EXPECT_TRUE(a->GetFlags() & ZuTreeItemFlag::Open);
    EXPECT_EQ(events.Take(), (Strings{"selection", "selection", "open"}));
    // Empty space below the last row: handled, nothing changes.
    ZuSystemEvent below = MouseAt(ZuSystemEvent::LeftPress, 80, 100);
    tree->ToggleOpen(a);
    events.Take();
    EXPECT_TRUE(tree->OnEvent(below));
    EXPECT_EQ(tree->GetSelectedItem(), a);
    EXPECT_TRUE(events.Take().empty());
}

TEST_F(Tree, OpeningScrollsChildrenIntoView) {
    // p0 … p3 then q with six closed children, and r: q sits in the last row.
    std::string q;
    for (int32_t i = 0; i < 6; ++i) q += Item("q" + std::to_string(i));
    const std::string text = "<treecontrol showroot=\"0\"><item>" + Item("p0") + Item("p1") + Item("p2") + Item("p3") +
                             Item("q", q, "open=\"0\"") + Item("r") + "</item></treecontrol>";
    struct Case {
        int32_t children;
        Strings rows;
    };
    // Two children: the last child lands on the last row. Six: the item itself reaches the first row.
    for (const Case& c : {Case{2, {"p2", "p3", "q", "q0", "q1"}}, Case{6, {"q", "q0", "q1", "q2", "q3"}}}) {
        ZuTreeControl* tree = Load(text);
        ASSERT_NE(tree, nullptr);
        ZuTreeControlItem* item = At(*tree, "q");
        while (item->GetChildCount() > c.children) {
            ZuTreeControlItem* last = item->GetChild(item->GetChildCount() - 1);
            if (last->previousSibling) last->previousSibling->nextSibling = nullptr;
            item->children.RemoveAt(item->GetChildCount() - 1);
            delete last;
        }
        EXPECT_EQ(Rows(*tree), (Strings{"p0", "p1", "p2", "p3", "q"}));
        // The cross click that opens it has selected nothing else; the bare tree keeps its
        // selection in view on every update.
        tree->SetSelectedItem(item, false);
        tree->ToggleOpen(item);
        EXPECT_EQ(Rows(*tree), c.rows) << c.children;
        const Strings seen = events.Take();
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.back(), "open");
    }
}

TEST_F(Tree, EndFillsThePageAboveTheLastItemAndHomeGoesBack) {
    ZuTreeControl* tree = Load(FlatTree(20));
    ASSERT_NE(tree, nullptr);
    ZuSystemEvent end = KeyOf(ZuSystemEvent::KeyPressed, 0x23);
    EXPECT_TRUE(tree->OnEvent(end));
    EXPECT_EQ(Name(tree->GetSelectedItem()), "n19");
    EXPECT_EQ(Rows(*tree), (Strings{"n15", "n16", "n17", "n18", "n19"}));
    EXPECT_EQ(tree->topIndex, 15);
    EXPECT_EQ(tree->scrollBar->GetPosition(), 15);
    EXPECT_EQ(events.Take(), (Strings{"selection", "scroll"}));
    ZuSystemEvent pageUp = KeyOf(ZuSystemEvent::KeyPressed, 0x21);
    tree->OnEvent(pageUp);
    EXPECT_EQ(Name(tree->GetSelectedItem()), "n14");
    EXPECT_EQ(Name(tree->GetTopItem()), "n14");
    ZuSystemEvent down = KeyOf(ZuSystemEvent::KeyPressed, 0x28);
    tree->OnEvent(down);
    EXPECT_EQ(Name(tree->GetSelectedItem()), "n15");
    ZuSystemEvent home = KeyOf(ZuSystemEvent::KeyPressed, 0x24);
    tree->OnEvent(home);
    EXPECT_EQ(Name(tree->GetSelectedItem()), "n0");
    EXPECT_EQ(Name(tree->GetTopItem()), "n0");
    ZuSystemEvent pageDown = KeyOf(ZuSystemEvent::KeyPressed, 0x22);
    tree->OnEvent(pageDown);
    EXPECT_EQ(Name(tree->GetSelectedItem()), "n5");
    EXPECT_EQ(Name(tree->GetTopItem()), "n1");
    // Key-ups of the handled keys are swallowed; Left is not the tree's.
    ZuSystemEvent upKey = KeyOf(ZuSystemEvent::KeyReleased, 0x23);
    EXPECT_TRUE(tree->OnEvent(upKey));
    ZuSystemEvent left = KeyOf(ZuSystemEvent::KeyPressed, 0x25);
    tree->OnEvent(left);
    EXPECT_EQ(Name(tree->GetSelectedItem()), "n5");
}

TEST_F(Tree, CheckBoxAndCrossHitsAndSpace) {
    ZuTreeControl* tree = Load("<treecontrol itemchecks=\"1\"><item text=\"r\">" + Item("a", Item("a1")) +
                               Item("b", "", "hascheckbox=\"0\"") + Item("c", "", "enabled=\"0\"") + "</item></treecontrol>");
    ASSERT_NE(tree, nullptr);
    ZuTreeControlItem* a = At(*tree, "a");
    // a is in column 2: b = 2 + 2 + 28 = 32; the box of 12 is hit from 32 to 44 inclusive.
    for (const auto& [x, hit] : {std::pair{31, false}, {32, true}, {44, true}, {45, false}}) {
        ZuRect r;
        tree->GetItemRect(a, r);
        EXPECT_EQ(tree->HitTestCheckBox(x, r.y1 + 10), hit ? a : nullptr) << x;
    }
    EXPECT_EQ(tree->HitTestCross(18, 30), a);
    EXPECT_EQ(tree->HitTestCross(33, 30), nullptr);
    ZuCursor* custom = nullptr;
    EXPECT_EQ(tree->GetCursor(44, 30, custom), ZuStdCursor::Link);
    ZuSystemEvent press = ClickAt(*tree, a, 44);
    tree->OnEvent(press);
    EXPECT_EQ(a->GetFlags() & 3, 1);
    EXPECT_EQ(events.Take(), Strings{"check"});
    // No box: no hit; a disabled item's box does not toggle.
    EXPECT_EQ(tree->HitTestCheckBox(32, 70), nullptr);
    tree->ToggleCheck(At(*tree, "c"));
    EXPECT_EQ(At(*tree, "c")->GetFlags() & 3, 0);
    EXPECT_TRUE(events.Take().empty());
    // Space checks where there is a box, and opens where there is none.
    tree->SetSelectedItem(a, false);
    ZuSystemEvent space = KeyOf(ZuSystemEvent::KeyPressed, 0x20);
    tree->OnEvent(space);
    EXPECT_EQ(a->GetFlags() & 3, 0);
    EXPECT_TRUE(a->GetFlags() & ZuTreeItemFlag::Open);
    tree->SetTreeFlag(ZuTreeFlag::ItemChecks, false);
    tree->OnEvent(space);
    EXPECT_FALSE(a->GetFlags() & ZuTreeItemFlag::Open);
    EXPECT_EQ(tree->HitTestCheckBox(32, 30), nullptr);
    ZuSystemEvent enter = KeyOf(ZuSystemEvent::KeyPressed, 0x0D);
    tree->OnEvent(enter);
    EXPECT_TRUE(a->GetFlags() & ZuTreeItemFlag::Open);
    EXPECT_EQ(events.Take(), (Strings{"check", "open", "open"}));
}

TEST_F(Tree, StateRoundTrip) {
    const std::string text = "<treecontrol itemchecks=\"1\" showroot=\"0\"><item>" +
                             Item("a", Item("a1", "", "check=\"2\"") + Item("a2", Item("deep"))) +
                             Item("", Item("hidden", "", "check=\"1\"")) + Item("b", Item("b1", "", "check=\"1\""), "open=\"0\"") +
                             Item("C") + "</item></treecontrol>";
    ZuTreeControl* tree = Load(text);
    ASSERT_NE(tree, nullptr);
    tree->SetSelectedItem(At(*tree, "a/a2/deep"), false);
    tree->SetTopItem(At(*tree, "a/a1"));
    ZuXMLItem state(ZuString("state"), nullptr);
    state.SetAttribute(ZuString("stale"), ZuString("1"));
    EXPECT_TRUE(tree->SaveState(&state));
    EXPECT_FALSE(state.HasAttribute(ZuString("stale")));
    // The third state is saved as checked; the item without text and its subtree are not saved.
    ZuXMLItem* a = state.FindSubItemByAttribute(ZuString("item"), ZuString("id"), ZuString("a"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(ZuTest::Utf8(a->GetAttributeOrEmpty(ZuString("open"))), "1");
    ZuXMLItem* a1 = a->FindSubItemByAttribute(ZuString("item"), ZuString("id"), ZuString("a1"));
    ASSERT_NE(a1, nullptr);
    EXPECT_EQ(ZuTest::Utf8(a1->GetAttributeOrEmpty(ZuString("check"))), "1");
    EXPECT_EQ(state.FindSubItemByAttribute(ZuString("item"), ZuString("id"), ZuString("")), nullptr);
    // A closed item's checked children are found with "itemchecks".
    ZuXMLItem* b = state.FindSubItemByAttribute(ZuString("item"), ZuString("id"), ZuString("b"));
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(b->HasAttribute(ZuString("open")));
    EXPECT_NE(b->FindSubItemByAttribute(ZuString("item"), ZuString("id"), ZuString("b1")), nullptr);
    // Leaves read from XML are open, and say so.
    ZuXMLItem* c = state.FindSubItemByAttribute(ZuString("item"), ZuString("id"), ZuString("C"));
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->HasAttribute(ZuString("check")));
    ZuXMLItem* selected = state.FindSubItem(ZuString("selected"));
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->GetChildCount(), 3);

    // Everything changes, then the state comes back.
    tree->SetSelectedItem(At(*tree, "C"), false);
    tree->ToggleOpen(At(*tree, "a"));
    tree->ToggleOpen(At(*tree, "b"));
    At(*tree, "C")->flags |= 1;
    events.Take();
    tree->LoadState(&state);
    EXPECT_EQ(Name(tree->GetSelectedItem()), "deep");
    EXPECT_EQ(Name(tree->GetTopItem()), "a1");
    EXPECT_EQ(At(*tree, "a/a1")->GetFlags() & 3, 1);
    EXPECT_EQ(At(*tree, "b/b1")->GetFlags() & 3, 1);
    EXPECT_EQ(At(*tree, "C")->GetFlags() & 3, 0);
    EXPECT_TRUE(At(*tree, "a")->GetFlags() & ZuTreeItemFlag::Open);
    EXPECT_FALSE(At(*tree, "b")->GetFlags() & ZuTreeItemFlag::Open);
    EXPECT_EQ(events.Take(), Strings{"selection"});

    // Ids match without case; a path stops at the first unknown id.
    auto saved = ParseXml("<state><selected><item id=\"A\"/><item id=\"gone\"/><item id=\"a1\"/></selected></state>");
    tree->LoadState(saved.get());
    EXPECT_EQ(Name(tree->GetSelectedItem()), "a");
    // Paths through an item without text are not found.
    EXPECT_EQ(tree->FindChild(tree->GetRoot(), ZuString()), nullptr);
}

TEST_F(Tree, RowHeightsOfZeroNeverDivide) {
    for (const char* height : {"0", "-3"}) {
        ZuTreeControl* tree = Load(std::string("<treecontrol itemheight=\"") + height + "\">" +
                                   "<item text=\"r\">" + Item("a") + Item("b") + "</item></treecontrol>");
        ASSERT_NE(tree, nullptr);
        EXPECT_EQ(tree->RowHeight(), 1) << height;
        EXPECT_EQ(tree->visibleRows, 100) << height;
        EXPECT_EQ(Name(tree->GetItemAtY(3)), "a") << height;
        int32_t w = -1, h = -1;
        tree->GetContentSize(w, h);
        EXPECT_EQ(h, 2) << height;
        ZuSystemEvent press = MouseAt(ZuSystemEvent::LeftPress, 80, 4);
        tree->OnEvent(press);
        EXPECT_EQ(Name(tree->GetSelectedItem()), "b") << height;
    }
}

TEST_F(Tree, RowsOfTheStylesDefaultHoldALineOfItsFontAndAGivenHeightIsKept) {
    style.rowHeight = 6;
    const int32_t line = style.font.GetPixelHeight() + 2 * TreeStyle::kContentBorderY;
    ASSERT_GT(line, 6);
    ZuTreeControl* tree = Load(kSmall);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->RowHeight(), line);
    EXPECT_EQ(tree->visibleRows, 100 / line);
    EXPECT_EQ(Name(tree->GetItemAtY(tree->clientRect.y1 + line)), "a");
    // A height the element or the program gives is the author's, even below the font.
    ZuTreeControl* given = Load(R"(<treecontrol itemheight="6"><item text="r">)" + Item("a") + "</item></treecontrol>");
    ASSERT_NE(given, nullptr);
    EXPECT_EQ(given->RowHeight(), 6);
    tree->SetItemHeight(7);
    EXPECT_EQ(tree->RowHeight(), 7);
}

TEST_F(Tree, ClosingAncestorsKeepsTheItem) {
    ZuTreeControl* tree = Load(kSmall);
    ASSERT_NE(tree, nullptr);
    ZuTreeControlItem* deep = At(*tree, "a/a2/a21");
    tree->SetSelectedItem(deep, false);
    tree->SetAncestorsOpen(deep, false);
    EXPECT_EQ(At(*tree, "a/a2/a21"), deep);
    EXPECT_FALSE(At(*tree, "a")->GetFlags() & ZuTreeItemFlag::Open);
    EXPECT_FALSE(At(*tree, "a/a2")->GetFlags() & ZuTreeItemFlag::Open);
    EXPECT_TRUE(deep->GetFlags() & ZuTreeItemFlag::Open);
    // Showing it opens the way again.
    tree->EnsureVisible(deep);
    EXPECT_TRUE(At(*tree, "a")->GetFlags() & ZuTreeItemFlag::Open);
    EXPECT_GE(tree->GetItemIndex(deep), 0);
    // From a21 the page is filled above: a1 a2 a21 b c.
    EXPECT_EQ(Name(tree->GetTopItem()), "a1");
}

TEST_F(Tree, HelpListsTheFiveControls) {
    ZuTreeControl* tree = Load(kSmall);
    ASSERT_NE(tree, nullptr);
    EXPECT_TRUE(tree->HasOwnHelp());
    ZuXMLItem help(ZuString("help"), nullptr);
    tree->GetHelp(&help);
    EXPECT_EQ(ZuTest::Utf8(help.GetAttributeOrEmpty(ZuString("controlname"))), "Tree-control");
    ASSERT_GE(help.GetChildCount(), 5);
    const int32_t n = help.GetChildCount();
    EXPECT_EQ(ZuTest::Utf8(help.GetChild(n - 3)->GetText()), "<control>Enter</control> opens/closes selected item.");
    EXPECT_EQ(ZuTest::Utf8(help.GetChild(n - 1)->GetText()),
              "<control>Home</control> key selects the topmost item, <control>End</control> selects the last one.");
}

TEST_F(Tree, SetRootReplacesAnOwnedRoot) {
    ZuTreeControl* tree = Load(kSmall);
    ASSERT_NE(tree, nullptr);
    auto* fresh = new ZuTreeControlItem();
    fresh->AddChild(new ZuTreeControlItem());
    tree->SetRoot(fresh);
    EXPECT_EQ(tree->GetRoot(), fresh);
    EXPECT_EQ(tree->GetSelectedItem(), nullptr);
    // A bare tree has had no layout pass: its owner updates it.
    tree->Update();
    EXPECT_EQ(tree->totalRows, 2);
    EXPECT_EQ(tree->GetSelectedItem(), fresh);
    // A root the owner keeps outlives the tree.
    auto kept = std::make_unique<ZuTreeControlItem>();
    {
        ZuTreeControl bare(&parent, ZuString("bare"));
        bare.SetTreeFlag(ZuTreeFlag::OwnsRoot, false);
        bare.SetRoot(kept.get());
        bare.SetRoot(kept.get());
        SetClient(bare, ZuRect(2, 2, 201, 101));
        EXPECT_EQ(bare.GetSelectedItem(), kept.get());
    }
    EXPECT_EQ(kept->GetChildCount(), 0);
}

TEST_F(Tree, RowCountAndTopIndexFollowTheDisplayOrder) {
    // Random shapes, some items closed, the root shown or hidden (and itself closed): the
    // update's count and top index agree with a walk of the display order.
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        auto* root = new ZuTreeControlItem();
        std::vector<ZuTreeControlItem*> all{root};
        const int32_t n = 1 + static_cast<int32_t>(random() % 300);
        for (int32_t i = 0; i < n; ++i) {
            ZuTreeControlItem* parentItem = all[random() % all.size()];
            ZuTreeControlItem* child = parentItem->AddChild(new ZuTreeControlItem());
            if (random() % 3 == 0) child->flags = static_cast<uint8_t>(child->flags & ~ZuTreeItemFlag::Open);
            all.push_back(child);
        }
        if (seed % 4 == 0) root->flags = static_cast<uint8_t>(root->flags & ~ZuTreeItemFlag::Open);
        ZuTreeControl tree(&parent, ZuString("random"));
        tree.SetTreeFlag(ZuTreeFlag::ShowRoot, seed % 2 == 0);
        tree.SetRoot(root);
        SetClient(tree, ZuRect(2, 2, 201, 101));
        std::vector<ZuTreeControlItem*> shown;
        for (ZuTreeControlItem* at = tree.GetFirstItem(); at; at = tree.GetNextItem(at)) shown.push_back(at);
        // A top below the root opens it: the closed root keeps the first top.
        if (!shown.empty() && seed % 4 != 0) tree.SetTopItem(shown[random() % shown.size()]);
        tree.Update();
        ASSERT_EQ(tree.totalRows, static_cast<int32_t>(shown.size()));
        if (shown.empty()) continue;
        const auto top = std::find(shown.begin(), shown.end(), tree.GetTopItem()) - shown.begin();
        EXPECT_EQ(tree.topIndex, top);
        EXPECT_EQ(tree.rowsFromTop, std::min<int32_t>(tree.visibleRows, static_cast<int32_t>(shown.size() - top)));
    }
}
