/*
 * Implements a two- or three-state check box and the group that makes several boxes exclusive.
 * Clicks and the Enter key reach Toggle, which works out the next state, hands it to
 * BindCheckValue and posts the change. BindCheckValue writes through the state pointer, which
 * leads to the box's own byte or a bound one; if the value changed, it repaints and lets the group
 * uncheck the other members. Box and group point at each other, so the destructor of each undoes
 * the link.
 */
#include "gui/widgets/buttons/ZuCheckBox.h"

#include "core/ZuERWLock.h"
#include "core/ZuEventProcessor.h"
#include "core/ZuException.h"
#include "core/ZuScopedAccess.h"
#include "core/ZuScopedLock.h"
#include "gui/control/ZuStyle.h"
#include "gui/widgets/buttons/ZuButton.h"
#include "io/xml/ZuXMLItem.h"

namespace {

constexpr uint32_t R = ZuSynchronizationObject::kShared;
constexpr uint32_t W = ZuSynchronizationObject::kExclusive;
// The style size of the check mark's width.
constexpr int32_t kCheckMarkSize = 18;

int64_t Integer(const ZuString& text) { return text.ToInteger(10); }

} // namespace

ZuCheckBox::ZuCheckBox(ZuControl* parent, const ZuString& name, const ZuContent& content,
                       const ZuValueBinding<int8_t>& binding)
    : ZuControlContent(parent, name, content) {
    // A bound byte is used in place, so it must stay valid while the box points at it. The clamp
    // below may write to the caller's variable: a 7 there becomes 2.
    if (binding.pointer) state = binding.pointer;
    else if (binding.hasInitial) ownState = binding.value;
    *state = Clamp(*state);
    // LoadState falls back to this when a saved state has no "check" attribute.
    defaultState = *state;
    SetControlType(ZuControlType::CheckBox);
    SetFlag(ZuControlFlag::ShowsHighlight, true);
    layoutRatioY = 0;
    ApplyDefaultSize();
    minimalWidth = minimalHeight = 0;
    Relayout();
}

ZuCheckBox::~ZuCheckBox() {
    // A group outliving the box must not point at it.
    if (group) group->Remove(this);
}

// The result tells callers whether a repaint is needed; writing the value already there counts as
// no change.
bool ZuCheckBox::WriteState(int8_t value) {
    if (*state == value) return false;
    *state = value;
    return true;
}

int32_t ZuCheckBox::GetState() {
    ZuScopedAccess access(WindowLock(), R);
    return Clamp(*state);
}

ZuBitmap* ZuCheckBox::GetStateImage(int32_t which, uint8_t& alpha) {
    ZuScopedAccess access(WindowLock(), R);
    switch (which) {
    case ZuCheckBoxOff: alpha = uncheckedAlpha; return uncheckedImage;
    case ZuCheckBoxOn: alpha = checkedAlpha; return checkedImage;
    case ZuCheckBoxGrayed: alpha = thirdStateAlpha; return thirdStateImage;
    default: ZuRaiseFixed(ZuException::InvalidArgument, "Invalid checkbox state to get image to.");
    }
}

// Only a changed value redraws. Binding to another byte that holds the same state returns early,
// and the group is not told either.
void ZuCheckBox::BindCheckValue(const ZuValueBinding<int8_t>& binding) {
    bool redraw = false;
    {
        ZuScopedAccess access(WindowLock(), W);
        if (binding.pointer) {
            redraw = binding.pointer != state && *binding.pointer != *state;
            state = binding.pointer;
            stateWritten = 1;
        } else if (binding.hasInitial) {
            // Clamped as the constructor does: one bad value would make every paint raise.
            redraw = WriteState(Clamp(binding.value));
            stateWritten = 1;
        } else if (state != &ownState) {
            // Compared before the pointer moves back, while both bytes can still be reached.
            redraw = *state != ownState;
            state = &ownState;
        }
    }
    if (!redraw) return;
    Invalidate();
    // In a group this turns the box on whatever was written above. A click on the checked box
    // first writes 0, then SetCurrent writes 1 again, so the box stays checked.
    if (group) group->SetCurrent(this);
}

void ZuCheckBox::Toggle() {
    {
        // The lock spans the read and the write, so two toggles cannot both start from the same
        // state. BindCheckValue takes it again inside.
        ZuScopedAccess access(WindowLock(), W);
        const int32_t s = Clamp(*state);
        // Three states run 0, 1, 2, 0. With two, 0 gives 1 and anything else gives 0, so a 2 left
        // in the byte becomes unchecked.
        const int32_t next = IsThreeState() ? (s + 1) % 3 : (s ? 0 : 1);
        BindCheckValue(ZuValueBinding<int8_t>::Own(static_cast<int8_t>(next)));
    }
    PostChange();
}

void ZuCheckBox::GetContentSize(int32_t& width, int32_t& height) {
    ZuControlContent::GetContentSize(width, height);
    // Has to match what AdjustClientArea takes off the left: with a mark of 20, content 60 wide
    // asks for 80 and still gets its 60.
    if (ZuStyle* s = GetStyle()) width += s->GetStdSize(kCheckMarkSize);
}

