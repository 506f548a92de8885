#pragma once

#include "gui/menus/ZuMenu.h"
#include "gui/menus/ZuMenuT.h"

#include "core/ZuEventProcessor.h"
#include "core/ZuScopedAccess.h"
#include "graphics/draw/ZuDrawer.h"
#include "graphics/images/ZuBitmap.h"
#include "io/xml/ZuXMLItem.h"
#include "gui/control/ZuControlTypes.h"
#include "gui/control/ZuStyle.h"
#include "gui/lists/ZuListBoxT.inl"
#include "gui/widgets/ZuContentMeasure.h"
#include "gui/windows/ZuWindowSystem.h"
#include "gui/windows/ZuWindows.h"

#include <algorithm>

namespace ZuMenuDetail {

constexpr int32_t kEnter = 0x0D, kSpace = 0x20, kEscape = 0x1B, kLeft = 0x25, kRight = 0x27;

inline bool IsMenuKey(int32_t code) noexcept {
    return code == kEnter || code == kSpace || code == kEscape || code == kLeft || code == kRight;
}

inline int32_t ArrowWidth(ZuControl* control) {
    ZuStyle* s = control->GetStyle();
    ZuBitmap* arrow = s ? s->GetStdIcon(1) : nullptr;
    return arrow ? arrow->GetWidth() : 0;
}

} // namespace ZuMenuDetail

template <typename T>
void ZuMenuT<T>::PlaceOnScreen(int32_t x, int32_t y) {
    // Pushed back into the work area of the monitor at the point, never flipped.
    if (ZuWindowSystem* ws = ZuGetWindowSystem()) {
        const ZuPoint at{x, y};
        const ZuRect work = ws->GetWorkArea(&at);
        const int32_t w = this->GetEffectiveWidth(), h = this->GetEffectiveHeight();
        if (x + w - 1 > work.x2) x = work.x2 - w + 1;
        x = std::max(x, work.x1);
        if (y + h - 1 > work.y2) y = work.y2 - h + 1;
        y = std::max(y, work.y1);
    }
    popupX = x;
    popupY = y;
}

template <typename T>
ZuMenuT<T>::ZuMenuT(ZuControl* parent, const ZuString& name) : List(nullptr, name) {
    ownerControl = parent;
    SetListFlag(ZuListBoxFlag::SkipDisabled, true);
    SelectionEvent.Connect(this, &ZuMenuT::OnSelectionChange);
    this->EnsureItemList();
    SetListFlag(ZuListBoxFlag::SelectOnMove, true);
    if (scrollBar) scrollBar->SetVisible(false);
    this->SetControlType(ZuControlType::Menu);
    // Its window opens as a menu, and the mouse reaches it while another menu of the chain
    // has the focus.
    this->SetFlag(ZuControlFlag::PopupMenu, true);
    this->SetFlag(ZuControlFlag::MouseWhileInactive, true);
}

template <typename T>
ZuMenuT<T>::~ZuMenuT() {
    // A menu deleted while it is shown or linked into a chain (a parent rebuilding its items
    // while this submenu is open) must leave no pointer to itself behind.
    HideWithSubmenus();
    if (parentMenu && parentMenu->openSubmenu == this) parentMenu->openSubmenu = nullptr;
    parentMenu = nullptr;
    SelectionEvent.Disconnect(this);
}

template <typename T>
T* ZuMenuT<T>::AddMenuItem(const ZuString& text, int32_t icon, int32_t value) {
    auto* item = new T(text, icon, value);
    this->AddItem(item);
    return item;
}

template <typename T>
void ZuMenuT<T>::Activate() {
    for (ZuMenuT* m = GetRootMenu(); m; m = m->openSubmenu) m->active = false;
    active = true;
}

template <typename T>
void ZuMenuT<T>::FocusInChain() {
    Activate();
    if (this->GetFlag(ZuControlFlag::NativeWindow)) this->ZuControl::Activate();
}

