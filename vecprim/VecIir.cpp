// The IIR primitives: state creation, coefficient setting and release for every level, the
// generic (reference) filter and the dispatch entries. The block kernels of the SIMD levels
// are in vecprim/kernels/iir_simd.inl.

#include "vecprim/VecIir.h"

#include <climits>

#include "vecprim/VecInternal.h"
#include "vecprim/VecMemory.h"
#include "vecprim/array/VecArrayLevels.h"
#include "vecprim/kernels/iir_levels.h"

namespace {

// Adding 15 and clearing the low four bits rounds up to a multiple of 16: 40 becomes 48, while 80
// stays 80.
constexpr int64_t Round16(int64_t bytes) { return (bytes + 15) & ~int64_t(15); }

constexpr int64_t kHeaderBytes = Round16(sizeof(IirState));
constexpr int64_t kWorkBytes = int64_t(IirWorkLength) * sizeof(double);

// The SIMD tables of one section from its normalised taps.
void BuildTables(IirState* s, int32_t k) {
  // The stored taps are b0, b1, b2, a1, a2, already divided by a0. The feedback pair is negated
  // here so that every term of the recursion is an addition.
  const double* t = s->taps + 5 * k;
  const double b0 = t[0], b1 = t[1], b2 = t[2], c1 = -t[3], c2 = -t[4];
  double* fir = s->firTaps + 6 * k;
  fir[0] = fir[1] = b0;
  fir[2] = fir[3] = b1;
  fir[4] = fir[5] = b2;
  double* ps = s->perSample + 6 * k;
  ps[0] = ps[1] = b0;
  ps[2] = b1;
  ps[3] = b2;
  ps[4] = c1;
  ps[5] = c2;
  // Weights of y[m-1] (row 1), y[m-2] (row 2) and the feed-forward inputs w[m] .. w[m+2]
  // (rows 3 to 5) in y[m] .. y[m+3].
  const double h2 = c1 * c1 + c2;
  // h2 and h3 are the recursion's response to a unit input two and three samples later, each built
  // from the two before it: h3 = c1 * h2 + c2 * c1. With c1 = c2 = 1 they are 2 and 3, and the
  // last entry of the first row is 5.
  const double h3 = (h2 + c2) * c1;
  const double g2 = c2 * c2 + c1 * (c1 * c2);
  // Each row holds one term's weights in the four outputs, so a zero marks an output earlier than
  // that input. The input w[m+3] reaches y[m+3] alone, with weight 1, and needs no row.
  const double rows[IirLookAheadLength] = {
      c1,  h2, h3, h2 * c2 + c1 * h3,           //
      c2,  c1 * c2, g2, c2 * (c1 * c2) + g2 * c1,  //
      1.0, c1, h2, h3,                          //
      0.0, 1.0, c1, h2,                         //
      0.0, 0.0, 1.0, c1,
  };
  double* la = s->lookAhead + IirLookAheadLength * k;
  for (int i = 0; i < IirLookAheadLength; ++i) la[i] = rows[i];
}

// Passing false for simd leaves the table pointers unset, so setting taps on such a state skips
// BuildTables.
VecStatus InitGeneric(IirState** out, const double* taps, int32_t n, const double* delay) {
  return IirInitBiquad64Level(out, taps, n, delay, VecLevelGeneric, false);
}

VecStatus FilterGeneric(const float* src, float* dst, int32_t n, IirState* state) {
  if (VecStatus s = IirCheckFilter(src, dst, n, state)) return s;
  IirFilterReference(src, dst, n, state);
  return VecStsOk;
}

// Each state filters the whole block before the next one starts. Only the first step reads src;
// later ones work in place on dst, so a null state copies only when it comes first and src differs
// from dst. The guard has to be added inside the loop because the next state reads dst with it
// included.
VecStatus FilterChainGeneric(const float* src, float* dst, int32_t n, IirState* const* states, int32_t count,
                             float guard) {
  if (VecStatus s = IirCheckChain(src, dst, n, states, count)) return s;
  const VecArrayRow& row = *VecArrayTable[VecLevelGeneric];
  for (int32_t k = 0; k < count; ++k) {
    const float* in = k == 0 ? src : dst;
    if (states[k]) IirFilterReference(in, dst, n, states[k]);
    else if (in != dst) row.Copy32(in, dst, n);
    row.AddConstInPlace(guard, dst, n);
  }
  return VecStsOk;
}

// The fold is true only if the state's kind differs from every listed kind. A state that does not
// own its memory still returns success, but nothing is released.
template <uint32_t... Kinds>
VecStatus FreeKinds(IirState* state) {
  if (!state) return VecStsNullPointer;
  if (((state->kind != Kinds) && ...)) return VecStsWrongKind;
  if (state->ownsMemory) VecFree(state);
  return VecStsOk;
}

}  // namespace

