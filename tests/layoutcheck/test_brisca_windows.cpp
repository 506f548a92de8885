// Brisca's windows under the layout check: the editor at its default size, with its groups
// collapsed and at its smallest size, and the windows its caption buttons open.

#include "LayoutTour.h"
#include "dynamics/editor/BriscaEditorPanels.h"

namespace {

class BriscaWindows : public LayoutTour::Tour {
protected:
    BriscaWindows() : Tour("Brisca") {
        BriscaInstallEditorPanels();
        Make();
    }
};

TEST_F(BriscaWindows, EveryWindowPassesTheLayoutCheck) {
    WalkEditor();
}

} // namespace
