/*
 * Runs an effect as a plug-in: it creates the effect through a plug-in system, publishes records
 * as automation parameters, hands audio blocks to the effect and turns MIDI into parameter changes
 * and preset steps. Initialize builds all this, and InitProcessing then gives the effect its
 * channels, rate and block length. Work that does not belong on the audio thread leaves it through
 * atomic slots: preset steps go to a worker thread, learned MIDI items to the GUI thread. State
 * loads take the editor lock before the processing lock. Without an effect, Process writes
 * silence.
 */
#include "plugin/adapter/ZuAudioEffectPluginToAudioPluginAdapter.h"

#include "core/ZuException.h"
#include "core/ZuOwnedObject.h"
#include "core/ZuScopedLock.h"
#include "core/ZuStringFormatter.h"
#include "core/ZuThread.h"
#include "core/system/ZuFileSystem.h"
#include "core/system/ZuClipboard.h"
#include "core/system/ZuPath.h"
#include "io/xml/ZuXMLItem.h"
#include "module/config/ZuConfiguration.h"
#include "plugin/adapter/ZuPluginSystem.h"
#include "platform/ZuPlatformSync.h"
#include "vecprim/ZuFloatVector.h"

#include <algorithm>
#include <cstring>

namespace {

// Initialize and FromHost must use the same tag, or the host's handlers find no adapter.
constexpr uint32_t kAdapterTag = 0;

} // namespace

// Preset steps are asked for on the audio thread (MIDI, the trigger records) but read a file and
// load a whole state: this thread does them.
class ZuAudioEffectPluginToAudioPluginAdapter::PresetStepThread : public ZuThread {
public:
    explicit PresetStepThread(ZuAudioEffectPluginToAudioPluginAdapter& owner) : owner_(owner) {}
    ~PresetStepThread() override { Quit(); }
    // Runs from StopPresetSteps and again from the destructor. The stop request comes before the
    // wake so that the woken loop sees it, and the thread is waited for because it works on
    // owner_.
    void Quit() {
        RequestStop();
        ZuPlatform::WakeWord(owner_.presetWake_);
        Wait(-1);
    }

protected:
    int32_t Thread() override {
        while (!IsStopping()) {
            // The wake word is read before the work. A request that arrives during the work
            // changes it, so the wait below no longer matches seen and returns at once; read after
            // the work, that request would be slept over.
            const int32_t seen = owner_.presetWake_.load(std::memory_order_acquire);
            // Taken before the steps run, so presetStepsTaken_ later reports only requests whose
            // steps this pass could find. WaitForPresetSteps relies on that.
            const int32_t requests = owner_.presetRequests_.load(std::memory_order_acquire);
            owner_.RunPendingPresetStep();
            ZuGuardedVoid("ZuAudioEffectPluginToAudioPluginAdapter::RunWorkerTasks", [&] { owner_.RunWorkerTasks(); });
            owner_.presetStepsTaken_.store(requests, std::memory_order_release);
            // The time limit brings the loop round without a wake too, so IsStopping and
            // RunWorkerTasks get another look.
            ZuPlatform::WaitOnWord(owner_.presetWake_, seen, 1000);
        }
        return 0;
    }

private:
    ZuAudioEffectPluginToAudioPluginAdapter& owner_;
};

ZuAudioEffectPluginToAudioPluginAdapter::ZuAudioEffectPluginToAudioPluginAdapter() : features_(ZuProductFeatures()) {
    // Every road that writes this plug-in's records (host automation, texts, MIDI controllers,
    // multi-parameters, loads, presets, randomisation, the effect) stores through the relaxed
    // accessors or notes its change.
    UseChangeSignal(true);
    // Prefixes count from 1: slot 0 is named "Controller 1 ". The back pointer is needed before a
    // mapping can be resolved against this plug-in's parameters.
    for (int32_t k = 0; k < kControllerCount; ++k) {
        controllers_[k].SetPrefix(ZuFormat(ZuString("Controller {0} "), k + 1));
        controllers_[k].plugin = this;
        noteControllers_[k].SetPrefix(ZuFormat(ZuString("Note controller {0} "), k + 1));
        noteControllers_[k].plugin = this;
    }
    // Only an edition with multi-parameters links their code, through its factory.
    if (features_.multiParameters && features_.createMultiParameters) {
        multiParameterSet_ = features_.createMultiParameters(*this);
        // This is only a view into the set, which owns the array; the destructor clears it before
        // the set is deleted.
        multiParameters_ = multiParameterSet_->Array();
    }
    // These two records hold no setting. PrepareForProcessingOnce watches them and asks for a
    // preset step when their value rises through two thirds.
    triggerRecords_[0].InitFloat("Preset trigger - previous", ZuString(), ZuString(), 0, 1, 0, ZuString(), nullptr);
    triggerRecords_[1].InitFloat("Preset trigger - next", ZuString(), ZuString(), 0, 1, 0, ZuString(), nullptr);
    editorRefreshEvent_.Connect(this, &ZuAudioEffectPluginToAudioPluginAdapter::OnEditorRefresh);
    // The controller mappings and MIDI learn take MIDI input, whatever the effect does with it.
    SetMIDIFlags(true, false);
}

ZuAudioEffectPluginToAudioPluginAdapter::~ZuAudioEffectPluginToAudioPluginAdapter() {
    ZuGuardedVoid("ZuAudioEffectPluginToAudioPluginAdapter::~ZuAudioEffectPluginToAudioPluginAdapter", [&] {
        // The worker stops first, because it loads state into this object. The automation adapters
        // go before the host, since they refer to records that the effect owns and the effect goes
        // with the host.
        StopPresetSteps();
        // With or without an effect: the editor's object and panels point back at this one.
        DestroyEditor();
        ClearAutomationAdapters();
        if (host_) {
            // The effect may still point at our processing lock: it goes with the host.
            ZuAudioEffectPluginHost* host = host_;
            // Both members are cleared before the delete, so a call that comes back here while the
            // effect is being destroyed finds no effect.
            host_ = nullptr;
            effect_ = nullptr;
            delete host;
        }
    });
    multiParameters_ = nullptr;
    // Outside the guard, so the set is freed even when a step of the teardown above throws.
    delete multiParameterSet_;
}

