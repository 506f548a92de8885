/*
 * Mixes a gained main input with half a side chain, and records incoming MIDI while echoing notes
 * at once. The MIDI handlers append to the plug-in's public vectors under seenLock, then pass the
 * event to the base class. Create joins the two halves by handing the effect's entry function to
 * Initialize.
 */
#include "ZuTestProduct3.h"

#include "ZuTestEffect.h"
#include "core/ZuScopedLock.h"

#include <cmath>

namespace {

class SidechainEffect : public ZuTestEffect {
public:
    SidechainEffect() {
        description_.inputBusCount = 2;
        description_.inputBusLimit = 2;
        description_.flags |= ZuPluginDescription::FlagTimeInfo;
    }
    int32_t GetLatency() override {
        // Rounds to the nearest step: 0.4 gives 0 samples, 0.5 gives 16.
        return static_cast<int32_t>(std::lround(Record(Frozen).f.current)) * kZuTestProduct3LatencyStep;
    }
    int32_t GetTail() override { return -1; }
    // The main input times the gain, plus half the side chain; the side chain's buffers are
    // then used as scratch space, as effects may use their inputs.
    void Process(const ZuAudioTimeInfo*, float** inputs, float** outputs, int32_t frames) override {
        ZuScopedLock hold(GetLock());
        const float gain = static_cast<float>(Record(Gain).f.current);
        for (int32_t c = 0; c < 2 && inputs && outputs; ++c) {
            float* side = inputs[8 + c];
            // Counted per channel, so a block with neither side-chain buffer adds 2.
            if (!side) ++ZuTestProduct3::blocksWithoutSideChain;
            for (int32_t k = 0; k < frames; ++k)
                outputs[c][k] = inputs[c][k] * gain + (side ? 0.5f * side[k] : 0.0f);
            // Runs after the mixing loop, so the output uses the samples as they arrived; a 0.25
            // is left in the buffer as 1.25.
            for (int32_t k = 0; side && k < frames; ++k) side[k] += 1.0f;
        }
        ++processCount;
    }
};

intptr_t SidechainEffectEntry(void* effect, int32_t code, ZuVariant* arguments) {
    return ZuAudioEffectPluginEntry<SidechainEffect>(effect, code, arguments);
}

} // namespace

// Nothing here resets the count, so compare it before and after a run.
std::atomic<int32_t> ZuTestProduct3::blocksWithoutSideChain{0};

void ZuTestProduct3::ProcessNote(int32_t o, double t, int32_t channel, int32_t note, double velocity, bool on) {
    {
        // The inner scope frees the lock before the base call and GenerateNote, so neither runs
        // while seenLock is held.
        std::lock_guard<std::mutex> hold(seenLock);
        notes.push_back({o, t, channel, note, velocity, on});
    }
    ZuQuillstoneAudioEffectPlugin::ProcessNote(o, t, channel, note, velocity, on);
    // Note-offs are echoed too, at the same offset and velocity as received.
    GenerateNote(o, channel, note, velocity, on);
}

bool ZuTestProduct3::ProcessMIDIController(int32_t o, double t, int32_t channel, int32_t controller, double value) {
    {
        std::lock_guard<std::mutex> hold(seenLock);
        controllers.push_back({channel, controller, value});
    }
    return ZuQuillstoneAudioEffectPlugin::ProcessMIDIController(o, t, channel, controller, value);
}

void ZuTestProduct3::ProcessPitchBend(int32_t o, double t, int32_t channel, double value) {
    {
        std::lock_guard<std::mutex> hold(seenLock);
        pitchBends.push_back(value);
    }
    ZuQuillstoneAudioEffectPlugin::ProcessPitchBend(o, t, channel, value);
}

ZuTestProduct3* ZuTestProduct3::Create() {
    auto* plugin = new ZuTestProduct3;
    plugin->Initialize("ZuTestProduct3", "Quillstone", &SidechainEffectEntry, 400, 0);
    plugin->SetMIDIFlags(true, true);
    // The effect asks for the host's transport.
    plugin->SetUsesHostTransport(true);
    return plugin;
}
