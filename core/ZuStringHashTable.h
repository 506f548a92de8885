#pragma once

#include "core/ZuList.h"
#include "core/ZuOwnedObject.h"
#include "core/ZuString.h"

#include <cstdint>
#include <type_traits>

// Entry kinds of the string-keyed tables. Keys compare with ZuString::CompareNoCase.
struct ZuKeyedValue {
    ZuString key;
    int32_t value;
    const ZuString& ListKey() const noexcept { return key; }
};
struct ZuKeyedText {
    ZuString key;
    ZuString text;
    const ZuString& ListKey() const noexcept { return key; }
};
// Heap record held by pointer; the table owns and deletes it.
struct ZuKeyedRecord {
    int32_t value;
    ZuString key;
    const ZuString& ListKey() const noexcept { return key; }
};

// A string-keyed hash table of N buckets (8 or 32), each bucket a ZuList kept sorted by key.
// Entry is a record with a ZuString key (ListKey()), a plain ZuString (a set) or a pointer to
// a heap record that the table owns.
template <typename Entry, int32_t N>
class ZuStringHashTable {
    static_assert(N > 0 && (N & (N - 1)) == 0, "bucket count must be a power of two");

public:
    using Record = std::remove_pointer_t<Entry>;
    using Bucket = std::conditional_t<std::is_pointer_v<Entry>, ZuOwnedList<Record>, ZuList<Entry>>;

    ZuStringHashTable() noexcept = default;
    ZuStringHashTable(const ZuStringHashTable&) = delete;
    ZuStringHashTable& operator=(const ZuStringHashTable&) = delete;
    ~ZuStringHashTable() { Clear(); }

    static int32_t BucketOf(const ZuString& key) noexcept {
        return static_cast<int32_t>(static_cast<uint32_t>(key.Hash()) & (N - 1));
    }

    // The entry of key, or null. Pointers to value entries stay valid until the next Insert or Clear.
    Record* Find(const ZuString& key) noexcept {
        Bucket& bucket = buckets_[BucketOf(key)];
        int32_t i = bucket.FindSorted(key);
        if (i < 0) return nullptr;
        if constexpr (std::is_pointer_v<Entry>) return bucket[i];
        else return &bucket[i];
    }
    const Record* Find(const ZuString& key) const noexcept { return const_cast<ZuStringHashTable*>(this)->Find(key); }

    // Sorted insertion into the key's bucket; an owned record is taken over.
    Record* Insert(const Entry& entry) {
        if (count_ == INT32_MAX) ZuListOutOfMemory();
        const ZuString& key = ZuListDetail::KeyOf(entry);
        Bucket& bucket = buckets_[BucketOf(key)];
        int32_t i = bucket.InsertSorted(entry);
        ++count_;
        if constexpr (std::is_pointer_v<Entry>) return bucket[i];
        else return &bucket[i];
    }

    // Empties every bucket (strings released, owned records deleted) and resets the attachment.
    void Clear() noexcept {
        for (Bucket& bucket : buckets_) bucket.RemoveAll();
        count_ = 0;
        attachment_.Reset();
    }

    int32_t Count() const noexcept { return count_; }
    const Bucket& GetBucket(int32_t b) const noexcept { return buckets_[b]; }
    ZuOwnedObject& Attachment() noexcept { return attachment_; }

private:
    Bucket buckets_[N];
    int32_t count_ = 0;
    ZuOwnedObject attachment_;
};
