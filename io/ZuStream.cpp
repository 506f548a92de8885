/*
 * Builds line reading, forward seeking, copying, and hexadecimal and text conversion as loops over
 * a few virtual calls. Read, Write, GetPosition and GetSize raise here until a subclass supplies
 * them; one that overrides only Read already gets ReadLine, CopyToStream and a forward Seek from
 * the current position. The helpers keep no state between calls, so what they have read is gone
 * from the stream.
 */
#include "io/ZuStream.h"

#include "core/ZuException.h"
#include "core/ZuSharedBuffer.h"

#include <algorithm>

namespace {
const char kHexDigits[] = "0123456789ABCDEF";
}

ZuStream::~ZuStream() = default;

void ZuStream::RaiseNotImplemented(const char* service) {
    ZuRaise(ZuException::NotImplemented, "Service \"{0}\" is not implemented.", service);
}

ZuStream* ZuStream::GetSubStream() { RaiseNotImplemented("return substream"); }
void ZuStream::Write(const void*, int32_t) { RaiseNotImplemented("write to stream"); }
int32_t ZuStream::Read(void*, int32_t) { RaiseNotImplemented("read from stream"); }
int64_t ZuStream::GetPosition() { RaiseNotImplemented("get stream position"); }
void ZuStream::Flush() { RaiseNotImplemented("flush stream"); }
bool ZuStream::IsEnd() { RaiseNotImplemented("end of stream test"); }
void ZuStream::Truncate() { RaiseNotImplemented("truncate stream"); }
int64_t ZuStream::GetSize() { RaiseNotImplemented("stream size detection"); }
bool ZuStream::IsOpen() { return true; }

// Zeros go out in pieces of up to 1024 bytes: a count of 2500 makes writes of 1024, 1024 and 452.
// A zero or negative count writes nothing.
void ZuStream::WriteZeros(int32_t count) {
    static const uint8_t kZeros[1024] = {};
    while (count > 0) {
        int32_t n = std::min<int32_t>(count, 1024);
        Write(kZeros, n);
        count -= n;
    }
}

// Takes one byte per Read, so nothing after the line end is consumed. LineNoData is given only
// when the data ended before a character was stored.
int32_t ZuStream::ReadLineBuffer(char* buffer, int32_t capacity) {
    if (!buffer || capacity < 1) return LineBufferFull;
    int32_t result = LineNoData, stored = 0;
    while (capacity - stored > 1) {
        uint8_t b = 0;
        if (Read(&b, 1) <= 0) {
            buffer[stored] = 0;
            return result;
        }
        if (b == 0 || b == 0x0A) {
            buffer[stored] = 0;
            return LineRead;
        }
        if (b == 0x0D) continue;
        buffer[stored++] = static_cast<char>(b);
        result = LineRead;
    }
    // A line that exactly fills the buffer also ends here, its terminator unread: with a capacity
    // of 256, 255 characters give LineBufferFull and the next call returns the empty rest as
    // LineRead.
    buffer[stored] = 0;
    return LineBufferFull;
}

bool ZuStream::ReadLine(ZuString& line) {
    line.Clear();
    char piece[256];
    int32_t result;
    do {
        result = ReadLineBuffer(piece, sizeof piece);
        // The cast through uint8_t keeps bytes 128 to 255 positive where char is signed: 0xE9
        // becomes U+00E9, not U+FFE9.
        for (const char* p = piece; *p; ++p) line.AppendChar(static_cast<char16_t>(static_cast<uint8_t>(*p)));
    } while (result == LineBufferFull);
    // LineNoData after a full piece still ends a real line: 255 characters and then the end of the
    // data return true.
    return !(result == LineNoData && line.IsEmpty());
}

void ZuStream::ReadRequiredLine(ZuString& line) {
    if (!ReadLine(line)) ZuRaise(ZuException::StreamError, "Could not load a line from stream.");
}

void ZuStream::WriteString(const ZuString& text) {
    ZuSharedBuffer bytes = text.ToUTF8(false);
    if (bytes.Size() > 0) Write(bytes.Data(), bytes.Size());
}

