// Arbitrary bytes as a band file (compressed or plain) or as the "EqBand" clipboard data,
// read into one band of an equaliser: six bands stay, every value within its range, and the
// designs stay within the section list. The first byte picks the band and the way in.
#include "core/ZuEventProcessor.h"
#include "core/ZuException.h"
#include "core/ZuSharedBuffer.h"
#include "core/system/ZuClipboard.h"
#include "graphs/equalizer/ZuBandWindow.h"
#include "io/ZuMemoryStream.h"
#include "io/xml/ZuXMLItem.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// A NaN fails both comparisons, so it counts as out of range and the checks below catch it as
// well.
bool In(double v, double lo, double hi) { return v >= lo && v <= hi; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1 << 16)) return 0;
    ZuEqualizerProcessor eq;
    // The same byte serves both choices: 0x85 is 133, so the band is 133 % 6 = 1, and its high bit
    // sends the rest through the clipboard.
    const int32_t band = data[0] % 6;
    ZuEqualizerBase::BandPoint& target = eq.bands[band];
    try {
        if (data[0] & 0x80) {
            ZuClipboardManagerT<ZuEqualizerBase::BandPoint> clipboard(&target, ZuString("EqBand"));
            const uint32_t format = ZuClipboard::RegisterFormat(ZuString("EqBand"));
            ZuSharedBuffer bytes = ZuSharedBuffer::Allocate(static_cast<int32_t>(size - 1));
            if (size > 1) std::memcpy(bytes.Data(), data + 1, size - 1);
            ZuClipboard::SetData(format, bytes);
            clipboard.Paste();
            // Queued events run here while the clipboard manager, local to this branch, still
            // exists.
            ZuEventProcessor::Global().Process();
        } else {
            ZuMemoryStream stream;
            stream.Write(data + 1, static_cast<int32_t>(size - 1));
            stream.Seek(0, 0);
            ZuXMLItem document;
            if (document.LoadAutoCompressed(stream, ZuXMLLimits::Bounds{8, 256, 1 << 20}))
                ZuBandFileActions::LoadBandDocument(target, document);
        }
    } catch (const ZuException&) {
    }
    // The reference was taken before the input was read, so comparing addresses shows that the
    // band was filled in place and not replaced by another object.
    if (eq.bands.Count() != 6 || &eq.bands[band] != &target) __builtin_trap();
    for (int32_t i = 0; i < 6; ++i) {
        const auto& b = eq.bands[i];
        if (!In(b.x, ZuEqualizerBase::kLogMin, ZuEqualizerBase::kLogMax) || !In(b.y, -24, 24) || !In(b.q, 0, 1) ||
            b.type < 0 || b.type > 8 || b.Order < 0 || b.Order > ZuEqualizerBase::kMaxOrder || !In(b.depth, -1, 1) ||
            b.maxCount < 1 || b.maxCount > 10 || !In(b.semitones, 1, 48))
            __builtin_trap();
        for (uint8_t h : b.harmonics)
            if (h > 1) __builtin_trap();
    }
    ZuEqualizerBase::Format format;
    format.sampleRate = 44100;
    // Switched on only after the range checks, so the design in SetFormat meets this band's values
    // even when the input left it disabled.
    eq.bands[band].enabled = true;
    eq.SetFormat(format);
    if (eq.sectionCount < 0 || eq.sectionCount > ZuEqualizerBase::kMaxSections) __builtin_trap();
    // The count was checked against kMaxSections just above, so this walk stays within the list.
    // Infinity fails here as well as NaN.
    for (int32_t i = 0; i < eq.sectionCount; ++i)
        if (!std::isfinite(eq.sections[i].b0) || !std::isfinite(eq.sections[i].minusA1)) __builtin_trap();
    return 0;
}
