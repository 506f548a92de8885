// The kernels of the SIMD levels, written once and compiled by each level's file for its own
// instruction set. Before including it a level file defines ZU_VEC_TARGET (the function
// attribute of its level, empty for SSE2, the x86-64 baseline); it then fills its row of
// the dispatch table with simd::MakeRow<L>() (VecArraySimdRow.inl), L its level number:
//   L = 1  SSE2 and SSE3 share most memory code; SSE2 loads unaligned data in halves
//   L = 2  SSE3: LDDQU for unaligned loads, its own thresholds
//   L = 3  SSSE3: PALIGNR for 4-byte aligned copy sources
//   L = 4  SSE4.1: the SSSE3 code
//   L = 5  AVX: the SSSE3 code, with the string instructions (REP MOVSB, REP STOS) for
//          copies and fills of 4 KiB and more that stay in the caches; processors of this
//          level run them at full cache bandwidth.
// Everything here has internal linkage, so each level file gets its own code.
//
// Kernels trust their callers: pointers are valid and counts are at least 1. Results never
// depend on the path taken: alignment handling, block widths, thresholds, copy direction
// and non-temporal stores change only speed and cache use.

#ifndef ZU_VEC_TARGET
#error "Define ZU_VEC_TARGET before including VecArraySimd.inl"
#endif

#include <emmintrin.h>
#include <pmmintrin.h>
#include <tmmintrin.h>

#include <cstddef>
#include <cstdint>

#include "vecprim/VecInternal.h"
#include "vecprim/VecProcessor.h"
#include "vecprim/array/VecArrayChecks.h"
#include "vecprim/array/VecArrayLevels.h"

