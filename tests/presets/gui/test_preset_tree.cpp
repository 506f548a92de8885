// The folders of a preset document as tree items: building, lookup by element, the saved state
// of same-named folders, and deleting folders the tree still points into.

#include "presets/gui/ZuPresetTree.h"

#include "core/ZuException.h"
#include "io/xml/ZuXMLItem.h"
#include "tests/gui/support/HeadlessGui.h"
#include "tests/gui/support/ParseXml.h"
#include "tests/support/ZuStringTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace ZuGuiTest;
using ZuTest::Utf8;

namespace {

std::unique_ptr<ZuXMLItem> Parse(const std::string& text) { return ParseXml(text); }

// Every item below item stands for a "Directory" element (the root for the document's root).
void ExpectElements(const ZuPresetFolderItem* item, int32_t level) {
    ASSERT_NE(item->element, nullptr);
    EXPECT_EQ(item->level, level);
    EXPECT_EQ(item->flags, 0x34);
    if (item->parent) {
        EXPECT_EQ(item->element->Name().CompareNoCase(ZuString("Directory")), 0);
    }
    for (const ZuPresetFolderItem* child : item->children) {
        EXPECT_EQ(child->parent, item);
        ExpectElements(child, level + 1);
    }
}

class PresetTree : public HeadlessGui {};

} // namespace

