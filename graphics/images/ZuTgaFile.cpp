#include "core/ZuException.h"
#include "graphics/images/ZuBitmap.h"
#include "graphics/images/ZuImageFileErrors.h"
#include "io/ZuMemoryStream.h"
#include "io/ZuZLibStream.h"

#include <algorithm>
#include <cstring>
#include <vector>

void ZuImageFile::RaiseContents(const char* specific) {
    ZuString message = ZuTranslate("Invalid file contents. ");
    message.Append(ZuTranslate(specific));
    throw ZuException(ZuString(), message, ZuException::StreamError);
}

int64_t ZuImageFile::BytesLeft(ZuStream& stream) noexcept {
    try {
        const int64_t size = stream.GetSize(), position = stream.GetPosition();
        return size > position ? size - position : 0;
    } catch (...) {
        return -1;
    }
}

namespace {

using ZuImageFile::ReadExact;

// The least bytes that count values of `bytes` bytes take: each one, or a run packet of
// header and value for every 128.
uint64_t LeastBytes(size_t count, int32_t bytes, bool rle) noexcept {
    if (!rle) return uint64_t{count} * static_cast<uint64_t>(bytes);
    return (uint64_t{count} + 127) / 128 * static_cast<uint64_t>(1 + bytes);
}

struct TgaHeader {
    uint8_t idLength, mapType, imageType;
    uint16_t mapLength;
    uint8_t mapBits;
    int16_t width, height;
    uint8_t depth, descriptor;
};

ZuColor DecodePixel(const uint8_t* p, int32_t bytes) noexcept {
    switch (bytes) {
    case 4: return ZuColor(p[0], p[1], p[2], p[3]);
    case 3: return ZuColor(p[0], p[1], p[2], 255);
    case 2: {
        uint16_t v = ZuImageFile::U16(p);
        return ZuColor(static_cast<uint8_t>((v & 31) << 3), static_cast<uint8_t>(((v >> 5) & 31) << 3),
                       static_cast<uint8_t>(((v >> 10) & 31) << 3), (v & 0x8000) ? 128 : 0);
    }
    default: return ZuColor(p[0], p[0], p[0], 255);
    }
}

// A row of stored values; the byte order of 32-bit values is the colour's own.
void DecodeRow(const uint8_t* p, int32_t bytes, ZuColor* out, int32_t count) noexcept {
    static_assert(sizeof(ZuColor) == 4);
    switch (bytes) {
    case 4: std::memcpy(static_cast<void*>(out), p, static_cast<size_t>(count) * 4); break;
    case 3:
        for (int32_t x = 0; x < count; ++x, p += 3) out[x] = ZuColor(p[0], p[1], p[2], 255);
        break;
    default:
        for (int32_t x = 0; x < count; ++x, p += bytes) out[x] = DecodePixel(p, bytes);
        break;
    }
}

// Run-length packets of `bytes`-byte values into count slots; a packet that runs past the
// last slot is cut there. Reads exactly what the packets hold, nothing beyond.
template <typename Store>
void ReadPackets(ZuStream& stream, size_t count, int32_t bytes, Store store) {
    std::vector<uint8_t> raw;
    size_t done = 0;
    while (done < count) {
        uint8_t h;
        ReadExact(stream, &h, 1);
        size_t n = size_t{static_cast<uint8_t>(h & 0x7F)} + 1;
        if (h & 0x80) {
            uint8_t value[4];
            ReadExact(stream, value, bytes);
            size_t end = std::min(count, done + n);
            for (; done < end; ++done) store(done, value);
        } else {
            raw.resize(n * static_cast<size_t>(bytes));
            ReadExact(stream, raw.data(), static_cast<int32_t>(raw.size()));
            size_t take = std::min(n, count - done);
            for (size_t i = 0; i < take; ++i) store(done + i, raw.data() + i * static_cast<size_t>(bytes));
            done += take;
        }
    }
}

} // namespace

