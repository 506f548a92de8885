// The span and rectangle rasters of every blend mode. Each clips once, then runs a row
// routine of its mode over contiguous pixels: no bounds test and no branch on the mode in
// the loops.
#include "graphics/images/ZuBitmap.h"
#include "graphics/raster/ZuBlitRows.h"
#include "graphics/raster/ZuPixelOps.h"

#include <algorithm>
#include <cstring>
#include <emmintrin.h>

namespace {

// A mode's pixel step at full coverage, prepared once per call and run over rows (contiguous
// pixels) or columns (a stride of one bitmap row).
template <ZuColorOp M>
class SolidRun {
public:
    explicit SolidRun(ZuColor c) noexcept : op_(c) {}
    void Row(ZuColor* p, int32_t n) const noexcept { Column(p, n, 1); }
    void Column(ZuColor* p, int32_t n, ptrdiff_t stride) const noexcept {
        for (int32_t i = 0; i < n; ++i, p += stride) op_.ApplyTo(*p, 255);
    }

private:
    ZuSolidPixelOp<M> op_;
};

// Copy: ((A + 1) x 255) >> 8 is A for every A, so the pixel becomes the colour as it is.
template <>
class SolidRun<ZuColorOp::Copy> {
public:
    explicit SolidRun(ZuColor c) noexcept : c_(c) {}
    void Row(ZuColor* p, int32_t n) const noexcept { std::fill(p, p + n, c_); }
    void Column(ZuColor* p, int32_t n, ptrdiff_t stride) const noexcept {
        for (int32_t i = 0; i < n; ++i, p += stride) *p = c_;
    }

private:
    ZuColor c_;
};

// Alphablend: each colour byte (s x A + d x (255 - A)) >> 8, the alpha byte (d x 256) >> 8 = d.
// No lane's sum passes 65280, so every lane fits 16 bits: four pixels a step in SSE2.
template <>
class SolidRun<ZuColorOp::Alphablend> {
public:
    explicit SolidRun(ZuColor c) noexcept {
        const int16_t w = c.A, iw = static_cast<int16_t>(255 - c.A);
        const auto sum = [w](uint8_t v) { return static_cast<int16_t>(static_cast<uint16_t>(v * w)); };
        add_ = _mm_set_epi16(0, sum(c.R), sum(c.G), sum(c.B), 0, sum(c.R), sum(c.G), sum(c.B));
        mul_ = _mm_set_epi16(256, iw, iw, iw, 256, iw, iw, iw);
        opaque_ = c.A == 255;
        constant_ = uint32_t{static_cast<uint8_t>((c.B * 255) >> 8)} | uint32_t{static_cast<uint8_t>((c.G * 255) >> 8)} << 8 |
                    uint32_t{static_cast<uint8_t>((c.R * 255) >> 8)} << 16;
    }
    void Row(ZuColor* row, int32_t n) const noexcept {
        if (opaque_) {
            OpaqueRow(row, n);
            return;
        }
        const __m128i zero = _mm_setzero_si128();
        int32_t i = 0;
        for (; i + 4 <= n; i += 4) {
            auto* q = reinterpret_cast<__m128i*>(row + i);
            const __m128i d = _mm_loadu_si128(q);
            _mm_storeu_si128(q, _mm_packus_epi16(Half(_mm_unpacklo_epi8(d, zero)), Half(_mm_unpackhi_epi8(d, zero))));
        }
        for (; i < n; ++i) row[i] = One(row[i]);
    }
    void Column(ZuColor* p, int32_t n, ptrdiff_t stride) const noexcept {
        if (opaque_) {
            for (int32_t i = 0; i < n; ++i, p += stride) *p = ZuColor::FromValue((p->Value() & 0xFF000000u) | constant_);
            return;
        }
        for (int32_t i = 0; i < n; ++i, p += stride) *p = One(*p);
    }

private:
    __m128i Half(__m128i d16) const noexcept { return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(d16, mul_), add_), 8); }
    ZuColor One(ZuColor c) const noexcept {
        const __m128i d = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int32_t>(c.Value())), _mm_setzero_si128());
        return ZuColor::FromValue(static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(Half(d), d))));
    }
    // At alpha 255 the destination's colour bytes carry no weight: each becomes (c x 255) >> 8
    // and the alpha byte stays.
    void OpaqueRow(ZuColor* row, int32_t n) const noexcept {
        const __m128i keep = _mm_set1_epi32(static_cast<int32_t>(0xFF000000u));
        const __m128i k = _mm_set1_epi32(static_cast<int32_t>(constant_));
        int32_t i = 0;
        for (; i + 4 <= n; i += 4) {
            auto* q = reinterpret_cast<__m128i*>(row + i);
            _mm_storeu_si128(q, _mm_or_si128(_mm_and_si128(_mm_loadu_si128(q), keep), k));
        }
        for (; i < n; ++i) row[i] = ZuColor::FromValue((row[i].Value() & 0xFF000000u) | constant_);
    }
    __m128i add_, mul_;
    bool opaque_ = false;
    uint32_t constant_ = 0;
};

