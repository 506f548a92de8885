/*
 * The tests here check the factory that reads the type attribute of an XML element and returns a
 * new value object for it. Create builds such an element and takes ownership of the result; two
 * templates then compare the exact class, the start value and the range or item count for a type
 * name. The remaining cases cover names that yield no object and further attributes that override
 * the start settings.
 */
#include "values/creator/ZuValueCreators.h"

#include "io/xml/ZuXMLItem.h"
#include "values/choice/ZuEnumValues.h"
#include "values/number/ZuValueNumber.h"
#include "values/unit/ZuValueUnits.h"
#include "tests/values/ValueTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

using ZuValueTest::Utf8;

// The unique_ptr takes over the raw pointer from CreateValue and is empty for an unknown type, so
// a caller has to test it before use. The element is gone once this returns; the value lives on
// without it.
std::unique_ptr<ZuValue> Create(const char* type, std::initializer_list<std::pair<const char*, const char*>> more = {}) {
    ZuXMLItem def(ZuString("control"));
    def.SetAttribute(ZuString("type"), ZuString(type));
    for (auto& [name, value] : more) def.SetAttribute(ZuString(name), ZuString(value));
    return std::unique_ptr<ZuValue>(ZuValueCreators::CreateValue(def));
}

// Checks class, start value and range of a number type.
template <typename T>
void ExpectNumber(const char* type, double start, double minimum, double maximum) {
    auto v = Create(type);
    // The cast would also accept a subclass of T, so the typeid check after it demands exactly T.
    auto* n = dynamic_cast<T*>(v.get());
    // A fatal assertion, because the lines below dereference n. It only leaves this helper; the
    // calling test goes on with the next type name.
    ASSERT_NE(n, nullptr) << type;
    EXPECT_EQ(typeid(*v), typeid(T)) << type;
    EXPECT_DOUBLE_EQ(static_cast<double>(n->GetValue()), start) << type;
    EXPECT_DOUBLE_EQ(static_cast<double>(n->GetDefaultValue()), start) << type;
    EXPECT_DOUBLE_EQ(static_cast<double>(n->GetMinimum()), minimum) << type;
    EXPECT_DOUBLE_EQ(static_cast<double>(n->GetMaximum()), maximum) << type;
    EXPECT_EQ(Utf8(v->GetAttributeName()), "value") << type;
}

// An enum value starts at item 0 whatever its type. The null check comes first because typeid and
// the calls after it dereference the pointer.
template <typename E>
void ExpectEnum(const char* type, int32_t items) {
    auto v = Create(type);
    ASSERT_NE(v, nullptr) << type;
    EXPECT_EQ(typeid(*v), typeid(ZuValueEnum<E>)) << type;
    EXPECT_EQ(v->GetItemCount(), items) << type;
    EXPECT_EQ(static_cast<ZuValueChoice&>(*v).GetValue(), 0) << type;
}

