// Element-wise arithmetic and conversion kernels and the public variants of the SIMD levels;
// included after VecArraySimd.inl by each level file (see there).
//
// Every element is computed on its own in single precision with one rounding, 4 lanes at a
// time in the blocks and with scalar SSE code for single elements; results below the
// smallest normal float follow the thread's flush-to-zero mode.

namespace {
namespace simd {

// How a block loop treats memory: plain, non-temporal stores, or a non-temporal prefetch
// ahead of the array.
enum class Traffic { Plain, Stream, PrefetchNta };

template <int L>
ZU_VEC_TARGET inline __m128 LoadUF(const float* p) {
  if constexpr (L >= 2)
    return _mm_castsi128_ps(_mm_lddqu_si128(reinterpret_cast<const __m128i*>(p)));
  else
    return _mm_loadu_ps(p);
}

template <int L, bool Aligned>
ZU_VEC_TARGET inline __m128 LoadDst(const float* p) {
  if constexpr (Aligned)
    return _mm_load_ps(p);
  else
    return _mm_loadu_ps(p);
}

template <int L, bool Aligned, Traffic T>
ZU_VEC_TARGET inline void StoreDst(float* p, __m128 v) {
  if constexpr (Aligned && T == Traffic::Stream)
    _mm_stream_ps(p, v);
  else if constexpr (Aligned)
    _mm_store_ps(p, v);
  else
    _mm_storeu_ps(p, v);
}

template <int L, Traffic T>
ZU_VEC_TARGET inline void Prefetch(const float* p) {
  if constexpr (T == Traffic::PrefetchNta)
    _mm_prefetch(reinterpret_cast<const char*>(p) + 64, _MM_HINT_NTA);
}

// Shape A (add in place, add a constant, add, subtract, multiply by a constant, add a
// product): up to 10 elements in unaligned groups of four and singly; a 4-byte aligned
// destination is brought to a 16-byte boundary with at most 3 single elements, then blocks
// of 8 with aligned destination access (two blocks a round); a destination that is not
// 4-byte aligned runs the blocks unaligned; then a group of four and the rest singly. An Op
// supplies One(i), Four<L>(i), Eight<L, Aligned, Traffic>(i), Ahead(i) (the array a prefetch
// reads ahead in), Choose<L>(blocks, aligned) and Fields(f) (f called with its members).
template <int L, class Op, bool Aligned, Traffic T>
ZU_VEC_TARGET inline void ShapeABlocks(const Op& op, size_t& i, size_t end) {
  for (; end - i >= 16; i += 16) {
    Prefetch<L, T>(op.Ahead(i));
    op.template Eight<L, Aligned, T>(i);
    op.template Eight<L, Aligned, T>(i + 8);
  }
  if (i < end) {
    Prefetch<L, T>(op.Ahead(i));
    op.template Eight<L, Aligned, T>(i);
    i += 8;
  }
  if constexpr (T == Traffic::Stream && Aligned) _mm_sfence();
}

// The blocks and the tail of an array long enough for its op to consider bypassing the
// caches (Large holds, so Choose need not test the length again). Kept out of line, so
// that the common path makes no call and needs no saved registers.
// The op travels as its fields (Op::Fields), in registers: an op passed whole would be
// built on the stack on every call, also when this path is not taken.
template <int L, class Op, bool Aligned, class... F>
[[gnu::noinline, gnu::cold]] ZU_VEC_TARGET VecStatus ShapeALarge(size_t i, size_t n, F... fields) {
  const Op op{fields...};
  const size_t blocks = (n - i) / 8, end = i + 8 * blocks;
  switch (op.template Choose<L>(blocks, Aligned)) {
    case Traffic::Plain: ShapeABlocks<L, Op, Aligned, Traffic::Plain>(op, i, end); break;
    case Traffic::Stream: ShapeABlocks<L, Op, Aligned, Traffic::Stream>(op, i, end); break;
    case Traffic::PrefetchNta: ShapeABlocks<L, Op, Aligned, Traffic::PrefetchNta>(op, i, end); break;
  }
  for (; i < n; ++i) op.One(i);
  return VecStsOk;
}

// Returns VecStsOk, so that a variant can end in the large-array step as a jump, and its
// common path saves no registers.
template <int L, class Op>
ZU_VEC_TARGET inline VecStatus ShapeA(const Op& op, const float* dst, size_t n) {
  size_t i = 0;
  if (n > 10) {
    if ((VecAddr(dst) & 3) == 0) {
      const size_t head = size_t((0 - VecAddr(dst)) >> 2) & 3;
      for (; i < head; ++i) op.One(i);
      const size_t blocks = (n - i) / 8;
      if (op.template Large<L>(blocks)) [[unlikely]]
        return op.Fields([&](auto... f) { return ShapeALarge<L, Op, true>(i, n, f...); });
      ShapeABlocks<L, Op, true, Traffic::Plain>(op, i, i + 8 * blocks);
    } else {
      const size_t blocks = n / 8;
      if (op.template Large<L>(blocks)) [[unlikely]]
        return op.Fields([&](auto... f) { return ShapeALarge<L, Op, false>(i, n, f...); });
      ShapeABlocks<L, Op, false, Traffic::Plain>(op, i, 8 * blocks);
    }
    if (n - i >= 4) op.template Four<L>(i), i += 4;
  } else if (n >= 4) {
    // Short arrays skip the alignment logic: one or two unaligned groups of four.
    op.template Four<L>(0);
    i = 4;
    if (n >= 8) op.template Four<L>(4), i = 8;
  }
  for (; i < n; ++i) op.One(i);
  return VecStsOk;
}

// Whether a loop over this many bytes should bypass the caches: only when the largest
// cache that the processor names is known and smaller.
inline bool ExceedsCache(size_t bytes) {
  const int32_t cache = VecKernelCacheSize();
  return cache > 0 && bytes > size_t(cache);
}

struct AddInPlaceOp { // srcdst[i] = src[i] + srcdst[i]
  const float* s;
  float* v;
  template <class F>
  auto Fields(F f) const {
    return f(s, v);
  }
  const float* Ahead(size_t i) const { return s + i; }
  ZU_VEC_TARGET void One(size_t i) const { VecStoreF(v + i, VecLoadF(s + i) + VecLoadF(v + i)); }
  template <int L>
  ZU_VEC_TARGET void Four(size_t i) const {
    _mm_storeu_ps(v + i, _mm_add_ps(LoadUF<L>(s + i), _mm_loadu_ps(v + i)));
  }
  template <int L, bool A, Traffic T>
  ZU_VEC_TARGET void Eight(size_t i) const {
    const __m128 x0 = _mm_add_ps(LoadUF<L>(s + i), LoadDst<L, A>(v + i));
    const __m128 x1 = _mm_add_ps(LoadUF<L>(s + i + 4), LoadDst<L, A>(v + i + 4));
    StoreDst<L, A, T>(v + i, x0);
    StoreDst<L, A, T>(v + i + 4, x1);
  }
  // The hardware prefetcher follows two sequential streams better than a prefetch
  // instruction per block, which only costs a load slot here.
  template <int L>
  static constexpr bool Large(size_t) {
    return false;
  }
  template <int L>
  ZU_VEC_TARGET Traffic Choose(size_t, bool) const {
    return Traffic::Plain;
  }
};

struct AddConstOp { // dst[i] = src[i] + c
  const float* s;
  float c;
  float* d;
  template <class F>
  auto Fields(F f) const {
    return f(s, c, d);
  }
  const float* Ahead(size_t i) const { return s + i; }
  ZU_VEC_TARGET void One(size_t i) const { VecStoreF(d + i, VecLoadF(s + i) + c); }
  template <int L>
  ZU_VEC_TARGET void Four(size_t i) const {
    _mm_storeu_ps(d + i, _mm_add_ps(LoadUF<L>(s + i), _mm_set1_ps(c)));
  }
  template <int L, bool A, Traffic T>
  ZU_VEC_TARGET void Eight(size_t i) const {
    const __m128 k = _mm_set1_ps(c);
    StoreDst<L, A, T>(d + i, _mm_add_ps(LoadUF<L>(s + i), k));
    StoreDst<L, A, T>(d + i + 4, _mm_add_ps(LoadUF<L>(s + i + 4), k));
  }
  template <int L>
  static constexpr bool Large(size_t) {
    return false;
  }
  template <int L>
  ZU_VEC_TARGET Traffic Choose(size_t, bool) const {
    return Traffic::Plain;
  }
};

struct AddConstInPlaceOp { // srcdst[i] = srcdst[i] + c
  float c;
  float* v;
  template <class F>
  auto Fields(F f) const {
    return f(c, v);
  }
  const float* Ahead(size_t i) const { return v + i; }
  ZU_VEC_TARGET void One(size_t i) const { VecStoreF(v + i, VecLoadF(v + i) + c); }
  template <int L>
  ZU_VEC_TARGET void Four(size_t i) const {
    _mm_storeu_ps(v + i, _mm_add_ps(_mm_loadu_ps(v + i), _mm_set1_ps(c)));
  }
  template <int L, bool A, Traffic T>
  ZU_VEC_TARGET void Eight(size_t i) const {
    const __m128 k = _mm_set1_ps(c);
    const __m128 x0 = _mm_add_ps(LoadDst<L, A>(v + i), k), x1 = _mm_add_ps(LoadDst<L, A>(v + i + 4), k);
    StoreDst<L, A, T>(v + i, x0);
    StoreDst<L, A, T>(v + i + 4, x1);
  }
  template <int L>
  static constexpr bool Large(size_t blocks) {
    return 8 * blocks > 262144;
  }
  template <int L>
  ZU_VEC_TARGET Traffic Choose(size_t blocks, bool) const {
    if (ExceedsCache(32 * blocks)) {
      VecNotePath(VecPath::AddConstInPlacePrefetchNta);
      return Traffic::PrefetchNta;
    }
    return Traffic::Plain;
  }
};

// The block count above which VecAdd and VecSub may store non-temporally: their three
// arrays (96 bytes a block) then pass 512 KiB (SSE2) or 1 MiB (SSE3 and above). They do so
// only when the arrays also exceed the largest cache the processor names: today's caches
// hold such arrays, and streaming them to memory would only slow the next reader.
template <int L>
constexpr uint32_t AddSubStreamBlocks() {
  return L == 1 ? 5461 : 10922;
}

template <bool Subtract>
struct AddSubOp { // dst[i] = a[i] + b[i], or b[i] - a[i]
  const float* a;
  const float* b;
  float* d;
  template <class F>
  auto Fields(F f) const {
    return f(a, b, d);
  }
  const float* Ahead(size_t i) const { return a + i; }
  ZU_VEC_TARGET static __m128 Op(__m128 x, __m128 y) {
    if constexpr (Subtract)
      return _mm_sub_ps(y, x);
    else
      return _mm_add_ps(x, y);
  }
  ZU_VEC_TARGET void One(size_t i) const {
    VecStoreF(d + i, Subtract ? VecLoadF(b + i) - VecLoadF(a + i) : VecLoadF(a + i) + VecLoadF(b + i));
  }
  template <int L>
  ZU_VEC_TARGET void Four(size_t i) const {
    _mm_storeu_ps(d + i, Op(LoadUF<L>(a + i), LoadUF<L>(b + i)));
  }
  template <int L, bool A, Traffic T>
  ZU_VEC_TARGET void Eight(size_t i) const {
    StoreDst<L, A, T>(d + i, Op(LoadUF<L>(a + i), LoadUF<L>(b + i)));
    StoreDst<L, A, T>(d + i + 4, Op(LoadUF<L>(a + i + 4), LoadUF<L>(b + i + 4)));
  }
  template <int L>
  static constexpr bool Large(size_t blocks) {
    return blocks > AddSubStreamBlocks<L>();
  }
  template <int L>
  ZU_VEC_TARGET Traffic Choose(size_t blocks, bool aligned) const {
    if (aligned && ExceedsCache(96 * blocks)) {
      VecNotePath(VecPath::AddSubNonTemporal);
      return Traffic::Stream;
    }
    return Traffic::Plain;
  }
};

struct MulConstInPlaceOp { // srcdst[i] = srcdst[i] * c
  float c;
  float* v;
  template <class F>
  auto Fields(F f) const {
    return f(c, v);
  }
  const float* Ahead(size_t i) const { return v + i; }
  ZU_VEC_TARGET void One(size_t i) const { VecStoreF(v + i, VecLoadF(v + i) * c); }
  template <int L>
  ZU_VEC_TARGET void Four(size_t i) const {
    _mm_storeu_ps(v + i, _mm_mul_ps(_mm_loadu_ps(v + i), _mm_set1_ps(c)));
  }
  template <int L, bool A, Traffic T>
  ZU_VEC_TARGET void Eight(size_t i) const {
    const __m128 k = _mm_set1_ps(c);
    const __m128 x0 = _mm_mul_ps(LoadDst<L, A>(v + i), k), x1 = _mm_mul_ps(LoadDst<L, A>(v + i + 4), k);
    StoreDst<L, A, T>(v + i, x0);
    StoreDst<L, A, T>(v + i + 4, x1);
  }
  template <int L>
  static constexpr bool Large(size_t blocks) {
    return 8 * blocks > (L == 1 ? 131072u : 262144u);
  }
  template <int L>
  ZU_VEC_TARGET Traffic Choose(size_t blocks, bool) const {
    if (ExceedsCache(32 * blocks)) {
      VecNotePath(VecPath::MulConstPrefetchNta);
      return Traffic::PrefetchNta;
    }
    return Traffic::Plain;
  }
};

struct AddProductOp { // srcdst[i] = a[i] * b[i] + srcdst[i], the product rounded first
  const float* a;
  const float* b;
  float* v;
  template <class F>
  auto Fields(F f) const {
    return f(a, b, v);
  }
  const float* Ahead(size_t i) const { return a + i; }
  ZU_VEC_TARGET void One(size_t i) const {
    const float p = VecLoadF(a + i) * VecLoadF(b + i);
    VecStoreF(v + i, p + VecLoadF(v + i));
  }
  template <int L>
  ZU_VEC_TARGET void Four(size_t i) const {
    _mm_storeu_ps(v + i, _mm_add_ps(_mm_mul_ps(LoadUF<L>(a + i), LoadUF<L>(b + i)), _mm_loadu_ps(v + i)));
  }
  template <int L, bool A, Traffic T>
  ZU_VEC_TARGET void Eight(size_t i) const {
    const __m128 x0 = _mm_add_ps(_mm_mul_ps(LoadUF<L>(a + i), LoadUF<L>(b + i)), LoadDst<L, A>(v + i));
    const __m128 x1 = _mm_add_ps(_mm_mul_ps(LoadUF<L>(a + i + 4), LoadUF<L>(b + i + 4)), LoadDst<L, A>(v + i + 4));
    StoreDst<L, A, T>(v + i, x0);
    StoreDst<L, A, T>(v + i + 4, x1);
  }
  template <int L>
  static constexpr bool Large(size_t) {
    return false;
  }
  template <int L>
  ZU_VEC_TARGET Traffic Choose(size_t, bool) const {
    return Traffic::Plain;
  }
};

// Shape B (absolute value, square, conversions): single elements while the destination
// has address bit 2 or 3 set; blocks of BS elements (aligned stores for a 16-byte aligned
// destination); then pieces of 8, 4, 2 and 1 smaller than the block. An Op supplies
// Four<L, Aligned>(i) (four elements), Two(i) and One(i); Block runs K of them.
template <int L, size_t K, bool A, class Op>
ZU_VEC_TARGET inline void ShapeBBlock(const Op& op, size_t i) {
  if constexpr (requires { op.template Eight<L, A>(i); } && K >= 8) {
#pragma GCC unroll 8
    for (size_t k = 0; k < K; k += 8) op.template Eight<L, A>(i + k);
  } else {
#pragma GCC unroll 8
    for (size_t k = 0; k < K; k += 4) op.template Four<L, A>(i + k);
  }
}

template <int L, size_t BS, class Op>
ZU_VEC_TARGET inline void ShapeB(const Op& op, const float* dst, size_t n) {
  size_t i = 0;
  while (i < n && (VecAddr(dst + i) & 12)) op.One(i++);
  if ((VecAddr(dst + i) & 15) == 0) {
    for (; n - i >= 2 * BS; i += 2 * BS) ShapeBBlock<L, 2 * BS, true>(op, i);
    if (n - i >= BS) ShapeBBlock<L, BS, true>(op, i), i += BS;
  } else {
    for (; n - i >= 2 * BS; i += 2 * BS) ShapeBBlock<L, 2 * BS, false>(op, i);
    if (n - i >= BS) ShapeBBlock<L, BS, false>(op, i), i += BS;
  }
  if constexpr (BS > 8)
    if (n - i >= 8) ShapeBBlock<L, 8, false>(op, i), i += 8;
  if constexpr (BS > 4)
    if (n - i >= 4) ShapeBBlock<L, 4, false>(op, i), i += 4;
  if (n - i >= 2) op.template Two<L>(i), i += 2;
  if (n - i >= 1) op.One(i);
}

template <int L>
ZU_VEC_TARGET inline __m128 LoadTwo(const void* p) {
  return _mm_castsi128_ps(_mm_loadl_epi64(static_cast<const __m128i*>(p)));
}

template <int L>
ZU_VEC_TARGET inline void StoreTwo(void* p, __m128 v) {
  _mm_storel_epi64(static_cast<__m128i*>(p), _mm_castps_si128(v));
}

struct AbsOp {
  const float* s;
  float* d;
  ZU_VEC_TARGET static __m128 Mask() { return _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF)); }
  ZU_VEC_TARGET void One(size_t i) const { VecStore32(d + i, VecLoad32(s + i) & 0x7FFFFFFFu); }
  template <int L>
  ZU_VEC_TARGET void Two(size_t i) const {
    StoreTwo<L>(d + i, _mm_and_ps(LoadTwo<L>(s + i), Mask()));
  }
  template <int L, bool A>
  ZU_VEC_TARGET void Four(size_t i) const {
    StoreDst<L, A, Traffic::Plain>(d + i, _mm_and_ps(LoadUF<L>(s + i), Mask()));
  }
};

