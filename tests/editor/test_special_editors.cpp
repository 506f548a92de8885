// The special parameters' editor road with a real signal-generator editor: once connected to
// the editor (as CreateEditor connects every adapter), a user edit sends the generator's four
// values to the host, and host automation brings the open editor up to date.
#include "EditorTestSupport.h"
#include "editor/ZuPluginEditor.h"
#include "graphs/gui/generator/ZuSignalGeneratorEditor.h"
#include "graphs/gui/generator/ZuSignalGeneratorViewer.h"
#include "plugin/automation/ZuParameterAdapters.h"
#include "plugin/state/ZuSpecialParameterAdapters.h"

using namespace ZuEditorTest;

namespace {

// The test effect with one signal generator whose editor variable the test fills.
class GeneratorEffect : public ZuTestEffect {
public:
    GeneratorEffect() {
        special_.type = ZuPluginSpecialObject::SignalGenerator;
        special_.name = "LFO";
        special_.help = "Mod";
        special_.identifier = "lfo";
        special_.object = &generator;
        special_.second = &generatorEditor;
        special_.values[1] = 100;
        description_.specialObjects = &special_;
        description_.specialObjectCount = 1;
    }
    ZuSignalGenerator generator;
    ZuSignalGeneratorEditor* generatorEditor = nullptr;

private:
    ZuPluginSpecialObject special_;
};

class Plugin : public ZuAudioPlugin {};

class SpecialEditors : public ZuModuleTestT<PanelGui> {
protected:
    SpecialEditors() {
        ZuInstallPluginEditor();
        ZuCreateEffectParameterAdapters(plugin, effect, map, nullptr, ZuString(), nullptr);
        plugin.BuildInterpolationTable();
        plugin.SetHostAdapter(&host);
        for (int32_t i = 0; i < plugin.GetAdapterCount(); ++i)
            if (auto* g = dynamic_cast<ZuParameterAdapters::ParameterSignalGenerator*>(plugin.GetAdapter(i))) adapter = g;
    }
    ~SpecialEditors() override {
        effect.generatorEditor = nullptr;
        plugin.ClearAutomationAdapters();
        plugin.SetHostAdapter(nullptr);
    }
    Plugin plugin;
    GeneratorEffect effect;
    ZuParameterIndexMap map;
    RecordingHostAdapter host;
    ZuParameterAdapters::ParameterSignalGenerator* adapter = nullptr;
};

TEST_F(SpecialEditors, AGeneratorEditedInItsEditorSendsItsFourValues) {
    ASSERT_NE(adapter, nullptr);
    ZuSignalGeneratorHolder holder;
    holder.Refer(&effect.generator);
    auto* editor = new ZuSignalGeneratorEditor(window.get(), ZuString("Generator"), holder, false);
    effect.generatorEditor = editor;
    adapter->ConnectEditor();
    adapter->ConnectEditor(); // connected once, however often asked

    editor->Choose(3); // a base shape picked by the user
    EXPECT_TRUE(host.sent.empty()) << "the change is posted";
    ZuEventProcessor::Global().Process();
    ASSERT_EQ(host.sent.size(), 4u);
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(host.sent[size_t(i)].first, adapter->firstHostIndex + i);
        EXPECT_DOUBLE_EQ(host.sent[size_t(i)].second, adapter->GetParameter(i));
    }
    EXPECT_DOUBLE_EQ(host.sent[0].second, 3.0 / 15.0);

    // Host automation of the generator queues the open editor; the GUI thread updates it and
    // nothing goes back to the host.
    host.sent.clear();
    plugin.SetParameter(adapter->firstHostIndex, 0.5, false);
    EXPECT_DOUBLE_EQ(effect.generator.ShapePosition, 7.5);
    EXPECT_EQ(plugin.GetPendingEditorUpdateCount(), 1);
    plugin.RunEditorUpdates();
    ZuEventProcessor::Global().Process();
    EXPECT_TRUE(host.sent.empty());
    effect.generatorEditor = nullptr;
    delete editor;
}

} // namespace
