#include "gui/menus/ZuMenuPopup.h"

#include "gui/menus/ZuMenu.h"
#include "gui/windows/ZuWindowSystem.h"
#include "gui/windows/ZuWindows.h"

#include <algorithm>

int32_t ZuRunMenuAtPointer(ZuMenu& menu, ZuControl* owner) {
    ZuWindowSystem* ws = ZuGetWindowSystem();
    if (!ws || menu.GetItemCount() == 0) return -1;
    const ZuPoint at = ws->GetScreenCursorPos();
    return menu.ShowModalAt(at.x, at.y, owner) == ZuMenu::Chosen ? menu.chosenValue : -1;
}

ZuMenuChoiceBackend& ZuMenuChoiceBackend::Get() {
    static ZuMenuChoiceBackend backend;
    return backend;
}

void ZuMenuChoiceBackend::Show(ZuPopupChoice* choice) {
    // Without a window system the choice stays open, as it did before there were menus.
    if (!choice || !ZuGetWindowSystem()) return;
    ZuMenu menu(nullptr, choice->Name().IsEmpty() ? ZuString("Menu") : choice->Name());
    for (const ZuPopupChoice::Item& item : choice->Items()) menu.AddItem(new ZuMenuItem(item.content, item.value));
    runs_.push_back({choice, &menu});
    int32_t chosen = -1;
    try {
        chosen = ZuRunMenuAtPointer(menu, choice->Owner());
    } catch (...) {
        runs_.erase(std::remove_if(runs_.begin(), runs_.end(), [&](const Run& r) { return r.menu == &menu; }),
                    runs_.end());
        throw;
    }
    ZuPopupChoice* still = nullptr;
    for (auto it = runs_.begin(); it != runs_.end(); ++it) {
        if (it->menu != &menu) continue;
        still = it->choice;
        runs_.erase(it);
        break;
    }
    if (still) still->Close(chosen);
}

void ZuMenuChoiceBackend::Forget(ZuPopupChoice* choice) {
    for (Run& r : runs_) {
        if (r.choice != choice) continue;
        r.choice = nullptr;
        // A choice withdrawn while its menu runs ends the run unanswered.
        if (r.menu->IsShown()) r.menu->Cancel();
    }
}
