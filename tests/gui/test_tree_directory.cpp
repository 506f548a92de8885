// Directory items on real temporary folders: reading on first access, probing for subfolders,
// listing afresh after closing, saved state through folders that changed, link cycles.

#include "test_tree_support.h"

#include "ZuTestSupport.h"
#include "core/ZuException.h"
#include "gui/trees/ZuDirectoryTreeDynamic.h"

#include <filesystem>

using namespace ZuTreeTest;
namespace fs = std::filesystem;

namespace {

using Dir = ZuDirectoryTreeDynamic;
using DirTree = ZuTreeControlT<Dir>;
using Strings = std::vector<std::string>;

class DirectoryTree : public TreeGui {
protected:
    void SetUp() override {
        TreeGui::SetUp();
        if (IsSkipped()) return;
        base = fs::path(temp.Path("x")).parent_path();
        tree = std::make_unique<DirTree>(&parent, ZuString("dirs"));
    }
    void TearDown() override { tree.reset(); }
    // A tree over base (or path), root shown and open, five rows of 20.
    void Open(bool listFiles = false) {
        auto* root = new Dir(ZuString::FromUTF8(base.string().c_str()), listFiles, false);
        root->flags |= ZuTreeItemFlag::Open;
        tree->SetRoot(root);
        SetClient(*tree, ZuRect(2, 2, 201, 101));
        events.Listen(*tree);
        events.Take();
    }
    void Make(const std::string& relative) { fs::create_directories(base / relative); }
    void Touch(const std::string& relative) { ZuTest::WriteFile((base / relative).string(), "x"); }
    Dir* Find(Dir* from, const char* name) { return tree->FindChild(from, ZuString(name)); }
    static Strings Names(Dir* item) {
        Strings out;
        for (int32_t i = 0; i < item->GetChildCount(); ++i) out.push_back(ZuTest::Utf8(item->GetChild(i)->name));
        return out;
    }

    ZuTest::TempDir temp;
    fs::path base;
    std::unique_ptr<DirTree> tree;
};

} // namespace

TEST_F(DirectoryTree, EmptyRootPathListsTheFileSystemRoot) {
    auto* root = new Dir(ZuString(), false, false);
    root->flags |= ZuTreeItemFlag::Open;
    tree->SetRoot(root);
    SetClient(*tree, ZuRect(2, 2, 201, 101));
    EXPECT_FALSE(root->HasNoChildren());
    ASSERT_EQ(root->GetChildCount(), 1);
    Dir* slash = root->GetChild(0);
    EXPECT_EQ(ZuTest::Utf8(slash->name), "/");
    EXPECT_EQ(ZuTest::Utf8(slash->GetPath()), "/");
    EXPECT_FALSE(slash->HasNoChildren());
    Dir* usr = Find(slash, "usr");
    ASSERT_NE(usr, nullptr);
    EXPECT_EQ(ZuTest::Utf8(usr->GetPath()), "/usr");
    EXPECT_EQ(usr->GetLevel(), 2);
}

TEST_F(DirectoryTree, ProbingDecidesTheCrossWithoutListing) {
    Make("leaf");
    Touch("leaf/file.txt");
    Make("full/inner");
    Open();
    Dir* leaf = Find(tree->GetRoot(), "leaf");
    Dir* full = Find(tree->GetRoot(), "full");
    ASSERT_TRUE(leaf && full);
    EXPECT_TRUE(leaf->HasNoChildren());
    EXPECT_FALSE(full->HasNoChildren());
    EXPECT_EQ(leaf->listState & Dir::Read, 0);
    EXPECT_EQ(full->listState & Dir::Read, 0);
    // "full" is row 1, "leaf" row 2; the cross column is x 18 to 32.
    EXPECT_EQ(tree->HitTestCross(33, 30), nullptr);
    EXPECT_EQ(tree->HitTestCross(18 + 5, 30), full);
    EXPECT_EQ(tree->HitTestCross(18 + 5, 50), nullptr);
    // Checked and saved with "itemchecks": a closed folder is not listed for it.
    tree->SetTreeFlag(ZuTreeFlag::ItemChecks, true);
    leaf->flags |= 1;
    ZuXMLItem state(ZuString("state"), nullptr);
    tree->SaveState(&state);
    EXPECT_EQ(leaf->listState & Dir::Read, 0);
    EXPECT_EQ(full->listState & Dir::Read, 0);
    EXPECT_NE(state.FindSubItemByAttribute(ZuString("item"), ZuString("id"), ZuString("leaf")), nullptr);
}

