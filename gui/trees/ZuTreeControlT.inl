#pragma once

// The tree template's code: included by the files that instantiate it, once per item type.

#include "core/ZuEventProcessor.h"
#include "core/ZuException.h"
#include "core/ZuScopedAccess.h"
#include "graphics/draw/ZuDrawer.h"
#include "graphics/fonts/ZuFont.h"
#include "gui/control/ZuControlTypes.h"
#include "gui/control/ZuStyle.h"
#include "gui/layouts/ZuLayoutSide.h"
#include "gui/trees/ZuTreeControlT.h"
#include "gui/widgets/ZuContentMeasure.h"
#include "gui/widgets/scroll/ZuScrollBar.h"
#include "io/xml/ZuXMLItem.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace ZuTreeDetail {

constexpr uint32_t R = ZuSynchronizationObject::kShared;
constexpr uint32_t W = ZuSynchronizationObject::kExclusive;
// Standard sizes of the style.
constexpr int32_t kDefaultItemHeight = 8;
constexpr int32_t kCheckBoxSize = 9;
constexpr int32_t kContentBorderY = 5;

inline int32_t Integer(const ZuString& text) { return static_cast<int32_t>(static_cast<uint64_t>(text.ToInteger(10))); }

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

} // namespace ZuTreeDetail

// --- Construction ---------------------------------------------------------------------------

template <typename T>
ZuTreeControlT<T>::ZuTreeControlT(ZuControl* parent, const ZuString& name) : ZuControl(parent, name) {
    ZuStyle* s = GetStyle();
    itemHeight = s ? s->GetStdSize(ZuTreeDetail::kDefaultItemHeight) : 0;
    checkBoxSize = s ? s->GetStdSize(ZuTreeDetail::kCheckBoxSize) : 0;
    SetControlType(ZuControlType::TreeControl);
    scrollBar = new ZuScrollBar(this, ZuString("VScrollBar"), ZuScrollBar::Vertical, 0, 100, 0, 10, 1);
    scrollBar->changeEvent.Connect(this, &ZuTreeControlT<T>::OnScrollBarChange);
    auto* side = new ZuLayoutRight(this);
    side->Add(scrollBar);
    ApplyDefaultSize();
}

template <typename T>
ZuTreeControlT<T>::~ZuTreeControlT() {
    if (GetTreeFlag(ZuTreeFlag::OwnsRoot)) delete root_;
    root_ = nullptr;
}

template <typename T>
void ZuTreeControlT<T>::SetRoot(T* item) {
    {
        ZuScopedAccess access(WindowLock(), ZuTreeDetail::W);
        if (item == root_) return;
        if (GetTreeFlag(ZuTreeFlag::OwnsRoot)) delete root_;
        root_ = item;
        topItem = selectedItem = nullptr;
    }
    if (root->GetFlag(ZuControlFlag::LaidOut)) {
        Update();
        Invalidate();
    }
}

template <typename T>
void ZuTreeControlT<T>::DeleteRoot() {
    topItem = selectedItem = nullptr;
    if (GetTreeFlag(ZuTreeFlag::OwnsRoot)) delete root_;
    root_ = nullptr;
}

template <typename T>
void ZuTreeControlT<T>::PostNotify(NotifyEvent& event) {
    event.Post(&ZuEventProcessor::Global(), static_cast<ZuObject*>(this));
}

template <typename T>
void ZuTreeControlT<T>::PostItem(ItemEvent& event, T* item) {
    event.Post(&ZuEventProcessor::Global(), static_cast<ZuObject*>(this), item);
}

// --- Display order --------------------------------------------------------------------------

template <typename T>
T* ZuTreeControlT<T>::GetFirstItem() {
    ZuScopedAccess access(WindowLock(), ZuTreeDetail::R);
    if (!root_) return nullptr;
    if (GetTreeFlag(ZuTreeFlag::ShowRoot)) return root_;
    return root_->GetChildCount() > 0 ? root_->GetChild(0) : nullptr;
}

template <typename T>
T* ZuTreeControlT<T>::NextInOrder(T* item) {
    // The hidden root is always open.
    if ((IsOpen(item) || item == root_) && item->GetChildCount() > 0) return item->GetChild(0);
    for (T* at = item; at && at != root_; at = at->GetParent())
        if (T* next = at->GetNextSibling()) return next;
    return nullptr;
}

template <typename T>
T* ZuTreeControlT<T>::GetNextItem(T* item) {
    if (!item) return nullptr;
    ZuScopedAccess access(WindowLock(), ZuTreeDetail::R);
    return NextInOrder(item);
}

