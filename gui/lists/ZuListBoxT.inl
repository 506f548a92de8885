#pragma once

// The list box template's code: included by the files that instantiate it, once per item type.

#include "core/ZuEventProcessor.h"
#include "core/ZuException.h"
#include "core/ZuScopedAccess.h"
#include "graphics/draw/ZuDrawer.h"
#include "gui/control/ZuStyle.h"
#include "gui/layouts/ZuLayoutSide.h"
#include "gui/lists/ZuListBoxT.h"
#include "gui/widgets/ZuContentMeasure.h"
#include "gui/widgets/scroll/ZuScrollBar.h"
#include "io/xml/ZuXMLItem.h"

#include <algorithm>
#include <cstdint>

namespace ZuListBoxDetail {

constexpr uint32_t R = ZuSynchronizationObject::kShared;
constexpr uint32_t W = ZuSynchronizationObject::kExclusive;
// Standard sizes of the style.
constexpr int32_t kDefaultItemHeight = 6;
constexpr int32_t kCheckBoxSize = 7;
constexpr uint8_t kCtrl = 0x10;
constexpr uint8_t kShift = 0x40;

// Counts from the element may be anything: products and sums saturate to the int32 range.
inline int32_t Saturate(int64_t v) noexcept {
    return static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(v, INT32_MIN), INT32_MAX));
}

inline int32_t Integer(const ZuString& text) { return static_cast<int32_t>(static_cast<uint64_t>(text.ToInteger(10))); }

// A drawer of the style's renderer for measuring, handed back at the end of the scope.
class MeasuringDrawer {
public:
    explicit MeasuringDrawer(ZuControl* control) {
        ZuStyle* style = control->GetStyle();
        renderer_ = style ? style->GetRenderer() : nullptr;
        drawer_ = renderer_ ? renderer_->CreateDrawer(control) : nullptr;
    }
    ~MeasuringDrawer() {
        if (drawer_) renderer_->DeleteDrawer(drawer_);
    }
    MeasuringDrawer(const MeasuringDrawer&) = delete;
    MeasuringDrawer& operator=(const MeasuringDrawer&) = delete;
    ZuDrawer* Get() const noexcept { return drawer_; }

private:
    ZuRenderer* renderer_ = nullptr;
    ZuDrawer* drawer_ = nullptr;
};

// The drawer's state for a scope.
class DrawerState {
public:
    DrawerState(ZuDrawer* drawer, uint8_t state) : drawer_(drawer) {
        drawer_->GetState(saved_);
        drawer_->SetState(state);
    }
    ~DrawerState() { drawer_->SetState(saved_); }
    DrawerState(const DrawerState&) = delete;
    DrawerState& operator=(const DrawerState&) = delete;

private:
    ZuDrawer* drawer_;
    uint8_t saved_ = 0;
};

} // namespace ZuListBoxDetail

// --- Construction ---------------------------------------------------------------------------

template <typename T>
ZuListBoxT<T>::ZuListBoxT(ZuControl* parent, const ZuString& name) : ZuControl(parent, name) {
    ZuStyle* s = GetStyle();
    itemHeight = s ? s->GetStdSize(ZuListBoxDetail::kDefaultItemHeight) : 0;
    SetControlType(ZuControlType::ListBox);
    SetFlag(ZuControlFlag::ShowsPressed, false);
    scrollBar = new ZuScrollBar(this, ZuString("VScrollBar"), ZuScrollBar::Vertical, 0, 100, 0, 10, 1);
    scrollBar->changeEvent.Connect(this, &ZuListBoxT<T>::OnScrollBarChange);
    auto* side = new ZuLayoutRight(this);
    side->Add(scrollBar);
    ApplyDefaultSize();
}

template <typename T>
ZuListBoxT<T>::~ZuListBoxT() {
    if (GetListFlag(ZuListBoxFlag::OwnsItems) && items) {
        for (T* item : *items) delete item;
        items->RemoveAll();
        delete items;
    }
    items = nullptr;
}

// --- Items ----------------------------------------------------------------------------------

template <typename T>
void ZuListBoxT<T>::EnsureItemList() {
    ZuScopedAccess access(WindowLock(), ZuListBoxDetail::W);
    if (!items) items = new ItemList();
}

template <typename T>
void ZuListBoxT<T>::SetItemList(ItemList* list) {
    bool changed;
    {
        ZuScopedAccess access(WindowLock(), ZuListBoxDetail::W);
        changed = list != items;
        items = list;
    }
    if (changed && root->GetFlag(ZuControlFlag::Shown)) Update();
}

template <typename T>
void ZuListBoxT<T>::AddItem(T* item) {
    {
        ZuScopedAccess access(WindowLock(), ZuListBoxDetail::W);
        if (!items) items = new ItemList();
        items->Append(item);
    }
    Update();
}

template <typename T>
void ZuListBoxT<T>::RemoveItemAt(int32_t index) {
    {
        ZuScopedAccess access(WindowLock(), ZuListBoxDetail::W);
        if (!IsValidIndexLocked(index)) return;
        T* item = (*items)[index];
        items->RemoveAt(index);
        delete item;
    }
    Update();
}

template <typename T>
void ZuListBoxT<T>::RemoveItem(T* item) {
    int32_t index = -1;
    {
        ZuScopedAccess access(WindowLock(), ZuListBoxDetail::R);
        if (items) index = items->Find(item);
    }
    RemoveItemAt(index);
}

template <typename T>
void ZuListBoxT<T>::RemoveAllItems() {
    {
        ZuScopedAccess access(WindowLock(), ZuListBoxDetail::W);
        if (!items) return;
        for (T* item : *items) delete item;
        items->RemoveAll();
    }
    Update();
}

