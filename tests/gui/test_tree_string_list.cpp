// The string list with a tree: folders made from paths, the lists of the selected folder, the
// single list without folders, selecting and reading back values.

#include "test_tree_support.h"

#include "ZuExceptionTestSupport.h"
#include "gui/trees/ZuStringListBoxWithTree.h"
#include "gui/widgets/tabs/ZuSplitter.h"

using namespace ZuTreeTest;

namespace {

using Strings = std::vector<std::string>;

class StringListWithTree : public TreeGui {
protected:
    void SetUp() override {
        TreeGui::SetUp();
        if (IsSkipped()) return;
        control = std::make_unique<ZuStringListBoxWithTree>(&parent, ZuString("picker"), ZuString("Global"));
    }
    void TearDown() override { control.reset(); }
    void Add(const char* path, const char* text, int32_t value) {
        control->AddString(ZuString::FromUTF8(path), ZuString(" - "), ZuString::FromUTF8(text), value);
    }
    // The tree gets a client of its own, as a layout pass would give it: then it selects its
    // first row.
    void Place() {
        SetClient(*control->tree, ZuRect(2, 2, 201, 201));
        control->UpdatePlacement();
        ZuEventProcessor::Global().Process();
    }
    Strings Shown() {
        Strings out;
        for (ZuStringListBoxItem* item : control->shownItems) out.push_back(ZuTest::Utf8(item->text));
        return out;
    }
    std::unique_ptr<ZuStringListBoxWithTree> control;
};

} // namespace

TEST_F(StringListWithTree, ValuesWithoutPathsShowOneList) {
    Add("", "one", 1);
    Add("", "two", 2);
    Place();
    EXPECT_FALSE(control->splitter->GetFlag(ZuControlFlag::Visible));
    EXPECT_TRUE(control->singleList->GetFlag(ZuControlFlag::Visible));
    EXPECT_EQ(control->ShowingList(), control->singleList);
    EXPECT_EQ(control->clientControl, control->singleList);
    EXPECT_EQ(Shown(), (Strings{"one", "two"}));
    EXPECT_EQ(Name(control->tree->GetRoot()), "Global");
    control->SelectValue(2);
    EXPECT_EQ(control->GetSelectedValue(), 2);
}

TEST_F(StringListWithTree, PathsMakeNestedFoldersOnce) {
    Add("A - B", "deep", 10);
    Add("A", "top", 11);
    Add("a - b", "again", 12);
    Add("", "global", 13);
    Place();
    EXPECT_TRUE(control->splitter->GetFlag(ZuControlFlag::Visible));
    EXPECT_FALSE(control->singleList->GetFlag(ZuControlFlag::Visible));
    ZuTreeControlItem* root = control->tree->GetRoot();
    ASSERT_EQ(root->GetChildCount(), 1);
    ZuTreeControlItem* a = root->GetChild(0);
    EXPECT_EQ(Name(a), "A");
    ASSERT_EQ(a->GetChildCount(), 1);
    EXPECT_EQ(Name(a->GetChild(0)), "B");
    EXPECT_EQ(control->entries[1].folder, a);
    // Folder paths differing in case lead to one folder.
    EXPECT_EQ(control->entries[2].folder, a->GetChild(0));
    // The root is selected first: its values show.
    EXPECT_EQ(Shown(), Strings{"global"});
    control->tree->SetSelectedItem(a->GetChild(0), true);
    ZuEventProcessor::Global().Process();
    EXPECT_EQ(Shown(), (Strings{"deep", "again"}));
    control->SelectValue(11);
    EXPECT_EQ(control->tree->GetSelectedItem(), a);
    EXPECT_EQ(Shown(), Strings{"top"});
    EXPECT_EQ(control->GetSelectedValue(), 11);
}

TEST_F(StringListWithTree, EqualTextsKeepTheirOwnValues) {
    Add("F", "same", 1);
    Add("F", "same", 2);
    Add("F", "zero", 0);
    Place();
    control->SelectValue(2);
    EXPECT_EQ(control->list->current, 1);
    EXPECT_EQ(control->GetSelectedValue(), 2);
    control->SelectValue(0);
    EXPECT_EQ(control->GetSelectedValue(), 0);
    // Unknown: an error, and nothing changes.
    control->SelectValue(1);
    ZU_EXPECT_RAISES(control->SelectValue(99), "Unknown item to set.", ZuException::Failure);
    EXPECT_EQ(control->GetSelectedValue(), 1);
    // A folder without values: no current row gives 0.
    control->tree->SetSelectedItem(control->tree->GetRoot(), true);
    ZuEventProcessor::Global().Process();
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(control->GetSelectedValue(), 0);
}
