// The stretched transfers of every blend mode: both axes mapped linearly onto the source, or
// one axis mapped and the other repeated. Positions are single-precision values formed afresh
// from the start and the step for every pixel, never accumulated; products and sums are taken
// in double precision first.
#include "graphics/images/ZuBitmap.h"
#include "graphics/raster/ZuPixelOps.h"

#include <algorithm>
#include <cmath>
#include <emmintrin.h>

namespace {

// One stretched axis after clipping: target range t1..t2 (empty when t2 < t1), the source
// position of t1 and the step per target pixel.
struct StretchAxis {
    int32_t t1 = 0, t2 = -1;
    float start = 0.0f, step = 0.0f;
};

// Target a1..a2 samples source s1..s2; clip c1..c2; n source pixels on the axis. The caller
// has rejected a1 > a2 and s2 < s1.
StretchAxis CutAxis(int32_t a1, int32_t a2, float s1, float s2, int32_t c1, int32_t c2, int32_t n) noexcept {
    StretchAxis out;
    const float step = a2 == a1 ? 0.0f : static_cast<float>((double{s2} - s1) / (static_cast<double>(a2) - a1));
    const float inv = step == 0.0f ? 0.0f : static_cast<float>(1.0 / step);
    int64_t t1 = a1, t2 = a2;
    if (t1 < c1) {
        s1 = static_cast<float>(s1 + double{step} * static_cast<double>(c1 - t1));
        t1 = c1;
    }
    if (s1 < 0.0f) {
        // The whole target pixels before source position 0, counted no further than the range
        // so that the conversion stays defined for any rectangle.
        double skip = -(double{s1} * inv);
        skip = std::min(skip, static_cast<double>(t2 - t1 + 1));
        t1 += static_cast<int64_t>(skip);
        s1 = 0.0f;
    }
    if (t2 > c2) {
        s2 = static_cast<float>(s2 - double{step} * static_cast<double>(t2 - c2));
        t2 = c2;
    }
    if (s2 >= static_cast<float>(n)) {
        double keep = double{inv} * (static_cast<double>(n - 1) - s1);
        keep = std::clamp(keep, -1.0, static_cast<double>(std::max<int64_t>(t2 - t1, 0)));
        t2 = std::min(t2, t1 + static_cast<int64_t>(keep));
    }
    if (t2 < t1) return out;
    out.t1 = static_cast<int32_t>(t1);
    out.t2 = static_cast<int32_t>(t2);
    out.start = s1;
    out.step = step;
    return out;
}

// One repeated axis after clipping: target range t1..t2 in phase with anchor, source lines
// first..first + n - 1 (n > 0 when not empty).
struct RepeatAxis {
    int32_t t1 = 0, t2 = -1, first = 0, n = 0;
};

RepeatAxis CutRepeat(int32_t a1, int32_t a2, int32_t s1, int32_t s2, int32_t c1, int32_t c2, int32_t size) noexcept {
    RepeatAxis out;
    const int32_t t1 = std::max(a1, c1), t2 = std::min(a2, c2);
    s1 = std::max(s1, 0);
    s2 = std::min(s2, size - 1);
    // A range wholly outside the source leaves nothing to repeat.
    if (t2 < t1 || s2 < s1) return out;
    out.t1 = t1;
    out.t2 = t2;
    out.first = s1;
    out.n = s2 - s1 + 1;
    return out;
}

float Position(float start, int32_t i, float step) noexcept {
    return static_cast<float>(start + static_cast<double>(i) * step);
}

// The sampler's rules for one axis (as ZuBitmap::SampleBilinear): the base index truncated
// toward zero and kept in 0..n - 2, and the weight, the low 8 bits of the truncated
// (v - base) x 255.
int32_t SampleBase(float v, int32_t n) noexcept {
    int32_t i;
    if (!(v > -1.0f)) i = 0;
    else if (v >= static_cast<float>(n)) i = n;
    else i = static_cast<int32_t>(v);
    if (i < 0) i = 0;
    else if (i >= n - 1) i = n - 2;
    return i;
}

int32_t SampleWeight(float v, int32_t i) noexcept {
    double f = static_cast<double>(v - static_cast<float>(i)) * 255.0;
    if (!(f > -1.0e9 && f < 1.0e9)) return 0;
    return static_cast<int32_t>(f) & 255;
}

// The bilinear sample of pixels x0, x0 + 1 of rows r0 and r1 with weights wx and wy, in
// 16-bit lanes: each lerp (b x w + a x (255 - w)) >> 8 as the sampler does it.
[[gnu::always_inline]] inline __m128i Sample(const ZuColor* r0, const ZuColor* r1, int32_t x0, __m128i wxv, __m128i wyv) noexcept {
    const __m128i zero = _mm_setzero_si128();
    __m128i p = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r0 + x0)), zero);
    __m128i q = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r1 + x0)), zero);
    p = _mm_mullo_epi16(p, wxv);
    q = _mm_mullo_epi16(q, wxv);
    __m128i top = _mm_srli_epi16(_mm_add_epi16(p, _mm_srli_si128(p, 8)), 8);
    __m128i bottom = _mm_srli_epi16(_mm_add_epi16(q, _mm_srli_si128(q, 8)), 8);
    __m128i v = _mm_mullo_epi16(_mm_unpacklo_epi64(top, bottom), wyv);
    return _mm_srli_epi16(_mm_add_epi16(v, _mm_srli_si128(v, 8)), 8);
}

