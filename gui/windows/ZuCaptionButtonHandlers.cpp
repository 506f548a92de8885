// What the buttons of a window's caption do; the style's caption connects them.

#include "core/ZuScopedAccess.h"
#include "gui/control/ZuControl.h"
#include "gui/widgets/ZuCaptionButton.h"
#include "gui/widgets/buttons/ZuButton.h"
#include "gui/windows/ZuWindows.h"

#include <vector>

namespace {
// "CCBI": the descriptor a caption button control was made for (borrowed).
constexpr uint32_t kCaptionButtonItemTag = 0x49424343u;
} // namespace

ZuControl* ZuControl::FindCaptionButtonControl(const ZuCaptionButton* button) {
    if (!button) return nullptr;
    ZuScopedAccess access(WindowLock(), ZuSynchronizationObject::kShared);
    // The style keeps them in its caption panel, below the control.
    std::vector<ZuControl*> pending{this};
    while (!pending.empty()) {
        ZuControl* c = pending.back();
        pending.pop_back();
        if (c != this && c->attachments.Find(kCaptionButtonItemTag) == button) return c;
        for (int32_t i = 0; i < c->ChildCount(); ++i) pending.push_back(c->Child(i));
    }
    return nullptr;
}

void ZuControl::OnCloseButton(ZuOnClickParams*) { CloseIfConfirmed(); }

void ZuControl::OnMaximizeButton(ZuOnClickParams*) { ToggleMaximized(); }

void ZuControl::OnMinimizeButton(ZuOnClickParams*) { Minimize(); }

void ZuControl::OnCollapseButton(ZuOnClickParams*) { ToggleCollapsed(); }

namespace {
// Ctrl, Alt and Shift of the window system's input state.
constexpr uint8_t kCtrlAltShift = 0x10 | 0x20 | 0x40;

bool CtrlAltShiftHeld() { return (ZuControl::GetInputState() & kCtrlAltShift) == kCtrlAltShift; }
} // namespace

// With Ctrl, Alt and Shift held the button writes the window's manual instead of showing help.
void ZuControl::OnHelpButton(ZuOnClickParams*) {
    if (CtrlAltShiftHeld()) {
        if (ZuWindows* windows = ZuWindows::Get()) windows->RunDocumentation(this, false);
        return;
    }
    ShowHelp(1, this);
}

void ZuControl::OnHelpButtonRightClick(ZuOnClickParams*) {
    if (!CtrlAltShiftHeld()) return;
    if (ZuWindows* windows = ZuWindows::Get()) windows->RunDocumentation(this, true);
}

void ZuControl::OnCaptionButton(ZuOnClickParams* params) {
    auto* button = params ? dynamic_cast<ZuControl*>(params->sender) : nullptr;
    if (!button) return;
    auto* descriptor = dynamic_cast<ZuCaptionButton*>(button->attachments.Find(kCaptionButtonItemTag));
    if (!descriptor) return;
    descriptor->valueSet = true;
    if (auto* b = dynamic_cast<ZuButton*>(button))
        if (descriptor->switchedValue && *descriptor->switchedValue != b->IsSwitched())
            *descriptor->switchedValue = b->IsSwitched();
    descriptor->itemEvent.Send(ZuOnItemParams<ZuCaptionButton*>{nullptr, descriptor, descriptor});
}
