// Arbitrary bytes through the alpha-mask reader: only its own errors may come out, and every
// value of what it keeps must be readable, also after a failure part way.
#include "core/ZuException.h"
#include "graphics/images/ZuAlphaMask.h"
#include "io/ZuMemoryStream.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1 << 20)) return 0;
    ZuMemoryStream in;
    in.AttachBuffer(data, static_cast<int32_t>(size));
    ZuAlphaMask mask;
    try {
        mask.Load(in);
    } catch (const ZuException&) {
    }
    uint32_t sum = 0;
    for (int32_t y = 0; y < mask.GetHeight(); ++y)
        for (int32_t x = 0; x < mask.GetWidth(); ++x) sum += mask.GetValue(x, y);
    volatile uint32_t sink = sum;
    (void)sink;
    return 0;
}
