#pragma once

#include "io/ZuStdFileStream.h"

// The process's standard input and output as a stream; it never closes them.
// Text goes out as UTF-8 bytes only: a C stream fixes its orientation on first use, so
// wide output mixed with byte output would be lost.
class ZuConsoleStream : public ZuStdFileStream {
public:
    ZuConsoleStream() noexcept;
    ~ZuConsoleStream() override;

    void Write(const void* data, int32_t count) override;
    int32_t Read(void* buffer, int32_t count) override;
    int32_t ReadLineBuffer(char* buffer, int32_t capacity) override;
};
