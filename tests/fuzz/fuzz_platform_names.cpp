// Arbitrary bytes as a name from the system: every byte sequence must come back unchanged,
// since the file-system walks reopen the names they listed. The path operations must take
// the text without fault.
#include "core/system/ZuPath.h"
#include "core/system/ZuSystem.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1 << 14)) return 0;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    ZuString name = ZuSystem::FromPlatform(bytes);
    if (ZuSystem::ToPlatform(name) != bytes) __builtin_trap();
    if (name.Length() > static_cast<int32_t>(2 * size)) __builtin_trap();
    size_t half = size / 2;
    ZuString directory = ZuSystem::FromPlatform(bytes.substr(0, half));
    ZuString relative = ZuSystem::FromPlatform(bytes.substr(half));
    ZuString joined = ZuPath::Join(directory, relative);
    if (joined.Length() > directory.Length() + relative.Length() + 1) __builtin_trap();
    ZuPath::MakeRelative(joined, directory);
    ZuPath::ChangeExtension(joined, relative);
    ZuPath::GetFileTitle(joined);
    ZuPath::ExtractDirectory(joined);
    return 0;
}
