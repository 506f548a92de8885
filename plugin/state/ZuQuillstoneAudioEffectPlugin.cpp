#include "plugin/state/ZuQuillstoneAudioEffectPlugin.h"

#include "core/ZuException.h"
#include "core/ZuScopedLock.h"
#include "core/system/ZuDateTime.h"
#include "core/system/ZuFileSystem.h"
#include "module/config/ZuConfiguration.h"
#include "presets/exchange/ZuNoteSubmission.h"

#include <algorithm>

namespace {

constexpr int32_t kProtectionBlocks[ZuQuillstoneAudioEffectPlugin::kProtectionCount] = {2048, 256, 32, 8, 1};

ZuString PresetChildName(int32_t index) { return ZuString::ConcatText("Preset", ZuString::FromInt(index)); }

// Attributes through the item, so its cached attribute goes with them.
void Empty(ZuXMLItem& item) { item.RemoveContent(); }

} // namespace

ZuQuillstoneAudioEffectPlugin::ZuQuillstoneAudioEffectPlugin()
    : upsampling_(ZuValueBinding<int>::Own(1), 1, 16) {
    upsampling_.SetFormat("{0}x");
    SetOversamplingFactor(upsampling_.GetValue());
    SetDefaultEditorMode(0);
    SetUsesHostTransport(false);
    for (ZuXMLItem& slot : slots_) slot.SetName("settings");
}

ZuQuillstoneAudioEffectPlugin::~ZuQuillstoneAudioEffectPlugin() {
    // A step loads through this class's Store: the worker ends before its members do.
    ZuGuardedVoid("ZuQuillstoneAudioEffectPlugin::~ZuQuillstoneAudioEffectPlugin", [&] { StopPresetSteps(); });
}

void ZuQuillstoneAudioEffectPlugin::Initialize(const ZuString& productName, const ZuString& makerName,
                                               ZuPluginCallFunction entry, int32_t editorWidth,
                                               int32_t editorHeight) {
    ZuAudioEffectPluginToAudioPluginAdapter::Initialize(productName, makerName, entry, editorWidth, editorHeight);
    ZuGuardedVoid("ZuQuillstoneAudioEffectPlugin::Initialize", [&] {
        currentSlot_ = 0;
        selectedSlot_ = 0;
        previousSlot_ = -1;
        StoreSlot(0);
        for (int32_t i = 1; i < kSlotCount; ++i) slots_[i].CopyFrom(slots_[0]);
    });
}

void ZuQuillstoneAudioEffectPlugin::StoreSlot(int32_t index) {
    Empty(slots_[index]);
    ZuStoreContext context;
    context.storing = true;
    context.item = &slots_[index];
    StoreSettings(context);
}

void ZuQuillstoneAudioEffectPlugin::Store(const ZuStoreContext& context) {
    ZuGuardedVoid("Store", [&] {
        if (!context.item) return;
        {
            ZuScopedLock editor(GetEditorLock());
            if (context.storing) {
                // Only host threads write what the maker keys read.
                StoreMakerKeys(context);
            } else {
                // The blocks stay silent meanwhile instead of waiting for the lock.
                SuspendedScope quiet(*this);
                ZuScopedLock processing(GetProcessingLock());
                StoreMakerKeys(context);
            }
            StoreSlotDocuments(context);
        }
        ZuAudioEffectPluginStateAdapter::Store(context);
    });
}

