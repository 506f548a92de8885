/*
 * The tests cover numeric values with a range, a fine and a coarse step, a default and a display
 * format, for integer and floating types. A value edits either its own storage or a variable bound
 * from outside. Steps, positions and display text are clamped to the range, whereas SetValue and
 * SetText store what they are given. The returned flag mostly tells whether the number moved, so
 * many cases set a known start first. The callbacks further down replace the display text or take
 * over parsing.
 */
#include "values/number/ZuValueNumber.h"

#include "core/ZuException.h"
#include "tests/values/ValueTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ZuValueTest::Utf8;

TEST(ValueNumber, StepsFromTheRange) {
    struct Row {
        double minimum, maximum, fine, coarse;
    };
    // The fine step is a thousandth of the range and the coarse step ten times that: 0..0.5 gives
    // 0.0005 and 0.005. An empty or reversed range falls back to 1 and 10.
    for (const Row& r : {Row{0, 100, 0.1, 1}, Row{0, 0.5, 0.0005, 0.005}, Row{5, 5, 1, 10}, Row{10, 0, 1, 10}}) {
        ZuValueDouble v(ZuValueBinding<double>::Own(r.minimum), r.minimum, r.maximum);
        EXPECT_DOUBLE_EQ(v.GetFineStep(), r.fine) << r.minimum << ".." << r.maximum;
        EXPECT_DOUBLE_EQ(v.GetCoarseStep(), r.coarse) << r.minimum << ".." << r.maximum;
    }
    // For integers a thousandth of 100 would be 0.1, so the fine step is raised to 1 and the
    // coarse one follows as 10.
    ZuValueInt small(ZuValueBinding<int>::Own(0), 0, 100);
    EXPECT_EQ(small.GetFineStep(), 1);
    EXPECT_EQ(small.GetCoarseStep(), 10);
    ZuValueInt wide(ZuValueBinding<int>::Own(0), 0, 20000);
    EXPECT_EQ(wide.GetFineStep(), 20);
    EXPECT_EQ(wide.GetCoarseStep(), 200);
    ZuValueFloat f(ZuValueBinding<float>::Own(0), 0, 100);
    EXPECT_FLOAT_EQ(f.GetFineStep(), 0.1f);
}

TEST(ValueNumber, BindingsAndConstructorClamp) {
    double external = 150;
    ZuValueDouble v(ZuValueBinding<double>::External(external), 0, 100);
    EXPECT_EQ(external, 100);
    EXPECT_TRUE(v.IsChanged());
    // With a bound variable the default is what is left after clamping, unlike own storage further
    // down, which keeps the number as given.
    EXPECT_EQ(v.GetDefaultValue(), 100);
    v.SetNormalized(0.25);
    EXPECT_EQ(external, 25); // edits the variable itself

    // Own storage: the default is the initial value as given, not clamped.
    ZuValueDouble own(ZuValueBinding<double>::Own(-5), 0, 10);
    EXPECT_EQ(own.GetValue(), 0);
    EXPECT_EQ(own.GetDefaultValue(), -5);
    EXPECT_TRUE(own.IsChanged());

    // Without an initial number the value starts at the minimum, and this does not count as a
    // change.
    ZuValueInt bare(ZuValueBinding<int>::OwnUninitialised(), 3, 9);
    EXPECT_EQ(bare.GetValue(), 3);
    EXPECT_FALSE(bare.IsChanged());

    ZuValueInt definition;
    EXPECT_EQ(definition.GetValue(), 0);
    EXPECT_EQ(definition.GetMaximum(), 100);
    EXPECT_EQ(Utf8(definition.GetAttributeName()), "value");
}

