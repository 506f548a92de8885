// The full product's side-chain equaliser window, for every file whose edition defines none.

#include "dynamics/editor/BriscaEditorWindows.h"

__attribute__((weak)) BriscaWindowOpener BriscaProductSideChainEqWindow() noexcept {
    return &BriscaOpenSideChainEqSettings;
}
