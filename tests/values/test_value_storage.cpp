/*
 * How values travel to and from XML attributes is tested here, from the ZuStorable base up to the
 * number types. Store writes under the value's attribute name, Load reads that attribute back and
 * falls back to the default when it is absent, and LoadDefinition sets up name, range, steps,
 * default, value and format. Numbers loaded either way are not clamped. Two helpers build elements
 * and read attributes from them.
 */
#include "values/number/ZuValueNumber.h"

#include "io/xml/ZuXMLItem.h"
#include "tests/values/ValueTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using ZuValueTest::Utf8;

// An element with the given attributes.
std::unique_ptr<ZuXMLItem> Element(std::vector<std::pair<const char*, const char*>> attributes) {
    auto item = std::make_unique<ZuXMLItem>(ZuString("control"));
    for (auto& [name, value] : attributes) item->SetAttribute(ZuString(name), ZuString(value));
    return item;
}

std::string Attribute(ZuXMLItem& item, const char* name) {
    // HasAttribute has to run first, since it selects what GetCachedAttribute returns. The marker
    // keeps an absent attribute apart from an empty one.
    return item.HasAttribute(ZuString(name)) ? Utf8(item.GetCachedAttribute()) : std::string("<missing>");
}

TEST(ValueStorage, StorableAlone) {
    // The base class alone ignores text and has no default, yet Store still succeeds and writes an
    // empty attribute named "value".
    ZuStorable s;
    EXPECT_TRUE(s.GetText().IsEmpty());
    s.SetText(ZuString("ignored"));
    EXPECT_FALSE(s.SetDefault());
    auto item = Element({});
    EXPECT_TRUE(s.Store(*item));
    EXPECT_EQ(Attribute(*item, "value"), "");
}

// Records what the shared Load passes on.
struct Recorder : ZuStorable {
    // The marker shows whether SetText was called at all, which an empty start text could not.
    std::string text = "<none>";
    int defaults = 0;
    void SetText(const ZuString& t) override { text = Utf8(t); }
    bool SetDefault() override {
        ++defaults;
        return true;
    }
};

TEST(ValueStorage, SharedLoad) {
    Recorder r;
    auto none = Element({{"other", "x"}});
    r.Load(*none);
    EXPECT_EQ(r.defaults, 1);
    EXPECT_EQ(r.text, "<none>");
    auto empty = Element({{"value", ""}});
    r.Load(*empty); // present but empty: the empty text, not the default
    EXPECT_EQ(r.defaults, 1);
    EXPECT_EQ(r.text, "");
    // Load searches by the current name, so the same element that led to the default before now
    // supplies its text.
    r.SetAttributeName(ZuString("other"));
    r.Load(*none);
    EXPECT_EQ(r.text, "x");
}

TEST(ValueStorage, NumbersStoreTypedText) {
    auto item = Element({});
    // A double is stored with twelve digits rather than the six decimals of GetText, and a whole
    // number without a fraction, as the "2" further down shows. Floats keep six decimals.
    ZuValueDouble third(ZuValueBinding<double>::Own(1.0 / 3.0), 0, 1);
    third.SetAttributeName(ZuString("d"));
    EXPECT_TRUE(third.Store(*item));
    ZuValueFloat f(ZuValueBinding<float>::Own(0.25f), 0, 1);
    f.SetAttributeName(ZuString("f"));
    f.Store(*item);
    ZuValueInt i(ZuValueBinding<int>::Own(-7), -10, 10);
    i.SetAttributeName(ZuString("i"));
    i.Store(*item);
    // 2^40 is too large for 32 bits, so this fails if the text passes through an int.
    ZuValueInt64 l(ZuValueBinding<long long>::Own(1LL << 40), 0, 1LL << 50);
    l.SetAttributeName(ZuString("l"));
    l.Store(*item);
    EXPECT_EQ(Attribute(*item, "d"), "0.333333333333");
    EXPECT_EQ(Attribute(*item, "f"), "0.250000");
    EXPECT_EQ(Attribute(*item, "i"), "-7");
    EXPECT_EQ(Attribute(*item, "l"), "1099511627776");
}

