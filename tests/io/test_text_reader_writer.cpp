/*
 * Checks reading lines from a byte stream through a text codec and writing text back out through
 * one. The reader fetches raw bytes in blocks and decodes them line by line, so the tests vary the
 * block size and the size of the source's deliveries and expect the same lines. The writer gathers
 * encoded bytes and passes them on in blocks of 1024, with the rest following at Close or in the
 * destructor. The target's record of writes shows when bytes leave, and a target that fails shows
 * where its error comes out.
 */
#include "IoTestSupport.h"

#include "io/ZuEncoding.h"
#include "io/ZuMemoryStream.h"
#include "io/ZuStreamTextReader.h"
#include "io/ZuStreamTextWriter.h"

#include <cstring>
#include <random>

using namespace ZuIoTest;

namespace {
// block is the reader's own buffer size, chunk the most the source gives for one read; the default
// lies far beyond the texts used here. After the end a second call has to fail again and leave the
// line empty.
std::vector<std::string> AllLines(const Bytes& data, const char* encoding, int32_t block = 1024, int32_t chunk = 1 << 30) {
    ScriptedStream source(data, chunk);
    ZuStreamTextReader reader(&source, encoding, block);
    std::vector<std::string> lines;
    ZuString line;
    while (reader.ReadLine(line)) lines.push_back(Utf8(line));
    EXPECT_FALSE(reader.ReadLine(line));
    EXPECT_TRUE(line.IsEmpty());
    return lines;
}
using Lines = std::vector<std::string>;
} // namespace

TEST(TextReader, LineRules) {
    struct Case {
        Bytes data;
        Lines expected;
    };
    std::string long130(130, 'x');
    for (int i = 0; i < 130; ++i) long130[static_cast<size_t>(i)] = static_cast<char>('a' + i % 26);
    const Case cases[] = {
        {BytesOf("ab\r\n\r\nc"), {"ab", "", "c"}},
        {BytesOf("\n"), {""}},
        {BytesOf(""), {}},
        {BytesOf(long130), {long130}},          // more than two runs of 64, no final line feed
        {BytesOf(std::string(64, 'y') + "\n" + std::string(128, 'z')), {std::string(64, 'y'), std::string(128, 'z')}},
        {BytesOf("a\rb\r\r\n"), {"ab"}},
        {Bytes{'a', 0, 'b', '\n'}, {"a", "b"}},   // a zero ends a line too
        {BytesOf("\r"), {}},                      // nothing but a carriage return: no line
    };
    for (const Case& c : cases) {
        // With a block of 1 a carriage return and its line feed arrive in separate blocks; the
        // rules must hold there as well.
        for (int32_t block : {1, 3, 1024}) {
            EXPECT_EQ(AllLines(c.data, "utf-8", block), c.expected) << Text(c.data) << " block " << block;
            EXPECT_EQ(AllLines(c.data, "windows-1252", block, 2), c.expected) << Text(c.data);
        }
    }
    // Multi-byte sequences split over blocks and over reads of the stream.
    Bytes utf8 = BytesOf("\xC3\xA9t\xC3\xA9\n\xF0\x9F\x98\x80\xE2\x82\xAC");
    for (int32_t block : {1, 2, 3, 5})
        EXPECT_EQ(AllLines(utf8, "UTF-8", block, 1), (Lines{"\xC3\xA9t\xC3\xA9", "\xF0\x9F\x98\x80\xE2\x82\xAC"}));
}

TEST(TextReader, UTF8LinesReadTheSameInWideStepsAsByteByByte) {
    // Long ASCII runs with a stopping byte (line ends, a zero written as "", a multi-byte
    // sequence, a broken one) at every place of a sixteen-byte step; blocks below sixteen
    // bytes never take the wide step, so block 1 is the plain reading to agree with.
    const char* stops[] = {"\n", "\r\n", "\r", "", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80",
                           "\xC3", "\xBF", "\xEF\xBB\xBF"};
    std::mt19937 rng(11);
    for (int round = 0; round < 40; ++round) {
        Bytes data;
        for (int piece = 0; piece < 30; ++piece) {
            const size_t run = rng() % 40;
            // Codes 32 to 126, the printable ASCII range, so a run has no byte that stops a wide
            // step by itself.
            for (size_t i = 0; i < run; ++i) data.push_back(static_cast<uint8_t>(' ' + rng() % 95));
            const char* stop = stops[rng() % (sizeof stops / sizeof stops[0])];
            if (*stop) data.insert(data.end(), stop, stop + std::strlen(stop));
            else data.push_back(0);
        }
        const Lines plain = AllLines(data, "utf-8", 1);
        // 16 and 17 are the smallest blocks that allow a wide step, with no byte or one byte left
        // over.
        for (int32_t block : {16, 17, 31, 64, 1024}) EXPECT_EQ(AllLines(data, "utf-8", block), plain) << round << " block " << block;
    }
}

TEST(TextReader, StreamErrorsEndTheLineQuietly) {
    ScriptedStream failing(BytesOf("abc"));
    ZuStreamTextReader reader(&failing, "utf-8", 16);
    failing.failReads = true;
    ZuString line;
    // A failing source looks like the end of the text to the caller: no exception, just false.
    EXPECT_FALSE(reader.ReadLine(line));
    EXPECT_EQ(Raised([] { ZuStreamTextReader r(nullptr, "nonsense", 16); }).first,
              "No codec found for encoding nonsense.");
}

