#include "formats/vst3/ZuVst3EditorView.h"

#include "core/ZuException.h"
#include "formats/vst2/ZuVst2Editor.h"
#include "plugin/host/ZuAudioPlugin.h"

#include <algorithm>
#include <cstring>

using namespace Vst3;

namespace {

constexpr uint8_t kShift = 0x40;
constexpr uint8_t kAlt = 0x20;
constexpr uint8_t kCtrl = 0x10;

// The editor, made and given its first size when there is none; whether one exists.
bool EnsureEditor(ZuAudioPlugin& plugin) {
    if (!plugin.GetEditor()) {
        // A host that asks for the view shows it: the GUI object it makes uses the desktop.
        ZuAudioPlugin::RequestDesktopWindows(true);
        if (plugin.CreateEditor()) plugin.PrepareEditorSize();
    }
    return plugin.GetEditor() != nullptr;
}

// The host's key modifiers (shift 1, alternate 2, command 4, control 8) as the window
// system's bits: our connection sees no key the host caught.
uint8_t ModifierState(int16 modifiers) noexcept {
    uint8_t state = 0;
    if (modifiers & 1) state |= kShift;
    if (modifiers & 2) state |= kAlt;
    if (modifiers & (4 | 8)) state |= kCtrl;
    return state;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// FUnknown

tresult ZuAudioPluginVST3Adapter::ZuEditor::queryInterface(const TUID iid, void** obj) {
    if (!obj) return kInvalidArgument;
    *obj = nullptr;
    if (!iid) return kInvalidArgument;
    if (!FUnknown::iid.Is(iid) && !IPlugView::iid.Is(iid)) return kNoInterface;
    *obj = static_cast<IPlugView*>(this);
    addRef();
    return kResultOk;
}

uint32 ZuAudioPluginVST3Adapter::ZuEditor::addRef() { return refs_.fetch_add(1) + 1; }

uint32 ZuAudioPluginVST3Adapter::ZuEditor::release() {
    const uint32 left = refs_.fetch_sub(1) - 1;
    if (left == 0) delete this;
    return left;
}

ZuAudioPluginVST3Adapter::ZuEditor::~ZuEditor() {
    ZuGuardedVoid("ZuAudioPluginVST3Adapter::ZuEditor::~ZuEditor", [&] {
        // A host that drops the view without removed: the editor leaves its window all the same.
        Detach();
        UnregisterFromRunLoop();
        DropFrame();
        if (adapter_) adapter_->ForgetView(this);
    });
}

ZuAudioPlugin* ZuAudioPluginVST3Adapter::ZuEditor::Plugin() const noexcept {
    return adapter_ ? adapter_->GetPlugin() : nullptr;
}

void ZuAudioPluginVST3Adapter::ZuEditor::ForgetAdapter() {
    // The host may let go of its last reference while we leave its loop.
    addRef();
    ZuGuardedVoid("ZuAudioPluginVST3Adapter::ZuEditor::ForgetAdapter", [&] {
        UnregisterFromRunLoop();
        Detach();
        DropFrame();
    });
    adapter_ = nullptr;
    release();
}

// ---------------------------------------------------------------------------------------------
// IPlugView

tresult ZuAudioPluginVST3Adapter::ZuEditor::isPlatformTypeSupported(FIDString type) {
    return type && std::strcmp(type, kPlatformTypeX11EmbedWindowID) == 0 ? kResultTrue : kResultFalse;
}

tresult ZuAudioPluginVST3Adapter::ZuEditor::attached(void* parent, FIDString) {
    return ZuGuarded("ZuAudioPluginVST3Adapter::ZuEditor::attached", tresult{kResultFalse}, [&]() -> tresult {
        ZuAudioPlugin* plugin = Plugin();
        // One editor window per instance: a second view cannot take it from the one showing it.
        if (!plugin || !parent || attached_ || adapter_->ViewAttachedBesides(this) || !EnsureEditor(*plugin))
            return kResultFalse;
        if (!plugin->AttachEditor(reinterpret_cast<uintptr_t>(parent))) return kResultFalse;
        attached_ = true;
        // Shown: the meters are fed and the editor's timer runs until removed.
        plugin->OpenEditor();
        RegisterWithRunLoop();
        return kResultOk;
    });
}

tresult ZuAudioPluginVST3Adapter::ZuEditor::removed() {
    ZuGuardedVoid("ZuAudioPluginVST3Adapter::ZuEditor::removed", [&] {
        UnregisterFromRunLoop();
        Detach();
        // The frame is not used after this; the next attach comes with a frame of its own.
        DropFrame();
    });
    return kResultFalse;
}

void ZuAudioPluginVST3Adapter::ZuEditor::Detach() {
    if (!attached_) return;
    attached_ = false;
    if (ZuAudioPlugin* plugin = Plugin(); plugin && plugin->GetEditor()) {
        plugin->CloseEditor();
        plugin->DetachEditor();
    }
}

tresult ZuAudioPluginVST3Adapter::ZuEditor::onWheel(float) { return kResultFalse; }

tresult ZuAudioPluginVST3Adapter::ZuEditor::onKeyDown(char16 key, int16 keyCode, int16 modifiers) {
    return ZuGuarded("ZuAudioPluginVST3Adapter::ZuEditor::onKeyDown", tresult{kResultFalse}, [&]() -> tresult {
        ZuAudioPlugin* plugin = Plugin();
        return plugin && plugin->GetEditor() && Vst2::ProcessVSTKeyDown(*plugin, true, keyCode, key, ModifierState(modifiers))
                   ? kResultTrue
                   : kResultFalse;
    });
}

tresult ZuAudioPluginVST3Adapter::ZuEditor::onKeyUp(char16 key, int16 keyCode, int16 modifiers) {
    return ZuGuarded("ZuAudioPluginVST3Adapter::ZuEditor::onKeyUp", tresult{kResultFalse}, [&]() -> tresult {
        ZuAudioPlugin* plugin = Plugin();
        return plugin && plugin->GetEditor() && Vst2::ProcessVSTKeyDown(*plugin, false, keyCode, key, ModifierState(modifiers))
                   ? kResultTrue
                   : kResultFalse;
    });
}

tresult ZuAudioPluginVST3Adapter::ZuEditor::getSize(ViewRect* size) {
    if (!size) return kInvalidArgument;
    return ZuGuarded("ZuAudioPluginVST3Adapter::ZuEditor::ZuEditor", tresult{kResultFalse}, [&]() -> tresult {
        ZuAudioPlugin* plugin = Plugin();
        int32_t width = 0, height = 0;
        if (!plugin || !EnsureEditor(*plugin) || !plugin->GetEditorSize(width, height)) return kResultFalse;
        // A side of 4 pixels or less is none.
        *size = ViewRect{0, 0, width > 4 ? width : 0, height > 4 ? height : 0};
        return kResultOk;
    });
}

tresult ZuAudioPluginVST3Adapter::ZuEditor::onSize(ViewRect* newSize) {
    ZuGuardedVoid("ZuAudioPluginVST3Adapter::ZuEditor::ZuEditor", [&] {
        ZuAudioPlugin* plugin = Plugin();
        if (!newSize || !plugin || !plugin->GetEditor()) return;
        plugin->SetEditorSizeFromHost(newSize->right - newSize->left, newSize->bottom - newSize->top);
    });
    return kResultFalse;
}

tresult ZuAudioPluginVST3Adapter::ZuEditor::onFocus(TBool) { return kResultFalse; }

tresult ZuAudioPluginVST3Adapter::ZuEditor::setFrame(IPlugFrame* frame) {
    ZuGuardedVoid("ZuAudioPluginVST3Adapter::ZuEditor::setFrame", [&] {
        if (frame == frame_) return;
        // The run loop is the frame's: it goes with it, and an open editor moves to the new one.
        UnregisterFromRunLoop();
        if (frame) frame->addRef();
        DropFrame();
        frame_ = frame;
        if (attached_) RegisterWithRunLoop();
    });
    return kResultFalse;
}

tresult ZuAudioPluginVST3Adapter::ZuEditor::canResize() { return kResultTrue; }

tresult ZuAudioPluginVST3Adapter::ZuEditor::checkSizeConstraint(ViewRect* rect) {
    if (!rect) return kInvalidArgument;
    return ZuGuarded("ZuAudioPluginVST3Adapter::ZuEditor::checkSizeConstraint", tresult{kResultFalse},
                     [&]() -> tresult {
                         ZuAudioPlugin* plugin = Plugin();
                         int32_t width = 0, height = 0;
                         if (!plugin || !plugin->GetEditorMinimumSize(width, height)) return kResultFalse;
                         rect->right = std::max(rect->right, rect->left + width);
                         rect->bottom = std::max(rect->bottom, rect->top + height);
                         return kResultOk;
                     });
}

// ---------------------------------------------------------------------------------------------
// The host's run loop

void ZuAudioPluginVST3Adapter::ZuEditor::DropFrame() {
    IPlugFrame* frame = frame_;
    frame_ = nullptr;
    if (frame) frame->release();
}

void ZuAudioPluginVST3Adapter::ZuEditor::RegisterWithRunLoop() {
    if (runLoop_ || !frame_) return;
    void* obj = nullptr;
    if (frame_->queryInterface(IRunLoop::iid.bytes, &obj) != kResultOk || !obj) return;
    runLoop_ = static_cast<IRunLoop*>(obj);
    int fds[kMaxDescriptors];
    ZuAudioPlugin* plugin = Plugin();
    const int32_t count =
        plugin ? std::clamp(plugin->GetEditorEventDescriptors(fds, kMaxDescriptors), 0, kMaxDescriptors) : 0;
    for (int32_t i = 0; i < count; ++i) {
        Descriptor& d = descriptors_[descriptorCount_];
        d.view = this;
        d.fd = fds[i];
        if (runLoop_->registerEventHandler(&d, fds[i]) == kResultOk) ++descriptorCount_;
    }
    ticker_.view = this;
    timerRegistered_ = runLoop_->registerTimer(&ticker_, kTimerPeriod) == kResultOk;
}

void ZuAudioPluginVST3Adapter::ZuEditor::UnregisterFromRunLoop() {
    IRunLoop* loop = runLoop_;
    if (!loop) return;
    runLoop_ = nullptr;
    for (int32_t i = 0; i < descriptorCount_; ++i) loop->unregisterEventHandler(&descriptors_[i]);
    descriptorCount_ = 0;
    if (timerRegistered_) loop->unregisterTimer(&ticker_);
    timerRegistered_ = false;
    loop->release();
}

void ZuAudioPluginVST3Adapter::ZuEditor::Pump() {
    ZuGuardedVoid("ZuAudioPluginVST3Adapter::ZuEditor::Pump", [&] {
        ZuAudioPlugin* plugin = Plugin();
        if (!attached_ || !plugin || !plugin->GetEditor()) return;
        // Our connection, the editor's timers (its own runs the effect's updates) and the posts.
        plugin->PumpEditor();
        // The host's UI thread: a latency the editor's changes brought is told here.
        if (adapter_) adapter_->TellLatency();
    });
}

tresult ZuAudioPluginVST3Adapter::ZuEditor::Descriptor::queryInterface(const TUID iid, void** obj) {
    if (!obj) return kInvalidArgument;
    *obj = nullptr;
    if (!iid || (!FUnknown::iid.Is(iid) && !IEventHandler::iid.Is(iid))) return kNoInterface;
    *obj = static_cast<IEventHandler*>(this);
    addRef();
    return kResultOk;
}

void ZuAudioPluginVST3Adapter::ZuEditor::Descriptor::onFDIsSet(FileDescriptor) { view->Pump(); }

tresult ZuAudioPluginVST3Adapter::ZuEditor::Ticker::queryInterface(const TUID iid, void** obj) {
    if (!obj) return kInvalidArgument;
    *obj = nullptr;
    if (!iid || (!FUnknown::iid.Is(iid) && !ITimerHandler::iid.Is(iid))) return kNoInterface;
    *obj = static_cast<ITimerHandler*>(this);
    addRef();
    return kResultOk;
}

void ZuAudioPluginVST3Adapter::ZuEditor::Ticker::onTimer() { view->Pump(); }
