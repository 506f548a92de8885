/*
 * Checks parameter records alone and inside a small test effect: start values, clamping and
 * copying by type, the change from arrays to pointer lists, meter refresh, and how the effect's
 * entry function turns exceptions into a return code. Cases that need a whole set of records go
 * through the effect and pick them by its indices, writing the current value into the member that
 * fits the record's type (f, i, e or b) and reading the same member back. The last case collects
 * watcher reports in a file-level string.
 */
#include "plugin/ZuPluginDescription.h"
#include "support/ZuTestEffect.h"
#include "ZuStringTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ZuTest::Utf8;

TEST(ParameterRecord, NewRecordAndFloatInitialisation) {
    ZuPluginParameter p;
    // Compares the whole flag word, so an extra flag fails here too; the HasFlag checks further
    // down would only notice a missing one.
    EXPECT_EQ(p.flags, 0x0561u | ZuPluginParameter::FlagFramed);
    EXPECT_EQ(p.type, ZuPluginParameter::TypeNone);
    EXPECT_EQ(p.tag, 0);
    EXPECT_EQ(p.scale, 0);
    EXPECT_EQ(p.converter, nullptr);
    EXPECT_EQ(p.control, nullptr);
    EXPECT_TRUE(p.HasFlag(ZuPluginParameter::FlagAutomated) && p.HasFlag(ZuPluginParameter::FlagNeedsPrepare) &&
                p.HasFlag(ZuPluginParameter::FlagRandomized) && p.HasFlag(ZuPluginParameter::FlagGroupContains) &&
                p.HasFlag(ZuPluginParameter::FlagEnabled) && p.HasFlag(ZuPluginParameter::FlagFramed));
    // Set beforehand so that the check after InitFloat can tell an untouched alternate from one
    // that was overwritten.
    p.f.alternate = 9;
    // The 4 has to land in both current and previous.
    p.InitFloat("Ratio", "ratio", "help", 1, 20, 4, "{0}:1", nullptr);
    EXPECT_EQ(p.type, ZuPluginParameter::TypeFloat);
    EXPECT_EQ(p.f.current, 4);
    EXPECT_EQ(p.previous, 4);
    EXPECT_EQ(p.f.alternate, 9); // not set
    EXPECT_EQ(Utf8(p.identifier), "ratio");
}

TEST(ParameterRecord, ShortNameJoinsWhatIsThere) {
    struct Case {
        const char *prefix, *suffix, *expected;
    };
    // The separator " - " appears only when both parts are there, so a lone prefix or suffix
    // stands without a dangling dash.
    for (Case k : {Case{"", "", ""}, Case{"Band 1", "", "Band 1"}, Case{"", "Gain", "Gain"},
                   Case{"Band 1", "Gain", "Band 1 - Gain"}}) {
        ZuPluginParameter p;
        p.shortPrefix = k.prefix;
        p.shortSuffix = k.suffix;
        EXPECT_EQ(Utf8(p.GetShortName()), k.expected);
        // Special objects join in the same way but from other fields: help takes the place of the
        // prefix and identifier that of the suffix.
        ZuPluginSpecialObject o;
        o.help = k.prefix;
        o.identifier = k.suffix;
        EXPECT_EQ(Utf8(o.GetShortName()), k.expected);
    }
}

TEST(ParameterRecord, ClampByType) {
    ZuTestEffect e;
    e.Record(ZuTestEffect::Gain).f.current = 3;
    e.Record(ZuTestEffect::Steps).i.current = -6;
    e.Record(ZuTestEffect::Mode).e.current = 3;
    e.Record(ZuTestEffect::Active).b.current = 7; // bools are left alone
    // The loop also reaches records without a number to limit, such as Label, so Clamp has to
    // accept every type. Gain goes from 3 to 2, Steps from -6 to -5 and Mode from 3 to 2.
    for (int32_t k = 0; k < ZuTestEffect::Count; ++k) e.Record(k).Clamp();
    EXPECT_EQ(e.Record(ZuTestEffect::Gain).f.current, 2);
    EXPECT_EQ(e.Record(ZuTestEffect::Steps).i.current, -5);
    EXPECT_EQ(e.Record(ZuTestEffect::Mode).e.current, 2);
    EXPECT_EQ(e.Record(ZuTestEffect::Active).b.current, 7);
}

TEST(ParameterRecord, CopyValueTakesTheCurrentValueByType) {
    ZuTestEffect a, b;
    a.Record(ZuTestEffect::Gain).f.current = 0.3;
    a.Record(ZuTestEffect::Steps).i.current = 11;
    a.Record(ZuTestEffect::Mode).e.current = 2;
    a.Record(ZuTestEffect::Active).b.current = 0;
    a.SetSidechainSwitch(true);
    a.Record(ZuTestEffect::Label).text = "copied";
    // Both effects have the same record table, so index k means the same parameter, with the same
    // type, in a and b.
    for (int32_t k = 0; k < ZuTestEffect::Count; ++k) b.Record(k).CopyValue(a.Record(k));
    EXPECT_EQ(b.Record(ZuTestEffect::Gain).f.current, 0.3);
    EXPECT_EQ(b.Record(ZuTestEffect::Gain).f.maximum, 2); // the range stays
    EXPECT_EQ(b.Record(ZuTestEffect::Steps).i.current, 11);
    EXPECT_EQ(b.Record(ZuTestEffect::Mode).e.current, 2);
    EXPECT_EQ(b.Record(ZuTestEffect::Active).b.current, 0);
    EXPECT_TRUE(b.SidechainSwitch()); // into this record's own switch
    EXPECT_EQ(Utf8(b.Record(ZuTestEffect::Label).text), "copied");
    EXPECT_EQ(Utf8(b.Record(ZuTestEffect::Steps).name), "Steps");
}

