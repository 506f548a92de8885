/*
 * Shortens a line segment in place to the part inside a rectangle, once in truncating integers and
 * once in floating point. Both forms order the ends by x, reject a segment whose ends share an
 * outside edge, cut at left and right, classify again, then cut at top and bottom. Each cut works
 * on the already shortened segment, so in integers the order of the cuts affects the rounding.
 */
#include "graphics/raster/ZuClipLine.h"

#include <cmath>

#include "graphics/images/ZuBitmap.h"

#include <cstdint>
#include <utility>

namespace {

// One bit per edge the point lies strictly beyond; a point on an edge counts as inside. A bit set
// in both ends' codes puts the whole segment beyond that edge.
template <typename T>
int OutCode(T x, T y, T left, T top, T right, T bottom) noexcept {
    return (x < left ? 1 : 0) | (x > right ? 2 : 0) | (y < top ? 4 : 0) | (y > bottom ? 8 : 0);
}

// a x b / c with the product in 64 bits and the quotient truncated toward zero. The callers'
// quotients lie between two of their coordinates, so they fit 32 bits again.
int32_t MulDiv(int64_t a, int64_t b, int64_t c) noexcept { return static_cast<int32_t>(a * b / c); }

} // namespace

bool ZuClipLine(const ZuRect& clip, ZuVector2DT<int>& p, ZuVector2DT<int>& q) noexcept {
    const int32_t left = clip.x1, top = clip.y1, right = clip.x2, bottom = clip.y2;
    if (right < left || bottom < top) return false;
    // With the ends ordered and no shared bit, only p can need the left cut and only q the right
    // one, and q.x - p.x is above zero in both divisions.
    if (q.x < p.x) std::swap(p, q);
    int cp = OutCode(p.x, p.y, left, top, right, bottom), cq = OutCode(q.x, q.y, left, top, right, bottom);
    if (cp & cq) return false;
    int c = cp | cq;
    if (c & 1) {
        // For a clip of 0..10 on both axes, (-5, 0) to (15, 7) gives p.y = 35 / 20 = 1 here, then
        // q.y = 7 - 30 / 15 = 5.
        p.y = p.y + MulDiv(int64_t{q.y} - p.y, int64_t{left} - p.x, int64_t{q.x} - p.x);
        p.x = left;
    }
    if (c & 2) {
        q.y = q.y - MulDiv(int64_t{q.y} - p.y, int64_t{q.x} - right, int64_t{q.x} - p.x);
        q.x = right;
    }
    // The cuts in x moved the y values, so the old codes are stale: in that clip (-10, 5) to (5,
    // 20) is now (0, 15) to (5, 20), wholly below.
    cp = OutCode(p.x, p.y, left, top, right, bottom);
    cq = OutCode(q.x, q.y, left, top, right, bottom);
    if (cp & cq) return false;
    c = cp | cq;
    // Just one end can be above top here, so the y values differ and the divisor is not zero.
    if (c & 4) {
        if (p.y < top) {
            p.x = p.x + MulDiv(int64_t{top} - p.y, int64_t{q.x} - p.x, int64_t{q.y} - p.y);
            p.y = top;
        } else {
            q.x = q.x + MulDiv(int64_t{top} - q.y, int64_t{q.x} - p.x, int64_t{q.y} - p.y);
            q.y = top;
        }
    }
    if (c & 8) {
        if (p.y > bottom) {
            p.x = p.x - MulDiv(int64_t{q.x} - p.x, int64_t{p.y} - bottom, int64_t{q.y} - p.y);
            p.y = bottom;
        } else {
            q.x = q.x - MulDiv(int64_t{q.x} - p.x, int64_t{q.y} - bottom, int64_t{q.y} - p.y);
            q.y = bottom;
        }
    }
    return true;
}

bool ZuClipLineF(double left, double top, double right, double bottom, ZuVector2DT<double>& p,
                 ZuVector2DT<double>& q) noexcept {
    using X = long double; // the intermediate values are worked in extended precision
    // A non-finite end has no place on the line (its cuts would be NaN).
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(q.x) || !std::isfinite(q.y)) return false;
    if (left + 1e-50 >= right || top + 1e-50 >= bottom) return false;
    if (q.x < p.x) std::swap(p, q);
    int cp = OutCode(p.x, p.y, left, top, right, bottom), cq = OutCode(q.x, q.y, left, top, right, bottom);
    if (cp & cq) return false;
    int c = cp | cq;
    if (c & 1) {
        p.y = static_cast<double>(p.y + (X(q.y) - p.y) * (X(left) - p.x) / (X(q.x) - p.x));
        p.x = left;
    }
    if (c & 2) {
        q.y = static_cast<double>(q.y - (X(q.y) - p.y) * (X(q.x) - right) / (X(q.x) - p.x));
        q.x = right;
    }
    cp = OutCode(p.x, p.y, left, top, right, bottom);
    cq = OutCode(q.x, q.y, left, top, right, bottom);
    if (cp & cq) return false;
    c = cp | cq;
    if (c & 4) {
        if (p.y < top) {
            p.x = static_cast<double>(p.x + (X(top) - p.y) * (X(q.x) - p.x) / (X(q.y) - p.y));
            p.y = top;
        } else {
            q.x = static_cast<double>(q.x + (X(top) - q.y) * (X(q.x) - p.x) / (X(q.y) - p.y));
            q.y = top;
        }
    }
    if (c & 8) {
        if (bottom < p.y) {
            p.x = static_cast<double>(p.x - (X(q.x) - p.x) * (X(p.y) - bottom) / (X(q.y) - p.y));
            p.y = bottom;
        } else if (bottom < q.y) {
            q.x = static_cast<double>(q.x - (X(q.x) - p.x) * (X(q.y) - bottom) / (X(q.y) - p.y));
            q.y = bottom;
        }
    }
    return true;
}

// A clip with x1 equal to x2 rejects every line here, while the integer form still accepts that
// single column.
bool ZuBitmap::ClipLineF(ZuVector2DT<double>& p, ZuVector2DT<double>& q) const noexcept {
    return ZuClipLineF(clip_.x1, clip_.y1, clip_.x2, clip_.y2, p, q);
}