void ZuQuillstoneAudioEffectPlugin::StoreMakerKeys(const ZuStoreContext& context) {
    ZuXMLItem& item = *context.item;
    if (context.storing) {
        item.SetAttributeInt("upsampling", upsampling_.GetValue());
        item.SetAttributeInt("hqupsampling", IsHighQuality() ? 1 : 0);
        item.SetAttributeInt("AGC", IsGainCompensationWanted() ? 1 : 0);
        item.SetAttributeInt("PresetIndex", currentSlot_);
        selectedSlot_ = currentSlot_;
        return;
    }
    const ZuString factor = item.GetAttributeOrEmpty("upsampling");
    // A factor out of the value's range would filter far longer blocks than any host sends.
    if (!factor.IsEmpty())
        upsampling_.SetValue(static_cast<int>(std::clamp<int64_t>(factor.ToInteger(), 1, 16)));
    SetHighQuality(item.GetAttribute("hqupsampling", "1").ToInteger() != 0);
    UpdateUpsamplingFactor();
    const ZuString agc = item.GetAttributeOrEmpty("AGC");
    if (!agc.IsEmpty()) SetGainCompensationWanted(agc.ToInteger() != 0);
    const ZuString index = item.GetAttributeOrEmpty("PresetIndex");
    if (!index.IsEmpty()) {
        // An index past the eight slots keeps the current one.
        const int64_t slot = index.ToInteger();
        if (slot >= 0 && slot < kSlotCount) currentSlot_ = static_cast<int32_t>(slot);
    }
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
            child->SetName(name);
        } else if (const ZuXMLItem* child = item.FindSubItem(name)) {
            slots_[i].CopyFrom(*child);
            slots_[i].SetName("settings");
        }
    }
}

void ZuQuillstoneAudioEffectPlugin::OnChangePreset() {
    ZuGuardedVoid("OnChangePreset", [&] {
        if (selectedSlot_ == currentSlot_) return;
        if (selectedSlot_ < 0 || selectedSlot_ >= kSlotCount) {
            selectedSlot_ = currentSlot_;
            return;
        }
        StoreSlot(currentSlot_);
        previousSlot_ = currentSlot_;
        currentSlot_ = selectedSlot_;
        ZuStoreContext context;
        context.storing = false;
        context.item = &slots_[currentSlot_];
        StoreSettings(context);
        SendAllParametersToHost();
        // The slot may bring another look-ahead or upsampling.
        if (ZuAudioPluginAdapter* host = GetHostAdapter()) host->AnnounceLatency();
    });
}

int32_t ZuQuillstoneAudioEffectPlugin::ProtectionBlockSize(int32_t position) noexcept {
    return position >= 0 && position < kProtectionCount ? kProtectionBlocks[position] : -1;
}

void ZuQuillstoneAudioEffectPlugin::SetAutomationProtection(int32_t position) {
    const int32_t size = ProtectionBlockSize(position);
    if (size > 0) SetMaxLFOBlockSize(size);
}

void ZuQuillstoneAudioEffectPlugin::UpdateUpsamplingFactor() {
    ZuGuardedVoid("UpdateUpsamplingFactor", [&] { SetOversamplingFactor(upsampling_.GetValue()); });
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
    const ZuString code = MakeSubmissionCheckCode(ZuDateTime::NowUTC().date.year, settings.checkCodeMultiplier);
    ZuNoteSubmission::SubmitNote(settings.SubmissionURL(), ZuString(GetName()).Concat(ZuString(" (prog)")).ToUpper(),
                                 code, email, text);
}

void ZuQuillstoneAudioEffectPlugin::PostPreset(const ZuSubmissionAuthor& author) {
    const ZuExchangeSettings settings = ZuExchangeSettings::Load();
    ZuPresetSubmission submission;
    StoreSettings(ZuStoreContext{true, &submission.Preset()});
    const ZuString code = MakeSubmissionCheckCode(ZuDateTime::NowUTC().date.year, settings.checkCodeMultiplier);
    submission.Submit(settings.SubmissionURL(), GetName(), ZuString(GetName()).Concat(ZuString(" (preset)")).ToUpper(),
                      code, author);
}

bool ZuQuillstoneAudioEffectPlugin::OpenSupportMail() {
    try {
        ZuFileSystem::SendMail(ZuExchangeSettings::Load().supportMail, GetName());
        return true;
    } catch (const ZuException&) {
        return false;
    }
}