namespace {
namespace simd {

using Byte = unsigned char;

// ---------------------------------------------------------------------------------------
// Loads and stores

template <int L>
ZU_VEC_TARGET inline __m128i LoadU(const void* p) {
  if constexpr (L >= 2)
    return _mm_lddqu_si128(static_cast<const __m128i*>(p));
  else
    return _mm_loadu_si128(static_cast<const __m128i*>(p));
}

// The SSE2 form of an unaligned 16-byte load: four 4-byte loads for an address with
// mod 8 = 4, two 8-byte loads otherwise.
template <int L>
ZU_VEC_TARGET inline __m128i LoadHalves(const Byte* p) {
  if ((VecAddr(p) & 7) == 4)
    return _mm_setr_epi32(int(VecLoad32(p)), int(VecLoad32(p + 4)), int(VecLoad32(p + 8)), int(VecLoad32(p + 12)));
  return _mm_set_epi64x(int64_t(VecLoad64(p + 8)), int64_t(VecLoad64(p)));
}

template <int L>
ZU_VEC_TARGET inline __m128i LoadA(const void* p) {
  return _mm_load_si128(static_cast<const __m128i*>(p));
}

template <int L>
ZU_VEC_TARGET inline void StoreU(void* p, __m128i v) {
  _mm_storeu_si128(static_cast<__m128i*>(p), v);
}

template <int L>
ZU_VEC_TARGET inline void StoreA(void* p, __m128i v) {
  _mm_store_si128(static_cast<__m128i*>(p), v);
}

template <int L>
ZU_VEC_TARGET inline void StoreNT(void* p, __m128i v) {
  _mm_stream_si128(static_cast<__m128i*>(p), v);
}

template <int L>
ZU_VEC_TARGET inline void Move16(const Byte* s, Byte* d) {
  StoreU<L>(d, _mm_loadu_si128(reinterpret_cast<const __m128i*>(s)));
}

// Reads one byte of every stride bytes of [p, p + n), from the start or from the end, so
// that a non-temporal copy finds its source in the cache.
template <int L>
ZU_VEC_TARGET inline void TouchForward(const Byte* p, size_t n, size_t stride) {
  for (size_t i = 0; i < n; i += stride) (void)*reinterpret_cast<const volatile Byte*>(p + i);
}

template <int L>
ZU_VEC_TARGET inline void TouchBackward(const Byte* p, size_t n, size_t stride) {
  for (size_t i = n; i >= stride; i -= stride) (void)*reinterpret_cast<const volatile Byte*>(p + i - stride);
}

// The string instructions of level 5, and the count in bytes from which it uses them.
constexpr size_t kStringMinimum = 4096;

template <int L>
ZU_VEC_TARGET inline void RepMovsb(const Byte* s, Byte* d, size_t n) {
  __asm__ volatile("rep movsb" : "+D"(d), "+S"(s), "+c"(n) : : "memory");
}

template <int L>
ZU_VEC_TARGET inline void RepStosb(Byte* d, size_t n) {
  __asm__ volatile("rep stosb" : "+D"(d), "+c"(n) : "a"(0) : "memory");
}

template <int L>
ZU_VEC_TARGET inline void RepStosd(uint32_t value, Byte* d, size_t n) {
  __asm__ volatile("rep stosl" : "+D"(d), "+c"(n) : "a"(value) : "memory");
}

template <int L>
ZU_VEC_TARGET inline void RepStosq(uint64_t value, Byte* d, size_t n) {
  __asm__ volatile("rep stosq" : "+D"(d), "+c"(n) : "a"(value) : "memory");
}

// ---------------------------------------------------------------------------------------
// Blocks of up to kShortBytes, the common size of audio buffers: a few loads and stores that
// may overlap, chosen by at most four tests of n, instead of block loops and tails by the
// bits of n. Every load comes before the first store, so the movers take them too.

constexpr size_t kShortBytes = 256;

// The kernels whose common path must not pay for a call are inlined into the public variants.
#define ZU_VEC_INLINE inline __attribute__((always_inline))

// 0 .. 16 bytes.
template <int L>
ZU_VEC_TARGET ZU_VEC_INLINE void CopyTiny(const Byte* s, Byte* d, size_t n) {
  if (n >= 8) {
    const uint64_t a = VecLoad64(s), b = VecLoad64(s + n - 8);
    VecStore64(d, a);
    VecStore64(d + n - 8, b);
  } else if (n >= 4) {
    const uint32_t a = VecLoad32(s), b = VecLoad32(s + n - 4);
    VecStore32(d, a);
    VecStore32(d + n - 4, b);
  } else if (n) {
    const uint8_t a = VecLoad8(s), b = VecLoad8(s + n / 2), c = VecLoad8(s + n - 1);
    VecStore8(d, a);
    VecStore8(d + n / 2, b);
    VecStore8(d + n - 1, c);
  }
}

// 0 .. kShortBytes bytes.
template <int L>
ZU_VEC_TARGET ZU_VEC_INLINE void CopyShort(const Byte* s, Byte* d, size_t n) {
  if (n <= 16) {
    CopyTiny<L>(s, d, n);
  } else if (n <= 32) {
    const __m128i a = LoadU<L>(s), b = LoadU<L>(s + n - 16);
    StoreU<L>(d, a);
    StoreU<L>(d + n - 16, b);
  } else if (n <= 64) {
    const __m128i a = LoadU<L>(s), b = LoadU<L>(s + 16), c = LoadU<L>(s + n - 32), e = LoadU<L>(s + n - 16);
    StoreU<L>(d, a);
    StoreU<L>(d + 16, b);
    StoreU<L>(d + n - 32, c);
    StoreU<L>(d + n - 16, e);
  } else if (n > 128) {
    // Written out: the compiler would turn loops of these into a call or a string store.
    const Byte* t = s + n - 128;
    const __m128i a0 = LoadU<L>(s), a1 = LoadU<L>(s + 16), a2 = LoadU<L>(s + 32), a3 = LoadU<L>(s + 48),
                  a4 = LoadU<L>(s + 64), a5 = LoadU<L>(s + 80), a6 = LoadU<L>(s + 96), a7 = LoadU<L>(s + 112);
    const __m128i b0 = LoadU<L>(t), b1 = LoadU<L>(t + 16), b2 = LoadU<L>(t + 32), b3 = LoadU<L>(t + 48),
                  b4 = LoadU<L>(t + 64), b5 = LoadU<L>(t + 80), b6 = LoadU<L>(t + 96), b7 = LoadU<L>(t + 112);
    Byte* u = d + n - 128;
    StoreU<L>(d, a0), StoreU<L>(d + 16, a1), StoreU<L>(d + 32, a2), StoreU<L>(d + 48, a3);
    StoreU<L>(d + 64, a4), StoreU<L>(d + 80, a5), StoreU<L>(d + 96, a6), StoreU<L>(d + 112, a7);
    StoreU<L>(u, b0), StoreU<L>(u + 16, b1), StoreU<L>(u + 32, b2), StoreU<L>(u + 48, b3);
    StoreU<L>(u + 64, b4), StoreU<L>(u + 80, b5), StoreU<L>(u + 96, b6), StoreU<L>(u + 112, b7);
  } else {
    const __m128i a = LoadU<L>(s), b = LoadU<L>(s + 16), c = LoadU<L>(s + 32), e = LoadU<L>(s + 48);
    const Byte* t = s + n - 64;
    const __m128i f = LoadU<L>(t), g = LoadU<L>(t + 16), h = LoadU<L>(t + 32), k = LoadU<L>(t + 48);
    StoreU<L>(d, a);
    StoreU<L>(d + 16, b);
    StoreU<L>(d + 32, c);
    StoreU<L>(d + 48, e);
    Byte* u = d + n - 64;
    StoreU<L>(u, f);
    StoreU<L>(u + 16, g);
    StoreU<L>(u + 32, h);
    StoreU<L>(u + 48, k);
  }
}

// v into 16 .. kShortBytes bytes at d; every store starts a multiple of 16 bytes from d or
// from the end, so a pattern of 4 or 8 bytes that divides n stays in step.
template <int L>
ZU_VEC_TARGET ZU_VEC_INLINE void StoreShort(Byte* d, size_t n, __m128i v) {
  if (n <= 32) {
    StoreU<L>(d, v);
    StoreU<L>(d + n - 16, v);
  } else if (n <= 64) {
    StoreU<L>(d, v);
    StoreU<L>(d + 16, v);
    StoreU<L>(d + n - 32, v);
    StoreU<L>(d + n - 16, v);
  } else if (n > 128) {
    Byte* u = d + n - 128;
    StoreU<L>(d, v), StoreU<L>(d + 16, v), StoreU<L>(d + 32, v), StoreU<L>(d + 48, v);
    StoreU<L>(d + 64, v), StoreU<L>(d + 80, v), StoreU<L>(d + 96, v), StoreU<L>(d + 112, v);
    StoreU<L>(u, v), StoreU<L>(u + 16, v), StoreU<L>(u + 32, v), StoreU<L>(u + 48, v);
    StoreU<L>(u + 64, v), StoreU<L>(u + 80, v), StoreU<L>(u + 96, v), StoreU<L>(u + 112, v);
  } else {
    StoreU<L>(d, v);
    StoreU<L>(d + 16, v);
    StoreU<L>(d + 32, v);
    StoreU<L>(d + 48, v);
    StoreU<L>(d + n - 64, v);
    StoreU<L>(d + n - 48, v);
    StoreU<L>(d + n - 32, v);
    StoreU<L>(d + n - 16, v);
  }
}

// ---------------------------------------------------------------------------------------
// VecZeroBytes: the same code at every SIMD level (level 5 adds the string path).

template <int L>
ZU_VEC_TARGET inline void ZeroSmall(Byte* d, size_t n) {
  if (n >= 8) {
    VecStore64(d, 0);
    VecStore64(d + n - 8, 0);
  } else if (n >= 4) {
    VecStore32(d, 0);
    VecStore32(d + n - 4, 0);
  } else if (n) {
    // Not a loop, which the compiler would make a call.
    VecStore8(d, 0);
    VecStore8(d + n / 2, 0);
    VecStore8(d + n - 1, 0);
  }
}

// More than 512 KiB from a 16-byte boundary: non-temporal when the largest cache that the
// processor names is no larger. Out of line, so that the common path makes no call.
template <int L>
[[gnu::noinline]] ZU_VEC_TARGET void ZeroLarge(Byte* d, size_t n) {
  const __m128i z = _mm_setzero_si128();
  const int32_t cache = VecKernelCacheSize();
  if (cache > 0 && n >= size_t(cache)) {
    VecNotePath(VecPath::ZeroNonTemporal);
    for (; n >= 64; n -= 64, d += 64) {
      StoreNT<L>(d, z);
      StoreNT<L>(d + 16, z);
      StoreNT<L>(d + 32, z);
      StoreNT<L>(d + 48, z);
    }
    for (; n >= 16; n -= 16, d += 16) StoreNT<L>(d, z);
    _mm_sfence();
  } else if constexpr (L == 5) {
    RepStosb<L>(d, n);
    return;
  } else {
    for (; n >= 64; n -= 64, d += 64) {
      StoreA<L>(d, z);
      StoreA<L>(d + 16, z);
      StoreA<L>(d + 32, z);
      StoreA<L>(d + 48, z);
    }
    for (; n >= 16; n -= 16, d += 16) StoreA<L>(d, z);
  }
  ZeroSmall<L>(d, n);
}

template <int L>
ZU_VEC_TARGET ZU_VEC_INLINE void* ZeroBytes(void* dst, size_t n) {
  Byte* d = static_cast<Byte*>(dst);
  if (n <= kShortBytes) [[likely]] {
    if (n < 16)
      ZeroSmall<L>(d, n);
    else
      StoreShort<L>(d, n, _mm_setzero_si128());
    return dst;
  }
  if (VecAddr(d) & 1) VecStore8(d, 0), d += 1, n -= 1;
  if (VecAddr(d) & 2) VecStore16(d, 0), d += 2, n -= 2;
  if (VecAddr(d) & 4) VecStore32(d, 0), d += 4, n -= 4;
  if (VecAddr(d) & 8) VecStore64(d, 0), d += 8, n -= 8;
  if (n > 524288) [[unlikely]] {
    ZeroLarge<L>(d, n);
    return dst;
  }
  if constexpr (L == 5) {
    if (n >= kStringMinimum) {
      RepStosb<L>(d, n);
      return dst;
    }
  }
  const __m128i z = _mm_setzero_si128();
  for (; n >= 64; n -= 64, d += 64) {
    StoreA<L>(d, z);
    StoreA<L>(d + 16, z);
    StoreA<L>(d + 32, z);
    StoreA<L>(d + 48, z);
  }
  for (; n >= 16; n -= 16, d += 16) StoreA<L>(d, z);
  ZeroSmall<L>(d, n);
  return dst;
}

// ---------------------------------------------------------------------------------------
// VecCopyBytes

// Copies of fewer than 64 bytes.
template <int L>
ZU_VEC_TARGET inline void CopySmall(const Byte* s, Byte* d, size_t n) {
  if constexpr (L <= 2) {
    if (n < 4) {
      for (size_t i = n; i-- > 0;) VecStore8(d + i, VecLoad8(s + i));
      return;
    }
    // The last 4 bytes, then 4-byte moves towards the start on 4-byte boundaries of dst.
    VecStore32(d + n - 4, VecLoad32(s + n - 4));
    const size_t e = (VecAddr(d) + n) & 3;
    ptrdiff_t off = ptrdiff_t(n) - ptrdiff_t(e) - 4;
    ptrdiff_t last = -1;
    for (; off >= 0; off -= 4) {
      VecStore32(d + off, VecLoad32(s + off));
      last = off;
    }
    if (last != 0) VecStore32(d, VecLoad32(s));
  } else {
    size_t o = 0;
    if (n & 32) {
      const uint64_t a = VecLoad64(s), b = VecLoad64(s + 8), c = VecLoad64(s + 16), e = VecLoad64(s + 24);
      VecStore64(d, a);
      VecStore64(d + 8, b);
      VecStore64(d + 16, c);
      VecStore64(d + 24, e);
      o = 32;
    }
    if (n & 16) {
      const uint64_t a = VecLoad64(s + o), b = VecLoad64(s + o + 8);
      VecStore64(d + o, a);
      VecStore64(d + o + 8, b);
      o += 16;
    }
    if (n & 8) VecStore64(d + o, VecLoad64(s + o)), o += 8;
    if (n & 4) VecStore32(d + o, VecLoad32(s + o)), o += 4;
    for (size_t i = n; i > o; --i) VecStore8(d + i - 1, VecLoad8(s + i - 1));
  }
}

// Pieces of 32, 16, 8, 4, 2 and 1 bytes by the bits of n (< 64), from the start.
template <int L>
ZU_VEC_TARGET inline void PiecesForward(const Byte* s, Byte* d, size_t n) {
  if (n & 32) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 16));
    StoreU<L>(d, a);
    StoreU<L>(d + 16, b);
    s += 32, d += 32;
  }
  if (n & 16) Move16<L>(s, d), s += 16, d += 16;
  if (n & 8) VecStore64(d, VecLoad64(s)), s += 8, d += 8;
  if (n & 4) VecStore32(d, VecLoad32(s)), s += 4, d += 4;
  if (n & 2) VecStore16(d, VecLoad16(s)), s += 2, d += 2;
  if (n & 1) VecStore8(d, VecLoad8(s));
}

