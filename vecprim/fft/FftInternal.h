#pragma once
// What the parts of the real FFT share: the per-level rows, the sizing and initialisation of
// records, the table builders and the constant split plans of the large orders.

#include <cstddef>
#include <cstdint>

#include "vecprim/VecDispatch.h"
#include "vecprim/fft/FftReal.h"

// N = 2^order real points; c = order - 1; M = 2^c complex points.
inline constexpr int32_t FftMaxOrder = 27;

struct FftRealRow {
  VecStatus (*InitAlloc)(FftRealSpec** record, int32_t order, int32_t flag, int32_t hint);
  VecStatus (*GetSizes)(int32_t order, int32_t flag, int32_t hint, int32_t* specSize, int32_t* tempSize,
                        int32_t* workSize);
  VecStatus (*Init)(FftRealSpec** record, int32_t order, int32_t flag, int32_t hint, uint8_t* specBlock,
                    uint8_t* tempBlock);
  // Out of place allowed; the public operations pass one array twice.
  VecStatus (*Forward)(const float* src, float* dst, const FftRealSpec* record, uint8_t* buffer);
  VecStatus (*Inverse)(const float* src, float* dst, const FftRealSpec* record, uint8_t* buffer);
};

extern const FftRealRow FftRealRowGeneric;
extern const FftRealRow FftRealRowSse2;
extern const FftRealRow FftRealRowSse3;
extern const FftRealRow FftRealRowSsse3;
extern const FftRealRow FftRealRowSse41;
extern const FftRealRow FftRealRowAvx;
extern const FftRealRow* const FftRealTable[VecLevelCount];

// ---- Level constants ------------------------------------------------------------------------

// How each level lays out its tables; the sizing walks the same plan as the builders.
struct FftLevelPlan {
  int32_t level;           // VecLevel*
  int32_t wholeLimit;      // orders up to this one are whole-transform kernels (4; generic 5)
  int32_t largeThreshold;  // complex orders from this one take the large path
  bool sse2Radix;          // radix tables in the SSE2 stage order
  const int8_t* splitOrder;  // by complex order
  const int8_t* blockOrder;  // by complex order (null at the generic level)
};

extern const FftLevelPlan FftPlanGeneric;
extern const FftLevelPlan FftPlanSse2;
extern const FftLevelPlan FftPlanSse3;
extern const FftLevelPlan FftPlanSsse3;
extern const FftLevelPlan FftPlanAvx; // also SSE4.1

// Sizes and initialisation, parameterised by the level's plan.
VecStatus FftRealGetSizesFor(const FftLevelPlan& plan, int32_t order, int32_t flag, int32_t hint,
                             int32_t* specSize, int32_t* tempSize, int32_t* workSize);
VecStatus FftRealInitFor(const FftLevelPlan& plan, FftRealSpec** record, int32_t order, int32_t flag, int32_t hint,
                         uint8_t* specBlock, uint8_t* tempBlock);
VecStatus FftRealInitAllocFor(const FftRealRow& row, FftRealSpec** record, int32_t order, int32_t flag, int32_t hint);
// Clears the bytes with the level's byte-clearing routine: -8 null, -6 count below 1.
VecStatus FftClearBytes(int32_t level, void* address, int32_t bytes);

// The arguments of a transform in the order every level checks them: the record, its kind,
// then source and destination.
inline VecStatus FftCheckTransform(const float* src, const float* dst, const FftRealSpec* record) {
  if (!record) return VecStsNullPointer;
  if (record->kind != FftRealKind) return VecStsWrongKind;
  if (!src || !dst) return VecStsNullPointer;
  return VecStsOk;
}

// The work area of one call: the caller's buffer aligned up to 32 bytes, or a block made for
// the call. Null area when the record needs none.
struct FftWorkArea {
  uint8_t* area = nullptr;
  void* owned = nullptr;
  VecStatus Acquire(const FftRealSpec* record, uint8_t* buffer);
  ~FftWorkArea();
};

// ---- Table builders -------------------------------------------------------------------------
// Each writes its table at the address it is given and returns the next 32-byte boundary
// behind the table's room.

extern const float FftSineTable1024[257];

