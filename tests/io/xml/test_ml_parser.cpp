#include "../IoTestSupport.h"

#include "io/ZuMemoryStream.h"
#include "io/ZuStreamTextReader.h"
#include "io/xml/ZuMLParser.h"

#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace ZuIoTest;

namespace {

// Writes each event as text: "<name a=v ...>", "</name>", "T[text]".
class Recorder : public ZuMLParser {
public:
    bool OnElement(const ZuString& name, ZuAttributeList& attributes, bool closing) override {
        std::string e = closing ? "</" : "<";
        e += Utf8(name);
        for (const ZuAttribute* a : attributes) e += " " + Utf8(a->name) + "=" + Utf8(a->value);
        events.push_back(e + ">");
        return stopAfter > 0 && ++elements >= stopAfter;
    }
    bool OnText(const ZuString& text) override {
        events.push_back("T[" + Utf8(text) + "]");
        return false;
    }

    std::vector<std::string> events;
    int stopAfter = 0;
    int elements = 0;
};

struct Parsed {
    bool result;
    std::vector<std::string> events;
};

Parsed ParseBytes(const std::string& bytes, int stopAfter = 0) {
    ZuMemoryStream stream;
    stream.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    stream.Seek(0, 0);
    ZuStreamTextReader reader(&stream, "utf-8", 1024);
    ZuMLParser::Input input(&reader);
    Recorder r;
    r.stopAfter = stopAfter;
    bool result = r.Parse(input);
    return {result, r.events};
}

// The events without the blank texts between elements.
std::vector<std::string> Significant(const std::vector<std::string>& events) {
    std::vector<std::string> out;
    for (const std::string& e : events)
        if (e != "T[ ]") out.push_back(e);
    return out;
}

std::string SyntaxMessage(const std::string& specific) { return "Invalid file contents. " + specific; }

using Events = std::vector<std::string>;

} // namespace

TEST(MarkupTokenizer, ElementsAttributesAndTexts) {
    struct Case {
        const char* input;
        Events events;
    };
    const Case cases[] = {
        {"<a b = \"two  words\" />", {"<a b=two  words>", "</a>"}},
        {"<a b=c/>", {"<a b=c>", "</a>"}},
        {"<a b=\"x\nyz\"/>", {"<a b=xyz>", "</a>"}},
        {"<a>  one  \n  two  \n</a>", {"<a>", "T[ one two ]", "</a>"}},
        {"<a zeta=\"1\" Alpha=\"2\" beta=\"3\">", {"<a Alpha=2 beta=3 zeta=1>"}},
        // Pairs of one name stand in reverse document order, as inserting each before its
        // equals puts them.
        {"<a k=\"1\" b=\"x\" K=\"2\"/>", {"<a b=x K=2 k=1>", "</a>"}},
        {"<a v=\"&lt;&AMP;&#10;&quot;&apos;&gt;\"/>", {"<a v=<&\n\"'>>", "</a>"}},
        {"<a v='single quoted'/>", {"<a v=single quoted>", "</a>"}},
        {"<x>&ltx a & b &amp;lt; &lt</x>", {"<x>", "T[< a & b &lt; <]", "</x>"}},
        {"<a><!-- a -- b --><!DOCTYPE x ><b/></a>", {"<a>", "<b>", "</b>", "</a>"}},
        {"<a><![CDATA[  <b>&amp;  ]]></a>", {"<a>", "T[<b>&amp;]", "</a>"}},
        {"<a><![OTHER[ dropped ]]></a>", {"<a>", "</a>"}},
        {"</>", {"</>>"}},
        {"<?xml version=\"1.0\"?><r/>", {"<r>", "</r>"}},
        {"<r>\xc3\xa9t\xc3\xa9 \xe2\x82\xac</r>", {"<r>", "T[\xc3\xa9t\xc3\xa9 \xe2\x82\xac]", "</r>"}},
        {"<r a=\"1\"\n   b=\"2\"\n/>", {"<r a=1 b=2>", "</r>"}},
    };
    for (const Case& c : cases) {
        Parsed p = ParseBytes(c.input);
        EXPECT_TRUE(p.result) << c.input;
        EXPECT_EQ(Significant(p.events), c.events) << c.input;
    }
}

TEST(MarkupTokenizer, TextReachesTheHandlerCollapsed) {
    Parsed p = ParseBytes("  first  line \n\t second   line  \n<a/>");
    ASSERT_FALSE(p.events.empty());
    EXPECT_EQ(p.events[0], "T[ first line second line ]");
    // Text after the last element is reported too.
    p = ParseBytes("<a/>tail");
    EXPECT_EQ(p.events.back(), "T[tail]");
}

