#include "platform/ZuPlatformRegistry.h"

#include "platform/ZuPlatformFileLock.h"
#include "platform/ZuPlatformFileSystem.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ZuPlatform {

namespace {

constexpr const char* kValuesFile = "/values.xml";
constexpr const char* kLockFile = "/values.lock";
// A value file larger than this is taken as damaged.
constexpr size_t kMaxValuesFile = 16u << 20;
constexpr size_t kMaxValues = 4096;

char FoldAscii(char c) noexcept { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameNoCase(const std::string& a, const std::string& b) noexcept {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    return true;
}

// A key name as a folder name: lower case, '%' and '/' escaped, so "." and ".." never occur.
bool SegmentFolder(const std::string& segment, std::string& out) {
    if (segment.empty() || segment.size() > 255) return false;
    std::string name;
    for (char c : segment) {
        if (c == '/' || c == '%' || c == '\0') {
            static const char hex[] = "0123456789abcdef";
            name += '%';
            name += hex[(static_cast<unsigned char>(c) >> 4) & 15];
            name += hex[static_cast<unsigned char>(c) & 15];
        } else {
            name += FoldAscii(c);
        }
    }
    if (name == "." || name == "..") name = "%2e" + name.substr(1);
    if (name.size() > 255) return false;
    out += '/';
    out += name;
    return true;
}

const char* TypeName(uint32_t type) noexcept {
    switch (type) {
    case RegistryString: return "string";
    case RegistryExpandable: return "expandable";
    case RegistryNumber32: return "number32";
    case RegistryMultiString: return "multistring";
    case RegistryNumber64: return "number64";
    default: return "binary";
    }
}

bool TypeOf(const std::string& name, uint32_t& type) noexcept {
    static const uint32_t types[] = {RegistryString, RegistryExpandable, RegistryBinary,
                                     RegistryNumber32, RegistryMultiString, RegistryNumber64};
    for (uint32_t t : types)
        if (name == TypeName(t)) {
            type = t;
            return true;
        }
    return false;
}

void AppendEscaped(std::string& out, const std::string& text) {
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                static const char hex[] = "0123456789ABCDEF";
                out += "&#x";
                out += hex[(static_cast<unsigned char>(c) >> 4) & 15];
                out += hex[static_cast<unsigned char>(c) & 15];
                out += ';';
            } else {
                out += c;
            }
        }
    }
}

int HexDigit(char c) noexcept {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool Unescape(const std::string& text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size();) {
        if (text[i] != '&') {
            if (text[i] == '<') return false;
            out += text[i++];
            continue;
        }
        const size_t end = text.find(';', i);
        if (end == std::string::npos) return false;
        const std::string entity = text.substr(i + 1, end - i - 1);
        if (entity == "amp") out += '&';
        else if (entity == "lt") out += '<';
        else if (entity == "gt") out += '>';
        else if (entity == "quot") out += '"';
        else if (entity == "apos") out += '\'';
        else if (entity.size() == 4 && entity[0] == '#' && entity[1] == 'x' && HexDigit(entity[2]) >= 0 &&
                 HexDigit(entity[3]) >= 0)
            out += static_cast<char>(HexDigit(entity[2]) * 16 + HexDigit(entity[3]));
        else
            return false;
        i = end + 1;
    }
    return true;
}

// The element's attributes (the text between "<value" and "/>"): exactly name, type and data,
// each once, each as ' key="value"'.
bool Attributes(const std::string& element, std::string& name, std::string& type, std::string& data) {
    bool seen[3] = {false, false, false};
    size_t at = 0;
    while (at < element.size()) {
        if (element[at] != ' ') return false;
        const size_t eq = element.find("=\"", at + 1);
        if (eq == std::string::npos) return false;
        const std::string key = element.substr(at + 1, eq - at - 1);
        const size_t end = element.find('"', eq + 2);
        if (end == std::string::npos) return false;
        const int slot = key == "name" ? 0 : key == "type" ? 1 : key == "data" ? 2 : -1;
        if (slot < 0 || seen[slot]) return false;
        seen[slot] = true;
        std::string& out = slot == 0 ? name : slot == 1 ? type : data;
        if (!Unescape(element.substr(eq + 2, end - eq - 2), out)) return false;
        at = end + 1;
    }
    return seen[0] && seen[1] && seen[2];
}

bool ReadValues(const std::string& folder, std::vector<RegistryValue>& values, bool& damaged) {
    damaged = false;
    values.clear();
    std::string text;
    const std::string file = folder + kValuesFile;
    if (!ReadWholeFile(file.c_str(), text)) {
        if (errno == ENOENT) return true; // a key without values
        damaged = true;
        return false;
    }
    if (text.size() > kMaxValuesFile || !RegistryParseValues(text, values)) {
        damaged = true;
        return false;
    }
    return true;
}

} // namespace

