// The mini edition's editor parts: no multi-parameter controls, no meters panel and no
// side-chain equaliser window. Compiled into BriscaMini.so itself, so it replaces the editor
// libraries' weak defaults there, and the link takes none of those parts' code.

#include "dynamics/editor/BriscaEditorWindows.h"
#include "editor/ZuAdapterEditorParts.h"

const ZuAdapterEditorParts& ZuProductEditorParts() noexcept {
    static const ZuAdapterEditorParts mini{};
    return mini;
}

BriscaWindowOpener BriscaProductSideChainEqWindow() noexcept { return nullptr; }
