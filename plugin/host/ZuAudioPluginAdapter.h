#pragma once

#include <cstdint>

// The format adapter's side of a plug-in object: what the plug-in asks of the host. The
// plug-in holds it without owning it (the adapter owns the plug-in).
class ZuAudioPluginAdapter {
public:
    virtual ~ZuAudioPluginAdapter() = default;

    // Tells the host a parameter's new 0..1 value.
    virtual void SendAutomation(int32_t index, double value) = 0;
    // Tells the host the bypass switch changed from inside; formats without one ignore it.
    virtual void SendBypassAutomation(bool) {}
    // Queues a three-byte MIDI message for the host.
    virtual void GenerateMIDIEvent(int32_t offset, const uint8_t* message) = 0;
    // Before processing starts; the adapters report the latency to the host here.
    virtual void PrepareProcessing() = 0;
    // Asks the host to resize its editor frame; true when the host accepted.
    virtual bool ResizeEditor(int32_t width, int32_t height) = 0;
    // Settings that may move the latency changed on a host thread outside any host call (a
    // slot switch in the editor): the host hears of a new latency now. Never on the audio
    // thread; the adapters tell nothing when the latency stayed.
    virtual void AnnounceLatency() {}
};