// The horizontal lerps of two neighbouring target pixels (bases x0 and x1) on one source row,
// in eight 16-bit lanes.
[[gnu::always_inline]] inline __m128i PairRow(const ZuColor* r, int32_t x0, int32_t x1, __m128i wx0,
                                              __m128i wx1) noexcept {
    const __m128i zero = _mm_setzero_si128();
    const __m128i a =
        _mm_mullo_epi16(_mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r + x0)), zero), wx0);
    const __m128i b =
        _mm_mullo_epi16(_mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r + x1)), zero), wx1);
    return _mm_srli_epi16(_mm_add_epi16(_mm_unpacklo_epi64(a, b), _mm_unpackhi_epi64(a, b)), 8);
}

// The samples of two neighbouring target pixels (bases x0 and x1) in eight 16-bit lanes; the
// same arithmetic as Sample. wyLow and wyHigh are 255 - wy and wy in every lane.
[[gnu::always_inline]] inline __m128i SamplePair(const ZuColor* r0, const ZuColor* r1, int32_t x0, int32_t x1,
                                                 __m128i wx0, __m128i wx1, __m128i wyLow, __m128i wyHigh) noexcept {
    const __m128i top = PairRow(r0, x0, x1, wx0, wx1), bottom = PairRow(r1, x0, x1, wx0, wx1);
    return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(top, wyLow), _mm_mullo_epi16(bottom, wyHigh)), 8);
}

// A sample in the low four 16-bit lanes as a pixel.
inline ZuColor Packed(__m128i v) noexcept {
    return ZuColor::FromValue(static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(v, _mm_setzero_si128()))));
}

// The mode's step on a sample in 16-bit lanes: Alphablend stays in the lanes (the rule of
// ZuBlitRows), every other mode takes the packed pixel.
template <ZuColorOp M>
class LaneStep {
public:
    explicit LaneStep(ZuColor opacity) noexcept : op_(opacity) {}
    void operator()(ZuColor& d, __m128i v) const noexcept { op_.ApplyTo(d, Packed(v)); }
    void Pair(ZuColor* d, __m128i v) const noexcept {
        op_.ApplyTo(d[0], Packed(v));
        op_.ApplyTo(d[1], Packed(_mm_srli_si128(v, 8)));
    }

private:
    ZuSourcePixelOp<M> op_;
};

