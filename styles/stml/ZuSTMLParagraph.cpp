/*
 * Holds a paragraph as a list of runs, breaks it into lines and draws them. A run is text in one
 * style or one object, and positions count items: one per character, one per object.
 * ZuSTMLRunCursor walks the items and loads font and colour run by run; ZuSTMLLineLayout uses it
 * to measure one line at a time. Layout, GetHeight and Paint all go through Begin with the same
 * flags, so measured and painted lines break alike at the same width.
 */
#include "styles/stml/ZuSTMLParagraph.h"

#include "graphics/draw/ZuDrawer.h"
#include "graphics/fonts/ZuFont.h"
#include "styles/stml/ZuSTMLObjects.h"

#include <algorithm>
#include <memory>

namespace {

// A drawer without a style answers no font: such text measures and draws as nothing.
int32_t FontHeight(ZuFont* f) noexcept { return f ? f->GetPixelHeight() : 0; }
int32_t FontAscent(ZuFont* f) noexcept { return f ? f->GetAscender() : 0; }
int32_t Advance(ZuFont* f, char16_t c) {
    return f ? f->GetGlyph(static_cast<uint16_t>(c))->advanceX + f->GetCharacterSpacing() : 0;
}

// Sums are kept in 64 bits and held to the int32_t range here, so a huge position sticks at the
// limit instead of wrapping round.
int32_t Narrow(int64_t v) noexcept { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

void NaturalSize(ZuSTMLObject* object, ZuSTMLRenderContext& ctx, int32_t& w, int32_t& h) {
    w = h = 0;
    object->GetNaturalSize(w, h, ctx);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Runs and the paragraph

ZuSTMLParagraph::Run::Run(const Run& other)
    : text(other.text), font(other.font), color(other.color), inverse(other.inverse) {
    // The run deletes its object, so a copy needs its own clone; a shared pointer would be deleted
    // twice.
    if (other.object) object = static_cast<ZuSTMLObject*>(other.object->Clone());
}

ZuSTMLParagraph::Run::~Run() { delete object; }

ZuSTMLParagraph::ZuSTMLParagraph() {
    auto run = std::make_unique<Run>();
    // The unique_ptr still owns the run while Append stores the pointer, so a throwing Append
    // leaks nothing; only afterwards is it released to the list.
    runs.Append(run.get());
    run.release();
}

void ZuSTMLParagraph::CopyRuns(const ZuSTMLParagraph& other) {
    // Drops the empty run that the constructor put into a fresh copy, which would otherwise stay
    // in front.
    runs.RemoveAll();
    for (const Run* r : other.runs) {
        auto copy = std::make_unique<Run>(*r);
        runs.Append(copy.get());
        copy.release();
    }
}

ZuSTMLItem* ZuSTMLParagraph::Clone() const {
    auto copy = std::make_unique<ZuSTMLParagraph>();
    copy->CopyItemFields(*this);
    copy->CopyRuns(*this);
    copy->flags = flags;
    return copy.release();
}

void ZuSTMLParagraph::AddText(const ZuString& text, int32_t font, int32_t color, bool inverse) {
    if (text.IsEmpty()) return;
    Run* last = runs.IsEmpty() ? nullptr : runs[runs.Count() - 1];
    if (last && !last->object && last->text.IsEmpty()) {
        // An empty run, such as the constructor's, takes on the new style. The next test then
        // succeeds and the text lands in it, leaving no empty run behind.
        last->font = font;
        last->color = color;
        last->inverse = inverse;
    }
    if (last && !last->object && last->font == font && last->color == color && (last->inverse != 0) == inverse) {
        last->text.Append(text);
        return;
    }
    auto run = std::make_unique<Run>();
    run->text = text;
    run->font = font;
    run->color = color;
    run->inverse = inverse;
    runs.Append(run.get());
    run.release();
}

void ZuSTMLParagraph::AddObject(ZuSTMLObject* object, bool inverse) {
    // Takes ownership before anything can fail, so the object is freed if making the run throws.
    std::unique_ptr<ZuSTMLObject> held(object);
    if (!object) return;
    Run* last = runs.IsEmpty() ? nullptr : runs[runs.Count() - 1];
    if (!last || last->object || !last->text.IsEmpty()) {
        auto run = std::make_unique<Run>();
        runs.Append(run.get());
        last = run.release();
    }
    last->object = held.release();
    last->text = ZuString(" ");
    last->inverse = inverse;
}

int32_t ZuSTMLParagraph::Layout(ZuSTMLRenderContext& ctx, int32_t width, int32_t h) {
    ZuSTMLRunCursor cursor(ctx, *this);
    ZuSTMLLineLayout layout(cursor);
    layout.Begin(0, 0, Narrow(int64_t{width} - 1), Narrow(int64_t{h} - 1), flags);
    // A paragraph without lines still takes the height of its first run's font.
    height = layout.GetLineCount() > 0
                 ? Narrow(layout.GetTotalHeight())
                 : FontHeight(runs.IsEmpty() ? nullptr : ctx.drawer->GetStdFont(runs[0]->font));
    return height;
}

int32_t ZuSTMLParagraph::GetHeight(ZuSTMLRenderContext& ctx, int32_t width, int32_t& widest) {
    ZuSTMLRunCursor cursor(ctx, *this);
    ZuSTMLLineLayout layout(cursor);
    layout.Begin(0, 0, Narrow(int64_t{width} - 1), 0x7FFFFFFE, flags);
    widest = layout.GetWidest();
    if (layout.GetLineCount() > 0) return Narrow(layout.GetTotalHeight());
    return FontHeight(runs.IsEmpty() ? nullptr : ctx.drawer->GetStdFont(runs[0]->font));
}

int32_t ZuSTMLParagraph::GetMinimalWidth(ZuSTMLRenderContext& ctx) { return MeasureMinimalWidth(ctx); }

int32_t ZuSTMLParagraph::GetLineHeight(ZuSTMLRenderContext& ctx) {
    int32_t tallest = 0;
    for (const Run* r : runs) tallest = std::max(tallest, FontHeight(ctx.drawer->GetStdFont(r->font)));
    if (tallest == 0 && !runs.IsEmpty()) tallest = FontHeight(ctx.drawer->GetStdFont(runs[0]->font));
    return tallest;
}

// Wrapping text can shrink to its widest word; a single line cannot wrap, so its whole width
// counts, up to the first line feed.
int32_t ZuSTMLParagraph::MeasureMinimalWidth(ZuSTMLRenderContext& ctx) {
    if ((flags & SingleLine) == 0) return GetWidestWord(ctx);
    ZuSTMLRunCursor cursor(ctx, *this);
    ZuSTMLLineLayout layout(cursor);
    layout.Begin(0, 0, 0x7FFFFFFD, 0x7FFFFFFD, flags);
    return layout.Current().width;
}

int32_t ZuSTMLParagraph::GetWidestWord(ZuSTMLRenderContext& ctx) {
    ZuSTMLRunCursor cursor(ctx, *this);
    cursor.Seek(0);
    int64_t sum = 0, widest = 0;
    while (cursor.SkipToNext()) {
        // An object adds to the word it touches, because Measure offers no break beside it: two
        // characters of 8, an object of 20 and another character of 8 make 44.
        if (ZuSTMLObject* o = cursor.GetObject()) {
            int32_t w = 0, h = 0;
            NaturalSize(o, ctx, w, h);
            sum += w;
        } else if (const char16_t c = cursor.GetChar(); c > 32) {
            sum += Advance(cursor.GetFont(), c);
        } else {
            widest = std::max(widest, sum);
            sum = 0;
        }
        cursor.Next();
    }
    return Narrow(std::max(widest, sum));
}

void ZuSTMLParagraph::Paint(ZuSTMLRenderContext& ctx, int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool inverted) {
    ZuDrawer& d = *ctx.drawer;
    ZuColor inverseBackground;
    d.GetStateColor(inverseBackground, 0);
    // Uses the caller's inverted, so it must come before PaintBackground's answer replaces that
    // value.
    if (inverted) inverseBackground = ZuSTMLInvertRGB(inverseBackground);
    inverted = PaintBackground(ctx, x1, y1, x2, y2, inverted, 0, 255);

    ZuSTMLRunCursor cursor(ctx, *this);
    ZuSTMLLineLayout layout(cursor);
    layout.Begin(x1, y1, x2, y2, flags);
    while (layout.HasLine() && layout.Current().y <= y2) {
        const ZuSTMLLineLayout::Line line = layout.Current();
        int64_t penX = line.x, penY = line.y;
        int32_t spaces = line.spaces, leftover = line.leftover;
        // The layout has moved this same cursor while measuring. NextLine seeks again by itself,
        // so the drawing loop may leave it anywhere.
        cursor.Seek(line.start);
        for (int32_t i = 0; i < line.drawn && cursor.SkipToNext(); ++i, cursor.Next()) {
            ZuSTMLObject* object = cursor.GetObject();
            const ZuGlyph* glyph = nullptr;
            ZuFont* font = cursor.GetFont();
            int64_t advance = 0;
            if (object) {
                int32_t w = 0, h = 0;
                NaturalSize(object, ctx, w, h);
                advance = w;
            } else {
                const char16_t c = cursor.GetChar();
                if (c < 32 && c != 9) continue;
                if (!font) continue;
                glyph = font->GetGlyph(static_cast<uint16_t>(c));
                advance = int64_t{glyph->advanceX} + font->GetCharacterSpacing();
                if ((c == 32 || c == 9) && spaces > 0) {
                    // Dividing by the blanks that remain spreads the leftover without losing a
                    // pixel: 5 over three blanks gives 1, 2 and 2.
                    const int32_t share = leftover / spaces;
                    leftover -= share;
                    --spaces;
                    advance += share;
                }
            }
            const int32_t px = Narrow(penX), py = Narrow(penY);
            const int32_t right = Narrow(penX + advance - 1), bottom = Narrow(penY + line.height - 1);
            if (cursor.IsInverse() && advance > 0)
                d.FillRectangle(px, py, right, bottom, inverseBackground, ZuColorOp::Alphablend);
            if (object) {
                // The cell is as wide as the object's natural width and as high as the line, so
                // alignment acts only vertically here.
                if (advance > 0) object->Paint(ctx, px, py, right, bottom, inverted);
            } else if (glyph->mask) {
                ZuColor colour = cursor.GetColor();
                // An inverse run in an inverted paragraph cancels out and keeps its colour.
                if (cursor.IsInverse() != inverted) colour = ZuSTMLInvertBrightness(colour);
                const int64_t gx = penX + glyph->left;
                // Lets fonts of different heights share a baseline: with a line baseline of 12, an
                // ascender of 9 and a glyph top of 2, the mask starts 5 rows below penY.
                const int64_t gy = penY + line.baseline - font->GetAscender() + glyph->top;
                d.DrawAlphaMask(Narrow(gx), Narrow(gy), Narrow(gx + glyph->mask->GetWidth() - 1),
                                Narrow(gy + glyph->mask->GetHeight() - 1), *glyph->mask, 0, 0, colour,
                                ZuColorOp::Alphablend);
            }
            penX += advance + line.perItem;
            if (glyph) penY += glyph->advanceY;
        }
        layout.NextLine();
    }
}

// ---------------------------------------------------------------------------------------------
// The run cursor

ZuSTMLRunCursor::ZuSTMLRunCursor(ZuSTMLRenderContext& ctx, const ZuSTMLParagraph& paragraph) noexcept
    : ctx_(ctx), paragraph_(paragraph), color_(ctx.defaultColor) {}

// An object counts as one item whatever its text holds, so Seek, SkipToNext and the line counts
// agree on positions.
int32_t ZuSTMLRunCursor::ItemsOf(int32_t run) const noexcept {
    const ZuSTMLParagraph::Run& r = *paragraph_.runs[run];
    return r.object ? 1 : r.text.Length();
}

void ZuSTMLRunCursor::LoadRun() {
    const ZuSTMLParagraph::Run& r = GetRun();
    loaded_ = true;
    inverse_ = r.inverse != 0;
    // An object keeps the font and colour of the text before it.
    if (r.object) return;
    font_ = ctx_.drawer->GetStdFont(r.font == -1 ? ctx_.defaultFont : r.font);
    if (r.color == -1) color_ = ctx_.defaultColor;
    else ctx_.drawer->GetStateColor(color_, r.color);
}

void ZuSTMLRunCursor::Seek(int32_t position) {
    run_ = 0;
    offset_ = 0;
    loaded_ = false;
    font_ = nullptr;
    color_ = ctx_.defaultColor;
    inverse_ = false;
    const int32_t count = paragraph_.runs.Count();
    while (run_ < count) {
        const int32_t n = ItemsOf(run_);
        if (n > 0) {
            // Runs before the position are loaded as well, since an object sets no font or colour
            // of its own: in "ab" followed by an object, position 2 is the object and it keeps the
            // font of "ab". Empty runs leave the style untouched.
            LoadRun();
            if (position < n) {
                offset_ = position;
                return;
            }
            position -= n;
        }
        ++run_;
        loaded_ = false;
    }
}

// Call it before reading an item, because the offset may stand past the end of a run. It stays put
// when an item is already there and returns false once the runs are used up.
bool ZuSTMLRunCursor::SkipToNext() {
    const int32_t count = paragraph_.runs.Count();
    while (run_ < count) {
        if (offset_ < ItemsOf(run_)) {
            if (!loaded_) LoadRun();
            return true;
        }
        ++run_;
        offset_ = 0;
        loaded_ = false;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Line layout

void ZuSTMLLineLayout::Measure(Line& line, int32_t start) {
    line = Line{};
    line.start = start;
    ZuSTMLRenderContext& ctx = cursor_.Context();
    cursor_.Seek(start);
    int64_t width = 0, savedWidth = 0;
    int32_t height = 0, textHeight = 0, ascent = 0, count = 0, lastBreak = 0, spaces = 0;
    int32_t savedHeight = 0, savedTextHeight = 0, savedAscent = 0, savedSpaces = 0;
    bool end = false;
    for (;;) {
        if (!cursor_.SkipToNext()) {
            end = true;
            break;
        }
        if (ZuSTMLObject* o = cursor_.GetObject()) {
            int32_t nw = 0, nh = 0;
            NaturalSize(o, ctx, nw, nh);
            const int64_t w = width + nw;
            if (w > rectWidth_) break;
            width = w;
            height = std::max(height, nh);
            ++count;
            cursor_.Next();
            continue;
        }
        const char16_t c = cursor_.GetChar();
        ZuFont* f = cursor_.GetFont();
        height = std::max(height, FontHeight(f));
        textHeight = std::max(textHeight, FontHeight(f));
        ascent = std::max(ascent, FontAscent(f));
        if (c <= 32) {
            // Recorded before the width test, so a word that fills the line exactly can still
            // break at the blank behind it. With 8 pixels per character and a width of 40, "ab cd
            // ef" breaks at the second blank: consumed is 6, drawn 5 and width 40.
            lastBreak = count + 1;
            savedWidth = width;
            savedHeight = height;
            savedTextHeight = textHeight;
            savedAscent = ascent;
            savedSpaces = spaces;
            // The line feed is consumed but not drawn. Its font has already entered the height, so
            // an empty line keeps its height, and a consumed count of 1 lets Begin go on.
            if (c == 10) {
                line.lineFeed = true;
                break;
            }
            if (c < 32 && c != 9) {
                ++count;
                cursor_.Next();
                continue;
            }
            ++spaces;
        }
        const int64_t w = width + Advance(f, c);
        if (w > rectWidth_) break;
        width = w;
        ++count;
        cursor_.Next();
    }
    if (!end && lastBreak > 0) {
        // Broken at the last break character, which is neither drawn nor carried over.
        line.consumed = lastBreak;
        line.drawn = lastBreak - 1;
        line.spaces = savedSpaces;
        width = savedWidth;
        height = savedHeight;
        textHeight = savedTextHeight;
        ascent = savedAscent;
    } else {
        // At the end of the text, trailing blanks stay in the line. Otherwise no break character
        // was found, and the line is cut before the item that did not fit, which splits a long
        // word.
        line.consumed = line.drawn = count;
        line.spaces = spaces;
    }
    line.atEnd = end;
    line.width = Narrow(width);
    line.height = height;
    line.textHeight = textHeight;
    // A line of objects alone has no ascent to rest on and uses its bottom row.
    line.baseline = textHeight == 0 ? height - 1 : ascent;
}

void ZuSTMLLineLayout::MeasureSingle(Line& line) {
    line = Line{};
    ZuSTMLRenderContext& ctx = cursor_.Context();
    cursor_.Seek(0);
    int64_t width = 0;
    int32_t height = 0, textHeight = 0, ascent = 0, count = 0, spaces = 0;
    bool lastBlank = false, end = false;
    for (;;) {
        if (!cursor_.SkipToNext()) {
            end = true;
            break;
        }
        if (ZuSTMLObject* o = cursor_.GetObject()) {
            int32_t nw = 0, nh = 0;
            NaturalSize(o, ctx, nw, nh);
            width += nw;
            height = std::max(height, nh);
            lastBlank = false;
        } else {
            const char16_t c = cursor_.GetChar();
            ZuFont* f = cursor_.GetFont();
            height = std::max(height, FontHeight(f));
            textHeight = std::max(textHeight, FontHeight(f));
            ascent = std::max(ascent, FontAscent(f));
            if (c == 10) {
                line.lineFeed = true;
                break;
            }
            if (c == 32 || c == 9) ++spaces;
            if (c >= 32 || c == 9) width += Advance(f, c);
            lastBlank = c <= 32;
        }
        ++count;
        cursor_.Next();
    }
    line.consumed = count + (line.lineFeed ? 1 : 0);
    // One trailing blank is left out of the drawing although its advance stays in the width: "ab "
    // has three items and draws two.
    line.drawn = end && lastBlank ? count - 1 : count;
    line.spaces = spaces;
    line.atEnd = end;
    line.width = Narrow(width);
    line.height = height;
    line.textHeight = textHeight;
    line.baseline = textHeight == 0 ? height - 1 : ascent;
}

void ZuSTMLLineLayout::PlaceLine(Line& line) const noexcept {
    line.perItem = line.leftover = 0;
    const int64_t free = int64_t{rectWidth_} - line.width;
    switch (flags_ & ZuSTMLParagraph::AlignMask) {
    // A single line wider than the rectangle has a negative free width and starts left of x1: -10
    // shifts it by -5, while 5 shifts it by 3.
    case ZuSTMLParagraph::Center: line.x = Narrow(x1_ + ((free + 1) >> 1)); break;
    case ZuSTMLParagraph::Right: line.x = Narrow(x1_ + free); break;
    case ZuSTMLParagraph::Justify:
        line.x = x1_;
        if (!line.atEnd && !line.lineFeed && (flags_ & ZuSTMLParagraph::SingleLine) == 0 && free > 0) {
            const int32_t extra = Narrow(free), n = line.consumed;
            // 25 free pixels and 11 items give perItem 2 and a leftover of 5, which Paint shares
            // among the blanks. A single item has no gap to divide by, so everything becomes
            // leftover.
            line.perItem = n >= 2 ? extra / (n - 1) : 0;
            line.leftover = n >= 2 ? extra - line.perItem * (n - 1) : extra;
        }
        break;
    default: line.x = x1_; break;
    }
}

void ZuSTMLLineLayout::Begin(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t flags) {
    x1_ = x1, y1_ = y1, x2_ = x2, y2_ = y2;
    rectWidth_ = Narrow(std::max<int64_t>(int64_t{x2} - x1 + 1, 0));
    flags_ = flags;
    totalHeight_ = 0;
    widest_ = lines_ = 0;
    const bool single = (flags & ZuSTMLParagraph::SingleLine) != 0;
    if (single) {
        MeasureSingle(line_);
        if (line_.consumed > 0) {
            totalHeight_ = line_.height;
            widest_ = line_.width;
            lines_ = 1;
        }
    } else {
        int64_t position = 0;
        for (;;) {
            Measure(line_, Narrow(position));
            // Reached at the end of the text, or when the next item alone is wider than the
            // rectangle. Without this test position would stand still and the loop would not end.
            if (line_.consumed <= 0) break;
            totalHeight_ += line_.height;
            widest_ = std::max(widest_, line_.width);
            ++lines_;
            position += line_.consumed;
        }
        // The loop only gathered the totals; the first line is measured again so that the caller
        // starts with it.
        Measure(line_, 0);
    }
    line_.y = y1;
    PlaceLine(line_);
}

void ZuSTMLLineLayout::NextLine() {
    if (line_.consumed <= 0) return;
    // Taken now because Measure clears line_, and y and height with it.
    const int64_t top = int64_t{line_.y} + line_.height;
    // A consumed count of 0 marks the end, so further calls do nothing. A single line has no
    // successor, and a top past INT32_MAX cannot be stored in y.
    if ((flags_ & ZuSTMLParagraph::SingleLine) != 0 || top > INT32_MAX) {
        line_.consumed = line_.drawn = 0;
        return;
    }
    Measure(line_, line_.start + line_.consumed);
    line_.y = static_cast<int32_t>(top);
    PlaceLine(line_);
}
