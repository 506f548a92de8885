/*
 * Checks a clipboard that belongs to the whole process, stores bytes under format numbers and can
 * hand its calls to an installed backend. Its content outlasts a single test, so each test puts
 * its own data before it reads. SetData replaces everything present, AddData only its own format.
 * Reading a format that is not there raises an exception, whose message the tests compare.
 */
#include "core/system/ZuClipboard.h"

#include "SystemTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using ZuSystemTest::MessageOf;
using ZuSystemTest::Utf8;
using ZuSystemTest::Z;

namespace {

// Copies exactly the bytes of the string, zeros included, and adds no terminator. An empty string
// skips the copy and gives a buffer of size 0.
ZuSharedBuffer Bytes(const std::string& s) {
    ZuSharedBuffer b = ZuSharedBuffer::Allocate(static_cast<int32_t>(s.size()));
    if (!s.empty()) std::memcpy(b.Data(), s.data(), s.size());
    return b;
}

// Lets the exception for a missing format through, so callers expecting one wrap it in MessageOf.
// Passing the size keeps zero bytes in the result.
std::string Read(uint32_t format) {
    ZuSharedBuffer b;
    ZuClipboard::GetData(format, b);
    return std::string(reinterpret_cast<const char*>(b.Data()), static_cast<size_t>(b.Size()));
}

} // namespace

TEST(Clipboard, TextRoundTrip) {
    // The second text has UTF-8 sequences of two, three and four bytes; the last needs two 16-bit
    // units. Its literal is split because the letter e would otherwise be read as another hex
    // digit.
    for (const char* text : {"plain", "Gr\xc3\xbc\xc3\x9f" "e \xe6\x97\xa5\xf0\x9f\x8e\xb5", "line\nbreak"}) {
        ZuClipboard::SetText(Z(text));
        EXPECT_EQ(Utf8(ZuClipboard::GetText()), text);
    }
    // The empty text still puts its terminator.
    ZuClipboard::SetText(ZuString());
    // The two zero bytes are one 16-bit terminator.
    EXPECT_EQ(Read(ZuClipboard::FormatUnicodeText), std::string(2, '\0'));
    EXPECT_EQ(Utf8(ZuClipboard::GetText()), "");
}

TEST(Clipboard, EightBitTextIsTheFallback) {
    // The length 15 covers ten characters, the zero and "tail", so the bytes after the zero really
    // reach the clipboard and GetText has to stop before them. SetData also removes any Unicode
    // text, which would be preferred.
    ZuClipboard::SetData(ZuClipboard::FormatText, Bytes(std::string("only 8-bit\0tail", 15)));
    EXPECT_EQ(Utf8(ZuClipboard::GetText()), "only 8-bit");
    ZuClipboard::SetData(ZuClipboard::RegisterFormat("Zu Test Bytes"), Bytes("x"));
    EXPECT_EQ(MessageOf([] { ZuClipboard::GetText(); }), "No data present in clipboard.");
}

TEST(Clipboard, RegisteredFormatsKeepTheirNumbersAndBytes) {
    uint32_t a = ZuClipboard::RegisterFormat("Zu Preset");
    uint32_t b = ZuClipboard::RegisterFormat("Zu Envelope");
    EXPECT_GE(a, 0xC000u);
    EXPECT_NE(a, b);
    // Names are matched without regard to case, so this finds the first number again.
    EXPECT_EQ(ZuClipboard::RegisterFormat("zu preset"), a);
    // The length has to be given because the first byte is zero: 4 bytes and the 8 of " payload"
    // make 12.
    std::string binary("\x00\x01\xff\xfe payload", 12);
    ZuClipboard::SetData(a, Bytes(binary));
    EXPECT_EQ(Read(a), binary);
    EXPECT_EQ(MessageOf([&] { Read(b); }), "No data present in clipboard.");
    // An empty buffer changes nothing.
    ZuClipboard::SetData(b, ZuSharedBuffer());
    ZuClipboard::SetData(b, ZuSharedBuffer::Allocate(0));
    EXPECT_EQ(Read(a), binary);
}

TEST(Clipboard, CallersKeepTheirOwnBytes) {
    uint32_t f = ZuClipboard::RegisterFormat("Zu Shared");
    ZuSharedBuffer mine = Bytes("abc");
    ZuClipboard::SetData(f, mine);
    mine.Data()[0] = 'X'; // after the call: the clipboard holds its own copy
    EXPECT_EQ(Read(f), "abc");

    // Reading into a shared buffer makes it private; its other holder keeps the old bytes.
    ZuSharedBuffer target = Bytes("old bytes");
    ZuSharedBuffer other = target;
    ZuClipboard::GetData(f, target);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(other.Data()), 9), "old bytes");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(target.Data()), 3), "abc");
    // The size follows the data read and shrinks from 9 to 3.
    EXPECT_EQ(target.Size(), 3);
}

TEST(Clipboard, AnInstalledBackendServesEveryCallUntilItIsTakenOut) {
    // Holds one format at a time. A false result from GetData means the format is absent, which
    // the clipboard turns into its exception.
    struct Board : ZuClipboardBackend {
        void SetData(uint32_t format, const ZuSharedBuffer& bytes) override {
            held = format;
            data = std::string(reinterpret_cast<const char*>(bytes.Data()), static_cast<size_t>(bytes.Size()));
        }
        bool GetData(uint32_t format, ZuSharedBuffer& bytes) override {
            if (format != held) return false;
            bytes = Bytes(data);
            return true;
        }
        uint32_t held = 0;
        std::string data;
    } board;
    ZuClipboard::SetText(Z("in the process"));
    EXPECT_EQ(ZuClipboard::SetBackend(&board), nullptr);
    uint32_t f = ZuClipboard::RegisterFormat("Zu Backend");
    EXPECT_EQ(Utf8(ZuClipboard::FormatName(f)), "Zu Backend");
    EXPECT_EQ(Utf8(ZuClipboard::FormatName(12345)), "");
    ZuClipboard::SetData(f, Bytes("desk"));
    EXPECT_EQ(board.held, f);
    EXPECT_EQ(Read(f), "desk");
    // The backend holds only the registered format, and the text stored earlier in the process is
    // not used in its place.
    EXPECT_EQ(MessageOf([] { ZuClipboard::GetText(); }), "No data present in clipboard.");
    // The backend has to be taken out before the local object goes out of scope, since the
    // clipboard keeps pointing to it.
    EXPECT_EQ(ZuClipboard::SetBackend(nullptr), &board);
    // The process's own content is where it was.
    EXPECT_EQ(Utf8(ZuClipboard::GetText()), "in the process");
}

TEST(Clipboard, AddedDataKeepsTheOtherFormatsAndReplacesItsOwn) {
    const uint32_t a = ZuClipboard::RegisterFormat("Zu Added A");
    const uint32_t b = ZuClipboard::RegisterFormat("Zu Added B");
    ZuClipboard::SetText(Z("text"));
    ZuClipboard::AddData(a, Bytes("first"));
    ZuClipboard::AddData(a, Bytes("second"));
    ZuClipboard::AddData(b, Bytes("other"));
    EXPECT_EQ(Utf8(ZuClipboard::GetText()), "text");
    EXPECT_EQ(Read(a), "second");
    EXPECT_EQ(Read(b), "other");
    // Set still makes its bytes the only content.
    ZuClipboard::SetData(a, Bytes("alone"));
    EXPECT_EQ(Read(a), "alone");
    EXPECT_EQ(MessageOf([&] { Read(b); }), "No data present in clipboard.");
}
