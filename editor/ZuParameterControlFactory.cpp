/*
 * Builds the GUI control for a parameter record and binds it to the record's own storage, so an
 * edit in the control lands in the record and the record must outlive the control.
 * CreateParameterControl chooses the widget by type and, where the record has a converter, hooks
 * ValueTextCallback so that the converter supplies the text. NumberText is the shared route from a
 * number record to its text: the range help and the width samples run it on copies that they set
 * to other values.
 */
#include "editor/ZuParameterControlFactory.h"

#include "core/ZuException.h"
#include "core/ZuRelaxed.h"
#include "core/content/ZuContent.h"
#include "gui/control/ZuControl.h"
#include "gui/widgets/buttons/ZuCheckBox.h"
#include "gui/widgets/edit/ZuEdit.h"
#include "gui/widgets/value/ZuRotator.h"
#include "gui/widgets/value/ZuSwitcher.h"
#include "gui/widgets/value/ZuTracker.h"
#include "values/choice/ZuValueList.h"
#include "values/number/ZuValueNumber.h"
#include "values/scale/ZuValueScale.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr uint32_t kTextContent = 0x18;

// What a value's text callback finds the record through.
class RecordLink : public ZuObject {
public:
    // Holds a plain pointer and does not own the record.
    explicit RecordLink(ZuPluginParameter* r) noexcept : record(r) {}
    ZuPluginParameter* record;
};

// The converter wins over the format, and the format over the plain number. The converter gets the
// record as non-const, which is why callers that need the text of another value pass a copy. Every
// type but TypeFloat is read through the integer member, so pass number records.
ZuString NumberText(ZuPluginParameter& r) {
    if (r.converter) {
        ZuString result;
        r.converter(result, r, ZuString());
        return result;
    }
    if (r.type == ZuPluginParameter::TypeFloat) {
        const double v = ZuRelaxedLoad(r.f.current);
        return r.format.IsEmpty() ? ZuString::FromDouble(v, 6) : ZuFormat(r.format, v);
    }
    const int32_t v = ZuRelaxedLoad(r.i.current);
    return r.format.IsEmpty() ? ZuString::FromInt(v) : ZuFormat(r.format, static_cast<int64_t>(v));
}

// The knob (variant 1, titled with the name) or the tracker of a number.
ZuControl* NumberControl(ZuPluginParameter& r, ZuControl* parent, ZuValue* value, bool& labelOut, int32_t variant) {
    // The knob draws the name itself, so the caller must not add a label. The tracker path leaves
    // labelOut as the caller set it.
    if (variant == 1) {
        auto* knob = new ZuKnob(parent, r.identifier, value, true);
        knob->SetLabel(ZuContent::FromString(r.name, kTextContent));
        labelOut = false;
        return knob;
    }
    return new ZuTracker(parent, r.identifier, value, true, nullptr, false);
}

// The longest texts a number record shows over its range (ends, default and samples between),
// worked out on a copy: the live record stays as it is.
std::vector<ZuString> WidestTexts(const ZuPluginParameter& record) {
    ZuPluginParameter copy;
    copy.CopyForConverter(record);
    std::vector<ZuString> texts;
    constexpr int32_t kSamples = 64;
    const bool isFloat = copy.type == ZuPluginParameter::TypeFloat;
    // Integer bounds are widened to double so that both types share the sampling below.
    const double lo = isFloat ? copy.f.minimum : copy.i.minimum, hi = isFloat ? copy.f.maximum : copy.i.maximum;
    auto add = [&](double v) {
        if (isFloat) copy.f.current = v;
        else copy.i.current = static_cast<int32_t>(std::lround(v));
        texts.push_back(NumberText(copy));
    };
    add(isFloat ? copy.f.defaultValue : copy.i.defaultValue);
    for (int32_t k = 0; k <= kSamples; ++k) {
        const double t = double(k) / kSamples;
        // k = 0 and k = 64 hit both ends exactly. For a range of 0 to 1000, k = 8 gives t = 0.125,
        // so the linear sample is 125 and the squared one 15.625.
        add(lo + (hi - lo) * t);
        // The square and fourth-power scales crowd the small values: their texts differ most.
        add(lo + (hi - lo) * t * t);
    }
    // The current value can lie between two samples, so its text is added as well.
    add(isFloat ? ZuRelaxedLoad(record.f.current) : ZuRelaxedLoad(record.i.current));
    // Only the longest few need measuring, each once.
    int32_t longest = 0;
    for (const ZuString& t : texts) longest = std::max(longest, t.Length());
    std::vector<ZuString> kept;
    for (const ZuString& t : texts) {
        // Length counts characters, not drawn width, so texts one character short of the longest
        // stay in: with a longest of 7, lengths 7 and 6 are kept and 5 is dropped.
        if (t.Length() + 1 < longest) continue;
        bool seen = false;
        for (const ZuString& k : kept) seen = seen || ZuString::Compare(k, t) == 0;
        if (!seen) kept.push_back(t);
    }
    return kept;
}

void SetNumberHelp(ZuControl* control, const ZuPluginParameter& r) {
    if (r.help.IsEmpty()) return;
    control->SetHelp(ParameterRangeHelp(r));
}

} // namespace

ZuString ParameterValueText(ZuPluginParameter& record) { return NumberText(record); }

