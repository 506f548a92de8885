/*
 * Checks a fixed-size table that maps 32-bit tags to objects it may or may not own, and the
 * single-object holders that follow the same ownership rule. Objects that count their living
 * instances show each deletion: the count falls only when an owned object is cleared, replaced or
 * refused. Each test sets the shared counter to zero first, so no test depends on what another
 * left behind.
 */
#include "core/ZuAttachments.h"
#include "core/ZuException.h"

#include <gtest/gtest.h>

namespace {

struct Counted : ZuObject {
    static inline int live = 0;
    Counted() { ++live; }
    ~Counted() override { --live; }
};

// Packs four characters with the first in the highest byte. The parameter has five elements
// because a string literal carries its terminator.
constexpr uint32_t Tag(const char (&s)[5]) {
    return (static_cast<uint32_t>(s[0]) << 24) | (static_cast<uint32_t>(s[1]) << 16) |
           (static_cast<uint32_t>(s[2]) << 8) | static_cast<uint32_t>(s[3]);
}

} // namespace

TEST(Attachments, CollidingTagsAreBothFoundAndClearDeletesOwnedOnly) {
    Counted::live = 0;
    // Tags whose bytes xor to the same value share a home slot.
    const uint32_t a = Tag("W3CD"), b = Tag("W3DC"), c = Tag("CDW3");
    ASSERT_EQ(ZuAttachments<8>::HomeSlot(a), ZuAttachments<8>::HomeSlot(b));
    ASSERT_EQ(ZuAttachments<8>::HomeSlot(a), ZuAttachments<8>::HomeSlot(c));
    Counted notOwned;
    {
        ZuAttachments<8> table;
        auto* owned1 = new Counted;
        auto* owned2 = new Counted;
        table.Set(a, ZuOwnedObject::Owned, owned1);
        table.Set(b, ZuOwnedObject::NotOwned, &notOwned);
        table.Set(c, ZuOwnedObject::Owned, owned2);
        EXPECT_EQ(table.Find(a), owned1);
        EXPECT_EQ(table.Find(b), &notOwned);
        EXPECT_EQ(table.Find(c), owned2);
        EXPECT_EQ(table.Find(Tag("W3WD")), nullptr);
        // Two owned objects plus the local one.
        EXPECT_EQ(Counted::live, 3);

        table.Clear();
        // Clear deleted both owned objects and left the local one, which must outlive the table.
        EXPECT_EQ(Counted::live, 1);
        EXPECT_EQ(table.Find(a), nullptr);
        EXPECT_EQ(table.Find(b), nullptr);

        // Probing wraps from the last slot to slot 0.
        uint32_t first = 0x07, second = 0x0106; // 6 ^ 1 = 7: the same home slot
        ASSERT_EQ(ZuAttachments<8>::HomeSlot(first), 7);
        ASSERT_EQ(ZuAttachments<8>::HomeSlot(second), 7);
        auto* wrapped = new Counted;
        table.Set(first, ZuOwnedObject::Owned, new Counted);
        table.Set(second, ZuOwnedObject::Owned, wrapped);
        // The first tag took slot 7, so the colliding one moves on to slot 0.
        EXPECT_EQ(table.SlotTag(0), second);
        EXPECT_EQ(table.Find(second), wrapped);
        EXPECT_EQ(Counted::live, 3);
    } // the destructor clears
    EXPECT_EQ(Counted::live, 1);
}

// Fills the table to its last slot and then asks for one more. Tag 100 lies beyond both tested
// sizes, so it cannot replace an existing entry.
template <int32_t N>
void FullTableThrowsWithoutLeaking() {
    SCOPED_TRACE(N);
    Counted::live = 0;
    ZuAttachments<N> table;
    for (uint32_t t = 0; t < N; ++t) table.Set(t, ZuOwnedObject::Owned, new Counted);
    EXPECT_EQ(Counted::live, N);
    // One past the slots (the 65th image of a markup document) is refused.
    EXPECT_THROW(table.Set(100, ZuOwnedObject::Owned, new Counted), ZuException);
    // The extra object was created before Set ran, so a count still at N shows that the refusing
    // Set deleted it.
    EXPECT_EQ(Counted::live, N);
    for (uint32_t t = 0; t < N; ++t) EXPECT_NE(table.Find(t), nullptr);
    EXPECT_EQ(table.Find(100), nullptr);
    EXPECT_THROW(table.Set(ZuAttachments<N>::FreeTag, ZuOwnedObject::NotOwned, nullptr), ZuException);
    EXPECT_EQ(table.Find(ZuAttachments<N>::FreeTag), nullptr);
    table.Clear();
    EXPECT_EQ(Counted::live, 0);
}

TEST(Attachments, FullTableThrowsWithoutLeaking) {
    FullTableThrowsWithoutLeaking<8>();
    FullTableThrowsWithoutLeaking<64>();
}

TEST(OwnedObject, ResetDeletesOnlyOwned) {
    Counted::live = 0;
    Counted outside;
    ZuOwnedObject slot(ZuOwnedObject::Owned, new Counted);
    EXPECT_EQ(Counted::live, 2);
    // Replacing the content deletes the owned object, and only the local one stays alive.
    slot.Set(ZuOwnedObject::NotOwned, &outside);
    EXPECT_EQ(Counted::live, 1);
    slot.Reset();
    EXPECT_EQ(slot.Get(), nullptr);
    EXPECT_EQ(slot.GetMode(), 0);
    // Resetting a slot that does not own its object only forgets the pointer. A deletion here
    // would bring the count to 0 and destroy a stack object.
    EXPECT_EQ(Counted::live, 1);

    ZuOwnedPointer<Counted> pointer(new Counted, true);
    EXPECT_EQ(Counted::live, 2);
    pointer.Set(&outside, false);
    EXPECT_EQ(Counted::live, 1);
    pointer.Release();
    EXPECT_EQ(pointer.Get(), nullptr);
    EXPECT_EQ(Counted::live, 1);
}
