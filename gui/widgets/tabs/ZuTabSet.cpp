/*
 * Lays out, paints and switches a strip of tabs, where one selected index decides which page is
 * shown. Clicks, arrow keys, the tab menu and a loaded state end in SetSelected, which changes the
 * binding, clamps it and runs Update to swap the pages and scroll the chosen tab into view.
 * GetTabRect is the one source of tab geometry: hit testing, scrolling, button states and painting
 * build on it, so a new scrollOffset shows in each of them. Nested calls take the window lock
 * again while a caller holds it, and a change is posted after it is released.
 */
#include "gui/widgets/tabs/ZuTabSet.h"

#include "core/ZuEventProcessor.h"
#include "core/ZuException.h"
#include "core/ZuScopedAccess.h"
#include "graphics/draw/ZuDrawer.h"
#include "gui/control/ZuStyle.h"
#include "gui/layouts/ZuLayoutSide.h"
#include "gui/widgets/ZuContentMeasure.h"
#include "gui/widgets/ZuContentXml.h"
#include "gui/widgets/ZuMeasuringDrawer.h"
#include "gui/widgets/buttons/ZuButton.h"
#include "io/xml/ZuXMLItem.h"

#include <algorithm>
#include <vector>

namespace {

constexpr uint32_t R = ZuSynchronizationObject::kShared;
constexpr uint32_t W = ZuSynchronizationObject::kExclusive;
constexpr int32_t kLeftKey = 0x25;
constexpr int32_t kRightKey = 0x27;
// Mouse buttons in the input state, which shortcuts never look at.
constexpr uint8_t kButtonBits = 7;

// Both edges count as inside, as the rectangles here hold their last pixel: x1 = 0, x2 = 9 is ten
// pixels wide.
bool Inside(const ZuRect& r, int32_t x, int32_t y) noexcept { return x >= r.x1 && x <= r.x2 && y >= r.y1 && y <= r.y2; }

ZuRepeaterButton* ScrollButton(ZuControl* owner, const char* name, int32_t icon) {
    auto* button = new ZuRepeaterButton(owner, ZuString(name), ZuContent::FromStdIcon(icon, 0));
    button->SetFlag(ZuControlFlag::TabStop, false);
    button->SetFlag(ZuControlFlag::UseParentHelp, true);
    return button;
}

// Scales the alpha by factor/256. Adding 1 first lets a full alpha give the factor itself: 255
// with factor 30 gives 256 · 30 >> 8 = 30, and 127 gives 15.
ZuColor WithAlphaFactor(ZuColor c, int32_t factor) {
    c.A = static_cast<uint8_t>(((c.A + 1) * factor) >> 8);
    return c;
}

} // namespace

// --- Selection ------------------------------------------------------------------------------

bool ZuBinding<int32_t>::Apply(const ZuValueBinding<int32_t>& request) noexcept {
    // Set even when the request changes nothing, so it tells that a request was made, not that the
    // value differs.
    assigned = true;
    // A pointer wins over a value in the same request. Pointers are compared, not the integers
    // behind them, so binding another variable with an equal index still counts as a change.
    if (request.pointer) {
        if (inUse == request.pointer) return false;
        inUse = request.pointer;
        return true;
    }
    if (request.hasInitial) {
        // The value goes through the pointer in use, so while an external variable is bound, this
        // writes the owner's variable.
        if (*inUse == request.value) return false;
        *inUse = request.value;
        return true;
    }
    if (inUse == &own) return false;
    inUse = &own;
    return true;
}

// Corrects the integer in use, so a bound variable is changed too. With 3 tabs, 7 becomes 2 and -4
// becomes 0.
void ZuBinding<int32_t>::Clamp(int32_t count) noexcept {
    if (count <= 0 || *inUse < 0) *inUse = 0;
    else if (*inUse > count - 1) *inUse = count - 1;
}

bool ZuSaveSelectionState(ZuControl* control, ZuXMLItem* state, int32_t selected) {
    // The qualified call skips virtual dispatch. ZuTabSet::SaveState calls this function, so a
    // virtual call would come back here without end.
    control->ZuControl::SaveState(state);
    if (!state) return false;
    state->SetAttributeInt(ZuString("selected"), selected);
    return true;
}