// ---------------------------------------------------------------------------------------------
// Creation

void ZuAudioEffectPluginToAudioPluginAdapter::Initialize(const ZuString& productName, const ZuString& makerName,
                                                         ZuPluginCallFunction entry, int32_t editorWidth,
                                                         int32_t editorHeight) {
    // Set to true only by the last step below. An exception is kept by the guard, so this flag
    // stays false after a failure anywhere in between.
    created_ = false;
    ZuGuardedVoid("ZuAudioEffectPluginToAudioPluginAdapter::Initialize", [&] {
        ZuPluginSystem system;
        ZuAudioEffectPluginHost* host = nullptr;
        if (system.CreateAudioEffectPluginHost(entry, productName, &host) != ZuPluginSystem::Success)
            ZuRaiseFixed(0, "Error creating plugin.");
        host_ = host;
        // Query hands back a void*, which must first become the ZuPlugin* it stands for;
        // dynamic_cast then rejects a plug-in that is not an audio effect.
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
        // Handlers receive only the host, so this tag is how FromHost gets back to the adapter. It
        // is not owned, because the adapter itself deletes the host.
        host_->GetTags().Set(kAdapterTag, ZuOwnedObject::NotOwned, static_cast<ZuEventTarget*>(this));
        if (description->midiProcessor) AddSubProcessor(description->midiProcessor, 0xFFFFFFFFu);

        // The effect's parameters come first, then the multi-parameters, then this object's own
        // records. Default settings and active presets load afterwards, when the parameters they
        // name exist.
        CreateParameters();
        presetManager_.target = this;
        // An edition that shares another product's preset file names it before creation.
        if (presetManager_.prefix.IsEmpty()) presetManager_.prefix = productName;
        ZuLoadHostPresetList(presetManager_.GetPresetsFilePath(), GetHostPresetDocument(), GetHostPresetList());
        if (multiParameterSet_) multiParameterSet_->CreateParameters();
        RegisterOwnParameters();
        BuildInterpolationTable();
        editorMode_ = ReadEditorMode();
        // When LoadDefaultSettings answers true, the active presets are still listed, but the
        // first one is not applied over the defaults.
        const bool defaults = LoadDefaultSettings();
        // Without active presets "presets.active" is never read.
        if (features_.activePresets) LoadActivePresetList(!defaults);
        ReadMaximumBlockLength();
        // The worker starts last, once the preset manager and parameters it uses are ready. A
        // repeated Initialize keeps the thread that is already running.
        if (!presetThread_) {
            presetThread_ = new PresetStepThread(*this);
            presetThread_->SetName("zupresetsteps");
            presetThread_->Start();
        }
        created_ = true;
    });
}

// Bus 0 is the main input and the others are side chains. Stereo with three buses gives In L, In
// R, Sidechain L 1, Sidechain R 1, Sidechain L 2 and Sidechain R 2; outputs are named for one bus
// only.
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
        // A single side chain carries no bus number, so "Sidechain 0" means channel 0. With more
        // buses the bus comes first: "Sidechain 2 0" is channel 0 of bus 2.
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

// Read at creation and again whenever the effect reports a change, because ReserveBlockLength and
// BeforeProcessing both cap their lengths with this copy.
void ZuAudioEffectPluginToAudioPluginAdapter::ReadMaximumBlockLength() {
    if (host_ && host_->GetDescription()) maxEffectBlock_ = host_->GetDescription()->maximumBlockLength;
}

// The tag holds the ZuEventTarget base, so the cast has to start from there. The handlers test the
// result for null before they use it.
ZuAudioEffectPluginToAudioPluginAdapter* ZuAudioEffectPluginToAudioPluginAdapter::FromHost(ZuPluginHost& host) {
    return dynamic_cast<ZuAudioEffectPluginToAudioPluginAdapter*>(host.GetTags().Find(kAdapterTag));
}

void ZuAudioEffectPluginToAudioPluginAdapter::OnReleaseTemporary(ZuPluginHost& host, intptr_t) {
    if (auto* a = FromHost(host)) a->DestroyTemporaryAutomationAdapters();
}

void ZuAudioEffectPluginToAudioPluginAdapter::OnRebuildParameters(ZuPluginHost& host, intptr_t) {
    auto* a = FromHost(host);
    if (a && a->dynamicParameters_) {
        // After the parameter list is rebuilt, multi-parameter targets and controller mappings may
        // point at old positions, so both are matched again, in this order after the rebuild.
        a->RebuildParameters();
        if (a->multiParameterSet_) a->multiParameterSet_->ValidateTargets();
        a->ResolveControllers();
    }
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
    // This and the three methods below turn a base answer of 0 into 1, so callers that size
    // buffers or meters by the count get at least one channel.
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
    // The effect's own limit wins over the base count: two groups with an inputBusLimit of 1 give
    // 1.
    return std::min(groups, host_->GetDescription()->inputBusLimit);
}

int32_t ZuAudioEffectPluginToAudioPluginAdapter::GetLatency() {
    return ZuGuarded<int32_t>("ZuAudioEffectPluginToAudioPluginAdapter::GetLatency", 0, [&] {
        return effect_ ? effect_->GetLatency() : 0;
    });
}