template <typename T>
void ZuMenuT<T>::Prepare(int32_t x, int32_t y, ZuControl* owner, ZuControl* forward) {
    PlaceOnScreen(x, y);
    ownerControl = owner;
    forwardTarget = forward;
    chosenItem = nullptr;
    chosenValue = -1;
    parentMenu = nullptr;
    result = None;
    shown = true;
    Activate();
}

template <typename T>
void ZuMenuT<T>::PopupAt(int32_t x, int32_t y, ZuControl* owner, ZuControl* forward) {
    Prepare(x, y, owner, forward);
    // For a control in a window, the menu opens in a window of its own and takes the focus.
    if (!owner || !owner->root->GetFlag(ZuControlFlag::NativeWindow)) return;
    OpenWindow(owner);
    if (!this->GetFlag(ZuControlFlag::NativeWindow)) return;
    this->PerformLayout();
    this->MoveWindowOnScreen(ZuPoint{x, y});
    this->Show();
    FocusInChain();
    this->UpdateWindow();
}

template <typename T>
void ZuMenuT<T>::PopupAtControl(ZuControl* anchor, ZuControl* owner, ZuControl* forward) {
    ZuPoint below{0, 0};
    if (anchor) below.y = anchor->GetEffectiveHeight();
    PopupAtControl(anchor, below, owner, forward);
}

template <typename T>
void ZuMenuT<T>::PopupAtControl(ZuControl* anchor, ZuPoint point, ZuControl* owner, ZuControl* forward) {
    const ZuPoint at = anchor ? anchor->ToScreen(point) : point;
    PopupAt(at.x, at.y, owner, forward);
}

template <typename T>
void ZuMenuT<T>::OpenWindow(ZuControl* owner) {
    if (this->GetFlag(ZuControlFlag::NativeWindow) || !this->IsRoot()) return;
    ZuWindowSystem* ws = ZuGetWindowSystem();
    if (!ws) return;
    if (!this->lock) this->lock = new ZuERWLock();
    if (owner && owner->root->style) this->SetStyle(owner->root->style);
    int32_t w = 1, h = 1;
    GetContentSize(w, h);
    this->sizex = std::max(1, w);
    this->sizey = std::max(1, h);
    {
        ZuScopedAccess access(this->WindowLock(), ZuSynchronizationObject::kExclusive);
        this->SetFlag(ZuControlFlag::TabStop, false);
        this->SetFlag(ZuControlFlag::Movable, false);
        this->SetFlag(ZuControlFlag::ResizableX, false);
        this->SetFlag(ZuControlFlag::ResizableY, false);
        this->SetFlag(ZuControlFlag::CloseOnDeactivation, true);
        // Placed at its popup point, never centred, and no state file of its own.
        this->SetFlag(ZuControlFlag::MoveToScreenCentre, false);
        this->SetFlag(ZuControlFlag::AutoSaveState, false);
        ws->CreateNativeWindow(this, this->name, false, ZuPoint{popupX, popupY}, this->sizex, this->sizey);
        this->SetFlag(ZuControlFlag::NativeWindow, true);
        this->owner = nullptr;
        this->SetOwner(owner ? owner->root : nullptr);
    }
    if (ZuWindows* windows = ZuWindows::Get()) windows->AddWindow(this);
    this->RegisterWindowHandler();
}

template <typename T>
int32_t ZuMenuT<T>::ShowModalAt(int32_t x, int32_t y, ZuControl* owner) {
    Prepare(x, y, owner, nullptr);
    OpenWindow(owner);
    if (this->GetFlag(ZuControlFlag::NativeWindow)) {
        // Laid out first: the window's final size decides how far it is pushed back.
        this->PerformLayout();
        this->MoveWindowOnScreen(ZuPoint{x, y});
        this->ShowModal(owner);
    }
    HideWithSubmenus();
    return ModalAnswer();
}

