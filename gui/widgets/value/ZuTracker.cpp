/*
 * Turns mouse, wheel and key input into changes of one or two normalized values, and fixes the
 * geometry that styles use to place the track and the value button. A press sets a drag bit or
 * leaves both clear; moves act on the bit that is set, and the release clears it or opens the text
 * editor. Pointer positions go through the style to become values, while the static mapping
 * methods give a style that conversion. Text widths are measured during placement, and both the
 * button and the track length depend on the result.
 */
#include "gui/widgets/value/ZuTracker.h"

#include "core/ZuException.h"
#include "core/ZuScopedAccess.h"
#include "gui/control/ZuStyle.h"
#include "gui/widgets/ZuContentMeasure.h"
#include "gui/widgets/ZuMeasuringDrawer.h"
#include "io/xml/ZuXMLItem.h"
#include "values/ZuValue.h"

#include <algorithm>

using namespace ZuValueInput;

namespace {

constexpr uint32_t R = ZuSynchronizationObject::kShared;

// Both edges count as inside, which fits rectangles whose x2 is the width minus one.
bool Inside(const ZuRect& r, int32_t x, int32_t y) noexcept { return x >= r.x1 && x <= r.x2 && y >= r.y1 && y <= r.y2; }

} // namespace

ZuTracker::ZuTracker(ZuControl* parent, const ZuString& name, ZuValue* value, bool ownsValue, ZuValue* secondValue,
                     bool ownsSecondValue)
    : ZuControlValue(parent, name, value, ownsValue, secondValue, ownsSecondValue) {
    SetControlType(ZuControlType::Tracker);
    SetClassBit(RelativeDrag, false);
    SetClassBit(PositioningDrag, false);
    SetClassBit(ValueButtonAllowed, true);
    SetClassBit(TextEntryAllowed, true);
    SetFlag(ZuControlFlag::ShowsHighlight, true);
    layoutRatioY = 0;
    ApplyDefaultSize();
    // Cleared after ApplyDefaultSize, so that no minimum that call might leave behind stays in
    // force.
    minimalWidth = minimalHeight = 0;
}

namespace {
// The style's button, widened for the tracker's texts.
int32_t ButtonWidth(const ZuTracker* tracker, int32_t styleWidth) noexcept {
    // The wider of the two wins: a style width of 30 with texts needing 44 gives 44. A negative
    // style width passes through unchanged, so that ShowsValueButton can still reject it.
    return tracker && styleWidth >= 0 ? std::max(styleWidth, tracker->GetValueTextWidth()) : styleWidth;
}
// Room beside the text inside the button, so that its frame never touches a glyph.
constexpr int32_t kValueTextMargin = 8;
} // namespace

// Only stores the texts and drops the old measurement; the button keeps its former width until
// UpdatePlacement runs. An empty list brings back the texts sampled from the value itself.
void ZuTracker::SetValueTexts(std::vector<ZuString> texts) {
    ZuScopedAccess access(WindowLock(), ZuSynchronizationObject::kExclusive);
    valueTexts_ = std::move(texts);
    textsMeasured_ = false;
}

// Measures once and then keeps the width until SetValueTexts clears the mark. Without a drawer the
// mark stays clear, so the next placement tries again. The base placement comes last and so
// already finds the new width.
void ZuTracker::UpdatePlacement() {
    if (!textsMeasured_) {
        ZuScopedAccess access(WindowLock(), ZuSynchronizationObject::kExclusive);
        ZuMeasuringDrawer drawer(this);
        if (drawer.Get()) {
            std::vector<ZuString> texts = valueTexts_;
            // Told nothing: the value's own texts over its range, and the one it shows now.
            if (texts.empty())
                if (ZuValue* v = GetValue()) {
                    constexpr int32_t kSamples = 16;
                    // Both ends are included, so 17 texts are taken at 0, 1/16, 2/16 and so on up
                    // to 1. A wider text that falls between two samples is not seen, except for
                    // the one shown now.
                    for (int32_t k = 0; k <= kSamples; ++k)
                        texts.push_back(v->FormatNormalized(double(k) / kSamples).GetText());
                    texts.push_back(v->GetValueText());
                }
            int32_t widest = 0;
            for (const ZuString& text : texts) {
                int32_t w = 0, h = 0;
                ZuContentMeasure::MeasureSize(ZuContent::FromString(text, 25), *drawer.Get(), w, h);
                widest = std::max(widest, w);
            }
            // A widest text of 36 pixels gives 44. When nothing has any width the result is 0
            // without the margin, which leaves the style's own width in force.
            valueTextWidth_ = widest > 0 ? widest + kValueTextMargin : 0;
            textsMeasured_ = true;
        }
    }
    ZuControlValue::UpdatePlacement();
}

