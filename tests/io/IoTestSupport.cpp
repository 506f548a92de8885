#include "IoTestSupport.h"

#include <cstring>

namespace ZuIoTest {

Bytes RunCommand(const std::string& command, const Bytes& input) {
    return BytesOf(ZuTest::RunCommand(command, Text(input)));
}

Bytes RunPython(const std::string& program, const Bytes& input) {
    return BytesOf(ZuTest::RunPython(program, Text(input)));
}

std::string Text(const Bytes& b) { return std::string(b.begin(), b.end()); }
Bytes BytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }

Bytes RandomBytes(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes b(n);
    for (auto& x : b) x = static_cast<uint8_t>(rng());
    return b;
}

Bytes Content(ZuStream& s) {
    int64_t keep = s.GetPosition();
    s.Seek(0, ZuStream::FromStart);
    Bytes b(static_cast<size_t>(s.GetSize()));
    if (!b.empty()) s.Read(b.data(), static_cast<int32_t>(b.size()));
    s.Seek(keep, ZuStream::FromStart);
    return b;
}

void WriteFile(const std::string& path, const Bytes& data) { ZuTest::WriteFile(path, Text(data)); }

Bytes ReadFile(const std::string& path) { return BytesOf(ZuTest::ReadFile(path)); }

int32_t ScriptedStream::Read(void* buffer, int32_t count) {
    ++reads;
    if (failReads) ZuRaise(ZuException::StreamError, "Scripted read failure.");
    size_t n = std::min<size_t>({static_cast<size_t>(count < 0 ? 0 : count), static_cast<size_t>(chunk_),
                                 data_.size() - position_});
    if (n) std::memcpy(buffer, data_.data() + position_, n);
    position_ += n;
    return static_cast<int32_t>(n);
}

void ScriptedStream::Write(const void* data, int32_t count) {
    const auto* p = static_cast<const uint8_t*>(data);
    written.insert(written.end(), p, p + count);
    writes.push_back(count);
}

} // namespace ZuIoTest
