// Preset steps of the effect adapter reach its preset manager over the product's preset file.

#include "plugin/adapter/ZuAudioEffectPluginToAudioPluginAdapter.h"

#include "module/ZuModuleEntry.h"
#include "tests/plugin/support/ZuModuleTest.h"
#include "tests/plugin/support/ZuTestEffect.h"
#include "tests/support/ZuStringTestSupport.h"
#include "tests/support/ZuTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

using namespace ZuTest;

namespace {

TEST(AdapterPresets, StepsMoveThroughTheProductFile) {
    TempDir dir;
    // Set before the module and the adapter exist, so that the preset path is worked out inside
    // the temporary directory.
    setenv("XDG_CONFIG_HOME", dir.Path("config").c_str(), 1);
    ZuEnsureModule();
    RunCommand("mkdir -p '" + dir.Path("config") + "'");
    // The file name is the product name followed by "presets.xml", so it has to agree with the
    // "Stepped" passed to Initialize.
    const std::string file = dir.Path("config") + "/Steppedpresets.xml";

    ZuAudioEffectPluginToAudioPluginAdapter a;
    a.Initialize("Stepped", "Maker", &ZuTestEffectEntry, 0, 0);
    ASSERT_TRUE(a.IsCreated());
    EXPECT_EQ(Utf8(a.GetPresetManager().GetPresetsFilePath()), file);

    // No file: nothing changes.
    a.RequestPresetStep(-1);
    a.PrepareForProcessingOnce(nullptr, nullptr, 0);
    EXPECT_TRUE(a.WaitForPresetSteps(20000));
    EXPECT_EQ(a.GetPresetManager().currentIndex, 0);

    WriteFile(file, "<?xml version=\"1.0\"?><Steppedpresets><preset name=\"a\"/><preset name=\"b\"/>"
                    "<preset name=\"c\"/></Steppedpresets>");
    a.RequestPresetStep(-1);
    a.PrepareForProcessingOnce(nullptr, nullptr, 0);
    EXPECT_TRUE(a.WaitForPresetSteps(20000));
    // One step back from index 0 wraps round to the last of the three presets, index 2.
    EXPECT_EQ(a.GetPresetManager().currentIndex, 2);
    EXPECT_EQ(a.GetPendingPresetStep(), 0);

    // A new instance takes the file's root presets as its host preset list.
    ZuAudioEffectPluginToAudioPluginAdapter b;
    // Created only now because the list is taken from the file during Initialize.
    b.Initialize("Stepped", "Maker", &ZuTestEffectEntry, 0, 0);
    EXPECT_EQ(b.GetHostPresetList().Count(), 3);
    std::remove(file.c_str());
}

} // namespace

#include "core/system/ZuPath.h"
#include "module/config/ZuConfiguration.h"
#include "plugin/state/ZuAudioEffectPluginStateAdapter.h"

namespace {

// Shares one module and one temporary directory across the suite, while the preset file and the
// global configuration are removed around each test. A configuration left behind would hold
// default settings, and those take precedence over the first active preset.
class ActivePresets : public ZuModuleTest {
protected:
    static void SetUpTestSuite() {
        ZuModuleTest::SetUpTestSuite();
        RunCommand("mkdir -p '" + dir_->Path("config") + "'");
    }
    void SetUp() override {
        file_ = dir_->Path("config") + "/Activelypresets.active";
        // Needs the module to exist already, as the folder depends on its name.
        configuration_ = Utf8(ZuPath::Join(ZuModule::GetDataPathOf(*ZuGetModule()), "GlobalConfiguration.xml"));
        std::remove(configuration_.c_str());
    }
    void TearDown() override {
        std::remove(file_.c_str());
        std::remove(configuration_.c_str());
    }
    // The hexadecimal of a settings document, compressed by Python's zlib when asked.
    static std::string Packed(const std::string& xml, bool compressed) {
        // The document goes in through standard input, so its quotes need no escaping. The digits
        // come out in upper case; uncompressed text that begins with "<" therefore starts with 3C.
        return RunPython("import sys, zlib\n"
                         "d = sys.stdin.buffer.read()\n"
                         "sys.stdout.write((zlib.compress(d, 9) if " +
                             std::string(compressed ? "True" : "False") + " else d).hex().upper())\n",
                         xml);
    }
    static double Gain(ZuAudioEffectPluginToAudioPluginAdapter& a) {
        // Reads the value from the effect's own record, so the tests see what really reached the
        // effect.
        return dynamic_cast<ZuTestEffect*>(a.GetEffect())->Record(ZuTestEffect::Gain).f.current;
    }

