/*
 * Checks a stream that compresses what is written to it, or decompresses what is read, in zlib's
 * format over another stream. Two helpers carry many of the tests: one compresses a byte string in
 * pieces, the other reads a compressed one until a short count. Python and zlib's own uncompress
 * serve as independent judges. A compressing stream has to be finished before it is closed, and
 * the tests pin down what happens otherwise, as well as for damaged, cut or foreign input. The
 * last test keeps one deflater for several targets.
 */
#include "IoTestSupport.h"

#include "io/ZuMemoryStream.h"
#include "io/ZuZLibStream.h"

#include <zlib.h>

#include <cstring>

using namespace ZuIoTest;

namespace {

// Text-like data that compresses, with some noise.
Bytes Compressible(size_t n, uint32_t seed) {
    Bytes noise = RandomBytes(n, seed);
    Bytes b(n);
    const char words[] = "settings value parameter gain threshold ratio ";
    // About one byte in sixteen is noise with a value from 0 to 15; the others take the letter of
    // the repeated words at their place, without the closing zero.
    for (size_t i = 0; i < n; ++i) b[i] = (noise[i] < 16) ? noise[i] : static_cast<uint8_t>(words[i % (sizeof words - 1)]);
    return b;
}

Bytes Compress(const Bytes& data, int32_t quality, size_t piece = 1000) {
    ZuMemoryStream target;
    {
        ZuZLibStream z(&target, true, quality);
        for (size_t i = 0; i < data.size(); i += piece)
            z.Write(data.data() + i, static_cast<int32_t>(std::min(piece, data.size() - i)));
        EXPECT_EQ(z.GetPosition(), static_cast<int64_t>(data.size()));
        // Finish writes the end of the stream and must come before Close, which raises without it.
        z.Finish();
        z.Close();
    }
    return Content(target);
}

Bytes Decompress(const Bytes& compressed, int32_t piece = 777) {
    ZuMemoryStream source;
    source.Write(compressed.data(), static_cast<int32_t>(compressed.size()));
    source.Seek(0, 0);
    ZuZLibStream z(&source, false);
    Bytes out;
    std::vector<uint8_t> buffer(static_cast<size_t>(piece));
    // A count below the request marks the end. For 50000 bytes in steps of 777 that is 64 full
    // reads and one of 272; when the size is an exact multiple, one further read gives 0.
    for (;;) {
        int32_t n = z.Read(buffer.data(), piece);
        out.insert(out.end(), buffer.begin(), buffer.begin() + n);
        if (n < piece) break;
    }
    return out;
}

// Python's output of several pieces, each preceded by its length (4 bytes, little-endian).
std::vector<Bytes> Pieces(const Bytes& all) {
    std::vector<Bytes> pieces;
    for (size_t at = 0; at + 4 <= all.size();) {
        uint32_t n;
        // Copied instead of read through a pointer, since a piece of odd length leaves the next
        // length field unaligned.
        std::memcpy(&n, all.data() + at, 4);
        if (at + 4 + n > all.size()) {
            ADD_FAILURE() << "piece at " << at << " runs past the output";
            break;
        }
        pieces.emplace_back(all.begin() + static_cast<ptrdiff_t>(at + 4), all.begin() + static_cast<ptrdiff_t>(at + 4 + n));
        at += 4 + n;
    }
    return pieces;
}

const char kDecompressInPython[] = "import sys, zlib; sys.stdout.buffer.write(zlib.decompress(sys.stdin.buffer.read()))";

} // namespace

TEST(ZLibStream, QualityMapsToLevel) {
    // The expected levels follow (quality - 1) / 10, held within 0 to 9: 91 gives 9, 90 gives 8,
    // 11 gives 1 and 10 gives 0, so quality 10 and below just stores.
    const std::pair<int32_t, int32_t> cases[] = {{100, 9}, {95, 9}, {91, 9}, {90, 8}, {20, 1}, {11, 1},
                                                 {10, 0},  {5, 0},  {1, 0},  {0, 0},  {-15, 0}, {1000, 9}};
    for (auto [quality, level] : cases) EXPECT_EQ(ZuZLibStream::LevelOf(quality), level) << quality;
}

TEST(ZLibStream, QualityHundredIsLevelNineAndPythonReadsIt) {
    Bytes data = Compressible(100000, 1);
    Bytes compressed = Compress(data, 100);
    ASSERT_GE(compressed.size(), 2u);
    EXPECT_EQ(compressed[0], 0x78);
    // The level field is the top two bits of this second byte; 0xDA & 0xC0 is 0xC0, its highest
    // value.
    EXPECT_EQ(compressed[1], 0xDA);
    EXPECT_LT(compressed.size(), data.size() / 3);
    EXPECT_EQ(RunPython(kDecompressInPython, compressed), data);
    // Stored at quality 5: Python still reads it, and nothing got smaller.
    Bytes stored = Compress(data, 5);
    EXPECT_EQ(stored[1] & 0xC0, 0x00); // the level field of the header says "fastest"
    EXPECT_GT(stored.size(), data.size());
    EXPECT_EQ(RunPython(kDecompressInPython, stored), data);
}