int32_t ZuAudioEffectPluginToAudioPluginAdapter::GetTailSamples() {
    // -1 stands both for a missing effect and for an exception, unlike GetLatency, which answers 0
    // in those cases.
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
        // Processing is suspended before the locks are requested, and Resumer ends the suspension
        // on every way out, exceptions included.
        SuspendAndSettle();
        struct Resumer {
            ZuAudioEffectPluginToAudioPluginAdapter* self;
            ~Resumer() { self->Resume(); }
        } resumer{this};
        {
            // The editor lock is taken before the processing lock. A path that nested them the
            // other way round could deadlock with this one.
            ZuScopedLock editor(GetEditorLock());
            ZuScopedLock processing(GetProcessingLock());
            // This part has a guard of its own, so a failure in it still lets the meters be set up
            // and AfterInitProcessing run.
            ZuGuardedVoid("ZuAudioEffectPluginToAudioPluginAdapter::InitProcessing_LockedPart",
                          [&] { InitProcessing_LockedPart(); });
            InitProcessingMeterChannels();
        }
        // Runs after both locks are released, but while processing is still suspended.
        AfterInitProcessing();
        // The meters and the effect's channel meters are refreshed on the GUI thread.
        if (IsEditorOpen())
            editorRefreshEvent_.Post(&ZuEventProcessor::Global(), static_cast<ZuObject*>(static_cast<ZuEventTarget*>(this)));
    });
}

void ZuAudioEffectPluginToAudioPluginAdapter::InitProcessing_LockedPart() {
    InitProcessingLocked();
    // Notes held before the restart no longer count, so a pitch bend moves nothing until a new
    // note arrives.
    heldNotes_ = 0;
    if (multiParameters_)
        for (int32_t n = 0; n < kMultiParameterCount; ++n) multiParameters_[n].sampleRate = sampleRate;
    if (!effect_) return;
    // The effect learns its channels, rate and block length before PrepareProcessing. The history
    // is snapped last, when the prepared values exist.
    effect_->SetProcessing(GetEffectOutputChannels(), sampleRate);
    ReserveBlockLength(GetMaximumProcessingBlockLength());
    effect_->PrepareProcessing();
    effect_->SnapParameterHistory();
}

// Lengths of 0 or less are ignored. A host block of 4096 with an effect maximum of 1024 reserves
// 1024.
void ZuAudioEffectPluginToAudioPluginAdapter::ReserveBlockLength(int32_t frames) {
    // The sub-blocks never exceed the effect's own maximum.
    if (effect_ && frames > 0) effect_->SetMaximumBlockLength(std::min(frames, maxEffectBlock_));
}

// ---------------------------------------------------------------------------------------------
// The block road

void ZuAudioEffectPluginToAudioPluginAdapter::InitProcessingMeterChannels() {
    meterGroup_.SetChannelCount(GetEffectOutputChannels());
    meterGroup_.SetSampleRate(GetHostSampleRate(), false);
    meterGroup_.RefreshAll();
}

void ZuAudioEffectPluginToAudioPluginAdapter::OnEditorRefresh(ZuOnNotifyParams*) {
    ZuGuardedVoid("ZuAudioEffectPluginToAudioPluginAdapter::InitProcessingGUI", [&] { InitProcessingGUI(); });
}

void ZuAudioEffectPluginToAudioPluginAdapter::InitProcessingGUI() {
    if (effect_) effect_->UpdateChannelMeters();
    if (features_.activePresets) InitProcessingActivePresets();
}

// In spite of its name this resets the meters, updates which bars show and lays their panel out
// again. It does nothing while no meter is shown.
void ZuAudioEffectPluginToAudioPluginAdapter::InitProcessingActivePresets() {
    ZuGuardedVoid("ZuAudioEffectPluginToAudioPluginAdapter::InitProcessingActivePresets", [&] {
        if (!meterGroup_.IsShown()) return;
        meterGroup_.ResetAll();
        meterGroup_.UpdateBarVisibility();
        meterGroup_.panel->Relayout();
    });
}

void ZuAudioEffectPluginToAudioPluginAdapter::BeforeProcessing(float** inputs, float**, int32_t count, bool) {
    // The input level is measured before the effect runs, because input and output may share their
    // buffers.
    if (meterGroup_.IsShown() && inputs && count > 0) {
        if (ZuAudioMeter* in = meterGroup_.meters[ZuMeterGroup::Input]) {
            const int32_t channels = std::min(GetEffectInputChannels(), kSlots);
            for (int32_t c = 0; c < channels; ++c) {
                // A negative position means the channel has no bar in the meter.
                const int32_t at = meterGroup_.PositionOf(c);
                if (at >= 0 && inputs[c]) in->FeedLevel(at, VectorMaxAbs(inputs[c], count), count);
            }
        }
    }
    // Without multi-parameters nothing modulates: the sub-blocks are as long as the effect
    // takes them.
    modulationActive_ = multiParameterSet_ && ScanModulations();
    // With an effect maximum of 1024 and an LFO block of 64, active modulation gives sub-blocks of
    // at most 64 frames. Without modulation the huge constant drops out of the minimum and 1024
    // remains.
    SetMaxSubBlock(std::min(maxEffectBlock_, modulationActive_ ? maxLFOBlockSize_ : 2147483647));
    SetInterpolationBlockLimit(maxLFOBlockSize_);
}


bool ZuAudioEffectPluginToAudioPluginAdapter::ScanModulations() {
    return multiParameterSet_ && multiParameterSet_->ScanModulations();
}