// The tracker must be at least 1.3 times as wide as the widened button, so that some track remains
// beside it: a button of 40 is hidden at a width of 51 and shown at 53.
bool ZuTracker::ShowsValueButton(const ZuTracker* tracker, bool styleShowsButton, int32_t buttonWidth) noexcept {
    buttonWidth = ButtonWidth(tracker, buttonWidth);
    if (!tracker || !styleShowsButton || buttonWidth < 0 || !tracker->ClassBit(ValueButtonAllowed)) return false;
    const int32_t w = tracker->sizex;
    return w >= 1 && static_cast<double>(w) >= 1.3 * buttonWidth;
}

// With a width of 200, a button of 40 and a margin of 5, the track is 159 and the span 149, so x =
// 5 gives 0 and x = 154 gives 1. The result is not clamped here: x = 0 gives a slightly negative
// number.
double ZuTracker::PositionAt(const ZuTracker* tracker, int32_t x, int32_t margin, bool styleShowsButton,
                             int32_t buttonWidth) noexcept {
    if (!tracker) return 0.0;
    // Wide enough not to overflow with any margin or button a definition gives.
    int64_t track = tracker->sizex;
    // ShowsValueButton gets the style's raw width and widens it itself; the same widening is
    // needed here so that both agree on the size.
    if (ShowsValueButton(tracker, styleShowsButton, buttonWidth)) track = track - ButtonWidth(tracker, buttonWidth) - 1;
    const int64_t span = track - 2 * int64_t{margin};
    if (span <= 0) return 0.0;
    return static_cast<double>(int64_t{x} - margin) / static_cast<double>(span);
}

// Must match PositionAt: for a width of 200 and a button of 40 the button covers 160 to 199 and
// the track 0 to 158, which leaves pixel 159 between them.
ZuRect ZuTracker::ValueButtonRect(const ZuTracker* tracker, bool styleShowsButton, int32_t buttonWidth) noexcept {
    if (!ShowsValueButton(tracker, styleShowsButton, buttonWidth)) return ZuRect();
    buttonWidth = ButtonWidth(tracker, buttonWidth);
    const int64_t w = tracker->sizex;
    return ZuRect(static_cast<int32_t>(std::max<int64_t>(w - buttonWidth, 0)), 0, static_cast<int32_t>(w - 1),
                  tracker->sizey - 1);
}

void ZuTracker::GetPlasticity(uint32_t& bits) { bits = 1; }

bool ZuTracker::HasOwnHelp() { return true; }

void ZuTracker::GetHelp(ZuXMLItem* help) {
    ZuControl::GetHelp(help);
    if (!help) return;
    // Shared access is enough, as the values and class bits are only read while the help is put
    // together.
    ZuScopedAccess access(WindowLock(), R);
    help->SetAttribute(
        ZuString("control"),
        ZuTranslate(ZuString("Tracker (also known an slider) is an alternative to common knob control. However the "
                             "tracker is typically quite small, easy to use and capable of quite high precision and "
                             "in most cases provides immediate text or similar representation of value you are "
                             "editing.")));
    // The text entry lines appear only while the class bit allows it, so the help follows what
    // WantsTextEntry accepts.
    const bool text = ClassBit(TextEntryAllowed);
    if (!GetSecondValue()) {
        help->SetAttribute(ZuString("controlname"), ZuTranslate(ZuString("Tracker")));
        AddSingleValueHelp(help, text);
        return;
    }
    help->SetAttribute(ZuString("controlname"), ZuTranslate(ZuString("Interval tracker")));
    AddHelpLine(help, "<control>Click/drag using left mouse button</control> to change the bottom limit.");
    if (text)
        AddHelpLine(help, "<control>Shift + left mouse button</control> lets you edit the bottom value as text.");
    AddHelpLine(help, "<control>Click/drag using right mouse button</control> to change the top limit.");
    if (text) AddHelpLine(help, "<control>Shift + right mouse button</control> lets you edit the top value as text.");
    AddHelpLine(help, "<control>Mouse wheel</control>, <control>arrow keys</control> and vertical drag using "
                      "<control>middle mouse button</control> or using <control>left mouse button while holding "
                      "Ctrl</control> modifies the bottom limit more accurately.");
    AddHelpLine(help, "<control>Esc or Backspace keys</control> restore the original value when hit during dragging.");
    AddHelpLine(help, "<control>Home key</control> configures minimal possible value, conversely <control>End "
                      "key</control> setups maximal one to the bottom limit. Hold <control>Alt key</control> to apply "
                      "remarked tasks to the top limit.");
}

