/*
 * These tests pin down values that hold the index of one item out of a numbered set, with texts
 * from an enum's identifiers, an array of C strings or a string list. A case builds a value over
 * its own storage or over an int32_t of the test, drives it by position, step, text or XML
 * attribute, and reads back the index, the returned flag and the changed flag. Within a case the
 * calls build on one another, so the order of lines matters. The two families treat unknown loaded
 * text differently: an enum value goes to item 0, a list value stays where it was.
 */
#include "values/choice/ZuEnumValues.h"
#include "values/choice/ZuValueList.h"

#include "io/xml/ZuXMLItem.h"
#include "tests/values/ValueTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ZuValueTest::Utf8;

using ControlType = ZuValueEnum<ZuControlType>;

TEST(ValueEnum, ExternalVariableIsClamped) {
    int32_t variable = 30;
    // The type has 22 items, so 21 is the highest index. The constructor clamps 30 and writes the
    // result into the bound variable; the default also reads 21, so it is taken after the clamp.
    ControlType v(ZuValueBinding<int32_t>::External(variable));
    EXPECT_EQ(variable, 21);
    EXPECT_EQ(Utf8(v.GetText()), "menubar");
    EXPECT_EQ(v.GetDefaultValue(), 21);
    EXPECT_TRUE(v.IsChanged());
    int32_t negative = -4;
    ControlType w(ZuValueBinding<int32_t>::External(negative));
    EXPECT_EQ(negative, 0);
}

TEST(ValueEnum, LoadByIdentifier) {
    ControlType v(ZuValueBinding<int32_t>::Own(3));
    ZuXMLItem item(ZuString("settings"));
    // Identifiers match without regard to case, while storing writes the table's own spelling:
    // KNOB loads as item 11, and item 11 is stored as knob.
    item.SetAttribute(ZuString("value"), ZuString("KNOB"));
    v.Load(item);
    EXPECT_EQ(v.GetValue(), 11);
    item.SetAttribute(ZuString("value"), ZuString("knobs"));
    v.Load(item);
    EXPECT_EQ(v.GetValue(), 0); // no identifier: item 0
    ZuXMLItem empty(ZuString("settings"));
    v.Load(empty);
    EXPECT_EQ(v.GetValue(), 3); // the default

    v.SetValue(11);
    ZuXMLItem out(ZuString("settings"));
    v.Store(out);
    // GetCachedAttribute takes no name and gives the attribute that the preceding HasAttribute
    // found, so this check has to come first.
    ASSERT_TRUE(out.HasAttribute(ZuString("value")));
    EXPECT_EQ(Utf8(out.GetCachedAttribute()), "knob");
}

TEST(ValueEnum, PositionsAtItemBoundaries) {
    ZuValueEnum<ZuStdBitmap> bitmap;
    struct Row {
        double x;
        int32_t item;
        bool changed;
    };
    // A position x lands on item x * 4 + 0.5, truncated: 0.124 gives 0.996 and so item 0, 0.125
    // gives exactly 1. The rows share one value and run in order, which is why the repeated 0.125
    // reports no change.
    for (const Row& r : {Row{1.0, 4, true}, Row{0.124, 0, true}, Row{0.125, 1, true}, Row{0.125, 1, false},
                         Row{0.625, 3, true}, Row{0.0, 0, true}}) {
        EXPECT_EQ(bitmap.SetNormalized(r.x), r.changed) << r.x;
        EXPECT_EQ(bitmap.GetValue(), r.item) << r.x;
    }
    // The result speaks of the move to 8, not of the net effect, so it is true although the value
    // ends on the item where it began.
    bitmap.SetValue(4);
    EXPECT_TRUE(bitmap.SetNormalized(2.0)); // moved to 8, then clamped back
    EXPECT_EQ(bitmap.GetValue(), 4);
    EXPECT_EQ(Utf8(bitmap.FormatNormalized(0.5).GetText()), "notice");
    EXPECT_EQ(bitmap.FormatNormalized(0.5).Data()->textOptions, 24u);
    EXPECT_TRUE(bitmap.FormatNormalized(3.0).GetText().IsEmpty()); // outside: the empty text

    // A position is the index divided by the item count less one: with three items, item 1 sits at
    // 1 / 2 and item 2 at 2 / 2.
    ZuValueEnum<ZuCheckBoxState> box(ZuValueBinding<int32_t>::Own(2));
    EXPECT_EQ(box.GetNormalized(), 1.0);
    box.SetValue(1);
    EXPECT_EQ(box.GetNormalized(), 0.5);
    EXPECT_EQ(box.GetItemCount(), 3);
    EXPECT_EQ(Utf8(box.FormatItem(2).GetText()), "grayed");
}