void ZuStream::WriteLine(const ZuString& text) {
    WriteString(text);
    const uint8_t lineFeed = 0x0A;
    Write(&lineFeed, 1);
}

// Moves by reading and discarding, so only forward seeks work. At position 100 of 1000 bytes,
// offset -200 from the end gives -200 + 1000 - 100 = 700 bytes to skip.
void ZuStream::Seek(int64_t offset, int32_t origin) {
    int64_t distance = 0;
    switch (origin) {
    case FromStart: distance = offset - GetPosition(); break;
    case FromCurrent: distance = offset; break;
    case FromEnd: distance = offset + GetSize() - GetPosition(); break;
    default: ZuRaise(ZuException::InvalidArgument, "Invalid seek origin.");
    }
    if (distance < 0) RaiseNotImplemented("backward seek in a stream");
    uint8_t scratch[1024];
    while (distance > 0) {
        int32_t n = static_cast<int32_t>(std::min<int64_t>(distance, sizeof scratch));
        // Data that ends before the goal stops the seek without an error.
        if (Read(scratch, n) < n) return;
        distance -= n;
    }
}

void ZuStream::CopyToStream(ZuStream& target) {
    uint8_t block[4096];
    int32_t n;
    // A block less than full is taken as the end, so 8192 bytes need a third read that returns 0.
    do {
        n = Read(block, sizeof block);
        if (n > 0) target.Write(block, n);
    } while (n == static_cast<int32_t>(sizeof block));
}

void ZuStream::ThrowReadError() {
    ZuRaise(ZuException::StreamError, "Could not read required data from stream.");
}

ZuString ZuStream::ToHexText(bool rewind) {
    if (rewind) Seek(0, FromStart);
    ZuString text;
    uint8_t block[128];
    for (;;) {
        int32_t n = Read(block, sizeof block);
        if (n <= 0) break;
        int32_t length = text.Length();
        text.Reserve(length + 2 * n + 1);
        char16_t* out = text.WritableText() + length;
        for (int32_t i = 0; i < n; ++i) {
            out[2 * i] = static_cast<char16_t>(kHexDigits[block[i] >> 4]);
            out[2 * i + 1] = static_cast<char16_t>(kHexDigits[block[i] & 15]);
        }
        text.SetLength(length + 2 * n);
    }
    return text;
}

ZuString ZuStream::ReadAllText(bool fromStart) {
    if (fromStart) Seek(0, FromStart);
    ZuString text;
    uint8_t block[4096];
    for (;;) {
        const int32_t n = Read(block, sizeof block);
        if (n <= 0) break;
        const int32_t length = text.Length();
        text.Reserve(static_cast<int64_t>(length) + n + 1);
        char16_t* out = text.WritableText() + length;
        int32_t kept = 0;
        for (int32_t i = 0; i < n; ++i) {
            const uint8_t c = block[i] == 0 ? uint8_t('\n') : block[i];
            // Tab (9) and line feed (10) pass; a carriage return (13) does not, so a CR LF pair
            // comes out as one line feed.
            if ((c >= 1 && c <= 8) || (c >= 11 && c <= 31)) continue;
            out[kept++] = c;
        }
        text.SetLength(length + kept);
    }
    return text;
}

void ZuStream::WriteHexText(const ZuString& text) {
    uint8_t block[128];
    int32_t pairs = text.Length() / 2, filled = 0;
    for (int32_t i = 0; i < pairs; ++i) {
        // Both digits are converted before the byte is stored, so a bad low digit leaves out its
        // whole pair.
        int32_t high, low;
        try {
            high = ZuHexDigitValue(text[2 * i]);
            low = ZuHexDigitValue(text[2 * i + 1]);
        } catch (...) {
            // The bytes before the bad digit are written, as if written one by one.
            if (filled) Write(block, filled);
            throw;
        }
        block[filled++] = static_cast<uint8_t>(high * 16 + low);
        if (filled == static_cast<int32_t>(sizeof block)) {
            Write(block, filled);
            filled = 0;
        }
    }
    if (filled) Write(block, filled);
}

int32_t ZuHexDigitValue(char16_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    ZuRaise(ZuException::Failure, "Invalid character to be converted to a number.");
}