// Pieces of 1, 2, 4, 8, 16 and 32 bytes by the bits of n (< 64), from the end of [0, e).
template <int L>
ZU_VEC_TARGET inline void PiecesBackward(const Byte* s, Byte* d, size_t e, size_t n) {
  if (n & 1) e -= 1, VecStore8(d + e, VecLoad8(s + e));
  if (n & 2) e -= 2, VecStore16(d + e, VecLoad16(s + e));
  if (n & 4) e -= 4, VecStore32(d + e, VecLoad32(s + e));
  if (n & 8) e -= 8, VecStore64(d + e, VecLoad64(s + e));
  if (n & 16) e -= 16, Move16<L>(s + e, d + e);
  if (n & 32) {
    e -= 32;
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + e));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + e + 16));
    StoreU<L>(d + e, a);
    StoreU<L>(d + e + 16, b);
  }
}

// Both 16-byte aligned, n >= 64 bytes. Every block is loaded whole before it is stored, so
// the movers take these for overlapping arrays too, each in its own direction.
template <int L>
ZU_VEC_TARGET inline void CopyAlignedForward(const Byte* s, Byte* d, size_t n) {
  for (; n >= 64; n -= 64, s += 64, d += 64) {
    const __m128i a = LoadA<L>(s), b = LoadA<L>(s + 16), c = LoadA<L>(s + 32), e = LoadA<L>(s + 48);
    StoreA<L>(d, a);
    StoreA<L>(d + 16, b);
    StoreA<L>(d + 32, c);
    StoreA<L>(d + 48, e);
  }
  PiecesForward<L>(s, d, n);
}