TEST_F(DirectoryTree, ReopeningListsAfresh) {
    Make("top/a");
    Make("top/b");
    Open();
    Dir* top = Find(tree->GetRoot(), "top");
    tree->ToggleOpen(top);
    EXPECT_EQ(Names(top), (Strings{"a", "b"}));
    tree->SetSelectedItem(Find(top, "b"), false);
    tree->ToggleOpen(top);
    EXPECT_EQ(tree->GetSelectedItem(), top);
    EXPECT_EQ(top->GetLoadedChildCount(), 0);
    fs::remove(base / "top/a");
    Make("top/c");
    tree->ToggleOpen(top);
    EXPECT_EQ(Names(top), (Strings{"b", "c"}));
    EXPECT_EQ(events.Take(), (Strings{"open", "open", "open"}));
    // Closing the way by flags keeps the item it was given; the folder lists afresh on opening.
    Dir* c = Find(top, "c");
    tree->SetAncestorsOpen(c, false);
    EXPECT_EQ(Find(top, "c"), c);
    EXPECT_EQ(ZuTest::Utf8(c->GetPath()), (base / "top/c").string());
    Make("top/d");
    tree->ToggleOpen(top);
    EXPECT_EQ(Names(top), (Strings{"b", "c", "d"}));
}

TEST_F(DirectoryTree, FolderRemovedBetweenProbeAndListing) {
    Make("gone/inner");
    Open();
    Dir* gone = Find(tree->GetRoot(), "gone");
    EXPECT_FALSE(gone->HasNoChildren());
    fs::remove_all(base / "gone");
    // The listing's error reaches the caller (an event's guard); the folder counts as read.
    EXPECT_THROW(tree->ToggleOpen(gone), ZuException);
    EXPECT_EQ(gone->GetChildCount(), 0);
    EXPECT_TRUE(gone->HasNoChildren());
    EXPECT_TRUE(gone->GetFlags() & ZuTreeItemFlag::Open);
}

TEST_F(DirectoryTree, FilesComeAfterTheFoldersWithoutCrosses) {
    Make("zeta");
    Make("alpha");
    Touch("b.txt");
    Touch("a.txt");
    Open(true);
    EXPECT_EQ(Names(tree->GetRoot()), (Strings{"alpha", "zeta", "a.txt", "b.txt"}));
    Dir* file = Find(tree->GetRoot(), "a.txt");
    EXPECT_EQ(file->kind, Dir::File);
    EXPECT_TRUE(file->HasNoChildren());
    tree->ToggleOpen(file);
    EXPECT_FALSE(file->GetFlags() & ZuTreeItemFlag::Open);
    EXPECT_EQ(file->GetChildCount(), 0);
}

TEST_F(DirectoryTree, SavedSelectionFallsBackToTheDeepestSurvivingFolder) {
    Make("one/two/three");
    Open();
    Dir* one = Find(tree->GetRoot(), "one");
    tree->ToggleOpen(one);
    Dir* two = Find(one, "two");
    tree->ToggleOpen(two);
    tree->SetSelectedItem(Find(two, "three"), false);
    ZuXMLItem state(ZuString("state"), nullptr);
    tree->SaveState(&state);
    fs::remove(base / "one/two/three");
    tree->LoadState(&state);
    ASSERT_NE(tree->GetSelectedItem(), nullptr);
    EXPECT_EQ(ZuTest::Utf8(tree->GetSelectedItem()->GetPath()), (base / "one/two").string());
    EXPECT_TRUE(tree->GetSelectedItem()->GetParent()->GetFlags() & ZuTreeItemFlag::Open);
    // A saved path differing in case finds the one folder.
    auto saved = ParseXml("<state open=\"1\"><item id=\"ONE\" open=\"1\"/><selected><item id=\"One\"/></selected></state>");
    tree->LoadState(saved.get());
    EXPECT_EQ(ZuTest::Utf8(tree->GetSelectedItem()->name), "one");
    EXPECT_TRUE(tree->GetSelectedItem()->GetFlags() & ZuTreeItemFlag::Open);
}

TEST_F(DirectoryTree, LinkCycleSavesWhatWasOpened) {
    Make("loop/inner");
    fs::create_directory_symlink(base / "loop", base / "loop/inner/back");
    Open();
    tree->SetTreeFlag(ZuTreeFlag::ItemChecks, true);
    Dir* loop = Find(tree->GetRoot(), "loop");
    tree->ToggleOpen(loop);
    Dir* inner = Find(loop, "inner");
    tree->ToggleOpen(inner);
    Dir* back = Find(inner, "back");
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(back->HasNoChildren());
    tree->ToggleCheck(back);
    ZuXMLItem state(ZuString("state"), nullptr);
    tree->SaveState(&state);
    EXPECT_EQ(back->listState & Dir::Read, 0);
    tree->LoadState(&state);
    Dir* again = Find(Find(Find(tree->GetRoot(), "loop"), "inner"), "back");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetFlags() & 3, 1);
    EXPECT_FALSE(again->GetFlags() & ZuTreeItemFlag::Open);
}
