/*
 * Keeps an FFT record for one size at a time and uses it to smooth one cycle of a periodic signal.
 * SetWidth builds the Gaussian kernel and marks its spectrum stale, Prepare sizes the frame and
 * renews the spectrum when needed, and Process wraps the cycle around both ends, convolves, and
 * keeps the middle.
 */
#include "dsp/ZuRealFFT.h"

#include "dsp/ZuAudioFilter.h"
#include "vecprim/VecArray.h"
#include "vecprim/VecComplex.h"
#include "vecprim/ZuFloatVector.h"
#include "vecprim/fft/FftReal.h"

#include <cmath>
#include <cstring>

void ZuRealFFT::Prepare(int32_t newSize) {
    if (newSize == size) return;
    Release();
    int32_t o = 0;
    // Counts the halvings down to 1, so 1024 gives order 10.
    for (int32_t s = newSize; s > 1; s >>= 1) ++o;
    order = o;
    if (FftRealInitAlloc(&fftSpec, o, FftScaleNone, 1) != VecStsOk) fftSpec = nullptr;
    if (fftSpec) {
        int32_t bytes = 0;
        FftRealGetBufferSize(fftSpec, &bytes);
        if (bytes > 0) workBuffer = new uint8_t[static_cast<size_t>(bytes)];
    }
    // The size is recorded even when no record could be made; Forward and Inverse then leave the
    // data untouched.
    size = newSize;
    reciprocalSize = newSize > 0 ? 1.0f / static_cast<float>(newSize) : 1.0f;
}

void ZuRealFFT::Forward(float* data) const noexcept {
    if (fftSpec) FftRealForwardInPlace(data, fftSpec, workBuffer);
}

void ZuRealFFT::Inverse(float* data) const noexcept {
    if (!fftSpec) return;
    FftRealInverseInPlace(data, fftSpec, workBuffer);
    // The record is made without scaling, so a forward and inverse pair multiplies by N unless 1/N
    // is applied here.
    float x = scale;
    if (normaliseInverse) x *= reciprocalSize;
    if (std::fabs(x - 1.0f) >= 1e-20f) ZuFloatVector::Scale(data, size, x);
}

void ZuRealFFT::Release() noexcept {
    if (fftSpec) FftRealFree(fftSpec);
    fftSpec = nullptr;
    delete[] workBuffer;
    workBuffer = nullptr;
    size = 0;
    reciprocalSize = 1.0f;
}

namespace {

void GrowTo(ZuList<float>& list, int32_t n) {
    if (list.Count() < n) list.AppendRepeated(n - list.Count(), 0.0f);
}

} // namespace

void ZuSmoothingFilter::SetWidth(double w) {
    if (w == static_cast<double>(halfWidth_)) return;
    const int32_t n = w > 0 ? static_cast<int32_t>(std::ceil(w)) : 0;
    halfWidth_ = n;
    kernel_.SetCount(0);
    kernel_.AppendRepeated(2 * n + 1, 0.0f);
    // Size 0 makes the next FFT Prepare transform the new kernel even if the frame size stays the
    // same.
    spectrumSize_ = 0;
    float* k = kernel_.Data();
    k[n] = 1.0f;
    double sum = 0;
    if (n > 0) {
        const double s = 2.0 / w;
        double x = 0;
        for (int32_t t = 1; t <= n; ++t) {
            x += s;
            const float v = static_cast<float>(std::exp(-x * x));
            k[n - t] = k[n + t] = v;
            sum += v;
        }
    }
    // The centre tap counts once and each side tap twice. Width 2 gives side taps 0.3679 and
    // 0.0183, a sum of 1.7724 and a centre tap of 0.5642 after scaling.
    kernelSum_ = 2.0 * sum + 1.0;
    ZuFloatVector::Scale(k, 2 * n + 1, static_cast<float>(1.0 / kernelSum_));
}

int32_t ZuSmoothingFilter::Prepare(int32_t count, bool useFFT) {
    int32_t c = count + 2 * halfWidth_;
    if (!useFFT) {
        GrowTo(scratch_, c);
        return c;
    }
    // For example, 1024 values with n = 40 need 1104 places and get a frame of 2048.
    if (c > 2) {
        int32_t p = 1;
        while (p < c) p <<= 1;
        c = p;
    }
    GrowTo(scratch_, c);
    if (c == spectrumSize_) return c;
    spectrum_.SetCount(0);
    spectrum_.AppendRepeated(c, 0.0f);
    VecCopy32(kernel_.Data(), spectrum_.Data(), 2 * halfWidth_ + 1);
    fft_.Prepare(c);
    fft_.Forward(spectrum_.Data());
    VecAddConstInPlace(ZuAudioFilters::kDenormalGuardF, spectrum_.Data(), c);
    spectrumSize_ = c;
    return c;
}

void ZuSmoothingFilter::Process(float* output, const float* input, int32_t count, bool useFFT) {
    if (count <= 0) return;
    const int32_t n = halfWidth_;
    const bool fft = UsesFFT(useFFT);
    const int32_t c = Prepare(count, fft);
    float* frame = scratch_.Data();
    // Puts n wrapped values on each side of the cycle: a b c d with n = 2 becomes c d a b c d a b.
    // The block copies work only while n fits in one cycle.
    if (n <= count) {
        VecCopy32(input + (count - n), frame, n);
        VecCopy32(input, frame + n, count);
        VecCopy32(input, frame + n + count, n);
    } else {
        for (int32_t p = 0; p < count + 2 * n; ++p) {
            int32_t i = (p - n) % count;
            // The remainder of a negative number is negative in C++: with count 3 and n = 5, p = 0
            // gives -2, which becomes index 1.
            if (i < 0) i += count;
            frame[p] = input[i];
        }
    }
    if (fft) {
        // The scratch frame is reused, so its padding may hold values of an earlier call.
        if (c > count + 2 * n) VecZero32(frame + count + 2 * n, c - count - 2 * n);
        fft_.Forward(frame);
        VecAddConstInPlace(ZuAudioFilters::kDenormalGuardF, frame, c);
        const float* k = spectrum_.Data();
        frame[0] *= k[0];
        frame[1] *= k[1];
        if (c > 2) VecMulComplex(frame + 2, k + 2, frame + 2, c / 2 - 1);
        fft_.Inverse(frame);
        // Wrap-around from the padded transform reaches only the first 2n values; the complete
        // sums start right after them.
        VecCopy32(frame + 2 * n, output, count);
        return;
    }
    const float* k = kernel_.Data();
    // The first tap overwrites the output and the others add to it. The centre tap, j = n, meets
    // input[i] itself.
    ZuFloatVector::ScaleCopy(output, frame, count, k[0]);
    for (int32_t j = 1; j <= 2 * n; ++j) ZuFloatVector::AddScaled(output, frame + j, count, k[j]);
}