TEST(ValueCreators, EveryTypeName) {
    // The count is of names: the sixteen number names and fourteen enum names below add up to 30,
    // so a newly added name needs this figure changed and a line of its own.
    EXPECT_EQ(ZuValueCreators::Count(), 30);
    ExpectNumber<ZuValueInt>("int", 0, 0, 100);
    ExpectNumber<ZuValueInt>("int32", 0, 0, 100);
    ExpectNumber<ZuValueInt64>("int64", 0, 0, 100);
    ExpectNumber<ZuValueShort>("int16", 0, 0, 100);
    ExpectNumber<ZuValueFloat>("float", 0, 0, 100);
    ExpectNumber<ZuValueDouble>("double", 0, 0, 100);
    ExpectNumber<ZuValueStepDouble>("stepdouble", 0, 0, 100);
    ExpectNumber<ZuValuePercents>("percents", 0, 0, 1);
    ExpectNumber<ZuValueSignalGeneratorShape>("signalgeneratorshape", 5, 0, 15);
    ExpectNumber<ZuValueFrequency>("frequency", 1000, 20, 20000);
    // This type holds the base-10 logarithm of the frequency: the start value 2 means 100 Hz, and
    // the range runs from about 1.30 to about 4.30.
    ExpectNumber<ZuValueFrequencyLog>("frequencylog", 2, std::log10(20.0), std::log10(20000.0));
    ExpectNumber<ZuValueFrequencyLinear>("frequencylinear", 1000, 20, 20000);
    ExpectNumber<ZuValueVolume>("volume", 1, 0, 1);
    ExpectNumber<ZuValuePan>("panorama", 0, -1, 1);
    ExpectNumber<ZuValuePitch>("pitch", 1, 0.25, 4);
    ExpectNumber<ZuValueTimeMS>("timems", 1, 0, 1);
    ExpectEnum<ZuStdIcon>("stdicon", 53);
    ExpectEnum<ZuStdBitmap>("stdbitmap", 5);
    ExpectEnum<ZuStdCursor>("stdcursor", 14);
    ExpectEnum<ZuStdFont>("stdfont", 8);
    ExpectEnum<ZuStdColor>("stdcolor", 8);
    ExpectEnum<ZuHorizontalObjectLayout>("horizontalobjectlayout", 3);
    ExpectEnum<ZuVerticalObjectLayout>("verticalobjectlayout", 3);
    ExpectEnum<ZuLocale::Language>("language", 142);
    ExpectEnum<ZuLocale::Country>("country", 241);
    ExpectEnum<ZuThread::Priority>("threadpriority", 7);
    ExpectEnum<ZuControlType>("controltype", 22);
    ExpectEnum<ZuCaptionType>("captiontype", 4);
    ExpectEnum<ZuModalValue>("modalvalue", 5);
    ExpectEnum<ZuCheckBoxState>("checkboxstate", 3);
    // Two names may lead to the same creator, and both are counted.
    EXPECT_EQ(ZuValueCreators::Find(ZuString("int")), ZuValueCreators::Find(ZuString("int32")));
}

TEST(ValueCreators, UnknownOrMissingType) {
    // "knob" is an item of controltype, not a type name. Unknown, empty and absent types all give
    // null rather than an exception.
    EXPECT_EQ(Create("knob"), nullptr);
    EXPECT_EQ(Create(""), nullptr);
    ZuXMLItem untyped(ZuString("control"));
    EXPECT_EQ(ZuValueCreators::CreateValue(untyped), nullptr);
}

TEST(ValueCreators, DefinitionsReplaceTheStartSettings) {
    // Without a value attribute the default also becomes the current value, here 1.
    auto i = Create("int32", {{"min", "-5"}, {"max", "5"}, {"default", "1"}});
    auto& n = static_cast<ZuValueInt&>(*i);
    EXPECT_EQ(n.GetValue(), 1);
    EXPECT_EQ(n.GetDefaultValue(), 1);
    EXPECT_EQ(n.GetMinimum(), -5);

    // The other way round, a value without a default sets both.
    auto c = Create("controltype", {{"value", "knob"}});
    EXPECT_EQ(static_cast<ZuValueChoice&>(*c).GetValue(), 11);
    EXPECT_EQ(static_cast<ZuValueChoice&>(*c).GetDefaultValue(), 11);

    auto p = Create("panorama");
    EXPECT_EQ(Utf8(p->GetValueText()), "center");

    // The attribute is read in the stored unit, the logarithm, so 3 shows as 10^3 = 1000 Hz.
    auto f = Create("frequencylog", {{"id", "cutoff"}, {"value", "3"}});
    EXPECT_EQ(Utf8(f->GetValueText()), "1000 Hz");
    EXPECT_EQ(Utf8(f->GetAttributeName()), "cutoff");

    auto t = Create("timems", {{"format", "ignored"}});
    // The step originates as a float, and 0.001f widened to double is not equal to 0.001, so an
    // exact comparison needs the same conversion here.
    EXPECT_EQ(static_cast<ZuValueTimeMS&>(*t).GetFineStep(), static_cast<double>(0.001f));
}

} // namespace