template <int L>
ZU_VEC_TARGET inline void CopyAlignedBackward(const Byte* s, Byte* d, size_t n) {
  PiecesBackward<L>(s, d, n, n & 63);
  for (size_t e = n & ~size_t(63); e >= 64; e -= 64) {
    const Byte* sp = s + e - 64;
    Byte* dp = d + e - 64;
    const __m128i a = LoadA<L>(sp), b = LoadA<L>(sp + 16), c = LoadA<L>(sp + 32), f = LoadA<L>(sp + 48);
    StoreA<L>(dp + 48, f);
    StoreA<L>(dp + 32, c);
    StoreA<L>(dp + 16, b);
    StoreA<L>(dp, a);
  }
}

enum class Direction { CopyRule, ImageRule };

// Source and destination both 16-byte aligned, n >= 64.
template <int L, Direction R = Direction::CopyRule>
ZU_VEC_TARGET inline void CopyBothAligned(const Byte* s, Byte* d, size_t n) {
  if constexpr (L == 1) {
    for (; n >= 64; n -= 64, s += 64, d += 64) {
      const __m128i a = LoadA<L>(s), b = LoadA<L>(s + 16), c = LoadA<L>(s + 32), e = LoadA<L>(s + 48);
      StoreA<L>(d, a);
      StoreA<L>(d + 16, b);
      StoreA<L>(d + 32, c);
      StoreA<L>(d + 48, e);
    }
    for (; n >= 16; n -= 16, s += 16, d += 16) StoreA<L>(d, LoadA<L>(s));
    if (n) CopySmall<L>(s, d, n);
  } else {
    // The page distance decides the direction, away from 4 KiB aliasing of loads and stores.
    const ptrdiff_t dist = ptrdiff_t(VecAddr(s) & 4095) - ptrdiff_t(VecAddr(d) & 4095);
    bool forward;
    if constexpr (R == Direction::CopyRule)
      forward = (dist > 0 && dist <= 160) || dist < -3936;
    else
      forward = !(dist >= 3936 || (dist >= -160 && dist < 0));
    if (L == 2 && n < 512) forward = false;
    if (forward)
      CopyAlignedForward<L>(s, d, n);
    else
      CopyAlignedBackward<L>(s, d, n);
  }
}

