// The effect adapter's layer of the state document: what each key does on load, what a store
// writes, a full round trip through the compressed form checked by outside readers, and loads
// from another thread while blocks run.

#include "plugin/state/ZuAudioEffectPluginStateAdapter.h"

#include "io/ZuMemoryStream.h"
#include "io/xml/ZuXMLItem.h"
#include "module/ZuModuleEntry.h"
#include "module/config/ZuConfiguration.h"
#include "tests/plugin/state/BlockRunner.h"
#include "tests/plugin/support/ZuModuleTest.h"
#include "tests/plugin/support/ZuTestEffect.h"
#include "tests/support/ZuStringTestSupport.h"
#include "tests/support/ZuTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using namespace ZuTest;

namespace {

using Adapter = ZuAudioEffectPluginStateAdapter;

// Fixture of static helpers shared by the tests below. The tests build adapters as locals, so none
// of them inherits another's state.
class StateDocument : public ZuModuleTest {
protected:

    // The group width goes in before Initialize, and sample rate and channel counts before
    // InitProcessing, so the adapter is fully set up when a test starts storing or loading. The
    // ASSERT needs a void function and on failure leaves only Make, not the test that called it.
    static void Make(Adapter& a, int32_t groupWidth = 2) {
        a.SetGroupWidth(groupWidth);
        a.Initialize("Product", "Maker", &ZuTestEffectEntry, 640, 480);
        ASSERT_TRUE(a.IsCreated());
        a.SetSampleRate(48000);
        a.SetChannelCounts(2, 2);
        a.InitProcessing();
    }
    // The unchecked cast holds only for an adapter set up by Make, which passes the entry of
    // ZuTestEffect to Initialize.
    static ZuTestEffect& Effect(Adapter& a) { return *static_cast<ZuTestEffect*>(a.GetEffect()); }