// Per section this counts 5 taps (40 bytes) and 2 delay values (16), and with simd 6 + 20 + 6
// table doubles (48 + 160 + 48). The sum must match the pointer layout in IirInitBiquad64Level.
// The 64-bit arithmetic keeps large section counts from overflowing before the caller tests the
// limit.
int64_t IirBiquad64Size(int32_t sections, bool simd) {
  const int64_t n = sections;
  const int64_t base = kHeaderBytes + Round16(40 * n) + 16 * n;
  return simd ? base + (48 + 160 + 48) * n + 2 * kWorkBytes : base;
}

// Carves one block into header, taps, delay line and, with simd, the tables and two work buffers.
// *out stays untouched when the arguments are refused or the allocation fails, and becomes null
// only when the taps are refused.
VecStatus IirInitBiquad64Level(IirState** out, const double* taps, int32_t n, const double* delay, int32_t level,
                               bool simd) {
  if (!out || !taps) return VecStsNullPointer;
  if (n <= 0) return VecStsBadSectionCount;
  const int64_t size = IirBiquad64Size(n, simd);
  // VecMalloc takes an int32_t, so a larger size would be cut by the cast below.
  if (size > INT32_MAX) return VecStsNoMemory;
  void* block = VecMalloc(int32_t(size));
  if (!block) return VecStsNoMemory;

  unsigned char* start = static_cast<unsigned char*>(block);  // 32-byte aligned already
  IirState* s = reinterpret_cast<IirState*>(start);
  *out = s;
  *s = IirState{};
  s->kind = IirKindBiquad64;
  s->taps = reinterpret_cast<double*>(start + kHeaderBytes);
  // The taps area is rounded up because 40 * n is not a multiple of 16 for odd n; the delay line
  // thus starts on a 16-byte boundary.
  s->delay = reinterpret_cast<double*>(start + kHeaderBytes + Round16(40 * int64_t(n)));
  s->delayLength = 2 * n;
  s->sections = n;
  const VecArrayRow& row = *VecArrayTable[level];
  if (delay)
    row.Copy64(delay, s->delay, 2 * n);
  else
    row.Zero64(s->delay, 2 * n);
  if (simd) {
    s->firTaps = s->delay + 2 * n;
    s->lookAhead = s->firTaps + 6 * n;
    s->perSample = s->lookAhead + IirLookAheadLength * n;
    s->work1 = s->perSample + 6 * n;
    s->work2 = s->work1 + IirWorkLength;
  }
  // This call needs kind, sections and the table pointers in place: it checks the first, loops
  // over the second and builds tables only if firTaps is set.
  const VecStatus status = IirSetTaps64Any(taps, s);
  s->ownsMemory = 1;
  if (status < 0) {
    // The caller must not keep a pointer to the released block.
    VecFree(block);
    *out = nullptr;
  }
  return status;
}

// Divides each section by its a0 and drops a0 from the stored form: 2, 4, 2, 2, 1, 0.5 becomes 1,
// 2, 1, 0.5, 0.25.
VecStatus IirSetTaps64Any(const double* taps, IirState* state) {
  if (!taps || !state) return VecStsNullPointer;
  if (state->kind != IirKindBiquad64) return VecStsWrongKind;
  VecStatus status = VecStsOk;
  // Ends as the number of sections replaced. If the second of three is refused, set is 1 and only
  // section 0 has new taps and new tables.
  int32_t set = 0;
  for (; set < state->sections; ++set) {
    const double* t = taps + 6 * set;
    if (t[3] == 0.0 || t[0] == 0.0) {
      status = VecStsDivideByZero;
      break;
    }
    const double r = 1.0 / t[3];
    double* d = state->taps + 5 * set;
    d[0] = t[0] * r;
    d[1] = t[1] * r;
    d[2] = t[2] * r;
    d[3] = t[4] * r;
    d[4] = t[5] * r;
  }
  // The tables follow the taps also after a refusal, so the filter never runs on a mixture.
  if (state->firTaps)
    for (int32_t k = 0; k < set; ++k) BuildTables(state, k);
  return status;
}