template <typename T>
T* ZuTreeControlT<T>::GetPreviousItem(T* item) {
    if (!item) return nullptr;
    ZuScopedAccess access(WindowLock(), ZuTreeDetail::R);
    if (T* at = item->GetPreviousSibling()) {
        while (IsOpen(at) && at->HasChildren() && at->GetChildCount() > 0) at = at->GetChild(at->GetChildCount() - 1);
        return at;
    }
    T* parent = item->GetParent();
    return IsHiddenRoot(parent) ? nullptr : parent;
}

template <typename T>
T* ZuTreeControlT<T>::GetLastItem() {
    ZuScopedAccess access(WindowLock(), ZuTreeDetail::R);
    if (!root_) return nullptr;
    T* at = root_;
    while ((IsOpen(at) || at == root_) && at->GetChildCount() > 0) at = at->GetChild(at->GetChildCount() - 1);
    return IsHiddenRoot(at) ? nullptr : at;
}

template <typename T>
T* ZuTreeControlT<T>::GetSelectedItem() {
    // Other threads ask while the GUI thread moves the selection.
    ZuScopedAccess access(WindowLock(), ZuTreeDetail::R);
    return selectedItem;
}

template <typename T>
T* ZuTreeControlT<T>::GetTopItem() {
    ZuScopedAccess access(WindowLock(), ZuTreeDetail::R);
    if (!topItem) topItem = GetFirstItem();
    return topItem;
}

template <typename T>
T* ZuTreeControlT<T>::GetItemAt(int32_t index) {
    ZuScopedAccess access(WindowLock(), ZuTreeDetail::R);
    if (index < 0) return nullptr;
    T* at = GetFirstItem();
    for (int32_t i = 0; at && i < index; ++i) at = GetNextItem(at);
    return at;
}

template <typename T>
int32_t ZuTreeControlT<T>::GetItemIndex(T* item) {
    ZuScopedAccess access(WindowLock(), ZuTreeDetail::R);
    if (!item) return -1;
    int32_t i = 0;
    for (T* at = GetFirstItem(); at; at = GetNextItem(at), ++i)
        if (at == item) return i;
    return -1;
}

template <typename T>
int32_t ZuTreeControlT<T>::GetVisibleRow(T* item) {
    ZuScopedAccess access(WindowLock(), ZuTreeDetail::R);
    if (!item) return -1;
    T* at = GetTopItem();
    for (int32_t r = 0; at && r <= visibleRows; ++r, at = GetNextItem(at))
        if (at == item) return r;
    return -1;
}

template <typename T>
void ZuTreeControlT<T>::SetItemHeight(int32_t height) {
    {
        ZuScopedAccess access(WindowLock(), ZuTreeDetail::W);
        styleItemHeight = false;
        if (height == itemHeight) return;
        itemHeight = height;
        if (!root->GetFlag(ZuControlFlag::LaidOut)) return;
        topItem = selectedItem = nullptr;
        Update();
    }
    Invalidate();
}

template <typename T>
T* ZuTreeControlT<T>::GetItemAtY(int32_t y) {
    ZuScopedAccess access(WindowLock(), ZuTreeDetail::R);
    T* at = GetTopItem();
    if (y < clientRect.y1) return at;
    const int32_t row = (y - clientRect.y1) / RowHeight();
    for (int32_t i = 0; at && i < row; ++i) at = GetNextItem(at);
    return at;
}

template <typename T>
int32_t ZuTreeControlT<T>::GetItemRect(T* item, ZuRect& rect) {
    ZuScopedAccess access(WindowLock(), ZuTreeDetail::R);
    if (!item) return -1;
    const int32_t h = RowHeight();
    T* at = GetTopItem();
    for (int32_t r = 0; at && r <= visibleRows; ++r, at = GetNextItem(at)) {
        if (at != item) continue;
        const int64_t y1 = int64_t{clientRect.y1} + int64_t{r} * h;
        if (y1 > INT32_MAX) return -1;
        rect = ZuRect(clientRect.x1, static_cast<int32_t>(y1), clientRect.x2, static_cast<int32_t>(y1 + h - 1));
        return r;
    }
    return -1;
}

template <typename T>
void ZuTreeControlT<T>::InvalidateItem(T* item) {
    ZuRect r;
    if (GetItemRect(item, r) >= 0) InvalidateRect(r);
}

template <typename T>
bool ZuTreeControlT<T>::Within(const T* item, const T* ancestor) const noexcept {
    for (const T* at = item ? item->GetParent() : nullptr; at; at = at->GetParent())
        if (at == ancestor) return true;
    return false;
}