inline uint8_t* FftAlign32(uint8_t* p) {
  return reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(p) + 31) & ~uintptr_t(31));
}
inline size_t FftRound32(size_t bytes) { return (bytes + 31) & ~size_t(31); }

// Quarter-wave sine table of order t: T[k] = sin(2*pi*k/2^t), k = 0 .. 2^t/4.
uint8_t* FftBuildSineTable(int32_t order, float* table);

// Twiddles of an L = 2^m point transform read from T (order t >= m): cos(2*pi*x/L) and
// -sin(2*pi*x/L), for any x (reduced modulo L).
inline float FftTwiddleCos(const float* T, int32_t t, int32_t m, int64_t x) {
  const int64_t L = int64_t(1) << m;
  x &= L - 1;
  if (m < 2) return x == 0 ? 1.0f : -1.0f;
  const int64_t d = int64_t(1) << (t - m), q = L / 4;
  if (x <= q) return T[(q - x) * d];
  if (x <= 2 * q) return -T[(x - q) * d];
  if (x <= 3 * q) return -T[(3 * q - x) * d];
  return T[(x - 3 * q) * d];
}
inline float FftTwiddleNegSin(const float* T, int32_t t, int32_t m, int64_t x) {
  const int64_t L = int64_t(1) << m;
  x &= L - 1;
  if (m < 2) return 0.0f;
  const int64_t d = int64_t(1) << (t - m), q = L / 4;
  if (x <= q) return -T[x * d];
  if (x <= 2 * q) return -T[(2 * q - x) * d];
  if (x <= 3 * q) return T[(x - 2 * q) * d];
  return T[(4 * q - x) * d];
}

// 2^(c-2) + 1 entries: entry j = 2*rev_(c-2)(j), last entry 0.
uint8_t* FftBuildBitReverseTable(int32_t c, int32_t* table);
// The swap list of `bits` bits: pairs (4k, 4*rev(k)) with k < rev(k), a 0, the fixed points
// 4k from the back, a closing 0 (2^(bits-2) + 1 entries). Nothing for bits below 2.
uint8_t* FftBitReversePairTableBuild(int32_t bits, int32_t* table);
inline uint8_t* FftBuildSwapList(int32_t c, int32_t* table) { return FftBitReversePairTableBuild(c, table); }
// 2^(c-2t) tile offsets (entry m = rev(m) << t), then the swap list of 2t bits.
uint8_t* FftTileTableBuild(int32_t c, int32_t t, int32_t* table);

// Radix twiddles of an order-m complex transform in the vector levels' stage order (radix-4
// stages of 16, 64, ... points, a radix-2 stage for odd m), in the SSE2 order (stages of
// 2^4, 2^6 ... or 2^5, 2^7 ... points), and the generic form (L/4 + 1 entries of
// w^i, w^2i, w^3i).
uint8_t* FftBuildRadixTwiddlesAvx(int32_t m, const float* T, int32_t t, float* dst);
uint8_t* FftBuildRadixTwiddlesSse2(int32_t m, const float* T, int32_t t, float* dst);
uint8_t* FftBuildRadixTwiddlesGeneric(int32_t m, const float* T, int32_t t, float* dst);
size_t FftRadixTwiddlesRoom(bool generic, int32_t m);

// Split-pass tables of the real length N = 2^order, N/4 pairs each.
uint8_t* FftBuildSplitForwardTableAvx(int32_t order, const float* T, int32_t t, float* dst);
uint8_t* FftBuildSplitInverseTableAvx(int32_t order, const float* T, int32_t t, float* dst);
uint8_t* FftBuildSplitForwardTableGeneric(int32_t order, const float* T, int32_t t, float* dst);
uint8_t* FftBuildSplitInverseTableGeneric(int32_t order, const float* T, int32_t t, float* dst);

// rev_bits(x): the lowest `bits` bits of x reversed.
inline uint32_t FftReverseBits(uint32_t x, int32_t bits) {
  uint32_t r = 0;
  for (int32_t i = 0; i < bits; ++i) {
    r = (r << 1) | (x & 1);
    x >>= 1;
  }
  return r;
}
