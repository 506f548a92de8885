/*
 * Holds eight complete setting slots as XML items and moves the live settings between them. A
 * program change on the audio thread leaves a slot number and a flag; the worker passes it to the
 * GUI thread, or applies it under the editor lock when no GUI exists, and OnChangePreset then
 * stores the old slot and loads the new one. The current slot's live settings are in the plug-in
 * itself, so its item in slots_ is out of date until StoreSlot runs. Editor frame and morph window
 * are reached through process-wide hooks that may be null.
 */
#include "plugin/state/ZuQuillstoneAudioEffectPlugin.h"

#include "core/ZuException.h"
#include "core/ZuEventProcessor.h"
#include "core/ZuScopedLock.h"
#include "core/ZuStringFormatter.h"

#include <atomic>
#include "core/system/ZuDateTime.h"
#include "core/system/ZuFileSystem.h"
#include "module/config/ZuConfiguration.h"
#include "presets/exchange/ZuNoteSubmission.h"
#include "presets/exchange/ZuOnlineExchange.h"

#include <algorithm>

namespace {

// Indexed by protection position: 0 gives blocks of 2048, 4 gives blocks of 1, so a higher
// position means a smaller block.
constexpr int32_t kProtectionBlocks[ZuQuillstoneAudioEffectPlugin::kProtectionCount] = {2048, 256, 32, 8, 1};

ZuString PresetChildName(int32_t index) { return ZuString::ConcatText("Preset", ZuString::FromInt(index)); }

// Attributes through the item, so its cached attribute goes with them.
void Empty(ZuXMLItem& item) { item.RemoveContent(); }

// One pointer for the whole process, shared by every plug-in instance. It is loaded afresh at each
// use; null falls back to the adapter's own behaviour.
std::atomic<ZuQuillstoneAudioEffectPlugin::EditorFrameSupport*> gFrameSupport{nullptr};

} // namespace

void ZuQuillstoneAudioEffectPlugin::SetEditorFrameSupport(EditorFrameSupport* support) noexcept {
    gFrameSupport.store(support);
}

ZuQuillstoneAudioEffectPlugin::ZuQuillstoneAudioEffectPlugin() : upsampling_(ZuValueBinding<int>::Own(1), 1, 16) {
    upsampling_.SetFormat("{0}x");
    // The value exists in every edition, but it is applied here only with the feature; otherwise
    // the factor is 1.
    SetUpsampling(GetFeatures().upsampling ? upsampling_.GetValue() : 1);
    SetDefaultEditorMode(0);
    SetUsesHostTransport(false);
    // The slots keep the name "settings" in memory. The numbered names "Preset0" to "Preset7"
    // belong to their copies in a state document.
    for (ZuXMLItem& slot : slots_) slot.SetName("settings");
    programEvent_.Connect(this, &ZuQuillstoneAudioEffectPlugin::OnProgramEvent);
    rebuildEvent_.Connect(this, &ZuQuillstoneAudioEffectPlugin::OnRebuildEvent);
}

ZuQuillstoneAudioEffectPlugin::~ZuQuillstoneAudioEffectPlugin() {
    // A step loads through this class's Store: the worker ends before its members do.
    ZuGuardedVoid("ZuQuillstoneAudioEffectPlugin::~ZuQuillstoneAudioEffectPlugin", [&] {
        StopPresetSteps();
        // Both notifications are posted with this object as their argument, so one still queued
        // must not outlive it.
        programEvent_.CancelPending();
        rebuildEvent_.CancelPending();
        // The frame refers to the popups; it goes first.
        ReplaceEditorFrame(nullptr);
        ReplaceSettingsWindow(nullptr);
        ReplaceMainMenu(nullptr);
    });
}

namespace {

// The slot takes the new pointer before the old object is deleted, so code run by that destructor
// finds no dying object there. Passing the pointer already held changes nothing, and null just
// deletes the old one.
void Replace(ZuObject*& slot, ZuObject* next) {
    ZuObject* old = slot;
    slot = next;
    if (old != next) delete old;
}

} // namespace

