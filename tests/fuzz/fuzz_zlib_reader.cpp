// Arbitrary bytes through the decompressing stream: only its own errors may come out.
// Half of the inputs are first compressed by the stream itself and then damaged at one
// place, so the decompressor also meets data that is valid up to some point.
#include "core/ZuException.h"
#include "io/ZuMemoryStream.h"
#include "io/ZuZLibStream.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {
int64_t Drain(ZuStream& source, int32_t piece) {
    static uint8_t out[1 + 127 * 37];
    int64_t total = 0;
    try {
        ZuZLibStream z(&source, false);
        for (;;) {
            int32_t n = z.Read(out, piece);
            if (n < 0 || n > piece) __builtin_trap();
            total += n;
            if (n < piece || total > (64 << 20)) break;
        }
        if (z.GetPosition() != total) __builtin_trap();
    } catch (const ZuException&) {
    }
    return total;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3 || size > (1 << 20)) return 0;
    const int32_t piece = 1 + (data[0] >> 1) * 37;
    const bool damage = data[0] & 1;
    const uint8_t flip = data[1];
    const size_t where = data[2];
    data += 3;
    size -= 3;
    ZuMemoryStream source;
    if (!damage) {
        source.AttachBuffer(data, static_cast<int32_t>(size));
        Drain(source, piece);
        return 0;
    }
    {
        ZuZLibStream z(&source, true, flip % 101);
        z.Write(data, static_cast<int32_t>(size));
        z.Finish();
    }
    int64_t length = source.GetSize();
    source.Seek(0, 0);
    // Undamaged (flip 0), the data must come back whole.
    if (flip == 0) {
        if (Drain(source, piece) != static_cast<int64_t>(size)) __builtin_trap();
        return 0;
    }
    source.Seek(static_cast<int64_t>(where * 131 % static_cast<size_t>(length)), 0);
    uint8_t* at = source.GetData();
    *at ^= flip;
    source.Seek(0, 0);
    Drain(source, piece);
    return 0;
}
