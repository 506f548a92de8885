#include "io/xml/ZuXMLItem.h"

#include "core/ZuRelaxed.h"

#include <cmath>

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

// The values are often parameter records that other threads set meanwhile: one relaxed atomic
// read or write each.
void ZuStorageContext::StoreReal(const char* key, double& value, double byDefault) const {
    if (storing) {
        const double v = ZuRelaxedLoad(value);
        if (std::fabs(v - byDefault) >= 1e-50) item->SetAttributeDouble(key, v);
        else item->RemoveAttribute(key);
    } else {
        ZuRelaxedStore(value, item->HasAttribute(key) ? item->GetAttributeOrEmpty(key).ToDouble() : byDefault);
    }
}

void ZuStorageContext::StoreInt(const char* key, int32_t& value, int32_t byDefault) const {
    if (storing) {
        const int32_t v = ZuRelaxedLoad(value);
        if (v != byDefault) item->SetAttributeInt(key, v);
        else item->RemoveAttribute(key);
    } else {
        ZuRelaxedStore(value, item->HasAttribute(key) ? static_cast<int32_t>(item->GetAttributeOrEmpty(key).ToInteger())
                                                      : byDefault);
    }
}

void ZuStorageContext::StoreFlag(const char* key, bool& value, bool byDefault) const {
    if (storing) {
        const bool v = ZuRelaxedLoad(value);
        if (v != byDefault) item->SetAttributeInt(key, v ? 1 : 0);
        else item->RemoveAttribute(key);
    } else {
        ZuRelaxedStore(value, item->HasAttribute(key) ? item->GetAttributeOrEmpty(key).ToInteger() != 0 : byDefault);
    }
}
