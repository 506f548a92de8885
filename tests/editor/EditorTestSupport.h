#pragma once
// A parameter panel in a headless window, attached to the table effect through a host of its
// own; and the adapter road: the effect adapter with a recording host-format adapter.

#include "ZuStringTestSupport.h"
#include "core/ZuEventProcessor.h"
#include "editor/ZuAdapterEditor.h"
#include "editor/ZuMultiParameterPage.h"
#include "editor/ZuPluginParameters.h"
#include "gui/control/ZuControl.h"
#include "plugin/ZuPluginHost.h"
#include "plugin/adapter/ZuAudioEffectPluginToAudioPluginAdapter.h"
#include "plugin/host/ZuAudioPluginAdapter.h"
#include "tests/gui/support/HeadlessGui.h"
#include "tests/plugin/support/ZuModuleTest.h"
#include "tests/plugin/support/ZuTestEffect.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ZuEditorTest {

// The first control named name below root (depth first), or null.
inline ZuControl* Find(ZuControl* root, const char* name) {
    if (!root) return nullptr;
    if (ZuTest::Utf8(root->name) == name) return root;
    for (int32_t i = 0; i < root->ChildCount(); ++i)
        if (ZuControl* c = Find(root->Child(i), name)) return c;
    return nullptr;
}

// The control pointers of the adapter's editor object; all null while it has none.
inline const ZuAdapterEditor::EditorControls& ControlsOf(ZuAudioEffectPluginToAudioPluginAdapter& a) {
    static const ZuAdapterEditor::EditorControls none;
    ZuAdapterEditor* editor = ZuAdapterEditor::Of(a);
    return editor ? editor->GetEditorControls() : none;
}

// The multi-parameter controls of the adapter's editor object, or null.
inline ZuAdapterEditor::MultiParameterControls* MultiParameterControlsOf(ZuAudioEffectPluginToAudioPluginAdapter& a) {
    ZuAdapterEditor* editor = ZuAdapterEditor::Of(a);
    return editor ? editor->GetMultiParameterControls() : nullptr;
}

inline intptr_t Tag(ZuControl* c, uint32_t tag) { return ZuEditorTag::GetIndex(c->attachments, tag); }

// Posted events run; the panel's reports become events first.
inline void PumpReports(ZuPluginParameters* panel) {
    if (panel) panel->ProcessReports();
    ZuEventProcessor::Global().Process();
}

// A table effect behind a host of its own, with the builder it was made by.
struct EffectHost {
    explicit EffectHost(std::function<void(ZuTestTableEffect&)> build = nullptr) {
        ZuTestTableEffect::builder = std::move(build);
        host.SetEntry(&ZuTestTableEffectEntry);
        EXPECT_EQ(host.Connect(), 0);
        host.SetOwner(&host);
        ZuTestTableEffect::builder = nullptr;
        effect = dynamic_cast<ZuTestTableEffect*>(static_cast<ZuPlugin*>(host.GetEffectObject()));
        host.ReadDescription();
    }
    ZuAudioEffectPluginHost host;
    ZuTestTableEffect* effect = nullptr;
};

class PanelGui : public ZuGuiTest::HeadlessGui {
protected:
    // The force flag was raised: still up, or the force thread already woke the GUI thread.
    bool ForceSeen() {
        for (int32_t k = 0; k < 2000; ++k) {
            if (windows.IsForceRequested() || ws.QueuedCount() > 0) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    std::unique_ptr<ZuWindow> window = MakeWindow("editor", 800, 600);
};

// What the host heard.
class RecordingHostAdapter : public ZuAudioPluginAdapter {
public:
    void SendAutomation(int32_t index, double value) override { sent.emplace_back(index, value); }
    void GenerateMIDIEvent(int32_t, const uint8_t*) override {}
    void PrepareProcessing() override {}
    void SendBypassAutomation(bool on) override { bypass.push_back(on); }
    bool ResizeEditor(int32_t width, int32_t height) override {
        resized.emplace_back(width, height);
        return acceptResize;
    }
    std::vector<std::pair<int32_t, double>> sent;
    std::vector<bool> bypass;
    std::vector<std::pair<int32_t, int32_t>> resized;
    bool acceptResize = true;
};

class TableAdapter : public ZuAudioEffectPluginToAudioPluginAdapter {
public:
    ~TableAdapter() override { StopPresetSteps(); }
};

} // namespace ZuEditorTest