TEST(ZLibStream, ReadsPythonOutputAtEveryLevel) {
    Bytes data = Compressible(50000, 2);
    Bytes all = RunPython("import sys, zlib, struct\n"
                          "d = sys.stdin.buffer.read()\n"
                          "for level in range(10):\n"
                          "    c = zlib.compress(d, level)\n"
                          "    sys.stdout.buffer.write(struct.pack('<I', len(c)) + c)\n",
                          data);
    std::vector<Bytes> pieces = Pieces(all);
    ASSERT_EQ(pieces.size(), 10u);
    for (int level = 0; level < 10; ++level) {
        EXPECT_EQ(Decompress(pieces[level]), data) << "level " << level;
        // One byte per call makes the decompressor keep its state across 50000 calls; the end then
        // shows as a count of 0.
        EXPECT_EQ(Decompress(pieces[level], 1), data) << "level " << level;
    }
}

TEST(ZLibStream, RejectsRawDeflateGzipAndCorruptData) {
    Bytes data = Compressible(20000, 3);
    // Window bits of -15 make Python write bare deflate data, 31 a gzip wrapper; this stream takes
    // neither, as the zlib header is missing.
    Bytes forms = RunPython("import sys, zlib, struct\n"
                            "d = sys.stdin.buffer.read()\n"
                            "for wbits in (-15, 31):\n"
                            "    o = zlib.compressobj(9, zlib.DEFLATED, wbits)\n"
                            "    c = o.compress(d) + o.flush()\n"
                            "    sys.stdout.buffer.write(struct.pack('<I', len(c)) + c)\n",
                            data);
    std::vector<Bytes> pieces = Pieces(forms);
    ASSERT_EQ(pieces.size(), 2u);
    const char* names[] = {"raw deflate", "gzip"};
    for (size_t i = 0; i < 2; ++i)
        EXPECT_EQ(Raised([&] { Decompress(pieces[i]); }),
                  std::make_pair(std::string("Source compressed stream has invalid content."), 256))
            << names[i];
    Bytes good = Compress(data, 100);
    Bytes corrupt = good;
    // Starting at 10 leaves the two header bytes intact, so the damage is met in the compressed
    // data.
    for (size_t i = 10; i < 40; ++i) corrupt[i] ^= 0x5A;
    EXPECT_EQ(Raised([&] { Decompress(corrupt); }).second, 256);
    Bytes badChecksum = good;
    // The last byte belongs to the checksum. The data decompresses as before, and the error comes
    // from comparing the sums at the end.
    badChecksum.back() ^= 1;
    EXPECT_EQ(Raised([&] { Decompress(badChecksum); }).second, 256);
    // Truncated data: the source runs dry while more is needed.
    for (size_t keep : {size_t{0}, size_t{1}, size_t{2}, good.size() / 2, good.size() - 1}) {
        // Cut input has the same message but code 0 instead of 256. The lengths cover an empty
        // source, half a header, a header alone, half the stream, and one that lacks just its last
        // checksum byte.
        Bytes cut(good.begin(), good.begin() + static_cast<ptrdiff_t>(keep));
        EXPECT_EQ(Raised([&] { Decompress(cut); }),
                  std::make_pair(std::string("Source compressed stream has invalid content."), 0))
            << keep;
    }
}

TEST(ZLibStream, EmptyStreamAndShortReads) {
    Bytes empty = Compress({}, 100);
    EXPECT_EQ(RunPython(kDecompressInPython, empty), Bytes{});
    ZuMemoryStream source;
    source.Write(empty.data(), static_cast<int32_t>(empty.size()));
    source.Seek(0, 0);
    ZuZLibStream z(&source, false);
    uint8_t buffer[10];
    EXPECT_EQ(z.Read(buffer, 10), 0);

    Bytes four = Compress(BytesOf("abcd"), 100);
    four.push_back(0x99); // a byte behind the data stays in the input block
    ZuMemoryStream s4;
    s4.Write(four.data(), static_cast<int32_t>(four.size()));
    s4.Seek(0, 0);
    ZuZLibStream r(&s4, false);
    EXPECT_EQ(r.Read(buffer, 10), 4);
    EXPECT_EQ(std::memcmp(buffer, "abcd", 4), 0);
    EXPECT_EQ(r.GetPosition(), 4);
    EXPECT_EQ(r.GetSubStream(), &s4);
    EXPECT_EQ(r.Read(buffer, 10), 0);
    EXPECT_EQ(Raised([&] { r.Write("x", 1); }).second, 1);
    // Read to its exact end, a stream gives 0 afterwards and leaves the target alone.
    Bytes exact = Compress(BytesOf("abcd"), 100);
    ZuMemoryStream s5;
    s5.Write(exact.data(), static_cast<int32_t>(exact.size()));
    s5.Seek(0, 0);
    ZuZLibStream e(&s5, false);
    EXPECT_EQ(e.Read(buffer, 4), 4);
    EXPECT_EQ(e.Read(buffer, 4), 0);
    EXPECT_EQ(e.Read(buffer, 4), 0);
    EXPECT_EQ(e.GetPosition(), 4);
    EXPECT_EQ(Raised([&] { r.GetSize(); }).second, 1);
}

