#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The registry's file store: a folder per key below the store root, a key's values in one
// UTF-8 XML file "values.xml" inside its folder, rewritten whole under a lock ("values.lock")
// through a temporary name renamed over it, so a reader sees the old or the new values and a
// writer killed half way leaves the old ones. Key and value names are compared without
// regard to ASCII case (folders are named in lower case); '/' is a name character like any
// other. Plain return codes, no exceptions.
namespace ZuPlatform {

enum RegistryType : uint32_t {
    RegistryString = 1,
    RegistryExpandable = 2,
    RegistryBinary = 3,
    RegistryNumber32 = 4,
    RegistryMultiString = 7,
    RegistryNumber64 = 11
};

struct RegistryValue {
    std::string name; // UTF-8
    uint32_t type = RegistryBinary;
    std::string data; // the value's bytes as the registry keeps them
};

// ZU_REGISTRY_ROOT when set; else /var/lib/zuregistry for root and
// $XDG_DATA_HOME/zuregistry (~/.local/share/zuregistry) for anyone else. Empty without a home.
std::string RegistryStoreRoot();

// The folder of the key path (segments separated by '\') below folder; false for a segment
// that is empty or too long. An empty path names folder itself.
bool RegistryKeyFolder(const std::string& folder, const std::string& path, std::string& out);
// The key's folder is there and, for writing, may be written.
bool RegistryKeyUsable(const std::string& folder, bool write) noexcept;
// Makes the key's folder (its parent must be there); true when it exists afterwards.
bool RegistryCreateKey(const std::string& folder) noexcept;
// Removes a key without subkeys, values and all. False when it has subkeys or is missing.
bool RegistryDeleteKey(const std::string& folder) noexcept;

// Reads one value; false when the key's file or the value is missing or the file is damaged.
bool RegistryReadValue(const std::string& folder, const std::string& name, RegistryValue& out);
// Sets one value (replacing one of the same name, keeping the others) under the key's lock,
// waiting at most lockWaitMs for it.
bool RegistryWriteValue(const std::string& folder, const RegistryValue& value, int32_t lockWaitMs);

// The file form and its reader (false for anything that is not exactly that form).
std::string RegistryFormatValues(const std::vector<RegistryValue>& values);
bool RegistryParseValues(const std::string& text, std::vector<RegistryValue>& out);

} // namespace ZuPlatform
