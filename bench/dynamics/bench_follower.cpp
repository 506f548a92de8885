// ProcessBlock per stereo sample at the record's default settings with one compressor
// stage, in the linear and the logarithmic domain, against a plain scalar loop of the same
// equations (peak detector, linear attack, logarithmic release, the curve interpolated by
// search) in double precision. The logarithmic rows run at the machine's vector level and
// again with the vector primitives held to SSE2 (rows "LogarithmicSse2").

#include "dynamics/BriscaFollower.h"
#include "vecprim/VecDispatch.h"
#include "vecprim/VecTesting.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kBlock = 512;

std::vector<float> Noise(uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(-0.8f, 0.8f);
    std::vector<float> v(kBlock);
    for (float& x : v) x = u(rng);
    return v;
}

// range(0): the block length; range(1): the RMS window in ms, 0 for the peak detector;
// level: the vector primitives' level for the row (-1: the machine's).
void Follower(benchmark::State& state, int shapeMode, int32_t level) {
    const int block = static_cast<int>(state.range(0));
    const int32_t machine = VecCurrentLevel();
    if (level > machine) {
        state.SkipWithError("this machine has no such vector level");
        return;
    }
    if (level >= 0) VecSetDispatchIndex(level);
    BriscaFollower f;
    std::unique_ptr<BriscaFollower::ChannelState> owned[8];
    BriscaFollower::ChannelState* states[8];
    for (int c = 0; c < 8; ++c) owned[c] = std::make_unique<BriscaFollower::ChannelState>(), states[c] = owned[c].get();
    BriscaFollower::Settings s;
    s.SampleRate = 48000;
    s.ShapeMode = shapeMode;
    s.RMSLength = static_cast<double>(state.range(1)) * 0.001;
    BriscaFollower::Stage stage;
    stage.Threshold = 0.25;
    stage.Ratio = 4;
    BriscaFollower::BuildAutomaticCurve(&stage, 1, nullptr, s.Curve1, 0, false);
    f.Inactive = false;
    f.ApplySettings(s);
    for (auto* st : states) f.PrepareChannel(*st);
    std::vector<float> in[2] = {Noise(1), Noise(2)}, out[2] = {in[0], in[1]};
    float* ip[8] = {in[0].data(), in[1].data()};
    float* op[8] = {out[0].data(), out[1].data()};
    for (auto _ : state) {
        for (int at = 0; at < kBlock; at += block) {
            float* i2[8] = {ip[0] + at, ip[1] + at};
            float* o2[8] = {op[0] + at, op[1] + at};
            f.ProcessBlock(i2, o2, nullptr, block, 2, states);
        }
        benchmark::DoNotOptimize(out[0].data());
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
    VecSetDispatchIndex(machine);
}

// The same road written plainly: one loop per sample, every value in double.
void Scalar(benchmark::State& state, int shapeMode) {
    const double qA = std::exp(-1 / (48000 * 0.001)), qR = std::exp(-1 / (48000 * 0.01));
    std::vector<double> px = {0, 0.25, 1}, py = {0, 0.25, std::pow(0.25, 0.75)};
    if (shapeMode == 2)
        for (size_t i = 0; i < px.size(); ++i) px[i] = std::log10(std::max(px[i], 1e-30)), py[i] = std::log10(std::max(py[i], 1e-30));
    auto curve = [&](double x) {
        if (x <= px.front()) return py.front();
        for (size_t i = 1; i < px.size(); ++i)
            if (x < px[i]) return py[i - 1] + (x - px[i - 1]) / (px[i] - px[i - 1]) * (py[i] - py[i - 1]);
        return py.back();
    };
    std::vector<float> in[2] = {Noise(1), Noise(2)}, out[2] = {in[0], in[1]};
    double d = 0, y = 0;
    for (auto _ : state) {
        y += 1e-15;
        for (int t = 0; t < kBlock; ++t) {
            const double p = (double(in[0][t]) * in[0][t] + double(in[1][t]) * in[1][t]) * 0.5;
            d = std::max(p, 0.0 * d);
            const double x = std::sqrt(d) + 1e-15;
            y = x > y ? x + (y - x) * qA : std::exp((1 - qR) * std::log(x) + qR * std::log(y));
            const double g = shapeMode == 2 ? std::pow(10.0, curve(std::log10(y))) / y : curve(y) / y;
            out[0][t] = float(in[0][t] * g);
            out[1][t] = float(in[1][t] * g);
        }
        benchmark::DoNotOptimize(out[0].data());
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}

BENCHMARK_CAPTURE(Follower, Linear, 0, -1)->Args({512, 0});
BENCHMARK_CAPTURE(Scalar, Linear, 0);
BENCHMARK_CAPTURE(Follower, Logarithmic, 2, -1)->ArgsProduct({{32, 64, 512}, {0, 10}});
BENCHMARK_CAPTURE(Follower, LogarithmicSse2, 2, VecLevelSse2)->ArgsProduct({{32, 64, 512}, {0, 10}});
BENCHMARK_CAPTURE(Scalar, Logarithmic, 2);

} // namespace
