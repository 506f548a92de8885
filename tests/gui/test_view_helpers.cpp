// The item views' helpers: the item-height setters before and after layout, a list scrolled
// past its end, the tree's visible rows, and the directory items' relative paths and lookup by
// name where names differ by case.

#include "test_tree_support.h"

#include "ZuTestSupport.h"
#include "gui/menus/ZuMenu.h"
#include "gui/trees/ZuDirectoryTreeDynamic.h"

#include <filesystem>

using namespace ZuTreeTest;
namespace fs = std::filesystem;

namespace {

using Dir = ZuDirectoryTreeDynamic;

class ViewHelpers : public TreeGui {};

} // namespace

TEST_F(ViewHelpers, ListsMenusAndTreesArePlasticBothWays) {
    ZuStringListBox list(nullptr, ZuString("l"));
    ZuMenu menu(nullptr, ZuString("m"));
    ZuTreeControl tree(nullptr, ZuString("t"));
    for (ZuControl* c : {static_cast<ZuControl*>(&list), static_cast<ZuControl*>(&menu), static_cast<ZuControl*>(&tree)}) {
        uint32_t bits = 0;
        c->GetPlasticity(bits);
        EXPECT_EQ(bits, 3u) << ZuTest::Utf8(c->name);
    }
}

TEST_F(ViewHelpers, ListItemHeightUpdatesOnlyALaidOutListThatChanges) {
    ZuStringListBox list(nullptr, ZuString("l"));
    list.itemHeight = 20;
    AddRows(list, 10);
    SetClient(list, ZuRect(0, 0, 99, 89));
    ASSERT_EQ(list.pageCount, 4);

    // Before the first layout the height is only stored.
    list.SetItemHeight(30);
    EXPECT_EQ(list.itemHeight, 30);
    EXPECT_EQ(list.pageCount, 4);
    list.SetFlag(ZuControlFlag::LaidOut, true);
    list.SetItemHeight(45);
    EXPECT_EQ(list.pageCount, 2);
    // The same height again: no update (a first visible row set behind the list's back stays).
    list.firstVisible = 3;
    list.SetItemHeight(45);
    EXPECT_EQ(list.firstVisible, 3);
}

TEST_F(ViewHelpers, PerItemHeightsBringTheLastItemsBackFromPastTheEnd) {
    ZuStringListBox list(nullptr, ZuString("l"));
    SetVariableRows(list, 10);
    const int32_t h = list.GetItemHeight(0);
    ASSERT_GT(h, 0);
    const int32_t fit = std::min(10, 100 / h);
    // Items were removed: the first visible index lies beyond the last item.
    for (int32_t first : {10, 25}) {
        list.firstVisible = first;
        list.UpdateScroll();
        EXPECT_EQ(list.firstVisible, 10 - fit) << first;
        EXPECT_EQ(list.pageCount, fit) << first;
        EXPECT_EQ(list.visibleCount, fit) << first;
    }
}

TEST_F(ViewHelpers, TreeItemHeightKeepsTheSelectionUntilTheWindowIsLaidOut) {
    ZuTreeControl* tree = Load("<treecontrol><item text=\"root\">" + Item("a") + Item("b") + "</item></treecontrol>");
    ASSERT_NE(tree, nullptr);
    ZuTreeControlItem* b = tree->FindChild(tree->GetRoot(), ZuString("b"));
    tree->SetSelectedItem(b, false);
    const int32_t height = tree->itemHeight;

    tree->SetItemHeight(height);
    tree->SetItemHeight(height + 5);
    EXPECT_EQ(tree->itemHeight, height + 5);
    EXPECT_EQ(tree->GetSelectedItem(), b);

    parent.SetFlag(ZuControlFlag::LaidOut, true);
    tree->SetItemHeight(height + 5);
    EXPECT_EQ(tree->GetSelectedItem(), b);
    events.Take();
    // Laid out: the selection goes (the update defaults it to the first item), unannounced.
    tree->SetItemHeight(height);
    EXPECT_NE(tree->GetSelectedItem(), b);
    EXPECT_EQ(tree->GetSelectedItem(), tree->GetFirstItem());
    EXPECT_EQ(events.Take(), std::vector<std::string>{});
}