// Asks the style for the rectangle instead of computing it, because the style knows its own button
// width.
bool ZuTracker::OnValueButton(int32_t x, int32_t y) {
    ZuStyle* style = GetStyle();
    if (!style || !ClassBit(ValueButtonAllowed)) return false;
    ZuRect r;
    style->GetValueButtonRect(r, this);
    return Inside(r, x, y);
}

double ZuTracker::StylePosition(int32_t x) {
    ZuStyle* style = GetStyle();
    return style ? style->GetTrackerValueAt(this, x) : 0.0;
}

// Shift asks for the editor anywhere on the tracker, the value button without any key. Press,
// release and cursor all use this one test, so they agree on what a click will do.
bool ZuTracker::WantsTextEntry(int32_t x, int32_t y, uint8_t modifiers) {
    return ClassBit(TextEntryAllowed) && ((modifiers & kShift) || OnValueButton(x, y));
}

// The saved position is dropped only when neither kind of drag is left, so callers clear their
// drag bit first.
void ZuTracker::EndDragState() noexcept {
    if (!ClassBit(RelativeDrag) && !ClassBit(PositioningDrag)) positionSaved_ = false;
}

bool ZuTracker::OnEvent(ZuSystemEvent& event) {
    if (!GetValue()) return ZuControlValue::OnEvent(event);
    const int32_t x = event.x - windowOriginX, y = event.y - windowOriginY;
    const uint8_t m = event.modifiers;
    // Alt counts only when there is a second value; on a single tracker it is ignored and the
    // first value stays the target.
    const bool alt = (m & kAlt) && GetSecondValue();
    const bool ctrl = (m & kCtrl) != 0;
    switch (event.kind) {
    case ZuSystemEvent::LeftPress:
    case ZuSystemEvent::LeftDoubleClick:
        // Saved before anything below changes the value, since Esc writes this number back during
        // the drag.
        savedPosition_ = Target(alt)->GetNormalized();
        positionSaved_ = true;
        savedOnSecond_ = alt;
        // Ctrl starts a relative drag and leaves the value alone until the pointer moves. A press
        // that asks for text entry sets no drag bit, which is how the release knows that it should
        // open the editor.
        if (ctrl) {
            SetClassBit(RelativeDrag, true);
            lastX_ = x;
            lastY_ = y;
        } else if (!WantsTextEntry(x, y, m)) {
            SetClassBit(PositioningDrag, true);
            SetNormalizedValue(StylePosition(x), false);
        }
        return true;
    case ZuSystemEvent::RightPress:
    case ZuSystemEvent::RightDoubleClick:
        if (event.kind == ZuSystemEvent::RightDoubleClick) return ZuControlValue::OnEvent(event);
        // No position is saved: Esc in this drag restores nothing.
        positionSaved_ = false;
        // Without Ctrl or a wish for text entry, a right press places the top limit if there is
        // one and otherwise resets the value. The empty branch keeps a text entry press from doing
        // either; the editor waits for the release.
        if (ctrl) {
            SetClassBit(RelativeDrag, true);
            lastX_ = x;
            lastY_ = y;
        } else if (WantsTextEntry(x, y, m)) {
        } else if (GetSecondValue()) {
            SetClassBit(PositioningDrag, true);
            SetNormalizedValue(StylePosition(x), true);
        } else {
            ResetToDefault();
        }
        return true;
    case ZuSystemEvent::MiddlePress:
        positionSaved_ = false;
        SetClassBit(RelativeDrag, true);
        lastX_ = x;
        lastY_ = y;
        return true;
    case ZuSystemEvent::LeftRelease:
        // Acts only when the left button is marked as pressed on this control, so a stray release
        // changes nothing.
        if (GetFlag(ZuControlFlag::LeftPressed)) {
            SetClassBit(RelativeDrag, false);
            // A positioning drag that happens to end over the value button just ends; testing the
            // bit first keeps the editor from opening.
            if (ClassBit(PositioningDrag)) {
                SetClassBit(PositioningDrag, false);
            } else if (WantsTextEntry(x, y, m)) {
                EditValueAsText(0);
            }
            EndDragState();
        }
        return true;
    case ZuSystemEvent::RightRelease:
        if (!GetFlag(ZuControlFlag::RightPressed)) return ZuControlValue::OnEvent(event);
        SetClassBit(RelativeDrag, false);
        // A single tracker has no top limit to edit, so after its drag has ended the base class
        // gets the release.
        if (!GetSecondValue()) {
            EndDragState();
            return ZuControlValue::OnEvent(event);
        }
        if (ClassBit(PositioningDrag)) SetClassBit(PositioningDrag, false);
        else if (WantsTextEntry(x, y, m)) EditValueAsText(1);
        EndDragState();
        return true;
    case ZuSystemEvent::MiddleRelease:
        SetClassBit(RelativeDrag, false);
        EndDragState();
        return true;
    case ZuSystemEvent::Move:
        if (ClassBit(RelativeDrag)) {
            // Screen y grows downwards, so moving from 100 up to 97 passes +3.
            IncrementValue(lastY_ - y, alt);
            // A move that arrives exactly at the anchor, as one following a warp would, adds 0 and
            // does not warp again.
            if (x != lastX_ || y != lastY_) {
                // Warped back, the drag is not limited by the screen edge; where the pointer
                // cannot move (tablet mode) each move counts from the previous one.
                if (!SetCursorPos(lastX_, lastY_)) {
                    lastX_ = x;
                    lastY_ = y;
                }
            }
            return true;
        }
        if (ClassBit(PositioningDrag)) {
            if (GetFlag(ZuControlFlag::LeftPressed)) {
                SetNormalizedValue(StylePosition(x), false);
                return true;
            }
            if (GetFlag(ZuControlFlag::RightPressed) && GetSecondValue()) {
                SetNormalizedValue(StylePosition(x), true);
                return true;
            }
        }
        return ZuControlValue::OnEvent(event);
    case ZuSystemEvent::Wheel:
        // Each wheel step counts as four units, so two steps pass 8.
        IncrementValue(4 * event.GetWheelSteps(), alt);
        return true;
    case ZuSystemEvent::KeyPressed:
        switch (event.code) {
        case kBackspace:
        case kEscape:
            if (!ClassBit(RelativeDrag) && !ClassBit(PositioningDrag)) return ZuControlValue::OnEvent(event);
            // The drag bits stay set, so the drag goes on after the restore and the next move
            // changes the value again. With nothing saved the key is still consumed.
            if (positionSaved_) {
                if (ZuValue* target = Target(savedOnSecond_)) {
                    target->SetNormalized(savedPosition_);
                    UpdateAndPost();
                }
            }
            return true;
        default: return HandleStepKey(event, alt) || ZuControlValue::OnEvent(event);
        }
    case ZuSystemEvent::KeyReleased:
        switch (event.code) {
        case kBackspace:
        case kEscape:
            if (ClassBit(RelativeDrag)) return true;
            return ZuControlValue::OnEvent(event);
        default: return HandleStepKey(event, alt) || ZuControlValue::OnEvent(event);
        }
    default:
        return ZuControlValue::OnEvent(event);
    }
}

int32_t ZuTracker::GetCursor(int32_t x, int32_t y, ZuCursor*& custom) {
    // Tested before the drag bits, so holding Shift or being over the button shows the link cursor
    // even during a drag. No event is at hand here, hence the current input state.
    if (WantsTextEntry(x, y, GetInputState())) return ZuStdCursor::Link;
    if (ClassBit(RelativeDrag)) return ZuStdCursor::Hollow;
    if (ClassBit(PositioningDrag)) return ZuStdCursor::Arrow;
    return ZuControlValue::GetCursor(x, y, custom);
}
