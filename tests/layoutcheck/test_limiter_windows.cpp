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
    Open();
    Shot(editor, "editor");
    PressEveryButton({});
    // The multi-parameter boxes' menus and the bottom bar's tools.
    ClickButtons(editor, "Menu");
    SettingsWindow();
    Collapse(editor, true);
    Settle(editor);
    Shot(editor, "editor, groups collapsed");
    Collapse(editor, false);
    Smallest();
    Shot(editor, "editor, smallest");
    EXPECT_GT(opened, 0);
    Report();
}

} // namespace
