// What the buttons of a window's caption do; the style's caption connects them.

#include "gui/control/ZuControl.h"
#include "gui/widgets/ZuCaptionButton.h"
#include "gui/widgets/buttons/ZuButton.h"

namespace {
// "CCBI": the descriptor a caption button control was made for (borrowed).
constexpr uint32_t kCaptionButtonItemTag = 0x49424343u;
} // namespace

void ZuControl::OnCloseButton(ZuOnClickParams*) { CloseIfConfirmed(); }

void ZuControl::OnMaximizeButton(ZuOnClickParams*) { ToggleMaximized(); }

void ZuControl::OnMinimizeButton(ZuOnClickParams*) { Minimize(); }

void ZuControl::OnCollapseButton(ZuOnClickParams*) { ToggleCollapsed(); }

void ZuControl::OnHelpButton(ZuOnClickParams*) { ShowHelp(0, this); }

void ZuControl::OnHelpButtonRightClick(ZuOnClickParams*) {}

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