template <typename T>
void ZuTreeControlT<T>::ForgetBelow(T* item) noexcept {
    if (Within(topItem, item)) topItem = nullptr;
    if (Within(selectedItem, item)) selectedItem = nullptr;
}

template <typename T>
T* ZuTreeControlT<T>::FindChild(T* parent, const ZuString& text) {
    if (!parent || text.IsEmpty()) return nullptr;
    ZuScopedAccess access(WindowLock(), ZuTreeDetail::R);
    const int32_t n = parent->GetChildCount();
    T* folded = nullptr;
    for (int32_t i = 0; i < n; ++i) {
        T* child = parent->GetChild(i);
        const ZuString childText = child->GetText(this);
        // Names that differ only by case are different files here: the exact one wins.
        if (childText == text) return child;
        if (!folded && childText.EqualsNoCase(text)) folded = child;
    }
    return folded;
}

template <typename T>
T* ZuTreeControlT<T>::FindItemByPath(ZuXMLItem* element, const ZuString& name) {
    ZuScopedAccess access(WindowLock(), ZuTreeDetail::R);
    if (!root_ || !element) return root_;
    ZuXMLItem* path = element->GetOrAddSubItem(name);
    T* at = root_;
    ZuXMLItemIterator steps(path, ZuString("item"));
    while (ZuXMLItem* step = steps.Next()) {
        T* child = FindChild(at, step->GetAttribute(ZuString("id"), ZuString()));
        if (!child) break;
        at = child;
    }
    return at;
}

// --- Geometry -------------------------------------------------------------------------------

template <typename T>
int32_t ZuTreeControlT<T>::RowHeight() {
    ZuStyle* s = GetStyle();
    int32_t h = s ? s->ScaleY(itemHeight) : itemHeight;
    // A row's text is drawn inside the content's borders, as a list's variable rows measure it.
    if (styleItemHeight && s)
        if (ZuFont* font = s->GetStdFont(ZuStdFont::Normal))
            h = std::max(h, font->GetPixelHeight() + 2 * s->GetStdSize(ZuTreeDetail::kContentBorderY));
    // A height that scales to nothing still makes rows of one pixel.
    return std::max(1, h);
}

template <typename T>
int32_t ZuTreeControlT<T>::ColumnOf(const T* item) const noexcept {
    return GetTreeFlag(ZuTreeFlag::ShowRoot) ? item->GetLevel() + 1 : item->GetLevel();
}

template <typename T>
int32_t ZuTreeControlT<T>::ContentX(const T* item) const noexcept {
    return clientRect.x1 + leftMargin + ColumnOf(item) * indent;
}

template <typename T>
ZuRect ZuTreeControlT<T>::CheckBoxRect(const T* item, int32_t rowY) {
    const int32_t b = ContentX(item);
    const int32_t y1 = rowY + RowHeight() / 2 - checkBoxSize / 2;
    return ZuRect(b, y1, b + checkBoxSize - 1, y1 + checkBoxSize - 1);
}

template <typename T>
T* ZuTreeControlT<T>::HitTestCheckBox(int32_t x, int32_t y) {
    ZuScopedAccess access(WindowLock(), ZuTreeDetail::R);
    if (!root_ || !GetTreeFlag(ZuTreeFlag::ItemChecks)) return nullptr;
    T* item = GetItemAtY(y);
    if (!item || !(item->GetFlags() & ZuTreeItemFlag::HasCheckBox)) return nullptr;
    const int32_t b = ContentX(item);
    return x >= b && x <= b + checkBoxSize ? item : nullptr;
}

template <typename T>
T* ZuTreeControlT<T>::HitTestCross(int32_t x, int32_t y) {
    ZuScopedAccess access(WindowLock(), ZuTreeDetail::R);
    if (!root_) return nullptr;
    T* item = GetItemAtY(y);
    if (!item || !item->HasChildren()) return nullptr;
    const int32_t x0 = clientRect.x1 + leftMargin + (ColumnOf(item) - 1) * indent;
    return x >= x0 && x <= x0 + indent ? item : nullptr;
}

// --- Selection, opening, checking, scrolling -------------------------------------------------

template <typename T>
void ZuTreeControlT<T>::SetSelectedItem(T* item, bool post) {
    {
        ZuScopedAccess access(WindowLock(), ZuTreeDetail::W);
        if (item == selectedItem) return;
        InvalidateItem(selectedItem);
        selectedItem = item;
        InvalidateItem(selectedItem);
    }
    if (post) PostNotify(SelectionEvent);
}

