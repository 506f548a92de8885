/*
 * Keeps a real-valued view, a start and a width inside min … max, and mirrors it on an integer
 * scroll bar and optional zoom buttons. Zoom and set operations change the fields under the lock,
 * release it and finish in UpdateView, which clamps the view, refreshes the parts and bound
 * variables, and then notifies without holding the lock itself. Bar movements travel the other way
 * through OnScrollBarChange and end in UpdateView too. The XML form has no parts until LoadFromXml
 * creates them.
 */
#include "gui/widgets/scroll/ZuZoomer.h"

#include "core/ZuException.h"
#include "core/ZuScopedAccess.h"
#include "gui/layouts/ZuLayoutSide.h"
#include "gui/widgets/buttons/ZuButton.h"
#include "gui/widgets/scroll/ZuScrollBar.h"
#include "io/xml/ZuXMLItem.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t R = ZuSynchronizationObject::kShared;
constexpr uint32_t W = ZuSynchronizationObject::kExclusive;
constexpr double kTiny = 2.3e-308;

// Bar units from a real; what is not a finite number in range becomes the nearest bound.
int32_t ToUnits(double v) noexcept {
    // Written as a negation so that NaN also ends here, because NaN > 0.0 is false.
    if (!(v > 0.0)) return 0;
    if (v >= 2147483647.0) return 2147483647;
    return static_cast<int32_t>(v);
}

double ReadReal(ZuXMLItem* element, const char* name, double byDefault) {
    const ZuString key(name);
    if (!element->HasAttribute(key)) return byDefault;
    return element->GetAttributeOrEmpty(key).ToDouble();
}

// What a missing key of a state reads as: the value as six significant digits give it back.
double SixDigits(double v) { return ZuString::FromDouble(v, 6).ToDouble(); }

} // namespace

ZuZoomer::ZuZoomer(ZuControl* parent, const ZuString& name, int32_t orientation, double minimum, double maximum,
                   int32_t buttons, double minimal)
    : ZuControl(parent, name) {
    SetControlType(ZuControlType::Empty);
    SetFlag(ZuControlFlag::TabStop, false);
    min = minimum;
    max = maximum;
    minimalViewWidth = minimal;
    // The first view is the whole range, fully zoomed out.
    start = min;
    width = max - min;
    CreateParts(orientation, buttons);
    UpdateView(false);
}

ZuZoomer::ZuZoomer(ZuControl* parent, const ZuString& name) : ZuControl(parent, name) {
    SetControlType(ZuControlType::Empty);
    SetFlag(ZuControlFlag::TabStop, false);
    ApplyDefaultSize();
    minimalWidth = minimalHeight = 0;
}

void ZuZoomer::CreateParts(int32_t orientation, int32_t buttons) {
    ZuScopedAccess access(WindowLock(), W);
    // Parts are created once. Loading XML again can change the range and view, but not the
    // orientation or the buttons.
    if (scrollBar) return;
    // The bar must exist before any button, since AddButton asks it for the orientation.
    scrollBar = new ZuScrollBar(this, ZuString("ScrollBar"), orientation, 0, 100, 0, 10, 1);
    scrollBar->SetFlag(ZuControlFlag::UseParentHelp, true);
    scrollBar->layoutPlacement = 0;
    SetClientControl(scrollBar);
    scrollBar->changeEvent.Connect(this, &ZuZoomer::OnScrollBarChange);
    if (buttons & ButtonZoomDefault) zoomDefaultButton = AddButton("ZoomDefault", 43, &ZuZoomer::OnZoomDefault);
    if (buttons & ButtonZoomOut) zoomOutButton = AddButton("ZoomOut", 42, &ZuZoomer::OnZoomOut);
    if (buttons & ButtonZoomIn) zoomInButton = AddButton("ZoomIn", 41, &ZuZoomer::OnZoomIn);
}

ZuButton* ZuZoomer::AddButton(const char* buttonName, int32_t icon, void (ZuZoomer::*handler)(ZuOnClickParams*)) {
    auto* button = new ZuButton(this, ZuString(buttonName), ZuContent::FromStdIcon(icon, 0), this, handler);
    button->SetShowBackground(false);
    button->SetFlag(ZuControlFlag::TabStop, false);
    button->SetFlag(ZuControlFlag::UseParentHelp, true);
    button->layoutPlacement = 0;
    auto* side = new ZuLayoutSide(this, scrollBar->IsHorizontal() ? ZuLayoutSide::Right : ZuLayoutSide::Bottom);
    side->Add(button);
    return button;
}

