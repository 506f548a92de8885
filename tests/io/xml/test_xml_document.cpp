/*
 * Exercises the XML writer and reader of ZuXMLItem from end to end: trees are built in memory,
 * saved to a memory stream or a file, and compared with exact bytes, with the tree loaded back, or
 * with what Python and iconv make of the same bytes. Helpers turn trees into comparable text:
 * Saved gives the document, Dump one line per element, and Normalized the dump a reload should
 * give. Other tests load malformed, too deep or too large input and check the error text or code
 * that Raised hands back. The last ones cover hexadecimal values, embedded documents and file
 * saves, including saves cut by killing the process.
 */
#include "../IoTestSupport.h"

#include "io/ZuMemoryStream.h"
#include "io/ZuZLibStream.h"
#include "io/xml/ZuXMLItem.h"
#include "io/xml/ZuXMLParser.h"

#include <csignal>
#include <dirent.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

using namespace ZuIoTest;

namespace {

// Expected values start with this declaration, line feed included. The code page test also uses
// its length to cut exactly this line from a saved document.
const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

// Returns the raw bytes the writer produced, so with a code page as encoding the string is not
// UTF-8. When the writer refuses the tree, the error passes through to the caller, and tests that
// expect this wrap the call in Raised.
std::string Saved(const ZuXMLItem& item, bool compact, const char* encoding = "utf-8") {
    ZuMemoryStream stream;
    item.SaveToStream(stream, compact, encoding);
    return Text(Content(stream));
}

Bytes SavedCompressed(const ZuXMLItem& item) {
    ZuMemoryStream stream;
    item.SaveCompressed(stream, "utf-8");
    return Content(stream);
}

void FillStream(ZuMemoryStream& stream, const Bytes& bytes) {
    // An empty vector may have a null data pointer, so nothing is written then and the stream
    // stays empty.
    if (!bytes.empty()) stream.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    // Writing leaves the position behind the last byte; without going back to the start, a load
    // would find nothing to read.
    stream.Seek(0, 0);
}

// Passes on the loader's answer: false for empty or blank input, true once a document was taken
// in. Malformed input does not return false but raises an error.
bool Load(ZuXMLItem& item, const std::string& text) {
    ZuMemoryStream stream;
    FillStream(stream, BytesOf(text));
    return item.LoadFromStream(stream);
}

// Keeps each element on one dump line with its fields apart: a|b becomes a\pb, and a line feed
// becomes a backslash and an n. The backslash itself is doubled, so a text that really holds a
// backslash and an n still dumps differently from a line feed.
std::string Escaped(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else if (c == '|') out += "\\p";
        else out += c;
    }
    return out;
}

// One line per element in document order: depth|name|attributes|text.
void Dump(const ZuXMLItem& item, int depth, std::string& out) {
    out += std::to_string(depth) + "|" + Escaped(Utf8(item.Name())) + "|";
    bool first = true;
    // Attributes come in the order the item stores them, which is sorted without regard to case;
    // the Python dump sorts by the lowered name to give the same line.
    for (const ZuAttribute* a : item.GetAttributes()) {
        if (!first) out += ";";
        first = false;
        out += Escaped(Utf8(a->name)) + "=" + Escaped(Utf8(a->value));
    }
    out += "|" + Escaped(Utf8(item.Text())) + "\n";
    for (const ZuXMLItem* c : item.GetChildren()) Dump(*c, depth + 1, out);
}

// Counts depth from the given item as 0, wherever it stands in a larger tree, so a subtree and a
// separately loaded copy of it dump alike.
std::string Dump(const ZuXMLItem& item) {
    std::string out;
    Dump(item, 0, out);
    return out;
}

// The same dump made by Python's ElementTree from a document on standard input; an element's
// text is its text and its children's tails, blanks collapsed, as this loader joins them.
const char kPythonDump[] = R"(
import sys, xml.etree.ElementTree as ET
def esc(s): return s.replace('\\', '\\\\').replace('\n', '\\n').replace('|', '\\p')
def walk(e, d, out):
    attrs = ';'.join(esc(k) + '=' + esc(v) for k, v in sorted(e.attrib.items(), key=lambda kv: kv[0].lower()))
    parts = [e.text or ''] + [c.tail or '' for c in e]
    text = ' '.join(' '.join(parts).split())
    out.append('%d|%s|%s|%s\n' % (d, esc(e.tag), attrs, esc(text)))
    for c in e: walk(c, d + 1, out)
out = []
walk(ET.fromstring(sys.stdin.buffer.read()), 0, out)
sys.stdout.write(''.join(out))
)";

// A tree with what the writer must escape, non-ASCII names and values, and a long text.
void BuildSample(ZuXMLItem& root) {
    root.SetName("settings");
    root.SetAttributeInt("Version", 328448);
    root.SetAttribute("quote", "say \"<hi>\" & 'bye'");
    // An XML parser turns a raw line feed inside an attribute value into a space, so this value
    // comes back whole from Python only if the writer puts it out as a character reference.
    root.SetAttribute("lines", "one\ntwo");
    ZuXMLItem* band = root.GetOrAddSubItem("band");
    band->SetAttributeDouble("gain", 1.0 / 3.0);
    band->SetAttribute("name", ZuString::FromUTF8("Pr\xc3\xa9sence \xe2\x82\xac"));
    band->SetText("a & b < c > d \"e\" 'f'");
    ZuXMLItem* notes = root.AppendChild(new ZuXMLItem("notes"));
    // Forty words, word0 to word39, make 50 + 180 letters and digits plus 39 spaces, 269
    // characters in all. That is long enough for the pretty form to break the text over several
    // lines, which a reader must join again with single spaces.
    std::string words;
    for (int i = 0; i < 40; ++i) words += (i ? " word" : "word") + std::to_string(i);
    notes->SetText(ZuString::FromUTF8(words.c_str()));
    ZuXMLItem* deep = notes->GetOrAddSubItem("deep");
    // An empty value must come back as an attribute that is present and empty; a dropped one would
    // lack the "empty=" in the dump.
    deep->GetOrAddSubItem("leaf")->SetAttribute("empty", "");
    root.AppendChild(new ZuXMLItem(ZuString::FromUTF8("\xc3\xa9l\xc3\xa9ment")));
}