template <typename T>
void ZuTreeControlT<T>::ToggleOpen(T* item) {
    {
        ZuScopedAccess access(WindowLock(), ZuTreeDetail::W);
        if (!item || !item->HasChildren()) return;
        if (IsOpen(item)) {
            if (Within(selectedItem, item)) selectedItem = item;
            item->SetFlags(static_cast<uint8_t>(item->GetFlags() & ~ZuTreeItemFlag::Open));
            ForgetBelow(item);
            item->OnClosed(*this);
        } else {
            item->OnOpening(*this);
            item->SetFlags(static_cast<uint8_t>(item->GetFlags() | ZuTreeItemFlag::Open));
            const int32_t n = item->GetChildCount();
            if (n > 0) EnsureVisible(item->GetChild(n - 1));
            EnsureVisible(item);
        }
        Update();
    }
    PostItem(OpenEvent, item);
}

template <typename T>
void ZuTreeControlT<T>::ToggleCheck(T* item) {
    {
        ZuScopedAccess access(WindowLock(), ZuTreeDetail::W);
        if (!item || !(item->GetFlags() & ZuTreeItemFlag::Enabled)) return;
        const uint8_t f = item->GetFlags();
        const uint8_t next = (f & ZuTreeItemFlag::CheckMask) == 0 ? 1 : 0;
        item->SetFlags(static_cast<uint8_t>((f & ~ZuTreeItemFlag::CheckMask) | next));
        InvalidateItem(item);
    }
    PostItem(CheckEvent, item);
}

template <typename T>
void ZuTreeControlT<T>::SetAncestorsOpen(T* item, bool open) {
    {
        ZuScopedAccess access(WindowLock(), ZuTreeDetail::W);
        if (!item) return;
        // Closing only clears the flags: the item given and its ancestors' children stay, so
        // the caller's pointer stays good; a listing that drops on closing drops when the
        // folder next closes through ToggleOpen or the state is loaded.
        for (T* at = item->GetParent(); at; at = at->GetParent()) {
            const uint8_t f = at->GetFlags();
            at->SetFlags(static_cast<uint8_t>(open ? (f | ZuTreeItemFlag::Open) : (f & ~ZuTreeItemFlag::Open)));
        }
    }
    Invalidate();
}

template <typename T>
void ZuTreeControlT<T>::SetTopItem(T* item) {
    {
        ZuScopedAccess access(WindowLock(), ZuTreeDetail::W);
        if (clientRect.y2 < clientRect.y1 || !item || item == GetTopItem() || IsHiddenRoot(item)) return;
        topItem = item;
        SetAncestorsOpen(item, true);
        Update();
    }
    PostNotify(ScrollEvent);
}

template <typename T>
void ZuTreeControlT<T>::EnsureVisible(T* item) {
    ZuScopedAccess access(WindowLock(), ZuTreeDetail::W);
    if (!item) return;
    const int32_t index = GetItemIndex(item);
    const int64_t n = index < 0 ? -1 : int64_t{index} - topIndex;
    if (n >= 0 && n < visibleRows) return;
    if (n >= visibleRows) {
        T* at = GetTopItem();
        for (int64_t i = 0; i < n - visibleRows + 1; ++i) {
            T* next = GetNextItem(at);
            if (!next) break;
            at = next;
        }
        SetTopItem(at);
        return;
    }
    SetTopItem(item);
}

template <typename T>
void ZuTreeControlT<T>::PageDown() {
    {
        ZuScopedAccess access(WindowLock(), ZuTreeDetail::W);
        if (!root_ || !selectedItem) return;
        InvalidateItem(selectedItem);
        for (int32_t i = 0; i < visibleRows; ++i) {
            T* next = GetNextItem(selectedItem);
            if (!next) break;
            selectedItem = next;
        }
        InvalidateItem(selectedItem);
        EnsureVisible(selectedItem);
    }
    PostNotify(SelectionEvent);
}

template <typename T>
void ZuTreeControlT<T>::PageUp() {
    {
        ZuScopedAccess access(WindowLock(), ZuTreeDetail::W);
        if (!root_ || !selectedItem) return;
        InvalidateItem(selectedItem);
        for (int32_t i = 0; i < visibleRows; ++i) {
            T* previous = GetPreviousItem(selectedItem);
            if (!previous) break;
            selectedItem = previous;
        }
        InvalidateItem(selectedItem);
        EnsureVisible(selectedItem);
    }
    PostNotify(SelectionEvent);
}

template <typename T>
void ZuTreeControlT<T>::OnScrollBarChange(ZuOnNotifyParams*) {
    ZuScopedAccess access(WindowLock(), ZuTreeDetail::W);
    if (T* item = GetItemAt(scrollBar->GetPosition())) SetTopItem(item);
}

