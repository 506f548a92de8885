#pragma once
// The editor's places of the four multi-parameters: the row of buttons under the parameter
// area (caption, pencil, and a tracker or a switch each) and the page of the active-presets
// panel (a knob or a switch per named multi-parameter, in captioned groups). It keeps them in
// step with the multi-parameters and owns their editor windows.
//
// Use: the editor object makes one through its parts' factory (Create, named only by
// editor/ZuAdapterEditorParts.cpp; ZuAdapterEditor::InstallMultiParameterControls); build the
// row with `CreateMultiParameterButtons` into the "MultiParameters" container, and the page
// with `BuildMultiParameterPage` into the active-presets panel's "Editors" container whenever
// that panel leaves active-preset editing. The editor object deletes it with the contents.

#include "core/ZuEventParams.h"
#include "core/ZuEventTarget.h"
#include "core/ZuString.h"
#include "values/ZuValue.h"
#include "editor/ZuAdapterEditor.h"

#include <cstdint>
#include <memory>

class ZuButton;
class ZuControl;
class ZuRotator;
class ZuTracker;

class ZuAdapterEditor::MultiParameterControls : public ZuEventTarget {
public:
    // editor: what the menus open over and what is laid out again (may be null).
    MultiParameterControls(ZuAudioEffectPluginToAudioPluginAdapter* owner, ZuControl* editor);
    ~MultiParameterControls() override;
    MultiParameterControls(const MultiParameterControls&) = delete;
    MultiParameterControls& operator=(const MultiParameterControls&) = delete;
    static MultiParameterControls* Create(ZuAudioEffectPluginToAudioPluginAdapter* owner, ZuControl* editor);

    // The editor object calls only the virtual operations: it names no code of this file.
    // The four buttons into container (docked at its top), then UpdateMultiParameterButtons.
    virtual void CreateMultiParameterButtons(ZuControl* container);
    // Captions, which compact editor shows, and the values of all four.
    void UpdateMultiParameterButtons();
    // The controls of multi-parameter i show its value or switch state.
    void RefreshMultiParameterControls(int32_t i);
    // Empties editors and fills it with the page; imageBackground (may be null) is hidden.
    virtual void BuildMultiParameterPage(ZuControl* editors, ZuControl* imageBackground);

    // Handlers; the sender carries the multi-parameter number under tag 0.
    void OnMultiParameterButton(ZuOnClickParams* params);
    void OnMultiParameterMenu(ZuOnClickParams* params);
    void OnMultiParameterValueChange(ZuOnNotifyParams* params);
    void OnMultiParameterSwitch(ZuOnClickParams* params);
    void OnMultiParameterEditorClosed(ZuOnNotifyParams* params);

    // Deletes the four editor windows (the plug-in's editor closed).
    virtual void DestroyMultiParameterEditors();
    // Opens the editor window of n (learning: stops learning instead and opens nothing).
    void OpenEditor(int32_t n);
    // Under the processing lock; the host hears of the value after the lock is released.
    void ApplyValue(int32_t n);

    // GUI thread: a multi-parameter's settings changed (the open editors update).
    virtual void MultiParameterChanged();
    // GUI thread: the host moved the value of multi-parameter n.
    virtual void MultiParameterAutomated(int32_t n);

    // The value-text hook of a control over a multi-parameter's value (attached link: the
    // multi-parameter).
    static ZuString MultiParameterValueText(ZuString& output, ZuValue& value, const ZuString& input);
    // A percent value over the multi-parameter's value with that hook.
    static ZuValue* NewValue(ZuMultiParameter& multi);

    ZuAudioEffectPluginToAudioPluginAdapter* GetOwner() const noexcept { return owner_; }
    bool ButtonsExist() const noexcept { return buttonsExist_; }
    ZuButton* GetButton(int32_t i) const noexcept { return Valid(i) ? buttons_[i] : nullptr; }
    ZuTracker* GetTracker(int32_t i) const noexcept { return Valid(i) ? trackers_[i] : nullptr; }
    ZuButton* GetSwitch(int32_t i) const noexcept { return Valid(i) ? switches_[i] : nullptr; }
    ZuRotator* GetPageKnob(int32_t i) const noexcept { return Valid(i) ? pageKnobs_[i] : nullptr; }
    ZuButton* GetPageSwitch(int32_t i) const noexcept { return Valid(i) ? pageSwitches_[i] : nullptr; }
    // The open editor window of i, or null.
    MultiParameterEditor* GetEditor(int32_t i) const noexcept { return Valid(i) ? open_[i] : nullptr; }
    EditorMenus& Menus();

private:
    static bool Valid(int32_t i) noexcept { return i >= 0 && i < kMultiParameterCount; }
    static int32_t NumberOf(ZuObject* sender);
    void ForgetPage() noexcept;

    ZuAudioEffectPluginToAudioPluginAdapter* owner_;
    ZuControl* editor_;
    std::unique_ptr<EditorMenus> menus_;
    bool buttonsExist_ = false;
    ZuButton* buttons_[kMultiParameterCount] = {};
    ZuTracker* trackers_[kMultiParameterCount] = {};
    ZuButton* switches_[kMultiParameterCount] = {};
    ZuRotator* pageKnobs_[kMultiParameterCount] = {};
    ZuButton* pageSwitches_[kMultiParameterCount] = {};
    // The last window of each (owned) and the one that is open now.
    MultiParameterEditor* windows_[kMultiParameterCount] = {};
    MultiParameterEditor* open_[kMultiParameterCount] = {};
};
