#pragma once
// The plug-in editor's choosers: the channel-mode menu behind its caption button, the learn
// menu of a multi-parameter and the modal parameter selector.

#include "core/ZuEventParams.h"
#include "core/ZuEventTarget.h"
#include "core/ZuList.h"
#include "core/ZuString.h"
#include "core/content/ZuContent.h"
#include "editor/ZuAdapterEditor.h"

#include <cstdint>

class ZuCaptionButton;
class ZuControl;
class ZuMenu;

// A rich row of the editor's menus: the markup when the markup library is there, else the text.
ZuContent ZuEditorMenuRowContent(const ZuString& markup);

class ZuAdapterEditor::EditorMenus : public ZuEventTarget {
public:
    // editor: the control the menus open over and that is laid out again when the caption changes.
    EditorMenus(ZuAudioEffectPluginToAudioPluginAdapter* owner, ZuControl* editor);
    ~EditorMenus() override;
    EditorMenus(const EditorMenus&) = delete;
    EditorMenus& operator=(const EditorMenus&) = delete;

    // The caption button that shows the mode (not owned; null: none).
    void SetChannelModeButton(ZuCaptionButton* button) noexcept { modeButton_ = button; }
    ZuCaptionButton* GetChannelModeButton() const noexcept { return modeButton_; }

    // A new "ChannelModeMenu" replaces the one before and opens without blocking.
    void ShowChannelModeMenu();
    // The caption button's handler form.
    void OnChannelModeButton(ZuOnItemParams<ZuCaptionButton*>*) { ShowChannelModeMenu(); }
    void OnChannelModeChosen(ZuOnNotifyParams* params);
    // The chosen value's position in the list becomes the mode; a value not in the list
    // changes nothing.
    void SetChannelModeFromList(const ZuList<int32_t, 2>& modes, int32_t chosen);
    // Under the editor lock and then the processing lock: the mode, the pass-through delay;
    // then the re-initialisation (blocks are silence meanwhile) and the caption.
    void ApplyChannelMode(int32_t mode);
    void UpdateChannelModeButton();
    ZuMenu* GetChannelModeMenu() const noexcept { return modeMenu_; }

    // The learn menu of multi-parameter number; stops learning instead while it learns.
    void ShowLearnMenu(int32_t number, ZuControl* sender);
    void OnLearnChoice(ZuOnNotifyParams* params);
    ZuMenu* GetLearnMenu(int32_t number) const noexcept;

    // The chosen host parameter, or -1 when the window was closed without choosing.
    static int32_t SelectParameter(ZuAudioPlugin& plugin, ZuControl* parent, int32_t current);

    // The mode's caption text ("L+R" …).
    static ZuString ChannelModeCaption(int32_t mode);

private:
    // Opens under anchor (null: over) on the screen, without blocking, over the window of over.
    void OpenMenu(ZuMenu* menu, ZuControl* over, ZuControl* anchor = nullptr);

    ZuAudioEffectPluginToAudioPluginAdapter* owner_;
    ZuControl* editor_;
    ZuCaptionButton* modeButton_ = nullptr;
    ZuMenu* modeMenu_ = nullptr;
    ZuMenu* learnMenus_[kMultiParameterCount] = {};
};
