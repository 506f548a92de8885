// The mini edition's editor as its plug-in file builds it, on the headless window system: the
// full product's frame, panels and windows without those the edition leaves out.

#include "ZuStringTestSupport.h"
#include "core/ZuEventProcessor.h"
#include "dynamics/BriscaAudioEffectPlugin.h"
#include "dynamics/editor/BriscaEditorPanels.h"
#include "editor/ZuAdapterEditor.h"
#include "editor/ZuMakerEditor.h"
#include "editor/ZuMakerSettingsWindow.h"
#include "editor/ZuPluginEditor.h"
#include "gui/control/ZuControl.h"
#include "gui/widgets/ZuCaptionButton.h"
#include "gui/windows/ZuWindowSystemHeadless.h"
#include "gui/windows/ZuWindows.h"
#include "module/ZuModule.h"
#include "module/ZuModuleEntry.h"
#include "module/ZuWindows.h"
#include "plugin/ZuPluginProduct.h"
#include "plugin/state/ZuQuillstoneAudioEffectPlugin.h"
#include "tests/dynamics/editor/BriscaPluginEditor.h"
#include "tests/plugin/support/ZuModuleTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace DynPanelTest;

std::vector<std::string> CaptionButtonNames(ZuControl* control) {
    std::vector<std::string> names;
    if (control)
        for (ZuCaptionButton* b : control->captionButtons) names.push_back(ZuTest::Utf8(b->name));
    return names;
}

bool Has(const std::vector<std::string>& names, const char* name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

class MiniEditor : public EditorFixture {
protected:
    void Open() {
        OpenWindow();
        if (HasFatalFailure()) return;
        Settle();
    }
};

TEST_F(MiniEditor, TheFullProductsPanelsWithoutThoseTheEditionLeavesOut) {
    ASSERT_FALSE(ZuProductFeatures().multiParameters);
    Open();
    ASSERT_NE(editor, nullptr);
    // The preset windows' buttons and "Bypass"; no active presets' "EditButton".
    const std::vector<std::string> captions = CaptionButtonNames(editor);
    for (const char* name : {"presetbutton", "presetprevious", "presetnext", "Bypass"})
        EXPECT_TRUE(Has(captions, name)) << name;
    EXPECT_FALSE(Has(captions, "EditButton"));
    ZuControl* area = Find(editor, "PluginParametersContainer");
    ASSERT_NE(area, nullptr);
    EXPECT_NE(Find(area, "MainPluginParameters"), nullptr);
    for (const char* name : {"MultiParameters", "ActivePresets", "ActivePresetsEditor", "Meters", "upsampling"})
        EXPECT_EQ(Find(editor, name), nullptr) << name;
    ZuAdapterEditor* object = ZuAdapterEditor::Of(*plugin);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetEditorControls().multiParameters, nullptr);
    EXPECT_EQ(object->GetMultiParameterControls(), nullptr);
    // The bottom bar keeps the rest of its controls, the morph button among them.
    for (const char* name : {"AGC", "Morph"}) EXPECT_NE(Find(editor, name), nullptr) << name;

    // The first processor's, the detector's and the gate's panels; none for the second
    // processor or the side chain.
    for (int32_t group : {Effect::GeneralGroup, Effect::DetectionGroup, Effect::GateGroup, Effect::Processor1Group})
        EXPECT_NE(Group(group), nullptr) << group;
    for (int32_t group : {Effect::Processor2Group, Effect::SideChainGroup}) EXPECT_EQ(Group(group), nullptr) << group;
    EXPECT_TRUE(Has(CaptionButtonNames(Group(Effect::DetectionGroup)), "Settings"));
    EXPECT_TRUE(Has(CaptionButtonNames(Group(Effect::Processor1Group)), "Expander"));
    // The level shape with its custom-shape button and the effect's own bar meters stay.
    EXPECT_NE(Find(editor, "shapeeditor"), nullptr);
    for (int32_t c = 0; c < Effect::kMeterChannels; ++c) {
        EXPECT_NE(fx->GetOutputBar(c), nullptr) << c;
        EXPECT_NE(fx->GetGainReductionBar(c), nullptr) << c;
    }
}

// Without the side chain the full product's names keep a record each, the side-chain group's
// past the host's table; the limiter's names share one record no host parameter stands for.
TEST_F(MiniEditor, EveryFullProductNameHasItsOwnRecordAndTheLimitersNone) {
    ASSERT_NE(fx, nullptr);
    const ZuPluginDescription& d = fx->GetDescription();
    ASSERT_EQ(d.parameterCount, 32);
    std::vector<const ZuPluginParameter*> seen;
    for (int32_t r = 0; r < Effect::ParameterCount; ++r) {
        const ZuPluginParameter* record = &fx->Record(r);
        EXPECT_EQ(std::count(seen.begin(), seen.end(), record), 0) << r << " shares a record";
        seen.push_back(record);
        const bool listed = record < d.parameters + d.parameterCount;
        EXPECT_EQ(listed, r < Effect::SideChainGroup || r >= Effect::GateGroup) << r;
    }
    const ZuPluginParameter* other = &fx->Record(Effect::Ceiling);
    for (int32_t r = Effect::ParameterCount; r < Effect::NameCount; ++r) {
        EXPECT_EQ(&fx->Record(r), other) << r;
        EXPECT_EQ(std::count(seen.begin(), seen.end(), other), 0) << r;
    }
    EXPECT_GE(other, d.parameters + d.parameterCount);
}

TEST_F(MiniEditor, TheSettingsWindowHasNoHighQualityUpsamplingBox) {
    Open();
    ASSERT_NE(editor, nullptr);
    auto* frame = dynamic_cast<ZuMakerEditorFrame*>(plugin->GetEditorFrame());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetUpsamplingSwitcher(), nullptr);
    Plugin::SettingsWindow window(plugin.get());
    EXPECT_EQ(window.UpsamplingBox(), nullptr);
    EXPECT_EQ(Find(&window, "hqupsampling"), nullptr);
    EXPECT_NE(Find(&window, "TabletMode"), nullptr);
}

} // namespace
