#pragma once

// The plug-in side of the VST 2.4 interface: one object per instance owning its AEffect
// record, the dispatcher that turns host opcodes into virtual calls, and the 2.4 defaults
// for every call a plug-in does not override. Host input is checked here once, so that a
// derived class never sees a parameter or pin index outside its lists or a negative block.

#include "formats/vst2/ZuVst2ABI.h"

namespace Vst2 {

// The editor of one instance as the host drives it: size, open in the host's window, close,
// idle time and keys. The base does nothing and answers false.
class AEffEditor {
public:
    virtual ~AEffEditor() = default;
    virtual bool getRect(ERect** rect) {
        *rect = nullptr;
        return false;
    }
    virtual bool open(void* parent) {
        systemWindow = parent;
        return false;
    }
    virtual void close() { systemWindow = nullptr; }
    virtual void idle() {}
    virtual bool onKeyDown(VstKeyCode&) { return false; }
    virtual bool onKeyUp(VstKeyCode&) { return false; }
    void* getSystemWindow() const { return systemWindow; }

protected:
    // The host's parent window while open.
    void* systemWindow = nullptr;
};

class AudioEffectX {
public:
    AudioEffectX(audioMasterCallback host, VstInt32 numPrograms, VstInt32 numParams);
    virtual ~AudioEffectX();
    AudioEffectX(const AudioEffectX&) = delete;
    AudioEffectX& operator=(const AudioEffectX&) = delete;

    AEffect* getAeffect() { return &effect_; }
    static AudioEffectX* FromAeffect(AEffect* e) { return e ? static_cast<AudioEffectX*>(e->object) : nullptr; }

    // Host -> plug-in. The defaults are those of a 2.4 effect without programs or editor.
    virtual VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);
    virtual void open() {}
    virtual void close() {}
    virtual void suspend() {}
    virtual void resume() {}
    virtual void setSampleRate(float rate) { sampleRate_ = rate; }
    virtual void setBlockSize(VstInt32 size) { blockSize_ = size; }
    virtual void process(float** inputs, float** outputs, VstInt32 frames);
    virtual void processReplacing(float** inputs, float** outputs, VstInt32 frames) = 0;
    virtual void processDoubleReplacing(double**, double**, VstInt32) {}
    virtual void setParameter(VstInt32, float) {}
    virtual float getParameter(VstInt32) { return 0.0f; }
    virtual void getParameterLabel(VstInt32, char* label) { *label = 0; }
    virtual void getParameterDisplay(VstInt32, char* text) { *text = 0; }
    virtual void getParameterName(VstInt32, char* text) { *text = 0; }
    virtual bool canParameterBeAutomated(VstInt32) { return true; }
    virtual bool string2parameter(VstInt32, char*) { return false; }
    virtual VstInt32 getChunk(void** data, bool isPreset) { (void)isPreset; *data = nullptr; return 0; }
    virtual VstInt32 setChunk(void*, VstInt32, bool) { return 0; }
    virtual void setProgram(VstInt32 program) { curProgram_ = program; }
    virtual VstInt32 getProgram() { return curProgram_; }
    virtual void setProgramName(char*) {}
    virtual void getProgramName(char* name) { *name = 0; }
    virtual bool getProgramNameIndexed(VstInt32, VstInt32, char*) { return false; }
    virtual VstInt32 processEvents(VstEvents*) { return 0; }
    virtual bool getInputProperties(VstInt32, VstPinProperties*) { return false; }
    virtual bool getOutputProperties(VstInt32, VstPinProperties*) { return false; }
    virtual bool setSpeakerArrangement(VstSpeakerArrangement*, VstSpeakerArrangement*) { return false; }
    virtual bool getSpeakerArrangement(VstSpeakerArrangement** in, VstSpeakerArrangement** out) {
        *in = nullptr;
        *out = nullptr;
        return false;
    }
    virtual bool setBypass(bool) { return false; }
    virtual bool getEffectName(char*) { return false; }
    virtual bool getVendorString(char*) { return false; }
    virtual bool getProductString(char*) { return false; }
    virtual VstInt32 getVendorVersion() { return 0; }
    virtual VstIntPtr vendorSpecific(VstInt32, VstIntPtr, void*, float) { return 0; }
    virtual VstInt32 canDo(char*) { return 0; }
    virtual VstInt32 getPlugCategory() { return kPlugCategUnknown; }
    virtual VstInt32 getVstVersion() { return kVstVersion; }
    virtual VstInt32 getTailSize() { return 0; }
    virtual bool setProcessPrecision(VstInt32 precision) { return precision == kVstProcessPrecision32; }
    virtual VstInt32 startProcess() { return 0; }
    virtual VstInt32 stopProcess() { return 0; }

    // Plug-in -> host.
    VstInt32 getMasterVersion();
    void setParameterAutomated(VstInt32 index, float value);
    VstTimeInfo* getTimeInfo(VstInt32 filter);
    void wantEvents(VstInt32 filter = 1);
    bool sendVstEventsToHost(VstEvents* events);
    bool ioChanged();
    audioMasterCallback getHostCallback() const { return host_; }

    // The record's fields.
    void setNumInputs(VstInt32 n) { effect_.numInputs = n; }
    void setNumOutputs(VstInt32 n) { effect_.numOutputs = n; }
    void setUniqueID(VstInt32 id) { effect_.uniqueID = id; }
    void setInitialDelay(VstInt32 delay) { effect_.initialDelay = delay; }
    void setFlag(VstInt32 flag, bool on) { effect_.flags = on ? (effect_.flags | flag) : (effect_.flags & ~flag); }
    bool hasFlag(VstInt32 flag) const { return (effect_.flags & flag) != 0; }
    // The editor the edit opcodes go to (not owned; null: none) and the flag hosts read.
    void setEditor(AEffEditor* editor) {
        editor_ = editor;
        setFlag(effFlagsHasEditor, editor != nullptr);
    }
    AEffEditor* getEditor() const { return editor_; }
    float getSampleRate() const { return sampleRate_; }
    VstInt32 getBlockSize() const { return blockSize_; }

protected:
    VstIntPtr CallHost(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f);
    // Writes text into a host buffer of size bytes, cut and zero-terminated.
    static void CopyText(char* target, const char* text, size_t size);

    AEffect effect_{};
    audioMasterCallback host_;
    float sampleRate_ = 44100.0f;
    VstInt32 blockSize_ = 1024;
    VstInt32 curProgram_ = 0;
    AEffEditor* editor_ = nullptr;

private:
    static VstIntPtr DispatchEntry(AEffect* e, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);
    static void ProcessEntry(AEffect* e, float** inputs, float** outputs, VstInt32 frames);
    static void ProcessReplacingEntry(AEffect* e, float** inputs, float** outputs, VstInt32 frames);
    static void ProcessDoubleEntry(AEffect* e, double** inputs, double** outputs, VstInt32 frames);
    static void SetParameterEntry(AEffect* e, VstInt32 index, float value);
    static float GetParameterEntry(AEffect* e, VstInt32 index);
    bool ValidParameter(VstInt32 index) const { return index >= 0 && index < effect_.numParams; }
};

}  // namespace Vst2
