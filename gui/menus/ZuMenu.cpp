#include "gui/menus/ZuMenu.h"

#include "gui/menus/ZuMenuT.inl"
#include "gui/widgets/ZuContentXml.h"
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
    ZuControl::LoadFromXml(element);
    if (!element) return;
    int32_t index = 0;
    for (int32_t i = 0; i < element->GetChildCount(); ++i) {
        ZuXMLItem* child = element->GetChild(i);
        if (ZuString::CompareNoCase(child->Name(), ZuString("item")) != 0) continue;
        ZuContent content = ZuContent::FromString(ZuString(), 0);
        ZuLoadContentFromXml(content, child);
        const int64_t v = child->GetAttribute(ZuString("value"), ZuString::FromInt(index)).ToInteger();
        auto* item = new ZuMenuItem(content, static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)));
        AddItem(item);
        ++index;
        if (!HasItemChildren(child)) continue;
        auto* sub = new ZuMenu(nullptr, ZuString("Menu"));
        item->SetSubmenu(sub, true);
        sub->LoadFromXml(child);
    }
}
