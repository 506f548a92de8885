#include "gui/menus/ZuMenuBar.h"

#include "core/ZuEventProcessor.h"
#include "core/ZuScopedAccess.h"
#include "graphics/draw/ZuDrawer.h"
#include "gui/control/ZuControlTypes.h"
#include "gui/control/ZuStyle.h"
#include "gui/widgets/ZuContentMeasure.h"
#include "gui/widgets/ZuContentXml.h"
#include "gui/widgets/ZuMeasuringDrawer.h"
#include "io/xml/ZuXMLItem.h"

#include <algorithm>

namespace {

constexpr uint32_t R = ZuSynchronizationObject::kShared;
constexpr uint32_t W = ZuSynchronizationObject::kExclusive;
constexpr int32_t kEnterKey = 0x0D;
constexpr int32_t kLeftKey = 0x25;
constexpr int32_t kRightKey = 0x27;

bool Inside(const ZuRect& r, int32_t x, int32_t y) noexcept { return x >= r.x1 && x <= r.x2 && y >= r.y1 && y <= r.y2; }

} // namespace

// --- Entries ----------------------------------------------------------------------------------

template <typename M>
ZuMenuBarT<M>::Item::Item(const ZuContent& title, M* entryMenu, bool ownsMenu, bool enabled)
    : content(title), menu(entryMenu),
      flags(static_cast<uint8_t>((ownsMenu ? OwnsMenu : 0) | (enabled ? Enabled : 0))) {
    attachment.mode = 1;
    if (menu) {
        corrector_ = new ItemCorrector(this);
        menu->attachments.Set(kCorrectorTag, ZuOwnedObject::Owned, corrector_);
    }
}

template <typename M>
ZuMenuBarT<M>::Item::~Item() {
    if (menu) {
        // Disarmed first: whatever happens to the menu later writes nothing into this entry.
        corrector_->entry = nullptr;
        if (flags & OwnsMenu) {
            M* owned = menu;
            menu = nullptr;
            delete owned;
        } else if (menu->attachments.Find(kCorrectorTag) == corrector_) {
            menu->attachments.Clear(kCorrectorTag);
        }
    }
    menu = nullptr;
    corrector_ = nullptr;
    attachment.Drop();
}

// --- Bar -----------------------------------------------------------------------------------------

template <typename M>
ZuMenuBarT<M>::ZuMenuBarT(ZuControl* parent, const ZuString& name) : ZuControl(parent, name) {
    SetControlType(ZuControlType::MenuBar);
    layoutRatioY = 0;
    SetFlag(ZuControlFlag::ShowsHighlight, true);
    ApplyDefaultSize();
}

template <typename M>
ZuMenuBarT<M>::~ZuMenuBarT() {
    MenuEvent.CancelPending();
    // A menu that outlives the bar must not report to it any more.
    for (Item* entry : entries)
        if (entry->menu && entry->menu->forwardTarget == this) {
            entry->menu->HideWithSubmenus();
            entry->menu->forwardTarget = nullptr;
        }
    for (Item* entry : entries) delete entry;
    entries.RemoveAll();
}

template <typename M>
int32_t ZuMenuBarT<M>::Metric(int32_t index) const {
    ZuStyle* style = GetStyle();
    return style ? style->GetStdSize(index) : 0;
}

template <typename M>
typename ZuMenuBarT<M>::Item* ZuMenuBarT<M>::AddEntry(const ZuContent& title, M* entryMenu, bool ownsMenu,
                                                      bool enabled) {
    auto* entry = new Item(title, entryMenu, ownsMenu, enabled);
    ZuScopedAccess access(WindowLock(), W);
    try {
        entries.Append(entry);
    } catch (...) {
        delete entry;
        throw;
    }
    return entry;
}

template <typename M>
ZuRect ZuMenuBarT<M>::GetClientRect() {
    ZuScopedAccess access(WindowLock(), R);
    return clientRect;
}

template <typename M>
ZuRect ZuMenuBarT<M>::GetEntryRect(int32_t index) {
    ZuScopedAccess access(WindowLock(), R);
    const ZuRect c = clientRect;
    if (entries.Count() == 0 || !ValidEntry(index)) return c;
    const int32_t L = Metric(kLeftSize), Rt = Metric(kRightSize), O = Metric(kOverlapSize);
    int32_t x = c.x1;
    for (int32_t i = 0; i < index; ++i) x += Rt + L + entries[i]->width - O;
    return ZuRect(x, c.y1, x + entries[index]->width + Rt + L - 1, c.y2);
}

template <typename M>
ZuRect ZuMenuBarT<M>::GetEntryContentRect(const ZuRect& r) {
    return ZuRect(r.x1 + Metric(kLeftSize), r.y1, r.x2 - Metric(kRightSize), r.y2);
}

template <typename M>
int32_t ZuMenuBarT<M>::EntryAt(int32_t x, int32_t y) {
    ZuScopedAccess access(WindowLock(), R);
    for (int32_t i = 0; i < entries.Count(); ++i)
        if (Inside(GetEntryRect(i), x, y)) return i;
    return -1;
}