// Runs before each Process call on the effect. Transport data is fetched only when the effect's
// description asks for it; otherwise timeRecord_ keeps what it held.
void ZuAudioEffectPluginToAudioPluginAdapter::PrepareForProcessing(int32_t count) {
    if (multiParameterSet_) multiParameterSet_->PrepareBlock(count);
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
    // Guarded separately from the processing below, so a failure in modulation or transport does
    // not cost the block its audio.
    ZuGuardedVoid("ZuAudioEffectPluginToAudioPluginAdapter::PrepareForProcessing",
                  [&] { PrepareForProcessing(count); });
    ZuGuardedVoid("ZuAudioEffectPluginToAudioPluginAdapter::Process", [&] {
        // Pending changes are prepared first, so this block is already computed with them.
        effect_->PrepareIfPending();
        effect_->Process(&timeRecord_, inputs, outputs, count);
        AfterProcess(outputs, count);
    });
}

void ZuAudioEffectPluginToAudioPluginAdapter::CreateEditorContents() {
    if (EditorSupport* s = GetEditorSupport()) s->CreateAdapterEditor(*this);
}

void ZuAudioEffectPluginToAudioPluginAdapter::ClearEditorContents() {
    // The editor object forgets its controls (they die with the editor's tree) and its
    // multi-parameter windows, on the GUI thread without the processing lock.
    if (EditorSupport* s = GetEditorSupport()) s->ClearAdapterEditor(*this);
    // BeforeProcessing and AfterProcessing read meterGroup_ during a block, so it is replaced
    // under the processing lock.
    ZuScopedLock processing(GetProcessingLock());
    meterGroup_ = ZuMeterGroup();
    parameterPanel_ = nullptr;
}

void ZuAudioEffectPluginToAudioPluginAdapter::UpdateEditor() {
    if (GetEditor())
        if (EditorSupport* s = GetEditorSupport()) s->InvalidateEditor(*this);
}

void ZuAudioEffectPluginToAudioPluginAdapter::SetUpdateOnTimer(bool on) {
    ZuAudioPlugin::SetUpdateOnTimer(on);
    if (on) return;
    // The editor closes: so do the editor object's own windows.
    if (EditorSupport* s = GetEditorSupport()) s->ReleaseEditorWindows(*this);
}

void ZuAudioEffectPluginToAudioPluginAdapter::AfterProcessing(float**, float** outputs, int32_t count, bool) {
    // Comes before the early return, because PrepareBlock and EndBlock belong together even when
    // no meter is shown.
    if (multiParameterSet_) multiParameterSet_->EndBlock();
    if (!meterGroup_.IsShown()) return;
    ZuAudioMeter* out = meterGroup_.meters[ZuMeterGroup::Output];
    ZuAudioMeter* reduction = meterGroup_.meters[ZuMeterGroup::GainReduction];
    ZuAudioMeter* fourth = meterGroup_.meters[ZuMeterGroup::Fourth];
    const int32_t channels = std::min(GetEffectInputChannels(), kSlots);
    for (int32_t c = 0; c < channels && outputs; ++c) {
        const int32_t at = meterGroup_.PositionOf(c);
        if (at < 0) continue;
        if (outputs[c] && count > 0) {
            if (out) out->FeedBlock(at, outputs[c], count);
            if (fourth) fourth->FeedBlock(at, outputs[c], count);
        }
        // The levels come from meterBlock_, which was handed over when the effect's parameter
        // adapters were created. Only the first eight channels are shown.
        if (gainReduction_ && reduction && c < 8) reduction->FeedLevel(at, meterBlock_.channels[c], count);
    }
    if (meterGroup_.IsShown()) meterGroup_.RefreshAll();
    // Cleared after the meters have taken the levels, so the next block starts afresh.
    meterBlock_.Reset();
}

// ---------------------------------------------------------------------------------------------
// MIDI mappings

void ZuAudioEffectPluginToAudioPluginAdapter::ApplyControllers(int32_t channel, int32_t number, double v) {
    if (!ZuRelaxedLoad(controllersEnabled_)) return;
    for (ZuController& c : controllers_)
        if (c.Accepts(channel, number)) SetParameter(c.index, c.MapValue(v), false);
}

// Two thresholds keep a jittering controller from stepping repeatedly. Going from 0.5 to 0.7 asks
// for the next preset, falling back to 0.5 asks for nothing, and going on to 0.2 asks for the
// previous one. A trigger channel of 0 accepts every channel.
void ZuAudioEffectPluginToAudioPluginAdapter::ApplyPresetTrigger(int32_t channel, int32_t number, double v) {
    const PresetTrigger& t = presetTrigger_;
    if (!t.enabled || (t.channel != 0 && t.channel != channel) || t.controller != number) return;
    const double last = lastTriggerValue_;
    if (last >= 1.0 / 3.0 && v < 1.0 / 3.0) RequestPresetStep(-1);
    else if (last < 2.0 / 3.0 && v >= 2.0 / 3.0) RequestPresetStep(1);
    // Updated only by messages that passed the filter above, so other controllers cannot fake a
    // crossing.
    lastTriggerValue_ = v;
}

bool ZuAudioEffectPluginToAudioPluginAdapter::ProcessMIDIController(int32_t o, double t, int32_t channel,
                                                                     int32_t controller, double value) {
    // The base's answer is returned unchanged: a mapping that used the controller does not alter
    // what the caller is told.
    const bool handled = ZuAudioPlugin::ProcessMIDIController(o, t, channel, controller, value);
    ZuGuardedVoid("ZuAudioEffectPluginToAudioPluginAdapter::ProcessMIDIController", [&] {
        ApplyControllers(channel + 1, controller, value);
        ApplyPresetTrigger(channel + 1, controller, value);
        PostLearnEvent(midiControllerEvent_, channel + 1, controller);
    });
    return handled;
}

void ZuAudioEffectPluginToAudioPluginAdapter::ProcessAftertouch(int32_t o, double t, int32_t channel, int32_t note,
                                                                double value) {
    ZuAudioPlugin::ProcessAftertouch(o, t, channel, note, value);
    ZuGuardedVoid("ZuAudioEffectPluginToAudioPluginAdapter::ProcessAftertouch", [&] {
        ApplyControllers(channel + 1, ZuControllerAftertouch, value);
        ApplyPresetTrigger(channel + 1, ZuControllerAftertouch, value);
        PostLearnEvent(midiControllerEvent_, channel + 1, ZuControllerAftertouch);
    });
}

