#include "gui/widgets/buttons/ZuButton.h"

#include "core/ZuERWLock.h"
#include "core/ZuEventProcessor.h"
#include "core/ZuException.h"
#include "core/ZuScopedAccess.h"
#include "core/ZuScopedLock.h"
#include "graphics/draw/ZuDrawer.h"
#include "gui/widgets/ZuContentMeasure.h"
#include "io/xml/ZuXMLItem.h"
#include "values/ZuEnumIdentifiers.h"

namespace {

constexpr uint32_t R = ZuSynchronizationObject::kShared;
constexpr uint32_t W = ZuSynchronizationObject::kExclusive;

// Standard icon numbers of the dialog buttons.
constexpr int32_t kIconCancel = 28;
constexpr int32_t kIconOk = 29;
constexpr int32_t kIconProcess = 38;

int32_t Integer(const ZuString& text) { return static_cast<int32_t>(static_cast<uint64_t>(text.ToInteger(10))); }

int32_t ReadState(ZuXMLItem* state, const char* name, int32_t byDefault) {
    const ZuString key(name);
    if (!state || !state->HasAttribute(key)) return byDefault;
    return Integer(state->GetAttributeOrEmpty(key));
}

struct StandardButton {
    const char* text;
    int32_t icon;
    int32_t modalValue;
};

constexpr StandardButton kStandard[] = {
    {"Ok", kIconOk, ZuModalOk},        {"Cancel", kIconCancel, ZuModalCancel},
    {"Close", kIconCancel, ZuModalCancel}, {"Yes", kIconOk, ZuModalYes},
    {"No", kIconCancel, ZuModalNo},    {"Process", kIconProcess, ZuModalNone},
};

} // namespace

ZuButton::ZuButton(ZuControl* parent, const ZuString& name, const ZuContent& content)
    : ZuControlContent(parent, name, content) {
    SetControlType(ZuControlType::Button);
    SetFlag(ZuControlFlag::ShowsHighlight, true);
    PrepareContent(&content_);
}

ZuButton::ZuButton(ZuControl* parent, const ZuString& name, StandardType type) : ZuButton(parent, name) {
    const StandardButton& b = kStandard[static_cast<uint32_t>(type) < 6 ? type : 0];
    ZuContent content = ZuContent::FromStdIcon(b.icon, 0);
    ZuContentData& d = content.MakePrivate();
    d.SetText(ZuTranslate(ZuString(b.text)));
    d.textOptions = 24;
    d.arrangement = ZuContentData::ImageLeft;
    modalValue = b.modalValue;
    SetContent(content);
}

ZuButton::~ZuButton() {
    // Out of the radio ring, its neighbours joined: SetSwitched walks the ring.
    if (!nextInRing || nextInRing == this) return;
    ZuButton* before = nextInRing;
    for (int32_t guard = 0; before->nextInRing && before->nextInRing != this && guard < (1 << 20); ++guard)
        before = before->nextInRing;
    if (before->nextInRing == this) before->nextInRing = nextInRing != before ? nextInRing : nullptr;
}

void ZuButton::PrepareContent(ZuContent* content) {
    if (!content) return;
    content->MakePrivate().alignment = ZuAlignment::Center;
}

ZuContent ZuButton::GetContent() {
    ZuScopedAccess access(WindowLock(), R);
    ZuScopedLock lock(contentLock_);
    if (GetFlag(ZuButtonFlag::HasSwitchedContent) && *switched) return switchedContent;
    return content_;
}

void ZuButton::SetShowBackground(bool show) {
    SetControlType(show ? ZuControlType::Button : ZuControlType::NoBackground);
}

bool ZuButton::IsSwitched() {
    ZuScopedAccess access(WindowLock(), R);
    if (radioVariable) return *radioVariable == switchedValue;
    return *switched;
}

