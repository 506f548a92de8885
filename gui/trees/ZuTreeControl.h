#pragma once

#include "core/ZuList.h"
#include "core/ZuObject.h"
#include "core/ZuString.h"
#include "core/content/ZuContent.h"
#include "gui/lists/ZuListBox.h"
#include "gui/trees/ZuTreeControlT.h"

#include <cstddef>
#include <cstdint>

// An item of the plain tree: a content of its own and the children it holds. Items come from
// a pool of their own, so a large tree's items lie close together for the display-order walks.
class ZuTreeControlItem {
public:
    static void* operator new(std::size_t size);
    static void operator delete(void* item, std::size_t size) noexcept;

    ZuTreeControlItem();
    ZuTreeControlItem(const ZuTreeControlItem&) = delete;
    ZuTreeControlItem& operator=(const ZuTreeControlItem&) = delete;
    ~ZuTreeControlItem();

    ZuTreeControlItem* GetParent() const noexcept { return parent; }
    ZuTreeControlItem* GetNextSibling() const noexcept { return nextSibling; }
    ZuTreeControlItem* GetPreviousSibling() const noexcept { return previousSibling; }
    int32_t GetLevel() const noexcept { return level; }
    int32_t GetChildCount() const noexcept { return children.Count(); }
    int32_t GetLoadedChildCount() const noexcept { return children.Count(); }
    ZuTreeControlItem* GetChild(int32_t index) const noexcept { return children[index]; }
    bool HasChildren() const noexcept { return children.Count() > 0; }
    void OnClosed(ZuTreeControlT<ZuTreeControlItem>&) noexcept {}
    void OnOpening(ZuTreeControlT<ZuTreeControlItem>&) noexcept {}
    void OnStateLoading(ZuTreeControlT<ZuTreeControlItem>&) noexcept {}
    uint8_t GetFlags() const noexcept { return flags; }
    void SetFlags(uint8_t value) noexcept { flags = value; }
    ZuContent GetContent(ZuControl*, uint8_t) const { return content; }
    ZuString GetText(ZuControl*) const { return content.GetText(); }

    // Links child as the last child.
    ZuTreeControlItem* AddChild(ZuTreeControlItem* child);
    void DeleteChildren();
    // Reads the item and its subtree: the content keys, "check", "hascheckbox", "enabled",
    // "open" and the "item" children. The last item in document order with a non-zero
    // "selected", or null.
    ZuTreeControlItem* LoadFromXml(ZuXMLItem* element);

    ZuTreeControlItem* parent = nullptr;
    ZuTreeControlItem* nextSibling = nullptr;
    ZuTreeControlItem* previousSibling = nullptr;
    int32_t level = 0;
    ZuList<ZuTreeControlItem*, 2> children;
    uint8_t flags = ZuTreeItemFlag::Default;
    ZuContent content;
    ZuListItemAttachment attachment;
};

extern template class ZuTreeControlT<ZuTreeControlItem>;

// The tree of the "treecontrol" element: its root is the element's "item" child.
class ZuTreeControl : public ZuTreeControlT<ZuTreeControlItem> {
public:
    using ZuTreeControlT<ZuTreeControlItem>::ZuTreeControlT;

    void LoadFromXml(ZuXMLItem* element) override;
    // A root without children, owned by the tree.
    void CreateEmptyRoot();
};
