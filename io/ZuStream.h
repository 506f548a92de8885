#pragma once

#include "core/ZuObject.h"
#include "core/ZuString.h"

#include <cstdint>

// The one byte-stream interface. Every operation a stream lacks raises
// "Service \"...\" is not implemented." (code 1).
class ZuStream : public ZuObject {
public:
    enum Origin : int32_t { FromStart = 0, FromCurrent = 1, FromEnd = 2 };
    // ReadLineBuffer results.
    enum LineResult : int32_t { LineRead = 0, LineBufferFull = 1, LineNoData = 2 };

    ~ZuStream() override;

    virtual ZuStream* GetSubStream();
    virtual void Write(const void* data, int32_t count);
    virtual void WriteZeros(int32_t count);
    virtual int32_t Read(void* buffer, int32_t count);
    // Reads a line into buffer (always zero-terminated, carriage returns dropped).
    virtual int32_t ReadLineBuffer(char* buffer, int32_t capacity);
    // A line of any length, each byte one character; false when the data had ended before it.
    bool ReadLine(ZuString& line);
    // ReadLine, raising "Could not load a line from stream." (code 256) at the end of the data.
    void ReadRequiredLine(ZuString& line);
    virtual void WriteString(const ZuString& text);
    virtual void WriteLine(const ZuString& text);
    virtual void Seek(int64_t offset, int32_t origin);
    virtual int64_t GetPosition();
    virtual void Flush();
    virtual bool IsEnd();
    virtual void Truncate();
    virtual int64_t GetSize();
    virtual bool IsOpen();

    // Copies everything readable to target in blocks of 4096 bytes.
    void CopyToStream(ZuStream& target);
    // "Could not read required data from stream." (code 256), after a short read.
    [[noreturn]] static void ThrowReadError();
    // The whole (remaining) content as upper-case hexadecimal digits.
    ZuString ToHexText(bool rewind);
    // Writes one byte per pair of hexadecimal digits; an odd last digit is ignored.
    void WriteHexText(const ZuString& text);
    // The rest of the stream (all of it when fromStart) as text, one character per byte: a zero
    // byte becomes a line feed, then the control codes 1-8 and 11-31 are dropped.
    ZuString ReadAllText(bool fromStart);

protected:
    [[noreturn]] static void RaiseNotImplemented(const char* service);
};

// '0'-'9', 'A'-'F', 'a'-'f' to 0..15; anything else raises
// "Invalid character to be converted to a number." (code 0).
int32_t ZuHexDigitValue(char16_t c);