void ZuQuillstoneAudioEffectPlugin::ReplaceMainMenu(ZuObject* menu) { Replace(mainMenu_, menu); }
void ZuQuillstoneAudioEffectPlugin::ReplaceSettingsWindow(ZuObject* window) { Replace(settingsWindow_, window); }
void ZuQuillstoneAudioEffectPlugin::ReplaceEditorFrame(ZuObject* frame) { Replace(editorFrame_, frame); }

void ZuQuillstoneAudioEffectPlugin::CreateEditorContents() {
    ZuGuardedVoid("Main CreateEditorContents", [&] {
        ZuAudioEffectPluginStateAdapter::CreateEditorContents();
        if (EditorFrameSupport* support = gFrameSupport.load()) support->CreateContents(*this);
    });
}

void ZuQuillstoneAudioEffectPlugin::ClearEditorContents() {
    // The frame goes while the adapter's contents still exist, the reverse of the order in
    // CreateEditorContents.
    ZuGuardedVoid("ClearEditorContents", [&] { ReplaceEditorFrame(nullptr); });
    ZuAudioEffectPluginStateAdapter::ClearEditorContents();
}

bool ZuQuillstoneAudioEffectPlugin::InitializeZuWindows() {
    if (EditorFrameSupport* support = gFrameSupport.load()) return support->InitializeWindows(*this);
    return ZuAudioEffectPluginStateAdapter::InitializeZuWindows();
}

void ZuQuillstoneAudioEffectPlugin::RequestEditorRebuild() {
    // Requests made while one is still queued fold into it, so a burst of them costs one rebuild.
    if (rebuildEvent_.PendingCount() == 0) rebuildEvent_.Post(&ZuEventProcessor::Global(), static_cast<ZuObject*>(this));
}

void ZuQuillstoneAudioEffectPlugin::OnRebuildEvent(ZuOnNotifyParams*) {
    ZuGuardedVoid("RecreateEditor", [&] {
        if (EditorFrameSupport* support = gFrameSupport.load()) support->RebuildEditor(*this);
    });
}

// Runs on the audio thread, so it does no more than leave two atomics and wake the worker. Program
// 10 selects slot 2. A program of 130 becomes -126 as a signed byte and gives -6, which
// OnChangePreset turns down later.
void ZuQuillstoneAudioEffectPlugin::ProcessProgramChange(int32_t o, double t, int32_t channel, int32_t program) {
    ZuAudioEffectPluginStateAdapter::ProcessProgramChange(o, t, channel, program);
    // The remainder keeps the sign: programs 0 to 127 give 0 to 7.
    pendingSlot_.store(static_cast<int8_t>(program) % kSlotCount, std::memory_order_relaxed);
    // Written after the slot, with release order: whoever takes the flag in ApplyPendingProgram
    // also sees the slot number stored before it.
    programPending_.store(true, std::memory_order_release);
    WakePresetWorker();
}

void ZuQuillstoneAudioEffectPlugin::RunWorkerTasks() {
    if (!IsProgramPending()) return;
    if (AutomationUpdateRequestThread::GuiExists()) {
        // One notification at a time; the GUI thread takes the newest slot when it runs.
        if (programEvent_.PendingCount() == 0)
            programEvent_.Post(&ZuEventProcessor::Global(), static_cast<ZuObject*>(this));
        AutomationUpdateRequestThread::RaiseForce();
        return;
    }
    // Without a GUI thread the worker makes the switch itself, so it takes the editor lock that
    // Store also holds while it handles the slots.
    ZuScopedLock editor(GetEditorLock());
    ApplyPendingProgram();
}

void ZuQuillstoneAudioEffectPlugin::OnProgramEvent(ZuOnNotifyParams*) { ApplyPendingProgram(); }

