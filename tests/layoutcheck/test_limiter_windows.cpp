// BriscaLimiter's windows under the layout check: the editor at its default size, with its groups
// collapsed and at its smallest size, and the windows its caption buttons open.

#include "LayoutTour.h"
#include "dynamics/editor/BriscaEditorPanels.h"
#include "editions/limiter/editor/BriscaLimiterPanels.h"

namespace {

class LimiterWindows : public LayoutTour::Tour {
protected:
    LimiterWindows() : Tour("BriscaLimiter") {
        BriscaInstallEditorPanels();
        Make();
    }
};

TEST_F(LimiterWindows, EveryWindowPassesTheLayoutCheck) {
    WalkEditor();
}

} // namespace
