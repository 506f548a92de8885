/*
 * Creates, sizes, embeds, runs and destroys the editor window of a plug-in, behind the support
 * object that ZuInstallPluginEditor registers. CreateEditor makes the window and its contents,
 * PrepareEditorSize gives it a size, and AttachEditor puts it into the host's window and starts
 * the meters and the timer; DetachEditor and DestroyEditor undo this. The editor pointer lives in
 * the plug-in and is set and cleared under the editor lock. Layout requests from other threads are
 * posted as events, which PumpEditor delivers together with the window messages.
 */
#include "editor/ZuPluginEditor.h"

#include "core/ZuEventProcessor.h"
#include "core/ZuException.h"
#include "core/ZuScopedAccess.h"
#include "core/ZuScopedLock.h"
#include "dialogs/ZuMessageDialogWindow.h"
#include "dialogs/ZuStyleConfigurationDialogs.h"
#include "editor/ZuAdapterEditor.h"
#include "editor/ZuMakerEditor.h"
#include "editor/ZuMultiParameterPage.h"
#include "editor/ZuPluginParameters.h"
#include "editor/ZuPresetMorph.h"
#include "graphs/gui/ZuGraphEditor.h"
#include "graphs/gui/generator/ZuSignalGeneratorEditor.h"
#include "gui/windows/ZuControlInvalidator.h"
#include "gui/windows/ZuWindow.h"
#include "gui/windows/ZuWindowSystemX11.h"
#include "gui/windows/ZuWindows.h"
#include "module/ZuModule.h"
#include "module/ZuModuleEntry.h"
#include "module/config/ZuConfiguration.h"
#include "plugin/adapter/ZuAudioEffectPluginToAudioPluginAdapter.h"
#include "plugin/state/ZuSpecialParameterAdapters.h"

#include <algorithm>
#include <atomic>
#include <mutex>

namespace {

// Off by default: ZuMakeEditorWindowSystem then returns null and no X11 connection is opened.
std::atomic<bool> gDesktopWindows{false};
// The X connection was given back when the module's last editor closed; the next editor
// opens one again.
bool gConnectionReleased = false;

// Null for a plug-in that is not an effect adapter; callers check for it and skip the meters, the
// learn events and the adapter editor.
ZuAudioEffectPluginToAudioPluginAdapter* AdapterOf(ZuAudioPlugin& plugin) {
    return dynamic_cast<ZuAudioEffectPluginToAudioPluginAdapter*>(&plugin);
}

// The force flag wakes the GUI thread to run what the audio side left for it.
void RaiseWindowsForce() {
    if (ZuWindows* windows = ZuWindows::Get()) windows->RequestEventProcessing();
}

// What the windows of the editor need of the libraries above the toolkit, once per GUI object.
void InstallEditorSeams(ZuWindows* windows) {
    static std::mutex lock;
    static ZuWindows* installed = nullptr;
    std::lock_guard<std::mutex> hold(lock);
    // The message dialog's hooks are installed again when a different ZuWindows object appears;
    // the same object is passed over.
    if (!windows || windows == installed) return;
    installed = windows;
    ZuMessageDialogWindow::InstallSeams(windows);
    static std::once_flag once;
    // These registrations are not tied to a ZuWindows object, so they run once even if that object
    // is replaced.
    std::call_once(once, [] {
        ZuInstallStyleConfigurationDialogs();
        ZuGraphEditor::RegisterXmlCreator();
    });
}

// A user edit in an open signal-generator editor sends the generator's values to the host; a
// host change brings the editor up to date.
void ConnectGeneratorEditor(void* editor, ZuAudioPlugin::AutomationAdapter* adapter) {
    auto* e = static_cast<ZuSignalGeneratorEditor*>(editor);
    // Disconnecting first keeps a repeated call from leaving two connections, which would send
    // each edit to the host twice.
    e->changeEvent.Disconnect(adapter);
    e->changeEvent.Connect(adapter, &ZuAudioPlugin::AutomationAdapter::OnEditorChanged);
}

void UpdateGeneratorEditor(void* editor) { static_cast<ZuSignalGeneratorEditor*>(editor)->Update(); }

} // namespace

// ---------------------------------------------------------------------------------------------
// The editor control

