#pragma once

#include "core/ZuString.h"
#include "graphics/ZuColor.h"
#include "io/xml/ZuAttribute.h"
#include "styles/ZuStyleNames.h"

#include <cstdint>

// The value readers of markup attributes; malformed numbers give their leading digits.
namespace ZuSTMLAttributes {

// name equals the lower-case ASCII word, ASCII case ignored.
inline bool Is(const ZuString& name, const char* what) noexcept {
    const int32_t n = name.Length();
    for (int32_t i = 0; i < n; ++i) {
        char16_t c = name.At(i);
        if (c >= 'A' && c <= 'Z') c = static_cast<char16_t>(c + 32);
        if (what[i] == 0 || c != static_cast<unsigned char>(what[i])) return false;
    }
    return what[n] == 0;
}

// Names equal without regard to ASCII case; other characters as ZuString compares them.
inline bool SameName(const ZuString& a, const ZuString& b) noexcept {
    const int32_t n = a.Length();
    if (n != b.Length()) return ZuAttributes::CompareNames(a, b) == 0;
    for (int32_t i = 0; i < n; ++i) {
        char16_t x = a.At(i), y = b.At(i);
        if (x >= 0x80 || y >= 0x80 || x == 0 || y == 0) return ZuAttributes::CompareNames(a, b) == 0;
        if (x >= 'A' && x <= 'Z') x = static_cast<char16_t>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<char16_t>(y + 32);
        if (x != y) return false;
    }
    return true;
}

// The index of the identifier equal to v, ASCII case ignored; 0 for none.
inline int32_t FindName(const char* const* names, int32_t count, const ZuString& v) noexcept {
    const int32_t n = v.Length();
    for (int32_t k = 0; k < count; ++k) {
        const char* w = names[k];
        int32_t i = 0;
        for (; i < n; ++i) {
            char16_t c = v.At(i);
            char d = w[i];
            if (d == 0) break;
            if (c >= 'A' && c <= 'Z') c = static_cast<char16_t>(c + 32);
            if (d >= 'A' && d <= 'Z') d = static_cast<char>(d + 32);
            if (c != static_cast<unsigned char>(d)) break;
        }
        if (i == n && w[n] == 0) return k;
    }
    return 0;
}

inline int32_t Decimal(const ZuString& v) noexcept { return static_cast<int32_t>(v.ToInteger(10)); }
inline int32_t Hex(const ZuString& v) noexcept { return static_cast<int32_t>(v.ToInteger(16)); }
inline bool Flag(const ZuString& v) noexcept { return v.ToInteger(10) != 0; }
// Only the low byte of the number counts.
inline uint8_t ByteFlag(const ZuString& v) noexcept { return static_cast<uint8_t>(v.ToInteger(10)) != 0 ? 1 : 0; }
inline double Real(const ZuString& v) noexcept { return v.ToDouble(); }
inline ZuColor Colour(const ZuString& v) { return ZuColor::FromText(v); }

inline int32_t StdColor(const ZuString& v) noexcept {
    return FindName(ZuStyleNames::kStdColors, ZuStyleNames::StdColorCount, v);
}
inline int32_t StdIcon(const ZuString& v) noexcept {
    return FindName(ZuStyleNames::kStdIcons, ZuStyleNames::StdIconCount, v);
}
inline int32_t StdBitmap(const ZuString& v) noexcept {
    return FindName(ZuStyleNames::kStdBitmaps, ZuStyleNames::StdBitmapCount, v);
}
inline int32_t StdSize(const ZuString& v) noexcept {
    return FindName(ZuStyleNames::kStdSizes, ZuStyleNames::StdSizeCount, v);
}
// "Left", "Center", "Right"; anything else 0.
inline int32_t HorizontalLayout(const ZuString& v) noexcept {
    static const char* const names[] = {"left", "center", "right"};
    return FindName(names, 3, v);
}
// "Top", "Center", "Bottom"; anything else 0.
inline int32_t VerticalLayout(const ZuString& v) noexcept {
    static const char* const names[] = {"top", "center", "bottom"};
    return FindName(names, 3, v);
}

// Calls f(name, value) for every attribute in the order written. The tokenizer hands the
// list over sorted by name with each name's pairs last-written first, so walking it backwards
// gives each name's pairs in document order and a later one overrides an earlier one.
template <typename F>
void ForEach(const ZuAttributeList& list, F&& f) {
    for (int32_t i = list.Count() - 1; i >= 0; --i) {
        const ZuAttribute* a = list[i];
        if (a) f(a->name, a->value);
    }
}

} // namespace ZuSTMLAttributes
