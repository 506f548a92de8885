// Arbitrary bytes as a key's value file: every value named in it, and one that is not, reads
// or fails with the registry's own message; a write over it then keeps what it could read.
#include "core/ZuException.h"
#include "core/ZuSharedBuffer.h"
#include "installer/ZuRegistryKey.h"
#include "platform/ZuPlatformRegistry.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::string Utf8(const ZuString& s) {
    const ZuSharedBuffer b = s.ToUTF8(false);
    return std::string(reinterpret_cast<const char*>(b.Data()), static_cast<size_t>(b.Size()));
}

// The static's initializer runs on the first call alone, so one temporary directory serves the
// whole process. mkdtemp writes the final name into its argument, which is why the pattern is a
// writable array.
const std::string& Store() {
    static const std::string root = [] {
        char pattern[] = "/tmp/fuzz_registry_XXXXXX";
        const char* made = ::mkdtemp(pattern);
        if (!made) __builtin_trap();
        ::setenv("ZU_REGISTRY_ROOT", made, 1);
        return std::string(made);
    }();
    return root;
}

// A value that reads is dropped. A ZuException must carry exactly the message built from this
// name, or the run traps; other exception types pass through uncaught.
void ReadOrFail(const ZuRegistryKey& key, const ZuString& name) {
    try {
        key.GetValue(name);
    } catch (const ZuException& e) {
        if (Utf8(e.Message()) != "Cannot get registry value " + Utf8(name) + ".") __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1 << 20)) return 0;
    // Must come before the first key is opened, so that ZU_REGISTRY_ROOT is already set by then.
    Store();
    ZuRegistryKey parent, key;
    parent.Open(ZuRegistryKey::LocalMachine(), ZuString(kZuUninstallKeyPath));
    key.Create(parent, "fuzz");
    const std::string file = key.Folder() + "/values.xml";
    const std::string text(reinterpret_cast<const char*>(data), size);
    {
        FILE* out = std::fopen(file.c_str(), "wb");
        if (!out) __builtin_trap();
        std::fwrite(text.data(), 1, text.size(), out);
        std::fclose(out);
    }
    std::vector<ZuPlatform::RegistryValue> values;
    const bool parsed = ZuPlatform::RegistryParseValues(text, values);
    for (const auto& value : values) ReadOrFail(key, ZuString::FromUTF8(value.name.c_str(), static_cast<int32_t>(value.name.size())));
    // The input may itself hold this name, so a successful read is accepted as well as the
    // failure.
    ReadOrFail(key, "NotThere");
    // A write keeps every value a good file had, and what it writes reads back.
    key.SetNumber("written", 7);
    std::vector<ZuPlatform::RegistryValue> after;
    std::string back;
    {
        FILE* in = std::fopen(file.c_str(), "rb");
        if (!in) __builtin_trap();
        char block[4096];
        for (size_t n; (n = std::fread(block, 1, sizeof block, in)) > 0;) back.append(block, n);
        std::fclose(in);
    }
    // Required even when the input did not parse: after SetNumber the file has to be well formed.
    if (!ZuPlatform::RegistryParseValues(back, after)) __builtin_trap();
    if (Utf8(key.GetValue("written")) != "7") __builtin_trap();
    // Values from a failed parse carry no promise, so survival is checked only for a good file.
    if (parsed) {
        size_t kept = 0;
        for (const auto& value : values) {
            for (const auto& other : after)
                if (other.name == value.name && other.type == value.type && other.data == value.data) ++kept;
        }
        bool hadWritten = false;
        for (const auto& value : values)
            if (ZuString::FromUTF8(value.name.c_str(), static_cast<int32_t>(value.name.size())).EqualsNoCase(ZuString("written")))
                hadWritten = true;
        // One loss is allowed when SetNumber replaced an existing "written", in any letter case.
        // With three distinct values, one of them "Written" holding other data, kept is 2 and 2 +
        // 1 passes; losing another gives 1 + 1 < 3 and traps. Equal duplicates match each other,
        // so kept can exceed the size, hence the less-than.
        if (kept + (hadWritten ? 1 : 0) < values.size()) __builtin_trap();
    }
    // The store outlives this call, so the key is removed before the next input.
    ZuRegistryKey::Delete(parent, "fuzz");
    return 0;
}
