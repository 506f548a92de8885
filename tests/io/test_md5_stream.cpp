/*
 * Checks the MD5 stream against published digests and the md5sum tool. Data is written in one or
 * more calls, Finish closes the calculation, and the digest is then read as text or raw bytes;
 * Init starts a new one on the same object. Hex runs that sequence for whole or byte-by-byte
 * input, and Upper adapts lower-case references to the stream's upper-case text. The last test
 * covers the static one-call form.
 */
#include "IoTestSupport.h"

#include "io/ZuMD5Stream.h"
#include "io/ZuMemoryStream.h"

#include <cctype>
#include <cstring>

using namespace ZuIoTest;

namespace {
std::string Hex(const Bytes& data, bool byteByByte = false) {
    ZuMD5Stream md5;
    // Single-byte writes make the stream gather its 64-byte blocks across calls. Empty input
    // writes nothing in either mode.
    if (byteByByte)
        for (uint8_t b : data) md5.Write(&b, 1);
    else if (!data.empty())
        md5.Write(data.data(), static_cast<int32_t>(data.size()));
    md5.Finish();
    return Utf8(md5.GetDigestHex());
}
std::string Upper(std::string s) {
    // toupper is undefined for negative values other than EOF, hence the cast.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}
} // namespace

TEST(MD5Stream, RFC1321TestSuite) {
    const std::pair<const char*, const char*> suite[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (auto [message, digest] : suite) {
        EXPECT_EQ(Hex(BytesOf(message)), Upper(digest)) << message;
        EXPECT_EQ(Hex(BytesOf(message), true), Upper(digest)) << message;
    }
}

TEST(MD5Stream, PaddingLengthsAndRandomDataAgainstMd5sum) {
    TempDir dir;
    // Padding takes at least one byte plus eight for the length: 55 + 9 = 64 just fills a block,
    // while 56 needs a second. The same edge returns at 119 and 120.
    std::vector<size_t> lengths = {55, 56, 57, 63, 64, 65, 119, 120, 127, 128, 1000, 65536 + 13, 1 << 20};
    for (size_t n : lengths) {
        Bytes data = RandomBytes(n, static_cast<uint32_t>(n));
        std::string path = dir.Path("f" + std::to_string(n));
        WriteFile(path, data);
        std::string expected = Text(RunCommand("md5sum '" + path + "' | cut -c1-32 | tr -d '\\n'"));
        EXPECT_EQ(Hex(data), Upper(expected)) << n;
        // Keeps the two largest inputs from being written one byte at a time.
        if (n < 5000) {
            EXPECT_EQ(Hex(data, true), Upper(expected)) << n;
        }
    }
}

TEST(MD5Stream, DigestBytesInitAndUnprovidedOperations) {
    ZuMD5Stream md5;
    EXPECT_EQ(md5.GetDigestSize(), 16);
    // The digest expected below is that of the three letters alone, so no length or terminator may
    // be hashed.
    md5.WriteString("abc");
    md5.Finish();
    ZuMemoryStream digest;
    md5.WriteDigest(digest);
    EXPECT_EQ(digest.GetSize(), 16);
    digest.Seek(0, 0);
    uint8_t first[2];
    digest.Read(first, 2);
    // The raw digest starts with the bytes that the text form shows as 9001.
    EXPECT_EQ(first[0], 0x90);
    EXPECT_EQ(first[1], 0x01);
    EXPECT_EQ(md5.GetDigestHex().Length(), 32);
    EXPECT_EQ(md5.GetDigestHex(), md5.GetDigestHex()); // read as often as wanted
    // Nothing of "abc" may remain: the next digest is that of "a" and a newline alone.
    md5.Init();
    md5.WriteLine("a");
    md5.Finish();
    EXPECT_EQ(Utf8(md5.GetDigestHex()), Upper("60b725f10c9c85c70d97880dfe8191b3")); // md5 of "a\n"
    uint8_t b;
    // The stream takes data in but cannot be read, moved or asked for its position; each attempt
    // raises code 1 and leaves it open.
    EXPECT_EQ(Raised([&] { md5.Read(&b, 1); }).second, 1);
    EXPECT_EQ(Raised([&] { md5.Seek(1, 1); }).second, 1);
    EXPECT_EQ(Raised([&] { md5.GetPosition(); }).second, 1);
    EXPECT_TRUE(md5.IsOpen());
}

TEST(ZuMD5StreamHexDigestOf, GivesTheRfcDigestsInUpperCase) {
    struct Case {
        const char* text;
        const char* digest;
    } cases[] = {{"", "D41D8CD98F00B204E9800998ECF8427E"},
                 {"abc", "900150983CD24FB0D6963F7D28E17F72"},
                 {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
                  "57EDF4A22BE3C955AC49DA2E2107B67A"}};
    for (const Case& c : cases)
        EXPECT_EQ(ZuTest::Utf8(ZuMD5Stream::HexDigestOf(c.text, static_cast<int32_t>(std::strlen(c.text)))), c.digest)
            << c.text;
}