ZuString ParameterRangeHelp(const ZuPluginParameter& record) {
    if (record.help.IsEmpty()) return ZuString();
    ZuPluginParameter copy;
    copy.CopyForConverter(record);
    ZuString texts[3];
    if (copy.type == ZuPluginParameter::TypeFloat) {
        // The order matches the placeholders {0}, {1} and {2}. An integer record from 0 to 10 with
        // default 5, without converter or format, reads "Range: 0 to 10, default 5".
        const double at[3] = {copy.f.minimum, copy.f.maximum, copy.f.defaultValue};
        for (int32_t k = 0; k < 3; ++k) {
            copy.f.current = at[k];
            texts[k] = NumberText(copy);
        }
    } else {
        const int32_t at[3] = {copy.i.minimum, copy.i.maximum, copy.i.defaultValue};
        for (int32_t k = 0; k < 3; ++k) {
            copy.i.current = at[k];
            texts[k] = NumberText(copy);
        }
    }
    ZuString help = record.help;
    help += ZuFormat(ZuString("<p><range>Range: {0} to {1}, default {2}</range>"), texts[0], texts[1], texts[2]);
    return help;
}

// The value serves just to find the record; the converter reads the live record it is bound to.
// Without a link or a converter the text is empty.
ZuString ValueTextCallback(ZuString& output, ZuValue& value, const ZuString& input) {
    auto* link = dynamic_cast<RecordLink*>(value.Attached().Get());
    if (!link || !link->record || !link->record->converter) return output = ZuString();
    ZuString text;
    link->record->converter(text, *link->record, input);
    return output = text;
}

ZuControl* CreateParameterControl(ZuPluginParameter& r, ZuControl* parent, ZuValue** valueOut, bool& labelOut,
                                  int32_t variant) {
    labelOut = true;
    if (valueOut) *valueOut = nullptr;
    ZuValue* value = nullptr;
    ZuControl* control = nullptr;
    switch (r.type) {
    case ZuPluginParameter::TypeFloat: {
        auto* number = new ZuValueDouble(ZuValueBinding<double>::External(r.f.current), r.f.minimum, r.f.maximum);
        const double range = r.f.maximum - r.f.minimum;
        // A range of 0 to 200 gives steps of 0.1 and 1.
        number->SetSteps(range * 0.0005, range * 0.005);
        number->SetDefaultValue(r.f.defaultValue);
        if (!r.format.IsEmpty()) number->SetFormat(r.format);
        value = number;
        ZuValue* shown = number;
        // The control gets the scaled wrapper, while valueOut and the text hook below stay on the
        // inner number, which holds the real value.
        if (r.scale == ZuPluginParameter::ScaleSquare) shown = new ZuValueScaleSqr(number, true);
        else if (r.scale == ZuPluginParameter::ScaleFourth) shown = new ZuValueScalePower<4>(number, true);
        control = NumberControl(r, parent, shown, labelOut, variant);
        SetNumberHelp(control, r);
        break;
    }
    case ZuPluginParameter::TypeInteger: {
        auto* number = new ZuValueInt(ZuValueBinding<int>::External(r.i.current), r.i.minimum, r.i.maximum);
        number->SetDefaultValue(r.i.defaultValue);
        if (!r.format.IsEmpty()) number->SetFormat(r.format);
        value = number;
        // The switcher flag overrides variant, and the name is then still left to the caller.
        if (r.HasFlag(ZuPluginParameter::FlagSwitcherStyle)) control = new ZuSwitcher(parent, r.identifier, number, true);
        else control = NumberControl(r, parent, number, labelOut, variant);
        SetNumberHelp(control, r);
        break;
    }
    case ZuPluginParameter::TypeEnum: {
        auto* list = new ZuValueTextList(ZuValueBinding<int32_t>::External(r.e.current), r.e.names, r.e.count);
        list->SetDefaultValue(r.e.defaultIndex);
        value = list;
        control = new ZuSwitcher(parent, r.identifier, list, true);
        if (!r.help.IsEmpty()) control->SetHelp(r.help);
        break;
    }
    case ZuPluginParameter::TypeBool: {
        // The check box shows the name as its own caption. value stays null here, so valueOut is
        // null and no converter is hooked.
        labelOut = false;
        control = new ZuCheckBox(parent, r.identifier, ZuContent::FromString(r.name, kTextContent),
                                 ZuValueBinding<int8_t>::External(*reinterpret_cast<int8_t*>(&r.b.current)));
        if (!r.help.IsEmpty()) control->SetHelp(r.help);
        break;
    }
    case ZuPluginParameter::TypeText: {
        control = new ZuEdit(parent, r.identifier, r.text);
        if (!r.help.IsEmpty()) control->SetHelp(r.help);
        break;
    }
    default: return nullptr;
    }
    if (value && r.converter) {
        value->Attached().Set(ZuOwnedObject::Owned, new RecordLink(&r));
        value->customTextCallback = &ValueTextCallback;
    }
    // Trackers come from NumberControl, so the record is a number, as WidestTexts requires.
    if (auto* tracker = dynamic_cast<ZuTracker*>(control)) tracker->SetValueTexts(WidestTexts(r));
    if (valueOut) *valueOut = value;
    return control;
}
