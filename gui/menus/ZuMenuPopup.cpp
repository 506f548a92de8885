/*
 * Runs menus modally at the pointer and answers popup choices through them. Show queues a choice
 * and posts an event; OnStart takes the oldest, builds a temporary menu and closes the choice with
 * the result. Forget nulls withdrawn choices in both lists, which tells OnStart to leave them
 * alone.
 */
#include "gui/menus/ZuMenuPopup.h"

#include "core/ZuEventProcessor.h"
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

ZuMenuChoiceBackend::ZuMenuChoiceBackend() { startEvent_.Connect(this, &ZuMenuChoiceBackend::OnStart); }

ZuMenuChoiceBackend& ZuMenuChoiceBackend::Get() {
    // Never destroyed: a start may still be queued on the process-wide processor at exit.
    static ZuMenuChoiceBackend* backend = new ZuMenuChoiceBackend();
    return *backend;
}

void ZuMenuChoiceBackend::Show(ZuPopupChoice* choice) {
    // Without a window system the choice stays open, as it did before there were menus.
    if (!choice || !ZuGetWindowSystem()) return;
    pending_.push_back(choice);
    // Each queued entry pairs with one posted event, so a failed post takes its entry back.
    if (!startEvent_.Post(&ZuEventProcessor::Global(), nullptr)) pending_.pop_back();
}

void ZuMenuChoiceBackend::OnStart(ZuOnNotifyParams*) {
    if (pending_.empty()) return;
    ZuPopupChoice* choice = pending_.front();
    // Removed before the modal run, so a start delivered during it finds the next choice in front.
    pending_.pop_front();
    if (!choice) return;
    ZuMenu menu(nullptr, choice->Name().IsEmpty() ? ZuString("Menu") : choice->Name());
    for (const ZuPopupChoice::Item& item : choice->Items()) menu.AddItem(new ZuMenuItem(item.content, item.value));
    runs_.push_back({choice, &menu});
    // Looks the run up by menu, because Forget may have nulled its choice meanwhile; null then
    // means nobody is left to answer.
    auto take = [&]() -> ZuPopupChoice* {
        for (auto it = runs_.begin(); it != runs_.end(); ++it) {
            if (it->menu != &menu) continue;
            ZuPopupChoice* still = it->choice;
            runs_.erase(it);
            return still;
        }
        return nullptr;
    };
    int32_t chosen = -1;
    try {
        chosen = ZuRunMenuAtPointer(menu, choice->Owner());
    } catch (...) {
        // The run points at the local menu, so it must go before unwinding destroys that menu.
        take();
        throw;
    }
    if (ZuPopupChoice* still = take()) still->Close(chosen);
}

void ZuMenuChoiceBackend::Forget(ZuPopupChoice* choice) {
    // Nulled rather than erased, which keeps entries and posted starts in step.
    for (ZuPopupChoice*& p : pending_)
        if (p == choice) p = nullptr;
    for (Run& r : runs_) {
        if (r.choice != choice) continue;
        r.choice = nullptr;
        // A choice withdrawn while its menu runs ends the run unanswered.
        if (r.menu->IsShown()) r.menu->Cancel();
    }
}