template <typename T>
int32_t ZuListBoxT<T>::FindItemById(const ZuString& id) {
    if (id.IsEmpty()) return -1;
    ZuScopedAccess access(WindowLock(), ZuListBoxDetail::R);
    const int32_t n = GetItemCount();
    for (int32_t i = 0; i < n; ++i)
        if (GetItem(i)->GetId().EqualsNoCase(id)) return i;
    return -1;
}

template <typename T>
int32_t ZuListBoxT<T>::FindItemByText(const ZuString& text) {
    ZuScopedAccess access(WindowLock(), ZuListBoxDetail::R);
    const int32_t n = GetItemCount();
    for (int32_t i = 0; i < n; ++i)
        if (GetItem(i)->GetId().EqualsNoCase(text)) return i;
    return -1;
}

template <typename T>
int32_t ZuListBoxT<T>::GetFirstSelected() {
    ZuScopedAccess access(WindowLock(), ZuListBoxDetail::R);
    const int32_t n = GetItemCount();
    for (int32_t i = 0; i < n; ++i)
        if (GetItem(i)->GetFlags() & ZuListItemFlag::Selected) return i;
    return -1;
}

template <typename T>
uint8_t ZuListBoxT<T>::ItemFlags(int32_t index) {
    ZuScopedAccess access(WindowLock(), ZuListBoxDetail::R);
    return IsValidIndexLocked(index) ? GetItem(index)->GetFlags() : 0;
}

template <typename T>
void ZuListBoxT<T>::PostNotify(NotifyEvent& event) {
    event.Post(&ZuEventProcessor::Global(), static_cast<ZuObject*>(this));
}

// --- Current item, selection, checks --------------------------------------------------------

template <typename T>
void ZuListBoxT<T>::SetSelected(int32_t index, bool post) {
    {
        ZuScopedAccess access(WindowLock(), ZuListBoxDetail::W);
        if (!IsValidIndexLocked(index) || index == current) return;
        if (itemHeight != 0) {
            RepaintItem(current);
            current = anchor = index;
            RepaintItem(current);
        } else {
            Invalidate();
            current = anchor = index;
        }
        EnsureVisible(current);
    }
    if (post) PostNotify(SelectionEvent);
}

template <typename T>
void ZuListBoxT<T>::SetItemSelected(int32_t index, bool selected, bool post) {
    {
        ZuScopedAccess access(WindowLock(), ZuListBoxDetail::W);
        if (!GetListFlag(ZuListBoxFlag::MultiSelect) || !IsValidIndexLocked(index)) return;
        T* item = GetItem(index);
        const uint8_t f = item->GetFlags();
        if (((f & ZuListItemFlag::Selected) != 0) == selected) return;
        item->SetFlags(
            static_cast<uint8_t>(selected ? (f | ZuListItemFlag::Selected) : (f & ~ZuListItemFlag::Selected)));
        RepaintItem(index);
    }
    if (post) PostNotify(SelectionEvent);
}

template <typename T>
void ZuListBoxT<T>::SelectAll(bool selected, bool post) {
    {
        ZuScopedAccess access(WindowLock(), ZuListBoxDetail::W);
        if (!GetListFlag(ZuListBoxFlag::MultiSelect)) return;
        const int32_t n = GetItemCount();
        for (int32_t i = 0; i < n; ++i) {
            T* item = GetItem(i);
            const uint8_t f = item->GetFlags();
            item->SetFlags(
                static_cast<uint8_t>(selected ? (f | ZuListItemFlag::Selected) : (f & ~ZuListItemFlag::Selected)));
        }
    }
    if (post) PostNotify(SelectionEvent);
    Invalidate();
}

template <typename T>
void ZuListBoxT<T>::ClearItemStates() {
    ZuScopedAccess access(WindowLock(), ZuListBoxDetail::W);
    const int32_t n = GetItemCount();
    for (int32_t i = 0; i < n; ++i) {
        T* item = GetItem(i);
        item->SetFlags(
            static_cast<uint8_t>(item->GetFlags() & ~(ZuListItemFlag::CheckMask | ZuListItemFlag::Selected)));
    }
}

template <typename T>
void ZuListBoxT<T>::SetCheck(int32_t index, int32_t state, bool post) {
    T* item;
    {
        ZuScopedAccess access(WindowLock(), ZuListBoxDetail::W);
        if (!IsValidIndexLocked(index)) return;
        item = GetItem(index);
        const uint8_t f = item->GetFlags();
        const uint8_t s = static_cast<uint8_t>(state & ZuListItemFlag::CheckMask);
        if ((f & ZuListItemFlag::CheckMask) == s) return;
        item->SetFlags(static_cast<uint8_t>((f & ~ZuListItemFlag::CheckMask) | s));
        RepaintItem(index);
    }
    if (post) CheckEvent.Post(&ZuEventProcessor::Global(), static_cast<ZuObject*>(this), item);
}

template <typename T>
void ZuListBoxT<T>::SetCheckOfSelected(int32_t state, bool post) {
    {
        ZuScopedAccess access(WindowLock(), ZuListBoxDetail::W);
        if (!GetListFlag(ZuListBoxFlag::MultiSelect)) return;
        const int32_t n = GetItemCount();
        for (int32_t i = 0; i < n; ++i) {
            const uint8_t f = GetItem(i)->GetFlags();
            if ((f & ZuListItemFlag::Selected) && (f & ZuListItemFlag::Enabled)) SetCheck(i, state, post);
        }
    }
    Invalidate();
}

template <typename T>
void ZuListBoxT<T>::ToggleCheck(int32_t index, bool post) {
    ZuScopedAccess access(WindowLock(), ZuListBoxDetail::W);
    if (!IsValidIndexLocked(index)) return;
    const uint8_t f = GetItem(index)->GetFlags();
    const int32_t next = (f & ZuListItemFlag::CheckMask) == 0 ? 1 : 0;
    if (GetListFlag(ZuListBoxFlag::MultiSelect) && (f & ZuListItemFlag::Selected)) SetCheckOfSelected(next, post);
    else if (f & ZuListItemFlag::Enabled) SetCheck(index, next, post);
}

