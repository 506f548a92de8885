#pragma once

#include "core/ZuString.h"

#include <concepts>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

// The growable array of the framework: {storage, capacity, count} over one block of the
// C heap. Elements are relocated as raw bytes (memmove/realloc) and no constructor runs on
// relocation, so every element type kept in a ZuList must be movable by bytes: it must never
// hold a pointer into itself. Pointers, plain records and ZuString qualify.
//
// Capacity follows the count: the count itself up to N, else the next power of two; it
// grows on insertion (Grow) and is fitted again on removal (Fit), so an emptied list holds
// no storage. A list holds at most MaxCount (2^30) elements, the largest power of two the
// 32-bit capacity holds: a growth past it, or one the heap refuses, raises "Out of memory."
// and leaves the list as it was.
//
// ZuList<T> holds values (disposing of an element runs its destructor); ZuOwnedList<T>
// holds pointers to heap objects it owns (disposing deletes them). Every disposing operation
// takes a flag keep: when set, elements are only forgotten.

[[noreturn]] void ZuListIndexOutOfRange();
[[noreturn]] void ZuListOutOfMemory();

// Element order of the sorted operations: texts with ZuString::CompareNoCase, integers by
// value. An element type may expose its key as ListKey() (also through a pointer); other
// pointers compare by identity.
namespace ZuListDetail {
template <typename E>
decltype(auto) KeyOf(const E& e) {
    if constexpr (std::is_pointer_v<E> && requires { e->ListKey(); }) return e->ListKey();
    else if constexpr (requires { e.ListKey(); }) return e.ListKey();
    else return (e);
}
inline int32_t CompareKeys(const ZuString& a, const ZuString& b) noexcept { return ZuString::CompareNoCase(a, b); }
// Pointers without a key compare by identity.
template <typename P>
int32_t CompareKeys(const P* a, const P* b) noexcept {
    return std::less<const P*>()(a, b) ? -1 : (std::less<const P*>()(b, a) ? 1 : 0);
}
template <typename A, typename B>
    requires(std::is_arithmetic_v<A> && std::is_arithmetic_v<B>)
int32_t CompareKeys(A a, B b) noexcept {
    return a < b ? -1 : (b < a ? 1 : 0);
}
} // namespace ZuListDetail

// Compares an element with a key (or with another element): < 0, 0, > 0.
struct ZuListOrder {
    template <typename E, typename K>
    int32_t operator()(const E& element, const K& key) const {
        using namespace ZuListDetail;
        if constexpr (std::is_same_v<std::decay_t<E>, std::decay_t<K>>) return CompareKeys(KeyOf(element), KeyOf(key));
        else return CompareKeys(KeyOf(element), key);
    }
};

// Disposal of value elements: the destructor.
template <typename T>
struct ZuListValues {
    using Element = T;
    static void Dispose(T& e) noexcept { e.~T(); }
    static void CopyInto(T* slot, const T& e) { new (slot) T(e); }
};

// Disposal of owned pointers: delete (through the virtual destructor for polymorphic objects).
template <typename T>
struct ZuListOwned {
    using Element = T*;
    static void Dispose(T*& e) noexcept {
        delete e;
        e = nullptr;
    }
    // A copied owned list holds its own heap copies.
    static void CopyInto(T** slot, T* const& e) {
        if (!e) {
            *slot = nullptr;
            return;
        }
        T* copy = new (std::nothrow) T(*e);
        if (!copy) ZuListOutOfMemory();
        *slot = copy;
    }
};

template <typename T, int32_t N = 2, typename Disposal = ZuListValues<T>>
class ZuList {
public:
    using Element = T;

    ZuList() noexcept = default;
    ZuList(const ZuList& other) { CopyFrom(other); }
    ZuList(ZuList&& other) noexcept
        : storage_(other.storage_), capacity_(other.capacity_), keepCapacity_(other.keepCapacity_), count_(other.count_) {
        other.capacity_ = 0;
        other.storage_ = nullptr;
        other.count_ = 0;
    }
    ZuList& operator=(const ZuList& other) {
        if (this != &other) CopyFrom(other);
        return *this;
    }
    ZuList& operator=(ZuList&& other) noexcept {
        if (this != &other) {
            RemoveAll();
            other.MoveAllTo(*this);
        }
        return *this;
    }
    ~ZuList() {
        keepCapacity_ = false;
        RemoveAll();
    }

    // From now on removals keep the storage (only the destructor frees it), and the storage
    // holds at least n elements: a list that stays within the size it was given never calls the
    // heap again (the audio thread's lists are sized this way when processing is set up).
    void KeepCapacity(int32_t n) {
        keepCapacity_ = true;
        Grow(n);
    }
    bool KeepsCapacity() const noexcept { return keepCapacity_; }