struct SqrOp {
  const float* s;
  float* d;
  ZU_VEC_TARGET void One(size_t i) const {
    const float x = VecLoadF(s + i);
    VecStoreF(d + i, x * x);
  }
  template <int L>
  ZU_VEC_TARGET void Two(size_t i) const {
    const __m128 x = LoadTwo<L>(s + i);
    StoreTwo<L>(d + i, _mm_mul_ps(x, x));
  }
  template <int L, bool A>
  ZU_VEC_TARGET void Four(size_t i) const {
    const __m128 x = LoadUF<L>(s + i);
    StoreDst<L, A, Traffic::Plain>(d + i, _mm_mul_ps(x, x));
  }
};

// Eight 16-bit values widened with their sign: SSE2 and SSE3 interleave each value with
// itself and shift right arithmetically; SSSE3 and above interleave it with the mask of
// the values below 0.
template <int L>
ZU_VEC_TARGET inline void Widen16(__m128i x, __m128i& lo, __m128i& hi) {
  if constexpr (L >= 3) {
    const __m128i sign = _mm_cmpgt_epi16(_mm_setzero_si128(), x);
    lo = _mm_unpacklo_epi16(x, sign);
    hi = _mm_unpackhi_epi16(x, sign);
  } else {
    lo = _mm_srai_epi32(_mm_unpacklo_epi16(x, x), 16);
    hi = _mm_srai_epi32(_mm_unpackhi_epi16(x, x), 16);
  }
}

