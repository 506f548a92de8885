#pragma once

// The dynamics effect beside the graph editor tests' window: a stereo effect at 48 kHz with
// blocks of steady levels, its shape graphs shown in the window's editor.

#include "GraphEditorGui.h"

#include "dynamics/BriscaAudioEffectPlugin.h"
#include "dynamics/editor/BriscaShapeEditor.h"

#include <vector>

namespace DynEditorTest {

using Effect = BriscaAudioEffectPlugin;

// Runs blocks of the steady amplitudes (left, right) through the effect.
inline void RunSteady(Effect& fx, float left, float right, int32_t blocks = 20, int32_t n = 512) {
    std::vector<float> l(static_cast<size_t>(n), left), r(static_cast<size_t>(n), right);
    std::vector<float> ol(l.size()), orr(r.size());
    float* ins[16] = {l.data(), r.data()};
    float* outs[16] = {ol.data(), orr.data()};
    for (int32_t b = 0; b < blocks; ++b) {
        std::fill(l.begin(), l.end(), left);
        std::fill(r.begin(), r.end(), right);
        fx.PrepareIfPending();
        fx.Process(nullptr, ins, outs, n);
    }
}

class EffectEditorGui : public ZuGraphTest::GraphEditorGui {
protected:
    EffectEditorGui() {
        fx.StartProcessing(2, 48000);
        editor->SetEditorFlags(ZuGraphEditor::ZoomX | ZuGraphEditor::ZoomY, false);
        BriscaSetupShapeEditor(fx, *editor);
        FitClient(300, 200);
    }
    void TearDown() override {
        BriscaReleaseShapeEditor(fx, *editor);
        GraphEditorGui::TearDown();
    }
    bool Pending() { return fx.GetDescription().HasFlag(ZuPluginDescription::FlagPreparePending); }

    Effect fx;
};

} // namespace DynEditorTest