TEST(PresetFolderItems, BuildFromTheDirectoryElements) {
    struct Case {
        const char* file;
        int32_t depth;     // deepest level built
        int32_t rootKids;  // folders directly below the root
    };
    const Case cases[] = {
        {"<Testpresets><preset name='a'/></Testpresets>", 0, 0},
        {"<Testpresets><Directory Name='1'><directory Name='2'><Directory Name='3'><Directory Name='4'>"
         "<Directory Name='5'/></Directory></Directory></directory></Directory></Testpresets>",
         5, 1},
        {"<Testpresets><Directory Name=''/><x Name='skip'/><preset name='p'/><Directory Name='B'/></Testpresets>", 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        auto doc = Parse(c.file);
        std::unique_ptr<ZuPresetFolderItem> root(ZuPresetFolderItem::BuildTree(doc.get()));
        EXPECT_EQ(root->element, doc.get());
        EXPECT_EQ(root->GetChildCount(), c.rootKids);
        ExpectElements(root.get(), 0);
        int32_t deepest = 0;
        for (const ZuPresetFolderItem* at = root.get(); at->GetChildCount(); at = at->GetChild(0)) deepest = at->level + 1;
        EXPECT_EQ(deepest, c.depth);
        // Sibling links follow the file's order.
        for (int32_t i = 0; i + 1 < root->GetChildCount(); ++i) {
            EXPECT_EQ(root->GetChild(i)->nextSibling, root->GetChild(i + 1));
            EXPECT_EQ(root->GetChild(i + 1)->previousSibling, root->GetChild(i));
        }
    }
}

TEST(PresetFolderItems, RowsShowNamesAndTheRootDefaultInItalics) {
    auto doc = Parse("<Other><Directory Name='Drums'/></Other>");
    std::unique_ptr<ZuPresetFolderItem> root(ZuPresetFolderItem::BuildTree(doc.get()));
    const ZuContent top = root->GetContent(nullptr, 0);
    EXPECT_EQ(Utf8(top.GetText()), "Default");
    EXPECT_EQ(top.Data()->fontIndex, 2);
    const ZuContent row = root->GetChild(0)->GetContent(nullptr, 0);
    EXPECT_EQ(Utf8(row.GetText()), "Drums");
    EXPECT_NE(row.Data()->fontIndex, 2);
    EXPECT_EQ(Utf8(root->GetText(nullptr)), "");
}

// A nameless folder stops the build with the attribute's message; nothing without an element.
TEST(PresetFolderItems, ANamelessDirectoryFailsAndKeepsNoItemWithoutElement) {
    auto doc = Parse("<T><Directory Name='A'><Directory Name='A1'/><Directory/></Directory></T>");
    ZuPresetFolderItem root;
    try {
        ZuPresetFolderItem::BuildFolderTree(&root, doc.get());
        FAIL() << "built";
    } catch (const ZuException& e) {
        EXPECT_EQ(Utf8(e.Message()), "Could not find required attribute (Name).");
    }
    ASSERT_EQ(root.GetChildCount(), 1);
    EXPECT_EQ(root.GetChild(0)->GetChildCount(), 1);
    ExpectElements(&root, 0);
    EXPECT_THROW(delete ZuPresetFolderItem::BuildTree(doc.get()), ZuException);
}

TEST(PresetFolderItems, FindByElementFindsFoldersOnly) {
    auto doc = Parse("<T><Directory Name='A'><Directory Name='B'><preset name='p'/></Directory></Directory></T>");
    std::unique_ptr<ZuPresetFolderItem> root(ZuPresetFolderItem::BuildTree(doc.get()));
    ZuXMLItem* b = doc->GetChild(0)->GetChild(0);
    EXPECT_EQ(ZuPresetFolderItem::FindByElement(root.get(), b), root->GetChild(0)->GetChild(0));
    EXPECT_EQ(ZuPresetFolderItem::FindByElement(root.get(), doc.get()), root.get());
    EXPECT_EQ(ZuPresetFolderItem::FindByElement(root.get(), b->GetChild(0)), nullptr);
    EXPECT_THROW(root->RemoveChild(3), ZuException);
}

// Of two sibling folders with one name the saved state leads to the first.
TEST_F(PresetTree, SameNamedSiblingsStateGoesToTheFirst) {
    auto doc = Parse("<T><Directory Name='A'><Directory Name='x'/></Directory>"
                     "<Directory Name='A'><Directory Name='y'/></Directory></T>");
    auto window = MakeWindow("w", 300, 300);
    auto* tree = new ZuPresetTreeControl(window.get(), ZuString("tree"));
    window->SetClientControl(tree);
    tree->SetRoot(ZuPresetFolderItem::BuildTree(doc.get()));
    window->UpdatePlacement();
    ZuPresetFolderItem* second = tree->GetRoot()->GetChild(1);
    tree->SetSelectedItem(second, false);
    ZuXMLItem state(ZuString("tree"));
    tree->SaveState(&state);
    tree->LoadState(&state);
    ZuEventProcessor::Global().Process();
    ZuPresetFolderItem* first = tree->GetRoot()->GetChild(0);
    EXPECT_EQ(tree->GetSelectedItem(), first);
    EXPECT_TRUE(first->flags & ZuTreeItemFlag::Open);
    EXPECT_FALSE(second->flags & ZuTreeItemFlag::Open);
}

// Deleting a folder that holds the selected and the first visible item leaves the tree
// pointing at none of its items (the address sanitizer sees any later use).
TEST_F(PresetTree, DeletingAFolderDropsEveryPointerIntoIt) {
    auto doc = Parse("<T><Directory Name='A'><Directory Name='B'><Directory Name='C'/></Directory></Directory>"
                     "<Directory Name='D'/></T>");
    auto window = MakeWindow("w", 300, 60);
    auto* tree = new ZuPresetTreeControl(window.get(), ZuString("tree"));
    window->SetClientControl(tree);
    tree->SetRoot(ZuPresetFolderItem::BuildTree(doc.get()));
    window->UpdatePlacement();
    ZuPresetFolderItem* a = tree->GetRoot()->GetChild(0);
    ZuPresetFolderItem* c = a->GetChild(0)->GetChild(0);
    tree->SetSelectedItem(c, false);
    // As a scrolled tree would hold it.
    tree->topItem = c;
    tree->DeleteFolder(a);
    EXPECT_NE(tree->GetSelectedItem(), c);
    EXPECT_EQ(tree->GetSelectedItem(), tree->GetRoot());
    EXPECT_NE(tree->topItem, c);
    ASSERT_EQ(tree->GetRoot()->GetChildCount(), 1);
    EXPECT_EQ(tree->GetRoot()->GetChild(0)->previousSibling, nullptr);
    window->UpdatePlacement();
    tree->Invalidate();
    Pump(window.get());
    // Deleting the selected folder itself selects its parent.
    ZuPresetFolderItem* d = tree->GetRoot()->GetChild(0);
    tree->SetSelectedItem(d, false);
    tree->DeleteFolder(d);
    EXPECT_EQ(tree->GetSelectedItem(), tree->GetRoot());
    EXPECT_EQ(tree->GetRoot()->GetChildCount(), 0);
}
