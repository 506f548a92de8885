#include "gui/menus/ZuMenu.h"

#include "gui/menus/ZuMenuT.inl"
#include "gui/widgets/ZuContentMeasure.h"
#include "values/ZuEnumIdentifiers.h"
#include "io/xml/ZuXMLItem.h"

#include <algorithm>

template class ZuListBoxT<ZuMenuItem>;
template class ZuMenuT<ZuMenuItem>;

namespace {

bool HasItemChildren(ZuXMLItem* element) {
    for (int32_t k = 0; k < element->GetChildCount(); ++k)
        if (ZuString::CompareNoCase(element->GetChild(k)->Name(), ZuString("item")) == 0) return true;
    return false;
}

} // namespace

void ZuMenu::LoadFromXml(ZuXMLItem* element) {
    ZuMenuT<ZuMenuItem>::LoadFromXml(element);
    if (!element) return;
    for (int32_t i = 0; i < element->GetChildCount(); ++i) {
        ZuXMLItem* child = element->GetChild(i);
        if (ZuString::CompareNoCase(child->Name(), ZuString("item")) != 0) continue;
        const ZuString icon = child->GetAttribute(ZuString("icon"), ZuString());
        const int64_t id = child->GetAttribute(ZuString("id"), ZuString("0")).ToInteger();
        auto* item = new ZuMenuItem(child->GetAttribute(ZuString("text"), ZuString()),
                                    child->HasAttribute(ZuString("icon")) ? ZuEnumStdIcon.Parse(icon) : -1,
                                    static_cast<int32_t>(std::clamp<int64_t>(id, INT32_MIN, INT32_MAX)));
        AddItem(item);
        if (!HasItemChildren(child)) continue;
        auto* sub = new ZuMenu(nullptr, ZuString());
        item->SetSubmenu(sub, true);
        sub->LoadFromXml(child);
    }
}

ZuMenuItem* ZuMenu::AddSeparator() {
    ZuContent content = ZuContent::FromString(ZuString(), 0);
    ZuContentData& data = content.MakePrivate();
    if (ZuGetContentMarkupService()) ZuContentSetSTML(data, ZuString("<hline>"));
    else data.SetText(ZuString("<hline>"));
    // left, centred vertically
    data.alignment = 1;
    auto* item = new ZuMenuItem(content, 0);
    item->SetFlags(static_cast<uint8_t>(item->GetFlags() & ~ZuListItemFlag::Enabled));
    AddItem(item);
    return item;
}
