#pragma once

#include "core/ZuEvent.h"
#include "core/ZuEventTarget.h"
#include "gui/widgets/value/ZuPopupChoice.h"

#include <cstdint>
#include <deque>
#include <vector>

class ZuControl;
class ZuMenu;

// Runs a menu for a control that offers a few choices: modal, in the menu's own window, at the
// pointer. Answers the chosen value, -1 when nothing was chosen or there is no window system.
int32_t ZuRunMenuAtPointer(ZuMenu& menu, ZuControl* owner);

// The popup choices of the value controls and the tab set shown as a ZuMenu: what
// ZuPopupChoice uses when no other backend is set. Show only posts the start, so the menu runs
// (modally) once the control that asked holds its choice; a choice withdrawn before or during
// the run hears nothing, and its running menu is cancelled.
class ZuMenuChoiceBackend final : public ZuPopupChoice::Backend, public ZuEventTarget {
public:
    static ZuMenuChoiceBackend& Get();

    void Show(ZuPopupChoice* choice) override;
    void Forget(ZuPopupChoice* choice) override;

private:
    ZuMenuChoiceBackend();
    void OnStart(ZuOnNotifyParams* params);

    struct Run {
        ZuPopupChoice* choice;
        ZuMenu* menu;
    };
    ZuEvent<ZuOnNotifyParams, ZuHandlerNoAdditionals> startEvent_;
    // Choices waiting for their start, oldest first; a withdrawn one is null.
    std::deque<ZuPopupChoice*> pending_;
    // Nested runs, innermost last.
    std::vector<Run> runs_;
};
