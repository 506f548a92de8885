#pragma once

#include <algorithm>
#include <cstdint>

// A rectangle with both corners inclusive; empty when x2 < x1 or y2 < y1.
struct ZuRect {
    int32_t x1 = 0, y1 = 0, x2 = -1, y2 = -1;

    constexpr ZuRect() noexcept = default;
    constexpr ZuRect(int32_t left, int32_t top, int32_t right, int32_t bottom) noexcept
        : x1(left), y1(top), x2(right), y2(bottom) {}

    constexpr bool IsEmpty() const noexcept { return x2 < x1 || y2 < y1; }
    constexpr bool operator==(const ZuRect&) const noexcept = default;

    // The overlap of a and b; an empty result is kept as it falls (not normalised).
    constexpr ZuRect& Intersection(const ZuRect& a, const ZuRect& b) noexcept {
        int32_t l = std::max(a.x1, b.x1), t = std::max(a.y1, b.y1);
        int32_t r = std::min(a.x2, b.x2), d = std::min(a.y2, b.y2);
        x1 = l;
        y1 = t;
        x2 = r;
        y2 = d;
        return *this;
    }
};
