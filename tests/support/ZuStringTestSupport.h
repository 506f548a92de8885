#pragma once

// Texts of the framework's strings for test expectations.

#include "core/ZuSharedBuffer.h"
#include "core/ZuString.h"

#include <string>

namespace ZuTest {

// The whole text of s as UTF-8.
inline std::string Utf8(const ZuString& s) {
    ZuSharedBuffer b = s.ToUTF8(false);
    return std::string(reinterpret_cast<const char*>(b.Data()), static_cast<size_t>(b.Size()));
}

} // namespace ZuTest