    static constexpr int32_t MaxCount = int32_t{1} << 30;

    // The capacity wanted for a count n (above MaxCount: a capacity no list grows to).
    static constexpr int64_t Cap(int64_t n) noexcept {
        if (n <= N) return n < 0 ? 0 : n;
        uint64_t v = static_cast<uint64_t>(n - 1);
        v |= v >> 1;
        v |= v >> 2;
        v |= v >> 4;
        v |= v >> 8;
        v |= v >> 16;
        v |= v >> 32;
        return v >= static_cast<uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(v + 1);
    }

    int32_t Count() const noexcept { return count_; }
    int32_t Capacity() const noexcept { return capacity_; }
    bool IsEmpty() const noexcept { return count_ == 0; }
    T* Data() noexcept { return storage_; }
    const T* Data() const noexcept { return storage_; }
    T& operator[](int32_t i) noexcept { return storage_[i]; }
    const T& operator[](int32_t i) const noexcept { return storage_[i]; }
    T* begin() noexcept { return storage_; }
    T* end() noexcept { return storage_ + count_; }
    const T* begin() const noexcept { return storage_; }
    const T* end() const noexcept { return storage_ + count_; }

    // Empties this list, then holds a copy of every element of other (owned lists copy the objects).
    void CopyFrom(const ZuList& other) {
        if (this == &other) return;
        if (keepCapacity_) {
            // The storage stays: room is made first, so a failure leaves the list as it was.
            Grow(other.count_);
            RemoveAll();
            for (int32_t i = 0; i < other.count_; ++i) {
                Disposal::CopyInto(storage_ + i, other.storage_[i]);
                count_ = i + 1;
            }
            return;
        }
        // Built aside, so a failure leaves this list as it was.
        ZuList copy;
        copy.Reallocate(static_cast<int32_t>(Cap(other.count_)));
        for (int32_t i = 0; i < other.count_; ++i) {
            Disposal::CopyInto(copy.storage_ + i, other.storage_[i]);
            copy.count_ = i + 1;
        }
        RemoveAll();
        copy.MoveAllTo(*this);
    }

    // Owned lists of polymorphic objects: appends each element's Clone().
    void CloneFrom(const ZuList& other) {
        if (this == &other) return;
        RemoveAll();
        for (int32_t i = 0; i < other.count_; ++i) Append(other.storage_[i]->Clone());
    }

    // Room for count elements, sized as that count would have it, before they are appended.
    void Reserve(int64_t count) { Grow(count); }

    int32_t Append(const T& element) {
        T copy(element); // element may live in this list's storage
        Grow(int64_t{count_} + 1);
        new (storage_ + count_) T(std::move(copy));
        return ++count_;
    }

    void AppendRepeated(int64_t n, const T& element)
        requires(!std::is_same_v<Disposal, ZuListOwned<std::remove_pointer_t<T>>>)
    {
        if (n <= 0) return;
        T copy(element);
        Grow(int64_t{count_} + n);
        for (int64_t i = 0; i < n; ++i) {
            Disposal::CopyInto(storage_ + count_, copy);
            ++count_;
        }
    }

    // Appends a copy of every element of other (owned lists duplicate the objects).
    void AppendCopies(const ZuList& other) {
        int32_t n = other.count_;
        if (n <= 0) return;
        Grow(int64_t{count_} + n);
        for (int32_t i = 0; i < n; ++i) {
            Disposal::CopyInto(storage_ + count_, other.storage_[i]);
            ++count_;
        }
    }

    // Index clamped to 0 ... count; returns the index used.
    int32_t InsertAt(int32_t index, const T& element) {
        if (index < 0) index = 0;
        if (index > count_) index = count_;
        T copy(element);
        Grow(int64_t{count_} + 1);
        std::memmove(static_cast<void*>(storage_ + index + 1), static_cast<const void*>(storage_ + index),
                     sizeof(T) * static_cast<size_t>(count_ - index));
        new (storage_ + index) T(std::move(copy));
        ++count_;
        return index;
    }

    // Throws "Index out of range." and changes nothing for a bad index.
    void RemoveAt(int32_t index, bool keep = false) {
        if (index < 0 || index >= count_) ZuListIndexOutOfRange();
        if (!keep) Disposal::Dispose(storage_[index]);
        --count_;
        std::memmove(static_cast<void*>(storage_ + index), static_cast<const void*>(storage_ + index + 1),
                     sizeof(T) * static_cast<size_t>(count_ - index));
        Fit();
    }
    // The removal as owning lists' callers name it: deletes the element unless keep.
    void RemoveAndDelete(int32_t index, bool keep = false) { RemoveAt(index, keep); }
    // Takes the element out without disposing of it; "Index out of range." for a bad index.
    void RemoveAtChecked(int32_t index) { RemoveAt(index, true); }

