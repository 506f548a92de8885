/*
 * Tests the library reader on payloads from both builders, on small libraries put together in
 * memory and on a payload appended to a program. Most checks read an entry into a string and
 * compare it with the source, or compare the message of the exception that was raised. Builder
 * tests write the sources, run a builder and then load the file; in-memory tests wrap their bytes
 * in a MemorySource first. Each test declares the stream ahead of the library loaded from it, so
 * the stream is destroyed last.
 */
#include "ZuExceptionTestSupport.h"
#include "ZuInstallerTestSupport.h"
#include "ZuTestSupport.h"

#include "installer/ZuLargeResourceLibrary.h"
#include "installer/ZuSfx.h"
#include "io/ZuMemoryStream.h"
#include "io/ZuStdFileStream.h"
#include "io/ZuZLibStream.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace ZuInstallerTest;
using ZuTest::FromUtf8;
using ZuTest::TempDir;

namespace {

// Owns the stream that OpenEntry returns and reads until Read gives zero or less. The block size
// sets where the reads are split, and an exception from opening or reading passes through to the
// caller.
std::string ReadEntry(ZuLargeResourceLibrary& library, ZuXMLItem* entry, int32_t block = 4096) {
    std::unique_ptr<ZuStream> stream(library.OpenEntry(entry));
    std::string out;
    std::vector<char> buffer(static_cast<size_t>(block));
    for (int32_t got; (got = stream->Read(buffer.data(), block)) > 0;) out.append(buffer.data(), static_cast<size_t>(got));
    return out;
}

// Every element with a "filestart", in document order.
std::vector<ZuXMLItem*> Entries(ZuXMLItem* root) {
    std::vector<ZuXMLItem*> found;
    // A std::function because the lambda has to call itself by name. An item is added before its
    // children are walked, which gives document order, and the root is tested too.
    std::function<void(ZuXMLItem*)> walk = [&](ZuXMLItem* item) {
        if (item->HasAttribute("filestart")) found.push_back(item);
        for (int32_t i = 0; i < item->GetChildCount(); ++i) walk(item->GetChild(i));
    };
    walk(root);
    return found;
}

// Keeps its own copy of the bytes, so a temporary such as the result of RawLibrary can be passed
// in. The data member stands before stream, so it is built first and destroyed last.
struct MemorySource {
    explicit MemorySource(const std::string& bytes) : data(bytes) {
        stream.AttachBuffer(data.data(), static_cast<int32_t>(data.size()));
    }
    std::string data;
    ZuMemoryStream stream;
};

// The compressed bytes are taken from out only after Finish and Close, when the block is complete.
std::string Deflated(const std::string& text) {
    ZuMemoryStream out;
    ZuZLibStream z(&out, true, 100);
    z.Write(text.data(), static_cast<int32_t>(text.size()));
    z.Finish();
    z.Close();
    return std::string(reinterpret_cast<const char*>(out.GetSharedBuffer().Data()), static_cast<size_t>(out.GetSize()));
}

std::string Load(const std::string& bytes) {
    MemorySource source(bytes);
    ZuLargeResourceLibrary library;
    library.Load(source.stream);
    return "loaded";
}

} // namespace

