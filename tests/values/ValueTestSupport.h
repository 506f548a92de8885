#pragma once

// Helpers of the value tests.

#include "core/ZuString.h"

#include <string>

namespace ZuValueTest {

// The UTF-8 bytes of s, up to 511 of them.
inline std::string Utf8(const ZuString& s) {
    char out[512] = {};
    s.AppendUTF8To(out, sizeof out);
    return out;
}

} // namespace ZuValueTest