void ZuZoomer::UpdateView(bool notify) {
    {
        ZuScopedAccess access(WindowLock(), W);
        const double range = max - min;
        // Width comes first because the limit for start depends on it. With 0 … 100, start 30 and
        // width 150, the width becomes 100 and the start 0. If minimalViewWidth exceeds the range,
        // the minimum wins and start stays at min.
        width = std::max(minimalViewWidth, std::min(range, width));
        start = std::max(min, std::min(max - width, start));
        // A range of practically zero would make the reciprocal blow up, so the scale falls back
        // to 1.
        const double g = std::fabs(range) < 1e-50 ? 1.0 : 1.0 / range;
        const double k = kUnits;
        if (scrollBar) {
            // However deep the zoom, the bar keeps a page of at least one unit.
            const double pageUnits = std::max(1.0, width * g * k);
            const double whole = std::floor(pageUnits);
            const double page = whole + ((pageUnits - whole) >= 0.5 ? 1.0 : 0.0);
            // Maps the view to shares of kUnits: in 0 … 200, start 50 and width 20 give a quarter
            // for the position and a tenth for the page. It must stay silent, or OnScrollBarChange
            // would replace the exact start with one rounded to bar units.
            scrollBar->SetRange(0, kUnits, ToUnits((start - min) * g * k), ToUnits(page), false);
            scrollBar->increase = ToUnits(stepFraction * width * g * k);
        }
        // Beside ordinary values kTiny vanishes in rounding and this is a plain comparison. It
        // matters when the minimum is 0, where the width must exceed 2.3e-308.
        if (zoomInButton) zoomInButton->SetEnabled(width > minimalViewWidth + kTiny);
        if (zoomOutButton) zoomOutButton->SetEnabled(range - kTiny > width);
        if (zoomDefaultButton) zoomDefaultButton->SetEnabled(range - kTiny > width);
        // Bound variables are written even when notify is false, and they receive the clamped
        // view.
        if (boundStart) *boundStart = start;
        if (boundEnd) *boundEnd = start + width;
    }
    if (!notify) return;
    PostChange();
    if (redrawTarget) redrawTarget->Invalidate();
}

void ZuZoomer::ZoomIn(bool notify) {
    {
        ZuScopedAccess access(WindowLock(), W);
        // Keeps the centre fixed and must use the old width. With a factor of 0.5, start 0 and
        // width 100 become 25 and 50, still centred on 50.
        start += (1.0 - zoomFactor) * width * 0.5;
        width *= zoomFactor;
    }
    UpdateView(notify);
}

void ZuZoomer::ZoomOut(bool notify) {
    {
        ZuScopedAccess access(WindowLock(), W);
        width /= zoomFactor;
        // Uses the width already enlarged, which makes this the exact reverse of ZoomIn: 25 and 50
        // return to 0 and 100 with a factor of 0.5, unless UpdateView clamps.
        start -= width * (1.0 - zoomFactor) * 0.5;
    }
    UpdateView(notify);
}

void ZuZoomer::ZoomInAt(double x, bool notify) {
    {
        ZuScopedAccess access(WindowLock(), W);
        // Keeps x at the same share of the view. With a factor of 0.5, start 0, width 100 and x =
        // 20 give start 10 and width 50, so x stays one fifth of the way in.
        start = x - (x - start) * zoomFactor;
        width *= zoomFactor;
    }
    UpdateView(notify);
}

void ZuZoomer::ZoomOutAt(double x, bool notify) {
    {
        ZuScopedAccess access(WindowLock(), W);
        width /= zoomFactor;
        start = x - (x - start) / zoomFactor;
    }
    UpdateView(notify);
}

void ZuZoomer::ZoomDefault(bool notify) {
    {
        ZuScopedAccess access(WindowLock(), W);
        width = max - min;
        start = min;
    }
    UpdateView(notify);
}

void ZuZoomer::SetZoomRatio(double ratio, bool notify) {
    {
        ZuScopedAccess access(WindowLock(), W);
        const double old = width;
        // The ratio is the visible share of the range, and the centre is kept. In 0 … 200 fully
        // shown, a ratio of 0.25 gives width 50 and start 75, centred on 100.
        width = (max - min) * ratio;
        start = start + old / 2.0 - width / 2.0;
    }
    UpdateView(notify);
}

void ZuZoomer::SetStart(double value, bool notify) {
    {
        ZuScopedAccess access(WindowLock(), W);
        // Compared before clamping: the same value again does nothing, but one outside the range
        // still runs UpdateView and notifies, even if clamping restores the old start.
        if (value == start) return;
        start = value;
    }
    UpdateView(notify);
}