// PALIGNR rounds: the source lies SH bytes past a 16-byte boundary, the destination is
// aligned; at least 80 bytes remain at each round, so the fifth load stays in the source.
template <int L, int SH>
ZU_VEC_TARGET inline void CopyJoined(const Byte*& s, Byte*& d, size_t& n) {
  const Byte* base = s - SH;
  __m128i prev = LoadA<L>(base);
  for (; n >= 80; n -= 64, s += 64, d += 64, base += 64) {
    const __m128i b1 = LoadA<L>(base + 16), b2 = LoadA<L>(base + 32), b3 = LoadA<L>(base + 48),
                  b4 = LoadA<L>(base + 64);
    StoreA<L>(d, _mm_alignr_epi8(b1, prev, SH));
    StoreA<L>(d + 16, _mm_alignr_epi8(b2, b1, SH));
    StoreA<L>(d + 32, _mm_alignr_epi8(b3, b2, SH));
    StoreA<L>(d + 48, _mm_alignr_epi8(b4, b3, SH));
    prev = b4;
  }
}

// Destination aligned, source not, n >= 64.
template <int L>
ZU_VEC_TARGET inline void CopyDstAligned(const Byte* s, Byte* d, size_t n) {
  if constexpr (L == 1) {
    for (; n >= 64; n -= 64, s += 64, d += 64) {
      const __m128i a = LoadHalves<L>(s), b = LoadHalves<L>(s + 16), c = LoadHalves<L>(s + 32),
                    e = LoadHalves<L>(s + 48);
      StoreA<L>(d, a);
      StoreA<L>(d + 16, b);
      StoreA<L>(d + 32, c);
      StoreA<L>(d + 48, e);
    }
  } else {
    if constexpr (L >= 3) {
      const unsigned sh = unsigned(VecAddr(s) & 15);
      if (sh == 4 || sh == 8 || sh == 12) {
        Move16<L>(s, d);
        s += 16, d += 16, n -= 16;
        if (sh == 4) CopyJoined<L, 4>(s, d, n);
        else if (sh == 8) CopyJoined<L, 8>(s, d, n);
        else CopyJoined<L, 12>(s, d, n);
      }
    }
    for (; n >= 64; n -= 64, s += 64, d += 64) {
      const __m128i a = LoadU<L>(s), b = LoadU<L>(s + 16), c = LoadU<L>(s + 32), e = LoadU<L>(s + 48);
      StoreA<L>(d, a);
      StoreA<L>(d + 16, b);
      StoreA<L>(d + 32, c);
      StoreA<L>(d + 48, e);
    }
  }
  if (n) CopySmall<L>(s, d, n);
}

// Non-temporal copy, destination aligned; the source is read ahead in 256 KiB chunks.
template <int L>
ZU_VEC_TARGET inline void CopyNonTemporal(const Byte* s, Byte* d, size_t n) {
  constexpr size_t chunk = 262144;
  constexpr size_t stride = L == 1 ? 32 : 64;
  for (; n >= chunk; n -= chunk) {
    TouchForward<L>(s, chunk, stride);
    for (size_t k = 0; k < chunk; k += 64, s += 64, d += 64) {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 16));
      const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 32));
      const __m128i e = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 48));
      StoreNT<L>(d, a);
      StoreNT<L>(d + 16, b);
      StoreNT<L>(d + 32, c);
      StoreNT<L>(d + 48, e);
    }
  }
  TouchBackward<L>(s, n, stride);
  for (; n >= 16; n -= 16, s += 16, d += 16) StoreNT<L>(d, _mm_loadu_si128(reinterpret_cast<const __m128i*>(s)));
  _mm_sfence();
  if (n) CopySmall<L>(s, d, n);
}

template <int L>
constexpr size_t CopyLargeThreshold() {
  return L == 1 ? 131073 : L == 2 ? 524288 : 1048576; // the first count that takes the step
}

// The large-block step and what follows it; out of line, so that the common path makes
// no call.
template <int L>
[[gnu::noinline]] ZU_VEC_TARGET void CopyLarge(const Byte* s, Byte* d, size_t n) {
  VecNotePath(VecPath::CopyLargeQuery);
  const int32_t cache = VecKernelCacheSize();
  if (cache > 0 && n >= size_t(cache) / 2) {
    VecNotePath(VecPath::CopyNonTemporal);
    CopyNonTemporal<L>(s, d, n);
  } else if (L == 5) {
    RepMovsb<L>(s, d, n);
  } else if ((VecAddr(s) & 15) == 0) {
    CopyBothAligned<L>(s, d, n);
  } else {
    CopyDstAligned<L>(s, d, n);
  }
}

