/*
 * A scale wraps another value and bends only the relation between slider position and number, here
 * by a square or a fourth power. Position calls go through the power law and end up in the wrapped
 * value; items, steps, texts and XML storage pass straight on. A flag given to the constructor
 * decides whether the scale deletes the wrapped value.
 */
#include "values/scale/ZuValueScale.h"

#include "io/xml/ZuXMLItem.h"
#include "values/number/ZuValueNumber.h"
#include "tests/values/ValueTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using ZuValueTest::Utf8;

TEST(ValueScale, PositionLaws) {
    double x = 25;
    ZuValueDouble wrapped(ZuValueBinding<double>::External(x), 0, 100);
    // Reading a position takes the root and setting one takes the power. At 25 of 100 the square
    // scale shows sqrt(0.25) = 0.5, and setting 0.5 on the fourth-power scale gives 0.0625, so
    // 6.25.
    ZuValueScaleSqr sqr(&wrapped, false);
    ZuValueScalePower<4> fourth(&wrapped, false);
    EXPECT_DOUBLE_EQ(sqr.GetNormalized(), 0.5);
    EXPECT_DOUBLE_EQ(fourth.GetNormalized(), std::sqrt(0.5));
    EXPECT_FALSE(sqr.SetNormalized(0.5)); // 0.25 of the range: already there
    EXPECT_DOUBLE_EQ(x, 25);
    EXPECT_TRUE(fourth.SetNormalized(0.5));
    EXPECT_DOUBLE_EQ(x, 6.25);
    EXPECT_EQ(Utf8(fourth.FormatNormalized(0.5).GetText()), "6.2500");

    // Both ends stay where they are.
    for (double end : {0.0, 1.0}) {
        sqr.SetNormalized(end);
        EXPECT_DOUBLE_EQ(sqr.GetNormalized(), end);
        fourth.SetNormalized(end);
        EXPECT_DOUBLE_EQ(fourth.GetNormalized(), end);
    }

    // The scale keeps no position of its own, so a direct write to x shows at once. Increment(10)
    // adds ten thousandths to the position, 0.5 to 0.51, and 0.51 squared gives 26.01.
    x = 25;
    EXPECT_TRUE(sqr.Increment(10));
    EXPECT_NEAR(sqr.GetNormalized(), 0.51, 1e-12);
    EXPECT_NEAR(x, 26.01, 1e-9);
    x = 99;
    sqr.Increment(1000);
    EXPECT_EQ(x, 100);
    x = 25;
    EXPECT_EQ(Utf8(sqr.FormatNormalized(0.5).GetText()), "25.0000");
    EXPECT_EQ(x, 25);
}

ZuString Shown(ZuString& output, ZuValue&, const ZuString&) {
    output = ZuString("shown");
    return output;
}

TEST(ValueScale, EverythingElseIsTheWrappedValues) {
    auto* wrapped = new ZuValueInt(ZuValueBinding<int>::Own(3), 0, 10);
    wrapped->SetAttributeName(ZuString("steps"));
    // From here the scale owns the value; the raw pointer may be used only while scale exists.
    ZuValueScaleSqr scale(wrapped, true);
    EXPECT_EQ(scale.GetItemCount(), 11);
    // Items bypass the power law: item 5 of 0..10 is the number 5.
    EXPECT_TRUE(scale.SetItem(5));
    EXPECT_EQ(wrapped->GetValue(), 5);
    EXPECT_TRUE(scale.Step(1, 0));
    EXPECT_EQ(wrapped->GetValue(), 6);
    EXPECT_TRUE(scale.SetValueText(ZuString("8")));
    EXPECT_TRUE(scale.ParseValue(ZuString("9")));
    EXPECT_EQ(Utf8(scale.GetText()), "9");
    EXPECT_EQ(scale.QueryObject(), nullptr);

    ZuXMLItem item(ZuString("settings"));
    scale.Store(item);
    // The attribute name also comes from the wrapped value, so adding a scale leaves the stored
    // settings unchanged.
    ASSERT_TRUE(item.HasAttribute(ZuString("steps")));
    EXPECT_EQ(Utf8(item.GetCachedAttribute()), "9");
    item.SetAttribute(ZuString("steps"), ZuString("2"));
    scale.Load(item);
    EXPECT_EQ(wrapped->GetValue(), 2);

    wrapped->customTextCallback = Shown; // the wrapped value's callback shows through
    EXPECT_EQ(Utf8(scale.FormatValue()), "shown");
    EXPECT_EQ(Utf8(scale.GetValueContent().GetText()), "shown");
}

// Reports its own destruction through the pointer, so the flag has to outlive the object.
struct Watched : ZuValueDouble {
    explicit Watched(bool* gone) : ZuValueDouble(ZuValueBinding<double>::Own(0), 0, 1), gone_(gone) {}
    ~Watched() override { *gone_ = true; }
    bool* gone_;
};

TEST(ValueScale, Ownership) {
    // Declared before kept, because kept writes to it when it is destroyed at the end of the test.
    // As kept lives on the stack, its scale must not own it.
    bool gone = false;
    Watched kept(&gone);
    { ZuValueScaleSqr borrowed(&kept, false); }
    EXPECT_FALSE(gone);
    bool ownedGone = false;
    { ZuValueScalePower<4> owning(new Watched(&ownedGone), true); }
    EXPECT_TRUE(ownedGone);
}

} // namespace
