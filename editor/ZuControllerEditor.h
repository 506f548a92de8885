#pragma once
// The controller editor: a non-modal window over the effect adapter's 32 controller mappings,
// 32 note mappings and the preset switch trigger. Every control is bound straight to the
// adapter's fields, so a change takes effect at once; MIDI learn and the editor's own presets
// (whole sets of mappings) come with it.

#include "core/ZuEventParams.h"
#include "core/ZuList.h"
#include "core/ZuObject.h"
#include "core/ZuString.h"
#include "core/ZuStringList.h"
#include "editor/ZuControllerListBox.h"
#include "gui/widgets/buttons/ZuDialogButtons.h"
#include "gui/windows/ZuWindow.h"
#include "editor/ZuAdapterEditor.h"
#include "presets/ZuPresetBase.h"
#include "presets/ZuPresetManager.h"

#include <cstdint>

class ZuButton;
class ZuCaptionButton;
class ZuCheckBox;
class ZuPanel;
class ZuValue;

// The channel texts "All", "1" … "16".
extern const char* const ZuControllerChannelNames[17];
// The name of controller number n (0…127), or null when it has none.
const char* ZuControllerName(int32_t n) noexcept;

class ZuAdapterEditor::ControllerEditor : public ZuWindow, public ZuPresetBase {
public:
    static constexpr int32_t kCount = ZuAudioEffectPluginToAudioPluginAdapter::kControllerCount;
    static constexpr int32_t kSourceCount = 132;

    // What the four value texts of a target parameter know of their editor.
    class ParameterTag : public ZuObject {
    public:
        ParameterTag(ZuAudioEffectPluginToAudioPluginAdapter* owner, ControllerEditor* editor) noexcept
            : owner(owner), editor(editor) {}
        ZuAudioEffectPluginToAudioPluginAdapter* owner;
        ControllerEditor* editor;
    };

    explicit ControllerEditor(ZuAudioEffectPluginToAudioPluginAdapter* owner);
    ~ControllerEditor() override;

    // Binds the value controls to the selected rows' mappings and refreshes them.
    void Update() override;
    // The close event: every learn ends first.
    void FireNotify() override;

    // The editor's presets: the element's "name" or "Unnamed preset"; a new preset asks for its
    // name (proposing "Preset " and rows + 1; false when cancelled), a replaced one keeps it, and
    // it holds every mapping; loading restores every mapping.
    virtual ZuString GetPresetName(ZuXMLItem* element);
    bool SavePreset(ZuXMLItem* element, int32_t rows, ZuControl* window, bool replace) override;
    bool LoadPreset(ZuXMLItem* element, void* control = nullptr) override;
    // The preset window's row: the name, as the manager's name preview shows it.
    bool CreatePresetPreview(ZuXMLItem* element, ZuContent& content, ZuControl* presetWindow = nullptr) override;

    void OnEnableChange(ZuOnItemParams<ZuCaptionButton*>* params);
    void OnLearnButton(ZuOnItemParams<ZuCaptionButton*>* params);
    void OnControllerLearned(ZuMIDILearnParams* params);
    void OnNoteLearned(ZuMIDILearnParams* params);
    void OnSelectControllerParameter(ZuOnClickParams* params);
    void OnSelectNoteParameter(ZuOnClickParams* params);
    void RefreshAndInvalidate(ZuOnNotifyParams* params);
    // Repaints both lists and refreshes the value controls.
    void Refresh();

    ZuAudioEffectPluginToAudioPluginAdapter* GetOwner() const noexcept { return owner_; }
    const ZuStringList& GetSourceNames() const noexcept { return sourceNames_; }
    ZuControllerListBox* GetControllerList() const noexcept { return controllerList_; }
    ZuNoteControllerListBox* GetNoteList() const noexcept { return noteList_; }
    ZuButton* GetControllerParameterButton() const noexcept { return controllerParameter_; }
    ZuButton* GetNoteParameterButton() const noexcept { return noteParameter_; }
    ZuPanel* GetControllersPanel() const noexcept { return controllersPanel_; }
    ZuPanel* GetNotesPanel() const noexcept { return notesPanel_; }
    ZuPanel* GetPresetSwitchPanel() const noexcept { return presetSwitchPanel_; }
    bool& ControllerLearn(int32_t k) noexcept { return controllerLearn_[k]; }
    bool& NoteLearn(int32_t k) noexcept { return noteLearn_[k]; }
    bool& PresetSwitchLearn() noexcept { return presetSwitchLearn_; }
    ZuPresetManagerT<ControllerEditor>& GetPresetManager() noexcept { return presets_; }
    const ZuList<ZuControl*>& GetRefreshList() const noexcept { return refreshList_; }
    // The row of the controller (note) list the value controls show.
    int32_t ControllerRow() const noexcept;
    int32_t NoteRow() const noexcept;

    // The value texts of the target parameter; see ZuValue::TextCallback.
    static ZuString ControllerValueText(ZuString& output, ZuValue& value, const ZuString& input);
    static ZuString ControllerMaxValueText(ZuString& output, ZuValue& value, const ZuString& input);
    static ZuString NoteMinValueText(ZuString& output, ZuValue& value, const ZuString& input);
    static ZuString NoteMaxValueText(ZuString& output, ZuValue& value, const ZuString& input);

private:
    struct Bindings;
    void BuildControllersPanel();
    void BuildNotesPanel();
    void BuildPresetSwitchPanel();
    ZuPanel* AddTopPanel(const char* name, const char* caption, const char* help, bool* enabled);
    void SetPanelsEnabled();
    void ChooseParameter(bool note);

    ZuAudioEffectPluginToAudioPluginAdapter* owner_;
    ZuDialogButtons buttons_;
    ZuControllerListBox* controllerList_ = nullptr;
    ZuButton* controllerParameter_ = nullptr;
    ZuCaptionButton* controllerLearnButton_ = nullptr;
    ZuCheckBox* invert_ = nullptr;
    ZuNoteControllerListBox* noteList_ = nullptr;
    ZuButton* noteParameter_ = nullptr;
    ZuCaptionButton* noteLearnButton_ = nullptr;
    Bindings* values_ = nullptr; // the value objects (owned by their controls)
    bool controllerLearn_[kCount] = {};
    bool noteLearn_[kCount] = {};
    // What the Learn caption buttons show: the selected row's flag, copied both ways.
    bool controllerLearnShown_ = false;
    bool noteLearnShown_ = false;
    ZuPresetManagerT<ControllerEditor> presets_;
    ZuStringList sourceNames_;
    ZuControlList refreshList_;
    ZuPanel* presetSwitchPanel_ = nullptr;
    ZuPanel* controllersPanel_ = nullptr;
    ZuPanel* notesPanel_ = nullptr;
    bool presetSwitchLearn_ = false;
};
