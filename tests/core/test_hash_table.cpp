/*
 * Checks the string-keyed table with elements of different shapes: records held by value, pointers
 * to records and plain strings. Keys match without regard to case, and entries that share a bucket
 * are kept there in sorted order. String reference counts and the live counter of Counted show
 * when the table lets go of what it holds.
 */
#include "core/ZuStringHashTable.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Counted : ZuObject {
    static inline int live = 0;
    Counted() { ++live; }
    ~Counted() override { --live; }
};

} // namespace

TEST(StringHashTable, FindsKeysWithoutRegardToCase) {
    ZuStringHashTable<ZuKeyedValue, 8> table;
    // With 100 keys in 8 buckets at least one bucket holds 13 or more, so the lookups below must
    // resolve collisions.
    for (int32_t i = 0; i < 100; ++i) table.Insert({ZuString::FromInteger(i).Concat("Key"), i});
    EXPECT_EQ(table.Count(), 100);
    for (int32_t i = 0; i < 100; ++i) {
        const ZuKeyedValue* e = table.Find(ZuString::FromInteger(i).Concat("KEY"));
        ASSERT_NE(e, nullptr) << i;
        EXPECT_EQ(e->value, i);
    }
    EXPECT_EQ(table.Find("100key"), nullptr);
    EXPECT_EQ(table.Find("key"), nullptr);

    // Every bucket stays sorted in text order.
    for (int32_t b = 0; b < 8; ++b) {
        const auto& bucket = table.GetBucket(b);
        // Strictly less, so two keys that differ only in case would fail here as well.
        for (int32_t i = 1; i < bucket.Count(); ++i)
            EXPECT_LT(ZuString::CompareNoCase(bucket[i - 1].key, bucket[i].key), 0);
        for (const ZuKeyedValue& e : bucket) EXPECT_EQ(table.BucketOf(e.key), b);
    }
}

TEST(StringHashTable, ClearReleasesStringsAndDeletesOwned) {
    ZuString key = ZuString::CopyOf("name");
    ZuString text = ZuString::CopyOf("text");
    Counted::live = 0;
    {
        ZuStringHashTable<ZuKeyedText, 32> texts;
        texts.Insert({key, text});
        EXPECT_EQ(key.References(), 2);
        EXPECT_EQ(texts.Find("NAME")->text.References(), 2);

        ZuStringHashTable<ZuKeyedRecord*, 32> records;
        records.Insert(new ZuKeyedRecord{7, key});
        // Attached with the Owned flag, the object is deleted by Clear along with the records.
        records.Attachment().Set(ZuOwnedObject::Owned, new Counted);
        EXPECT_EQ(records.Find("Name")->value, 7);
        // Held by the local variable, the entry in texts and the heap record.
        EXPECT_EQ(key.References(), 3);
        records.Clear();
        EXPECT_EQ(records.Count(), 0);
        EXPECT_EQ(records.Find("name"), nullptr);
        EXPECT_EQ(key.References(), 2);
        EXPECT_EQ(Counted::live, 0);
        records.Insert(new ZuKeyedRecord{8, key}); // left to the destructor

        ZuStringHashTable<ZuString, 8> set;
        set.Insert(key);
        set.Insert("other");
        EXPECT_NE(set.Find("OTHER"), nullptr);
        // The local variable, the entry in texts, record 8 and the set. Leaving the block must
        // bring it down to 1.
        EXPECT_EQ(key.References(), 4);
    }
    EXPECT_EQ(key.References(), 1);
    EXPECT_EQ(text.References(), 1);
}
