#include "dynamics/editor/BriscaShapeEditor.h"

#include "core/ZuScopedLock.h"
#include "graphics/draw/ZuDrawer.h"
#include "graphs/gui/ZuGraphEditor.h"

#include <algorithm>

void BriscaSyncShapeEditable(BriscaAudioEffectPlugin& effect) {
    // One relaxed read, no lock: the level lines paint after every block, and a paint that
    // waited for the processing lock would make the next block wait for the paint. A state load
    // on a host thread stores the switch atomically.
    const bool custom = ZuRelaxedLoad(effect.customShapeOn);
    ZuEnvelopeGraph& shape = effect.LevelShapeGraph();
    if (custom) shape.SetFlags(ZuGraph::Editable);
    else shape.ClearFlags(ZuGraph::Editable);
}

void BriscaPaintLevelGraph(BriscaAudioEffectPlugin::ZuLevelGraph& graph, ZuGraphEditor& editor, ZuDrawer& drawer) {
    BriscaAudioEffectPlugin* effect = graph.owner;
    if (!effect) return;
    BriscaSyncShapeEditable(*effect);
    ZuColor color;
    graph.GetColor(color, editor, drawer);
    color.A = BriscaLevelLineAlpha(color.A);
    // The audio thread writes these while we paint: each is read once.
    double levels[8];
    const int32_t channels = std::clamp(effect->ShownChannelCount(), 0, 8);
    for (int32_t c = 0; c < channels; ++c) levels[c] = effect->ShownLevel(c);
    double xs[8];
    const int32_t count = BriscaAudioEffectPlugin::LevelLinePositions(
        levels, channels, effect->ShownLink(), editor.xBegin, editor.xEnd, editor.left, editor.right, xs);
    for (int32_t k = 0; k < count; ++k) {
        const ZuVector2DT<double> from{xs[k], static_cast<double>(editor.top)};
        const ZuVector2DT<double> to{xs[k], static_cast<double>(editor.bottom)};
        drawer.MoveToF(&from);
        drawer.LineToF(&to, color, ZuColorOp::Alphablend);
    }
}

void BriscaSetupShapeEditor(BriscaAudioEffectPlugin& effect, ZuGraphEditor& editor) {
    BriscaAudioEffectPlugin::ZuLevelGraph& levels = effect.LevelGraph();
    levels.painter = &BriscaPaintLevelGraph;
    BriscaSyncShapeEditable(effect);
    editor.AddGraph(&effect.LevelShapeGraph(), true);
    editor.AddGraph(&levels, false);
    editor.SetXValueText(&ZuGraphEditor::SquaredDecibelText);
    editor.SetYValueText(&ZuGraphEditor::SquaredDecibelText);
    editor.bottomRenderer = &effect.AxisRenderer();
    editor.leftRenderer = &effect.AxisRenderer();
    editor.OnZoomChanged();
    effect.SetEditorShapeControl(&editor);
}

void BriscaReleaseShapeEditor(BriscaAudioEffectPlugin& effect, ZuGraphEditor& editor) {
    if (effect.GetEditorShapeControl() == &editor) effect.SetEditorShapeControl(nullptr);
    auto& g = editor.graphs;
    g.erase(std::remove_if(g.begin(), g.end(),
                           [&](ZuGraph* x) { return x == &effect.LevelShapeGraph() || x == &effect.LevelGraph(); }),
            g.end());
}
