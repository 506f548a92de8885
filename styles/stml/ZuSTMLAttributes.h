#pragma once

#include "core/ZuString.h"
#include "graphics/ZuColor.h"
#include "io/xml/ZuAttribute.h"
#include "styles/ZuStyleNames.h"

#include <cstdint>

// The value readers of markup attributes; malformed numbers give their leading digits.
namespace ZuSTMLAttributes {

inline bool Is(const ZuString& name, const char* what) noexcept { return ZuAttributes::CompareNames(name, ZuString(what)) == 0; }

inline int32_t Decimal(const ZuString& v) noexcept { return static_cast<int32_t>(v.ToInteger(10)); }
inline int32_t Hex(const ZuString& v) noexcept { return static_cast<int32_t>(v.ToInteger(16)); }
inline bool Flag(const ZuString& v) noexcept { return v.ToInteger(10) != 0; }
// Only the low byte of the number counts.
inline uint8_t ByteFlag(const ZuString& v) noexcept { return static_cast<uint8_t>(v.ToInteger(10)) != 0 ? 1 : 0; }
inline double Real(const ZuString& v) noexcept { return v.ToDouble(); }
inline ZuColor Colour(const ZuString& v) { return ZuColor::FromText(v); }

inline int32_t StdColor(const ZuString& v) noexcept {
    return ZuStyleNames::Find(ZuStyleNames::kStdColors, ZuStyleNames::StdColorCount, v);
}
inline int32_t StdIcon(const ZuString& v) noexcept {
    return ZuStyleNames::Find(ZuStyleNames::kStdIcons, ZuStyleNames::StdIconCount, v);
}
inline int32_t StdBitmap(const ZuString& v) noexcept {
    return ZuStyleNames::Find(ZuStyleNames::kStdBitmaps, ZuStyleNames::StdBitmapCount, v);
}
inline int32_t StdSize(const ZuString& v) noexcept {
    return ZuStyleNames::Find(ZuStyleNames::kStdSizes, ZuStyleNames::StdSizeCount, v);
}
// "Left", "Center", "Right"; anything else 0.
inline int32_t HorizontalLayout(const ZuString& v) noexcept {
    static const char* const names[] = {"left", "center", "right"};
    return ZuStyleNames::Find(names, 3, v);
}
// "Top", "Center", "Bottom"; anything else 0.
inline int32_t VerticalLayout(const ZuString& v) noexcept {
    static const char* const names[] = {"top", "center", "bottom"};
    return ZuStyleNames::Find(names, 3, v);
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
