/*
 * Checks a UTF-16 string type whose text is either a bare pointer to an 8-bit literal or a
 * reference-counted block of 16-bit units. Tests of storage compare raw pointers, reference counts
 * and capacities, since two strings can read alike and still differ in who owns the characters.
 * Tests of editing and reading mostly run tables of inputs and expected texts, turning results
 * into std::u16string through Units or Pieces. The last test copies and releases one shared block
 * on several threads, then expects its count back at one.
 */
#include "core/ZuCharFilter.h"
#include "core/ZuSharedBuffer.h"
#include "core/ZuString.h"
#include "core/ZuStringList.h"
#include "ZuStringTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using ZuTest::Units;

// Copies the list into a plain vector so that a split result is compared in one step, number and
// order of pieces included. An empty list gives an empty vector.
std::vector<std::u16string> Pieces(const ZuStringList& list) {
    std::vector<std::u16string> r;
    for (int32_t i = 0; i < list.Count(); ++i) r.push_back(Units(list[i]));
    return r;
}

} // namespace

// A string made from a literal keeps the caller's pointer, so copying it counts nothing and
// References() stays 0. The literal has to outlive these strings, which the static array ensures
// here.
TEST(StringStorage, LiteralCopyIsThePointerAndWritingMakesABuffer) {
    static const char kText[] = "abc";
    ZuString lit(kText);
    ZuString copy(lit);
    EXPECT_TRUE(copy.IsLiteral());
    EXPECT_EQ(copy.RawText(), static_cast<const void*>(kText));
    EXPECT_EQ(copy.References(), 0);

    // The first write cannot go into the literal, so the copy gets its own block with a count of
    // 1, while lit still points at kText.
    copy.AppendChar('d');
    EXPECT_FALSE(copy.IsLiteral());
    EXPECT_EQ(Units(copy), u"abcd");
    EXPECT_EQ(copy.References(), 1);
    EXPECT_EQ(Units(lit), u"abc");
    EXPECT_EQ(lit.RawText(), static_cast<const void*>(kText));
}

// The capacity is in bytes. After the append, "ab" needs 4 units with the terminator, 8 + 8 = 16
// bytes, an exact fit. "abc" needs 5, 8 + 10 = 18 bytes, and goes up to 32. "abcdefghijk" needs
// 13, 34 bytes, and goes up to 64.
TEST(StringStorage, BlockSizeOfAppendingToALiteral) {
    // Header 8 bytes + 2 per unit (terminator included), rounded up to a power of two.
    struct Case {
        const char* literal;
        int32_t capacity;
    } cases[] = {
        {"", 16}, {"a", 16}, {"ab", 16}, {"abc", 32}, {"abcdefghij", 32}, {"abcdefghijk", 64},
    };
    for (const Case& c : cases) {
        ZuString s(c.literal);
        s.AppendChar('z');
        EXPECT_EQ(s.Capacity(), c.capacity) << "literal \"" << c.literal << "\"";
        EXPECT_EQ(s.Length(), static_cast<int32_t>(std::char_traits<char>::length(c.literal)) + 1);
        // Length() leaves the terminator out, so At(Length()) is a valid read and gives 0.
        EXPECT_EQ(s.At(s.Length()), 0);
    }
    // The argument counts units with the terminator. The values sit on both sides of a step: 28
    // units fill 64 bytes exactly, 29 need 66 and so take 128.
    EXPECT_EQ(ZuString::BlockSize(1), 16);
    EXPECT_EQ(ZuString::BlockSize(4), 16);
    EXPECT_EQ(ZuString::BlockSize(5), 32);
    EXPECT_EQ(ZuString::BlockSize(13), 64);
    EXPECT_EQ(ZuString::BlockSize(28), 64);
    EXPECT_EQ(ZuString::BlockSize(29), 128);
}

// 5000 characters and a terminator need 8 + 10002 bytes, which rounds up to 16384. Doubling from
// 16 to 16384 passes through 11 sizes, so a limit of 12 holds for doubling but not for growth by a
// fixed step.
TEST(StringStorage, AppendingGrowsByPowersOfTwoAndKeepsTheText) {
    ZuString s;
    std::u16string expected;
    int32_t reallocations = 0, lastCapacity = 0;
    for (int i = 0; i < 5000; ++i) {
        char16_t c = static_cast<char16_t>('a' + i % 26);
        s.AppendChar(c);
        expected.push_back(c);
        if (s.Capacity() != lastCapacity) {
            ++reallocations;
            lastCapacity = s.Capacity();
            // A power of two has a single bit set, so clearing its lowest bit with n & (n - 1)
            // leaves 0.
            EXPECT_EQ(lastCapacity & (lastCapacity - 1), 0) << lastCapacity;
        }
    }
    EXPECT_EQ(Units(s), expected);
    EXPECT_LE(reallocations, 12);
}