// The block road marks the meters dirty through the invalidator (an atomic, any thread); the
// GUI thread lays them out again.
class ZuAudioPlugin::ZuEditor::MeterPanel : public ZuMeterPanel {
public:
    // The control is not owned and must outlive the panel, because both the pointer and the
    // invalidator refer to it.
    explicit MeterPanel(ZuControl* control) : control_(control), invalidator_(control) {}
    void Invalidate() override { invalidator_.InvalidateAll(); }
    void Relayout() override {
        if (control_) control_->Relayout();
    }
    ZuControl* Control() const noexcept { return control_; }

private:
    ZuControl* control_;
    ZuControlInvalidator invalidator_;
};

ZuAudioPlugin::ZuEditor::ZuEditor(ZuControl* parent, const ZuString& name, ZuAudioPlugin* plugin)
    : ZuControl(parent, name), plugin_(plugin) {
    // RequestRelayout posts this event; the handler runs where the global event processor is run,
    // not on the requesting thread.
    relayoutEvent_.Connect(this, &ZuEditor::OnRelayout);
}

ZuAudioPlugin::ZuEditor::~ZuEditor() {
    // The editor object's windows go while the tree is whole; the invalidator goes before the
    // control it marks.
    adapterEditor_.reset();
    meterPanel_.reset();
}

// An existing object is returned as it is, and the adapter argument is then not used.
ZuAdapterEditor& ZuAudioPlugin::ZuEditor::MakeAdapterEditor(ZuAudioEffectPluginToAudioPluginAdapter& adapter) {
    if (!adapterEditor_) adapterEditor_ = std::make_unique<ZuAdapterEditor>(adapter, this);
    return *adapterEditor_;
}

void ZuAudioPlugin::ZuEditor::UpdatePlacement() {
    ZuControl::UpdatePlacement();
    // The timer is set here as well as in OpenEditor, so OnTimer must not assume that the editor
    // has been opened.
    SetTimer(kTimerPeriod);
}

void ZuAudioPlugin::ZuEditor::OnTimer() {
    ++ticks_;
    if (!plugin_) return;
    ZuGuardedVoid("ZuAudioPlugin::ZuEditor::OnTimer", [&] {
        // OpenEditor turns this flag on and CloseEditor turns it off, so the plug-in's update runs
        // from the timer just in between. Learn events below do not depend on it.
        if (plugin_->GetUpdateOnTimer()) plugin_->ProcessUpdate();
        if (auto* adapter = AdapterOf(*plugin_)) adapter->DeliverLearnEvents();
        if (adapterEditor_) {
            // The host may switch bypass on its own; the caption button shows the flag.
            bool& shown = adapterEditor_->BypassShown();
            // BypassShown returns a reference, so the assignment remembers what was drawn and a
            // repaint follows a change, not every tick.
            if (shown != plugin_->IsBypassed()) {
                shown = plugin_->IsBypassed();
                Invalidate();
            }
        }
    });
}

void ZuAudioPlugin::ZuEditor::OnNativeResize(int32_t oldWidth, int32_t oldHeight, int32_t newWidth,
                                             int32_t newHeight) {
    ZuControl::OnNativeResize(oldWidth, oldHeight, newWidth, newHeight);
    // A resize the host asked for is not sent back to it.
    if (resizing_ || !plugin_) return;
    if (ZuAudioPluginAdapter* host = plugin_->GetHostAdapter()) host->ResizeEditor(newWidth, newHeight);
}

// One pending event is enough: three requests made before the GUI thread gets to run lead to a
// single layout. The wake-up makes that thread process the event without waiting for other input.
void ZuAudioPlugin::ZuEditor::RequestRelayout() {
    if (relayoutEvent_.PendingCount() > 0) return;
    relayoutEvent_.Post(&ZuEventProcessor::Global(), this);
    RaiseWindowsForce();
}

void ZuAudioPlugin::ZuEditor::OnRelayout(ZuOnNotifyParams*) {
    ZuGuardedVoid("ZuAudioPlugin::ZuEditor::OnRelayout", [&] {
        // When a pending page was applied, the plain relayout is skipped.
        if (adapterEditor_ && adapterEditor_->ApplyPendingPage()) return;
        Relayout();
    });
}

// While the flag is up, OnNativeResize does not report to the host; without it the host's own
// resize would come back to it as a new request. The local object lowers the flag even when
// SetSize throws.
void ZuAudioPlugin::ZuEditor::ResizeFromHost(int32_t width, int32_t height) {
    resizing_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{resizing_};
    SetSize(width, height);
}

