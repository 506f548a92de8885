/*
 * Gives the host a flat index over the equaliser's bands, band * 7 + field, and forwards reads,
 * writes and texts to the equaliser under that index. Edits travel the other way through
 * SendChangedParameters, which compares each value with the equaliser's automationCache and sends
 * only those that differ.
 */
#include "plugin/automation/ZuEqualizerAutomation.h"

#include <cmath>

ZuEqualizerBase::AutomationAdapterType::AutomationAdapterType(ZuEqualizerBase* equalizer) : equalizer(equalizer) {
    parameterCount = kParameterCount;
    owned = false;
}

ZuEqualizerBase::AutomationAdapterType* ZuEqualizerBase::AutomationAdapterType::Of(ZuEqualizerBase& equalizer) {
    if (!equalizer.automationAdapter) equalizer.automationAdapter = new AutomationAdapterType(&equalizer);
    return static_cast<AutomationAdapterType*>(equalizer.automationAdapter);
}

void ZuEqualizerBase::AutomationAdapterType::SetParameter(int32_t index, double value, bool quiet) {
    equalizer->SetAutomationValue(index, value, quiet);
    if (!quiet && plugin) plugin->NeedUpdateEditor(this);
}

double ZuEqualizerBase::AutomationAdapterType::GetParameter(int32_t index) {
    return equalizer->GetAutomationValue(index);
}

ZuString ZuEqualizerBase::AutomationAdapterType::GetParameterName(int32_t index) {
    return equalizer->GetAutomationName(index);
}

ZuString ZuEqualizerBase::AutomationAdapterType::GetParameterSection(int32_t index) {
    if (index < 0 || index >= kParameterCount) return section;
    // Bands count from 1 in the text: index 9 gives 9 / 7 + 1, so "Equalizer band 2".
    return ZuJoinNames(section, ZuString("Equalizer band ").Concat(ZuString::FromInt(index / kParametersPerBand + 1)));
}

// The adapter's own section text, not the band's.
ZuString ZuEqualizerBase::AutomationAdapterType::GetParameterID(int32_t index) {
    ZuString name = GetParameterName(index);
    if (section.IsEmpty()) return name;
    ZuString id = section;
    id += " ";
    id += name;
    return id;
}

ZuString ZuEqualizerBase::AutomationAdapterType::GetParameterValueName(int32_t index) {
    return equalizer->GetAutomationValueText(index);
}

ZuString ZuEqualizerBase::AutomationAdapterType::GetParameterValueNameFrom01(int32_t index, double value) {
    return equalizer->GetAutomationValueTextFrom01(index, value);
}

double ZuEqualizerBase::AutomationAdapterType::ParseParameterValueName(int32_t index, const ZuString& text) {
    return equalizer->ParseAutomationText(index, text);
}

void ZuEqualizerBase::AutomationAdapterType::UpdateEditor() { equalizer->RefreshControls(); }

void ZuEqualizerBase::AutomationAdapterType::SendChangedParameters(int32_t band, int32_t k0, int32_t k1) {
    if (!plugin || k1 < k0 || band < 0 || band >= kBands) return;
    // The field range is clamped to the band, so a k1 that is too large never spills into the next
    // band's parameters.
    for (int32_t k = k0 < 0 ? 0 : k0; k <= k1 && k < kParametersPerBand; ++k) {
        const int32_t i = band * kParametersPerBand + k;
        const double v = GetParameter(i);
        // The tolerance is so small that in practice only an unchanged value is skipped.
        if (std::fabs(v - equalizer->automationCache[i]) < 1e-50) continue;
        equalizer->automationCache[i] = v;
        // The index is shifted to this adapter's place in the host's list: band 2, field 3 is i =
        // 17, sent as 27 when firstHostIndex is 10.
        plugin->SendAutomation(firstHostIndex + i, v);
    }
}
