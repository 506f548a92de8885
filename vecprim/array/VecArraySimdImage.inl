// Rectangle copy and fill of 4-byte pixels for the SIMD levels; included after
// VecArraySimd.inl by each level file (see there).

namespace {
namespace simd {

// ImgCopyRowKernel of SSE2 and SSE3 (one code, L = 1).
template <int L>
ZU_VEC_TARGET inline void ImgCopyRow(const Byte* s, Byte* d, size_t n, bool nonTemporal) {
  if (n >= 64) {
    if (const size_t mis = VecAddr(d) & 15) {
      Move16<L>(s, d);
      s += 16 - mis, d += 16 - mis, n -= 16 - mis;
    }
    if (n >= 64) {
      if (nonTemporal) {
        for (; n >= 64; n -= 64, s += 64, d += 64)
          for (int k = 0; k < 64; k += 16)
            StoreNT<L>(d + k, _mm_set_epi64x(int64_t(VecLoad64(s + k + 8)), int64_t(VecLoad64(s + k))));
        _mm_sfence();
      } else if ((VecAddr(s) & 15) == 0) {
        for (; n >= 64; n -= 64, s += 64, d += 64) {
          const __m128i a = LoadA<L>(s), b = LoadA<L>(s + 16), c = LoadA<L>(s + 32), e = LoadA<L>(s + 48);
          StoreA<L>(d, a);
          StoreA<L>(d + 16, b);
          StoreA<L>(d + 32, c);
          StoreA<L>(d + 48, e);
        }
      } else {
        for (; n >= 64; n -= 64, s += 64, d += 64) {
          const __m128i a = LoadHalves<L>(s), b = LoadHalves<L>(s + 16), c = LoadHalves<L>(s + 32),
                        e = LoadHalves<L>(s + 48);
          StoreA<L>(d, a);
          StoreA<L>(d + 16, b);
          StoreA<L>(d + 32, c);
          StoreA<L>(d + 48, e);
        }
      }
    }
  }
  for (; n >= 8; n -= 8, s += 8, d += 8) VecStore64(d, VecLoad64(s));
  if (n & 4) VecStore32(d, VecLoad32(s)), s += 4, d += 4;
  if (n & 2) VecStore16(d, VecLoad16(s)), s += 2, d += 2;
  if (n & 1) VecStore8(d, VecLoad8(s));
}

// A row of at least 64 bytes as VecCopyBytes of SSSE3 copies it, without the large-block
// step and with the image direction rule for aligned pairs.
template <int L>
ZU_VEC_TARGET inline void ImgCopyRowCached(const Byte* s, Byte* d, size_t n) {
  if (const size_t mis = VecAddr(d) & 15) {
    Move16<L>(s, d);
    s += 16 - mis, d += 16 - mis, n -= 16 - mis;
    if (n < 64) {
      CopySmall<L>(s, d, n);
      return;
    }
  }
  if ((VecAddr(s) & 15) == 0)
    CopyBothAligned<L, Direction::ImageRule>(s, d, n);
  else
    CopyDstAligned<L>(s, d, n);
}

template <int L>
ZU_VEC_TARGET inline void ImgCopyRowNonTemporal(const Byte* s, Byte* d, size_t n) {
  while (n && (VecAddr(d) & 15)) VecStore8(d++, VecLoad8(s++)), --n;
  constexpr size_t chunk = 262144;
  for (; n >= chunk; n -= chunk) {
    TouchForward<L>(s, chunk, 64);
    for (size_t k = 0; k < chunk; k += 16, s += 16, d += 16)
      StoreNT<L>(d, _mm_loadu_si128(reinterpret_cast<const __m128i*>(s)));
  }
  TouchBackward<L>(s, n, 64);
  for (; n >= 16; n -= 16, s += 16, d += 16) StoreNT<L>(d, _mm_loadu_si128(reinterpret_cast<const __m128i*>(s)));
  while (n--) VecStore8(d++, VecLoad8(s++));
}

// The rectangle's geometry after the checks; a contiguous rectangle becomes one row.
struct Rect {
  size_t rowBytes;
  size_t rows;
  size_t total;
};

inline Rect MakeRect(int32_t width, int32_t height, bool contiguous) {
  const size_t rowBytes = 4 * size_t(width), total = rowBytes * size_t(height);
  if (contiguous) return {total, 1, total};
  return {rowBytes, size_t(height), total};
}

// ImgCopyPixels32 of SSE2 and SSE3 (L = 1).
template <int L>
ZU_VEC_TARGET VecStatus ImgCopyPixels32Rows(const void* src, int32_t srcStep, void* dst, int32_t dstStep,
                                            int32_t width, int32_t height) {
  if (VecStatus st = VecCheckRect(width, height, src, dst)) return st;
  const int64_t rowBytes = 4 * int64_t(width);
  const Rect r = MakeRect(width, height, srcStep == rowBytes && dstStep == rowBytes);
  const bool nonTemporal = r.total > 1048576;
  if (nonTemporal) VecNotePath(VecPath::ImageCopyNonTemporal);
  const Byte* s = static_cast<const Byte*>(src);
  Byte* d = static_cast<Byte*>(dst);
  for (size_t y = 0; y < r.rows; ++y, s += srcStep, d += dstStep) ImgCopyRow<L>(s, d, r.rowBytes, nonTemporal);
  return VecStsOk;
}

// ImgCopyPixels32 of SSSE3, SSE4.1 and AVX (L = 3): ImgCopyRectKernel.
template <int L>
ZU_VEC_TARGET VecStatus ImgCopyPixels32Rect(const void* src, int32_t srcStep, void* dst, int32_t dstStep,
                                            int32_t width, int32_t height) {
  if (VecStatus st = VecCheckRect(width, height, src, dst)) return st;
  const int64_t rowBytes = 4 * int64_t(width);
  const Rect r = MakeRect(width, height, srcStep == rowBytes && dstStep == rowBytes);
  const Byte* s = static_cast<const Byte*>(src);
  Byte* d = static_cast<Byte*>(dst);
  if (r.rowBytes < 64) {
    for (size_t y = 0; y < r.rows; ++y, s += srcStep, d += dstStep) CopySmall<L>(s, d, r.rowBytes);
    return VecStsOk;
  }
  bool nonTemporal = false;
  if (r.total >= 2097152) {
    if (r.total > size_t(INT32_MAX)) {
      nonTemporal = true;
    } else {
      const int32_t cache = VecKernelCacheSize();
      nonTemporal = cache > 0 && r.total >= size_t(cache) / 2;
    }
  }
  if (nonTemporal) {
    VecNotePath(VecPath::ImageCopyNonTemporal);
    for (size_t y = 0; y < r.rows; ++y, s += srcStep, d += dstStep) ImgCopyRowNonTemporal<L>(s, d, r.rowBytes);
    _mm_sfence();
  } else {
    for (size_t y = 0; y < r.rows; ++y, s += srcStep, d += dstStep) ImgCopyRowCached<L>(s, d, r.rowBytes);
  }
  return VecStsOk;
}

// ImgFillRowKernel: one code at every SIMD level. pattern holds the value eight times.
template <int L>
ZU_VEC_TARGET inline void ImgFillRow(const Byte* pattern, Byte* d, size_t n, bool nonTemporal) {
  __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pattern));
  if (n >= 64) {
    if (const size_t mis = VecAddr(d) & 15) {
      StoreU<L>(d, v);
      d += 16 - mis, n -= 16 - mis;
      v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pattern + 16 - mis));
    }
    if (nonTemporal) {
      for (; n >= 64; n -= 64, d += 64) {
        StoreNT<L>(d, v);
        StoreNT<L>(d + 16, v);
        StoreNT<L>(d + 32, v);
        StoreNT<L>(d + 48, v);
      }
      _mm_sfence();
    } else {
      for (; n >= 64; n -= 64, d += 64) {
        StoreA<L>(d, v);
        StoreA<L>(d + 16, v);
        StoreA<L>(d + 32, v);
        StoreA<L>(d + 48, v);
      }
    }
  }
  if (n >= 16) {
    StoreU<L>(d, v);
    d += 16, n -= 16;
    for (; n > 16; d += 16, n -= 16) StoreU<L>(d, v);
  }
  // Up to 16 bytes: 4-byte stores of the value from the end of the row backwards.
  const uint32_t value = VecLoad32(pattern);
  for (Byte* e = d + n; n >= 4; n -= 4) e -= 4, VecStore32(e, value);
}

template <int L>
ZU_VEC_TARGET VecStatus ImgFillPixels32(const void* value, void* dst, int32_t dstStep, int32_t width,
                                        int32_t height) {
  if (VecStatus st = VecCheckRect(width, height, value, dst)) return st;
  const Rect r = MakeRect(width, height, dstStep == 4 * int64_t(width));
  bool nonTemporal = false;
  if (r.total > 1048576) {
    int32_t cache = 0;
    nonTemporal = VecGetCacheSize(&cache) == VecStsOk && r.total >= size_t(cache);
  }
  if (nonTemporal) VecNotePath(VecPath::ImageFillNonTemporal);
  alignas(16) Byte pattern[32];
  const uint32_t v = VecLoad32(value);
  for (int k = 0; k < 32; k += 4) VecStore32(pattern + k, v);
  Byte* d = static_cast<Byte*>(dst);
  for (size_t y = 0; y < r.rows; ++y, d += dstStep) ImgFillRow<L>(pattern, d, r.rowBytes, nonTemporal);
  return VecStsOk;
}

} // namespace simd
} // namespace