// Both builders at flags 0, 3 and 7: our reader gives every entry byte for byte, and each
// builder's library reads back through the other's reader.
TEST(ZuLargeResourceLibrary, EveryEntryOfBothBuildersReadsBackAtEachFlagSet) {
    TempDir dir;
    WriteSources(dir);
    const Sources sources;
    for (const char* flags : {"0", "3", "7"}) {
        for (bool python : {false, true}) {
            SCOPED_TRACE(std::string("flags ") + flags + (python ? " python" : " tool"));
            const std::string file = dir.Path(std::string("lib") + flags + (python ? "p" : "t") + ".dat");
            if (python) BuildWithPython(dir, std::string("--flags ") + flags, file);
            else BuildWithTool(dir, std::string("--flags ") + flags, file);

            ZuStdFileStream stream(FromUtf8(file), ZuStdFileStream::ModeRead);
            ZuLargeResourceLibrary library;
            library.Load(stream);
            EXPECT_EQ(ZuTest::Utf8(library.GetRequiredAttribute("name")), "Probe");
            // Flags 3 and 7 must both report compression, and only 7 reports bzip2.
            EXPECT_EQ(library.AreEntriesCompressed(), std::string(flags) != "0");
            EXPECT_EQ(library.IsBzip2(), std::string(flags) == "7");
            std::vector<ZuXMLItem*> entries = Entries(&library);
            // Stops here on a mismatch, because the loop below pairs every entry with a source
            // file.
            ASSERT_EQ(entries.size(), sources.names.size());
            // Out of document order, and in reads of odd sizes.
            for (size_t k = entries.size(); k-- > 0;) {
                const std::string name = ZuTest::Utf8(entries[k]->GetAttributeOrEmpty("source"));
                // The block size grows with the position: the licence (k = 0) is read one byte at
                // a time, a.bin in blocks of 978, and sub/b.bin (k = 3) in blocks of 2932. Results
                // must not depend on where a read ends.
                EXPECT_EQ(ReadEntry(library, entries[k], 1 + 977 * static_cast<int32_t>(k)), ReadBytes(dir.Path(name)))
                    << name;
            }
            const std::string out = file + ".out";
            if (python) ZuTest::RunCommand(std::string(ZU_PAYLOAD_TOOL) + " extract " + file + " " + out);
            else ZuTest::RunCommand(std::string(ZU_PYTHON) + " " + ZU_MAKE_LRL + " extract " + file + " " + out);
            for (const std::string& name : sources.names)
                ZuTest::RunCommand("cmp " + dir.Path(name) + " " + out + "/" + name);
        }
    }
}

TEST(ZuLargeResourceLibrary, ARawEntryEndsAtItsSize) {
    // The entry skips the two dots and takes five bytes, so "-and-more" lies behind its end and
    // must not be returned even though the buffer has room for it.
    const std::string index = "<install><file filestart=\"2\" filesize=\"5\"/></install>";
    MemorySource source(RawLibrary("..HELLO-and-more", index, Md5Bytes(index), index.size(), 0));
    ZuLargeResourceLibrary library;
    library.Load(source.stream);
    std::unique_ptr<ZuStream> entry(library.OpenEntry(library.GetChild(0)));
    EXPECT_EQ(entry->GetSize(), 5);
    char buffer[64];
    EXPECT_EQ(entry->Read(buffer, 64), 5);
    EXPECT_EQ(std::string(buffer, 5), "HELLO");
    EXPECT_EQ(entry->Read(buffer, 64), 0);
    // The second argument asks for a duplicate of the stream, which is refused here because the
    // library was loaded from memory and not from a file.
    EXPECT_EQ(ZuTest::MessageOf([&] { library.OpenEntry(library.GetChild(0), true); }),
              "Cannot duplicate nonfile stream.");
}

// The tail and the index: the length bound, the digest over the unpacked text.
TEST(ZuLargeResourceLibrary, TheIndexLengthBoundAndTheDigestHold) {
    TempDir dir;
    WriteSources(dir);
    struct Case {
        const char* options;
        const char* expect;
    } cases[] = {
        {"--flags 0 --index-length 2097152", "loaded"},
        {"--flags 0 --index-length 2097153", "Invalid large resource library format."},
        {"--flags 7 --digest-of-stored", "Resource library file is corrupt."},
        {"--flags 3 --digest-of-stored", "Resource library file is corrupt."},
    };
    // The bound is inclusive: 2097152 bytes (2 * 1024 * 1024) still load and one byte more is
    // refused.
    for (const Case& c : cases) {
        BuildWithPython(dir, c.options, dir.Path("case.dat"));
        const std::string bytes = ReadBytes(dir.Path("case.dat"));
        const std::string got = ZuTest::Raised([&] { Load(bytes); }).first;
        // An empty message means that nothing was raised. It is turned into "loaded" so that one
        // column of the table can hold both outcomes.
        EXPECT_EQ(got.empty() ? "loaded" : got, c.expect) << c.options;
    }
}

