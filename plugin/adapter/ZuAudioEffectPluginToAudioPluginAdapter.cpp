#include "plugin/adapter/ZuAudioEffectPluginToAudioPluginAdapter.h"

#include "core/ZuException.h"
#include "core/ZuOwnedObject.h"
#include "core/ZuScopedLock.h"
#include "io/config/ZuConfiguration.h"
#include "plugin/adapter/ZuPluginSystem.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t kAdapterTag = 0;

} // namespace

ZuAudioEffectPluginToAudioPluginAdapter::ZuAudioEffectPluginToAudioPluginAdapter() = default;

ZuAudioEffectPluginToAudioPluginAdapter::~ZuAudioEffectPluginToAudioPluginAdapter() {
    ZuGuardedVoid("ZuAudioEffectPluginToAudioPluginAdapter::~ZuAudioEffectPluginToAudioPluginAdapter", [&] {
        ClearAutomationAdapters();
        if (host_) {
            // The effect may still point at our processing lock: it goes with the host.
            ZuAudioEffectPluginHost* host = host_;
            host_ = nullptr;
            effect_ = nullptr;
            delete host;
        }
    });
}

// ---------------------------------------------------------------------------------------------
// Creation

void ZuAudioEffectPluginToAudioPluginAdapter::Initialize(const ZuString& productName, const ZuString& makerName,
                                                         ZuPluginCallFunction entry, int32_t editorWidth,
                                                         int32_t editorHeight) {
    created_ = false;
    ZuGuardedVoid("ZuAudioEffectPluginToAudioPluginAdapter::Initialize", [&] {
        ZuPluginSystem system;
        ZuAudioEffectPluginHost* host = nullptr;
        if (system.CreateAudioEffectPluginHost(entry, productName, &host) != ZuPluginSystem::Success)
            ZuRaiseFixed(0, "Error creating plugin.");
        host_ = host;
        effect_ = dynamic_cast<ZuAudioEffectPlugin*>(static_cast<ZuPlugin*>(host_->GetEffect().Query()));
        if (!effect_) ZuRaiseFixed(0, "Error creating plugin.");
        ZuPluginDescription* description = host_->GetDescription();

        SetMinimumEditorSize(editorWidth, editorHeight);
        SetProductName(productName);
        SetMakerName(makerName);

        SetChannelNames(description->inputBusCount, ZuPluginConfiguration::IsSurroundEnabled());
        if (description->HasFlag(ZuPluginDescription::FlagGainReduction)) gainReduction_ = true;
        usesTransport_ = description->HasFlag(ZuPluginDescription::FlagTimeInfo);
        dynamicParameters_ = description->HasFlag(ZuPluginDescription::FlagPointerLists);

        host_->SetHandler(ZuPlugin::HostReleaseTemporary, &OnReleaseTemporary);
        host_->SetHandler(ZuPlugin::HostRebuildParameters, &OnRebuildParameters);
        host_->SetHandler(ZuPlugin::HostRefreshParameters, &OnRefreshParameters);
        host_->SetHandler(ZuPlugin::HostBlockLengthChanged, &OnBlockLengthChanged);
        host_->GetTags().Set(kAdapterTag, ZuOwnedObject::NotOwned, static_cast<ZuEventTarget*>(this));
        if (description->midiProcessor) AddSubProcessor(description->midiProcessor, 0xFFFFFFFFu);

        CreateParameters();
        BuildInterpolationTable();
        LoadDefaultSettings();
        ReadMaximumBlockLength();
        created_ = true;
    });
}