struct Int16Op {
  const int16_t* s;
  float* d;
  ZU_VEC_TARGET void One(size_t i) const { VecStoreF(d + i, float(int16_t(VecLoad16(s + i)))); }
  template <int L>
  ZU_VEC_TARGET void Two(size_t i) const {
    __m128i lo, hi;
    Widen16<L>(_mm_cvtsi32_si128(int(VecLoad32(s + i))), lo, hi);
    StoreTwo<L>(d + i, _mm_cvtepi32_ps(lo));
  }
  template <int L, bool A>
  ZU_VEC_TARGET void Four(size_t i) const {
    __m128i lo, hi;
    Widen16<L>(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + i)), lo, hi);
    StoreDst<L, A, Traffic::Plain>(d + i, _mm_cvtepi32_ps(lo));
  }
  template <int L, bool A>
  ZU_VEC_TARGET void Eight(size_t i) const {
    __m128i lo, hi;
    Widen16<L>(LoadU<L>(s + i), lo, hi);
    StoreDst<L, A, Traffic::Plain>(d + i, _mm_cvtepi32_ps(lo));
    StoreDst<L, A, Traffic::Plain>(d + i + 4, _mm_cvtepi32_ps(hi));
  }
};

struct Int32Op {
  const int32_t* s;
  float* d;
  ZU_VEC_TARGET void One(size_t i) const { VecStoreF(d + i, float(int32_t(VecLoad32(s + i)))); }
  template <int L>
  ZU_VEC_TARGET void Two(size_t i) const {
    StoreTwo<L>(d + i, _mm_cvtepi32_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + i))));
  }
  template <int L, bool A>
  ZU_VEC_TARGET void Four(size_t i) const {
    StoreDst<L, A, Traffic::Plain>(d + i, _mm_cvtepi32_ps(LoadU<L>(s + i)));
  }
};