// AddAndOverflow: B, G and R wrap, alpha kept; the colour's alpha plays no part.
template <>
class SolidRun<ZuColorOp::AddAndOverflow> {
public:
    explicit SolidRun(ZuColor c) noexcept {
        for (int j = 0; j < 16; ++j) add_[j] = (j & 3) == 0 ? c.B : (j & 3) == 1 ? c.G : (j & 3) == 2 ? c.R : 0;
    }
    void Row(ZuColor* row, int32_t n) const noexcept {
        auto* p = reinterpret_cast<uint8_t*>(row);
        int32_t i = 0;
        for (; i + 4 <= n; i += 4, p += 16) {
            uint8_t block[16];
            std::memcpy(block, p, 16);
            for (int j = 0; j < 16; ++j) block[j] = static_cast<uint8_t>(block[j] + add_[j]);
            std::memcpy(p, block, 16);
        }
        for (; i < n; ++i, p += 4)
            for (int j = 0; j < 4; ++j) p[j] = static_cast<uint8_t>(p[j] + add_[j]);
    }
    void Column(ZuColor* p, int32_t n, ptrdiff_t stride) const noexcept {
        for (int32_t i = 0; i < n; ++i, p += stride) {
            p->B = static_cast<uint8_t>(p->B + add_[0]);
            p->G = static_cast<uint8_t>(p->G + add_[1]);
            p->R = static_cast<uint8_t>(p->R + add_[2]);
        }
    }

private:
    uint8_t add_[16];
};

// Add and Subtract: one amount per colour byte, (A x (c + 1)) >> 8, added or taken away with
// saturation.
template <bool Subtract>
class SaturatingRun {
public:
    explicit SaturatingRun(ZuColor c) noexcept : amount_(ZuBlitRows::SolidAmount(c)) {}
    void Row(ZuColor* p, int32_t n) const noexcept { ZuBlitRows::AddSolidRow<Subtract>(p, n, amount_); }
    void Column(ZuColor* p, int32_t n, ptrdiff_t stride) const noexcept {
        for (int32_t i = 0; i < n; ++i, p += stride) ZuBlitRows::AddSolidRow<Subtract>(p, 1, amount_);
    }

private:
    ZuColor amount_;
};

template <>
class SolidRun<ZuColorOp::Add> : public SaturatingRun<false> {
public:
    using SaturatingRun<false>::SaturatingRun;
};

template <>
class SolidRun<ZuColorOp::Subtract> : public SaturatingRun<true> {
public:
    using SaturatingRun<true>::SaturatingRun;
};

// The rows of a narrow vertical Alphablend gradient (a column or two of an area fill): one
// colour per row, built and blended in 16-bit lanes with the wide path's sums: bytes
// (c1 x (255 - l) + c2 x l) >> 8, then colour bytes (d x (255 - A) + c x A) >> 8 with the alpha
// byte kept. A mixed alpha is at most (255 x 255) >> 8 = 254, so the copy at alpha 255 never
// applies here.
void NarrowBlendRows(ZuColor* p, ptrdiff_t stride, int32_t n, int64_t rows, int64_t l, int64_t rest,
                     int64_t stepQ, int64_t stepR, int64_t span, ZuColor color1, ZuColor color2) noexcept {
    const __m128i zero = _mm_setzero_si128();
    const __m128i from = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int32_t>(color1.Value())), zero);
    const __m128i to = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int32_t>(color2.Value())), zero);
    const __m128i colourLanes = _mm_set_epi16(0, 0, 0, 0, 0, -1, -1, -1);
    const __m128i alphaMul = _mm_set_epi16(0, 0, 0, 0, 256, 0, 0, 0);
    const __m128i full = _mm_set1_epi16(255);
    for (int64_t r = 0; r < rows; ++r, p += stride) {
        const __m128i w = _mm_set1_epi16(static_cast<int16_t>(l));
        const __m128i c =
            _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(from, _mm_sub_epi16(full, w)), _mm_mullo_epi16(to, w)), 8);
        const __m128i a = _mm_shufflelo_epi16(c, _MM_SHUFFLE(3, 3, 3, 3));
        const __m128i add = _mm_and_si128(_mm_mullo_epi16(c, a), colourLanes);
        const __m128i mul = _mm_or_si128(_mm_and_si128(_mm_sub_epi16(full, a), colourLanes), alphaMul);
        for (int32_t i = 0; i < n; ++i) {
            const __m128i d = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int32_t>(p[i].Value())), zero);
            const __m128i v = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(d, mul), add), 8);
            p[i] = ZuColor::FromValue(static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(v, v))));
        }
        l += stepQ;
        rest += stepR;
        if (rest >= span) {
            rest -= span;
            ++l;
        }
    }
}

} // namespace

