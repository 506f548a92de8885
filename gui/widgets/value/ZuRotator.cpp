/*
 * Gives the rotator and the knob their shared mouse, wheel and keyboard handling, and the knob its
 * label. A press stores the grab point and the current normalised position, moves turn vertical
 * distance into value steps, and the release ends the drag or opens the text entry. The routines
 * for events and cursor sit in the base class and take a flag telling whether the control is a
 * knob. Drag state lives in one class bit plus lastX_, lastY_ and savedPosition_, so a press has
 * to come before the moves that use them.
 */
#include "gui/widgets/value/ZuRotator.h"

#include "core/ZuException.h"
#include "core/ZuScopedAccess.h"
#include "core/ZuScopedLock.h"
#include "gui/control/ZuStyle.h"
#include "gui/widgets/ZuContentMeasure.h"
#include "io/xml/ZuXMLItem.h"
#include "values/ZuValue.h"

#include <algorithm>

using namespace ZuValueInput;

namespace {

constexpr uint32_t R = ZuSynchronizationObject::kShared;
constexpr uint32_t W = ZuSynchronizationObject::kExclusive;
// These two bits repeat the enums of ZuRotator and ZuKnob, because the shared base code tests them
// without knowing which class it serves. All must keep the same values, clear of the base class
// bits 0x01 to 0x04.
constexpr uint8_t kDragging = 0x08;
constexpr uint8_t kTextEntry = 0x10;

} // namespace

// The cast is valid only when the object really is a ZuKnob, so knob may be true only in calls
// from that class. The rotator passes false and reacts to Shift alone.
bool ZuControlValue::RotaryWantsText(int32_t x, int32_t y, uint8_t modifiers, bool knob) {
    if (!ClassBit(kTextEntry)) return false;
    return (modifiers & kShift) || (knob && static_cast<ZuKnob*>(this)->IsOnValueLabel(x, y));
}

bool ZuControlValue::OnRotaryEvent(ZuSystemEvent& event, bool knob) {
    if (!value_) return ZuControlContent::OnEvent(event);
    const int32_t x = event.x - windowOriginX, y = event.y - windowOriginY;
    const uint8_t m = event.modifiers;
    // Read once before the switch, so each case sees the drag state as it was when the event
    // arrived.
    const bool dragging = ClassBit(kDragging);
    switch (event.kind) {
    case ZuSystemEvent::LeftPress:
    case ZuSystemEvent::LeftDoubleClick:
        // A press that asks for text entry starts no drag; the dialog waits for the release. A
        // double click counts as another press, so a quick second press can begin a drag too.
        if (!RotaryWantsText(x, y, m, knob)) {
            SetClassBit(kDragging, true);
            lastX_ = x;
            lastY_ = y;
            savedPosition_ = value_->GetNormalized();
        }
        return true;
    case ZuSystemEvent::RightPress:
        ResetToDefault();
        return true;
    case ZuSystemEvent::LeftRelease:
        // A release without a press held by this control is swallowed without effect. Otherwise
        // the drag ends first, then the text-entry test is made afresh with the position and
        // modifiers of the release, not those of the press.
        if (GetFlag(ZuControlFlag::LeftPressed)) {
            SetClassBit(kDragging, false);
            if (RotaryWantsText(x, y, m, knob)) EditValueAsText(0);
        }
        return true;
    case ZuSystemEvent::Move: {
        if (!dragging) return ZuControlContent::OnEvent(event);
        const int32_t rate = ((m & kCtrl) || GetFlag(ZuControlFlag::MiddlePressed)) ? 1 : 4;
        // Window y grows downwards, so moving up gives a positive count. From a grab at y 100 to y
        // 97 the value gets 4 * 3 = 12 steps, or 3 at the fine rate.
        IncrementValue(rate * (lastY_ - y), false);
        // The grab point stays fixed while the pointer can be put back on it, so a drag is not
        // stopped by the screen edge. If the pointer can't be moved, the grab point follows it
        // instead; otherwise the next move would count the same distance again.
        if ((x != lastX_ || y != lastY_) && !SetCursorPos(lastX_, lastY_)) {
            lastX_ = x;
            lastY_ = y;
        }
        return true;
    }
    case ZuSystemEvent::Wheel:
        IncrementValue(event.GetWheelSteps(), false);
        return true;
    case ZuSystemEvent::KeyPressed:
        switch (event.code) {
        case kBackspace:
        case kEscape:
            // During a drag these keys put back the position saved at the press; outside one they
            // belong to the base class.
            if (!dragging) return ZuControlContent::OnEvent(event);
            value_->SetNormalized(savedPosition_);
            UpdateAndPost();
            return true;
        default: return HandleStepKey(event, false) || ZuControlContent::OnEvent(event);
        }
    case ZuSystemEvent::KeyReleased:
        switch (event.code) {
        case kBackspace:
        case kEscape:
            // The release is taken under the same condition as the press, so the base class
            // doesn't get half of a key stroke during a drag.
            if (dragging) return true;
            return ZuControlContent::OnEvent(event);
        default: return HandleStepKey(event, false) || ZuControlContent::OnEvent(event);
        }
    default:
        return ZuControlContent::OnEvent(event);
    }
}

// No event is at hand here, so Shift is read from the current input state. Text entry is tested
// before the drag, so its cursor wins when both apply. The custom cursor is left untouched.
int32_t ZuControlValue::GetRotaryCursor(int32_t x, int32_t y, ZuCursor*&, bool knob) {
    if (ClassBit(kTextEntry) && (GetInputState() & kShift)) return ZuStdCursor::Link;
    if (knob && ClassBit(kTextEntry) && static_cast<ZuKnob*>(this)->IsOnValueLabel(x, y)) return ZuStdCursor::Link;
    return ClassBit(kDragging) ? ZuStdCursor::Hollow : ZuStdCursor::ArrowUD;
}

