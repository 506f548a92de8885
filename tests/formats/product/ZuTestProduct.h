#pragma once

// A product for the format tests before the real one exists: the maker's plug-in class over
// the framework's test effect, with a side-chain bus, a latency that follows a parameter, MIDI
// both ways (three notes answer every note-on, after the block) and its own VST 2 id.

#include "ZuTestEffect.h"
#include "plugin/state/ZuQuillstoneAudioEffectPlugin.h"

#include <cstdint>
#include <vector>

namespace ZuTestProduct {

constexpr int32_t kUniqueID = ('Z' << 24) | ('u' << 16) | ('T' << 8) | 'P';

// The test effect with buses input buses; output = input × gain + side chain × 0.5, latency
// 64 + 16 × "Frozen".
class Effect : public ZuTestEffect {
public:
    explicit Effect(int32_t buses);
    void Process(const ZuAudioTimeInfo* context, float** inputs, float** outputs, int32_t frames) override;
    int32_t GetLatency() override;
};

class Plugin : public ZuQuillstoneAudioEffectPlugin {
public:
    ~Plugin() override { StopPresetSteps(); }
    struct Note {
        int32_t offset;
        double time;
        int32_t channel;
        int32_t pitch;
        bool on;
    };

    Plugin();
    void ProcessNote(int32_t o, double t, int32_t channel, int32_t note, double velocity, bool on) override;
    void AfterProcessing(float** inputs, float** outputs, int32_t count, bool replacing) override;

    // Notes received since creation.
    std::vector<Note> received;

private:
    std::vector<Note> echo_;
};

// A new initialised plug-in over the effect with 1 or 2 input buses.
Plugin* Create(int32_t buses);

}  // namespace ZuTestProduct