int32_t ZuReadSelectedAttribute(ZuXMLItem* state, int32_t fallback, int32_t count) {
    const ZuString key("selected");
    // The number is limited to 32 bits before it is narrowed, since 4294967297 would otherwise
    // wrap to 1 and pick a valid but wrong tab. The range of the items is applied afterwards, to
    // the fallback as well.
    int32_t v = fallback;
    if (state && state->HasAttribute(key))
        v = static_cast<int32_t>(std::clamp<int64_t>(state->GetAttributeOrEmpty(key).ToInteger(), INT32_MIN, INT32_MAX));
    return count <= 0 ? 0 : std::clamp(v, 0, count - 1);
}

// --- Tab set -----------------------------------------------------------------------------------

ZuTabSet::ZuTabSet(ZuControl* parent, const ZuString& name, bool fitAllTabs) : ZuControl(parent, name) {
    SetControlType(ZuControlType::TabSet);
    SetFlag(ZuControlFlag::ShowsHighlight, true);
    layoutRatioY = 0;
    ApplyDefaultSize();
    minimalWidth = minimalHeight = 0;
    leftButton = ScrollButton(this, "Down", 0);
    rightButton = ScrollButton(this, "Up", 1);
    (new ZuLayoutLeft(this))->Add(leftButton);
    (new ZuLayoutRight(this))->Add(rightButton);
    leftButton->clickEvent.Connect(this, &ZuTabSet::OnLeftButton);
    rightButton->clickEvent.Connect(this, &ZuTabSet::OnRightButton);
    // Does nothing for false, which the field already holds.
    SetFitAll(fitAllTabs);
}

ZuTabSet::~ZuTabSet() {
    // The menu's callback captures this set, so the menu goes before the tabs. Only the Tab
    // records are deleted here; the pages are left alone.
    tabMenu.reset();
    for (Tab* tab : tabs) delete tab;
    tabs.RemoveAll();
}

// Without a style every metric is 0, so tabs shrink to their bare content widths and do not
// overlap.
int32_t ZuTabSet::Metric(int32_t index) const {
    ZuStyle* style = GetStyle();
    return style ? style->GetStdSize(index) : 0;
}

void ZuTabSet::LoadFromXml(ZuXMLItem* element) {
    ZuControl::LoadFromXml(element);
    if (!element) return;
    const ZuString fit("fitallbuttons");
    // The attribute can only turn the mode on; 0 or a missing attribute keeps what the constructor
    // chose.
    if (element->HasAttribute(fit) && element->GetAttributeOrEmpty(fit).ToInteger() != 0) SetFitAll(true);
    ZuXMLItem* items = element->GetOrAddSubItem(ZuString("items"));
    for (int32_t i = 0; i < items->GetChildCount(); ++i) {
        ZuXMLItem* item = items->GetChild(i);
        if (ZuString::CompareNoCase(item->Name(), ZuString("item")) != 0) continue;
        ZuContent content = ZuContent::FromString(ZuString(), 0);
        ZuLoadContentFromXml(content, item);
        // A missing, zero or negative size ends as 0, which makes AddTab measure the content. Tabs
        // made here have no page.
        const int64_t size = item->GetAttribute(ZuString("size"), ZuString("0")).ToInteger();
        AddTab(content, nullptr, static_cast<int32_t>(std::clamp<int64_t>(size, 0, INT32_MAX)));
    }
}