TEST(ValueNumber, StepAndIncrement) {
    ZuValueDouble v(ZuValueBinding<double>::Own(50), 0, 100);
    EXPECT_TRUE(v.Step(1, 0));
    EXPECT_DOUBLE_EQ(v.GetValue(), 50.1);
    v.SetValue(50);
    // The second argument doubles the step each time: 0.1 * 2^4 = 1.6, which the coarse step cuts
    // to 1.
    EXPECT_TRUE(v.Step(1, 4)); // 1.6 capped at the coarse step
    EXPECT_DOUBLE_EQ(v.GetValue(), 51.0);
    v.SetValue(50);
    v.Step(-3, 0);
    EXPECT_DOUBLE_EQ(v.GetValue(), 49.7);
    // 99.95 + 0.1 would pass the end, so the value stops at 100. It did move, hence true; the next
    // step has nowhere to go.
    v.SetValue(99.95);
    EXPECT_TRUE(v.Step(1, 0));
    EXPECT_EQ(v.GetValue(), 100);
    EXPECT_FALSE(v.Step(1, 0));
    v.SetValue(50);
    // A double takes the argument as a number of fine steps, 3 * 0.1. The integer below moves by a
    // single fine step for the same 3.
    EXPECT_TRUE(v.Increment(3));
    EXPECT_DOUBLE_EQ(v.GetValue(), 50.3);

    ZuValueInt i(ZuValueBinding<int>::Own(50), 0, 100);
    EXPECT_TRUE(i.Increment(3)); // one fine step per call
    EXPECT_EQ(i.GetValue(), 51);
    EXPECT_FALSE(i.Increment(0));
    EXPECT_TRUE(i.Step(2, 2)); // min(1 * 4, 10) per step
    EXPECT_EQ(i.GetValue(), 59);
    // Forty doublings would not fit an int, so the cap has to take effect before such a product is
    // formed. The result is 59 + 10.
    EXPECT_TRUE(i.Step(1, 40)); // capped at the coarse step, no overflow
    EXPECT_EQ(i.GetValue(), 69);

    // A step past the type's limit stops at the range instead of wrapping around.
    ZuValueShort s(ZuValueBinding<short>::Own(32000), -32768, 32767);
    // 32000 + 1000 is more than a short can hold, so the sum can't be formed in the value's own
    // type before it is limited.
    s.SetSteps(1000, 1000);
    EXPECT_TRUE(s.Step(1, 0));
    EXPECT_EQ(s.GetValue(), 32767);
    // Here the width of the range doesn't fit a long long either, so neither the steps nor the
    // clamp may rely on maximum - minimum in that type.
    ZuValueInt64 big(ZuValueBinding<long long>::Own(INT64_MAX - 1), INT64_MIN, INT64_MAX);
    big.Step(1000, 0);
    EXPECT_EQ(big.GetValue(), INT64_MAX);
}

TEST(ValueNumber, NormalizedPositionAndItems) {
    ZuValueDouble flat(ZuValueBinding<double>::Own(5), 5, 5);
    EXPECT_EQ(flat.GetNormalized(), 0);

    ZuValueInt i(ZuValueBinding<int>::Own(0), 0, 3);
    EXPECT_TRUE(i.SetNormalized(0.5)); // 1.5 + 0.5 truncated
    EXPECT_EQ(i.GetValue(), 2);
    // An integer snaps to whole numbers, so the position read back is 2 / 3 and not the 0.5 that
    // was set.
    EXPECT_DOUBLE_EQ(i.GetNormalized(), 2.0 / 3.0);
    EXPECT_EQ(i.GetItemCount(), 4);

    // A double has as many items as its width truncated, 3.5 - 0.5 = 3, spread from end to end.
    // Item 1 is therefore halfway, at 2.0, and item 2 is the maximum.
    ZuValueDouble d(ZuValueBinding<double>::Own(1), 0.5, 3.5);
    EXPECT_EQ(d.GetItemCount(), 3);
    EXPECT_TRUE(d.SetItem(1));
    EXPECT_DOUBLE_EQ(d.GetValue(), 2.0);
    EXPECT_EQ(Utf8(d.FormatItem(2).GetText()), "3.5000");
    EXPECT_FALSE(d.SetNormalized(0.5)); // already there
    EXPECT_TRUE(d.SetNormalized(2.0));  // moved, then clamped
    EXPECT_EQ(d.GetValue(), 3.5);
    // SetValue doesn't clamp, so 10 lies outside the range and only the position is limited.
    d.SetValue(10);
    EXPECT_EQ(d.GetNormalized(), 1); // limited to 0..1

    // A width of 0.5 truncates to no items, but the count is at least 1, and that single item sits
    // at the minimum.
    ZuValueDouble single(ZuValueBinding<double>::Own(1), 1, 1.5);
    EXPECT_EQ(single.GetItemCount(), 1);
    EXPECT_EQ(Utf8(single.FormatItem(0).GetText()), "1.0000");
    EXPECT_EQ(Utf8(single.FormatNormalized(1).GetText()), "1.5000");
    EXPECT_EQ(single.FormatNormalized(1).Data()->textOptions, 24u);
    EXPECT_EQ(single.GetValue(), 1); // formatting leaves the value alone
}

