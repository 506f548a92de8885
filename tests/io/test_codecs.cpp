/*
 * Compares the text codecs with independent references: Python and iconv for the 28 code pages,
 * iconv and the string class's own conversions for UTF-8, iconv for UTF-16. The helpers build
 * buffers, run the external tools and split their output into one line per item, so results are
 * matched by position. Deliberate departures from the references sit in two lists that are
 * themselves checked for being real. The last tests cover the caches behind codec lookup and
 * encoding, which are shared by the whole process, when flushed and when used from several
 * threads.
 */
#include "IoTestSupport.h"

#include "io/ZuEncoding.h"
#include "io/ZuMemoryStream.h"
#include "io/ZuStreamTextReader.h"
#include "io/ZuStreamTextWriter.h"
#include "ZuStringTestSupport.h"

#include <atomic>
#include <map>
#include <set>
#include <sstream>
#include <thread>

using namespace ZuIoTest;
using ZuEncoding::GetCodec;

namespace {

using ZuTest::FromUnits;

// Python's codec and glibc's iconv name for each table, in table order.
struct PageNames {
    const char* python;
    const char* iconv;
};
// Entry t must describe the same page as GetTableCodec(t), because the tests pair the two by index
// alone.
const PageNames kReferences[28] = {
    {"koi8_r", "KOI8-R"},         {"koi8_u", "KOI8-U"},         {"iso8859_2", "ISO-8859-2"},
    {"iso8859_3", "ISO-8859-3"},   {"iso8859_4", "ISO-8859-4"},   {"iso8859_5", "ISO-8859-5"},
    {"iso8859_6", "ISO-8859-6"},   {"iso8859_7", "ISO-8859-7"},   {"iso8859_8", "ISO-8859-8"},
    {"iso8859_9", "ISO-8859-9"},   {"iso8859_10", "ISO-8859-10"}, {"iso8859_13", "ISO-8859-13"},
    {"iso8859_14", "ISO-8859-14"}, {"iso8859_16", "ISO-8859-16"}, {"cp850", "IBM850"},
    {"cp874", "CP874"},           {"cp866", "IBM866"},           {"cp1250", "CP1250"},
    {"cp1251", "CP1251"},         {"cp1252", "CP1252"},         {"cp1253", "CP1253"},
    {"cp1254", "CP1254"},         {"cp1255", "CP1255"},         {"cp1256", "CP1256"},
    {"cp1257", "CP1257"},         {"cp1258", "CP1258"},         {"mac_roman", "MACINTOSH"},
    {"hp_roman8", "HP-ROMAN8"},
};

// The editions kept on purpose: {table name, byte, character we decode it to}.
struct Difference {
    // Must equal the codec's GetName() exactly, as it forms half of the lookup key.
    const char* page;
    int byte;
    char16_t ours;
};
// Gives 38 entries: six listed ones and the 32 bytes 0x80 to 0x9F of roman8.
std::vector<Difference> IntendedDifferences() {
    std::vector<Difference> d = {
        // ISO 8859-7 of 1987: no euro, drachma or ypogegrammeni.
        {"ISO-8859-7", 0xA4, 0xFFFD}, {"ISO-8859-7", 0xA5, 0xFFFD}, {"ISO-8859-7", 0xAA, 0xFFFD},
        // ISO 8859-8 of 1988: overline, and no direction marks.
        {"ISO-8859-8", 0xAF, 0x203E}, {"ISO-8859-8", 0xFD, 0xFFFD}, {"ISO-8859-8", 0xFE, 0xFFFD},
    };
    for (int b = 0x80; b < 0xA0; ++b) d.push_back({"roman8", b, 0xFFFD}); // no C1 controls
    return d;
}
// Where glibc's table departs from the published mapping that Python carries.
const Difference kIconvOnly[] = {{"Apple Roman", 0xC6, 0x2206}, {"Apple Roman", 0xF0, 0xF8FF}};

ZuSharedBuffer BufferOf(const Bytes& b) {
    ZuSharedBuffer out = ZuSharedBuffer::Allocate(static_cast<int32_t>(b.size()));
    // An empty vector may return a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!b.empty()) std::memcpy(out.Data(), b.data(), b.size());
    return out;
}
Bytes BytesOfBuffer(const ZuSharedBuffer& b) { return Bytes(b.Data(), b.Data() + b.Size()); }

// Words are read as hexadecimal, so "00A0" gives 160.
std::vector<int> ParseInts(const std::string& line) {
    std::istringstream in(line);
    std::vector<int> v;
    std::string word;
    while (in >> word) v.push_back(std::stoi(word, nullptr, 16));
    return v;
}

// iconv over one item per line (items that fail to convert come back as empty lines).
std::vector<std::string> IconvLines(const std::string& from, const std::string& to, const std::vector<std::string>& items) {
    std::string input;
    for (const auto& s : items) input += s + "\n";
    // With -c iconv drops what it cannot convert but may still report failure; the trailing true
    // hides that status, since dropped items are expected here.
    std::string out = Text(RunCommand("iconv -c -f " + from + " -t " + to + "; true", BytesOf(input)));
    std::vector<std::string> lines;
    size_t start = 0;
    // Items must not contain a newline themselves, or all later lines would shift against their
    // bytes. Text after the last newline is discarded.
    for (size_t i = 0; i < out.size(); ++i)
        if (out[i] == '\n') {
            lines.push_back(out.substr(start, i - start));
            start = i + 1;
        }
    return lines;
}

} // namespace