template <typename T>
int32_t ZuTreeControlT<T>::CountRows() {
    if (!root_) {
        topIndex = rowsFromTop = 0;
        return 0;
    }
    T* top = GetTopItem();
    int32_t count = 0;
    bool seen = false;
    topIndex = 0;
    rowsFromTop = 0;
    auto visit = [&](T* at) {
        if (at == top) {
            seen = true;
            topIndex = count;
        }
        if (seen && rowsFromTop < visibleRows) ++rowsFromTop;
        if (count < INT32_MAX) ++count;
    };
    // One walk in display order under the caller's hold, the same as NextInOrder's, but
    // through each open item's child list: the next items' addresses are known ahead, so
    // their reads overlap instead of waiting on one another.
    auto expanded = [&](T* at) { return (IsOpen(at) || at == root_) && at->GetChildCount() > 0; };
    walkStack_.clear();
    if (GetTreeFlag(ZuTreeFlag::ShowRoot)) visit(root_);
    if (expanded(root_)) walkStack_.push_back({root_, 0});
    while (!walkStack_.empty()) {
        auto& level = walkStack_.back();
        T* parentItem = level.first;
        if (level.second >= parentItem->GetChildCount()) {
            walkStack_.pop_back();
            continue;
        }
        T* at = parentItem->GetChild(level.second++);
        visit(at);
        if (expanded(at)) walkStack_.push_back({at, 0});
    }
    return count;
}

template <typename T>
bool ZuTreeControlT<T>::FillVisibleRows() {
    bool moved = false;
    for (int32_t i = rowsFromTop; i < visibleRows; ++i) {
        T* previous = GetPreviousItem(GetTopItem());
        if (!previous) break;
        topItem = previous;
        moved = true;
    }
    return moved;
}

template <typename T>
void ZuTreeControlT<T>::UpdateScrollInfo() {
    ZuScopedAccess access(WindowLock(), ZuTreeDetail::W);
    if (clientRect.y2 < clientRect.y1) return;
    bool defaulted = false;
    if (!selectedItem) {
        selectedItem = GetFirstItem();
        defaulted = selectedItem != nullptr;
    }
    const int32_t h = RowHeight();
    for (int32_t round = 0; round < 2; ++round) {
        visibleRows = static_cast<int32_t>((int64_t{clientRect.y2} - clientRect.y1 + 1) / h);
        if (visibleRows == 0) return;
        totalRows = CountRows();
        // One move fills the page; the second count takes the new top's index.
        if (!FillVisibleRows()) break;
    }
    if (defaulted || !root->GetFlag(ZuControlFlag::LaidOut)) EnsureVisible(selectedItem);
    scrollBar->SetRange(0, std::max(0, totalRows - 1), topIndex, visibleRows, false);
}

// --- Control operations ---------------------------------------------------------------------

template <typename T>
void ZuTreeControlT<T>::LoadFromXml(ZuXMLItem* element) {
    ZuControl::LoadFromXml(element);
    if (!element) return;
    auto read = [&](const char* attribute, auto apply) {
        const ZuString key(attribute);
        if (element->HasAttribute(key)) apply(ZuTreeDetail::Integer(element->GetAttributeOrEmpty(key)));
    };
    ZuScopedAccess access(WindowLock(), ZuTreeDetail::W);
    read("showroot", [&](int32_t v) { SetTreeFlag(ZuTreeFlag::ShowRoot, v != 0); });
    read("itemchecks", [&](int32_t v) { SetTreeFlag(ZuTreeFlag::ItemChecks, v != 0); });
    read("itemheight", [&](int32_t v) {
        itemHeight = v;
        styleItemHeight = false;
    });
    read("minvisiblerows", [&](int32_t v) { minVisibleRows = v; });
}

template <typename T>
void ZuTreeControlT<T>::GetContentSize(int32_t& width, int32_t& height) {
    ZuScopedAccess access(WindowLock(), ZuTreeDetail::R);
    width = 0;
    const int64_t h = int64_t{RowHeight()} * minVisibleRows;
    height = static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(h, 0), INT32_MAX));
}

template <typename T>
void ZuTreeControlT<T>::Update() {
    UpdateScrollInfo();
    Invalidate();
}

template <typename T>
void ZuTreeControlT<T>::UpdatePlacement() {
    ZuControl::UpdatePlacement();
    UpdateScrollInfo();
}

template <typename T>
int32_t ZuTreeControlT<T>::GetCursor(int32_t x, int32_t y, ZuCursor*& custom) {
    if (HitTestCheckBox(x, y) || HitTestCross(x, y)) return ZuStdCursor::Link;
    return ZuControl::GetCursor(x, y, custom);
}

