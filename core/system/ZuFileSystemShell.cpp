#include "core/system/ZuFileSystem.h"

#include "core/system/ZuPath.h"
#include "core/system/ZuSystem.h"
#include "platform/ZuPlatformFileSystem.h"
#include "platform/ZuPlatformProcess.h"

#include <cerrno>
#include <string>
#include <vector>

namespace {

const char kOpener[] = "xdg-open";

int64_t Spawn(const std::vector<std::string>& arguments, const std::string& folder, bool wait, int& error) {
    std::vector<const char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& a : arguments) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    int64_t result = 0;
    error = ZuPlatform::SpawnProgram(argv.data(), folder.c_str(), wait, result);
    return result;
}

// The desktop's opener with one argument; the argument can never be taken for an option
// since every caller passes an absolute path or an address with its scheme.
int64_t Open(const ZuString& target, const ZuString& shown, bool wait) {
    int error = 0;
    int64_t result = Spawn({kOpener, ZuSystem::ToPlatform(target)}, std::string(), wait, error);
    if (error != 0) ZuSystem::RaiseError(error, "Could not execute file \"{0}\".", shown);
    return result;
}

char16_t LowerAscii(char16_t c) { return c >= 'A' && c <= 'Z' ? static_cast<char16_t>(c + 32) : c; }

bool HasScheme(const ZuString& address, const char* scheme) {
    int32_t i = 0;
    for (; scheme[i]; ++i)
        if (i >= address.Length() || LowerAscii(address.At(i)) != scheme[i]) return false;
    return i < address.Length() && address.At(i) == ':';
}

// Percent-encoding of the UTF-8 bytes; letters, digits, "-._~" and the extra characters stay.
ZuString PercentEncode(const ZuString& text, const char* extra) {
    static const char kHex[] = "0123456789ABCDEF";
    ZuString out;
    for (unsigned char b : ZuSystem::ToPlatform(text)) {
        bool keep = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' ||
                    b == '.' || b == '_' || b == '~';
        for (const char* e = extra; !keep && *e; ++e) keep = b == static_cast<unsigned char>(*e);
        if (keep) {
            out.AppendChar(b);
        } else {
            out.AppendChar('%');
            out.AppendChar(static_cast<char16_t>(kHex[b >> 4]));
            out.AppendChar(static_cast<char16_t>(kHex[b & 15]));
        }
    }
    return out;
}

} // namespace

int32_t ZuFileSystem::Execute(const ZuString& file, const ZuStringList* arguments, const ZuString& workingFolder,
                              bool wait) {
    std::vector<std::string> argv{ZuSystem::ToPlatformPath(file)};
    if (arguments)
        for (const ZuString& a : *arguments) argv.push_back(ZuSystem::ToPlatform(a));
    int error = 0;
    int64_t result = Spawn(argv, ZuSystem::ToPlatformPath(workingFolder), wait, error);
    if (error == 0) return static_cast<int32_t>(result);
    // Not a program: an existing document or folder goes to the desktop's opener.
    ZuPlatform::PathKind kind = ZuPlatform::GetPathKind(argv[0].c_str(), true);
    if (!file.IsEmpty() &&
        (kind == ZuPlatform::PathKind::File || kind == ZuPlatform::PathKind::Directory)) {
        int64_t opened = Open(ZuPath::Normalize(file), file, wait);
        return wait ? static_cast<int32_t>(opened) : 0;
    }
    ZuSystem::RaiseError(error, "Could not execute file \"{0}\".", file);
}

int32_t ZuFileSystem::OpenURL(const ZuString& address) {
    ZuString url = address.Find(':') < 0 ? ZuString::ConcatText("http://", address) : address;
    // Only web and mail addresses: any other text could name a local program or document.
    if (!HasScheme(url, "http") && !HasScheme(url, "https") && !HasScheme(url, "mailto"))
        ZuSystem::RaiseErrorAs(ZuException::InvalidArgument, EINVAL, "Could not execute file \"{0}\".", url);
    return static_cast<int32_t>(Open(url, url, false));
}

ZuString ZuFileSystem::MailAddress(const ZuString& address, const ZuString& subject) {
    // '?', '&' and '#' in the address are encoded too, so it cannot add fields of its own.
    ZuString text = ZuString::ConcatText("mailto:", PercentEncode(address, "@!$'*+=,;"));
    if (!subject.IsEmpty()) {
        text.AppendText("?subject=");
        text.Append(PercentEncode(subject, ""));
    }
    return text;
}

int32_t ZuFileSystem::SendMail(const ZuString& address, const ZuString& subject) {
    ZuString url = MailAddress(address, subject);
    return static_cast<int32_t>(Open(url, url, false));
}
