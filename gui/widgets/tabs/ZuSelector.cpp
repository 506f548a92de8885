/*
 * Draws a strip of equal cells and keeps one of them selected, by mouse, by arrow keys or from a
 * ZuValue. SetSource fills the items from the value and reads its current item. After that
 * BindSelection writes a changed selection to the value, while Update reads the value again
 * without writing to it. Painting and hit testing both take their cells from GetItemRect, so the
 * cell seen is the cell clicked. SetSource and BindSelection change state under the exclusive
 * window lock and ask for layout, repaint or notification after releasing it.
 */
#include "gui/widgets/tabs/ZuSelector.h"

#include "core/ZuScopedAccess.h"
#include "graphics/draw/ZuDrawer.h"
#include "gui/control/ZuStyle.h"
#include "gui/widgets/ZuContentMeasure.h"
#include "io/xml/ZuXMLItem.h"
#include "values/ZuValue.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t R = ZuSynchronizationObject::kShared;
constexpr uint32_t W = ZuSynchronizationObject::kExclusive;
constexpr int32_t kLeftKey = 0x25;
constexpr int32_t kRightKey = 0x27;

// Both edges count as inside, matching rectangles whose x2 and y2 are their last pixels. A cell of
// size 0 has x2 = x1 - 1 and so is never hit.
bool Inside(const ZuRect& r, int32_t x, int32_t y) noexcept { return x >= r.x1 && x <= r.x2 && y >= r.y1 && y <= r.y2; }

// Scales alpha by factor / 256. The added 1 lets full opacity come out exact: alpha 255 with
// factor 90 gives 256 * 90 >> 8 = 90, and alpha 127 gives 45.
ZuColor WithAlphaFactor(ZuColor c, int32_t factor) {
    c.A = static_cast<uint8_t>(((c.A + 1) * factor) >> 8);
    return c;
}

} // namespace

ZuSelector::ZuSelector(ZuControl* parent, const ZuString& name, ZuValue* sourceValue, bool ownsSourceValue)
    : ZuControl(parent, name), ownsSource(ownsSourceValue) {
    SetControlType(ZuControlType::NoBackground);
    SetFlag(ZuControlFlag::ShowsHighlight, true);
    SetSource(sourceValue);
    ownsSource = ownsSourceValue;
}

ZuSelector::~ZuSelector() {
    ClearItems();
    if (ownsSource) delete source;
    source = nullptr;
}

void ZuSelector::ClearItems() {
    for (ZuContent* item : items) delete item;
    items.RemoveAll();
}

// With 5 items the position is multiplied by 4: 0.6 gives 2.4 and item 2, 0.625 gives 2.5 and item
// 3.
int32_t ZuSelector::CurrentItemOf(ZuValue* value) {
    if (!value) return 0;
    const int32_t n = value->GetItemCount();
    if (n < 2) return 0;
    const double x = value->GetNormalized() * (n - 1);
    // The negated test also catches NaN, which must not reach the integer conversion below.
    if (!(x >= 0.0)) return 0;
    const double whole = std::floor(x);
    return static_cast<int32_t>(whole) + ((x - whole) >= 0.5 ? 1 : 0);
}

// Rebuilds the items from the value. Null leaves the selector empty and the stored selection
// untouched. The ownership flag does not change here, so it applies to the new value as well.
void ZuSelector::SetSource(ZuValue* value) {
    {
        ZuScopedAccess access(WindowLock(), W);
        ClearItems();
        // Setting the same value again only refreshes the items; without the comparison an owned
        // value would be deleted and then used.
        if (ownsSource && source != value) delete source;
        source = value;
        if (source) {
            const int32_t n = source->GetItemCount();
            for (int32_t i = 0; i < n; ++i) AddItem(source->FormatItem(i));
            *selection.inUse = CurrentItemOf(source);
        }
    }
    Relayout();
}

void ZuSelector::AddItem(const ZuContent& content) {
    ZuScopedAccess access(WindowLock(), W);
    auto* item = new ZuContent(content);
    // A content shared with others gets a copy of its own before its alignment changes.
    item->MakePrivate().alignment = 0;
    // Until the append succeeds nothing else holds the new item, so a failure has to delete it
    // here.
    try {
        items.Append(item);
    } catch (...) {
        delete item;
        throw;
    }
}