// ---------------------------------------------------------------------------------------
// Public variants: checks, shortcuts, then the kernel of level L.

template <int L>
ZU_VEC_TARGET VecStatus Zero32(void* dst, int32_t n) {
  if (VecStatus st = VecCheck(n, dst)) return st;
  ZeroBytes<L>(dst, 4 * size_t(n));
  return VecStsOk;
}

template <int L>
ZU_VEC_TARGET VecStatus Zero64(void* dst, int32_t n) {
  if (VecStatus st = VecCheck(n, dst)) return st;
  ZeroBytes<L>(dst, 8 * size_t(n));
  return VecStsOk;
}

template <int L>
ZU_VEC_TARGET VecStatus Set32(uint32_t value, void* dst, int32_t n) {
  if (VecStatus st = VecCheck(n, dst)) return st;
  Set32Kernel<L>(value, dst, size_t(n));
  return VecStsOk;
}

template <int L>
ZU_VEC_TARGET VecStatus Set64(uint64_t value, void* dst, int32_t n) {
  if (VecStatus st = VecCheck(n, dst)) return st;
  Set64Kernel<L>(value, dst, size_t(n));
  return VecStsOk;
}

template <int L>
ZU_VEC_TARGET VecStatus Copy32(const void* src, void* dst, int32_t n) {
  if (VecStatus st = VecCheck(n, src, dst)) return st;
  CopyBytes<L>(src, dst, 4 * size_t(n));
  return VecStsOk;
}

