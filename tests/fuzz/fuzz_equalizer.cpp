// Arbitrary bytes as stored equaliser settings: the XML is loaded into an equaliser with both
// pass-stage values bound, the sections designed and a block filtered; the output must stay
// finite, and the settings must store and load again. The first byte picks the sample rate.
#include "core/ZuException.h"
#include "dsp/equalizer/ZuEqualizer.h"
#include "io/ZuMemoryStream.h"
#include "io/xml/ZuXMLItem.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1 << 16)) return 0;
    static const double kRates[4] = {22050, 44100, 48000, 192000};
    ZuEqualizerProcessor eq;
    double hp = ZuEqualizerBase::kLogMin, lp = ZuEqualizerBase::kLogMax;
    eq.highPassValue = &hp;
    eq.lowPassValue = &lp;
    ZuMemoryStream stream;
    stream.Write(data + 1, int32_t(size - 1));
    stream.Seek(0, 0);
    ZuXMLItem root;
    try {
        if (!root.LoadFromStream(stream)) return 0;
        eq.Store(ZuStorageContext{false, &root});
    } catch (const ZuException&) {
        return 0;
    }
    if (!std::isfinite(hp) || !std::isfinite(lp)) return 0; // the owner's values, read unclamped
    hp = std::fmin(std::fmax(hp, ZuEqualizerBase::kLogMin), ZuEqualizerBase::kLogMax);
    lp = std::fmin(std::fmax(lp, ZuEqualizerBase::kLogMin), ZuEqualizerBase::kLogMax);
    ZuEqualizerBase::Format format;
    format.sampleRate = kRates[data[0] & 3];
    eq.SetFormat(format);
    if (eq.sectionCount > ZuEqualizerBase::kMaxSections) __builtin_trap();
    ZuEqualizerChannelState state;
    std::vector<float> block(256);
    for (size_t i = 0; i < block.size(); ++i) block[i] = (i % 17) / 17.0f - 0.5f;
    eq.Process(state, block.data(), block.data(), int32_t(block.size()));
    for (float v : block)
        if (!std::isfinite(v)) __builtin_trap();

    ZuXMLItem out("Equalizer");
    eq.Store(ZuStorageContext{true, &out});
    ZuEqualizerProcessor back;
    back.Store(ZuStorageContext{false, &out});
    if (back.bands.Count() != 6) __builtin_trap();
    return 0;
}