std::string RegistryStoreRoot() {
    if (const char* root = GetEnvironment("ZU_REGISTRY_ROOT"); root && root[0] == '/') return root;
    if (::geteuid() == 0) return "/var/lib/zuregistry";
    if (const char* data = GetEnvironment("XDG_DATA_HOME"); data && data[0] == '/')
        return std::string(data) + "/zuregistry";
    std::string home;
    if (!GetHomeDirectory(home) || home.empty()) return std::string();
    return home + "/.local/share/zuregistry";
}

bool RegistryKeyFolder(const std::string& folder, const std::string& path, std::string& out) {
    out = folder;
    if (path.empty()) return true;
    size_t from = 0;
    for (;;) {
        const size_t end = path.find('\\', from);
        if (!SegmentFolder(path.substr(from, end == std::string::npos ? std::string::npos : end - from), out))
            return false;
        if (end == std::string::npos) return true;
        from = end + 1;
    }
}

bool RegistryKeyUsable(const std::string& folder, bool write) noexcept {
    struct stat st;
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    return !write || ::access(folder.c_str(), W_OK | X_OK) == 0;
}

bool RegistryCreateKey(const std::string& folder) noexcept {
    if (MakeDirectory(folder.c_str())) return true;
    return errno == EEXIST && GetPathKind(folder.c_str(), false) == PathKind::Directory;
}

bool RegistryDeleteKey(const std::string& folder) noexcept {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return false;
    bool subkeys = false;
    while (dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        const std::string path = folder + "/" + entry->d_name;
        if (GetPathKind(path.c_str(), false) == PathKind::Directory) subkeys = true;
    }
    ::closedir(dir);
    if (subkeys) return false;
    if (::access(folder.c_str(), W_OK | X_OK) != 0) return false;
    const std::string values = folder + kValuesFile;
    const std::string lock = folder + kLockFile;
    RemoveStaleTemporaries(values.c_str());
    ::unlink(values.c_str());
    ::unlink(lock.c_str());
    return RemoveDirectory(folder.c_str());
}

bool RegistryReadValue(const std::string& folder, const std::string& name, RegistryValue& out) {
    std::vector<RegistryValue> values;
    bool damaged = false;
    if (!ReadValues(folder, values, damaged)) return false;
    for (auto& value : values)
        if (SameNoCase(value.name, name)) {
            out = value;
            return true;
        }
    return false;
}

bool RegistryWriteValue(const std::string& folder, const RegistryValue& value, int32_t lockWaitMs) {
    if (!RegistryKeyUsable(folder, true)) return false;
    const std::string lockPath = folder + kLockFile;
    const int lock = FileLockAcquire(lockPath.c_str(), lockWaitMs);
    if (lock < 0) return false;
    bool ok = false;
    try {
        std::vector<RegistryValue> values;
        bool damaged = false;
        // A damaged file is replaced rather than kept unwritable for ever.
        ReadValues(folder, values, damaged);
        bool replaced = false;
        for (auto& old : values)
            if (SameNoCase(old.name, value.name)) {
                old = value;
                replaced = true;
                break;
            }
        if (!replaced) values.push_back(value);
        const std::string file = folder + kValuesFile;
        ok = WriteFileReplacing(file.c_str(), RegistryFormatValues(values));
    } catch (...) {
        ok = false;
    }
    FileLockRelease(lock);
    return ok;
}

std::string RegistryFormatValues(const std::vector<RegistryValue>& values) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<key>\n";
    for (const auto& value : values) {
        out += "\t<value name=\"";
        AppendEscaped(out, value.name);
        out += "\" type=\"";
        out += TypeName(value.type);
        out += "\" data=\"";
        for (unsigned char c : value.data) {
            out += hex[c >> 4];
            out += hex[c & 15];
        }
        out += "\"/>\n";
    }
    out += "</key>\n";
    return out;
}

bool RegistryParseValues(const std::string& text, std::vector<RegistryValue>& out) {
    out.clear();
    static const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<key>\n";
    static const std::string tail = "</key>\n";
    if (text.compare(0, head.size(), head) != 0) return false;
    if (text.size() < head.size() + tail.size() || text.compare(text.size() - tail.size(), tail.size(), tail) != 0)
        return false;
    size_t at = head.size();
    const size_t end = text.size() - tail.size();
    while (at < end) {
        static const std::string open = "\t<value ";
        if (text.compare(at, open.size(), open) != 0) return false;
        const size_t close = text.find("/>\n", at);
        if (close == std::string::npos || close > end) return false;
        const std::string element = text.substr(at + open.size() - 1, close - at - open.size() + 1);
        RegistryValue value;
        std::string type, data;
        if (!Attributes(element, value.name, type, data) || !TypeOf(type, value.type) || data.size() % 2 != 0)
            return false;
        value.data.reserve(data.size() / 2);
        for (size_t i = 0; i < data.size(); i += 2) {
            const int hi = HexDigit(data[i]), lo = HexDigit(data[i + 1]);
            if (hi < 0 || lo < 0) return false;
            value.data += static_cast<char>(hi * 16 + lo);
        }
        if (out.size() >= kMaxValues) return false;
        for (const auto& other : out)
            if (SameNoCase(other.name, value.name)) return false;
        out.push_back(std::move(value));
        at = close + 3;
    }
    return true;
}

} // namespace ZuPlatform
