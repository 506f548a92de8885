#include "formats/vst2/ZuVst2Adapter.h"

#include "core/ZuException.h"
#include "core/ZuScopedLock.h"
#include "formats/common/ZuFormatInstances.h"
#include "formats/common/ZuPluginStateChunk.h"
#include "formats/vst2/ZuVst2AdapterAudioEntry.h"
#include "formats/vst2/ZuVst2Editor.h"
#include "io/ZuMemoryStream.h"
#include "plugin/host/ZuAudioPlugin.h"

#include <algorithm>
#include <cstring>

namespace Vst2 {

namespace {

// Value and unit texts get the buffer hosts offer for parameter names: 24 characters and the
// zero (the base cuts them there as well).
constexpr int32_t kParamChars = 24;
constexpr size_t kParamBytes = 25;

// Cuts a name list to count entries.
void CutTo(ZuStringList& list, int32_t count) {
    while (list.Count() > std::max(count, 0)) list.RemoveAt(list.Count() - 1);
}

}  // namespace

ZuAudioPluginVSTAdapter::ZuAudioPluginVSTAdapter(audioMasterCallback host, ZuAudioPlugin* plugin, VstInt32 uniqueID)
    : AudioEffectX(host, 0, plugin ? plugin->GetParameterCount() : 0), plugin_(plugin) {
    ZuGuardedVoid("ZuAudioPluginVSTAdapter::ZuAudioPluginVSTAdapter", [&] {
        if (!plugin_) return;
        plugin_->SetHostType("VST");
        ZuFormatInstanceAdded();
        plugin_->SetHostAdapter(this);
        if (host_) {
            ZuStringList& inNames = plugin_->InputChannelNames();
            ZuStringList& outNames = plugin_->OutputChannelNames();
            int32_t ins = inNames.Count();
            int32_t outs = outNames.Count();
            const VstInt32 version = getMasterVersion();
            if (version < 2300 && ins > 0) {
                // Older hosts see every input bus as a stereo pair and one stereo output.
                const int32_t group = std::max(plugin_->GetGroupWidth(), 1);
                ins = std::min(ins, 2 * (ins / group));
                outs = std::min(outs, 2);
                CutTo(inNames, ins);
                CutTo(outNames, outs);
                plugin_->SetGroupWidth(2);
            }
            const int32_t channelInputs = ins;
            if (version < 100 && ins < 2) ins = 2;
            setFlag(effFlagsCanReplacing | effFlagsProgramChunks, true);
            setNumInputs(ins);
            setNumOutputs(outs);
            setUniqueID(uniqueID);
            setFlag(effFlagsIsSynth, plugin_->ReceivesMIDI() && channelInputs == 0);
            PrepareProcessing();
            resume();
        }
        // The plug-in file has an editor when it installed the editor's lifecycle.
        if (ZuAudioPlugin::GetEditorSupport()) {
            editorObject_ = std::make_unique<ZuEditor>(this);
            setEditor(editorObject_.get());
        } else {
            setEditor(nullptr);
        }
        plugin_->InitProcessing();
    });
    // What the host reads first needs no announcement.
    announcedLatency_.store(effect_.initialDelay);
    constructed_ = true;
}

ZuAudioPluginVSTAdapter::~ZuAudioPluginVSTAdapter() {
    ZuGuardedVoid("ZuAudioPluginVSTAdapter::~ZuAudioPluginVSTAdapter", [&] {
        if (!plugin_) return;
        // A host that unloads with the editor open and no close: its window is left clean.
        if (plugin_->GetEditor()) {
            if (plugin_->IsEditorOpen()) plugin_->DetachEditor();
            plugin_->DestroyEditor();
        }
        setEditor(nullptr);
        editorObject_.reset();
        delete plugin_;
        plugin_ = nullptr;
        ZuFormatInstanceRemoved();
    });
    ZuScopedLock hold(midiOutLock_);
    midiOut_.RemoveAll();
    midiOutQueued_.store(false, std::memory_order_relaxed);
}

// ---------------------------------------------------------------------------------------------
// Host calls and the latency announcement

VstIntPtr ZuAudioPluginVSTAdapter::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    // effClose deletes this object inside the base.
    if (opcode == effClose || !plugin_) return AudioEffectX::dispatcher(opcode, index, value, ptr, opt);
    const VstIntPtr result = AudioEffectX::dispatcher(opcode, index, value, ptr, opt);
    // Events and the start and stop of processing may come on the audio thread itself.
    const bool audioCall = opcode == effProcessEvents || opcode == effStartProcess || opcode == effStopProcess;
    if (!audioCall && !ZuVst2AudioEntry::Active()) {
        ZuVst2AudioEntry::MarkHostCall();
        AnnounceLatencyNow();
    }
    return result;
}

