#include "core/ZuException.h"
#include "graphics/images/ZuAlphaMask.h"
#include "graphics/images/ZuImageFileErrors.h"

#include <cstdlib>
#include <cstring>
#include <new>

void ZuAlphaMask::Load(ZuStream& stream) {
    using ZuImageFile::ReadExact;
    Release();
    uint8_t head[20];
    ReadExact(stream, head, 20);
    auto width = static_cast<int32_t>(ZuImageFile::U32(head));
    auto height = static_cast<int32_t>(ZuImageFile::U32(head + 4));
    // Sector counts are kept in 16 bits; a hostile size must not wrap them.
    if (width < 0 || height < 0 || ((int64_t{width} + 15) >> 4) > MaxSectors ||
        ((int64_t{height} + 15) >> 4) > MaxSectors)
        ZuImageFile::RaiseContents("Invalid alpha mask size.");
    // Every sector takes at least a state and a value word: a size the stream cannot hold
    // fails before its table is allocated.
    const uint64_t sectors = static_cast<uint64_t>((int64_t{width} + 15) >> 4) * static_cast<uint64_t>((int64_t{height} + 15) >> 4);
    ZuImageFile::RequireBytes(stream, sectors * 8);
    SetSize(width, height);
    int32_t count = int32_t{across_} * int32_t{down_};
    uint8_t word[4];
    for (int32_t i = 0; i < count; ++i) {
        ZuAlphaMaskSector& s = sectors_[i];
        ReadExact(stream, word, 4);
        uint32_t state = ZuImageFile::U32(word);
        if (state == 0) {
            ReadExact(stream, word, 4);
            s.value = word[0];
        } else if (state == 1) {
            s.block = static_cast<uint8_t*>(std::malloc(256));
            if (!s.block) ZuRaiseOutOfMemory();
            // A short block keeps the sector's uniform value in the missing bytes.
            std::memset(s.block, s.value, 256);
            stream.Read(s.block, 256);
        } else {
            ZuImageFile::RaiseContents("Invalid sector state.");
        }
    }
    ReadExact(stream, word, 4);
    if (ZuImageFile::U32(word) != 0x4B53414Du) ZuImageFile::RaiseContents("No alpha mask terminator found.");
}
