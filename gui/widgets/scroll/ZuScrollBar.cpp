/*
 * Keeps an integer range, a page size and the first unit shown, and turns mouse, wheel and key
 * input into moves of that position. OnEvent hands mouse events to the style, which calls back
 * into HandleMouse with its arrow length; wheel and keys are handled directly. Those moves end in
 * SetPosition, which clamps and reports. ComputeThumb must have run before mouse code can tell
 * thumb from track, because both share thumbStart and thumbEnd. Methods call each other with the
 * window lock held, so one thread must be able to take it repeatedly.
 */
#include "gui/widgets/scroll/ZuScrollBar.h"

#include "core/ZuScopedAccess.h"
#include "gui/control/ZuStyle.h"
#include "io/xml/ZuXMLItem.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t R = ZuSynchronizationObject::kShared;
constexpr uint32_t W = ZuSynchronizationObject::kExclusive;

// Keeps the low 32 bits, so a number outside the range wraps: 4294967297 gives 1.
int32_t Low32(int64_t v) noexcept { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

int32_t ReadInt(ZuXMLItem* element, const char* name, int32_t byDefault) {
    const ZuString key(name);
    if (!element->HasAttribute(key)) return byDefault;
    return Low32(element->GetAttributeOrEmpty(key).ToInteger(10));
}

// Saturates where Low32 wraps, so a step past an integer limit stops there and does not jump to
// the other end.
int32_t Clamp64(int64_t v) noexcept {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// floor, plus 1 from a fraction of one half.
int64_t RoundHalfUp(double x) noexcept {
    // Halves go towards positive infinity: 2.5 gives 3 and -2.5 gives -2.
    const double whole = std::floor(x);
    return static_cast<int64_t>(whole) + ((x - whole) >= 0.5 ? 1 : 0);
}

} // namespace

ZuScrollBar::ZuScrollBar(ZuControl* parent, const ZuString& name, int32_t orientation, int32_t minimum,
                         int32_t maximum, int32_t pos, int32_t pageSize, int32_t step)
    : ZuControl(parent, name) {
    Init(orientation, minimum, maximum, pos, pageSize, step);
}

ZuScrollBar::ZuScrollBar(ZuControl* parent, const ZuString& name) : ZuControl(parent, name) {
    Init(Vertical, 0, 100, 0, 10, 1);
}

void ZuScrollBar::Init(int32_t orientation, int32_t minimum, int32_t maximum, int32_t pos, int32_t pageSize,
                       int32_t step) {
    SetFlag(ZuControlFlag::TabStop, false);
    SetFlag(ZuControlFlag::UseParentHelp, true);
    // Stays in place when the parent's content scrolls.
    SetFlag(ZuControlFlag::NoScroll, true);
    SetFlag(ZuControlFlag::ShowsHighlight, true);
    SetOrientation(orientation);
    layoutPlacement = 0;
    min = minimum;
    max = maximum;
    page = pageSize;
    increase = step;
    // Comes last because the clamp reads min, max and page.
    SetPosition(pos, false);
}

void ZuScrollBar::SetOrientation(int32_t orientation) {
    ZuScopedAccess access(WindowLock(), W);
    if (orientation == Horizontal) {
        SetControlType(ZuControlType::HScrollBar);
        layoutRatioX = 100;
        layoutRatioY = 0;
    } else {
        SetControlType(ZuControlType::VScrollBar);
        layoutRatioX = 0;
        layoutRatioY = 100;
    }
    ApplyDefaultSize();
    minimalWidth = minimalHeight = 0;
}

// With 0 … 99 and a page of 10 this is 90, so the last page covers 90 … 99. It takes no lock; its
// callers hold it.
int32_t ZuScrollBar::LastPosition() const noexcept {
    return Clamp64(std::max<int64_t>(min, int64_t{max} - page + 1));
}

void ZuScrollBar::SetPosition(int32_t p, bool notify) {
    ZuScopedAccess access(WindowLock(), W);
    const int32_t next = p < min ? min : std::min(p, LastPosition());
    // An unchanged position ends here without redraw or event, even with notify set, so pushing
    // against an end posts nothing.
    if (next == position) return;
    position = next;
    Invalidate();
    if (notify) PostChange();
}

void ZuScrollBar::SetRange(int32_t minimum, int32_t maximum, int32_t pos, int32_t pageSize, bool notify) {
    ZuScopedAccess access(WindowLock(), W);
    min = minimum;
    max = maximum;
    // Counted in 64 bits because the full int32_t span has 2^32 units.
    const int64_t units = int64_t{max} - min + 1;
    page = Clamp64(std::max<int64_t>(0, std::min<int64_t>(pageSize, units)));
    position = std::max(min, std::min(pos, LastPosition()));
    // Enabled only while there is something to scroll. For 0 … 9 a page of 20 is cut to 10 and 9
    // >= 10 fails; a page of 5 leaves the bar enabled. A reversed range gets page 0 and is
    // disabled too.
    SetEnabled(int64_t{max} >= int64_t{min} + page);
    Invalidate();
    // Unlike SetPosition, this posts even when nothing has changed.
    if (notify) PostChange();
}

void ZuScrollBar::ResetAndDisable(bool notify) {
    ZuScopedAccess access(WindowLock(), W);
    SetRange(0, 100, 0, 100, notify);
    // Must follow SetRange, which enables the bar for these values (100 >= 0 + 100).
    SetEnabled(false);
}

// The four steps below add in 64 bits and saturate, so a position near an integer limit cannot
// wrap to the far end.
void ZuScrollBar::LineUp(bool notify) { SetPosition(Clamp64(int64_t{position} - increase), notify); }
void ZuScrollBar::LineDown(bool notify) { SetPosition(Clamp64(int64_t{position} + increase), notify); }
void ZuScrollBar::PageUp(bool notify) { SetPosition(Clamp64(int64_t{position} - page), notify); }
void ZuScrollBar::PageDown(bool notify) { SetPosition(Clamp64(int64_t{position} + page), notify); }
void ZuScrollBar::Home(bool notify) { SetPosition(min, notify); }
// SetPosition pulls max back to the last full page: 90 for 0 … 99 with a page of 10.
void ZuScrollBar::End(bool notify) { SetPosition(max, notify); }

int32_t ZuScrollBar::GetPosition() const {
    ZuScopedAccess access(WindowLock(), R);
    return position;
}
int32_t ZuScrollBar::GetPage() const {
    ZuScopedAccess access(WindowLock(), R);
    return page;
}
int32_t ZuScrollBar::GetMin() const {
    ZuScopedAccess access(WindowLock(), R);
    return min;
}
int32_t ZuScrollBar::GetMax() const {
    ZuScopedAccess access(WindowLock(), R);
    return max;
}

// Scales the page's share of the range to the track between the arrows. With 0 … 99, page 10,
// position 50, length 220 and a = 10, the track is 200 pixels, the page covers 100 … 120 of it,
// and the thumb becomes 110 … 130.
void ZuScrollBar::ComputeThumb(int32_t a, int32_t h) {
    ZuScopedAccess access(WindowLock(), W);
    const double l = static_cast<double>(Length()) - 2.0 * a;
    const double n = static_cast<double>(int64_t{max} - min + 1);
    double s = 0.0, e = 1.0;
    // An empty range keeps the shares 0 and 1, so the thumb fills the track.
    if (n > 0) {
        s = std::clamp((static_cast<double>(position) - min) / n, 0.0, 1.0);
        e = std::clamp((static_cast<double>(position) + page - min) / n, 0.0, 1.0);
    }
    s *= l;
    e *= l;
    const double m = e - s + 1.0;
    // A thumb shorter than h grows equally on both sides, then shifts back inside the track. In
    // the example above h = 31 gives 95 … 125; at position 0 the raw -5 … 25 becomes 0 … 30.
    if (h > m) {
        const double u = (h - m) / 2.0;
        s -= u;
        e += u;
        if (s < 0) {
            e -= s;
            s = 0;
        }
        if (e > l) {
            s -= e - l;
            e = l;
        }
        // Reached when the track itself is shorter than h; the thumb then covers the whole track.
        if (s < 0) s = 0;
    }
    thumbStart = Clamp64(a + RoundHalfUp(s));
    thumbEnd = Clamp64(a + RoundHalfUp(e));
}

void ZuScrollBar::PageStep(int32_t p) {
    grabOffset = -1;
    if (p < thumbStart) PageUp(true);
    else PageDown(true);
}

void ZuScrollBar::HandleMouse(int32_t a, const ZuSystemEvent& event) {
    ZuScopedAccess access(WindowLock(), W);
    const int32_t len = Length();
    int32_t p = IsHorizontal() ? event.x - windowOriginX : event.y - windowOriginY;
    // The upper bound is applied first, so a bar of length 0 still gives 0.
    p = std::max(0, std::min(p, len - 1));
    // Without a drag the pointer's place is tested before the event kind. During a drag these
    // zones are skipped, so the pointer may leave the thumb without ending it.
    if (!dragging) {
        if (p < a) {
            LineUp(true);
            return;
        }
        if (p > len - a) {
            LineDown(true);
            return;
        }
        if (p < thumbStart || p > thumbEnd) {
            PageStep(p);
            return;
        }
    }
    switch (event.kind) {
    case ZuSystemEvent::LeftPress:
        // Remembers where on the thumb it was caught, so the thumb does not jump under the pointer
        // on the first move.
        grabOffset = p - thumbStart;
        dragging = true;
        break;
    case ZuSystemEvent::LeftRelease:
        grabOffset = -1;
        dragging = false;
        break;
    case ZuSystemEvent::Move: {
        if (grabOffset < 0) {
            PageStep(p);
            break;
        }
        // A bar too short for a track has nothing to drag along.
        const int64_t track = int64_t{len} - 2 * int64_t{a};
        if (track <= 0) break;
        const int64_t units = int64_t{max} - min + 1;
        // Reverses the scaling in ComputeThumb. With 100 units, a track of 200 and a = 10, a thumb
        // at 110 caught at 115 has grab offset 5; moving to 135 gives offset 120 and position 60.
        // SetPosition clamps offsets beyond the track.
        const int64_t offset = int64_t{p} - grabOffset - a;
        SetPosition(Clamp64(int64_t{min} + units * offset / track), true);
        break;
    }
    default:
        break;
    }
}

int32_t ZuScrollBar::GetCursorAt(int32_t a, int32_t x, int32_t y) {
    ZuScopedAccess access(WindowLock(), R);
    // Tested first so the cursor stays the same while a drag runs over arrows or track.
    if (dragging) return ZuStdCursor::Move;
    const int32_t p = IsHorizontal() ? x : y;
    if (p < a || p > Length() - a) return ZuStdCursor::Link;
    if (p < thumbStart || p > thumbEnd) return ZuStdCursor::Arrow;
    return ZuStdCursor::Move;
}

int32_t ZuScrollBar::GetCursor(int32_t x, int32_t y, ZuCursor*& custom) {
    ZuStyle* s = GetStyle();
    if (!s) return ZuControl::GetCursor(x, y, custom);
    return s->HitTestScrollBar(this, x, y, 0);
}

bool ZuScrollBar::OnEvent(ZuSystemEvent& event) {
    ZuStyle* s = GetStyle();
    switch (event.kind) {
    case ZuSystemEvent::LeftPress:
    case ZuSystemEvent::LeftRelease:
        if (s) s->OnScrollBarMouse(this, event);
        return true;
    case ZuSystemEvent::Move:
        // Moves count only while the left button is held; plain hovering goes to the base class.
        if (!GetFlag(ZuControlFlag::LeftPressed)) return ZuControl::OnEvent(event);
        if (s) s->OnScrollBarMouse(this, event);
        return true;
    case ZuSystemEvent::Wheel: {
        const int32_t d = event.wheelDelta;
        // A notch is 120. Larger deltas scale, so 180 is 1.5 notches, while a smaller nonzero
        // delta counts as one whole notch.
        const double k = (d >= 120 || d <= -120) ? d / 120.0 : (d > 0 ? 1.0 : (d < 0 ? -1.0 : 0.0));
        ZuScopedAccess access(WindowLock(), W);
        const int64_t step = RoundHalfUp(k * increase);
        // A positive delta lowers a vertical position and raises a horizontal one. The int64_t
        // step makes the sum 64-bit.
        SetPosition(Clamp64(IsHorizontal() ? position + step : position - step), true);
        return true;
    }
    case ZuSystemEvent::KeyPressed:
        switch (event.code) {
        case 0x21: PageUp(true); return true;
        case 0x22: PageDown(true); return true;
        case 0x23: End(true); return true;
        case 0x24: Home(true); return true;
        case 0x25:
        case 0x28: LineDown(true); return true;
        case 0x26:
        case 0x27: LineUp(true); return true;
        default: return ZuControl::OnEvent(event);
        }
    case ZuSystemEvent::KeyReleased:
        // Consumes the releases of the same keys whose presses were handled above.
        if (event.code >= 0x21 && event.code <= 0x28) return true;
        return ZuControl::OnEvent(event);
    default:
        return ZuControl::OnEvent(event);
    }
}

void ZuScrollBar::LoadFromXml(ZuXMLItem* element) {
    ZuControl::LoadFromXml(element);
    if (!element) return;
    ZuScopedAccess access(WindowLock(), W);
    SetOrientation(ReadInt(element, "vertical", 1) != 0 ? Vertical : Horizontal);
    // Each default is the current field, so a missing attribute changes nothing. The position key
    // here is "position", whereas a saved state uses "pos".
    min = ReadInt(element, "mmin", min);
    max = ReadInt(element, "mmax", max);
    page = ReadInt(element, "pagesize", page);
    increase = ReadInt(element, "increase", increase);
    position = ReadInt(element, "position", position);
}

bool ZuScrollBar::SaveState(ZuXMLItem* state) {
    ZuControl::SaveState(state);
    ZuScopedAccess access(WindowLock(), R);
    state->SetAttributeInt(ZuString("mmin"), min);
    state->SetAttributeInt(ZuString("mmax"), max);
    state->SetAttributeInt(ZuString("pos"), position);
    state->SetAttributeInt(ZuString("pagesize"), page);
    return true;
}

void ZuScrollBar::LoadState(ZuXMLItem* state) {
    ZuControl::LoadState(state);
    ZuScopedAccess access(WindowLock(), W);
    const int32_t p = ReadInt(state, "pagesize", page);
    const int32_t pos = ReadInt(state, "pos", position);
    const int32_t hi = ReadInt(state, "mmax", max);
    const int32_t lo = ReadInt(state, "mmin", min);
    // Applied in one call, so page and position are clamped against the restored range and not the
    // old one. No change event is posted.
    SetRange(lo, hi, pos, p, false);
}