template <>
class LaneStep<ZuColorOp::Alphablend> {
public:
    explicit LaneStep(ZuColor opacity) noexcept
        : opacity_(_mm_set1_epi16(opacity.A)), colour_(_mm_set_epi16(0, 0, 0, 0, 0, -1, -1, -1)),
          full_(_mm_set_epi16(0, 0, 0, 0, 256, 255, 255, 255)), opaque_(opacity.A == 255) {}
    // The alpha lane gets the weights 0 and 256: (d x 256) >> 8 = d.
    void operator()(ZuColor& d, __m128i s) const noexcept {
        const __m128i zero = _mm_setzero_si128();
        __m128i t = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int32_t>(d.Value())), zero);
        __m128i a = _mm_shufflelo_epi16(s, 0xFF);
        __m128i w = _mm_srli_epi16(_mm_mullo_epi16(_mm_add_epi16(a, _mm_set1_epi16(1)), opacity_), 8);
        w = _mm_and_si128(w, colour_);
        __m128i iw = _mm_sub_epi16(full_, w);
        __m128i mixed = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(s, w), _mm_mullo_epi16(t, iw)), 8);
        d = ZuColor::FromValue(static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(mixed, zero))));
    }
    void Pair(ZuColor* d, __m128i s) const noexcept {
        const __m128i zero = _mm_setzero_si128();
        __m128i t = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(d)), zero);
        __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
        // At opacity 255, (255 x (As + 1)) >> 8 is As.
        __m128i w = opaque_ ? a : _mm_srli_epi16(_mm_mullo_epi16(_mm_add_epi16(a, _mm_set1_epi16(1)), opacity_), 8);
        w = _mm_and_si128(w, _mm_unpacklo_epi64(colour_, colour_));
        __m128i iw = _mm_sub_epi16(_mm_unpacklo_epi64(full_, full_), w);
        __m128i mixed = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(s, w), _mm_mullo_epi16(t, iw)), 8);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(d), _mm_packus_epi16(mixed, zero));
    }

private:
    __m128i opacity_, colour_, full_;
    bool opaque_;
};

// Copy: the sample's colour with alpha (opacity x (As + 1)) >> 8, which is As itself at
// opacity 255.
template <>
class LaneStep<ZuColorOp::Copy> {
public:
    explicit LaneStep(ZuColor opacity) noexcept
        : opacity_(_mm_set1_epi16(opacity.A)), alpha_(_mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0)),
          full_(opacity.A == 255) {}
    void operator()(ZuColor& d, __m128i s) const noexcept {
        d = ZuColor::FromValue(static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(Weighted(s), s))));
    }
    void Pair(ZuColor* d, __m128i s) const noexcept {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(d), _mm_packus_epi16(Weighted(s), s));
    }

private:
    __m128i Weighted(__m128i s) const noexcept {
        if (full_) return s;
        __m128i w = _mm_srli_epi16(_mm_mullo_epi16(_mm_add_epi16(s, _mm_set1_epi16(1)), opacity_), 8);
        return _mm_or_si128(_mm_andnot_si128(alpha_, s), _mm_and_si128(alpha_, w));
    }
    __m128i opacity_, alpha_;
    bool full_;
};

inline __m128i PairWeights(int32_t w) noexcept {
    const auto a = static_cast<int16_t>(255 - w), b = static_cast<int16_t>(w);
    return _mm_set_epi16(b, b, b, b, a, a, a, a);
}

// One source row's horizontal lerps at the chunk's m columns, (b x w + a x (255 - w)) >> 8, in
// 16-bit lanes, four a column: the first step of Sample and SamplePair.
inline void HorizontalRow(const ZuColor* r, const int32_t* base, const __m128i* weight, int32_t m,
                          uint16_t* out) noexcept {
    const __m128i zero = _mm_setzero_si128();
    int32_t i = 0;
    for (; i + 2 <= m; i += 2)
        _mm_store_si128(reinterpret_cast<__m128i*>(out + 4 * i), PairRow(r, base[i], base[i + 1], weight[i], weight[i + 1]));
    for (; i < m; ++i) {
        const __m128i p = _mm_mullo_epi16(
            _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r + base[i])), zero), weight[i]);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 4 * i), _mm_srli_epi16(_mm_add_epi16(p, _mm_srli_si128(p, 8)), 8));
    }
}

