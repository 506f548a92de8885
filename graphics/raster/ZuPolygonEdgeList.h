#pragma once

#include "core/ZuList.h"

#include <cstdint>

// One non-horizontal edge of a polygon being filled: where it crosses the row it is at, its
// two end points (top = the smaller y) and whether the polygon's point order runs down (+1)
// or up (-1) along it. Copied as a whole; 28 bytes.
struct ZuPolygonEdge {
    int32_t X, Y;
    int32_t TopX, TopY;
    int32_t BottomX, BottomY;
    int32_t Direction;
};
static_assert(sizeof(ZuPolygonEdge) == 28);

// The edge table and the active edge list of the polygon fill. Storage follows the list's
// rule (the count itself up to 2, else the next power of two) and shrinks again on removal;
// RemoveAt throws "Index out of range." for a bad index and then changes nothing.
class ZuPolygonEdgeList : public ZuList<ZuPolygonEdge> {
public:
    using ZuList::Fit;
    using ZuList::Swap;

    // Orders first..last by Y, then X: a quicksort (median of three, the lower part by
    // recursion, the upper by the loop) down to ranges of fewer than 8, which the selection
    // sort finishes. Not stable; the order of equal records is fixed by these steps. The
    // context is not used.
    void Sort(int32_t first, int32_t last, void* context = nullptr);
    // Moves the greatest record of first..end to end for end = last down to first + 1; of
    // equal greatest records the one with the lowest index is taken.
    void SelectionSort(int32_t first, int32_t last, void* context = nullptr) noexcept;
    // The whole list by X: forward and backward bubble passes until one makes no swap. Equal X
    // keep their order; a sorted list costs one pass.
    void SortByX(void* context = nullptr) noexcept;
};
