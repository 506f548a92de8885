/*
 * Checks the table that turns an identifier into its index in a fixed array of names, ignoring
 * case. A lookup hashes the leading characters, starts at that home slot of Map and follows Next
 * until a whole text matches. The first test fixes the exact layout for seven names; the others
 * cover near misses, gaps, long common prefixes and first lookups made by several threads at once.
 */
#include "core/ZuIdentifierTable.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {
const char* const Priorities[] = {"Idle", "Lowest", "Low", "Normal", "High", "Highest", "Critical"};
const char* const Bands[] = {"Peak", "LowShelf", "HighShelf", "LowPass", "HighPass", "LowPass6", "HighPass6", "BandPass", "Notch"};
} // namespace

TEST(IdentifierTable, ThreadPrioritiesBuildAsWorkedOut) {
    ZuIdentifierTable<7> table(Priorities);
    EXPECT_EQ(table.HashLength(), 1);
    const int32_t* map = table.Map();
    const int32_t* next = table.Next();
    // Map holds the name index stored in a slot, Next the slot to visit afterwards, and the table
    // size 7 ends a chain. "Highest" starts at home slot 3, finds High (4) there, goes on to slot
    // 1 and finds index 5.
    EXPECT_EQ(std::vector<int32_t>(map, map + 7), (std::vector<int32_t>{2, 5, 1, 4, 6, 3, 0}));
    EXPECT_EQ(std::vector<int32_t>(next, next + 7), (std::vector<int32_t>{7, 7, 0, 1, 7, 7, 7}));

    // Home slots with one hashed character.
    int32_t homes[] = {6, 2, 2, 5, 3, 3, 4};
    for (int32_t k = 0; k < 7; ++k) EXPECT_EQ(table.Hash(ZuString(Priorities[k])) % 7, static_cast<uint32_t>(homes[k]));

    // "low" visits slot 2 (Lowest), then slot 0 (Low).
    EXPECT_EQ(table.Find("low"), 2);
    EXPECT_EQ(table.Find("LOWEST"), 1);
    EXPECT_EQ(table.Find("critical"), 6);
}

TEST(IdentifierTable, WholeTextsCompareAndEmptyIsNotLookedUp) {
    ZuIdentifierTable<9> table(Bands);
    for (const char* text : {"PEAK", "peak", "Peak"}) EXPECT_EQ(table.Find(text), 0) << text;
    for (int32_t k = 0; k < 9; ++k) EXPECT_EQ(table.Find(ZuString(Bands[k]).ToUpper()), k);
    // A stored name with a character added or missing shares its hashed start with that name, so
    // only the comparison of the whole text rejects it.
    for (const char* text : {"Peakx", "Pea", "", " Peak", "LowPass7", "Notc"}) EXPECT_EQ(table.Find(text), -1) << text;
}

TEST(IdentifierTable, NameOutsideTheTableIsEmpty) {
    // A null entry keeps its index: its name reads as empty, and "third" is still found at 2.
    const char* const withGap[] = {"first", nullptr, "third"};
    ZuIdentifierTable<3> table(withGap);
    EXPECT_TRUE(table.Name(0) == ZuString("first"));
    EXPECT_TRUE(table.Name(0).IsLiteral());
    // The gap itself, both neighbours of the valid range and values far outside it.
    for (int32_t k : {1, -1, 3, 1000, INT32_MIN}) EXPECT_TRUE(table.Name(k).IsEmpty()) << k;
    EXPECT_EQ(table.Find("third"), 2);
    EXPECT_EQ(table.Find("second"), -1);
}

TEST(IdentifierTable, LongSharedPrefixesNeedLongerHashes) {
    // Identifiers equal in their first characters force a longer hash length, and chains longer
    // than two still find every identifier.
    const char* const names[] = {"prefix_a", "prefix_b", "prefix_c", "prefix_d", "prefix_e", "prefix_f", "x"};
    ZuIdentifierTable<7> table(names);
    // Six of the names agree in their first seven characters, so one hashed character would put
    // them all on one chain.
    EXPECT_GT(table.HashLength(), 1);
    for (int32_t k = 0; k < 7; ++k) EXPECT_EQ(table.Find(names[k]), k);
    EXPECT_EQ(table.Find("prefix_"), -1);

    const char* const empties[] = {"", ""};
    ZuIdentifierTable<2> blank(empties);
    // Two empty names cannot be told apart by any hash length, and building must still come to an
    // end.
    EXPECT_EQ(blank.HashLength(), 1);
    EXPECT_EQ(blank.Find("a"), -1);
}

TEST(IdentifierTable, FirstLookupsFromManyThreadsBuildOnce) {
    for (int round = 0; round < 20; ++round) {
        // A fresh table for every round, so the race for the first lookup is run 20 times.
        ZuIdentifierTable<9> table(Bands);
        std::atomic<int> wrong{0};
        std::atomic<bool> go{false};
        std::vector<std::thread> threads;
        for (int t = 0; t < 6; ++t)
            threads.emplace_back([&, t] {
                while (!go.load()) std::this_thread::yield();
                // Each thread starts at a different name, so the first lookups ask for different
                // entries.
                for (int32_t k = 0; k < 9; ++k)
                    if (table.Find(Bands[(k + t) % 9]) != (k + t) % 9) ++wrong;
            });
        // Releases the waiting threads together, which makes their first lookups likely to
        // overlap.
        go = true;
        for (auto& th : threads) th.join();
        EXPECT_EQ(wrong.load(), 0);
    }
}