void ZuButton::SetSwitched(bool value) {
    // The read lock, as for every button of the ring it redraws.
    ZuScopedAccess access(WindowLock(), R);
    if (!radioVariable) {
        if (value == *switched) return;
        *switched = value;
        switchedWritten = 1;
        Invalidate();
        return;
    }
    if (*radioVariable != switchedValue) {
        for (ZuButton* b = nextInRing; b && b != this; b = b->nextInRing)
            if (b->switchedValue == *radioVariable) b->Invalidate();
        *radioVariable = switchedValue;
        Invalidate();
    } else if (GetFlag(ZuButtonFlag::Unswitchable)) {
        *radioVariable = unswitchedValue;
        Invalidate();
    }
}

void ZuButton::BindSwitchedValue(const ZuValueBinding<bool>& binding) {
    ZuScopedAccess access(WindowLock(), W);
    if (binding.pointer) {
        const bool redraw = binding.pointer != switched && *binding.pointer != *switched;
        switched = binding.pointer;
        switchedWritten = 1;
        if (redraw) Invalidate();
    } else if (binding.hasInitial) {
        const bool redraw = *switched != binding.value;
        *switched = binding.value;
        switchedWritten = 1;
        if (redraw) Invalidate();
    } else if (switched != &ownSwitched) {
        const bool redraw = *switched != ownSwitched;
        switched = &ownSwitched;
        if (redraw) Invalidate();
    }
}

void ZuButton::SetSwitchedValue(int32_t value) {
    ZuScopedAccess access(WindowLock(), W);
    switchedValue = value;
    Invalidate();
}

void ZuButton::SetUnswitchedValue(int32_t value) {
    ZuScopedAccess access(WindowLock(), W);
    unswitchedValue = value;
    Invalidate();
}

void ZuButton::SetSwitchedContent(const ZuContent& content) {
    {
        ZuScopedAccess access(WindowLock(), W);
        ZuScopedLock lock(contentLock_);
        switchedContent.Assign(content);
        PrepareContent(&switchedContent);
        SetFlag(ZuButtonFlag::HasSwitchedContent, true);
    }
    Invalidate();
}

void ZuButton::DisableSwitchedContent() {
    {
        ZuScopedAccess access(WindowLock(), R);
        SetFlag(ZuButtonFlag::HasSwitchedContent, false);
    }
    Invalidate();
}

void ZuButton::SetDefault() {
    ZuScopedAccess access(WindowLock(), W);
    SetFlag(ZuButtonFlag::Default, true);
    SetFont(ZuStdFont::Bold);
    RegisterWindowHandler();
}

void ZuButton::JoinRadioGroup(int32_t* variable, ZuButton* member) {
    ZuScopedAccess access(WindowLock(), W);
    radioVariable = variable;
    SetFlag(ZuButtonFlag::Switchable, true);
    if (!member || member == this) {
        nextInRing = this;
        return;
    }
    if (!member->nextInRing) member->nextInRing = member;
    nextInRing = member->nextInRing;
    member->nextInRing = this;
}

uint8_t& ZuButton::GetDrawState(uint8_t& bits) {
    ZuControl::GetDrawState(bits);
    const bool pressed =
        IsSwitched() || GetFlag(ZuButtonFlag::MousePressed) || GetFlag(ZuButtonFlag::KeyPressed);
    bits = static_cast<uint8_t>(pressed ? (bits | ZuDrawState::Pressed) : (bits & ~ZuDrawState::Pressed));
    return bits;
}

int32_t ZuButton::GetCursor(int32_t, int32_t, ZuCursor*&) { return ZuStdCursor::Link; }

void ZuButton::Paint(ZuDrawer* drawer) {
    if (controlType != ZuControlType::NoBackground) {
        ZuControlContent::Paint(drawer);
        return;
    }
    if (!drawer) return;
    uint8_t state = 0;
    GetDrawState(state);
    SetFlag(ZuControlFlag::InvertedBackground, (state & ZuDrawState::Pressed) != 0);
    ZuColor c;
    drawer->GetStateColor(c, highlightColorIndex);
    if (state & ZuDrawState::Pressed) {
        c.R = static_cast<uint8_t>(255 - c.R);
        c.G = static_cast<uint8_t>(255 - c.G);
        c.B = static_cast<uint8_t>(255 - c.B);
        c.A = static_cast<uint8_t>((c.A * 230 + 230) / 256);
    } else if (state & ZuDrawState::Highlighted) {
        c.A = static_cast<uint8_t>((c.A * 30 + 30) / 256);
    } else {
        return;
    }
    c.A = static_cast<uint8_t>(drawer->GetIconAlpha() * (c.A + 1) / 256);
    drawer->FillRectangle(0, 0, sizex - 1, sizey - 1, c, ZuColorOp::Alphablend);
}