// Samples target columns t1..t2 (column positions from column(i), i counted from t1) on the
// rows given by row(j) for j = 0 .. rows - 1, each into target row firstRow + j, applying op.
// The column bases and weights are worked out once per call, a chunk of columns at a time, and
// each source row's horizontal lerps once while consecutive target rows use it (two rows kept):
// the vertical lerp of the sampler's rule then runs on them, with the same arithmetic as Sample.
// The source has at least two columns and two rows and is not the target.
template <ZuColorOp M, typename ColumnFn, typename RowFn>
void SampleRows(ZuBitmap& target, const ZuBitmap& source, int32_t t1, int32_t t2, int32_t firstRow, int32_t rows,
                ColumnFn column, RowFn row, ZuColor opacity) noexcept {
    const LaneStep<M> op(opacity);
    constexpr int32_t Chunk = 512;
    int32_t base[Chunk];
    __m128i weight[Chunk];
    alignas(16) uint16_t lerped[2][Chunk * 4];
    const int32_t w = source.GetWidth(), h = source.GetHeight();
    const int32_t n = t2 - t1 + 1;
    for (int32_t c0 = 0; c0 < n; c0 += Chunk) {
        const int32_t m = std::min(Chunk, n - c0);
        for (int32_t i = 0; i < m; ++i) {
            const float x = column(c0 + i);
            base[i] = SampleBase(x, w);
            weight[i] = PairWeights(SampleWeight(x, base[i]));
        }
        int32_t held[2] = {-1, -1}; // the source row in each lerped row
        // The lerped row of source row y, made in the slot that does not hold keep.
        auto lerpedRow = [&](int32_t y, int32_t keep) -> const uint16_t* {
            for (int32_t k = 0; k < 2; ++k)
                if (held[k] == y) return lerped[k];
            const int32_t k = held[0] == keep ? 1 : 0;
            HorizontalRow(&source.PixelAt(0, y), base, weight, m, lerped[k]);
            held[k] = y;
            return lerped[k];
        };
        float y = row(0);
        int32_t y0 = SampleBase(y, h);
        for (int32_t j = 0; j < rows; ++j) {
            const float yNext = j + 1 < rows ? row(j + 1) : 0.0f;
            const int32_t y0Next = j + 1 < rows ? SampleBase(yNext, h) : -2;
            ZuColor* d = &target.PixelAt(t1 + c0, firstRow + j);
            const int32_t wv = SampleWeight(y, y0);
            const __m128i wyLow = _mm_set1_epi16(static_cast<int16_t>(255 - wv));
            const __m128i wyHigh = _mm_set1_epi16(static_cast<int16_t>(wv));
            const bool reused = held[0] == y0 || held[1] == y0 || held[0] == y0 + 1 || held[1] == y0 + 1 ||
                                y0Next == y0 || y0Next == y0 + 1;
            if (!reused) {
                // Neither row is kept nor wanted next (a reduction): sampled directly.
                const ZuColor* r0 = &source.PixelAt(0, y0);
                const ZuColor* r1 = &source.PixelAt(0, y0 + 1);
                const __m128i wy = PairWeights(wv);
                int32_t i = 0;
                for (; i + 2 <= m; i += 2)
                    op.Pair(d + i, SamplePair(r0, r1, base[i], base[i + 1], weight[i], weight[i + 1], wyLow, wyHigh));
                for (; i < m; ++i) op(d[i], Sample(r0, r1, base[i], weight[i], wy));
                y = yNext;
                y0 = y0Next;
                continue;
            }
            const uint16_t* top = lerpedRow(y0, y0 + 1);
            const uint16_t* bottom = lerpedRow(y0 + 1, y0);
            y = yNext;
            y0 = y0Next;
            auto vertical = [&](__m128i a, __m128i b) {
                return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(a, wyLow), _mm_mullo_epi16(b, wyHigh)), 8);
            };
            int32_t i = 0;
            for (; i + 2 <= m; i += 2)
                op.Pair(d + i, vertical(_mm_load_si128(reinterpret_cast<const __m128i*>(top + 4 * i)),
                                        _mm_load_si128(reinterpret_cast<const __m128i*>(bottom + 4 * i))));
            for (; i < m; ++i)
                op(d[i], vertical(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(top + 4 * i)),
                                  _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bottom + 4 * i))));
        }
    }
}

