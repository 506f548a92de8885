// The real FFT at the generic level: plain scalar code with the x87 unit's extended precision
// inside every butterfly, each result rounded to float once when it is stored.

#include <cstring>

#include "vecprim/array/VecArrayLevels.h"
#include "vecprim/fft/FftGenericKernels.h"
#include "vecprim/fft/FftLevels.h"

namespace {

using Wide = long double;

struct WideCx {
  Wide re, im;
};

inline WideCx Load(const float* p) { return {p[0], p[1]}; }
inline void Store(float* p, WideCx v) {
  p[0] = float(v.re);
  p[1] = float(v.im);
}
inline WideCx Add(WideCx a, WideCx b) { return {a.re + b.re, a.im + b.im}; }
inline WideCx Sub(WideCx a, WideCx b) { return {a.re - b.re, a.im - b.im}; }
// a times w, or times the conjugate of w for the inverse.
template <bool Fwd>
inline WideCx Mul(WideCx a, Wide wr, Wide wi) {
  if (Fwd) return {a.re * wr - a.im * wi, a.re * wi + a.im * wr};
  return {a.re * wr + a.im * wi, a.im * wr - a.re * wi};
}
// -i*a forward, +i*a inverse.
template <bool Fwd>
inline WideCx QuarterTurn(WideCx a) {
  if (Fwd) return {a.im, -a.re};
  return {-a.im, a.re};
}

inline void SwapPoints(float* data, int64_t a, int64_t b) {
  float* pa = data + 2 * a;
  float* pb = data + 2 * b;
  const float r = pa[0], i = pa[1];
  pa[0] = pb[0];
  pa[1] = pb[1];
  pb[0] = r;
  pb[1] = i;
}

void MulConst(float factor, float* data, int64_t floats) {
  VecArrayRowGeneric.MulConstInPlace(factor, data, int32_t(floats));
}

// ---- Small kernels: the DFT of the size written out over the constant sine table. --------

template <int Order, bool Scaled>
void RealForward(const float* src, float* dst, float factor) {
  constexpr int N = 1 << Order;
  Wide out[N] = {};
  if constexpr (N == 1) {
    out[0] = src[0];
  } else {
    Wide x[N];
    for (int j = 0; j < N; ++j) x[j] = src[j];
    for (int k = 0; k <= N / 2; ++k) {
      Wide re = 0, im = 0;
      for (int j = 0; j < N; ++j) {
        re += x[j] * Wide(FftTwiddleCos(FftSineTable1024, 10, Order, int64_t(j) * k));
        im += x[j] * Wide(FftTwiddleNegSin(FftSineTable1024, 10, Order, int64_t(j) * k));
      }
      if (k == 0) out[0] = re;
      else if (k == N / 2) out[1] = re;
      else {
        out[2 * k] = re;
        out[2 * k + 1] = im;
      }
    }
  }
  for (int j = 0; j < N; ++j) dst[j] = float(Scaled ? out[j] * Wide(factor) : out[j]);
}

template <int Order, bool Scaled>
void RealInverse(const float* src, float* dst, float factor) {
  constexpr int N = 1 << Order;
  Wide out[N] = {};
  if constexpr (N == 1) {
    out[0] = src[0];
  } else {
    Wide s[N];
    for (int j = 0; j < N; ++j) s[j] = src[j];
    for (int j = 0; j < N; ++j) {
      Wide v = s[0] + ((j & 1) ? -s[1] : s[1]);
      for (int k = 1; k < N / 2; ++k) {
        const Wide c = FftTwiddleCos(FftSineTable1024, 10, Order, int64_t(j) * k);
        const Wide ns = FftTwiddleNegSin(FftSineTable1024, 10, Order, int64_t(j) * k);
        v += 2 * (s[2 * k] * c + s[2 * k + 1] * ns);
      }
      out[j] = v;
    }
  }
  for (int j = 0; j < N; ++j) dst[j] = float(Scaled ? out[j] * Wide(factor) : out[j]);
}

template <int Order, bool Fwd, bool Scaled>
void ComplexDft(const float* src, float* dst, float factor) {
  constexpr int n = 1 << Order;
  WideCx x[n], out[n];
  for (int j = 0; j < n; ++j) x[j] = Load(src + 2 * j);
  for (int k = 0; k < n; ++k) {
    WideCx acc{0, 0};
    for (int j = 0; j < n; ++j) {
      const int64_t e = int64_t(j) * k;
      acc = Add(acc, Mul<Fwd>(x[j], FftTwiddleCos(FftSineTable1024, 10, Order, e),
                              FftTwiddleNegSin(FftSineTable1024, 10, Order, e)));
    }
    out[k] = acc;
  }
  for (int k = 0; k < n; ++k) {
    if (Scaled) out[k] = {out[k].re * Wide(factor), out[k].im * Wide(factor)};
    Store(dst + 2 * k, out[k]);
  }
}

template <int Order>
void RF(const float* s, float* d) { RealForward<Order, false>(s, d, 1.0f); }
template <int Order>
void RFS(const float* s, float* d, float f) { RealForward<Order, true>(s, d, f); }
template <int Order>
void RI(const float* s, float* d) { RealInverse<Order, false>(s, d, 1.0f); }
template <int Order>
void RIS(const float* s, float* d, float f) { RealInverse<Order, true>(s, d, f); }
template <bool Fwd>
void C5(const float* s, float* d) { ComplexDft<5, Fwd, false>(s, d, 1.0f); }
template <bool Fwd>
void C5S(const float* s, float* d, float f) { ComplexDft<5, Fwd, true>(s, d, f); }

} // namespace

