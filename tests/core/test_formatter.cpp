/*
 * Pins down the placeholder language, the limits and the shared storage of ZuStringFormatter,
 * mostly through tables of format, arguments and expected text. An Adder wraps one Add call, so a
 * row can mix argument kinds, and Format applies the adders in order before it reads the text. The
 * first add fills number 0, the second number 1 and so on, wherever those numbers stand in the
 * format. Later tests look into the block itself for positions, record count and references, and
 * the last one covers ZuFormat and reading pairs from text.
 */
#include "core/ZuException.h"
#include "core/ZuStringFormatter.h"
#include "ZuStringTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using ZuTest::Units;

using Adder = std::function<void(ZuStringFormatter&)>;

// Captures the pointer and not the characters, so the text must outlive the adder. The string
// literals used here do, and nullptr is passed on as it is.
Adder Text(const char* t) {
    return [t](ZuStringFormatter& f) { f.AddText(t); };
}
Adder Int(int64_t v) {
    return [v](ZuStringFormatter& f) { f.AddInteger(v); };
}
Adder Uns(uint64_t v) {
    return [v](ZuStringFormatter& f) { f.AddUnsigned(v); };
}
Adder Dbl(double v) {
    return [v](ZuStringFormatter& f) { f.AddDouble(v); };
}

std::u16string Format(const ZuString& format, const std::vector<Adder>& args) {
    ZuStringFormatter f(format);
    for (const Adder& a : args) a(f);
    return Units(f.GetText());
}

} // namespace

// Options may follow the number directly or after ';' or ':'. A sign stands before the padding and
// is not counted in the width: -5 with width 4 gives a minus, three spaces and 5. A plus is shown
// only for a value that is not zero once rounded, so 1e-21 with two decimals prints 0.00. Doubles
// without a precision get four decimals. Doubled braces give one brace, while a single closing
// brace outside a placeholder vanishes.
TEST(Formatter, Placeholders) {
    struct Case {
        const char16_t* format;
        std::vector<Adder> args;
        const char16_t* expected;
    } cases[] = {
        {u"{{0}}", {}, u"{0}"},
        {u"a}}b", {}, u"a}b"},
        {u"a}b", {}, u"ab"},
        {u"{0}{1}", {Text("x"), Text("y")}, u"xy"},
        {u"{1}{0}", {Text("x"), Text("y")}, u"yx"},
        {u"<{2}{0}{1}>", {Text("a"), Text("b"), Text("c")}, u"<cab>"},
        {u"x{0x;04}y", {Int(255)}, u"x00FFy"},
        {u"{0:02}", {Int(5)}, u"05"},
        {u"{0;02}", {Int(-5)}, u"-05"},
        {u"{0; 4}|", {Int(-5)}, u"-   5|"},
        {u"{0;+.2}", {Dbl(1.234)}, u"+1.23"},
        {u"{0;+.2}", {Dbl(0.0)}, u"0.00"},
        {u"{0;+.2}", {Dbl(1e-21)}, u"0.00"},
        {u"{0;+.2}", {Dbl(-1.0)}, u"-1.00"},
        {u"{0}", {Dbl(1.5)}, u"1.5000"},
        {u"{0;.12}", {Dbl(2.0 / 3.0)}, u"0.666666666667"},
        {u"{0.1}%", {Dbl(12.34)}, u"12.3%"},
        {u"{0}{1}{2+}", {Text("a"), Text("b"), Int(0)}, u"ab0"},
        {u"{0}{1}{2+}", {Text("a"), Text("b"), Int(7)}, u"ab+7"},
        {u"{0+}", {Uns(0)}, u"0"},
        {u"{0+}", {Uns(3)}, u"+3"},
        {u"{0+x}", {Int(-1)}, u"-1"},
        {u"{x}", {Int(255)}, u"FF"},
        {u"{0x}", {Uns(UINT64_MAX)}, u"FFFFFFFFFFFFFFFF"},
        {u"{0x;02}{1x;02}{2x;02}", {Int(1), Int(0xAB), Int(16)}, u"01AB10"},
        {u"{0:04}{1:02}{2:02} {3:02}", {Int(2024), Int(6), Int(1), Int(9)}, u"20240601 09"},
        {u"{0}", {Text("no"), Text("more")}, u"no"},          // an argument beyond the format's own
        {u"{0}|{1}", {Text(nullptr), Text("b")}, u"|b"},       // a null text inserts nothing
        {u"{0}a{0}", {Text("X")}, u"aX"},                      // a repeated number keeps its last place
        {u"{0x}{0}", {Int(255)}, u"FF"},                       // ... and its options add up
        {u"{1}", {Text("lost"), Text("kept")}, u"kept"},       // number 0 has no place
        {u"{0;x}{1;.1}", {Int(26), Dbl(0.25)}, u"1A0.2"},
        {u"{0\u0178}", {Int(255)}, u"FF"},                     // options by their low 8 bits
        {u"{0\u017D\u20AC", {Text("t")}, u"t\u20AC"},           // U+017D closes like '}'
        {u"\u00E9{0}\u20AC", {Text("\xE9")}, u"\u00E9\uFFE9\u20AC"},
    };
    // The number after '#' is the row's index in the table, counted from 0.
    for (const Case& c : cases) EXPECT_EQ(Format(ZuString(c.format), c.args), c.expected) << "#" << (&c - cases);
}

