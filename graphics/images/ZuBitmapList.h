#pragma once

#include "core/ZuList.h"
#include "graphics/images/ZuBitmap.h"

#include <cstdint>

// An image of the styles' image lists: six integers whose meaning the owner gives, and the
// bitmap.
struct ZuBitmapListItem {
    int32_t values[6] = {};
    ZuBitmap bitmap;
};

// A growable list of owned items.
class ZuBitmapList {
public:
    ZuBitmapList() noexcept = default;
    ZuBitmapList(const ZuBitmapList& other) { Assign(other); }
    ZuBitmapList& operator=(const ZuBitmapList& other) {
        Assign(other);
        return *this;
    }
    ~ZuBitmapList() { DeleteAll(false); }

    // Appends an item the list takes in; returns it.
    ZuBitmapListItem* Add(ZuBitmapListItem* item) {
        items_.Append(item);
        return item;
    }
    // Unless keepItems, destroys every item with its bitmap; always frees the array (count and
    // capacity 0).
    void DeleteAll(bool keepItems) noexcept { items_.DeleteAll(keepItems); }
    // Deletes the own items, then copies every item of the other list (the bitmaps with their
    // copy constructor).
    void Assign(const ZuBitmapList& other) {
        if (&other == this) return;
        DeleteAll(false);
        items_.AppendCopies(other.items_);
    }

    int32_t Count() const noexcept { return items_.Count(); }
    int32_t Capacity() const noexcept { return items_.Capacity(); }
    ZuBitmapListItem& operator[](int32_t i) noexcept { return *items_[i]; }
    const ZuBitmapListItem& operator[](int32_t i) const noexcept { return *items_[i]; }

private:
    ZuOwnedList<ZuBitmapListItem> items_;
};
