/*
 * Checks the behaviour a stream inherits from its base class, then the file stream and the console
 * stream. The base class is exercised through a stream without operations of its own and through a
 * scripted one that counts reads and records writes, so inherited seeking, line reading and
 * copying can be seen at work. File tests use a temporary directory; the console test swaps
 * descriptors 0 and 1 for files and back. Error codes tell failures apart: 1 for an operation not
 * implemented, 256 for a failed file operation, 257 for a failed open, 258 for a closed file
 * stream.
 */
#include "IoTestSupport.h"

#include "io/ZuConsoleStream.h"
#include "io/ZuStdFileStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <functional>

using namespace ZuIoTest;

namespace {

// A stream with no operation of its own.
class BareStream : public ZuStream {};

struct LineRead {
    int32_t result;
    std::string line;
};

// Makes a fixed number of calls, so that results after the last line are seen too. The buffer is
// filled with x rather than zeros, which means the end of the line in it comes from the terminator
// that ReadLineBuffer stores.
std::vector<LineRead> ReadLines(ZuStream& s, int32_t capacity, int calls) {
    std::vector<LineRead> out;
    for (int i = 0; i < calls; ++i) {
        std::vector<char> buffer(static_cast<size_t>(capacity), 'x');
        int32_t r = s.ReadLineBuffer(buffer.data(), capacity);
        out.push_back({r, buffer.data()});
    }
    return out;
}

} // namespace

TEST(Stream, DefaultsRaiseNotImplementedWithTheirServiceText) {
    BareStream s;
    uint8_t b = 0;
    const std::pair<std::function<void()>, const char*> cases[] = {
        {[&] { s.GetSubStream(); }, "return substream"},
        {[&] { s.Write(&b, 1); }, "write to stream"},
        {[&] { s.Read(&b, 1); }, "read from stream"},
        {[&] { s.GetPosition(); }, "get stream position"},
        {[&] { s.Flush(); }, "flush stream"},
        {[&] { s.IsEnd(); }, "end of stream test"},
        {[&] { s.Truncate(); }, "truncate stream"},
        {[&] { s.GetSize(); }, "stream size detection"},
    };
    for (const auto& [call, service] : cases) {
        auto [message, code] = Raised(call);
        EXPECT_EQ(message, std::string("Service \"") + service + "\" is not implemented.");
        EXPECT_EQ(code, 1);
    }
    EXPECT_TRUE(s.IsOpen());
}

TEST(Stream, DefaultSeekSkipsForwardOnly) {
    ScriptedStream s(BytesOf("0123456789"));
    s.Seek(0, ZuStream::FromCurrent); // nothing at all
    EXPECT_EQ(s.reads, 0);
    s.Seek(3, ZuStream::FromCurrent);
    uint8_t b = 0;
    ASSERT_EQ(s.Read(&b, 1), 1);
    EXPECT_EQ(b, '3');
    auto back = Raised([&] { s.Seek(-1, ZuStream::FromCurrent); });
    EXPECT_EQ(back.first, "Service \"backward seek in a stream\" is not implemented.");
    EXPECT_EQ(back.second, 1);
    auto origin = Raised([&] { s.Seek(0, 3); });
    EXPECT_EQ(origin, std::make_pair(std::string("Invalid seek origin."), 2));
    // From the start needs a position, which this stream lacks.
    EXPECT_EQ(Raised([&] { s.Seek(1, ZuStream::FromStart); }).second, 1);
    s.Seek(100, ZuStream::FromCurrent); // past the end: ends quietly
    EXPECT_EQ(s.Read(&b, 1), 0);
}

TEST(Stream, DefaultReadLineBuffer) {
    // The carriage return is dropped, and the last line counts as complete without a line feed; 2
    // comes with the call that finds nothing.
    ScriptedStream s(BytesOf("ab\r\ncd"));
    auto lines = ReadLines(s, 16, 3);
    EXPECT_EQ(lines[0].result, 0);
    EXPECT_EQ(lines[0].line, "ab");
    EXPECT_EQ(lines[1].result, 0);
    EXPECT_EQ(lines[1].line, "cd");
    EXPECT_EQ(lines[2].result, 2);
    EXPECT_EQ(lines[2].line, "");

    // A line of capacity - 1 characters fills the buffer; its line feed comes next as an empty line.
    ScriptedStream full(BytesOf("abc\nd"));
    lines = ReadLines(full, 4, 3);
    EXPECT_EQ(lines[0].result, 1);
    EXPECT_EQ(lines[0].line, "abc");
    EXPECT_EQ(lines[1].result, 0);
    EXPECT_EQ(lines[1].line, "");
    EXPECT_EQ(lines[2].line, "d");

    // A zero byte ends a line too.
    ScriptedStream zero(Bytes{'a', 0, 'b'});
    // The memory stream's own version differs here: it stores a zero byte and reads on to the line
    // feed.
    lines = ReadLines(zero, 8, 2);
    EXPECT_EQ(lines[0].line, "a");
    EXPECT_EQ(lines[1].line, "b");
}