// Tails, offsets and sizes that point outside the library are refused before any seek.
TEST(ZuLargeResourceLibrary, ValuesOutsideTheLibraryAreRefused) {
    const std::string data = "0123456789";
    // Digest and length are correct for whatever entry is given, so a refusal can only come from
    // the entry's own attributes.
    auto library = [&](const std::string& entry, uint32_t flags = 0) {
        const std::string index = "<install>" + entry + "</install>";
        return RawLibrary(data, index, Md5Bytes(index), index.size(), flags);
    };
    // The data is 10 bytes long. Start 4 with size 6 ends exactly at 10 and is accepted; size 7
    // ends at 11 and is refused, as is start 11 even with size 0. Start 1 with the largest signed
    // 64-bit size would overflow if the two were simply added. The index length 0x100000000 + 4
    // has 4 in its low 32 bits, the true length of "<a/>", so it catches a length cut to 32 bits.
    // "short" has fewer bytes than the 28-byte tail.
    struct Case {
        std::string bytes;
        std::string expect;
    } cases[] = {
        {"short", "Could not read required data from stream."},
        {RawLibrary("", "", Md5Bytes(""), 1, 0), "Invalid large resource library format."},
        {RawLibrary(data, "<a/>", Md5Bytes("<a/>"), 0x100000000ull + 4, 0), "Invalid large resource library format."},
        {RawLibrary(data, "<a/>", Md5Bytes("<a/>"), UINT64_MAX, 0), "Invalid large resource library format."},
        {library("<f filestart=\"-1\" filesize=\"2\"/>"), "Invalid large resource library format."},
        {library("<f filestart=\"0\" filesize=\"-3\"/>"), "Invalid large resource library format."},
        {library("<f filestart=\"11\" filesize=\"0\"/>"), "Invalid large resource library format."},
        {library("<f filestart=\"4\" filesize=\"7\"/>"), "Invalid large resource library format."},
        {library("<f filestart=\"1\" filesize=\"9223372036854775807\"/>"), "Invalid large resource library format."},
        {library("<f filestart=\"99999999999999999999999\" filesize=\"1\"/>"), "Invalid large resource library format."},
        {library("<f filestart=\"0\"/>"), "Could not find required attribute (filesize)."},
        {library("<f filestart=\"0\" filesize=\"4\" md5=\"00000000000000000000000000000000\"/>"),
         "Resource library file is corrupt."},
        {library("<f filestart=\"4\" filesize=\"6\"/>"), ""},
    };
    for (const Case& c : cases) {
        // Load and the first read share one body, so the table need not say at which of the two
        // steps a case is refused.
        const std::string got = ZuTest::Raised([&] {
                                    MemorySource source(c.bytes);
                                    ZuLargeResourceLibrary lib;
                                    lib.Load(source.stream);
                                    ReadEntry(lib, lib.GetChild(0));
                                }).first;
        // The label leaves out the ten data bytes and shows up to 60 of what follows; "short" is
        // shorter than that and is printed whole.
        EXPECT_EQ(got, c.expect) << c.bytes.substr(data.size() < c.bytes.size() ? data.size() : 0, 60);
    }
}

