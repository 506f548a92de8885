// Preset steps of the effect adapter reach its preset manager over the product's preset file.

#include "plugin/adapter/ZuAudioEffectPluginToAudioPluginAdapter.h"

#include "core/module/ZuModuleEntry.h"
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
    setenv("XDG_CONFIG_HOME", dir.Path("config").c_str(), 1);
    ZuEnsureModule();
    RunCommand("mkdir -p '" + dir.Path("config") + "'");
    const std::string file = dir.Path("config") + "/Steppedpresets.xml";

    ZuAudioEffectPluginToAudioPluginAdapter a;
    a.Initialize("Stepped", "Maker", &ZuTestEffectEntry, 0, 0);
    ASSERT_TRUE(a.IsCreated());
    EXPECT_EQ(Utf8(a.GetPresetManager().GetPresetsFilePath()), file);

    // No file: nothing changes.
    a.RequestPresetStep(-1);
    a.PrepareForProcessingOnce(nullptr, nullptr, 0);
    EXPECT_EQ(a.GetPresetManager().currentIndex, 0);

    WriteFile(file, "<?xml version=\"1.0\"?><Steppedpresets><preset name=\"a\"/><preset name=\"b\"/>"
                    "<preset name=\"c\"/></Steppedpresets>");
    a.RequestPresetStep(-1);
    a.PrepareForProcessingOnce(nullptr, nullptr, 0);
    EXPECT_EQ(a.GetPresetManager().currentIndex, 2);
    EXPECT_EQ(a.GetPendingPresetStep(), 0);

    // A new instance takes the file's root presets as its host preset list.
    ZuAudioEffectPluginToAudioPluginAdapter b;
    b.Initialize("Stepped", "Maker", &ZuTestEffectEntry, 0, 0);
    EXPECT_EQ(b.GetHostPresetList().Count(), 3);
    std::remove(file.c_str());
}

} // namespace
