/*
 * Turns the host's C calls on one effect record into virtual calls on the C++ object behind it.
 * The constructor fills the record with static entries; each entry finds its object with
 * FromAeffect, drops calls it can't serve and catches what the virtual method throws. Opcodes go
 * on to dispatcher, which unpacks the untyped index, value, ptr and opt, checks them and calls the
 * matching override. Traffic the other way goes through CallHost, which hands the same record back
 * to the host. The object lives until effClose, which deletes it.
 */
#include "formats/vst2/ZuVst2AudioEffect.h"

#include <cstring>

namespace Vst2 {

namespace {
// Display and label texts are cut like names, to 24 characters and the zero: hosts that
// take 25-byte names offer the same buffers for the texts of values.
constexpr size_t kParamTextBytes = 25;
}  // namespace

// The channel counts set here are only starting values: a derived constructor replaces them
// through setNumInputs and setNumOutputs. A null host is accepted, since CallHost then answers 0.
AudioEffectX::AudioEffectX(audioMasterCallback host, VstInt32 numPrograms, VstInt32 numParams) : host_(host) {
    effect_.magic = kEffectMagic;
    effect_.dispatcher = &DispatchEntry;
    effect_.process = &ProcessEntry;
    effect_.setParameter = &SetParameterEntry;
    effect_.getParameter = &GetParameterEntry;
    effect_.processReplacing = &ProcessReplacingEntry;
    effect_.processDoubleReplacing = &ProcessDoubleEntry;
    effect_.numPrograms = numPrograms;
    effect_.numParams = numParams;
    effect_.numInputs = 1;
    effect_.numOutputs = 2;
    effect_.ioRatio = 1.0f;
    effect_.object = this;
    effect_.version = 1;
}

AudioEffectX::~AudioEffectX() { effect_.object = nullptr; }

// Copies at most size - 1 bytes and then writes the zero, so size is the whole buffer: 25 leaves
// room for 24 bytes. A null text gives an empty string. The cut counts bytes, not characters, so a
// caller with UTF-8 text must have shortened it at a character boundary before.
void AudioEffectX::CopyText(char* target, const char* text, size_t size) {
    if (!target || size == 0) return;
    size_t n = text ? strnlen(text, size - 1) : 0;
    if (n) memcpy(target, text, n);
    target[n] = 0;
}

VstIntPtr AudioEffectX::CallHost(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    return host_ ? host_(&effect_, opcode, index, value, ptr, opt) : 0;
}

// No host, or a host that answers 0, counts as version 1. The adapter's constructor compares the
// result with 100 and 2300, so such a host gets the layout for old hosts.
VstInt32 AudioEffectX::getMasterVersion() {
    VstIntPtr v = CallHost(audioMasterVersion);
    return v ? static_cast<VstInt32>(v) : 1;
}

// setParameter is virtual and runs before the host hears of the value. When the adapter comes here
// from SendAutomation its flag is up, so its setParameter leaves the plug-in's value alone, as it
// does with the host's echo from inside the call below.
void AudioEffectX::setParameterAutomated(VstInt32 index, float value) {
    setParameter(index, value);
    CallHost(audioMasterAutomate, index, 0, nullptr, value);
}

// Null when there is no host or it has no time to give, so callers must test the result before
// reading it.
VstTimeInfo* AudioEffectX::getTimeInfo(VstInt32 filter) {
    return reinterpret_cast<VstTimeInfo*>(CallHost(audioMasterGetTime, 0, filter));
}

void AudioEffectX::wantEvents(VstInt32 filter) { CallHost(audioMasterWantMidi, 0, filter); }

// The block stays the caller's: FlushMIDIOutput frees it as soon as this returns.
bool AudioEffectX::sendVstEventsToHost(VstEvents* events) {
    return CallHost(audioMasterProcessEvents, 0, 0, events) == 1;
}

bool AudioEffectX::ioChanged() { return CallHost(audioMasterIOChanged) != 0; }

void AudioEffectX::process(float** inputs, float** outputs, VstInt32 frames) {
    (void)inputs;
    (void)outputs;
    (void)frames;
}

VstIntPtr AudioEffectX::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    char* text = static_cast<char*>(ptr);
    switch (opcode) {
    case effOpen: open(); return 0;
    // Nothing may touch a member after the delete, here or in an override that passed effClose
    // down; the constant result is all that goes back.
    case effClose: close(); delete this; return 1;
    case effSetProgram:
        // With numPrograms 0, as the adapter passes, no value gets through and setProgram is not
        // called.
        if (value >= 0 && value < effect_.numPrograms) setProgram(static_cast<VstInt32>(value));
        return 0;
    case effGetProgram: return getProgram();
    case effSetProgramName: if (text) setProgramName(text); return 0;
    case effGetProgramName:
        if (!text) return 0;
        *text = 0;
        getProgramName(text);
        // getProgramName writes straight into the host's buffer, so the zero is forced at its last
        // byte, whatever the override wrote before it.
        text[kVstMaxProgNameLen - 1] = 0;
        return 0;
    case effGetParamLabel:
    case effGetParamDisplay:
    case effGetParamName: {
        if (!text) return 0;
        *text = 0;
        if (!ValidParameter(index)) return 0;
        // The override writes into this larger local buffer first, and only the cut copy reaches
        // the host's small one.
        char buffer[256] = {};
        size_t cap = kParamTextBytes;
        if (opcode == effGetParamLabel) getParameterLabel(index, buffer);
        else if (opcode == effGetParamDisplay) getParameterDisplay(index, buffer);
        else {
            getParameterName(index, buffer);
            cap = kVstMaxProgNameLen + 1;  // 24 characters and the zero, as hosts expect
        }
        buffer[sizeof buffer - 1] = 0;
        CopyText(text, buffer, cap);
        return 0;
    }
    case effSetSampleRate: setSampleRate(opt); return 0;
    case effSetBlockSize: setBlockSize(static_cast<VstInt32>(value)); return 0;
    case effMainsChanged: if (value) resume(); else suspend(); return 0;
    case effGetChunk: return ptr ? getChunk(static_cast<void**>(ptr), index != 0) : 0;
    case effSetChunk:
        // Size 0 with a null pointer still goes on to setChunk, so an override must handle empty
        // data itself; the adapter answers it with 0.
        if (value < 0 || (value > 0 && !ptr)) return 0;
        return setChunk(ptr, static_cast<VstInt32>(value), index != 0);
    case effProcessEvents: return ptr ? processEvents(static_cast<VstEvents*>(ptr)) : 0;
    case effCanBeAutomated: return ValidParameter(index) && canParameterBeAutomated(index) ? 1 : 0;
    case effString2Parameter: return ValidParameter(index) && text && string2parameter(index, text) ? 1 : 0;
    case effGetProgramNameIndexed:
        if (!text) return 0;
        *text = 0;
        return index >= 0 && index < effect_.numPrograms && getProgramNameIndexed(static_cast<VstInt32>(value), index, text) ? 1 : 0;
    case effGetInputProperties:
        if (index < 0 || !ptr) return 0;
        return getInputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
    case effGetOutputProperties:
        if (index < 0 || !ptr) return 0;
        return getOutputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
    case effGetPlugCategory: return getPlugCategory();
    case effSetSpeakerArrangement:
        // The input arrangement travels in value and the output one in ptr. Either may be null, so
        // the override has to test both.
        return setSpeakerArrangement(reinterpret_cast<VstSpeakerArrangement*>(value),
                                     static_cast<VstSpeakerArrangement*>(ptr)) ? 1 : 0;
    case effGetSpeakerArrangement: {
        VstSpeakerArrangement* in = nullptr;
        VstSpeakerArrangement* out = nullptr;
        bool ok = getSpeakerArrangement(&in, &out);
        // Written even when the override returns false: the host then reads null rather than
        // whatever its variable held.
        if (value) *reinterpret_cast<VstSpeakerArrangement**>(value) = in;
        if (ptr) *static_cast<VstSpeakerArrangement**>(ptr) = out;
        return ok ? 1 : 0;
    }
    case effSetBypass: return setBypass(value != 0) ? 1 : 0;
    case effGetEffectName:
    case effGetVendorString:
    case effGetProductString: {
        if (!text) return 0;
        char buffer[256] = {};
        bool ok = opcode == effGetEffectName ? getEffectName(buffer)
                  : opcode == effGetVendorString ? getVendorString(buffer) : getProductString(buffer);
        buffer[sizeof buffer - 1] = 0;
        CopyText(text, buffer, opcode == effGetEffectName ? kVstMaxEffectNameLen : kVstMaxVendorStrLen);
        return ok ? 1 : 0;
    }
    case effGetVendorVersion: return getVendorVersion();
    case effVendorSpecific: return vendorSpecific(index, value, ptr, opt);
    case effCanDo: return text ? canDo(text) : 0;
    case effGetTailSize: return getTailSize();
    case effGetVstVersion: return getVstVersion();
    case effStartProcess: return startProcess();
    case effStopProcess: return stopProcess();
    case effSetProcessPrecision: return setProcessPrecision(static_cast<VstInt32>(value)) ? 1 : 0;
    case effEditGetRect:
        if (!editor_ || !ptr) return 0;
        *static_cast<ERect**>(ptr) = nullptr;
        // The host's pointer was cleared first, so an editor that gives no rectangle leaves null
        // there.
        return editor_->getRect(static_cast<ERect**>(ptr)) ? 1 : 0;
    case effEditOpen: return editor_ && editor_->open(ptr) ? 1 : 0;
    case effEditClose:
        if (editor_) editor_->close();
        return 0;
    case effEditIdle:
        if (editor_) editor_->idle();
        return 0;
    case effEditKeyDown:
    case effEditKeyUp: {
        if (!editor_) return 0;
        // The modifiers come as a float: anything outside a byte (or not a number) is none.
        const unsigned char modifiers = opt >= 0.0f && opt < 256.0f ? static_cast<unsigned char>(opt) : 0;
        // Only the low byte of value is kept as the key: 0x141 becomes 0x41. A modifier value of
        // 3.0 gives 3, while 256.0 gives 0.
        VstKeyCode key{index, static_cast<unsigned char>(value & 0xFF), modifiers};
        return (opcode == effEditKeyDown ? editor_->onKeyDown(key) : editor_->onKeyUp(key)) ? 1 : 0;
    }
    default: return 0;
    }
}