template <ZuColorOp M>
void ZuBitmap::RasterHLine(int32_t xa, int32_t y, int32_t xb, ZuColor color) noexcept {
    if (indexed_ || !pixels_) return;
    if (y < clip_.y1 || y > clip_.y2) return;
    if (xa > xb) std::swap(xa, xb);
    int32_t l = std::max(xa, clip_.x1), r = std::min(xb, clip_.x2);
    if (l > r) return;
    SolidRun<M>(color).Row(&PixelAt(l, y), r - l + 1);
}

template <ZuColorOp M>
void ZuBitmap::RasterVLine(int32_t x, int32_t ya, int32_t yb, ZuColor color) noexcept {
    if (indexed_ || !pixels_) return;
    if (x < clip_.x1 || x > clip_.x2) return;
    if (ya > yb) std::swap(ya, yb);
    int32_t t = std::max(ya, clip_.y1), b = std::min(yb, clip_.y2);
    if (t > b) return;
    SolidRun<M>(color).Column(&PixelAt(x, t), b - t + 1, width_);
}

template <ZuColorOp M>
void ZuBitmap::RasterFillRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZuColor color) noexcept {
    if (indexed_ || !pixels_) return;
    ZuRect r;
    r.Intersection(ZuRect(x1, y1, x2, y2), clip_);
    if (r.IsEmpty()) return;
    const SolidRun<M> run(color);
    int32_t n = r.x2 - r.x1 + 1;
    if (n == 1) { // the columns of a gradient along x
        run.Column(&PixelAt(r.x1, r.y1), r.y2 - r.y1 + 1, width_);
        return;
    }
    for (int32_t y = r.y1; y <= r.y2; ++y) run.Row(&PixelAt(r.x1, y), n);
}

template <ZuColorOp M>
void ZuBitmap::RasterRectangle(const ZuRect& r, ZuColor color) noexcept {
    RasterHLine<M>(r.x1, r.y1, r.x2, color);
    RasterHLine<M>(r.x1, r.y2, r.x2, color);
    // Columns only over the rows strictly between the two (none when fewer than three rows).
    int32_t top = std::min(r.y1, r.y2), bottom = std::max(r.y1, r.y2);
    if (int64_t{bottom} - top >= 2) {
        RasterVLine<M>(r.x1, top + 1, bottom - 1, color);
        RasterVLine<M>(r.x2, top + 1, bottom - 1, color);
    }
}