TEST(TextReader, ReplacingTheCodecAppliesFromTheNextLine) {
    Bytes data = BytesOf("<?xml encoding='utf-8'?>\n\xC3\xA9t\xC3\xA9\nplain\n");
    ScriptedStream source(data);
    ZuStreamTextReader reader(&source, "", 1024); // ASCII first
    ZuString line;
    ASSERT_TRUE(reader.ReadLine(line));
    EXPECT_EQ(Utf8(line), "<?xml encoding='utf-8'?>");
    EXPECT_EQ(source.reads, 1); // the whole text is in the block already
    // This works because the block keeps undecoded bytes. Had they been decoded ahead as ASCII,
    // the byte C3 would have been widened with its sign to U+FFC3 instead of starting the pair for
    // U+00E9.
    reader.SetCodec(ZuEncoding::GetCodec("utf-8"));
    ASSERT_TRUE(reader.ReadLine(line));
    EXPECT_EQ(Units(line), u"\u00E9t\u00E9");
    ASSERT_TRUE(reader.ReadLine(line));
    EXPECT_EQ(Utf8(line), "plain");
    EXPECT_FALSE(reader.ReadLine(line));
    // Under ASCII the same bytes had been widened with sign.
    EXPECT_EQ(AllLines(BytesOf("\xC3\xA9"), "")[0], Utf8(ZuString(u"\uFFC3\uFFA9", 2)));
}

TEST(TextWriter, WritesBlocksOf1024AndTheRestAtClose) {
    ScriptedStream target;
    {
        ZuStreamTextWriter writer(&target, "windows-1252");
        ZuString text;
        for (int i = 0; i < 2500; ++i) text.AppendChar(static_cast<char16_t>('a' + i % 26));
        writer.WriteText(text);
        // One byte per letter in this encoding: two full blocks leave during WriteText, and 2500 -
        // 2048 = 452 bytes wait for Close.
        EXPECT_EQ(target.writes, (std::vector<int32_t>{1024, 1024}));
        writer.Close();
        EXPECT_EQ(target.writes, (std::vector<int32_t>{1024, 1024, 452}));
        EXPECT_EQ(target.written.size(), 2500u);
        EXPECT_EQ(Raised([&] { writer.WriteText("more"); }).second, 258);
    } // the destructor writes nothing more
    EXPECT_EQ(target.writes.size(), 3u);

    ScriptedStream lines;
    {
        ZuStreamTextWriter writer(&lines, "utf-8");
        writer.WriteLine(ZuString::FromUTF8("\xC3\xA9t\xC3\xA9"));
        writer.WriteText("a");
        writer.WriteLine("");
        EXPECT_TRUE(lines.writes.empty());
    } // the destructor writes the waiting bytes
    EXPECT_EQ(Text(lines.written), "\xC3\xA9t\xC3\xA9\na\n");
    EXPECT_EQ(lines.writes.size(), 1u);
}

TEST(TextWriter, UTF16MarkAndLineFeedUnits) {
    ScriptedStream target;
    {
        ZuStreamTextWriter writer(&target, "utf16");
        EXPECT_EQ(target.written, (Bytes{0xFF, 0xFE})); // at once, even with no text
    }
    EXPECT_EQ(target.written, (Bytes{0xFF, 0xFE}));
    ScriptedStream lines;
    {
        ZuStreamTextWriter writer(&lines, "UTF-16");
        writer.WriteLine("A");
    }
    // The line feed goes through the codec like other text and becomes a two-byte unit, low byte
    // first.
    EXPECT_EQ(lines.written, (Bytes{0xFF, 0xFE, 'A', 0, 0x0A, 0}));
    // Every table codec writes a single 0x0A and no carriage return.
    for (int t = 0; t < ZuEncoding::GetTableCodecCount(); ++t) {
        ScriptedStream s;
        {
            ZuStreamTextWriter writer(&s, ZuEncoding::GetTableCodec(t)->GetName());
            writer.WriteLine("x");
        }
        EXPECT_EQ(s.written, (Bytes{'x', 0x0A}));
    }
}

namespace {
class FailingTarget : public ZuStream {
public:
    void Write(const void*, int32_t) override { ZuRaise(ZuException::StreamError, "Disk full here."); }
};
} // namespace

TEST(TextWriter, TargetErrorsPropagateFromCloseAndAreReportedFromTheDestructor) {
    // Static, because the watcher lambda captures nothing; cleared at the start since it outlives
    // a run of the test.
    static std::vector<std::string> reports;
    reports.clear();
    ZuSetSystemExceptionWatcher([](const ZuString& text) { reports.push_back(Utf8(text)); });
    FailingTarget target;
    {
        ZuStreamTextWriter writer(&target, "utf-8");
        writer.WriteText("abc");
        EXPECT_EQ(Raised([&] { writer.Close(); }).first, "Disk full here.");
    }
    // After the failed Close the destructor reports nothing, so one error is not told twice.
    EXPECT_TRUE(reports.empty());
    {
        ZuStreamTextWriter writer(&target, "utf-8");
        // Without Close the error first appears in the destructor, where an exception would end
        // the program; it goes to the watcher instead.
        writer.WriteText("abc");
    }
    EXPECT_EQ(reports, std::vector<std::string>{"Disk full here."});
    ZuSetSystemExceptionWatcher(nullptr);
}