// On entry height holds the available height, and it never comes back smaller unless there are no
// tabs. With contents 40 and 60 wide, borders of 8 and 8 and an overlap of 4, equal tabs need 2 ·
// 76 - 4 = 148, unequal ones 32 + 100 - 4 = 128, and a scrolling strip only the widest tab, 76.
void ZuTabSet::GetContentSize(int32_t& width, int32_t& height) {
    ZuScopedAccess access(WindowLock(), R);
    const int32_t n = tabs.Count();
    if (n == 0) {
        width = height = 0;
        return;
    }
    const int32_t L = Metric(kLeftSize), Rt = Metric(kRightSize), O = Metric(kOverlapSize);
    const int32_t available = height;
    int32_t tallest = available, widest = 0, sum = 0;
    ZuMeasuringDrawer m(this);
    for (Tab* tab : tabs) {
        int32_t w = 0, h = 0;
        if (m.Get()) ZuContentMeasure::MeasureSize(tab->content, *m.Get(), w, h);
        // A content that leaves height unused may wrap into it to save width. The wrapped width is
        // taken only when it is really narrower.
        if (m.Get() && h < tallest && ZuContentMeasure::CanWrap(tab->content)) {
            const int32_t narrower = ZuContentMeasure::MeasureWidthForHeight(tab->content, *m.Get(), available);
            if (narrower < w) w = narrower;
            h = available;
        }
        tallest = std::max(tallest, h);
        widest = std::max(widest, w);
        sum += w;
    }
    if (fitAll) width = equalWidths ? n * (widest + L + Rt) - O * (n - 1) : n * (L + Rt) + sum - O * (n - 1);
    else width = widest + L + Rt;
    height = std::max(tallest, available);
}

void ZuTabSet::GetPlasticity(uint32_t& bits) { bits = fitAll ? 0 : 3; }

void ZuTabSet::UpdatePlacement() {
    ZuControl::UpdatePlacement();
    Update();
    // Update returns early when there are no tabs, so the buttons are refreshed here as well, or
    // they would stay visible on an empty strip.
    UpdateScrollButtons();
}

void ZuTabSet::Update() {
    ZuScopedAccess access(WindowLock(), W);
    const int32_t n = tabs.Count();
    if (n == 0) return;
    const int32_t selected = selection.Get();
    for (int32_t i = 0; i < n; ++i)
        if (i != selected && tabs[i]->page) tabs[i]->page->SetVisible(false);
    // Shown after the others are hidden, so a page that two tabs share ends up visible when either
    // is selected.
    if (selected >= 0 && selected < n && tabs[selected]->page) tabs[selected]->page->SetVisible(true);
    EnsureTabVisible(selected);
    // EnsureTabVisible refreshes the buttons only when the offset moves; the number of tabs or the
    // mode may have changed without that.
    UpdateScrollButtons();
}

// The stored width is that of the content alone; GetTabRect adds the borders. If no measuring
// drawer is available, a width of 0 stays 0.
void ZuTabSet::AddTab(const ZuContent& content, ZuControl* page, int32_t width) {
    ZuScopedAccess access(WindowLock(), W);
    auto* tab = new Tab{page, content, width};
    if (width == 0) {
        ZuMeasuringDrawer m(this);
        int32_t w = 0, h = 0;
        if (m.Get()) ZuContentMeasure::MeasureSize(content, *m.Get(), w, h);
        tab->width = w;
    }
    try {
        tabs.Append(tab);
    } catch (...) {
        delete tab;
        throw;
    }
    // Before the window is laid out only the first tab triggers an update. The pages of later tabs
    // are hidden when UpdatePlacement runs.
    if (tabs.Count() == 1 || root->GetFlag(ZuControlFlag::LaidOut)) Update();
}

// The scroll offset is kept while the mode is on, as GetTabRect does not use it then. Once the
// mode is off again, Update brings it back into range.
void ZuTabSet::SetFitAll(bool on) {
    ZuScopedAccess access(WindowLock(), W);
    if (fitAll == on) return;
    fitAll = on;
    if (root->GetFlag(ZuControlFlag::LaidOut)) {
        Update();
        Invalidate();
    }
}

void ZuTabSet::SetSelected(const ZuValueBinding<int32_t>& binding, bool notify) {
    {
        ZuScopedAccess access(WindowLock(), W);
        // An unchanged selection ends here, without a layout or a notification, so a click on the
        // current tab is silent.
        if (!selection.Apply(binding)) return;
        selection.Clamp(tabs.Count());
        // The pages change visibility without a relayout each; the window is laid out once.
        const bool laidOut = root->GetFlag(ZuControlFlag::LaidOut);
        root->SetFlag(ZuControlFlag::LaidOut, false);
        try {
            Update();
        } catch (...) {
            // The flag belongs to the whole window, so it has to be restored on a failure too, or
            // later changes would be taken as made before the first layout.
            root->SetFlag(ZuControlFlag::LaidOut, laidOut);
            throw;
        }
        root->SetFlag(ZuControlFlag::LaidOut, laidOut);
        root->Relayout();
        Invalidate();
    }
    if (notify) PostChange();
}

