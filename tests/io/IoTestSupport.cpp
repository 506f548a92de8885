#include "IoTestSupport.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace ZuIoTest {

Bytes RunCommand(const std::string& command, const Bytes& input) {
    TempDir dir;
    std::string in = dir.Path("in"), out = dir.Path("out");
    WriteFile(in, input);
    std::string full = "(" + command + ") < '" + in + "' > '" + out + "'";
    int status = std::system(full.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    return ReadFile(out);
}

Bytes RunPython(const std::string& program, const Bytes& input) {
    TempDir dir;
    std::string script = dir.Path("script.py");
    WriteFile(script, BytesOf(program));
    return RunCommand(std::string(ZU_PYTHON) + " '" + script + "'", input);
}

std::string Text(const Bytes& b) { return std::string(b.begin(), b.end()); }
Bytes BytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }

Bytes RandomBytes(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes b(n);
    for (auto& x : b) x = static_cast<uint8_t>(rng());
    return b;
}

TempDir::TempDir() {
    char pattern[] = "/tmp/zu_io_test_XXXXXX";
    char* made = ::mkdtemp(pattern);
    EXPECT_NE(made, nullptr);
    dir_ = made ? made : "/tmp";
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

void WriteFile(const std::string& path, const Bytes& data) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

Bytes ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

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

std::string Utf8(const ZuString& s) {
    std::string out;
    for (int32_t i = 0; i < s.Length(); ++i) {
        uint32_t c = s[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.Length()) {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[++i] - 0xDC00);
        }
        if (c < 0x80) out += static_cast<char>(c);
        else if (c < 0x800) { out += static_cast<char>(0xC0 | (c >> 6)); out += static_cast<char>(0x80 | (c & 63)); }
        else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 63));
            out += static_cast<char>(0x80 | (c & 63));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 63));
            out += static_cast<char>(0x80 | ((c >> 6) & 63));
            out += static_cast<char>(0x80 | (c & 63));
        }
    }
    return out;
}

std::u16string Units(const ZuString& s) {
    std::u16string u;
    for (int32_t i = 0; i < s.Length(); ++i) u += s[i];
    return u;
}

} // namespace ZuIoTest
