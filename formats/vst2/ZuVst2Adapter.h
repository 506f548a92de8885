#pragma once

// One VST 2.4 instance as the host sees it, over the format-neutral plug-in object it owns.
// The host's opcodes arrive through the base's dispatcher; the plug-in talks back through
// ZuAudioPluginAdapter. Processing, MIDI and automation live in ZuVst2AdapterProcessing.cpp
// and ZuVst2AdapterMIDI.cpp.

#include "core/ZuList.h"
#include "core/ZuLock.h"
#include "core/ZuSharedBuffer.h"
#include "core/ZuString.h"
#include "formats/vst2/ZuVst2AudioEffect.h"
#include "plugin/host/ZuAudioPluginAdapter.h"

#include <atomic>
#include <cstdint>
#include <memory>

class ZuAudioPlugin;

namespace Vst2 {

class ZuAudioPluginVSTAdapter : public AudioEffectX, public ZuAudioPluginAdapter {
public:
    // Regrouping arrays: at most 16 buses of 8 slots each way.
    static constexpr int32_t kSlots = 128;
    static constexpr int32_t kBusStride = 8;

    // Takes ownership of the plug-in. uniqueID is the edition's four-character id.
    ZuAudioPluginVSTAdapter(audioMasterCallback host, ZuAudioPlugin* plugin, VstInt32 uniqueID);
    ~ZuAudioPluginVSTAdapter() override;

    ZuAudioPlugin* GetPlugin() const noexcept { return plugin_; }
    // The editor object the edit opcodes reach (ZuVst2Editor.h); null when the plug-in file
    // has no editor.
    class ZuEditor;
    ZuEditor* GetEditorObject() const noexcept { return editorObject_.get(); }

    // -- AudioEffectX
    VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) override;
    void resume() override;
    void setSampleRate(float rate) override;
    void setBlockSize(VstInt32 size) override;
    void processReplacing(float** inputs, float** outputs, VstInt32 frames) override;
    void process(float** inputs, float** outputs, VstInt32 frames) override;
    void setParameter(VstInt32 index, float value) override;
    float getParameter(VstInt32 index) override;
    void getParameterLabel(VstInt32 index, char* label) override;
    void getParameterDisplay(VstInt32 index, char* text) override;
    void getParameterName(VstInt32 index, char* text) override;
    VstInt32 getChunk(void** data, bool isPreset) override;
    VstInt32 setChunk(void* data, VstInt32 size, bool isPreset) override;
    bool getInputProperties(VstInt32 index, VstPinProperties* properties) override;
    bool getOutputProperties(VstInt32 index, VstPinProperties* properties) override;
    bool setSpeakerArrangement(VstSpeakerArrangement* input, VstSpeakerArrangement* output) override;
    bool getSpeakerArrangement(VstSpeakerArrangement** input, VstSpeakerArrangement** output) override;
    VstInt32 processEvents(VstEvents* events) override;
    bool getEffectName(char* text) override;
    bool getVendorString(char* text) override;
    bool getProductString(char* text) override;
    VstInt32 canDo(char* text) override;

    // -- ZuAudioPluginAdapter
    void SendAutomation(int32_t index, double value) override;
    void GenerateMIDIEvent(int32_t offset, const uint8_t* message) override;
    // Before the host has the record, takes the plug-in's latency as its initial delay; later
    // changes are told when the host call that made them ends.
    void PrepareProcessing() override;
    // ChangeEditorSize: the host resizes its window (audioMasterSizeWindow); false when the
    // editor is not open or the host refused. There is no window of the host's to walk.
    bool ResizeEditor(int32_t width, int32_t height) override;
    // A latency that differs from the one the host last heard becomes the initial delay and is
    // told with audioMasterIOChanged when this is a host thread (one that made host calls
    // outside the audio road and runs no blocks); otherwise the next such host call tells it.
    void AnnounceLatency() override;

    // The common block road of both process entries.
    void PerformProcessing(float** inputs, float** outputs, VstInt32 frames, bool replacing);
    // The host's transport into the plug-in (once per block).
    void ReadTimeInfo();
    // Hands the queued MIDI output to the host in one call.
    void FlushMIDIOutput();

    // Lays count host pointers out as buses of groupSize channels in slots of 8 (bus b,
    // channel c at 8b + c), padding each bus's free slots with its last pointer; at most 16
    // buses. Returns the number of buses laid out.
    static int32_t RegroupChannels(float* const* host, int32_t count, int32_t groupSize, float** slots);

    // Writes UTF-8 text into a host buffer of bytes bytes, never splitting a character; at
    // most maxChars characters when maxChars >= 0.
    static void WriteHostText(const ZuString& text, char* out, size_t bytes, int32_t maxChars = -1);

    int32_t GetAnnouncedLatency() const noexcept { return announcedLatency_.load(std::memory_order_relaxed); }
    double GetLastPlayingPosition() const noexcept { return lastPlayingPosition_; }
    bool IsSendingAutomation() const noexcept { return sendingAutomation_.load(); }

private:
    bool PinProperties(VstInt32 index, VstPinProperties* properties, bool input);
    bool IsParameter(VstInt32 index);
    // Tells the host of a latency that differs from the one it last heard; never on the audio
    // road and never while the plug-in's locks are held.
    void AnnounceLatencyNow();

    ZuAudioPlugin* plugin_;
    ZuSharedBuffer chunk_;
    double lastPlayingPosition_ = 0.0;
    ZuLock midiOutLock_;
    ZuLock announceLock_;
    ZuList<VstMidiEvent> midiOut_;
    // Raised with each queued record, lowered when the queue is taken: a block without MIDI
    // output takes no lock for it.
    std::atomic<bool> midiOutQueued_{false};
    // The audio road's regrouped buses (the thread that runs the blocks owns them): slots past
    // the buses in use stay null, so a block clears only what a larger layout used before.
    float* regroupedInputs_[kSlots] = {};
    float* regroupedOutputs_[kSlots] = {};
    int32_t regroupedInputsUsed_ = 0;
    int32_t regroupedOutputsUsed_ = 0;
    std::atomic<bool> sendingAutomation_{false};
    // The latency the host was last told.
    std::atomic<int32_t> announcedLatency_{0};
    bool constructed_ = false;
    std::unique_ptr<ZuEditor> editorObject_;
};

}  // namespace Vst2
