// The unscaled transfers of every blend mode: block transfer, pattern fill, mask fill and the
// opacity copy. Each clips once; the pixel loops walk contiguous rows with no bounds test and
// no branch on the mode.
#include "graphics/images/ZuAlphaMask.h"
#include "graphics/images/ZuBitmap.h"
#include "graphics/raster/ZuBlitRows.h"
#include "graphics/raster/ZuPixelOps.h"

#include <algorithm>
#include <cstring>
#include <xmmintrin.h>

namespace {

// The block cut of a source of w x h values (a mask): as ZuBitmap::ClipBlit, in 64 bits.
bool CutToSource(const ZuRect& clip, ZuRect& r, int32_t w, int32_t h, int32_t& sx, int32_t& sy) noexcept {
    int64_t x1 = r.x1, y1 = r.y1, x2 = r.x2, y2 = r.y2, px = sx, py = sy;
    if (x1 > x2 || y1 > y2) return true;
    if (x1 < clip.x1) {
        px += clip.x1 - x1;
        x1 = clip.x1;
    }
    if (y1 < clip.y1) {
        py += clip.y1 - y1;
        y1 = clip.y1;
    }
    if (px < 0) {
        x1 -= px;
        px = 0;
    }
    if (py < 0) {
        y1 -= py;
        py = 0;
    }
    x2 = std::min<int64_t>(x2, clip.x2);
    y2 = std::min<int64_t>(y2, clip.y2);
    if (x2 - x1 + px >= w) x2 = w - px + x1 - 1;
    if (y2 - y1 + py >= h) y2 = h - py + y1 - 1;
    if (x2 < x1 || y2 < y1) return true;
    r = ZuRect(static_cast<int32_t>(x1), static_cast<int32_t>(y1), static_cast<int32_t>(x2), static_cast<int32_t>(y2));
    sx = static_cast<int32_t>(px);
    sy = static_cast<int32_t>(py);
    return false;
}

// Coverage values x0 .. x0 + n - 1 (n <= 256) of mask row y, contiguous: straight from the
// sector's block when the run lies in one, else copied sector by sector into buf.
const uint8_t* CoverageRow(const ZuAlphaMask& mask, int32_t y, int32_t x0, int32_t n, uint8_t* buf) noexcept {
    const int32_t sy = y >> 4, row = (y & 15) << 4;
    if ((x0 >> 4) == ((x0 + n - 1) >> 4)) {
        const ZuAlphaMaskSector& s = mask.SectorAt(x0 >> 4, sy);
        if (s.block) return s.block + row + (x0 & 15);
    }
    for (int32_t x = x0, end = x0 + n; x < end;) {
        const ZuAlphaMaskSector& s = mask.SectorAt(x >> 4, sy);
        const int32_t run = std::min(16 - (x & 15), end - x);
        if (s.block) std::memcpy(buf + (x - x0), s.block + row + (x & 15), static_cast<size_t>(run));
        else std::memset(buf + (x - x0), s.value, static_cast<size_t>(run));
        x += run;
    }
    return buf;
}

// Mask row y, columns x0 .. x0 + n - 1, onto the target from d on in Alphablend, 256 at a time.
void AlphablendMaskRow(ZuColor* d, const ZuAlphaMask& mask, int32_t y, int32_t x0, int32_t n, ZuColor c,
                       bool skipZero) noexcept {
    uint8_t buf[256];
    for (int32_t at = 0; at < n; at += 256) {
        const int32_t m = std::min<int32_t>(256, n - at);
        ZuBlitRows::AlphablendCoverageRow(d + at, CoverageRow(mask, y, x0 + at, m, buf), m, c, skipZero);
    }
}

// The non-negative remainder of a 64-bit distance.
int32_t Phase(int64_t d, int32_t n) noexcept {
    int64_t m = d % n;
    return static_cast<int32_t>(m < 0 ? m + n : m);
}

} // namespace

