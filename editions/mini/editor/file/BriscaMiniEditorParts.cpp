// The mini edition's editor parts: no multi-parameter controls and no meters panel. Compiled
// into BriscaMini.so itself, so it replaces the editor library's weak default there, and the
// link takes none of those parts' code.

#include "editor/ZuAdapterEditorParts.h"

const ZuAdapterEditorParts& ZuProductEditorParts() noexcept {
    static const ZuAdapterEditorParts mini{};
    return mini;
}
