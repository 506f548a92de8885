#pragma once
// The folders of a preset document as tree items: the root for the document's root element,
// one item per "Directory" element below it, nested as in the file.

#include "core/ZuList.h"
#include "core/ZuString.h"
#include "core/content/ZuContent.h"
#include "gui/trees/ZuTreeControlT.h"

#include <cstdint>

class ZuXMLItem;

class ZuPresetFolderItem {
public:
    ZuPresetFolderItem() = default;
    ZuPresetFolderItem(const ZuPresetFolderItem&) = delete;
    ZuPresetFolderItem& operator=(const ZuPresetFolderItem&) = delete;
    ~ZuPresetFolderItem();

    ZuPresetFolderItem* GetParent() const noexcept { return parent; }
    ZuPresetFolderItem* GetNextSibling() const noexcept { return nextSibling; }
    ZuPresetFolderItem* GetPreviousSibling() const noexcept { return previousSibling; }
    int32_t GetLevel() const noexcept { return level; }
    int32_t GetChildCount() const noexcept { return children.Count(); }
    int32_t GetLoadedChildCount() const noexcept { return children.Count(); }
    ZuPresetFolderItem* GetChild(int32_t index) const noexcept { return children[index]; }
    bool HasChildren() const noexcept { return children.Count() > 0; }
    void OnClosed(ZuTreeControlT<ZuPresetFolderItem>&) noexcept {}
    void OnOpening(ZuTreeControlT<ZuPresetFolderItem>&) noexcept {}
    void OnStateLoading(ZuTreeControlT<ZuPresetFolderItem>&) noexcept {}
    uint8_t GetFlags() const noexcept { return flags; }
    void SetFlags(uint8_t value) noexcept { flags = value; }
    // The folder's name; the root reads "Default" in the italic standard font.
    ZuContent GetContent(ZuControl* tree, uint8_t flags) const;
    ZuString GetText(ZuControl*) const { return name; }

    // A new root item for the document's root element with its folder items below it. Throws
    // "Could not find required attribute (Name)." for a nameless "Directory"; the items built
    // before it stay, and none is kept without its element.
    static ZuPresetFolderItem* BuildTree(ZuXMLItem* root);
    // Stores element and builds the child items from its "Directory" children.
    static void BuildFolderTree(ZuPresetFolderItem* item, ZuXMLItem* element);
    // item itself or the first item of its subtree that stands for element; null when none.
    static ZuPresetFolderItem* FindByElement(ZuPresetFolderItem* item, const ZuXMLItem* element);
    // Links child as the last child.
    ZuPresetFolderItem* AddChild(ZuPresetFolderItem* child);
    // Unlinks and deletes the child at index; "Index out of range." outside the list.
    void RemoveChild(int32_t index);

    uint8_t flags = ZuTreeItemFlag::Default;
    ZuPresetFolderItem* parent = nullptr;
    ZuPresetFolderItem* nextSibling = nullptr;
    ZuPresetFolderItem* previousSibling = nullptr;
    int32_t level = 0;
    ZuList<ZuPresetFolderItem*, 2> children;
    ZuString name;
    ZuXMLItem* element = nullptr;
};

extern template class ZuTreeControlT<ZuPresetFolderItem>;

class ZuPresetTreeControl : public ZuTreeControlT<ZuPresetFolderItem> {
public:
    using ZuTreeControlT<ZuPresetFolderItem>::ZuTreeControlT;

    // Deletes item with its subtree (never the root); the selected and the first visible item
    // are dropped first when they lie in it.
    void DeleteFolder(ZuPresetFolderItem* item);
};
