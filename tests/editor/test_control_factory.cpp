// The control factory: which control each kind and variant gets, the steps, the range help
// and the converter's texts.
#include "EditorTestSupport.h"
#include "editor/ZuParameterControlFactory.h"
#include "gui/widgets/buttons/ZuCheckBox.h"
#include "gui/widgets/edit/ZuEdit.h"
#include "gui/widgets/value/ZuRotator.h"
#include "gui/widgets/value/ZuSwitcher.h"
#include "gui/widgets/value/ZuTracker.h"
#include "values/number/ZuValueNumber.h"

#include <typeinfo>

using namespace ZuEditorTest;
using ZuTest::Utf8;
using T = ZuTestTableEffect;

namespace {

// Every current value the converter saw on the live record.
ZuPluginParameter* gLive = nullptr;
std::vector<double> gSeen;
// Logs the current value before handing the work to Milliseconds. The address test tells the live
// record from other record objects, so a conversion run on a copy still gives its text but leaves
// no entry in gSeen.
ZuString Watching(ZuString& result, ZuPluginParameter& record, const ZuString& input) {
    if (&record == gLive) gSeen.push_back(record.f.current);
    return ZuTestTableEffect::Milliseconds(result, record, input);
}

class ControlFactory : public PanelGui {
protected:
    ZuTestTableEffect effect; // the fixture's records
};

TEST_F(ControlFactory, EachKindAndVariantGetsItsControlAndLabel) {
    struct Case {
        int32_t record;
        int32_t variant;
        const std::type_info& control;
        bool label;
    };
    // Variant 1 turns Amount and Taps0 from a labelled tracker into a knob without a label. Steps
    // and Active get the same control and the same label answer for both variants.
    const Case cases[] = {
        {T::Amount, 0, typeid(ZuTracker), true},   {T::Amount, 1, typeid(ZuKnob), false},
        {T::Taps0, 0, typeid(ZuTracker), true},    {T::Taps0, 1, typeid(ZuKnob), false},
        {T::Steps, 0, typeid(ZuSwitcher), true},   {T::Steps, 1, typeid(ZuSwitcher), true},
        {T::Mode, 1, typeid(ZuSwitcher), true},    {T::Active, 1, typeid(ZuCheckBox), false},
        {T::Active, 0, typeid(ZuCheckBox), false}, {T::Label, 1, typeid(ZuEdit), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(effect.Record(c.record).identifier) + " variant " + std::to_string(c.variant));
        // The flag starts as the opposite of the expected answer, so a factory that left it
        // unwritten would fail the check below.
        bool label = !c.label;
        ZuValue* value = nullptr;
        ZuControl* control = CreateParameterControl(effect.Record(c.record), window.get(), &value, label, c.variant);
        ASSERT_NE(control, nullptr);
        // typeid of the dereferenced pointer gives the object's real class, so a subclass of the
        // expected control would not pass.
        EXPECT_EQ(typeid(*control), c.control);
        EXPECT_EQ(label, c.label);
        EXPECT_EQ(Utf8(control->name), Utf8(effect.Record(c.record).identifier));
        const int32_t type = effect.Record(c.record).type;
        // A value object comes back for the numeric kinds; for check boxes and text edits the
        // pointer keeps its initial null.
        EXPECT_EQ(value != nullptr, type != ZuPluginParameter::TypeBool && type != ZuPluginParameter::TypeText);
        delete control;
    }
    // Kinds without a control.
    for (int32_t record : {int32_t(T::Main), int32_t(T::Reset)}) {
        bool label = false;
        EXPECT_EQ(CreateParameterControl(effect.Record(record), window.get(), nullptr, label, 0), nullptr);
    }
}

// Amount runs from 0 to 100, so the fine step is 100 / 2000 = 0.05 and the coarse step 100 / 200 =
// 0.5.
TEST_F(ControlFactory, NumbersStepByTheRangeAndEditTheRecordItself) {
    bool label = false;
    ZuValue* value = nullptr;
    auto* tracker = static_cast<ZuTracker*>(CreateParameterControl(effect.Record(T::Amount), window.get(), &value, label, 0));
    auto* number = dynamic_cast<ZuValueDouble*>(value);
    ASSERT_NE(number, nullptr);
    EXPECT_DOUBLE_EQ(number->GetFineStep(), 0.05);
    EXPECT_DOUBLE_EQ(number->GetCoarseStep(), 0.5);
    EXPECT_DOUBLE_EQ(number->GetDefaultValue(), 25);
    EXPECT_EQ(Utf8(number->GetValueText()), "25.0000 %");
    tracker->SetNormalizedValue(0.5, false);
    EXPECT_DOUBLE_EQ(effect.Record(T::Amount).f.current, 50) << "the control writes the record";
    delete tracker;
}

TEST_F(ControlFactory, RangeHelpComesFromTheConverterAndLeavesTheRecord) {
    ZuPluginParameter& time = effect.Record(T::Time);
    // 0.25 is neither the minimum 0, the maximum 1 nor the default 0.5. Writing one of those into
    // the live record to get its range text would therefore show up in gSeen.
    time.f.current = 0.25;
    time.converter = &Watching;
    gLive = &time;
    gSeen.clear();
    bool label = false;
    ZuValue* value = nullptr;
    ZuControl* control = CreateParameterControl(time, window.get(), &value, label, 0);
    EXPECT_EQ(Utf8(control->helpText), "How long.<p><range>Range: 0 ms to 1000 ms, default 500 ms</range>");
    EXPECT_EQ(time.f.current, 0.25);
    // This check has to come before the typed text below, which changes the live value on purpose.
    for (double v : gSeen) EXPECT_EQ(v, 0.25) << "the live record is never written, not even for a moment";
    // Texts shown and typed go through the converter.
    EXPECT_EQ(Utf8(value->GetValueText()), "250 ms");
    // The converter works in milliseconds while the record holds seconds: 400 / 1000 = 0.4.
    value->SetValueText(ZuString("400"));
    EXPECT_DOUBLE_EQ(time.f.current, 0.4);
    delete control;
    // The pointer is a global, while the record it points to goes away with the fixture.
    gLive = nullptr;

    // Formats and plain numbers; no help, no range line.
    control = CreateParameterControl(effect.Record(T::Amount), window.get(), nullptr, label, 0);
    EXPECT_EQ(Utf8(control->helpText), "How much.<p><range>Range: 0.0000 % to 100.0000 %, default 25.0000 %</range>");
    delete control;
    control = CreateParameterControl(effect.Record(T::Steps), window.get(), nullptr, label, 0);
    // Steps shows whole numbers without a unit, negative minimum included.
    EXPECT_EQ(Utf8(control->helpText), "How many steps.<p><range>Range: -5 to 20, default 3</range>");
    delete control;
    control = CreateParameterControl(effect.Record(T::Taps0), window.get(), nullptr, label, 0);
    EXPECT_TRUE(control->helpText.IsEmpty());
    delete control;
}

} // namespace