// The path for selection changes by mouse, keys and LoadState. An unchanged selection ends early,
// with no repaint and no notification. Otherwise the index is limited to the items before the
// source receives it, so the value is given the limited index.
void ZuSelector::BindSelection(const ZuValueBinding<int32_t>& binding, bool notify) {
    {
        ZuScopedAccess access(WindowLock(), W);
        if (!selection.Apply(binding)) return;
        selection.Clamp(items.Count());
        if (source) source->SetItem(selection.Get());
    }
    Invalidate();
    if (notify) PostChange();
}

int32_t ZuSelector::GetSelected() {
    ZuScopedAccess access(WindowLock(), R);
    return selection.Get();
}

// Each step divides the pixels left by the cells left, so rounding leaves no gap at the end. For
// 10 pixels and 3 items the sizes are 10 / 3 = 3, 7 / 2 = 3 and 4 / 1 = 4.
ZuRect ZuSelector::GetItemRect(int32_t index) {
    ZuScopedAccess access(WindowLock(), R);
    const int32_t n = items.Count();
    if (index < 0 || index >= n) return ZuRect();
    const ZuRect C = clientClipRect;
    int32_t left = vertical ? C.y2 - C.y1 + 1 : C.x2 - C.x1 + 1;
    int32_t start = vertical ? C.y1 : C.x1, size = 0;
    for (int32_t k = 0; k <= index; ++k) {
        size = left / (n - k);
        left -= size;
        if (k < index) start += size;
    }
    if (vertical) return ZuRect(C.x1, start, C.x2, start + size - 1);
    return ZuRect(start, C.y1, start + size - 1, C.y2);
}

// Gives -1 when no cell contains the point. GetItemRect enters the window lock again, so the lock
// is entered in a nested way here and in the callers that already hold it.
int32_t ZuSelector::HitTestItem(int32_t x, int32_t y) {
    ZuScopedAccess access(WindowLock(), R);
    for (int32_t i = 0; i < items.Count(); ++i)
        if (Inside(GetItemRect(i), x, y)) return i;
    return -1;
}

// Every cell gets the size of the largest content plus 2 pixels, since the cells share the extent
// equally. Three items at most 40 by 12 ask for 126 by 14 in a row, or 42 by 42 in a column.
// Without a drawer the contents count as 0 by 0.
void ZuSelector::GetContentSize(int32_t& width, int32_t& height) {
    ZuScopedAccess access(WindowLock(), R);
    int32_t widest = 0, tallest = 0;
    ZuStyle* style = GetStyle();
    ZuRenderer* renderer = style ? style->GetRenderer() : nullptr;
    ZuDrawer* drawer = renderer ? renderer->CreateDrawer(this) : nullptr;
    {
        ReleaseStyleContext release(this, drawer);
        if (drawer)
            for (ZuContent* item : items) {
                int32_t w = 0, h = 0;
                ZuContentMeasure::MeasureSize(*item, *drawer, w, h);
                widest = std::max(widest, w);
                tallest = std::max(tallest, h);
            }
    }
    const int32_t n = items.Count(), cw = widest + 2, ch = tallest + 2;
    width = vertical ? cw : cw * n;
    height = vertical ? ch * n : ch;
}

// Takes over the value's current item. It bypasses BindSelection on purpose of direction: nothing
// is written back to the source and no change is posted.
void ZuSelector::Update() {
    Invalidate();
    ZuScopedAccess access(WindowLock(), W);
    if (source) selection.Apply(ZuValueBinding<int32_t>::Own(CurrentItemOf(source)));
}

void ZuSelector::UpdatePlacement() {
    Update();
    ZuControl::UpdatePlacement();
}

// The brightest channel decides the direction: (200, 100, 50) aims at 160 and becomes (160, 80,
// 40), while (100, 50, 0) aims at 140 and becomes (140, 70, 0). Alpha stays as it was. Black has
// no channel to scale and would divide by zero, so it becomes a fixed gray.
ZuColor ZuSelector::SelectionColor(ZuColor c1) noexcept {
    const int32_t r = c1.R, g = c1.G, b = c1.B;
    const int32_t m = std::max(r, std::max(g, b));
    ZuColor c2 = c1;
    if (m == 0) {
        c2.R = c2.G = c2.B = 40;
        return c2;
    }
    const int32_t target = m >= 128 ? m - 40 : m + 40;
    auto scale = [m, target](int32_t v) { return static_cast<uint8_t>(std::clamp(v * target / m, 0, 255)); };
    c2.R = scale(r);
    c2.G = scale(g);
    c2.B = scale(b);
    return c2;
}

