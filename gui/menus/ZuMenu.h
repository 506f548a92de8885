#pragma once

#include "gui/lists/ZuListBoxT.h"
#include "gui/menus/ZuMenuItem.h"

#include <cstdint>

extern template class ZuListBoxT<ZuMenuItem>;

// The event a menu sends to its forward target when it closes: code is the result (1 chosen,
// 2 cancelled), otherWindow the menu.
namespace ZuMenuEvent {
enum : int32_t { Closed = 21 };
} // namespace ZuMenuEvent

// A popup menu over menu items. Menus of one chain link through parentMenu and openSubmenu;
// a menu shown under a menu bar reports its closing to the bar (forwardTarget).
class ZuMenu : public ZuListBoxT<ZuMenuItem> {
public:
    enum Result : int32_t { None = 0, Chosen = 1, Cancelled = 2 };

    ZuMenu(ZuControl* parent, const ZuString& name);
    ~ZuMenu() override;

    // Convenience: appends a text-and-icon row.
    ZuMenuItem* AddMenuItem(const ZuString& text, int32_t icon, int32_t value);

    // Shows the menu at a screen point for owner; the forward target hears its closing.
    void PopupAt(int32_t x, int32_t y, ZuControl* owner, ZuControl* forward);
    // Opens the submenu of a row (an enabled row with a submenu) as this menu's open submenu.
    bool ShowSubmenu(int32_t index);
    // Hides this menu and every open submenu below it; the links of the hidden part go.
    void HideWithSubmenus();
    // Ends the whole chain from its root: chosenItem / chosenValue on the root, then the
    // forward target hears Closed.
    void Close(int32_t closeResult, ZuMenuItem* item);
    ZuMenu* GetRootMenu() noexcept;
    bool IsShown() const noexcept { return shown; }

    // Fields.
    ZuMenu* parentMenu = nullptr;
    ZuMenu* openSubmenu = nullptr;
    ZuControl* ownerControl = nullptr;
    ZuControl* forwardTarget = nullptr;
    ZuMenuItem* chosenItem = nullptr;
    int32_t chosenValue = -1;
    int32_t result = None;
    int32_t popupX = 0, popupY = 0;
    bool shown = false;
};