TEST(Stream, WriteStringAndLineWriteUTF8AndOneLineFeed) {
    ScriptedStream s;
    ZuString text = ZuString::FromUTF8("G\xC3\xA4rten \xE2\x82\xAC \xF0\x9F\x98\x80");
    s.WriteLine(text);
    EXPECT_EQ(Text(s.written), "G\xC3\xA4rten \xE2\x82\xAC \xF0\x9F\x98\x80\n");
    s.written.clear();
    s.WriteZeros(2500);
    EXPECT_EQ(s.written, Bytes(2500, 0));
    // 2500 zeros go out as a block of 2048 and a rest of 452. The list of writes was not cleared
    // above, so its last entry is what counts.
    EXPECT_EQ(s.writes.back(), 2500 - 2048);
}

TEST(Stream, CopyToStreamCopiesEverythingInBlocks) {
    // Sizes around 4096, where a copy in blocks of that size changes its number of rounds; 12288
    // is three full blocks with no remainder.
    for (size_t n : {0u, 4095u, 4096u, 4097u, 12288u}) {
        Bytes data = RandomBytes(n, static_cast<uint32_t>(n));
        ScriptedStream from(data), to;
        from.CopyToStream(to);
        EXPECT_EQ(to.written, data) << n;
    }
}

TEST(Stream, ReadAllTextKeepsTabsLineFeedsAndPrintables) {
    // Every byte value once, over more than one block: 0 becomes a line feed, 1-8 and 11-31
    // go, everything else is the character of that code.
    Bytes data;
    for (int repeat = 0; repeat < 20; ++repeat)
        for (int b = 0; b < 256; ++b) data.push_back(static_cast<uint8_t>(b));
    // Of 256 values 8 and 21 are dropped, so 227 remain per round and 4540 units in total. Codes
    // from 128 up map one to one, without UTF-8 decoding.
    std::u16string want;
    for (int repeat = 0; repeat < 20; ++repeat)
        for (int b = 0; b < 256; ++b) {
            if ((b >= 1 && b <= 8) || (b >= 11 && b <= 31)) continue;
            want.push_back(static_cast<char16_t>(b == 0 ? 10 : b));
        }
    ScriptedStream from(data, 1000);
    EXPECT_EQ(Units(from.ReadAllText(false)), want);
    ScriptedStream cr(Bytes{'\r'});
    EXPECT_TRUE(cr.ReadAllText(false).IsEmpty());
}

class FileStreamTest : public ::testing::Test {
protected:
    TempDir dir;
};

TEST_F(FileStreamTest, OpenFailuresNameThePath) {
    std::string missing = dir.Path("missing \xC3\xA9.bin");
    ZuString name = ZuString::FromUTF8(missing.c_str());
    auto r = Raised([&] { ZuStdFileStream f(name, ZuStdFileStream::ModeRead); });
    EXPECT_EQ(r.first, "File \"" + missing + "\" could not be open. Make sure it exists.");
    EXPECT_EQ(r.second, 257);

    std::string inMissingDir = dir.Path("no/such/file");
    r = Raised([&] { ZuStdFileStream f(ZuString::FromUTF8(inMissingDir.c_str()), 6); });
    EXPECT_EQ(r.first, "File \"" + inMissingDir +
                           "\" could not be created. Make sure there is no write-protected file already existing.");
    EXPECT_EQ(r.second, 257);

    // An empty path with no stored name, and mode bits without read or write.
    EXPECT_EQ(Raised([&] { ZuStdFileStream f(ZuString(), 1); }).second, 257);
    WriteFile(dir.Path("x"), BytesOf("x"));
    EXPECT_EQ(Raised([&] { ZuStdFileStream f(ZuString::FromUTF8(dir.Path("x").c_str()), 4); }).second, 257);
}

