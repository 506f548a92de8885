#pragma once
// The frame every product's editor shows around the effect's own panels: the caption with the
// product and version, the channel-mode and settings caption buttons, the bottom bar
// (upsampling, automatic gain, slots A to H, A/B, morph, copy, paste) and the main menu with
// its commands. The plug-in owns the frame (ReplaceEditorFrame) and the popups it opens; a
// new frame is built with every set of editor contents.

#include "core/ZuEventParams.h"
#include "core/ZuEventTarget.h"
#include "core/ZuString.h"
#include "editor/ZuEditorMenus.h"
#include "editor/ZuSettingsCallbacks.h"
#include "plugin/state/ZuQuillstoneAudioEffectPlugin.h"

#include <cstdint>
#include <memory>

class ZuButton;
class ZuCaptionButton;
class ZuContainer;
class ZuControl;
class ZuMenu;
class ZuSelector;
class ZuSwitcher;
class ZuXMLItem;

class ZuMakerEditorFrame : public ZuEventTarget {
public:
    // Commands of the main menu.
    enum Command : int32_t {
        MidiSettings = 0,
        Style = 1,
        Home = 10,
        ContactSupport = 11,
        MailSupport = 12,
        Tutorials = 13,
        CheckUpdates = 15,
        Settings = 20,
        DefaultSize = 21,
        DefaultSettings = 22,
        ModeSliders = 30,
        ModeKnobs = 31,
    };

    // Builds the frame into editor (the adapter's contents are there already).
    ZuMakerEditorFrame(ZuQuillstoneAudioEffectPlugin* plugin, ZuControl* editor);
    ~ZuMakerEditorFrame() override;
    ZuMakerEditorFrame(const ZuMakerEditorFrame&) = delete;
    ZuMakerEditorFrame& operator=(const ZuMakerEditorFrame&) = delete;

    // A new frame over editor, handed to the plug-in (the previous one goes).
    static ZuMakerEditorFrame* CreateFor(ZuQuillstoneAudioEffectPlugin& plugin, ZuControl* editor);
    // Installs the frame into every maker plug-in's editor contents (once), with the maker's
    // services behind "Exchange now!" and "Contact support".
    static void Install();

    // A new main menu replaces the plug-in's previous one and opens at the editor.
    void ShowMainMenu();
    // The menu as the settings button shows it (owned by the plug-in).
    ZuMenu* BuildMainMenu();
    // The chosen command; a ZuException is shown in an error box over the editor.
    void RunCommand(int32_t command);
    // A new settings window replaces the previous one and shows without blocking.
    ZuQuillstoneAudioEffectPlugin::SettingsWindow* OpenSettingsWindow();

    // The bottom bar's handlers.
    void OnSlotChange(ZuOnNotifyParams* params);
    void OnABButton(ZuOnClickParams* params);
    void OnAGCChange(ZuOnClickParams* params);
    void OnMorph(ZuOnClickParams* params);
    void OnCopy(ZuOnClickParams* params);
    void OnPaste(ZuOnClickParams* params);
    void OnSettingsButton(ZuOnItemParams<ZuCaptionButton*>* params);
    void OnMenuChoice(ZuOnNotifyParams* params);
    void OnSettingsClosed(ZuOnNotifyParams* params);
    // The slot selector shows the selected slot again.
    void RefreshSlotSelector();
    void UpdateChannelModeButton();

    ZuCaptionButton* GetChannelModeButton() const noexcept { return modeButton_; }
    ZuCaptionButton* GetSettingsButton() const noexcept { return settingsButton_; }
    ZuContainer* GetBottomBar() const noexcept { return bar_; }
    ZuSwitcher* GetUpsamplingSwitcher() const noexcept { return upsampling_; }
    ZuSelector* GetSlotSelector() const noexcept { return selector_; }
    ZuButton* GetAGCButton() const noexcept { return agc_; }
    ZuAdapterEditor::EditorMenus& GetMenus() noexcept { return menus_; }
    ZuSpecialEventTarget& GetSpecialTarget() noexcept { return target_; }

    // The caption markup: the product, then the version in normal weight.
    static ZuString CaptionMarkup(const ZuString& product);
    // The product's page below the web site ("/brisca/" for Brisca and its mini edition,
    // "/brisca/briscalimiter.php" for the limiter).
    static ZuString ProductPage(const ZuString& product);
    // Reads "OnlinePresetExchange" of the plug-in configuration (adding "0" and saving when it
    // is missing) and gives the plug-in the exchange's address when it is not 0.
    static void ApplyExchangeSetting(ZuQuillstoneAudioEffectPlugin& plugin);

    // What other parts of the system bring: a message to the support (Install sets the note
    // dialog's) and the slots' morphing window. Null: the command reports that it is not
    // available.
    using PluginAction = void (*)(ZuQuillstoneAudioEffectPlugin& plugin, ZuControl* owner);
    static void SetSendNote(PluginAction action) noexcept;
    static void SetPresetMorph(PluginAction action) noexcept;
    // The editor's rebuild after an editor-mode change (posted, so it runs after the menu's
    // handler; the frame goes with it).
    static void SetEditorRebuild(PluginAction action) noexcept;

private:
    void BuildCaption();
    void BuildBottomBar();
    void RunCommandUnguarded(int32_t command);
    void SetDefaultSettingsToCurrent();
    // Stores the open editor's size as new instances' default; false without an editor.
    bool SetDefaultSizeToCurrent();
    void SetDefaultEditorSize();

    ZuQuillstoneAudioEffectPlugin* plugin_;
    ZuControl* editor_;
    ZuSpecialEventTarget target_;
    ZuAdapterEditor::EditorMenus menus_;
    ZuCaptionButton* modeButton_ = nullptr;
    ZuCaptionButton* settingsButton_ = nullptr;
    ZuContainer* bar_ = nullptr;
    ZuSwitcher* upsampling_ = nullptr;
    ZuButton* agc_ = nullptr;
    ZuSelector* selector_ = nullptr;
};

// The default skin's configuration: "Style.cfg" of the module's data folder, or, when it
// cannot be read, the "Silver" style with its four colours (in memory only).
void ZuLoadMakerStyleConfiguration(ZuXMLItem& configuration);
// The process-wide GUI object with the textured style over that configuration; false when it
// cannot be made (a failure other than ZuException is reported).
bool ZuMakerInitializeZuWindows();
