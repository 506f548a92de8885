#include "gui/menus/ZuMenu.h"

#include "core/ZuEventProcessor.h"
#include "core/ZuScopedAccess.h"
#include "graphics/draw/ZuDrawer.h"
#include "graphics/images/ZuBitmap.h"
#include "gui/control/ZuControlTypes.h"
#include "gui/control/ZuStyle.h"
#include "gui/lists/ZuListBoxT.inl"
#include "gui/widgets/ZuContentMeasure.h"
#include "gui/windows/ZuWindowSystem.h"
#include "gui/windows/ZuWindows.h"

#include <algorithm>

template class ZuListBoxT<ZuMenuItem>;

namespace {

constexpr int32_t kEnter = 0x0D, kSpace = 0x20, kEscape = 0x1B, kLeft = 0x25, kRight = 0x27;

bool IsMenuKey(int32_t code) noexcept {
    return code == kEnter || code == kSpace || code == kEscape || code == kLeft || code == kRight;
}

int32_t ArrowWidth(ZuControl* control) {
    ZuStyle* s = control->GetStyle();
    ZuBitmap* arrow = s ? s->GetStdIcon(ZuMenu::kArrowIcon) : nullptr;
    return arrow ? arrow->GetWidth() : 0;
}

} // namespace

void ZuMenu::PlaceOnScreen(int32_t x, int32_t y) {
    // Pushed back into the work area of the monitor at the point, never flipped.
    if (ZuWindowSystem* ws = ZuGetWindowSystem()) {
        const ZuPoint at{x, y};
        const ZuRect work = ws->GetWorkArea(&at);
        const int32_t w = GetEffectiveWidth(), h = GetEffectiveHeight();
        if (x + w - 1 > work.x2) x = work.x2 - w + 1;
        x = std::max(x, work.x1);
        if (y + h - 1 > work.y2) y = work.y2 - h + 1;
        y = std::max(y, work.y1);
    }
    popupX = x;
    popupY = y;
}

ZuMenu::ZuMenu(ZuControl* parent, const ZuString& name) : ZuListBoxT<ZuMenuItem>(nullptr, name) {
    ownerControl = parent;
    SetListFlag(ZuListBoxFlag::SkipDisabled, true);
    SelectionEvent.Connect(this, &ZuMenu::OnSelectionChange);
    EnsureItemList();
    SetListFlag(ZuListBoxFlag::SelectOnMove, true);
    if (scrollBar) scrollBar->SetVisible(false);
    SetControlType(ZuControlType::Menu);
}

ZuMenu::~ZuMenu() {
    // A menu deleted while it is shown or linked into a chain (a parent rebuilding its items
    // while this submenu is open) must leave no pointer to itself behind.
    HideWithSubmenus();
    if (parentMenu && parentMenu->openSubmenu == this) parentMenu->openSubmenu = nullptr;
    parentMenu = nullptr;
    SelectionEvent.Disconnect(this);
}

ZuMenuItem* ZuMenu::AddMenuItem(const ZuString& text, int32_t icon, int32_t value) {
    auto* item = new ZuMenuItem(text, icon, value);
    AddItem(item);
    return item;
}

void ZuMenu::Activate() {
    for (ZuMenu* m = GetRootMenu(); m; m = m->openSubmenu) m->active = false;
    active = true;
}