TEST(Codecs, CodePagesDecodeEveryByteAsPythonDoes) {
    // Prints one line per codec with 128 hexadecimal words, for the bytes 0x80 to 0xFF. A byte the
    // codec does not define is printed as FFFD, the character our tables use for it.
    std::string program = "import sys\n"
                          "for name in sys.argv[1:]:\n"
                          "    out = []\n"
                          "    for b in range(0x80, 0x100):\n"
                          "        try:\n"
                          "            c = bytes([b]).decode(name); out.append('%04X' % ord(c))\n"
                          "        except UnicodeDecodeError:\n"
                          "            out.append('FFFD')\n"
                          "    print(' '.join(out))\n";
    TempDir dir;
    WriteFile(dir.Path("p.py"), BytesOf(program));
    std::string args;
    for (const auto& r : kReferences) args += std::string(" ") + r.python;
    std::istringstream lines(Text(RunCommand(std::string(ZU_PYTHON) + " " + dir.Path("p.py") + args)));
    std::map<std::pair<std::string, int>, char16_t> intended;
    for (const auto& d : IntendedDifferences()) intended[{d.page, d.byte}] = d.ours;

    // Asserted first, because the loops below index both the codecs and kReferences up to 27.
    ASSERT_EQ(ZuEncoding::GetTableCodecCount(), 28);
    int differences = 0;
    for (int t = 0; t < 28; ++t) {
        const ZuEncoding::TableCodec* codec = ZuEncoding::GetTableCodec(t);
        std::string name = Utf8(codec->GetName());
        std::string line;
        // If Python printed too few lines, the line stays empty and the size check below stops the
        // test.
        std::getline(lines, line);
        std::vector<int> python = ParseInts(line);
        ASSERT_EQ(python.size(), 128u) << name;
        for (int b = 0x80; b < 0x100; ++b) {
            ZuString decoded = codec->Decode(BufferOf(Bytes{static_cast<uint8_t>(b)}));
            // Undefined bytes also give one character, U+FFFD, instead of vanishing.
            ASSERT_EQ(decoded.Length(), 1);
            auto it = intended.find({name, b});
            // For byte 0xAF of ISO-8859-8 the list gives 0x203E; a byte without an entry takes
            // Python's word, 0xAF being at index 0x2F.
            char16_t expected = it != intended.end() ? it->second : static_cast<char16_t>(python[b - 0x80]);
            if (it != intended.end()) {
                EXPECT_NE(python[b - 0x80], it->second) << name << " " << b; // the difference is real
                ++differences;
            }
            EXPECT_EQ(decoded[0], expected) << name << " byte " << std::hex << b;
        }
        // ASCII below 0x80, and a zero byte ends the text.
        Bytes ascii;
        for (int b = 1; b < 0x80; ++b) ascii.push_back(static_cast<uint8_t>(b));
        // The 0xC0 after the zero must not show up: 129 bytes go in and 127 characters come out.
        ascii.push_back(0);
        ascii.push_back(0xC0);
        ZuString low = codec->Decode(BufferOf(ascii));
        ASSERT_EQ(low.Length(), 127);
        for (int b = 1; b < 0x80; ++b) EXPECT_EQ(low[b - 1], b);
    }
    // A list entry whose page name or byte matches nothing would go unnoticed above, but leaves
    // this count below 38.
    EXPECT_EQ(differences, static_cast<int>(IntendedDifferences().size()));
}

