/*
 * Oversamples one channel around an effect: Setup designs the low-pass for the current rates,
 * Upsample zero-stuffs a block into up_ and filters it, and Downsample filters down_ and keeps one
 * sample in factor. Filter sends both directions either through an FFT overlap-add FIR or through
 * a pipelined biquad cascade. The directions share one design but keep separate histories, so
 * neither disturbs the other. Filters are designed only in Setup, so it has to run again after
 * baseRate, factor or highQuality changes.
 */
#include "dsp/ZuOversampler.h"

#include "dsp/ZuAudioFilter.h"
#include "vecprim/VecArray.h"
#include "vecprim/VecComplex.h"

#include <cmath>
#include <emmintrin.h>
#include <numbers>

namespace ZuAudioFilters {

// Each term is (x/2)^k / k!, built from the one before it, and its square is added: x = 2 gives 1
// + 1 + 1/4 + 1/36 and so on, about 2.28. The loop ends once a square no longer matters relative
// to the sum, or after 25 terms.
double BesselI0(double x) noexcept {
    double sum = 1.0, term = 1.0;
    const double half = x / 2.0;
    for (int32_t k = 1; k <= 25; ++k) {
        term = term * half / k;
        const double t2 = term * term;
        sum += t2;
        if (t2 < 1e-8 * sum) break;
    }
    return sum;
}

} // namespace ZuAudioFilters

namespace {

// A list that is already longer keeps its count, so callers must carry the sample count of the
// block themselves.
void GrowTo(ZuList<float>& list, int32_t n) {
    if (list.Count() < n) list.AppendRepeated(n - list.Count(), 0.0f);
}

} // namespace

ZuOversampler::FirState::FirState(int32_t block) : block_(block) {
    overlap_.AppendRepeated(block, 0.0f);
    Reset();
}

void ZuOversampler::FirState::Reset() {
    VecZero32(overlap_.Data(), block_);
    input_.Clear();
    output_.Clear();
    // These zeros let Process return n samples for n pushed, even before a block is full. With B =
    // 512 a first call of 100 samples completes no block and hands out 100 of the zeros.
    output_.PushRepeated(0.0f, block_);
}

// A block of B samples convolved with B + 1 taps gives exactly 2B values, so a transform of 2 *
// (capacity - 1) points holds the result without wrap-around: 512 + 513 - 1 = 1024.
ZuOversampler::FirFilter::FirFilter(int32_t capacity) : capacity_(capacity) {
    kernel_.AppendRepeated(capacity, 0.0f);
    spectrum_.AppendRepeated(2 * (capacity - 1), 0.0f);
    work_.AppendRepeated(2 * (capacity - 1), 0.0f);
}

void ZuOversampler::FirFilter::Design(float fc, float fs, int32_t taps, double width, bool applyWindow) {
    // The tap count is made odd so that the kernel has a centre tap; a count out of range falls
    // back to the capacity.
    int32_t n = taps | 1;
    if (n > capacity_ || n < 1) n = capacity_;
    taps_ = n;
    int32_t length = n;
    if (width > 0) {
        const double estimate = 180.0 / (14.357078426905355 * width / fs);
        // The estimate is bounded before the cast because a very small width would exceed int32_t.
        // A width of 2000 at 48000 gives about 300.9, hence 300, made odd as 301; it counts only
        // when it is shorter than n.
        const int32_t l = (estimate < 2147483647.0 ? static_cast<int32_t>(estimate) : 2147483647) | 1;
        if (l < length) length = l;
    }
    length_ = length;

    float* k = kernel_.Data();
    // The whole capacity is cleared because a shorter kernel sits in the middle and
    // PrepareSpectrum copies all of it, so outer taps of an earlier design would still sound.
    VecZero32(k, capacity_);
    const int32_t m = n / 2;
    const double omega = 2.0 * std::numbers::pi * fc / fs;
    // The centre tap is the limit of sin(t * omega) / (pi * t) at t = 0, which the loop below
    // can't divide out.
    k[m] = static_cast<float>(2.0 * fc / fs);
    for (int32_t t = 1; t <= length / 2; ++t) {
        const float v = static_cast<float>(std::sin(t * omega) / (std::numbers::pi * t));
        // Equal taps on both sides of m give the linear phase, and length never exceeds n, so m -
        // t stays at 0 or above.
        k[m + t] = k[m - t] = v;
    }
    if (!applyWindow) return;
    if (length != windowLength_) {
        window_.SetCount(0);
        window_.AppendRepeated(length, 0.0f);
        const double beta = attenuation < 20.0 ? 0.0 : 0.1102 * (attenuation - 8.7);
        const double norm = 1.0 / ZuAudioFilters::BesselI0(beta);
        const double centre = length / 2.0;
        for (int32_t i = 0; i < length; ++i) {
            const double d = i - centre;
            double r = 1.0 - 4.0 * d * d / (static_cast<double>(length) * length);
            // At the edge r is 0 in theory; rounding below it would make the square root NaN.
            if (r < 0) r = 0;
            window_.Data()[i] = static_cast<float>(ZuAudioFilters::BesselI0(beta * std::sqrt(r)) * norm);
        }
        windowLength_ = length;
    }
    // Both lengths are odd, so the window lands exactly on the kernel's centre: n = 513 and length
    // = 301 start at 106, and 106 + 150 is m = 256.
    const int32_t first = (n - length) / 2;
    for (int32_t i = 0; i < length; ++i) k[first + i] *= window_.Data()[i];
}

