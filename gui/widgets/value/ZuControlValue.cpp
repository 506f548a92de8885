/*
 * Shows one value, or a lower and an upper one as a range, and routes changes by keys, text, steps
 * or position to them. A change is made under the exclusive window lock; when the value reports a
 * difference, UpdateAndPost rebuilds the shown content and posts the change after that lock is
 * released. Update also keeps the two values in order, so it has to follow each change. The end of
 * the file builds labelled rows that put such controls into a grid.
 */
#include "gui/widgets/value/ZuControlValue.h"

#include "core/ZuException.h"
#include "core/ZuScopedAccess.h"
#include "core/ZuScopedLock.h"
#include "gui/layouts/ZuLayoutGrid.h"
#include "gui/widgets/value/ZuRotator.h"
#include "gui/widgets/value/ZuTracker.h"
#include "gui/xml/ZuXmlLoader.h"
#include "io/xml/ZuXMLItem.h"
#include "values/ZuValue.h"

#include <cmath>

namespace {

constexpr uint32_t R = ZuSynchronizationObject::kShared;
constexpr uint32_t W = ZuSynchronizationObject::kExclusive;

} // namespace

ZuControlValue::ZuControlValue(ZuControl* parent, const ZuString& name, ZuValue* value, bool ownsValue,
                               ZuValue* secondValue, bool ownsSecondValue)
    : ZuControlContent(parent, name, ZuContent()), value_(value), secondValue_(secondValue) {
    SetClassBit(OwnsValue, ownsValue);
    SetClassBit(OwnsSecondValue, ownsSecondValue);
    SetClassBit(MenuAllowed, true);
    // Without a value the content stays empty until one is loaded or the control is placed.
    if (value_) Update();
}

ZuControlValue::~ZuControlValue() {
    // The dialog's callback reaches the values through this control, so the popups go before the
    // values do.
    textDialog_.reset();
    menu_.reset();
    DeleteOwnedValues();
}

// Returns how many of the outputs are valid. A second value without a first one does not count,
// and unused outputs are 0.
int32_t ZuControlValue::GetNormalizedValues(double& first, double& second) {
    first = second = 0.0;
    if (!value_) return 0;
    first = value_->GetNormalized();
    if (!secondValue_) return 1;
    second = secondValue_->GetNormalized();
    return 2;
}

// Values that are not owned are only let go. Pointers and flags are cleared as well, so a second
// call does nothing.
void ZuControlValue::DeleteOwnedValues() {
    if (ClassBit(OwnsValue)) delete value_;
    if (ClassBit(OwnsSecondValue)) delete secondValue_;
    value_ = secondValue_ = nullptr;
    SetClassBit(OwnsValue, false);
    SetClassBit(OwnsSecondValue, false);
}

void ZuControlValue::LoadFromXml(ZuXMLItem* element) {
    ZuControlContent::LoadFromXml(element);
    if (!element) return;
    {
        ZuScopedAccess access(WindowLock(), W);
        // Old values go first and leave null pointers, so if creating a new one raises, the
        // control has no value instead of a deleted one. An element without these items also ends
        // without values.
        DeleteOwnedValues();
        // An unknown "type" gives no value; a missing one raises.
        if (ZuXMLItem* item = element->FindSubItem(ZuString("value"))) {
            value_ = ZuControl::ZuXmlLoader::CreateValue(item);
            SetClassBit(OwnsValue, value_ != nullptr);
        }
        if (ZuXMLItem* item = element->FindSubItem(ZuString("maxvalue"))) {
            secondValue_ = ZuControl::ZuXmlLoader::CreateValue(item);
            SetClassBit(OwnsSecondValue, secondValue_ != nullptr);
        }
    }
    Update();
}

void ZuControlValue::UpdatePlacement() {
    ZuControl::UpdatePlacement();
    Update();
}

