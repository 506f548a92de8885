// The maker's plug-in class: eight slots A to H and switching between them, the maker keys of
// the state document with their out-of-range values, the protection choices, and a full round
// trip through the compressed form that outside readers check.

#include "plugin/state/ZuQuillstoneAudioEffectPlugin.h"

#include "io/ZuMemoryStream.h"
#include "io/xml/ZuXMLItem.h"
#include "module/ZuModuleEntry.h"
#include "tests/plugin/state/BlockRunner.h"
#include "tests/plugin/support/ZuModuleTest.h"
#include "tests/plugin/support/ZuTestEffect.h"
#include "tests/support/ZuStringTestSupport.h"
#include "tests/support/ZuTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace ZuTest;

namespace {

using Plugin = ZuQuillstoneAudioEffectPlugin;

// Helpers for the tests of eight-slot state. Run saves or loads a whole document, Select switches
// slots as a user would, and Saved turns an item into bytes so that two states can be compared
// exactly.
class MakerPlugin : public ZuModuleTest {
protected:
    static std::unique_ptr<Plugin> Make() {
        auto p = std::make_unique<Plugin>();
        p->Initialize("Product", "Maker", &ZuTestEffectEntry, 640, 480);
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile
        // in a function that returns one.
        EXPECT_TRUE(p->IsCreated());
        p->SetSampleRate(48000);
        p->SetChannelCounts(2, 2);
        return p;
    }
    // The cast holds because Make initialises the plug-in with ZuTestEffectEntry, so its effect is
    // a ZuTestEffect.
    static ZuTestEffect& Effect(Plugin& p) { return *static_cast<ZuTestEffect*>(p.GetEffect()); }
    // Returns a reference into the effect's own record, so assigning to it edits the live
    // parameter, not a stored slot.
    static double& Gain(Plugin& p) { return Effect(p).Record(ZuTestEffect::Gain).f.current; }
    // One Store call serves both directions, and context.storing picks which: true writes the
    // plug-in into item, false reads it back.
    static void Run(Plugin& p, ZuXMLItem& item, bool storing) {
        ZuStoreContext context;
        context.storing = storing;
        context.item = &item;
        p.Store(context);
    }
    static std::string Bytes(ZuStream& s) {
        // Writing leaves the position at the end, so the stream is rewound before it is read.
        // Afterwards it stands at the end again, and a caller that wants to read it must rewind
        // once more.
        s.Seek(0, ZuStream::FromStart);
        std::string b(static_cast<size_t>(s.GetSize()), '\0');
        if (!b.empty()) s.Read(b.data(), static_cast<int32_t>(b.size()));
        return b;
    }
    static std::string Saved(const ZuXMLItem& item) {
        ZuMemoryStream stream;
        item.SaveToStream(stream, false, "utf-8");
        return Bytes(stream);
    }
    // Both calls are needed: the first records the choice, the second carries out the switch.
    static void Select(Plugin& p, int32_t slot) {
        p.SetSelectedSlot(slot);
        p.OnChangePreset();
    }

};

TEST_F(MakerPlugin, SlotsStartEqualAndKeepTheirEdits) {
    auto p = Make();
    const std::string a = Saved(p->GetSlot(0));
    for (int32_t i = 1; i < Plugin::kSlotCount; ++i) EXPECT_EQ(Saved(p->GetSlot(i)), a) << i;
    EXPECT_EQ(p->GetPreviousSlot(), -1);

    // The edit goes to the live effect while slot 0 is current. It has to be put away in slot 0
    // when slot 2 is selected, or the 1.5 expected on the way back would be lost.
    Gain(*p) = 1.5;
    Select(*p, 2);
    EXPECT_EQ(p->GetCurrentSlot(), 2);
    EXPECT_EQ(p->GetPreviousSlot(), 0);
    EXPECT_DOUBLE_EQ(Gain(*p), 1.0); // C holds the starting settings
    Gain(*p) = 0.25;
    Select(*p, 0);
    EXPECT_DOUBLE_EQ(Gain(*p), 1.5);
    Select(*p, 2);
    EXPECT_DOUBLE_EQ(Gain(*p), 0.25);
    // Selecting the current slot, or one out of range, changes nothing.
    const std::string before = Saved(p->GetSlot(0));
    // 2 is the current slot, 8 is one past the last index 7, and -1 is below the first. The
    // selection must also read 2 afterwards, so a rejected choice does not linger.
    for (int32_t slot : {2, 8, -1}) {
        Select(*p, slot);
        EXPECT_EQ(p->GetCurrentSlot(), 2);
        EXPECT_EQ(p->GetSelectedSlot(), 2);
    }
    EXPECT_EQ(Saved(p->GetSlot(0)), before);
    // Each suspension made during a switch has been matched by a resume, also for the switches
    // that changed nothing.
    EXPECT_EQ(p->GetSuspendCount(), 0);
}

TEST_F(MakerPlugin, SlotsTravelWithTheDocument) {
    auto p = Make();
    Gain(*p) = 1.5;
    Select(*p, 1);
    Gain(*p) = 0.5;
    ZuXMLItem doc("settings");
    Run(*p, doc, true);
    EXPECT_EQ(Utf8(doc.GetAttributeOrEmpty("PresetIndex")), "1");
    // The current slot gets no item of its own, as its settings are already in the document as the
    // live state. Loading must take slot 1 from there, which the gain of 0.5 below confirms.
    EXPECT_EQ(doc.FindSubItem("Preset1"), nullptr);
    for (int32_t i : {0, 2, 3, 4, 5, 6, 7})
        EXPECT_NE(doc.FindSubItem(ZuString::ConcatText("Preset", ZuString::FromInt(i))), nullptr) << i;

    auto q = Make();
    Run(*q, doc, false);
    EXPECT_EQ(q->GetCurrentSlot(), 1);
    EXPECT_EQ(q->GetSelectedSlot(), 1);
    EXPECT_DOUBLE_EQ(Gain(*q), 0.5);
    for (int32_t i = 0; i < Plugin::kSlotCount; ++i) {
        // Slot 1 is current in both plug-ins, so its live settings count and not its stored item;
        // comparing the items would say nothing about them.
        if (i != 1) {
            EXPECT_EQ(Saved(q->GetSlot(i)), Saved(p->GetSlot(i))) << i;
        }
    }
    Select(*q, 0);
    EXPECT_DOUBLE_EQ(Gain(*q), 1.5);
}

TEST_F(MakerPlugin, MakerKeysOnLoad) {
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> keys;
        int32_t factor;
        bool highQuality;
        int32_t slot;
    };
    // Missing or bad values are handled by kind: quality goes back to on and the factor to 1 when
    // absent, the factor is limited to 1 to 16, so 1000 becomes 16 and 0 becomes 1, and an index
    // outside 0 to 7 leaves the slot as it was.
    const Case cases[] = {
        {"no maker keys", {}, 1, true, 3},
        {"quality off", {{"hqupsampling", "0"}, {"upsampling", "4"}}, 4, false, 3},
        {"factor far too large", {{"upsampling", "1000"}}, 16, true, 3},
        {"factor zero", {{"upsampling", "0"}}, 1, true, 3},
        {"slot index past the eight", {{"PresetIndex", "8"}}, 1, true, 3},
        {"negative slot index", {{"PresetIndex", "-1"}}, 1, true, 3},
        {"slot index in range", {{"PresetIndex", "6"}}, 1, true, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto p = Make();
        // Slot 3 and quality off differ from the usual defaults, so the checks can tell a value
        // that was kept from one that was reset by the load.
        Select(*p, 3);
        p->SetHighQuality(false);
        ZuXMLItem doc("settings");
        for (const auto& [k, v] : c.keys) doc.SetAttribute(k, v);
        Run(*p, doc, false);
        // The stored setting and the factor in use are checked apart, since a load could correct
        // one and forget the other.
        EXPECT_EQ(p->GetUpsamplingValue().GetValue(), c.factor);
        EXPECT_EQ(p->GetOversamplingFactor(), c.factor);
        EXPECT_EQ(p->IsHighQuality(), c.highQuality);
        EXPECT_EQ(p->GetCurrentSlot(), c.slot);
        EXPECT_EQ(p->GetSelectedSlot(), c.slot);
    }
}

TEST_F(MakerPlugin, ProtectionChoices) {
    auto p = Make();
    // The choice is an index into these sizes: choice 0 gives the longest blocks, 2048, and choice
    // 4 updates at every sample.
    const int32_t sizes[] = {2048, 256, 32, 8, 1};
    for (int32_t i = 0; i < 5; ++i) {
        p->SetAutomationProtection(i);
        EXPECT_EQ(p->GetMaxLFOBlockSize(), sizes[i]) << i;
    }
    // Choice 4 has just left the size at 1, and an index on either side of the range must still
    // give 1 and not read past the table.
    for (int32_t outside : {-1, 5}) {
        p->SetAutomationProtection(outside);
        EXPECT_EQ(p->GetMaxLFOBlockSize(), 1) << outside;
    }
}

TEST_F(MakerPlugin, FullRoundTripThroughTheCompressedForm) {
    auto p = Make();
    Gain(*p) = 1.25;
    Effect(*p).Record(ZuTestEffect::Mode).e.current = 2;
    // Puts the gain of 1.25 and the mode of 2 away in slot 0, where the script looks for the mode
    // under its text. What follows is edited in slot 4.
    Select(*p, 4);
    Gain(*p) = 0.75;
    p->SetChannelMode(4);
    p->SetControllersEnabled(true);
    p->GetUpsamplingValue().SetValue(2);
    // SetValue alone changes the setting; this call carries it over to the processing.
    p->UpdateUpsamplingFactor();
    p->SetGainCompensationWanted(true);
    p->SetAutomationProtection(3);

    ZuXMLItem first("settings");
    Run(*p, first, true);
    ZuMemoryStream packed;
    first.SaveCompressed(packed, "utf-8");
    const std::string zpath = dir_->Path("maker.z");
    {
        // The braces close the file, and so flush it, before another process opens it. The script
        // below is written the same way.
        std::ofstream f(zpath, std::ios::binary);
        const std::string b = Bytes(packed);
        f.write(b.data(), static_cast<std::streamsize>(b.size()));
    }
    const std::string script = dir_->Path("maker.py");
    {
        std::ofstream f(script);
        f << "import sys, zlib, xml.etree.ElementTree as E\n"
             "data = zlib.decompress(open(sys.argv[1], 'rb').read())\n"
             "open(sys.argv[1] + '.xml', 'wb').write(data)\n"
             "r = E.fromstring(data)\n"
             "assert r.tag == 'settings' and r.get('Version') == '459520'\n"
             "assert r.get('PresetIndex') == '4' and r.get('upsampling') == '2' and r.get('AGC') == '1'\n"
             "assert r.get('ChannelMode') == 'Stereo' and r.get('MaxLFOBlockSize') == '8'\n"
             "names = [c.tag for c in r if c.tag.startswith('Preset')]\n"
             "assert names == ['Preset%d' % i for i in (0, 1, 2, 3, 5, 6, 7)], names\n"
             "assert r.find('Preset0').get('parametershapemodeEnum') == 'Cubic', r.find('Preset0').attrib\n";
    }
    // The script must run first, as it writes the unpacked .xml that the next command checks. A
    // failed assert in it gives a non-zero exit and so a non-zero result here.
    EXPECT_EQ(std::system(("/usr/bin/python3 " + script + " " + zpath).c_str()), 0);
    EXPECT_EQ(std::system(("xmllint --noout " + zpath + ".xml").c_str()), 0);

    // Bytes left the position at the end, so loading from here without a rewind would find no
    // data.
    packed.Seek(0, ZuStream::FromStart);
    ZuXMLItem loaded("settings");
    ASSERT_TRUE(loaded.LoadAutoCompressed(packed));
    auto q = Make();
    Run(*q, loaded, false);
    EXPECT_EQ(q->GetOversamplingFactor(), 2);
    EXPECT_TRUE(q->IsGainCompensationWanted());
    EXPECT_DOUBLE_EQ(Gain(*q), 0.75);
    ZuXMLItem second("settings");
    Run(*q, second, true);
    // The second save comes from a fresh plug-in that knows just the loaded document, so equal
    // bytes mean that nothing written was lost or altered on the way.
    EXPECT_EQ(Saved(second), Saved(first));
}

// Slot switches and state loads from a GUI-side thread while the audio thread renders.
TEST_F(MakerPlugin, SwitchesWhileBlocksRun) {
    auto p = Make();
    ZuXMLItem doc("settings");
    // Saved before any switch, while slot 0 is current, so each load below returns the plug-in to
    // slot 0.
    Run(*p, doc, true);
    // Declared after the plug-in, so it is destroyed first and its thread has ended before the
    // plug-in goes away, even if the test leaves early.
    BlockRunner audio(*p);
    for (int32_t i = 0; i < 24; ++i) {
        Select(*p, i % 8);
        // Loads at i = 5, 11, 17 and 23. The last comes in the final round, after slot 7 was
        // selected, so the document decides the slot checked at the end.
        if (i % 6 == 5) Run(*p, doc, false);
    }
    // Ends the audio thread before the final state is read.
    audio.Stop();
    EXPECT_EQ(p->GetCurrentSlot(), doc.GetAttributeOrEmpty("PresetIndex").ToInteger());
    EXPECT_EQ(p->GetSuspendCount(), 0);
}

} // namespace
