/*
 * Implements a stereo effect that scales its input by twice the gain value, and exports the
 * function a host calls to create one. The array values_ is the whole saved state: parameter
 * calls, audio and chunks all work on it. What resume learns from the host comes back as text
 * through the display of the kHost parameter.
 */
#include "ZuTestVst2Effect.h"

#include <cstdio>
#include <cstring>

using namespace Vst2;

namespace ZuTest {

Vst2GainEffect::Vst2GainEffect(audioMasterCallback host) : AudioEffectX(host, 0, kParamCount) {
    setNumInputs(2);
    setNumOutputs(2);
    setUniqueID(kId);
    setFlag(effFlagsCanReplacing | effFlagsProgramChunks, true);
}

void Vst2GainEffect::resume() {
    // Until the first resume these three stay 0, and the display reads "0 0 0".
    hostVersion = CallHost(audioMasterVersion);
    hostRate = CallHost(audioMasterGetSampleRate);
    hostBlock = CallHost(audioMasterGetBlockSize);
}

void Vst2GainEffect::processReplacing(float** inputs, float** outputs, VstInt32 frames) {
    ++blocks;
    CallHost(audioMasterGetCurrentProcessLevel);  // a call the test host does not answer
    // The default 0.5 gives unity gain, and 1.0 doubles the signal.
    float gain = 2.0f * values_[kGain];
    for (int c = 0; c < 2; ++c)
        for (VstInt32 i = 0; i < frames; ++i) outputs[c][i] = inputs[c][i] * gain;
}

void Vst2GainEffect::getParameterName(VstInt32 index, char* text) {
    // The order must match the Param enum, as the index picks the entry.
    static const char* const names[kParamCount] = {"Gain", "Gain Trim", "An Unusually Long Parameter Name", "Host"};
    strcpy(text, names[index]);
}

void Vst2GainEffect::getParameterDisplay(VstInt32 index, char* text) {
    if (index == kHost)
        snprintf(text, 64, "%ld %ld %ld", static_cast<long>(hostVersion), static_cast<long>(hostRate),
                 static_cast<long>(hostBlock));
    else
        snprintf(text, 64, "%.3f", static_cast<double>(values_[index]));
}

void Vst2GainEffect::getParameterLabel(VstInt32 index, char* text) { strcpy(text, index == kGain ? "x2" : ""); }

VstInt32 Vst2GainEffect::getChunk(void** data, bool) {
    // A four-byte tag, then the four floats: 20 bytes. The caller gets a pointer into this object,
    // so the bytes last only until the next getChunk or the effect's end.
    memcpy(chunk_, "ZT2v", 4);
    memcpy(chunk_ + 4, values_, sizeof values_);
    *data = chunk_;
    return sizeof chunk_;
}

VstInt32 Vst2GainEffect::setChunk(void* data, VstInt32 size, bool) {
    // The size is tested first, so memcmp never reads past a short chunk; a refused chunk leaves
    // values_ as they were.
    if (size != static_cast<VstInt32>(sizeof chunk_) || memcmp(data, "ZT2v", 4) != 0) return 0;
    memcpy(values_, static_cast<char*>(data) + 4, sizeof values_);
    return 1;
}

bool Vst2GainEffect::getInputProperties(VstInt32 index, VstPinProperties* p) {
    if (index >= 2) return false;
    CopyText(p->label, index ? "In R" : "In L", sizeof p->label);
    p->flags = kVstPinIsActive | kVstPinIsStereo;
    p->arrangementType = kSpeakerArrStereo;
    return true;
}

bool Vst2GainEffect::getEffectName(char* text) {
    strcpy(text, "Zu Test Gain With A Name Longer Than Thirty-Two");
    return true;
}
bool Vst2GainEffect::getVendorString(char* text) {
    strcpy(text, "Quillstone");
    return true;
}
bool Vst2GainEffect::getProductString(char* text) {
    strcpy(text, "Zu Test Gain");
    return true;
}
// In VST 2, -1 is a definite no and 0 means don't know.
VstInt32 Vst2GainEffect::canDo(char* text) { return strcmp(text, "bypass") == 0 ? -1 : 0; }

}  // namespace ZuTest

extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback host) {
    // No effect exists yet, so the version is asked with a null one; a host answering 0 gets no
    // plug-in.
    if (!host || host(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) return nullptr;
    return (new ZuTest::Vst2GainEffect(host))->getAeffect();
}
