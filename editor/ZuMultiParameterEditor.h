#pragma once
// The window in which one multi-parameter is edited in place: its name, group, information,
// modes, switch time and default, and its target list with each target's range, mode,
// inversion and shape. Every change takes effect at once; there is no Cancel. Its caption
// buttons copy the whole multi-parameter to the clipboard and paste one from it.

#include "core/ZuEventParams.h"
#include "dsp/envelope/ZuEnvelope.h"
#include "gui/lists/ZuListBox.h"
#include "gui/windows/ZuWindow.h"
#include "values/choice/ZuValueChoice.h"
#include "values/unit/ZuValueUnits.h"
#include "editor/ZuAdapterEditor.h"

#include <cstdint>

class ZuButton;
class ZuCaptionButton;
class ZuCheckBox;
class ZuEdit;
class ZuEnvelopeEditorControl;
class ZuMultiLineEdit;
class ZuPanel;
class ZuSwitcher;
class ZuTracker;

class ZuAdapterEditor::MultiParameterEditor : public ZuWindow {
public:
    // The window's title: "Multiparameter " and index + 1.
    MultiParameterEditor(int32_t index, ZuMultiParameter* multi, ZuAudioEffectPluginToAudioPluginAdapter* adapter);
    ~MultiParameterEditor() override;

    // The value, maximal value, depth and switch time controls show their values again.
    void Update() override;
    // Under the global parameter lock: the rows from the targets, the selection kept in range,
    // the target controls bound to the selected target and enabled as its settings allow.
    void Refresh();

    // Handlers.
    void OnTextChange(ZuOnNotifyParams* params);
    void OnSetDefault(ZuOnClickParams* params);
    void OnSelectTarget(ZuOnNotifyParams* params);
    void OnShapeSwitch(ZuOnItemParams<ZuCaptionButton*>* params);
    void OnTargetCheck(ZuOnItemParams<ZuStringListBoxItem*>* params);
    void OnChooseTargetParameter(ZuOnClickParams* params);
    void OnAddTarget(ZuOnClickParams* params);
    void OnDeleteTarget(ZuOnClickParams* params);
    void OnControlChange(ZuOnNotifyParams* params);
    void OnShapeChange(ZuOnNotifyParams* params);
    void OnCopy(ZuOnItemParams<ZuCaptionButton*>* params);
    void OnPaste(ZuOnItemParams<ZuCaptionButton*>* params);

    // The bodies of the handlers; they raise what the handlers' guard swallows.
    void ChooseTargetParameter(int32_t chosen);
    void AddTarget(int32_t chosen);
    void DeleteTarget();
    void Copy();
    void Paste();
    // The parameter selector; tests replace it (-1: cancelled).
    using Selector = int32_t (*)(ZuAudioPlugin& plugin, ZuControl* parent, int32_t current);
    static void SetSelector(Selector selector) noexcept;

    int32_t GetIndex() const noexcept { return index_; }
    ZuMultiParameter* GetMultiParameter() const noexcept { return multi_; }
    int32_t GetSelectedTarget() const noexcept { return selected_; }
    void SelectTarget(int32_t i);
    bool IsKnobMode() const noexcept { return knobMode_; }

    // The value texts of the value (which 0) and maximal value (1) controls.
    static ZuString TargetValueText(ZuString& output, ZuValue& value, const ZuString& input);

    ZuEdit* nameEdit = nullptr;
    ZuEdit* groupEdit = nullptr;
    ZuMultiLineEdit* infoEdit = nullptr;
    ZuSwitcher* modeSwitcher = nullptr;
    ZuSwitcher* valueModeSwitcher = nullptr;
    ZuSwitcher* rangeModeSwitcher = nullptr;
    ZuTracker* switchTimeTracker = nullptr;
    ZuControl* valueControl = nullptr;
    ZuControl* maxValueControl = nullptr;
    ZuControl* depthControl = nullptr;
    ZuStringListBox* targetList = nullptr;
    ZuCheckBox* invertBox = nullptr;
    ZuCheckBox* useFirstRangeBox = nullptr;
    ZuEnvelopeEditorControl* shapeControl = nullptr;
    ZuCaptionButton* shapeEnableButton = nullptr;
    ZuPanel* parametersPanel = nullptr;
    ZuButton* parameterButton = nullptr;

private:
    ZuParameterToEdit* Selected() const noexcept;
    void HookTexts(ZuValue* value, int32_t which);

    int32_t index_;
    ZuMultiParameter* multi_;
    ZuAudioEffectPluginToAudioPluginAdapter* adapter_;
    int32_t selected_ = 0;
    bool knobMode_ = false;
    // Mode and value mode are copied into the multi-parameter by the text handler, so the
    // audio thread's reads of them never meet a plain store; the same holds for the target
    // fields, which the change handler writes under the lock.
    // The selected target's shape as the shape control edits it, and its switch.
    ZuEnvelope shape_;
    bool shapeEnabled_ = false;
    ZuValueTimeMS* switchTimeValue_ = nullptr;
    ZuValueDouble* valueValue_ = nullptr;
    ZuValueDouble* maxValueValue_ = nullptr;
    ZuValuePercents* depthValue_ = nullptr;
    ZuValueChoice* rangeModeValue_ = nullptr;
    ZuValueChoice* modeValue_ = nullptr;
    ZuValueChoice* valueModeValue_ = nullptr;
};
