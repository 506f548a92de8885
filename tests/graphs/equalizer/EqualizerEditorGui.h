#pragma once

// The equaliser's editor side in the graph editor tests' window: a processor with its side
// attached, the graphs in the 300 × 200 editor, and a plug-in that records what is sent to the
// host through the equaliser's adapter.

#include "GraphEditorGui.h"

#include "graphs/equalizer/ZuBandWindow.h"
#include "graphs/equalizer/ZuEqualizerEditor.h"
#include "plugin/automation/ZuEqualizerAutomation.h"
#include "plugin/host/ZuAudioPlugin.h"

#include <cmath>
#include <vector>

namespace ZuEqualizerTest {

class SendingPlugin : public ZuAudioPlugin {
public:
    void Process(float**, float**, int32_t) override {}
    void SendAutomation(int32_t index, double) override { sent.push_back(index); }
    std::vector<int32_t> sent;
};

class EqualizerEditorGui : public ZuGraphTest::GraphEditorGui {
protected:
    EqualizerEditorGui() {
        eq.SetFormat(ZuEqualizerBase::Format{44100, 1.0f, 0, 0});
        adapter->plugin = &plugin;
        side.AddGraphs(*editor);
    }
    ~EqualizerEditorGui() override { adapter->plugin = nullptr; }
    // Pixels of band b's point.
    int32_t X(int32_t b) { return static_cast<int32_t>(std::lround(side.bandGraph.ToPixelX(eq.bands[b].x))); }
    int32_t Y(int32_t b) { return static_cast<int32_t>(std::lround(side.bandGraph.ToPixelY(eq.bands[b].y))); }
    // What reached the host since the last look, as band-local field numbers 7 b + k.
    std::vector<int32_t> Sent() {
        ZuEventProcessor::Global().Process();
        std::vector<int32_t> s = plugin.sent;
        plugin.sent.clear();
        return s;
    }
    void Settle() { ZuEventProcessor::Global().Process(); }

    SendingPlugin plugin;
    ZuEqualizerProcessor eq;
    ZuEqualizerBase::AutomationAdapterType* adapter = ZuEqualizerBase::AutomationAdapterType::Of(eq);
    ZuEqualizerEditor& side = ZuEqualizerEditor::Of(eq);
};

} // namespace ZuEqualizerTest
