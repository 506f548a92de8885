/*
 * Orders edge records in place, an index range by Y then X or the whole list by X alone. Greater
 * and Equal must rank by the same fields, since Sort leaves records Equal to the pivot out of its
 * recursion.
 */
#include "graphics/raster/ZuPolygonEdgeList.h"

namespace {

bool Greater(const ZuPolygonEdge& a, const ZuPolygonEdge& b) noexcept {
    // Y 5, X 2 is greater than Y 4, X 9.
    return a.Y > b.Y || (a.Y == b.Y && a.X > b.X);
}

bool Equal(const ZuPolygonEdge& a, const ZuPolygonEdge& b) noexcept { return a.Y == b.Y && a.X == b.X; }

} // namespace

void ZuPolygonEdgeList::Sort(int32_t first, int32_t last, void* context) {
    ZuPolygonEdgeList& r = *this;
    while (last - first + 1 >= 8) {
        int32_t mid = first + (last - first) / 2;
        // These swaps leave first <= mid <= last, so both scans can step past the end records
        // unread.
        if (Greater(r[first], r[last])) Swap(first, last);
        if (Greater(r[first], r[mid])) Swap(first, mid);
        if (Greater(r[mid], r[last])) Swap(mid, last);
        // The pivot stays at mid; mid follows it when a swap moves it.
        int32_t lo = first, hi = last;
        for (;;) {
            if (mid > lo) {
                do ++lo;
                while (lo < mid && !Greater(r[lo], r[mid]));
            }
            if (mid <= lo) {
                // With no record above the pivot, lo ends at last + 1, hence the bound test before
                // the read.
                do ++lo;
                while (lo <= last && !Greater(r[lo], r[mid]));
            }
            do --hi;
            while (hi > mid && Greater(r[hi], r[mid]));
            if (hi < lo) break;
            Swap(lo, hi);
            if (mid == hi) mid = lo;
        }
        // Records equal to the pivot at the end of the lower part need no further sorting.
        ++hi;
        if (mid < hi) {
            do --hi;
            while (hi > mid && Equal(r[hi], r[mid]));
        }
        if (mid >= hi) {
            // Ten equal records at 0..9 give lo = 10 and hi = 0, so one pass finishes them.
            do --hi;
            while (hi > first && Equal(r[hi], r[mid]));
        }
        Sort(first, hi, context);
        first = lo;
    }
    SelectionSort(first, last, context);
}

void ZuPolygonEdgeList::SelectionSort(int32_t first, int32_t last, void*) noexcept {
    ZuPolygonEdgeList& r = *this;
    for (int32_t end = last; end > first; --end) {
        int32_t greatest = first;
        for (int32_t k = first + 1; k <= end; ++k)
            if (Greater(r[k], r[greatest])) greatest = k;
        Swap(greatest, end);
    }
}

void ZuPolygonEdgeList::SortByX(void*) noexcept {
    ZuPolygonEdgeList& r = *this;
    const int32_t n = Count();
    while (n > 1) {
        bool swapped = false;
        // The 64-bit difference keeps X values far apart from overflowing.
        for (int32_t i = 1; i < n; ++i)
            if (int64_t{r[i - 1].X} - r[i].X > 0) {
                Swap(i - 1, i);
                swapped = true;
            }
        if (!swapped) return;
        swapped = false;
        // The backward pass carries a small X from the end to its place at once.
        for (int32_t i = n - 1; i >= 1; --i)
            if (int64_t{r[i - 1].X} - r[i].X > 0) {
                Swap(i - 1, i);
                swapped = true;
            }
        if (!swapped) return;
    }
}
