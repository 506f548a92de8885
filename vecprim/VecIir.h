#pragma once
// Cascades of second-order IIR sections (biquads) with double-precision coefficients and
// state, filtering blocks of float samples.
//
// A cascade lives in one opaque IirState block owned by the caller: made by IirInitBiquad64,
// given new coefficients by IirSetTaps64 (the delay line carries on, so a design change does
// not reset the filter), advanced by IirFilter64 and released by IirFree64. A state may be
// used by one thread at a time; filtering never allocates.
//
// Each section computes the transposed direct form II
//     y = b0*x + s1;  s1 = b1*x + s2 - a1*y;  s2 = b2*x - a2*y
// with the coefficients divided by a0. The generic level runs exactly that per sample; the
// SSE levels filter chunks of more than four samples per section with a block method (a
// feed-forward pass, then a recursion four outputs per step) that agrees with it within
// double-precision rounding. Either way a signal cut into calls of any lengths is filtered
// as one continuous signal.

#include <cstdint>

#include "vecprim/VecStatus.h"

struct IirState;

// Kind tags: four characters, the first in the most significant byte.
inline constexpr uint32_t IirKindBiquad64 = 0x49493138;   // "II18": the kind IirInitBiquad64 makes
inline constexpr uint32_t IirKindOrder64 = 0x49493137;    // "II17": accepted by IirFree64
inline constexpr uint32_t IirKindSignal13 = 0x49493133;   // "II13": accepted by IirFree64Signal
inline constexpr uint32_t IirKindSignal14 = 0x49493134;   // "II14": accepted by IirFree64Signal
inline constexpr uint32_t IirKindFloat01 = 0x49493031;    // "II01": accepted by IirFree32
inline constexpr uint32_t IirKindFloat02 = 0x49493032;    // "II02": accepted by IirFree32
inline constexpr uint32_t IirKindFloat29 = 0x49493239;    // "II29": accepted by IirFree32

// Makes a cascade of n sections. taps: 6 doubles per section b0, b1, b2, a0, a1, a2 for
// (b0 + b1 z^-1 + b2 z^-2) / (a0 + a1 z^-1 + a2 z^-2); delay: 2 doubles per section
// (s1, s2) or null for a cleared delay line. -8 for a null out or taps, -25 for n <= 0,
// -9 when the block cannot be allocated, -10 when a section's a0 or b0 is 0 (the block is
// released again and *out set to null). On success *out owns the new state.
VecStatus IirInitBiquad64(IirState** out, const double* taps, int32_t n, const double* delay);

// Replaces the coefficients (6 doubles per section as above), keeping the delay line.
// -8, -17 for a state of another kind, -10 at the first section whose a0 or b0 is 0
// (earlier sections keep their new coefficients, later ones their old).
VecStatus IirSetTaps64(const double* taps, IirState* state);

// Filters n floats from src into dst (dst may be src). -8, -6 for n <= 0, -17.
VecStatus IirFilter64(const float* src, float* dst, int32_t n, IirState* state);

// Clears the delay line of a state made by IirInitBiquad64, which then filters as a new state
// with its taps would; allocates nothing. -8 for null, -17 for another kind.
VecStatus IirClearDelay64(IirState* state);

// Runs n floats from src into dst (dst may be src) through count states in a row, adding guard
// to every state's float output before the next one reads it; a null state passes its input
// on (plus the guard). The same results as IirFilter64 on each state in turn with guard added
// to dst in between, in fewer passes: one-section states run two to a pass, the second on the
// first's outputs while they are still in registers. -8 for a null src, dst or states, -6
// for n <= 0, -25 for count <= 0, -17 for a state of another kind (nothing written then).
VecStatus IirFilter64Chain(const float* src, float* dst, int32_t n, IirState* const* states, int32_t count,
                           float guard);

// Release a state of the matching kinds (-8 for null, -17 for another kind, nothing freed).
// The caller forgets its pointer afterwards.
VecStatus IirFree64(IirState* state);        // II17, II18
VecStatus IirFree64Signal(IirState* state);  // II13, II14
VecStatus IirFree32(IirState* state);        // II01, II02, II29