TEST_F(FileStreamTest, CreateWriteReopenRead) {
    std::string path = dir.Path("\xE2\x82\xAC data.bin");
    Bytes data = RandomBytes(10000, 7);
    {
        ZuStdFileStream f(ZuString::FromUTF8(path.c_str()), 6);
        f.Write(data.data(), static_cast<int32_t>(data.size()));
        EXPECT_EQ(f.GetPosition(), 10000);
        // Reading right after writing through the one handle.
        f.Seek(-10, ZuStream::FromCurrent);
        uint8_t tail[10];
        EXPECT_EQ(f.Read(tail, 10), 10);
        EXPECT_EQ(0, std::memcmp(tail, data.data() + 9990, 10));
        // No seek separates this write from the read before it. The 5 bytes have to land at 10000,
        // where the read stopped, giving a size of 10005.
        f.Write(data.data(), 5);
        EXPECT_EQ(f.GetSize(), 10005);
    }
    ZuStdFileStream f(ZuString::FromUTF8(path.c_str()), 1);
    EXPECT_EQ(f.GetName(), ZuString::FromUTF8(path.c_str()));
    EXPECT_EQ(f.GetSize(), 10005);
    EXPECT_FALSE(f.IsEnd());
    Bytes back(10005);
    EXPECT_EQ(f.Read(back.data(), 20000), 10005);
    EXPECT_TRUE(f.IsEnd());
    EXPECT_EQ(0, std::memcmp(back.data(), data.data(), 10000));
    // Writing through a read-only file fails without progress.
    EXPECT_EQ(Raised([&] { f.Write("a", 1); }).second, 256);

    // An empty path reopens the stored name.
    f.Open(ZuString(), 1);
    uint8_t first = 0;
    EXPECT_EQ(f.Read(&first, 1), 1);
    EXPECT_EQ(first, data[0]);
}

TEST_F(FileStreamTest, OpenForAppendKeepsTheBytesCreatesAMissingFileAndCutsWhereTold) {
    const ZuString path = ZuString::FromUTF8(dir.Path("resumed.bin").c_str());
    // Made just to give the path a file that can be removed again; the same object is then reused
    // through OpenForAppend.
    ZuStdFileStream f(path, ZuStdFileStream::ModeRead | ZuStdFileStream::ModeWrite | ZuStdFileStream::ModeCreate);
    f.Close();
    std::remove(dir.Path("resumed.bin").c_str());
    // Missing: created empty.
    f.OpenForAppend(path);
    EXPECT_EQ(f.GetPosition(), 0);
    f.Write("abcdef", 6);
    f.Close();
    // Existing: at its end, nothing lost.
    f.OpenForAppend(path);
    EXPECT_EQ(f.GetPosition(), 6);
    f.Write("gh", 2);
    // A resume point: cut back, and a shorter file is extended to the point.
    f.Seek(3, ZuStream::FromStart);
    // Truncate takes the current position as the new size, so it must follow the Seek: 3 cuts the
    // 8 bytes to abc, and 5 below adds two zero bytes.
    f.Truncate();
    EXPECT_EQ(f.GetSize(), 3);
    f.Seek(5, ZuStream::FromStart);
    f.Truncate();
    EXPECT_EQ(f.GetSize(), 5);
    f.Write("Z", 1);
    f.Close();
    EXPECT_EQ(ReadFile(dir.Path("resumed.bin")), (Bytes{'a', 'b', 'c', 0, 0, 'Z'}));
}

TEST_F(FileStreamTest, SeekTellAndSizeAreSixtyFourBit) {
    std::string path = dir.Path("sparse");
    ZuStdFileStream f(ZuString::FromUTF8(path.c_str()), 6);
    // 5 * 2^30 + 3 is 5368709123, above 2^32. Kept in 32 bits it would turn into 1073741827, and
    // the checks on position and size would fail.
    const int64_t beyond = (int64_t{5} << 30) + 3;
    // Unlike the memory stream, a file may be positioned past its end; it grows with the write
    // that follows.
    f.Seek(beyond, ZuStream::FromStart);
    EXPECT_EQ(f.GetPosition(), beyond);
    f.Write("z", 1);
    EXPECT_EQ(f.GetSize(), beyond + 1);
    f.Seek(-1, ZuStream::FromEnd);
    EXPECT_EQ(f.GetPosition(), beyond);
    f.Seek(100, ZuStream::FromStart);
    f.Truncate();
    EXPECT_EQ(f.GetSize(), 100);
    // A position before the start and an unknown origin give the same file error here, where the
    // base class has its own message and code 2 for the origin.
    for (auto [offset, origin] : {std::pair<int64_t, int32_t>{-1000, 0}, {0, 3}})
        EXPECT_EQ(Raised([&] { f.Seek(offset, origin); }),
                  std::make_pair(std::string("Could not perform file seek."), 256));
}

