/*
 * Lets the user pick one state of a value, by stepping through it or from a menu. Arrow buttons
 * and the Up and Down keys go through StepValue, the wheel through the value's Increment, and each
 * posts a change only if the value reports one. The menu works in two halves: ShowMenu hands over
 * the items and returns, and OnMenuClosed hears the answer later. The window lock guards the
 * value, shared for reading and exclusive for changing.
 */
#include "gui/widgets/value/ZuSwitcher.h"

#include "core/ZuException.h"
#include "core/ZuScopedAccess.h"
#include "gui/layouts/ZuLayoutSide.h"
#include "gui/widgets/buttons/ZuButton.h"
#include "io/xml/ZuXMLItem.h"
#include "values/ZuValue.h"

#include <vector>

using namespace ZuValueInput;

namespace {

constexpr uint32_t R = ZuSynchronizationObject::kShared;
constexpr uint32_t W = ZuSynchronizationObject::kExclusive;

// All four edges count as inside: with x1 = 0 and x2 = 10, both 0 and 10 are accepted.
bool Inside(const ZuRect& r, int32_t x, int32_t y) noexcept { return x >= r.x1 && x <= r.x2 && y >= r.y1 && y <= r.y2; }

// Builds one repeating arrow button and places it at the right through a layout of its own. The
// button uses the help of its parent, so GetHelp of the switcher also covers the arrows.
ZuRepeaterButton* ArrowButton(ZuControl* owner, const char* name, int32_t icon) {
    auto* button = new ZuRepeaterButton(owner, ZuString(name), ZuContent::FromStdIcon(icon, 0));
    button->SetControlType(ZuControlType::NoBackground);
    button->SetFlag(ZuControlFlag::UseParentHelp, true);
    (new ZuLayoutRight(owner))->Add(button);
    return button;
}

} // namespace

ZuSwitcher::ZuSwitcher(ZuControl* parent, const ZuString& name, ZuValue* value, bool ownsValue)
    : ZuControlValue(parent, name, value, ownsValue, nullptr, false) {
    SetControlType(ZuControlType::Switcher);
    SetFlag(ZuControlFlag::TabStop, true);
    layoutRatioY = 0;
    upButton = ArrowButton(this, "Up", 1);
    downButton = ArrowButton(this, "Down", 0);
    upButton->clickEvent.Connect(this, &ZuSwitcher::OnUp);
    downButton->clickEvent.Connect(this, &ZuSwitcher::OnDown);
    ApplyDefaultSize();
    minimalWidth = minimalHeight = 0;
}

void ZuSwitcher::GetPlasticity(uint32_t& bits) { bits = 1; }

bool ZuSwitcher::HasOwnHelp() { return true; }

void ZuSwitcher::GetHelp(ZuXMLItem* help) {
    ZuControl::GetHelp(help);
    if (!help) return;
    help->SetAttribute(ZuString("control"),
                       ZuTranslate(ZuString("Switcher is an alternative to tracker or knob controls, but it has only "
                                            "a limited set of values.")));
    help->SetAttribute(ZuString("controlname"), ZuTranslate(ZuString("Switcher")));
    AddHelpLine(help, "<control>Left mouse button</control> shows a menu with list of all possible values. This "
                      "function might be unavailable in certain cases when the number of possible values is too high.");
    AddHelpLine(help, "<control>Up</control> and <control>down</control> arrow keys, <control>buttons</control> in "
                      "the control and <control>mouse-wheel</control> increase or decrease the value.");
}

// False for a missing value, for an interval and for a value without items; clicks and Enter then
// go on to the base class. MenuAllowed is not considered here, ShowMenu tests it separately.
bool ZuSwitcher::HasMenu() {
    ZuScopedAccess access(WindowLock(), R);
    return GetValue() && !GetSecondValue() && GetValue()->GetItemCount() > 0;
}