// --- Geometry -------------------------------------------------------------------------------

template <typename T>
int32_t ZuListBoxT<T>::GetDefaultItemHeight() {
    if (GetListFlag(ZuListBoxFlag::DeviceItemHeight)) return itemHeight;
    ZuStyle* s = GetStyle();
    return s ? s->ScaleY(itemHeight) : itemHeight;
}

template <typename T>
int32_t ZuListBoxT<T>::RowHeight() {
    // A height that scales to nothing still makes rows of one pixel.
    return std::max(1, GetDefaultItemHeight());
}

template <typename T>
int32_t ZuListBoxT<T>::GetItemHeight(int32_t index) {
    ZuScopedAccess access(WindowLock(), ZuListBoxDetail::R);
    if (!IsValidIndexLocked(index)) return 0;
    const T* item = GetItem(index);
    int32_t width = clientRect.x2 - clientRect.x1 + 1;
    if (GetListFlag(ZuListBoxFlag::ItemChecks) && (item->GetFlags() & ZuListItemFlag::HasCheckBox)) {
        ZuStyle* s = GetStyle();
        const int32_t box = s ? s->GetStdSize(ZuListBoxDetail::kCheckBoxSize) : 0;
        width -= box + 2 * itemPadding;
    }
    const ZuContent content = item->GetContent(this, index == current ? 1 : 0);
    ZuListBoxDetail::MeasuringDrawer drawer(this);
    if (!drawer.Get()) return 0;
    if (width > 0) return ZuContentMeasure::MeasureHeightForWidth(content, *drawer.Get(), width);
    return ZuContentMeasure::MeasureNaturalHeight(content, *drawer.Get());
}

template <typename T>
template <typename Visit>
typename ZuListBoxT<T>::Walk ZuListBoxT<T>::WalkRows(int32_t start, Visit&& visit) {
    Walk w;
    const int32_t n = GetItemCount();
    const int32_t y1 = clientRect.y1, y2 = clientRect.y2;
    int32_t i = std::max(0, start);
    int32_t y = y1;
    for (int32_t column = 0; column < columnCount && i < n; ++column) {
        y = y1;
        const bool last = column == columnCount - 1;
        while (i < n) {
            const int32_t h = GetItemHeight(i);
            if (!last && y + h - 1 > y2) break;
            ++w.shown;
            const bool go = visit(Placed{i, column, y, h});
            y += h;
            ++i;
            if (y - 1 > y2) {
                w.overflow = true;
                w.next = i;
                w.endY = y;
                return w;
            }
            ++w.whole;
            if (!go) {
                w.next = i;
                w.endY = y;
                return w;
            }
        }
    }
    w.next = i;
    w.endY = y;
    return w;
}

template <typename T>
void ZuListBoxT<T>::ResetScrollBar() {
    scrollBar->SetRange(0, 0, 0, 1, false);
    scrollBar->SetEnabled(false);
}

template <typename T>
void ZuListBoxT<T>::UpdateScrollInfo() {
    ZuScopedAccess access(WindowLock(), ZuListBoxDetail::W);
    const int32_t n = GetItemCount();
    if (n == 0 || HasNoColumns()) {
        // No row can show: no items, or no column fits.
        visibleCount = pageCount = 0;
        if (HasNoColumns()) fullRows = 0;
        ResetScrollBar();
        return;
    }
    const int32_t height = clientRect.y2 - clientRect.y1 + 1;
    int32_t maximum;
    if (itemHeight != 0) {
        const int32_t rh = RowHeight();
        const int32_t rows = std::max(0, height / rh);
        const int64_t c = columnCount;
        fullRows = rows;
        pageCount = ZuListBoxDetail::Saturate(rows * c);
        visibleCount = ZuListBoxDetail::Saturate(int64_t{pageCount} + (height % rh != 0 ? c : 0));
        maximum = c == 1 ? n - 1 : ZuListBoxDetail::Saturate(c * ((n + c - 1) / c));
    } else {
        Walk w = WalkRows(firstVisible, [](const Placed&) { return true; });
        visibleCount = w.shown;
        pageCount = w.whole;
        if (w.next >= n) {
            if (columnCount == 1) {
                // Fill the room left under the last row with the rows before the first.
                int32_t y = w.shown > 0 ? w.endY : clientRect.y1;
                for (int32_t k = std::min(firstVisible - 1, n - 1); k >= 0; --k) {
                    const int32_t h = GetItemHeight(k);
                    if (h + y - 1 > clientRect.y2) break;
                    y += h;
                    ++visibleCount;
                    ++pageCount;
                    firstVisible = k;
                }
            } else {
                for (int32_t k = std::min(firstVisible - 1, n - 1); k >= 0; --k) {
                    const Walk t = WalkRows(k, [](const Placed&) { return true; });
                    if (t.overflow || t.next < n) break;
                    firstVisible = k;
                    visibleCount = t.shown;
                    pageCount = t.whole;
                }
            }
        }
        pageCount = std::max(pageCount, 1);
        visibleCount = std::max(visibleCount, pageCount);
        maximum = n - 1;
    }
    scrollBar->SetRange(0, maximum, firstVisible, pageCount, false);
    firstVisible = scrollBar->position;
}

