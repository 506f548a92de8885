#pragma once

#include "io/ZuStream.h"

#include <cstdint>

namespace ZuImageFile {

// "Invalid file contents. " followed by the specific text, both translated (code 0x100).
[[noreturn]] void RaiseContents(const char* specific);

// Reads exactly count bytes or raises the stream's "Could not read required data" error.
inline void ReadExact(ZuStream& stream, void* buffer, int32_t count) {
    if (count > 0 && stream.Read(buffer, count) != count) ZuStream::ThrowReadError();
}

// The bytes the stream still holds, or -1 when it cannot tell (inflating streams).
int64_t BytesLeft(ZuStream& stream) noexcept;

// Raises the read error a reader meets when data runs out, before anything is allocated,
// when the stream cannot hold the least number of bytes a declared size needs.
inline void RequireBytes(ZuStream& stream, uint64_t least) {
    const int64_t left = BytesLeft(stream);
    if (left >= 0 && least > static_cast<uint64_t>(left)) ZuStream::ThrowReadError();
}

inline uint16_t U16(const uint8_t* p) noexcept { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t U32(const uint8_t* p) noexcept {
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

} // namespace ZuImageFile
