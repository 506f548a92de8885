// Compiled into the plug-in file itself (not the editor library), so it replaces the entry's
// weak default: the file's editor gets the effect's panels.
#include "dynamics/editor/BriscaEditorPanels.h"
#include "formats/entry/ZuEditorEntry.h"

void ZuInstallProductEditor() { BriscaInstallEditorPanels(); }