void ZuZoomer::SetWidth(double value, bool notify) {
    {
        ZuScopedAccess access(WindowLock(), W);
        if (value == width) return;
        width = value;
    }
    UpdateView(notify);
}

// Replaces limits and view together, so the view is clamped only against the new limits.
void ZuZoomer::SetView(double minimum, double maximum, double startValue, double widthValue, bool notify) {
    {
        ZuScopedAccess access(WindowLock(), W);
        min = minimum;
        max = maximum;
        start = startValue;
        width = widthValue;
    }
    UpdateView(notify);
}

double ZuZoomer::GetStart() const {
    ZuScopedAccess access(WindowLock(), R);
    return start;
}

double ZuZoomer::GetWidth() const {
    ZuScopedAccess access(WindowLock(), R);
    return width;
}

void ZuZoomer::OnScrollBarChange(ZuOnNotifyParams*) {
    {
        ZuScopedAccess access(WindowLock(), W);
        if (!scrollBar) return;
        // The inverse of the position mapping in UpdateView. Multiplying in double before dividing
        // keeps the fraction.
        start = min + static_cast<double>(scrollBar->position) * (max - min) / kUnits;
    }
    UpdateView(true);
}

void ZuZoomer::LoadFromXml(ZuXMLItem* element) {
    ZuControl::LoadFromXml(element);
    if (!element) return;
    int32_t orientation = ZuScrollBar::Vertical;
    {
        ZuScopedAccess access(WindowLock(), W);
        const ZuString vertical("vertical");
        // Only a present attribute that reads as 0 selects the horizontal form.
        if (element->HasAttribute(vertical) && element->GetAttributeOrEmpty(vertical).ToInteger(10) == 0)
            orientation = ZuScrollBar::Horizontal;
        min = ReadReal(element, "mmin", min);
        max = ReadReal(element, "mmax", max);
        minimalViewWidth = ReadReal(element, "minpagesize", minimalViewWidth);
        width = ReadReal(element, "pagesize", width);
        start = ReadReal(element, "position", start);
    }
    CreateParts(orientation, ButtonZoomIn | ButtonZoomOut | ButtonZoomDefault);
    // Clamps what was read and sets up the new parts, without a change event.
    UpdateView(false);
}

void ZuZoomer::GetHelp(ZuXMLItem* help) {
    ZuControl::GetHelp(help);
    if (!help) return;
    help->SetAttribute(ZuString("controlname"), ZuTranslate(ZuString("Zoomer")));
    help->SetAttribute(ZuString("control"),
                       ZuTranslate(ZuString("Zoomer provides a simple way to zoom and move in an enlargeable view. ")));
    // All three buttons are described, whichever ones this zoomer has.
    static const char* const kItems[] = {
        "<control>Plus (+) button</control> zooms-in.",
        "<control>Minus (-) button</control> zooms-out.",
        "<control>Slash (/) button</control> zooms to default ratio, which typically means full zoom-out.",
    };
    for (const char* item : kItems) help->AppendChild(new ZuXMLItem(ZuString("controlitem"), nullptr))->SetText(ZuTranslate(ZuString(item)));
}

bool ZuZoomer::SaveState(ZuXMLItem* state) {
    ZuControl::SaveState(state);
    ZuScopedAccess access(WindowLock(), R);
    state->SetAttributeDouble(ZuString("mmin"), min);
    state->SetAttributeDouble(ZuString("mmax"), max);
    // The start is stored as "pos", whereas LoadFromXml reads "position". The minimal view width
    // is not part of the state.
    state->SetAttributeDouble(ZuString("pos"), start);
    state->SetAttributeDouble(ZuString("pagesize"), width);
    return true;
}

void ZuZoomer::LoadState(ZuXMLItem* state) {
    ZuControl::LoadState(state);
    double w, s, hi, lo;
    {
        ZuScopedAccess access(WindowLock(), R);
        // A missing key gives the current value rounded, so 0.12345678 comes back as 0.123457.
        w = ReadReal(state, "pagesize", SixDigits(width));
        s = ReadReal(state, "pos", SixDigits(start));
        hi = ReadReal(state, "mmax", SixDigits(max));
        lo = ReadReal(state, "mmin", SixDigits(min));
    }
    // Called after the shared lock is released, because SetView takes the exclusive one. It clamps
    // the restored view against the current minimal width.
    SetView(lo, hi, s, w, false);
}
