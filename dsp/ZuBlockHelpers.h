#pragma once
// Stateless operations on caller-owned float blocks: the output clamp, the mid/side
// conversions, a gain ramp, copying resampling and range normalisation (none allocates),
// and the time text of settings whose zero means automatic.

#include "core/ZuList.h"
#include "core/ZuString.h"

#include <cstdint>

namespace ZuAudioFilters {

// f(i) for i = 0 .. n - 1: groups of four, then the rest one by one.
template <class F>
inline void ByFour(int32_t n, const F& f) {
    int32_t i = 0;
    for (; i + 4 <= n; i += 4) {
        f(i);
        f(i + 1);
        f(i + 2);
        f(i + 3);
    }
    for (; i < n; ++i) f(i);
}

// Grows list to at least n values, the new ones 0; it never shrinks.
inline void GrowTo(ZuList<float>& list, int32_t n) {
    if (list.Count() < n) list.AppendRepeated(n - list.Count(), 0.0f);
}

// Gives list exactly n values: the first ones kept, the new ones 0.
inline void ResizeTo(ZuList<float>& list, int32_t n) {
    if (list.Count() > n) list.SetCount(n);
    else GrowTo(list, n);
}

// Every value becomes max(low, min(high, v)) in place; low wins when low > high.
void ClampBlock(float* block, int32_t n, float low, float high) noexcept;

// out1 = (in1 + in2) * 0.5, out2 = (in1 - in2) * 0.5. Any output may be any input.
void MidSideEncode(float* out1, float* out2, const float* in1, const float* in2, int32_t n) noexcept;
// out1 = in1 + in2, out2 = in1 - in2. Any output may be any input.
void MidSideDecode(float* out1, float* out2, const float* in1, const float* in2, int32_t n) noexcept;

} // namespace ZuAudioFilters

// dst[i] = src[i] * g, g starting at startGain and growing by step after every sample (summed
// in single precision). dst may be src.
void VectorApplyGainRamp(float* dst, const float* src, int32_t n, float startGain, float step) noexcept;

// dst holds the srcCount values of src stretched or shrunk to dstCount values by linear
// interpolation, both end values kept. dst and src are apart.
void VectorResample(float* dst, int32_t dstCount, const float* src, int32_t srcCount) noexcept;

// dst = (src - min) / (max - min); a block whose range is below 1e-20 leaves dst unwritten.
// dst may be src.
void VectorNormalizeRange(float* dst, const float* src, int32_t n) noexcept;

// "Auto" below 1e-50 in magnitude, else the time in milliseconds ("5.0 ms").
ZuString ZuFormatTimeOrAuto(double seconds);