ZuRotator::ZuRotator(ZuControl* parent, const ZuString& name, ZuValue* value, bool ownsValue)
    : ZuControlValue(parent, name, value, ownsValue, nullptr, false) {
    SetControlType(ZuControlType::Rotator);
    SetClassBit(Dragging, false);
    SetClassBit(TextEntryAllowed, true);
    layoutRatioX = layoutRatioY = 0;
    ApplyDefaultSize();
    // Cleared after ApplyDefaultSize, so zero stands whatever that call leaves in these fields.
    minimalWidth = minimalHeight = 0;
}

// Writes through help without a test, so callers must pass a non-null item; both GetHelp methods
// check it first.
void ZuKnob::AddKnobHelp(ZuXMLItem* help, bool textEntry) {
    help->SetAttribute(ZuString("control"),
                       ZuTranslate(ZuString("Knob is an alternative to trackers, which simulates physical knobs.")));
    help->SetAttribute(ZuString("controlname"), ZuTranslate(ZuString("Knob")));
    AddSingleValueHelp(help, textEntry);
}

void ZuRotator::GetHelp(ZuXMLItem* help) {
    ZuControl::GetHelp(help);
    if (help) ZuKnob::AddKnobHelp(help, ClassBit(TextEntryAllowed));
}

bool ZuRotator::HasOwnHelp() { return true; }
bool ZuRotator::OnEvent(ZuSystemEvent& event) { return OnRotaryEvent(event, false); }
int32_t ZuRotator::GetCursor(int32_t x, int32_t y, ZuCursor*& custom) { return GetRotaryCursor(x, y, custom, false); }

// The label starts empty with the same option value 25 that SetLabel applies later.
ZuKnob::ZuKnob(ZuControl* parent, const ZuString& name, ZuValue* value, bool ownsValue)
    : ZuControlValue(parent, name, value, ownsValue, nullptr, false), label_(ZuContent::FromString(ZuString(), 25)) {
    SetControlType(ZuControlType::Knob);
    SetClassBit(Dragging, false);
    SetClassBit(TextEntryAllowed, true);
    layoutRatioX = 100;
    layoutRatioY = 0;
    ApplyDefaultSize();
    minimalWidth = minimalHeight = 0;
}

ZuKnob::~ZuKnob() = default;

void ZuKnob::SetLabel(const ZuContent& content) {
    {
        // The window lock is taken before the content lock, as in GetLabel and PaintContent. Keep
        // that order, since taking them the other way round elsewhere could deadlock.
        ZuScopedAccess access(WindowLock(), W);
        ZuScopedLock lock(contentLock_);
        label_.Assign(content);
        PrepareContent(&label_);
        // Text options carried by the caller's content are replaced, so every label is laid out
        // alike.
        label_.MakePrivate().textOptions = 25;
    }
    Invalidate();
}

// The copy to return is made before the two locks are released, so the caller gets a consistent
// label.
ZuContent ZuKnob::GetLabel() {
    ZuScopedAccess access(WindowLock(), R);
    ZuScopedLock lock(contentLock_);
    return label_;
}

// Update runs first so that the base class measures the current text. Without a style, renderer or
// drawer the base size stands and the label is not counted.
void ZuKnob::GetContentSize(int32_t& width, int32_t& height) {
    Update();
    ZuControlValue::GetContentSize(width, height);
    ZuStyle* style = GetStyle();
    ZuRenderer* renderer = style ? style->GetRenderer() : nullptr;
    ZuDrawer* drawer = renderer ? renderer->CreateDrawer(this) : nullptr;
    if (!drawer) return;
    // Declared after the null test, so the guard only ever holds a real drawer.
    ReleaseStyleContext release(this, drawer);
    int32_t w = 0, h = 0;
    {
        ZuScopedLock lock(contentLock_);
        ZuContentMeasure::MeasureSize(label_, *drawer, w, h);
    }
    width = std::max(width, w);
    height = std::max(height, h);
}

void ZuKnob::GetPlasticity(uint32_t& bits) { bits = 1; }

// The content rectangle is cut at its middle: with y from 10 to 50 the label gets 10 to 30 and the
// value text 30 to 50. Both locks are held across the two paints, so neither text can be replaced
// between them by code that takes the same locks.
void ZuKnob::PaintContent(ZuDrawer* drawer) {
    if (!drawer) return;
    ZuScopedAccess access(WindowLock(), R);
    const ZuRect r = GetContentRect();
    const int32_t middle = (r.y1 + r.y2) / 2;
    ZuScopedLock lock(contentLock_);
    ZuContentPainter::Paint(label_, *drawer, ZuRect(r.x1, r.y1, r.x2, middle));
    ZuContentPainter::Paint(content_, *drawer, ZuRect(r.x1, middle, r.x2, r.y2));
}

void ZuKnob::GetHelp(ZuXMLItem* help) {
    ZuControl::GetHelp(help);
    if (help) AddKnobHelp(help, ClassBit(TextEntryAllowed));
}

bool ZuKnob::HasOwnHelp() { return true; }
bool ZuKnob::OnEvent(ZuSystemEvent& event) { return OnRotaryEvent(event, true); }
int32_t ZuKnob::GetCursor(int32_t x, int32_t y, ZuCursor*& custom) { return GetRotaryCursor(x, y, custom, true); }
