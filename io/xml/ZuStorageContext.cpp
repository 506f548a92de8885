#include "io/xml/ZuXMLItem.h"

namespace {

ZuString EntryName(const ZuString& prefix, int32_t number) { return prefix.Concat(ZuString::FromInt(number)); }

// The text of one numbered entry: a child element's required "value", else the attribute.
ZuString ReadEntry(const ZuXMLItem& item, const ZuString& name) {
    if (const ZuXMLItem* child = item.FindSubItem(name)) return child->GetRequiredAttribute("value");
    return item.GetAttributeOrEmpty(name);
}

} // namespace

void ZuStorageContext::StoreFloatArray(float* values, int32_t count, const ZuString& prefix, int32_t first) const {
    for (int32_t i = 0; i < count; ++i) {
        const ZuString name = EntryName(prefix, first + i);
        if (storing) item->SetAttributeFloat(name, values[i]);
        else values[i] = static_cast<float>(ReadEntry(*item, name).ToDouble());
    }
}

void ZuStorageContext::StoreFloatArray32(float* values, const ZuString& prefix, int32_t first) const {
    StoreFloatArray(values, 32, prefix, first);
}

void ZuStorageContext::StoreByteArray10(uint8_t* values, const ZuString& prefix, int32_t first) const {
    for (int32_t i = 0; i < 10; ++i) {
        const ZuString name = EntryName(prefix, first + i);
        if (storing) item->SetAttributeInt(name, values[i]);
        else values[i] = static_cast<uint8_t>(ReadEntry(*item, name).ToInteger());
    }
}
