#pragma once

#include "core/ZuString.h"

#include <cstdint>

// The system's one UTF-8 form, shared by ZuString's own conversions and the UTF-8 codec.
namespace ZuUTF8 {

// Lenient decoder: a broken sequence gives character 1, the byte-order mark vanishes,
// code points above U+FFFF become surrogate pairs.
class Decoder {
public:
    // Units produced by byte b (0..2), or -1 for a zero byte outside a sequence.
    int Feed(uint32_t b, char16_t* out) noexcept {
        if (pending_ > 0) {
            if (b < 0x80 || b > 0xBF) {
                pending_ = 0;
                out[0] = 1;
                return 1;
            }
            value_ = (value_ << 6) | (b & 0x3F);
            if (--pending_ > 0) return 0;
            if (value_ > 0xFFFF) {
                out[0] = static_cast<char16_t>(0xD800 + ((value_ - 0x10000) >> 10));
                out[1] = static_cast<char16_t>(0xDC00 + ((value_ - 0x10000) & 0x3FF));
                return 2;
            }
            if (value_ == 0xFEFF) return 0;
            out[0] = static_cast<char16_t>(value_);
            return 1;
        }
        if (b == 0) return -1;
        if (b < 0x80) {
            out[0] = static_cast<char16_t>(b);
            return 1;
        }
        if (b >= 0xC0 && b <= 0xDF) { value_ = b & 0x1F; pending_ = 1; }
        else if (b >= 0xE0 && b <= 0xEF) { value_ = b & 0x0F; pending_ = 2; }
        else if (b >= 0xF0 && b <= 0xF7) { value_ = b & 0x07; pending_ = 3; }
        return 0;
    }

private:
    uint32_t value_ = 0;
    int pending_ = 0;
};

// Surrogate pairs join; a high surrogate not followed by a low one is dropped with that next
// unit; a lone low surrogate is dropped; U+10FE01..U+10FEFF stand for the byte of their low bits.
// The character at i (a pair when it starts one); answers the index after it.
template <typename Put>
int32_t EncodeAt(const ZuString& s, int32_t i, Put put) {
    const int32_t n = s.Length();
    uint32_t c = s.At(i);
    if (c >= 0xD800 && c < 0xDC00) {
        if (i + 1 >= n) return n;
        uint32_t low = s.At(++i);
        if (low < 0xDC00 || low >= 0xE000) return i + 1;
        c = (c - 0xD800) * 0x400 + (low - 0xDC00) + 0x10000;
    } else if (c >= 0xDC00 && c < 0xE000) {
        return i + 1;
    }
    if (c < 0x80) {
        put(c);
    } else if (c < 0x800) {
        put(0xC0 | (c >> 6));
        put(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        put(0xE0 | (c >> 12));
        put(0x80 | ((c >> 6) & 0x3F));
        put(0x80 | (c & 0x3F));
    } else if (c >= 0x10FE01 && c <= 0x10FEFF) {
        put(c & 0xFF);
    } else {
        put(0xF0 | (c >> 18));
        put(0x80 | ((c >> 12) & 0x3F));
        put(0x80 | ((c >> 6) & 0x3F));
        put(0x80 | (c & 0x3F));
    }
    return i + 1;
}

template <typename Put>
void Encode(const ZuString& s, Put put) {
    const int32_t n = s.Length();
    for (int32_t i = 0; i < n;) i = EncodeAt(s, i, put);
}

} // namespace ZuUTF8