void ZuAudioEffectPluginToAudioPluginAdapter::ProcessPitchBend(int32_t o, double t, int32_t channel, double value) {
    ZuAudioPlugin::ProcessPitchBend(o, t, channel, value);
    ZuGuardedVoid("ZuAudioEffectPluginToAudioPluginAdapter::ProcessPitchBend", [&] {
        const int32_t c = channel + 1;
        // Mappings work on 0 to 1 while the bend runs from -1 to 1, so the centre position 0
        // becomes 0.5.
        const double v = (value + 1.0) * 0.5;
        ApplyControllers(c, ZuControllerPitchBend, v);
        ApplyPresetTrigger(c, ZuControllerPitchBend, v);
        PostLearnEvent(midiControllerEvent_, c, ZuControllerPitchBend);
        // A bend moves note-driven parameters only while a note is held, and it is taken relative
        // to lastNote_, which ApplyNoteControllers keeps.
        if (!ZuRelaxedLoad(noteControllersEnabled_) || heldNotes_ <= 0) return;
        for (ZuNoteController& n : noteControllers_)
            if (n.Accepts(c) && n.FollowsPitch()) SetParameter(n.index, n.PitchValue(lastNote_, value), false);
    });
}

void ZuAudioEffectPluginToAudioPluginAdapter::ProcessNote(int32_t o, double t, int32_t channel, int32_t note,
                                                          double velocity, bool on) {
    ZuAudioPlugin::ProcessNote(o, t, channel, note, velocity, on);
    ZuGuardedVoid("ZuAudioEffectPluginToAudioPluginAdapter::ProcessNote", [&] {
        const int32_t c = channel + 1;
        // A release counts as velocity 0. Mappings to ZuControllerVelocity therefore fall back
        // when the key is let go, while ZuControllerVelocityOn ignores releases and keeps the last
        // value.
        const double v = on ? velocity : 0.0;
        if (ZuRelaxedLoad(controllersEnabled_))
            for (ZuController& m : controllers_)
                if (m.Accepts(c, ZuControllerVelocity) || (on && m.Accepts(c, ZuControllerVelocityOn)))
                    SetParameter(m.index, m.MapValue(v), false);
        const PresetTrigger& tr = presetTrigger_;
        // Notes need no threshold: each matching event asks for one step forward, and notes cannot
        // step backward.
        if (tr.enabled && (tr.channel == 0 || tr.channel == c) &&
            (tr.controller == ZuControllerVelocity || (on && tr.controller == ZuControllerVelocityOn)))
            RequestPresetStep(1);
        PostLearnEvent(midiControllerEvent_, c, ZuControllerVelocityOn);
        if (ZuRelaxedLoad(noteControllersEnabled_)) ApplyNoteControllers(c, note, on);
        PostLearnEvent(noteEvent_, c, note);
    });
}

void ZuAudioEffectPluginToAudioPluginAdapter::ApplyNoteControllers(int32_t c, int32_t note, bool on) {
    heldNotes_ += on ? 1 : -1;
    for (ZuNoteController& n : noteControllers_) {
        if (!n.Accepts(c)) continue;
        const bool octaves = n.mode == ZuNoteOnOffAllOctaves || n.mode == ZuNoteSwitchAllOctaves;
        // In the all-octaves modes only the pitch class counts, so a mapping to note 60 also
        // answers to 48 and 72.
        const bool same = octaves ? note % 12 == n.note % 12 : note == n.note;
        switch (n.mode) {
        case ZuNoteLinear:
        case ZuNoteLogarithmic:
            // Releases are ignored, so the parameter stays where the last note put it. The break
            // leaves the switch only, and the remaining mappings still run.
            if (!on) break;
            SetParameter(n.index, n.PitchValue(note, GetLastPitchBend()), false);
            lastNote_ = static_cast<uint8_t>(note);
            break;
        case ZuNoteOnOff:
        case ZuNoteOnOffAllOctaves:
            // Follows the key: maxValue while it is down, value once it is released.
            if (same) SetParameter(n.index, on ? ZuMappingValue(n.maxValue) : ZuMappingValue(n.value), false);
            break;
        case ZuNoteSwitch:
        case ZuNoteSwitchAllOctaves:
            // Toggles on each press and ignores the release. The parameter's current value decides
            // the direction, so a change made elsewhere is respected: 0.2 goes to maxValue, 0.8
            // goes to value.
            if (on && same)
                SetParameter(n.index, GetParameter(n.index) < 0.5 ? ZuMappingValue(n.maxValue) : ZuMappingValue(n.value),
                             false);
            break;
        default: break;
        }
    }
}

void ZuAudioEffectPluginToAudioPluginAdapter::PostLearnEvent(ZuEvent<ZuMIDILearnParams, ZuHandlerNoAdditionals>& event,
                                                             int32_t channel, int32_t number) {
    // Only the controller editor listens, and only while the window system exists. This runs on
    // the audio thread: a post would take the module-wide lock and allocate, so only the latest
    // item is left for the GUI thread.
    if (!AutomationUpdateRequestThread::GuiExists() || event.HandlerCount() == 0) return;
    const int64_t note = &event == &noteEvent_ ? int64_t{1} << 62 : 0;
    // The atomic increment gives each writer its own slot without a lock. When the reader falls
    // behind by kLearnSlots items, newer ones overwrite older ones.
    const uint32_t slot = learnWrite_.fetch_add(1, std::memory_order_acq_rel) % kLearnSlots;
    // Bit 62 marks a note, the channel starts at bit 32 and the number fills the low 32 bits. One
    // is added because 0 marks an empty slot: channel 1 with controller 7 is stored as
    // 0x100000008.
    learnItems_[slot].store((note | static_cast<int64_t>(channel) << 32 | static_cast<uint32_t>(number)) + 1,
                            std::memory_order_release);
    AutomationUpdateRequestThread::RaiseForce();
}