TEST(ValueNumber, ParseThroughTheFormat) {
    ZuValueDouble v(ZuValueBinding<double>::Own(0), -100, 100);
    // Parsing reads the text against this format, so the unit is accepted after the number.
    v.SetFormat(ZuString("{0;.1} dB"));
    v.SetValue(3.5);
    EXPECT_EQ(Utf8(v.FormatValue()), "3.5 dB");
    EXPECT_TRUE(v.ParseValue(ZuString("-6.5 dB")));
    EXPECT_EQ(v.GetValue(), -6.5);
    v.SetValue(0);
    EXPECT_TRUE(v.ParseValue(ZuString("-6.5"))); // the text may end before the unit
    EXPECT_EQ(v.GetValue(), -6.5);
    // The text parses, but the value is already -6.5, and the result reports movement only.
    EXPECT_FALSE(v.ParseValue(ZuString("-6.5 dB")));
    EXPECT_TRUE(v.ParseValue(ZuString("500")));
    EXPECT_EQ(v.GetValue(), 100); // clamped

    struct Row {
        const char* format;
        const char* text;
        bool parses;
    };
    // Literal text before the number is required; text after it may be missing. "4" satisfies
    // "{0},{1}" because it ends before the comma, while "4,5" reaches a second argument that has
    // nothing to fill. A failed parse leaves the value at 0.
    for (const Row& r : {Row{"gain {0}", "gain 4", true}, Row{"gain {0}", "4", false}, Row{"{0},{1}", "4", true},
                         Row{"{0},{1}", "4,5", false}}) {
        ZuValueDouble w(ZuValueBinding<double>::Own(0), 0, 10);
        w.SetFormat(ZuString(r.format));
        EXPECT_EQ(w.ParseValue(ZuString(r.text)), r.parses) << r.format << " / " << r.text;
        EXPECT_EQ(w.GetValue(), r.parses ? 4 : 0) << r.format << " / " << r.text;
    }

    // A word: the double reads 0 (then clamps), the integer rejects it.
    ZuValueDouble d(ZuValueBinding<double>::Own(5), 1, 10);
    EXPECT_TRUE(d.ParseValue(ZuString("loud")));
    EXPECT_EQ(d.GetValue(), 1);
    ZuValueInt i(ZuValueBinding<int>::Own(5), 0, 10);
    EXPECT_FALSE(i.ParseValue(ZuString("loud")));
    EXPECT_EQ(i.GetValue(), 5);
    // The x makes the format hexadecimal for parsing too, so "a" is 10.
    i.SetFormat(ZuString("{0x}"));
    EXPECT_TRUE(i.ParseValue(ZuString("a")));
    EXPECT_EQ(i.GetValue(), 10);

    ZuValueDouble broken(ZuValueBinding<double>::Own(0), 0, 1);
    // SetFormat accepts the unclosed brace without complaint; the exception comes when the format
    // is used, both for output and for parsing.
    broken.SetFormat(ZuString("{0"));
    try {
        broken.FormatValue();
        FAIL() << "no exception";
    } catch (const ZuException& e) {
        EXPECT_EQ(Utf8(e.Message()), "Formatting string ends in an argument specification.");
    }
    EXPECT_THROW(broken.ParseValue(ZuString("1")), ZuException);
}