TEST(MarkupTokenizer, ResultTellsWhetherMarkupWasMet) {
    Parsed text = ParseBytes("only text, no markup");
    EXPECT_FALSE(text.result);
    EXPECT_EQ(text.events, (Events{"T[ only text, no markup]"}));
    EXPECT_FALSE(ParseBytes("").result);
    EXPECT_TRUE(ParseBytes("<!-- just a comment -->").result);

    // A handler that stops: the rest is not read, not even its errors.
    Parsed stopped = ParseBytes("<a></a><<<", 2);
    EXPECT_TRUE(stopped.result);
    EXPECT_EQ(Significant(stopped.events), (Events{"<a>", "</a>"}));
}

TEST(MarkupTokenizer, SyntaxErrors) {
    struct Case {
        const char* input;
        const char* message;
    };
    const Case cases[] = {
        {"<", "No element name found."},
        {"<a/x>", "Invalid element finishing sequence."},
        {"<a b=\"1\" =>", "Special character found where attribute expected."},
        {"<?xml a=\"1\"? x>", "Invalid special element sequence."},
        {"<a b>", "Invalid character found where attribute expected."},
        {"</a x>", "Invalid closing element syntax."},
        {"<a b=\"never closed>\n</a>", "No ending delimiter found."},
        {"<a><!-- never closed", "No ending delimiter found."},
        {"<a><![CDATA[ never closed", "No ending delimiter found."},
        {"<!DOCTYPE never closed", "No ending delimiter found."},
    };
    for (const Case& c : cases) {
        auto [message, code] = Raised([&] { ParseBytes(c.input); });
        EXPECT_EQ(message, SyntaxMessage(c.message)) << c.input;
        EXPECT_EQ(code, 256) << c.input;
    }
}

TEST(MarkupTokenizer, LineBreaksChangeNoTextOrValue) {
    // A text or value on one line and the same spread over several lines are read on two
    // roads: a line end is one more blank in a text and joins a value's lines with nothing.
    const char* words[] = {"a", "&amp;", "&lt;b&gt;", "&", "&amp", "&#10;", "x&quot;y", "\xc3\xa9t\xc3\xa9", "&AMP;", "1.5"};
    const char* blanks[] = {" ", "  ", "\t", " \t "};
    std::mt19937 rng(17);
    for (int round = 0; round < 300; ++round) {
        std::string text, spread;
        const int n = 1 + static_cast<int>(rng() % 6);
        // Blanks around every word (the line ends of the spread form are blanks too, and a
        // name without its ';' takes the blank after it); any blank run of the spread form
        // may take a line end.
        for (int i = 0; i <= n; ++i) {
            const std::string b = blanks[rng() % 4];
            text += b;
            spread += rng() % 3 ? b : b + (rng() % 2 ? "\n" : "\r\n\t");
            if (i == n) break;
            const char* word = words[rng() % 10];
            text += word;
            spread += word;
        }
        std::string value;
        for (int i = 0; i < n; ++i) value += std::string(words[rng() % 10]) + (rng() % 2 ? " " : "");
        std::string broken = value;
        size_t cut = rng() % (broken.size() + 1);
        while (cut < broken.size() && (static_cast<uint8_t>(broken[cut]) & 0xC0) == 0x80) ++cut; // between characters
        broken.insert(cut, "\n");
        const std::string quote = rng() % 2 ? "\"" : "'";
        const Events one = Significant(ParseBytes("<r v=" + quote + value + quote + ">" + text + "</r>").events);
        const Events lines = Significant(ParseBytes("<r v=" + quote + broken + quote + ">\n" + spread + "\n</r>").events);
        ASSERT_EQ(one.size(), 3u) << value << "|" << text;
        EXPECT_EQ(lines, one) << value << "|" << text;
    }
    // What both roads give, against the decoded forms.
    EXPECT_EQ(Significant(ParseBytes("<r v=\"a &amp;\nb\">\tx  &lt;y&gt;\n z </r>").events),
              (Events{"<r v=a &b>", "T[ x <y> z ]", "</r>"}));
    EXPECT_EQ(Significant(ParseBytes("<r v=\"a &amp; b\">x &lt;y&gt;</r>").events),
              (Events{"<r v=a & b>", "T[x <y>]", "</r>"}));
}

TEST(MarkupTokenizer, TooManyAttributesOnOneElement) {
    std::string doc = "<a";
    for (int i = 0; i <= ZuMLParser::MaxAttributes; ++i) doc += " k=\"\"";
    doc += "/>";
    EXPECT_EQ(Raised([&] { ParseBytes(doc); }).first, SyntaxMessage("An element has too many attributes."));
}