// The units asked for include the terminator: 5 units are 18 bytes and become 24, where Reserve's
// sizing would give 32. 100 units are 208 bytes, already a multiple of 8.
TEST(StringStorage, ExactReserveSizesTheBlockOnceAndUnshares) {
    // Header 8 bytes + 2 per unit, rounded up to 8 bytes.
    struct Case {
        int32_t units;
        int32_t capacity;
    } cases[] = {{1, 16}, {4, 16}, {5, 24}, {15, 40}, {16, 40}, {100, 208}};
    for (const Case& c : cases) {
        ZuString s;
        s.ReserveExact(c.units);
        EXPECT_EQ(s.Capacity(), c.capacity) << c.units;
        // The block's room (its terminator included) fills without a new block.
        const int32_t room = (c.capacity - 8) / 2;
        // Stops one short of the room to leave a place for the terminator. With 24 bytes the room
        // is 8 units, so 7 characters fit and the eighth needs 9 units, 26 bytes, which BlockSize
        // makes 32.
        for (int32_t i = 0; i + 1 < room; ++i) s.AppendChar('a');
        EXPECT_EQ(s.Capacity(), c.capacity) << c.units;
        s.AppendChar('b');
        EXPECT_EQ(s.Capacity(), ZuString::BlockSize(room + 1)) << c.units; // then grows as Reserve sizes it
        EXPECT_EQ(s.At(s.Length()), 0);
    }
    // Literal text widens, a shared block is copied, and the other copy keeps its text.
    ZuString lit("x\xe9y");
    // Reserving counts as a write: the 8-bit literal becomes 16-bit units, and the byte E9 widens
    // with its sign to FFE9.
    lit.ReserveExact(10);
    EXPECT_EQ(Units(lit), u"x\xffe9y");
    ZuString a = ZuString::CopyOf("shared");
    ZuString b(a);
    b.ReserveExact(20);
    EXPECT_NE(a.RawText(), b.RawText());
    EXPECT_EQ(Units(a), u"shared");
    EXPECT_EQ(Units(b), u"shared");
    EXPECT_EQ(a.References(), 1);
    // Room enough already: the block stays.
    const void* before = b.RawText();
    // Two conditions let the block stay: b is its only holder, and it already has more than 3
    // units of room. The same pointer afterwards proves that nothing was copied.
    b.ReserveExact(3);
    EXPECT_EQ(b.RawText(), before);
}

// Copies share one block until one of them is written to. The writer then moves to a block of its
// own and gives up its share, so both counts end at 1.
TEST(StringStorage, CopyOnWriteLeavesTheOtherCopyAlone) {
    ZuString a = ZuString::CopyOf("shared");
    ZuString b(a);
    EXPECT_EQ(a.RawText(), b.RawText());
    EXPECT_EQ(a.References(), 2);

    b.AppendText("!");
    EXPECT_NE(a.RawText(), b.RawText());
    EXPECT_EQ(a.References(), 1);
    EXPECT_EQ(b.References(), 1);
    EXPECT_EQ(Units(a), u"shared");
    EXPECT_EQ(Units(b), u"shared!");

    // Every writer unshares first, also the ones that shorten.
    ZuString c(a);
    // Removing characters in place would need no new block, but it would change the text that a
    // still reads from the shared one.
    c.Remove(0, 1);
    EXPECT_EQ(Units(a), u"shared");
    EXPECT_EQ(Units(c), u"hared");
    ZuString d(a);
    d.Insert(0, ZuString("x"));
    EXPECT_EQ(Units(a), u"shared");
    EXPECT_EQ(Units(d), u"xshared");
    EXPECT_EQ(a.References(), 1);
}