void ZuAudioEffectPluginToAudioPluginAdapter::DeliverLearnEvents() {
    for (uint32_t n = 0; n < kLearnSlots; ++n) {
        // The exchange takes the item and frees its slot in one step, so it is delivered once. An
        // empty slot ends the pass without moving learnRead_, and the next pass resumes there.
        const int64_t taken = learnItems_[learnRead_ % kLearnSlots].exchange(0, std::memory_order_acq_rel);
        if (taken == 0) break;
        ++learnRead_;
        const int64_t item = taken - 1;
        const bool note = (item >> 62) & 1;
        // After the shift the note mark sits at bit 30, just above the mask, so it does not leak
        // into the channel.
        const ZuMIDILearnItem learned{static_cast<int32_t>((item >> 32) & 0x3FFFFFFF),
                                      static_cast<int32_t>(static_cast<uint32_t>(item))};
        (note ? noteEvent_ : midiControllerEvent_)
            .Post(&ZuEventProcessor::Global(), static_cast<ZuObject*>(static_cast<ZuEventTarget*>(this)), learned);
    }
}

// Mappings set parameters by index, so this has to run again whenever the parameter list may have
// changed.
void ZuAudioEffectPluginToAudioPluginAdapter::ResolveControllers() {
    for (ZuController& c : controllers_) c.ResolveParameter();
    for (ZuNoteController& n : noteControllers_) n.ResolveParameter();
}

// One routine both saves and loads, with context.storing giving the direction. When loading
// settings that lack one of these items, an empty one is added and read.
void ZuAudioEffectPluginToAudioPluginAdapter::StoreControllers(const ZuStoreContext& context) {
    ZuGuardedVoid("ZuAudioEffectPluginToAudioPluginAdapter::StoreControllers", [&] {
        ZuStorageContext{context.storing, context.item->GetOrAddSubItem("Controllers")}.StoreRecordArray(
            controllers_, "Controller", 0);
        ZuStorageContext{context.storing, context.item->GetOrAddSubItem("NoteControllers")}.StoreRecordArray(
            noteControllers_, "NoteController", 0);
    });
}

// ---------------------------------------------------------------------------------------------
// Preset steps

void ZuAudioEffectPluginToAudioPluginAdapter::RequestPresetStep(int32_t step) {
    // 0 marks an empty slot, so it cannot be queued as a step.
    if (step == 0) return;
    // The order matters: the step is stored before the request count and the wake word change, so
    // a worker that sees the new word also finds the step. No lock is taken, which lets the audio
    // thread call this.
    const uint32_t slot = presetStepWrite_.fetch_add(1, std::memory_order_acq_rel);
    presetSteps_[slot % kPresetStepSlots].store(step, std::memory_order_release);
    presetRequests_.fetch_add(1, std::memory_order_acq_rel);
    presetWake_.fetch_add(1, std::memory_order_release);
    ZuPlatform::WakeWord(presetWake_);
}

void ZuAudioEffectPluginToAudioPluginAdapter::WakePresetWorker() noexcept {
    // The word must change before the wake. A worker that is just about to wait compares it with
    // the value it saw earlier and would otherwise go to sleep in spite of this call.
    presetWake_.fetch_add(1, std::memory_order_release);
    ZuPlatform::WakeWord(presetWake_);
}

// Waits for the requests made up to now: with 7 asked and 5 taken the difference is -2 and the
// loop goes on. A negative timeout means no limit. The result is false on a timeout, and also when
// a step is still pending at the end.
bool ZuAudioEffectPluginToAudioPluginAdapter::WaitForPresetSteps(int32_t timeout) {
    const int32_t asked = presetRequests_.load(std::memory_order_acquire);
    const int64_t end = ZuPlatform::MonotonicMilliseconds() + timeout;
    while (presetThread_ && presetStepsTaken_.load(std::memory_order_acquire) - asked < 0) {
        if (timeout >= 0 && ZuPlatform::MonotonicMilliseconds() >= end) return false;
        ZuPlatform::SleepMilliseconds(1);
    }
    return GetPendingPresetStep() == 0;
}

// Can be called again safely, since the pointer is null after the first time. The thread has ended
// before the pointer is cleared and the object deleted.
void ZuAudioEffectPluginToAudioPluginAdapter::StopPresetSteps() {
    PresetStepThread* thread = presetThread_;
    if (!thread) return;
    thread->Quit();
    presetThread_ = nullptr;
    delete thread;
}

void ZuAudioEffectPluginToAudioPluginAdapter::RunPendingPresetStep() {
    if (GetPendingPresetStep() == 0) return;
    // The editor lock comes first, as for every state load; the steps stay kept while another
    // thread holds it.
    ZuScopedLock editor(GetEditorLock());
    for (;;) {
        const uint32_t read = presetStepRead_.load(std::memory_order_acquire);
        // Taking the step also empties its slot for reuse. A slot that a writer has reserved but
        // not filled yet reads as 0 and ends the loop; that writer's wake brings the worker back
        // for it.
        const int32_t step = presetSteps_[read % kPresetStepSlots].exchange(0, std::memory_order_acq_rel);
        if (step == 0) break;
        presetStepRead_.store(read + 1, std::memory_order_release);
        // Guarded one by one, so a preset that fails to load does not drop the steps behind it.
        ZuGuardedVoid("ZuAudioEffectPluginToAudioPluginAdapter::OnPreviousNextPreset", [&] { OnPreviousNextPreset(step); });
    }
}

