/*
 * Turns bytes into hexadecimal digit pairs on the way to the target, and pairs back into bytes on
 * the way in. Both directions work through a 256-character buffer on the stack, so 128 bytes pass
 * per round. Positions and sizes count decoded bytes, half the target's characters.
 */
#include "io/ZuHexaStream.h"

#include <algorithm>

namespace {
const char kHexDigits[] = "0123456789ABCDEF";
}

void ZuHexaStream::Write(const void* data, int32_t count) {
    ZuStream& target = Target();
    const auto* p = static_cast<const uint8_t*>(data);
    char text[256];
    while (count > 0) {
        int32_t block = std::min<int32_t>(count, 128);
        for (int32_t i = 0; i < block; ++i) {
            // High nibble first: 0x3F gives "3F".
            text[2 * i] = kHexDigits[p[i] >> 4];
            text[2 * i + 1] = kHexDigits[p[i] & 15];
        }
        target.Write(text, 2 * block);
        p += block;
        count -= block;
    }
}

int32_t ZuHexaStream::Read(void* buffer, int32_t count) {
    if (count < 1) return 0;
    ZuStream& target = Target();
    auto* out = static_cast<uint8_t*>(buffer);
    uint8_t text[256];
    int32_t total = 0;
    while (count > 0) {
        int32_t block = std::min<int32_t>(count, 128);
        int32_t got = target.Read(text, 2 * block);
        int32_t pairs = got > 0 ? got / 2 : 0;
        for (int32_t i = 0; i < pairs; ++i)
            out[total + i] =
                static_cast<uint8_t>(ZuHexDigitValue(text[2 * i]) * 16 + ZuHexDigitValue(text[2 * i + 1]));
        total += pairs;
        // A short block means the target has run dry, so the total is returned without asking
        // again.
        if (pairs < block) break;
        count -= block;
    }
    return total;
}

// Offset 3 is character 6 of the target, for each origin alike.
void ZuHexaStream::Seek(int64_t offset, int32_t origin) { Target().Seek(offset * 2, origin); }
int64_t ZuHexaStream::GetPosition() { return Target().GetPosition() / 2; }
int64_t ZuHexaStream::GetSize() { return Target().GetSize() / 2; }
