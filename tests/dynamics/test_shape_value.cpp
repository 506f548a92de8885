/*
 * Checks how a shape value turns numbers and names into an index from 0 to 7, which it writes
 * through to a bound integer. Numbers are clamped, and a name that matches nothing selects 3. An
 * XML definition sets both the value and its default.
 */
#include "dynamics/BriscaShapeValue.h"
#include "io/xml/ZuXMLItem.h"
#include "ZuStringTestSupport.h"

#include <gtest/gtest.h>

namespace {

using ZuTest::Utf8;

TEST(ShapeValue, BindsClampsAndNames) {
    int32_t bound = 12;
    BriscaShapeValue v(ZuValueBinding<int32_t>::External(bound));
    EXPECT_EQ(bound, 7);
    EXPECT_EQ(v.GetDefaultValue(), 7);
    EXPECT_EQ(v.GetItemCount(), 8);
    EXPECT_EQ(Utf8(v.GetText()), "Custom (logarithmic)");
    EXPECT_EQ(Utf8(v.FormatNormalized(0.5).GetText()), "Fastest"); // trunc(0.5 * 7 + 0.5)
    EXPECT_TRUE(v.ItemText(8).IsEmpty());

    EXPECT_TRUE(v.SetValueText(ZuString("Slow")));
    EXPECT_EQ(bound, 1);
    // The result tells whether the value changed, so repeating a name returns false. That is why
    // the value is moved to 0 before each fallback check below.
    EXPECT_FALSE(v.SetValueText(ZuString("Slow")));
    EXPECT_TRUE(v.SetValueText(ZuString("no such shape")));
    EXPECT_EQ(bound, 3);
    v.SetValue(0);
    EXPECT_TRUE(v.SetValueText(ZuString("")));
    EXPECT_EQ(bound, 3);
    v.SetValue(0);
    EXPECT_TRUE(v.SetValueText(ZuString("slowest"))); // names are exact
    EXPECT_EQ(bound, 3);
}

TEST(ShapeValue, Definitions) {
    int32_t bound = 0;
    BriscaShapeValue a(ZuValueBinding<int32_t>::External(bound));
    ZuXMLItem def(ZuString("shape"));
    def.SetAttribute(ZuString("value"), ZuString("Custom"));
    a.LoadDefinition(def);
    EXPECT_EQ(bound, 6);
    // With no "default" attribute the default follows "value".
    EXPECT_EQ(a.GetDefaultValue(), 6);

    BriscaShapeValue b;
    def.SetAttribute(ZuString("default"), ZuString("Extreme"));
    def.SetAttribute(ZuString("value"), ZuString("bogus"));
    b.LoadDefinition(def);
    EXPECT_EQ(b.GetDefaultValue(), 5);
    // An unknown name falls back to 3 even though the definition's own default is 5.
    EXPECT_EQ(b.GetValue(), 3);
}

} // namespace
