// Arbitrary bytes through the TGA reader: only its own errors may come out, and every pixel
// of what it keeps must be readable.
#include "core/ZuException.h"
#include "graphics/images/ZuBitmap.h"
#include "io/ZuMemoryStream.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1 << 20)) return 0;
    ZuMemoryStream in;
    in.AttachBuffer(data, static_cast<int32_t>(size));
    ZuBitmap bitmap;
    try {
        bitmap.LoadTGA(in, (size & 1) != 0);
    } catch (const ZuException&) {
        return 0;
    }
    uint32_t sum = 0;
    for (int32_t y = 0; y < bitmap.GetHeight(); ++y)
        for (int32_t x = 0; x < bitmap.GetWidth(); ++x)
            sum += bitmap.IsIndexed() ? bitmap.Palette()[bitmap.Indices()[size_t(y) * size_t(bitmap.GetWidth()) + size_t(x)]].A
                                      : bitmap.PixelAt(x, y).A;
    if (bitmap.GetClipRect() != ZuRect(0, 0, bitmap.GetWidth() - 1, bitmap.GetHeight() - 1) && !bitmap.IsEmpty())
        __builtin_trap();
    volatile uint32_t sink = sum;
    (void)sink;
    return 0;
}
