#include "graphics/fonts/ZuFont.h"
#include "graphics/fonts/ZuTextLayout.h"

#include "tests/support/ZuStringTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A monospaced face: every character of these texts has the same advance.
class Layout : public ::testing::Test {
protected:
    void SetUp() override {
        ZuFontDescriptor d;
        d.SetPath("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf");
        font_.LoadFromFile(d);
        font_.SetPixelSize(10, 0);
        a_ = font_.GetGlyph('a')->advanceX;
        lh_ = font_.GetPixelHeight();
    }

    struct Line {
        std::string text;
        int32_t x, y, step, remainder;
        bool operator==(const Line&) const = default;
    };

    // The lines as a drawing pass walks them.
    std::vector<Line> Walk(const char* text, int32_t width, uint8_t flags, int32_t height = 1000,
                           ZuTextLayout* first = nullptr) {
        source_ = ZuTextSource{ZuString::FromUTF8(text), &font_, 0};
        ZuTextLayout l = ZuTextLayout::Start(10, 20, 10 + width - 1, 20 + height - 1, source_, flags);
        if (first) *first = l;
        std::vector<Line> out;
        while (l.lineIndex < l.lines) {
            ZuString drawn = source_.text.Mid(source_.position, l.toDraw);
            out.push_back({ZuTest::Utf8(drawn), l.x, l.y, l.justifyStep, l.justifyRemainder});
            if (!l.NextLine()) break;
        }
        return out;
    }

    ZuFont font_;
    ZuTextSource source_;
    int32_t a_ = 0, lh_ = 0;
};

} // namespace

TEST_F(Layout, BreaksLines) {
    ASSERT_GT(a_, 0);
    ZuTextLayout first;
    EXPECT_EQ(Walk("ab\ncd", 100 * a_, 0, 1000, &first),
              (std::vector<Line>{{"ab", 10, 20, 0, 0}, {"cd", 10, 20 + lh_, 0, 0}}));
    EXPECT_EQ(first.consumed, 3); // the line feed belongs to the first line
    EXPECT_EQ(first.totalHeight, 2 * lh_);

    EXPECT_TRUE(Walk("ab", a_ - 1, 0, 1000, &first).empty());
    EXPECT_EQ(first.totalHeight, 0);

    struct Case {
        const char* text;
        int32_t chars; // room in advances
        std::vector<std::string> lines;
    } cases[] = {
        {"ab cd", 4, {"ab", "cd"}},           // the next word does not fit: break after the space
        {"abcdef", 4, {"abcd", "ef"}},        // a word longer than the line is cut
        {"ab cdefgh", 4, {"ab", "cdef", "gh"}},
        {"ab\n\ncd", 9, {"ab", "", "cd"}},
        {"a\x01" "bc", 2, {"a", "bc"}},       // an invisible character is a break point too
    };
    for (const Case& c : cases) {
        std::vector<std::string> got;
        for (const Line& l : Walk(c.text, c.chars * a_, 0)) got.push_back(l.text);
        EXPECT_EQ(got, c.lines) << c.text;
    }
}

TEST_F(Layout, SingleLineAndAlignment) {
    // Single line: never wraps, ends at the first line feed.
    EXPECT_EQ(Walk("ab\ncd", 1, ZuTextLayout::SingleLine), (std::vector<Line>{{"ab", 10, 20, 0, 0}}));
    // Centred with a trailing space: placed as if the space were visible.
    int32_t w = 10 * a_;
    auto line = Walk("ab ", w, ZuTextLayout::SingleLine | ZuTextLayout::CenterH);
    ASSERT_EQ(line.size(), 1u);
    EXPECT_EQ(line[0].text, "ab");
    EXPECT_EQ(line[0].x, 10 + ((w - 3 * a_ + 1) >> 1));
    EXPECT_EQ(Walk("abc", w, ZuTextLayout::Right)[0].x, 10 + w - 3 * a_);
    // A line wider than the rectangle starts left of it when centred.
    EXPECT_EQ(Walk("abcdef", 2 * a_, ZuTextLayout::SingleLine | ZuTextLayout::CenterH)[0].x, 10 + ((-4 * a_ + 1) >> 1));

    // Vertical: bottom and centre; a block taller than the rectangle starts at its top.
    EXPECT_EQ(Walk("ab", w, ZuTextLayout::Bottom, 3 * lh_)[0].y, 20 + 2 * lh_);
    EXPECT_EQ(Walk("ab", w, ZuTextLayout::CenterV, 3 * lh_)[0].y, 20 + lh_);
    EXPECT_EQ(Walk("a\nb\nc\nd", w, ZuTextLayout::CenterV, lh_)[0].y, 20);
    EXPECT_EQ(Walk("a\nb\nc\nd", w, ZuTextLayout::Bottom, lh_)[0].y, 20);

    // Drawing stops at the first line whose top is below the rectangle.
    EXPECT_EQ(Walk("a\nb\nc", w, 0, lh_ + lh_ / 2).size(), 2u);
}

TEST_F(Layout, JustifiesFullLinesOnly) {
    int32_t w = 5 * a_ + 2;
    auto lines = Walk("ab cd ef gh ij", w, ZuTextLayout::Justify);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], (Line{"ab cd", 10, 20, 0, 2}));
    EXPECT_EQ(lines[1], (Line{"ef gh", 10, 20 + lh_, 0, 2}));
    EXPECT_EQ(lines[2], (Line{"ij", 10, 20 + 2 * lh_, 0, 0}));
    // Ended by a line feed: stays at the left.
    lines = Walk("ab\ncd ef gh", w, ZuTextLayout::Justify);
    EXPECT_EQ(lines[0].remainder, 0);
    // Wider spreading gives every character a step.
    lines = Walk("ab cd ef", 5 * a_ + 13, ZuTextLayout::Justify);
    EXPECT_EQ(lines[0].step, 13 / 5);
    EXPECT_EQ(lines[0].remainder, 13 - 5 * (13 / 5));
}

TEST_F(Layout, LongestWord) {
    ZuTextSource s{"ab  cde", &font_, 0};
    EXPECT_EQ(ZuTextLayout::MeasureLongestWord(s), 3 * a_);
    ZuTextSource empty{"", &font_, 0};
    EXPECT_EQ(ZuTextLayout::MeasureLongestWord(empty), 0);
    font_.SetCharacterSpacing(2);
    EXPECT_EQ(ZuTextLayout::MeasureLongestWord(s), 3 * (a_ + 2));
}