// The raw index: an owner may change a bound variable directly, so it can lie outside the tabs,
// and Update and PaintContent check it. The pages follow such a change at the next Update.
int32_t ZuTabSet::GetSelected() {
    ZuScopedAccess access(WindowLock(), R);
    return selection.Get();
}

void ZuTabSet::SelectWithNotify(int32_t index) { SetSelected(ZuValueBinding<int32_t>::Own(index), true); }

// The rectangle is not cut to the strip, so a scrolled tab may start left of it or end right of
// it. An invalid index gives the whole strip.
ZuRect ZuTabSet::GetTabRect(int32_t index) {
    ZuScopedAccess access(WindowLock(), R);
    const ZuRect C = clientClipRect;
    const int32_t n = tabs.Count();
    if (n == 0 || index < 0 || index >= n) return C;
    const int32_t L = Metric(kLeftSize), Rt = Metric(kRightSize), O = Metric(kOverlapSize);
    // What a tab adds to the position of the next one beyond its content width: both borders less
    // the shared overlap.
    const int32_t d = L + Rt - O;
    int32_t x1 = 0, x2 = 0;
    if (!fitAll) {
        // With borders of 8, an overlap of 4 and widths 40 and 60, d is 12. From 0, the first tab
        // covers 0 … 55 and the second 52 … 127, sharing four pixels.
        int64_t x = C.x1;
        for (int32_t k = 0; k < index; ++k) x += tabs[k]->width + d;
        x1 = static_cast<int32_t>(x - scrollOffset);
        x2 = x1 + L + tabs[index]->width + Rt - 1;
    } else if (equalWidths) {
        // f is the width left for contents. Each edge is rounded from the running total index · f
        // / n, not by adding a rounded width, so the remainder is spread and the last tab ends
        // exactly at C.x2. For a strip 0 … 199, two tabs, borders of 8 and d = 12, f is 171; the
        // tabs cover 0 … 101 and 97 … 199.
        const int64_t f = static_cast<int64_t>(C.x2) - (n - 1) * static_cast<int64_t>(d) - C.x1 - Rt - L;
        x1 = static_cast<int32_t>(C.x1 + static_cast<int64_t>(index) * d + (index * f) / n);
        x2 = static_cast<int32_t>(C.x1 + static_cast<int64_t>(index) * d + ((index + 1) * f) / n + L + Rt);
    } else {
        int64_t spare = static_cast<int64_t>(C.x2) - C.x1 + 1 - n;
        for (Tab* tab : tabs) spare -= tab->width + d;
        int64_t x = C.x1 + static_cast<int64_t>(index) * d, share = 0;
        for (int32_t k = 0; k <= index; ++k) {
            // Dividing what is left by the tabs left hands out every pixel: a spare of 10 over
            // three tabs gives 3, 3 and 4. A negative spare narrows the tabs in the same way.
            share = spare / (n - k);
            spare -= share;
            if (k < index) x += tabs[k]->width + share;
        }
        x1 = static_cast<int32_t>(x);
        x2 = static_cast<int32_t>(x + tabs[index]->width + share + L + Rt);
    }
    return ZuRect(x1, C.y1, x2, C.y2);
}

ZuRect ZuTabSet::GetTabContentRect(const ZuRect& rect) {
    return ZuRect(rect.x1 + Metric(kLeftSize), rect.y1, rect.x2 - Metric(kRightSize), rect.y2);
}

// Where two tabs overlap, the left one wins, even if the right one is selected and painted on top.
int32_t ZuTabSet::HitTestTab(int32_t x, int32_t y) {
    ZuScopedAccess access(WindowLock(), R);
    for (int32_t i = 0; i < tabs.Count(); ++i)
        if (Inside(GetTabRect(i), x, y)) return i;
    return -1;
}