// The sampled tables serve when the source is another bitmap of at least 2 x 2 pixels; a
// source drawn onto itself keeps the pixel order of the rule.
bool Tabled(const ZuBitmap& target, const ZuBitmap& source) noexcept {
    return &target != &source && source.GetWidth() > 1 && source.GetHeight() > 1;
}

} // namespace

template <ZuColorOp M>
void ZuBitmap::RasterStretchBlt(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const ZuBitmap& source, float sx1,
                                float sy1, float sx2, float sy2, ZuColor opacity) noexcept {
    if (!Pixels() || !source.Pixels()) return;
    if (x1 > x2 || y1 > y2 || !(sx2 >= sx1) || !(sy2 >= sy1)) return;
    const StretchAxis ax = CutAxis(x1, x2, sx1, sx2, clip_.x1, clip_.x2, source.width_);
    if (ax.t2 < ax.t1) return;
    const StretchAxis ay = CutAxis(y1, y2, sy1, sy2, clip_.y1, clip_.y2, source.height_);
    if (ay.t2 < ay.t1) return;
    const ZuSourcePixelOp<M> op(opacity);
    const int32_t n = ax.t2 - ax.t1 + 1;
    if (Tabled(*this, source)) {
        SampleRows<M>(*this, source, ax.t1, ax.t2, ay.t1, ay.t2 - ay.t1 + 1,
                   [&](int32_t i) { return Position(ax.start, i, ax.step); },
                   [&](int32_t j) { return Position(ay.start, j, ay.step); },
                   opacity);
        return;
    }
    for (int32_t j = 0; j <= ay.t2 - ay.t1; ++j) {
        const float sy = Position(ay.start, j, ay.step);
        ZuColor* d = &PixelAt(ax.t1, ay.t1 + j);
        for (int32_t i = 0; i < n; ++i) op.ApplyTo(d[i], source.SampleBilinear(Position(ax.start, i, ax.step), sy));
    }
}

template <ZuColorOp M>
void ZuBitmap::RasterStretchBltH(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const ZuBitmap& source, float sx1,
                                 int32_t sy1, float sx2, int32_t sy2, ZuColor opacity) noexcept {
    if (!Pixels() || !source.Pixels()) return;
    if (x1 > x2 || y1 > y2 || !(sx2 >= sx1) || sy1 > sy2) return;
    const StretchAxis ax = CutAxis(x1, x2, sx1, sx2, clip_.x1, clip_.x2, source.width_);
    if (ax.t2 < ax.t1) return;
    const RepeatAxis ry = CutRepeat(y1, y2, sy1, sy2, clip_.y1, clip_.y2, source.height_);
    if (ry.n <= 0) return;
    const ZuSourcePixelOp<M> op(opacity);
    const int32_t n = ax.t2 - ax.t1 + 1;
    if (Tabled(*this, source)) {
        SampleRows<M>(*this, source, ax.t1, ax.t2, ry.t1, ry.t2 - ry.t1 + 1,
                   [&](int32_t i) { return Position(ax.start, i, ax.step); },
                   [&](int32_t j) {
                       return static_cast<float>(ry.first + static_cast<int32_t>((int64_t{ry.t1} + j - y1) % ry.n));
                   },
                   opacity);
        return;
    }
    for (int32_t y = ry.t1; y <= ry.t2; ++y) {
        const float r = static_cast<float>(ry.first + static_cast<int32_t>((int64_t{y} - y1) % ry.n));
        ZuColor* d = &PixelAt(ax.t1, y);
        for (int32_t i = 0; i < n; ++i) op.ApplyTo(d[i], source.SampleBilinear(Position(ax.start, i, ax.step), r));
    }
}