    // One entry point serves both directions: with storing true the adapter writes into item, with
    // false it reads from it. The context keeps just a pointer, so item has to outlive the call.
    static void Run(Adapter& a, ZuXMLItem& item, bool storing) {
        ZuStoreContext context;
        context.storing = storing;
        context.item = &item;
        a.Store(context);
    }
    static std::string Saved(const ZuXMLItem& item) {
        ZuMemoryStream stream;
        item.SaveToStream(stream, false, "utf-8");
        return Bytes(stream);
    }
    // Rewinds first, because a stream that was just written stands at its end. Reading leaves the
    // position at the end again, so a caller who wants to read the same stream afterwards must
    // seek back itself.
    static std::string Bytes(ZuStream& s) {
        s.Seek(0, ZuStream::FromStart);
        std::string b(static_cast<size_t>(s.GetSize()), '\0');
        if (!b.empty()) s.Read(b.data(), static_cast<int32_t>(b.size()));
        return b;
    }

};

// A missing key and an empty value both come back as "", so tests that care about absence ask
// HasAttribute instead.
std::string Attr(const ZuXMLItem& item, const char* key) { return Utf8(item.GetAttributeOrEmpty(key)); }

TEST_F(StateDocument, KeysOnLoadAndTheNextStore) {
    struct Case {
        const char* what;
        int32_t groupWidth;
        std::vector<std::pair<const char*, const char*>> keys;
        // Adds an ActivePreset child without attributes. Its mere presence decides the edit flag
        // expected after the load: true without the child, false with it.
        bool activePresetChild;
        // after the load
        int32_t mode, lfoBlock;
        bool edit;
        // what the next store writes ("" = key absent)
        const char* version;
        // Empty when the bound is 256, the value a load without the key gives: the store then
        // leaves the key out, while 64 or the clamped 1 is written.
        const char* lfoKey;
    };
    // Rows pair a document with the state it must lead to. A document without Version is stored
    // back as 328448, but "x1" becomes 0. A block bound below 1 is raised to 1, so both "0" and
    // "-40" are written back as "1". Surround mode 7 is reached only with group width 8; at width
    // 2 the same request falls back to mode 0.
    const Case cases[] = {
        {"empty document", 2, {}, false, 0, 256, true, "328448", ""},
        {"surround flag without surround groups", 2, {{"EnableSurroundProcessing", "1"}}, true, 0, 256, false,
         "328448", ""},
        {"surround flag with surround groups", 8, {{"EnableSurroundProcessing", "1"}, {"Version", "459520"}}, true, 7,
         256, false, "459520", ""},
        {"surround flag off wins over the mode", 8, {{"ChannelMode", "Surround"}, {"EnableSurroundProcessing", "0"}},
         true, 0, 256, false, "328448", ""},
        {"surround mode dropped without groups", 2, {{"ChannelMode", "Surround"}}, true, 0, 256, false, "328448", ""},
        {"mode name in lower case", 2, {{"ChannelMode", "stereo"}}, true, 4, 256, false, "328448", ""},
        {"unknown mode name", 2, {{"ChannelMode", "Quadro"}}, true, 0, 256, false, "328448", ""},
        {"version not a number", 2, {{"Version", "x1"}, {"MaxLFOBlockSize", "64"}}, true, 0, 64, false, "0", "64"},
        {"zero block bound would hang", 2, {{"MaxLFOBlockSize", "0"}}, true, 0, 1, false, "328448", "1"},
        {"negative block bound", 2, {{"MaxLFOBlockSize", "-40"}}, true, 0, 1, false, "328448", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Adapter a;
        Make(a, c.groupWidth);
        ZuXMLItem doc("settings");
        for (const auto& [k, v] : c.keys) doc.SetAttribute(k, v);
        if (c.activePresetChild) doc.GetOrAddSubItem("ActivePreset");
        Run(a, doc, false);
        EXPECT_EQ(a.GetChannelMode(), c.mode);
        EXPECT_EQ(a.GetMaxLFOBlockSize(), c.lfoBlock);
        EXPECT_EQ(a.IsActivePresetEdit(), c.edit);

        // A new element, so that every key found in it comes from this store and not from the
        // loaded document.
        ZuXMLItem out("settings");
        Run(a, out, true);
        EXPECT_EQ(Attr(out, "Version"), c.version);
        EXPECT_EQ(Attr(out, "MaxLFOBlockSize"), c.lfoKey);
        // The mode name is written even for mode 0, so a document with the unknown "Quadro" is
        // saved again with the valid name of mode 0.
        EXPECT_EQ(Attr(out, "ChannelMode"), Utf8(ZuAudioPlugin::GetChannelModeText(c.mode)));
        // The flag is understood on load only; on store the mode name carries its meaning.
        EXPECT_FALSE(out.HasAttribute("EnableSurroundProcessing"));
    }
}

TEST_F(StateDocument, FreshInstanceWritesItsDefaults) {
    Adapter a;
    Make(a);
    ZuXMLItem out("settings");
    Run(a, out, true);
    // Differs from the 328448 that results from loading a document without a version; likewise the
    // block bound below is 32 here, but 256 after a load that lacks the key.
    EXPECT_EQ(Attr(out, "Version"), "459520");
    EXPECT_EQ(Attr(out, "ChannelMode"), "Left + Right");
    EXPECT_EQ(Attr(out, "MaxLFOBlockSize"), "32");
    EXPECT_EQ(Attr(out, "CurrentPresetIndex"), "0");
    // A cleared flag is left out rather than written as "0".
    for (const char* flag : {"ControllersEnabled", "NoteControllersEnabled", "Bypass"})
        EXPECT_FALSE(out.HasAttribute(flag)) << flag;
    // The children are there, in the order of the layers, and empty keys are left out.
    std::vector<std::string> children;
    for (int32_t i = 0; i < out.GetChildCount(); ++i) children.push_back(Utf8(out.GetChild(i)->Name()));
    EXPECT_EQ(children, (std::vector<std::string>{"PreviousNextPresetController", "Controllers", "NoteControllers",
                                                  "MultiParameters", "ActivePreset"}));
    EXPECT_EQ(out.FindSubItem("PreviousNextPresetController")->GetAttributes().Count(), 0);
    // The child is written even with nothing in it, because a load that doesn't find it switches
    // active preset editing on.
    EXPECT_EQ(out.FindSubItem("ActivePreset")->GetAttributes().Count(), 0);
    // The effect's attributes went in under the same store.
    EXPECT_EQ(Attr(out, "parametersteps"), "3");
}

TEST_F(StateDocument, StoredFlagsAreRemovedWhenCleared) {
    Adapter a;
    Make(a);
    a.SetControllersEnabled(true);
    a.SetBypass(true);
    // The second value is the one stored under "Controller", checked as "7" below.
    a.GetPresetTrigger() = {true, 7, 3};
    ZuXMLItem out("settings");
    Run(a, out, true);
    EXPECT_EQ(Attr(out, "ControllersEnabled"), "1");
    EXPECT_EQ(Attr(out, "Bypass"), "1");
    EXPECT_EQ(Attr(*out.FindSubItem("PreviousNextPresetController"), "Controller"), "7");
    a.SetControllersEnabled(false);
    a.SetBypass(false);
    a.GetPresetTrigger() = {};
    Run(a, out, true); // the same element again: stale keys go
    EXPECT_FALSE(out.HasAttribute("ControllersEnabled"));
    EXPECT_FALSE(out.HasAttribute("Bypass"));
    // The child element itself stays; only its attributes are removed.
    EXPECT_EQ(out.FindSubItem("PreviousNextPresetController")->GetAttributes().Count(), 0);
}

// Store, compress, let outside readers check it, load into a fresh instance, store again.
TEST_F(StateDocument, RoundTripThroughTheCompressedForm) {
    Adapter a;
    Make(a);
    // The values set here differ from those a fresh instance stores, so a load that skipped a key
    // would show up in the second adapter.
    a.SetChannelMode(5);
    a.SetControllersEnabled(true);
    a.SetNoteControllersEnabled(true);
    a.GetPresetTrigger() = {true, 64, 16};
    a.SetBypass(true);
    a.SetMaxLFOBlockSize(128);
    a.SetActivePresetEdit(true);
    a.SetCurrentActivePreset(3);
    a.GetPresetManager().currentIndex = 11;
    // Contains characters that XML must escape, so both the writer and the parsers are put to the
    // test.
    Effect(a).custom = "hello <&> world";
    Effect(a).Record(ZuTestEffect::Gain).f.current = 1.5;
    Effect(a).Record(ZuTestEffect::Steps).i.current = -4;

    ZuXMLItem first("settings");
    Run(a, first, true);
    const std::string text = Saved(first);

    ZuMemoryStream packed;
    first.SaveCompressed(packed, "utf-8");
    const std::string zpath = dir_->Path("state.z");
    {
        // The inner scope closes the file, so its contents are flushed before the script opens it.
        std::ofstream f(zpath, std::ios::binary);
        const std::string b = Bytes(packed);
        f.write(b.data(), static_cast<std::streamsize>(b.size()));
    }
    const std::string script = dir_->Path("check.py");
    {
        std::ofstream f(script);
        // zlib.decompress with its defaults expects a zlib header, so raw deflate data would fail
        // here. A failed assert ends Python with a nonzero exit code, which the check on
        // std::system picks up.
        f << "import sys, zlib, xml.etree.ElementTree as E\n"
             "data = zlib.decompress(open(sys.argv[1], 'rb').read())\n"
             "open(sys.argv[1] + '.xml', 'wb').write(data)\n"
             "r = E.fromstring(data)\n"
             "assert r.tag == 'settings', r.tag\n"
             "assert r.get('Version') == '459520', r.get('Version')\n"
             "assert r.get('ChannelMode') == 'Mono + Stereo'\n"
             "assert r.get('customtext') == 'hello <&> world'\n"
             "assert r.find('ActivePreset').get('CurrentActivePreset') == '3'\n";
    }
    EXPECT_EQ(std::system(("/usr/bin/python3 " + script + " " + zpath).c_str()), 0);
    // Reads the .xml file that the script has just unpacked, so it must run second.
    EXPECT_EQ(std::system(("xmllint --noout " + zpath + ".xml").c_str()), 0);

    // Bytes left the stream at its end.
    packed.Seek(0, ZuStream::FromStart);
    ZuXMLItem loaded("settings");
    ASSERT_TRUE(loaded.LoadAutoCompressed(packed));
    Adapter b;
    Make(b);
    Run(b, loaded, false);
    EXPECT_EQ(b.GetChannelMode(), 5);
    EXPECT_TRUE(b.AreControllersEnabled());
    EXPECT_TRUE(b.IsBypassed());
    EXPECT_EQ(b.GetMaxLFOBlockSize(), 128);
    EXPECT_EQ(b.GetPresetManager().currentIndex, 11);
    EXPECT_EQ(Utf8(Effect(b).custom), "hello <&> world");
    EXPECT_DOUBLE_EQ(Effect(b).Record(ZuTestEffect::Gain).f.current, 1.5);
    EXPECT_EQ(Effect(b).Record(ZuTestEffect::Steps).i.current, -4);

    ZuXMLItem second("settings");
    Run(b, second, true);
    // Comparing the whole text also covers what isn't checked one by one above, such as the note
    // controller flag and the current active preset.
    EXPECT_EQ(Saved(second), text);
}

// A GUI-side thread loads while the audio thread renders: blocks are silent or whole, the
// loader never waits on the audio thread for long, and the sanitizers see no race.
TEST_F(StateDocument, LoadsWhileBlocksRun) {
    Adapter a;
    Make(a);
    ZuXMLItem doc("settings");
    // Fills the document before the audio thread exists, so each load below brings a complete
    // state and not just the one key.
    Run(a, doc, true);
    // Declared after the adapter, so it is destroyed first and the adapter outlives it.
    BlockRunner audio(a);
    for (int i = 0; i < 50; ++i) {
        doc.SetAttributeInt("MaxLFOBlockSize", 16 + i);
        Run(a, doc, false);
    }
    // Blocks must have ended before the final state is read.
    audio.Stop();
    // The last pass has i = 49, and 16 + 49 = 65, so the final load took effect.
    EXPECT_EQ(a.GetMaxLFOBlockSize(), 65);
    // Nonzero would mean that some load suspended processing without resuming it.
    EXPECT_EQ(a.GetSuspendCount(), 0);
}

} // namespace