// --- Painting -------------------------------------------------------------------------------

template <typename T>
void ZuTreeControlT<T>::PaintContent(ZuDrawer* drawer) {
    ZuScopedAccess access(WindowLock(), ZuTreeDetail::R);
    if (!root_ || !drawer) return;
    ZuRect clip;
    drawer->GetClipRect(&clip);
    ZuRect area;
    area.Intersection(clip, clientRect);
    if (area.IsEmpty()) return;
    ZuDrawerClip restore(*drawer, area);
    const int32_t h = RowHeight();
    const int32_t first = (area.y1 - clientRect.y1) / h, last = (area.y2 - clientRect.y1) / h;
    T* at = GetTopItem();
    for (int32_t r = 0; at && r <= last; ++r, at = GetNextItem(at)) {
        if (r < first) continue;
        const int32_t y1 = clientRect.y1 + r * h;
        const ZuRect row(clientRect.x1, y1, clientRect.x2, y1 + h - 1);
        ZuRect part;
        part.Intersection(row, area);
        if (part.IsEmpty()) continue;
        ZuDrawerClip inner(*drawer, part);
        PaintItem(drawer, row.x1 + 2, row.y1, row.x2 - 2, row.y2, clientRect, at);
    }
}

template <typename T>
void ZuTreeControlT<T>::PaintItem(ZuDrawer* drawer, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                  const ZuRect& client, T* item) {
    (void)client;
    ZuScopedAccess access(WindowLock(), ZuTreeDetail::R);
    if (!item) return;
    uint8_t drawState = 0;
    GetDrawState(drawState);
    uint8_t flags = item->GetFlags();
    const bool enabled = (flags & ZuTreeItemFlag::Enabled) != 0;
    if (!enabled) drawState &= static_cast<uint8_t>(~ZuDrawState::Enabled);
    const bool selected = item == selectedItem;
    if (selected && enabled) flags |= ZuTreeItemFlag::Selected;
    ZuTreeDetail::DrawerState state(drawer, drawState);
    ZuStyle* s = GetStyle();
    if (s) s->DrawItemBackground(this, drawer, ZuRect(x1, y1, x2, y2), flags, selected);
    const int32_t b = ContentX(item);
    const bool box = GetTreeFlag(ZuTreeFlag::ItemChecks) && (flags & ZuTreeItemFlag::HasCheckBox);
    ZuRect boxRect;
    int32_t contentX = b;
    if (box) {
        boxRect = CheckBoxRect(item, y1);
        contentX = boxRect.x2 + checkBoxGap;
    }
    if (showLines && s) {
        const int32_t cy = (y1 + y2) / 2;
        int32_t v = clientRect.x1 + leftMargin + (ColumnOf(item) - 1) * indent + lineOffset;
        s->DrawTreeLine(this, drawer, v, y1, v, item->GetNextSibling() ? y2 : cy);
        s->DrawTreeLine(this, drawer, v, cy, b - lineGap, cy);
        if (item->HasChildren()) {
            const int32_t cx1 = v - crossSize / 2, cy1 = cy - crossSize / 2;
            s->DrawTreeExpander(this, drawer, ZuRect(cx1, cy1, cx1 + crossSize, cy1 + crossSize), v, cy,
                                (flags & ZuTreeItemFlag::Open) != 0);
        }
        const bool all = GetTreeFlag(ZuTreeFlag::ShowRoot);
        for (T* up = item->GetParent(); up && (all || up != root_); up = up->GetParent()) {
            v -= indent;
            if (up->GetNextSibling()) s->DrawTreeLine(this, drawer, v, y1, v, y2);
        }
    }
    const ZuContent content = item->GetContent(this, flags);
    if (!content.IsNull()) {
        ZuTreeDetail::DrawerState inner(drawer, drawState);
        ZuContentPainter::Paint(content, *drawer, ZuRect(contentX, y1, x2, y2));
    }
    if (box && s) s->DrawControlCheckBox(this, drawer, flags, boxRect);
}

// --- Input ----------------------------------------------------------------------------------

template <typename T>
void ZuTreeControlT<T>::StepSelection(T* to) {
    if (!to) return;
    SetSelectedItem(to, true);
    EnsureVisible(to);
}