ZuMeterPanel* ZuAudioPlugin::ZuEditor::GetMeterPanel() const noexcept { return meterPanel_.get(); }

// Replaces the panel, so a pointer returned earlier is dead after this call. A null control just
// removes the panel and returns null.
ZuMeterPanel* ZuAudioPlugin::ZuEditor::SetMeterControl(ZuControl* control) {
    meterPanel_.reset();
    if (control) meterPanel_ = std::make_unique<MeterPanel>(control);
    return meterPanel_.get();
}

// ---------------------------------------------------------------------------------------------
// The lifecycle

bool ZuPluginEditorSupport::CreateEditor(ZuAudioPlugin& plugin) {
    // Read before any control of the new editor is made. A configuration without the attribute
    // leaves the current mode alone.
    ZuGuardedVoid("ZuAudioPlugin::LoadTabletMode", [] {
        ZuXMLItem item;
        ZuGlobalConfiguration::Load(item);
        if (item.HasAttribute("TabletMode"))
            ZuControl::SetTabletMode(item.GetAttributeOrEmpty("TabletMode").ToInteger(10) != 0);
    });
    ZuScopedLock hold(plugin.GetEditorLock());
    // An existing editor is left untouched; false means that this call made none.
    if (plugin.GetEditor()) return false;
    if (!ZuWindows::Get() && !plugin.InitializeZuWindows()) return false;
    // The window system must be back before the editor becomes a window below. If none can be
    // made, the editor is still built, without a display.
    if (gConnectionReleased) {
        gConnectionReleased = false;
        if (ZuWindowSystem* system = ZuMakeEditorWindowSystem()) ZuWindows::Get()->SetWindowSystem(system);
    }
    InstallEditorSeams(ZuWindows::Get());
    ZuModule* module = ZuGetModule();
    ZuAudioPlugin::ZuEditor* editor = plugin.NewEditor(module ? module->GetName() : ZuString("editor"));
    if (!editor) return false;
    // The size of 1 by 1 is a placeholder. PrepareEditorSize sets the real one, and GetEditorSize
    // does a layout if it still finds a tiny width.
    ZuWindow::InitializeAsWindow(editor, nullptr, ZuString(), false, ZuPoint{0, 0}, 1, 1);
    // This must come before the contents are made: CreateAdapterEditor finds the editor through
    // the plug-in and does nothing while the pointer is null.
    plugin.SetEditor(editor);
    plugin.CreateEditorContents();
    plugin.GetAutomationUpdateThread().StartFor(&plugin);
    return true;
}

// Success means that the ZuWindows object exists; its window system may be null.
bool ZuPluginEditorSupport::InitializeZuWindows(ZuAudioPlugin&) {
    auto* module = dynamic_cast<ZuWindowsModule*>(ZuGetModule());
    return CreateZuWindows(module, nullptr, ZuMakeEditorWindowSystem()) != nullptr;
}

// Null is a normal result, both when desktop windows were not requested and when the X11
// constructor throws a ZuException. Other exceptions pass through.
ZuWindowSystem* ZuMakeEditorWindowSystem() {
    if (!gDesktopWindows.load()) return nullptr;
    try {
        return new ZuWindowSystemX11();
    } catch (const ZuException&) {
        // No display: the editor still works, unseen.
        return nullptr;
    }
}

// The caller owns the result; CreateEditor hands it to the plug-in and DestroyEditor deletes it.
ZuAudioPlugin::ZuEditor* ZuPluginEditorSupport::NewEditor(ZuAudioPlugin& plugin, const ZuString& name) {
    if (dynamic_cast<ZuQuillstoneAudioEffectPlugin*>(&plugin))
        return new ZuQuillstoneAudioEffectPlugin::ZuCustomEditor(nullptr, name, &plugin);
    return new ZuAudioPlugin::ZuEditor(nullptr, name, &plugin);
}