// Order 1 is its own inverse; the others are the inverse kernels.
const FftSmallKernelTable FftSmallKernelsGenericForward = {
    {RF<0>, RF<1>, RF<2>, RF<3>, RF<4>, RF<5>},
    {RFS<0>, RFS<1>, RFS<2>, RFS<3>, RFS<4>, RFS<5>},
    {nullptr, nullptr, nullptr, nullptr, nullptr, C5<true>},
    {nullptr, nullptr, nullptr, nullptr, nullptr, C5S<true>},
};
const FftSmallKernelTable FftSmallKernelsGenericInverse = {
    {RF<0>, RF<1>, RI<2>, RI<3>, RI<4>, RI<5>},
    {RFS<0>, RFS<1>, RIS<2>, RIS<3>, RIS<4>, RIS<5>},
    {nullptr, nullptr, nullptr, nullptr, nullptr, C5<false>},
    {nullptr, nullptr, nullptr, nullptr, nullptr, C5S<false>},
};

// ---- Bit reversal --------------------------------------------------------------------------

void FftBitReverseSwapListGeneric(float* data, int32_t m, const int32_t* list) {
  if (m < 4) return;
  const int64_t h = m / 2;
  size_t i = 0;
  for (; list[i] > 0; i += 2) {
    const int64_t j = list[i] / 4, b = list[i + 1] / 4;
    SwapPoints(data, 2 * j, 2 * b);
    SwapPoints(data, 2 * j + 1, h + 2 * b);
    SwapPoints(data, h + 2 * j, 2 * b + 1);
    SwapPoints(data, h + 2 * j + 1, h + 2 * b + 1);
  }
  // The 0 that ends the pairs stands for point 0; the fixed points follow up to the last 0.
  do {
    const int64_t j = list[i] / 4;
    SwapPoints(data, 2 * j + 1, h + 2 * j);
    ++i;
  } while (list[i] != 0);
}

void FftBitReverseCopyGeneric(const float* src, float* dst, int32_t m, const int32_t* list) {
  std::memmove(dst, src, size_t(m) * 2 * sizeof(float));
  FftBitReverseSwapListGeneric(dst, m, list);
}

// ---- Radix-4 passes on bit-reversed data ---------------------------------------------------

