// The full product's editor parts, for every file whose product defines none.

#include "editor/ZuAdapterEditorParts.h"

#include "editor/ZuEditorMeters.h"
#include "editor/ZuMultiParameterPage.h"

__attribute__((weak)) const ZuAdapterEditorParts& ZuProductEditorParts() noexcept {
    static const ZuAdapterEditorParts full{&ZuAdapterEditor::MultiParameterControls::Create,
                                           &ZuAdapterEditor::MeterSet::CreateMetersPanel};
    return full;
}