// With a count of 1, an assignment that released the old block before taking the new one would
// free the very text it is about to keep.
TEST(StringStorage, AssignmentToItselfAndFromASharer) {
    ZuString s = ZuString::CopyOf("keep");
    ZuString& same = s;
    s = same;
    EXPECT_EQ(Units(s), u"keep");
    EXPECT_EQ(s.References(), 1);

    ZuString t(s);
    // Source and target hold the same block already, so taking one share and dropping one must
    // leave the count at 2, neither leaking nor losing a reference.
    t = s; // already sharing the buffer
    EXPECT_EQ(s.References(), 2);
    t = "lit";
    EXPECT_EQ(s.References(), 1);
    EXPECT_TRUE(t.IsLiteral());

    // Source and target are one object, so the source characters must stay readable while the
    // target grows. The insert then splits "keepkeep" after "ke" and puts the whole old text
    // between "ke" and "epkeep".
    s.Append(s); // appending a string to itself
    EXPECT_EQ(Units(s), u"keepkeep");
    s.Insert(2, s);
    EXPECT_EQ(Units(s), u"kekeepkeepepkeep");
}

// An empty result holds no block, whichever way it came about: a null pointer, a count of 0, a
// negative start, a start at the end, joining two empty strings, or trimming away everything.
// At(0) can still be read and gives the terminator.
TEST(StringStorage, EmptyResultsAreTheEmptyLiteral) {
    ZuString s = ZuString::CopyOf("abc");
    const ZuString results[] = {
        ZuString(), ZuString(static_cast<const char*>(nullptr)), ZuString::CopyOf(nullptr),
        ZuString(static_cast<const char16_t*>(nullptr)), s.Mid(1, 0), s.Mid(-1, 2), s.Mid(3, 5),
        ZuString().Concat(ZuString()), ZuString::CopyOf("   ").Trimmed(),
    };
    for (const ZuString& r : results) {
        EXPECT_TRUE(r.IsLiteral());
        EXPECT_EQ(r.Length(), 0);
        EXPECT_EQ(r.At(0), 0);
    }
    // The cleared string shares the block of s. Clearing drops that share instead of cutting the
    // text in place, so s is the only holder again.
    ZuString cleared(s);
    cleared.Clear();
    EXPECT_TRUE(cleared.IsLiteral());
    EXPECT_EQ(s.References(), 1);
}

// An 8-bit character is widened as a signed value: E9 is -23 and becomes FFE9, not the Latin-1
// letter 00E9. Literals, copies and appended text must all agree on this, or the same text would
// compare unequal depending on how it is stored.
TEST(StringStorage, LiteralBytesWidenWithSign) {
    ZuString lit("\xE9");
    EXPECT_EQ(lit.At(0), 0xFFE9);
    EXPECT_EQ(Units(ZuString::CopyOf("\xE9\x7F")), (std::u16string{0xFFE9, 0x7F}));
    EXPECT_EQ(ZuString::Compare(lit, ZuString::FromChar(0xFFE9)), 0);
    EXPECT_NE(ZuString::Compare(lit, ZuString::FromChar(0xE9)), 0);
    EXPECT_TRUE(lit == ZuString::FromChar(0xFFE9));
    ZuString appended = ZuString::CopyOf("a");
    appended.AppendText("\x80");
    EXPECT_EQ(appended.At(1), 0xFF80);
    EXPECT_EQ(ZuString("\xE9").Find(0xFFE9), 0);
}

// UTF-16 input is copied into a counted block at once, unlike an 8-bit literal, whose pointer is
// kept.
TEST(StringStorage, ConstructionForms) {
    ZuString fromWide(u"h\u00E9llo");
    EXPECT_FALSE(fromWide.IsLiteral());
    EXPECT_EQ(Units(fromWide), u"h\u00E9llo");
    EXPECT_EQ(Units(ZuString(u"abcdef", 3)), u"abc");

    ZuString c = ZuString::FromChar(0x20AC);
    EXPECT_FALSE(c.IsLiteral());
    EXPECT_EQ(c.Length(), 1);
    EXPECT_EQ(c.At(0), 0x20AC);
    // One character and its terminator take 8 + 4 = 12 bytes, rounded up to 16.
    EXPECT_EQ(c.Capacity(), 16);
    EXPECT_EQ(c.References(), 1);

    ZuString w;
    // A character above U+FFFF becomes a surrogate pair: 1F600 less 10000 is F600, whose upper ten
    // bits give D83D and lower ten DE00. The three characters therefore make four units.
    w.InitFromWideText(L"a\u00E9\U0001F600");
    EXPECT_EQ(Units(w), (std::u16string{u'a', 0x00E9, 0xD83D, 0xDE00}));

    ZuString target;
    // CopyTo shares the block rather than copying the characters, hence the same pointer and a
    // count of 2.
    fromWide.CopyTo(target);
    EXPECT_EQ(target.RawText(), fromWide.RawText());
    EXPECT_EQ(fromWide.References(), 2);
}

