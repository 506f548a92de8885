#pragma once

#include "core/ZuString.h"

#include <cstdint>

// The identifiers of the style enumerations, in index order (definition keys, loader values).
namespace ZuStyleNames {
constexpr int32_t ControlTypeCount = 22;
constexpr int32_t StdIconCount = 53;
constexpr int32_t StdBitmapCount = 5;
constexpr int32_t StdFontCount = 8;
constexpr int32_t StdCursorCount = 14;
constexpr int32_t StdColorCount = 8;
constexpr int32_t StdSizeCount = 27;
constexpr int32_t StateFactorCount = 4;

extern const char* const kControlTypes[ControlTypeCount];
extern const char* const kCaptionTypes[4];
extern const char* const kStdIcons[StdIconCount];
extern const char* const kStdBitmaps[StdBitmapCount];
extern const char* const kStdFonts[StdFontCount];
extern const char* const kStdCursors[StdCursorCount];
extern const char* const kStdColors[StdColorCount];
extern const char* const kStdSizes[StdSizeCount];
extern const char* const kStateFactors[StateFactorCount];

// The index of the identifier (ASCII case ignored), or 0 when it is none of them.
int32_t Find(const char* const* names, int32_t count, const ZuString& name) noexcept;
} // namespace ZuStyleNames

namespace ZuStdSize {
enum : int32_t { WindowBorderSizeX = 25, WindowBorderSizeY = 26, CheckBoxIconSize = 18 };
}