bool ZuButton::OnEvent(ZuSystemEvent& event) {
    ZuScopedAccess access(WindowLock(), W);
    const bool enter = event.code == kEnterKey;
    switch (event.kind) {
    case ZuSystemEvent::LeftPress:
        SetFlag(ZuButtonFlag::MousePressed, true);
        Invalidate();
        OnPress(event.x, event.y);
        return true;
    case ZuSystemEvent::LeftRelease:
        SetFlag(ZuButtonFlag::MousePressed, false);
        Invalidate();
        OnRelease(event.x, event.y);
        return true;
    case ZuSystemEvent::KeyPressed:
        if (!enter) break;
        SetFlag(ZuButtonFlag::KeyPressed, true);
        Invalidate();
        OnKeyPress(event.x, event.y);
        return true;
    case ZuSystemEvent::KeyReleased:
        if (!enter) break;
        if (GetFlag(ZuButtonFlag::KeyPressed)) {
            SetFlag(ZuButtonFlag::KeyPressed, false);
            Invalidate();
        }
        OnKeyRelease(event.x, event.y);
        return true;
    default:
        break;
    }
    return ZuControl::OnEvent(event);
}

bool ZuButton::OnWindowEvent(ZuSystemEvent& event) {
    if (GetFlag(ZuButtonFlag::Default) && event.code == kEnterKey &&
        (event.kind == ZuSystemEvent::KeyPressed || event.kind == ZuSystemEvent::KeyReleased)) {
        ZuScopedAccess access(WindowLock(), W);
        const bool down = event.kind == ZuSystemEvent::KeyPressed;
        SetFlag(ZuButtonFlag::KeyPressed, down);
        Invalidate();
        if (down) OnKeyPress(event.x, event.y);
        else OnKeyRelease(event.x, event.y);
        return true;
    }
    return ZuControl::OnWindowEvent(event);
}

void ZuButton::OnPress(int32_t, int32_t) {}

void ZuButton::OnKeyPress(int32_t, int32_t) {}

void ZuButton::OnRelease(int32_t x, int32_t y) {
    if (HitTest(x, y)) Click(x, y);
}

void ZuButton::OnKeyRelease(int32_t x, int32_t y) { Click(x, y); }

void ZuButton::Click(int32_t x, int32_t y) {
    if (GetFlag(ZuButtonFlag::Switchable)) {
        SetSwitched(!IsSwitched());
        PostChange();
    }
    clickEvent.Post(&ZuEventProcessor::Global(), static_cast<ZuObject*>(this), x, y);
    if (modalValue != ZuModalNone) root->CloseWithResult(modalValue);
}

bool ZuButton::SaveState(ZuXMLItem* state) {
    const bool wrote = ZuControl::SaveState(state);
    ZuScopedAccess access(WindowLock(), R);
    if (!radioVariable && !GetFlag(ZuButtonFlag::Switchable)) return wrote;
    state->SetAttributeInt(ZuString("switched"), IsSwitched() ? 1 : 0);
    return true;
}

void ZuButton::LoadState(ZuXMLItem* state) {
    ZuControl::LoadState(state);
    ZuScopedAccess access(WindowLock(), W);
    if (radioVariable) {
        if (ReadState(state, "switched", 0) != 0) SetSwitched(true);
    } else if (GetFlag(ZuButtonFlag::Switchable)) {
        SetSwitched(ReadState(state, "switched", IsSwitched() ? 1 : 0) != 0);
    }
}

