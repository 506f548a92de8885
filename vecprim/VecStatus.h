#pragma once
// Status codes shared by every vector primitive.
// Negative: an error, nothing was written. Zero: success. Positive: a warning.

#include <cstdint>

using VecStatus = int32_t;

inline constexpr VecStatus VecStsOk = 0;
inline constexpr VecStatus VecStsBadLength = -6;        // element count (or length) is 0 or negative
inline constexpr VecStatus VecStsNullPointer = -8;      // a required pointer argument is null
inline constexpr VecStatus VecStsNoMemory = -9;         // an allocation failed
inline constexpr VecStatus VecStsDivideByZero = -10;    // a filter coefficient that must be non-zero is 0
inline constexpr VecStatus VecStsWrongKind = -17;       // an opaque object's kind word is not accepted here
inline constexpr VecStatus VecStsBadSectionCount = -25; // number of filter sections is 0 or negative
inline constexpr VecStatus VecStsNoSse = -9998;         // flush to zero asked for without SSE
inline constexpr VecStatus VecStsOtherProcessor = 20;   // VecInitDispatch: no CPUID, or not "GenuineIntel"
inline constexpr VecStatus VecStsUnsupported = 36;      // the processor cannot be asked
inline constexpr VecStatus VecStsCacheUnknown = 37;     // no cache size could be determined
