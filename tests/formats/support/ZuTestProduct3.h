#pragma once

// A product for driving the VST 3 adapter in-process: the test effect with a side-chain
// input, a latency that follows its "Frozen" parameter (16 samples a step) and no tail, in a
// plug-in object that takes MIDI, records what reaches its MIDI processor and plays every
// note it receives straight back.

#include "plugin/state/ZuQuillstoneAudioEffectPlugin.h"

#include <atomic>
#include <mutex>
#include <vector>

class ZuTestProduct3 : public ZuQuillstoneAudioEffectPlugin {
public:
    ~ZuTestProduct3() override { StopPresetSteps(); }
    // A new initialised plug-in, as a product's CreatePluginInstance gives it.
    static ZuTestProduct3* Create();

    struct Note {
        int32_t offset;
        double time;
        int32_t channel, pitch;
        double velocity;
        bool on;
    };
    struct Controller {
        int32_t channel, controller;
        double value;
    };

    void ProcessNote(int32_t o, double t, int32_t channel, int32_t note, double velocity, bool on) override;
    bool ProcessMIDIController(int32_t o, double t, int32_t channel, int32_t controller, double value) override;
    void ProcessPitchBend(int32_t o, double t, int32_t channel, double value) override;

    // What reached the MIDI processor.
    std::mutex seenLock;
    std::vector<Note> notes;
    std::vector<Controller> controllers;
    std::vector<double> pitchBends;
    // Channels of blocks the effect got without a side-chain buffer, process-wide.
    static std::atomic<int32_t> blocksWithoutSideChain;
};

// Samples of latency per step of "Frozen".
constexpr int32_t kZuTestProduct3LatencyStep = 16;
