#pragma once
// Per-channel up- and down-sampling by an integer factor around the effect: zero stuffing
// followed by a low-pass, and a low-pass followed by decimation. Normal quality uses a
// 20th-order Butterworth cascade (no fixed latency); high quality a linear-phase
// Kaiser-windowed FIR run by FFT overlap-add (fixed latency, see LatencyHighRate).

#include "core/ZuArrayQueue.h"
#include "core/ZuList.h"
#include "dsp/ZuFilterCascade.h"
#include "dsp/ZuRealFFT.h"

#include <cstdint>

namespace ZuAudioFilters {
// The modified Bessel function of the first kind of order 0, by its power series.
double BesselI0(double x) noexcept;
} // namespace ZuAudioFilters

class ZuOversampler {
public:
    class FirFilter;

    // One direction's overlap-add state of a FIR with block B.
    class FirState {
    public:
        explicit FirState(int32_t block);
        // Zeroes the overlap, empties both queues and primes the output with B zeros.
        void Reset();

        int32_t Block() const noexcept { return block_; }

    private:
        friend class FirFilter;
        int32_t block_;
        ZuArrayQueue<float> input_;
        ZuArrayQueue<float> output_;
        ZuList<float> overlap_;
    };

    // A FIR of up to capacity taps (odd) run as FFT convolution in blocks of B = capacity - 1.
    class FirFilter {
    public:
        explicit FirFilter(int32_t capacity);

        // A windowed-sinc low pass at cutoff for sampleRate; width > 0 shortens the kernel
        // to Kaiser's length estimate for that transition width.
        void Design(float cutoff, float sampleRate, int32_t taps, double transitionWidth, bool applyWindow);
        // The kernel's spectrum for the block FFT.
        void PrepareSpectrum();
        // n samples through the overlap-add of state; output may be input. Delays by B plus
        // half the kernel.
        void Process(FirState& state, const float* input, float* output, int32_t n);

        int32_t Capacity() const noexcept { return capacity_; }
        int32_t Block() const noexcept { return capacity_ - 1; }
        int32_t Taps() const noexcept { return taps_; }
        int32_t Length() const noexcept { return length_; }
        const float* Kernel() const noexcept { return kernel_.Data(); }
        const ZuList<float>& Window() const noexcept { return window_; }
        double attenuation = 170.0;

    private:
        int32_t capacity_;
        ZuList<float> kernel_;
        int32_t taps_ = 0;
        int32_t length_ = 0;
        ZuList<float> window_;
        int32_t windowLength_ = 0;
        ZuList<float> spectrum_;
        ZuList<float> work_;
        ZuRealFFT fft_;
    };

    // One direction's run of the ten-section low pass: the sections advance together, each a
    // sample behind the one before it, so they do not wait for each other; the block leaves the
    // pipeline empty, so nothing is delayed. Double precision between sections, the guard added
    // after each.
    class SectionPipeline {
    public:
        static constexpr int32_t kSections = 10;
        void Load(const ZuFilterCascade<kSections>& design) noexcept;
        void Reset() noexcept;
        void Process(float* data, int32_t n) noexcept;

    private:
        void Step(const float* x, int32_t t, int32_t low, int32_t high) noexcept;
        void Serial(float* data, int32_t n) noexcept;
        void MainSteps(float* data, int32_t n) noexcept;

        int32_t count_ = 0;
        double b0_[kSections] = {}, b1_[kSections] = {}, b2_[kSections] = {};
        double a1_[kSections] = {}, a2_[kSections] = {}; // the negated feedback taps
        double s0_[kSections] = {}, s1_[kSections] = {};
        double y_[kSections] = {};
    };

    ZuOversampler();
    ZuOversampler(const ZuOversampler&) = delete;
    ZuOversampler& operator=(const ZuOversampler&) = delete;
    ~ZuOversampler();

    // Prepares the filters for the base rate and factor; nothing when the factor is 1 or less.
    void Setup();
    // The up buffer gets factor * n filtered high-rate samples; the down buffer factor * n zeros.
    void Upsample(const float* input, int32_t n);
    // Filters the down buffer's factor * n samples in place and writes every factor-th one to
    // output (added to it when accumulating).
    void Downsample(float* output, int32_t n, bool accumulate);
    // Each input x becomes (x + 1e-15) * factor and factor - 1 values of 1e-15.
    static void ZeroStuff(const float* input, int32_t n, float* output, int32_t factor) noexcept;

    // Delay of up- then down-sampling in high-rate samples with the high-quality filter in use.
    int32_t LatencyHighRate() const noexcept { return useHighRateFir ? 6144 : 1536; }

    int32_t baseRate = 44100;
    int32_t factor = 1;
    bool useHighRateFir = false;
    bool iirEnabled = true;
    bool highQuality = true;

    float* UpBuffer() noexcept { return up_.Data(); }
    float* DownBuffer() noexcept { return down_.Data(); }
    int32_t BufferCount() const noexcept { return count_; }
    const FirFilter& NormalRateFir() const noexcept { return fir513_; }
    const FirFilter& HighRateFir() const noexcept { return fir2049_; }
    const ZuFilterCascade<10>& Cascade() const noexcept { return cascade_; }

private:
    void Filter(bool upward, float* data, int32_t n);

    // Storage only grows; count_ is the samples of the current block.
    ZuList<float> up_;
    ZuList<float> down_;
    int32_t count_ = 0;
    FirFilter fir513_{513};
    FirState up513_{512};
    FirState down513_{512};
    FirFilter fir2049_{2049};
    FirState up2049_{2048};
    FirState down2049_{2048};
    ZuFilterCascade<10> cascade_;
    SectionPipeline upPipeline_;
    SectionPipeline downPipeline_;
};
