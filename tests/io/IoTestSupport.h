#pragma once

#include "core/ZuException.h"
#include "io/ZuStream.h"

#include <gtest/gtest.h>

#include "ZuExceptionTestSupport.h"
#include "ZuStringTestSupport.h"
#include "ZuTestSupport.h"

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace ZuIoTest {

using Bytes = std::vector<uint8_t>;

// Runs a shell command with input on its standard input; returns its standard output.
Bytes RunCommand(const std::string& command, const Bytes& input = {});
// Runs a Python program (given as text) with input on stdin.
Bytes RunPython(const std::string& program, const Bytes& input = {});
std::string Text(const Bytes& b);
Bytes BytesOf(const std::string& s);
Bytes RandomBytes(size_t n, uint32_t seed);

// Everything in a seekable stream; its position is kept.
Bytes Content(ZuStream& s);

using ZuTest::TempDir;
void WriteFile(const std::string& path, const Bytes& data);
Bytes ReadFile(const std::string& path);

// A stream that reads from a byte vector with at most chunk bytes per Read and records
// the sizes of the writes it receives; everything else keeps the defaults.
class ScriptedStream : public ZuStream {
public:
    explicit ScriptedStream(Bytes data = {}, int32_t chunk = 1 << 30) : data_(std::move(data)), chunk_(chunk) {}
    int32_t Read(void* buffer, int32_t count) override;
    void Write(const void* data, int32_t count) override;

    Bytes written;
    std::vector<int32_t> writes;
    int32_t reads = 0;
    bool failReads = false;

private:
    Bytes data_;
    size_t position_ = 0;
    int32_t chunk_;
};

using ZuTest::Raised;
using ZuTest::Units;
using ZuTest::Utf8;

} // namespace ZuIoTest
