/*
 * Checks string comparison, base-letter folding and the conversions between UTF-16 text and
 * narrow, ASCII, wide and UTF-8 buffers. Small tables fix the results for odd input, while two
 * tests run a Python program and compare its printed output with the string class. Those two need
 * a python3 that has unicodedata, and they fail rather than pass when the program prints nothing.
 */
#include "core/ZuSharedBuffer.h"
#include "core/ZuString.h"

#include <gtest/gtest.h>

#include "ZuTestSupport.h"
#include "ZuStringTestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using ZuTest::Units;

// Copies the buffer's content so that it can be compared by value, including any terminator the
// buffer counts in its size.
std::vector<uint8_t> Bytes(const ZuSharedBuffer& b) { return std::vector<uint8_t>(b.Data(), b.Data() + b.Size()); }


} // namespace

// The result is the difference of the first two units that differ after accents are removed, and
// the end of a text counts as 0, so "ab" against "abc" gives -'c'. CompareNoCase also lowers both
// letters first: "abc" against "ABD" gives 'c' - 'd', whereas Compare stops at the first letter
// with 'a' - 'A', which is 32.
TEST(StringCompare, CasesAndAccents) {
    struct Case {
        const char16_t* a;
        const char16_t* b;
        int32_t compare, noCase;
    } cases[] = {
        {u"abc", u"ABD", 'a' - 'A', 'c' - 'd'},
        {u"ab", u"abc", -'c', -'c'},
        {u"abc", u"ab", 'c', 'c'},
        {u"R\u00E9sum\u00E9", u"resume", 'R' - 'r', 0},
        {u"a", u"A", 32, 0},
        {u"\u00E0", u"a", 0, 0},
        {u"\u00C9", u"e", 'E' - 'e', 0},
        {u"\u00E9", u"e", 0, 0},
        {u"\u01D5", u"u", 'U' - 'u', 0},      // through U+00DC
        {u"\u212B", u"A", 0x212B - 'A', 0x212B - 'a'}, // a singleton keeps itself
        {u"\uFFFF", u"", 0xFFFF, 0xFFFF},
        {u"", u"\uFFFF", -0xFFFF, -0xFFFF},
        {u"", u"", 0, 0},
        {u"[", u"a", '[' - 'a', '[' - 'a'},    // '[' sorts after 'Z' but before 'a'
    };
    for (const Case& c : cases) {
        ZuString a(c.a), b(c.b);
        EXPECT_EQ(ZuString::Compare(a, b), c.compare) << "Compare #" << (&c - cases);
        EXPECT_EQ(ZuString::CompareNoCase(a, b), c.noCase) << "CompareNoCase #" << (&c - cases);
    }
}

TEST(StringCompare, LiteralsStartsAndCounts) {
    // A literal byte from 0x80 widens to 0xFF80 or more and has no base letter.
    EXPECT_EQ(ZuString::Compare(ZuString("\xE9"), ZuString("e")), 0xFFE9 - 'e');
    EXPECT_EQ(ZuString::CompareNoCase(ZuString("ABC"), ZuString(u"abc")), 0);
    // The last argument limits how many characters are compared. With 3 the differing fourth
    // letters are not reached, and with 4 they decide the result.
    EXPECT_EQ(ZuString::CompareNoCase(ZuString("abcX"), 0, ZuString("ABCY"), 0, 3), 0);
    EXPECT_EQ(ZuString::CompareNoCase(ZuString("abcX"), 0, ZuString("ABCY"), 0, 4), 'x' - 'y');
    EXPECT_EQ(ZuString::Compare(ZuString("xxabc"), 2, ZuString("abc"), 0), 0);
    // A count of zero compares nothing, so the result is 0.
    EXPECT_EQ(ZuString::Compare(ZuString("abc"), 1, ZuString("zbc"), 1, 0), 0);
    // A start past the end reads as the end of the text.
    EXPECT_EQ(ZuString::Compare(ZuString("ab"), 5, ZuString(""), 0), 0);
    EXPECT_EQ(ZuString::Compare(ZuString("ab"), 5, ZuString("b"), 0), -'b');
    EXPECT_TRUE(ZuString("Name").EqualsNoCase(ZuString(u"N\u00C1ME")));
    // Comparison stops at an embedded zero.
    EXPECT_EQ(ZuString::Compare(ZuString(u"a\0b", 3), ZuString(u"a\0c", 3)), 0);
}