template <ZuColorOp M>
void ZuBitmap::RasterBitBlt(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const ZuBitmap& source, int32_t sx,
                            int32_t sy, ZuColor opacity) noexcept {
    if (!Pixels() || !source.Pixels()) return;
    ZuRect r(x1, y1, x2, y2);
    if (ClipBlit(r, source, sx, sy)) return;
    const ZuSourcePixelOp<M> op(opacity);
    const int32_t n = r.x2 - r.x1 + 1;
    for (int32_t y = r.y1; y <= r.y2; ++y) {
        ZuColor* d = &PixelAt(r.x1, y);
        const ZuColor* s = &source.PixelAt(sx, sy + (y - r.y1));
        // Rows of one bitmap may overlap only when it is its own source; then pixel order.
        if constexpr (M == ZuColorOp::Alphablend) {
            if (&source != this) {
                ZuBlitRows::AlphablendRow(d, s, n, opacity.A);
                continue;
            }
        } else if constexpr (M == ZuColorOp::Add || M == ZuColorOp::Subtract) {
            if (&source != this) {
                ZuBlitRows::AddSourceRow<M == ZuColorOp::Subtract>(d, s, n, opacity.A);
                continue;
            }
        }
        for (int32_t i = 0; i < n; ++i) op.ApplyTo(d[i], s[i]);
    }
}

template <ZuColorOp M>
void ZuBitmap::RasterPatBlt(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const ZuBitmap& source, int32_t px1,
                            int32_t py1, int32_t px2, int32_t py2, ZuColor opacity, int32_t ox, int32_t oy) noexcept {
    if (!Pixels() || !source.Pixels()) return;
    // A pattern outside the source would be read past its ends, and a reversed one would reach
    // the remainder with a width of zero or less.
    if (px1 < 0 || py1 < 0 || px2 >= source.width_ || py2 >= source.height_ || px2 < px1 || py2 < py1) return;
    const int32_t left = std::max(x1, clip_.x1), top = std::max(y1, clip_.y1);
    const int32_t right = std::min(x2, clip_.x2), bottom = std::min(y2, clip_.y2);
    if (right < left || bottom < top) return;
    const int32_t pw = px2 - px1 + 1, ph = py2 - py1 + 1;
    const int32_t u0 = Phase(int64_t{left} - ox, pw);
    int32_t v = py1 + Phase(int64_t{top} - oy, ph);
    const ZuSourcePixelOp<M> op(opacity);
    for (int32_t y = top; y <= bottom; ++y, ++v) {
        if (v > py2) v = py1;
        const ZuColor* row = &source.PixelAt(px1, v);
        ZuColor* d = &PixelAt(left, y);
        int32_t u = u0, n = right - left + 1;
        while (n > 0) {
            // One run up to the pattern's right edge, then back to its left edge.
            const int32_t run = std::min(n, pw - u);
            if constexpr (M == ZuColorOp::Alphablend) {
                if (&source != this) ZuBlitRows::AlphablendRow(d, row + u, run, opacity.A);
                else
                    for (int32_t i = 0; i < run; ++i) op.ApplyTo(d[i], row[u + i]);
            } else if constexpr (M == ZuColorOp::Copy) {
                // ((A + 1) x 255) >> 8 is A for every A: at full opacity the run is copied.
                if (opacity.A == 255 && &source != this) std::copy(row + u, row + u + run, d);
                else
                    for (int32_t i = 0; i < run; ++i) {
                    const ZuColor s = row[u + i];
                    d[i] = ZuColor(s.B, s.G, s.R, static_cast<uint8_t>((opacity.A * (s.A + 1)) >> 8));
                }
            } else if constexpr (M == ZuColorOp::Add || M == ZuColorOp::Subtract) {
                if (&source != this) ZuBlitRows::AddSourceRow<M == ZuColorOp::Subtract>(d, row + u, run, opacity.A);
                else
                    for (int32_t i = 0; i < run; ++i) op.ApplyTo(d[i], row[u + i]);
            } else {
                for (int32_t i = 0; i < run; ++i) op.ApplyTo(d[i], row[u + i]);
            }
            d += run;
            n -= run;
            u = 0;
        }
    }
}

