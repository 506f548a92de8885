#pragma once
// The processing frame's oversamplers, one per channel slot, behind one interface: the frame
// calls only these virtual operations, so a plug-in file whose edition has no upsampling (no
// factory in its features) links none of the oversampler's code.

#include <cstdint>

class ZuOversampler;

class ZuUpsamplingStage {
public:
    virtual ~ZuUpsamplingStage() = default;

    // The slot's oversampler, made on first use.
    virtual ZuOversampler* Slot(int32_t slot) = 0;
    // The same, taking the factor, the quality and the host rate; set up again when any changed.
    virtual ZuOversampler* Update(int32_t slot, int32_t factor, bool highQuality, int32_t baseRate) = 0;
    virtual void Setup(int32_t slot) = 0;
    virtual void Upsample(int32_t slot, const float* input, int32_t count) = 0;
    virtual void Downsample(int32_t slot, float* output, int32_t count, bool accumulate) = 0;
};

// The full product's stage: a dsp/ZuOversampler per channel slot.
ZuUpsamplingStage* ZuCreateUpsamplingStage();
