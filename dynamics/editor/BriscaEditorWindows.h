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
// In the side-chain equaliser window's own file: the shape editor reaches it only through
// BriscaProductSideChainEqWindow, so an edition without a side chain links none of it.
int32_t BriscaOpenSideChainEqSettings(BriscaAudioEffectPlugin& effect, ZuControl* over);

using BriscaWindowOpener = int32_t (*)(BriscaAudioEffectPlugin& effect, ZuControl* over);
// The edition's side-chain equaliser window: the weak default is the full product's
// (BriscaOpenSideChainEqSettings); an edition without a side chain defines it null in its file.
BriscaWindowOpener BriscaProductSideChainEqWindow() noexcept;
