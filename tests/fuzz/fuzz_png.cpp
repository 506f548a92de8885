// Arbitrary bytes through the PNG reader: only its own errors may come out, and whatever it
// keeps must fit the size it reports. A loaded image is saved and read back unchanged.
#include "core/ZuException.h"
#include "graphics/images/ZuBitmap.h"
#include "io/ZuMemoryStream.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1 << 20)) return 0;
    ZuMemoryStream in;
    in.AttachBuffer(data, static_cast<int32_t>(size));
    ZuBitmap bitmap;
    try {
        bitmap.LoadPNG(in);
    } catch (const ZuException&) {
        return 0;
    }
    if (bitmap.IsEmpty()) return 0;
    ZuMemoryStream out;
    bitmap.SavePNG(out);
    out.Seek(0, ZuStream::FromStart);
    ZuBitmap back;
    back.LoadPNG(out);
    if (back.GetWidth() != bitmap.GetWidth() || back.GetHeight() != bitmap.GetHeight() ||
        back.IsIndexed() != bitmap.IsIndexed())
        __builtin_trap();
    size_t n = static_cast<size_t>(bitmap.GetWidth()) * static_cast<size_t>(bitmap.GetHeight());
    if (bitmap.IsIndexed() ? std::memcmp(back.Indices(), bitmap.Indices(), n) != 0 ||
                                 std::memcmp(back.Palette(), bitmap.Palette(), 256 * sizeof(ZuColor)) != 0
                           : std::memcmp(back.Pixels(), bitmap.Pixels(), n * sizeof(ZuColor)) != 0)
        __builtin_trap();
    return 0;
}