void ZuAudioPluginVSTAdapter::PrepareProcessing() {
    ZuGuardedVoid("ZuAudioPluginVSTAdapter::PrepareProcessing", [&] {
        // Runs under the plug-in's locks: later changes are told when the host call that made
        // them ends (AnnounceLatency). Before the host has the record it just reads the field.
        if (plugin_ && !constructed_) setInitialDelay(std::max(plugin_->GetHostLatency(), 0));
    });
}

bool ZuAudioPluginVSTAdapter::ResizeEditor(int32_t width, int32_t height) {
    return ZuGuarded("ZuAudioPluginVSTAdapter::ChangeEditorSize", false, [&] {
        if (!plugin_ || !plugin_->GetEditor() || !plugin_->IsEditorOpen()) return false;
        return CallHost(audioMasterSizeWindow, width, height) != 0;
    });
}

void ZuAudioPluginVSTAdapter::AnnounceLatency() {
    // Any other thread may be in the middle of the host's audio cycle (automation read there):
    // it waits for the next host call from outside the audio road.
    if (ZuVst2AudioEntry::OnHostThread()) AnnounceLatencyNow();
}

void ZuAudioPluginVSTAdapter::AnnounceLatencyNow() {
    // Never from the audio road: the host may take its own locks in the call.
    if (ZuVst2AudioEntry::Active()) return;
    ZuGuardedVoid("ZuAudioPluginVSTAdapter::AnnounceLatency", [&] {
        if (!constructed_ || !plugin_) return;
        // Two host threads may finish calls at once, with different latencies: one at a time
        // tells the host (only host threads take this lock, never a block).
        ZuScopedLock announcing(announceLock_);
        // What the settings give now; it takes no lock, so no audio block waits behind it.
        const int32_t latency = std::max(plugin_->GetHostLatency(), 0);
        if (latency == announcedLatency_.load()) return;
        announcedLatency_.store(latency);
        // The field first: the host reads it from inside the call.
        setInitialDelay(latency);
        ioChanged();
    });
}

// ---------------------------------------------------------------------------------------------
// Parameters

bool ZuAudioPluginVSTAdapter::IsParameter(VstInt32 index) {
    return plugin_ && index >= 0 && index < plugin_->GetParameterCount();
}

void ZuAudioPluginVSTAdapter::setParameter(VstInt32 index, float value) {
    {
        ZuVst2AudioEntry entry;
        ZuGuardedVoid("ZuAudioPluginVSTAdapter::setParameter", [&] {
            if (sendingAutomation_.load() || !IsParameter(index)) return;
            plugin_->SetParameter(index, static_cast<double>(value), false);
        });
    }
    // A host thread hears of the latency the value gives before it returns; automation on an
    // audio thread leaves it to the next host call from elsewhere.
    AnnounceLatency();
}

float ZuAudioPluginVSTAdapter::getParameter(VstInt32 index) {
    ZuVst2AudioEntry entry;
    return ZuGuarded<float>("ZuAudioPluginVSTAdapter::getParameter", 0.0f, [&] {
        return IsParameter(index) ? static_cast<float>(plugin_->GetParameter(index)) : 0.0f;
    });
}