template <typename T>
void ZuListBoxT<T>::SetFirstVisible(int32_t index) {
    {
        ZuScopedAccess access(WindowLock(), ZuListBoxDetail::W);
        const int32_t n = GetItemCount();
        if (n == 0) return;
        const int64_t c = std::max(1, columnCount);
        int64_t p = index;
        if (itemHeight != 0 && columnCount > 1) {
            p = c * (p / c);
            if (p + pageCount > n + c) p = c * ((c + n - pageCount) / c);
        } else if (p + pageCount > n) {
            p = n - pageCount;
        }
        p = std::min<int64_t>(std::max<int64_t>(p, 0), n - 1);
        if (p == firstVisible) return;
        firstVisible = static_cast<int32_t>(p);
        Invalidate();
        UpdateScrollInfo();
    }
    PostNotify(ScrollEvent);
}

template <typename T>
void ZuListBoxT<T>::EnsureVisible(int32_t index) {
    ZuScopedAccess access(WindowLock(), ZuListBoxDetail::W);
    const int32_t n = GetItemCount();
    if (n == 0) return;
    index = std::min(std::max(index, 0), n - 1);
    if (pageCount == 0) {
        SetFirstVisible(index);
    } else if (index < firstVisible) {
        SetFirstVisible(index);
        Invalidate();
    } else if (int64_t{index} >= int64_t{firstVisible} + pageCount) {
        SetFirstVisible(index - pageCount + 1);
        const int32_t step = itemHeight != 0 ? std::max(1, columnCount) : 1;
        int32_t before = -1;
        while (int64_t{index} >= int64_t{firstVisible} + pageCount && firstVisible > before) {
            before = firstVisible;
            SetFirstVisible(firstVisible + step);
        }
        Invalidate();
    }
}

template <typename T>
int32_t ZuListBoxT<T>::HitTest(int32_t x, int32_t y) {
    ZuScopedAccess access(WindowLock(), ZuListBoxDetail::R);
    const int32_t n = GetItemCount();
    if (n == 0 || HasNoColumns()) return -1;
    const int32_t cw = std::max(1, columnWidth);
    const int32_t c = std::min(std::max((x - clientRect.x1) / cw, 0), columnCount - 1);
    const int32_t dy = y - clientRect.y1;
    const int32_t span = clientRect.y2 - clientRect.y1;
    int64_t index;
    if (itemHeight != 0) {
        index = int64_t{firstVisible} + int64_t{dy / RowHeight()} * columnCount + c;
    } else if (dy < 0 || dy > span) {
        const int32_t h = std::max(1, GetItemHeight(firstVisible));
        index = dy < 0 ? int64_t{firstVisible} + dy / h : int64_t{firstVisible} + visibleCount + (dy - span) / h;
    } else {
        // Stack the rows column by column while each ends within the span.
        index = -1;
        int32_t i = firstVisible;
        for (int32_t column = 0; column < columnCount && index < 0; ++column) {
            int32_t top = 0;
            while (i < n) {
                const int32_t h = GetItemHeight(i);
                if (top + h - 1 > span) break;
                if (column == c && top + h > dy) {
                    index = i;
                    break;
                }
                top += h;
                ++i;
            }
            if (column == c && index < 0) index = int64_t{i} + (c == columnCount - 1 ? 1 : 0);
        }
    }
    return static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(index, 0), n - 1));
}

template <typename T>
ZuRect ZuListBoxT<T>::GetItemRect(int32_t index) {
    const ZuRect none(0, 0, -1, -1);
    ZuScopedAccess access(WindowLock(), ZuListBoxDetail::R);
    if (GetItemCount() == 0 || HasNoColumns() || index < firstVisible ||
        int64_t{index} >= int64_t{firstVisible} + visibleCount)
        return none;
    if (itemHeight != 0) {
        if (fullRows == 0) return none;
        const int32_t rh = RowHeight();
        const int32_t k = index - firstVisible;
        const int32_t x1 = ZuListBoxDetail::Saturate(clientRect.x1 + int64_t{k % columnCount} * columnWidth);
        const int32_t y1 = ZuListBoxDetail::Saturate(clientRect.y1 + int64_t{k / columnCount} * rh);
        return ZuRect(x1, y1, ZuListBoxDetail::Saturate(int64_t{x1} + columnWidth - 1),
                      ZuListBoxDetail::Saturate(int64_t{y1} + rh - 1));
    }
    ZuRect r = none;
    WalkRows(firstVisible, [&](const Placed& p) {
        if (p.index != index) return p.index < index;
        const int32_t x1 = ZuListBoxDetail::Saturate(clientRect.x1 + int64_t{p.column} * columnWidth);
        r = ZuRect(x1, p.y, ZuListBoxDetail::Saturate(int64_t{x1} + columnWidth - 1), p.y + p.height - 1);
        return false;
    });
    return r;
}

template <typename T>
ZuRect ZuListBoxT<T>::GetCheckBoxRect(int32_t index) {
    ZuScopedAccess access(WindowLock(), ZuListBoxDetail::R);
    const ZuRect r = GetItemRect(index);
    if (r.IsEmpty()) return r;
    ZuStyle* st = GetStyle();
    const int32_t s = st ? st->GetStdSize(ZuListBoxDetail::kCheckBoxSize) : 0;
    const int32_t h = itemHeight != 0 ? RowHeight() : GetItemHeight(index);
    const int32_t x1 = ZuListBoxDetail::Saturate(int64_t{r.x1} + itemPadding);
    const int32_t y1 = ZuListBoxDetail::Saturate(int64_t{r.y1} + h / 2 - s / 2);
    return ZuRect(x1, y1, ZuListBoxDetail::Saturate(int64_t{x1} + s - 1),
                  ZuListBoxDetail::Saturate(int64_t{y1} + s - 1));
}

template <typename T>
void ZuListBoxT<T>::RepaintItem(int32_t index) {
    ZuScopedAccess access(WindowLock(), ZuListBoxDetail::R);
    if (!IsValidIndexLocked(index)) return;
    const ZuRect r = GetItemRect(index);
    if (!r.IsEmpty()) InvalidateRect(r);
}