// The base-letter table against the Unicode 3.2 database of Python's unicodedata: every
// character of the BMP, with the canonical decomposition done by Python's NFD.
TEST(StringCompare, BaseLettersMatchUnicode32) {
    // Prints each character with the first character of its full decomposition. It leaves out
    // Hangul syllables, surrogates, U+0344, compatibility mappings (those starting with '<') and
    // singletons, which decompose to one character. BaseLetter returns such characters unchanged,
    // and the loop below expects that for each code missing from the list.
    const std::string program = R"(
import unicodedata
u = unicodedata.ucd_3_2_0
for cp in range(0xC0, 0x10000):
    if 0xAC00 <= cp <= 0xD7A3 or cp == 0x344 or 0xD800 <= cp <= 0xDFFF:
        continue
    d = u.decomposition(chr(cp))
    if not d or d.startswith('<') or len(d.split()) < 2:
        continue
    print('%04X %04X' % (cp, ord(u.normalize('NFD', chr(cp))[0])))
)";
    std::string out;
    ASSERT_FALSE((out = ZuTest::RunPython(program)).empty()) << "python3 with unicodedata is needed";
    std::map<uint32_t, uint32_t> expected;
    std::istringstream in(out);
    std::string a, b;
    while (in >> a >> b) expected[std::stoul(a, nullptr, 16)] = std::stoul(b, nullptr, 16);
    // A fixed count catches a shortened or differently filtered list, which would otherwise shift
    // the blame to BaseLetter.
    EXPECT_EQ(expected.size(), 988u);
    int mismatches = 0;
    // The counter is 32 bits wide because a char16_t could never exceed 0xFFFF and the loop would
    // not end.
    for (uint32_t c = 0; c <= 0xFFFF; ++c) {
        auto it = expected.find(c);
        uint32_t want = it == expected.end() ? c : it->second;
        uint32_t got = ZuString::BaseLetter(static_cast<char16_t>(c));
        // Only the first ten mismatches are printed, but all are counted for the final check.
        if (got != want && ++mismatches <= 10) ADD_FAILURE() << std::hex << "U+" << c << ": " << got << " want " << want;
    }
    EXPECT_EQ(mismatches, 0);
    // Spot checks of the rule's corners.
    EXPECT_EQ(ZuString::BaseLetter(0x1E9B), 0x017F);
    EXPECT_EQ(ZuString::BaseLetter(0xFB4E), 0x05E4);
    EXPECT_EQ(ZuString::BaseLetter(0x0344), 0x0344);
    // A singleton: its decomposition is one other character, so it stays as it is.
    EXPECT_EQ(ZuString::BaseLetter(0x1F71), 0x1F71);
    EXPECT_EQ(ZuString::BaseLetter(0xAC00), 0xAC00);
}

