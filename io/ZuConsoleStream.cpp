/*
 * Runs the stream calls over stdin and stdout one byte at a time through C stdio, whose buffers do
 * the grouping.
 */
#include "io/ZuConsoleStream.h"

#include <cstring>

ZuConsoleStream::ZuConsoleStream() noexcept {
    read_ = stdin;
    write_ = stdout;
}

// The handles are dropped before the base destructor runs, so it finds nothing to close.
ZuConsoleStream::~ZuConsoleStream() {
    read_ = write_ = nullptr;
}

void ZuConsoleStream::Write(const void* data, int32_t count) {
    CheckOpen();
    const auto* p = static_cast<const uint8_t*>(data);
    for (int32_t i = 0; i < count; ++i) std::fputc(p[i], write_);
}

int32_t ZuConsoleStream::Read(void* buffer, int32_t count) {
    CheckOpen();
    auto* p = static_cast<uint8_t*>(buffer);
    int32_t n = 0;
    while (n < count) {
        int c = std::fgetc(read_);
        if (c == EOF) break;
        p[n++] = static_cast<uint8_t>(c);
    }
    return n;
}

int32_t ZuConsoleStream::ReadLineBuffer(char* buffer, int32_t capacity) {
    CheckOpen();
    if (!buffer || capacity < 1) return LineBufferFull;
    // A capacity of 1 has room for the terminator alone, so nothing is read and the input stays
    // put.
    if (capacity < 2 || !std::fgets(buffer, capacity, read_)) {
        buffer[0] = 0;
        return LineNoData;
    }
    if (char* cr = std::strrchr(buffer, '\r')) *cr = 0;
    if (char* lf = std::strrchr(buffer, '\n')) *lf = 0;
    return LineRead;
}