template <typename M>
void ZuMenuBarT<M>::MeasureEntries(int32_t h) {
    ZuScopedAccess access(WindowLock(), W);
    ZuMeasuringDrawer m(this);
    for (Item* entry : entries) {
        entry->content.MakePrivate().alignment = 0;
        int32_t w = 0, eh = 0;
        if (m.Get()) ZuContentMeasure::MeasureSize(entry->content, *m.Get(), w, eh);
        if (m.Get() && eh < h && ZuContentMeasure::CanWrap(entry->content)) {
            w = std::max(w, ZuContentMeasure::MeasureHeight(entry->content, *m.Get(), h));
            eh = h;
        }
        entry->width = w;
        entry->height = eh;
    }
}

template <typename M>
void ZuMenuBarT<M>::GetContentSize(int32_t& width, int32_t& height) {
    const int32_t n = entries.Count();
    if (n == 0) {
        width = height = 0;
        return;
    }
    MeasureEntries(height);
    ZuScopedAccess access(WindowLock(), R);
    const int32_t L = Metric(kLeftSize), Rt = Metric(kRightSize), O = Metric(kOverlapSize);
    int32_t w = 0, h = 0;
    for (Item* entry : entries) {
        w += Rt + entry->width + L;
        h = std::max(h, entry->height);
    }
    width = w - O * (n - 1);
    height = h;
}

template <typename M>
void ZuMenuBarT<M>::UpdatePlacement() {
    ZuControl::UpdatePlacement();
    MeasureEntries(clientRect.y2 - clientRect.y1 + 1);
}

template <typename M>
void ZuMenuBarT<M>::SetHotEntry(int32_t index) {
    bool changed = false;
    {
        ZuScopedAccess access(WindowLock(), W);
        if ((index != hotEntry || !tracking) && ValidEntry(hotEntry)) {
            Item* hot = entries[hotEntry];
            if (hot->IsEnabled() && hot->menu) {
                hot->menu->HideWithSubmenus();
                SetFlag(ZuControlFlag::HoldsOpenPopup, false);
            }
        }
        if (index != hotEntry) {
            hotEntry = index;
            changed = true;
        }
    }
    if (changed) {
        Invalidate();
        PostChange();
    }
    OpenEntryMenu(index);
}

template <typename M>
void ZuMenuBarT<M>::OpenEntryMenu(int32_t index) {
    M* menu = nullptr;
    ZuRect r;
    {
        ZuScopedAccess access(WindowLock(), R);
        if (!tracking || !ValidEntry(index)) return;
        Item* entry = entries[index];
        if (!entry->IsEnabled() || !entry->menu) return;
        menu = entry->menu;
        r = GetEntryRect(index);
    }
    {
        // While its menu is open (and has the focus), the mouse still reaches the bar.
        ZuScopedAccess access(WindowLock(), W);
        SetFlag(ZuControlFlag::HoldsOpenPopup, true);
    }
    menu->PopupAtControl(this, ZuPoint{r.x1, GetEffectiveHeight()}, this, this);
}

template <typename M>
void ZuMenuBarT<M>::PostMenu(ZuObject* menu, ZuObject* item) {
    MenuEvent.Post(&ZuEventProcessor::Global(), static_cast<ZuObject*>(this), reinterpret_cast<intptr_t>(menu),
                   reinterpret_cast<intptr_t>(item));
}

template <typename M>
bool ZuMenuBarT<M>::OnEvent(ZuSystemEvent& event) {
    switch (event.kind) {
    case ZuSystemEvent::LeftPress:
    case ZuSystemEvent::Move: {
        const int32_t x = event.x - windowOriginX;
        int32_t y = 0;
        {
            ZuScopedAccess access(WindowLock(), R);
            y = (clientRect.y1 + clientRect.y2) / 2;
        }
        const bool press = event.kind == ZuSystemEvent::LeftPress;
        if (press) tracking = !tracking;
        const int32_t idx = EntryAt(x, y);
        Item* clicked = nullptr;
        if (press && ValidEntry(idx) && !entries[idx]->menu) clicked = entries[idx];
        if (clicked) {
            clicked->ClickEvent.Post(&ZuEventProcessor::Global(), static_cast<ZuObject*>(clicked));
            PostMenu(nullptr, clicked);
            tracking = false;
            SetHotEntry(-1);
        } else {
            SetHotEntry(idx);
        }
        return true;
    }
    case ZuSystemEvent::Leave:
        if (!HasFocus() && !tracking) SetHotEntry(-1);
        return ZuControl::OnEvent(event);
    case ZuSystemEvent::KeyPressed: {
        const int32_t n = entries.Count();
        if (event.code == kEnterKey) {
            tracking = true;
            OpenEntryMenu(hotEntry);
            return true;
        }
        if (event.code == kLeftKey || event.code == kRightKey) {
            int32_t to = std::min(n - 1, hotEntry + (event.code == kLeftKey ? -1 : 1));
            if (to < 0) to = 0;
            SetHotEntry(to);
            return true;
        }
        if (hotEntry < 0) SetHotEntry(0);
        return ZuControl::OnEvent(event);
    }
    case ZuSystemEvent::KeyReleased:
        if (event.code == kEnterKey || event.code == kLeftKey || event.code == kRightKey) return true;
        if (hotEntry < 0) SetHotEntry(0);
        return ZuControl::OnEvent(event);
    case ZuSystemEvent::FocusGained:
        if (hotEntry < 0) SetHotEntry(0);
        return ZuControl::OnEvent(event);
    case ZuSystemEvent::FocusLost:
        SetHotEntry(-1);
        return ZuControl::OnEvent(event);
    case ZuMenuEvent::Closed: {
        tracking = false;
        if (event.code == M::Cancelled) {
            SetHotEntry(hotEntry);
        } else {
            auto* menu = dynamic_cast<M*>(event.otherWindow);
            PostMenu(menu, menu ? menu->chosenItem : nullptr);
            SetHotEntry(-1);
        }
        if (root && root != this) root->Activate();
        return true;
    }
    default:
        return ZuControl::OnEvent(event);
    }
}

