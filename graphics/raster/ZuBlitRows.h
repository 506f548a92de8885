#pragma once

// Row kernels shared by the transfers: the Alphablend step of a source row onto a target row,
// four pixels at a time in 16-bit lanes (SSE2 is part of every x86-64 processor). The
// arithmetic is exactly the scalar rule: w = (opacity x (As + 1)) >> 8, each colour byte
// (s x w + d x (255 - w)) >> 8, the alpha byte kept. No lane passes 65280.
#include "graphics/ZuColor.h"

#include <cstdint>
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

} // namespace ZuBlitRows
