#include "values/ZuValue.h"

#include "values/storage/ZuValueXml.h"

ZuStorable::ZuStorable() : attributeName_("value") {}

ZuStorable::~ZuStorable() = default;

ZuString ZuStorable::GetText() { return ZuString(); }

void ZuStorable::SetText(const ZuString&) {}

bool ZuStorable::SetDefault() { return false; }

bool ZuStorable::Store(ZuXMLItem& item) {
    ZuValueXml::Set(item, attributeName_, GetText());
    return true;
}

void ZuStorable::Load(ZuXMLItem& item) {
    ZuString text;
    if (ZuValueXml::Find(item, attributeName_, text)) SetText(text);
    else SetDefault();
}

void ZuValue::LoadDefinition(ZuXMLItem& item) {
    ZuString id;
    if (ZuValueXml::Find(item, ZuString("id"), id)) SetAttributeName(id);
}

ZuString ZuValue::GetValueText() {
    if (customTextCallback) {
        ZuString output;
        return customTextCallback(output, *this, ZuString());
    }
    return FormatValue();
}

ZuContent ZuValue::GetValueContent() { return ContentOf(GetValueText()); }

bool ZuValue::SetValueText(const ZuString& text) {
    if (customTextCallback) {
        ZuString scratch;
        customTextCallback(scratch, *this, text);
        Clamp();
        return true;
    }
    bool changed = ParseValue(text);
    Clamp();
    return changed;
}

void* ZuValue::QueryObject() { return nullptr; }