template <typename T>
bool ZuTreeControlT<T>::HandleKey(ZuSystemEvent& event) {
    T* selected = selectedItem;
    switch (event.code) {
    case 0x20:
        if (selected) {
            if (GetTreeFlag(ZuTreeFlag::ItemChecks) && (selected->GetFlags() & ZuTreeItemFlag::HasCheckBox))
                ToggleCheck(selected);
            else ToggleOpen(selected);
        }
        return true;
    case 0x0D:
        if (selected) ToggleOpen(selected);
        return true;
    case 0x21: PageUp(); return true;
    case 0x22: PageDown(); return true;
    case 0x23:
    case 0x24: {
        T* to = event.code == 0x23 ? GetLastItem() : GetFirstItem();
        if (to) {
            SetSelectedItem(to, true);
            SetTopItem(to);
        }
        return true;
    }
    case 0x26:
        if (selected) StepSelection(GetPreviousItem(selected));
        return true;
    case 0x28:
        if (selected) StepSelection(GetNextItem(selected));
        return true;
    default: return ZuControl::OnEvent(event);
    }
}

template <typename T>
bool ZuTreeControlT<T>::OnEvent(ZuSystemEvent& event) {
    ZuScopedAccess access(WindowLock(), ZuTreeDetail::R);
    if (!root_) return ZuControl::OnEvent(event);
    const int32_t x = event.x - windowOriginX, y = event.y - windowOriginY;
    switch (event.kind) {
    case ZuSystemEvent::LeftPress:
    case ZuSystemEvent::LeftDoubleClick: {
        if (x < clientRect.x1 || x > clientRect.x2 || y < clientRect.y1 || y > clientRect.y2)
            return ZuControl::OnEvent(event);
        // The selection changes under the exclusive hold, inside the shared one.
        ZuScopedAccess exclusive(WindowLock(), ZuTreeDetail::W);
        if (T* box = HitTestCheckBox(x, y)) {
            ToggleCheck(box);
        } else if (T* cross = HitTestCross(x, y)) {
            ToggleOpen(cross);
        } else if (T* item = GetItemAtY(y)) {
            ZuRect r;
            if (GetItemRect(item, r) >= 0 && y <= r.y2) {
                SetSelectedItem(item, true);
                if (event.kind == ZuSystemEvent::LeftDoubleClick) ToggleOpen(item);
            }
        }
        return true;
    }
    case ZuSystemEvent::Wheel: {
        if (scrollBar->IsShowing() && scrollBar->sizex > 0 && scrollBar->sizey > 0) return scrollBar->OnEvent(event), true;
        if (selectedItem) {
            const int32_t steps = event.GetWheelSteps();
            if (steps < 0) StepSelection(GetNextItem(selectedItem));
            else if (steps > 0) StepSelection(GetPreviousItem(selectedItem));
        }
        return true;
    }
    case ZuSystemEvent::KeyPressed: return HandleKey(event);
    case ZuSystemEvent::KeyReleased:
        switch (event.code) {
        case 0x0D:
        case 0x20:
        case 0x21:
        case 0x22:
        case 0x23:
        case 0x24:
        case 0x26:
        case 0x28: return true;
        default: return ZuControl::OnEvent(event);
        }
    default: return ZuControl::OnEvent(event);
    }
}

// --- Saved state, help ----------------------------------------------------------------------

template <typename T>
void ZuTreeControlT<T>::SaveItemPath(T* item, ZuXMLItem* element, const ZuString& name) {
    if (!item) return;
    ZuXMLItem* path = element->AppendChild(new ZuXMLItem(name, nullptr));
    // The steps from the topmost item below the root down to the item.
    std::vector<T*> chain;
    for (T* at = item; at && at != root_; at = at->GetParent()) chain.push_back(at);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const ZuString text = (*it)->GetText(this);
        if (text.IsEmpty()) continue;
        path->AppendChild(new ZuXMLItem(ZuString("item"), nullptr))->SetAttribute(ZuString("id"), text);
    }
}

template <typename T>
bool ZuTreeControlT<T>::SaveItemState(T* item, ZuXMLItem* element) {
    bool wrote = false;
    const uint8_t f = item->GetFlags();
    const bool checks = GetTreeFlag(ZuTreeFlag::ItemChecks);
    if (checks && (f & ZuTreeItemFlag::CheckMask)) {
        element->SetAttribute(ZuString("check"), ZuString("1"));
        wrote = true;
    }
    const bool open = (f & ZuTreeItemFlag::Open) || (item == root_ && !GetTreeFlag(ZuTreeFlag::ShowRoot));
    if (open) {
        element->SetAttribute(ZuString("open"), ZuString("1"));
        wrote = true;
    }
    if (!open && !checks) return wrote;
    // A closed item's children are visited only as far as they were read: what an item type
    // reads on demand is not listed for saving.
    const int32_t n = open ? item->GetChildCount() : item->GetLoadedChildCount();
    for (int32_t i = 0; i < n; ++i) {
        T* child = item->GetChild(i);
        const ZuString text = child->GetText(this);
        if (text.IsEmpty()) continue;
        auto* sub = new ZuXMLItem(ZuString("item"), nullptr);
        if (SaveItemState(child, sub)) {
            sub->SetAttribute(ZuString("id"), text);
            element->AppendChild(sub);
            wrote = true;
        } else {
            delete sub;
        }
    }
    return wrote;
}

