#pragma once

#include "core/ZuString.h"

#include <cstdint>

class ZuFont;

// A text being laid out or drawn: the string (shared with the caller), its font and the
// index of the next character to read.
struct ZuTextSource {
    ZuString text;
    ZuFont* font = nullptr;
    int32_t position = 0;
};

// Line breaking and placing of a text in a rectangle. Lines are measured twice (all of them
// first for the block's height, then each again when it is drawn), so nothing is stored per
// line. Drawing works on a copy; only the source's position is shared.
class ZuTextLayout {
public:
    enum Flags : uint8_t {
        CenterH = 1,
        Right = 2,
        Justify = 3,
        Bottom = 4,
        CenterV = 8,
        SingleLine = 0x10,
    };

    int32_t x = 0, y = 0;
    int32_t ascent = 0;
    int32_t lineWidth = 0, lineHeight = 0, glyphHeight = 0;
    int32_t toDraw = 0, consumed = 0;
    uint8_t lineEnded = 0, textEnded = 0;
    ZuTextSource* source = nullptr;
    int32_t gaps = 0, justifyRemainder = 0, justifyStep = 0;
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int32_t nextY = 0;
    int32_t width = 0, height = 0;
    int32_t consumedBefore = 0, totalHeight = 0, widestLine = 0;
    int32_t lines = 0, lineIndex = 0;
    uint8_t flags = 0;

    // Lays the text out and measures and places the first line; the source's position is
    // left at that line's start.
    static ZuTextLayout Start(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZuTextSource& source, uint8_t flags);
    // The widest run of characters above the space; 0 for an empty text.
    static int32_t MeasureLongestWord(ZuTextSource& source);

    // Ends the current line of a drawing pass and moves to the next one; false when the next
    // line would begin below the rectangle.
    bool NextLine();

    // Measuring and placing steps (the raster and the measuring operations use them).
    void MeasureLine();
    void MeasureSingleLine();
    void PlaceLine();
    bool IsSingleLine() const noexcept { return (flags & SingleLine) != 0; }
};