TEST(StringEditing, InsertRemoveAndRepeated) {
    ZuString s("abc");
    s.Insert(99, ZuString("Z")); // past the end counts as the end
    EXPECT_EQ(Units(s), u"abcZ");
    s.Insert(1, ZuString("xy"));
    EXPECT_EQ(Units(s), u"axybcZ");
    s.InsertWideChar(0, 0x20AC);
    EXPECT_EQ(Units(s), u"\u20ACaxybcZ");

    // A start outside the text or a count of 0 or less changes nothing, while a count that runs
    // past the end is cut there: removing 100 from index 3 leaves "abc".
    struct Case {
        int32_t index, count;
        const char16_t* expected;
    } removes[] = {
        {-1, 2, u"abcdef"}, {6, 1, u"abcdef"}, {2, 0, u"abcdef"}, {2, -3, u"abcdef"},
        {2, 2, u"abef"},    {3, 100, u"abc"},  {0, 6, u""},
    };
    for (const Case& c : removes) {
        ZuString r("abcdef");
        r.Remove(c.index, c.count);
        EXPECT_EQ(Units(r), c.expected) << c.index << "," << c.count;
    }

    ZuString rep;
    rep.AppendRepeated('-', 3);
    rep.AppendRepeated('x', 0);
    rep.AppendLineFeed();
    EXPECT_EQ(Units(rep), u"---\n");
}

// The search ignores ASCII case, so "a" is found three times in "AaA", and the return value is the
// number of replacements. An empty search text matches nowhere and returns 0.
TEST(StringEditing, ReplaceAndReplaceChar) {
    ZuString s("AaA");
    EXPECT_EQ(s.Replace(ZuString("a"), ZuString("b")), 3);
    EXPECT_EQ(Units(s), u"bbb");

    // The search goes on behind each inserted replacement, so this ends.
    ZuString grow("aXa");
    EXPECT_EQ(grow.Replace(ZuString("a"), ZuString("aa")), 2);
    EXPECT_EQ(Units(grow), u"aaXaa");
    EXPECT_EQ(grow.Replace(ZuString(""), ZuString("q")), 0);
    EXPECT_EQ(grow.Replace(ZuString("x"), ZuString("")), 1);
    EXPECT_EQ(Units(grow), u"aaaa");

    // Both slashes become two, which is why the second call finds four. An empty replacement
    // deletes the character.
    ZuString path("a/b/c");
    EXPECT_EQ(path.ReplaceChar('/', ZuString("//")), 2);
    EXPECT_EQ(Units(path), u"a//b//c");
    EXPECT_EQ(path.ReplaceChar('/', ZuString()), 4);
    EXPECT_EQ(Units(path), u"abc");
}

// Only ASCII letters change case, so U+00E9 and U+00C9 pass through both calls untouched.
TEST(StringEditing, CaseAndTrimming) {
    EXPECT_EQ(Units(ZuString(u"a\u00E9Z1").ToUpper()), u"A\u00E9Z1");
    EXPECT_EQ(Units(ZuString(u"A\u00C9z1").ToLower()), u"a\u00C9z1");

    // Trimming a literal with something to cut off moves the rest into a block. If nothing is
    // left, the result is the empty literal instead.
    ZuString lit(" x ");
    lit.Trim();
    EXPECT_FALSE(lit.IsLiteral());
    EXPECT_EQ(Units(lit), u"x");
    ZuString spaces("   ");
    spaces.Trim();
    EXPECT_TRUE(spaces.IsLiteral());
    EXPECT_EQ(spaces.Length(), 0);

    // Tabs, line feeds and carriage returns are trimmed like spaces, but only at the ends: the
    // space between a and b stays.
    ZuString left("\t\n a b \r");
    left.TrimLeft();
    EXPECT_EQ(Units(left), u"a b \r");
    left.TrimRight();
    EXPECT_EQ(Units(left), u"a b");
    ZuString original = ZuString::CopyOf(" y ");
    ZuString trimmed = original.Trimmed();
    EXPECT_EQ(Units(original), u" y ");
    EXPECT_EQ(Units(trimmed), u"y");
}

