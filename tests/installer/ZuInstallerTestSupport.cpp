/*
 * Makes the payloads that the installer tests read, either by running one of the two builders on
 * generated sources or by joining raw parts in memory. WriteSources has to run before a build,
 * because both build calls read the def.xml it leaves in the folder. RawLibrary does not check
 * that its parts agree, so a test can make a malformed library with it, while MemoryLibrary feeds
 * it a matching digest and length and loads the result. ScopedHome changes the environment of the
 * whole process for as long as it lives.
 */
#include "ZuInstallerTestSupport.h"

#include "io/ZuMD5Stream.h"
#include "io/ZuMemoryStream.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <cstdlib>
#include <random>
#include <sys/stat.h>

namespace ZuInstallerTest {

// A file that cannot be opened gives an empty string, just as an empty file does.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const std::string& data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data.data(), std::streamsize(data.size()));
}

void WriteSources(const ZuTest::TempDir& dir, const std::string& rootAttributes, const std::string& extraChildren) {
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(7);
    std::string binary(300000, '\0');
    for (char& c : binary) c = static_cast<char>(random());
    std::string text;
    for (int i = 0; i < 20000; ++i) text += "Licence line " + std::to_string(i) + "\n";
    // The folder must exist before sub/b.bin is written, since ofstream creates no directories.
    mkdir(dir.Path("sub").c_str(), 0755);
    WriteBytes(dir.Path("licence.txt"), text);
    WriteBytes(dir.Path("a.bin"), binary);
    WriteBytes(dir.Path("empty.bin"), "");
    // These 75000 bytes join a random part, which hardly compresses, to repetitive text, which
    // does. The random part repeats bytes 1000 to 70999 of a.bin.
    WriteBytes(dir.Path("sub/b.bin"), binary.substr(1000, 70000) + text.substr(0, 5000));
    WriteBytes(dir.Path("def.xml"),
               "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<install " + rootAttributes +
                   ">\n <licence source=\"licence.txt\"/>\n <files name=\"Main\" destination=\"{programfiles}/P\">\n"
                   "  <file name=\"a.bin\" op=\"create\" source=\"a.bin\"/>\n"
                   "  <file name=\"empty.bin\" op=\"create\" source=\"empty.bin\"/>\n"
                   "  <dir name=\"sub\" op=\"create\"><file name=\"b.bin\" op=\"create\" source=\"sub/b.bin\"/></dir>\n"
                   " </files>\n <onsuccess/><onabort/><onerror/>\n" +
                   extraChildren + "</install>\n");
}

void BuildWithTool(const ZuTest::TempDir& dir, const std::string& options, const std::string& out) {
    ZuTest::RunCommand(std::string(ZU_PAYLOAD_TOOL) + " build " + options + " " + dir.Path("def.xml") + " " + out);
}

void BuildWithPython(const ZuTest::TempDir& dir, const std::string& options, const std::string& out) {
    ZuTest::RunCommand(std::string(ZU_PYTHON) + " " + ZU_MAKE_LRL + " build " + options + " " + dir.Path("def.xml") +
                       " " + out);
}

// Returns the 16 raw digest bytes, not hex text. Empty input skips Write but still finishes the
// stream, which gives the digest of no bytes.
std::string Md5Bytes(const std::string& data) {
    ZuMD5Stream md5;
    if (!data.empty()) md5.Write(data.data(), static_cast<int32_t>(data.size()));
    md5.Finish();
    ZuMemoryStream out;
    md5.WriteDigest(out);
    return std::string(reinterpret_cast<const char*>(out.GetSharedBuffer().Data()), 16);
}

// The tail is 28 bytes: digest (16), index length (8) and flags (4), the numbers with their lowest
// byte first. An index length of 258 is stored as 02 01 and six zero bytes.
std::string RawLibrary(const std::string& data, const std::string& index, const std::string& digest,
                       uint64_t indexLength, uint32_t flags) {
    std::string out = data + index + digest;
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>(indexLength >> (8 * i)));
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(flags >> (8 * i)));
    return out;
}

} // namespace ZuInstallerTest

namespace ZuInstallerTest {

ScopedHome::ScopedHome() {
    const std::string home = dir_.Path("home");
    mkdir(home.c_str(), 0700);
    mkdir(dir_.Path("system").c_str(), 0755);
    const std::pair<const char*, std::string> values[] = {
        {"HOME", home},
        {"XDG_CONFIG_HOME", home + "/.config"},
        {"XDG_DATA_HOME", home + "/.local/share"},
        {"XDG_CACHE_HOME", home + "/.cache"},
        {"XDG_DESKTOP_DIR", home + "/Desktop"},
        {"ZU_REGISTRY_ROOT", dir_.Path("store")},
        {"ZU_SETUP_SYSTEM_ROOT", dir_.Path("system")},
    };
    for (const auto& [name, value] : values) {
        const char* old = std::getenv(name);
        // A variable that was set but empty is saved and comes back empty; one that was not set at
        // all has to be removed again, so the two are kept apart.
        if (old) saved_.emplace_back(name, old);
        else unset_.push_back(name);
        setenv(name, value.c_str(), 1);
    }
}

ScopedHome::~ScopedHome() {
    // The destructor's body runs before dir_ is destroyed, so no variable still points into the
    // folder when it goes.
    for (const auto& [name, value] : saved_) setenv(name.c_str(), value.c_str(), 1);
    for (const auto& name : unset_) unsetenv(name.c_str());
}

} // namespace ZuInstallerTest

namespace ZuInstallerTest {

MemoryLibrary::MemoryLibrary(std::string index, const std::map<std::string, std::string>& entries,
                             const std::string& target) {
    std::string data;
    // The map hands out entries sorted by name, and data.size() before the append is the entry's
    // offset. With "a" of 3 bytes and "b" of 5, "@b@" becomes filestart="3" filesize="5".
    for (const auto& [name, bytes] : entries) {
        const std::string marker = "@" + name + "@";
        const std::string where =
            "filestart=\"" + std::to_string(data.size()) + "\" filesize=\"" + std::to_string(bytes.size()) + "\"";
        for (size_t at = index.find(marker); at != std::string::npos; at = index.find(marker))
            index.replace(at, marker.size(), where);
        data += bytes;
    }
    for (size_t at = index.find("{t}"); at != std::string::npos; at = index.find("{t}")) index.replace(at, 3, target);
    // Digest and length must describe the final index text, so they are taken after all
    // replacements.
    bytes_ = RawLibrary(data, index, Md5Bytes(index), index.size(), 0);
    stream_.AttachBuffer(reinterpret_cast<const uint8_t*>(bytes_.data()), static_cast<int32_t>(bytes_.size()));
    library.Load(stream_);
}

} // namespace ZuInstallerTest
