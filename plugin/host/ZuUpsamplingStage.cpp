// The full product's oversamplers of the processing frame; the frame reaches this file only
// through the factory its edition's features hand in.

#include "plugin/host/ZuUpsamplingStage.h"

#include "dsp/ZuOversampler.h"
#include "plugin/host/ZuAudioPlugin.h"

namespace {

// Owns one lazily created oversampler per slot, so channels never in use cost only a null pointer.
class ZuOversamplerStage : public ZuUpsamplingStage {
public:
    ~ZuOversamplerStage() override {
        for (ZuOversampler*& os : slots_) {
            delete os;
            os = nullptr;
        }
    }

    ZuOversampler* Slot(int32_t slot) override {
        // The slot must lie within 0 to kSlots - 1; GetOversampler checks that before calling,
        // this method does not. The reference lets the new pointer land in the array.
        ZuOversampler*& os = slots_[slot];
        if (!os) os = new ZuOversampler();
        return os;
    }

    ZuOversampler* Update(int32_t slot, int32_t factor, bool highQuality, int32_t baseRate) override {
        ZuOversampler& os = *Slot(slot);
        bool changed = false;
        if (os.factor != factor) {
            os.factor = factor;
            changed = true;
        }
        if (os.highQuality != highQuality) {
            os.highQuality = highQuality;
            changed = true;
        }
        if (os.baseRate != baseRate) {
            os.baseRate = baseRate;
            changed = true;
        }
        // All three values are stored first, so a change of both factor and quality costs one
        // set-up, and an unchanged call costs none.
        if (changed) os.Setup();
        return &os;
    }

    void Setup(int32_t slot) override { Slot(slot)->Setup(); }
    void Upsample(int32_t slot, const float* input, int32_t count) override { Slot(slot)->Upsample(input, count); }
    void Downsample(int32_t slot, float* output, int32_t count, bool accumulate) override {
        Slot(slot)->Downsample(output, count, accumulate);
    }

private:
    // Must start out null: Slot takes null as not yet created, and the destructor deletes whatever
    // is here.
    ZuOversampler* slots_[ZuAudioPlugin::kSlots] = {};
};

} // namespace

// The caller receives ownership through the raw pointer.
ZuUpsamplingStage* ZuCreateUpsamplingStage() { return new ZuOversamplerStage(); }