template <int L>
ZU_VEC_TARGET VecStatus Copy64(const void* src, void* dst, int32_t n) {
  if (VecStatus st = VecCheck(n, src, dst)) return st;
  CopyBytes<L>(src, dst, 8 * size_t(n));
  return VecStsOk;
}

template <int L>
ZU_VEC_TARGET VecStatus Move32(const void* src, void* dst, int32_t n) {
  if (VecStatus st = VecCheck(n, src, dst)) return st;
  MoveBytes<L == 2 ? 1 : L>(src, dst, 4 * size_t(n));
  return VecStsOk;
}

template <int L>
ZU_VEC_TARGET VecStatus AddConstInPlace(float c, float* v, int32_t n) {
  if (VecStatus st = VecCheck(n, v)) return st;
  if (c == 0.0f) return VecStsOk;
  return ShapeA<L>(AddConstInPlaceOp{c, v}, v, size_t(n));
}

// K: the level of the kernel, which SSE3 takes from SSE2; the shortcut stays on level L.
template <int L, int K = L>
ZU_VEC_TARGET VecStatus AddConst(const float* src, float c, float* dst, int32_t n) {
  if (VecStatus st = VecCheck(n, src, dst)) return st;
  if (c == 0.0f) return Copy32<L>(src, dst, n);
  return ShapeA<K>(AddConstOp{src, c, dst}, dst, size_t(n));
}