// Has to follow Design, since Process multiplies by this spectrum and never looks at the kernel
// itself.
void ZuOversampler::FirFilter::PrepareSpectrum() {
    const int32_t b = Block();
    float* s = spectrum_.Data();
    VecCopy32(kernel_.Data(), s, capacity_);
    VecZero32(s + capacity_, 2 * b - capacity_);
    fft_.Prepare(2 * b);
    fft_.Forward(s);
    VecAddConstInPlace(ZuAudioFilters::kDenormalGuardF, s, 2 * b);
}

// Input is queued before any output is written, which is what allows both to be the same buffer.
// The delay is B plus the centre tap's index: 512 + 256 = 768 for 513 taps, and two directions
// make the 1536 of LatencyHighRate.
void ZuOversampler::FirFilter::Process(FirState& state, const float* input, float* output, int32_t n) {
    if (n <= 0) return;
    const int32_t b = Block();
    state.input_.Push(input, n);
    fft_.Prepare(2 * b);
    float* w = work_.Data();
    const float* s = spectrum_.Data();
    float* overlap = state.overlap_.Data();
    while (state.input_.Queued() >= b) {
        state.input_.Pop(w, b);
        VecZero32(w + b, b);
        fft_.Forward(w);
        VecAddConstInPlace(ZuAudioFilters::kDenormalGuardF, w, 2 * b);
        // The first two packed values are the real DC and Nyquist bins, so they are multiplied
        // singly; a complex product would mix them.
        w[0] *= s[0];
        w[1] *= s[1];
        VecMulComplex(w + 2, s + 2, w + 2, b - 1);
        fft_.Inverse(w);
        // The first half of the result is finished once the tail of the previous block is added;
        // the second half becomes the tail for the next one.
        VecAddInPlace(overlap, w, b);
        state.output_.Push(w, b);
        VecCopy32(w + b, overlap, b);
    }
    state.output_.Pop(output, n);
}

ZuOversampler::ZuOversampler() { Setup(); }

ZuOversampler::~ZuOversampler() = default;

// The design's feedback taps arrive already negated, so the steps add them. Loading also drops the
// history of the previous design.
void ZuOversampler::SectionPipeline::Load(const ZuFilterCascade<kSections>& design) noexcept {
    count_ = design.count;
    for (int32_t k = 0; k < count_; ++k) {
        const ZuAudioFilters::Filter<double>& d = design.sections[k];
        b0_[k] = d.b0;
        b1_[k] = d.b1;
        b2_[k] = d.b2;
        a1_[k] = d.minusA1;
        a2_[k] = d.minusA2;
    }
    Reset();
}

void ZuOversampler::SectionPipeline::Reset() noexcept {
    for (int32_t k = 0; k < kSections; ++k) s0_[k] = s1_[k] = y_[k] = 0.0;
}

// Sections low .. high take their next sample: section 0 from x[t], the others from what the
// section before them gave at the previous step (taken before it is overwritten: downwards).
inline void ZuOversampler::SectionPipeline::Step(const float* x, int32_t t, int32_t low, int32_t high) noexcept {
    for (int32_t k = high; k >= low; --k) {
        const double in = k == 0 ? static_cast<double>(x[t]) : y_[k - 1];
        const double y = b0_[k] * in + s0_[k];
        // s0_ takes the old s1_, so it has to be set before s1_ is overwritten.
        s0_[k] = b1_[k] * in + a1_[k] * y + s1_[k];
        s1_[k] = b2_[k] * in + a2_[k] * y;
        y_[k] = y + ZuAudioFilters::kDenormalGuard;
    }
}