TEST_F(ViewHelpers, TreeVisibleRowsCountFromTheTopAndOneRowBeyond) {
    std::string items;
    for (int32_t i = 0; i < 9; ++i) items += Item("i" + std::to_string(i));
    // Five rows of 20: i0 is the root's first child with the root shown in row 0.
    ZuTreeControl* tree = Load("<treecontrol><item text=\"root\" open=\"1\">" + items + "</item></treecontrol>");
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(tree->visibleRows, 5);
    auto child = [&](int32_t i) { return tree->FindChild(tree->GetRoot(), ZuString::FromUTF8(("i" + std::to_string(i)).c_str())); };
    EXPECT_EQ(tree->GetVisibleRow(tree->GetRoot()), 0);
    EXPECT_EQ(tree->GetVisibleRow(child(3)), 4);
    EXPECT_EQ(tree->GetVisibleRow(child(4)), 5);
    EXPECT_EQ(tree->GetVisibleRow(child(5)), -1);
    EXPECT_EQ(tree->GetVisibleRow(nullptr), -1);
    // Laid out, so the update keeps the new top rather than bringing the selection back.
    parent.SetFlag(ZuControlFlag::LaidOut, true);
    tree->SetTopItem(child(2));
    EXPECT_EQ(tree->GetVisibleRow(child(2)), 0);
    EXPECT_EQ(tree->GetVisibleRow(tree->GetRoot()), -1);
}

TEST_F(ViewHelpers, DirectoryItemsGiveTheirPathBelowTheRoot) {
    Dir root(ZuString("/base/of/tree"), false, false);
    auto* child = new Dir(ZuString("x"), Dir::Folder, 0);
    auto* grandchild = new Dir(ZuString("y"), Dir::File, 0);
    child->parent = &root;
    grandchild->parent = child;
    root.children.Append(child);
    child->children.Append(grandchild);
    EXPECT_EQ(ZuTest::Utf8(root.GetRelativePath()), "");
    EXPECT_EQ(ZuTest::Utf8(child->GetRelativePath()), "x");
    EXPECT_EQ(ZuTest::Utf8(grandchild->GetRelativePath()), "x/y");
    EXPECT_EQ(ZuTest::Utf8(grandchild->GetPath()), "/base/of/tree/x/y");
}

TEST_F(ViewHelpers, NamesThatDifferByCaseFindTheExactOneFirst) {
    ZuList<Dir*, 2> list;
    for (const char* name : {"Readme", "readme", "Other"}) list.Append(new Dir(ZuString(name), Dir::File, 0));
    struct Case {
        const char* name;
        int32_t index;
    } cases[] = {{"readme", 1}, {"Readme", 0}, {"README", 0}, {"other", 2}, {"none", -1}, {"", -1}};
    for (const Case& c : cases) EXPECT_EQ(Dir::FindByName(list, ZuString(c.name)), c.index) << c.name;
    for (Dir* d : list) delete d;

    // The path walk on real folders "Ab" and "ab".
    ZuTest::TempDir temp;
    const fs::path base = fs::path(temp.Path("x")).parent_path();
    fs::create_directories(base / "Ab");
    fs::create_directories(base / "ab");
    ZuTreeControlT<Dir> tree(&parent, ZuString("dirs"));
    auto* root = new Dir(ZuString::FromUTF8(base.string().c_str()), false, false);
    tree.SetRoot(root);
    for (const char* name : {"ab", "Ab"}) {
        Dir* found = tree.FindChild(root, ZuString(name));
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(ZuTest::Utf8(found->name), name);
    }
    EXPECT_NE(tree.FindChild(root, ZuString("AB")), nullptr);
}