template <typename M>
void ZuMenuBarT<M>::PaintItemContent(ZuDrawer* drawer, int32_t index, int32_t x1, int32_t y1, int32_t x2,
                                     int32_t y2, uint8_t drawState) {
    if (!drawer || !ValidEntry(index)) return;
    uint8_t saved = 0;
    drawer->GetState(saved);
    drawer->SetState(drawState);
    try {
        ZuContentPainter::Paint(entries[index]->content, *drawer, ZuRect(x1, y1, x2, y2));
    } catch (...) {
        drawer->SetState(saved);
        throw;
    }
    drawer->SetState(saved);
}

template <typename M>
void ZuMenuBarT<M>::PaintContent(ZuDrawer* drawer) {
    ZuControl::PaintContent(drawer);
    if (!drawer) return;
    ZuScopedAccess access(WindowLock(), R);
    const int32_t n = entries.Count();
    if (n == 0) return;
    ZuRect clip;
    drawer->GetClipRect(&clip);
    uint8_t state = 0;
    GetDrawState(state);
    const ZuRect c = clientRect;
    const int32_t bottom = GetEffectiveHeight() - 1;
    ZuStyle* style = GetStyle();
    auto paintEntry = [&](int32_t i) {
        const ZuRect r = GetEntryRect(i);
        const ZuRect part(std::max({r.x1, c.x1, clip.x1}), std::max(clip.y1, 0), std::min({r.x2, c.x2, clip.x2}),
                          std::min(clip.y2, bottom));
        if (part.x1 > part.x2 || part.y1 > part.y2) return;
        // The drawer's clip comes back when the entry is done, so the caller's clip holds.
        ZuDrawerClip scope(*drawer, part);
        if (style) style->DrawMenuBarItem(this, drawer, r.x1, 0, r.x2, bottom, i == hotEntry, entries[i]->IsEnabled());
        const ZuRect cr = GetEntryContentRect(r);
        PaintItemContent(drawer, i, cr.x1, cr.y1, cr.x2, cr.y2, state);
    };
    for (int32_t i = 0; i < n; ++i)
        if (i != hotEntry) paintEntry(i);
    if (ValidEntry(hotEntry)) paintEntry(hotEntry);
}

template <typename M>
int32_t ZuMenuBarT<M>::GetCursor(int32_t x, int32_t y, ZuCursor*& custom) {
    {
        ZuScopedAccess access(WindowLock(), R);
        const int32_t i = EntryAt(x, y);
        if (ValidEntry(i) && entries[i]->IsEnabled() && entries[i]->menu) return ZuStdCursor::Link;
    }
    return ZuControl::GetCursor(x, y, custom);
}

template class ZuMenuBarT<ZuMenu>;

// --- The "menubar" element ---------------------------------------------------------------------

void ZuMenuBar::LoadFromXml(ZuXMLItem* element) {
    ZuControl::LoadFromXml(element);
    if (!element) return;
    for (int32_t i = 0; i < element->GetChildCount(); ++i) {
        ZuXMLItem* child = element->GetChild(i);
        if (ZuString::CompareNoCase(child->Name(), ZuString("item")) != 0) continue;
        ZuContent content = ZuContent::FromString(ZuString(), 0);
        ZuLoadContentFromXml(content, child);
        ZuMenu* menu = nullptr;
        for (int32_t k = 0; k < child->GetChildCount() && !menu; ++k)
            if (ZuString::CompareNoCase(child->GetChild(k)->Name(), ZuString("item")) == 0)
                menu = new ZuMenu(nullptr, ZuString("Menu"));
        if (menu) {
            try {
                menu->LoadFromXml(child);
            } catch (...) {
                delete menu;
                throw;
            }
        }
        AddEntry(content, menu, true, true);
    }
}
