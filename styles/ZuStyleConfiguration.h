#pragma once
// The modal windows in which the user configures a style: the base style's (its four main
// colours, their presets, loading and saving a whole definition file) and the textured
// style's (the installed styles, the size factors, the main colours). Every change is applied
// to the running style at once and every window of the style is laid out again; Cancel puts
// back the configuration the window found.

#include "core/ZuEventParams.h"
#include "core/content/ZuContent.h"
#include "gui/control/ZuControl.h"
#include "gui/lists/ZuListBox.h"
#include "io/xml/ZuXMLItem.h"
#include "presets/ZuPresetManager.h"
#include "values/unit/ZuValueUnits.h"

#include <cstdint>
#include <functional>

class ZuBaseStyle;
class ZuColorSelectButton;
class ZuStyle;
struct ZuOnClickParams;

class ZuBaseStyleConfiguration : public ZuControl {
public:
    // The file chooser and the error box live above the styles: until they are wired in,
    // whatever these answer. The chooser returns the chosen path, empty when none was chosen
    // (no chooser chooses nothing); no error hook shows nothing.
    struct FileChoice {
        ZuControl* owner;
        bool save;
        ZuString dialogName; // "BaseStyleLoadDialog"
        ZuString title;
        ZuString description; // of the one file type
        ZuString extension;   // "zurf"
    };
    using ChooseFileHook = std::function<ZuString(const FileChoice& choice)>;
    using ShowErrorHook = std::function<void(ZuControl* owner, const ZuString& text)>;
    static void SetChooseFileHook(ChooseFileHook hook);
    static void SetShowErrorHook(ShowErrorHook hook);

    // withoutColourSection builds only the window, the preset manager and the snapshot.
    ZuBaseStyleConfiguration(ZuControl* owner, ZuStyle* configured, bool withoutColourSection);
    ~ZuBaseStyleConfiguration() override;

    // The handlers, public for the windows' owners and tests that drive them.
    void OnMainColorChanged(ZuOnNotifyParams* params);
    void OnCancel(ZuOnClickParams* params);
    void OnLoadDefinition(ZuOnClickParams* params);
    void OnSaveDefinition(ZuOnClickParams* params);

    // The preset manager's hooks: a preset holds the four main colours as "value0" … "value3".
    void SavePreset(ZuXMLItem* preset);
    // A missing colour keeps the style's; then the colours are applied as a chosen one is.
    bool LoadPreset(ZuXMLItem* preset, void* control = nullptr);
    // Four ScaleX(24) × ScaleY(24) swatches side by side, owned by the content; a missing
    // colour reads as the empty text does (opaque black).
    bool CreatePresetPreview(ZuXMLItem* preset, ZuContent& content);

    // Writes the four main colours onto the definition root and has the style read it again,
    // then lays out its windows.
    void ApplyMainColors();

    ZuBaseStyle* GetBaseStyle() const noexcept;

    // Fields, in order.
    ZuStyle* configuredStyle;
    uint8_t changed = 0;
    ZuPresetManagerT<ZuBaseStyleConfiguration> presets;
    ZuXMLItem snapshot;
    ZuColorSelectButton* colorButtons[4] = {};

protected:
    // The grid of the four label/button pairs below parent.
    void AddColorButtons(ZuControl* parent);
    void ConnectPresets();
    // Runs change (which replaces the style's pack or settings), then re-reads the
    // definition. On a failure the pack from before goes back and is read again, so the
    // previous look stays, and the failure passes on.
    void ApplyOrRestore(const std::function<void()>& change);
    void Relayout();
    void ShowError(const ZuString& text);
    void OnPresetsChanged(ZuOnNotifyParams* params);
};

class ZuTexturedStyleConfiguration : public ZuBaseStyleConfiguration {
public:
    explicit ZuTexturedStyleConfiguration(ZuStyle* configured);
    ~ZuTexturedStyleConfiguration() override;

    void OnStyleSettingsChanged(ZuOnNotifyParams* params);

    // Fields, in order.
    ZuListBoxT<ZuStringListBoxItem>* styleList = nullptr;
    ZuString stylesFolder;
    ZuValueStepPercents resizeX;
    ZuValueStepPercents resizeY;
};
