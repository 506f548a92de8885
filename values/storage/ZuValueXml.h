#pragma once

#include "core/ZuString.h"

#include <cstdint>

class ZuXMLItem;

// The attribute access of the values, in one place.
namespace ZuValueXml {
// The attribute's text when the item has it.
bool Find(ZuXMLItem& item, const ZuString& name, ZuString& text);
void Set(ZuXMLItem& item, const ZuString& name, const ZuString& text);
void SetDouble(ZuXMLItem& item, const ZuString& name, double value);
void SetFloat(ZuXMLItem& item, const ZuString& name, float value);
void SetInt(ZuXMLItem& item, const ZuString& name, int32_t value);
void SetInt64(ZuXMLItem& item, const ZuString& name, int64_t value);
} // namespace ZuValueXml
