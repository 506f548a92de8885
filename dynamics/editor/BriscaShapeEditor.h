#pragma once
// The shape graph editor of the dynamics effect: the level-shape envelope graph first (its
// range is the view's), the level graph over it as an overlay, squared-decibel value texts
// and the effect's decibel axes.

#include "dynamics/BriscaAudioEffectPlugin.h"

#include <cstdint>

class ZuGraphEditor;

// The alpha of the level lines for the graph colour's alpha a.
constexpr uint8_t BriscaLevelLineAlpha(uint8_t a) noexcept { return static_cast<uint8_t>(((a + 1) * 100) >> 8); }

// One vertical line per shown level, at fractional X.
void BriscaPaintLevelGraph(BriscaAudioEffectPlugin::ZuLevelGraph& graph, ZuGraphEditor& editor, ZuDrawer& drawer);

// GUI thread: the level shape's points are draggable exactly while the custom shape is on
// (they are the processor's curve then). The level lines' paint calls it after every block.
void BriscaSyncShapeEditable(BriscaAudioEffectPlugin& effect);

// Shows the effect's level shape and levels in the editor and hands it to the effect.
void BriscaSetupShapeEditor(BriscaAudioEffectPlugin& effect, ZuGraphEditor& editor);
// The editor goes: the effect forgets it and its graphs leave it.
void BriscaReleaseShapeEditor(BriscaAudioEffectPlugin& effect, ZuGraphEditor& editor);