void ZuSelector::PaintContent(ZuDrawer* drawer) {
    if (!drawer) return;
    ZuScopedAccess access(WindowLock(), R);
    ZuColor c1;
    drawer->GetStateColor(c1, 1);
    const ZuRect C = clientClipRect;
    if (root->focusedControl == this || alwaysShade)
        drawer->FillRectangle(C.x1, C.y1, C.x2, C.y2, WithAlphaFactor(c1, 15), ZuColorOp::Alphablend);
    const int32_t selected = selection.Get();
    for (int32_t i = 0; i < items.Count(); ++i) {
        const ZuRect r = GetItemRect(i);
        // In this mode the hot cell gets no shading; only the selected one differs from the rest.
        if (styledSelection) {
            if (i != selected) {
                ZuContentPainter::Paint(*items[i], *drawer, r);
                continue;
            }
            // The flag may be set only while the selected cell is painted. Both the normal path
            // and the exception path clear it, or later cells and repaints would be drawn
            // inverted.
            SetFlag(ZuStyleFlag::InvertColors, true);
            try {
                drawer->FillRectangleGradientMirrored(r.x1, r.y1, r.x2, r.y2, c1, SelectionColor(c1), 2,
                                                      ZuColorOp::Alphablend);
                ZuContentPainter::Paint(*items[i], *drawer, r);
            } catch (...) {
                SetFlag(ZuStyleFlag::InvertColors, false);
                throw;
            }
            SetFlag(ZuStyleFlag::InvertColors, false);
            continue;
        }
        if (i == selected) drawer->FillRectangle(r.x1, r.y1, r.x2, r.y2, WithAlphaFactor(c1, 90), ZuColorOp::Alphablend);
        else if (i == hotItem)
            drawer->FillRectangle(r.x1, r.y1, r.x2, r.y2, WithAlphaFactor(c1, 30), ZuColorOp::Alphablend);
        ZuContentPainter::Paint(*items[i], *drawer, r);
    }
}

bool ZuSelector::OnEvent(ZuSystemEvent& event) {
    const int32_t x = event.x - windowOriginX, y = event.y - windowOriginY;
    switch (event.kind) {
    case ZuSystemEvent::LeftPress:
    case ZuSystemEvent::Move: {
        // A press selects first and then goes on to the hot cell update it shares with Move.
        // BindSelection runs before the lock below is taken.
        if (event.kind == ZuSystemEvent::LeftPress && Inside(clientClipRect, x, y)) {
            const int32_t item = HitTestItem(x, y);
            if (item >= 0) BindSelection(ZuValueBinding<int32_t>::Own(item), true);
        }
        bool changed = false;
        {
            ZuScopedAccess access(WindowLock(), W);
            const int32_t hot = HitTestItem(x, y);
            changed = hot != hotItem;
            hotItem = hot;
        }
        // Repaints only when the pointer enters another cell, not on each move.
        if (changed) Invalidate();
        return true;
    }
    case ZuSystemEvent::Leave: {
        bool was = false;
        {
            ZuScopedAccess access(WindowLock(), W);
            was = hotItem != -1;
            hotItem = -1;
        }
        if (was) Invalidate();
        return ZuControl::OnEvent(event);
    }
    case ZuSystemEvent::KeyPressed: {
        const int32_t selected = GetSelected();
        // An arrow key is consumed even at the first or last item, where the selection stays;
        // there is no wrapping. The same two keys serve a vertical selector.
        if (event.code == kLeftKey) {
            if (selected > 0) BindSelection(ZuValueBinding<int32_t>::Own(selected - 1), true);
            return true;
        }
        if (event.code == kRightKey) {
            if (selected < items.Count() - 1) BindSelection(ZuValueBinding<int32_t>::Own(selected + 1), true);
            return true;
        }
        return ZuControl::OnEvent(event);
    }
    case ZuSystemEvent::KeyReleased:
        if (event.code == kLeftKey || event.code == kRightKey) return true;
        return ZuControl::OnEvent(event);
    default:
        return ZuControl::OnEvent(event);
    }
}

int32_t ZuSelector::GetCursor(int32_t, int32_t, ZuCursor*&) { return ZuStdCursor::Link; }

bool ZuSelector::SaveState(ZuXMLItem* state) {
    ZuScopedAccess access(WindowLock(), R);
    return ZuSaveSelectionState(this, state, selection.Get());
}

// The items must be in place first, because their count goes into the read and limits the index.
// No change is posted, but a source still receives the restored item.
void ZuSelector::LoadState(ZuXMLItem* state) {
    ZuControl::LoadState(state);
    const int32_t v = ZuReadSelectedAttribute(state, GetSelected(), items.Count());
    BindSelection(ZuValueBinding<int32_t>::Own(v), false);
}
