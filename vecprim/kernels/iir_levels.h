#pragma once
// The IIR state record and the dispatch table of the IIR primitives. The SIMD rows are
// filled by vecprim/kernels/iir_<level>.cpp, the generic row and the shared pieces by
// VecIir.cpp.

#include <cstddef>
#include <cstdint>

#include "vecprim/VecDispatch.h"
#include "vecprim/VecIir.h"
#include "vecprim/VecStatus.h"

// One VecMalloc block: this header, then the regions it points at, each on a 16-byte
// boundary, in this order: taps (5 normalised doubles per section: b0, b1, b2, a1, a2),
// delay line (s1, s2 per section) and, in states made at the SIMD levels only, the
// feed-forward pairs (b0, b0, b1, b1, b2, b2), the look-ahead table (20 doubles), the
// per-sample table (b0, b0, b1, b2, -a1, -a2) of every section and two work buffers of
// IirWorkLength doubles. The table pointers are null in states made at the generic level.
struct IirState {
  uint32_t kind;
  double* taps;
  double* delay;
  int32_t delayLength;  // 2 per section
  double* firTaps;
  double* lookAhead;
  int32_t sections;
  double* perSample;
  double* work1;        // feed-forward outputs of a chunk
  double* work2;        // section outputs of a chunk
  int32_t ownsMemory;   // 1: the free operation releases the block
};

inline constexpr int32_t IirWorkLength = 1024;  // samples per chunk at the SIMD levels
inline constexpr int32_t IirLookAheadLength = 20;

struct VecIirRow {
  VecStatus (*InitBiquad64)(IirState** out, const double* taps, int32_t n, const double* delay);
  VecStatus (*SetTaps64)(const double* taps, IirState* state);
  VecStatus (*Filter64)(const float* src, float* dst, int32_t n, IirState* state);
  VecStatus (*Filter64Chain)(const float* src, float* dst, int32_t n, IirState* const* states, int32_t count,
                             float guard);
};

extern const VecIirRow VecIirRowGeneric;
extern const VecIirRow VecIirRowSse2;
extern const VecIirRow VecIirRowSse3;
extern const VecIirRow VecIirRowSsse3;
extern const VecIirRow VecIirRowSse41;
extern const VecIirRow VecIirRowAvx;

extern const VecIirRow* const VecIirTable[VecLevelCount];

// Shared by the levels (VecIir.cpp).

// Bytes of the block for n sections, with or without the SIMD tables and buffers; more
// than the allocator can be asked for gives a value above INT32_MAX.
int64_t IirBiquad64Size(int32_t sections, bool simd);

// Allocates and lays out a state with the given level's copy and clear routines, then sets
// the taps; the whole of IirInitBiquad64 after its argument checks.
VecStatus IirInitBiquad64Level(IirState** out, const double* taps, int32_t n, const double* delay, int32_t level,
                               bool simd);

// The tap setter of every level: the normalised taps, and the SIMD tables when the state
// has them.
VecStatus IirSetTaps64Any(const double* taps, IirState* state);

// The reference filter over a whole call, for states without SIMD tables.
void IirFilterReference(const float* src, float* dst, int32_t n, IirState* state);

// Argument checks of IirFilter64Chain: -8, -6, -25, -17.
VecStatus IirCheckChain(const float* src, const float* dst, int32_t n, IirState* const* states, int32_t count);

// Argument checks of IirFilter64: -8, -6, -17.
VecStatus IirCheckFilter(const float* src, const float* dst, int32_t n, const IirState* state);
