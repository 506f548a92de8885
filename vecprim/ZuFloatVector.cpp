/*
 * Block arithmetic on float arrays that chooses its path on each call. When ZuHasSse() is true,
 * the whole block goes to an SSE kernel; otherwise ByFour walks it and calls a lambda that loads,
 * computes and stores one element. The copy and the integer conversions don't test that flag: they
 * go through the Vec entries, which pick a variant by processor level. The two reductions return
 * their value directly, and the other helpers write through their first argument.
 */
#include "vecprim/ZuFloatVector.h"

#include "vecprim/SseKernels.h"
#include "vecprim/VecArray.h"
#include "vecprim/VecInternal.h"

namespace {

// Groups of four consecutive elements, then the rest one by one; f(i) computes element i.
template <class F>
void ByFour(int n, const F& f) {
  VecDenormalScope scope;
  int i = 0;
  // With n = 10 the groups start at 0 and 4, and the second loop takes 8 and 9. The calls come in
  // index order, which VectorSum relies on.
  for (; i + 4 <= n; i += 4) {
    f(i);
    f(i + 1);
    f(i + 2);
    f(i + 3);
  }
  for (; i < n; ++i) f(i);
}

// Widening before the arithmetic makes a product of two floats exact: 24 + 24 significant bits fit
// in the 53 of a double.
inline double D(const float* p, int i) { return double(VecLoadF(p + i)); }

} // namespace

void ZuFloatVector::Scale(float* v, int n, float c) {
  if (ZuHasSse()) return SseScale(v, n, c);
  ByFour(n, [&](int i) { VecStoreF(v + i, float(D(v, i) * c)); });
}

void ZuFloatVector::ScaleCopy(float* dst, const float* src, int n, float c) {
  if (ZuHasSse()) return SseScaleCopy(dst, src, n, c);
  ByFour(n, [&](int i) { VecStoreF(dst + i, float(D(src, i) * c)); });
}

void ZuFloatVector::AddScaled(float* dst, const float* src, int n, float c) {
  if (ZuHasSse()) return SseAddScaled(dst, src, n, c);
  ByFour(n, [&](int i) { VecStoreF(dst + i, float(D(src, i) * c + D(dst, i))); });
}

void ZuFloatVector::MultiplyScaled(float* dst, const float* a, const float* b, int n, float c) {
  if (ZuHasSse()) return SseMultiplyScaled(dst, a, b, n, c);
  // The intermediate product stays in double, so a = b = 1e-30 with c = 1e30 gives about 1e-30,
  // where a float product would already have become 0.
  ByFour(n, [&](int i) { VecStoreF(dst + i, float((D(a, i) * D(b, i)) * c)); });
}

void ZuFloatVector::Mix(float* dst, const float* a, float ca, const float* b, float cb, int n) {
  if (ZuHasSse()) return SseMix(dst, a, ca, b, cb, n);
  ByFour(n, [&](int i) { VecStoreF(dst + i, float(D(a, i) * ca + D(b, i) * cb)); });
}

void ZuFloatVector::AddMultiplyScaled(float* dst, const float* a, const float* b, int n, float c) {
  if (ZuHasSse()) return SseAddMultiplyScaled(dst, a, b, n, c);
  ByFour(n, [&](int i) { VecStoreF(dst + i, float((D(a, i) * D(b, i)) * c + D(dst, i))); });
}

void ZuFloatVector::Copy(float* dst, const float* src, int n) { VecCopy32(src, dst, n); }

void ZuFloatVector::ConvertInt16(float* dst, const int16_t* src, int n, float scale) {
  // The raw integers land in dst first and are then scaled there, so the order matters. With scale
  // = 1/32768, the sample -16384 becomes -16384.0 and then -0.5.
  VecConvertInt16ToFloat(src, dst, n);
  VecMulConstInPlace(scale, dst, n);
}

void ZuFloatVector::ConvertInt32(float* dst, const int32_t* src, int n, float scale) {
  VecConvertInt32ToFloat(src, dst, n);
  VecMulConstInPlace(scale, dst, n);
}

void VectorMultiply(float* dst, const float* a, const float* b, int n) {
  if (ZuHasSse()) return SseMultiply(dst, a, b, n);
  ByFour(n, [&](int i) { VecStoreF(dst + i, float(D(a, i) * D(b, i))); });
}

float VectorSum(const float* src, int n) {
  if (ZuHasSse()) {
    float s;
    SseSum(src, n, &s);
    return s;
  }
  // In order, rounded to float after every addition.
  float s = 0.0f;
  ByFour(n, [&](int i) { s = s + VecLoadF(src + i); });
  return s;
}

float VectorMaxAbs(const float* src, int n) {
  // This must come before the scalar path, which reads src[0] unconditionally.
  if (n <= 0) return 0.0f;
  if (ZuHasSse() && n >= 4) {
    float m;
    SseMaxAbs(src, n, &m);
    return m;
  }
  auto abs = [](float x) { return x < 0.0f ? -x : x; };
  float m = abs(VecLoadF(src));
  // A NaN in m lasts only until the next element: {5, NaN, 1} takes m through 5, NaN and 1.
  for (int i = 1; i < n; ++i) {
    const float a = abs(VecLoadF(src + i));
    if (!(a < m)) m = a; // an equal value or a NaN on either side replaces m
  }
  return m;
}