TEST(ValueStorage, NumbersLoadUnclamped) {
    ZuValueDouble d(ZuValueBinding<double>::Own(10), 0, 100);
    d.SetFormat(ZuString("{0} dB")); // the display format plays no part in loading
    // Exponent notation is accepted, and 1000 stays although the maximum is 100.
    auto big = Element({{"value", "1e3"}});
    d.Load(*big);
    EXPECT_EQ(d.GetValue(), 1000);

    auto empty = Element({{"value", ""}});
    d.Load(*empty); // present but empty: stays, no default
    EXPECT_EQ(d.GetValue(), 1000);
    auto none = Element({});
    d.Load(*none);
    EXPECT_EQ(d.GetValue(), 10);

    ZuValueInt i(ZuValueBinding<int>::Own(3), 0, 10);
    auto word = Element({{"value", "abc"}});
    i.Load(*word); // rejected by the integer reader
    EXPECT_EQ(i.GetValue(), 3);
    // A minus sign is read even though the range begins at 0, and the result is again left outside
    // the range.
    auto negative = Element({{"value", "-40"}});
    i.Load(*negative);
    EXPECT_EQ(i.GetValue(), -40);

    ZuValueInt64 l(ZuValueBinding<long long>::Own(3), 0, 10);
    l.Load(*word); // this reader never fails: a word reads as 0
    EXPECT_EQ(l.GetValue(), 0);
}

TEST(ValueStorage, DefinitionAttributes) {
    ZuValueDouble v;
    // The value attribute is raw text and the format serves display only: 2 is read without a unit
    // and shown as "2.0 dB".
    auto def = Element({{"id", "gain"}, {"min", "-5"}, {"max", "5"}, {"value", "2"}, {"format", "{0;.1} dB"}});
    v.LoadDefinition(*def);
    EXPECT_EQ(Utf8(v.GetAttributeName()), "gain");
    EXPECT_EQ(v.GetMinimum(), -5);
    EXPECT_EQ(v.GetMaximum(), 5);
    EXPECT_EQ(v.GetValue(), 2);
    EXPECT_EQ(v.GetDefaultValue(), 2); // value without default becomes the default
    EXPECT_DOUBLE_EQ(v.GetFineStep(), 0.1); // steps kept from the constructor's range
    EXPECT_EQ(Utf8(v.FormatValue()), "2.0 dB");

    auto settings = Element({});
    v.Store(*settings);
    // The id has replaced "value" as the attribute name for both storing and loading.
    EXPECT_EQ(Attribute(*settings, "gain"), "2");
    EXPECT_EQ(Attribute(*settings, "value"), "<missing>");
    auto stored = Element({{"gain", "-1.5"}});
    v.Load(*stored);
    EXPECT_EQ(v.GetValue(), -1.5);

    ZuValueInt both;
    // inc sets the fine step. The coarse step stays at 10 because it is still the larger of the
    // two.
    auto def2 = Element({{"default", "1"}, {"value", "3"}, {"inc", "2"}});
    both.LoadDefinition(*def2);
    EXPECT_EQ(both.GetDefaultValue(), 1);
    EXPECT_EQ(both.GetValue(), 3);
    EXPECT_EQ(both.GetFineStep(), 2);
    EXPECT_EQ(both.GetCoarseStep(), 10);
    auto def3 = Element({{"inc", "30"}});
    both.LoadDefinition(*def3);
    EXPECT_EQ(both.GetCoarseStep(), 30); // without maxinc the coarse step is at least the fine one

    ZuValueDouble outside;
    auto def4 = Element({{"max", "1"}, {"value", "50"}});
    outside.LoadDefinition(*def4);
    EXPECT_EQ(outside.GetValue(), 50); // nothing clamped until the next clamping operation
    outside.Clamp();
    EXPECT_EQ(outside.GetValue(), 1);
}

} // namespace