namespace {

template <bool Fwd>
void Radix4Passes(float* data, int64_t n, const float* table) {
  if (n < 4) return;
  int32_t c = 0;
  while ((int64_t(1) << c) < n) ++c;
  for (int64_t g = 0; g < n; g += 4) {
    float* p = data + 2 * g;
    const WideCx a0 = Load(p), a1 = Load(p + 2), a2 = Load(p + 4), a3 = Load(p + 6);
    const WideCx s = Add(a0, a1), d = Sub(a0, a1), t = Add(a2, a3), e = QuarterTurn<Fwd>(Sub(a2, a3));
    Store(p, Add(s, t));
    Store(p + 2, Add(d, e));
    Store(p + 4, Sub(s, t));
    Store(p + 6, Sub(d, e));
  }
  int64_t span = 16;
  if ((c & 1) && n >= 8) {
    // w_j = e^(-2*pi*i*j/8); the table's entry n/8 holds w_1.
    const Wide s = table[(n / 8) * 6];
    const Wide wr[4] = {1, s, 0, -s};
    const Wide wi[4] = {0, -s, -1, -s};
    for (int64_t g = 0; g < n; g += 8)
      for (int j = 0; j < 4; ++j) {
        float* x = data + 2 * (g + j);
        float* y = x + 8;
        const WideCx a = Load(x);
        WideCx b = Load(y);
        if (j == 0) {
        } else if (j == 2) {
          b = QuarterTurn<Fwd>(b);
        } else {
          b = Mul<Fwd>(b, wr[j], wi[j]);
        }
        Store(x, Add(a, b));
        Store(y, Sub(a, b));
      }
    span = 32;
  }
  for (; span <= n; span *= 4) {
    const int64_t q = span / 4, stride = n / span;
    for (int64_t g = 0; g < n; g += span)
      for (int64_t k = 0; k < q; ++k) {
        float* p0 = data + 2 * (g + k);
        float* p1 = p0 + 2 * q;
        float* p2 = p1 + 2 * q;
        float* p3 = p2 + 2 * q;
        const WideCx A = Load(p0);
        WideCx B = Load(p1), C = Load(p2), D = Load(p3);
        if (k != 0) {
          const float* w = table + 6 * k * stride;
          B = Mul<Fwd>(B, w[2], w[3]);
          C = Mul<Fwd>(C, w[0], w[1]);
          D = Mul<Fwd>(D, w[4], w[5]);
        }
        const WideCx ab = Add(A, B), amb = Sub(A, B), cd = Add(C, D), t = QuarterTurn<Fwd>(Sub(C, D));
        Store(p0, Add(ab, cd));
        Store(p2, Sub(ab, cd));
        Store(p1, Add(amb, t));
        Store(p3, Sub(amb, t));
      }
  }
}

} // namespace

void FftRadix4ForwardGeneric(float* data, int32_t n, const float* table) { Radix4Passes<true>(data, n, table); }
void FftRadix4InverseGeneric(float* data, int32_t n, const float* table) { Radix4Passes<false>(data, n, table); }

// ---- Split passes --------------------------------------------------------------------------

void FftSplitPostPassGeneric(float* data, int32_t m, int32_t /*direction*/, const float* table) {
  if (m < 2) return;
  for (int64_t k = 1; k < m / 2; ++k) {
    float* zk = data + 2 * k;
    float* zm = data + 2 * (m - k);
    const Wide a = zk[0], b = zk[1], c = zm[0], d = zm[1];
    const Wide p = table[2 * k], q = table[2 * k + 1];
    const Wide diff = a - c, sum = b + d;
    const Wide g = q * diff + p * sum, h = q * sum - p * diff;
    zk[0] = float(c + g);
    zk[1] = float(h - d);
    zm[0] = float(a - g);
    zm[1] = float(h - b);
  }
  data[m + 1] = -data[m + 1];
}

void FftSplitPrePassGeneric(const float* src, float* dst, int32_t m, int32_t /*direction*/, const float* table) {
  if (m < 2) return;
  for (int64_t k = 1; k < m / 2; ++k) {
    const float* sk = src + 2 * k;
    const float* sm = src + 2 * (m - k);
    const Wide a = sk[0], b = sk[1], c = sm[0], d = sm[1];
    const Wide p = table[2 * k], q = table[2 * k + 1];
    const Wide h = q * (a - c) - p * (b + d), g = p * (a - c) + q * (b + d);
    float* dk = dst + 2 * k;
    float* dm = dst + 2 * (m - k);
    dk[0] = float(a + c + h);
    dk[1] = float(b - d + g);
    dm[0] = float(a + c - h);
    dm[1] = float(g - (b - d));
  }
  const Wide re = src[m], im = src[m + 1];
  dst[m] = float(2 * re);
  dst[m + 1] = float(-2 * im);
}

// ---- Large orders: four-step transform over the bit-reversed array --------------------------

namespace {

constexpr int8_t kSplit[30] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 6, 6, 7, 8, 8, 8, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10};