TEST(Codecs, CodePagesAgreeWithIconvBothWays) {
    std::map<std::pair<std::string, int>, char16_t> known;
    for (const auto& d : IntendedDifferences()) known[{d.page, d.byte}] = d.ours;
    for (const auto& d : kIconvOnly) known[{d.page, d.byte}] = d.ours;
    for (int t = 0; t < 28; ++t) {
        const ZuEncoding::TableCodec* codec = ZuEncoding::GetTableCodec(t);
        std::string name = Utf8(codec->GetName());
        // Bytes to characters.
        std::vector<std::string> bytes;
        for (int b = 0x80; b < 0x100; ++b) bytes.push_back(std::string(1, static_cast<char>(b)));
        std::vector<std::string> chars = IconvLines(kReferences[t].iconv, "UTF-8", bytes);
        ASSERT_EQ(chars.size(), 128u) << name;
        // Characters to bytes: every character of our table, one per line.
        std::vector<std::string> ours;
        // Undefined bytes contribute U+FFFD here, so there are still 128 lines and the index b -
        // 0x80 holds.
        for (int b = 0x80; b < 0x100; ++b) ours.push_back(Utf8(codec->Decode(BufferOf(Bytes{static_cast<uint8_t>(b)}))));
        std::vector<std::string> encoded = IconvLines("UTF-8", kReferences[t].iconv, ours);
        ASSERT_EQ(encoded.size(), 128u) << name;
        for (int b = 0x80; b < 0x100; ++b) {
            bool isKnown = known.count({name, b}) > 0;
            std::string mine = ours[b - 0x80];
            // An empty line means iconv dropped the byte as undefined, which our tables express as
            // U+FFFD.
            std::string theirs = chars[b - 0x80].empty() ? Utf8(ZuString::FromChar(0xFFFD)) : chars[b - 0x80];
            if (isKnown) {
                // A listed difference that no longer differs fails here, so the lists cannot go
                // stale. The encoding checks below are skipped for these bytes.
                EXPECT_NE(mine, theirs) << name << " " << b;
                continue;
            }
            EXPECT_EQ(mine, theirs) << name << " byte " << std::hex << b;
            // Our encoder gives the byte back; iconv agrees where the character is defined.
            ZuSharedBuffer back = codec->Encode(ZuString::FromUTF8(mine.c_str()), false);
            // Several undefined bytes can share U+FFFD, so there is no single byte to expect back.
            if (mine == Utf8(ZuString::FromChar(0xFFFD))) continue;
            ASSERT_EQ(back.Size(), 1) << name << " " << b;
            EXPECT_EQ(back.Data()[0], b) << name;
            EXPECT_EQ(encoded[b - 0x80], std::string(1, static_cast<char>(b))) << name << " " << b;
        }
    }
}

TEST(Codecs, CodePagesEncodeExactlyTheirOwnCharacters) {
    std::u16string all;
    // Starts at 1 and runs through all other 16-bit units, lone surrogates included.
    for (char32_t c = 1; c < 0x10000; ++c) all += static_cast<char16_t>(c);
    ZuString text = FromUnits(all);
    for (int t = 0; t < 28; ++t) {
        const ZuEncoding::TableCodec* codec = ZuEncoding::GetTableCodec(t);
        std::map<char16_t, uint8_t> first; // undefined bytes all decode to U+FFFD
        // Counting down lets the lowest byte win when a character occurs twice in a page, since
        // later assignments overwrite earlier ones.
        for (int b = 0xFF; b >= 0x80; --b) first[codec->Page().characters[b - 0x80]] = static_cast<uint8_t>(b);
        Bytes expected;
        // A character that is neither below 0x80 nor in the page adds nothing to the expected
        // bytes: the encoder must drop it without a substitute.
        for (char16_t c : all) {
            if (c < 0x80) expected.push_back(static_cast<uint8_t>(c));
            else if (first.count(c) && c != 0xFFFD) expected.push_back(first[c]);
            else if (c == 0xFFFD && first.count(c)) expected.push_back(0xFF); // placeholder, checked below
        }
        Bytes got = BytesOfBuffer(codec->Encode(text, true));
        // The extra byte is the terminating zero asked for with true.
        ASSERT_EQ(got.size(), expected.size() + 1) << Utf8(codec->GetName());
        EXPECT_EQ(got.back(), 0);
        for (size_t i = 0; i < expected.size(); ++i) {
            // 0xFF can be the placeholder or a real expected byte. When the encoder gives another
            // byte, that byte must be an undefined one, which a wrongly encoded real character
            // would not satisfy.
            if (expected[i] == 0xFF && got[i] != 0xFF) {
                // U+FFFD encodes to one of the undefined bytes.
                EXPECT_EQ(codec->Page().characters[got[i] - 0x80], 0xFFFD);
                continue;
            }
            ASSERT_EQ(got[i], expected[i]) << Utf8(codec->GetName()) << " at " << i;
        }
    }
}

