// Arbitrary bytes through the lenient UTF-8 decoder, whole and line by line; the result must
// encode again, and the core's own decoder must agree.
#include "core/ZuException.h"
#include "core/ZuSharedBuffer.h"
#include "io/ZuEncoding.h"
#include "io/ZuMemoryStream.h"
#include "io/ZuStreamTextReader.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The limit of 65536 bytes also keeps the casts to int32_t below free of loss.
    if (size > (1 << 16)) return 0;
    const ZuEncoding::Codec* utf8 = ZuEncoding::GetUTF8Codec();
    ZuSharedBuffer bytes = ZuSharedBuffer::Allocate(static_cast<int32_t>(size));
    // An empty input may come with a null pointer, which memcpy must not get even for a length of
    // 0.
    if (size) std::memcpy(bytes.Data(), data, size);
    ZuString text = utf8->Decode(bytes);
    ZuString core = ZuString::FromUTF8(reinterpret_cast<const char*>(data), static_cast<int32_t>(size));
    if (!(text == core)) __builtin_trap();
    // A UTF-16 unit takes at least one input byte: a four-byte sequence gives two units, a single
    // ASCII byte gives one.
    if (text.Length() > static_cast<int32_t>(size)) __builtin_trap();
    ZuSharedBuffer again = utf8->Encode(text, true);
    // The encoded bytes must end in a zero, so even an empty text has to give one byte.
    if (again.Size() < 1 || again.Data()[again.Size() - 1] != 0) __builtin_trap();

    ZuMemoryStream stream;
    stream.AttachBuffer(data, static_cast<int32_t>(size));
    try {
        // The last argument runs from 1 to 7 with the input's length: 13 bytes give 1 + 6 = 7.
        ZuStreamTextReader reader(&stream, "utf-8", 1 + static_cast<int32_t>(size % 7));
        ZuString line;
        int32_t lines = 0;
        while (reader.ReadLine(line))
            if (++lines > static_cast<int32_t>(size) + 1) __builtin_trap();
    } catch (const ZuException&) {
    }
    return 0;
}
