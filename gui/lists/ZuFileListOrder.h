#pragma once

#include "core/ZuList.h"
#include "core/ZuString.h"

#include <cstdint>
#include <utility>

// The order of a file list's entries, over any list of entry pointers: compare(a, b) answers
// < 0, 0 or > 0.
// ByKindThenText is the file lists' order: entries that are not directories first, then by the
// sort text with ASCII case ignored.
namespace ZuFileListOrder {

inline int32_t ByKindThenText(bool aIsDirectory, const ZuString& aText, bool bIsDirectory, const ZuString& bText) {
    if (aIsDirectory != bIsDirectory) return aIsDirectory ? 1 : -1;
    return ZuString::CompareNoCase(aText, bText);
}

// Sorts first ... last (both included): each pass moves the greatest remaining entry (the
// earliest among equals) to the end of the range.
template <typename List, typename Compare>
void SelectionSort(List& list, int32_t first, int32_t last, Compare&& compare) {
    for (int32_t end = last; end > first; --end) {
        int32_t greatest = first;
        for (int32_t i = first + 1; i <= end; ++i)
            if (compare(list[i], list[greatest]) > 0) greatest = i;
        std::swap(list[greatest], list[end]);
    }
}

// A quicksort with the median of three as pivot; ranges of at most eight entries go to the
// selection sort. The recursion takes the smaller part, so its depth stays logarithmic.
template <typename List, typename Compare>
void Sort(List& list, int32_t low, int32_t high, Compare&& compare) {
    while (high - low + 1 > 8) {
        const int32_t mid = low + (high - low) / 2;
        if (compare(list[mid], list[low]) < 0) std::swap(list[mid], list[low]);
        if (compare(list[high], list[low]) < 0) std::swap(list[high], list[low]);
        if (compare(list[high], list[mid]) < 0) std::swap(list[high], list[mid]);
        const auto pivot = list[mid];
        int32_t i = low, j = high;
        while (i <= j) {
            while (compare(list[i], pivot) < 0) ++i;
            while (compare(pivot, list[j]) < 0) --j;
            if (i <= j) std::swap(list[i++], list[j--]);
        }
        if (j - low < high - i) {
            Sort(list, low, j, compare);
            low = i;
        } else {
            Sort(list, i, high, compare);
            high = j;
        }
    }
    if (low < high) SelectionSort(list, low, high, compare);
}

template <typename List, typename Compare>
void Sort(List& list, Compare&& compare) {
    if (list.Count() > 1) Sort(list, 0, list.Count() - 1, compare);
}

} // namespace ZuFileListOrder
