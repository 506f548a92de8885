#include "plugin/ZuPluginParameter.h"
#include "values/format/ZuValueFormats.h"

#include <cmath>

// Every converter: an empty input asks for the display text of the current value; any other
// input sets the current value from its leading number and gives the empty text.

ZuString ZuPluginParameter::ConvertPercent(ZuString& result, ZuPluginParameter& record, const ZuString& input) {
    if (input.IsEmpty()) return result = ZuFormatPercent(record.f.current);
    ZuRelaxedStore(record.f.current, input.ToDouble() * 0.01);
    return result = ZuString();
}

ZuString ZuPluginParameter::ConvertTime(ZuString& result, ZuPluginParameter& record, const ZuString& input) {
    if (input.IsEmpty()) return result = ZuFormatTimeMS(record.f.current);
    ZuRelaxedStore(record.f.current, input.ToDouble() * 0.001);
    return result = ZuString();
}

namespace {
// Whether text holds word, ASCII case ignored.
bool ContainsNoCase(const ZuString& text, const char* word) {
    const ZuString w(word);
    for (int32_t i = 0; i + w.Length() <= text.Length(); ++i)
        if (ZuString::CompareNoCase(text, i, w, 0, w.Length()) == 0) return true;
    return false;
}
} // namespace

ZuString ZuPluginParameter::ConvertLogFrequency(ZuString& result, ZuPluginParameter& record, const ZuString& input) {
    if (input.IsEmpty()) return result = ZuFormatFrequencyLogSeparated(record.f.current, " ");
    // The shown text of 10 kHz and above is in kHz; it reads back as what it shows.
    const double hz = input.ToDouble() * (ContainsNoCase(input, "khz") ? 1000.0 : 1.0);
    if (hz > 0) ZuRelaxedStore(record.f.current, std::log10(hz)); // no frequency at or below 0 Hz
    return result = ZuString();
}

ZuString ZuPluginParameter::ConvertSqrtDecibel(ZuString& result, ZuPluginParameter& record, const ZuString& input) {
    if (input.IsEmpty()) return result = ZuFormatDecibels(record.f.current * record.f.current);
    // "silence" is the shown text of 0.
    if (ContainsNoCase(input, "silence")) ZuRelaxedStore(record.f.current, 0.0);
    else ZuRelaxedStore(record.f.current, std::sqrt(std::pow(10.0, input.ToDouble() * 0.05)));
    return result = ZuString();
}