    // Both indices clamped to 0 ... count - 1.
    void Move(int32_t from, int32_t to) noexcept {
        if (count_ == 0) return;
        from = Clamp(from);
        to = Clamp(to);
        if (from == to) return;
        alignas(T) unsigned char held[sizeof(T)];
        std::memcpy(held, static_cast<const void*>(storage_ + from), sizeof(T));
        if (from < to)
            std::memmove(static_cast<void*>(storage_ + from), static_cast<const void*>(storage_ + from + 1),
                         sizeof(T) * static_cast<size_t>(to - from));
        else
            std::memmove(static_cast<void*>(storage_ + to + 1), static_cast<const void*>(storage_ + to),
                         sizeof(T) * static_cast<size_t>(from - to));
        std::memcpy(static_cast<void*>(storage_ + to), held, sizeof(T));
    }

    // Exchanges two elements as raw bytes (no reference count changes).
    void Swap(int32_t i, int32_t j) noexcept {
        if (i == j) return;
        alignas(T) unsigned char held[sizeof(T)];
        std::memcpy(held, static_cast<const void*>(storage_ + i), sizeof(T));
        std::memcpy(static_cast<void*>(storage_ + i), static_cast<const void*>(storage_ + j), sizeof(T));
        std::memcpy(static_cast<void*>(storage_ + j), held, sizeof(T));
    }

    // Never grows; n < 0 counts as 0.
    void SetCount(int32_t n, bool keep = false) {
        if (n > count_) return;
        if (n < 0) n = 0;
        if (!keep)
            for (int32_t i = n; i < count_; ++i) Disposal::Dispose(storage_[i]);
        count_ = n;
        Fit();
    }

    // Hands every element to target (taking over the storage when target is empty); this list
    // is left empty without storage. Nothing is copied or disposed of.
    void AppendAll(ZuList& target) { MoveAllTo(target); }
    void MoveAllTo(ZuList& target) {
        if (&target == this) return;
        if (target.count_ == 0) {
            target.Reallocate(0);
            target.capacity_ = capacity_;
            target.storage_ = storage_;
            target.count_ = count_;
        } else {
            target.Grow(int64_t{target.count_} + count_);
            std::memcpy(static_cast<void*>(target.storage_ + target.count_), static_cast<const void*>(storage_),
                        sizeof(T) * static_cast<size_t>(count_));
            target.count_ += count_;
            std::free(storage_);
        }
        capacity_ = 0;
        storage_ = nullptr;
        count_ = 0;
    }

    void RemoveAll(bool keep = false) noexcept {
        if (!keep)
            for (int32_t i = 0; i < count_; ++i) Disposal::Dispose(storage_[i]);
        if (keepCapacity_) {
            count_ = 0;
            return;
        }
        std::free(storage_);
        storage_ = nullptr;
        capacity_ = 0;
        count_ = 0;
    }
    void DeleteAll(bool keep = false) noexcept { RemoveAll(keep); }

    // Linear search for the first element whose key equals key; -1 when none.
    template <typename K, typename Compare = ZuListOrder>
    int32_t Find(const K& key, Compare compare = {}) const {
        for (int32_t i = 0; i < count_; ++i)
            if (compare(storage_[i], key) == 0) return i;
        return -1;
    }

    // Inserts before the first element that is not smaller, so equal ones follow it.
    template <typename Compare = ZuListOrder>
    int32_t InsertSorted(const T& element, Compare compare = {}) {
        int32_t i = 0;
        while (i < count_ && compare(storage_[i], element) < 0) ++i;
        return InsertAt(i, element);
    }

    // Binary search over first ... last of a sorted list, probing the lower middle.
    template <typename K, typename Compare = ZuListOrder>
    int32_t FindSorted(int32_t first, int32_t last, const K& key, Compare compare = {}) const {
        while (last >= first) {
            int32_t n = last - first + 1;
            if (n == 1) return compare(storage_[first], key) == 0 ? first : -1;
            int32_t probe = (n & 1) ? first + n / 2 : first + n / 2 - 1;
            int32_t c = compare(storage_[probe], key);
            if (c == 0) return probe;
            if (c < 0) first = probe + 1;
            else last = probe - 1;
        }
        return -1;
    }
    template <typename K, typename Compare = ZuListOrder>
    int32_t FindSorted(const K& key, Compare compare = {}) const {
        return FindSorted(0, count_ - 1, key, compare);
    }

