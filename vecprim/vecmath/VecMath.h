#pragma once
// Element-wise mathematics over float arrays: square root, base-10 logarithm, power, sine and
// cosine.
//
// Each entry runs the variant of the processor level in VecDispatchIndex (VecDispatch.h).
// A length of 0 or less gives -6, then a null array pointer (in argument order) -8; nothing is
// read, written or changed then. Otherwise every element is computed and the status is 0, or
// the kind of the last element error: 18 (a pole, log10 of a zero: -inf) or 19 (a domain
// error: the default NaN 0xFFC00000, or a pole of the power, or the sine of an infinity). An element error also raises
// its floating-point condition (division by zero, invalid) in the flags. The output may be an
// input array itself; other overlap is not supported. No array needs any alignment.
//
// For the call the floating-point state is fixed (round to nearest, no flush to zero, the
// x87 unit at double precision) and put back afterwards. The levels may differ in the last
// place; VmSqrt at the generic, SSE4.1 and AVX levels is correctly rounded.

#include <cstdint>

#include "vecprim/VecStatus.h"

inline constexpr VecStatus VmStsSingularity = 18; // some element was a pole
inline constexpr VecStatus VmStsDomain = 19;      // some element was outside the domain

VecStatus VmSqrt(const float* src, float* dst, int32_t length);
VecStatus VmLog10(const float* src, float* dst, int32_t length);
// dst[i] = x[i] to the power y[i]; dst may be x or y.
VecStatus VmPow(const float* x, const float* y, float* dst, int32_t length);
// sinDst[i] = sin(src[i]), cosDst[i] = cos(src[i]); either output may be src. With one array
// for both outputs it holds the cosines.
VecStatus VmSinCos(const float* src, float* sinDst, float* cosDst, int32_t length);

// The state the entries fix for a call, held for a scope's life: the entries inside find it
// set and change nothing, so a row of calls on short blocks pays for the switch once. The
// caller's state comes back at the end as each entry puts it back (its flags with it where
// it had to change). Code between the calls runs in that state too.
class VmStateScope {
public:
    VmStateScope() noexcept;
    ~VmStateScope();
    VmStateScope(const VmStateScope&) = delete;
    VmStateScope& operator=(const VmStateScope&) = delete;

private:
    uint32_t csr_ = 0;
    uint16_t control_ = 0;
    bool csrChanged_ = false;
    bool controlChanged_ = false;
};