void ZuAudioEffectPluginToAudioPluginAdapter::SetChannelNames(int32_t buses, bool surround) {
    ZuStringList& in = InputChannelNames();
    ZuStringList& out = OutputChannelNames();
    in.RemoveAll();
    out.RemoveAll();
    if (surround) {
        SetGroupWidth(kGroupStride);
        for (int32_t c = 0; c < kGroupStride; ++c) {
            in.Append(ZuString::ConcatText("In ", ZuString::FromInt(c)));
            out.Append(ZuString::ConcatText("Out ", ZuString::FromInt(c)));
        }
        if (buses == 2) {
            for (int32_t c = 0; c < kGroupStride; ++c) in.Append(ZuString::ConcatText("Sidechain ", ZuString::FromInt(c)));
        } else {
            for (int32_t b = 1; b < buses; ++b)
                for (int32_t c = 0; c < kGroupStride; ++c) {
                    ZuString name = ZuString::ConcatText("Sidechain ", ZuString::FromInt(b));
                    name += " ";
                    name += ZuString::FromInt(c);
                    in.Append(name);
                }
        }
        return;
    }
    in.Append("In L");
    in.Append("In R");
    out.Append("Out L");
    out.Append("Out R");
    if (buses == 2) {
        in.Append("Sidechain L");
        in.Append("Sidechain R");
    } else {
        for (int32_t b = 1; b < buses; ++b) {
            in.Append(ZuString::ConcatText("Sidechain L ", ZuString::FromInt(b)));
            in.Append(ZuString::ConcatText("Sidechain R ", ZuString::FromInt(b)));
        }
    }
}

void ZuAudioEffectPluginToAudioPluginAdapter::CreateParameters() {
    if (effect_) ZuCreateEffectParameterAdapters(*this, *effect_, indexMap_, &parameterPanel_, ZuString(), &meterBlock_);
}

void ZuAudioEffectPluginToAudioPluginAdapter::RebuildParameters() {
    ZuGuardedVoid("ZuAudioEffectPluginToAudioPluginAdapter::RebuildParameters", [&] {
        if (effect_) CreateParameters();
    });
}

void ZuAudioEffectPluginToAudioPluginAdapter::ReadMaximumBlockLength() {
    if (host_ && host_->GetDescription()) maxEffectBlock_ = host_->GetDescription()->maximumBlockLength;
}

ZuAudioEffectPluginToAudioPluginAdapter* ZuAudioEffectPluginToAudioPluginAdapter::FromHost(ZuPluginHost& host) {
    return dynamic_cast<ZuAudioEffectPluginToAudioPluginAdapter*>(host.GetTags().Find(kAdapterTag));
}

void ZuAudioEffectPluginToAudioPluginAdapter::OnReleaseTemporary(ZuPluginHost& host, intptr_t) {
    if (auto* a = FromHost(host)) a->DestroyTemporaryAutomationAdapters();
}

void ZuAudioEffectPluginToAudioPluginAdapter::OnRebuildParameters(ZuPluginHost& host, intptr_t) {
    auto* a = FromHost(host);
    if (a && a->dynamicParameters_) a->RebuildParameters();
}

void ZuAudioEffectPluginToAudioPluginAdapter::OnRefreshParameters(ZuPluginHost& host, intptr_t) {
    auto* a = FromHost(host);
    if (a && a->dynamicParameters_) a->SendAllParametersToHost();
}

void ZuAudioEffectPluginToAudioPluginAdapter::OnBlockLengthChanged(ZuPluginHost& host, intptr_t) {
    if (auto* a = FromHost(host)) a->ReadMaximumBlockLength();
}

// ---------------------------------------------------------------------------------------------
// Forwarding; without an effect each of these answers the plug-in part's neutral value.

void ZuAudioEffectPluginToAudioPluginAdapter::UpdateAllParameters() {
    ZuGuardedVoid("ZuAudioEffectPluginToAudioPluginAdapter::UpdateAllParameters", [&] {
        if (effect_) effect_->PrepareProcessing();
    });
}

int32_t ZuAudioEffectPluginToAudioPluginAdapter::GetEffectInputChannels() {
    return std::max(ZuAudioPlugin::GetEffectInputChannels(), 1);
}
int32_t ZuAudioEffectPluginToAudioPluginAdapter::GetEffectOutputChannels() {
    return std::max(ZuAudioPlugin::GetEffectOutputChannels(), 1);
}
int32_t ZuAudioEffectPluginToAudioPluginAdapter::GetHostInputChannels() {
    return std::max(ZuAudioPlugin::GetHostInputChannels(), 1);
}
int32_t ZuAudioEffectPluginToAudioPluginAdapter::GetHostOutputChannels() {
    return std::max(ZuAudioPlugin::GetHostOutputChannels(), 1);
}