template <int L>
ZU_VEC_TARGET VecStatus Add(const float* a, const float* b, float* dst, int32_t n) {
  if (VecStatus st = VecCheck(n, a, b, dst)) return st;
  return ShapeA<L>(AddSubOp<false>{a, b, dst}, dst, size_t(n));
}

template <int L>
ZU_VEC_TARGET VecStatus Sub(const float* a, const float* b, float* dst, int32_t n) {
  if (VecStatus st = VecCheck(n, a, b, dst)) return st;
  return ShapeA<L>(AddSubOp<true>{a, b, dst}, dst, size_t(n));
}

template <int L>
ZU_VEC_TARGET VecStatus AddInPlace(const float* src, float* v, int32_t n) {
  if (VecStatus st = VecCheck(n, src, v)) return st;
  return ShapeA<L>(AddInPlaceOp{src, v}, v, size_t(n));
}

template <int L>
ZU_VEC_TARGET VecStatus MulConstInPlace(float c, float* v, int32_t n) {
  if (VecStatus st = VecCheck(n, v)) return st;
  if (c == 1.0f) return VecStsOk;
  if (c == 0.0f) return Zero32<L>(v, n);
  return ShapeA<L>(MulConstInPlaceOp{c, v}, v, size_t(n));
}

template <int L>
ZU_VEC_TARGET VecStatus AddProduct(const float* a, const float* b, float* v, int32_t n) {
  if (VecStatus st = VecCheck(n, a, b, v)) return st;
  return ShapeA<L>(AddProductOp{a, b, v}, v, size_t(n));
}