template <typename T>
void ZuListBoxT<T>::OnScrollBarChange(ZuOnNotifyParams*) {
    ZuScopedAccess access(WindowLock(), ZuListBoxDetail::W);
    SetFirstVisible(scrollBar->GetPosition());
}

template <typename T>
void ZuListBoxT<T>::SetColumnWidth(int32_t width) {
    ZuScopedAccess access(WindowLock(), ZuListBoxDetail::W);
    columnWidth = width;
}

template <typename T>
void ZuListBoxT<T>::SetComputeColumnCount(bool on) {
    bool changed;
    {
        ZuScopedAccess access(WindowLock(), ZuListBoxDetail::W);
        changed = GetListFlag(ZuListBoxFlag::ComputeColumnCount) != on;
        SetListFlag(ZuListBoxFlag::ComputeColumnCount, on);
    }
    if (changed && root->GetFlag(ZuControlFlag::Shown)) Update();
}

template <typename T>
void ZuListBoxT<T>::SetItemHeight(int32_t height) {
    {
        ZuScopedAccess access(WindowLock(), ZuListBoxDetail::W);
        if (height == itemHeight) return;
        itemHeight = height;
    }
    if (root->GetFlag(ZuControlFlag::LaidOut)) Update();
}

// --- Control operations ---------------------------------------------------------------------

template <typename T>
void ZuListBoxT<T>::GetContentSize(int32_t& width, int32_t& height) {
    ZuScopedAccess access(WindowLock(), ZuListBoxDetail::R);
    ZuStyle* s = GetStyle();
    const int32_t box = s ? s->GetStdSize(ZuListBoxDetail::kCheckBoxSize) : 0;
    width = ZuListBoxDetail::Saturate((int64_t{box} + 2 * int64_t{itemPadding}) * columnCount);
    height = ZuListBoxDetail::Saturate(int64_t{GetDefaultItemHeight()} * minVisibleRows);
}

template <typename T>
void ZuListBoxT<T>::UpdatePlacement() {
    ZuControl::UpdatePlacement();
    Update();
}

template <typename T>
void ZuListBoxT<T>::Update() {
    {
        ZuScopedAccess access(WindowLock(), ZuListBoxDetail::W);
        if (!items) {
            ResetScrollBar();
        } else {
            const int32_t n = items->Count();
            if (current < 0) current = 0;
            if (current < n && GetListFlag(ZuListBoxFlag::SkipDisabled))
                while (current < n - 1 && !(GetItem(current)->GetFlags() & ZuListItemFlag::Enabled)) ++current;
            if (current >= n) current = n - 1;
            if (current < 0) current = 0;
            const int32_t width = clientRect.x2 - clientRect.x1 + 1;
            if (GetListFlag(ZuListBoxFlag::ComputeColumnCount)) {
                columnCount = std::max(0, width / std::max(1, columnWidth));
            } else {
                columnCount = std::max(1, columnCount);
                columnWidth = width / columnCount;
            }
            UpdateScrollInfo();
            if (GetListFlag(ZuListBoxFlag::MultiSelect) && IsValidIndexLocked(current) && GetFirstSelected() < 0) {
                T* item = GetItem(current);
                item->SetFlags(static_cast<uint8_t>(item->GetFlags() | ZuListItemFlag::Selected));
                RepaintItem(current);
            }
        }
    }
    Invalidate();
}

template <typename T>
void ZuListBoxT<T>::PaintContent(ZuDrawer* drawer) {
    ZuScopedAccess access(WindowLock(), ZuListBoxDetail::R);
    if (!items || !drawer) return;
    ZuRect clip;
    drawer->GetClipRect(&clip);
    ZuRect area;
    area.Intersection(clip, clientRect);
    ZuDrawerClip restore(*drawer, area);
    const int32_t n = items->Count();
    auto paint = [&](int32_t index, const ZuRect& row) {
        ZuRect part;
        part.Intersection(row, area);
        if (part.IsEmpty()) return;
        ZuDrawerClip inner(*drawer, part);
        PaintItem(drawer, row, index);
    };
    if (itemHeight != 0) {
        for (int32_t i = 0; i < visibleCount; ++i) {
            const int32_t index = firstVisible + i;
            if (index >= n) break;
            const ZuRect row = GetItemRect(index);
            if (row.y1 > clientRect.y2) break;
            paint(index, row);
        }
        return;
    }
    // One walk places every shown row.
    const int32_t end = firstVisible + visibleCount;
    WalkRows(firstVisible, [&](const Placed& p) {
        if (p.index >= end) return false;
        const int32_t x1 = ZuListBoxDetail::Saturate(clientRect.x1 + int64_t{p.column} * columnWidth);
        paint(p.index, ZuRect(x1, p.y, ZuListBoxDetail::Saturate(int64_t{x1} + columnWidth - 1), p.y + p.height - 1));
        return true;
    });
}

template <typename T>
void ZuListBoxT<T>::PaintItem(ZuDrawer* drawer, const ZuRect& rect, int32_t index) {
    ZuScopedAccess access(WindowLock(), ZuListBoxDetail::R);
    if (!IsValidIndexLocked(index)) return;
    const T* item = GetItem(index);
    uint8_t flags = item->GetFlags();
    const bool isCurrent = index == current;
    if (isCurrent && !GetListFlag(ZuListBoxFlag::MultiSelect)) flags |= ZuListItemFlag::Selected;
    uint8_t drawState = 0;
    GetDrawState(drawState);
    if (!(flags & ZuListItemFlag::Enabled)) drawState &= static_cast<uint8_t>(~ZuDrawState::Enabled);
    ZuListBoxDetail::DrawerState state(drawer, drawState);
    ZuStyle* s = GetStyle();
    int32_t contentX = rect.x1;
    if (s) s->DrawItemBackground(this, drawer, rect, flags, isCurrent);
    if (GetListFlag(ZuListBoxFlag::ItemChecks) && (flags & ZuListItemFlag::HasCheckBox)) {
        const ZuRect box = GetCheckBoxRect(index);
        if (s) s->DrawControlCheckBox(this, drawer, flags, box);
        contentX = ZuListBoxDetail::Saturate(int64_t{box.x2} + itemPadding);
    }
    PaintItemContent(drawer, item->GetContent(this, flags), ZuRect(contentX, rect.y1, rect.x2, rect.y2), drawState,
                     index);
}