TEST(ValueEnum, StepsAndItems) {
    ControlType v(ZuValueBinding<int32_t>::Own(20));
    // Three steps from 20 would pass the last item, so the value stops at 21. A step that ends
    // where it started returns false, as the next one does.
    EXPECT_TRUE(v.Step(3, 7));
    EXPECT_EQ(v.GetValue(), 21);
    EXPECT_FALSE(v.Step(1, 0));
    EXPECT_TRUE(v.Increment(-21));
    EXPECT_EQ(v.GetValue(), 0);
    EXPECT_FALSE(v.Increment(-2147483647)); // no overflow below item 0

    EXPECT_TRUE(v.SetItem(25)); // unchecked
    EXPECT_EQ(v.GetValue(), 25);
    EXPECT_TRUE(v.GetValueText().IsEmpty());
    ZuXMLItem empty(ZuString("settings"));
    // SetDefaultValue takes 30 unchecked as well. Loading an element without the attribute first
    // applies that default and then clamps it to 21.
    v.SetDefaultValue(30);
    v.Load(empty); // the clamp after loading repairs the range
    EXPECT_EQ(v.GetValue(), 21);
    EXPECT_FALSE(v.SetItem(21));
    EXPECT_TRUE(v.SetValueText(ZuString("Window")));
    EXPECT_EQ(v.GetValue(), 2);
    // False because item 2 is already selected, not because the text failed to match.
    EXPECT_FALSE(v.SetValueText(ZuString("window")));
    EXPECT_EQ(v.QueryObject(), nullptr);
}

TEST(ValueEnum, Definitions) {
    ZuValueEnum<ZuCaptionType> a;
    ZuXMLItem def(ZuString("control"));
    def.SetAttribute(ZuString("value"), ZuString("large"));
    a.LoadDefinition(def);
    EXPECT_EQ(a.GetValue(), 3);
    EXPECT_EQ(a.GetDefaultValue(), 3);

    // The element still carries value="large" from above. With a default attribute beside it the
    // two part ways: the value is item 3, the default item 1.
    ZuValueEnum<ZuCaptionType> b;
    def.SetAttribute(ZuString("default"), ZuString("small"));
    def.SetAttribute(ZuString("id"), ZuString("caption"));
    b.LoadDefinition(def);
    EXPECT_EQ(b.GetDefaultValue(), 1);
    EXPECT_EQ(b.GetValue(), 3);
    EXPECT_EQ(Utf8(b.GetAttributeName()), "caption");
}

// Empty input asks for display text; other input would be text to parse, which this callback
// ignores. It builds on ItemText because GetText itself runs the callback and would recurse
// without end.
ZuString Upper(ZuString& output, ZuValue& value, const ZuString& input) {
    if (input.IsEmpty()) output = static_cast<ZuValueChoice&>(value).ItemText(static_cast<ZuValueChoice&>(value).GetValue()).ToUpper();
    return output;
}

TEST(ValueEnum, CallbackAlsoGivesTheStoredText) {
    ZuValueEnum<ZuStdFont> font(ZuValueBinding<int32_t>::Own(1));
    font.customTextCallback = Upper;
    EXPECT_EQ(Utf8(font.GetText()), "BOLD");
    EXPECT_EQ(Utf8(font.FormatValue()), "bold");
}