void ZuTabSet::EnsureTabVisible(int32_t index) {
    ZuScopedAccess access(WindowLock(), W);
    if (fitAll) return;
    const int32_t n = tabs.Count();
    const int32_t old = scrollOffset;
    // A single tab has nothing to scroll to, so it is put at the start.
    if (n <= 1) {
        scrollOffset = 0;
    } else {
        index = std::clamp(index, 0, n - 1);
        const ZuRect C = clientClipRect;
        // No empty space at the right end.
        const ZuRect last = GetTabRect(n - 1);
        // The offset drops by the gap: a last tab ending at 150 in a strip ending at 199 gives 49
        // back. If all tabs fit, this can go below 0, which is put right at the end.
        if (last.x2 < C.x2) scrollOffset += last.x2 - C.x2;
        // Read after the correction above, since the rectangle depends on scrollOffset.
        const ZuRect r = GetTabRect(index);
        if (r.x1 < C.x1 || r.x2 > C.x2) {
            // A tab that fits and sticks out on the right is aligned to the right edge; one cut on
            // the left, or too wide for the strip, is aligned to the left. In a strip 0 … 199, a
            // tab at 180 … 250 adds 51 and one at -30 … 40 takes off 30.
            if (r.x2 - r.x1 < C.x2 - C.x1 && r.x1 >= C.x1) scrollOffset += r.x2 - C.x2;
            else scrollOffset += r.x1 - C.x1;
        }
        if (scrollOffset < 0) scrollOffset = 0;
    }
    if (scrollOffset != old) {
        Invalidate();
        UpdateScrollButtons();
    }
}

void ZuTabSet::UpdateScrollButtons() {
    ZuScopedAccess access(WindowLock(), W);
    const int32_t n = tabs.Count();
    if (fitAll || n == 0) {
        leftButton->SetVisible(false);
        rightButton->SetVisible(false);
        return;
    }
    // Without fit all the buttons stay visible even when every tab fits; only their enabled state
    // changes.
    leftButton->SetVisible(true);
    rightButton->SetVisible(true);
    const ZuRect C = clientClipRect;
    // The right border at the left end and the left border at the right end.
    leftButton->SetEnabled(HitTestTab(C.x1 + Metric(kRightSize), C.y1) > 0);
    const int32_t right = HitTestTab(C.x2 - Metric(kLeftSize), C.y2);
    // A miss (-1) means that the tabs end before this point, so there is nothing more to scroll
    // to.
    rightButton->SetEnabled(right >= 0 && right != n - 1);
}

void ZuTabSet::ScrollLeft() {
    ZuScopedAccess access(WindowLock(), W);
    if (scrollOffset <= 0) return;
    const int32_t i = HitTestTab(clientClipRect.x1, clientClipRect.y1);
    // Aims one tab before the one at the left edge, so a press moves by a tab and not by a fixed
    // distance. A miss leads to tab 0.
    EnsureTabVisible(std::max(0, i - 1));
}

void ZuTabSet::ScrollRight() {
    ZuScopedAccess access(WindowLock(), W);
    const int32_t n = tabs.Count();
    if (n == 0) return;
    const int32_t i = HitTestTab(clientClipRect.x2, clientClipRect.y2);
    // A miss gives index 0, and at the last tab the index stays where it is.
    EnsureTabVisible(std::clamp(i + 1, 0, n - 1));
}

void ZuTabSet::ShowTabMenu() {
    std::vector<ZuPopupChoice::Item> items;
    {
        ZuScopedAccess access(WindowLock(), R);
        if (tabs.IsEmpty()) return;
        // The contents are gathered under the lock, with the tab index as the id the menu hands
        // back; the popup is created after the lock is released.
        for (int32_t i = 0; i < tabs.Count(); ++i) items.push_back({tabs[i]->content, i});
    }
    tabMenu.reset();
    tabMenu = std::make_unique<ZuPopupChoice>(ZuString("MixerModeMenu"), this, std::move(items),
                                              [this](int32_t chosen) { OnTabMenu(chosen); });
}

