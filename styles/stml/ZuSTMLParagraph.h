#pragma once

#include "styles/stml/ZuSTML.h"

#include <cstdint>

class ZuFont;
class ZuSTMLObject;

// Text runs in their fonts and colours (and inline objects), broken into lines for a width.
class ZuSTMLParagraph : public ZuSTMLItem {
public:
    enum Flags : uint8_t { AlignMask = 3, SingleLine = 0x10 };
    enum Alignment : uint8_t { Left = 0, Center = 1, Right = 2, Justify = 3 };

    // A stretch of text in one font, colour and inverse state, or one inline object (whose text
    // is one space and which counts as one item).
    struct Run {
        ZU_STML_POOLED
        Run() = default;
        Run(const Run& other);
        Run& operator=(const Run&) = delete;
        ~Run();

        ZuSTMLObject* object = nullptr;
        ZuString text;
        // -1: the context's default font and colour.
        int32_t font = -1;
        int32_t color = -1;
        uint8_t inverse = 0;
    };

    // Starts with one empty run.
    ZuSTMLParagraph();
    ~ZuSTMLParagraph() override = default;
    ZuSTMLParagraph(const ZuSTMLParagraph&) = delete;
    ZuSTMLParagraph& operator=(const ZuSTMLParagraph&) = delete;

    ZuSTMLItem* Clone() const override;
    int32_t Layout(ZuSTMLRenderContext& ctx, int32_t width, int32_t height) override;
    int32_t GetHeight(ZuSTMLRenderContext& ctx, int32_t width, int32_t& widest) override;
    int32_t GetMinimalWidth(ZuSTMLRenderContext& ctx) override;
    int32_t GetLineHeight(ZuSTMLRenderContext& ctx) override;
    void Paint(ZuSTMLRenderContext& ctx, int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool inverted) override;
    bool CanWrap() const override { return (flags & SingleLine) == 0; }

    // Appends text to the last run when its font, colour and inverse state match and it holds
    // no object, else in a new run.
    void AddText(const ZuString& text, int32_t font, int32_t color, bool inverse);
    // Takes the object over as a run of its own.
    void AddObject(ZuSTMLObject* object, bool inverse = false);
    void CopyRuns(const ZuSTMLParagraph& other);
    // "singleline" and the item's attributes.
    void ReadAttributes(const ZuAttributeList& attributes);

    // The width of the widest word (or of the one line when single-line).
    int32_t MeasureMinimalWidth(ZuSTMLRenderContext& ctx);
    int32_t GetWidestWord(ZuSTMLRenderContext& ctx);

    ZuOwnedList<Run> runs;
    uint8_t flags = 0;
};

// Walks a paragraph's items: characters of text runs and object runs, empty runs skipped.
class ZuSTMLRunCursor {
public:
    ZuSTMLRunCursor(ZuSTMLRenderContext& ctx, const ZuSTMLParagraph& paragraph) noexcept;

    void Seek(int32_t position);
    // Stands on an item, moving past exhausted and empty runs; false at the end.
    bool SkipToNext();
    void LoadRun();
    void Next() noexcept { ++offset_; }

    const ZuSTMLParagraph::Run& GetRun() const noexcept { return *paragraph_.runs[run_]; }
    ZuSTMLObject* GetObject() const noexcept { return GetRun().object; }
    char16_t GetChar() const noexcept { return GetRun().text[offset_]; }
    ZuFont* GetFont() const noexcept { return font_; }
    ZuColor GetColor() const noexcept { return color_; }
    bool IsInverse() const noexcept { return inverse_; }
    ZuSTMLRenderContext& Context() const noexcept { return ctx_; }

private:
    int32_t ItemsOf(int32_t run) const noexcept;

    ZuSTMLRenderContext& ctx_;
    const ZuSTMLParagraph& paragraph_;
    int32_t offset_ = 0;
    int32_t run_ = 0;
    bool loaded_ = false;
    ZuFont* font_ = nullptr;
    ZuColor color_;
    bool inverse_ = false;
};

// Measures a paragraph's lines in a rectangle, one at a time; nothing is stored.
class ZuSTMLLineLayout {
public:
    struct Line {
        int32_t start = 0;
        int32_t x = 0, y = 0;
        int32_t width = 0, height = 0, baseline = 0, textHeight = 0;
        int32_t drawn = 0, consumed = 0;
        int32_t spaces = 0;
        bool lineFeed = false, atEnd = false;
        // Justification: pixels after every item, and the leftover shared among the spaces.
        int32_t perItem = 0, leftover = 0;
    };

    explicit ZuSTMLLineLayout(ZuSTMLRunCursor& cursor) noexcept : cursor_(cursor) {}

    // Measures every line (the totals), then prepares the first line.
    void Begin(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t flags);
    // False when the current line consumes nothing (the layout ends there).
    bool HasLine() const noexcept { return line_.consumed > 0; }
    // The line after the current one, placed below it.
    void NextLine();

    const Line& Current() const noexcept { return line_; }
    int64_t GetTotalHeight() const noexcept { return totalHeight_; }
    int32_t GetWidest() const noexcept { return widest_; }
    int32_t GetLineCount() const noexcept { return lines_; }
    int32_t GetRectWidth() const noexcept { return rectWidth_; }

private:
    void Measure(Line& line, int32_t start);
    void MeasureSingle(Line& line);
    void PlaceLine(Line& line) const noexcept;

    ZuSTMLRunCursor& cursor_;
    int32_t x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0, rectWidth_ = 0;
    uint8_t flags_ = 0;
    int64_t totalHeight_ = 0;
    int32_t widest_ = 0, lines_ = 0;
    Line line_;
};