template <int L>
ZU_VEC_TARGET ZU_VEC_INLINE void* CopyBytes(const void* src, void* dst, size_t n) {
  const Byte* s = static_cast<const Byte*>(src);
  Byte* d = static_cast<Byte*>(dst);
  if (n <= kShortBytes) [[likely]] {
    CopyShort<L>(s, d, n);
    return dst;
  }
  const size_t total = n;
  bool stepped = false;
  if (const size_t mis = VecAddr(d) & 15) {
    // More than kShortBytes - 16 bytes remain after this step.
    Move16<L>(s, d);
    s += 16 - mis, d += 16 - mis, n -= 16 - mis;
    stepped = true;
  }
  const bool srcAligned = (VecAddr(s) & 15) == 0;
  // From SSE3 on, a source that the destination's alignment step aligned as well skips the
  // large-block step; at SSE2 a copy that took that step stays on assembled loads.
  if (n >= CopyLargeThreshold<L>() && !(L >= 2 && stepped && srcAligned)) [[unlikely]] {
    CopyLarge<L>(s, d, n);
    return dst;
  }
  if constexpr (L == 5) {
    // The count asked for decides, so that a misaligned destination changes nothing.
    if (total >= kStringMinimum) {
      RepMovsb<L>(s, d, n);
      return dst;
    }
  }
  if (L == 1 && stepped)
    CopyDstAligned<L>(s, d, n);
  else if (srcAligned)
    CopyBothAligned<L>(s, d, n);
  else
    CopyDstAligned<L>(s, d, n);
  return dst;
}

// ---------------------------------------------------------------------------------------
// VecSet32Kernel and VecSet64Kernel: one code at every SIMD level.

// Fills 16-byte aligned blocks from p to end; end - p is a multiple of the element size.
template <int L>
ZU_VEC_TARGET inline Byte* FillAlignedBlocks(Byte* p, const Byte* end, __m128i v) {
  for (; end - p >= 64; p += 64) {
    StoreA<L>(p, v);
    StoreA<L>(p + 16, v);
    StoreA<L>(p + 32, v);
    StoreA<L>(p + 48, v);
  }
  for (; end - p >= 16; p += 16) StoreA<L>(p, v);
  return p;
}

// The 32-bit fill once dst is 4-byte aligned.
template <int L>
ZU_VEC_TARGET inline void Set32Plain(uint32_t value, Byte* d, size_t n) {
  const uint64_t pair = (uint64_t(value) << 32) | value;
  if (n <= 3) {
    if (n == 1) VecStore32(d, value);
    else if (n == 2) VecStore64(d, pair);
    else if (n == 3) VecStore64(d, pair), VecStore64(d + 4, pair);
    return;
  }
  const __m128i v = _mm_set1_epi32(int(value));
  Byte* end = d + 4 * n;
  StoreU<L>(d, v);
  Byte* p = FillAlignedBlocks<L>(reinterpret_cast<Byte*>((VecAddr(d) + 16) & ~uintptr_t(15)), end, v);
  const size_t rest = size_t(end - p);
  if (rest == 4) VecStore32(end - 4, value);
  else if (rest == 8) VecStore64(end - 8, pair);
  else if (rest == 12) VecStore64(end - 12, pair), VecStore64(end - 8, pair);
}

// More than 262144 elements: non-temporal when they cover more bytes than the largest cache
// the processor names. Out of line, so that the common path makes no call.
template <int L>
[[gnu::noinline]] ZU_VEC_TARGET void Set32Large(uint32_t value, Byte* d, size_t n) {
  for (; VecAddr(d) & 15; d += 4, --n) VecStore32(d, value);
  const int32_t cache = VecKernelCacheSize();
  if (cache > 0 && n > size_t(cache) / 4) {
    VecNotePath(VecPath::Set32NonTemporal);
    const __m128i v = _mm_set1_epi32(int(value));
    for (; n >= 4; n -= 4, d += 16) StoreNT<L>(d, v);
    _mm_sfence();
  } else if constexpr (L == 5) {
    RepStosd<L>(value, d, n);
    return;
  }
  Set32Plain<L>(value, d, n);
}

template <int L>
ZU_VEC_TARGET inline void Set32Aligned(uint32_t value, Byte* d, size_t n) {
  if (n > 262144) [[unlikely]]
    return Set32Large<L>(value, d, n);
  if constexpr (L == 5) {
    if (4 * n >= kStringMinimum) return RepStosd<L>(value, d, n);
  }
  Set32Plain<L>(value, d, n);
}

// Up to kShortBytes at any address: stores at multiples of the element size from dst.
template <int L>
ZU_VEC_TARGET ZU_VEC_INLINE void Set32Short(uint32_t value, Byte* d, size_t n) {
  if (n >= 4) return StoreShort<L>(d, 4 * n, _mm_set1_epi32(int(value)));
  const uint64_t pair = (uint64_t(value) << 32) | value;
  if (n == 1) VecStore32(d, value);
  else if (n == 2) VecStore64(d, pair);
  else VecStore64(d, pair), VecStore64(d + 4, pair);
}

// Any address, n > 32: unaligned 16-byte stores of four elements, the last one from the end.
template <int L>
ZU_VEC_TARGET inline void FillUnaligned(Byte* d, size_t bytes, __m128i v) {
  Byte* const last = d + bytes - 16;
  for (; d + 64 <= last; d += 64) {
    StoreU<L>(d, v);
    StoreU<L>(d + 16, v);
    StoreU<L>(d + 32, v);
    StoreU<L>(d + 48, v);
  }
  for (; d < last; d += 16) StoreU<L>(d, v);
  StoreU<L>(last, v);
}