template <ZuColorOp M>
void ZuBitmap::RasterAlphaMask(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const ZuAlphaMask& mask, int32_t mx,
                               int32_t my, ZuColor color) noexcept {
    if (!Pixels() || mask.GetWidth() <= 0 || mask.GetHeight() <= 0) return;
    ZuRect r(x1, y1, x2, y2);
    if (CutToSource(clip_, r, mask.GetWidth(), mask.GetHeight(), mx, my)) return;
    const ZuSolidPixelOp<M> op(color);
    if constexpr (M == ZuColorOp::Alphablend) {
        // Rows in vector steps; with spans, from a row's first span to its last, the gaps
        // between them left alone.
        if (!mask.HasSpans()) {
            for (int32_t y = r.y1; y <= r.y2; ++y)
                AlphablendMaskRow(&PixelAt(r.x1, y), mask, my + (y - r.y1), mx, r.x2 - r.x1 + 1, color, false);
            return;
        }
        const int32_t mxe = r.x2 - r.x1 + mx, mye = r.y2 - r.y1 + my;
        // A glyph touches a few pixels of many rows: all its rows are asked for at once, so
        // their cache misses overlap instead of following one another.
        for (int32_t y = r.y1; y <= r.y2; ++y) {
            _mm_prefetch(reinterpret_cast<const char*>(&PixelAt(r.x1, y)), _MM_HINT_T0);
            _mm_prefetch(reinterpret_cast<const char*>(&PixelAt(r.x2, y)), _MM_HINT_T0);
        }
        const ZuList<ZuAlphaMask::Span>& spans = mask.Spans();
        const int32_t count = spans.Count();
        int32_t k = 0;
        while (k < count && spans[k].row < my) ++k;
        while (k < count && spans[k].row <= mye) {
            const int32_t row = spans[k].row;
            int32_t first = spans[k].first, last = spans[k].last;
            for (++k; k < count && spans[k].row == row; ++k) last = spans[k].last;
            first = std::max(first, mx);
            last = std::min(last, mxe);
            if (first > last) continue;
            AlphablendMaskRow(&PixelAt(first + r.x1 - mx, row + r.y1 - my), mask, row, first, last - first + 1, color,
                              true);
        }
        return;
    }
    if (!mask.HasSpans()) {
        for (int32_t y = r.y1; y <= r.y2; ++y) {
            ZuColor* d = &PixelAt(r.x1, y);
            const int32_t v = my + (y - r.y1);
            for (int32_t x = 0; x <= r.x2 - r.x1; ++x) op.ApplyTo(d[x], mask.GetValue(mx + x, v));
        }
        return;
    }
    const int32_t mxe = r.x2 - r.x1 + mx, mye = r.y2 - r.y1 + my;
    const ZuList<ZuAlphaMask::Span>& spans = mask.Spans();
    const int32_t count = spans.Count();
    int32_t k = 0;
    while (k < count && spans[k].row < my) ++k;
    for (; k < count; ++k) {
        const ZuAlphaMask::Span& s = spans[k];
        if (s.row > mye) break;
        const int32_t first = std::max(s.first, mx), last = std::min(s.last, mxe);
        if (first > last) continue;
        ZuColor* d = &PixelAt(first + r.x1 - mx, s.row + r.y1 - my);
        for (int32_t u = first; u <= last; ++u, ++d) op.ApplyTo(*d, mask.GetValue(u, s.row));
    }
}

void ZuBitmap::CopyWithOpacity(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const ZuBitmap& source, int32_t sx,
                               int32_t sy, ZuColor opacity) noexcept {
    RasterBitBlt<ZuColorOp::Copy>(x1, y1, x2, y2, source, sx, sy, opacity);
}

#define ZU_RASTER_BLITS(M)                                                                                      \
    template void ZuBitmap::RasterBitBlt<M>(int32_t, int32_t, int32_t, int32_t, const ZuBitmap&, int32_t, int32_t, \
                                            ZuColor) noexcept;                                                 \
    template void ZuBitmap::RasterPatBlt<M>(int32_t, int32_t, int32_t, int32_t, const ZuBitmap&, int32_t, int32_t, \
                                            int32_t, int32_t, ZuColor, int32_t, int32_t) noexcept;             \
    template void ZuBitmap::RasterAlphaMask<M>(int32_t, int32_t, int32_t, int32_t, const ZuAlphaMask&, int32_t,   \
                                               int32_t, ZuColor) noexcept;

ZU_RASTER_BLITS(ZuColorOp::Alphablend)
ZU_RASTER_BLITS(ZuColorOp::Modulate)
ZU_RASTER_BLITS(ZuColorOp::Copy)
ZU_RASTER_BLITS(ZuColorOp::Overlay)
ZU_RASTER_BLITS(ZuColorOp::Color)
ZU_RASTER_BLITS(ZuColorOp::Invert)
ZU_RASTER_BLITS(ZuColorOp::Add)
ZU_RASTER_BLITS(ZuColorOp::Subtract)
ZU_RASTER_BLITS(ZuColorOp::Lighten)
ZU_RASTER_BLITS(ZuColorOp::Darken)
ZU_RASTER_BLITS(ZuColorOp::Difference)
ZU_RASTER_BLITS(ZuColorOp::IncContrast)
ZU_RASTER_BLITS(ZuColorOp::DecContrast)
ZU_RASTER_BLITS(ZuColorOp::LightenByContrast)
ZU_RASTER_BLITS(ZuColorOp::DarkenByContrast)
ZU_RASTER_BLITS(ZuColorOp::AddAndOverflow)
