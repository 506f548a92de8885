// ABCD morphing's handler on the maker plug-in (the window and the question stand in through the
// morph seam) and the signal generators' mixes from their own presets in a randomize of amount 1.

#include "plugin/state/ZuQuillstoneAudioEffectPlugin.h"

#include "core/ZuException.h"
#include "core/ZuRandomSeed.h"
#include "dsp/generator/ZuSignalGenerator.h"
#include "io/ZuMemoryStream.h"
#include "io/xml/ZuXMLItem.h"
#include "module/ZuModuleEntry.h"
#include "tests/plugin/state/BlockRunner.h"
#include "tests/plugin/support/ZuModuleTest.h"
#include "tests/plugin/support/ZuTestEffect.h"
#include "tests/support/ZuStringTestSupport.h"
#include "tests/support/ZuTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

using namespace ZuTest;

namespace {

using Plugin = ZuQuillstoneAudioEffectPlugin;

// What the stand-in window does while it runs, and what it answers.
struct Script {
    // Accept and Cancel become the window's results 1 and 2. Fail and Crash leave the window by an
    // exception, one raised through ZuRaiseFixed and one a plain std::runtime_error, so the
    // handler has to cope with both kinds.
    enum End { Accept, Cancel, Fail, Crash };
    End end = Accept;
    bool answer = false;
    int32_t windows = 0;
    int32_t questions = 0;
    std::string question;
    // Differs from every gain the tests set before a morph (0.5 to 1.5), so a gain of 0.375 can
    // only come from the window.
    double morphedGain = 0.375;
};
// The seam takes the plain functions RunWindow and Ask, which have no fixture to reach, so script
// and counters are shared through this global. SetUp resets it for each test.
Script gScript;

// The cast is unchecked; it holds because the plug-ins here are initialised with
// ZuTestEffectEntry.
ZuTestEffect& Effect(Plugin& p) { return *static_cast<ZuTestEffect*>(p.GetEffect()); }
double& Gain(Plugin& p) { return Effect(p).Record(ZuTestEffect::Gain).f.current; }

// Moves the gain before it looks at the scripted end, so a cancelled or throwing window also
// leaves a changed setting behind for the handler to undo.
int32_t RunWindow(Plugin& plugin, ZuObject*) {
    ++gScript.windows;
    // The morph moves the live settings as the window does.
    Gain(plugin) = gScript.morphedGain;
    switch (gScript.end) {
    case Script::Accept: return 1;
    case Script::Cancel: return 2;
    case Script::Fail: ZuRaiseFixed(0, "window failed");
    case Script::Crash: throw std::runtime_error("window crashed");
    }
    // Reached only if end holds none of the four values.
    return 0;
}

bool Ask(const ZuString& text, ZuObject*) {
    ++gScript.questions;
    gScript.question = Utf8(text);
    return gScript.answer;
}

// Turns a settings tree into text, so that two whole trees can be compared with one string
// comparison.
std::string Saved(const ZuXMLItem& item) {
    ZuMemoryStream stream;
    item.SaveToStream(stream, false, "utf-8");
    // Saving leaves the stream position behind the last byte written; without going back to the
    // start the read would find nothing.
    stream.Seek(0, ZuStream::FromStart);
    std::string b(static_cast<size_t>(stream.GetSize()), '\0');
    if (!b.empty()) stream.Read(b.data(), static_cast<int32_t>(b.size()));
    return b;
}

class PresetMorph : public ZuModuleTest {
protected:
    // The seam is in place before the plug-in exists, and the script starts from its defaults: an
    // accepted window and the answer no.
    void SetUp() override {
        Plugin::MorphSeam seam;
        seam.runWindow = &RunWindow;
        seam.askQuestion = &Ask;
        Plugin::SetMorphSeam(seam);
        gScript = Script();
        p_ = std::make_unique<Plugin>();
        p_->Initialize("Product", "Maker", &ZuTestEffectEntry, 640, 480);
        ASSERT_TRUE(p_->IsCreated());
        p_->SetSampleRate(48000);
        p_->SetChannelCounts(2, 2);
    }
    // The seam belongs to the Plugin class and not to p_, so it would outlast this test; a default
    // seam takes both functions out again.
    void TearDown() override { Plugin::SetMorphSeam(Plugin::MorphSeam()); }
    // Setting the selected slot only states the wish; OnChangePreset makes the switch. The ASSERT
    // leaves just this helper, so a calling test goes on after a failure.
    void Select(int32_t slot) {
        p_->SetSelectedSlot(slot);
        p_->OnChangePreset();
        ASSERT_EQ(p_->GetCurrentSlot(), slot);
    }
    // Stores the live settings under the element name "settings", the form a slot holds, so the
    // text can be compared directly with Saved(GetSlot(n)).
    std::string Settings() {
        ZuXMLItem item("settings");
        p_->StoreSettings(ZuStoreContext{true, &item});
        return Saved(item);
    }