TEST(ValueEnum, SingleItemSitsAtZero) {
    // A local class can't use automatic variables of the function around it, so the parser that
    // OneItem calls has to be static.
    static const char* const names[] = {"only"};
    static const ZuIdentifierTable<1> table(names);
    static const ZuEnumParser parser(table, 0, nullptr);
    // One item: there is nothing to divide by.
    class OneItem : public ZuValueChoice {
    public:
        OneItem() : ZuValueChoice(ZuValueBinding<int32_t>::Own(0), 1) {}
        ZuString ItemText(int32_t i) override { return parser.GetName(i); }
        bool ParseValue(const ZuString& t) override { return Select(parser.Parse(t)); }
        void Clamp() override { ClampRange(); }
    } one;
    EXPECT_EQ(one.GetNormalized(), 0.0);
    // With the highest index at 0, 0.7 * 0 + 0.5 truncates to item 0, so nothing moves.
    EXPECT_FALSE(one.SetNormalized(0.7));
    EXPECT_EQ(Utf8(one.FormatNormalized(1.0).GetText()), "only");
}

TEST(ValueList, TextsAndParsing) {
    static const char* const texts[] = {"Off", "On"};
    ZuValueTextList v(ZuValueBinding<int32_t>::Own(0), texts, 2);
    EXPECT_EQ(Utf8(v.GetText()), "Off");
    v.SetText(ZuString("ON"));
    EXPECT_EQ(v.GetValue(), 1);
    // The successful parse above may have raised the flag; clearing it lets the next check show
    // that a failed parse leaves it alone.
    v.SetChanged(false);
    EXPECT_FALSE(v.ParseValue(ZuString("Maybe")));
    EXPECT_EQ(v.GetValue(), 1);
    EXPECT_FALSE(v.IsChanged()); // an unknown text changes nothing, not even the flag
    // A known text raises the changed flag even when it selects the current item; the returned
    // false only says that the index did not move.
    EXPECT_FALSE(v.SetValueText(ZuString("on")));
    EXPECT_TRUE(v.IsChanged());
    EXPECT_EQ(v.GetNormalized(), 1.0);
    EXPECT_EQ(Utf8(v.FormatItem(0).GetText()), "Off");

    ZuXMLItem item(ZuString("settings"));
    v.Store(item);
    ASSERT_TRUE(item.HasAttribute(ZuString("value")));
    EXPECT_EQ(Utf8(item.GetCachedAttribute()), "On");
    item.SetAttribute(ZuString("value"), ZuString("nothing"));
    v.Load(item); // unknown text: stays where it was
    EXPECT_EQ(v.GetValue(), 1);

    ZuXMLItem def(ZuString("control"));
    def.SetAttribute(ZuString("value"), ZuString("Off"));
    def.SetAttribute(ZuString("id"), ZuString("power"));
    v.LoadDefinition(def); // lists take only the id
    EXPECT_EQ(v.GetValue(), 1);
    EXPECT_EQ(Utf8(v.GetAttributeName()), "power");
}

TEST(ValueList, StringListAndEmptyList) {
    ZuStringList names;
    names.Append(ZuString("Band 1"));
    names.Append(ZuString("Band 2"));
    names.Append(ZuString("Band 3"));
    int32_t selected = 7;
    // Three names make 2 the highest index, so the bound 7 is clamped in the caller's own
    // variable.
    ZuValueStringList v(ZuValueBinding<int32_t>::External(selected), names, names.Count());
    EXPECT_EQ(selected, 2);
    EXPECT_EQ(Utf8(v.GetValueText()), "Band 3");
    EXPECT_TRUE(v.SetValueText(ZuString("band 1")));
    EXPECT_EQ(selected, 0);
    // 0.5 * 2 + 0.5 is 1.5, truncated to item 1.
    EXPECT_TRUE(v.SetNormalized(0.5));
    EXPECT_EQ(selected, 1);

    // With no items the index still settles at 0, although there is no text for it, so formatting
    // gives the empty text.
    ZuValueTextList none(ZuValueBinding<int32_t>::Own(3), nullptr, 0);
    EXPECT_EQ(none.GetValue(), 0);
    EXPECT_TRUE(none.FormatValue().IsEmpty());
    none.SetChanged(false);
    // Clamping an empty list raises the changed flag even though the index is 0 before and after.
    none.Clamp();
    EXPECT_EQ(none.GetValue(), 0);
    EXPECT_TRUE(none.IsChanged());
    EXPECT_EQ(none.GetNormalized(), 0.0);
}

} // namespace
