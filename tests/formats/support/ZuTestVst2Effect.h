#pragma once

// A small stereo gain effect on the VST 2.4 base, built into the test binary and as a
// loadable module, so the base and the test host can be checked without the product.

#include "formats/vst2/ZuVst2AudioEffect.h"

namespace ZuTest {

class Vst2GainEffect : public Vst2::AudioEffectX {
public:
    enum Param { kGain, kGainTrim, kLongName, kHost, kParamCount };
    static constexpr Vst2::VstInt32 kId = Vst2::FourCC('Z', 'u', 'T', '2');

    explicit Vst2GainEffect(Vst2::audioMasterCallback host);

    void resume() override;
    void processReplacing(float** inputs, float** outputs, Vst2::VstInt32 frames) override;
    void setParameter(Vst2::VstInt32 index, float value) override { values_[index] = value; }
    float getParameter(Vst2::VstInt32 index) override { return values_[index]; }
    void getParameterName(Vst2::VstInt32 index, char* text) override;
    void getParameterDisplay(Vst2::VstInt32 index, char* text) override;
    void getParameterLabel(Vst2::VstInt32 index, char* text) override;
    Vst2::VstInt32 getChunk(void** data, bool isPreset) override;
    Vst2::VstInt32 setChunk(void* data, Vst2::VstInt32 size, bool isPreset) override;
    bool getInputProperties(Vst2::VstInt32 index, Vst2::VstPinProperties* p) override;
    bool getEffectName(char* text) override;
    bool getVendorString(char* text) override;
    bool getProductString(char* text) override;
    Vst2::VstInt32 canDo(char* text) override;
    Vst2::VstInt32 getPlugCategory() override { return Vst2::kPlugCategEffect; }

    // What the tests look at from inside.
    long blocks = 0;
    Vst2::VstIntPtr hostVersion = 0, hostRate = 0, hostBlock = 0;

private:
    float values_[kParamCount] = {0.5f, 0.0f, 0.25f, 0.0f};
    char chunk_[4 + 4 * kParamCount] = {};
};

}  // namespace ZuTest
