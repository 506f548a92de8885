/*
 * Supplies the item type of the plain tree, its memory, its links and its loading from XML, and
 * instantiates the tree template for it. An item owns its children, so deleting one deletes its
 * subtree. Loading puts an empty root in place, fills it recursively and passes the item to select
 * back up to the tree.
 */
#include "gui/trees/ZuTreeControl.h"

#include "gui/control/ZuControlTypes.h"
#include "gui/trees/ZuTreeControlT.inl"
#include "gui/widgets/ZuContentXml.h"
#include "io/xml/ZuXMLItem.h"

// The header declares this instantiation extern, so the template's code for this item type is
// generated here and other users link to it.
template class ZuTreeControlT<ZuTreeControlItem>;

#include <memory_resource>
#include <new>

namespace {

// Single line, on top of the default text flags.
constexpr uint32_t kRowTextFlags = 0x18;

#if defined(__SANITIZE_ADDRESS__)
#define ZU_TREE_ITEM_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZU_TREE_ITEM_POOL 0
#endif
#endif
#ifndef ZU_TREE_ITEM_POOL
#define ZU_TREE_ITEM_POOL 1
#endif

#if ZU_TREE_ITEM_POOL
// One pool for the items of every tree, any thread. It is never destroyed: an item may be
// deleted during static destruction, after the pool would have gone.
std::pmr::synchronized_pool_resource& ItemPool() {
    static auto* pool = new std::pmr::synchronized_pool_resource();
    return *pool;
}
#endif

} // namespace

// Under the address sanitizer items come from the heap, so that a use after free is caught.
void* ZuTreeControlItem::operator new(std::size_t size) {
#if ZU_TREE_ITEM_POOL
    return ItemPool().allocate(size, alignof(ZuTreeControlItem));
#else
    return ::operator new(size);
#endif
}

void ZuTreeControlItem::operator delete(void* item, std::size_t size) noexcept {
#if ZU_TREE_ITEM_POOL
    // The pool needs the same size and alignment as at allocation. The destructor is not virtual,
    // so an item has to be deleted through its own type.
    if (item) ItemPool().deallocate(item, size, alignof(ZuTreeControlItem));
#else
    (void)size;
    ::operator delete(item);
#endif
}

ZuTreeControlItem::ZuTreeControlItem() : content(ZuContent::FromString(ZuString(), kRowTextFlags)) {
    content.MakePrivate().alignment = ZuAlignment::Left;
}

ZuTreeControlItem::~ZuTreeControlItem() {
    attachment.Drop();
    DeleteChildren();
}

// Takes ownership of child. The level is worked out once, from this item's level now, and is not
// passed on to children the child already has; subtrees are therefore built from the top down.
ZuTreeControlItem* ZuTreeControlItem::AddChild(ZuTreeControlItem* child) {
    child->parent = this;
    child->level = level + 1;
    child->nextSibling = nullptr;
    child->previousSibling = children.Count() > 0 ? children[children.Count() - 1] : nullptr;
    if (child->previousSibling) child->previousSibling->nextSibling = child;
    children.Append(child);
    return child;
}

// An item does not know its tree, so the tree's selected and top items are not reset here;
// ForgetBelow is there for that.
void ZuTreeControlItem::DeleteChildren() {
    for (ZuTreeControlItem* child : children) delete child;
    children.RemoveAll();
}

ZuTreeControlItem* ZuTreeControlItem::LoadFromXml(ZuXMLItem* element) {
    ZuLoadContentFromXml(content, element);
    // A missing attribute leaves the flag as it was, for a new item the default.
    auto read = [&](const char* attribute, auto apply) {
        const ZuString key(attribute);
        if (element->HasAttribute(key)) apply(ZuTreeDetail::Integer(element->GetAttributeOrEmpty(key)));
    };
    auto bit = [&](uint8_t mask, int32_t v) {
        flags = static_cast<uint8_t>(v != 0 ? (flags | mask) : (flags & ~mask));
    };
    read("check", [&](int32_t v) {
        // Only the two low bits are replaced: flags 0x34 with check 1 become 0x35, and a check of
        // 6 counts as 2.
        flags = static_cast<uint8_t>((flags & ~ZuTreeItemFlag::CheckMask) | (v & ZuTreeItemFlag::CheckMask));
    });
    read("hascheckbox", [&](int32_t v) { bit(ZuTreeItemFlag::HasCheckBox, v); });
    read("enabled", [&](int32_t v) { bit(ZuTreeItemFlag::Enabled, v); });
    read("open", [&](int32_t v) { bit(ZuTreeItemFlag::Open, v); });
    ZuTreeControlItem* selected =
        ZuTreeDetail::Integer(element->GetAttribute(ZuString("selected"), ZuString("0"))) != 0 ? this : nullptr;
    ZuXMLItemIterator items(element, ZuString("item"));
    while (ZuXMLItem* childElement = items.Next()) {
        // Linked before it loads, so that its own children get the right level.
        ZuTreeControlItem* child = AddChild(new ZuTreeControlItem());
        if (ZuTreeControlItem* below = child->LoadFromXml(childElement)) selected = below;
    }
    return selected;
}

void ZuTreeControl::CreateEmptyRoot() { SetRoot(new ZuTreeControlItem()); }

void ZuTreeControl::LoadFromXml(ZuXMLItem* element) {
    ZuTreeControlT<ZuTreeControlItem>::LoadFromXml(element);
    if (!element) return;
    CreateEmptyRoot();
    {
        ZuScopedAccess access(WindowLock(), ZuTreeDetail::W);
        SetTreeFlag(ZuTreeFlag::OwnsRoot, true);
    }
    ZuXMLItem* rootElement = element->GetOrAddSubItem(ZuString("item"));
    ZuTreeControlItem* selected = nullptr;
    {
        ZuScopedAccess access(WindowLock(), ZuTreeDetail::W);
        selected = root_->LoadFromXml(rootElement);
    }
    Update();
    // Selected only after Update has seen the finished tree, and without posting, so loading does
    // not look like a user's choice.
    if (selected) SetSelectedItem(selected, false);
}
