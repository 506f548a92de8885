/*
 * Exercises the slot block that carries call arguments: setting, reading back, replacing and
 * releasing values, and an interface with no function behind it. Owned objects write their id to a
 * log when destroyed, so the log shows both that a delete happened and in which order.
 */
#include "plugin/ZuVariant.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Noted : ZuObject {
    Noted(std::vector<int>& log, int id) : log(log), id(id) {}
    ~Noted() override { log.push_back(id); }
    // Held by reference, so the log has to be declared before the block that owns the object and
    // outlive it.
    std::vector<int>& log;
    int id;
};

TEST(ArgumentBlock, StartsEmptyAndReleasesOwnedSlotsFromTheLast) {
    std::vector<int> log;
    {
        ZuVariant block;
        for (int32_t s = 0; s < ZuVariant::SlotCount; ++s) {
            EXPECT_EQ(block.GetMode(s), ZuVariant::Empty);
            EXPECT_EQ(block.Get(s), 0);
        }
        block.SetOwned(0, new Noted(log, 0));
        block.SetOwned(1, new Noted(log, 1));
        block.Set(2, 42); // plain values are never deleted
        block.SetOwned(3, new Noted(log, 3));
        EXPECT_EQ(block.GetMode(2), ZuVariant::Plain);
        EXPECT_EQ(block.Get(2), 42);
    }
    // The inner scope has ended, so the block's destructor has already released its slots.
    EXPECT_EQ(log, (std::vector<int>{3, 1, 0}));
}

TEST(ArgumentBlock, CarriesFullWidthPointers) {
    // An address above 4 GiB must pass unchanged.
    auto big = reinterpret_cast<void*>(static_cast<uintptr_t>(0x7F12345678ABull));
    ZuVariant block;
    block.SetPointer(1, big);
    EXPECT_EQ(block.GetPointer<void>(1), big);
}

TEST(ArgumentBlock, ReplacingAnOwnedSlotDeletesTheOldObject) {
    std::vector<int> log;
    ZuVariant block;
    block.SetOwned(0, new Noted(log, 7));
    block.Set(0, 5);
    EXPECT_EQ(log, std::vector<int>{7});
    block.Release();
    EXPECT_EQ(block.GetMode(0), ZuVariant::Empty);
}

TEST(ArgumentBlock, InterfaceWithoutFunctionAnswersMinusOne) {
    ZuPluginInterface none;
    ZuVariant block;
    EXPECT_EQ(none.Call(2, &block), -1);
    EXPECT_EQ(none.Query(), nullptr);
}

} // namespace
