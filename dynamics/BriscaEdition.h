#pragma once
// What an edition of the dynamics effect adds to the shared processing: a stage after the
// processor, prepared with the rest of the processing and asked for the output limit. The
// plug-in file's product hands its edition in; the full product and the mini have none.

#include <cstdint>
#include <memory>

class BriscaAudioEffectPlugin;

class BriscaEditionStage {
public:
    virtual ~BriscaEditionStage() = default;
    // In a prepare, under the effect lock.
    virtual void Prepare(BriscaAudioEffectPlugin& effect) = 0;
    // Audio thread, under the effect lock: the processor's outputs of an active block, in place.
    virtual void Process(BriscaAudioEffectPlugin& effect, float** outputs, int32_t count, int32_t n) = 0;
    // Any thread: the gain the plug-in frame clamps to after down-sampling; negative for none.
    virtual double OutputLimit() const noexcept = 0;
};

struct BriscaEdition {
    // One stage for each effect, made at its construction; null makes none.
    std::unique_ptr<BriscaEditionStage> (*createStage)() = nullptr;
};

// The plug-in file's edition. The weak default is the full product's, which adds nothing; an
// edition's product file defines its own.
const BriscaEdition& BriscaProductEdition() noexcept;
