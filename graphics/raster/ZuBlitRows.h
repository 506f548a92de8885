#pragma once

// Row kernels shared by the rasters, four pixels at a time (SSE2 is part of every x86-64
// processor), each exactly the scalar rule of its mode:
// - the Alphablend step of a source row onto a target row in 16-bit lanes: w = (opacity x
//   (As + 1)) >> 8, each colour byte (s x w + d x (255 - w)) >> 8, the alpha byte kept. No
//   lane passes 65280.
// - the Alphablend step of one colour by a coverage row (a mask fill): w = (coverage x
//   (A + 1)) >> 8, then as above; pixels of coverage 0 may be left alone.
// - Add and Subtract as saturating byte sums: each colour byte d +/- ((w x (s + 1)) >> 8),
//   clamped to 0..255, the alpha byte kept; a constant amount for a solid colour, a source
//   row's amounts formed in 16-bit lanes (w x (s + 1) <= 65280).
#include "graphics/ZuColor.h"

#include <cstdint>
#include <cstring>
#include <emmintrin.h>

namespace ZuBlitRows {

// Two source pixels (s, in 16-bit lanes) onto two target pixels with their weights w (0 in
// the alpha lanes); the alpha lanes get the complement 256, so they come out as
// (d x 256) >> 8 = d.
inline __m128i BlendHalf(__m128i s, __m128i d, __m128i w, __m128i full) {
    __m128i iw = _mm_sub_epi16(full, w);
    return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(s, w), _mm_mullo_epi16(d, iw)), 8);
}

inline void AlphablendRow(ZuColor* dst, const ZuColor* src, int32_t n, uint8_t opacity) noexcept {
    const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi32(1);
    const __m128i full = _mm_set_epi16(256, 255, 255, 255, 256, 255, 255, 255);
    const __m128i op = _mm_set1_epi32(opacity);
    int32_t i = 0;
    for (; i + 4 <= n; i += 4) {
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        // The four weights at once in 32-bit lanes, then copied into the colour bytes.
        __m128i w = _mm_srli_epi32(_mm_mullo_epi16(_mm_add_epi32(_mm_srli_epi32(s, 24), one), op), 8);
        w = _mm_or_si128(w, _mm_or_si128(_mm_slli_epi32(w, 8), _mm_slli_epi32(w, 16)));
        __m128i lo = BlendHalf(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi8(w, zero), full);
        __m128i hi = BlendHalf(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi8(w, zero), full);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(lo, hi));
    }
    for (; i < n; ++i) {
        const ZuColor s = src[i];
        ZuColor& d = dst[i];
        const int32_t w = (opacity * (s.A + 1)) >> 8, iw = 255 - w;
        d.B = static_cast<uint8_t>((s.B * w + d.B * iw) >> 8);
        d.G = static_cast<uint8_t>((s.G * w + d.G * iw) >> 8);
        d.R = static_cast<uint8_t>((s.R * w + d.R * iw) >> 8);
    }
}

// n pixels from dst on blended with colour c by the coverage row cov. With skipZero, pixels
// whose coverage is 0 are left as they are (the gaps between a mask's spans); otherwise
// every pixel takes the rule.
inline void AlphablendCoverageRow(ZuColor* dst, const uint8_t* cov, int32_t n, ZuColor c, bool skipZero) noexcept {
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set_epi16(256, 255, 255, 255, 256, 255, 255, 255);
    const __m128i colour = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int32_t>(c.Value() & 0x00FFFFFFu)), zero);
    const __m128i a1 = _mm_set1_epi32(c.A + 1);
    int32_t i = 0;
    for (; i + 4 <= n; i += 4) {
        int32_t four;
        std::memcpy(&four, cov + i, 4);
        if (skipZero && four == 0) continue;
        const __m128i k = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(four), zero), zero);
        __m128i w = _mm_srli_epi32(_mm_mullo_epi16(k, a1), 8);
        w = _mm_or_si128(w, _mm_or_si128(_mm_slli_epi32(w, 8), _mm_slli_epi32(w, 16)));
        auto* q = reinterpret_cast<__m128i*>(dst + i);
        const __m128i d = _mm_loadu_si128(q);
        const __m128i lo = BlendHalf(colour, _mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi8(w, zero), full);
        const __m128i hi = BlendHalf(colour, _mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi8(w, zero), full);
        __m128i out = _mm_packus_epi16(lo, hi);
        if (skipZero) {
            const __m128i keep = _mm_cmpeq_epi32(k, zero);
            out = _mm_or_si128(_mm_and_si128(keep, d), _mm_andnot_si128(keep, out));
        }
        _mm_storeu_si128(q, out);
    }
    for (; i < n; ++i) {
        if (skipZero && cov[i] == 0) continue;
        ZuColor& d = dst[i];
        const int32_t w = (cov[i] * (c.A + 1)) >> 8, iw = 255 - w;
        d.B = static_cast<uint8_t>((c.B * w + d.B * iw) >> 8);
        d.G = static_cast<uint8_t>((c.G * w + d.G * iw) >> 8);
        d.R = static_cast<uint8_t>((c.R * w + d.R * iw) >> 8);
    }
}

