#include "gui/menus/ZuMenu.h"

#include "gui/control/ZuControlTypes.h"
#include "gui/lists/ZuListBoxT.inl"

template class ZuListBoxT<ZuMenuItem>;

ZuMenu::ZuMenu(ZuControl* parent, const ZuString& name) : ZuListBoxT<ZuMenuItem>(parent, name) {
    SetListFlag(ZuListBoxFlag::SkipDisabled, true);
}

ZuMenu::~ZuMenu() {
    // A menu deleted while it is shown or linked into a chain (a parent rebuilding its items
    // while this submenu is open) must leave no pointer to itself behind.
    HideWithSubmenus();
    if (parentMenu && parentMenu->openSubmenu == this) parentMenu->openSubmenu = nullptr;
    parentMenu = nullptr;
}

ZuMenuItem* ZuMenu::AddMenuItem(const ZuString& text, int32_t icon, int32_t value) {
    auto* item = new ZuMenuItem(text, icon, value);
    AddItem(item);
    return item;
}

void ZuMenu::PopupAt(int32_t x, int32_t y, ZuControl* owner, ZuControl* forward) {
    HideWithSubmenus();
    popupX = x;
    popupY = y;
    ownerControl = owner;
    forwardTarget = forward;
    chosenItem = nullptr;
    chosenValue = -1;
    result = None;
    shown = true;
}

bool ZuMenu::ShowSubmenu(int32_t index) {
    if (!IsValidIndex(index)) return false;
    ZuMenuItem* item = GetItem(index);
    ZuMenu* sub = item->submenu;
    if (!sub || !item->IsEnabled()) return false;
    if (openSubmenu == sub && sub->shown) return true;
    if (openSubmenu) openSubmenu->HideWithSubmenus();
    if (sub->parentMenu && sub->parentMenu != this && sub->parentMenu->openSubmenu == sub)
        sub->parentMenu->openSubmenu = nullptr;
    sub->PopupAt(popupX, popupY, ownerControl, nullptr);
    // A submenu reports through its root: a target left from an earlier popup would hear a
    // second closing.
    sub->forwardTarget = nullptr;
    sub->parentMenu = this;
    openSubmenu = sub;
    return true;
}

void ZuMenu::HideWithSubmenus() {
    if (ZuMenu* sub = openSubmenu) {
        openSubmenu = nullptr;
        sub->HideWithSubmenus();
        if (sub->parentMenu == this) sub->parentMenu = nullptr;
    }
    shown = false;
}

ZuMenu* ZuMenu::GetRootMenu() noexcept {
    ZuMenu* m = this;
    while (m->parentMenu) m = m->parentMenu;
    return m;
}

void ZuMenu::Close(int32_t closeResult, ZuMenuItem* item) {
    ZuMenu* root = GetRootMenu();
    root->result = closeResult;
    root->chosenItem = closeResult == Chosen ? item : nullptr;
    root->chosenValue = root->chosenItem ? root->chosenItem->value : -1;
    ZuControl* target = root->forwardTarget;
    root->HideWithSubmenus();
    if (!target) return;
    ZuSystemEvent event;
    event.kind = ZuMenuEvent::Closed;
    event.code = closeResult;
    event.otherWindow = root;
    target->OnEvent(event);
}