template <typename T>
void ZuListBoxT<T>::PaintItemContent(ZuDrawer* drawer, const ZuContent& content, const ZuRect& rect, uint8_t drawState,
                                     int32_t) {
    const ZuRect inner(rect.x1 + 2, rect.y1, rect.x2 - 2, rect.y2);
    ZuListBoxDetail::DrawerState state(drawer, drawState);
    if (!content.IsNull()) ZuContentPainter::Paint(content, *drawer, inner);
}

// --- Input ----------------------------------------------------------------------------------

template <typename T>
int32_t ZuListBoxT<T>::GetCursor(int32_t x, int32_t y, ZuCursor*& custom) {
    {
        ZuScopedAccess access(WindowLock(), ZuListBoxDetail::R);
        if (GetListFlag(ZuListBoxFlag::ItemChecks)) {
            const int32_t index = HitTest(x, y);
            if (IsValidIndexLocked(index)) {
                const uint8_t f = GetItem(index)->GetFlags();
                const ZuRect box = GetCheckBoxRect(index);
                if ((f & ZuListItemFlag::HasCheckBox) && x >= box.x1 && x <= box.x2 && y >= box.y1 && y <= box.y2)
                    return (f & ZuListItemFlag::Enabled) ? ZuStdCursor::Link : ZuStdCursor::No;
            }
        }
    }
    return ZuControl::GetCursor(x, y, custom);
}

template <typename T>
void ZuListBoxT<T>::OnItemClick(const ZuSystemEvent& event, int32_t index) {
    if (event.kind == ZuSystemEvent::LeftRelease) return;
    {
        ZuScopedAccess access(WindowLock(), ZuListBoxDetail::W);
        if (!IsValidIndexLocked(index)) return;
        if (!GetListFlag(ZuListBoxFlag::MultiSelect)) {
            SetSelected(index, true);
            return;
        }
        const bool ctrl = (event.modifiers & ZuListBoxDetail::kCtrl) != 0;
        const bool shift = (event.modifiers & ZuListBoxDetail::kShift) != 0;
        if (index != current && !ctrl) SelectAll(false, false);
        if (shift) {
            const int32_t lo = std::min(anchor, index), hi = std::max(anchor, index);
            for (int32_t i = lo; i <= hi; ++i) {
                if (!IsValidIndexLocked(i)) continue;
                T* item = GetItem(i);
                item->SetFlags(static_cast<uint8_t>(item->GetFlags() | ZuListItemFlag::Selected));
                RepaintItem(i);
            }
            RepaintItem(index);
            RepaintItem(current);
            current = index;
        } else {
            const bool selected = (GetItem(index)->GetFlags() & ZuListItemFlag::Selected) != 0;
            if (ctrl) SetItemSelected(index, !selected, false);
            else if (index != current) SetItemSelected(index, true, false);
            RepaintItem(index);
            SetSelected(index, false);
        }
    }
    PostNotify(SelectionEvent);
}

template <typename T>
void ZuListBoxT<T>::MoveDragged(int32_t to) {
    const int32_t n = GetItemCount();
    const int32_t d = to - current;
    if (!GetListFlag(ZuListBoxFlag::MultiSelect)) {
        items->Move(current, to);
        return;
    }
    auto clamp = [n](int32_t v) { return std::min(std::max(v, 0), n - 1); };
    if (d < 0) {
        int32_t bound = 0;
        for (int32_t j = 0; j < n; ++j) {
            if (!(GetItem(j)->GetFlags() & ZuListItemFlag::Selected)) continue;
            const int32_t t = clamp(std::max(j + d, bound));
            items->Move(j, t);
            bound = t + 1;
        }
    } else if (d > 0) {
        int32_t bound = n - 1;
        for (int32_t j = n - 1; j >= 0; --j) {
            if (!(GetItem(j)->GetFlags() & ZuListItemFlag::Selected)) continue;
            const int32_t t = clamp(std::min(j + d, bound));
            items->Move(j, t);
            bound = t - 1;
        }
    }
}

