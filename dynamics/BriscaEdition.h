#pragma once
// What an edition of the dynamics effect adds to the shared processing: a stage after the
// processor, prepared with the rest of the processing and asked for the output limit, and the
// records, steps and editor parts it differs in. The plug-in file's product hands its edition
// in; the full product and the mini keep the defaults.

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
    // Where each record name lives (BriscaAudioEffectPlugin::NameCount entries, the host's
    // table first); null places them as the full product does.
    const int8_t* slots = nullptr;
    // The effect's own steps the edition replaces; null keeps the full product's.
    using Step = void (BriscaAudioEffectPlugin::*)();
    using RateStep = void (BriscaAudioEffectPlugin::*)(int32_t);
    Step defineParameters = nullptr;
    Step prepareProcessing = nullptr;
    RateStep updateProcessing = nullptr;
    RateStep parameterChanged = nullptr;
    // An editable level shape: its editor, the stored graph and the do-not-limit switch.
    // Without it the curve is fixed and the editor's own meters block marks it open.
    bool shapeEditor = true;
    // The RMS detector's switch in the advanced window.
    bool trueRms = true;
    // The channels the editor's meters show.
    int32_t meterChannels = 8;
    // A second input group for the side chain, where the features have one.
    bool sideChainInput = true;
};

// The plug-in file's edition. The weak default is the full product's, which adds nothing; an
// edition's product file defines its own.
const BriscaEdition& BriscaProductEdition() noexcept;
