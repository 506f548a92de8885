/*
 * Checks how an effect writes its parameter records as attributes of an XML item and reads them
 * back. Store fills the item and Load takes values from one, so the cases either inspect the item
 * after Store, build one by hand for Load, or send a stored item through saved text into a second
 * effect. Values outside a record's range are clamped on loading, and missing ones go back to the
 * default. The last case looks at the lock that is held while custom settings load.
 */
#include "io/ZuMemoryStream.h"
#include "support/ZuTestEffect.h"
#include "ZuTestSupport.h"
#include "ZuStringTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

using ZuTest::Utf8;

// A missing attribute reads as an empty string here, so cases that must tell the two apart ask
// HasAttribute instead.
std::string Attribute(const ZuXMLItem& item, const char* name) { return Utf8(item.GetAttributeOrEmpty(name)); }

// Returns the saved bytes with their exact size, so the result does not depend on a terminating
// zero in the buffer.
std::string SaveText(const ZuXMLItem& item) {
    ZuMemoryStream stream;
    item.SaveToStream(stream, false, "utf-8");
    stream.Seek(0, ZuStream::FromStart);
    return std::string(reinterpret_cast<const char*>(stream.GetData()), static_cast<size_t>(stream.GetSize()));
}

TEST(ParameterStore, WritesOneAttributePerRecordByType) {
    ZuTestEffect e;
    e.Record(ZuTestEffect::Gain).f.current = 0.75;
    e.Record(ZuTestEffect::Steps).i.current = -4;
    e.Record(ZuTestEffect::Mode).e.current = 1;
    e.Record(ZuTestEffect::Active).b.current = 0;
    e.SetSidechainSwitch(true);
    // The item holds this text unescaped, as the check below shows; markup characters only matter
    // once the item is saved.
    e.Record(ZuTestEffect::Label).text = ZuString::FromUTF8("Gr\xc3\xbcn & <blau>");
    ZuXMLItem item("settings");
    EXPECT_FALSE(e.Store(&item));
    EXPECT_EQ(Attribute(item, "parametergain"), "0.75");
    EXPECT_EQ(Attribute(item, "parametersteps"), "-4");
    // An enum is written by the name of its value, under the identifier with "Enum" added. The
    // plain attribute with the index is not written, but Load accepts it as well.
    EXPECT_EQ(Attribute(item, "parametershapemodeEnum"), "Squared");
    EXPECT_FALSE(item.HasAttribute("parametershapemode"));
    EXPECT_EQ(Attribute(item, "parameteractive"), "0");
    EXPECT_EQ(Attribute(item, "parametersidechain"), "1");
    EXPECT_EQ(Attribute(item, "parameterlabel"), "Gr\xc3\xbcn & <blau>");
    EXPECT_FALSE(item.HasAttribute("parametersection")); // a group without switch writes nothing
    // Section is the one record that writes nothing, hence one less than the number of records.
    EXPECT_EQ(item.GetAttributes().Count(), ZuTestEffect::Count - 1);
}

// Every record type written, read back by Python's XML parser, then loaded into a fresh effect.
TEST(ParameterStore, StoreThenLoadRoundTripsThroughStandardXml) {
    ZuTestEffect a;
    a.Record(ZuTestEffect::Gain).f.current = 1.25;
    // 0.015625 is 1/64 and, like 1.25, has an exact binary form, so the comparisons after loading
    // can ask for equality.
    a.Record(ZuTestEffect::Drive).f.current = 0.015625;
    a.Record(ZuTestEffect::Steps).i.current = 17;
    a.Record(ZuTestEffect::Mode).e.current = 2;
    a.Record(ZuTestEffect::Active).b.current = 0;
    a.SetSidechainSwitch(true);
    // Both kinds of quote are in the text, so saving cannot get by with choosing the other kind
    // around the attribute; at least one has to be escaped.
    a.Record(ZuTestEffect::Label).text = ZuString::FromUTF8("\"quoted\" \xe2\x82\xac 'x'");
    a.Record(ZuTestEffect::Frozen).f.current = 9;
    a.custom = "custom value";
    ZuXMLItem item("settings");
    a.Store(&item);
    std::string xml = SaveText(item);

    // A second parser is asked because a mistake made alike in saving and loading would cancel out
    // in a round trip. The names are sorted so that the order of attributes in the file does not
    // matter.
    std::string seen = ZuTest::RunPython(R"(
import sys, xml.etree.ElementTree as ET
root = ET.fromstring(sys.stdin.buffer.read())
for k in sorted(root.attrib):
    print(k + '=' + root.attrib[k])
)",
                                         xml);
    EXPECT_EQ(seen, "customtext=custom value\n"
                    "parameteractive=0\n"
                    "parameterdrive=0.015625\n"
                    "parameterfrozen=9\n"
                    "parametergain=1.25\n"
                    "parameterlabel=\"quoted\" \xe2\x82\xac 'x'\n"
                    "parametershapemodeEnum=Cubic\n"
                    "parametersidechain=1\n"
                    "parametersteps=17\n");

    ZuMemoryStream stream;
    stream.Write(xml.data(), static_cast<int32_t>(xml.size()));
    // Writing leaves the position at the end, so without this the load would find nothing to read.
    stream.Seek(0, 0);
    ZuXMLItem loaded;
    ASSERT_TRUE(loaded.LoadFromStream(stream));
    ZuTestEffect b;
    // Taken as a starting point because building the effect may already have prepared it. Loading
    // must add exactly one, however many records changed.
    int32_t prepared = b.prepareCount;
    EXPECT_FALSE(b.Load(&loaded));
    EXPECT_EQ(b.Record(ZuTestEffect::Gain).f.current, 1.25);
    EXPECT_EQ(b.Record(ZuTestEffect::Gain).previous, 1.25); // committed after the load
    EXPECT_EQ(b.Record(ZuTestEffect::Drive).f.current, 0.015625);
    EXPECT_EQ(b.Record(ZuTestEffect::Steps).i.current, 17);
    EXPECT_EQ(b.Record(ZuTestEffect::Mode).e.current, 2);
    // Set because the value came from the attribute with the name and not from the index form.
    EXPECT_EQ(b.Record(ZuTestEffect::Mode).e.loadedByName, 1);
    EXPECT_EQ(b.Record(ZuTestEffect::Active).b.current, 0);
    EXPECT_TRUE(b.SidechainSwitch());
    EXPECT_TRUE(b.Record(ZuTestEffect::Label).text == a.Record(ZuTestEffect::Label).text);
    EXPECT_EQ(b.Record(ZuTestEffect::Frozen).f.current, 9);
    EXPECT_EQ(Utf8(b.custom), "custom value");
    EXPECT_EQ(b.afterLoadCount, 1);
    EXPECT_EQ(b.prepareCount, prepared + 1);
}

