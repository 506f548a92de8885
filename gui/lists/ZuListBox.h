#pragma once

#include "core/ZuObject.h"
#include "core/ZuString.h"
#include "core/content/ZuContent.h"
#include "gui/lists/ZuListBoxT.h"

#include <cstdint>

// What an item may carry for the list's user: with mode 2 the item owns the attached object and
// deletes it; any other mode leaves the word alone (it may hold a plain value).
struct ZuListItemAttachment {
    enum : int32_t { Owned = 2 };
    int32_t mode = 0;
    ZuObject* object = nullptr;

    ZuListItemAttachment() noexcept = default;
    ZuListItemAttachment(const ZuListItemAttachment&) = delete;
    ZuListItemAttachment& operator=(const ZuListItemAttachment&) = delete;
    ~ZuListItemAttachment() { Drop(); }
    void Drop() noexcept {
        if (mode == Owned) delete object;
        mode = 0;
        object = nullptr;
    }
};

// A row with a shared content of its own; its text is the saved-state identifier.
class ZuListBoxItem : public ZuListBoxItemBaseWithFeatures {
public:
    ZuListBoxItem() = default;
    explicit ZuListBoxItem(const ZuContent& rowContent, uint8_t itemFlags = ZuListItemFlag::Default)
        : ZuListBoxItemBaseWithFeatures(itemFlags), content(rowContent) {}
    ZuListBoxItem(const ZuListBoxItem&) = delete;
    ZuListBoxItem& operator=(const ZuListBoxItem&) = delete;
    virtual ~ZuListBoxItem() = default;

    ZuContent GetContent(ZuControl*, uint8_t) const { return content; }
    ZuString GetId() const { return content.GetText(); }

    ZuContent content;
    ZuListItemAttachment attachment;
};

// A row that shows its text on one line; the text is the identifier.
class ZuStringListBoxItem : public ZuListBoxItemBaseWithFeatures {
public:
    ZuStringListBoxItem() = default;
    explicit ZuStringListBoxItem(const ZuString& itemText, uint8_t itemFlags = ZuListItemFlag::Default)
        : ZuListBoxItemBaseWithFeatures(itemFlags), text(itemText) {}
    ZuStringListBoxItem(const ZuStringListBoxItem&) = delete;
    ZuStringListBoxItem& operator=(const ZuStringListBoxItem&) = delete;
    virtual ~ZuStringListBoxItem() = default;

    ZuContent GetContent(ZuControl*, uint8_t) const { return ZuContent::FromString(text, 0x18); }
    ZuString GetId() const { return text; }

    ZuString text;
    ZuListItemAttachment attachment;
};

extern template class ZuListBoxT<ZuListBoxItem>;
extern template class ZuListBoxT<ZuStringListBoxItem>;

using ZuStringListBox = ZuListBoxT<ZuStringListBoxItem>;

// The list of the "listbox" element: its rows come from "item" children.
class ZuListBox : public ZuListBoxT<ZuListBoxItem> {
public:
    using ZuListBoxT<ZuListBoxItem>::ZuListBoxT;

    void LoadFromXml(ZuXMLItem* element) override;
    // Fills an item from its element: the content keys, then "check", "hascheckbox", "enabled"
    // and "selected".
    static void ItemFromXml(ZuListBoxItem* item, ZuXMLItem* element);
};