template <typename T>
void ZuMenuT<T>::SetOpenSubmenu(ZuMenuT* submenu, int32_t index) {
    if (submenu == openSubmenu) return;
    if (ZuMenuT* old = openSubmenu) {
        openSubmenu = nullptr;
        old->HideWithSubmenus();
        if (old->parentMenu == this) old->parentMenu = nullptr;
    }
    openSubmenu = submenu;
    if (!submenu) return;
    // Also linked elsewhere: the other chain lets go of it.
    if (submenu->parentMenu && submenu->parentMenu != this && submenu->parentMenu->openSubmenu == submenu)
        submenu->parentMenu->openSubmenu = nullptr;
    const ZuRect r = this->GetItemRect(index);
    submenu->PlaceOnScreen(popupX + this->GetEffectiveWidth(), popupY + r.y1);
    submenu->chosenItem = nullptr;
    submenu->openSubmenu = nullptr;
    submenu->parentMenu = this;
    // A submenu reports through its root: a target left from an earlier popup would hear a
    // second closing.
    submenu->forwardTarget = nullptr;
    submenu->ownerControl = ownerControl;
    submenu->shown = true;
    // A chain in windows: the submenu's window is owned by this one, so that clicks in it
    // stay within the chain.
    if (this->GetFlag(ZuControlFlag::NativeWindow)) {
        submenu->OpenWindow(this);
        if (submenu->GetFlag(ZuControlFlag::NativeWindow)) {
            submenu->PerformLayout();
            submenu->MoveWindowOnScreen(ZuPoint{submenu->popupX, submenu->popupY});
            submenu->Show();
        }
    }
    // The focus stays in the menu that opened it.
    Activate();
}

template <typename T>
void ZuMenuT<T>::OpenSubmenuAt(int32_t index) {
    if (!IsValidIndexLocked(index)) return;
    T* item = GetItem(index);
    SetOpenSubmenu(item->IsEnabled() ? SubmenuOf(item) : nullptr, index);
}

template <typename T>
void ZuMenuT<T>::OnSelectionChange(ZuOnNotifyParams*) {
    if (shown) OpenSubmenuAt(current);
}

template <typename T>
void ZuMenuT<T>::HideWithSubmenus() {
    if (ZuMenuT* sub = openSubmenu) {
        openSubmenu = nullptr;
        sub->HideWithSubmenus();
        if (sub->parentMenu == this) sub->parentMenu = nullptr;
    }
    shown = false;
    active = false;
    // A modal root's window is hidden by the end of its run.
    if (this->GetFlag(ZuControlFlag::NativeWindow) && !this->GetFlag(ZuControlFlag::Modal)) {
        this->Hide();
        // Or the parent's next showing would show it again.
        this->SetFlag(ZuControlFlag::Shown, false);
    }
}

template <typename T>
ZuMenuT<T>* ZuMenuT<T>::GetRootMenu() noexcept {
    ZuMenuT* m = this;
    while (m->parentMenu) m = m->parentMenu;
    return m;
}

template <typename T>
void ZuMenuT<T>::UpdateHasSubmenus() {
    bool any = false;
    for (int32_t i = 0; i < GetItemCount() && !any; ++i) any = SubmenuOf(GetItem(i)) != nullptr;
    hasSubmenus = any;
}

template <typename T>
void ZuMenuT<T>::SetColumnCount(int32_t n) {
    bool changed = false;
    {
        ZuScopedAccess access(this->WindowLock(), ZuSynchronizationObject::kExclusive);
        changed = n != columnCount;
        if (changed) columnCount = n;
    }
    if (changed && shown) this->Update();
}

template <typename T>
void ZuMenuT<T>::ChooseCurrent() {
    if (!IsValidIndexLocked(current)) return;
    T* item = GetItem(current);
    if (SubmenuOf(item)) {
        OpenSubmenuAt(current);
        return;
    }
    if (!item->IsEnabled()) return;
    ZuMenuT* root = GetRootMenu();
    root->chosenItem = item;
    item->ChosenEvent.Post(&ZuEventProcessor::Global(), static_cast<ZuObject*>(item));
    root->chosenValue = item->value;
    root->Close(Chosen);
}

