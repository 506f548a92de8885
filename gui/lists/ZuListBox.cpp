#include "gui/lists/ZuListBox.h"

#include "gui/control/ZuControlTypes.h"
#include "gui/lists/ZuListBoxT.inl"
#include "gui/widgets/ZuContentXml.h"
#include "io/xml/ZuXMLItem.h"

template class ZuListBoxT<ZuListBoxItem>;
template class ZuListBoxT<ZuStringListBoxItem>;

namespace {

// Single line, on top of the default text flags.
constexpr uint32_t kRowTextFlags = 0x18;

} // namespace

void ZuListBox::LoadFromXml(ZuXMLItem* element) {
    ZuListBoxT<ZuListBoxItem>::LoadFromXml(element);
    if (!element) return;
    EnsureItemList();
    {
        ZuScopedAccess access(WindowLock(), ZuListBoxDetail::W);
        SetListFlag(ZuListBoxFlag::OwnsItems, true);
    }
    ZuXMLItemIterator rows(element, ZuString("item"));
    while (ZuXMLItem* child = rows.Next()) {
        auto* item = new ZuListBoxItem(ZuContent::FromString(ZuString(), kRowTextFlags));
        item->content.MakePrivate().alignment = ZuAlignment::Left;
        try {
            ItemFromXml(item, child);
        } catch (...) {
            delete item;
            throw;
        }
        AddItem(item);
    }
    const ZuString selected("selected");
    if (element->HasAttribute(selected))
        SetSelected(ZuListBoxDetail::Integer(element->GetAttributeOrEmpty(selected)), false);
}

void ZuListBox::ItemFromXml(ZuListBoxItem* item, ZuXMLItem* element) {
    ZuLoadContentFromXml(item->content, element);
    auto read = [&](const char* attribute, auto apply) {
        const ZuString key(attribute);
        if (element->HasAttribute(key)) apply(ZuListBoxDetail::Integer(element->GetAttributeOrEmpty(key)));
    };
    auto bit = [&](uint8_t mask, int32_t v) {
        item->flags = static_cast<uint8_t>(v != 0 ? (item->flags | mask) : (item->flags & ~mask));
    };
    read("check", [&](int32_t v) {
        item->flags =
            static_cast<uint8_t>((item->flags & ~ZuListItemFlag::CheckMask) | (v & ZuListItemFlag::CheckMask));
    });
    read("hascheckbox", [&](int32_t v) { bit(ZuListItemFlag::HasCheckBox, v); });
    read("enabled", [&](int32_t v) { bit(ZuListItemFlag::Enabled, v); });
    read("selected", [&](int32_t v) { bit(ZuListItemFlag::Selected, v); });
}