void ZuButton::LoadFromXml(ZuXMLItem* element) {
    ZuControlContent::LoadFromXml(element);
    if (!element) return;
    ZuScopedAccess access(WindowLock(), W);
    auto read = [&](const char* attribute, auto apply) {
        const ZuString key(attribute);
        if (element->HasAttribute(key)) apply(element->GetAttributeOrEmpty(key));
    };
    read("switchable", [&](const ZuString& v) { SetFlag(ZuButtonFlag::Switchable, Integer(v) != 0); });
    read("unswitchable", [&](const ZuString& v) { SetFlag(ZuButtonFlag::Unswitchable, Integer(v) != 0); });
    read("switched", [&](const ZuString& v) { SetSwitched(Integer(v) != 0); });
    read("switchedvalue", [&](const ZuString& v) { SetSwitchedValue(Integer(v)); });
    read("unswitchedvalue", [&](const ZuString& v) { SetUnswitchedValue(Integer(v)); });
    read("modalvalue", [&](const ZuString& v) { modalValue = ZuEnumModalValue.Parse(v); });
    read("showbackground", [&](const ZuString& v) { SetShowBackground(Integer(v) != 0); });
}

// --- Repeater -----------------------------------------------------------------------------

ZuRepeaterButton::ZuRepeaterButton(ZuControl* parent, const ZuString& name, const ZuContent& content)
    : ZuButton(parent, name, content) {}

void ZuRepeaterButton::StartRepeating(int32_t x, int32_t y) {
    ZuScopedAccess access(WindowLock(), R);
    // A second press while the first is held.
    if (GetFlag(ZuButtonFlag::MousePressed) && GetFlag(ZuButtonFlag::KeyPressed)) return;
    Click(x, y);
    currentInterval = initialDelay;
    SetTimer(currentInterval);
}

void ZuRepeaterButton::StopRepeating() {
    ZuScopedAccess access(WindowLock(), R);
    if (GetFlag(ZuButtonFlag::MousePressed) && GetFlag(ZuButtonFlag::KeyPressed)) return;
    KillTimer();
}

void ZuRepeaterButton::OnPress(int32_t x, int32_t y) { StartRepeating(x, y); }
void ZuRepeaterButton::OnKeyPress(int32_t x, int32_t y) { StartRepeating(x, y); }
void ZuRepeaterButton::OnRelease(int32_t, int32_t) { StopRepeating(); }
void ZuRepeaterButton::OnKeyRelease(int32_t, int32_t) { StopRepeating(); }

void ZuRepeaterButton::OnTimer() {
    ZuScopedAccess access(WindowLock(), W);
    const ZuPoint p = GetCursorPos();
    Click(p.x, p.y);
    currentInterval = static_cast<int32_t>(currentInterval * 0.9);
    if (currentInterval < minimumInterval) currentInterval = minimumInterval;
    SetTimer(currentInterval);
}

// --- With info ----------------------------------------------------------------------------

ZuButtonWithInfo::ZuButtonWithInfo(ZuControl* parent, const ZuString& name, const ZuString& title,
                                   const ZuString& info, int32_t icon)
    : ZuButton(parent, name, ZuContent::FromText("", 24)) {
    SetContent(ZuContent::FromString(BuildMarkup(title, info, icon), 0));
    ZuMarkAsMarkup(content_, contentLock_);
}

ZuString ZuButtonWithInfo::BuildMarkup(const ZuString& title, const ZuString& info, int32_t icon) {
    const ZuString cell =
        icon == -1 ? ZuString() : ZuFormat(ZuString("<img icon={0} align=center valign=center>"), ZuEnumStdIcon.GetName(icon));
    return ZuFormat(ZuString("<tr padding=0 cellspaces=0 height=100%><td valign=center width=MaxStdIconSizeX "
                             "padding=3>{0}</td><td valign=center autosize=1><p><b>{1}</b><p>{2}</td></tr>"),
                    cell, title, info);
}

void ZuMarkAsMarkup(ZuContent& content, ZuLock& contentLock) {
    ZuScopedLock lock(contentLock);
    ZuContentData& d = content.MakePrivate();
    // The flag alone gives no document to paint: the text is parsed where a markup service
    // is there to parse it.
    if (ZuGetContentMarkupService()) {
        const ZuString text = d.text;
        ZuContentSetSTML(d, text);
    }
    d.flags |= ZuContentData::HasMarkup;
    d.alignment = ZuAlignment::Left;
}