// Swaps the contents while the window and its ZuAdapterEditor stay. The editor lock must be
// re-entrant, since PrepareEditorSize takes it again while it is held here.
bool ZuPluginEditorSupport::RecreateEditor(ZuAudioPlugin& plugin) {
    ZuScopedLock hold(plugin.GetEditorLock());
    ZuAudioPlugin::ZuEditor* editor = plugin.GetEditor();
    if (!editor) return plugin.CreateEditor();
    // The contents are cleared while the controls still exist, because the editor object refers to
    // them; the layouts, caption buttons and children go afterwards.
    plugin.ClearEditorContents();
    editor->DeleteLayouts();
    editor->RemoveCaptionButtons();
    editor->DeleteChildren(0);
    editor->ReleaseStyleData();
    plugin.CreateEditorContents();
    editor->ComputeMinimalSizeTree();
    PrepareEditorSize(plugin);
    return true;
}

void ZuPluginEditorSupport::DestroyEditor(ZuAudioPlugin& plugin) {
    ZuScopedLock hold(plugin.GetEditorLock());
    ZuAudioPlugin::ZuEditor* editor = plugin.GetEditor();
    if (!editor) return;
    plugin.ClearEditorContents();
    // The plug-in forgets the editor before it is deleted, so code that asks for it during the
    // destruction finds null and not a half-destroyed object.
    plugin.SetEditor(nullptr);
    plugin.SetEditorOpen(false);
    delete editor;
    // This has to follow the delete: the connection is kept while a window is left.
    ZuReleaseEditorConnection();
}

void ZuReleaseEditorConnection() {
    ZuWindows* windows = ZuWindows::Get();
    // Only the connection this module opened, and only when none of its windows is left.
    auto* module = dynamic_cast<ZuWindowsModule*>(ZuGetModule());
    if (!windows || !module || !module->OwnsWindows() || !windows->Windows().IsEmpty()) return;
    // Another kind of window system, or none, is left alone, and the flag then stays down so that
    // CreateEditor does not replace it.
    if (!dynamic_cast<ZuWindowSystemX11*>(windows->GetWindowSystem())) return;
    windows->SetWindowSystem(nullptr);
    gConnectionReleased = true;
}

// Returns 0 by 0 when no size is stored, which PrepareEditorSize takes as "let the layout decide".
// Just the stored width is tested; a missing height is raised to the minimum.
void ZuReadDefaultEditorSize(const ZuString& product, int32_t minimalWidth, int32_t minimalHeight,
                             const ZuRect& workArea, int32_t& width, int32_t& height) {
    const ZuVector2DT<int> stored = ZuGlobalConfiguration::GetDefaultSize(product);
    width = height = 0;
    if (stored.x <= 0) return;
    width = std::max(stored.x, minimalWidth);
    height = std::max(stored.y, minimalHeight);
    // A stored size past the screen would ask for a back buffer of that size.
    const int32_t areaWidth = workArea.x2 - workArea.x1 + 1;
    const int32_t areaHeight = workArea.y2 - workArea.y1 + 1;
    // The minimum beats the screen. On a 1920 wide area a stored 3000 becomes 1920 with a minimum
    // of 600, but 2000 with a minimum of 2000. An empty area sets no limit.
    if (areaWidth > 0) width = std::min(width, std::max(areaWidth, minimalWidth));
    if (areaHeight > 0) height = std::min(height, std::max(areaHeight, minimalHeight));
}

void ZuPluginEditorSupport::PrepareEditorSize(ZuAudioPlugin& plugin) {
    ZuScopedLock hold(plugin.GetEditorLock());
    ZuAudioPlugin::ZuEditor* editor = plugin.GetEditor();
    if (!editor) return;
    plugin.SetEditorOpen(true);
    editor->SetFlag(ZuControlFlag::MoveToScreenCentre, false);
    editor->SetFlag(ZuControlFlag::AutoSaveState, false);
    editor->SetFlag(ZuControlFlag::CloseOnEscape, false);
    editor->SetCaptionFlags(8);
    int32_t minimumWidth = 0, minimumHeight = 0;
    plugin.GetMinimumEditorSize(minimumWidth, minimumHeight);
    // The client minimum goes in before ComputeMinimalSizeTree, since the window minimum used for
    // the stored size below comes out of that pass.
    editor->minimalClientWidth = minimumWidth;
    editor->minimalClientHeight = minimumHeight;
    editor->ComputeMinimalSizeTree();
    int32_t width = 0, height = 0;
    ZuReadDefaultEditorSize(plugin.GetName(), editor->minimalWidth, editor->minimalHeight,
                            ZuControl::GetWorkArea(editor), width, height);
    if (width > 0) {
        // The first layout keeps this size instead of computing one.
        editor->SetFlag(ZuControlFlag::Adapted, true);
        editor->SetFlag(ZuControlFlag::KeepWindowSize, true);
        editor->SetSize(width, height);
    }
    editor->PerformLayout();
}

