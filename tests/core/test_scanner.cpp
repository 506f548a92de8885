/*
 * Checks the scanner that matches a text against a pattern with numbered places such as {0} and
 * keeps what it finds in records. Create does all the matching at once; afterwards Captured looks
 * a record up by number, while the Read calls walk the records in order, convert them, and can be
 * chained. The position of that walk belongs to the body shared by copied scanners, so reading
 * through one copy moves the others too. The closing test sends numbers through the formatter and
 * back.
 */
#include "core/ZuException.h"
#include "core/ZuStringFormatter.h"
#include "core/ZuStringScanner.h"
#include "ZuStringTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using ZuTest::Units;

} // namespace

// A capture runs up to the pattern character that follows its closing brace. A mismatch after a
// capture keeps it, so "5 kHz" against "{0} Hz" still yields 5, while a mismatch before it yields
// nothing. A space in the pattern needs white space in the text but accepts a whole run of it,
// tabs included. For " 12.5" the leading space ends the capture at once, and the empty record
// still counts; an empty text gives no record at all.
TEST(Scanner, Captures) {
    struct Case {
        const char16_t* pattern;
        const char16_t* text;
        std::vector<std::u16string> captured; // records 0, 1, ... up to the count
    } cases[] = {
        {u"{0}", u"12.5", {u"12.5"}},
        {u"{0}", u" 12.5", {u""}},
        {u"{0}", u"", {}},
        {u"{0} Hz", u"440 Hz", {u"440"}},
        {u"{0} Hz", u"440", {u"440"}},
        {u"{0} Hz", u"440Hz", {u"440Hz"}},
        {u"{0} Hz", u"5 kHz", {u"5"}},
        {u"{0},{1}", u"3,4", {u"3", u"4"}},
        {u"{0},{1}", u"3", {u"3"}},
        {u"{{{0}", u"{5", {u"5"}},
        {u"a{0}", u"b5", {}},
        {u"{0}}}", u"5}", {u"5"}},
        {u"1 : {0}", u"1 : 4", {u"4"}},
        {u"1 : {0}", u"1 :4", {}},
        {u"{0}  dB", u"-6.5\t\t dB", {u"-6.5"}},
        {u"{0} {1}", u"5   ", {u"5"}},
        {u"{0} {1}", u"5 \t 6", {u"5", u"6"}},
        {u"{0;.1} dB", u"-6.5 dB", {u"-6.5"}},
        {u"{0:04}-{1:02}", u"2024-06", {u"2024", u"06"}},
        {u"{0}{1}", u"ab{cd", {u"ab", u"{cd"}}, // the terminator '{' ends the first capture
        {u"\u00E9{0}", u"\u00E9x", {u"x"}},
        {u"[{0}]", u"[a b]", {u"a b"}},
    };
    for (const Case& c : cases) {
        ZuStringScanner s = ZuStringScanner::Create(ZuString(c.pattern), ZuString(c.text));
        // Stops the test on a wrong count, as the loop below takes the expected count as its
        // range.
        ASSERT_EQ(s.CapturedCount(), static_cast<int32_t>(c.captured.size())) << "#" << (&c - cases);
        for (size_t k = 0; k < c.captured.size(); ++k)
            EXPECT_EQ(Units(s.Captured(static_cast<int32_t>(k))), c.captured[k]) << "#" << (&c - cases) << " record " << k;
    }
}

TEST(Scanner, LiteralPatternAgainstWideText) {
    // Literal pattern bytes widen with sign: 0xE9 matches U+FFE9, not U+00E9.
    EXPECT_EQ(ZuStringScanner::Create(ZuString("\xE9{0}"), ZuString(u"\uFFE9" u"7")).CapturedCount(), 1);
    // As a signed byte 0xE9 is -23, which is 0xFFE9 in 16 bits. U+00E9 therefore differs, and
    // matching ends before the capture.
    EXPECT_EQ(ZuStringScanner::Create(ZuString("\xE9{0}"), ZuString(u"\u00E9" u"7")).CapturedCount(), 0);
}

