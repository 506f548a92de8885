/*
 * Builds a plug-in with one or two input buses: its effect adds half the side chain to the base
 * effect's output, and each note-on is answered with three generated notes. Create picks the bus
 * count by choosing an entry function. ProcessNote queues note-ons in echo_, which AfterProcessing
 * plays and empties once per block.
 */
#include "ZuTestProduct.h"

#include "core/ZuScopedLock.h"

namespace ZuTestProduct {

Effect::Effect(int32_t buses) {
    description_.inputBusCount = buses;
    description_.inputBusLimit = buses;
}

void Effect::Process(const ZuAudioTimeInfo* context, float** inputs, float** outputs, int32_t frames) {
    ZuTestEffect::Process(context, inputs, outputs, frames);
    if (description_.inputBusCount < 2 || !inputs || !outputs) return;
    // The second bus starts at pointer 8, so its two channels are 8 and 9; a null one adds
    // nothing.
    for (int32_t c = 0; c < 2; ++c)
        if (inputs[8 + c])
            for (int32_t k = 0; k < frames; ++k) outputs[c][k] += 0.5f * inputs[8 + c][k];
}

// The cast truncates: 0.6 still gives 64 and only 1.0 reaches 80.
int32_t Effect::GetLatency() { return 64 + 16 * static_cast<int32_t>(Record(Frozen).f.current); }

namespace {

// The entry template takes a type and no constructor arguments, so the bus count becomes part of
// the type.
template <int32_t Buses>
class EffectOf : public Effect {
public:
    EffectOf() : Effect(Buses) {}
};

intptr_t StereoEntry(void* effect, int32_t code, ZuVariant* arguments) {
    return ZuAudioEffectPluginEntry<EffectOf<1>>(effect, code, arguments);
}
intptr_t SidechainEntry(void* effect, int32_t code, ZuVariant* arguments) {
    return ZuAudioEffectPluginEntry<EffectOf<2>>(effect, code, arguments);
}

}  // namespace

Plugin::Plugin() {
    SetMIDIFlags(true, true);
    // The maker's class leaves the host's transport alone; this product reads it.
    SetUsesHostTransport(true);
}

void Plugin::ProcessNote(int32_t o, double t, int32_t channel, int32_t note, double velocity, bool on) {
    ZuQuillstoneAudioEffectPlugin::ProcessNote(o, t, channel, note, velocity, on);
    received.push_back({o, t, channel, note, on});
    if (on) echo_.push_back({o, t, channel, note, on});
}

void Plugin::AfterProcessing(float** inputs, float** outputs, int32_t count, bool replacing) {
    ZuQuillstoneAudioEffectPlugin::AfterProcessing(inputs, outputs, count, replacing);
    // A note-on of pitch 60 at offset 10 gives 60, 64 and 68 at offsets 10, 11 and 12.
    for (const Note& n : echo_)
        for (int32_t k = 0; k < 3; ++k) GenerateNote(n.offset + k, n.channel, n.pitch + 4 * k, 1.0, true);
    echo_.clear();
}

Plugin* Create(int32_t buses) {
    auto* p = new Plugin;
    p->Initialize("Zu Test Product", "Quillstone", buses == 2 ? &SidechainEntry : &StereoEntry, 400, 300);
    return p;
}

}  // namespace ZuTestProduct
