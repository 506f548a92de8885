#pragma once

#include "core/ZuList.h"
#include "core/ZuString.h"

// The list of texts passed around the system. Sorting, sorted insertion and searching use
// text order: ZuString::CompareNoCase over whole texts (ASCII case and accents ignored).
class ZuStringList : public ZuList<ZuString, 2> {
public:
    ZuStringList() noexcept = default;
    ZuStringList(const ZuStringList& other) = default;
    ZuStringList(ZuStringList&& other) noexcept = default;
    ZuStringList& operator=(const ZuStringList& other) = default;
    ZuStringList& operator=(ZuStringList&& other) noexcept = default;

    int32_t InsertSorted(const ZuString& text) { return ZuList::InsertSorted(text); }
    int32_t FindSorted(int32_t first, int32_t last, const ZuString& text) const {
        return ZuList::FindSorted(first, last, text);
    }
    int32_t FindSorted(const ZuString& text) const { return ZuList::FindSorted(text); }
    void Sort(int32_t first, int32_t last) { ZuList::Sort(first, last); }
    void Sort() { ZuList::Sort(); }

    // The elements joined by separator; the empty string for an empty list.
    ZuString Join(const ZuString& separator) const;
};
