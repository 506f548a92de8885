// Up- then down-sampling of 512-sample stereo blocks. High quality (513-tap FIR by FFT
// overlap-add) against a direct-form FIR loop over the same taps and against an overlap-add
// built on FFTW (float, FFTW_MEASURE, the same block); normal quality (ten Butterworth
// sections) against a plain double transposed direct form II loop, sample after sample.

#include <benchmark/benchmark.h>

#include <fftw3.h>

#include <algorithm>
#include <random>
#include <vector>

#include "dsp/ZuOversampler.h"

namespace {

constexpr int kBlock = 512;
// One more than kB, so a block convolved with the taps is 512 + 513 - 1 = 1024 samples long and
// just fits a transform of 2 * kB points without wrapping round.
constexpr int kTaps = 513;
constexpr int kB = 512; // FIR block

std::vector<float> Signal(uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    std::vector<float> v(kBlock);
    for (float& x : v) x = d(rng);
    return v;
}

// Keeps every f-th value and does no filtering, so the caller must low-pass first: with f = 4,
// out[3] is d[12].
void Decimate(const float* d, float* out, int n, int f) {
    for (int i = 0; i < n; ++i) out[i] = d[i * f];
}

void BM_OversamplerHighQuality(benchmark::State& state) {
    const int factor = int(state.range(0));
    // One oversampler a channel, because each carries filter history from block to block.
    ZuOversampler o[2];
    for (ZuOversampler& s : o) {
        s.factor = factor;
        s.Setup();
    }
    const std::vector<float> x[2] = {Signal(1), Signal(2)};
    std::vector<float> y(kBlock);
    for (auto _ : state) {
        for (int c = 0; c < 2; ++c) {
            o[c].Upsample(x[c].data(), kBlock);
            // Stands where processing at the higher rate would go: it hands the upsampled signal
            // to the buffer that Downsample reads.
            std::copy(o[c].UpBuffer(), o[c].UpBuffer() + o[c].BufferCount(), o[c].DownBuffer());
            o[c].Downsample(y.data(), kBlock, false);
            benchmark::DoNotOptimize(y.data());
        }
        benchmark::ClobberMemory();
    }
    // Counts samples at the base rate over two channels, so the figures for factors 2 and 4
    // compare directly.
    state.SetItemsProcessed(state.iterations() * kBlock * 2);
}

// The same taps, y[t] = sum h[k] x[t - k], over a history of the last taps - 1 inputs.
struct DirectFir {
    std::vector<float> h;
    std::vector<float> line; // taps - 1 history followed by the block
    // Filters n samples in place. line holds the last 512 inputs, then the new block, so every tap
    // finds its sample without wrapping an index.
    void Run(float* data, int n) {
        // Added entries are zero, so the first block is filtered as if silence came before it.
        if (int(line.size()) < kTaps - 1 + n) line.resize(size_t(kTaps - 1 + n), 0.0f);
        std::copy(data, data + n, line.begin() + (kTaps - 1));
        for (int t = 0; t < n; ++t) {
            // p is the current sample's place in line: for t = 0 it is line[512], and the farthest
            // tap, k = 512, reads line[0].
            const float* p = line.data() + t + kTaps - 1;
            float s = 0;
            for (int k = 0; k < kTaps; ++k) s += h[size_t(k)] * p[-k];
            // Overwriting data does no harm because the sum reads only the copy in line.
            data[t] = s;
        }
        // Moves the last 512 inputs to the front for the next call; with n = 1024 these are
        // line[1024] to line[1535]. The target starts ahead of the source, so std::copy may
        // overlap here.
        std::copy(line.begin() + n, line.begin() + n + (kTaps - 1), line.begin());
    }
};

void BM_DirectFormFir(benchmark::State& state) {
    const int factor = int(state.range(0));
    ZuOversampler design;
    design.factor = factor;
    design.Setup();
    const std::vector<float> h(design.NormalRateFir().Kernel(), design.NormalRateFir().Kernel() + kTaps);
    // Each direction of each channel has its own history, so the four filters share nothing but
    // equal taps.
    DirectFir up[2] = {{h, {}}, {h, {}}}, down[2] = {{h, {}}, {h, {}}};
    const std::vector<float> x[2] = {Signal(1), Signal(2)};
    std::vector<float> hi(size_t(kBlock * factor)), y(kBlock);
    for (auto _ : state) {
        for (int c = 0; c < 2; ++c) {
            ZuOversampler::ZeroStuff(x[c].data(), kBlock, hi.data(), factor);
            up[c].Run(hi.data(), kBlock * factor);
            // Removes what would fold back when Decimate drops samples.
            down[c].Run(hi.data(), kBlock * factor);
            Decimate(hi.data(), y.data(), kBlock, factor);
            benchmark::DoNotOptimize(y.data());
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBlock * 2);
}

// Overlap-add with FFTW's real transforms of 2B points.
struct FftwOverlapAdd {
    float* time = nullptr;
    fftwf_complex* freq = nullptr;
    fftwf_complex* kernel = nullptr;
    fftwf_plan forward{}, inverse{};
    std::vector<float> overlap = std::vector<float>(kB, 0.0f);

    explicit FftwOverlapAdd(const float* h) {
        time = fftwf_alloc_real(2 * kB);
        freq = fftwf_alloc_complex(kB + 1);
        kernel = fftwf_alloc_complex(kB + 1);
        forward = fftwf_plan_dft_r2c_1d(2 * kB, time, freq, FFTW_MEASURE);
        inverse = fftwf_plan_dft_c2r_1d(2 * kB, freq, time, FFTW_MEASURE);
        // Must come after planning: FFTW_MEASURE overwrites the arrays while it tries out
        // transforms.
        std::fill(time, time + 2 * kB, 0.0f);
        std::copy(h, h + kTaps, time);
        fftwf_execute(forward);
        // FFTW's transforms are unnormalised, so forward then inverse multiplies by 1024. Putting
        // the factor into the kernel once saves scaling in Run.
        const float scale = 1.0f / (2 * kB);
        // A real transform of 1024 points has 513 distinct bins, 0 to kB inclusive.
        for (int k = 0; k <= kB; ++k) {
            kernel[k][0] = freq[k][0] * scale;
            kernel[k][1] = freq[k][1] * scale;
        }
    }
    // A copy would free the same buffers and plans a second time.
    FftwOverlapAdd(const FftwOverlapAdd&) = delete;
    ~FftwOverlapAdd() {
        fftwf_destroy_plan(forward);
        fftwf_destroy_plan(inverse);
        fftwf_free(time);
        fftwf_free(freq);
        fftwf_free(kernel);
    }
    // n a multiple of B.
    void Run(float* data, int n) {
        for (int at = 0; at < n; at += kB) {
            std::copy(data + at, data + at + kB, time);
            // Needed on each pass, as the inverse transform below leaves its result in time.
            std::fill(time + kB, time + 2 * kB, 0.0f);
            fftwf_execute(forward);
            for (int k = 0; k <= kB; ++k) {
                // Complex product, bin by bin. re and im are held aside since both need the old
                // freq[k].
                const float re = freq[k][0] * kernel[k][0] - freq[k][1] * kernel[k][1];
                const float im = freq[k][0] * kernel[k][1] + freq[k][1] * kernel[k][0];
                freq[k][0] = re;
                freq[k][1] = im;
            }
            fftwf_execute(inverse);
            // The first half is finished by adding the tail left by the previous block; the second
            // half becomes the tail for the next one.
            for (int i = 0; i < kB; ++i) data[at + i] = time[i] + overlap[size_t(i)];
            std::copy(time + kB, time + 2 * kB, overlap.begin());
        }
    }
};

void BM_FftwOverlapAdd(benchmark::State& state) {
    const int factor = int(state.range(0));
    ZuOversampler design;
    design.factor = factor;
    design.Setup();
    const float* h = design.NormalRateFir().Kernel();
    FftwOverlapAdd up0(h), up1(h), down0(h), down1(h);
    FftwOverlapAdd* up[2] = {&up0, &up1};
    FftwOverlapAdd* down[2] = {&down0, &down1};
    const std::vector<float> x[2] = {Signal(1), Signal(2)};
    std::vector<float> hi(size_t(kBlock * factor)), y(kBlock);
    for (auto _ : state) {
        for (int c = 0; c < 2; ++c) {
            ZuOversampler::ZeroStuff(x[c].data(), kBlock, hi.data(), factor);
            up[c]->Run(hi.data(), kBlock * factor);
            down[c]->Run(hi.data(), kBlock * factor);
            Decimate(hi.data(), y.data(), kBlock, factor);
            benchmark::DoNotOptimize(y.data());
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBlock * 2);
}

void BM_OversamplerNormalQuality(benchmark::State& state) {
    const int factor = int(state.range(0));
    ZuOversampler o[2];
    for (ZuOversampler& s : o) {
        s.factor = factor;
        s.highQuality = false;
        s.Setup();
    }
    const std::vector<float> x[2] = {Signal(1), Signal(2)};
    std::vector<float> y(kBlock);
    for (auto _ : state) {
        for (int c = 0; c < 2; ++c) {
            o[c].Upsample(x[c].data(), kBlock);
            std::copy(o[c].UpBuffer(), o[c].UpBuffer() + o[c].BufferCount(), o[c].DownBuffer());
            o[c].Downsample(y.data(), kBlock, false);
            benchmark::DoNotOptimize(y.data());
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBlock * 2);
}

struct PlainCascade {
    // Has no initial values: fill all of t before Run. s starts at zero.
    double t[10][5];
    double s[10][2] = {};
    void Run(float* data, int n) {
        for (int i = 0; i < n; ++i) {
            double v = data[i];
            for (int k = 0; k < 10; ++k) {
                const double out = t[k][0] * v + s[k][0];
                // Reads s[k][1] before the next line replaces it.
                s[k][0] = t[k][1] * v - t[k][3] * out + s[k][1];
                s[k][1] = t[k][2] * v - t[k][4] * out;
                v = out;
            }
            data[i] = float(v);
        }
    }
};

void BM_PlainDoubleSections(benchmark::State& state) {
    const int factor = int(state.range(0));
    ZuOversampler design;
    design.factor = factor;
    design.highQuality = false;
    design.Setup();
    PlainCascade proto;
    for (int k = 0; k < 10; ++k) {
        const auto& d = design.Cascade().sections[k];
        proto.t[k][0] = d.b0, proto.t[k][1] = d.b1, proto.t[k][2] = d.b2;
        proto.t[k][3] = -d.minusA1, proto.t[k][4] = -d.minusA2;
    }
    // proto itself is never run, so all four copies start with cleared state.
    PlainCascade up[2] = {proto, proto}, down[2] = {proto, proto};
    const std::vector<float> x[2] = {Signal(1), Signal(2)};
    std::vector<float> hi(size_t(kBlock * factor)), y(kBlock);
    for (auto _ : state) {
        for (int c = 0; c < 2; ++c) {
            ZuOversampler::ZeroStuff(x[c].data(), kBlock, hi.data(), factor);
            up[c].Run(hi.data(), kBlock * factor);
            down[c].Run(hi.data(), kBlock * factor);
            Decimate(hi.data(), y.data(), kBlock, factor);
            benchmark::DoNotOptimize(y.data());
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBlock * 2);
}

} // namespace

BENCHMARK(BM_OversamplerHighQuality)->Arg(2)->Arg(4);
BENCHMARK(BM_DirectFormFir)->Arg(2)->Arg(4);
BENCHMARK(BM_FftwOverlapAdd)->Arg(2)->Arg(4);
BENCHMARK(BM_OversamplerNormalQuality)->Arg(2)->Arg(4);
BENCHMARK(BM_PlainDoubleSections)->Arg(2)->Arg(4);
