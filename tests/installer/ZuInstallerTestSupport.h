#pragma once

// Fixtures of the installer's tests: payload files made by both builders, and runs of the
// setup programs.

#include "ZuTestSupport.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ZuInstallerTest {

// Source files of one small definition: a text licence, a random binary, an empty file and a
// file in a sub-folder, with the definition "def.xml" naming them by "source".
struct Sources {
    std::vector<std::string> names{"licence.txt", "a.bin", "empty.bin", "sub/b.bin"};
};

// Writes the sources and def.xml into dir (extra goes into the root's attributes).
void WriteSources(const ZuTest::TempDir& dir, const std::string& rootAttributes = "name=\"Probe\"",
                  const std::string& extraChildren = "");

// zu_payload build / make_lrl.py build with the flags; the arguments before DEF OUT.
void BuildWithTool(const ZuTest::TempDir& dir, const std::string& options, const std::string& out);
void BuildWithPython(const ZuTest::TempDir& dir, const std::string& options, const std::string& out);

std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& data);

// A library from raw parts: data, index text (stored as it is), digest bytes, stored length
// and flags.
std::string RawLibrary(const std::string& data, const std::string& index, const std::string& digest,
                       uint64_t indexLength, uint32_t flags);
std::string Md5Bytes(const std::string& data);

} // namespace ZuInstallerTest

namespace ZuInstallerTest {

// HOME, the XDG folders, the registry store and the machine-wide folders' root in a fresh
// temporary folder for one test; the old values come back afterwards.
class ScopedHome {
public:
    ScopedHome();
    ~ScopedHome();
    ScopedHome(const ScopedHome&) = delete;
    ScopedHome& operator=(const ScopedHome&) = delete;
    std::string Home() const { return dir_.Path("home"); }
    std::string System() const { return dir_.Path("system"); }
    std::string Path(const std::string& name) const { return dir_.Path(name); }

private:
    ZuTest::TempDir dir_;
    std::vector<std::pair<std::string, std::string>> saved_;
    std::vector<std::string> unset_;
};

} // namespace ZuInstallerTest

#include "installer/ZuLargeResourceLibrary.h"
#include "io/ZuMemoryStream.h"

#include <map>

namespace ZuInstallerTest {

// A loaded library over bytes in memory: "@name@" in the index becomes the entry's place and
// size (and its digest), "{t}" the text given as target.
class MemoryLibrary {
public:
    MemoryLibrary(std::string index, const std::map<std::string, std::string>& entries, const std::string& target = "");
    ZuLargeResourceLibrary library;

private:
    std::string bytes_;
    ZuMemoryStream stream_;
};

} // namespace ZuInstallerTest
