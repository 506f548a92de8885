/*
 * Builds and tears down the shared plug-in object, keeps the host preset list, passes MIDI and
 * automation on to the host adapter, and routes the editor lifecycle to one process-wide
 * EditorSupport. Each editor call fetches that support afresh and does nothing, or answers false,
 * null or 0, when none is installed; calls that act on an existing editor also test editor_.
 * Failures inside a guarded body end there, and the caller gets the fallback value handed to the
 * guard. Default settings travel from the global configuration through the virtual Store, whose
 * base part lays an open editor out again.
 */
#include "plugin/host/ZuAudioPlugin.h"

#include "core/ZuException.h"
#include "core/ZuScopedLock.h"
#include "io/ZuStream.h"
#include "module/ZuModuleEntry.h"
#include "module/config/ZuConfiguration.h"
#include "plugin/ZuPluginProduct.h"

namespace {

// Leaves the item as good as new, so that a failed read cannot mix its remains into the next one.
void ResetItem(ZuXMLItem& item, const ZuString& name) {
    item.DeleteChildren();
    item.GetAttributes().RemoveAll();
    item.SetText(ZuString());
    item.SetName(name);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction

ZuAudioPlugin::ZuAudioPlugin() {
    makerName_ = "Quillstone";
    hostSampleRate_ = sampleRate;
    LoadHostPresets();
    idTableBuilt_ = false;
    interpolationReseed_ = true;
    sortAdapters_ = true;
    const ZuEditionFeatures& features = ZuProductFeatures();
    // Needs both the feature flag and the factory. The stage belongs to this object, and the
    // destructor deletes it.
    if (features.upsampling && features.createUpsampling) upsampling_ = features.createUpsampling();
}

ZuAudioPlugin::~ZuAudioPlugin() {
    // The thread reads the pending list and the adapters: it ends before they go.
    ZuGuardedVoid("ZuAudioPlugin::~ZuAudioPlugin", [&] {
        // The derived classes destroy theirs first; one left is destroyed with the base's contents.
        if (editor_) DestroyEditor();
        updateThread_.StopAndWait();
    });
    interpolation_.RemoveAll();
    smoothed_.RemoveAll();
    ClearIdTable();
    // Only adapters marked as owned are deleted; the others merely leave the list.
    for (int32_t i = adapters_.Count() - 1; i >= 0; --i)
        if (adapters_[i] && adapters_[i]->owned) delete adapters_[i];
    adapters_.RemoveAll();
    // The list borrows children of hostPresets_, so clearing it deletes no item; they go with the
    // document.
    hostPresetList_.RemoveAll();
    delete upsampling_;
    upsampling_ = nullptr;
}

void ZuAudioPlugin::LoadHostPresets() {
    ZuGuardedVoid("ZuAudioPlugin::LoadHostPresets", [&] {
        ZuModule* module = ZuGetModule();
        // Leaves only the guarded body: the list is still rebuilt below, and is empty when nothing
        // was loaded.
        if (!module) return;
        ZuResourceLibrary::Resource* resource = module->GetResources().Find("zupresets");
        ZuStream& stream = resource->IsCompressed() ? resource->GetZLibStream() : resource->GetMemoryStream();
        hostPresets_.LoadFromStream(stream);
    });
    CollectHostPresets();
}

void ZuAudioPlugin::CollectHostPresets() {
    // The old pointers go first, as a newly loaded document may have replaced the items behind
    // them. Whoever changes the document must call this again.
    hostPresetList_.RemoveAll();
    for (int32_t i = 0; i < hostPresets_.GetChildCount(); ++i) {
        ZuXMLItem* child = hostPresets_.GetChild(i);
        if (child->Name() == "preset") hostPresetList_.Append(child);
    }
}

// ---------------------------------------------------------------------------------------------
// Host links

void ZuAudioPlugin::GenerateMIDIEvent(int32_t o, const uint8_t* bytes) {
    // Without a host adapter the event is dropped silently; automation and PrepareProcessing below
    // behave alike.
    if (hostAdapter_) hostAdapter_->GenerateMIDIEvent(o, bytes);
}

void ZuAudioPlugin::SendAutomation(int32_t index, double value) {
    if (hostAdapter_) hostAdapter_->SendAutomation(index, value);
}

void ZuAudioPlugin::PrepareProcessing() {
    if (hostAdapter_) hostAdapter_->PrepareProcessing();
}

void ZuAudioPlugin::GetTimeInfo(ZuAudioPluginTimeInfo& info) const {
    info.tempo = tempo;
    // The tempo is reported even while the host stands still, but position, bar start and time
    // signature only while it plays. A stopped host at tempo 120 gives 120 and four times -1.
    if (IsHostPlaying()) {
        info.position = position;
        info.barStart = barStart;
        info.numerator = numerator;
        info.denominator = denominator;
    } else {
        info.position = -1;
        info.barStart = -1;
        info.numerator = -1;
        info.denominator = -1;
    }
}

// ---------------------------------------------------------------------------------------------
// State

void ZuAudioPlugin::Store(const ZuStoreContext& context) {
    // Only loading changes what the editor shows, so storing skips the new layout. The base
    // neither reads nor writes context.item.
    if (editor_ && !context.storing)
        if (EditorSupport* s = GetEditorSupport()) s->RelayoutEditor(*this);
}

// ---------------------------------------------------------------------------------------------
// Editor lifecycle: the support of the editor library does the toolkit's part.

namespace {
// Shared by all plug-in instances and not owned: replacing it deletes nothing, and the installed
// support must outlive its last use. Atomic, because threads may read it while it is being set.
std::atomic<ZuAudioPlugin::EditorSupport*> gEditorSupport{nullptr};
} // namespace

void ZuAudioPlugin::SetEditorSupport(EditorSupport* support) noexcept { gEditorSupport.store(support); }
ZuAudioPlugin::EditorSupport* ZuAudioPlugin::GetEditorSupport() noexcept { return gEditorSupport.load(); }

bool ZuAudioPlugin::CreateEditor() {
    return ZuGuarded("ZuAudioPlugin::CreateEditor", false, [&] {
        EditorSupport* s = GetEditorSupport();
        return s && s->CreateEditor(*this);
    });
}

bool ZuAudioPlugin::InitializeZuWindows() {
    return ZuGuarded("InitializeZuWindows", false, [&] {
        EditorSupport* s = GetEditorSupport();
        return s && s->InitializeZuWindows(*this);
    });
}

ZuAudioPlugin::ZuEditor* ZuAudioPlugin::NewEditor(const ZuString& name) {
    EditorSupport* s = GetEditorSupport();
    return s ? s->NewEditor(*this, name) : nullptr;
}

bool ZuAudioPlugin::RecreateEditor() {
    return ZuGuarded("ZuAudioPlugin::RecreateEditor", false, [&] {
        EditorSupport* s = GetEditorSupport();
        // Has no test of editor_, since a missing editor is created here.
        return s && s->RecreateEditor(*this);
    });
}

void ZuAudioPlugin::DestroyEditor() {
    ZuGuardedVoid("ZuAudioPlugin::DestroyEditor", [&] {
        // The test of editor_ makes a call without an editor harmless.
        if (EditorSupport* s = GetEditorSupport(); s && editor_) s->DestroyEditor(*this);
    });
}

void ZuAudioPlugin::PrepareEditorSize() {
    ZuGuardedVoid("ZuAudioPlugin::PrepareEditorSize", [&] {
        if (EditorSupport* s = GetEditorSupport(); s && editor_) s->PrepareEditorSize(*this);
    });
}

bool ZuAudioPlugin::ResizeEditor(int32_t width, int32_t height) {
    return ZuGuarded("ZuAudioPlugin::ResizeEditor", false, [&] {
        EditorSupport* s = GetEditorSupport();
        // The host adapter is required as well, because the host's frame is resized before the
        // window.
        return s && editor_ && hostAdapter_ && s->ResizeEditor(*this, width, height);
    });
}

void ZuAudioPlugin::OpenEditor() {
    ZuGuardedVoid("ZuAudioPlugin::OpenEditor", [&] {
        if (EditorSupport* s = GetEditorSupport(); s && editor_) s->OpenEditor(*this);
    });
}

void ZuAudioPlugin::CloseEditor() {
    ZuGuardedVoid("ZuAudioPlugin::CloseEditor", [&] {
        if (EditorSupport* s = GetEditorSupport(); s && editor_) s->CloseEditor(*this);
    });
}

bool ZuAudioPlugin::GetEditorSize(int32_t& width, int32_t& height) {
    // Set before the guard, so both outputs are defined even when there is no support or editor.
    width = height = 0;
    return ZuGuarded("ZuAudioPlugin::GetEditorSize", false, [&] {
        EditorSupport* s = GetEditorSupport();
        return s && editor_ && s->GetEditorSize(*this, width, height);
    });
}

bool ZuAudioPlugin::AttachEditor(uintptr_t parent) {
    return ZuGuarded("ZuAudioPlugin::AttachEditor", false, [&] {
        EditorSupport* s = GetEditorSupport();
        return s && editor_ && s->AttachEditor(*this, parent);
    });
}

void ZuAudioPlugin::DetachEditor() {
    ZuGuardedVoid("ZuAudioPlugin::DetachEditor", [&] {
        if (EditorSupport* s = GetEditorSupport(); s && editor_) s->DetachEditor(*this);
    });
}

int32_t ZuAudioPlugin::PumpEditor() {
    return ZuGuarded<int32_t>("ZuAudioPlugin::PumpEditor", 0, [&] {
        EditorSupport* s = GetEditorSupport();
        // Needs no editor: the support is pumped whenever one is installed.
        return s ? s->PumpEditor(*this) : 0;
    });
}

int32_t ZuAudioPlugin::GetEditorEventDescriptors(int* descriptors, int32_t capacity) {
    return ZuGuarded<int32_t>("ZuAudioPlugin::GetEditorEventDescriptors", 0, [&] {
        EditorSupport* s = GetEditorSupport();
        // A null array or a capacity below 1 answers 0 without reaching the support.
        return s && descriptors && capacity > 0 ? s->GetEditorEventDescriptors(*this, descriptors, capacity) : 0;
    });
}

uint8_t ZuAudioPlugin::GetEditorInputState() {
    return ZuGuarded<uint8_t>("ZuAudioPlugin::GetEditorInputState", 0, [&] {
        EditorSupport* s = GetEditorSupport();
        // The typed zero keeps the conditional a uint8_t; a plain 0 would turn it into an int.
        return s && editor_ ? s->GetEditorInputState(*this) : uint8_t{0};
    });
}

bool ZuAudioPlugin::DispatchEditorKey(int32_t kind, int32_t code, uint8_t modifiers) {
    return ZuGuarded("ZuAudioPlugin::DispatchEditorKey", false, [&] {
        EditorSupport* s = GetEditorSupport();
        // False means either that no editor exists or that no control used the key.
        return s && editor_ && s->DispatchEditorKey(*this, kind, code, modifiers);
    });
}

bool ZuAudioPlugin::SetEditorSizeFromHost(int32_t width, int32_t height) {
    return ZuGuarded("ZuAudioPlugin::SetEditorSizeFromHost", false, [&] {
        EditorSupport* s = GetEditorSupport();
        return s && editor_ && s->SetEditorSizeFromHost(*this, width, height);
    });
}

bool ZuAudioPlugin::GetEditorMinimumSize(int32_t& width, int32_t& height) {
    width = height = 0;
    return ZuGuarded("ZuAudioPlugin::GetEditorMinimumSize", false, [&] {
        EditorSupport* s = GetEditorSupport();
        return s && editor_ && s->GetEditorMinimumSize(*this, width, height);
    });
}

void ZuAudioPlugin::RequestDesktopWindows(bool on) {
    // Reaches the support directly, without an instance. With no support installed the request is
    // lost, so install it first.
    if (EditorSupport* s = GetEditorSupport()) s->RequestDesktopWindows(on);
}

bool ZuAudioPlugin::LoadDefaultSettings() {
    return ZuGuarded("ZuAudioPlugin::LoadDefaultSettings", false, [&] {
        ZuXMLItem root;
        ZuGlobalConfiguration::Load(root);
        ZuXMLItem* stored = root.FindSubItem("DefaultSettings");
        // Answers false before Store is called, so the current state stays untouched.
        if (!stored) return false;
        ZuXMLItem copy;
        if (!stored->Text().IsEmpty()) {
            // The configuration writes the settings as an embedded document in the text; a
            // plain one is read as well.
            try {
                stored->ReadEmbeddedDocument(copy, true);
            } catch (const ZuException&) {
                // The failed attempt may have filled part of the copy. If the second read throws
                // too, the guard answers false and Store is never reached.
                ResetItem(copy, ZuString());
                stored->ReadEmbeddedDocument(copy, false);
            }
        } else {
            // Without text, the settings are the element's own contents.
            copy.CopyFrom(*stored);
        }
        ZuStoreContext context;
        context.storing = false;
        // Points at a local item, so no Store override may keep the pointer after returning.
        context.item = &copy;
        // The virtual call lets the derived classes read their part.
        Store(context);
        return true;
    });
}
