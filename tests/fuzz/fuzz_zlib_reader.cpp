// Arbitrary bytes through the decompressing stream: only its own errors may come out.
#include "core/ZuException.h"
#include "io/ZuMemoryStream.h"
#include "io/ZuZLibStream.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1 << 20)) return 0;
    // The first byte picks the read size, so short and long reads both run.
    const int32_t piece = 1 + data[0] * 37;
    ZuMemoryStream source;
    source.AttachBuffer(data + 1, static_cast<int32_t>(size - 1));
    try {
        ZuZLibStream z(&source, false);
        static uint8_t out[1 + 255 * 37];
        int64_t total = 0;
        for (;;) {
            int32_t n = z.Read(out, piece);
            if (n < 0 || n > piece) __builtin_trap();
            total += n;
            if (n < piece || total > (64 << 20)) break;
        }
        if (z.GetPosition() != total) __builtin_trap();
    } catch (const ZuException&) {
    }
    return 0;
}