template <int L>
ZU_VEC_TARGET ZU_VEC_INLINE void Set32Kernel(uint32_t value, void* dst, size_t n) {
  Byte* d = static_cast<Byte*>(dst);
  if (4 * n <= kShortBytes) [[likely]]
    return Set32Short<L>(value, d, n);
  if (VecAddr(d) & 1) {
    FillUnaligned<L>(d, 4 * n, _mm_set1_epi32(int(value)));
    return;
  }
  if (VecAddr(d) & 2) {
    // The first and last elements, then the 4-byte aligned words between with the halves
    // of the value swapped: the same bytes.
    VecStore32(d, value);
    if (n == 1) return;
    VecStore32(d + 4 * (n - 1), value);
    Set32Aligned<L>((value >> 16) | (value << 16), d + 2, n - 1);
    return;
  }
  Set32Aligned<L>(value, d, n);
}

template <int L>
ZU_VEC_TARGET inline void Set64Plain(uint64_t value, Byte* d, size_t n) {
  if (n == 0) return;
  if (n == 1) {
    VecStore64(d, value);
    return;
  }
  const __m128i v = _mm_set1_epi64x(int64_t(value));
  Byte* end = d + 8 * n;
  StoreU<L>(d, v);
  Byte* p = FillAlignedBlocks<L>(reinterpret_cast<Byte*>((VecAddr(d) + 16) & ~uintptr_t(15)), end, v);
  if (end - p == 8) VecStore64(end - 8, value);
}

// More than 131072 elements: non-temporal when they cover more bytes than the largest cache
// the processor names. Out of line, so that the common path makes no call.
template <int L>
[[gnu::noinline]] ZU_VEC_TARGET void Set64Large(uint64_t value, Byte* d, size_t n) {
  if (VecAddr(d) & 15) VecStore64(d, value), d += 8, --n;
  const int32_t cache = VecKernelCacheSize();
  if (cache > 0 && n > size_t(cache) / 8) {
    VecNotePath(VecPath::Set64NonTemporal);
    const __m128i v = _mm_set1_epi64x(int64_t(value));
    for (; n >= 2; n -= 2, d += 16) StoreNT<L>(d, v);
    _mm_sfence();
  } else if constexpr (L == 5) {
    RepStosq<L>(value, d, n);
    return;
  }
  Set64Plain<L>(value, d, n);
}

template <int L>
ZU_VEC_TARGET inline void Set64Aligned(uint64_t value, Byte* d, size_t n) {
  if (n > 131072) [[unlikely]]
    return Set64Large<L>(value, d, n);
  if constexpr (L == 5) {
    if (8 * n >= kStringMinimum) return RepStosq<L>(value, d, n);
  }
  Set64Plain<L>(value, d, n);
}

template <int L>
ZU_VEC_TARGET ZU_VEC_INLINE void Set64Kernel(uint64_t value, void* dst, size_t n) {
  Byte* d = static_cast<Byte*>(dst);
  if (8 * n <= kShortBytes) [[likely]] {
    if (n == 1)
      VecStore64(d, value);
    else
      StoreShort<L>(d, 8 * n, _mm_set1_epi64x(int64_t(value)));
    return;
  }
  if (VecAddr(d) & 3) {
    FillUnaligned<L>(d, 8 * n, _mm_set1_epi64x(int64_t(value)));
    return;
  }
  if (VecAddr(d) & 4) {
    VecStore64(d, value);
    if (n == 1) return;
    VecStore64(d + 8 * (n - 1), value);
    Set64Aligned<L>((value >> 32) | (value << 32), d + 4, n - 1);
    return;
  }
  Set64Aligned<L>(value, d, n);
}

// ---------------------------------------------------------------------------------------
// VecMoveBytes: L = 1 serves SSE2 and SSE3, L = 3 serves SSSE3, SSE4.1 and AVX. Every step
// loads before it stores and the steps move away from the overlap.

template <int L>
ZU_VEC_TARGET inline __m128i MoveLoad(const Byte* s) {
  if ((VecAddr(s) & 15) == 0) return LoadA<L>(s);
  if constexpr (L == 1)
    return LoadHalves<L>(s);
  else
    return LoadU<L>(s);
}

