#include "dialogs/ZuDropDownMenu.h"

void ZuOpenDropDownMenu(ZuMenu& menu, ZuControl* owner, int32_t x, int32_t y) {
    menu.PopupAt(x, y, owner, nullptr);
    menu.OpenWindow(owner);
    if (menu.GetFlag(ZuControlFlag::NativeWindow)) {
        menu.PerformLayout();
        menu.MoveWindowOnScreen(ZuPoint{x, y});
        menu.Show();
    }
}

int32_t ZuDropDownMenuChoice(const ZuMenu& menu) { return menu.chosenItem ? menu.chosenItem->value : menu.current; }
