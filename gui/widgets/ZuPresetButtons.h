#pragma once
// The caption buttons through which an owner offers its presets: "presetbutton" (the preset
// window, or with Ctrl held a random preset), "presetprevious" and "presetnext", and for a few
// editors "Random" before them. The handlers sit in a small target the first button of each
// builder call owns, so the buttons work for as long as the control that carries them; the
// manager, a member of that control's owner, goes first and is never reached afterwards.
// The preset window is the manager's window side: presets/gui lends it through the manager's
// window services, and until then the Presets button does nothing.

#include "core/ZuEventParams.h"
#include "core/ZuEventTarget.h"
#include "core/ZuException.h"
#include "core/content/ZuContent.h"
#include "gui/control/ZuControl.h"
#include "gui/widgets/ZuCaptionButton.h"
#include "presets/ZuPresetManager.h"

#include <cstdint>

namespace ZuPresetButtons {

// "PBTN": the handlers a button owns.
constexpr uint32_t kHandlersTag = 0x4E544250u;
constexpr int32_t kIconPresets = 38, kIconPrevious = 0, kIconNext = 1;
// Ctrl in the window system's input state.
constexpr uint8_t kCtrl = 0x10;

template <typename T>
class Handlers : public ZuEventTarget {
public:
    Handlers(ZuPresetManagerT<T>& manager, ZuControl* control) noexcept : manager_(manager), control_(control) {}

    // Each click is an outside entry: a preset file that cannot be read or shown ends it here.
    void OnPresetsButton(ZuOnItemParams<ZuCaptionButton*>*) {
        ZuGuardedVoid("ZuPresetManagerT::OnPresetsButton", [&] {
            if (ZuControl::GetInputState() & kCtrl) {
                manager_.LoadRandomPreset(control_);
            } else {
                manager_.OpenPresetWindow(control_);
            }
        });
    }
    void OnPresetsMenu(ZuOnItemParams<ZuCaptionButton*>*) {
        ZuGuardedVoid("ZuPresetManagerT::OnPresetsButtonMenu", [&] { manager_.ShowPresetsMenu(control_); });
    }
    void OnPreviousPreset(ZuOnItemParams<ZuCaptionButton*>*) {
        ZuGuardedVoid("ZuPresetManagerT::OnPreviousPreset", [&] { manager_.SelectAdjacentPreset(control_, -1); });
    }
    void OnNextPreset(ZuOnItemParams<ZuCaptionButton*>*) {
        ZuGuardedVoid("ZuPresetManagerT::OnNextPreset", [&] { manager_.SelectAdjacentPreset(control_, 1); });
    }
    void OnRandom(ZuOnItemParams<ZuCaptionButton*>*) {
        ZuGuardedVoid("ZuPresetManagerT::OnGenerateRandomSettingsFromPresets",
                      [&] { manager_.GenerateRandomSettingsFromPresets(); });
    }

private:
    ZuPresetManagerT<T>& manager_;
    ZuControl* control_;
};

inline ZuCaptionButton* Make(const char* name, ZuContent content, const char* help) {
    auto* button = new ZuCaptionButton();
    button->name = ZuString(name);
    button->content = content;
    button->helpText = ZuTranslate(ZuString(help));
    return button;
}

} // namespace ZuPresetButtons

// Adds "Random" to the control's caption; an owner that has one adds it before the others.
template <typename T>
ZuCaptionButton* CreateRandomButton(ZuPresetManagerT<T>& manager, ZuControl* control) {
    using namespace ZuPresetButtons;
    auto* handlers = new Handlers<T>(manager, control);
    ZuCaptionButton* random = Make("Random", ZuContent::FromString(ZuTranslate(ZuString("Random")), 0),
                                   "<name>Random button</name> generates random settings using existing presets.");
    random->attachments.Set(kHandlersTag, ZuOwnedObject::Owned, handlers);
    random->itemEvent.Connect(handlers, &Handlers<T>::OnRandom);
    control->AddCaptionButton(random);
    return random;
}

// Adds "presetbutton" (the text "Presets" with its icon, or the icon alone without withText),
// "presetprevious" and "presetnext" to the control's caption; answers the Presets button, which
// becomes the manager's. withMenu: the Presets button shows the preset menu instead.
template <typename T>
ZuCaptionButton* CreatePresetButtons(ZuPresetManagerT<T>& manager, ZuControl* control, bool withText = true,
                                       bool withMenu = false) {
    using namespace ZuPresetButtons;
    auto* handlers = new Handlers<T>(manager, control);
    ZuContent text = withText ? ZuContent::FromString(ZuTranslate(ZuString("Presets")), 0) : ZuContent();
    text.MakePrivate().SetStdIcon(kIconPresets);
    ZuCaptionButton* presets =
        Make("presetbutton", text,
             "<name>Presets button</name> displays a window where you can load and manage available presets. "
             "Hold <control>Ctrl</control> to load a random preset instead.");
    presets->attachments.Set(kHandlersTag, ZuOwnedObject::Owned, handlers);
    if (withMenu) presets->itemEvent.Connect(handlers, &Handlers<T>::OnPresetsMenu);
    else presets->itemEvent.Connect(handlers, &Handlers<T>::OnPresetsButton);
    control->AddCaptionButton(presets);
    manager.presetsButton = presets;
    ZuCaptionButton* previous = Make("presetprevious", ZuContent::FromStdIcon(kIconPrevious, 0),
                                     "<name><img icon=left> button</name> loads previous preset.");
    previous->itemEvent.Connect(handlers, &Handlers<T>::OnPreviousPreset);
    control->AddCaptionButton(previous);
    ZuCaptionButton* next = Make("presetnext", ZuContent::FromStdIcon(kIconNext, 0),
                                 "<name><img icon=right> button</name> loads next preset.");
    next->itemEvent.Connect(handlers, &Handlers<T>::OnNextPreset);
    control->AddCaptionButton(next);
    return presets;
}