// The entries catch everything: no exception may unwind into a host built elsewhere.
VstIntPtr AudioEffectX::DispatchEntry(AEffect* e, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    AudioEffectX* self = FromAeffect(e);
    if (!self) return 0;
    try {
        // After effClose self is already deleted, so nothing may use it once this call returns.
        return self->dispatcher(opcode, index, value, ptr, opt);
    } catch (...) {
        return 0;
    }
}

void AudioEffectX::ProcessEntry(AEffect* e, float** inputs, float** outputs, VstInt32 frames) {
    AudioEffectX* self = FromAeffect(e);
    // Empty or negative blocks end here, so process sees at least one frame; the two entries below
    // do the same.
    if (!self || frames <= 0) return;
    try {
        self->process(inputs, outputs, frames);
    } catch (...) {
    }
}

void AudioEffectX::ProcessReplacingEntry(AEffect* e, float** inputs, float** outputs, VstInt32 frames) {
    AudioEffectX* self = FromAeffect(e);
    if (!self || frames <= 0) return;
    try {
        self->processReplacing(inputs, outputs, frames);
    } catch (...) {
    }
}

void AudioEffectX::ProcessDoubleEntry(AEffect* e, double** inputs, double** outputs, VstInt32 frames) {
    AudioEffectX* self = FromAeffect(e);
    if (!self || frames <= 0) return;
    try {
        self->processDoubleReplacing(inputs, outputs, frames);
    } catch (...) {
    }
}

void AudioEffectX::SetParameterEntry(AEffect* e, VstInt32 index, float value) {
    AudioEffectX* self = FromAeffect(e);
    // A bad index is dropped before the virtual call, so a host that counts past numParams changes
    // nothing.
    if (!self || !self->ValidParameter(index)) return;
    try {
        self->setParameter(index, value);
    } catch (...) {
    }
}

float AudioEffectX::GetParameterEntry(AEffect* e, VstInt32 index) {
    AudioEffectX* self = FromAeffect(e);
    if (!self || !self->ValidParameter(index)) return 0.0f;
    try {
        return self->getParameter(index);
    } catch (...) {
        return 0.0f;
    }
}

}  // namespace Vst2