template <typename T>
void ZuMenuT<T>::Cancel() {
    chosenValue = -1;
    GetRootMenu()->Close(Cancelled);
}

template <typename T>
void ZuMenuT<T>::Close(int32_t closeResult) {
    SetOpenSubmenu(nullptr, 0);
    result = closeResult;
    ZuControl* target = forwardTarget;
    if (!target) {
        HideWithSubmenus();
        // A modal run of the menu's own window ends here.
        if (this->IsRoot() && this->GetFlag(ZuControlFlag::Modal)) this->CloseWithResult(ModalAnswer());
        return;
    }
    ZuSystemEvent event;
    event.kind = ZuMenuEvent::Closed;
    event.code = closeResult;
    event.otherWindow = this;
    // The target hides the menu.
    target->OnEvent(event);
    HideWithSubmenus();
}

template <typename T>
void ZuMenuT<T>::CheckFocus(ZuControl* newFocus) {
    ZuMenuT* root = GetRootMenu();
    if (root->forwardTarget) return;
    for (ZuMenuT* m = openSubmenu; m; m = m->openSubmenu)
        if (m == newFocus) return;
    for (ZuMenuT* m = this; m; m = m->parentMenu)
        if (m == newFocus) return;
    Cancel();
}

template <typename T>
bool ZuMenuT<T>::OnEvent(ZuSystemEvent& event) {
    if (event.kind == ZuSystemEvent::KeyPressed) {
        switch (event.code) {
        case ZuMenuDetail::kEnter:
        case ZuMenuDetail::kSpace: ChooseCurrent(); return true;
        case ZuMenuDetail::kEscape: Cancel(); return true;
        case ZuMenuDetail::kLeft:
            if (ZuMenuT* parent = parentMenu) {
                parent->openSubmenu = nullptr;
                parentMenu = nullptr;
                HideWithSubmenus();
                parent->FocusInChain();
            } else if (forwardTarget) {
                ZuSystemEvent copy = event;
                forwardTarget->OnEvent(copy);
            }
            return true;
        case ZuMenuDetail::kRight:
            if (IsValidIndexLocked(current) && SubmenuOf(GetItem(current))) {
                OpenSubmenuAt(current);
                if (openSubmenu) openSubmenu->FocusInChain();
            } else if (forwardTarget) {
                ZuSystemEvent copy = event;
                forwardTarget->OnEvent(copy);
            }
            return true;
        default: break;
        }
        return List::OnEvent(event);
    }
    if (event.kind == ZuSystemEvent::KeyReleased && ZuMenuDetail::IsMenuKey(event.code)) return true;
    if (event.kind == ZuSystemEvent::Activation && !event.active) {
        if (result == None && shown) CheckFocus(event.otherWindow);
        return true;
    }
    // The window took the focus (a click or a move into it): it is the chain's active menu.
    if (event.kind == ZuSystemEvent::Activation && event.active && shown) Activate();
    return List::OnEvent(event);
}

template <typename T>
void ZuMenuT<T>::OnItemClick(const ZuSystemEvent& event, int32_t index) {
    List::OnItemClick(event, index);
    if (event.kind == ZuSystemEvent::LeftRelease) ChooseCurrent();
}

template <typename T>
int32_t ZuMenuT<T>::GetCursor(int32_t x, int32_t y, ZuCursor*&) {
    return this->HitTest(x, y) >= 0 ? ZuStdCursor::Link : ZuStdCursor::No;
}