int32_t ZuAudioEffectPluginToAudioPluginAdapter::GetInputGroupCount() {
    const int32_t groups = ZuAudioPlugin::GetInputGroupCount();
    if (!host_ || !host_->GetDescription()) return groups;
    return std::min(groups, host_->GetDescription()->inputBusLimit);
}

int32_t ZuAudioEffectPluginToAudioPluginAdapter::GetLatency() {
    return ZuGuarded<int32_t>("ZuAudioEffectPluginToAudioPluginAdapter::GetLatency", 0, [&] {
        return effect_ ? effect_->GetLatency() : 0;
    });
}

int32_t ZuAudioEffectPluginToAudioPluginAdapter::GetTailSize() {
    return ZuGuarded<int32_t>("ZuAudioEffectPluginToAudioPluginAdapter::GetTailSize", -1, [&] {
        return effect_ ? effect_->GetTail() : -1;
    });
}

void ZuAudioEffectPluginToAudioPluginAdapter::ProcessUpdate() {
    ZuGuardedVoid("ZuAudioEffectPluginToAudioPluginAdapter::ProcessUpdate", [&] {
        if (effect_ && IsEditorOpen()) effect_->ProcessUpdate();
    });
}

// ---------------------------------------------------------------------------------------------
// Initialisation

void ZuAudioEffectPluginToAudioPluginAdapter::InitProcessing() {
    ZuGuardedVoid("ZuAudioEffectPluginToAudioPluginAdapter::InitProcessing", [&] {
        Suspend();
        struct Resumer {
            ZuAudioEffectPluginToAudioPluginAdapter* self;
            ~Resumer() { self->Resume(); }
        } resumer{this};
        {
            ZuScopedLock editor(GetEditorLock());
            ZuScopedLock processing(GetProcessingLock());
            ZuGuardedVoid("ZuAudioEffectPluginToAudioPluginAdapter::InitProcessing_LockedPart",
                          [&] { InitProcessing_LockedPart(); });
        }
        AfterInitProcessing();
    });
}

void ZuAudioEffectPluginToAudioPluginAdapter::InitProcessing_LockedPart() {
    InitProcessingLocked();
    heldNotes_ = 0;
    if (!effect_) return;
    effect_->SetProcessing(GetEffectOutputChannels(), sampleRate);
    effect_->PrepareProcessing();
    effect_->CommitValues();
}

// ---------------------------------------------------------------------------------------------
// The block road

void ZuAudioEffectPluginToAudioPluginAdapter::BeforeProcessing(float**, float**, int32_t, bool) {
    modulationActive_ = ScanModulations();
    SetMaxSubBlock(std::min(maxEffectBlock_, modulationActive_ ? maxLFOBlockSize_ : 2147483647));
    SetInterpolationBlockLimit(maxLFOBlockSize_);
}

void ZuAudioEffectPluginToAudioPluginAdapter::PrepareForProcessingOnce(float**, float**, int32_t) {}

void ZuAudioEffectPluginToAudioPluginAdapter::PrepareForProcessing(int32_t) {
    if (!usesTransport_) return;
    ZuAudioPluginTimeInfo info;
    GetTimeInfo(info);
    timeRecord_.tempo = info.tempo;
    timeRecord_.position = info.position;
    timeRecord_.barStart = info.barStart;
    timeRecord_.numerator = info.numerator;
    timeRecord_.denominator = info.denominator;
}

void ZuAudioEffectPluginToAudioPluginAdapter::Process(float** inputs, float** outputs, int32_t count) {
    if (!effect_) {
        // No effect: the block is silence rather than whatever the buffers held.
        if (outputs && count > 0)
            for (int32_t s = 0; s < kSlots; ++s)
                if (outputs[s]) std::memset(outputs[s], 0, sizeof(float) * static_cast<size_t>(count));
        return;
    }
    ZuGuardedVoid("ZuAudioEffectPluginToAudioPluginAdapter::PrepareForProcessing",
                  [&] { PrepareForProcessing(count); });
    ZuGuardedVoid("ZuAudioEffectPluginToAudioPluginAdapter::Process", [&] {
        effect_->PrepareIfPending();
        effect_->Process(&timeRecord_, inputs, outputs, count);
        AfterProcess(outputs, count);
    });
}
