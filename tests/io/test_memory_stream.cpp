/*
 * Drives a growable in-memory stream, and a stream on top of it that turns bytes into hexadecimal
 * digits, comparing content, size, position and errors with fixed values and with Python's output.
 * The memory stream keeps its bytes in a block that it may share with a holder or borrow from the
 * caller, so several tests look at that outside memory after a write. Writing leaves the position
 * behind the written bytes, hence the rewinds before reading. Errors are caught through Raised,
 * which gives a pair of message and code.
 */
#include "IoTestSupport.h"

#include "io/ZuHexaStream.h"
#include "io/ZuMemoryStream.h"

#include <cstring>

using namespace ZuIoTest;

TEST(MemoryStream, CapacityDoublesFromTheFirstWrite) {
    ZuMemoryStream s;
    EXPECT_EQ(s.GetCapacity(), 0);
    // Pairs of bytes to write and capacity expected afterwards. The first write takes exactly 3; 5
    // bytes then need 3 doubled to 6, 15 need 6 doubled twice to 24, 16 still fit, and 116 need 24
    // doubled three times to 192.
    const std::pair<int32_t, int32_t> steps[] = {{3, 3}, {2, 6}, {10, 24}, {1, 24}, {100, 192}};
    Bytes all;
    for (auto [n, capacity] : steps) {
        Bytes piece = RandomBytes(static_cast<size_t>(n), static_cast<uint32_t>(n));
        s.Write(piece.data(), n);
        all.insert(all.end(), piece.begin(), piece.end());
        EXPECT_EQ(s.GetCapacity(), capacity) << "after " << n;
    }
    EXPECT_EQ(Content(s), all);
    s.Compact();
    EXPECT_EQ(s.GetCapacity(), static_cast<int32_t>(all.size()));
    EXPECT_EQ(Content(s), all);
    s.Reserve(40);
    EXPECT_EQ(s.GetSize(), 40);
    EXPECT_EQ(s.GetCapacity(), 116); // below the capacity: it stays, size and position drop
    s.Reset();
    EXPECT_EQ(s.GetSize(), 0);
    s.Compact();
    EXPECT_EQ(s.GetCapacity(), 0);
}

TEST(MemoryStream, WritesOverwriteInsideAndExtendAtTheEnd) {
    ZuMemoryStream s;
    s.Write("abcdef", 6);
    s.Seek(2, ZuStream::FromStart);
    s.Write("XY", 2);
    EXPECT_EQ(s.GetPosition(), 4);
    s.Seek(-1, ZuStream::FromEnd);
    s.Write("123", 3);
    EXPECT_EQ(Text(Content(s)), "abXYe123");
    // A source inside the stream's own block, while the block grows.
    s.Seek(0, ZuStream::FromEnd);
    // The block has room for 12 bytes by now (6 doubled) and 16 are needed, so this write replaces
    // the block it is reading from. The source bytes must stay readable until they are copied.
    s.Write(s.GetSharedBuffer().Data(), 8);
    EXPECT_EQ(Text(Content(s)), "abXYe123abXYe123");
    EXPECT_EQ(*s.GetData(), 0); // at the end: the byte past the content
    s.Seek(4, ZuStream::FromStart);
    EXPECT_EQ(*s.GetData(), 'e');
}

TEST(MemoryStream, SeekClampsToTheContent) {
    ZuMemoryStream s;
    s.Write("0123456789", 10);
    struct Case {
        int64_t start, offset;
        int32_t origin;
        int64_t expected;
    };
    // The content is 10 bytes; start is sought from the beginning, then offset from origin 0
    // (start), 1 (current) or 2 (end). Cut to 32 bits, the offset 2^32 + 6 would land on 6 instead
    // of 10. Adding INT64_MAX to position 4 would overflow, so the sum cannot simply be formed and
    // clamped afterwards.
    const Case cases[] = {
        {2, -5, 1, 0}, {2, 3, 1, 5}, {0, 5, 2, 10}, {0, -3, 2, 7}, {4, -1, 0, 0}, {4, 20, 0, 10},
        {4, (int64_t{1} << 32) + 6, 0, 10}, {4, -(int64_t{1} << 32) + 2, 1, 0}, // never wrapped to 32 bits
        {4, INT64_MAX, 1, 10}, {4, INT64_MIN, 2, 0},
    };
    for (const Case& c : cases) {
        s.Seek(c.start, 0);
        s.Seek(c.offset, c.origin);
        EXPECT_EQ(s.GetPosition(), c.expected) << c.start << " " << c.offset << " " << c.origin;
    }
    EXPECT_EQ(Raised([&] { s.Seek(0, 7); }), std::make_pair(std::string("Invalid seek origin."), 2));
    EXPECT_EQ(Raised([&] { s.Truncate(); }).second, 1);
    EXPECT_EQ(Raised([&] { s.GetSubStream(); }).second, 1);
}