TEST(StringConvert, NarrowAsciiAndWide) {
    ZuString angstrom(u"\u00C5ngstr\u00F6m");
    // Accents are dropped before narrowing, so U+00C5 becomes 'A' and U+00F6 becomes 'o'.
    EXPECT_EQ(Bytes(angstrom.ToNarrow(false)), (std::vector<uint8_t>{'A', 'n', 'g', 's', 't', 'r', 'o', 'm'}));
    // A character without a base letter keeps just its low byte: 0x20AC gives 0xAC. The argument
    // true adds the terminating zero.
    EXPECT_EQ(Bytes(ZuString(u"\u20AC").ToNarrow(true)), (std::vector<uint8_t>{0xAC, 0}));

    static const char kLit[] = "plain";
    ZuString lit(kLit);
    ZuSharedBuffer ascii = lit.ToASCII(true);
    // A literal that needs no conversion is not copied. The buffer points at the literal itself,
    // and its size of 6 is five letters plus the terminator, so the literal must outlive the
    // buffer.
    EXPECT_TRUE(ascii.IsExternal());
    EXPECT_EQ(ascii.Data(), reinterpret_cast<const uint8_t*>(kLit));
    EXPECT_EQ(ascii.Size(), 6);
    EXPECT_EQ(Bytes(ZuString(u"\u00E9t\u00E9").ToASCII(false)), (std::vector<uint8_t>{'e', 't', 'e'}));

    ZuString wide = ZuString::CopyOf("wide");
    ZuSharedBuffer w = wide.ToWide(true);
    EXPECT_TRUE(w.IsExternal());
    EXPECT_EQ(w.Data(), static_cast<const void*>(wide.WideText()));
    // Five units of two bytes: four letters and the terminator. The buffer borrows the string's
    // own storage.
    EXPECT_EQ(w.Size(), 10);
    ZuSharedBuffer fromLiteral = ZuString("a\xE9").ToWide(false);
    // A narrow literal has no wide text to borrow, so the widened units need a buffer of their
    // own.
    EXPECT_FALSE(fromLiteral.IsExternal());
    ASSERT_EQ(fromLiteral.Size(), 4);
    const auto* units = reinterpret_cast<const char16_t*>(fromLiteral.Data());
    EXPECT_EQ(units[0], u'a');
    EXPECT_EQ(units[1], 0xFFE9);
}

TEST(StringConvert, Tag) {
    // The first character goes into the lowest byte, so 'A' (0x41) ends up last in the hexadecimal
    // value. Characters after the fourth are ignored, shorter texts leave the upper bytes zero,
    // and a wide character gives its low byte, as U+0141 gives 0x41.
    EXPECT_EQ(ZuString("ABCD").ToTag(), 0x44434241u);
    EXPECT_EQ(ZuString("ABCDE").ToTag(), 0x44434241u);
    EXPECT_EQ(ZuString("ab").ToTag(), 0x6261u);
    EXPECT_EQ(ZuString(u"\u0141x").ToTag(), 0x7841u);
    EXPECT_EQ(ZuString("\xE9").ToTag(), 0xE9u);
    EXPECT_EQ(ZuString().ToTag(), 0u);
}

// Surrogate pairs are joined into one code point and unpaired ones vanish without a replacement
// character. The pair DBFF DE41 stands for 0x10FC00 + 0x241 = U+10FE41 and yields one raw byte,
// while DBFF DF00, which is U+10FF00, is encoded as four ordinary bytes.
TEST(StringConvert, Utf8EncodingRules) {
    struct Case {
        std::u16string text;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {u"A\u00E9\u20AC", {0x41, 0xC3, 0xA9, 0xE2, 0x82, 0xAC}},
        {{0xD83D, 0xDE00, 0x42}, {0xF0, 0x9F, 0x98, 0x80, 0x42}},
        {{0xD83D, 0x41, 0x42}, {0x42}},       // a high surrogate takes the next character with it
        {{0xDE00, 0x43}, {0x43}},             // a lone low surrogate is dropped
        {{0x44, 0xD83D}, {0x44}},             // a high surrogate at the end
        {{0xDBFF, 0xDE41}, {0x41}},           // U+10FE41 stands for the raw byte 0x41
        {{0xDBFF, 0xDF00}, {0xF4, 0x8F, 0xBC, 0x80}},
        {u"", {}},
    };
    for (const Case& c : cases) {
        ZuString s(c.text.data(), static_cast<int32_t>(c.text.size()));
        EXPECT_EQ(Bytes(s.ToUTF8(false)), c.bytes) << "#" << (&c - cases);
        // With a terminator the result must be the same bytes followed by one zero, even for the
        // empty text.
        std::vector<uint8_t> z = c.bytes;
        z.push_back(0);
        EXPECT_EQ(Bytes(s.ToUTF8(true)), z);
    }
    // The buffer holds 8 bytes: "ab" takes 2, the first euro sign 3 and the terminator 1, which
    // leaves 2 for the second sign. The cut therefore falls inside a character.
    char out[8] = "ab";
    ZuString(u"\u20AC\u20AC").AppendUTF8To(out, sizeof out);
    EXPECT_STREQ(out, "ab\xE2\x82\xAC\xE2\x82"); // cut at the buffer's end, terminated
}