template <typename T>
bool ZuTreeControlT<T>::SaveState(ZuXMLItem* state) {
    if (!state) return false;
    state->GetAttributes().RemoveAll();
    state->SetText(ZuString());
    state->DeleteChildren();
    bool wrote = ZuControl::SaveState(state);
    ZuScopedAccess access(WindowLock(), ZuTreeDetail::R);
    if (!root_) return wrote;
    if (selectedItem) {
        SaveItemPath(selectedItem, state, ZuString("selected"));
        wrote = true;
    }
    if (T* top = GetTopItem()) {
        SaveItemPath(top, state, ZuString("firstvisible"));
        wrote = true;
    }
    if (!GetTreeFlag(ZuTreeFlag::ShowRoot)) root_->SetFlags(static_cast<uint8_t>(root_->GetFlags() | ZuTreeItemFlag::Open));
    SaveItemState(root_, state);
    return wrote;
}

template <typename T>
void ZuTreeControlT<T>::ClearStates(T* item) {
    item->SetFlags(static_cast<uint8_t>(item->GetFlags() & ~(ZuTreeItemFlag::CheckMask | ZuTreeItemFlag::Open)));
    const int32_t n = item->GetLoadedChildCount();
    for (int32_t i = 0; i < n; ++i) ClearStates(item->GetChild(i));
}

template <typename T>
void ZuTreeControlT<T>::LoadItemState(T* item, ZuXMLItem* element) {
    uint8_t f = item->GetFlags();
    if (GetTreeFlag(ZuTreeFlag::ItemChecks)) {
        const int32_t check = ZuTreeDetail::Integer(element->GetAttribute(ZuString("check"), ZuString("0"))) & 3;
        f = static_cast<uint8_t>((f & ~ZuTreeItemFlag::CheckMask) | check);
    }
    const bool open = ZuTreeDetail::Integer(element->GetAttribute(ZuString("open"), ZuString("0"))) != 0;
    item->SetFlags(static_cast<uint8_t>(open ? (f | ZuTreeItemFlag::Open) : (f & ~ZuTreeItemFlag::Open)));
    ZuXMLItemIterator children(element, ZuString("item"));
    while (ZuXMLItem* child = children.Next())
        if (T* match = FindChild(item, child->GetAttribute(ZuString("id"), ZuString()))) LoadItemState(match, child);
}

template <typename T>
void ZuTreeControlT<T>::LoadState(ZuXMLItem* state) {
    ZuControl::LoadState(state);
    T* selected = nullptr;
    {
        ZuScopedAccess access(WindowLock(), ZuTreeDetail::W);
        if (!root_ || !state) return;
        selectedItem = topItem = nullptr;
        root_->OnStateLoading(*this);
        ClearStates(root_);
        LoadItemState(root_, state);
        selected = FindItemByPath(state, ZuString("selected"));
        if (IsHiddenRoot(selected)) selected = nullptr;
        T* top = FindItemByPath(state, ZuString("firstvisible"));
        if (!IsHiddenRoot(top)) topItem = top;
    }
    if (selected) SetSelectedItem(selected, true);
    Update();
}

template <typename T>
void ZuTreeControlT<T>::GetHelp(ZuXMLItem* help) {
    ZuControl::GetHelp(help);
    if (!help) return;
    help->SetAttribute(ZuString("controlname"), ZuTranslate(ZuString("Tree-control")));
    auto add = [&](const char* sentence) {
        help->AppendChild(new ZuXMLItem(ZuString("controlitem"), nullptr))->SetText(ZuTranslate(ZuString(sentence)));
    };
    add("<control>Left mouse button</control> selects an item. If you click on a check-box, the item will be "
        "checked/unchecked.");
    add("<control>Mouse-wheel</control>, <control>up</control> and <control>down</control> arrow keys, "
        "<control>page-up</control> and <control>page-down</control> move the selection.");
    add("<control>Enter</control> opens/closes selected item.");
    add("<control>Space</control> checks or unchecks selected item.");
    add("<control>Home</control> key selects the topmost item, <control>End</control> selects the last one.");
}