template <int L>
ZU_VEC_TARGET inline void MoveForward(const Byte* s, Byte* d, size_t n) {
  if (n < 64) {
    if constexpr (L == 1) {
      // Pieces of 32, 16, 8 and 4 bytes, then single bytes.
      PiecesForward<L>(s, d, n & ~size_t(3));
      for (size_t i = n & ~size_t(3); i < n; ++i) VecStore8(d + i, VecLoad8(s + i));
    } else {
      PiecesForward<L>(s, d, n);
    }
    return;
  }
  if constexpr (L >= 3) {
    if (((VecAddr(s) | VecAddr(d)) & 15) == 0) return CopyAlignedForward<L>(s, d, n);
  }
  // The start of the destination to a 16-byte boundary.
  if constexpr (L == 1) {
    while (VecAddr(d) & 3) VecStore8(d, VecLoad8(s)), ++d, ++s, --n;
  } else {
    if (VecAddr(d) & 1) VecStore8(d, VecLoad8(s)), d += 1, s += 1, n -= 1;
    if (VecAddr(d) & 2) VecStore16(d, VecLoad16(s)), d += 2, s += 2, n -= 2;
  }
  if (VecAddr(d) & 4) VecStore32(d, VecLoad32(s)), d += 4, s += 4, n -= 4;
  if (VecAddr(d) & 8) VecStore64(d, VecLoad64(s)), d += 8, s += 8, n -= 8;
  if constexpr (L >= 3) {
    for (; n >= 64; n -= 64, s += 64, d += 64) {
      const __m128i a = LoadU<L>(s), b = LoadU<L>(s + 16), c = LoadU<L>(s + 32), e = LoadU<L>(s + 48);
      StoreA<L>(d, a);
      StoreA<L>(d + 16, b);
      StoreA<L>(d + 32, c);
      StoreA<L>(d + 48, e);
    }
  }
  for (; n >= 32; n -= 32, s += 32, d += 32) {
    const __m128i a = MoveLoad<L>(s), b = MoveLoad<L>(s + 16);
    StoreA<L>(d, a);
    StoreA<L>(d + 16, b);
  }
  if (n & 16) Move16<L>(s, d), s += 16, d += 16;
  if (n & 8) VecStore64(d, VecLoad64(s)), s += 8, d += 8;
  if (n & 4) VecStore32(d, VecLoad32(s)), s += 4, d += 4;
  for (size_t i = 0; i < (n & 3); ++i) VecStore8(d + i, VecLoad8(s + i));
}

template <int L>
ZU_VEC_TARGET inline void MoveBackward(const Byte* s, Byte* d, size_t n) {
  if (n < 64) {
    if constexpr (L == 1) {
      for (size_t i = n; i > (n & ~size_t(3)); --i) VecStore8(d + i - 1, VecLoad8(s + i - 1));
      PiecesBackward<L>(s, d, n & ~size_t(3), n & ~size_t(3));
    } else {
      PiecesBackward<L>(s, d, n, n);
    }
    return;
  }
  if constexpr (L >= 3) {
    if (((VecAddr(s) | VecAddr(d)) & 15) == 0) return CopyAlignedBackward<L>(s, d, n);
  }
  // The end of the destination to a 16-byte boundary; e is the length still to move.
  size_t e = n;
  if constexpr (L == 1) {
    while (VecAddr(d + e) & 3) --e, VecStore8(d + e, VecLoad8(s + e));
  } else {
    if (VecAddr(d + e) & 1) e -= 1, VecStore8(d + e, VecLoad8(s + e));
    if (VecAddr(d + e) & 2) e -= 2, VecStore16(d + e, VecLoad16(s + e));
  }
  if (VecAddr(d + e) & 4) e -= 4, VecStore32(d + e, VecLoad32(s + e));
  if (VecAddr(d + e) & 8) e -= 8, VecStore64(d + e, VecLoad64(s + e));
  if constexpr (L >= 3) {
    for (; e >= 64; e -= 64) {
      const Byte* p = s + e - 64;
      const __m128i a = LoadU<L>(p), b = LoadU<L>(p + 16), c = LoadU<L>(p + 32), f = LoadU<L>(p + 48);
      StoreA<L>(d + e - 16, f);
      StoreA<L>(d + e - 32, c);
      StoreA<L>(d + e - 48, b);
      StoreA<L>(d + e - 64, a);
    }
  }
  for (; e >= 32; e -= 32) {
    const __m128i a = MoveLoad<L>(s + e - 32), b = MoveLoad<L>(s + e - 16);
    StoreA<L>(d + e - 16, b);
    StoreA<L>(d + e - 32, a);
  }
  if (e & 16) e -= 16, Move16<L>(s + e, d + e);
  if (e & 8) e -= 8, VecStore64(d + e, VecLoad64(s + e));
  if (e & 4) e -= 4, VecStore32(d + e, VecLoad32(s + e));
  while (e) --e, VecStore8(d + e, VecLoad8(s + e));
}

template <int L>
ZU_VEC_TARGET ZU_VEC_INLINE void MoveBytes(const void* src, void* dst, size_t n) {
  const Byte* s = static_cast<const Byte*>(src);
  Byte* d = static_cast<Byte*>(dst);
  if (n <= kShortBytes) [[likely]] {
    CopyShort<L>(s, d, n);  // loads all, then stores: any overlap
    return;
  }
  if (s == d) return;
  // Blocks that do not overlap take the copy, below its large-block step (a move never
  // stores non-temporally).
  if (n < CopyLargeThreshold<1>() && VecAddr(d) - VecAddr(s) >= n && VecAddr(s) - VecAddr(d) >= n) {
    CopyBytes<L>(s, d, n);
    return;
  }
  if (s > d)
    MoveForward<L>(s, d, n);
  else
    MoveBackward<L>(s, d, n);
}

} // namespace simd
} // namespace

#include "vecprim/array/VecArraySimdElement.inl"
#include "vecprim/array/VecArraySimdImage.inl"
#include "vecprim/array/VecArraySimdRow.inl"