    // Quicksort of first ... last (median of three, selection sort below 8 elements). Not stable.
    template <typename Compare = ZuListOrder>
    void Sort(int32_t first, int32_t last, Compare compare = {}) {
        if (first < 0) first = 0;
        if (last >= count_) last = count_ - 1;
        SortRange(first, last, compare);
    }
    template <typename Compare = ZuListOrder>
    void Sort(Compare compare = {}) {
        SortRange(0, count_ - 1, compare);
    }

    // Bidirectional bubble sort; stable (only strictly greater neighbours are swapped).
    template <typename Compare = ZuListOrder>
    void CocktailSort(Compare compare = {}) {
        while (count_ > 1) {
            bool swapped = false;
            for (int32_t i = 1; i < count_; ++i)
                if (compare(storage_[i - 1], storage_[i]) > 0) {
                    Swap(i - 1, i);
                    swapped = true;
                }
            if (!swapped) return;
            swapped = false;
            for (int32_t j = count_ - 1; j >= 1; --j)
                if (compare(storage_[j - 1], storage_[j]) > 0) {
                    Swap(j - 1, j);
                    swapped = true;
                }
            if (!swapped) return;
        }
    }

protected:
    // Before the count is raised: never shrinks. Raises, the list unchanged, past MaxCount.
    void Grow(int64_t count) {
        if (count > MaxCount) ZuListOutOfMemory();
        const int32_t want = static_cast<int32_t>(Cap(count));
        if (capacity_ < want) Reallocate(want);
    }
    // After the count was lowered. A shrink the heap refuses keeps the larger block.
    void Fit() noexcept {
        if (keepCapacity_) return;
        const int32_t want = static_cast<int32_t>(Cap(count_));
        if (static_cast<int32_t>(capacity_) == want) return;
        if (want == 0) {
            std::free(storage_);
            storage_ = nullptr;
            capacity_ = 0;
            return;
        }
        if (void* block = std::realloc(static_cast<void*>(storage_), sizeof(T) * static_cast<size_t>(want))) {
            storage_ = static_cast<T*>(block);
            capacity_ = static_cast<uint32_t>(want);
        }
    }

private:
    int32_t Clamp(int32_t i) const noexcept { return i < 0 ? 0 : (i >= count_ ? count_ - 1 : i); }

    void Reallocate(int32_t slots) {
        if (slots <= 0) {
            std::free(storage_);
            storage_ = nullptr;
            capacity_ = 0;
            return;
        }
        if (static_cast<uint64_t>(slots) > SIZE_MAX / sizeof(T)) ZuListOutOfMemory();
        void* block = std::realloc(static_cast<void*>(storage_), sizeof(T) * static_cast<size_t>(slots));
        if (!block) ZuListOutOfMemory(); // the old block stays as it was
        storage_ = static_cast<T*>(block);
        capacity_ = slots;
    }

    template <typename Compare>
    void SortRange(int32_t first, int32_t last, Compare& compare) {
        while (last - first + 1 >= 8) {
            int32_t middle = (first + last) / 2;
            if (compare(storage_[first], storage_[last]) > 0) Swap(first, last);
            if (compare(storage_[first], storage_[middle]) > 0) Swap(first, middle);
            if (compare(storage_[middle], storage_[last]) > 0) Swap(middle, last);
            int32_t pivot = middle;
            int32_t i = first, j = last;
            while (i <= j) {
                while (compare(storage_[i], storage_[pivot]) < 0) ++i;
                while (compare(storage_[j], storage_[pivot]) > 0) --j;
                if (i <= j) {
                    Swap(i, j);
                    if (pivot == i) pivot = j;
                    else if (pivot == j) pivot = i;
                    ++i;
                    --j;
                }
            }
            SortRange(first, j, compare);
            first = i;
        }
        for (int32_t end = last; end > first; --end) {
            int32_t largest = first;
            for (int32_t k = first + 1; k <= end; ++k)
                if (compare(storage_[k], storage_[largest]) > 0) largest = k;
            Swap(largest, end);
        }
    }

    // The pointer first: the two counts then share one word (a list is 16 bytes). The capacity
    // gives its top bit to the keep flag (capacities stay below 2^31 as before).
    T* storage_ = nullptr;
    uint32_t capacity_ : 31 = 0;
    uint32_t keepCapacity_ : 1 = 0;
    int32_t count_ = 0;
};

// A list of heap objects it owns; removals delete them unless kept.
template <typename T, int32_t N = 2>
using ZuOwnedList = ZuList<T*, N, ZuListOwned<T>>;