TEST(Codecs, EncodingNamesAsListed) {
    // Every listed name and alias finds its table, in any case.
    for (int t = 0; t < 28; ++t) {
        const ZuEncoding::TableCodec* codec = ZuEncoding::GetTableCodec(t);
        for (const char* name : codec->Page().names) {
            // Unused places in the list of names are null.
            if (!name) continue;
            EXPECT_EQ(GetCodec(name), codec) << name;
            ZuString upper = ZuString(name).ToUpper(), lower = ZuString(name).ToLower();
            EXPECT_EQ(GetCodec(upper), codec) << name;
            EXPECT_EQ(GetCodec(lower), codec) << name;
        }
    }
    // Matching ignores case but not punctuation: "iso 8859-8-i" with a space is an alias, while
    // the hyphenated form is among the missing names below. ISO-8859-1 is served by the
    // windows-1252 table.
    const std::pair<const char*, const char*> found[] = {
        {"UTF-8", "utf8"},   {"utf8", "utf8"},         {"Utf16", "utf16"},          {"UTF-16", "utf16"},
        {"LATIN2", "ISO-8859-2"}, {"Windows-1250", "windows-1250"}, {"iso 8859-8-i", "ISO-8859-8"},
        {"ISO-8859-1", "windows-1252"}, {"apple roman", "Apple Roman"}, {"HP-ROMAN8", "roman8"},
        {"", "ascii"},
    };
    for (auto [name, codec] : found) EXPECT_EQ(Utf8(GetCodec(name)->GetName()), codec) << name;
    // The ASCII codec reports the name "ascii" but cannot be requested by it.
    for (const char* missing : {"ascii", "latin1", "utf-32", "ISO-8859-8-I", "windows1252"}) {
        auto r = Raised([&] { GetCodec(missing); });
        EXPECT_EQ(r.first, std::string("No codec found for encoding ") + missing + ".");
        EXPECT_EQ(r.second, 0);
    }
}

TEST(Codecs, LenientUTF8Decoding) {
    struct Case {
        Bytes bytes;
        std::u16string expected;
    };
    const Case cases[] = {
        {{0xEF, 0xBB, 0xBF, 0x41}, u"A"},                 // the mark vanishes
        {{0x41, 0xEF, 0xBB, 0xBF, 0x42}, u"AB"},           // wherever it stands
        {{0xC3, 0x41}, u"\u0001"},                       // the breaking byte is consumed
        {{0xC3, 0x00, 0x42}, u"\u0001B"},                // even a zero byte
        {{0xF0, 0x9F, 0x98, 0x80}, u"\U0001F600"},       // a surrogate pair
        {{0x80, 0xBF, 0x41, 0xF8, 0xFF, 0x42}, u"AB"},     // stray bytes are dropped
        {{0x41, 0x00, 0x42}, u"A"},                      // a zero byte ends the text
        {{0x41, 0xE2, 0x82}, u"A"},                      // a cut-off sequence is dropped
        {{0xE0, 0x81, 0x81}, u"A"},                      // overlong forms decode
        {{0xED, 0xA0, 0x80}, u"\xD800"},                 // so do encoded surrogates
        {{0xC3, 0xA9, 0xE2, 0x82, 0xAC, 0xEF, 0xBF, 0xBF}, u"\u00E9\u20AC\uFFFF"},
        {{0xF4, 0x8F, 0xBF, 0xBF}, u"\U0010FFFF"},
        {{}, u""},
    };
    const ZuEncoding::Codec* utf8 = GetCodec("utf-8");
    for (const Case& c : cases) {
        EXPECT_EQ(Units(utf8->Decode(BufferOf(c.bytes))), c.expected);
        // The core's own decoder of platform texts agrees.
        EXPECT_EQ(Units(ZuString::FromUTF8(reinterpret_cast<const char*>(c.bytes.data()), static_cast<int32_t>(c.bytes.size()))),
                  c.expected);
    }
}