TEST(ParameterRecord, PointerListsStandInForTheArrays) {
    ZuTestEffect e;
    ZuPluginDescription& d = e.GetDescription();
    ZuPluginParameter extra;
    extra.type = ZuPluginParameter::TypeInteger;
    extra.identifier = "extra";
    extra.i = {0, 9, 2, 5, 0};
    // The list holds the address and not a copy, as the pointer comparison below shows.
    d.parameterList.Append(&extra);
    EXPECT_EQ(d.GetParameterCount(), ZuTestEffect::Count); // arrays until the flag says otherwise
    d.flags |= ZuPluginDescription::FlagPointerLists;
    EXPECT_EQ(d.GetParameterCount(), 1);
    EXPECT_EQ(d.GetParameter(0), &extra);
    // An index equal to the count gives null.
    EXPECT_EQ(d.GetParameter(1), nullptr);
    ZuXMLItem item("settings");
    e.Store(&item);
    // One attribute in total means that the effect's own arrays wrote nothing once the flag was
    // set.
    EXPECT_EQ(item.GetAttributes().Count(), 1);
    EXPECT_EQ(Utf8(item.GetAttributeOrEmpty("parameterextra")), "5");
}

TEST(ParameterRecord, DescriptionAndMeterBlockStartValues) {
    ZuTestEffect e;
    const ZuPluginDescription& d = e.GetDescription();
    EXPECT_EQ(d.inputBusCount, 1);
    EXPECT_EQ(d.inputBusLimit, 1);
    EXPECT_EQ(d.midiProcessor, nullptr);
    EXPECT_EQ(d.meterTarget, &d.meters);
    EXPECT_EQ(d.maximumBlockLength, 0x7FFFFFFF);
    for (double v : d.channelValues) EXPECT_EQ(v, 1.0);
    EXPECT_EQ(d.meters.bytes[0], 0);
    EXPECT_EQ(d.meters.bytes[1], 1);
    for (double v : d.meters.channels) EXPECT_EQ(v, 1.0);

    ZuMeterBlock m;
    m.levels[0] = {1, 2, 5, 0.1, 0.7}; // hold not run out: flag cleared
    m.levels[1] = {1, 5, 5, 0.1, 0.4}; // run out: flag kept
    m.channels[3] = 0.2;
    // A hold of 2 against 5 is still running, while 5 against 5 has run out and its counter starts
    // again at 0. The shown value becomes the last number of the entry, 0.7 for the first level.
    m.Refresh();
    EXPECT_EQ(m.levels[0].flag, 0);
    EXPECT_EQ(m.levels[1].flag, 1);
    EXPECT_EQ(m.levels[0].shown, 0.7);
    EXPECT_EQ(m.levels[1].holdCounter, 0);
    // Refresh leaves the channel values alone; only Reset puts them back to 1.0.
    EXPECT_EQ(m.channels[3], 0.2);
    m.Reset();
    EXPECT_EQ(m.channels[3], 1.0);
}

// At file level because the watcher lambda captures nothing. The bar added after each text would
// make a second report visible.
std::string gReported;

TEST(ParameterRecord, EntryKeepsExceptionsInside) {
    gReported.clear();
    ZuSetSystemExceptionWatcher([](const ZuString& text) { gReported += Utf8(text) + "|"; });
    ZuVariant block;
    // Called without an effect, code 7 returns the new effect's address as an integer, and the
    // later calls pass it back in.
    auto* effect = reinterpret_cast<void*>(ZuTestEffectEntry(nullptr, 7, &block));
    ASSERT_NE(effect, nullptr);
    block.Set(0, ZuTestEffect::ThrowingArgument);
    EXPECT_EQ(ZuTestEffectEntry(effect, 14, &block), -1);
    EXPECT_EQ(gReported, ""); // a ZuException is dropped quietly
    block.Set(0, ZuTestEffect::ThrowingOtherArgument);
    EXPECT_EQ(ZuTestEffectEntry(effect, 14, &block), -1);
    EXPECT_EQ(gReported, "SYSTEM EXCEPTION! ZuAudioEffectPluginEntry|");
    // Taken off here so that later tests do not report into gReported.
    ZuSetSystemExceptionWatcher(nullptr);
    // The effect still works after both exceptions: argument 4 gives the ordinary result 8.
    block.Set(0, 4);
    EXPECT_EQ(ZuTestEffectEntry(effect, 14, &block), 8);
    EXPECT_EQ(ZuTestEffectEntry(effect, 1, &block), 0);
}

} // namespace