TEST(Formatter, FormatEndingInsideAPlaceholderThrows) {
    // In the last text the first two braces are an escaped one, and the third opens a placeholder
    // that is not closed.
    for (const char* format : {"abc{", "abc{0;.2", "{0", "{", "{0x;0", "{{{1"}) {
        try {
            // The constructor already throws, before any argument is added. The outer braces
            // matter: with parentheses this line would declare a function named f and construct
            // nothing.
            ZuStringFormatter f{ZuString(format)};
            ADD_FAILURE() << "no exception for " << format;
        } catch (const ZuException& e) {
            EXPECT_EQ(Units(e.Message()), u"Formatting string ends in an argument specification.") << format;
            EXPECT_EQ(e.Code(), 0);
            EXPECT_EQ(e.Title().Length(), 0);
        }
    }
}

// Format texts reach the formatter from definition files: numbers and widths beyond the
// 32 records and the 63-character number buffer must stay harmless.
TEST(Formatter, OutOfRangeNumbersAreLiteralAndWidthsAreCut) {
    // A number from 0 to 31 is a placeholder, anything else stays in the text as written. Width 99
    // is cut so that 7 comes out as 62 characters; with a minus in front, the result fills all 63.
    // Precision 99 on 0.1 ends after 55 decimals, where the exact binary value of that double
    // ends.
    struct Case {
        const char16_t* format;
        std::vector<Adder> args;
        std::u16string expected;
    } cases[] = {
        {u"{32}", {Text("a")}, u"{32}"},
        {u"a{999;.2}b{0}", {Text("X")}, u"a{999;.2}bX"},
        {u"{-1}{0}", {Text("X")}, u"{-1}X"},
        {u"{31}", {}, u""},
        {u"{0;099}", {Int(7)}, std::u16string(61, u'0') + u"7"},
        {u"{0; 99}", {Int(7)}, std::u16string(61, u' ') + u"7"},
        {u"{0x;099}", {Int(-1)}, u"-" + std::u16string(61, u'0') + u"1"},
        {u"{0;.99}", {Dbl(0.1)}, u"0.1000000000000000055511151231257827021181583404541015625"},
    };
    for (const Case& c : cases) EXPECT_EQ(Format(ZuString(c.format), c.args), c.expected) << "#" << (&c - cases);

    ZuStringFormatter f(ZuString("{40}{31}"));
    // The count is the highest accepted number plus one. {31} makes it 32 although the numbers
    // below have no place in the text, and {40} does not raise it.
    EXPECT_EQ(f.GetBlock()->count, 32);
    for (int i = 0; i < 40; ++i) f.AddInteger(i); // more adds than records: nothing is written
    // The add of 31 reaches record 31. Those of 0 to 30 have no place to appear, and 32 to 39 have
    // no record.
    EXPECT_EQ(Units(f.GetText()), u"{40}31");
}

