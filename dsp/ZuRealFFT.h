#pragma once
// The holder of one real-FFT record with its work buffer, which switches sizes cheaply and
// gives an inverse that undoes the forward transform, and the smoothing filter that convolves
// one cycle of a periodic signal with a normalised Gaussian kernel, directly or by FFT.

#include "core/ZuList.h"

#include <cstdint>

struct FftRealSpec;

// A plain record owned by its user. Forward transforms are run by the callers with
// FftRealForwardInPlace (data, Record(), Buffer()); the spectrum is packed (DC, Nyquist, then
// re/im of bins 1 .. N/2 - 1).
struct ZuRealFFT {
    int32_t size = 0;               // N, a power of two; 0 = not prepared
    bool normaliseInverse = true;   // the inverse is scaled by 1/N
    float reciprocalSize = 1.0f;
    float scale = 1.0f;             // extra factor after the inverse
    int32_t order = 0;
    FftRealSpec* fftSpec = nullptr;
    uint8_t* workBuffer = nullptr;

    ZuRealFFT() noexcept = default;
    ZuRealFFT(const ZuRealFFT&) = delete;
    ZuRealFFT& operator=(const ZuRealFFT&) = delete;
    ~ZuRealFFT() { Release(); }

    // Ready for transforms of size points (a power of two); nothing when the size is unchanged.
    // A failed preparation leaves no FFT record (Record() is null).
    void Prepare(int32_t size);
    // Inverse of N packed values in place, times scale, and times 1/N when normalising.
    void Inverse(float* data) const noexcept;
    // Forward transform of N values in place into the packed spectrum.
    void Forward(float* data) const noexcept;
    void Release() noexcept;

    const FftRealSpec* Record() const noexcept { return fftSpec; }
    uint8_t* Buffer() const noexcept { return workBuffer; }
};

class ZuSmoothingFilter {
public:
    ZuSmoothingFilter() { SetWidth(0); }

    // Rebuilds the kernel: 2n + 1 taps, n = ceil(width), exp(-x^2) with x = 2k / width,
    // normalised to sum 1. Width 0 is the one-tap kernel [1].
    void SetWidth(double width);
    // Readies the scratch frame (and, for the FFT path, the kernel spectrum); the frame size:
    // count + 2n directly, its next power of two by FFT.
    int32_t Prepare(int32_t count, bool useFFT);
    // The count values of one periodic cycle, smoothed (circular convolution); the FFT path is
    // taken only when asked and the kernel is wider than 61 taps. output and input are apart;
    // a cycle shorter than the half-width wraps around as often as needed.
    void Process(float* output, const float* input, int32_t count, bool useFFT);

    int32_t HalfWidth() const noexcept { return halfWidth_; }
    const ZuList<float>& Kernel() const noexcept { return kernel_; }
    double KernelSum() const noexcept { return kernelSum_; }
    // True when Process with useFFT takes the FFT path.
    bool UsesFFT(bool useFFT) const noexcept { return useFFT && halfWidth_ > 30; }

private:
    int32_t halfWidth_ = -1;
    ZuList<float> kernel_;
    ZuList<float> scratch_;
    int32_t spectrumSize_ = 0;
    ZuRealFFT fft_;
    ZuList<float> spectrum_;
    double kernelSum_ = 1.0;
};