// The result is 0 for a line, including a last one without a line feed, 1 when the buffer filled
// first, and 2 when nothing was left to read.
TEST(MemoryStream, ReadLineStopsAtLineFeedsOnly) {
    ZuMemoryStream s;
    const char data[] = "ab\ncd";
    s.Write(data, 5);
    s.Seek(0, 0);
    char buffer[16];
    EXPECT_EQ(s.ReadLineBuffer(buffer, 16), 0);
    EXPECT_STREQ(buffer, "ab");
    EXPECT_EQ(s.ReadLineBuffer(buffer, 16), 0);
    EXPECT_STREQ(buffer, "cd");
    EXPECT_EQ(s.GetPosition(), s.GetSize());
    EXPECT_EQ(s.ReadLineBuffer(buffer, 16), 2);
    EXPECT_STREQ(buffer, "");

    ZuMemoryStream t;
    // The count of 16 takes in the literal's closing zero: 6 bytes through the line feed, 9 of
    // text, then that zero, which ends up behind the e in the last read.
    t.Write("x\r\0y\r\nlong line", 16);
    t.Seek(0, 0);
    char small[5];
    EXPECT_EQ(t.ReadLineBuffer(small, 5), 0);
    EXPECT_EQ(std::memcmp(small, "x\0y", 4), 0); // the zero byte is stored, CRs are not
    EXPECT_EQ(t.ReadLineBuffer(small, 5), 1);
    EXPECT_STREQ(small, "long");
    // A buffer of 1 has room just for the terminator, so nothing is consumed and the next call
    // goes on with the blank after "long".
    EXPECT_EQ(t.ReadLineBuffer(small, 1), 1);
    EXPECT_EQ(t.ReadLineBuffer(small, 5), 1);
    EXPECT_STREQ(small, " lin");
    EXPECT_EQ(t.ReadLineBuffer(small, 5), 0);
    EXPECT_STREQ(small, "e");
}

TEST(MemoryStream, SharedBuffersAreCopiedOnWrite) {
    ZuMemoryStream s;
    s.Write("hello", 5);
    ZuSharedBuffer held = s.GetSharedBuffer();
    // One reference is the stream's, the other is held. A write must therefore move the stream to
    // a block of its own, which brings this count back to 1.
    EXPECT_EQ(held.References(), 2);
    s.Seek(0, 0);
    s.Write("J", 1);
    EXPECT_EQ(std::memcmp(held.Data(), "hello", 5), 0);
    EXPECT_EQ(held.References(), 1);

    ZuMemoryStream other;
    other.SetBuffer(held);
    EXPECT_EQ(other.GetSize(), 5);
    other.Seek(0, 2);
    other.Write("!", 1);
    EXPECT_EQ(std::memcmp(held.Data(), "hello", 5), 0);
    EXPECT_EQ(Text(Content(other)), "hello!");
}

TEST(MemoryStream, AttachedMemoryIsWrittenInPlaceAndCopiedBeforeGrowing) {
    char block[6] = {'a', 'b', 'c', 'd', 'e', 'f'};
    ZuMemoryStream s;
    s.AttachBuffer(block, 6);
    EXPECT_EQ(s.GetSize(), 6);
    s.Seek(1, 0);
    s.Write("B", 1);
    EXPECT_EQ(block[1], 'B');
    s.Seek(0, 2);
    s.Write("ghij", 4); // must grow: into a block of the stream's own
    EXPECT_EQ(std::string(block, 6), "aBcdef");
    EXPECT_EQ(Text(Content(s)), "aBcdefghij");
    EXPECT_FALSE(s.GetSharedBuffer().IsExternal());
    s.Seek(0, 0);
    s.Write("Z", 1);
    EXPECT_EQ(block[0], 'a');
    // Read-only use of a constant block, then a reset that frees nothing of it.
    static const char fixed[] = "const";
    ZuMemoryStream r;
    r.AttachBuffer(fixed, 5);
    char out[8] = {};
    EXPECT_EQ(r.Read(out, 8), 5);
    // 64 bytes exceed the 5 attached, so the stream has to go over to memory of its own rather
    // than touch the constant.
    r.Reserve(64);
    EXPECT_STREQ(fixed, "const");
    r.Reset();
}

