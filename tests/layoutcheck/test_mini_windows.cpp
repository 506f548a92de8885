// BriscaMini's windows under the layout check: the full product's editor without the panels the
// edition leaves out, at its default size, with its groups collapsed and at its smallest size,
// and the windows its caption buttons open.

#include "LayoutTour.h"
#include "dynamics/editor/BriscaEditorPanels.h"

namespace {

class MiniWindows : public LayoutTour::Tour {
protected:
    MiniWindows() : Tour("BriscaMini") {
        BriscaInstallEditorPanels();
        Make();
    }
};

TEST_F(MiniWindows, EveryWindowPassesTheLayoutCheck) {
    WalkEditor();
}

} // namespace