template <typename T>
void ZuListBoxT<T>::HandleKey(ZuSystemEvent& event, bool& handled) {
    handled = true;
    const int32_t n = GetItemCount();
    const bool fixed = itemHeight != 0;
    const int32_t step = fixed ? columnCount : 1;
    switch (event.code) {
    case 0x0D: {
        bool toEnter = false;
        {
            ZuScopedAccess access(WindowLock(), ZuListBoxDetail::R);
            if (GetListFlag(ZuListBoxFlag::MultiSelect)) {
                SetItemSelected(current, !(ItemFlags(current) & ZuListItemFlag::Selected), true);
            } else if (GetListFlag(ZuListBoxFlag::ItemChecks) && (ItemFlags(current) & ZuListItemFlag::HasCheckBox)) {
                ToggleCheck(current, true);
            } else {
                toEnter = true;
            }
        }
        if (toEnter) handled = EnterEvent.Post(&ZuEventProcessor::Global(), static_cast<ZuObject*>(this));
        return;
    }
    case 0x21:
    case 0x22:
    case 0x23:
    case 0x24: {
        ZuScopedAccess access(WindowLock(), ZuListBoxDetail::W);
        const int32_t target = event.code == 0x21   ? ZuListBoxDetail::Saturate(int64_t{current} - visibleCount)
                               : event.code == 0x22 ? ZuListBoxDetail::Saturate(int64_t{current} + visibleCount)
                               : event.code == 0x23 ? n - 1
                                                    : 0;
        OnItemClick(event, target);
        return;
    }
    case 0x25:
    case 0x27: {
        ZuScopedAccess access(WindowLock(), ZuListBoxDetail::R);
        if (columnCount <= 1) return;
        const bool left = event.code == 0x25;
        if (fixed) {
            OnItemClick(event, left ? current - 1 : current + 1);
            return;
        }
        const ZuRect r = GetItemRect(current);
        if (left && r.x1 < clientRect.x1 + columnWidth) {
            OnItemClick(event, firstVisible);
        } else if (!left && r.x2 > clientRect.x2 - columnWidth) {
            OnItemClick(event, ZuListBoxDetail::Saturate(int64_t{firstVisible} + visibleCount - 1));
        } else {
            const int32_t cx =
                ZuListBoxDetail::Saturate((int64_t{r.x1} + r.x2) / 2 + (left ? -int64_t{columnWidth} : columnWidth));
            OnItemClick(event, HitTest(cx, r.y1));
        }
        return;
    }
    case 0x26:
    case 0x28: {
        ZuScopedAccess access(WindowLock(), ZuListBoxDetail::R);
        OnItemClick(event,
                    ZuListBoxDetail::Saturate(event.code == 0x26 ? int64_t{current} - step : int64_t{current} + step));
        return;
    }
    case 0x41:
        if ((event.modifiers & ZuListBoxDetail::kCtrl) && GetListFlag(ZuListBoxFlag::MultiSelect)) {
            ZuScopedAccess access(WindowLock(), ZuListBoxDetail::R);
            SelectAll(true, true);
            return;
        }
        break;
    default: break;
    }
    handled = ZuControl::OnEvent(event);
}

template <typename T>
bool ZuListBoxT<T>::OnEvent(ZuSystemEvent& event) {
    if (GetItemCount() == 0) return ZuControl::OnEvent(event);
    const int32_t x = event.x - windowOriginX, y = event.y - windowOriginY;
    auto inClient = [&] {
        return x >= clientRect.x1 && x <= clientRect.x2 && y >= clientRect.y1 && y <= clientRect.y2;
    };
    const bool selectOnMove = GetListFlag(ZuListBoxFlag::SelectOnMove);
    switch (event.kind) {
    case ZuSystemEvent::LeftPress:
    case ZuSystemEvent::Move: {
        if (event.kind == ZuSystemEvent::LeftPress || selectOnMove) {
            moved = 0;
            if (!inClient()) return true;
            ZuScopedAccess access(WindowLock(), ZuListBoxDetail::W);
            mouseDown = 1;
            const int32_t index = HitTest(x, y);
            if (!IsValidIndexLocked(index)) return true;
            const uint8_t f = GetItem(index)->GetFlags();
            const ZuRect box = GetCheckBoxRect(index);
            if (GetListFlag(ZuListBoxFlag::ItemChecks) && (f & ZuListItemFlag::HasCheckBox) && x >= box.x1 &&
                x <= box.x2 && y >= box.y1 && y <= box.y2 && event.kind == ZuSystemEvent::LeftPress) {
                ToggleCheck(index, true);
            } else if (!(GetListFlag(ZuListBoxFlag::SkipDisabled) && !(f & ZuListItemFlag::Enabled))) {
                OnItemClick(event, index);
            }
            return true;
        }
        if (mouseDown && GetListFlag(ZuListBoxFlag::ItemMovable)) {
            bool post = false;
            {
                ZuScopedAccess access(WindowLock(), ZuListBoxDetail::W);
                const int32_t index = HitTest(x, y);
                if (IsValidIndexLocked(index) && index != current) {
                    MoveDragged(index);
                    current = anchor = index;
                    EnsureVisible(index);
                    Invalidate();
                    post = true;
                }
            }
            if (post) {
                PostNotify(MoveEvent);
                moved = 1;
            }
        }
        return true;
    }
    case ZuSystemEvent::LeftRelease: {
        if (moved) {
            PostNotify(MoveEndEvent);
            moved = 0;
        }
        mouseDown = 0;
        if (!inClient()) return ZuControl::OnEvent(event);
        ZuScopedAccess access(WindowLock(), ZuListBoxDetail::W);
        const int32_t index = HitTest(x, y);
        if (IsValidIndexLocked(index) && index == current) OnItemClick(event, index);
        return true;
    }
    case ZuSystemEvent::Wheel: {
        if (selectOnMove) return true;
        ZuScopedAccess access(WindowLock(), ZuListBoxDetail::R);
        if (scrollBar->IsShowing()) return scrollBar->OnEvent(event), true;
        int64_t steps = event.GetWheelSteps();
        if (itemHeight != 0) steps *= columnCount;
        OnItemClick(event, ZuListBoxDetail::Saturate(current - steps));
        return true;
    }
    case ZuSystemEvent::KeyPressed: {
        bool handled = false;
        HandleKey(event, handled);
        return handled;
    }
    case ZuSystemEvent::KeyReleased:
        if (event.code == 0x0D) {
            ZuScopedAccess access(WindowLock(), ZuListBoxDetail::R);
            if (GetListFlag(ZuListBoxFlag::MultiSelect) ||
                (GetListFlag(ZuListBoxFlag::ItemChecks) && (ItemFlags(current) & ZuListItemFlag::HasCheckBox)) ||
                EnterEvent.HandlerCount() > 0)
                return true;
            return ZuControl::OnEvent(event);
        }
        if (event.code >= 0x21 && event.code <= 0x28) return true;
        return ZuControl::OnEvent(event);
    default: return ZuControl::OnEvent(event);
    }
}

