#include "dsp/ZuOversampler.h"

#include "dsp/ZuAudioFilter.h"
#include "vecprim/VecArray.h"
#include "vecprim/VecComplex.h"

#include <cmath>
#include <numbers>

namespace ZuAudioFilters {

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
    output_.PushRepeated(0.0f, block_);
}

ZuOversampler::FirFilter::FirFilter(int32_t capacity) : capacity_(capacity) {
    kernel_.AppendRepeated(capacity, 0.0f);
    spectrum_.AppendRepeated(2 * (capacity - 1), 0.0f);
    work_.AppendRepeated(2 * (capacity - 1), 0.0f);
}

void ZuOversampler::FirFilter::Design(float fc, float fs, int32_t taps, double width, bool applyWindow) {
    int32_t n = taps | 1;
    if (n > capacity_ || n < 1) n = capacity_;
    taps_ = n;
    int32_t length = n;
    if (width > 0) {
        const double estimate = 180.0 / (14.357078426905355 * width / fs);
        const int32_t l = (estimate < 2147483647.0 ? static_cast<int32_t>(estimate) : 2147483647) | 1;
        if (l < length) length = l;
    }
    length_ = length;

    float* k = kernel_.Data();
    VecZero32(k, capacity_);
    const int32_t m = n / 2;
    const double omega = 2.0 * std::numbers::pi * fc / fs;
    k[m] = static_cast<float>(2.0 * fc / fs);
    for (int32_t t = 1; t <= length / 2; ++t) {
        const float v = static_cast<float>(std::sin(t * omega) / (std::numbers::pi * t));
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
            if (r < 0) r = 0;
            window_.Data()[i] = static_cast<float>(ZuAudioFilters::BesselI0(beta * std::sqrt(r)) * norm);
        }
        windowLength_ = length;
    }
    const int32_t first = (n - length) / 2;
    for (int32_t i = 0; i < length; ++i) k[first + i] *= window_.Data()[i];
}

void ZuOversampler::FirFilter::PrepareSpectrum() {
    const int32_t b = Block();
    float* s = spectrum_.Data();
    VecCopy32(kernel_.Data(), s, capacity_);
    VecZero32(s + capacity_, 2 * b - capacity_);
    fft_.Prepare(2 * b);
    fft_.Forward(s);
    VecAddConstInPlace(ZuAudioFilters::kDenormalGuardF, s, 2 * b);
}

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
        w[0] *= s[0];
        w[1] *= s[1];
        VecMulComplex(w + 2, s + 2, w + 2, b - 1);
        fft_.Inverse(w);
        VecAddInPlace(overlap, w, b);
        state.output_.Push(w, b);
        VecCopy32(w + b, overlap, b);
    }
    state.output_.Pop(output, n);
}

ZuOversampler::ZuOversampler() { Setup(); }

ZuOversampler::~ZuOversampler() {
    downBank_.Release();
    upBank_.Release();
}

void ZuOversampler::Setup() {
    if (factor <= 1) return;
    if (highQuality) {
        const double rate = static_cast<double>(baseRate) * factor;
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
    upBank_.Release();
    downBank_.Release();
    cascade_.DesignButterworth(ZuAudioFilters::LowPass, baseRate * 0.45351473922902497,
                               static_cast<double>(baseRate) * factor, 10);
}

void ZuOversampler::Filter(bool upward, float* data, int32_t n) {
    if (highQuality) {
        if (useHighRateFir) fir2049_.Process(upward ? up2049_ : down2049_, data, data, n);
        else fir513_.Process(upward ? up513_ : down513_, data, data, n);
        return;
    }
    cascade_.Process(upward ? upBank_.states : downBank_.states, data, data, n);
}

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
