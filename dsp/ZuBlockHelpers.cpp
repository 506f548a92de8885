/*
 * Clamps, mixes, ramps, resamples and normalises float blocks in place or from one block to
 * another, and words one time setting. No function keeps state, so calls are independent, and a
 * block function given a count of zero or less leaves its output untouched. Whole-block kernels do
 * the work where the pointers and values allow; the plain loops cover the rest.
 */
#include "dsp/ZuBlockHelpers.h"

#include "values/format/ZuValueFormats.h"
#include "vecprim/SseKernels.h"
#include "vecprim/VecArray.h"
#include "vecprim/VecStatistics.h"
#include "vecprim/ZuFloatVector.h"

#include <cmath>

namespace ZuAudioFilters {

void ClampBlock(float* block, int32_t n, float low, float high) noexcept {
    if (n <= 0) return;
    // The kernel lets high win; a collapsed range makes both paths give low.
    if (low > high) high = low;
    if (ZuHasSse()) return SseClip(block, n, low, high);
    ByFour(n, [=](int32_t i) {
        // A NaN sample fails both comparisons on this path and stays NaN.
        const float t = high < block[i] ? high : block[i];
        block[i] = low > t ? low : t;
    });
}

void MidSideEncode(float* out1, float* out2, const float* in1, const float* in2, int32_t n) noexcept {
    if (n <= 0) return;
    // The kernels make two full passes, and the second still reads both inputs, so out1 must be
    // neither of them. out2 is written last and may be either.
    if (out1 != in1 && out1 != in2) {
        VecAdd(in1, in2, out1, n);
        // The first argument is the one subtracted: out2 becomes in1 - in2, as in the loop below.
        VecSub(in2, in1, out2, n);
        ZuFloatVector::Scale(out1, n, 0.5f);
        ZuFloatVector::Scale(out2, n, 0.5f);
        return;
    }
    ByFour(n, [=](int32_t i) {
        // Both samples are read before either output is written, which lets the outputs overwrite
        // the inputs. Inputs 0.8 and 0.2 give 0.5 and 0.3.
        const float a = in1[i], b = in2[i];
        out1[i] = (a + b) * 0.5f;
        out2[i] = (a - b) * 0.5f;
    });
}

void MidSideDecode(float* out1, float* out2, const float* in1, const float* in2, int32_t n) noexcept {
    if (n <= 0) return;
    // Same split as in MidSideEncode. No halving here, because the encoder has done it: 0.5 and
    // 0.3 give back 0.8 and 0.2.
    if (out1 != in1 && out1 != in2) {
        VecAdd(in1, in2, out1, n);
        VecSub(in2, in1, out2, n);
        return;
    }
    ByFour(n, [=](int32_t i) {
        const float a = in1[i], b = in2[i];
        out1[i] = a + b;
        out2[i] = a - b;
    });
}

} // namespace ZuAudioFilters

void VectorApplyGainRamp(float* dst, const float* src, int32_t n, float startGain, float step) noexcept {
    if (n <= 0) return;
    if (std::fabs(step) < 1e-20f) {
        if (std::fabs(startGain - 1.0f) >= 1e-20f) ZuFloatVector::ScaleCopy(dst, src, n, startGain);
        else if (dst != src) VecCopy32(src, dst, n);
        return;
    }
    float g = startGain;
    for (int32_t i = 0; i < n; ++i) {
        dst[i] = src[i] * g;
        // The step follows the multiplication, so the end gain is not reached: start 0 and step
        // 0.25 over four samples apply 0, 0.25, 0.5 and 0.75.
        g += step;
    }
}

void VectorResample(float* dst, int32_t m, const float* src, int32_t k) noexcept {
    if (m <= 0 || k <= 0) return;
    // A single value on either side leaves no interval to interpolate over, and m == 1 would
    // divide by zero below.
    if (k == 1 || m == 1) {
        for (int32_t i = 0; i < m; ++i) dst[i] = src[0];
        return;
    }
    if (m == k) {
        VecCopy32(src, dst, m);
        return;
    }
    dst[0] = src[0];
    // Source distance per output value. Three values 0, 10, 20 stretched to five give a = 0.5 and
    // the results 0, 5, 10, 15, 20.
    const double a = static_cast<double>(k - 1) / static_cast<double>(m - 1);
    double x = a;
    for (int32_t i = 1; i <= m - 2; ++i) {
        int32_t j = static_cast<int32_t>(x);
        if (j > k - 2) j = k - 2; // the sum of steps may overshoot by a rounding
        const double f = x - j;
        dst[i] = static_cast<float>((1.0 - f) * src[j] + f * src[j + 1]);
        x += a;
    }
    dst[m - 1] = src[k - 1];
}

void VectorNormalizeRange(float* dst, const float* src, int32_t n) noexcept {
    float lo = 0, hi = 0;
    if (n > 0) VecMinMax(src, n, &lo, &hi);
    const float range = hi - lo;
    // Written as a negation so that a NaN range returns here too, as does an empty block, whose
    // range is 0.
    if (!(std::fabs(range) >= 1e-20f)) return;
    if (dst == src) VecAddConstInPlace(-lo, dst, n);
    else VecAddConst(src, -lo, dst, n);
    ZuFloatVector::Scale(dst, n, 1.0f / range);
}

ZuString ZuFormatTimeOrAuto(double seconds) {
    if (std::fabs(seconds) < 1e-50) return ZuString("Auto");
    return ZuFormatTimeMS(seconds);
}