// The amount a solid colour adds at full coverage (w = A): (A x (c + 1)) >> 8 per colour
// byte, 0 for alpha.
inline ZuColor SolidAmount(ZuColor c) noexcept {
    auto g = [&](uint8_t v) { return static_cast<uint8_t>((c.A * (v + 1)) >> 8); };
    return ZuColor(g(c.B), g(c.G), g(c.R), 0);
}

template <bool Subtract>
inline __m128i Saturate(__m128i d, __m128i g) noexcept {
    if constexpr (Subtract) return _mm_subs_epu8(d, g);
    else return _mm_adds_epu8(d, g);
}

// n pixels from p on with one amount (SolidAmount) added or taken away.
template <bool Subtract>
inline void AddSolidRow(ZuColor* p, int32_t n, ZuColor amount) noexcept {
    const __m128i g = _mm_set1_epi32(static_cast<int32_t>(amount.Value()));
    int32_t i = 0;
    for (; i + 4 <= n; i += 4) {
        auto* q = reinterpret_cast<__m128i*>(p + i);
        _mm_storeu_si128(q, Saturate<Subtract>(_mm_loadu_si128(q), g));
    }
    for (; i < n; ++i) {
        const __m128i d = _mm_cvtsi32_si128(static_cast<int32_t>(p[i].Value()));
        p[i] = ZuColor::FromValue(static_cast<uint32_t>(_mm_cvtsi128_si32(Saturate<Subtract>(d, g))));
    }
}

// The amounts of four source pixels, (w x (s + 1)) >> 8 per colour byte and 0 for alpha,
// worked on the even bytes (B, R) and the odd bytes (G, A) of the 16-bit lanes in place, so no
// byte is unpacked: an odd byte's amount is the high byte of its product as it stands. At
// full opacity w = (255 x (As + 1)) >> 8 is As itself; otherwise w = (opacity x (As + 1)) >> 8
// in 32-bit lanes first.
template <bool Full>
inline __m128i SourceAmounts(__m128i s, __m128i op) noexcept {
    const __m128i one = _mm_set1_epi16(1);
    __m128i w = _mm_srli_epi32(s, 24);
    if constexpr (!Full) w = _mm_srli_epi32(_mm_mullo_epi16(_mm_add_epi32(w, _mm_set1_epi32(1)), op), 8);
    w = _mm_or_si128(w, _mm_slli_epi32(w, 16)); // w in both 16-bit lanes of its pixel
    const __m128i even = _mm_add_epi16(_mm_and_si128(s, _mm_set1_epi16(0x00FF)), one);
    const __m128i odd = _mm_add_epi16(_mm_srli_epi16(s, 8), one);
    const __m128i ge = _mm_srli_epi16(_mm_mullo_epi16(even, w), 8);
    const __m128i go = _mm_and_si128(_mm_mullo_epi16(odd, w), _mm_set1_epi32(0x0000FF00)); // G; A gets none
    return _mm_or_si128(ge, go);
}

template <bool Subtract, bool Full>
inline void AddSourceRowOf(ZuColor* dst, const ZuColor* src, int32_t n, uint8_t opacity) noexcept {
    const __m128i op = _mm_set1_epi32(opacity);
    int32_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        auto* q = reinterpret_cast<__m128i*>(dst + i);
        _mm_storeu_si128(q, Saturate<Subtract>(_mm_loadu_si128(q), SourceAmounts<Full>(s, op)));
    }
    for (; i < n; ++i) {
        const __m128i s = _mm_cvtsi32_si128(static_cast<int32_t>(src[i].Value()));
        const __m128i d = _mm_cvtsi32_si128(static_cast<int32_t>(dst[i].Value()));
        dst[i] = ZuColor::FromValue(
            static_cast<uint32_t>(_mm_cvtsi128_si32(Saturate<Subtract>(d, SourceAmounts<Full>(s, op)))));
    }
}

// A source row added to or taken away from a target row (which it must not overlap).
template <bool Subtract>
inline void AddSourceRow(ZuColor* dst, const ZuColor* src, int32_t n, uint8_t opacity) noexcept {
    if (opacity == 255) AddSourceRowOf<Subtract, true>(dst, src, n, opacity);
    else AddSourceRowOf<Subtract, false>(dst, src, n, opacity);
}

} // namespace ZuBlitRows
