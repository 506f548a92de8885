/*
 * Carries text between the framework's UTF-16 strings and the system's bytes, and shows warnings.
 * FromPlatform decodes UTF-8 strictly and maps each byte it cannot use to a code point of its own,
 * so that a file name survives the way back through ToPlatform. One mutex guards the installed
 * warning box.
 */
#include "core/system/ZuSystem.h"

#include "core/ZuUTF8.h"
#include "platform/ZuPlatformError.h"

#include <cstdio>
#include <mutex>

namespace {
std::mutex warningLock;
ZuWarningBox* warningBox = nullptr;
} // namespace

ZuString ZuSystem::GetLastErrorText() { return ZuSystemErrorText(); }

void ZuSystem::ShowWarning(const ZuString& text) {
    {
        // Held while the box is open, which is what makes SetWarningBox wait. The mutex is not
        // recursive, so Show must not call either function on the same thread.
        std::lock_guard<std::mutex> hold(warningLock);
        if (warningBox && warningBox->Show(text)) return;
    }
    std::string line = ToPlatform(text);
    line.push_back('\n');
    // Written by length, so a zero character in the text does not cut the line short.
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

ZuWarningBox* ZuSystem::SetWarningBox(ZuWarningBox* box) {
    std::lock_guard<std::mutex> hold(warningLock);
    ZuWarningBox* previous = warningBox;
    warningBox = box;
    return previous;
}

ZuString ZuSystem::ErrorText(int code) {
    char text[512];
    if (!ZuPlatform::ErrorDescription(code, text, sizeof text)) return ZuString();
    return ZuString::FromUTF8(text);
}

std::string ZuSystem::ToPlatform(const ZuString& text) {
    std::string out;
    out.reserve(static_cast<size_t>(text.Length()));
    ZuUTF8::Encode(text, [&](uint32_t byte) { out.push_back(static_cast<char>(byte)); });
    return out;
}

std::string ZuSystem::ToPlatformPath(const ZuString& path) {
    std::string bytes = ToPlatform(path);
    if (bytes.find('\0') != std::string::npos) bytes.clear();
    return bytes;
}

ZuString ZuSystem::FromPlatform(const char* bytes, size_t count) {
    ZuString out;
    if (!bytes || count == 0) return out;
    // Two units for each byte is the worst case, reached when every byte stays raw.
    out.Reserve(static_cast<int32_t>(count * 2));
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    size_t i = 0;
    // Writes U+10FE00 + b as a surrogate pair: byte 0x80 becomes DBFF DE80, which is U+10FE80.
    // ASCII never comes here.
    auto raw = [&](unsigned char b) {
        out.AppendChar(0xDBFF);
        out.AppendChar(static_cast<char16_t>(0xDE00 + b));
    };
    while (i < count) {
        unsigned char b = p[i];
        if (b < 0x80) {
            out.AppendChar(b);
            ++i;
            continue;
        }
        // Number of continuation bytes after the lead byte. C0, C1, F5 and above, and a stray
        // continuation byte give -1.
        int need = b >= 0xC2 && b <= 0xDF ? 1 : b >= 0xE0 && b <= 0xEF ? 2 : b >= 0xF0 && b <= 0xF4 ? 3 : -1;
        uint32_t c = need == 1 ? b & 0x1Fu : need == 2 ? b & 0x0Fu : b & 0x07u;
        bool ok = need > 0;
        for (int k = 1; ok && k <= need; ++k) {
            if (i + static_cast<size_t>(k) >= count) { ok = false; break; }
            unsigned char t = p[i + static_cast<size_t>(k)];
            if ((t & 0xC0) != 0x80) { ok = false; break; }
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 over 0x82 to 0x20AC.
            c = (c << 6) | (t & 0x3Fu);
        }
        // Shortest forms only, no surrogates, nothing above U+10FFFF; a real U+10FE01..U+10FEFF
        // would read back as one raw byte, so its bytes stay raw.
        if (ok && ((need == 2 && c < 0x800) || (need == 3 && (c < 0x10000 || c > 0x10FFFF)) ||
                   (c >= 0xD800 && c < 0xE000) || (c >= 0x10FE01 && c <= 0x10FEFF)))
            ok = false;
        if (!ok) {
            raw(b);
            // Only the lead byte is given up; the next one is tried afresh, so E2 41 still yields
            // the letter "A".
            ++i;
            continue;
        }
        if (c >= 0x10000) {
            // U+1F600 leaves 0xF600 after the subtraction, which splits into D83D and DE00.
            out.AppendChar(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            out.AppendChar(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            out.AppendChar(static_cast<char16_t>(c));
        }
        i += static_cast<size_t>(need) + 1;
    }
    return out;
}