VecStatus IirCheckFilter(const float* src, const float* dst, int32_t n, const IirState* state) {
  if (!state || !src || !dst) return VecStsNullPointer;
  if (n <= 0) return VecStsBadLength;
  if (state->kind != IirKindBiquad64) return VecStsWrongKind;
  return VecStsOk;
}

// Checks every state before any filtering starts, so a wrong kind late in the chain cannot leave
// dst half processed.
VecStatus IirCheckChain(const float* src, const float* dst, int32_t n, IirState* const* states, int32_t count) {
  if (!src || !dst || !states) return VecStsNullPointer;
  if (n <= 0) return VecStsBadLength;
  if (count <= 0) return VecStsBadSectionCount;
  for (int32_t k = 0; k < count; ++k)
    if (states[k] && states[k]->kind != IirKindBiquad64) return VecStsWrongKind;
  return VecStsOk;
}

// Takes each sample through all sections before the next sample. src[i] is read before dst[i] is
// written, which permits filtering in place. The value stays double between sections and is
// rounded to float once at the end, whereas a chain of states rounds after each state.
void IirFilterReference(const float* src, float* dst, int32_t n, IirState* state) {
  VecDenormalScope keep;  // the reference keeps denormal numbers
  const int32_t sections = state->sections;
  const double* taps = state->taps;
  double* delay = state->delay;
  for (int32_t i = 0; i < n; ++i) {
    double x = src[i];
    for (int32_t k = 0; k < sections; ++k) {
      const double* t = taps + 5 * k;
      double* s = delay + 2 * k;
      const double y = t[0] * x + s[0];
      // s[0] must be updated first, since it needs the old s[1]. With taps 1, 2, 1, 0.5, 0.25, a
      // cleared delay and x = 1, y is 1 and the delay becomes 1.5 and 0.75; the next x = 0 gives y
      // = 1.5.
      s[0] = (t[1] * x + s[1]) - t[3] * y;
      s[1] = t[2] * x + (-t[4]) * y;
      x = y;
    }
    dst[i] = float(x);
  }
}

extern const VecIirRow VecIirRowGeneric = {
    .InitBiquad64 = InitGeneric,
    .SetTaps64 = IirSetTaps64Any,
    .Filter64 = FilterGeneric,
    .Filter64Chain = FilterChainGeneric,
};

// Indexed directly by the level number, so the rows must keep the order of the VecLevel constants.
const VecIirRow* const VecIirTable[VecLevelCount] = {
    &VecIirRowGeneric, &VecIirRowSse2, &VecIirRowSse3, &VecIirRowSsse3, &VecIirRowSse41, &VecIirRowAvx,
};

VecStatus IirInitBiquad64(IirState** out, const double* taps, int32_t n, const double* delay) {
  return VecIirTable[VecCurrentLevel()]->InitBiquad64(out, taps, n, delay);
}

VecStatus IirSetTaps64(const double* taps, IirState* state) {
  return VecIirTable[VecCurrentLevel()]->SetTaps64(taps, state);
}

VecStatus IirFilter64(const float* src, float* dst, int32_t n, IirState* state) {
  return VecIirTable[VecCurrentLevel()]->Filter64(src, dst, n, state);
}

VecStatus IirClearDelay64(IirState* state) {
  if (!state) return VecStsNullPointer;
  if (state->kind != IirKindBiquad64) return VecStsWrongKind;
  for (int32_t i = 0; i < state->delayLength; ++i) state->delay[i] = 0.0;
  return VecStsOk;
}

VecStatus IirFilter64Chain(const float* src, float* dst, int32_t n, IirState* const* states, int32_t count,
                           float guard) {
  return VecIirTable[VecCurrentLevel()]->Filter64Chain(src, dst, n, states, count, guard);
}

VecStatus IirFree64(IirState* state) { return FreeKinds<IirKindOrder64, IirKindBiquad64>(state); }
VecStatus IirFree64Signal(IirState* state) { return FreeKinds<IirKindSignal13, IirKindSignal14>(state); }
VecStatus IirFree32(IirState* state) { return FreeKinds<IirKindFloat01, IirKindFloat02, IirKindFloat29>(state); }
