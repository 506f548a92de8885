#pragma once
// The adapter's editor object: everything the effect adapter shows in the plug-in's editor.
// It builds the frame (caption with the product name, the preset caption buttons, "Bypass",
// the active-presets and meters panel, the parameter panel and the multi-parameter area) and
// holds its parts: the parameter panel, the multi-parameter buttons, page and editor windows,
// the editor's menus, the meters and the controller editor window.
//
// The plug-in's editor window owns it (ZuPluginEditorSupport makes it with the editor's
// contents); a rebuild of the contents keeps it, and it goes with the window. While it exists
// it is the adapter's editor link, the one way the adapter reaches its editor.

#include "core/ZuEventParams.h"
#include "core/ZuEventTarget.h"
#include "plugin/adapter/ZuAdapterEditorLink.h"
#include "plugin/adapter/ZuAudioEffectPluginToAudioPluginAdapter.h"

#include <cstdint>
#include <memory>

class ZuCaptionButton;
class ZuControl;
class ZuLayoutSwitch;
class ZuObject;

class ZuAdapterEditor : public ZuEventTarget, public ZuAdapterEditorLink {
public:
    using Adapter = ZuAudioEffectPluginToAudioPluginAdapter;
    static constexpr int32_t kMultiParameterCount = Adapter::kMultiParameterCount;
    static constexpr int32_t kControllerCount = Adapter::kControllerCount;

    // The parts (editor/ZuPluginParameters.h, ZuEditorMenus.h, ZuMultiParameterPage.h,
    // ZuMultiParameterEditor.h, ZuControllerEditor.h, ZuEditorMeters.h).
    class PluginParametersExt;
    class EditorMenus;
    class MultiParameterControls;
    class MultiParameterEditor;
    class ControllerEditor;
    struct MeterSet;

    // window: what the menus open over and what is laid out again (may be null).
    ZuAdapterEditor(Adapter& adapter, ZuControl* window);
    ~ZuAdapterEditor() override;
    ZuAdapterEditor(const ZuAdapterEditor&) = delete;
    ZuAdapterEditor& operator=(const ZuAdapterEditor&) = delete;

    // The adapter's editor object, or null while it has none.
    static ZuAdapterEditor* Of(Adapter& adapter) noexcept;
    Adapter& GetAdapter() const noexcept { return adapter_; }

    // Builds the frame, "UserControls", "PluginParametersContainer" with "MainPluginParameters"
    // and "MultiParameters", and connects every automation adapter to the editor (GUI thread,
    // under the editor lock; guarded). Needs the adapter's editor window.
    void Build();
    // The editor's contents go: the panel detached, the meters unbound, every control pointer
    // forgotten and the multi-parameter controls with their windows deleted.
    void Clear();
    // The plug-in's editor closed: the controller editor and the multi-parameter editors go.
    void ReleaseWindows();
    // The relayout request's first step: shows the page the edit flag selects when the other
    // one shows (which lays out); false when nothing changed.
    bool ApplyPendingPage();

    // ZuAdapterEditorLink.
    void ParameterChanged(int32_t index) override;
    void ControllersChanged() override;
    void MultiParameterChanged(int32_t n) override;
    void Relayout() override;

    // Pointers into the editor's control tree, which owns and deletes the controls.
    struct EditorControls {
        ZuControl* userControls = nullptr;
        ZuControl* parametersContainer = nullptr;
        ZuControl* multiParameters = nullptr;
        PluginParametersExt* mainParameters = nullptr;
        ZuCaptionButton* bypassButton = nullptr;
        ZuCaptionButton* presetButtons[3] = {};
        ZuControl* activePresets = nullptr;
        ZuControl* activePresetsEditor = nullptr;
        ZuCaptionButton* editButton = nullptr;
        ZuControl* editPageButton = nullptr;
        ZuControl* selector = nullptr;
        ZuControl* imageBackground = nullptr;
        ZuControl* image = nullptr;
        ZuControl* editors = nullptr;
        ZuControl* meters = nullptr;
        ZuLayoutSwitch* pageSwitch = nullptr;
        bool multiParameterPageBuilt = false;
    };
    const EditorControls& GetEditorControls() const noexcept { return controls_; }
    // The button shows this copy of the bypass flag; the editor's timer brings it up to date.
    bool& BypassShown() noexcept { return bypassShown_; }

    // The multi-parameter buttons, page and editor windows: made on first use, deleted with
    // the contents.
    MultiParameterControls* GetMultiParameterControls() const noexcept { return multiParameters_.get(); }
    MultiParameterControls& InstallMultiParameterControls();
    void DestroyMultiParameterControls();

    // A new controller editor window; an earlier one is deleted first. Guarded.
    void OpenControllerEditor();
    void OnControllerEditorClosed(ZuOnNotifyParams* params);
    ControllerEditor* GetOpenControllerEditor() const noexcept { return openControllerEditor_; }
    ZuObject* GetControllerEditorWindow() const noexcept { return controllerEditorSlot_; }
    void ForgetControllerEditor(ControllerEditor* editor) noexcept {
        if (openControllerEditor_ == editor) openControllerEditor_ = nullptr;
    }

    // Shows the page the edit flag selects; the compact page builds the multi-parameter page.
    void ApplyActivePresetsPage(bool relayout);
    // Handlers of the caption's and the page's buttons and of the selector.
    void OnBypassClick(ZuOnItemParams<ZuCaptionButton*>* params);
    void OnActivePresetsEditCaption(ZuOnItemParams<ZuCaptionButton*>* params);
    void OnActivePresetsEditButton(ZuOnClickParams* params);
    void OnActivePresetsEdit();
    void OnActivePresetSelected(ZuOnNotifyParams* params);

private:
    // The control the parameter area goes into: the active-presets editor page, or the editor.
    ZuControl* CreateEditorFrame();
    // Both pages and the meter row; the edit page, or null without active presets.
    ZuControl* CreateActivePresetsPanel();
    // The multi-parameter page into "Editors" (compact page) and the buttons into
    // "MultiParameters" (the parameter area): the one place the multi-parameter panels join.
    void CreateMultiParameterPage(ZuControl* container, bool page);
    void DeleteControllerEditor();

    Adapter& adapter_;
    ZuControl* window_;
    EditorControls controls_;
    bool bypassShown_ = false;
    std::unique_ptr<MultiParameterControls> multiParameters_;
    // The last controller editor window (owned) and the open one.
    ZuObject* controllerEditorSlot_ = nullptr;
    ControllerEditor* openControllerEditor_ = nullptr;
};