void ZuQuillstoneAudioEffectPlugin::ApplyPendingProgram() {
    // The flag is cleared before the slot is read. A program change arriving in between sets it
    // again and is served by a later call; a second call with nothing new returns here.
    if (!programPending_.exchange(false, std::memory_order_acq_rel)) return;
    selectedSlot_ = pendingSlot_.load(std::memory_order_relaxed);
    OnChangePreset();
    // Runs after the switch, so that after a refused slot number the selector shows the current
    // slot, which OnChangePreset has put back into selectedSlot_.
    if (slotRefresh_) slotRefresh_(slotRefreshContext_);
}

void ZuQuillstoneAudioEffectPlugin::Initialize(const ZuString& productName, const ZuString& makerName,
                                               ZuPluginCallFunction entry, int32_t editorWidth,
                                               int32_t editorHeight) {
    ZuAudioEffectPluginToAudioPluginAdapter::Initialize(productName, makerName, entry, editorWidth, editorHeight);
    ZuGuardedVoid("ZuQuillstoneAudioEffectPlugin::Initialize", [&] {
        currentSlot_ = 0;
        selectedSlot_ = 0;
        // -1 means that no switch has happened yet.
        previousSlot_ = -1;
        StoreSlot(0);
        // Every slot starts as a copy of the initial settings, so the first switch to an unused
        // slot loads a complete document and not an empty one.
        for (int32_t i = 1; i < kSlotCount; ++i) slots_[i].CopyFrom(slots_[0]);
    });
}

void ZuQuillstoneAudioEffectPlugin::StoreSlot(int32_t index) {
    // Emptied first, so that nothing from an earlier store stays beside the new content.
    Empty(slots_[index]);
    ZuStoreContext context;
    context.storing = true;
    context.item = &slots_[index];
    StoreSettings(context);
}

// Saves or loads depending on context.storing; a null item is ignored. Where both locks are
// needed, the editor lock comes before the processing lock, the same order as in RunChangeBlock.
// Keep it, since opposite orders on two threads can deadlock.
void ZuQuillstoneAudioEffectPlugin::Store(const ZuStoreContext& context) {
    ZuGuardedVoid("Store", [&] {
        if (!context.item) return;
        {
            ZuScopedLock editor(GetEditorLock());
            if (context.storing) {
                // Only host threads write what the maker keys read.
                StoreMakerKeys(context);
            } else if (MakerKeysKeepProcessing(*context.item)) {
                // Must still run on this short path: StoreSlotDocuments relies on the slot index
                // of the document being loaded.
                LoadSlotIndex(*context.item);
            } else {
                // The blocks stay silent meanwhile instead of waiting for the lock.
                SuspendedScope quiet(*this);
                ZuScopedLock processing(GetProcessingLock());
                StoreMakerKeys(context);
            }
            // Comes after the slot index is known, because the current slot is skipped. With
            // PresetIndex 2 the child "Preset2" is neither read nor written: that slot's settings
            // are the live ones.
            StoreSlotDocuments(context);
        }
        // The inner block has ended, so the locks taken there are released before the adapter's
        // layers run.
        ZuAudioEffectPluginStateAdapter::Store(context);
    });
}