TEST_F(FileStreamTest, IsEndComparesWithTheSizeAtOpen) {
    std::string path = dir.Path("grow");
    WriteFile(path, BytesOf("abcd"));
    ZuStdFileStream f(ZuString::FromUTF8(path.c_str()), ZuStdFileStream::ModeRead | ZuStdFileStream::ModeWrite);
    EXPECT_EQ(f.GetSizeAtOpen(), 4);
    f.Seek(0, ZuStream::FromEnd);
    f.Write("efgh", 4);
    f.Seek(5, ZuStream::FromStart);
    EXPECT_TRUE(f.IsEnd()); // position 5 is beyond the 4 bytes measured at open
    EXPECT_EQ(f.GetSize(), 8);
    // The stream is still open when the file is read from outside, so bytes it may still hold must
    // be pushed out first.
    f.Flush();
    EXPECT_EQ(Text(ReadFile(path)), "abcdefgh");
}

TEST_F(FileStreamTest, ClosedStreamRaisesNotInitialized) {
    std::string path = dir.Path("c");
    ZuStdFileStream f(ZuString::FromUTF8(path.c_str()), 6);
    EXPECT_TRUE(f.IsOpen());
    f.Close();
    f.Close();
    EXPECT_FALSE(f.IsOpen());
    uint8_t b = 0;
    const std::function<void()> calls[] = {
        [&] { f.Write(&b, 1); }, [&] { f.Read(&b, 1); }, [&] { f.Seek(0, 0); }, [&] { f.GetPosition(); },
        [&] { f.Flush(); },      [&] { f.IsEnd(); },     [&] { f.Truncate(); }, [&] { f.GetSize(); },
    };
    for (const auto& call : calls)
        EXPECT_EQ(Raised(call), std::make_pair(std::string("File stream is not initialized."), 258));
}

TEST(ConsoleStream, WritesUTF8BytesInOrderAndReadsStandardInput) {
    TempDir dir;
    std::string out = dir.Path("out"), in = dir.Path("in");
    WriteFile(in, BytesOf("first\r\nsecond\nrest"));
    // Output still waiting in stdout has to leave before descriptor 1 is swapped, or it would end
    // up in the test's file.
    std::fflush(stdout);
    int savedOut = ::dup(1), savedIn = ::dup(0);
    int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int inFd = ::open(in.c_str(), O_RDONLY);
    // ASSERT leaves the test on failure, so both files are checked before the standard descriptors
    // are replaced.
    ASSERT_GE(outFd, 0);
    ASSERT_GE(inFd, 0);
    ::dup2(outFd, 1);
    ::dup2(inFd, 0);
    std::clearerr(stdin);
    // Results are collected here and compared after the descriptors are back, since GoogleTest
    // reports failures on standard output, which is a file until then.
    std::string lines[3];
    int32_t results[4];
    char rest[8] = {};
    int32_t restCount;
    {
        ZuConsoleStream console;
        console.WriteString(ZuString::FromUTF8("\xC3\xA9t\xC3\xA9 "));
        console.Write("ab", 2);
        console.WriteLine(ZuString::FromUTF8("\xE2\x82\xAC"));
        console.WriteLine("plain");
        char buffer[64];
        results[0] = console.ReadLineBuffer(buffer, sizeof buffer);
        lines[0] = buffer;
        results[1] = console.ReadLineBuffer(buffer, sizeof buffer);
        lines[1] = buffer;
        // A plain read after line reads has to go on exactly behind the second line feed, so bytes
        // read ahead for a line must not be lost.
        restCount = console.Read(rest, 8);
        results[2] = console.ReadLineBuffer(buffer, sizeof buffer);
        console.Flush();
    }
    // Must come before descriptor 1 is restored; text flushed later would go to the real output
    // instead of the file.
    std::fflush(stdout);
    ::dup2(savedOut, 1);
    ::dup2(savedIn, 0);
    ::close(savedOut);
    ::close(savedIn);
    ::close(outFd);
    ::close(inFd);
    // Reading to the end of the input file may have left the end-of-file mark on stdin, which
    // would stop later readers.
    std::clearerr(stdin);
    // Handles are not closed by the stream: stdout still works.
    EXPECT_NE(std::fputs("", stdout), EOF);
    EXPECT_EQ(Text(ReadFile(out)), "\xC3\xA9t\xC3\xA9 ab\xE2\x82\xAC\nplain\n");
    EXPECT_EQ(results[0], 0);
    EXPECT_EQ(lines[0], "first");
    EXPECT_EQ(results[1], 0);
    EXPECT_EQ(lines[1], "second");
    EXPECT_EQ(restCount, 4);
    EXPECT_EQ(std::string(rest), "rest");
    EXPECT_EQ(results[2], 2);
}