TEST(ParameterStore, LoadClampsAndFallsBackToDefaults) {
    struct Case {
        const char* attribute;
        const char* value; // null: missing
        int32_t record;
        double expected;
    };
    // The bounds work even for numbers that do not fit 32 bits: -99999999999 ends at the minimum
    // of -5 and does not wrap round. Any enum name is matched without regard to letter case but in
    // full, so "Square" does not find "Squared".
    const Case cases[] = {
        {"parametergain", "7.5", ZuTestEffect::Gain, 2},          // above the maximum
        {"parametergain", "-1", ZuTestEffect::Gain, 0},           // below the minimum
        {"parametergain", nullptr, ZuTestEffect::Gain, 1},        // missing: the default
        {"parametergain", "0.3333333333333", ZuTestEffect::Gain, 0.3333333333333},
        {"parametersteps", "99", ZuTestEffect::Steps, 20},
        {"parametersteps", "-99999999999", ZuTestEffect::Steps, -5},
        {"parametersteps", nullptr, ZuTestEffect::Steps, 3},
        {"parametershapemode", "9", ZuTestEffect::Mode, 2},       // index form, clamped
        {"parametershapemode", "1", ZuTestEffect::Mode, 1},
        {"parametershapemode", nullptr, ZuTestEffect::Mode, 0},
        {"parametershapemodeEnum", "squared", ZuTestEffect::Mode, 1}, // other letter case
        {"parametershapemodeEnum", "CUBIC", ZuTestEffect::Mode, 2},
        {"parametershapemodeEnum", "Square", ZuTestEffect::Mode, 0},  // no such name: default
        {"parametershapemodeEnum", "", ZuTestEffect::Mode, 0},
        {"parameteractive", "0", ZuTestEffect::Active, 0},
        {"parameteractive", nullptr, ZuTestEffect::Active, 1},
        {"parameteractive", "5", ZuTestEffect::Active, 1},
    };
    for (const Case& k : cases) {
        // The four values set next differ from the defaults 1, 3, 0 and 1. A missing attribute
        // must therefore bring the default back and not just leave the earlier value standing.
        ZuTestEffect e;
        e.Record(ZuTestEffect::Gain).f.current = 0.5;
        e.Record(ZuTestEffect::Steps).i.current = 10;
        e.Record(ZuTestEffect::Mode).e.current = 2;
        e.Record(ZuTestEffect::Active).b.current = 0;
        ZuXMLItem item("settings");
        if (k.value) item.SetAttribute(k.attribute, k.value);
        e.Load(&item);
        const ZuPluginParameter& p = e.Record(k.record);
        // A double holds each of these integers exactly, which lets one expected column serve all
        // four types.
        double got = p.type == ZuPluginParameter::TypeFloat     ? p.f.current
                     : p.type == ZuPluginParameter::TypeInteger ? p.i.current
                     : p.type == ZuPluginParameter::TypeEnum    ? p.e.current
                                                                : p.b.current;
        EXPECT_EQ(got, k.expected) << k.attribute << "=" << (k.value ? k.value : "(missing)");
    }
}

TEST(ParameterStore, LoadTakesTheEffectLockForTheCustomSettings) {
    struct Probe : ZuTestEffect {
        // The same hook serves storing and loading; context.storing tells them apart.
        void StoreCustomSettings(const ZuStoreContext& context) override {
            // Held by this thread: a try from another thread fails.
            bool free = true;
            // The try must not wait: the loading thread sits in join below, so a waiting Lock
            // would hang both. A result of 0 means the lock was obtained, and then the thread that
            // took it gives it back.
            std::thread other([&] {
                free = GetLock()->Lock(0) == 0;
                if (free) GetLock()->Unlock();
            });
            // Joined before free is read, so the other thread's write is finished by then.
            other.join();
            heldDuringLoad = !context.storing && !free;
        }
        // Starts false, so the case also fails if Load does not call the hook.
        bool heldDuringLoad = false;
    } e;
    ZuXMLItem item("settings");
    e.Load(&item);
    EXPECT_TRUE(e.heldDuringLoad);
}

} // namespace
