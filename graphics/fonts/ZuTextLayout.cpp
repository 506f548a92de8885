/*
 * Breaks a text into lines that fit a rectangle and gives each line its position. Start measures
 * the whole text once to get the block's height, aligns the block vertically, then measures and
 * places the first line; NextLine does the same for each further line. The measuring methods read
 * through the shared source position and leave it past the characters they looked at, so Start and
 * NextLine set it again from consumedBefore or to 0.
 */
#include "graphics/fonts/ZuTextLayout.h"

#include "graphics/fonts/ZuFont.h"

#include <algorithm>

namespace {

int32_t Advance(ZuFont& font, char16_t c) { return font.GetGlyph(static_cast<uint16_t>(c))->advanceX + font.GetCharacterSpacing(); }
bool IsGap(char16_t c) noexcept { return c == u' ' || c == u'\t'; }

} // namespace

void ZuTextLayout::MeasureLine() {
    ZuFont& font = *source->font;
    const ZuString& text = source->text;
    int32_t count = 0, w = 0, b = 0, h = 0, a = 0;
    bool breakIsGap = false;
    gaps = 0;
    justifyStep = 0;
    justifyRemainder = 0;
    lineEnded = textEnded = 0;
    bool stopped = false, lineFeed = false;
    while (source->position < text.Length()) {
        char16_t c = text[source->position++];
        h = std::max(h, font.GetPixelHeight());
        a = std::max(a, font.GetAscender());
        // Any character up to the space is a possible break. Width, height and ascent are saved
        // before the gap's own advance is added, so a line broken here is not widened by it.
        if (c <= 32) {
            ascent = a;
            lineHeight = h;
            lineWidth = w;
            b = count + 1;
            breakIsGap = IsGap(c);
            if (c == u'\n') {
                stopped = lineFeed = true;
                break;
            }
            // Other control characters are consumed and count as break points but add no width.
            if (!breakIsGap) {
                ++count;
                continue;
            }
            ++gaps;
        }
        int32_t next = w + Advance(font, c);
        if (next > width) {
            stopped = true;
            break;
        }
        w = next;
        ++count;
    }
    lineEnded = lineFeed ? 1 : 0;
    if (!stopped) {
        lineEnded = textEnded = 1;
        toDraw = consumed = count;
        lineWidth = w;
        lineHeight = h;
        ascent = a;
    } else if (b > 0) {
        // Ends at the last break point, which is not drawn; a trailing gap gets no spreading.
        consumed = b;
        // With a width of 50 and advances of 10, "abc def" overflows at the e with b = 4: 4
        // consumed, 3 drawn, lineWidth 30, gaps back to 0.
        toDraw = b - 1;
        if (breakIsGap) --gaps;
    } else {
        // No break point was seen, so the word is cut before the character that overflowed. When
        // even the first one is too wide, consumed is 0, which ends the loop in Start.
        toDraw = consumed = count;
        lineWidth = w;
        lineHeight = h;
        ascent = a;
    }
    glyphHeight = lineHeight;
    if (glyphHeight == 0) ascent = lineHeight - 1;
}

void ZuTextLayout::MeasureSingleLine() {
    ZuFont& font = *source->font;
    const ZuString& text = source->text;
    source->position = 0;
    int32_t count = 0, w = 0, h = 0, a = 0;
    char16_t last = 0;
    gaps = 0;
    justifyStep = justifyRemainder = 0;
    lineEnded = textEnded = 0;
    bool atEnd = true;
    while (source->position < text.Length()) {
        char16_t c = text[source->position++];
        h = std::max(h, font.GetPixelHeight());
        a = std::max(a, font.GetAscender());
        if (c == u'\n') {
            lineEnded = 1;
            atEnd = false;
            break;
        }
        if (IsGap(c)) ++gaps;
        if (c >= 32 || c == u'\t') w += Advance(font, c);
        ++count;
        last = c;
    }
    if (atEnd) {
        lineEnded = textEnded = 1;
        if (last >= 1 && last <= 32 && count > 0) --count;
    }
    toDraw = consumed = std::max(count, 0);
    lineWidth = w;
    lineHeight = h;
    ascent = a;
    glyphHeight = h;
    if (glyphHeight == 0) ascent = lineHeight - 1;
}