TEST(Formatter, ThirtyTwoArguments) {
    std::u16string format, expected;
    for (int i = 0; i < 32; ++i) {
        // Numbers are written with two digits, so 7 becomes {07}. This also shows that a leading
        // zero belongs to the number.
        format += u"{" + std::u16string(1, static_cast<char16_t>('0' + i / 10)) + std::u16string(1, static_cast<char16_t>('0' + i % 10)) + u"}";
        format += u"-";
        // The letters start again after Z: argument 26 is A once more.
        expected += static_cast<char16_t>('A' + i % 26);
        expected += u"-";
    }
    ZuStringFormatter f(ZuString(format.c_str()));
    for (int i = 0; i < 32; ++i) f.AddString(ZuString::FromChar(static_cast<char16_t>('A' + i % 26)));
    EXPECT_EQ(Units(f.GetText()), expected);
}

TEST(Formatter, LongLiteralTextsPlaceTheArgumentAtTheirEnd) {
    // The lengths lie on both sides of 255 and 510. A position kept in a single byte would turn
    // 256 into 0 and put the argument at the front.
    for (int length : {0, 254, 255, 256, 300, 510, 511, 1000}) {
        std::u16string literal;
        // Cycling letters make a shifted or repeated piece visible, which a run of one letter
        // would hide.
        for (int i = 0; i < length; ++i) literal += static_cast<char16_t>('a' + i % 26);
        ZuStringFormatter f(ZuString((literal + u"{0}.").c_str()));
        EXPECT_EQ(f.GetBlock()->placeholders[0].position, length);
        f.AddText("ARG");
        EXPECT_EQ(Units(f.GetText()), literal + u"ARG.") << length;
    }
}

TEST(Formatter, TextBeforeAllArgumentsAndSharedHandles) {
    ZuStringFormatter f(ZuString("{0}-{1}-{2}"));
    f.AddString(ZuString("a"));
    // Placeholders without an argument so far insert nothing, so reading early is allowed and
    // leaves just the dashes.
    ZuString partial = f.GetText();
    EXPECT_EQ(Units(partial), u"a--");
    f.AddInteger(1).AddDouble(0.5);
    EXPECT_EQ(Units(f.GetText()), u"a-1-0.5000");
    EXPECT_EQ(Units(partial), u"a--"); // an earlier text is not changed by later inserts

    ZuStringFormatter g(f);
    // A copied formatter is a second handle to the same block, so an add through either would show
    // in both.
    EXPECT_EQ(f.GetBlock(), g.GetBlock());
    EXPECT_EQ(f.GetBlock()->references.load(), 2);
    // Assigning through a reference makes this a self-assignment. If it released before taking the
    // new reference, the count could go wrong.
    ZuStringFormatter& same = g;
    g = same;
    EXPECT_EQ(f.GetBlock()->references.load(), 2);
    // Gives up the handle of g only; the block lives on through f with one reference.
    g.Release();
    g.Release(); // a released handle does nothing
    EXPECT_EQ(f.GetBlock()->references.load(), 1);
    EXPECT_EQ(Units(f.GetText()), u"a-1-0.5000");
    // A handle without a block yields empty text.
    EXPECT_EQ(Units(g.GetText()), u"");
}

TEST(Formatter, FormatHelperAndPairsFromText) {
    EXPECT_EQ(Units(ZuFormat(ZuString("{0} {1} {2} {3} {4}"), 3, 4u, -2.5, "t", ZuString(u"\u20AC"))), u"3 4 -2.5000 t \u20AC");
    // A small signed value stays signed in hex: a minus and the magnitude, not FF. The unsigned
    // 255 below does give FF, and neither is taken for a character.
    EXPECT_EQ(Units(ZuFormat(ZuString("{0x}"), int8_t(-1))), u"-1");
    EXPECT_EQ(Units(ZuFormat(ZuString("{0x}"), uint8_t(255))), u"FF");

    // Comma and semicolon separate the two numbers, but 'x' does not, so "640x480" gives 640 and
    // 0. A text that begins with the separator gives 0 for both, even though a 5 follows.
    struct Case {
        const char* text;
        int x, y;
    } cases[] = {
        {"640,480", 640, 480}, {"640;480", 640, 480}, {"640x480", 640, 0}, {"", 0, 0}, {"-3,7", -3, 7}, {",5", 0, 0},
    };
    for (const Case& c : cases) {
        ZuVector2DT<int> v = ZuVector2DT<int>::FromText(ZuString(c.text));
        EXPECT_EQ(v.x, c.x) << c.text;
        EXPECT_EQ(v.y, c.y) << c.text;
    }
}
