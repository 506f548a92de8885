#pragma once
// The value type of an attack or release shape setting: one of the eight shape names,
// bound to an outside integer. Unknown and empty names read as "Fast".

#include "dynamics/BriscaFollower.h"
#include "values/choice/ZuValueEnum.h"

extern const ZuEnumParser BriscaEnumShapeMode;

ZU_ENUM_TRAITS(BriscaFollower::ZuAttackReleaseProcessor::Mode, BriscaEnumShapeMode);

template <>
bool ZuValueEnum<BriscaFollower::ZuAttackReleaseProcessor::Mode>::ParseValue(const ZuString& text);
template <>
void ZuValueEnum<BriscaFollower::ZuAttackReleaseProcessor::Mode>::LoadDefinition(ZuXMLItem& item);

extern template class ZuValueEnum<BriscaFollower::ZuAttackReleaseProcessor::Mode>;

using BriscaShapeValue = ZuValueEnum<BriscaFollower::ZuAttackReleaseProcessor::Mode>;