void ZuAudioEffectPluginToAudioPluginAdapter::OnPreviousNextPreset(int32_t step) {
    presetManager_.SelectAdjacentPreset(nullptr, step);
}

bool ZuAudioEffectPluginToAudioPluginAdapter::LoadPreset(ZuXMLItem* element, void*) {
    if (!element) return false;
    Store(ZuStoreContext{false, element});
    // A load can change any value, so the host is sent all of them, not just a single parameter.
    SendAllParametersToHost();
    return true;
}

bool ZuAudioEffectPluginToAudioPluginAdapter::SavePreset(ZuXMLItem* element, int32_t rows, ZuControl* window,
                                                         bool replace) {
    // When no name is settled, the element is left without settings and false is returned.
    if (!element || !ZuPresetManagerBase::AskNewPresetName(element, rows, window, replace)) return false;
    Store(ZuStoreContext{true, element});
    return true;
}

void ZuAudioEffectPluginToAudioPluginAdapter::PrepareForProcessingOnce(float**, float**, int32_t) {
    for (int32_t i = 0; i < 2; ++i) {
        const double now = ZuRelaxedLoad(triggerRecords_[i].f.current);
        // Only a rise through two thirds counts: 0.2 to 0.9 asks for one step, and staying at 0.9
        // asks for no more. The value must drop below two thirds before it can trigger again.
        // Record 0 steps back, record 1 forward.
        if (triggerPrevious_[i] < 2.0 / 3.0 && now >= 2.0 / 3.0) RequestPresetStep(i == 0 ? -1 : 1);
        triggerPrevious_[i] = now;
    }
    // Changes made since the last block reach the effect before the smoothing reads the
    // parameters: values the effect derives from them (the level shape it shows) are then
    // current, and a reseed does not take the old ones, which the next long block would ramp.
    if (effect_)
        ZuGuardedVoid("ZuAudioEffectPluginToAudioPluginAdapter::Process", [&] { effect_->PrepareIfPending(); });
}

// ---------------------------------------------------------------------------------------------
// Own automation parameters

void ZuAudioEffectPluginToAudioPluginAdapter::AddOwnParameter(ZuPluginParameter& record, const ZuString& section) {
    using namespace ZuParameterAdapters;
    // 0x49 is FlagAutomated, FlagSmoothed and FlagRandomized. It is assigned, not added, so the
    // record's DefaultFlags are dropped.
    record.flags = 0x49;
    ParameterBaseCustom* a = nullptr;
    // Every type except bool gets the float adapter, so integer and enum records must go through
    // CreateCustomParameter instead.
    if (record.type == ZuPluginParameter::TypeBool) a = new ParameterBoolT<ParameterBaseCustom>();
    else a = new ParameterFloatT<ParameterBaseCustom>();
    a->Init(this, &record);
    a->groupName = section;
    AddAutomationAdapter(a);
}

// The nesting sets the order in which the adapters are added: all records of one controller, then
// the next. Changing it can move parameter positions that a host has stored.
void ZuAudioEffectPluginToAudioPluginAdapter::RegisterOwnParameters() {
    for (ZuController& c : controllers_) {
        for (ZuPluginParameter* r : {&c.enabled, &c.value, &c.maxValue, &c.range, &c.invert})
            AddOwnParameter(*r, "MIDI controllers");
    }
    for (ZuNoteController& n : noteControllers_) {
        for (ZuPluginParameter* r : {&n.enabled, &n.value, &n.maxValue}) AddOwnParameter(*r, "MIDI note controllers");
    }
    for (ZuPluginParameter& r : triggerRecords_) AddOwnParameter(r, ZuString());
}

// ---------------------------------------------------------------------------------------------
// Multi-parameters

ZuParameterAdapters::ParameterBaseCustom*
ZuAudioEffectPluginToAudioPluginAdapter::CreateCustomParameter(ZuPluginParameter& record, const ZuString& prefix,
                                                              int32_t tag) {
    using namespace ZuParameterAdapters;
    ParameterBaseCustom* a = nullptr;
    // Groups, button and text records carry no value to automate and raise an error, as does a
    // record whose type was never set.
    switch (record.type) {
    case ZuPluginParameter::TypeFloat: a = new ParameterFloatT<ParameterBaseCustom>(); break;
    case ZuPluginParameter::TypeInteger: a = new ParameterIntT<ParameterBaseCustom>(); break;
    case ZuPluginParameter::TypeEnum: a = new ParameterEnumT<ParameterBaseCustom>(); break;
    case ZuPluginParameter::TypeBool: a = new ParameterBoolT<ParameterBaseCustom>(); break;
    default: ZuRaiseFixed(0, "Invalid plugin parameter type.");
    }
    a->Init(this, &record);
    // Prefix and tag are filled in before the adapter is added, so the list does not receive an
    // incomplete one.
    a->prefix = prefix;
    a->tag = tag;
    AddAutomationAdapter(a);
    return a;
}

void ZuAudioEffectPluginToAudioPluginAdapter::AssignMultiParameterControllers() {
    // Maps slot k to multi-parameter n over its full range. The name is one-based, so n = 0 is
    // looked up as "MultiParameter 1", and ResolveParameter must come after the name is set.
    auto assign = [this](int32_t k, int32_t n, bool number) {
        ZuController& c = controllers_[k];
        c.parameterName = ZuString::ConcatText("MultiParameter ", ZuString::FromInt(n + 1));
        ZuRelaxedStore(c.value.f.current, 0.0);
        ZuRelaxedStore(c.maxValue.f.current, 1.0);
        c.rangeMode = ZuRangeInterval;
        if (number) c.controller = 20 + k;
        c.ResolveParameter();
    };
    // Slot 0 goes to the first multi-parameter, named or not, and keeps its controller number.
    if (!controllers_[0].IsEnabled()) assign(0, 0, false);
    int32_t k = 1;
    // Only named multi-parameters take a slot. If the first and third have names, slot 1 gets
    // "MultiParameter 1" with controller 21 and slot 2 gets "MultiParameter 3" with controller 22.
    // A slot that is already enabled is left untouched but still uses up its place.
    for (int32_t n = 0; multiParameters_ && n < kMultiParameterCount && k < kControllerCount; ++n) {
        if (multiParameters_[n].name.IsEmpty()) continue;
        if (!controllers_[k].IsEnabled()) assign(k, n, true);
        ++k;
    }
}