template <ZuColorOp M>
void ZuBitmap::RasterStretchBltV(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const ZuBitmap& source, int32_t sx1,
                                 float sy1, int32_t sx2, float sy2, ZuColor opacity) noexcept {
    if (!Pixels() || !source.Pixels()) return;
    if (x1 > x2 || y1 > y2 || sx1 > sx2 || !(sy2 >= sy1)) return;
    const RepeatAxis rx = CutRepeat(x1, x2, sx1, sx2, clip_.x1, clip_.x2, source.width_);
    if (rx.n <= 0) return;
    const StretchAxis ay = CutAxis(y1, y2, sy1, sy2, clip_.y1, clip_.y2, source.height_);
    if (ay.t2 < ay.t1) return;
    const ZuSourcePixelOp<M> op(opacity);
    const int32_t phase = static_cast<int32_t>((int64_t{rx.t1} - x1) % rx.n);
    if (Tabled(*this, source)) {
        SampleRows<M>(*this, source, rx.t1, rx.t2, ay.t1, ay.t2 - ay.t1 + 1,
                   [&](int32_t i) { return static_cast<float>(rx.first + (phase + i) % rx.n); },
                   [&](int32_t j) { return Position(ay.start, j, ay.step); },
                   opacity);
        return;
    }
    for (int32_t j = 0; j <= ay.t2 - ay.t1; ++j) {
        const float sy = Position(ay.start, j, ay.step);
        ZuColor* d = &PixelAt(rx.t1, ay.t1 + j);
        int32_t c = phase;
        for (int32_t x = rx.t1; x <= rx.t2; ++x, ++d) {
            op.ApplyTo(*d, source.SampleBilinear(static_cast<float>(rx.first + c), sy));
            if (++c == rx.n) c = 0;
        }
    }
}

#define ZU_RASTER_STRETCH(M)                                                                                      \
    template void ZuBitmap::RasterStretchBlt<M>(int32_t, int32_t, int32_t, int32_t, const ZuBitmap&, float, float, \
                                                float, float, ZuColor) noexcept;                                 \
    template void ZuBitmap::RasterStretchBltH<M>(int32_t, int32_t, int32_t, int32_t, const ZuBitmap&, float,       \
                                                 int32_t, float, int32_t, ZuColor) noexcept;                     \
    template void ZuBitmap::RasterStretchBltV<M>(int32_t, int32_t, int32_t, int32_t, const ZuBitmap&, int32_t,     \
                                                 float, int32_t, float, ZuColor) noexcept;

ZU_RASTER_STRETCH(ZuColorOp::Alphablend)
ZU_RASTER_STRETCH(ZuColorOp::Modulate)
ZU_RASTER_STRETCH(ZuColorOp::Copy)
ZU_RASTER_STRETCH(ZuColorOp::Overlay)
ZU_RASTER_STRETCH(ZuColorOp::Color)
ZU_RASTER_STRETCH(ZuColorOp::Invert)
ZU_RASTER_STRETCH(ZuColorOp::Add)
ZU_RASTER_STRETCH(ZuColorOp::Subtract)
ZU_RASTER_STRETCH(ZuColorOp::Lighten)
ZU_RASTER_STRETCH(ZuColorOp::Darken)
ZU_RASTER_STRETCH(ZuColorOp::Difference)
ZU_RASTER_STRETCH(ZuColorOp::IncContrast)
ZU_RASTER_STRETCH(ZuColorOp::DecContrast)
ZU_RASTER_STRETCH(ZuColorOp::LightenByContrast)
ZU_RASTER_STRETCH(ZuColorOp::DarkenByContrast)
ZU_RASTER_STRETCH(ZuColorOp::AddAndOverflow)