template <int L>
ZU_VEC_TARGET VecStatus Abs(const float* src, float* dst, int32_t n) {
  if (VecStatus st = VecCheck(n, src, dst)) return st;
  ShapeB<L, 16>(AbsOp{src, dst}, dst, size_t(n));
  return VecStsOk;
}

template <int L>
ZU_VEC_TARGET VecStatus AbsInPlace(float* v, int32_t n) {
  return Abs<L>(v, v, n);
}

template <int L>
ZU_VEC_TARGET VecStatus Sqr(const float* src, float* dst, int32_t n) {
  if (VecStatus st = VecCheck(n, src, dst)) return st;
  ShapeB<L, 8>(SqrOp{src, dst}, dst, size_t(n));
  return VecStsOk;
}

template <int L>
ZU_VEC_TARGET VecStatus SqrInPlace(float* v, int32_t n) {
  return Sqr<L>(v, v, n);
}

template <int L>
ZU_VEC_TARGET VecStatus ConvertInt16ToFloat(const int16_t* src, float* dst, int32_t n) {
  if (VecStatus st = VecCheck(n, src, dst)) return st;
  ShapeB<L, 8>(Int16Op{src, dst}, dst, size_t(n));
  return VecStsOk;
}

template <int L>
ZU_VEC_TARGET VecStatus ConvertInt32ToFloat(const int32_t* src, float* dst, int32_t n) {
  if (VecStatus st = VecCheck(n, src, dst)) return st;
  ShapeB<L, (L == 1 ? 4 : 8)>(Int32Op{src, dst}, dst, size_t(n));
  return VecStsOk;
}

} // namespace simd
} // namespace