template <typename T>
void ZuMenuT<T>::GetContentSize(int32_t& width, int32_t& height) {
    const ZuRect work = ZuControl::GetWorkArea(this);
    const int32_t W = std::max(1, work.x2 - work.x1 + 1), H = std::max(1, work.y2 - work.y1 + 1);
    int32_t minW = 0, minH = 0;
    List::GetContentSize(minW, minH);
    UpdateHasSubmenus();
    int32_t extra = hasSubmenus ? ZuMenuDetail::ArrowWidth(this) + arrowSpacing : 0;
    ZuStyle* s = this->GetStyle();
    if (GetListFlag(ZuListBoxFlag::ItemChecks)) extra += (s ? s->GetStdSize(7) : 0) + 2 * itemPadding;
    const int32_t ih = GetListFlag(ZuListBoxFlag::DeviceItemHeight) || !s ? itemHeight : s->ScaleY(itemHeight);
    int32_t maxW = extra + 1, maxH = 1;
    {
        ZuListBoxDetail::MeasuringDrawer drawer(this);
        const int32_t n = GetItemCount();
        for (int32_t i = 0; i < n && drawer.Get(); ++i) {
            const ZuContent content = GetItem(i)->GetContent(this, 0);
            int32_t used = 0;
            const int32_t h = ZuContentMeasure::MeasureWidthLimited(content, *drawer.Get(), W - extra, &used);
            maxW = std::max(maxW, used + extra);
            maxH = std::max(maxH, h);
        }
    }
    maxW += 4;
    const int32_t rh = std::max(maxH + 2, ih);
    itemHeight = rh;
    SetListFlag(ZuListBoxFlag::DeviceItemHeight, true);
    const int32_t n = GetItemCount();
    const int32_t perColumn = std::max(1, H / rh);
    int32_t columns = std::max((n + perColumn - 1) / perColumn, columnCount);
    columns = std::max(1, std::min(columns, W / maxW));
    const int32_t rows = (n + columns - 1) / columns;
    SetColumnCount(columns);
    width = std::max({width, minW, columns * maxW});
    height = std::max({height, minH, rows * rh});
}

template <typename T>
void ZuMenuT<T>::PaintItemContent(ZuDrawer* drawer, const ZuContent& content, const ZuRect& rect, uint8_t drawState,
                              int32_t index) {
    if (!drawer) return;
    int32_t right = rect.x2;
    if (hasSubmenus) {
        ZuBitmap* arrow = drawer->GetStdIcon(kArrowIcon);
        right = rect.x2 - arrowSpacing - (arrow ? arrow->GetWidth() : 0);
        if (arrow && IsValidIndexLocked(index) && SubmenuOf(GetItem(index))) {
            const ZuRect a(right + 1, rect.y1, rect.x2, rect.y2);
            ZuContentPainter::DrawImage(*drawer, a, *arrow, 0, 255, ZuColorOp::Alphablend);
        }
    }
    uint8_t saved = 0;
    drawer->GetState(saved);
    drawer->SetState(drawState);
    try {
        ZuContentPainter::Paint(content, *drawer, ZuRect(rect.x1 + 2, rect.y1, right - 2, rect.y2));
    } catch (...) {
        drawer->SetState(saved);
        throw;
    }
    drawer->SetState(saved);
}

template <typename T>
ZuMenuT<T>* ZuMenuT<T>::SubmenuOf(const T* item) {
    ZuControl* sub = item ? item->submenu : nullptr;
    return sub ? dynamic_cast<ZuMenuT*>(sub) : nullptr;
}

template <typename T>
void ZuMenuT<T>::GetHelp(ZuXMLItem* help) {
    ZuControl::GetHelp(help);
    if (!help) return;
    ZuScopedAccess access(this->WindowLock(), ZuSynchronizationObject::kShared);
    if (!IsValidIndexLocked(current)) return;
    const T* item = GetItem(current);
    if (item && !item->help.IsEmpty()) help->SetAttribute(ZuString("info"), item->help);
}

template <typename T>
void ZuMenuT<T>::LoadState(ZuXMLItem* state) {
    // Menu rows have no identifier: only the window's own state is kept.
    ZuControl::LoadState(state);
    this->ClearItemStates();
}
