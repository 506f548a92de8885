#pragma once
// The editor object's parts that a plug-in file links only when its edition has the feature:
// the editor object reaches them through these hooks alone, so a static link of a file whose
// edition leaves the feature out carries none of their code. The weak default is the full
// product's; a reduced edition's plug-in file defines its own.

#include "editor/ZuAdapterEditor.h"

class ZuControl;

struct ZuAdapterEditorParts {
    // The multi-parameter buttons, page and editor windows (null: no multi-parameters).
    ZuAdapterEditor::MultiParameterControls* (*createMultiParameterControls)(ZuAudioEffectPluginToAudioPluginAdapter* owner,
                                                                             ZuControl* window) = nullptr;
    // The meters panel into page, bound to the adapter's meter group; the panel's control, or
    // null (no meters panel).
    ZuControl* (*createMetersPanel)(ZuAudioEffectPluginToAudioPluginAdapter& adapter, ZuControl* page) = nullptr;
};

const ZuAdapterEditorParts& ZuProductEditorParts() noexcept;