// --- XML, state, help -----------------------------------------------------------------------

template <typename T>
void ZuListBoxT<T>::LoadFromXml(ZuXMLItem* element) {
    ZuControl::LoadFromXml(element);
    if (!element) return;
    auto read = [&](const char* attribute, auto apply) {
        const ZuString key(attribute);
        if (element->HasAttribute(key)) apply(ZuListBoxDetail::Integer(element->GetAttributeOrEmpty(key)));
    };
    {
        ZuScopedAccess access(WindowLock(), ZuListBoxDetail::W);
        read("multiselect", [&](int32_t v) { SetListFlag(ZuListBoxFlag::MultiSelect, v != 0); });
        read("selectonmove", [&](int32_t v) { SetListFlag(ZuListBoxFlag::SelectOnMove, v != 0); });
        read("itemchecks", [&](int32_t v) { SetListFlag(ZuListBoxFlag::ItemChecks, v != 0); });
        read("itemmovable", [&](int32_t v) { SetListFlag(ZuListBoxFlag::ItemMovable, v != 0); });
        read("itemheight", [&](int32_t v) { itemHeight = v; });
        read("columncount", [&](int32_t v) { columnCount = v; });
        read("columnwidth", [&](int32_t v) { columnWidth = v; });
        read("minvisiblerows", [&](int32_t v) { minVisibleRows = v; });
    }
    read("computecolumncount", [&](int32_t v) { SetComputeColumnCount(v != 0); });
    read("selected", [&](int32_t v) { SetSelected(v, false); });
}

template <typename T>
bool ZuListBoxT<T>::SaveState(ZuXMLItem* state) {
    bool wrote = ZuControl::SaveState(state);
    if (!state) return wrote;
    ZuScopedAccess access(WindowLock(), ZuListBoxDetail::R);
    if (IsValidIndexLocked(current)) {
        const ZuString id = GetItem(current)->GetId();
        if (!id.IsEmpty()) {
            state->SetAttribute(ZuString("selected"), id);
            wrote = true;
        }
    }
    const bool checks = GetListFlag(ZuListBoxFlag::ItemChecks);
    const bool multi = GetListFlag(ZuListBoxFlag::MultiSelect);
    if (!checks && !multi) return wrote;
    const int32_t n = GetItemCount();
    for (int32_t i = 0; i < n; ++i) {
        const T* item = GetItem(i);
        const ZuString id = item->GetId();
        if (id.IsEmpty()) continue;
        const uint8_t f = item->GetFlags();
        const int32_t check = checks ? (f & ZuListItemFlag::CheckMask) : 0;
        const bool selected = multi && (f & ZuListItemFlag::Selected);
        if (!check && !selected) continue;
        ZuXMLItem* child = state->AppendChild(new ZuXMLItem(ZuString("item"), nullptr));
        child->SetAttribute(ZuString("id"), id);
        if (check) child->SetAttributeInt(ZuString("check"), check);
        if (selected) child->SetAttributeInt(ZuString("selected"), 1);
        wrote = true;
    }
    return wrote;
}

template <typename T>
void ZuListBoxT<T>::LoadState(ZuXMLItem* state) {
    ZuControl::LoadState(state);
    ClearItemStates();
    if (!state) return;
    const ZuString selectedKey("selected");
    if (state->HasAttribute(selectedKey)) {
        const int32_t index = FindItemById(state->GetAttributeOrEmpty(selectedKey));
        if (index >= 0) SetSelected(index, true);
    }
    const bool checks = GetListFlag(ZuListBoxFlag::ItemChecks);
    if (!checks && !GetListFlag(ZuListBoxFlag::MultiSelect)) return;
    ZuXMLItemIterator saved(state, ZuString("item"));
    while (ZuXMLItem* child = saved.Next()) {
        const int32_t index = FindItemById(child->GetAttribute(ZuString("id"), ZuString()));
        if (index < 0) continue;
        if (checks && (ItemFlags(index) & ZuListItemFlag::HasCheckBox))
            SetCheck(index, ZuListBoxDetail::Integer(child->GetAttribute(ZuString("check"), ZuString("0"))), true);
        SetItemSelected(index, ZuListBoxDetail::Integer(child->GetAttribute(selectedKey, ZuString("0"))) != 0, true);
    }
}

template <typename T>
void ZuListBoxT<T>::GetHelp(ZuXMLItem* help) {
    ZuControl::GetHelp(help);
    if (!help) return;
    const bool multi = GetListFlag(ZuListBoxFlag::MultiSelect);
    help->SetAttribute(ZuString("controlname"), ZuTranslate(ZuString(multi ? "Multi-selection listbox" : "Listbox")));
    auto add = [&](const char* sentence) {
        help->AppendChild(new ZuXMLItem(ZuString("controlitem"), nullptr))->SetText(ZuTranslate(ZuString(sentence)));
    };
    add("<control>Left mouse button</control> selects an item. If you click on a check-box, the item will be "
        "checked/unchecked.");
    if (GetListFlag(ZuListBoxFlag::ItemMovable))
        add("<control>Left mouse button drag</control> changes the order of items by moving selected item(s).");
    add("<control>Mouse-wheel</control> scrolls the view.");
    add("<control>Arrow keys</control>, <control>page-up</control> and <control>page-down</control> move the "
        "selection.");
    add("<control>Space</control> checks or unchecks selected item(s).");
    add("<control>Home</control> key selects the first item, <control>End</control> selects the last one.");
    if (multi) {
        add("<control>Click with Ctrl</control> switches items selection state.");
        add("<control>Click with Shift</control> selects all items from the clicked one to the selected one.");
    }
}
