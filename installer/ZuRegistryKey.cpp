#include "installer/ZuRegistryKey.h"

#include "core/ZuException.h"
#include "core/ZuSharedBuffer.h"
#include "platform/ZuPlatformRegistry.h"


const char* const kZuUninstallKeyPath = "software\\microsoft\\windows\\currentversion\\uninstall";

namespace {

std::string Utf8(const ZuString& text) {
    const ZuSharedBuffer bytes = text.ToUTF8(false);
    return std::string(reinterpret_cast<const char*>(bytes.Data()), static_cast<size_t>(bytes.Size()));
}

[[noreturn]] void Fail(const char* what, const ZuString& name) {
    ZuString message(what);
    message += name;
    message += ".";
    throw ZuException(ZuString(), message, ZuException::Failure);
}

// Little-endian UTF-16 with its terminating zero.
std::string Utf16Bytes(const ZuString& text) {
    std::string data;
    data.reserve(static_cast<size_t>(text.Length()) * 2 + 2);
    for (int32_t i = 0; i < text.Length(); ++i) {
        const char16_t c = text[i];
        data += static_cast<char>(c & 0xFF);
        data += static_cast<char>(c >> 8);
    }
    data.append(2, '\0');
    return data;
}

} // namespace

const ZuRegistryKey& ZuRegistryKey::LocalMachine() {
    // Not cached: tests point the store elsewhere between uses.
    thread_local ZuRegistryKey root;
    root.folder_ = ZuPlatform::RegistryStoreRoot();
    root.access_ = FullAccess;
    if (!root.folder_.empty()) {
        // The uninstall parent is in every store; a user makes his own.
        // The store's own parents first.
        for (size_t slash = root.folder_.find('/', 1); slash != std::string::npos; slash = root.folder_.find('/', slash + 1))
            ZuPlatform::RegistryCreateKey(root.folder_.substr(0, slash));
        std::string folder = root.folder_;
        static const char* const parts[] = {"", "/software", "/microsoft", "/windows", "/currentversion", "/uninstall"};
        for (const char* part : parts) {
            folder += part;
            if (!ZuPlatform::RegistryCreateKey(folder)) break;
        }
    }
    return root;
}

void ZuRegistryKey::Open(const ZuRegistryKey& root, const ZuString& path, Access access) {
    Close();
    std::string folder;
    if (!root.IsOpen() || !ZuPlatform::RegistryKeyFolder(root.folder_, Utf8(path), folder) ||
        !ZuPlatform::RegistryKeyUsable(folder, access == FullAccess))
        Fail("Cannot open registry key ", path);
    folder_ = folder;
    access_ = access;
}

void ZuRegistryKey::Create(const ZuRegistryKey& parent, const ZuString& name) {
    Close();
    std::string folder;
    const std::string utf8 = Utf8(name);
    // One level: a name holding '\' would make keys between.
    if (!parent.IsOpen() || parent.access_ != FullAccess || utf8.find('\\') != std::string::npos ||
        !ZuPlatform::RegistryKeyFolder(parent.folder_, utf8, folder) || !ZuPlatform::RegistryCreateKey(folder) ||
        !ZuPlatform::RegistryKeyUsable(folder, true))
        Fail("Cannot create registry key ", name);
    folder_ = folder;
    access_ = FullAccess;
}

void ZuRegistryKey::Delete(const ZuRegistryKey& parent, const ZuString& name) {
    std::string folder;
    const std::string utf8 = Utf8(name);
    if (!parent.IsOpen() || parent.access_ != FullAccess || utf8.empty() ||
        !ZuPlatform::RegistryKeyFolder(parent.folder_, utf8, folder) || !ZuPlatform::RegistryDeleteKey(folder))
        Fail("Cannot delete registry key ", name);
}

ZuString ZuRegistryKey::GetValue(const ZuString& name) const {
    ZuPlatform::RegistryValue value;
    if (!IsOpen() || !ZuPlatform::RegistryReadValue(folder_, Utf8(name), value)) Fail("Cannot get registry value ", name);
    // Two zero bytes past the data end any string.
    std::string data = value.data;
    data.append(2, '\0');
    switch (value.type) {
    case ZuPlatform::RegistryString:
    case ZuPlatform::RegistryExpandable:
    case ZuPlatform::RegistryMultiString: {
        ZuString text;
        for (size_t i = 0; i + 1 < data.size(); i += 2) {
            const char16_t c = static_cast<char16_t>(static_cast<unsigned char>(data[i]) |
                                                     (static_cast<unsigned char>(data[i + 1]) << 8));
            if (c == 0) break;
            text += c;
        }
        return text;
    }
    case ZuPlatform::RegistryNumber32: {
        if (value.data.size() != 4) Fail("Cannot get registry value ", name);
        uint32_t number = 0;
        for (int i = 3; i >= 0; --i) number = number << 8 | static_cast<unsigned char>(value.data[static_cast<size_t>(i)]);
        return ZuString::FromUnsigned(number);
    }
    case ZuPlatform::RegistryNumber64: {
        if (value.data.size() != 8) Fail("Cannot get registry value ", name);
        uint64_t number = 0;
        for (int i = 7; i >= 0; --i) number = number << 8 | static_cast<unsigned char>(value.data[static_cast<size_t>(i)]);
        return ZuString::FromUnsigned(number);
    }
    default: return ZuString();
    }
}

void ZuRegistryKey::SetRawValue(const ZuString& name, uint32_t type, const std::string& data) {
    ZuPlatform::RegistryValue value;
    value.name = Utf8(name);
    value.type = type;
    value.data = data;
    if (!IsOpen() || access_ != FullAccess || !ZuPlatform::RegistryWriteValue(folder_, value, kLockWaitMs))
        Fail("Cannot set registry value ", name);
}

void ZuRegistryKey::SetString(const ZuString& name, const ZuString& text) {
    SetRawValue(name, ZuPlatform::RegistryString, Utf16Bytes(text));
}

void ZuRegistryKey::SetNumber(const ZuString& name, uint32_t value) {
    std::string data(4, '\0');
    for (int i = 0; i < 4; ++i) data[static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
    SetRawValue(name, ZuPlatform::RegistryNumber32, data);
}

void ZuRegistryKey::Close() noexcept {
    folder_.clear();
    access_ = ReadAccess;
}
