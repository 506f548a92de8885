/*
 * Mirrors the "Directory" elements of a preset document as linked items for the tree control.
 * Items own their child items but merely point at their elements, so the document has to outlive
 * them. Parent, sibling and level links are set by AddChild and repaired by RemoveChild, so the
 * child list is changed through these two. DeleteFolder drops items only; removing the element is
 * left to the caller.
 */
#include "presets/gui/ZuPresetTree.h"

#include "core/ZuException.h"
#include "core/ZuScopedAccess.h"
#include "gui/control/ZuControlTypes.h"
#include "gui/trees/ZuTreeControlT.inl"
#include "io/xml/ZuXMLItem.h"

#include <memory>

// This is the instantiation that the header's extern template declaration refers to; the included
// .inl provides the bodies.
template class ZuTreeControlT<ZuPresetFolderItem>;

namespace {
// Single line, vertically centred.
constexpr uint32_t kRowTextFlags = 0x18;
constexpr int32_t kItalicFont = 2;
} // namespace

// Deleting an item deletes its subtree recursively but does not unlink it from its parent, which
// RemoveChild does first.
ZuPresetFolderItem::~ZuPresetFolderItem() {
    for (ZuPresetFolderItem* child : children) delete child;
}

ZuContent ZuPresetFolderItem::GetContent(ZuControl*, uint8_t) const {
    // The root is recognised by its missing parent, not by an empty name.
    if (parent) {
        ZuContent content = ZuContent::FromString(name, kRowTextFlags);
        content.MakePrivate().alignment = ZuAlignment::Left;
        return content;
    }
    ZuContent content = ZuContent::FromString(ZuTranslate(ZuString("Default")), kRowTextFlags);
    ZuContentData& data = content.MakePrivate();
    data.alignment = ZuAlignment::Left;
    data.fontIndex = kItalicFont;
    return content;
}

// The level comes from this item and is not passed down to items already below child, so attach a
// folder before filling it: root 0, folder 1, subfolder 2.
ZuPresetFolderItem* ZuPresetFolderItem::AddChild(ZuPresetFolderItem* child) {
    child->parent = this;
    child->level = level + 1;
    child->nextSibling = nullptr;
    child->previousSibling = children.Count() ? children[children.Count() - 1] : nullptr;
    if (child->previousSibling) child->previousSibling->nextSibling = child;
    children.Append(child);
    return child;
}

void ZuPresetFolderItem::RemoveChild(int32_t index) {
    if (index < 0 || index >= children.Count()) ZuRaise(ZuException::Failure, "Index out of range.");
    ZuPresetFolderItem* child = children[index];
    if (child->previousSibling) child->previousSibling->nextSibling = child->nextSibling;
    if (child->nextSibling) child->nextSibling->previousSibling = child->previousSibling;
    children.RemoveAt(index);
    delete child;
}

void ZuPresetFolderItem::BuildFolderTree(ZuPresetFolderItem* item, ZuXMLItem* element) {
    item->element = element;
    const ZuString directory("Directory"), nameKey("Name");
    for (int32_t i = 0; i < element->GetChildCount(); ++i) {
        ZuXMLItem* child = element->GetChild(i);
        if (child->Name().CompareNoCase(directory) != 0) continue;
        // The name first: a nameless folder never becomes an item.
        const ZuString folderName = child->GetRequiredAttribute(nameKey);
        // Attached before the recursion, so levels come out right and an exception further down
        // leaves no loose item.
        auto* folder = item->AddChild(new ZuPresetFolderItem());
        folder->name = folderName;
        BuildFolderTree(folder, child);
    }
}

ZuPresetFolderItem* ZuPresetFolderItem::BuildTree(ZuXMLItem* root) {
    // When a nameless folder raises, the unique_ptr deletes the partly built tree.
    std::unique_ptr<ZuPresetFolderItem> item(new ZuPresetFolderItem());
    BuildFolderTree(item.get(), root);
    return item.release();
}

// Elements are compared by address, so a folder of the same name elsewhere does not match.
ZuPresetFolderItem* ZuPresetFolderItem::FindByElement(ZuPresetFolderItem* item, const ZuXMLItem* element) {
    if (!item || !element) return nullptr;
    if (item->element == element) return item;
    for (ZuPresetFolderItem* child : item->children)
        if (ZuPresetFolderItem* hit = FindByElement(child, element)) return hit;
    return nullptr;
}

void ZuPresetTreeControl::DeleteFolder(ZuPresetFolderItem* item) {
    {
        ZuScopedAccess access(WindowLock(), ZuSynchronizationObject::kExclusive);
        if (!item || !item->parent) return;
        ZuPresetFolderItem* parent = item->parent;
        // The selection moves up to the parent; the first visible row is found again.
        const bool selectedInside = selectedItem == item || Within(selectedItem, item);
        // The control's references into the subtree are dealt with while its items still exist;
        // RemoveChild below deletes them.
        ForgetBelow(item);
        if (topItem == item) topItem = nullptr;
        if (selectedInside) selectedItem = parent;
        for (int32_t i = 0; i < parent->children.Count(); ++i)
            if (parent->children[i] == item) {
                parent->RemoveChild(i);
                break;
            }
    }
    // Runs after the lock's scope has ended, and only once the control tree has been laid out.
    if (root->GetFlag(ZuControlFlag::LaidOut)) Update();
}