void ZuAudioPluginVSTAdapter::getParameterName(VstInt32 index, char* text) {
    *text = 0;
    ZuGuardedVoid("ZuAudioPluginVSTAdapter::getParameterName", [&] {
        if (IsParameter(index)) WriteHostText(plugin_->GetParameterID(index), text, kParamBytes, kParamChars);
    });
}

void ZuAudioPluginVSTAdapter::getParameterDisplay(VstInt32 index, char* text) {
    *text = 0;
    ZuGuardedVoid("ZuAudioPluginVSTAdapter::getParameterDisplay", [&] {
        if (IsParameter(index)) WriteHostText(plugin_->GetParameterValueName(index), text, kParamBytes, kParamChars);
    });
}

void ZuAudioPluginVSTAdapter::getParameterLabel(VstInt32 index, char* label) {
    *label = 0;
    ZuGuardedVoid("ZuAudioPluginVSTAdapter::getParameterLabel", [&] {
        if (IsParameter(index)) WriteHostText(plugin_->GetParameterUnitsName(index), label, kParamBytes, kParamChars);
    });
}

// ---------------------------------------------------------------------------------------------
// Names, pins and speakers

void ZuAudioPluginVSTAdapter::WriteHostText(const ZuString& text, char* out, size_t bytes, int32_t maxChars) {
    if (!out || bytes == 0) return;
    out[0] = 0;
    ZuSharedBuffer utf8 = text.ToUTF8(false);
    const uint8_t* p = utf8.Data();
    const size_t n = static_cast<size_t>(std::max(utf8.Size(), 0));
    size_t used = 0;
    int32_t chars = 0;
    while (used < n && (maxChars < 0 || chars < maxChars)) {
        size_t length = 1;
        if (p[used] >= 0xF0) length = 4;
        else if (p[used] >= 0xE0) length = 3;
        else if (p[used] >= 0xC0) length = 2;
        if (used + length > n || used + length > bytes - 1) break;
        used += length;
        ++chars;
    }
    if (used) memcpy(out, p, used);
    out[used] = 0;
}

bool ZuAudioPluginVSTAdapter::getEffectName(char* text) {
    return ZuGuarded("ZuAudioPluginVSTAdapter::getEffectName", false, [&] {
        WriteHostText(plugin_->GetName(), text, kVstMaxEffectNameLen);
        return true;
    });
}

bool ZuAudioPluginVSTAdapter::getProductString(char* text) {
    return ZuGuarded("ZuAudioPluginVSTAdapter::getProductString", false, [&] {
        WriteHostText(plugin_->GetName(), text, kVstMaxProductStrLen);
        return true;
    });
}

bool ZuAudioPluginVSTAdapter::getVendorString(char* text) {
    return ZuGuarded("ZuAudioPluginVSTAdapter::getVendorString", false, [&] {
        WriteHostText(plugin_->GetMakerName(), text, kVstMaxVendorStrLen);
        return true;
    });
}

bool ZuAudioPluginVSTAdapter::PinProperties(VstInt32 index, VstPinProperties* properties, bool input) {
    ZuStringList& names = input ? plugin_->InputChannelNames() : plugin_->OutputChannelNames();
    if (index < 0 || index >= names.Count()) return false;
    WriteHostText(names[index], properties->label, sizeof properties->label);
    switch (plugin_->GetGroupWidth()) {
    case 1:
        properties->flags = kVstPinIsActive;
        properties->arrangementType = kSpeakerArrMono;
        break;
    case 2:
        properties->flags = kVstPinIsActive | kVstPinIsStereo;
        properties->arrangementType = kSpeakerArrStereo;
        break;
    default:
        properties->flags = kVstPinIsActive | kVstPinUseSpeaker;
        properties->arrangementType = kSpeakerArr80Music;
        break;
    }
    return true;
}

bool ZuAudioPluginVSTAdapter::getInputProperties(VstInt32 index, VstPinProperties* properties) {
    return ZuGuarded("ZuAudioPluginVSTAdapter::getInputProperties", false,
                     [&] { return PinProperties(index, properties, true); });
}