TEST(MarkupTokenizer, EncodingDeclarationSwitchesTheCodec) {
    // The declaration in ASCII, then UTF-16LE lines.
    std::string bytes = "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n";
    for (char16_t c : std::u16string(u"<r>\u00e9\u4e2d</r>\n")) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    Parsed p = ParseBytes(bytes);
    EXPECT_EQ(Significant(p.events), (Events{"<r>", "T[\xc3\xa9\xe4\xb8\xad]", "</r>"}));

    EXPECT_EQ(Raised([&] { ParseBytes("<?xml encoding=\"no-such-code\"?><r/>"); }).first,
              "No codec found for encoding no-such-code.");
}

TEST(MarkupTokenizer, WithoutReaderOnlyTheLineIsParsed) {
    ZuMLParser::Input input;
    input.SetLine(ZuString("<b x=\"1\">bold</b> rest"));
    Recorder r;
    EXPECT_TRUE(r.Parse(input));
    EXPECT_EQ(r.events, (Events{"<b x=1>", "T[bold]", "</b>", "T[ rest]"}));
}

TEST(MarkupTokenizer, InputReadingOperations) {
    ZuMLParser::Input input;
    input.SetDelimiters(",", "<>");
    EXPECT_EQ(input.classes[','], ZuMLParser::Input::Separator);
    EXPECT_EQ(input.classes[' '], ZuMLParser::Input::Separator);
    EXPECT_EQ(input.classes['<'], ZuMLParser::Input::Special);
    EXPECT_EQ(input.classes['a'], ZuMLParser::Input::Ordinary);

    input.SetLine(ZuString("  ,word<x"));
    EXPECT_EQ(Utf8(input.ReadToken()), "word");
    EXPECT_EQ(Utf8(input.ReadToken()), "<"); // a special is returned, not consumed
    EXPECT_EQ(input.NextSpecial(), u'<');
    EXPECT_EQ(input.NextSpecial(), 0);       // an ordinary character stays
    EXPECT_EQ(Utf8(input.ReadToken()), "x");
    EXPECT_EQ(Utf8(input.ReadToken()), "");
    EXPECT_TRUE(input.atEnd);

    input.SetLine(ZuString("  a b c--> tail"));
    EXPECT_EQ(Utf8(input.ReadUntilSequence("-->")), "a b c");
    EXPECT_EQ(input.NextNonBlank(), u't');

    input.SetLine(ZuString("ab -- > c -->"));
    EXPECT_EQ(Utf8(input.ReadUntilSequence("-->")), "ab -- > c"); // split by a blank: not found

    input.SetLine(ZuString("  x  y  |z"));
    EXPECT_EQ(Utf8(input.ReadUntil('|', false)), "  x  y  ");
    EXPECT_EQ(input.NextNonBlank(), u'z');
    input.SetLine(ZuString("  x  y  |z"));
    EXPECT_EQ(Utf8(input.ReadUntil('|', true)), " x y ");
}

TEST(XmlEntities, DecodeAndEncode) {
    ZuXMLEntities entities;
    ASSERT_EQ(entities.Count(), 6);
    struct Case {
        const char16_t* text;
        const char16_t* decoded;
    };
    const Case decoding[] = {
        {u"&lt;&AMP;&#10;", u"<&\n"},
        {u"&ltx", u"<"},
        {u"a & b", u"a & b"},
        {u"&amp;lt;", u"&lt;"},
        {u"&#13;&nbsp;", u"&#13;&nbsp;"},
        {u"end&quot", u"end\""},
        {u"&", u"&"},
        {u"&&apos;&", u"&'&"},
    };
    for (const Case& c : decoding)
        EXPECT_EQ(Units(entities.Decode(ZuString(c.text))), std::u16string(c.decoded)) << Utf8(ZuString(c.text));

    const ZuString plain(u"<a & 'b' \"c\">\nz \u00e9");
    const std::u16string encoded = u"&lt;a &amp; &apos;b&apos; &quot;c&quot;&gt;&#10;z \u00e9";
    EXPECT_EQ(Units(entities.Encode(plain)), encoded);
    entities.BuildLookup();
    EXPECT_EQ(Units(entities.Encode(plain)), encoded);
    EXPECT_EQ(Units(entities.EscapeByTable(plain)), encoded);
    EXPECT_EQ(Units(entities.Decode(entities.Encode(plain))), Units(plain));
    entities.FreeLookup();
    EXPECT_FALSE(entities.HasLookup());
}