bool ZuPluginEditorSupport::ResizeEditor(ZuAudioPlugin& plugin, int32_t width, int32_t height) {
    ZuAudioPlugin::ZuEditor* editor = plugin.GetEditor();
    ZuAudioPluginAdapter* host = plugin.GetHostAdapter();
    // The host is asked first. If it refuses, the editor keeps its size, so window and host frame
    // do not drift apart.
    if (!editor || !host || !host->ResizeEditor(width, height)) return false;
    editor->ResizeFromHost(width, height);
    return true;
}

// Lock order is the editor lock, then the processing lock; taking them the other way round
// elsewhere could deadlock.
void ZuPluginEditorSupport::OpenEditor(ZuAudioPlugin& plugin) {
    ZuScopedLock hold(plugin.GetEditorLock());
    ZuAudioPlugin::ZuEditor* editor = plugin.GetEditor();
    if (!editor) return;
    plugin.SetEditorOpen(true);
    plugin.SetUpdateOnTimer(true);
    if (auto* adapter = AdapterOf(plugin)) {
        {
            // The processing lock covers just the meter setup. It is released before
            // InitProcessingGUI, so processing does not wait for the GUI work.
            ZuScopedLock processing(plugin.GetProcessingLock());
            adapter->GetMeterGroup().SetOpen(true);
            adapter->InitProcessingMeterChannels();
        }
        adapter->InitProcessingGUI();
    }
    editor->SetTimer(ZuAudioPlugin::ZuEditor::kTimerPeriod);
}

// Stops the meters, the update and the timer but keeps the window and its contents, so OpenEditor
// can start them again.
void ZuPluginEditorSupport::CloseEditor(ZuAudioPlugin& plugin) {
    ZuScopedLock hold(plugin.GetEditorLock());
    ZuAudioPlugin::ZuEditor* editor = plugin.GetEditor();
    if (!editor) return;
    if (auto* adapter = AdapterOf(plugin)) adapter->GetMeterGroup().SetOpen(false);
    plugin.SetUpdateOnTimer(false);
    editor->KillTimer();
    plugin.SetEditorOpen(false);
}

void ZuPluginEditorSupport::InvalidateEditor(ZuAudioPlugin& plugin) {
    if (ZuAudioPlugin::ZuEditor* editor = plugin.GetEditor()) editor->Invalidate();
}

void ZuPluginEditorSupport::RelayoutEditor(ZuAudioPlugin& plugin) {
    // Loads come from host threads and the preset worker too: the GUI thread does the layout.
    if (ZuAudioPlugin::ZuEditor* editor = plugin.GetEditor()) editor->RequestRelayout();
}

void ZuPluginEditorSupport::CreateAdapterEditor(ZuAudioPlugin& plugin) {
    // The window keeps its editor object through a rebuild of the contents.
    ZuAudioPlugin::ZuEditor* editor = plugin.GetEditor();
    auto* adapter = AdapterOf(plugin);
    if (editor && adapter) editor->MakeAdapterEditor(*adapter).Build();
}

// Clears the contents but keeps the ZuAdapterEditor, which lives until the window is destroyed. If
// none was made yet, nothing happens.
void ZuPluginEditorSupport::ClearAdapterEditor(ZuAudioPlugin& plugin) {
    if (ZuAudioPlugin::ZuEditor* editor = plugin.GetEditor())
        if (ZuAdapterEditor* e = editor->GetAdapterEditor()) e->Clear();
}

void ZuPluginEditorSupport::ReleaseEditorWindows(ZuAudioPlugin& plugin) {
    if (ZuAudioPlugin::ZuEditor* editor = plugin.GetEditor())
        if (ZuAdapterEditor* e = editor->GetAdapterEditor()) e->ReleaseWindows();
}

// ---------------------------------------------------------------------------------------------
// Host embedding

namespace {
constexpr uint32_t kExclusive = ZuSynchronizationObject::kExclusive;
}