void ZuMenu::PopupAt(int32_t x, int32_t y, ZuControl* owner, ZuControl* forward) {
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

void ZuMenu::ShowSubmenu(ZuMenu* submenu, int32_t index) {
    if (submenu == openSubmenu) return;
    if (ZuMenu* old = openSubmenu) {
        openSubmenu = nullptr;
        old->HideWithSubmenus();
        if (old->parentMenu == this) old->parentMenu = nullptr;
    }
    openSubmenu = submenu;
    if (!submenu) return;
    // Also linked elsewhere: the other chain lets go of it.
    if (submenu->parentMenu && submenu->parentMenu != this && submenu->parentMenu->openSubmenu == submenu)
        submenu->parentMenu->openSubmenu = nullptr;
    const ZuRect r = GetItemRect(index);
    submenu->PlaceOnScreen(popupX + GetEffectiveWidth(), popupY + r.y1);
    submenu->chosenItem = nullptr;
    submenu->openSubmenu = nullptr;
    submenu->parentMenu = this;
    // A submenu reports through its root: a target left from an earlier popup would hear a
    // second closing.
    submenu->forwardTarget = nullptr;
    submenu->ownerControl = ownerControl;
    submenu->shown = true;
    // The focus stays in the menu that opened it.
    Activate();
}

void ZuMenu::OpenSubmenuAt(int32_t index) {
    if (!IsValidIndex(index)) return;
    ZuMenuItem* item = GetItem(index);
    ShowSubmenu(item->IsEnabled() ? item->submenu : nullptr, index);
}

void ZuMenu::OnSelectionChange(ZuOnNotifyParams*) {
    if (shown) OpenSubmenuAt(current);
}

void ZuMenu::HideWithSubmenus() {
    if (ZuMenu* sub = openSubmenu) {
        openSubmenu = nullptr;
        sub->HideWithSubmenus();
        if (sub->parentMenu == this) sub->parentMenu = nullptr;
    }
    shown = false;
    active = false;
}

ZuMenu* ZuMenu::GetRootMenu() noexcept {
    ZuMenu* m = this;
    while (m->parentMenu) m = m->parentMenu;
    return m;
}

void ZuMenu::UpdateHasSubmenus() {
    bool any = false;
    for (int32_t i = 0; i < GetItemCount() && !any; ++i) any = GetItem(i)->submenu != nullptr;
    hasSubmenus = any;
}

void ZuMenu::SetColumnCount(int32_t n) {
    bool changed = false;
    {
        ZuScopedAccess access(WindowLock(), ZuSynchronizationObject::kExclusive);
        changed = n != columnCount;
        if (changed) columnCount = n;
    }
    if (changed && shown) Update();
}

void ZuMenu::ChooseCurrent() {
    if (!IsValidIndex(current)) return;
    ZuMenuItem* item = GetItem(current);
    if (item->submenu) {
        OpenSubmenuAt(current);
        return;
    }
    if (!item->IsEnabled()) return;
    ZuMenu* root = GetRootMenu();
    root->chosenItem = item;
    item->ChosenEvent.Post(&ZuEventProcessor::Global(), static_cast<ZuObject*>(item));
    root->chosenValue = item->value;
    root->Close(Chosen);
}

void ZuMenu::Cancel() {
    chosenValue = -1;
    GetRootMenu()->Close(Cancelled);
}

void ZuMenu::Close(int32_t closeResult) {
    ShowSubmenu(nullptr, 0);
    result = closeResult;
    ZuControl* target = forwardTarget;
    if (!target) {
        HideWithSubmenus();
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

void ZuMenu::OnFocusLost(ZuControl* newFocus) {
    ZuMenu* root = GetRootMenu();
    if (root->forwardTarget) return;
    for (ZuMenu* m = openSubmenu; m; m = m->openSubmenu)
        if (m == newFocus) return;
    for (ZuMenu* m = this; m; m = m->parentMenu)
        if (m == newFocus) return;
    Cancel();
}

bool ZuMenu::OnEvent(ZuSystemEvent& event) {
    if (event.kind == ZuSystemEvent::KeyPressed) {
        switch (event.code) {
        case kEnter:
        case kSpace: ChooseCurrent(); return true;
        case kEscape: Cancel(); return true;
        case kLeft:
            if (ZuMenu* parent = parentMenu) {
                parent->openSubmenu = nullptr;
                parentMenu = nullptr;
                HideWithSubmenus();
                parent->Activate();
            } else if (forwardTarget) {
                ZuSystemEvent copy = event;
                forwardTarget->OnEvent(copy);
            }
            return true;
        case kRight:
            if (IsValidIndex(current) && GetItem(current)->submenu) {
                OpenSubmenuAt(current);
                if (openSubmenu) openSubmenu->Activate();
            } else if (forwardTarget) {
                ZuSystemEvent copy = event;
                forwardTarget->OnEvent(copy);
            }
            return true;
        default: break;
        }
        return ZuListBoxT<ZuMenuItem>::OnEvent(event);
    }
    if (event.kind == ZuSystemEvent::KeyReleased && IsMenuKey(event.code)) return true;
    if (event.kind == ZuSystemEvent::Activation && !event.active) {
        if (result == None && shown) OnFocusLost(event.otherWindow);
        return true;
    }
    return ZuListBoxT<ZuMenuItem>::OnEvent(event);
}

void ZuMenu::OnItemClick(const ZuSystemEvent& event, int32_t index) {
    ZuListBoxT<ZuMenuItem>::OnItemClick(event, index);
    if (event.kind == ZuSystemEvent::LeftRelease) ChooseCurrent();
}

int32_t ZuMenu::GetCursor(int32_t x, int32_t y, ZuCursor*&) {
    return HitTest(x, y) >= 0 ? ZuStdCursor::Link : ZuStdCursor::No;
}

void ZuMenu::GetContentSize(int32_t& width, int32_t& height) {
    const ZuRect work = GetWorkArea(this);
    const int32_t W = std::max(1, work.x2 - work.x1 + 1), H = std::max(1, work.y2 - work.y1 + 1);
    int32_t minW = 0, minH = 0;
    ZuListBoxT<ZuMenuItem>::GetContentSize(minW, minH);
    UpdateHasSubmenus();
    int32_t extra = hasSubmenus ? ArrowWidth(this) + arrowSpacing : 0;
    ZuStyle* s = GetStyle();
    if (GetListFlag(ZuListBoxFlag::ItemChecks)) extra += (s ? s->GetStdSize(7) : 0) + 2 * itemPadding;
    const int32_t ih = GetListFlag(ZuListBoxFlag::DeviceItemHeight) || !s ? itemHeight : s->ScaleY(itemHeight);
    int32_t maxW = extra + 1, maxH = 1;
    {
        ZuListBoxDetail::MeasuringDrawer drawer(this);
        const int32_t n = GetItemCount();
        for (int32_t i = 0; i < n && drawer.Get(); ++i) {
            const ZuContent content = GetItem(i)->GetContent(this, 0);
            int32_t used = 0;
            const int32_t h = ZuContentMeasure::MeasureHeightForWidth(content, *drawer.Get(), W - extra, &used);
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

void ZuMenu::PaintItemContent(ZuDrawer* drawer, const ZuContent& content, const ZuRect& rect, uint8_t drawState,
                              int32_t index) {
    if (!drawer) return;
    int32_t right = rect.x2;
    if (hasSubmenus) {
        ZuBitmap* arrow = drawer->GetStdIcon(kArrowIcon);
        right = rect.x2 - arrowSpacing - (arrow ? arrow->GetWidth() : 0);
        if (arrow && IsValidIndex(index) && GetItem(index)->submenu) {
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