// Each control character becomes exactly one space, so the length does not change. The source
// literal is split after \x01 because the following e would otherwise be read as another hex
// digit.
TEST(StringEditing, ControlCharacters) {
    ZuString a(u"a\tb\nc\rd\x01" u"e f\x1F");
    a.ControlsToSpaces();
    EXPECT_EQ(Units(a), u"a b c d e f ");

    // Tab and line feed survive RemoveControls, whereas the carriage return and the other control
    // characters here are dropped.
    ZuString b(u"a\tb\nc\rd\x01" u"e\x0B" u"f\x1F");
    b.RemoveControls();
    EXPECT_EQ(Units(b), u"a\tb\ncdef");

    ZuString c(u" a\tb\n c ");
    c.RemoveWhiteSpace();
    EXPECT_EQ(Units(c), u"abc");

    // Filter keeps the characters for which Accepts returns true, in their order, so the four
    // digits close up into "1223".
    struct Digits : ZuCharFilter::Interface {
        bool Accepts(char16_t ch) const override { return ch >= '0' && ch <= '9'; }
        uint8_t GetGroups() const override { return 1; }
    } digits;
    ZuString d("a1b22c3");
    d.Filter(digits);
    EXPECT_EQ(Units(d), u"1223");
}

// A byte buffer is read up to its first zero byte, so the z behind it is lost, and E9 widens with
// its sign as in a literal.
TEST(StringEditing, AssignFromBuffers) {
    ZuSharedBuffer bytes = ZuSharedBuffer::Allocate(5);
    std::memcpy(bytes.Data(), "ab\xE9\0z", 5);
    ZuString s;
    s.AssignFromByteBuffer(bytes);
    EXPECT_EQ(Units(s), (std::u16string{u'a', u'b', 0xFFE9}));

    // The units are stored low byte first: AC 20 is U+20AC. Six bytes make three characters, with
    // no terminator in the buffer.
    ZuSharedBuffer units = ZuSharedBuffer::Allocate(6);
    const uint8_t le[6] = {0x41, 0x00, 0xAC, 0x20, 0x42, 0x00};
    std::memcpy(units.Data(), le, 6);
    EXPECT_EQ(Units(ZuString::FromUTF16Buffer(units)), u"A\u20ACB");

    // A buffer that views the string's own characters.
    ZuString own = ZuString::CopyOf("self");
    // The source bytes belong to the block that the assignment replaces, so they must be copied
    // before that block is let go.
    own.AssignFromUTF16Buffer(own.ToWide(false));
    EXPECT_EQ(Units(own), u"self");
    ZuString lit("literal");
    lit.AssignFromByteBuffer(lit.ToASCII(true));
    EXPECT_EQ(Units(lit), u"literal");
    own.AssignFromByteBuffer(ZuSharedBuffer());
    EXPECT_TRUE(own.IsLiteral());
    EXPECT_EQ(own.Length(), 0);
}

// Mid over the whole text can hand out the same block. A shorter piece gets its own, with a count
// of 1.
TEST(StringReading, MidSharesOnlyTheWholeText) {
    ZuString s = ZuString::CopyOf("abcdef");
    ZuString whole = s.Mid(0, s.Length());
    EXPECT_EQ(whole.RawText(), s.RawText());
    EXPECT_EQ(s.References(), 2);
    ZuString tail = s.Mid(1, s.Length() - 1);
    EXPECT_NE(tail.RawText(), s.RawText());
    EXPECT_EQ(Units(tail), u"bcdef");
    EXPECT_EQ(tail.References(), 1);

    // A start that is negative or at or past the end gives an empty text, and a count that is too
    // large is cut to what remains: 100 from index 3 gives "def".
    struct Case {
        int32_t index, count;
        const char16_t* expected;
    } cases[] = {
        {-1, 3, u""}, {2, 0, u""}, {3, 100, u"def"}, {6, 1, u""}, {9, 1, u""}, {0, 0x7FFFFFFF, u"abcdef"}, {5, 1, u"f"},
    };
    for (const Case& c : cases) EXPECT_EQ(Units(s.Mid(c.index, c.count)), c.expected) << c.index << "," << c.count;

    ZuString lit("xyz");
    EXPECT_EQ(lit.Mid(0, 3).RawText(), lit.RawText());
    // Part of a literal needs its own terminator behind the "y", so it cannot stay a pointer into
    // "xyz".
    EXPECT_FALSE(lit.Mid(1, 1).IsLiteral());
}

