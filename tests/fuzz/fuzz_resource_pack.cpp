// Arbitrary bytes as a resource pack, through both loaders: only the library's own errors may
// come out, and every entry must lie inside the data block. Inputs with the low bit of the
// first byte set get a fitting header made for them (index up to the first zero byte, data
// after it), so the index reader meets arbitrary index texts over a real data block.
#include "core/ZuException.h"
#include "io/ZuMemoryStream.h"
#include "io/resources/ZuResourceLibrary.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

void Check(ZuResourceLibrary& library) {
    const uint8_t* begin = library.GetData();
    const uint8_t* end = begin + library.GetDataLength();
    for (int32_t i = 0; i < library.GetResourceCount(); ++i) {
        auto* r = library.GetResource(i);
        if (r->GetSize() < 0 || (r->GetSize() > 0 && (r->GetBytes() < begin || r->GetBytes() + r->GetSize() > end)))
            __builtin_trap();
        if (library.Find(r->GetId())->GetRawStream().GetPosition() != 0) __builtin_trap();
        static uint8_t out[4096];
        try {
            if (r->IsCompressed()) {
                ZuStream& z = r->GetZLibStream();
                int64_t total = 0;
                for (int32_t n; (n = z.Read(out, sizeof out)) > 0 && total < (16 << 20);) total += n;
            } else {
                ZuMemoryStream& m = r->GetMemoryStream();
                int64_t total = 0;
                for (int32_t n; (n = m.Read(out, sizeof out)) > 0;) total += n;
                if (total != r->GetSize()) __builtin_trap();
            }
        } catch (const ZuException&) {
        }
    }
}

void Load(const uint8_t* data, size_t size) {
    ZuResourceLibrary viewed;
    try {
        ZuMemoryStream source;
        source.AttachBuffer(data, int32_t(size));
        viewed.LoadFromMemory(source);
    } catch (const ZuException&) {
    }
    Check(viewed);

    ZuResourceLibrary copied;
    try {
        ZuMemoryStream source;
        source.AttachBuffer(data, int32_t(size));
        copied.LoadFromStream(source);
    } catch (const ZuException&) {
    }
    Check(copied);
    if (copied.GetResourceCount() != viewed.GetResourceCount()) __builtin_trap();

    // What loaded writes out and reads back alike.
    try {
        ZuMemoryStream saved;
        copied.SaveToStream(saved);
        saved.Seek(0, ZuStream::FromStart);
        ZuResourceLibrary again;
        again.LoadFromStream(saved);
        Check(again);
    } catch (const ZuException&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1 << 20)) return 0;
    if (size > 0 && (data[0] & 1)) {
        const uint8_t* rest = data + 1;
        const size_t n = size - 1;
        const auto* zero = static_cast<const uint8_t*>(std::memchr(rest, 0, n));
        const size_t indexLength = zero ? size_t(zero - rest) : n;
        const size_t dataLength = zero ? n - indexLength - 1 : 0;
        std::vector<uint8_t> pack(12);
        for (int i = 0; i < 4; ++i) {
            pack[4 + i] = uint8_t(indexLength >> (8 * i));
            pack[8 + i] = uint8_t(dataLength >> (8 * i));
        }
        pack.insert(pack.end(), rest, rest + indexLength);
        if (zero) pack.insert(pack.end(), zero + 1, rest + n);
        Load(pack.data(), pack.size());
    } else {
        Load(data, size);
    }
    return 0;
}