TEST(Scanner, ReadersHandOutRecordsInOrder) {
    ZuStringScanner s = ZuStringScanner::Create(ZuString("{0},{1}"), ZuString("3,4"));
    double a = -1, b = -1, c = -1;
    // Three reads for two records: the last one must notice the end by itself.
    s.ReadDouble(a).ReadDouble(b).ReadDouble(c);
    EXPECT_EQ(a, 3.0);
    EXPECT_EQ(b, 4.0);
    EXPECT_EQ(c, -1.0); // a third read leaves its output alone

    // Records are handed out by position, whatever number the pattern gave.
    ZuStringScanner one = ZuStringScanner::Create(ZuString("{1}"), ZuString("7"));
    EXPECT_EQ(one.CapturedCount(), 1);
    // The limit is the highest number used plus one, here 1 + 1, although only one record was
    // captured.
    EXPECT_EQ(one.ArgumentLimit(), 2);
    EXPECT_EQ(Units(one.Captured(1)), u"7");
    double d = -1;
    one.ReadDouble(d);
    // The first read takes record 0, which the pattern never filled, and so gives 0 instead of 7.
    // It does not leave -1 as a read past the end would.
    EXPECT_EQ(d, 0.0);

    ZuStringScanner texts = ZuStringScanner::Create(ZuString("{0}/{1}"), ZuString("ab/cd"));
    ZuString t1, t2, t3("untouched");
    float f = 9;
    texts.ReadString(t1).ReadString(t2).ReadString(t3).ReadFloat(f);
    EXPECT_EQ(Units(t1), u"ab");
    EXPECT_EQ(Units(t2), u"cd");
    EXPECT_EQ(Units(t3), u"untouched");
    EXPECT_EQ(f, 9.0f);
    // Numbers on either side of the range 0 to 31 give an empty text and do not throw.
    EXPECT_EQ(Units(texts.Captured(-1)), u"");
    EXPECT_EQ(Units(texts.Captured(32)), u"");
}

TEST(Scanner, IntegerReaders) {
    int32_t v = -1;
    // The x in the specification makes the reader take the digits as hexadecimal.
    ZuStringScanner::Create(ZuString("{0x}"), ZuString("ff")).ReadInt(v);
    EXPECT_EQ(v, 255);

    // No digit: the output gets 0 and the argument list ends there.
    ZuStringScanner bad = ZuStringScanner::Create(ZuString("{0}"), ZuString("ff"));
    v = -1;
    // The same "ff" without the x holds no decimal digit.
    bad.ReadInt(v);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(bad.CapturedCount(), 0);

    ZuStringScanner pair = ZuStringScanner::Create(ZuString("{0},{1}"), ZuString("x,5"));
    int32_t a = -1, b = -1;
    // The failed first read ends the list, so the second finds nothing and leaves b at -1 although
    // record 1 held a 5.
    pair.ReadInt(a).ReadInt(b);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, -1);
    EXPECT_EQ(pair.CapturedCount(), 0);

    // The 64-bit reader never ends the list.
    ZuStringScanner wide = ZuStringScanner::Create(ZuString("{0},{1}"), ZuString("x,-5"));
    int64_t w1 = -1, w2 = -1;
    // The same kind of input as above, but here the bad first record does not stop the second from
    // being read.
    wide.ReadInt64(w1).ReadInt64(w2);
    EXPECT_EQ(w1, 0);
    EXPECT_EQ(w2, -5);
    EXPECT_EQ(wide.CapturedCount(), 2);

    int16_t s16 = 0;
    int8_t s8 = 0;
    int32_t minus = -1;
    ZuStringScanner::Create(ZuString("{0} {1} {2}"), ZuString("70000 300 -")).ReadShort(s16).ReadByte(s8).ReadInt(minus);
    // Values too large are cut to their low bits: 70000 is 0x11170, which leaves 0x1170 = 4464,
    // and 300 is 0x12C, which leaves 0x2C = 44.
    EXPECT_EQ(s16, static_cast<int16_t>(70000 & 0xFFFF));
    EXPECT_EQ(s8, static_cast<int8_t>(300 & 0xFF));
    EXPECT_EQ(minus, 0); // a lone '-' is one character read, so the read succeeds

    int32_t hexWithSign = 0;
    ZuStringScanner::Create(ZuString("{0+x}"), ZuString("-1A")).ReadInt(hexWithSign);
    // The sign is applied to the hexadecimal value: 1A is 26, so the result is -26 and not a bit
    // pattern.
    EXPECT_EQ(hexWithSign, -26);
}

