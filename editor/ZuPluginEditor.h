#pragma once
// The plug-in's editor window and its lifecycle: created on the host's first request as a
// top-level window without owner, filled by the plug-in, sized from the product's minimum and
// the user's stored default size, rebuilt on request and destroyed with the plug-in. Closing
// it in the host only hides it: the same editor comes back with its contents.

#include "gui/control/ZuControl.h"
#include "plugin/adapter/ZuMeterGroup.h"
#include "plugin/host/ZuAudioPlugin.h"
#include "plugin/state/ZuQuillstoneAudioEffectPlugin.h"

#include <memory>

class ZuAdapterEditor;
class ZuControlInvalidator;

class ZuAudioPlugin::ZuEditor : public ZuControl {
public:
    static constexpr int32_t kTimerPeriod = 50;

    ZuEditor(ZuControl* parent, const ZuString& name, ZuAudioPlugin* plugin);
    ~ZuEditor() override;

    // The control's own placement, then the 50 ms timer.
    void UpdatePlacement() override;
    // With the plug-in's update-on-timer flag: its ProcessUpdate; and what the audio side left
    // for the GUI thread (learn events, the bypass the host changed).
    void OnTimer() override;
    // The host's frame follows the window's new size.
    void OnNativeResize(int32_t oldWidth, int32_t oldHeight, int32_t newWidth, int32_t newHeight) override;

    // Any thread (a state load): the GUI thread lays the editor out again, and shows the page
    // the active-preset edit flag selects. Posts once until it ran.
    void RequestRelayout();
    void OnRelayout(ZuOnNotifyParams* params);

    // The size the host agreed to; not sent back to the host.
    void ResizeFromHost(int32_t width, int32_t height);
    ZuAudioPlugin* GetPlugin() const noexcept { return plugin_; }
    // How often the timer ran (tests look at the period through it).
    int32_t TimerTicks() const noexcept { return ticks_; }

    // The meter panel the block road marks dirty: an invalidator over the "Meters" control.
    // Null removes it (before the control goes).
    ZuMeterPanel* SetMeterControl(ZuControl* control);
    ZuMeterPanel* GetMeterPanel() const noexcept;

    // The effect adapter's editor object, owned by the window and made with its first
    // contents (null for another plug-in).
    ZuAdapterEditor* GetAdapterEditor() const noexcept { return adapterEditor_.get(); }
    ZuAdapterEditor& MakeAdapterEditor(ZuAudioEffectPluginToAudioPluginAdapter& adapter);

private:
    class MeterPanel;
    ZuAudioPlugin* plugin_;
    std::unique_ptr<MeterPanel> meterPanel_;
    std::unique_ptr<ZuAdapterEditor> adapterEditor_;
    ZuEvent<ZuOnNotifyParams, ZuHandlerNoAdditionals> relayoutEvent_;
    int32_t ticks_ = 0;
    bool resizing_ = false;
};

class ZuQuillstoneAudioEffectPlugin::ZuCustomEditor : public ZuAudioPlugin::ZuEditor {
public:
    using ZuEditor::ZuEditor;
};

// The editor's lifecycle for every plug-in of the process, installed once by
// ZuInstallPluginEditor. Its state is the plug-in's (editor pointer, open flag).
class ZuPluginEditorSupport : public ZuAudioPlugin::EditorSupport {
public:
    bool CreateEditor(ZuAudioPlugin& plugin) override;
    bool InitializeZuWindows(ZuAudioPlugin& plugin) override;
    ZuAudioPlugin::ZuEditor* NewEditor(ZuAudioPlugin& plugin, const ZuString& name) override;
    bool RecreateEditor(ZuAudioPlugin& plugin) override;
    void DestroyEditor(ZuAudioPlugin& plugin) override;
    void PrepareEditorSize(ZuAudioPlugin& plugin) override;
    bool ResizeEditor(ZuAudioPlugin& plugin, int32_t width, int32_t height) override;
    void OpenEditor(ZuAudioPlugin& plugin) override;
    void CloseEditor(ZuAudioPlugin& plugin) override;
    void InvalidateEditor(ZuAudioPlugin& plugin) override;
    void RelayoutEditor(ZuAudioPlugin& plugin) override;
    void CreateAdapterEditor(ZuAudioPlugin& plugin) override;
    void ClearAdapterEditor(ZuAudioPlugin& plugin) override;
    void ReleaseEditorWindows(ZuAudioPlugin& plugin) override;
    bool GetEditorSize(ZuAudioPlugin& plugin, int32_t& width, int32_t& height) override;
    bool AttachEditor(ZuAudioPlugin& plugin, uintptr_t parent) override;
    void DetachEditor(ZuAudioPlugin& plugin) override;
    int32_t PumpEditor(ZuAudioPlugin& plugin) override;
    int32_t GetEditorEventDescriptors(ZuAudioPlugin& plugin, int* descriptors, int32_t capacity) override;
    uint8_t GetEditorInputState(ZuAudioPlugin& plugin) override;
    bool DispatchEditorKey(ZuAudioPlugin& plugin, int32_t kind, int32_t code, uint8_t modifiers) override;
    bool SetEditorSizeFromHost(ZuAudioPlugin& plugin, int32_t width, int32_t height) override;
    bool GetEditorMinimumSize(ZuAudioPlugin& plugin, int32_t& width, int32_t& height) override;
    void RequestDesktopWindows(bool on) override;
};

class ZuWindowSystem;
// The window system a plug-in's GUI object is made with: the X server's when a host asked for
// embedded editors and the display opens, else null (the GUI object then makes a headless one).
ZuWindowSystem* ZuMakeEditorWindowSystem();
// Every plug-in file holds a connection of its own: it closes when the file's last window has
// gone (the editor closed, the module left) and the next editor opens it again. GUI thread.
void ZuReleaseEditorConnection();

// The stored default size of the product's editor, clamped: at least the minimal size, at
// most the work area; (0, 0) when none is stored or its width is not positive.
void ZuReadDefaultEditorSize(const ZuString& product, int32_t minimalWidth, int32_t minimalHeight,
                             const ZuRect& workArea, int32_t& width, int32_t& height);

// Installs the editor's lifecycle and the editor's hooks into the framework, once. The plug-in
// files call it at start-up; the first editor also installs the dialogs' seams, the style
// configuration's dialogs and the graph editor's XML element.
void ZuInstallPluginEditor();