void ZuBitmap::LoadTGA(ZuStream& stream, bool system) {
    Free();
    uint8_t h[18];
    if (stream.Read(h, 18) != 18) ZuImageFile::RaiseContents("No TGA header present.");
    TgaHeader t{h[0],
                h[1],
                h[2],
                ZuImageFile::U16(h + 5),
                h[7],
                static_cast<int16_t>(ZuImageFile::U16(h + 12)),
                static_cast<int16_t>(ZuImageFile::U16(h + 14)),
                h[16],
                h[17]};
    // Skipped by reading, so that streams that cannot seek (inflating ones) work too.
    if (t.idLength) {
        uint8_t skip[255];
        ReadExact(stream, skip, t.idLength);
    }
    bool mapped = t.mapType != 0;
    if (mapped && (t.mapLength > 256 || t.mapBits < 24)) ZuImageFile::RaiseContents("Invalid TGA header.");
    if (t.width <= 0 || t.height <= 0) return;
    bool rle = (t.imageType & 0x08) != 0;
    size_t count = static_cast<size_t>(t.width) * static_cast<size_t>(t.height);

    if (mapped) {
        // Entries the file does not hold stay 0.
        ZuColor palette[256];
        if (t.mapBits == 24 || t.mapBits == 32) {
            int32_t bytes = t.mapBits / 8;
            uint8_t entry[4];
            for (int32_t i = 0; i < t.mapLength; ++i) {
                ReadExact(stream, entry, bytes);
                palette[i] = DecodePixel(entry, bytes);
            }
        }
        ZuImageFile::RequireBytes(stream, LeastBytes(count, 1, rle));
        SetSizeIndexed(t.width, t.height, palette);
        uint8_t* indices = Indices();
        if (rle) {
            ReadPackets(stream, count, 1, [indices](size_t i, const uint8_t* v) { indices[i] = v[0]; });
        } else {
            // A short block (a stream that cannot tell its size) keeps the zeroed rows
            // SetSizeIndexed made.
            size_t done = 0;
            while (done < count) {
                int32_t want = static_cast<int32_t>(std::min<size_t>(count - done, 1 << 30));
                int32_t got = stream.Read(indices + done, want);
                if (got < want) break;
                done += static_cast<size_t>(got);
            }
        }
    } else {
        int32_t bytes = 0;
        switch (t.depth) {
        case 8: bytes = 1; break;
        case 16: bytes = 2; break;
        case 24: bytes = 3; break;
        case 32: bytes = 4; break;
        default: ZuImageFile::RaiseContents("Invalid TGA header."); // no pixel would be read
        }
        ZuImageFile::RequireBytes(stream, LeastBytes(count, bytes, rle));
        SetSize(t.width, t.height, system);
        ZuColor* pixels = Pixels();
        if (rle) {
            ReadPackets(stream, count, bytes,
                        [pixels, bytes](size_t i, const uint8_t* v) { pixels[i] = DecodePixel(v, bytes); });
        } else {
            // Row by row: every pixel must be there.
            std::vector<uint8_t> row(static_cast<size_t>(t.width) * static_cast<size_t>(bytes));
            for (int32_t y = 0; y < t.height; ++y) {
                ReadExact(stream, row.data(), static_cast<int32_t>(row.size()));
                ZuColor* out = pixels + static_cast<size_t>(y) * static_cast<size_t>(t.width);
                DecodeRow(row.data(), bytes, out, t.width);
            }
        }
    }
    if (!(t.descriptor & 0x20)) FlipVertical();
    ResetClip();
}

// A compressed image is inflated first, so that the reader can hold its header's size against
// the bytes there are: a few bytes that claim a huge image allocate nothing.
void ZuBitmap::LoadFromResource(ZuResourceLibrary::Resource& entry, bool system) {
    if (!entry.IsCompressed()) {
        LoadTGA(entry.GetMemoryStream(), system);
        return;
    }
    ZuStream& z = entry.GetZLibStream();
    ZuMemoryStream inflated;
    uint8_t chunk[65536];
    for (int32_t n; (n = z.Read(chunk, int32_t(sizeof chunk))) > 0;) inflated.Write(chunk, n);
    inflated.Seek(0, ZuStream::FromStart);
    LoadTGA(inflated, system);
}
