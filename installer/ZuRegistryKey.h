#pragma once

#include "core/ZuString.h"
#include "core/ZuStringList.h"

#include <cstdint>
#include <string>

// One open key of the registry's file store (platform/ZuPlatformRegistry.h), empty when none.
// Opening or creating closes the key held before. Failures are ZuExceptions with code 0 and
// an untranslated message naming the key or value.
class ZuRegistryKey {
public:
    // A key opened for reading cannot be written; one opened with full access needs the
    // right to write its folder, as a reader without that right must still find its values.
    enum Access { ReadAccess, FullAccess };

    ZuRegistryKey() = default;
    ZuRegistryKey(const ZuRegistryKey&) = delete;
    ZuRegistryKey& operator=(const ZuRegistryKey&) = delete;
    ~ZuRegistryKey() { Close(); }

    // The root of the store (HKEY_LOCAL_MACHINE), holding the uninstall key. Made when
    // missing, as far as the user may.
    static const ZuRegistryKey& LocalMachine();

    // Throws "Cannot open registry key {path}.".
    void Open(const ZuRegistryKey& root, const ZuString& path, Access access = FullAccess);
    // Creates the subkey or opens it when it is there, with full access. Throws "Cannot
    // create registry key {name}.".
    void Create(const ZuRegistryKey& parent, const ZuString& name);
    // A subkey without subkeys of its own; this key is not touched. Throws "Cannot delete
    // registry key {name}.".
    static void Delete(const ZuRegistryKey& parent, const ZuString& name);

    // Strings give their text up to the first zero (an expandable one unexpanded), numbers
    // their decimal text, other types "". Throws "Cannot get registry value {name}.".
    ZuString GetValue(const ZuString& name) const;
    // Throw "Cannot set registry value {name}.".
    void SetString(const ZuString& name, const ZuString& text);
    void SetNumber(const ZuString& name, uint32_t value);
    // Any type and its bytes as the registry keeps them.
    void SetRawValue(const ZuString& name, uint32_t type, const std::string& data);

    void Close() noexcept;
    bool IsOpen() const noexcept { return !folder_.empty(); }
    // The key's folder in the store.
    const std::string& Folder() const noexcept { return folder_; }

    // How long a writer waits for another one's lock on the key.
    static constexpr int32_t kLockWaitMs = 10000;

private:
    std::string folder_;
    Access access_ = ReadAccess;
};

// The parent of every uninstall entry, below HKEY_LOCAL_MACHINE.
extern const char* const kZuUninstallKeyPath;