// The second argument is where the search starts. Find goes forward from it, and a start at the
// length finds nothing. FindLast goes backward from it, so 1000 counts as the last character and
// -1 finds nothing.
TEST(StringReading, FindForms) {
    ZuString s("abcabc");
    EXPECT_EQ(s.Find('b'), 1);
    EXPECT_EQ(s.Find('b', 2), 4);
    EXPECT_EQ(s.Find('a', 6), -1);
    EXPECT_EQ(s.Find('z'), -1);
    EXPECT_EQ(s.FindLast('a', 1000), 3);
    EXPECT_EQ(s.FindLast('c', 4), 2);
    EXPECT_EQ(s.FindLast('a', -1), -1);
    EXPECT_EQ(ZuString().FindLast('a', 5), -1);

    // FindString ignores ASCII case on either side. An empty search text, a start past the end and
    // a search text longer than the string all give -1.
    EXPECT_EQ(ZuString("xAB").FindString(ZuString("ab")), 1);
    EXPECT_EQ(ZuString("xab").FindString(ZuString("AB")), 1);
    EXPECT_EQ(s.FindString(ZuString("CA"), 0), 2);
    EXPECT_EQ(s.FindString(ZuString("abc"), 1), 3);
    EXPECT_EQ(s.FindString(ZuString(""), 0), -1);
    EXPECT_EQ(s.FindString(ZuString("c"), 7), -1);
    EXPECT_EQ(s.FindString(ZuString("abcabcx"), 0), -1);
    // Only ASCII letters fold: U+00C9 and U+00E9 stay different.
    EXPECT_EQ(ZuString(u"\u00E9").FindString(ZuString(u"\u00C9")), -1);
}

// Separators at the front are skipped and one at the end adds no piece, but an empty piece in the
// middle is kept. So ",,a,,b," gives "a", "" and "b", and ",,," gives nothing.
TEST(StringReading, SplitByCharacter) {
    struct Case {
        const char* text;
        std::vector<std::u16string> pieces;
    } cases[] = {
        {",,a,,b,", {u"a", u"", u"b"}},
        {"a,b", {u"a", u"b"}},
        {"abc", {u"abc"}},
        {",,,", {}},
        {"", {}},
        {"a,", {u"a"}},
    };
    for (const Case& c : cases) {
        ZuStringList list;
        ZuString(c.text).Split(',', list);
        EXPECT_EQ(Pieces(list), c.pieces) << c.text;
    }
}

// Unlike the split by character, a separator at the front yields an empty first piece. The
// separator matches without regard to case, and an empty one returns the whole text as a single
// piece.
TEST(StringReading, SplitByText) {
    struct Case {
        const char* text;
        const char* separator;
        std::vector<std::u16string> pieces;
    } cases[] = {
        {"::a::b", "::", {u"", u"a", u"b"}},
        {"a::b::", "::", {u"a", u"b"}},
        {"a::::b", "::", {u"a", u"", u"b"}},
        {"A<x>b<X>c", "<X>", {u"A", u"b", u"c"}},
        {"abc", "::", {u"abc"}},
        {"abc", "", {u"abc"}},
        {"", "::", {}},
    };
    for (const Case& c : cases) {
        ZuStringList list;
        ZuString(c.text).Split(ZuString(c.separator), list);
        EXPECT_EQ(Pieces(list), c.pieces) << c.text << " / " << c.separator;
    }
}

