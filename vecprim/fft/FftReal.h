#pragma once
// The real FFT of N = 2^order single-precision points, in place, with the spectrum packed into
// N floats: element 0 the DC bin, element 1 the Nyquist bin (both real), then the real and
// imaginary parts of bins 1 .. N/2 - 1. Forward sign e^(-2*pi*i*nk/N); the unscaled inverse
// returns N times the signal.
//
// A caller makes a record once per order and scaling, sizes its work buffer with
// FftRealGetBufferSize, runs any number of transforms (from any number of threads, each with
// its own buffer or none) and frees the record. A record's tables are laid out for the
// processor level that made it; the level is fixed for the process, so that always holds.

#include <cstdint>

#include "vecprim/VecStatus.h"

inline constexpr VecStatus FftStsBadOrder = -15;     // order outside 0 .. 27
inline constexpr VecStatus FftStsBadScaleFlag = -16; // scaling flag other than 1, 2, 4, 8

// Scaling flags of FftRealInitAlloc.
inline constexpr int32_t FftScaleForward = 1;    // forward times 1/N
inline constexpr int32_t FftScaleInverse = 2;    // inverse times 1/N
inline constexpr int32_t FftScaleBoth = 4;       // both times 1/sqrt(N)
inline constexpr int32_t FftScaleNone = 8;       // neither

inline constexpr int32_t FftRealKind = 6;

// The record and its tables lie in one 32-byte aligned block; the tables follow the record.
struct alignas(32) FftRealSpec {
  int32_t kind;          // 6 while valid, 0 once freed
  int32_t order;         // log2 N
  int32_t scaleForward;  // 1: the forward result is multiplied by scaleFactor
  int32_t scaleInverse;  // 1: the inverse result is multiplied by scaleFactor
  float scaleFactor;     // 1/N, 1/sqrt(N) or 0
  int32_t hint;          // stored, never read
  int32_t workSize;      // bytes of work area the transforms need (0: none)
  int32_t ownsMemory;    // 1: FftRealFree releases the block
  int32_t* bitReverseTable;
  float* radixTwiddles;
  float* auxTwiddles;
  float* splitForwardTable;
  float* splitInverseTable;
  float* outerRadixTables[2];
  float* stageTwiddles[2];
};

VecStatus FftRealInitAlloc(FftRealSpec** record, int32_t order, int32_t flag, int32_t hint);
VecStatus FftRealFree(FftRealSpec* record);
// workSize + 32 (room to align the caller's buffer), or 0 when the record needs none.
VecStatus FftRealGetBufferSize(const FftRealSpec* record, int32_t* size);
// buffer: FftRealGetBufferSize bytes, or null to have one made for the call.
VecStatus FftRealForwardInPlace(float* data, const FftRealSpec* record, uint8_t* buffer);
VecStatus FftRealInverseInPlace(float* data, const FftRealSpec* record, uint8_t* buffer);