template <bool Fwd>
void Radix2Complete(float* data, int64_t L, int64_t h0, const float* quarter) {
  for (int64_t h = h0; h < L; h *= 2) {
    const int64_t stride = L / (2 * h);
    for (int64_t pair = 0; pair < L; pair += 2 * h)
      for (int64_t j = 0; j < h; ++j) {
        const float* w = j < h / 2 ? quarter + 2 * j * stride : quarter + 2 * (j - h / 2) * stride;
        // Second half: -i times the first half's twiddle.
        const Wide wr = j < h / 2 ? Wide(w[0]) : Wide(w[1]);
        const Wide wi = j < h / 2 ? Wide(w[1]) : -Wide(w[0]);
        float* x = data + 2 * (pair + j);
        float* y = x + 2 * h;
        const WideCx a = Load(x), b = Mul<Fwd>(Load(y), wr, wi);
        Store(x, Add(a, b));
        Store(y, Sub(a, b));
      }
  }
}

template <bool Fwd>
void ScaleIfSet(const FftRealSpec* record, float* data, int64_t points) {
  if (Fwd ? record->scaleForward : record->scaleInverse) MulConst(record->scaleFactor, data, 2 * points);
}

template <bool Fwd>
void Unsplit(const FftRealSpec* record, float* block, int64_t L) {
  for (int64_t piece = 0; piece < L; piece += 1024) {
    Radix4Passes<Fwd>(block + 2 * piece, 1024, record->radixTwiddles);
    ScaleIfSet<Fwd>(record, block + 2 * piece, 1024);
  }
  Radix2Complete<Fwd>(block, L, 1024, record->auxTwiddles);
}

template <bool Fwd>
void FourStep(const FftRealSpec* record, float* data, int32_t c, int32_t depth, float* work) {
  const int32_t b = kSplit[c], a = c - b;
  const int64_t R = int64_t(1) << b, M = int64_t(1) << a;
  for (int64_t r = 0; r < R; ++r) {
    float* row = data + 2 * r * M;
    if (a <= 10) {
      Radix4Passes<Fwd>(row, M, record->radixTwiddles);
      ScaleIfSet<Fwd>(record, row, M);
    } else if (kSplit[a] == 0) {
      Unsplit<Fwd>(record, row, M);
    } else {
      FourStep<Fwd>(record, row, a, depth + 1, work);
    }
  }
  const float* matrix = record->stageTwiddles[depth];
  const float* outer = record->outerRadixTables[depth];
  for (int64_t k0 = 0; k0 < M; k0 += 4) {
    const float* t = matrix + 2 * (k0 / 4) * R * 4;
    for (int64_t r = 0; r < R; ++r)
      for (int j = 0; j < 4; ++j) {
        const float* w = t + 2 * (r * 4 + j);
        Store(work + 2 * (j * R + r), Mul<Fwd>(Load(data + 2 * (r * M + k0 + j)), w[0], w[1]));
      }
    for (int j = 0; j < 4; ++j) Radix4Passes<Fwd>(work + 2 * j * R, R, outer);
    for (int64_t r = 0; r < R; ++r)
      for (int j = 0; j < 4; ++j) {
        float* d = data + 2 * (r * M + k0 + j);
        const float* s = work + 2 * (j * R + r);
        d[0] = s[0];
        d[1] = s[1];
      }
  }
}

template <bool Fwd>
void Large(const FftRealSpec* record, const float* src, float* data, int32_t c, uint8_t* work) {
  const int64_t n = int64_t(1) << c;
  if (src != data) std::memmove(data, src, size_t(n) * 2 * sizeof(float));
  FftBitReverseSwapListGeneric(data, int32_t(n), record->bitReverseTable);
  if (kSplit[c] != 0) FourStep<Fwd>(record, data, c, 0, reinterpret_cast<float*>(work));
  else Unsplit<Fwd>(record, data, n);
}

} // namespace

void FftLargeForwardGeneric(const FftRealSpec* record, const float* src, float* dst, int32_t c, uint8_t* work) {
  Large<true>(record, src, dst, c, work);
}
void FftLargeInverseGeneric(const FftRealSpec* record, const float* src, float* dst, int32_t c, uint8_t* work) {
  Large<false>(record, src, dst, c, work);
}

// ---- Drivers -------------------------------------------------------------------------------

namespace {

inline void DcNyquist(const float* src, float* dst) {
  const Wide a = src[0], b = src[1];
  dst[0] = float(a + b);
  dst[1] = float(a - b);
}

constexpr int32_t kWholeLimit = 5;

} // namespace