void ZuQuillstoneAudioEffectPlugin::StoreMakerKeys(const ZuStoreContext& context) {
    ZuXMLItem& item = *context.item;
    const bool upsampling = GetFeatures().upsampling;
    if (context.storing) {
        if (upsampling) {
            item.SetAttributeInt("upsampling", upsampling_.GetValue());
            item.SetAttributeInt("hqupsampling", IsHighQuality() ? 1 : 0);
        }
        item.SetAttributeInt("AGC", IsGainCompensationWanted() ? 1 : 0);
        item.SetAttributeInt("PresetIndex", currentSlot_);
        // A selection that has not been switched to yet is dropped, so the saved index and the
        // selector agree.
        selectedSlot_ = currentSlot_;
        return;
    }
    // Missing keys differ in effect: without "upsampling" the present factor stays, while without
    // "hqupsampling" high quality is switched on. A stored factor of 40 becomes 16, and 0 becomes
    // 1.
    if (upsampling) {
        const ZuString factor = item.GetAttributeOrEmpty("upsampling");
        // A factor out of the value's range would filter far longer blocks than any host sends.
        if (!factor.IsEmpty())
            upsampling_.SetValue(static_cast<int>(std::clamp<int64_t>(factor.ToInteger(), 1, 16)));
        SetHighQuality(item.GetAttribute("hqupsampling", "1").ToInteger() != 0);
        // Applies the factor once value and quality are both set.
        UpdateUpsamplingFactor();
    }
    const ZuString agc = item.GetAttributeOrEmpty("AGC");
    if (!agc.IsEmpty()) SetGainCompensationWanted(agc.ToInteger() != 0);
    LoadSlotIndex(item);
}

// Predicts whether StoreMakerKeys would change anything that processing uses, so it has to parse,
// clamp and default exactly as that method does. With the factor at 16, a document saying 20
// counts as unchanged. A document without "hqupsampling" counts as a change when high quality is
// off. Change both methods together, or a load may skip a setting that differs.
bool ZuQuillstoneAudioEffectPlugin::MakerKeysKeepProcessing(const ZuXMLItem& item) const {
    if (GetFeatures().upsampling) {
        const ZuString factor = item.GetAttributeOrEmpty("upsampling");
        if (!factor.IsEmpty() &&
            static_cast<int>(std::clamp<int64_t>(factor.ToInteger(), 1, 16)) != upsampling_.GetValue())
            return false;
        if ((item.GetAttribute("hqupsampling", "1").ToInteger() != 0) != IsHighQuality()) return false;
    }
    const ZuString agc = item.GetAttributeOrEmpty("AGC");
    return agc.IsEmpty() || (agc.ToInteger() != 0) == IsGainCompensationWanted();
}

void ZuQuillstoneAudioEffectPlugin::LoadSlotIndex(const ZuXMLItem& item) {
    const ZuString index = item.GetAttributeOrEmpty("PresetIndex");
    if (!index.IsEmpty()) {
        // An index past the eight slots keeps the current one.
        const int64_t slot = index.ToInteger();
        if (slot >= 0 && slot < kSlotCount) currentSlot_ = static_cast<int32_t>(slot);
    }
    // Also done when the index is missing or out of range, so a load leaves no switch half
    // requested.
    selectedSlot_ = currentSlot_;
}

void ZuQuillstoneAudioEffectPlugin::StoreSlotDocuments(const ZuStoreContext& context) {
    ZuXMLItem& item = *context.item;
    for (int32_t i = 0; i < kSlotCount; ++i) {
        if (i == currentSlot_) continue;
        const ZuString name = PresetChildName(i);
        if (context.storing) {
            ZuXMLItem* child = item.GetOrAddSubItem(name);
            child->CopyFrom(slots_[i]);
            // Named after the copy, so the child ends as "Preset3" for slot 3 whatever name the
            // copy brought along.
            child->SetName(name);
        } else if (const ZuXMLItem* child = item.FindSubItem(name)) {
            // A slot whose child is missing from the document keeps what it held.
            slots_[i].CopyFrom(*child);
            slots_[i].SetName("settings");
            // A full product's slot keeps keys a reduced edition never reads: they are not
            // stored again.
            const ZuEditionFeatures& features = GetFeatures();
            if (!features.upsampling)
                for (const char* key : {"upsampling", "hqupsampling"}) slots_[i].RemoveAttribute(key);
            if (!features.multiParameters) slots_[i].RemoveSubItems("MultiParameters");
            if (!features.activePresets) slots_[i].RemoveSubItems("ActivePreset");
        }
    }
}

