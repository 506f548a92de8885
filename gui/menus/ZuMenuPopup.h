#pragma once

#include "gui/widgets/value/ZuPopupChoice.h"

#include <cstdint>
#include <vector>

class ZuControl;
class ZuMenu;

// Runs a menu for a control that offers a few choices: modal, in the menu's own window, at the
// pointer. Answers the chosen value, -1 when nothing was chosen or there is no window system.
int32_t ZuRunMenuAtPointer(ZuMenu& menu, ZuControl* owner);

// The popup choices of the value controls and the tab set shown as a ZuMenu: what
// ZuPopupChoice uses when no other backend is set. The menu runs modally inside Show; a choice
// withdrawn meanwhile cancels it and hears nothing.
class ZuMenuChoiceBackend final : public ZuPopupChoice::Backend {
public:
    static ZuMenuChoiceBackend& Get();

    void Show(ZuPopupChoice* choice) override;
    void Forget(ZuPopupChoice* choice) override;

private:
    struct Run {
        ZuPopupChoice* choice;
        ZuMenu* menu;
    };
    // Nested runs, innermost last.
    std::vector<Run> runs_;
};
