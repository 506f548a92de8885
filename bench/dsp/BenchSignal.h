#pragma once
// The test signal of the DSP benchmarks.

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

// n values of uniform noise in -1 .. 1 from a fixed seed.
inline std::vector<float> BenchNoise(size_t n, uint32_t seed = 1) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    std::vector<float> v(n);
    for (float& x : v) x = d(rng);
    return v;
}
