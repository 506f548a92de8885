#include "ZuExceptionTestSupport.h"
#include "ZuInstallerTestSupport.h"
#include "ZuTestSupport.h"

#include "installer/ZuBZIPStream.h"
#include "installer/ZuSizeStream.h"
#include "io/ZuMemoryStream.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using ZuInstallerTest::ReadBytes;
using ZuInstallerTest::WriteBytes;

namespace {

std::string Bytes(ZuMemoryStream& m) {
    return std::string(reinterpret_cast<const char*>(m.GetSharedBuffer().Data()), static_cast<size_t>(m.GetSize()));
}

// A memory stream holding text, rewound.
struct Memory {
    explicit Memory(const std::string& text) {
        if (!text.empty()) stream.Write(text.data(), static_cast<int32_t>(text.size()));
        stream.Seek(0, ZuStream::FromStart);
    }
    ZuMemoryStream stream;
};

std::string Noise(size_t n, unsigned seed) {
    std::mt19937 random(seed);
    std::string s(n, '\0');
    // Compressible but not trivial: runs of a small alphabet.
    for (char& c : s) c = static_cast<char>('a' + random() % 7);
    return s;
}

} // namespace

TEST(ZuSizeStream, ReadsAndWritesOnlyInsideTheWindow) {
    Memory memory(std::string(40, 'x') + "0123456789" + std::string(40, 'y'));
    memory.stream.Seek(40, ZuStream::FromStart);
    ZuSizeStream window;
    window.SetWindow(&memory.stream, false, 40, 10, true);
    char buffer[100] = {};
    EXPECT_EQ(window.Read(buffer, 100), 10);
    EXPECT_EQ(std::string(buffer, 10), "0123456789");
    EXPECT_TRUE(window.IsEnd());
    EXPECT_EQ(window.Read(buffer, 100), 0);

    // Five bytes with three left: three go in, then the error.
    window.Seek(7, ZuStream::FromStart);
    int32_t code = 0;
    EXPECT_EQ(ZuTest::MessageOf([&] { window.Write("ABCDE", 5); }, &code),
              "The stream cannot be written, because its size is out of range.");
    EXPECT_EQ(code, 256);
    EXPECT_EQ(window.GetPosition(), 10);
    EXPECT_EQ(Bytes(memory.stream).substr(40, 12), "0123456ABCyy");
}

TEST(ZuSizeStream, SeeksClampToTheWindowOrAreRefused) {
    Memory memory(std::string(100, 'z'));
    ZuSizeStream window;
    window.SetWindow(&memory.stream, false, 20, 30, true);
    struct Case {
        int64_t offset;
        int32_t origin;
        int64_t position;
    } cases[] = {{-5, ZuStream::FromStart, 0}, {30 + 7, ZuStream::FromStart, 30}, {-4, ZuStream::FromEnd, 26},
                 {INT64_MAX, ZuStream::FromCurrent, 30}, {INT64_MIN, ZuStream::FromEnd, 0}};
    for (const Case& c : cases) {
        window.Seek(c.offset, c.origin);
        EXPECT_EQ(window.GetPosition(), c.position) << c.offset;
        EXPECT_EQ(memory.stream.GetPosition(), 20 + c.position) << c.offset;
    }
    EXPECT_EQ(ZuTest::MessageOf([&] { window.Seek(0, 7); }), "Invalid seek origin.");

    ZuSizeStream fixed;
    fixed.SetWindow(&memory.stream, false, 0, 10, false);
    int32_t code = 0;
    EXPECT_EQ(ZuTest::MessageOf([&] { fixed.Seek(0, ZuStream::FromStart); }, &code),
              "Seeking operation is forbidden for the size-stream.");
    EXPECT_EQ(code, 256);
}

TEST(ZuBZIPStream, CompressesAsBzip2ReadsAndRestoresIt) {
    ZuTest::TempDir dir;
    const std::string text = Noise(600000, 3);
    ZuMemoryStream packed;
    {
        ZuBZIPStream bz(&packed, true, 100);
        for (size_t at = 0; at < text.size(); at += 7000)
            bz.Write(text.data() + at, static_cast<int32_t>(std::min<size_t>(7000, text.size() - at)));
        bz.Finish();
        bz.Close();
        EXPECT_EQ(bz.GetPosition(), static_cast<int64_t>(text.size()));
    }
    const std::string compressed = Bytes(packed);
    ASSERT_GE(compressed.size(), 4u);
    EXPECT_EQ(compressed.substr(0, 4), "BZh9"); // quality 100: block size 9
    WriteBytes(dir.Path("ours.bz2"), compressed);
    EXPECT_EQ(ZuTest::RunCommand("bzip2 -dc " + dir.Path("ours.bz2")), text);

    // What the bzip2 program wrote reads back through the stream, in odd-sized reads.
    WriteBytes(dir.Path("theirs"), text);
    ZuTest::RunCommand("bzip2 -k -1 " + dir.Path("theirs"));
    Memory theirs(ReadBytes(dir.Path("theirs.bz2")));
    ZuBZIPStream bz(&theirs.stream, false, 100);
    std::string back;
    char block[3001];
    for (int32_t got; (got = bz.Read(block, sizeof block)) > 0;) back.append(block, static_cast<size_t>(got));
    EXPECT_EQ(back, text);
    EXPECT_TRUE(bz.IsEnd());
    EXPECT_EQ(bz.Read(block, sizeof block), 0);

    EXPECT_EQ(ZuBZIPStream::BlockSizeOf(55), 5);
    EXPECT_EQ(ZuTest::MessageOf([&] { ZuMemoryStream sink; ZuBZIPStream low(&sink, true, 10); }),
              "Could not initialize deflating.");
}

TEST(ZuBZIPStream, BadSourcesRaiseInsteadOfWaiting) {
    ZuTest::TempDir dir;
    const std::string text = Noise(200000, 9);
    WriteBytes(dir.Path("t"), text);
    ZuTest::RunCommand("bzip2 -k " + dir.Path("t"));
    const std::string whole = ReadBytes(dir.Path("t.bz2"));
    std::string flipped = whole;
    flipped[flipped.size() / 2] ^= 0x10;
    for (const std::string& source : {whole.substr(0, whole.size() / 2), whole.substr(0, 20), flipped,
                                      std::string("BZh9 not bzip2 at all"), std::string()}) {
        Memory memory(source);
        ZuBZIPStream bz(&memory.stream, false, 100);
        int32_t code = 0;
        EXPECT_EQ(ZuTest::MessageOf(
                      [&] {
                          char block[4096];
                          while (bz.Read(block, sizeof block) > 0) {
                          }
                      },
                      &code),
                  "Source compressed stream has invalid content.")
            << source.size();
        EXPECT_EQ(code, 256);
    }
}

namespace {
std::vector<std::string> gReports;
void Watch(const ZuString& text) { gReports.push_back(ZuTest::Utf8(text)); }
} // namespace

TEST(ZuBZIPStream, AnUnfinishedCompressorReportsFromItsDestructorAndRaisesFromClose) {
    ZuMemoryStream sink;
    gReports.clear();
    ZuSetSystemExceptionWatcher(&Watch);
    {
        ZuBZIPStream bz(&sink, true, 100);
        bz.Write("abc", 3);
        EXPECT_EQ(ZuTest::MessageOf([&] { bz.Close(); }), "BZIP2 stream has not been terminated.");
    } // the destructor reports and does not throw
    ZuSetSystemExceptionWatcher(nullptr);
    EXPECT_EQ(gReports, std::vector<std::string>{"BZIP2 stream has not been terminated."});
}