TEST(ZLibStream, SeekSkipsUncompressedBytes) {
    Bytes data = Compressible(30000, 4);
    Bytes c = Compress(data, 60);
    ZuMemoryStream source;
    source.Write(c.data(), static_cast<int32_t>(c.size()));
    source.Seek(0, 0);
    ZuZLibStream z(&source, false);
    z.Seek(12345, ZuStream::FromCurrent);
    EXPECT_EQ(z.GetPosition(), 12345);
    // A seek from the start is turned into a skip from the present place: 12355 - 12345 leaves 10
    // bytes to decompress and drop.
    z.Seek(12355, ZuStream::FromStart);
    uint8_t b[5];
    ASSERT_EQ(z.Read(b, 5), 5);
    EXPECT_EQ(std::memcmp(b, data.data() + 12355, 5), 0);
    EXPECT_EQ(Raised([&] { z.Seek(0, ZuStream::FromEnd); }).second, 1);
}

TEST(ZLibStream, UnfinishedCompressionRaisesFromCloseAndIsReportedByTheDestructor) {
    static std::vector<std::string> reports;
    reports.clear();
    ZuSetSystemExceptionWatcher([](const ZuString& text) { reports.push_back(Utf8(text)); });
    ZuMemoryStream target;
    {
        ZuZLibStream z(&target, true, 100);
        z.Write("abc", 3);
        EXPECT_EQ(Raised([&] { z.Close(); }),
                  std::make_pair(std::string("ZLIB stream has not been terminated."), 256));
        // The failed Close left the stream open, so Open meets the same error, and the destructor
        // meets it a third time and reports it.
        EXPECT_EQ(Raised([&] { z.Open(&target, true, 100); }).second, 256); // Open closes first
        EXPECT_TRUE(reports.empty());
    } // the destructor must not raise
    EXPECT_EQ(reports, std::vector<std::string>{"ZLIB stream has not been terminated."});
    reports.clear();
    {
        ZuZLibStream z(&target, true, 100);
        z.Write("abc", 3);
        z.Finish();
        EXPECT_EQ(Raised([&] { z.Write("d", 1); }).second, 1);
    }
    {
        ZuZLibStream closed(nullptr, true, 100); // a null target leaves it closed
        closed.Close();
    }
    EXPECT_TRUE(reports.empty());
    ZuSetSystemExceptionWatcher(nullptr);
}

TEST(ZLibStream, RoundTripsAcrossBlockSizes) {
    for (size_t n : {size_t{1}, size_t{4095}, size_t{4096}, size_t{4097}, size_t{300000}}) {
        Bytes data = RandomBytes(n, static_cast<uint32_t>(n)); // incompressible: output blocks fill up
        Bytes c = Compress(data, 100, 5000);
        EXPECT_EQ(Decompress(c, 4096), data) << n; // exact multiples included
        // zlib itself agrees with what we wrote.
        std::vector<uint8_t> out(n);
        uLongf outLen = static_cast<uLongf>(n);
        ASSERT_EQ(uncompress(out.data(), &outLen, c.data(), static_cast<uLong>(c.size())), Z_OK);
        EXPECT_EQ(out, data);
    }
}

TEST(ZLibStream, AKeptDeflaterCompressesEachStreamAfresh) {
    // One deflater for several streams: each is a whole zlib stream of its own, equal to what a
    // fresh deflater writes, whatever came before it (a big incompressible one included).
    ScriptedStream first;
    ZuZLibStream z(&first, true, 100);
    // Nothing was written yet; this finishes an empty stream on the first target, so that Restart
    // can move on to the next.
    z.FinishAndKeep();
    // The empty input follows the large one, so anything left from the earlier stream would show
    // in its output.
    std::vector<Bytes> inputs = {Compressible(70000, 1), RandomBytes(300000, 2), Bytes{}, Compressible(5000, 3)};
    for (const Bytes& data : inputs) {
        SCOPED_TRACE(data.size());
        // Lives for one round, so after FinishAndKeep the stream must not touch it; the Write and
        // Close below the loop run with that target gone.
        ScriptedStream out;
        z.Restart(&out);
        if (!data.empty()) z.Write(data.data(), static_cast<int32_t>(data.size()));
        z.FinishAndKeep();
        // The whole input goes in as one piece, to match the single Write above; the lower bound
        // of 1 keeps the step from being 0.
        EXPECT_EQ(out.written, Compress(data, 100, std::max<size_t>(data.size(), 1))) << "as a fresh deflater writes it";
        std::vector<uint8_t> back(data.size() + 1);
        uLongf n = static_cast<uLongf>(back.size());
        ASSERT_EQ(uncompress(back.data(), &n, out.written.data(), static_cast<uLong>(out.written.size())), Z_OK);
        back.resize(n);
        EXPECT_EQ(back, data);
    }
    // Finished and kept is finished: nothing is reported, and writing needs a restart.
    EXPECT_THROW(z.Write("x", 1), ZuException);
    z.Close();
}