void ZuQuillstoneAudioEffectPlugin::OnChangePreset() {
    ZuGuardedVoid("OnChangePreset", [&] {
        if (selectedSlot_ == currentSlot_) return;
        // The selector writes straight into selectedSlot_ and a program may give a negative
        // number, so the range is checked here, before it indexes slots_.
        if (selectedSlot_ < 0 || selectedSlot_ >= kSlotCount) {
            selectedSlot_ = currentSlot_;
            return;
        }
        // The store copies under the processing lock and the load holds it: the blocks stay
        // silent across the whole switch instead of waiting for it.
        SuspendedScope quiet(*this);
        // The order matters: the live settings go into the old slot while currentSlot_ still names
        // it. Going from 0 to 3 stores slot 0, notes 0 as the previous slot, makes 3 current and
        // then loads slot 3. Changing the index first would overwrite slot 3 with the settings of
        // slot 0.
        StoreSlot(currentSlot_);
        previousSlot_ = currentSlot_;
        currentSlot_ = selectedSlot_;
        ZuStoreContext context;
        context.storing = false;
        context.item = &slots_[currentSlot_];
        StoreSettings(context);
        // The load replaced the parameter values, so the host is told the new ones.
        SendAllParametersToHost();
        // The slot may bring another look-ahead or upsampling.
        if (ZuAudioPluginAdapter* host = GetHostAdapter()) host->AnnounceLatency();
    });
}

namespace {

// Process-wide like the frame support. With no window installed a morph counts as not accepted;
// with no question installed an accepted morph stays in its slot.
std::atomic<int32_t (*)(ZuQuillstoneAudioEffectPlugin&, ZuObject*)> gMorphWindow{nullptr};
std::atomic<bool (*)(const ZuString&, ZuObject*)> gMorphQuestion{nullptr};

constexpr const char* kMorphQuestion =
    "Preset {0} is currently selected, which means that the changes you have made using ABCD morphing will replace "
    "it. ABCD morphing uses presets A,B,C and D, so next time you use it you would be morphing different presets, "
    "because you are going to change one of them.<p><p><b>Would you like to select preset E, so that the ABCD "
    "settings will be preseved?";

} // namespace

void ZuQuillstoneAudioEffectPlugin::SetMorphSeam(const MorphSeam& seam) noexcept {
    gMorphWindow.store(seam.runWindow);
    gMorphQuestion.store(seam.askQuestion);
}

void ZuQuillstoneAudioEffectPlugin::LoadSlot(int32_t index) {
    ZuXMLItem settings;
    // The load works on a copy, so nothing it does to its item can reach the stored slot.
    settings.CopyFrom(slots_[index]);
    ZuStoreContext context;
    context.storing = false;
    context.item = &settings;
    StoreSettings(context);
}

void ZuQuillstoneAudioEffectPlugin::OnPresetMorph(ZuOnNotifyParams* params) {
    ZuGuardedVoid("OnPresetMorph", [&] {
        ZuObject* sender = params ? params->sender : nullptr;
        const int32_t slot = currentSlot_;
        // The snapshot to return to. It also leaves the corner's settings from before the morph in
        // slots_, which the move to slot E relies on.
        StoreSlot(slot);
        int32_t result = 0;
        try {
            if (auto run = gMorphWindow.load()) result = run(*this, sender);
        } catch (...) {
            // The window's failure is no accepted morph: the settings from before it come back.
            LoadSlot(slot);
            // Raised again after the settings are back, so the failure still reaches the
            // surrounding guard.
            throw;
        }
        if (result != 1) {
            LoadSlot(slot);
            return;
        }
        if (slot > 3) return; // E to H: the morph belongs to the slot
        const ZuString letter = ZuString::FromChar(static_cast<char16_t>(u'A' + slot));
        auto ask = gMorphQuestion.load();
        // Without a yes the morph stays live in its own slot, and the next store of that slot
        // replaces the corner.
        if (!ask || !ask(ZuFormat(ZuTranslate(ZuString(kMorphQuestion)), letter), sender)) return;
        // Only the indices move; nothing is loaded. The morphed settings stay live and now belong
        // to slot E, while the corner's item keeps the snapshot. What E held before is replaced
        // when the slot is next stored.
        currentSlot_ = 4;
        selectedSlot_ = 4;
        UpdateEditor();
    });
}