TEST(Scanner, PatternEndingInsideASpecificationThrows) {
    // The patterns break off after the number, after a precision, right after the brace and inside
    // the options. The second has literal text that matches first, so the end is met in the middle
    // of scanning.
    for (const char* pattern : {"{0", "ab{0;.2", "{", "{0x;0"}) {
        try {
            ZuStringScanner::Create(ZuString(pattern), ZuString("ab123"));
            ADD_FAILURE() << "no exception for " << pattern;
        } catch (const ZuException& e) {
            EXPECT_EQ(Units(e.Message()), u"Formatting string ends in an argument specification.") << pattern;
            EXPECT_EQ(e.Code(), 0);
            EXPECT_EQ(e.Title().Length(), 0);
        }
    }
    // The text may end before the pattern does: nothing is read past it, nothing throws.
    EXPECT_EQ(ZuStringScanner::Create(ZuString("x{0"), ZuString("")).CapturedCount(), 0);
}

// Patterns come from definition files too: numbers outside the 32 records are literal text.
TEST(Scanner, OutOfRangeNumbersAreLiteral) {
    // Records are numbered 0 to 31, so {32}, {40} and {-1} have to appear in the text as written.
    // {31} is the last valid number: it counts as one capture but leaves record 0 empty. An
    // oversized precision, as in {0;099}, does not stop the capture.
    struct Case {
        const char* pattern;
        const char* text;
        int32_t count;
        const char16_t* first;
    } cases[] = {
        {"{32} Hz", "{32} Hz", 0, u""},
        {"{40}{0}", "{40}7", 1, u"7"},
        {"{999}", "abc", 0, u""},
        {"{-1}{0}", "{-1}8", 1, u"8"},
        {"{31}", "z", 1, u""},
        {"{0;099} dB", "5 dB", 1, u"5"},
    };
    for (const Case& c : cases) {
        ZuStringScanner s = ZuStringScanner::Create(ZuString(c.pattern), ZuString(c.text));
        EXPECT_EQ(s.CapturedCount(), c.count) << c.pattern;
        EXPECT_EQ(Units(s.Captured(0)), c.first) << c.pattern;
    }
    ZuStringScanner last = ZuStringScanner::Create(ZuString("{31}"), ZuString("z"));
    EXPECT_EQ(Units(last.Captured(31)), u"z");
    // The highest number, 31, gives the largest limit there is, 32.
    EXPECT_EQ(last.ArgumentLimit(), 32);
}

TEST(Scanner, HandlesShareTheBody) {
    ZuStringScanner a = ZuStringScanner::Create(ZuString("{0}"), ZuString("1"));
    ZuStringScanner b(a);
    ZuStringScanner& same = b;
    // Assigning through a reference makes this a self-assignment, after which the handle must
    // still own its share of the body.
    b = same;
    double x = 0;
    b.ReadDouble(x);
    EXPECT_EQ(x, 1.0);
    double y = -1;
    a.ReadDouble(y); // the cursor is the body's
    EXPECT_EQ(y, -1.0);
    b.Release();
    // Releasing an already empty handle must do nothing. A second drop of the share would take the
    // body away from the other handle, which is still read below.
    b.Release();
    EXPECT_EQ(b.CapturedCount(), 0);
    EXPECT_EQ(a.CapturedCount(), 1);
}

// What the formatter writes, the scanner reads back through the same pattern.
TEST(Scanner, ReadsBackWhatTheFormatterWrote) {
    struct Case {
        const char* pattern;
        double a, b;
    } cases[] = {
        {"{0;.1} dB", -6.5, 0},       {"{0},{1}", 640, 480},   {"1 : {0;.2}", 4.25, 0},
        {"{0;.3} Hz / {1} s", 440.125, 0.5}, {"({0;+.2})", 1.5, 0},
    };
    for (const Case& c : cases) {
        ZuStringFormatter f{ZuString(c.pattern)};
        // The second value is added even when the pattern has one place, so the formatter must
        // accept an argument it does not use.
        f.AddDouble(c.a).AddDouble(c.b);
        ZuString text = f.GetText();
        double a = -99, b = -99;
        ZuStringScanner s = ZuStringScanner::Create(ZuString(c.pattern), text);
        s.ReadDouble(a).ReadDouble(b);
        // Exact comparison works because each value has no more decimals than its pattern prints:
        // 4.25 goes through {0;.2} as 4.25 and loses nothing.
        EXPECT_EQ(a, c.a) << c.pattern;
        // With a single capture the second read leaves b at -99, so it is compared only when two
        // records exist.
        if (s.CapturedCount() == 2) {
            EXPECT_EQ(b, c.b) << c.pattern;
        }
    }
}