VecStatus FftRealForwardGeneric(const float* src, float* dst, const FftRealSpec* record, uint8_t* buffer) {
  if (const VecStatus st = FftCheckTransform(src, dst, record); st != VecStsOk) return st;
  const int32_t order = record->order;
  const FftSmallKernelTable& kernels = FftSmallKernelsGenericForward;
  if (order <= kWholeLimit) {
    if (record->scaleForward == 1) kernels.realScaled[order](src, dst, record->scaleFactor);
    else kernels.real[order](src, dst);
    return VecStsOk;
  }
  FftWorkArea work;
  if (const VecStatus st = work.Acquire(record, buffer); st != VecStsOk) return st;
  const int32_t c = order - 1, m = 1 << c;
  if (c <= 5) {
    if (record->scaleForward == 1) kernels.complexScaled[c](src, dst, record->scaleFactor);
    else kernels.complex[c](src, dst);
  } else if (c <= 10) {
    if (src == dst) FftBitReverseSwapListGeneric(dst, m, record->bitReverseTable);
    else FftBitReverseCopyGeneric(src, dst, m, record->bitReverseTable);
    FftRadix4ForwardGeneric(dst, m, record->radixTwiddles);
    if (record->scaleForward == 1) MulConst(record->scaleFactor, dst, 2 * int64_t(m));
  } else {
    FftLargeForwardGeneric(record, src, dst, c, work.area);
  }
  DcNyquist(dst, dst);
  FftSplitPostPassGeneric(dst, m, 1, record->splitForwardTable);
  return VecStsOk;
}

VecStatus FftRealInverseGeneric(const float* src, float* dst, const FftRealSpec* record, uint8_t* buffer) {
  if (const VecStatus st = FftCheckTransform(src, dst, record); st != VecStsOk) return st;
  const int32_t order = record->order;
  const FftSmallKernelTable& kernels = FftSmallKernelsGenericInverse;
  if (order <= kWholeLimit) {
    if (record->scaleInverse == 1) kernels.realScaled[order](src, dst, record->scaleFactor);
    else kernels.real[order](src, dst);
    return VecStsOk;
  }
  FftWorkArea work;
  if (const VecStatus st = work.Acquire(record, buffer); st != VecStsOk) return st;
  const int32_t c = order - 1, m = 1 << c;
  DcNyquist(src, dst);
  FftSplitPrePassGeneric(src, dst, m, -1, record->splitInverseTable);
  if (c <= 5) {
    if (record->scaleInverse == 1) kernels.complexScaled[c](dst, dst, record->scaleFactor);
    else kernels.complex[c](dst, dst);
  } else if (c <= 10) {
    FftBitReverseSwapListGeneric(dst, m, record->bitReverseTable);
    FftRadix4InverseGeneric(dst, m, record->radixTwiddles);
    if (record->scaleInverse == 1) MulConst(record->scaleFactor, dst, 2 * int64_t(m));
  } else {
    FftLargeInverseGeneric(record, dst, dst, c, work.area);
  }
  return VecStsOk;
}

VecStatus FftRealGetSizesGeneric(int32_t order, int32_t flag, int32_t hint, int32_t* a, int32_t* b, int32_t* c) {
  return FftRealGetSizesFor(FftPlanGeneric, order, flag, hint, a, b, c);
}
VecStatus FftRealInitGeneric(FftRealSpec** record, int32_t order, int32_t flag, int32_t hint, uint8_t* block,
                             uint8_t* temp) {
  return FftRealInitFor(FftPlanGeneric, record, order, flag, hint, block, temp);
}
VecStatus FftRealInitAllocGeneric(FftRealSpec** record, int32_t order, int32_t flag, int32_t hint) {
  return FftRealInitAllocFor(FftRealRowGeneric, record, order, flag, hint);
}
VecStatus FftRealForwardInPlaceGeneric(float* data, const FftRealSpec* record, uint8_t* buffer) {
  return FftRealForwardGeneric(data, data, record, buffer);
}
VecStatus FftRealInverseInPlaceGeneric(float* data, const FftRealSpec* record, uint8_t* buffer) {
  return FftRealInverseGeneric(data, data, record, buffer);
}

const FftRealRow FftRealRowGeneric = {FftRealInitAllocGeneric, FftRealGetSizesGeneric, FftRealInitGeneric,
                                      FftRealForwardGeneric, FftRealInverseGeneric};
