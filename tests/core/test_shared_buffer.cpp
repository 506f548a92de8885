#include "core/ZuSharedBuffer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

TEST(SharedBuffer, CopiesShareAndReleaseFrees) {
    ZuSharedBuffer a = ZuSharedBuffer::Allocate(16);
    EXPECT_EQ(a.Size(), 16);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(a.Data()[i], 0);
    std::memcpy(a.Data(), "0123456789abcdef", 16);
    {
        ZuSharedBuffer b(a);
        ZuSharedBuffer c;
        c = b;
        EXPECT_EQ(a.References(), 3);
        EXPECT_EQ(c.Data(), a.Data());
    }
    EXPECT_EQ(a.References(), 1);

    // Assigning a handle to itself keeps the block alive.
    ZuSharedBuffer& self = a;
    a = self;
    EXPECT_EQ(a.References(), 1);
    EXPECT_EQ(std::memcmp(a.Data(), "0123456789abcdef", 16), 0);

    a.Release();
    EXPECT_TRUE(a.IsNull());
    EXPECT_EQ(a.Size(), 0);
    a.Release(); // a null handle: nothing

    ZuSharedBuffer empty;
    EXPECT_FALSE(empty.IsNull());
    EXPECT_EQ(empty.Size(), 0);
    EXPECT_EQ(empty.Data(), nullptr);
}

TEST(SharedBuffer, ExternalDataIsNeverFreed) {
    // Heap memory of our own: a wrong free would be a double free below (ASan reports it),
    // and stack memory would be an invalid free.
    auto* heap = static_cast<uint8_t*>(std::malloc(8));
    std::memcpy(heap, "external", 8);
    uint8_t stack[4] = {1, 2, 3, 4};
    {
        ZuSharedBuffer h = ZuSharedBuffer::External(heap, 8);
        ZuSharedBuffer s = ZuSharedBuffer::External(stack, 4);
        EXPECT_TRUE(h.IsExternal());
        ZuSharedBuffer copy = h;
        EXPECT_EQ(copy.Data(), heap);
        h.Release();
        s = copy; // the stack block's last handle goes here
    }
    EXPECT_EQ(std::memcmp(heap, "external", 8), 0);
    EXPECT_EQ(stack[3], 4);

    // Resizing an external buffer gives a private copy and leaves the outside memory alone.
    ZuSharedBuffer r = ZuSharedBuffer::External(heap, 8);
    r.Resize(4);
    EXPECT_FALSE(r.IsExternal());
    EXPECT_NE(r.Data(), heap);
    EXPECT_EQ(std::memcmp(r.Data(), "exte", 4), 0);
    r.Release();
    std::free(heap);
}

TEST(SharedBuffer, ResizeKeepsBytesAndUnshares) {
    ZuSharedBuffer a = ZuSharedBuffer::Allocate(4);
    std::memcpy(a.Data(), "abcd", 4);
    ZuSharedBuffer b = a;
    b.Resize(6);
    EXPECT_EQ(a.References(), 1);
    EXPECT_EQ(b.References(), 1);
    EXPECT_EQ(std::memcmp(b.Data(), "abcd\0\0", 6), 0);
    EXPECT_EQ(std::memcmp(a.Data(), "abcd", 4), 0);
    EXPECT_EQ(a.Size(), 4);
}

TEST(SharedBuffer, HandlesCopiedAndReleasedOnManyThreads) {
    ZuSharedBuffer shared = ZuSharedBuffer::Allocate(64);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&shared] {
            for (int i = 0; i < 20000; ++i) {
                ZuSharedBuffer copy(shared);
                ZuSharedBuffer other;
                other = copy;
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(shared.References(), 1);
}
