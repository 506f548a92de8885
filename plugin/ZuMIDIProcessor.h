#pragma once

#include "core/ZuList.h"

#include <cstdint>

// The host's time information of the current block.
struct ZuMIDIState {
    double tempo = 120;        // beats per minute
    double position = 0;       // quarter notes at the block start
    double barStart = 0;       // quarter notes
    int32_t numerator = 4;
    int32_t denominator = 4;
    int32_t sampleRate = 44100;
    double cycleStart = -1;    // quarter notes; -1 = no loop
    double cycleEnd = -1;
};

// First base of every MIDI processor; carries nothing.
class ZuMIDIProcessorBase {
protected:
    ZuMIDIProcessorBase() = default;
    ~ZuMIDIProcessorBase() = default;
};

// Decodes raw MIDI messages into typed calls, tracks sounding and sustained notes per channel
// and hands every call on to its sub-processors (not owned), filtered by their channel masks.
// Offsets o are sample offsets in the block, times t musical positions in quarter notes.
// Not locked: one thread delivers MIDI at a time.
class ZuMIDIProcessor : public ZuMIDIProcessorBase, public ZuMIDIState {
public:
    static constexpr int32_t CounterChannels = 17;
    static constexpr int32_t Notes = 128;

    ZuMIDIProcessor() noexcept;
    ZuMIDIProcessor(const ZuMIDIProcessor&) = delete;
    ZuMIDIProcessor& operator=(const ZuMIDIProcessor&) = delete;

    virtual void ProcessNote(int32_t o, double t, int32_t channel, int32_t note, double velocity, bool on);
    // Every sub-processor's, then a note off for every sounding note; sustained notes forgotten.
    virtual void ProcessAllNotesOff(int32_t o, double t);
    virtual void ProcessMonoMode(int32_t o, double t, int32_t channel);
    // note -1: channel pressure.
    virtual void ProcessAftertouch(int32_t o, double t, int32_t channel, int32_t note, double value);
    virtual void ProcessProgramChange(int32_t o, double t, int32_t channel, int32_t program);
    virtual void ProcessVolume(int32_t o, double t, int32_t channel, double value);
    virtual void ProcessPan(int32_t o, double t, int32_t channel, double value);
    virtual void ProcessPitchBend(int32_t o, double t, int32_t channel, double value);
    // True for the controllers handled here (7, 10, 64, 123, 126).
    virtual bool ProcessMIDIController(int32_t o, double t, int32_t channel, int32_t controller, double value);
    // Decodes one message {status, data 1, data 2}; false for what it ignores.
    virtual bool ProcessMIDIEvent(int32_t o, const uint8_t* bytes);
    virtual void GenerateNote(int32_t o, int32_t channel, int32_t note, double velocity, bool on);
    virtual void GenerateMIDIEvent(int32_t o, const uint8_t* bytes);

    // Counts the note and passes it on; a note off waits while the sustain pedal is down.
    void ProcessNotePerform(int32_t o, double t, int32_t channel, int32_t note, double velocity, bool on);

    // Sub-processors receive the calls of the channels in their mask (bit c = channel c).
    void AddSubProcessor(ZuMIDIProcessor* processor, uint32_t channelMask = 0xFFFFFFFFu);
    void RemoveSubProcessor(ZuMIDIProcessor* processor);
    int32_t GetSubProcessorCount() const noexcept { return subProcessors_.Count(); }
    uint32_t GetChannelMask() const noexcept { return channelMask_; }
    void SetChannelMask(uint32_t mask) noexcept { channelMask_ = mask; }

    double GetLastVolume() const noexcept { return lastVolume_; }
    double GetLastPan() const noexcept { return lastPan_; }
    double GetLastPitchBend() const noexcept { return lastPitchBend_; }
    bool IsSustained() const noexcept { return sustain_; }
    int32_t GetSoundingCount(int32_t channel, int32_t note) const noexcept;
    int32_t GetSustainedCount(int32_t channel, int32_t note) const noexcept;

    // Musical position of a sample offset: o * tempo / (rate * 60) + position.
    double TimeAt(int32_t o) const noexcept { return o * tempo / (sampleRate * 60.0) + position; }

protected:
    ~ZuMIDIProcessor() = default;

    void NotePerform(int32_t o, double t, int32_t channel, int32_t note, double velocity, bool on);
    bool Accepts(int32_t channel) const noexcept { return (channelMask_ >> (channel & 31)) & 1u; }

    double lastVolume_ = 0.5;
    double lastPan_ = 0;
    double lastPitchBend_ = 0;
    ZuList<ZuMIDIProcessor*, 2> subProcessors_;
    uint32_t channelMask_ = 0xFFFFFFFFu;
    bool sustain_ = false;
    int32_t sustained_[CounterChannels * Notes];
    int32_t sounding_[CounterChannels * Notes];
};