TEST(Codecs, UTF8EncodingOfSurrogatesAndRawBytes) {
    struct Case {
        std::u16string text;
        Bytes expected;
    };
    // Literals are split after \xD800 and the like because a hex escape would swallow a following
    // A or B as another digit. The pair DBFF DE41 is 0x10000 + 0x3FF * 0x400 + 0x241 = 0x10FE41,
    // whose low byte 0x41 is written raw. With DF00 the sum is 0x10FF00, which gets the ordinary
    // four bytes.
    const Case cases[] = {
        {u"\xD83D\xDE00" u"B", {0xF0, 0x9F, 0x98, 0x80, 0x42}},
        {u"\xD800" u"A", {}},          // a high surrogate takes the next character with it
        {u"\xDC00" u"A", {0x41}},      // a lone low surrogate is dropped
        {u"A\xD800", {0x41}},
        {u"\xDBFF\xDE41", {0x41}},     // U+10FE41 stands for the byte 0x41
        {u"\xDBFF\xDF00", {0xF4, 0x8F, 0xBC, 0x80}}, // U+10FF00 is past the raw-byte range
        {u"\u00E9\u20AC\uFFFF\u007F", {0xC3, 0xA9, 0xE2, 0x82, 0xAC, 0xEF, 0xBF, 0xBF, 0x7F}},
    };
    const ZuEncoding::Codec* utf8 = GetCodec("utf8");
    for (const Case& c : cases) {
        ZuString text = FromUnits(c.text);
        EXPECT_EQ(BytesOfBuffer(utf8->Encode(text, false)), c.expected);
        // The terminator must be the sole difference between the two modes, even for text that
        // encodes to nothing.
        Bytes terminated = c.expected;
        terminated.push_back(0);
        EXPECT_EQ(BytesOfBuffer(utf8->Encode(text, true)), terminated);
    }
}

TEST(Codecs, UTF8CodecAgreesWithTheCoreConversions) {
    // A fixed seed makes a failing round repeatable.
    std::mt19937 rng(5);
    const ZuEncoding::Codec* utf8 = GetCodec("utf8");
    for (int round = 0; round < 300; ++round) {
        // Text with surrogates in every arrangement and the raw-byte code points.
        std::u16string units;
        int n = static_cast<int>(rng() % 40);
        for (int i = 0; i < n; ++i) {
            // Zero units are never produced. Case 0 spans D800 to DFFF, so high and low halves
            // meet in any order, and case 2 builds pairs for U+10FE00 to U+10FEFF.
            switch (rng() % 5) {
            case 0: units += static_cast<char16_t>(0xD800 + rng() % 0x800); break;
            case 1: units += static_cast<char16_t>(rng() % 0x80 + 1); break;
            case 2: units += u"\xDBFF"; units += static_cast<char16_t>(0xDE00 + rng() % 0x100); break;
            default: units += static_cast<char16_t>(rng() % 0xFFFF + 1);
            }
        }
        ZuString text = FromUnits(units);
        EXPECT_EQ(BytesOfBuffer(utf8->Encode(text, true)), BytesOfBuffer(text.ToUTF8(true)));
        Bytes bytes = RandomBytes(rng() % 60, static_cast<uint32_t>(round));
        // About three in four zero bytes become bytes of 0x80 or above, as a zero can end decoding
        // early and hide the rest. The remaining ones keep that early end under test.
        for (auto& b : bytes)
            if (b == 0 && rng() % 4) b = 0x80 | static_cast<uint8_t>(rng());
        EXPECT_EQ(Units(utf8->Decode(BufferOf(bytes))),
                  Units(ZuString::FromUTF8(reinterpret_cast<const char*>(bytes.data()), static_cast<int32_t>(bytes.size()))));
    }
}