// Runs each sample through all sections before the next. It uses the same s0_ and s1_ as the
// pipeline, so short and long blocks can alternate without a break; y_ needs no update because the
// pipeline refills it before reading it.
void ZuOversampler::SectionPipeline::Serial(float* data, int32_t n) noexcept {
    for (int32_t t = 0; t < n; ++t) {
        double v = data[t];
        for (int32_t k = 0; k < count_; ++k) {
            const double y = b0_[k] * v + s0_[k];
            s0_[k] = b1_[k] * v + a1_[k] * y + s1_[k];
            s1_[k] = b2_[k] * v + a2_[k] * y;
            v = y + ZuAudioFilters::kDenormalGuard;
        }
        data[t] = static_cast<float>(v);
    }
}

// Steps K - 1 .. n - 1, where every section is busy: two sections a register (SSE2 belongs to
// the x86-64 baseline), the state kept in registers, the inputs shifted across lanes.
void ZuOversampler::SectionPipeline::MainSteps(float* data, int32_t n) noexcept {
    constexpr int32_t K = kSections, P = K / 2;
    __m128d b0[P], b1[P], b2[P], a1[P], a2[P], s0[P], s1[P], y[P];
#pragma GCC unroll 5
    for (int32_t j = 0; j < P; ++j) {
        b0[j] = _mm_loadu_pd(b0_ + 2 * j);
        b1[j] = _mm_loadu_pd(b1_ + 2 * j);
        b2[j] = _mm_loadu_pd(b2_ + 2 * j);
        a1[j] = _mm_loadu_pd(a1_ + 2 * j);
        a2[j] = _mm_loadu_pd(a2_ + 2 * j);
        s0[j] = _mm_loadu_pd(s0_ + 2 * j);
        s1[j] = _mm_loadu_pd(s1_ + 2 * j);
        y[j] = _mm_loadu_pd(y_ + 2 * j);
    }
    const __m128d guard = _mm_set1_pd(ZuAudioFilters::kDenormalGuard);
    for (int32_t t = K - 1; t < n; ++t) {
        __m128d in[P];
        in[0] = _mm_unpacklo_pd(_mm_set_sd(static_cast<double>(data[t])), y[0]);
#pragma GCC unroll 5
        // Joins the high lane of one register with the low lane of the next: for j = 1 these are
        // the outputs of sections 1 and 2, the inputs of sections 2 and 3.
        for (int32_t j = 1; j < P; ++j) in[j] = _mm_shuffle_pd(y[j - 1], y[j], 1);
        // The guard enters through s1 (off the critical path), so the output already holds it
        // and feeds it back; the difference from adding it afterwards is far below float rounding.
#pragma GCC unroll 5
        for (int32_t j = 0; j < P; ++j) {
            const __m128d out = _mm_add_pd(_mm_mul_pd(b0[j], in[j]), s0[j]);
            s0[j] = _mm_add_pd(_mm_add_pd(_mm_mul_pd(b1[j], in[j]), s1[j]), _mm_mul_pd(a1[j], out));
            s1[j] = _mm_add_pd(_mm_add_pd(_mm_mul_pd(b2[j], in[j]), guard), _mm_mul_pd(a2[j], out));
            y[j] = out;
        }
        // The high lane of the last register is section 9, whose output at step t belongs to
        // sample t - 9.
        data[t - (K - 1)] = static_cast<float>(_mm_cvtsd_f64(_mm_unpackhi_pd(y[P - 1], y[P - 1])));
    }
#pragma GCC unroll 5
    // The draining steps in Process go on from these values, y_ included.
    for (int32_t j = 0; j < P; ++j) {
        _mm_storeu_pd(s0_ + 2 * j, s0[j]);
        _mm_storeu_pd(s1_ + 2 * j, s1[j]);
        _mm_storeu_pd(y_ + 2 * j, y[j]);
    }
}

void ZuOversampler::SectionPipeline::Process(float* data, int32_t n) noexcept {
    constexpr int32_t K = kSections;
    if (count_ != K || n < K) {
        Serial(data, n);
        return;
    }
    // data[t] is read at step t and output t - (K - 1) written at that step, so in place is safe.
    for (int32_t t = 0; t < K - 1; ++t) Step(data, t, 0, t);
    MainSteps(data, n);
    // Drains the samples still under way. With n = 64 the fill takes steps 0 to 8, the main steps
    // write data[0] to data[54], and steps 64 to 72 write data[55] to data[63]. The lowest section
    // starts at 1, so data[t] past the block is never read.
    for (int32_t t = n; t < n + K - 1; ++t) {
        Step(data, t, t - n + 1, K - 1);
        data[t - (K - 1)] = static_cast<float>(y_[K - 1]);
    }
}