// Leaves updating and posting to the caller, so that they run after the exclusive lock taken here
// is released. A missing value answers false, and so nothing is posted.
bool ZuSwitcher::StepValue(int32_t steps) {
    ZuScopedAccess access(WindowLock(), W);
    return GetValue() && GetValue()->Step(steps, 0);
}

void ZuSwitcher::OnUp(ZuOnClickParams*) {
    if (StepValue(1)) UpdateAndPost();
}

void ZuSwitcher::OnDown(ZuOnClickParams*) {
    if (StepValue(-1)) UpdateAndPost();
}

void ZuSwitcher::ShowMenu() {
    if (!HasMenu() || !ClassBit(MenuAllowed)) return;
    std::vector<ZuPopupChoice::Item> items;
    {
        ZuScopedAccess access(WindowLock(), R);
        ZuValue* value = GetValue();
        const int32_t n = value->GetItemCount();
        items.reserve(static_cast<size_t>(n));
        // Each item carries its own index as its value, so three states give 0, 1 and 2, and the
        // answer can go straight to SetItem.
        for (int32_t i = 0; i < n; ++i) items.push_back({value->FormatItem(i), i});
    }
    // The previous menu goes when the new one takes its place.
    menu_ = std::make_unique<ZuPopupChoice>(ZuString(), this, std::move(items),
                                            [this](int32_t chosen) { OnMenuClosed(chosen); });
}

// A negative answer means that the menu closed without a choice and leaves the value alone. The
// value is fetched again under the lock instead of being kept from the time the menu opened.
// Choosing the state already set still posts a change.
void ZuSwitcher::OnMenuClosed(int32_t chosen) {
    if (chosen < 0) return;
    {
        ZuScopedAccess access(WindowLock(), W);
        if (!GetValue()) return;
        GetValue()->SetItem(chosen);
        PostChange();
    }
    // Runs once the lock is released; the text of the new state may need a different size.
    Relayout();
}

bool ZuSwitcher::OnEvent(ZuSystemEvent& event) {
    if (!GetValue()) return ZuControlValue::OnEvent(event);
    switch (event.kind) {
    case ZuSystemEvent::LeftRelease:
        // Event positions are relative to the window, the clip rectangle to the control: with the
        // origin at 200, an event at x 215 is tested as 15. Only a release inside opens the menu,
        // so dragging off the control before letting go avoids it.
        if (Inside(clientClipRect, event.x - windowOriginX, event.y - windowOriginY) && HasMenu()) {
            ShowMenu();
            return true;
        }
        return ZuControlValue::OnEvent(event);
    case ZuSystemEvent::Wheel: {
        bool changed = false;
        {
            ZuScopedAccess access(WindowLock(), W);
            // The count of wheel steps goes to Increment here, not to Step as for keys and
            // buttons.
            changed = GetValue()->Increment(event.GetWheelSteps());
        }
        if (changed) UpdateAndPost();
        // The wheel event counts as handled even when the value did not change.
        return true;
    }
    case ZuSystemEvent::KeyPressed:
        if (event.code == kEnter && HasMenu()) {
            ShowMenu();
            return true;
        }
        if (event.code == kUp || event.code == kDown) {
            if (StepValue(event.code == kUp ? 1 : -1)) UpdateAndPost();
            return true;
        }
        return ZuControlValue::OnEvent(event);
    case ZuSystemEvent::KeyReleased:
        // Takes the releases of the keys whose presses were handled above, so the base class
        // doesn't see a release without its press.
        if ((event.code == kEnter && HasMenu()) || event.code == kUp || event.code == kDown) return true;
        return ZuControlValue::OnEvent(event);
    default:
        return ZuControlValue::OnEvent(event);
    }
}

int32_t ZuSwitcher::GetCursor(int32_t x, int32_t y, ZuCursor*& custom) {
    if (HasMenu()) return ZuStdCursor::Link;
    return ZuControlValue::GetCursor(x, y, custom);
}