int32_t ZuQuillstoneAudioEffectPlugin::ProtectionBlockSize(int32_t position) noexcept {
    return position >= 0 && position < kProtectionCount ? kProtectionBlocks[position] : -1;
}

void ZuQuillstoneAudioEffectPlugin::SetAutomationProtection(int32_t position) {
    const int32_t size = ProtectionBlockSize(position);
    // An unknown position gives -1 and is ignored. Position 2 sets blocks of 32.
    if (size > 0) SetMaxLFOBlockSize(size);
}

void ZuQuillstoneAudioEffectPlugin::UpdateUpsamplingFactor() {
    ZuGuardedVoid("UpdateUpsamplingFactor", [&] { SetUpsampling(upsampling_.GetValue()); });
}

// ---------------------------------------------------------------------------------------------
// The maker's services

void ZuQuillstoneAudioEffectPlugin::SetUpOnlineExchange() {
    const bool on = ZuPluginConfiguration::IsOnlinePresetExchangeEnabled(true);
    GetPresetManager().exchangeAddress = on ? ZuExchangeSettings::Load().ExchangeURL() : ZuString();
}

void ZuQuillstoneAudioEffectPlugin::OnOnlinePresetExchangeChange(bool checked) {
    ZuPluginConfiguration::SetOnlinePresetExchangeEnabled(checked);
    GetPresetManager().exchangeAddress = checked ? ZuExchangeSettings::Load().ExchangeURL() : ZuString();
}

int32_t ZuQuillstoneAudioEffectPlugin::ExchangePresetsNow(ZuExchangeProgress* progress) {
    const ZuExchangeSettings settings = ZuExchangeSettings::Load();
    return GetPresetManager().PerformOnlineExchange(settings.ExchangeURL(), progress, settings);
}

void ZuQuillstoneAudioEffectPlugin::PostNote(const ZuString& email, const ZuString& text) {
    const ZuExchangeSettings settings = ZuExchangeSettings::Load();
    // The code depends on the year in UTC, so the machine's time zone has no part in it.
    // PostPreset makes it the same way.
    const ZuString code = MakeSubmissionCheckCode(ZuDateTime::NowUTC().date.year, settings.checkCodeMultiplier);
    ZuNoteSubmission::SubmitNote(settings.SubmissionURL(), ZuString(GetName()).Concat(ZuString(" (prog)")).ToUpper(),
                                 code, email, text);
}

void ZuQuillstoneAudioEffectPlugin::PostPreset(const ZuSubmissionAuthor& author) {
    const ZuExchangeSettings settings = ZuExchangeSettings::Load();
    ZuPresetSubmission submission;
    // Writes the live settings straight into the submission's item, so no slot is touched.
    StoreSettings(ZuStoreContext{true, &submission.Preset()});
    const ZuString code = MakeSubmissionCheckCode(ZuDateTime::NowUTC().date.year, settings.checkCodeMultiplier);
    submission.Submit(settings.SubmissionURL(), GetName(), ZuString(GetName()).Concat(ZuString(" (preset)")).ToUpper(),
                      code, author);
}

bool ZuQuillstoneAudioEffectPlugin::OpenMailClient() {
    // Only a ZuException becomes false; any other exception passes on to the caller.
    try {
        ZuFileSystem::OpenMail(ZuExchangeSettings::Load().supportMail, GetName());
        return true;
    } catch (const ZuException&) {
        return false;
    }
}