    std::unique_ptr<Plugin> p_;
};

TEST_F(PresetMorph, AcceptedFromEToHBelongsToTheSlotWithoutAQuestion) {
    // Slots count from 0 for A, so 4 and 7 are E and H, the two ends of the range that needs no
    // question.
    for (int32_t slot : {4, 7}) {
        Select(slot);
        Gain(*p_) = 1.25;
        // Taken after the gain is set and before the morph, so it holds 1.25 while the live gain
        // ends at 0.375.
        const std::string before = Settings();
        gScript.questions = 0;
        p_->OnPresetMorph();
        EXPECT_EQ(gScript.questions, 0);
        EXPECT_EQ(p_->GetCurrentSlot(), slot);
        EXPECT_DOUBLE_EQ(Gain(*p_), gScript.morphedGain);
        // The slot holds the settings from before the morph until the next switch.
        EXPECT_EQ(Saved(p_->GetSlot(slot)), before);
    }
}

TEST_F(PresetMorph, AcceptedFromAToDAsksToMoveOnToE) {
    struct Case {
        int32_t slot;
        bool yes;
        int32_t current;
        const char* letter;
    };
    // With yes the current slot becomes 4, which is E; with no it stays the corner the morph began
    // in. Slots 0 and 3 are the ends of the A to D range.
    const Case cases[] = {{1, true, 4, "B"}, {1, false, 1, "B"}, {0, true, 4, "A"}, {3, false, 3, "D"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.letter + std::string(c.yes ? " yes" : " no"));
        Select(0);
        Select(c.slot);
        // Gives each corner its own gain: A 0.5, B 0.625 and D 0.875.
        Gain(*p_) = 0.5 + c.slot * 0.125;
        const std::string before = Settings();
        // Records what E holds before the morph, so that a yes which stored into E would show up
        // below.
        const std::string slotE = Saved(p_->GetSlot(4));
        gScript.answer = c.yes;
        gScript.questions = 0;
        p_->OnPresetMorph();
        ASSERT_EQ(gScript.questions, 1);
        // Searching backwards from position 0 can match only at the very start, so this tests that
        // the question begins with the text.
        EXPECT_EQ(gScript.question.rfind(std::string("Preset ") + c.letter + " is currently selected, which means", 0),
                  0u)
            << gScript.question;
        EXPECT_NE(gScript.question.find("<p><p><b>Would you like to select preset E, so that the ABCD settings will "
                                        "be preseved?"),
                  std::string::npos);
        EXPECT_EQ(p_->GetCurrentSlot(), c.current);
        EXPECT_EQ(p_->GetSelectedSlot(), c.current);
        EXPECT_DOUBLE_EQ(Gain(*p_), gScript.morphedGain);
        // The corner keeps its settings from before the morph; E is neither stored nor loaded.
        EXPECT_EQ(Saved(p_->GetSlot(c.slot)), before);
        EXPECT_EQ(Saved(p_->GetSlot(4)), slotE);
        if (c.yes) Select(0);
    }
}

// Cancelled, or ended by a failure of the window (the fault: an exception used to leave every
// parameter where the morph put it): the settings are back exactly as before.
TEST_F(PresetMorph, EveryOtherEndRestoresTheSettings) {
    for (Script::End end : {Script::Cancel, Script::Fail, Script::Crash}) {
        SCOPED_TRACE(static_cast<int>(end));
        // Slot 2 is C, a corner that would bring up the question after an accepted morph; the
        // other ends must not ask.
        Select(2);
        Gain(*p_) = 1.5;
        Effect(*p_).Record(ZuTestEffect::Mode).e.current = 2;
        const std::string before = Settings();
        gScript.end = end;
        gScript.questions = 0;
        p_->OnPresetMorph();
        EXPECT_EQ(gScript.questions, 0);
        EXPECT_EQ(p_->GetCurrentSlot(), 2);
        EXPECT_DOUBLE_EQ(Gain(*p_), 1.5);
        // Compares every stored setting and not just the gain, so a restore that missed or
        // disturbed another record would fail too.
        EXPECT_EQ(Settings(), before);
        Select(0);
    }
}

TEST_F(PresetMorph, WithoutAWindowNothingChanges) {
    // The default seam has no functions set, which stands for a plug-in without a window; the
    // handler must then return with settings and slot untouched.
    Plugin::SetMorphSeam(Plugin::MorphSeam());
    Gain(*p_) = 0.75;
    const std::string before = Settings();
    p_->OnPresetMorph();
    EXPECT_EQ(Settings(), before);
    EXPECT_EQ(p_->GetCurrentSlot(), 0);
}

// A test effect with one signal generator among its special objects.
class GeneratorEffect : public ZuTestEffect {
public:
    // The description keeps pointers to special_ and the generator, so both are members and live
    // as long as the effect.
    GeneratorEffect() {
        special_.type = ZuPluginSpecialObject::SignalGenerator;
        special_.name = "LFO";
        special_.object = &generator;
        description_.specialObjects = &special_;
        description_.specialObjectCount = 1;
    }
    ZuSignalGenerator generator;

private:
    ZuPluginSpecialObject special_;
};

class GeneratorPresets : public ZuModuleTest {};

TEST_F(GeneratorPresets, RandomizeOfAmountOneMixesEachGeneratorFromItsPresets) {
    TempDir dir;
    // Leads the preset path into the temporary directory. It has to be set before the path is
    // asked for, or the test would write into the user's own presets.
    setenv("XDG_CONFIG_HOME", dir.Path("config").c_str(), 1);
    GeneratorEffect effect;
    const std::string path = Utf8(effect.generator.Presets.GetPresetsFilePath());
    EXPECT_NE(path.find("ZuSignalGeneratorpresets.xml"), std::string::npos) << path;
    // Two presets that differ in the shape position only.
    std::string body;
    // Both positions are exact in binary, so they survive saving and loading and can be compared
    // with == below.
    for (double position : {3.5, 7.5}) {
        ZuSignalGenerator g;
        g.ShapePosition = position;
        ZuXMLItem preset("preset");
        g.Save(preset);
        preset.SetAttribute("name", ZuString::FromDouble(position));
        ZuMemoryStream s;
        preset.SaveToStream(s, false, "utf-8");
        s.Seek(0, ZuStream::FromStart);
        std::string text(static_cast<size_t>(s.GetSize()), '\0');
        s.Read(text.data(), static_cast<int32_t>(text.size()));
        // Drops whatever the stream holds before the element, such as an XML declaration, which
        // would not be valid in the middle of the joined file.
        const size_t start = text.find("<preset");
        body += text.substr(start);
    }
    RunCommand("mkdir -p \"$(dirname '" + path + "')\"");
    WriteFile(path, "<ZuSignalGeneratorpresets>" + body + "</ZuSignalGeneratorpresets>");

    effect.generator.ShapePosition = 0;
    effect.Randomize(0.5);
    EXPECT_EQ(effect.generator.ShapePosition, 0) << "only a randomize of amount 1 reaches the generators";
    bool seen[2] = {false, false};
    for (uint32_t seed = 1; seed < 40; ++seed) {
        ZuRandomSeed::Set(seed);
        // Reset for each seed, so the value checked comes from this call and not from the round
        // before.
        effect.generator.ShapePosition = 0;
        effect.Randomize(1.0);
        const double v = effect.generator.ShapePosition;
        ASSERT_TRUE(v == 3.5 || v == 7.5) << v;
        // The comparison serves as the index: 3.5 marks entry 0 and 7.5 entry 1. Both must turn up
        // over the 39 seeds, which shows that the choice follows the random draws.
        seen[v == 7.5] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1]);
    unsetenv("XDG_CONFIG_HOME");
}