void ZuTextLayout::PlaceLine() {
    x = x1;
    y = nextY;
    justifyStep = justifyRemainder = 0;
    // Justify is the CenterH and Right bits together, so it has to be tested as a whole before
    // either bit alone.
    if ((flags & Justify) == Justify) {
        if (!lineEnded && !textEnded) {
            int32_t extra = width - lineWidth;
            if (consumed > 1) {
                // The spare width is shared out per consumed character but one: 20 spare with 4
                // consumed gives a step of 6 and a remainder of 2.
                justifyStep = extra / (consumed - 1);
                justifyRemainder = extra - (consumed - 1) * justifyStep;
            } else {
                justifyRemainder = extra;
            }
        }
        return;
    }
    if (flags & CenterH) x = x1 + ((width - lineWidth + 1) >> 1);
    else if (flags & Right) x = x1 + (width - lineWidth);
}

ZuTextLayout ZuTextLayout::Start(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZuTextSource& source, uint8_t flags) {
    ZuTextLayout l;
    l.x1 = x1;
    l.y1 = y1;
    l.x2 = x2;
    l.y2 = y2;
    l.flags = flags;
    l.source = &source;
    l.width = x2 - x1 + 1;
    l.height = y2 - y1 + 1;
    if (l.IsSingleLine()) {
        l.MeasureSingleLine();
        // Marks the text as finished even when a line feed cut it, which also keeps PlaceLine from
        // spreading a single line.
        l.textEnded = 1;
        l.lines = 1;
        l.totalHeight = l.lineHeight;
        l.widestLine = l.lineWidth;
    } else {
        source.position = 0;
        for (;;) {
            source.position = l.consumedBefore;
            l.MeasureLine();
            if (l.consumed == 0) break;
            l.consumedBefore += l.consumed;
            l.totalHeight += l.lineHeight;
            l.lines += 1;
            l.widestLine = std::max(l.widestLine, l.lineWidth);
        }
    }
    int32_t start = 0;
    if (flags & CenterV) start = (l.height - l.totalHeight) / 2;
    else if (flags & Bottom) start = l.height - l.totalHeight;
    // Text taller than the rectangle starts at y1 instead of above it.
    l.nextY = std::max(start, 0) + y1;
    l.consumedBefore = 0;
    l.lineIndex = 0;
    source.position = 0;
    if (!l.IsSingleLine()) l.MeasureLine();
    if (l.consumed == 0) {
        l.lines = 0;
        source.position = 0;
        return l;
    }
    l.consumedBefore += l.consumed;
    l.PlaceLine();
    l.nextY += l.lineHeight;
    source.position = 0;
    return l;
}

bool ZuTextLayout::NextLine() {
    if (nextY > y2) return false;
    source->position = consumedBefore;
    if (!IsSingleLine()) MeasureLine();
    if (consumed > 0) {
        consumedBefore += consumed;
        PlaceLine();
        nextY += lineHeight;
        // Measuring has read ahead, possibly past the break, so the position goes back to the
        // line's first character.
        source->position = consumedBefore - consumed;
    }
    ++lineIndex;
    return true;
}

int32_t ZuTextLayout::MeasureLongestWord(ZuTextSource& source) {
    source.position = 0;
    int32_t best = 0, run = 0;
    for (; source.position < source.text.Length(); ++source.position) {
        char16_t c = source.text[source.position];
        if (c > 32) {
            run += Advance(*source.font, c);
        } else {
            best = std::max(best, run);
            run = 0;
        }
    }
    return std::max(best, run);
}