// The counterpart of Load for input that is already bytes, such as a document Python wrote or one
// that iconv turned into a code page.
bool Loaded(ZuXMLItem& item, const Bytes& bytes) {
    ZuMemoryStream stream;
    FillStream(stream, bytes);
    return item.LoadFromStream(stream);
}

// Skips every name that begins with a dot, which covers the folder's own two entries. A folder
// that cannot be opened gives an empty list. The order is whatever readdir delivers, so callers
// compare either a single name or just the number of names.
std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') names.push_back(e->d_name);
        closedir(d);
    }
    return names;
}

} // namespace

// Pins the two layouts byte for byte. The later round trips would not notice a change of blanks
// between elements, as the reader drops them; this test does.
TEST(XmlWriting, SmallDocumentsByteExact) {
    ZuXMLItem a("a");
    a.SetAttribute("b", "1");
    EXPECT_EQ(Saved(a, false), kDeclaration + "<a b=\"1\"/>\n");
    EXPECT_EQ(Saved(a, true), kDeclaration + "<a b=\"1\"/>\n");

    ZuXMLItem r("r");
    r.SetAttribute("x", "1");
    ZuXMLItem* c = r.GetOrAddSubItem("c");
    c->SetText("hi & bye");
    // An item constructed with a parent attaches itself to it, so d ends up under r and e under d.
    // The tree owns both, and no pointer has to be kept for deleting them.
    new ZuXMLItem("e", new ZuXMLItem("d", &r));
    // The pretty form puts a text on a line of its own, one tab deeper than its element, while an
    // element with neither text nor children closes itself in one tag.
    EXPECT_EQ(Saved(r, false), kDeclaration +
                                   "<r x=\"1\">\n"
                                   "\t<c>\n"
                                   "\t\thi &amp; bye\n"
                                   "\t</c>\n"
                                   "\t<d>\n"
                                   "\t\t<e/>\n"
                                   "\t</d>\n"
                                   "</r>\n");
    // Compact: a line feed after the root and after each of its children, nowhere else.
    EXPECT_EQ(Saved(r, true), kDeclaration + "<r x=\"1\"><c>hi &amp; bye</c>\n<d><e/></d>\n</r>\n");
    // The encoding name stands as the caller gave it.
    EXPECT_EQ(Saved(a, true, "UTF-8").substr(0, 38), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
}

// Checks where the pretty form breaks a long text, and that the breaks do not change the text that
// is read back.
TEST(XmlWriting, LongTextsWrapAtSpaces) {
    ZuXMLItem root("r");
    ZuXMLItem* t = root.GetOrAddSubItem("t");
    // Words are added until the text reaches 200 characters, joined by single spaces with none at
    // either end. The reader's collapsing of blanks therefore changes nothing, and both
    // comparisons with this string can be exact.
    std::string words;
    while (words.size() < 200) words += (words.empty() ? "" : " ") + std::string("word") + std::to_string(words.size() % 7);
    t->SetText(ZuString::FromUTF8(words.c_str()));
    std::string saved = Saved(root, false);

    std::vector<std::string> textLines;
    size_t at = 0;
    // Goes through the document line by line and relies on the last line ending in a line feed
    // too: find then always succeeds, and the position reaches the size exactly.
    while (at < saved.size()) {
        size_t end = saved.find('\n', at);
        std::string line = saved.substr(at, end - at);
        // The root stands at no tab and t at one, so just the lines of the text begin with two
        // tabs.
        if (line.rfind("\t\t", 0) == 0) textLines.push_back(line);
        at = end + 1;
    }
    ASSERT_GE(textLines.size(), 3u);
    std::string joined;
    for (size_t i = 0; i < textLines.size(); ++i) {
        std::string body = textLines[i].substr(2);
        EXPECT_NE(body[0], '\t');
        // The last line holds whatever is left over and may be short; each line before it must
        // have at least 60 bytes, so the writer cannot pass by breaking after every word.
        if (i + 1 < textLines.size()) {
            EXPECT_GE(body.size(), 60u) << body;
        }
        // Each break stands in place of one space, so putting one space between the lines must
        // give the original text again.
        joined += (i ? " " : "") + body;
    }
    EXPECT_EQ(joined, words);

    ZuXMLItem back;
    ASSERT_TRUE(Load(back, saved));
    EXPECT_EQ(Utf8(back.GetChild(0)->Text()), words);
}

// Indentation follows the depth only up to 32 tabs; deeper elements all start at that column, and
// the tree read back must not be affected by it.
TEST(XmlWriting, IndentStopsAt32Tabs) {
    ZuXMLItem root("l0");
    ZuXMLItem* item = &root;
    // Each new item becomes the parent of the next, which gives a single chain from l0 down to l39
    // with the text in the innermost one.
    for (int i = 1; i < 40; ++i) item = new ZuXMLItem(ZuString::Printf("l%d", i), item);
    item->SetText("x");
    std::string saved = Saved(root, false);
    size_t most = 0;
    for (size_t at = 0; at < saved.size();) {
        size_t end = saved.find('\n', at);
        std::string line = saved.substr(at, end - at);
        size_t tabs = line.find_first_not_of('\t');
        // Lines without markup are left out. This drops the line of the text, and it also keeps
        // the "not found" value of a line made of tabs alone from counting as the largest indent.
        if (line.find('<') != std::string::npos) most = std::max(most, tabs);
        at = end + 1;
    }
    // Without the limit l39 would stand behind 39 tabs; with it, l32 to l39 share the same 32.
    EXPECT_EQ(most, 32u);
    ZuXMLItem back;
    ASSERT_TRUE(Load(back, saved));
    EXPECT_EQ(Dump(back), Dump(root));
}

// Separates two moments of failure: an unknown encoding is found before the first byte goes out,
// while an empty element name is found only when the writer gets to that element.
TEST(XmlWriting, ErrorsBeforeOrWhileWriting) {
    ZuXMLItem root("r");
    ZuMemoryStream stream;
    auto [message, code] = Raised([&] { root.SaveToStream(stream, false, "no-such-code"); });
    EXPECT_EQ(message, "No codec found for encoding no-such-code.");
    // The size proves that the codec is looked up first, so a wrong encoding name leaves the
    // target stream untouched.
    EXPECT_EQ(stream.GetSize(), 0);

    // The tree itself accepts an empty name; it is the writer that refuses it.
    root.GetOrAddSubItem("");
    EXPECT_EQ(Raised([&] { root.SaveToStream(stream, true, "utf-8"); }).first, "XML entity cannot have empty name.");
}

TEST(XmlReading, RoundTripsInEveryForm) {
    ZuXMLItem root;
    BuildSample(root);
    const std::string expected = Dump(root);
    for (bool compact : {false, true}) {
        // The target starts with a name, an attribute and a child of its own, so a load that
        // merged into the old content instead of replacing it would show up in the dump.
        ZuXMLItem back("stale");
        back.SetAttribute("old", "1");
        back.GetOrAddSubItem("old");
        ASSERT_TRUE(Load(back, Saved(root, compact))) << compact;
        EXPECT_EQ(Dump(back), expected) << compact;
    }
    ZuXMLItem back;
    ZuMemoryStream stream;
    FillStream(stream, SavedCompressed(root));
    ASSERT_TRUE(back.LoadAutoCompressed(stream));
    EXPECT_EQ(Dump(back), expected);
}

// What the writer cannot write so that it reads back is refused, in both forms: names the
// tokenizer would split or take for markup, units the reader drops from values (zero, carriage
// return) and what the codec cannot carry (unpaired surrogates, UTF-8's byte-order mark,
// characters outside a code page).
TEST(XmlWriting, WhatCannotReadBackIsRefused) {
    const std::string name = "XML entity name contains characters that cannot be written.";
    const std::string value = "XML value contains characters that cannot be written.";
    const std::string empty = "XML entity cannot have empty name.";
    // Builds the string from pointer and length, so a zero unit in the middle is kept instead of
    // ending the string.
    const auto U = [](std::u16string s) { return ZuString(s.data(), static_cast<int32_t>(s.size())); };
    enum Where { Element, AttributeName, AttributeValue, Text };
    struct Case {
        Where where;
        ZuString piece;
        // A reference to one of the three strings above, which live until the test ends and so
        // outlast the table.
        const std::string& message;
        const char* encoding;
    } cases[] = {
        {Element, U(u"a b"), name, "utf-8"},       {Element, U(u"a<b"), name, "utf-8"},
        {Element, U(u"a>"), name, "utf-8"},        {Element, U(u"a\"b"), name, "utf-8"},
        {Element, U(u"a/b"), name, "utf-8"},       {Element, U(u"!a"), name, "utf-8"},
        {Element, U(u"a=b"), name, "utf-8"},       {Element, U(u"?pi"), name, "utf-8"},
        {Element, U(u"a\x01"), name, "utf-8"},     {Element, U(u"\xDAB3"), name, "utf-8"},
        {Element, U(u"x\xDC00"), name, "utf-8"},   {Element, U(u"\xFEFF"), name, "utf-8"},
        {Element, U(u"\x20AC"), name, "ISO-8859-2"},
        {AttributeName, U(u""), empty, "utf-8"},   {AttributeName, U(u"?"), name, "utf-8"},
        {AttributeName, U(u"a b"), name, "utf-8"}, {AttributeName, U(u"="), name, "utf-8"},
        {AttributeName, U(u"\xD8A2"), name, "utf-8"},
        {AttributeValue, U(u"a\rb"), value, "utf-8"},
        {AttributeValue, U(std::u16string(u"a\0b", 3)), value, "utf-8"},
        {AttributeValue, U(u"\xDAB3"), value, "utf-8"},
        {AttributeValue, U(u"x\xDC01y"), value, "utf-8"},
        {AttributeValue, U(u"\xD83D\"\x22"), value, "utf-8"},
        {AttributeValue, U(u"\xFEFF"), value, "utf-8"},
        {AttributeValue, U(u"\x20AC"), value, "ISO-8859-2"},
        {Text, U(u"text \xDAB3"), value, "utf-8"},
        {Text, U(u"\xFEFF"), value, "utf-8"},
    };
    for (const Case& c : cases) {
        // Labels a failure with the position tried and the units as decimal numbers, because
        // pieces such as an unpaired surrogate cannot be printed as text.
        std::string what = std::to_string(c.where);
        for (char16_t u : Units(c.piece)) what += " " + std::to_string(u);
        ZuXMLItem root("r");
        ZuXMLItem* child = root.GetOrAddSubItem("c");
        switch (c.where) {
        case Element: child->SetName(c.piece); break;
        // Puts the pair straight into the list, so that the odd name, even the empty one, reaches
        // the writer without passing through SetAttribute.
        case AttributeName: child->GetAttributes().Append(new ZuAttribute(c.piece, ZuString("1"))); break;
        case AttributeValue: child->SetAttribute("v", c.piece); break;
        case Text: child->SetText(c.piece); break;
        }
        for (bool compact : {false, true}) {
            ZuMemoryStream stream;
            EXPECT_EQ(Raised([&] { root.SaveToStream(stream, compact, c.encoding); }).first, c.message) << what;
        }
    }
    // Every other unit of the basic plane (and a pair) is written in UTF-8 and read back.
    ZuXMLItem plane("plane");
    std::u16string units;
    // The counter is wider than 16 bits because a char16_t could never reach 0x10000 and the loop
    // would not end. It starts at 1 to leave out zero and passes over the carriage return, the
    // byte-order mark and the surrogates, which the table above shows to be refused.
    for (char32_t c = 1; c < 0x10000; ++c)
        if (c != 13 && c != 0xFEFF && (c < 0xD800 || c >= 0xE000)) units += static_cast<char16_t>(c);
    units += u"\xD83D\xDE00";
    // There are 63485 single units and the two of the pair, 63487 together, cut into 248
    // attributes named 0 to 247. The last piece starts at 63232 and has 255 units, so the pair at
    // the end lies within one value and is not split into two unpaired halves.
    for (size_t at = 0, k = 0; at < units.size(); at += 256, ++k)
        plane.SetAttribute(ZuString::FromInteger(static_cast<int64_t>(k)), U(units.substr(at, 256)));
    ZuXMLItem planeBack;
    ASSERT_TRUE(Load(planeBack, Saved(plane, true)));
    // Compares inside EXPECT_TRUE so that a failure does not print two dumps of more than 60000
    // characters.
    EXPECT_TRUE(Dump(planeBack) == Dump(plane));

    // What those code pages hold passes, and what the tokenizer reads as plain name units.
    ZuXMLItem fine(U(u"n\x0119&'?x"));
    fine.SetAttribute(U(u"a?"), U(u"\x0119 \t\x01&\n'\""));
    fine.SetText(U(u"\x0119 \xD83D\xDE00"));
    for (const char* encoding : {"utf-8", "ISO-8859-2"}) {
        ZuXMLItem back;
        ZuXMLItem copy;
        copy.CopyFrom(fine);
        // The surrogate pair in the text has no place in ISO-8859-2 and would be refused, so that
        // round uses a text the code page can carry. The change is made on a copy, and fine keeps
        // its full text.
        if (std::string(encoding) != "utf-8") copy.SetText(U(u"\x0119"));
        ASSERT_TRUE(Load(back, Saved(copy, false, encoding))) << encoding;
        EXPECT_EQ(Dump(back), Dump(copy)) << encoding;
    }
}

namespace {

// The text as the loader gives it back: runs of blanks other than the line feed (written as
// an entity) collapse to one space, then blanks of any kind go from both ends.
ZuString Collapsed(const ZuString& text) {
    // With two spaces, a, a space, a tab, a space, b and a line feed as input, the loop builds " a
    // b" plus the line feed, and the trimming then leaves "a b".
    std::u16string out;
    bool blank = false;
    for (int32_t i = 0; i < text.Length(); ++i) {
        const char16_t c = text.At(i);
        // Anything up to 32 counts as a blank, control characters included, but a line feed is
        // copied as it is, because the writer puts it out as an entity and the loader sees it only
        // after collapsing.
        if (c <= 32 && c != '\n') {
            blank = true;
            continue;
        }
        // A run of blanks is only remembered until the next unit comes, and then stands as one
        // space whatever its length.
        if (blank) out += u' ';
        blank = false;
        out += c;
    }
    if (blank) out += u' ';
    // The range from a up to b shrinks from both ends. For a text of nothing but blanks, a reaches
    // b, the second loop does not run, and the result is empty.
    size_t a = 0, b = out.size();
    while (a < b && out[a] <= 32) ++a;
    while (b > a && out[b - 1] <= 32) --b;
    out = out.substr(a, b - a);
    return ZuString(out.data(), static_cast<int32_t>(out.size()));
}

// Gives the dump expected after a reload. It works on a copy, so the tree under test keeps its
// texts for the second form.
std::string Normalized(const ZuXMLItem& item) {
    ZuXMLItem copy;
    copy.CopyFrom(item);
    // The root's text is handled on its own because the walk below starts at the root's first
    // descendant and never returns the root itself.
    copy.SetText(Collapsed(copy.Text()));
    ZuTreeItemIterator walk;
    walk.Start(&copy);
    while (ZuXMLItem* each = walk.Next()) each->SetText(Collapsed(each->Text()));
    return Dump(copy);
}

// Random trees: names of 1 to 4 units, values and texts of 0 to 12, each unit from the plain
// alphabet or, one time in eight when there is one, from the hostile one.
struct TreeMaker {
    std::u16string plain, hostile;
    // Seeded with a fixed number by the test, so each run builds the same trees and a failure can
    // be repeated.
    uint32_t state;
    uint32_t Next() {
        // A linear congruential step that wraps at 32 bits. The lowest bits of such a sequence
        // repeat after very few steps, so the lowest eight are dropped before callers take
        // remainders.
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    ZuString Piece(int32_t least, int32_t most) {
        std::u16string s;
        // Both bounds can occur: for Piece(1, 4) the remainder is 0 to 3, which gives 1 to 4
        // units.
        const int32_t n = least + static_cast<int32_t>(Next() % static_cast<uint32_t>(most - least + 1));
        for (int32_t i = 0; i < n; ++i) {
            // The test for an empty hostile alphabet comes first, so trees from the plain alphabet
            // spend no draw on the choice, and the remainder below is never taken by zero.
            const std::u16string& from = !hostile.empty() && Next() % 8 == 0 ? hostile : plain;
            s += from[Next() % from.size()];
        }
        return ZuString(s.data(), static_cast<int32_t>(s.size()));
    }
    void Fill(ZuXMLItem& item, int32_t depth) {
        item.SetName(Piece(1, 4));
        // Up to three attributes are set, but a name drawn twice, even in another case, replaces
        // the earlier value, so the item may end with fewer.
        for (uint32_t k = Next() % 4; k > 0; --k) item.SetAttribute(Piece(1, 4), Piece(0, 12));
        if (Next() % 2) item.SetText(Piece(0, 12));
        // Children are made down to depth 3 with at most two per item, so a tree has at most 1 + 2
        // + 4 + 8 = 15 items.
        if (depth < 3)
            for (uint32_t k = Next() % 3; k > 0; --k) Fill(*item.AppendChild(new ZuXMLItem()), depth + 1);
    }
};

} // namespace

// Whatever tree the writer is handed, what it writes loads to the same tree (texts as the
// loader collapses them), or it is refused with one of its errors. Trees of plain name units
// and of characters every form carries are never refused.
TEST(XmlWriting, WrittenTreesLoadBackTheSame) {
    const std::u16string plain = u"aZ9_-.:\x00E9\x4E2D";
    std::u16string hostile = u"<>\"/!=?&;' \t\n\r\x01\x7F\x20AC\xD83D\xDE00\xD800\xDC00\xFEFF";
    // The zero unit is appended separately, because a string built from a literal ends at the
    // first zero and would lose it.
    hostile += char16_t(0);
    for (bool safe : {true, false}) {
        TreeMaker maker{plain, safe ? std::u16string() : hostile, safe ? 7u : 11u};
        int32_t refused = 0, kept = 0;
        for (int round = 0; round < 3000; ++round) {
            ZuXMLItem root;
            maker.Fill(root, 0);
            for (bool compact : {false, true}) {
                std::string saved;
                const auto [message, code] = Raised([&] { saved = Saved(root, compact); });
                // An empty message means that nothing was raised and the writer accepted the tree.
                if (!message.empty()) {
                    EXPECT_FALSE(safe) << message;
                    EXPECT_TRUE(message == "XML entity name contains characters that cannot be written." ||
                                message == "XML value contains characters that cannot be written.")
                        << message;
                    ++refused;
                    continue;
                }
                ZuXMLItem back;
                const auto [error, unused] = Raised([&] { ASSERT_TRUE(Load(back, saved)); });
                // Stops at the first tree that fails and prints its document in escaped form, so
                // thousands of further failures do not bury it.
                ASSERT_EQ(error, "") << Escaped(saved);
                ASSERT_EQ(Dump(back), Normalized(root)) << Escaped(saved);
                ++kept;
            }
        }
        EXPECT_GT(kept, 1000);
        // Each pass makes 6000 attempts, 3000 trees in two forms. The comparison works both ways:
        // hostile trees must be refused more than 1000 times and plain ones must not be. Together
        // with the lower bound on kept trees, this shows that both outcomes were really exercised.
        EXPECT_EQ(refused > 1000, !safe);
    }
}

TEST(XmlReading, TextsComeBackCollapsedAndTrimmed) {
    ZuXMLItem root("r");
    // Raw blanks are written as they are and collapsed by the reader, while the line feeds in the
    // next two texts travel as entities: one inside a text survives, one at either end is trimmed
    // off.
    root.GetOrAddSubItem("blanks")->SetText("  two   spaces \t and  tabs  ");
    root.GetOrAddSubItem("entities")->SetText("a < b & \"c\" 'd' e\nf");
    root.GetOrAddSubItem("edges")->SetText("\nlead and trail\n");
    for (bool compact : {false, true}) {
        std::string saved = Saved(root, compact);
        EXPECT_NE(saved.find("a &lt; b &amp; &quot;c&quot; &apos;d&apos; e&#10;f"), std::string::npos);
        ZuXMLItem back;
        ASSERT_TRUE(Load(back, saved));
        EXPECT_EQ(Utf8(back.GetChild(0)->Text()), "two spaces and tabs");
        EXPECT_EQ(Utf8(back.GetChild(1)->Text()), "a < b & \"c\" 'd' e\nf");
        EXPECT_EQ(Utf8(back.GetChild(2)->Text()), "lead and trail"); // trimmed after decoding
    }
    // Runs of text around child elements join with one space.
    ZuXMLItem mixed;
    ASSERT_TRUE(Load(mixed, "<a>one<b/>two<![CDATA[<raw>]]>three</a>"));
    EXPECT_EQ(Utf8(mixed.Text()), "one two <raw> three");
}

// Fixes message and code for documents that break the structure. In this table code 256 goes with
// the messages that begin with "Invalid file contents", and the other two carry 0.
TEST(XmlReading, StructureErrors) {
    struct Case {
        const char* input;
        const char* message;
        int32_t code;
    };
    const Case cases[] = {
        {"</a>", "Invalid file contents. Invalid closing element name.", 256},
        {"<a><b></a></b>", "Invalid file contents. Invalid closing element name.", 256},
        {"just text", "Text outside of any element.", 0},
        {"<!-- only a comment -->", "The XML does not contain any elements.", 0},
        {"<a><b>cut", "Invalid file contents. The document ends inside an element.", 256},
        {"<a x=\"1\" y>", "Invalid file contents. Invalid character found where attribute expected.", 256},
    };
    for (const Case& c : cases) {
        ZuXMLItem item;
        auto [message, code] = Raised([&] { Load(item, c.input); });
        EXPECT_EQ(message, c.message) << c.input;
        EXPECT_EQ(code, c.code) << c.input;
    }
    ZuXMLItem empty;
    // No text at all, or blanks alone, is answered with false and raises nothing.
    EXPECT_FALSE(Load(empty, ""));
    EXPECT_FALSE(Load(empty, "  \n\n  "));
    // An item that has a name keeps it when the document holds no element.
    ZuXMLItem named("kept");
    // The same input raises an error in the table above, where the item has no name to fall back
    // on.
    EXPECT_TRUE(Load(named, "<!-- only a comment -->"));
    EXPECT_EQ(Utf8(named.Name()), "kept");
    // The partly built tree stays in the item.
    ZuXMLItem partial;
    Raised([&] { Load(partial, "<a x=\"1\"><b/><c>"); });
    EXPECT_EQ(Utf8(partial.Name()), "a");
    // Elements are attached when their opening tag is read: b was complete and c still open when
    // the input ended, yet both are there.
    EXPECT_EQ(partial.GetChildCount(), 2);
}

// The markup behind the root's closing tag is malformed and would raise an error if it were
// parsed, so a load that returns true proves that parsing stopped there.
TEST(XmlReading, ParsingStopsWhenTheRootCloses) {
    ZuXMLItem item;
    ASSERT_TRUE(Load(item, "<?xml version=\"1.0\"?>\n<!DOCTYPE r>\n<r a=\"1\"><c/></r>\n<garbage <<< "));
    EXPECT_EQ(Dump(item), "0|r|a=1|\n1|c||\n");
}

TEST(XmlReading, LoadingIntoAChildKeepsTheOuterTree) {
    ZuXMLItem outer("outer");
    ZuXMLItem* slot = outer.GetOrAddSubItem("slot");
    outer.AppendChild(new ZuXMLItem("after"));
    ASSERT_TRUE(Load(*slot, "<inner><x/></inner><ignored/>"));
    // The slot takes over the loaded root's name and children. The element behind it in the input
    // does not become a sibling, and the item called after keeps its place.
    EXPECT_EQ(Dump(outer), "0|outer||\n1|inner||\n2|x||\n1|after||\n");
    // Depth is counted from the outer root, not from the item that was loaded: the slot is at 1,
    // so x is at 2.
    EXPECT_EQ(slot->GetChild(0)->GetDepth(), 2);
}

TEST(XmlReading, AutoCompressedTakesEitherForm) {
    ZuXMLItem root;
    BuildSample(root);
    const std::string expected = Dump(root);
    // Plain and compressed, each behind a prefix the stream position skips.
    for (bool compressed : {false, true}) {
        Bytes data = BytesOf("prefix");
        Bytes body = compressed ? SavedCompressed(root) : BytesOf(Saved(root, true));
        data.insert(data.end(), body.begin(), body.end());
        ZuMemoryStream stream;
        FillStream(stream, data);
        // The prefix is six bytes long. The loader tries one form after the other, so before its
        // second attempt it has to come back to this position and not to the start, where it would
        // read the prefix as part of the document.
        stream.Seek(6, 0);
        ZuXMLItem back;
        ASSERT_TRUE(back.LoadAutoCompressed(stream)) << compressed;
        EXPECT_EQ(Dump(back), expected) << compressed;
    }
    // A cut compressed document is no document: the compressed attempt ends inside an
    // element, and the plain attempt finds binary data.
    Bytes cut = SavedCompressed(root);
    cut.resize(cut.size() / 2);
    ZuMemoryStream stream;
    FillStream(stream, cut);
    ZuXMLItem back;
    Raised([&] { back.LoadAutoCompressed(stream); });
}

// Python does the inflating, so writer and reader cannot agree on a private format. Its decompress
// call expects the zlib header and checksum and would reject bare deflate data.
TEST(XmlReading, CompressedFormIsZlibOfTheCompactForm) {
    ZuXMLItem root;
    BuildSample(root);
    Bytes inflated = RunPython("import sys, zlib; sys.stdout.buffer.write(zlib.decompress(sys.stdin.buffer.read()))",
                               SavedCompressed(root));
    EXPECT_EQ(Text(inflated), Saved(root, true));
}

TEST(XmlReading, HostileNestingIsRefused) {
    std::string ok, deep;
    // The loop includes the limit itself, so MaxDepth + 1 elements are nested at depths 0 to
    // MaxDepth, the deepest nesting still accepted.
    for (int i = 0; i <= ZuXMLLimits::MaxDepth; ++i) ok += "<n>";
    for (int i = 0; i <= ZuXMLLimits::MaxDepth; ++i) ok += "</n>";
    ZuXMLItem item;
    EXPECT_TRUE(Load(item, ok));
    for (int i = 0; i < 100000; ++i) deep += "<n>";
    EXPECT_EQ(Raised([&] { Load(item, deep); }).first, "Invalid file contents. The elements are nested too deeply.");
}

// The size limit must hold for the bytes that come out of the inflating stream, since the
// compressed input here is below one mebibyte.
TEST(XmlReading, HostileSizeIsRefused) {
    // A small compressed document that inflates past the limit.
    const std::string program =
        "import sys, zlib\n"
        "n = " + std::to_string(ZuXMLLimits::MaxDocumentBytes) + "\n"
        "z = zlib.compressobj(9)\n"
        "out = [z.compress(b'<a>')]\n"
        "block = b' ' * (1 << 20)\n"
        "for i in range(n // len(block) + 1): out.append(z.compress(block))\n"
        "out.append(z.compress(b'</a>'))\n"
        "out.append(z.flush())\n"
        "sys.stdout.buffer.write(b''.join(out))\n";
    // The program adds one block more than fits whole into the limit, so the inflated document is
    // too large whether or not the limit is a multiple of the block size.
    Bytes bomb = RunPython(program);
    ASSERT_LT(bomb.size(), 1u << 20);
    ZuMemoryStream stream;
    FillStream(stream, bomb);
    ZuXMLItem item;
    ZuZLibStream inflate(&stream, false);
    EXPECT_EQ(Raised([&] { item.LoadFromStream(inflate); }).first, "Invalid file contents. The document is too large.");
}

// Other XML software has to accept both forms, and Python has to see the same tree as the loader
// does.
TEST(XmlInterop, WrittenDocumentsPassXmllintAndReadBackInPython) {
    ZuXMLItem root;
    BuildSample(root);
    for (bool compact : {false, true}) {
        Bytes saved = BytesOf(Saved(root, compact));
        RunCommand("xmllint --noout -", saved);
        // The dump of the tree is used without collapsing its texts. That works because the
        // sample's texts hold single spaces only and none at the ends, so the Python side has
        // nothing to collapse.
        EXPECT_EQ(Text(RunPython(kPythonDump, saved)), Dump(root)) << compact;
    }
}

TEST(XmlInterop, DocumentsWrittenByPythonLoad) {
    const char program[] = R"(
import sys, io, xml.etree.ElementTree as ET
root = ET.Element('Preset', {'name': 'Caf\u00e9 <"bright"> & \'warm\'', 'Zeta': '1', 'alpha': 'line1\nline2'})
ET.SubElement(root, 'Param', {'id': 'gain', 'value': '0.333333333333'}).text = 'note: a < b & c'
group = ET.SubElement(root, 'Group')
ET.SubElement(group, 'Item').text = '\u4e2d\u6587 text'
ET.SubElement(group, 'Empty')
buffer = io.BytesIO()
ET.ElementTree(root).write(buffer, encoding='utf-8', xml_declaration=True)
sys.stdout.buffer.write(buffer.getvalue())
)";
    Bytes document = RunPython(program);
    ASSERT_EQ(Text(document).substr(0, 5), "<?xml");
    ZuXMLItem item;
    ASSERT_TRUE(Loaded(item, document));
    // Python wrote the attributes in the order name, Zeta, alpha; both dumps list them as alpha,
    // name, Zeta, so this also checks that the loader sorts them.
    EXPECT_EQ(Dump(item), Text(RunPython(kPythonDump, document)));
    EXPECT_EQ(Utf8(item.GetAttributeOrEmpty("NAME")), "Caf\xc3\xa9 <\"bright\"> & 'warm'");
}

TEST(XmlInterop, DeclaredCodePageDecodes) {
    const std::string utf8 =
        "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\n"
        "<r a=\"\xc5\xbdlu\xc5\xa5\">P\xc5\x99\xc3\xadli\xc5\xa1 \xc5\xbelu\xc5\xa5ou\xc4\x8dk\xc3\xbd k\xc5\xaf\xc5\x88</r>\n";
    // The text already declares windows-1250 while it is still UTF-8, and iconv changes the bytes
    // but not the declaration, so name and content agree after this step.
    Bytes encoded = RunCommand("iconv -f UTF-8 -t WINDOWS-1250", BytesOf(utf8));
    // Makes sure that the conversion changed the bytes; otherwise the load would not test the code
    // page.
    ASSERT_NE(encoded, BytesOf(utf8));
    ZuXMLItem item;
    ASSERT_TRUE(Loaded(item, encoded));
    EXPECT_EQ(Utf8(item.GetAttributeOrEmpty("a")), "\xc5\xbdlu\xc5\xa5");
    EXPECT_EQ(Utf8(item.Text()), "P\xc5\x99\xc3\xadli\xc5\xa1 \xc5\xbelu\xc5\xa5ou\xc4\x8dk\xc3\xbd k\xc5\xaf\xc5\x88");

    // Written in the code page: iconv reads it as the same text.
    std::string saved = Saved(item, false, "windows-1250");
    std::string asUtf8 = Saved(item, false, "utf-8");
    // Converting the saved document back to UTF-8 leaves its declaration naming the code page, so
    // the expected text gets that declaration before the two are compared.
    asUtf8.replace(0, kDeclaration.size(), "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\n");
    EXPECT_EQ(Text(RunCommand("iconv -f WINDOWS-1250 -t UTF-8", BytesOf(saved))), asUtf8);
    ZuXMLItem back;
    ASSERT_TRUE(Load(back, saved));
    EXPECT_EQ(Dump(back), Dump(item));
}

// Covers the text form of binary data, two hexadecimal digits per byte: 0x00, 0x7F and 0xFF become
// 007FFF.
TEST(XmlBinary, HexadecimalValues) {
    const uint8_t three[] = {0x00, 0x7F, 0xFF};
    ZuXMLItem item("data");
    item.WriteBinaryBuffer(three, 3, false);
    EXPECT_EQ(Utf8(item.Text()), "007FFF");

    uint8_t back[5] = {9, 9, 9, 9, 9};
    item.ReadBinaryBuffer(back, 5, false);
    // The value has three bytes and the buffer five, so the last two keep what was in them.
    EXPECT_EQ(Bytes(back, back + 5), (Bytes{0x00, 0x7F, 0xFF, 9, 9}));
    item.ReadBinaryBuffer(back, 2, false);
    item.SetText("0a1");
    item.ReadBinaryBuffer(back, 5, false); // an odd last digit is ignored
    EXPECT_EQ(back[0], 0x0A);
    // The value 0a1 holds one whole byte. The second byte of the buffer still has 0x7F from the
    // two-byte read before, which shows that the single digit 1 wrote nothing.
    EXPECT_EQ(back[1], 0x7F);

    Bytes data = RandomBytes(5000, 7);
    for (bool compressed : {false, true}) {
        item.WriteBinaryBuffer(data.data(), static_cast<int32_t>(data.size()), compressed);
        Bytes out(data.size());
        item.ReadBinaryBuffer(out.data(), static_cast<int32_t>(out.size()), compressed);
        EXPECT_EQ(out, data) << compressed;

        ZuMemoryStream source;
        FillStream(source, data);
        source.Seek(100, 0); // the value takes the whole stream, from its start
        ZuXMLItem other("data");
        other.WriteBinaryValue(source, compressed);
        EXPECT_EQ(Utf8(other.Text()), Utf8(item.Text())) << compressed;

        ZuMemoryStream target;
        target.Write("head", 4);
        other.ReadBinaryValue(target, compressed);
        // Afterwards the stream stands where the value begins, behind the four bytes that were
        // already there, and not at its end.
        EXPECT_EQ(target.GetPosition(), 4);
        Bytes all = Content(target);
        EXPECT_EQ(Bytes(all.begin() + 4, all.end()), data) << compressed;
    }
    // The compressed text is upper-case hexadecimal of zlib data.
    item.WriteBinaryBuffer(three, 3, true);
    EXPECT_EQ(Text(RunPython("import sys, zlib; sys.stdout.buffer.write(zlib.decompress(bytes.fromhex(sys.stdin.read())))",
                             BytesOf(Utf8(item.Text())))),
              std::string("\x00\x7f\xff", 3));

    uint8_t more[4];
    // A compressed value of three bytes cannot fill four and raises an error, unlike the plain
    // form above, which leaves the rest of the buffer as it was.
    auto [message, code] = Raised([&] { item.ReadBinaryBuffer(more, 4, true); });
    EXPECT_EQ(message, "Value doesn't have correct format.");
    EXPECT_EQ(code, 0);
}

TEST(XmlBinary, EmbeddedDocuments) {
    ZuXMLItem document;
    BuildSample(document);
    for (bool compressed : {false, true}) {
        ZuXMLItem holder("DefaultSettings");
        holder.WriteEmbeddedDocument(document, compressed);
        ZuXMLItem back;
        holder.ReadEmbeddedDocument(back, compressed);
        EXPECT_EQ(Dump(back), Dump(document)) << compressed;
    }
    // The plain form holds the pretty text.
    ZuXMLItem small("a");
    ZuXMLItem holder("h");
    holder.WriteEmbeddedDocument(small, false);
    // Two digits stand for one byte, so half the length of the text is the size of the document.
    Bytes bytes(holder.Text().Length() / 2);
    holder.ReadBinaryBuffer(bytes.data(), static_cast<int32_t>(bytes.size()), false);
    EXPECT_EQ(Text(bytes), kDeclaration + "<a/>\n");
}

// Here the document sits as compressed hexadecimal in an item's text, a different way in than the
// stream test above, and the same limit and message must apply.
TEST(XmlBinary, EmbeddedDocumentBombIsRefused) {
    // A compressed value that inflates past the document limit: refused while decoding.
    const std::string program =
        "import sys, zlib\n"
        "z = zlib.compressobj(9)\n"
        "block = b' ' * (1 << 20)\n"
        "out = [z.compress(block) for i in range(" + std::to_string((ZuXMLLimits::MaxDocumentBytes >> 20) + 1) + ")]\n"
        "out.append(z.flush())\n"
        "sys.stdout.write(b''.join(out).hex().upper())\n";
    Bytes hex = RunPython(program);
    ZuXMLItem holder("DefaultSettings");
    holder.SetText(ZuString::FromUTF8(Text(hex).c_str()));
    ZuXMLItem target;
    EXPECT_EQ(Raised([&] { holder.ReadEmbeddedDocument(target, true); }).first,
              "Invalid file contents. The document is too large.");
}

TEST(XmlFiles, SaveReplacesWholeFilesAndLoadReadsThem) {
    TempDir dir;
    const std::string path = dir.Path("Style.cfg");
    ZuXMLItem root;
    BuildSample(root);
    root.SaveToFile(ZuString::FromUTF8(path.c_str()), false, "utf-8");
    // A file gets the same bytes as a stream.
    EXPECT_EQ(Text(ReadFile(path)), Saved(root, false));

    // A save that fails leaves the old file and no temporary one.
    ZuXMLItem bad("r");
    bad.GetOrAddSubItem("");
    EXPECT_EQ(Raised([&] { bad.SaveToFile(ZuString::FromUTF8(path.c_str()), true, "utf-8"); }).first,
              "XML entity cannot have empty name.");
    EXPECT_EQ(Text(ReadFile(path)), Saved(root, false));
    // The failed save may leave neither a damaged Style.cfg nor a second file beside it, so the
    // listing must hold this one name.
    EXPECT_EQ(FilesIn(dir.Path("")), (std::vector<std::string>{"Style.cfg"}));

    ZuXMLItem back;
    back.LoadFromFile(ZuString::FromUTF8(path.c_str()));
    EXPECT_EQ(Dump(back), Dump(root));

    const std::string packed = dir.Path("state.bin");
    ZuXmlDocument state("settings");
    state.GetRoot()->SetAttributeInt("Version", 328448);
    state.SaveCompressedToFile(ZuString::FromUTF8(packed.c_str()));
    ZuXMLItem unpacked;
    ZuMemoryStream stream;
    FillStream(stream, ReadFile(packed));
    ASSERT_TRUE(unpacked.LoadAutoCompressed(stream));
    EXPECT_EQ(Dump(unpacked), "0|settings|Version=328448|\n");
    // Just Style.cfg and state.bin are there, so the compressed save has left no temporary either.
    EXPECT_EQ(FilesIn(dir.Path("")).size(), 2u);

    auto [message, code] = Raised([&] { back.LoadFromFile(ZuString::FromUTF8(dir.Path("missing.xml").c_str())); });
    // Code 257 stands for file errors in both directions: here for reading a file that does not
    // exist, below for saving into a folder that does not exist.
    EXPECT_EQ(code, 257);
    EXPECT_EQ(Raised([&] { root.SaveToFile(ZuString::FromUTF8(dir.Path("no/such/folder.xml").c_str()), false, "utf-8"); }).second,
              257);
}

TEST(XmlFiles, SavesKilledHalfWayLeaveNoTemporaryOnceTheFileIsSavedAgain) {
    // A host killed while saving its configuration: each kill left a temporary for ever.
    TempDir dir;
    const std::string path = dir.Path("Configuration.xml");
    const ZuString target = ZuString::FromUTF8(path.c_str());
    ZuXMLItem root("Configuration");
    // Twenty thousand children make each save take long enough for the parent process to catch one
    // halfway.
    for (int i = 0; i < 20000; ++i) root.AppendChild(new ZuXMLItem("Item"))->SetAttributeInt("Value", i);
    root.SaveToFile(target, false, "utf-8");
    auto temporaries = [&](const std::string& prefix) {
        int n = 0;
        for (const std::string& name : FilesIn(dir.Path(""))) n += name.compare(0, prefix.size(), prefix) == 0;
        return n;
    };
    int left = 0;
    for (int round = 0; round < 5; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child saves over and over until it is killed and never leaves this loop, so it
            // cannot run on into the rest of the test.
            for (;;) root.SaveToFile(target, false, "utf-8");
        }
        // A temporary carries the target's name, the number of the saving process and a further
        // part. The prefix, with its closing dot, picks out this child's files, so leftovers of
        // earlier rounds do not count for it.
        const std::string own = "Configuration.xml." + std::to_string(child) + ".";
        ASSERT_TRUE(ZuTest::KillWhen(child, [&] { return temporaries(own) > 0; }));
        // The kill may arrive after the child has already finished that save, so a round can leave
        // nothing; the test asks for leftovers only over all five rounds.
        left += temporaries(own);
    }
    ASSERT_GT(left, 0) << "no save was cut";
    // One ordinary save from the living process has to clear away what the dead ones left behind.
    root.SaveToFile(target, false, "utf-8");
    EXPECT_EQ(FilesIn(dir.Path("")), (std::vector<std::string>{"Configuration.xml"}));
    ZuXMLItem back;
    back.LoadFromFile(target);
    // The file must also be whole after the cut saves, with all of its children.
    EXPECT_EQ(back.GetChildCount(), 20000);
}