bool ZuPluginEditorSupport::GetEditorSize(ZuAudioPlugin& plugin, int32_t& width, int32_t& height) {
    ZuAudioPlugin::ZuEditor* editor = plugin.GetEditor();
    if (!editor) return false;
    ZuScopedAccess access(editor->root ? editor->root->lock : nullptr, kExclusive);
    // A width below 4 means that the 1 by 1 window from CreateEditor has had no layout yet, so one
    // is done now to give the host a real size.
    if (editor->sizex < 4) editor->PerformLayout();
    width = editor->sizex;
    height = editor->sizey;
    return true;
}

bool ZuPluginEditorSupport::AttachEditor(ZuAudioPlugin& plugin, uintptr_t parent) {
    ZuAudioPlugin::ZuEditor* editor = plugin.GetEditor();
    if (!editor) return false;
    // The window joins its parent before Show, so that it appears inside the host's window and not
    // first on its own.
    editor->AttachToHostWindow(static_cast<ZuNativeHandle>(parent));
    // Open: the meters are fed and the timer runs.
    plugin.OpenEditor();
    editor->Show();
    return true;
}

void ZuPluginEditorSupport::DetachEditor(ZuAudioPlugin& plugin) {
    ZuAudioPlugin::ZuEditor* editor = plugin.GetEditor();
    if (!editor) return;
    // Closing comes before the window lock is taken, because it takes the editor lock; holding the
    // window lock while waiting for that one would nest the two.
    plugin.CloseEditor();
    ZuScopedAccess access(editor->root ? editor->root->lock : nullptr, kExclusive);
    editor->Hide();
    // A parent of 0 takes the window out of the host's window, and it is hidden first so that it
    // does not show up alone.
    editor->AttachToHostWindow(0);
}

// Messages go first, so events that their handlers post are delivered in the same call. The events
// are processed even without a window system, and the result counts window messages alone.
int32_t ZuPluginEditorSupport::PumpEditor(ZuAudioPlugin& plugin) {
    int32_t dispatched = 0;
    if (ZuWindowSystem* ws = ZuGetWindowSystem()) dispatched = ws->PumpMessages(plugin.GetEditor());
    ZuEventProcessor::Global().Process();
    return dispatched;
}

int32_t ZuPluginEditorSupport::GetEditorEventDescriptors(ZuAudioPlugin&, int* descriptors, int32_t capacity) {
    ZuWindowSystem* ws = ZuGetWindowSystem();
    // Without a window system there is nothing for the host to watch, hence 0.
    return ws ? ws->GetEventDescriptors(descriptors, capacity) : 0;
}

uint8_t ZuPluginEditorSupport::GetEditorInputState(ZuAudioPlugin&) { return ZuControl::GetInputState(); }

bool ZuPluginEditorSupport::DispatchEditorKey(ZuAudioPlugin& plugin, int32_t kind, int32_t code, uint8_t modifiers) {
    ZuAudioPlugin::ZuEditor* editor = plugin.GetEditor();
    if (!editor) return false;
    ZuSystemEvent event;
    event.kind = kind;
    event.code = code;
    event.modifiers = modifiers;
    // The host passes no position, so the event takes the current cursor position. A non-zero
    // dispatch result is returned as true.
    const ZuPoint p = editor->GetCursorPos();
    event.x = p.x;
    event.y = p.y;
    return editor->DispatchEventExternal(event) != 0;
}

// Takes effect when a window system is next made; an existing one is not changed.
void ZuPluginEditorSupport::RequestDesktopWindows(bool on) { gDesktopWindows.store(on); }

void ZuInstallPluginEditor() {
    // Static because the plug-in class is given its address and uses it after this function has
    // returned.
    static ZuPluginEditorSupport support;
    ZuAudioPlugin::SetEditorSupport(&support);
    ZuMakerEditorFrame::Install();
    // The bottom bar's Morph runs the slots' morphing window.
    ZuInstallPresetMorph();
    ZuMakerEditorFrame::SetPresetMorph(
        [](ZuQuillstoneAudioEffectPlugin& plugin, ZuControl*) { plugin.OnPresetMorph(nullptr); });
    ZuInstallEditorHooks();
    // Lets the automation thread wake the GUI thread through the same call that RequestRelayout
    // uses.
    ZuAudioPlugin::AutomationUpdateRequestThread::SetGuiHooks(nullptr, &RaiseWindowsForce);
    ZuSpecialEditorHooks generator;
    generator.connect = &ConnectGeneratorEditor;
    generator.update = &UpdateGeneratorEditor;
    ZuSetSpecialEditorHooks(0, generator);
}