template <ZuColorOp M>
void ZuBitmap::RasterGradient(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZuColor color1, ZuColor color2,
                              bool alongX) noexcept {
    if (indexed_ || !pixels_ || x2 < x1 || y2 < y1) return;
    // Span and weights in 64 bits: x2 - x1 and 255 k pass 32 bits on huge rectangles.
    const int64_t first = alongX ? x1 : y1, last = alongX ? x2 : y2;
    const int64_t span = std::max<int64_t>(last - first, 1);
    const int64_t from = std::max<int64_t>(0, int64_t{alongX ? clip_.x1 : clip_.y1} - first);
    const int64_t to = std::min<int64_t>(last, alongX ? clip_.x2 : clip_.y2) - first;
    // The extent across the lines, cut to the clip once.
    const int32_t a = std::max(alongX ? y1 : x1, alongX ? clip_.y1 : clip_.x1);
    const int32_t b = std::min(alongX ? y2 : x2, alongX ? clip_.y2 : clip_.x2);
    if (a > b || from > to) return;
    const int32_t n = b - a + 1;
    auto mix = [](uint8_t p, uint8_t q, int32_t l) { return static_cast<uint8_t>((p * (255 - l) + q * l) >> 8); };
    // l = 255 k / span stepped without a division per line: quotient and remainder advance by
    // those of 255 / span.
    const int64_t stepQ = 255 / span, stepR = 255 % span;
    int64_t l = 255 * from / span, rest = 255 * from % span;
    if constexpr (M == ZuColorOp::Alphablend) {
        if (!alongX && n < 4) {
            NarrowBlendRows(&PixelAt(a, static_cast<int32_t>(first + from)), width_, n, to - from + 1, l, rest, stepQ,
                            stepR, span, color1, color2);
            return;
        }
    }
    int64_t built = -1;
    ZuColor c;
    for (int64_t k = from; k <= to; ++k) {
        if (l != built) { // the colour depends on l alone: long spans share it over many lines
            const int32_t w = static_cast<int32_t>(l);
            c = ZuColor(mix(color1.B, color2.B, w), mix(color1.G, color2.G, w), mix(color1.R, color2.R, w),
                        mix(color1.A, color2.A, w));
            built = l;
        }
        const int32_t at = static_cast<int32_t>(first + k);
        ZuColor* p = alongX ? &PixelAt(at, a) : &PixelAt(a, at);
        if (M == ZuColorOp::Alphablend && c.A == 255) {
            if (alongX) SolidRun<ZuColorOp::Copy>(c).Column(p, n, width_);
            else std::fill(p, p + n, c);
        } else if (M == ZuColorOp::Alphablend && (alongX || n < 4)) {
            // Short rows and columns: the blend's own sums, one pixel at a time, with none of a
            // run's setup per line (a narrow vertical gradient paints one pixel per row).
            const ptrdiff_t stride = alongX ? width_ : 1;
            const uint32_t iw = 255u - c.A;
            const uint32_t sb = c.B * uint32_t{c.A}, sg = c.G * uint32_t{c.A}, sr = c.R * uint32_t{c.A};
            for (int32_t i = 0; i < n; ++i, p += stride) {
                const uint32_t d = p->Value();
                *p = ZuColor::FromValue((d & 0xFF000000u) | (((d >> 16 & 0xFF) * iw + sr) >> 8) << 16 |
                                        (((d >> 8 & 0xFF) * iw + sg) >> 8) << 8 | (((d & 0xFF) * iw + sb) >> 8));
            }
        } else if (alongX) {
            SolidRun<M>(c).Column(p, n, width_);
        } else {
            SolidRun<M>(c).Row(p, n);
        }
        l += stepQ;
        rest += stepR;
        if (rest >= span) {
            rest -= span;
            ++l;
        }
    }
}

#define ZU_RASTER_RECTANGLES(M)                                                                                 \
    template void ZuBitmap::RasterHLine<M>(int32_t, int32_t, int32_t, ZuColor) noexcept;                     \
    template void ZuBitmap::RasterVLine<M>(int32_t, int32_t, int32_t, ZuColor) noexcept;                     \
    template void ZuBitmap::RasterFillRectangle<M>(int32_t, int32_t, int32_t, int32_t, ZuColor) noexcept;    \
    template void ZuBitmap::RasterRectangle<M>(const ZuRect&, ZuColor) noexcept;                              \
    template void ZuBitmap::RasterGradient<M>(int32_t, int32_t, int32_t, int32_t, ZuColor, ZuColor, bool) noexcept;

ZU_RASTER_RECTANGLES(ZuColorOp::Alphablend)
ZU_RASTER_RECTANGLES(ZuColorOp::Modulate)
ZU_RASTER_RECTANGLES(ZuColorOp::Copy)
ZU_RASTER_RECTANGLES(ZuColorOp::Overlay)
ZU_RASTER_RECTANGLES(ZuColorOp::Color)
ZU_RASTER_RECTANGLES(ZuColorOp::Invert)
ZU_RASTER_RECTANGLES(ZuColorOp::Add)
ZU_RASTER_RECTANGLES(ZuColorOp::Subtract)
ZU_RASTER_RECTANGLES(ZuColorOp::Lighten)
ZU_RASTER_RECTANGLES(ZuColorOp::Darken)
ZU_RASTER_RECTANGLES(ZuColorOp::Difference)
ZU_RASTER_RECTANGLES(ZuColorOp::IncContrast)
ZU_RASTER_RECTANGLES(ZuColorOp::DecContrast)
ZU_RASTER_RECTANGLES(ZuColorOp::LightenByContrast)
ZU_RASTER_RECTANGLES(ZuColorOp::DarkenByContrast)
ZU_RASTER_RECTANGLES(ZuColorOp::AddAndOverflow)