// A leading byte order mark is skipped, stray bytes such as 0x80 and 0xFF are dropped, and a
// sequence cut off by the end of the text gives nothing. The overlong pair C0 AF decodes to 0x2F,
// a slash.
TEST(StringConvert, Utf8DecodingRules) {
    struct Case {
        std::string bytes;
        std::u16string text;
    } cases[] = {
        {"\xEF\xBB\xBF" "A", u"A"},
        {"\xC3" "A", {0x0001}},
        {"\xF0\x9F\x98\x80", {0xD83D, 0xDE00}},
        {"a\x80" "b\xFF" "c", u"abc"},
        {"x\xE2\x82", u"x"},
        {"\xC0\xAF", u"/"}, // overlong forms decode as they stand
        {"h\xC3\xA9", u"h\u00E9"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Units(ZuString::FromUTF8(c.bytes.data(), static_cast<int32_t>(c.bytes.size()))), c.text) << c.bytes;
    // A zero byte ends the text even when the given length reaches past it.
    EXPECT_EQ(Units(ZuString::FromUTF8("ab\0cd", 5)), u"ab");
    EXPECT_EQ(Units(ZuString::FromUTF8("zero-terminated")), u"zero-terminated");
    EXPECT_TRUE(ZuString::FromUTF8(nullptr).IsLiteral());
}

// Valid text round-trips exactly as Python's own codec encodes it.
TEST(StringConvert, Utf8AgreesWithPython) {
    // The seed is fixed, so each run tests the same texts. U+FEFF is removed because the decoder
    // skips it at the start, and the range ends at U+10FD00, below codes such as U+10FE41 that are
    // written as raw bytes. Neither would survive the round trip.
    const std::string program = R"(
import random
r = random.Random(20240611)
for _ in range(400):
    cps = []
    for _ in range(r.randint(0, 12)):
        k = r.random()
        if k < 0.3: cps.append(r.randint(0x20, 0x7E))
        elif k < 0.5: cps.append(r.randint(0x80, 0x7FF))
        elif k < 0.8: cps.append(r.choice([r.randint(0x800, 0xD7FF), r.randint(0xE000, 0xFFFD)]))
        else: cps.append(r.randint(0x10000, 0x10FD00))
    cps = [c for c in cps if c != 0xFEFF]
    s = ''.join(map(chr, cps))
    u16 = s.encode('utf-16-le')
    units = [u16[i] | (u16[i + 1] << 8) for i in range(0, len(u16), 2)]
    print(' '.join('%04X' % u for u in units) + '|' + s.encode('utf-8').hex())
)";
    std::string out;
    ASSERT_FALSE((out = ZuTest::RunPython(program)).empty());
    std::istringstream in(out);
    std::string line;
    int lines = 0;
    while (std::getline(in, line)) {
        ++lines;
        // The UTF-16 units stand before the bar and the UTF-8 bytes after it. An empty text prints
        // the bar alone and leaves both lists empty.
        auto bar = line.find('|');
        std::u16string units;
        std::istringstream u(line.substr(0, bar));
        std::string tok;
        while (u >> tok) units.push_back(static_cast<char16_t>(std::stoul(tok, nullptr, 16)));
        std::string hex = line.substr(bar + 1);
        std::vector<uint8_t> bytes;
        for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
        ZuString s(units.data(), static_cast<int32_t>(units.size()));
        EXPECT_EQ(Bytes(s.ToUTF8(false)), bytes) << line;
        EXPECT_EQ(Units(ZuString::FromUTF8(reinterpret_cast<const char*>(bytes.data()), static_cast<int32_t>(bytes.size()))), units) << line;
    }
    // A full count shows that no text was lost between the program and this loop.
    EXPECT_EQ(lines, 400);
}
