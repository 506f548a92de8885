// Compiled into the limiter's plug-in file (and the programs that stand for it), so it replaces
// the editor library's weak default: the limiter's editor gets its own panels.
#include "dynamics/editor/BriscaEditorPanels.h"
#include "editions/limiter/editor/BriscaLimiterPanels.h"

BriscaAudioEffectPlugin::EditorContentsMaker BriscaProductEditorContents() noexcept {
    return &BriscaCreateLimiterEditorContents;
}