// ---------------------------------------------------------------------------------------------
// Active presets and the editor mode

ZuString ZuAudioEffectPluginToAudioPluginAdapter::GetActivePresetsFilePath() const {
    // The name is joined without a separator: a product called Foo reads Foopresets.active.
    return ZuPath::Join(ZuFileSystem::GetSystemPath(1), ZuString(GetName()).Concat(ZuString("presets.active")));
}

void ZuAudioEffectPluginToAudioPluginAdapter::LoadActivePresetList(bool loadFirst) {
    try {
        ZuXMLItem document;
        document.LoadFromFile(GetActivePresetsFilePath());
        const ZuString preset("preset");
        for (int32_t i = 0; i < document.GetChildCount(); ++i) {
            ZuXMLItem* child = document.GetChild(i);
            // Children with other names are skipped; upper and lower case make no difference.
            if (child->Name().CompareNoCase(preset) != 0) continue;
            auto* entry = new ActivePreset();
            entry->name = child->GetAttributeOrEmpty("Name");
            entry->settings = child->Text();
            activePresets_.Append(entry);
        }
    } catch (const ZuException&) {
        // No file, or a broken one: the entries read before the fault stay.
    }
    // Also reached when the file could not be read. With an empty list, LoadActivePreset finds
    // index 0 out of range and changes nothing.
    if (loadFirst) LoadActivePreset(0);
}

void ZuAudioEffectPluginToAudioPluginAdapter::LoadActivePreset(int32_t index) {
    ZuGuardedVoid("LoadActivePreset", [&] {
        if (index < 0 || index >= activePresets_.Count()) return;
        ZuXMLItem settings;
        // Entries keep their settings as packed text, which is decoded anew for each load, so the
        // edits made below never reach the stored entry.
        ZuPresetManagerBase::DecodePackedText(activePresets_[index]->settings, settings);
        // The settings may name another active preset and edit mode; the selection wins.
        ZuXMLItem* active = settings.GetOrAddSubItem("ActivePreset");
        active->RemoveAttribute("Edit");
        if (index != 0) active->SetAttributeInt("CurrentActivePreset", index);
        else active->RemoveAttribute("CurrentActivePreset");
        Store(ZuStoreContext{false, &settings});
        // Must follow Store, because it looks at the multi-parameter names and the enabled
        // mappings that were just loaded.
        AssignMultiParameterControllers();
    });
}


int32_t ZuAudioEffectPluginToAudioPluginAdapter::ReadEditorMode() {
    return ZuGuarded<int32_t>("ZuAudioPlugin::GetEditorMode", GetDefaultEditorMode(), [&] {
        ZuString name;
        // 0 stands for sliders and 1 for knobs. An unknown name, a missing setting or an exception
        // leads to the default mode.
        if (ZuGlobalConfiguration::GetEditorMode(name)) {
            if (name.EqualsNoCase(ZuString("Sliders"))) return 0;
            if (name.EqualsNoCase(ZuString("Knobs"))) return 1;
        }
        return GetDefaultEditorMode();
    });
}

void ZuAudioEffectPluginToAudioPluginAdapter::SendAutomation(int32_t index, double value) {
    ZuAudioPlugin::SendAutomation(index, value);
    // Parameter learning in the multi-parameters listens here, after the base has handled the
    // value.
    if (multiParameterSet_) multiParameterSet_->RecordLearnedParameter(index, value);
}

void ZuAudioEffectPluginToAudioPluginAdapter::StoreMultiParameters(const ZuStoreContext& context) {
    if (multiParameterSet_) multiParameterSet_->Store(context);
}

// ---------------------------------------------------------------------------------------------
// The settings clipboard

const char* const ZuAudioPluginSettingsFormat = "ZuAudioPluginSettings";

void ZuAudioEffectPluginToAudioPluginAdapter::CopySettings() {
    ZuGuardedVoid("ZuAudioEffectPluginToAudioPluginAdapter::CopySettings", [&] {
        ZuXMLItem root;
        // The same name serves as root element and clipboard format, and PasteSettings has to use
        // it for both as well.
        root.SetName(ZuAudioPluginSettingsFormat);
        ZuStoreContext context;
        context.storing = true;
        context.item = &root;
        StoreSettings(context);
        root.CopyToClipboard(ZuClipboard::RegisterFormat(ZuString(ZuAudioPluginSettingsFormat)));
    });
}

void ZuAudioEffectPluginToAudioPluginAdapter::PasteSettings() {
    ZuGuardedVoid("ZuAudioEffectPluginToAudioPluginAdapter::PasteSettings", [&] {
        ZuXMLItem root;
        root.SetName(ZuAudioPluginSettingsFormat);
        const uint32_t format = ZuClipboard::RegisterFormat(ZuString(ZuAudioPluginSettingsFormat));
        // No data of the format, or data that is not a document: nothing changes.
        if (!root.PasteFromClipboard(format)) return;
        ZuStoreContext context;
        // The direction has to be loading here: with true, StoreSettings would write the current
        // settings over the pasted document instead of applying it.
        context.storing = false;
        context.item = &root;
        StoreSettings(context);
    });
}