void ZuOversampler::Setup() {
    if (factor <= 1) return;
    if (highQuality) {
        const double rate = static_cast<double>(baseRate) * factor;
        // 48000 * 4 = 192000 still takes the 513-tap filter, 44100 * 8 = 352800 the 2049-tap one.
        // LatencyHighRate follows this flag.
        useHighRateFir = rate > 200000.0;
        const float fc = static_cast<float>(0.49 * baseRate);
        if (useHighRateFir) {
            fir2049_.Design(fc, static_cast<float>(rate), 2049, -1.0, true);
            fir2049_.PrepareSpectrum();
            up2049_.Reset();
            down2049_.Reset();
        } else {
            fir513_.Design(fc, static_cast<float>(rate), 513, -1.0, true);
            fir513_.PrepareSpectrum();
            up513_.Reset();
            down513_.Reset();
        }
        return;
    }
    // At a base rate of 44100 the cutoff comes out at 20000 Hz.
    cascade_.DesignButterworth(ZuAudioFilters::LowPass, baseRate * 0.45351473922902497,
                               static_cast<double>(baseRate) * factor, 10);
    upPipeline_.Load(cascade_);
    downPipeline_.Load(cascade_);
}

void ZuOversampler::Filter(bool upward, float* data, int32_t n) {
    if (highQuality) {
        if (useHighRateFir) fir2049_.Process(upward ? up2049_ : down2049_, data, data, n);
        else fir513_.Process(upward ? up513_ : down513_, data, data, n);
        return;
    }
    (upward ? upPipeline_ : downPipeline_).Process(data, n);
}

// Growing may move the storage, so UpBuffer and DownBuffer should be fetched after this call. The
// down buffer is zeroed so that an effect can add into it.
void ZuOversampler::Upsample(const float* input, int32_t n) {
    if (n < 0) n = 0;
    const int32_t total = factor * n;
    GrowTo(up_, total);
    GrowTo(down_, total);
    count_ = total;
    if (total == 0) return;
    ZeroStuff(input, n, up_.Data(), factor);
    Filter(true, up_.Data(), total);
    VecZero32(down_.Data(), total);
}

void ZuOversampler::Downsample(float* output, int32_t n, bool accumulate) {
    if (n <= 0) return;
    const int32_t f = factor;
    GrowTo(down_, f * n);
    float* d = down_.Data();
    // Every high-rate sample has to pass the filter, including those dropped below, because its
    // state depends on all of them.
    Filter(false, d, f * n);
    int32_t i = 0;
    if (accumulate) {
        for (; i + 4 <= n; i += 4) {
            output[i] += d[i * f];
            output[i + 1] += d[(i + 1) * f];
            output[i + 2] += d[(i + 2) * f];
            output[i + 3] += d[(i + 3) * f];
        }
        for (; i < n; ++i) output[i] += d[i * f];
    } else {
        for (; i + 4 <= n; i += 4) {
            output[i] = d[i * f];
            output[i + 1] = d[(i + 1) * f];
            output[i + 2] = d[(i + 2) * f];
            output[i + 3] = d[(i + 3) * f];
        }
        for (; i < n; ++i) output[i] = d[i * f];
    }
}

// Zero stuffing spreads each input's level over factor samples, and the gain of factor restores it
// after the low-pass: 0.5 at factor 4 becomes about 2.0 and three guard values. The branches for 2
// and 4 give what the general loop would.
void ZuOversampler::ZeroStuff(const float* input, int32_t n, float* output, int32_t factor) noexcept {
    const float g = ZuAudioFilters::kDenormalGuardF;
    if (factor == 2) {
        for (int32_t i = 0; i < n; ++i) {
            output[2 * i] = (input[i] + g) * 2.0f;
            output[2 * i + 1] = g;
        }
        return;
    }
    if (factor == 4) {
        for (int32_t i = 0; i < n; ++i) {
            float* o = output + 4 * i;
            o[0] = (input[i] + g) * 4.0f;
            o[1] = g;
            o[2] = g;
            o[3] = g;
        }
        return;
    }
    const float f = static_cast<float>(factor);
    for (int32_t i = 0; i < n; ++i) {
        float* o = output + static_cast<int64_t>(factor) * i;
        o[0] = (input[i] + g) * f;
        for (int32_t j = 1; j < factor; ++j) o[j] = g;
    }
}
