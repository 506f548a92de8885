/*
 * Checks the conversion between platform names and ZuString, the composing of error texts, and the
 * replaceable table of memory functions. The memory test swaps a table shared by the whole process
 * and puts the own one back before it ends.
 */
#include "core/system/ZuMemory.h"
#include "core/system/ZuSystem.h"

#include "SystemTestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <string>

using ZuSystemTest::MessageOf;
using ZuSystemTest::Utf8;

TEST(SystemTexts, PlatformNamesRoundTripByteForByte) {
    // The last name is given with its length of 18, since a C string would end at its first zero
    // byte.
    const std::string names[] = {
        "plain", "caf\xc3\xa9", "\xf0\x9f\x8e\xb5 note", "\xff\xfe", "cut \xe6\x97", "\xc0\xaf overlong",
        "\xed\xa0\x80 surrogate", "\xef\xbb\xbf" "bom", "\xf4\x90\x80\x80 beyond",
        // The characters that stand for raw bytes, written out as real UTF-8.
        "\xf4\x8f\xb9\xbf raw 7f", "\xf4\x8f\xb8\x81", "\xf4\x8f\xbb\xbf", "\xf4\x8f\xb8\x80",
        std::string("\x8f\xb9\xf2\xf2\xd8\xff\x00\x00\xf4\x8f\xb9\xbf\xf4\xf4\xbf\xff\xf2\x00", 18),
    };
    for (const std::string& n : names) EXPECT_EQ(ZuSystem::ToPlatform(ZuSystem::FromPlatform(n)), n);
    // Valid UTF-8 gives the characters themselves.
    ZuString cafe = ZuSystem::FromPlatform(std::string("caf\xc3\xa9"));
    // Five bytes become four characters, because c3 a9 is the single character U+00E9.
    ASSERT_EQ(cafe.Length(), 4);
    EXPECT_EQ(cafe.At(3), 0xE9);
}

TEST(SystemTexts, ErrorMessagesEndWithTheSystemDescription) {
    EXPECT_EQ(Utf8(ZuSystem::ComposeError(ENOENT, "Could not delete file \"{0}\".", "x")),
              "Could not delete file \"x\". No such file or directory");
    // Error code 0 adds no description, and the space at the end of the text is dropped.
    EXPECT_EQ(Utf8(ZuSystem::ComposeError(0, "No data present in clipboard. ")), "No data present in clipboard.");
    // Earlier calls may have left a value in errno, and the fallback text is expected for 0.
    errno = 0;
    EXPECT_EQ(Utf8(ZuSystem::GetLastErrorText()), "No error description available.");
}

namespace {
int gAllocations = 0;
void* CountingAllocate(size_t size) {
    ++gAllocations;
    return std::malloc(size);
}
} // namespace

TEST(SystemTexts, MemoryServices) {
    void* block = ZuMemory::Allocate(16);
    block = ZuMemory::Reallocate(block, 64);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(ZuMemory::Reallocate(block, 0), nullptr);
    EXPECT_EQ(MessageOf([] { ZuMemory::Release(nullptr); }), "NULL cannot be released.");

    // An adopted table serves the allocations of Reallocate.
    ZuMemory::ServiceTable table = ZuMemory::OwnServices();
    // Only this entry of the copied table is replaced, so the count of 1 below shows that
    // Reallocate with a null block goes through allocate.
    table.allocate = CountingAllocate;
    ZuMemory::AdoptServices(&table);
    void* fresh = ZuMemory::Reallocate(nullptr, 8);
    ZuMemory::AdoptServices(nullptr);
    EXPECT_EQ(gAllocations, 1);
    ZuMemory::Release(fresh);
    // Adopting null brought the own table back; comparing addresses shows that it is the table
    // itself, not one with equal entries.
    EXPECT_EQ(&ZuMemory::Services(), &ZuMemory::OwnServices());
}