void ZuCheckBox::AdjustClientArea(ZuRect& clientClip, ZuRect& client) {
    ZuStyle* s = GetStyle();
    const int32_t mark = s ? s->GetStdSize(kCheckMarkSize) : 0;
    clientClip.x1 += mark;
    client.x1 += mark;
}

int32_t ZuCheckBox::GetCursor(int32_t, int32_t, ZuCursor*&) { return ZuStdCursor::Link; }

bool ZuCheckBox::OnEvent(ZuSystemEvent& event) {
    const bool enter = event.code == ZuButton::kEnterKey;
    switch (event.kind) {
    case ZuSystemEvent::LeftPress: {
        ZuScopedAccess access(WindowLock(), W);
        // A press that misses the box is consumed as well, but changes nothing.
        if (HitTest(event.x, event.y)) Toggle();
        return true;
    }
    case ZuSystemEvent::KeyPressed:
        if (!enter) break;
        Toggle();
        return true;
    // The release of Enter is consumed like its press, so the base class does not see half of a
    // keystroke handled here.
    case ZuSystemEvent::KeyReleased:
        if (!enter) break;
        return true;
    default:
        break;
    }
    return ZuControl::OnEvent(event);
}

bool ZuCheckBox::SaveState(ZuXMLItem* item) {
    ZuControl::SaveState(item);
    ZuScopedAccess access(WindowLock(), R);
    item->SetAttributeInt(ZuString("check"), *state);
    return true;
}

void ZuCheckBox::LoadState(ZuXMLItem* item) {
    ZuControl::LoadState(item);
    ZuScopedAccess access(WindowLock(), W);
    const ZuString key("check");
    const int64_t value = item->HasAttribute(key) ? Integer(item->GetAttributeOrEmpty(key)) : defaultState;
    // Straight into the byte, clamped: a state file may hold anything.
    *state = Clamp(value);
}

void ZuCheckBox::LoadFromXml(ZuXMLItem* element) {
    ZuControlContent::LoadFromXml(element);
    if (!element) return;
    auto read = [&](const char* attribute, auto apply) {
        const ZuString key(attribute);
        if (element->HasAttribute(key)) apply(element->GetAttributeOrEmpty(key));
    };
    read("threestate", [&](const ZuString& v) {
        {
            ZuScopedAccess access(WindowLock(), W);
            SetFlag(ZuCheckBoxFlag::ThreeState, Integer(v) != 0);
        }
        Relayout();
    });
    read("default", [&](const ZuString& v) {
        ZuScopedAccess access(WindowLock(), W);
        // Sets only the fallback for LoadState, not the current state, and yields just 0 or 1: a
        // "2" is stored as 1.
        defaultState = Integer(v) != 0 ? 1 : 0;
    });
    read("check", [&](const ZuString& v) {
        BindCheckValue(ZuValueBinding<int8_t>::Own(Clamp(Integer(v))));
    });
}

// --- With info ----------------------------------------------------------------------------

ZuCheckBoxWithInfo::ZuCheckBoxWithInfo(ZuControl* parent, const ZuString& name, const ZuString& title,
                                       const ZuString& info, const ZuValueBinding<int8_t>& binding)
    : ZuCheckBox(parent, name, ZuContent(), binding) {
    // The text is set first and marked afterwards, since the marking applies to the content the
    // box holds at that moment.
    SetContent(ZuContent::FromString(BuildMarkup(title, info), 0));
    ZuMarkAsMarkup(content_, contentLock_);
}

ZuString ZuCheckBoxWithInfo::BuildMarkup(const ZuString& title, const ZuString& info) {
    return ZuFormat(ZuString("<b>{0}</b><p>{1}"), title, info);
}

// --- Group --------------------------------------------------------------------------------

void ZuCheckBoxGroup::Add(ZuCheckBox* box) {
    if (!box) return;
    members.Append(box);
    box->group = this;
    // The first checked box added wins. Adding boxes in the states 0, 1, 1 makes the second
    // current and turns the third off.
    if (current) {
        box->WriteState(ZuCheckBoxOff);
        box->stateWritten = 1;
    } else if (*box->state == ZuCheckBoxOn) {
        current = box;
    }
}

void ZuCheckBoxGroup::SetCurrent(ZuCheckBox* box) {
    for (ZuCheckBox* m : members) {
        // Members that already hold the right state are skipped, so only boxes that change
        // repaint. A null box unchecks every member.
        if (!m->WriteState(m == box ? ZuCheckBoxOn : ZuCheckBoxOff)) continue;
        m->stateWritten = 1;
        m->Invalidate();
    }
    current = box;
}

void ZuCheckBoxGroup::Clear() {
    // The boxes may outlive the group; with the pointer left in place, their destructors would
    // call Remove on a group that is gone.
    for (ZuCheckBox* m : members) m->group = nullptr;
    members.RemoveAll();
    current = nullptr;
}

void ZuCheckBoxGroup::Remove(ZuCheckBox* box) {
    const int32_t i = members.Find(box);
    if (i >= 0) members.RemoveAt(i);
    // No other member takes over: there is no current box until one is set or a checked one is
    // added.
    if (current == box) current = nullptr;
    box->group = nullptr;
}