void ZuTabSet::OnTabMenu(int32_t chosen) {
    if (chosen < 0) return;
    SetSelected(ZuValueBinding<int32_t>::Own(chosen), false);
    // Posted here and not through SetSelected, so that choosing the current tab again is reported
    // too.
    PostChange();
}

void ZuTabSet::PaintItem(ZuDrawer* drawer, int32_t index, const ZuRect& rect, uint8_t drawState) {
    if (!drawer || index < 0 || index >= tabs.Count()) return;
    uint8_t saved = 0;
    drawer->GetState(saved);
    drawer->SetState(drawState);
    try {
        ZuContentPainter::Paint(tabs[index]->content, *drawer, rect);
    } catch (...) {
        // The drawer is shared with whatever is painted next, so its state is restored on a
        // failure as well.
        drawer->SetState(saved);
        throw;
    }
    drawer->SetState(saved);
}

void ZuTabSet::PaintContent(ZuDrawer* drawer) {
    if (!drawer) return;
    ZuScopedAccess access(WindowLock(), R);
    const int32_t n = tabs.Count();
    if (n == 0) return;
    ZuRect clip;
    drawer->GetClipRect(&clip);
    uint8_t state = 0;
    GetDrawState(state);
    // The highlight of the control as a whole is dropped; paintTab adds it back for the hot tab
    // alone.
    state = static_cast<uint8_t>(state & ~ZuDrawState::Highlighted);
    ZuColor c1;
    drawer->GetStateColor(c1, 1);
    // A control whose type has been set to something else gets a flat look: a faint background and
    // a filled selected tab with inverted colours.
    const bool styled = controlType == ZuControlType::TabSet;
    if (!styled) drawer->FillRectangle(clip.x1, clip.y1, clip.x2, clip.y2, WithAlphaFactor(c1, 30), ZuColorOp::Alphablend);
    const int32_t height = GetEffectiveHeight();
    const ZuRect C = clientClipRect;
    const int32_t selected = selection.Get();
    ZuStyle* style = GetStyle();
    auto paintTab = [&](int32_t i) {
        const ZuRect tab = GetTabRect(i);
        // Only the clip is cut to the visible part. The tab is drawn with its full rectangle, so a
        // half scrolled tab keeps its shape and its content does not move.
        ZuRect r(std::max(tab.x1, C.x1), tab.y1, std::min(tab.x2, C.x2), tab.y2);
        r.Intersection(r, clip);
        r.y1 = std::max(r.y1, 0);
        r.y2 = std::min(r.y2, height - 1);
        if (r.x1 > r.x2 || r.y1 > r.y2) return;
        ZuDrawerClip scope(*drawer, r);
        const bool current = i == selected;
        const uint8_t itemState = static_cast<uint8_t>(state | (i == hotTab ? ZuDrawState::Highlighted : 0));
        if (styled) {
            if (style) style->DrawTab(this, drawer, tab.x1, 0, tab.x2, height - 1, current);
            PaintItem(drawer, i, GetTabContentRect(tab), itemState);
            return;
        }
        if (!current) {
            PaintItem(drawer, i, GetTabContentRect(tab), itemState);
            return;
        }
        drawer->FillRectangle(tab.x1, 0, tab.x2, height - 1, c1, ZuColorOp::Alphablend);
        SetFlag(ZuStyleFlag::InvertColors, true);
        try {
            PaintItem(drawer, i, GetTabContentRect(tab), itemState);
        } catch (...) {
            // The flag sits on the control, not on the drawer, so left set it would invert later
            // painting.
            SetFlag(ZuStyleFlag::InvertColors, false);
            throw;
        }
        SetFlag(ZuStyleFlag::InvertColors, false);
    };
    for (int32_t i = 0; i < n; ++i)
        if (i != selected) paintTab(i);
    // Painted last, so the selected tab covers its neighbours where they overlap.
    if (selected >= 0 && selected < n) paintTab(selected);
}

