/*
 * Forwards attribute reads and writes of the values to ZuXMLItem, with one typed setter per number
 * type.
 */
#include "values/storage/ZuValueXml.h"

#include "io/xml/ZuXMLItem.h"

namespace ZuValueXml {

bool Find(ZuXMLItem& item, const ZuString& name, ZuString& text) {
    if (!item.HasAttribute(name)) return false;
    // GetCachedAttribute takes no name, so it must directly follow the HasAttribute call above;
    // when that call fails, text keeps its old content.
    text = item.GetCachedAttribute();
    return true;
}

void Set(ZuXMLItem& item, const ZuString& name, const ZuString& text) { item.SetAttribute(name, text); }
void SetDouble(ZuXMLItem& item, const ZuString& name, double value) { item.SetAttributeDouble(name, value); }
void SetFloat(ZuXMLItem& item, const ZuString& name, float value) { item.SetAttributeFloat(name, value); }
void SetInt(ZuXMLItem& item, const ZuString& name, int32_t value) { item.SetAttributeInt(name, value); }
void SetInt64(ZuXMLItem& item, const ZuString& name, int64_t value) { item.SetAttributeInt64(name, value); }

} // namespace ZuValueXml