    std::string file_, configuration_;
};

TEST_F(ActivePresets, ReadOnceAndAppliedThroughTheStore) {
    // The first names another active preset and edit mode; the selection wins.
    const std::string loud = Packed("<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                                    "<Settings parametergain=\"1.5\"><ActivePreset Edit=\"1\" CurrentActivePreset=\"5\"/></Settings>",
                                    false);
    // This one is compressed and the first is not, so the two together show that both forms are
    // accepted.
    const std::string quiet =
        Packed("<?xml version=\"1.0\" encoding=\"utf-8\"?><Settings parametergain=\"0.5\"/>", true);
    // Four entries stand at the top level, but the folder is passed over with the preset inside
    // it. The capital PRESET counts, and so does the nameless one with unusable content, which
    // leaves three.
    WriteFile(file_, "<?xml version=\"1.0\"?><list><preset Name=\"Loud\">" + loud + "</preset>"
                     "<Directory><preset Name=\"Hidden\">" + quiet + "</preset></Directory>"
                     "<PRESET Name=\"Quiet\">" + quiet + "</PRESET><preset>ZZ</preset></list>");

    ZuAudioEffectPluginStateAdapter a;
    a.Initialize("Actively", "Maker", &ZuTestEffectEntry, 0, 0);
    ASSERT_TRUE(a.IsCreated());
    EXPECT_EQ(Utf8(a.GetActivePresetsFilePath()), file_);
    const auto& list = a.GetActivePresets();
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(Utf8(list[0]->name), "Loud");
    EXPECT_EQ(Utf8(list[1]->name), "Quiet");
    EXPECT_EQ(Utf8(list[2]->name), "");
    // No default settings: the first one is applied at creation.
    EXPECT_DOUBLE_EQ(Gain(a), 1.5);
    // The settings just applied name preset 5 and edit mode 1. Both are overridden by the
    // selection itself, giving 0 and false.
    EXPECT_EQ(a.GetCurrentActivePreset(), 0);
    EXPECT_FALSE(a.IsActivePresetEdit());

    // Switched on first so that the check below proves that loading a preset switches it off.
    a.SetActivePresetEdit(true);
    a.LoadActivePreset(1);
    EXPECT_DOUBLE_EQ(Gain(a), 0.5);
    EXPECT_EQ(a.GetCurrentActivePreset(), 1);
    EXPECT_FALSE(a.IsActivePresetEdit());
    // Not hexadecimal, or outside the list: nothing is applied.
    for (int32_t index : {2, 3, -1}) {
        a.LoadActivePreset(index);
        EXPECT_DOUBLE_EQ(Gain(a), 0.5);
        EXPECT_EQ(a.GetCurrentActivePreset(), 1);
    }
}

TEST_F(ActivePresets, StoredDefaultsComeFirst) {
    WriteFile(file_, "<?xml version=\"1.0\"?><list><preset Name=\"Loud\">" +
                         Packed("<?xml version=\"1.0\"?><Settings parametergain=\"1.5\"/>", true) + "</preset></list>");
    ZuXMLItem defaults;
    defaults.SetName("Settings");
    defaults.SetAttribute("parametergain", "0.25");
    // Stored before Initialize, because the choice between default settings and the first preset
    // is made at creation.
    ZuGlobalConfiguration::StoreDefaultSettings(defaults);
    ZuAudioEffectPluginStateAdapter a;
    a.Initialize("Actively", "Maker", &ZuTestEffectEntry, 0, 0);
    ASSERT_TRUE(a.IsCreated());
    EXPECT_EQ(a.GetActivePresets().Count(), 1);
    // The preset would have given 1.5. It is still listed, but the stored 0.25 is what gets
    // applied.
    EXPECT_DOUBLE_EQ(Gain(a), 0.25);
}

TEST_F(ActivePresets, MissingOrBrokenFileGivesNone) {
    // The empty string stands for no file at all, as nothing is written for it. The other text has
    // a complete preset before the break, and still none is kept: a file that does not parse is
    // dropped as a whole.
    for (const char* content : {"", "<?xml version=\"1.0\"?><list><preset Name=\"a\">00</preset><broken"}) {
        SCOPED_TRACE(content);
        std::remove(file_.c_str());
        if (*content) WriteFile(file_, content);
        ZuAudioEffectPluginStateAdapter a;
        a.Initialize("Actively", "Maker", &ZuTestEffectEntry, 0, 0);
        ASSERT_TRUE(a.IsCreated());
        EXPECT_EQ(a.GetActivePresets().Count(), 0);
        // With neither a preset nor stored defaults to apply, the gain keeps the effect's starting
        // value of 1.
        EXPECT_DOUBLE_EQ(Gain(a), 1.0);
    }
}

} // namespace