void ZuControlValue::Update() {
    {
        ZuScopedAccess access(WindowLock(), W);
        // Taken inside the window lock; code that needs both has to keep this order.
        ZuScopedLock lock(contentLock_);
        if (value_ && secondValue_) {
            const double bottom = value_->GetNormalized(), top = secondValue_->GetNormalized();
            // A range that got crossed is swapped: 0.7 and 0.4 become 0.4 and 0.7. Both positions
            // were read beforehand, so the first write cannot spoil the second. No change is
            // posted for the swap.
            if (top < bottom) {
                value_->SetNormalized(top);
                secondValue_->SetNormalized(bottom);
            }
            ZuString text = value_->GetValueText();
            text += " .. ";
            text += secondValue_->GetValueText();
            if (content_.IsNull()) content_ = ZuContent::FromString(text, 25);
            // Only the text is replaced, so the rest of an existing content is kept. With a single
            // value the whole content comes from the value.
            ZuContentData& data = content_.MakePrivate();
            data.SetText(text);
            data.textOptions = 25;
        } else if (value_) {
            content_ = value_->GetValueContent();
            if (content_.IsNull()) content_ = ZuContent::FromString(ZuString(), 25);
            // Made private before the options are written, so a content shared with others is not
            // altered.
            content_.MakePrivate().textOptions = 25;
        } else {
            content_ = ZuContent::FromString(ZuString(), 24);
        }
    }
    Invalidate();
}

bool ZuControlValue::SaveState(ZuXMLItem* state) {
    ZuScopedAccess access(WindowLock(), R);
    const bool wrote = ZuControl::SaveState(state);
    if (!value_ || !state) return wrote;
    value_->Store(*state);
    // The first value is stored in the state element itself, the second in a child, so that their
    // entries do not collide. LoadState reads the same layout.
    if (secondValue_) secondValue_->Store(*state->GetOrAddSubItem(ZuString("MaxValue")));
    return true;
}

void ZuControlValue::LoadState(ZuXMLItem* state) {
    ZuControl::LoadState(state);
    if (!state) return;
    {
        ZuScopedAccess access(WindowLock(), W);
        if (value_) value_->Load(*state);
        if (secondValue_) {
            // A missing child reads as an empty one: the default.
            ZuXMLItem empty(ZuString("MaxValue"));
            ZuXMLItem* sub = state->FindSubItem(ZuString("MaxValue"));
            secondValue_->Load(sub ? *sub : empty);
        }
    }
    Update();
    // Fired after the lock is released and the content is up to date, so handlers see the loaded
    // values. It happens for each state that is not null, even if the values stayed the same.
    notifyHandlers.Fire(ZuOnNotifyParams{nullptr, this});
}

void ZuControlValue::UpdateAndPost() {
    Update();
    PostChange();
}

void ZuControlValue::IncrementValue(int32_t steps, bool onSecond) {
    bool changed = false;
    {
        ZuScopedAccess access(WindowLock(), W);
        ZuValue* target = Target(onSecond);
        // Without a first value the control counts as empty, even when the second one is asked
        // for.
        if (!value_ || !target || steps == 0) return;
        changed = target->Increment(steps);
    }
    if (changed) UpdateAndPost();
}

void ZuControlValue::ResetToDefault() {
    bool changed = false;
    {
        ZuScopedAccess access(WindowLock(), W);
        if (!value_) return;
        changed = value_->SetDefault();
        // The second value is reset in a statement of its own, so it happens whether or not the
        // first one changed; both together give one post.
        if (secondValue_ && secondValue_->SetDefault()) changed = true;
    }
    if (changed) UpdateAndPost();
}

void ZuControlValue::SetNormalizedValue(double x, bool onSecond) {
    // A NaN position (a tracker too narrow to map) would pass any clamp.
    if (std::isnan(x)) return;
    bool changed = false;
    {
        ZuScopedAccess access(WindowLock(), W);
        ZuValue* target = Target(onSecond);
        if (!value_ || !target) return;
        // Positions outside the range stop at its ends: 1.3 becomes 1.0 and -0.2 becomes 0.0.
        changed = target->SetNormalized(x < 0.0 ? 0.0 : (x > 1.0 ? 1.0 : x));
    }
    if (changed) UpdateAndPost();
}

// True means that the key is taken. The release of a step key is taken too but changes nothing, so
// each key press acts once and its release goes no further.
bool ZuControlValue::HandleStepKey(const ZuSystemEvent& event, bool onSecond) {
    using namespace ZuValueInput;
    const bool press = event.kind == ZuSystemEvent::KeyPressed;
    if (!press && event.kind != ZuSystemEvent::KeyReleased) return false;
    switch (event.code) {
    case kEnd:
    case kHome:
        if (press) SetNormalizedValue(event.code == kEnd ? 1.0 : 0.0, onSecond);
        return true;
    case kLeft:
    case kDown:
    case kUp:
    case kRight:
        if (press) IncrementValue(event.code == kUp || event.code == kRight ? 1 : -1, onSecond);
        return true;
    default: return false;
    }
}