TEST(ValueNumber, MachineTextAndDefault) {
    ZuValueDouble d(ZuValueBinding<double>::Own(0.5), 0, 1);
    EXPECT_EQ(Utf8(d.GetText()), "0.500000");
    // Loading raw text bypasses both range and format, so the value may sit outside until
    // something clamps it.
    d.SetText(ZuString("7")); // not clamped
    EXPECT_EQ(d.GetValue(), 7);
    EXPECT_TRUE(d.SetDefault());
    EXPECT_EQ(d.GetValue(), 0.5);
    EXPECT_FALSE(d.SetDefault());

    ZuValueInt64 i(ZuValueBinding<long long>::Own(-12), -100, 100);
    EXPECT_EQ(Utf8(i.GetText()), "-12");
    i.SetText(ZuString("42"));
    EXPECT_EQ(i.GetValue(), 42);
    EXPECT_EQ(Utf8(i.FormatValue()), "42");
}

// Answers only the request for text, marked by empty input. When given text to parse it does
// nothing, so the value stays as it is.
ZuString FixedText(ZuString& output, ZuValue&, const ZuString& input) {
    if (input.IsEmpty()) output = ZuString("custom");
    return output;
}

// The callback is a plain function with no state of its own, so the count is kept at namespace
// scope.
int parsedByCallback = 0;
ZuString ParsingText(ZuString& output, ZuValue& value, const ZuString& input) {
    if (!input.IsEmpty()) {
        ++parsedByCallback;
        // Stores twice the number typed without limiting it; the cast requires that the callback
        // is only set on a ZuValueDouble.
        static_cast<ZuValueDouble&>(value).SetValue(input.ToDouble() * 2);
    }
    return output;
}

TEST(ValueNumber, CustomTextCallback) {
    ZuValueDouble v(ZuValueBinding<double>::Own(1), 0, 10);
    v.customTextCallback = FixedText;
    EXPECT_EQ(Utf8(v.GetValueText()), "custom");
    EXPECT_EQ(Utf8(v.GetValueContent().GetText()), "custom");
    EXPECT_EQ(v.GetValueContent().Data()->textOptions, 24u);
    // FormatValue bypasses the callback and uses the number's own format, so a callback may call
    // it.
    EXPECT_EQ(Utf8(v.FormatValue()), "1.0000");
    EXPECT_TRUE(v.SetValueText(ZuString("3"))); // true although nothing changed
    EXPECT_EQ(v.GetValue(), 1);

    v.customTextCallback = ParsingText;
    // The callback stores 30 * 2 = 60, and SetValueText then brings it back to 10.
    EXPECT_TRUE(v.SetValueText(ZuString("30")));
    EXPECT_EQ(parsedByCallback, 1);
    EXPECT_EQ(v.GetValue(), 10); // clamped after the callback

    v.customTextCallback = nullptr;
    EXPECT_FALSE(v.SetValueText(ZuString("20"))); // clamped back to where it was
    EXPECT_EQ(v.GetValue(), 10);
    EXPECT_TRUE(v.SetValueText(ZuString("5")));
    EXPECT_EQ(v.QueryObject(), nullptr);
}

} // namespace

// The short names have to be aliases and not subclasses, so that both spellings are
// interchangeable. ZuValueInt64 rests on long long, which is a distinct type from long even where
// both have 64 bits.
static_assert(std::is_same_v<ZuValueNumber<int>, ZuValueInt>);
static_assert(std::is_same_v<ZuValueNumber<short>, ZuValueShort>);
static_assert(std::is_same_v<ZuValueNumber<long long>, ZuValueInt64>);
static_assert(std::is_same_v<ZuValueNumber<float>, ZuValueFloat>);
static_assert(std::is_same_v<ZuValueNumber<double>, ZuValueDouble>);
