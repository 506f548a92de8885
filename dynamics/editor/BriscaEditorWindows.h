#pragma once
// The effect's modal windows: each runs on the opener's stack over the editor's shape control;
// an editor that goes while one is open ends its loop with 2 first.

#include "dynamics/BriscaAudioEffectPlugin.h"

#include <cstdint>

class ZuControl;

// Shows the window modally over the control and answers its result.
int32_t BriscaRunEditorWindow(BriscaAudioEffectPlugin& effect, ZuControl& window, ZuControl* over);
// Ends the loops of the effect's open windows with 2 and cuts them from their owner, so the
// editor's window can go; the openers destroy them once their loops return.
void BriscaEndEditorWindows(BriscaAudioEffectPlugin& effect);

int32_t BriscaOpenAdvancedSettings(BriscaAudioEffectPlugin& effect, ZuControl* over);
int32_t BriscaOpenSideChainEqSettings(BriscaAudioEffectPlugin& effect, ZuControl* over);