// An entry whose bytes changed, or whose block ends before its size, is never taken for whole.
TEST(ZuLargeResourceLibrary, AChangedOrShortEntryIsCorrupt) {
    TempDir dir;
    WriteSources(dir);
    BuildWithTool(dir, "--flags 0", dir.Path("raw.dat"));
    std::string bytes = ReadBytes(dir.Path("raw.dat"));
    const std::string a = ReadBytes(dir.Path("a.bin"));
    // Flags 0 store the bytes as they are, so a sample of a.bin can be found in the library.
    // sub/b.bin begins with the same 64 bytes, so the first match belongs to a.bin only as long as
    // a.bin is stored ahead of it.
    const size_t at = bytes.find(a.substr(1000, 64));
    ASSERT_NE(at, std::string::npos);
    // Flipping one bit leaves the size and the index untouched, so the load succeeds and only a
    // check of the entry's content can notice.
    bytes[at + 10] ^= 0x01;
    {
        MemorySource source(bytes);
        ZuLargeResourceLibrary library;
        library.Load(source.stream);
        ZuXMLItem* entry = Entries(&library)[1];
        EXPECT_EQ(ZuTest::MessageOf([&] { ReadEntry(library, entry); }), "Resource library file is corrupt.");
    }
    // A compressed block that yields fewer bytes than "filesize".
    const std::string index = "<install><file filestart=\"0\" filesize=\"12\"/></install>";
    // "hello world" unpacks to 11 bytes while the index promises 12.
    MemorySource source(RawLibrary(Deflated("hello world"), index, Md5Bytes(index), index.size(), 1));
    ZuLargeResourceLibrary library;
    library.Load(source.stream);
    EXPECT_EQ(ZuTest::MessageOf([&] { ReadEntry(library, library.GetChild(0)); }), "Resource library file is corrupt.");
}

TEST(ZuSfx, FindsThePayloadBehindTheProgramOnly) {
    TempDir dir;
    WriteSources(dir);
    const std::string program = ReadBytes("/bin/true");
    BuildWithTool(dir, "--flags 7 --program /bin/true", dir.Path("setup.exe"));
    ZuSfx sfx(FromUtf8(dir.Path("setup.exe")));
    ASSERT_TRUE(sfx.IsOpen());
    // The payload starts right behind the program image, so its offset equals the program's size.
    EXPECT_EQ(sfx.start, static_cast<int64_t>(program.size()));
    ZuLargeResourceLibrary library;
    // The library takes the ZuSfx as its stream, and its entry offsets count from the payload and
    // not from the start of the file.
    library.Load(sfx);
    EXPECT_EQ(ReadEntry(library, Entries(&library)[1]), ReadBytes(dir.Path("a.bin")));

    // The program image alone, as `head -c P` gives it; it cannot be sought.
    std::unique_ptr<ZuStream> image(sfx.OpenWithoutPayload());
    ZuMemoryStream copy;
    image->CopyToStream(copy);
    const std::string head = ZuTest::RunCommand("head -c " + std::to_string(program.size()) + " " + dir.Path("setup.exe"));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(copy.GetSharedBuffer().Data()), static_cast<size_t>(copy.GetSize())),
              head);
    EXPECT_EQ(ZuTest::MessageOf([&] { image->Seek(0, ZuStream::FromStart); }),
              "Seeking operation is forbidden for the size-stream.");

    // Files without the magic have no payload; one whose size points before the file is refused.
    for (const std::string& plain : {std::string(), std::string("ZSFXZSFX"), program}) {
        WriteBytes(dir.Path("plain"), plain);
        EXPECT_FALSE(ZuSfx(FromUtf8(dir.Path("plain"))).IsOpen()) << plain.size();
        // The ZuSfx is a temporary that is gone after this statement, so the stream it returned
        // must work without it.
        std::unique_ptr<ZuStream> whole(ZuSfx(FromUtf8(dir.Path("plain"))).OpenWithoutPayload());
        EXPECT_EQ(whole->GetSize(), static_cast<int64_t>(plain.size()));
    }
    // The size is 0x29 = 41, lowest byte first, but only 40 bytes stand before the magic, so the
    // payload would start at -1. The explicit length 8 keeps the zero bytes in the string.
    WriteBytes(dir.Path("lying"), std::string(40, 'p') + "ZSFXZSFX" + std::string("\x29\0\0\0\0\0\0\0", 8));
    EXPECT_EQ(ZuTest::MessageOf([&] { ZuSfx sfxLying(FromUtf8(dir.Path("lying"))); }),
              "Invalid large resource library format.");
}