TEST(Codecs, UTF8DecodesWhatIconvEncodes) {
    std::u16string units;
    std::mt19937 rng(9);
    for (int i = 0; i < 3000; ++i) {
        // Two in three characters lie between 0x20 and 0xD01F, below the surrogates; the others
        // lie above 0xFFFF and need a pair.
        char32_t c = rng() % 3 ? rng() % 0xD000 + 0x20 : 0x10000 + rng() % 0xFFFFF;
        if (c == 0xFEFF) continue;
        if (c < 0x10000) units += static_cast<char16_t>(c);
        else {
            // U+1F600 less 0x10000 is 0xF600: the upper ten bits 0x3D give D83D and the lower ten
            // bits 0x200 give DE00.
            units += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            units += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
    }
    ZuString text = FromUnits(units);
    // Passes the units' memory as it lies, which is UTF-16LE on a little-endian machine.
    Bytes utf16(reinterpret_cast<const uint8_t*>(units.data()), reinterpret_cast<const uint8_t*>(units.data() + units.size()));
    Bytes viaIconv = RunCommand("iconv -f UTF-16LE -t UTF-8", utf16);
    EXPECT_EQ(BytesOfBuffer(GetCodec("utf8")->Encode(text, false)), viaIconv);
    EXPECT_EQ(Units(GetCodec("utf8")->Decode(BufferOf(viaIconv))), units);
}

TEST(Codecs, UTF16LittleEndianWithItsMark) {
    std::u16string units = u"Gr\u00FC\u00DFe \u20AC \xD83D\xDE00\nsecond line\r\nthird";
    ZuString text = FromUnits(units);
    ZuMemoryStream stream;
    {
        // The inner scope destroys the writer before the stream is read, so the checks see what a
        // finished writer leaves behind.
        ZuStreamTextWriter writer(&stream, "utf-16");
        writer.WriteText(text);
    }
    stream.Seek(0, 0);
    Bytes written(static_cast<size_t>(stream.GetSize()));
    stream.Read(written.data(), static_cast<int32_t>(written.size()));
    Bytes viaIconv = RunCommand("iconv -f UTF-8 -t UTF-16LE", BytesOf(Utf8(text)));
    // Converting to the explicitly named UTF-16LE adds no mark, so the two bytes that the writer
    // puts first are added by hand.
    viaIconv.insert(viaIconv.begin(), {0xFF, 0xFE});
    EXPECT_EQ(written, viaIconv);

    // iconv's UTF-16 (with its mark, little-endian here) reads back line by line.
    Bytes withMark = RunCommand("iconv -f UTF-8 -t UTF-16LE | (printf '\\377\\376'; cat)", BytesOf(Utf8(text)));
    EXPECT_EQ(withMark, viaIconv);
    // Small blocks let a surrogate pair or the CR LF pair fall across a block boundary; the lines
    // must come out the same for each size. The mark must not appear in the first line.
    for (int32_t block : {2, 3, 1024}) {
        ZuMemoryStream source;
        source.Write(withMark.data(), static_cast<int32_t>(withMark.size()));
        source.Seek(0, 0);
        ZuStreamTextReader reader(&source, "UTF16", block);
        ZuString line;
        std::vector<std::u16string> lines;
        while (reader.ReadLine(line)) lines.push_back(Units(line));
        EXPECT_EQ(lines, (std::vector<std::u16string>{u"Gr\u00FC\u00DFe \u20AC \xD83D\xDE00", u"second line", u"third"}))
            << block;
    }

    // Decode keeps a mark inside the block; Encode adds a zero unit on request.
    const ZuEncoding::Codec* utf16 = GetCodec("utf16");
    // The zero unit ends the text before the B, as a zero byte does in the other codecs.
    EXPECT_EQ(Units(utf16->Decode(BufferOf({0xFF, 0xFE, 0x41, 0x00, 0x00, 0x00, 0x42, 0x00}))), u"\uFEFFA");
    EXPECT_EQ(BytesOfBuffer(utf16->Encode("AB", true)), (Bytes{0x41, 0, 0x42, 0, 0, 0}));

    ZuMemoryStream noMark;
    // Two bytes are enough for a mark but are not one, so the reader's constructor raises with
    // code 0.
    noMark.Write("A\0", 2);
    noMark.Seek(0, 0);
    EXPECT_EQ(Raised([&] { ZuStreamTextReader r(&noMark, "utf-16", 64); }).second, 0);
    ZuMemoryStream oneByte;
    // A single byte is too short to hold the mark, which is reported as a failed read with its own
    // message and code 256.
    oneByte.Write("\xFF", 1);
    oneByte.Seek(0, 0);
    EXPECT_EQ(Raised([&] { ZuStreamTextReader r(&oneByte, "utf-16", 64); }),
              std::make_pair(std::string("Could not read required data from stream."), 256));
}

TEST(Codecs, ASCIIAndWindows1252Cases) {
    const ZuEncoding::Codec* ascii = GetCodec("");
    EXPECT_EQ(Utf8(ascii->GetName()), "ascii");
    // Bytes from 0x80 up become 0xFF00 plus the byte, so E9 gives U+FFE9, and the next check shows
    // that encoding restores it.
    EXPECT_EQ(Units(ascii->Decode(BufferOf({0x41, 0xE9, 0x00, 0x42}))), u"A\uFFE9");
    EXPECT_EQ(BytesOfBuffer(ascii->Encode(FromUnits(u"\uFFE9"), false)), Bytes{0xE9});
    EXPECT_EQ(BytesOfBuffer(ascii->Encode(FromUnits(u"\u00E9t\u00C9"), true)), (Bytes{'e', 't', 'E', 0})); // folded

    const ZuEncoding::Codec* cp1252 = GetCodec("windows-1252");
    EXPECT_EQ(Units(cp1252->Decode(BufferOf({0x80, 0x81}))), u"\u20AC\uFFFD");
    // U+0100 is not in the page and is dropped, where the ASCII codec above folds accented letters
    // to their base letter.
    EXPECT_EQ(BytesOfBuffer(cp1252->Encode(FromUnits(u"\u20AC\u0100x"), false)), (Bytes{0x80, 'x'}));
}

TEST(Codecs, FlushCachesRebuildsRegistryAndReverseMaps) {
    const ZuEncoding::Codec* before = GetCodec("windows-1252");
    // Index 19 is the windows-1252 entry of kReferences, counted from zero.
    const auto* table = ZuEncoding::GetTableCodec(19);
    ASSERT_EQ(before, table);
    // Encoding fills the reverse map from characters to bytes; the result itself is not needed.
    table->Encode(FromUnits(u"\u20AC"), false);
    EXPECT_EQ(table->ReverseCount(), 128);
    ZuEncoding::FlushCaches();
    EXPECT_EQ(table->ReverseCount(), 0);
    // Flushing empties the caches but keeps the codec objects, so pointers obtained earlier stay
    // valid and the next encoding fills the map again.
    EXPECT_EQ(GetCodec("windows-1252"), before);
    EXPECT_EQ(BytesOfBuffer(before->Encode(FromUnits(u"\u20AC"), false)), Bytes{0x80});
    EXPECT_EQ(table->ReverseCount(), 128);
}

TEST(Codecs, FirstUseFromManyThreadsAtOnce) {
    for (int round = 0; round < 5; ++round) {
        // Each round starts with empty caches, so the threads compete to build them.
        ZuEncoding::FlushCaches();
        // Threads only count failures; the check itself is made once, after all have joined.
        std::atomic<int> failures{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t)
            threads.emplace_back([t, &failures] {
                for (int i = 0; i < 50; ++i) {
                    // Thread t starts 7 tables further on than the one before, so threads 0 and 4
                    // walk through the same tables in step. Fifty steps take each thread through
                    // all 28.
                    const auto* expected = ZuEncoding::GetTableCodec((t * 7 + i) % 28);
                    const ZuEncoding::Codec* found = GetCodec(expected->Page().names[0]);
                    // Index 0x7F belongs to byte 0xFF, so a defined character there must encode to
                    // exactly that byte. For U+FFFD any result passes.
                    ZuString c = ZuString::FromChar(expected->Page().characters[0x7F]);
                    ZuSharedBuffer b = found->Encode(c, false);
                    bool ok = found == expected && (c[0] == 0xFFFD || (b.Size() == 1 && b.Data()[0] == 0xFF));
                    if (!ok) ++failures;
                    // One flush in mid-run checks that lookups and encodings in the other threads
                    // survive losing the caches.
                    if (t == 0 && i == 25) ZuEncoding::FlushCaches();
                }
            });
        // The threads hold a reference to failures, so they must end before it is read or goes out
        // of scope.
        for (auto& th : threads) th.join();
        EXPECT_EQ(failures.load(), 0);
    }
}