void ZuControlValue::EditValueAsText(int32_t which) {
    ZuScopedAccess access(WindowLock(), W);
    // Only 1 selects the second value; any other number means the first.
    ZuValue* chosen = Target(which == 1);
    if (!chosen) return;
    const ZuContent title = ZuContent::FromString(
        ZuTranslate(ZuString(which == 1 ? "Enter new maximum value" : "Enter new value")), 24);
    const bool second = which == 1;
    auto dialog = std::make_unique<ZuTextEntry>(this, title, chosen->GetValueText(), [this, second](const ZuString& text) {
        {
            ZuScopedAccess inner(WindowLock(), W);
            // Looked up again and not captured, because LoadFromXml can replace the values while
            // the dialog is open. If the value is gone, the text is dropped.
            ZuValue* target = Target(second);
            if (!target) return;
            target->SetValueText(text);
        }
        // Runs after the inner lock is released, and posts even when the text gives the same value
        // as before.
        UpdateAndPost();
    });
    // The earlier dialog goes when the new one takes its place.
    textDialog_ = std::move(dialog);
}

// The help element must not be null; callers have to check it first.
void ZuControlValue::AddHelpLine(ZuXMLItem* help, const char* line) {
    auto* item = new ZuXMLItem(ZuString("controlitem"));
    item->SetText(ZuTranslate(ZuString(line)));
    help->AppendChild(item);
}

void ZuControlValue::AddSingleValueHelp(ZuXMLItem* help, bool textEntry) {
    AddHelpLine(help, "<control>Click/drag using left mouse button</control> to change the value.");
    AddHelpLine(help, "<control>Right mouse button</control> selects default value.");
    AddHelpLine(help, "<control>Mouse wheel</control>, <control>arrow keys</control> and vertical drag using "
                      "<control>middle mouse button</control> or using <control>left mouse button while holding "
                      "Ctrl</control> modifies the value more accurately.");
    AddHelpLine(help, "<control>Home key</control> configures minimal possible value, conversely <control>end "
                      "key</control> setups a maximal one.");
    AddHelpLine(help, "<control>Esc or Backspace keys</control> restore the original value when hit during dragging.");
    if (textEntry) AddHelpLine(help, "<control>Shift + left mouse button</control> lets you edit the value as text.");
}

namespace {

// The control's last layout when it is a grid, else a new two-column grid: a row of label and
// editor needs one.
ZuLayoutGrid* RowGrid(ZuControl* owner) {
    // Only the last layout is looked at, so consecutive rows share one grid, while a different
    // layout added in between starts a new one.
    if (!owner->layouts.IsEmpty())
        if (auto* grid = dynamic_cast<ZuLayoutGrid*>(owner->layouts[owner->layouts.Count() - 1])) return grid;
    return new ZuLayoutGrid(owner, 2, 0);
}

} // namespace

ZuControl* ZuControl::AddValueControl(bool asKnob, const ZuContent& label, const ZuString& name, ZuValue* value,
                                      bool ownsValue) {
    ZuScopedAccess access(WindowLock(), W);
    if (asKnob) {
        auto* knob = new ZuKnob(this, name, value, ownsValue);
        knob->SetLabel(label);
        ZuLayoutGrid* grid = RowGrid(this);
        grid->Add(knob);
        // The knob carries its own label and takes both columns. Skipping one cell moves past the
        // column it covers, so the next control starts a new row.
        ZuLayoutGrid::SetHSpan(knob, 2);
        grid->SkipCells(1);
        return knob;
    }
    auto* tracker = new ZuTracker(this, name, value, ownsValue, nullptr, false);
    ZuLayoutGrid* grid = RowGrid(this);
    // The tracker is created first because the label's name is built from it: "Gain" gives
    // "GainLabel".
    ZuString labelName = tracker->GetName();
    labelName += "Label";
    auto* caption = new ZuStatic(this, labelName, label, false);
    // With ratios of 0 against the tracker's 100, spare width goes to the tracker and the label
    // keeps its own size.
    caption->layoutRatioX = caption->layoutRatioY = 0;
    tracker->layoutRatioX = 100;
    tracker->linkedControl = caption;
    // The label is added first to land in the left column; the order of these two calls decides
    // the sides. The tracker, not the label, is returned.
    grid->Add(caption);
    grid->Add(tracker);
    return tracker;
}
