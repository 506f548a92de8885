#pragma once

// Texts of the framework's strings for test expectations, one way for every test: UTF-8 for
// std::string, the 16-bit units for std::u16string.

#include "core/ZuSharedBuffer.h"
#include "core/ZuString.h"

#include <string>

namespace ZuTest {

// The whole text of s as UTF-8 (units that are not text travel as the framework's codec
// writes them).
inline std::string Utf8(const ZuString& s) {
    ZuSharedBuffer b = s.ToUTF8(false);
    return std::string(reinterpret_cast<const char*>(b.Data()), static_cast<size_t>(b.Size()));
}

// Zero-terminated 16-bit units (an interface's text field) as UTF-8.
inline std::string Utf8(const char16_t* units) { return units ? Utf8(ZuString(units)) : std::string(); }

// The 16-bit units of s exactly (a literal's bytes widened with sign, as the string reads them).
inline std::u16string Units(const ZuString& s) {
    std::u16string u;
    u.reserve(static_cast<size_t>(s.Length()));
    for (int32_t i = 0; i < s.Length(); ++i) u.push_back(s.At(i));
    return u;
}

// A framework string of UTF-8 text (never the 8-bit literal form).
inline ZuString FromUtf8(const std::string& s) {
    return ZuString::FromUTF8(s.data(), static_cast<int32_t>(s.size()));
}

// A framework string of 16-bit units.
inline ZuString FromUnits(const std::u16string& u) { return ZuString(u.data(), static_cast<int32_t>(u.size())); }

} // namespace ZuTest