void ZuTabSet::GetHelp(ZuXMLItem* help) {
    ZuControl::GetHelp(help);
    if (!help) return;
    help->SetAttribute(ZuString("controlname"), ZuTranslate(ZuString("Tab-set")));
    help->SetAttribute(ZuString("control"),
                       ZuTranslate(ZuString("Tab-set is typically used whereever there is too much to edit, but not "
                                            "enough space to fit. It can be also used to switch between possible "
                                            "alternatives.")));
    const char* lines[] = {
        "<control>Left mouse button</control> selects a tab.",
        ("<control>Right mouse button</control> shows a menu containing all of the tabs. This can be useful when "
         "there are too many of them and cannot fit in the control."),
        "<control>Left and right arrows</control> select neighboring tab.",
        "Click on one of the buttons on the border to scroll in the control and show currently invisible tabs.",
    };
    for (const char* line : lines) {
        auto* item = new ZuXMLItem(ZuString("controlitem"));
        item->SetText(ZuTranslate(ZuString(line)));
        help->AppendChild(item);
    }
}

bool ZuTabSet::HasOwnHelp() { return true; }

bool ZuTabSet::PreviewEvent(ZuControl* childUnderPoint, ZuSystemEvent& event) {
    ZuControl* page = nullptr;
    {
        ZuScopedAccess access(WindowLock(), R);
        const int32_t selected = selection.Get();
        if (selected >= 0 && selected < tabs.Count()) page = tabs[selected]->page;
    }
    if (page) {
        // The page's shortcuts work while the focus is on the tabs: its pass after the tree
        // (phase 0), for the press and its release alike.
        if (event.kind == ZuSystemEvent::KeyPressed &&
            page->PostKeyEvent(&ZuEventProcessor::Global(), this, 0, event))
            return true;
        if (event.kind == ZuSystemEvent::KeyReleased &&
            page->keyboardShortcutEvent.Matches(event.code, static_cast<uint8_t>(event.modifiers & ~kButtonBits)))
            return true;
    }
    return ZuControl::PreviewEvent(childUnderPoint, event);
}

bool ZuTabSet::OnEvent(ZuSystemEvent& event) {
    // Events carry window coordinates, while the tab rectangles are in the control's own.
    const int32_t x = event.x - windowOriginX, y = event.y - windowOriginY;
    switch (event.kind) {
    case ZuSystemEvent::LeftPress:
    case ZuSystemEvent::Move: {
        // A press falls through to the hover code below. The strip is tested first because tabs
        // scrolled out of it still have rectangles that could be hit.
        if (event.kind == ZuSystemEvent::LeftPress && Inside(clientClipRect, x, y)) {
            const int32_t tab = HitTestTab(x, y);
            if (tab >= 0) SelectWithNotify(tab);
        }
        bool changed = false;
        {
            ZuScopedAccess access(WindowLock(), W);
            const int32_t hot = HitTestTab(x, y);
            changed = hot != hotTab;
            hotTab = hot;
        }
        if (changed) Invalidate();
        return true;
    }
    case ZuSystemEvent::RightPress:
        return true;
    case ZuSystemEvent::RightRelease:
        if (!fitAll) ShowTabMenu();
        return true;
    case ZuSystemEvent::KeyPressed: {
        const int32_t selected = GetSelected();
        // The arrow is taken at either end too, and its release below, so neither reaches the base
        // control.
        if (event.code == kLeftKey) {
            if (selected > 0) SelectWithNotify(selected - 1);
            return true;
        }
        if (event.code == kRightKey) {
            if (selected < tabs.Count() - 1) SelectWithNotify(selected + 1);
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

int32_t ZuTabSet::GetCursor(int32_t x, int32_t y, ZuCursor*& custom) {
    if (HitTestTab(x, y) >= 0) return ZuStdCursor::Link;
    return ZuControl::GetCursor(x, y, custom);
}

bool ZuTabSet::SaveState(ZuXMLItem* state) {
    ZuScopedAccess access(WindowLock(), R);
    return ZuSaveSelectionState(this, state, selection.Get());
}

void ZuTabSet::LoadState(ZuXMLItem* state) {
    ZuControl::LoadState(state);
    // The tabs have to be there before the state is loaded: without them any saved index becomes
    // 0. A missing attribute keeps the current selection, and nothing is posted.
    const int32_t v = ZuReadSelectedAttribute(state, GetSelected(), tabs.Count());
    SetSelected(ZuValueBinding<int32_t>::Own(v), false);
}