bool ZuAudioPluginVSTAdapter::getOutputProperties(VstInt32 index, VstPinProperties* properties) {
    return ZuGuarded("ZuAudioPluginVSTAdapter::getOutputProperties", false,
                     [&] { return PinProperties(index, properties, false); });
}

bool ZuAudioPluginVSTAdapter::setSpeakerArrangement(VstSpeakerArrangement* input, VstSpeakerArrangement* output) {
    return ZuGuarded("ZuAudioPluginVSTAdapter::setSpeakerArrangement", false, [&] {
        const int32_t ins = plugin_->InputChannelNames().Count();
        const int32_t outs = plugin_->OutputChannelNames().Count();
        if (input && (input->numChannels < 0 || input->numChannels > ins)) return false;
        if (output && (output->numChannels < 0 || output->numChannels > outs)) return false;
        const int32_t group = std::max(plugin_->GetGroupWidth(), 1);
        int32_t inPer = -1;
        if (ins / group == 0) inPer = 0;
        else if (input) inPer = std::min(input->numChannels, group);
        int32_t outPer = 1;
        if (output) outPer = std::max(std::min(output->numChannels, group), 1);
        plugin_->SetChannelCounts(inPer, outPer);
        return true;
    });
}

bool ZuAudioPluginVSTAdapter::getSpeakerArrangement(VstSpeakerArrangement** input, VstSpeakerArrangement** output) {
    *input = nullptr;
    *output = nullptr;
    return false;
}

VstInt32 ZuAudioPluginVSTAdapter::canDo(char* text) {
    return ZuGuarded<VstInt32>("ZuAudioPluginVSTAdapter::canDo", 0, [&]() -> VstInt32 {
        static const char* const kReceive[] = {"receiveVstEvents", "receiveVstEvent", "receiveVstMidiEvents",
                                               "receiveVstMidiEvent"};
        static const char* const kSend[] = {"sendVstEvents", "sendVstEvent", "sendVstMidiEvents", "sendVstMidiEvent"};
        static const char* const kAlways[] = {"plugAsChannelInsert", "canMono", "plugAsSend", "receiveVstTimeInfo"};
        for (const char* t : kReceive)
            if (strcmp(text, t) == 0) return plugin_->ReceivesMIDI() ? 1 : -1;
        for (const char* t : kSend)
            if (strcmp(text, t) == 0) return plugin_->SendsMIDI() ? 1 : -1;
        for (const char* t : kAlways)
            if (strcmp(text, t) == 0) return 1;
        if (strcmp(text, "bypass") == 0) return -1;
        return 0;
    });
}

// ---------------------------------------------------------------------------------------------
// State chunk

VstInt32 ZuAudioPluginVSTAdapter::getChunk(void** data, bool) {
    return ZuGuarded<VstInt32>("ZuAudioPluginVSTAdapter::getChunk", 0, [&]() -> VstInt32 {
        ZuMemoryStream stream;
        ZuWritePluginState(*plugin_, stream);
        const int64_t size = stream.GetSize();
        // The block stays with this object until the next getChunk.
        chunk_ = stream.GetSharedBuffer();
        *data = chunk_.Data();
        return static_cast<VstInt32>(size);
    });
}

VstInt32 ZuAudioPluginVSTAdapter::setChunk(void* data, VstInt32 size, bool) {
    // Bytes that are no state of ours leave the plug-in as it was, and the host learns it.
    return ZuGuarded<VstInt32>("ZuAudioPluginVSTAdapter::setChunk", 0, [&]() -> VstInt32 {
        if (!data || size <= 0 || size > ZuPluginStateLimits::MaxBytes) return 0;
        ZuMemoryStream stream;
        stream.AttachBuffer(data, size);
        const bool loaded = ZuGuarded("ZuAudioPluginVSTAdapter::setChunk_Load", false,
                                      [&] { return ZuReadPluginState(*plugin_, stream); });
        return loaded ? 1 : 0;
    });
}

}  // namespace Vst2
