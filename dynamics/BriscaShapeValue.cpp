/*
 * Connects the eight shape mode names to the integer setting behind BriscaShapeValue: plain text
 * and the default and value entries of an XML definition go through the same parser.
 */
#include "dynamics/BriscaShapeValue.h"

#include "core/ZuIdentifierTable.h"

using ShapeMode = BriscaFollower::ZuAttackReleaseProcessor::Mode;
using ARP = BriscaFollower::ZuAttackReleaseProcessor;

namespace {
const char* const kShapeNames[ARP::ModeCount] = {"Slowest", "Slow",    "Medium", "Fast",
                                                  "Fastest", "Extreme", "Custom", "Custom (logarithmic)"};
constinit ZuIdentifierTable<ARP::ModeCount> ShapeTable(kShapeNames);
} // namespace

constinit const ZuEnumParser BriscaEnumShapeMode(ShapeTable, ARP::Fast, nullptr);

// Names are matched exactly; anything else is Fast.
template <>
bool ZuValueEnum<ShapeMode>::ParseValue(const ZuString& text) {
    return Select(ARP::ParseMode(text));
}

template <>
void ZuValueEnum<ShapeMode>::LoadDefinition(ZuXMLItem& item) {
    ZuValue::LoadDefinition(item);
    ZuString text;
    const bool hasDefault = ZuValueXml::Find(item, ZuString("default"), text);
    if (hasDefault) {
        default_ = ARP::ParseMode(text);
        *value_ = default_;
        changed_ = true;
    }
    if (ZuValueXml::Find(item, ZuString("value"), text)) {
        *value_ = ARP::ParseMode(text);
        changed_ = true;
        // A definition without a default takes its value as the default too. With default Slow and
        // value Medium the default stays Slow; with value Medium alone both are Medium.
        if (!hasDefault) default_ = *value_;
    }
    Clamp();
}

template class ZuValueEnum<ShapeMode>;