// A character's value is shifted left by its index and combined by exclusive or: "ab" gives 97 ^
// 196 = 165. Equal hashes therefore never prove equal texts.
TEST(StringReading, HashFoldsAsciiCaseAndSamplesLongTexts) {
    EXPECT_EQ(ZuString("ABC").Hash(), ZuString("abc").Hash());
    EXPECT_EQ(ZuString("").Hash(), 0);
    EXPECT_EQ(ZuString("ab").Hash(), 'a' ^ ('b' << 1));
    // The low byte counts, widened with its sign, after folding.
    EXPECT_EQ(ZuString(u"\u00E9").Hash(), -23);
    // U+0141 is no ASCII letter, so it is not folded. Its low byte 41 goes in as it is, although
    // it equals the code of 'A'.
    EXPECT_EQ(ZuString(u"\u0141").Hash(), 0x41);
    EXPECT_EQ(ZuString("\xE9").Hash(), -23);

    // 16 to 19 characters: only character 0; from 20 on characters 0 and 4.
    EXPECT_EQ(ZuString("a123456789012345").Hash(), ZuString("aXXXXXXXXXXXXXXX").Hash());
    EXPECT_EQ(ZuString("abcdefghijklmnopqrs").Hash(), ZuString("a__________________").Hash());
    EXPECT_EQ(ZuString("abcdeFGHIJKLMNOPQRST").Hash(), ZuString("ABCDExxxxxxxxxxxxxxx").Hash());
    EXPECT_NE(ZuString("abcdeFGHIJKLMNOPQRST").Hash(), ZuString("ABCDxxxxxxxxxxxxxxxx").Hash());
    // Of these 20 characters only 'a' at index 0 and 'e' at index 4 count: 61 ^ 650 in hex is 631.
    EXPECT_EQ(ZuString("abcdeFGHIJKLMNOPQRST").Hash(), 'a' ^ ('e' << 4));
    // These texts have 15 characters and differ only in the last one, which still takes part at
    // that length.
    EXPECT_NE(ZuString("abcdefghijklmnp").Hash(), ZuString("abcdefghijklmno").Hash());
}

// Case and the space between words do not matter: "Low Cut" scores 3 + 3 against "lowcutfreq".
// "ab-ab" scores 4 against "AB", so the same two letters of the second text can count twice.
TEST(StringReading, MatchScore) {
    struct Case {
        const char* a;
        const char* b;
        int32_t score;
    } cases[] = {
        {"Low Cut", "lowcutfreq", 6}, {"Low Cut", "cut", 3}, {"Freq", "xfr", 2}, {"Gain", "", 0},
        {"12 dB", "db", 2},          {"", "abc", 0},        {"ab-ab", "AB", 4}, {"Attack", "Att", 3},
    };
    for (const Case& c : cases) EXPECT_EQ(ZuString(c.a).MatchScore(ZuString(c.b)), c.score) << c.a << " / " << c.b;
}

TEST(StringReading, ConcatForms) {
    EXPECT_EQ(Units(ZuString("ab").Concat(ZuString(u"\u20AC"))), u"ab\u20AC");
    EXPECT_EQ(Units(ZuString::ConcatText("pre", ZuString("fix"))), u"prefix");
    EXPECT_EQ(Units(ZuString::ConcatDotted(ZuString("Style"), ZuString("Color"))), u"Style.Color");
    // The dot is written even if both sides are empty.
    EXPECT_EQ(Units(ZuString::ConcatDotted(ZuString(), ZuString())), u".");
}

// Copies of one shared string made and released on many threads at once.
TEST(StringThreads, SharedCopiesAcrossThreads) {
    // CopyOf gives a counted block. A plain literal would leave no reference count for the threads
    // to contend for.
    ZuString shared = ZuString::CopyOf("0123456789012345678901234567890123456789012345678901234567890123");
    const std::u16string expected = Units(shared);
    constexpr int kThreads = 8;
    constexpr int kRounds = 2000;
    std::vector<std::thread> threads;
    // Each thread writes only its own element, so the counters need no lock.
    std::vector<int> failures(kThreads, 0);
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop goes on changing it while the threads run.
        threads.emplace_back([&, t] {
            std::vector<ZuString> held;
            for (int r = 0; r < kRounds; ++r) {
                held.push_back(shared);
                // Now and then a thread writes to its copy, which must move to a new block: 64
                // shared characters plus its own letter at index 64. A write that reached the
                // shared block would show up in the final comparison.
                if (r % 7 == 0) {
                    ZuString mine(shared);
                    mine.AppendChar(static_cast<char16_t>('a' + t));
                    if (mine.Length() != 65 || mine.At(64) != 'a' + t) ++failures[t];
                }
                // Drops 65 shares at once while other threads are taking theirs. 2000 rounds leave
                // 50 copies for the pointer check below.
                if (held.size() > 64) held.clear();
            }
            for (const ZuString& h : held)
                if (h.RawText() != shared.RawText()) ++failures[t];
        });
    }
    // The joins come first because failures and the count may only be read once no thread can
    // change them. By then the held copies are gone and only shared is left.
    for (auto& th : threads) th.join();
    for (int f : failures) EXPECT_EQ(f, 0);
    EXPECT_EQ(shared.References(), 1);
    EXPECT_EQ(Units(shared), expected);
}