// The plug-in's smart random settings with the real manager: the mix loads through the state
// store under both locks while blocks run, and leaves the editor in edit mode.
TEST_F(GeneratorPresets, SmartRandomLoadsAMixOfThePluginPresetsWhileBlocksRun) {
    TempDir dir;
    setenv("XDG_CONFIG_HOME", dir.Path("config").c_str(), 1);
    RunCommand("mkdir -p '" + dir.Path("config") + "'");
    // The file name and the root element carry the product name given to Initialize below.
    WriteFile(dir.Path("config") + "/Productpresets.xml",
              "<?xml version=\"1.0\"?><Productpresets><preset name=\"a\" parametergain=\"0.5\"/>"
              "<preset name=\"b\" parametergain=\"1.5\"/><preset name=\"c\" parametergain=\"0.25\"/></Productpresets>");
    auto p = std::make_unique<Plugin>();
    p->Initialize("Product", "Maker", &ZuTestEffectEntry, 640, 480);
    ASSERT_TRUE(p->IsCreated());
    p->SetSampleRate(48000);
    p->SetChannelCounts(2, 2);
    p->InitProcessing();
    // Switched off first, so the check for edit mode in the loop can succeed only if the random
    // settings turned it on.
    p->SetActivePresetEdit(false);
    {
        // The inner scope ends the runner before the environment is changed and before the plug-in
        // is destroyed.
        BlockRunner blocks(*p);
        for (uint32_t seed : {3u, 4u, 5u}) {
            ZuRandomSeed::Set(seed);
            EXPECT_EQ(p->GenerateRandomSettingsSmart(), 3);
            const double g = Gain(*p);
            // One setting is taken whole from one preset and not blended: 0.5 and 1.5 never give
            // 1.0.
            EXPECT_TRUE(g == 0.5 || g == 1.5 || g == 0.25) << g;
            EXPECT_TRUE(p->IsActivePresetEdit());
        }
    }
    unsetenv("XDG_CONFIG_HOME");
}

} // namespace