TEST(HexaStream, MatchesPythonHexBothWays) {
    Bytes data = RandomBytes(1000, 11);
    ZuMemoryStream text;
    ZuHexaStream hex(&text);
    hex.Write(data.data(), 300);
    hex.Write(data.data() + 300, 700);
    // Size and position count decoded bytes, while the text beneath holds 2000 digits.
    EXPECT_EQ(hex.GetSize(), 1000);
    EXPECT_EQ(hex.GetPosition(), 1000);
    std::string ours = Text(Content(text));
    std::string python = Text(RunPython("import sys; sys.stdout.write(sys.stdin.buffer.read().hex().upper())", data));
    EXPECT_EQ(ours, python);

    // Python's lower-case text reads back through the stream.
    Bytes lower = RunPython("import sys; sys.stdout.write(sys.stdin.buffer.read().hex())", data);
    ZuMemoryStream source;
    source.Write(lower.data(), static_cast<int32_t>(lower.size()));
    ZuHexaStream reader(&source);
    // The source still stands at its end after the Write above; seeking to byte 10 places it at
    // digit 20, which leaves 990 bytes to read.
    reader.Seek(10, ZuStream::FromStart);
    EXPECT_EQ(reader.GetPosition(), 10);
    Bytes back(2000);
    EXPECT_EQ(reader.Read(back.data(), 2000), 990);
    EXPECT_TRUE(std::equal(data.begin() + 10, data.end(), back.begin()));

    // WriteHexText and ToHexText against bytes.fromhex.
    ZuMemoryStream bytes;
    bytes.WriteHexText(ZuString::FromUTF8(ours.c_str()));
    Bytes fromhex = RunPython("import sys; sys.stdout.buffer.write(bytes.fromhex(sys.stdin.read()))", BytesOf(ours));
    EXPECT_EQ(Content(bytes), fromhex);
    EXPECT_EQ(Utf8(bytes.ToHexText(true)), ours);
}

TEST(HexaStream, SmallCasesAndInvalidDigits) {
    ZuMemoryStream text;
    ZuHexaStream hex(&text);
    const uint8_t three[] = {0x00, 0xAB, 0x7F};
    hex.Write(three, 3);
    EXPECT_EQ(Text(Content(text)), "00AB7F");
    hex.WriteString(ZuString::FromUTF8("\xC3\xA9"));
    EXPECT_EQ(Text(Content(text)), "00AB7FC3A9");

    ZuMemoryStream source;
    source.Write("00ab7F1", 7); // an odd last digit is consumed and dropped
    source.Seek(0, 0);
    ZuHexaStream reader(&source);
    uint8_t out[4] = {};
    EXPECT_EQ(reader.Read(out, 4), 3);
    EXPECT_EQ(std::memcmp(out, three, 3), 0);
    EXPECT_TRUE(reader.IsEnd());

    ZuMemoryStream bad;
    bad.Write("410G", 4);
    bad.Seek(0, 0);
    ZuHexaStream badReader(&bad);
    out[0] = 0;
    EXPECT_EQ(Raised([&] { badReader.Read(out, 2); }),
              std::make_pair(std::string("Invalid character to be converted to a number."), 0));
    EXPECT_EQ(out[0], 0x41); // decoded before the bad digit

    ZuMemoryStream empty;
    EXPECT_TRUE(empty.ToHexText(true).IsEmpty());
    ZuMemoryStream one;
    one.WriteHexText("ABC");
    EXPECT_EQ(Content(one), Bytes{0xAB});
    ZuMemoryStream partial;
    EXPECT_EQ(Raised([&] { partial.WriteHexText("41x2"); }).second, 0);
    EXPECT_EQ(Content(partial), Bytes{0x41});
    EXPECT_EQ(Raised([&] { ZuHexDigitValue(0x0661); }).second, 0); // an Arabic-Indic digit is no digit

    ZuHexaStream unset;
    EXPECT_FALSE(unset.IsOpen());
    EXPECT_EQ(Raised([&] { hex.Truncate(); }).second, 1);
}
