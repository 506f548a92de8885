#pragma once
// Number exchange with the Python references, test signals and a plain model of the
// filters, shared by the DSP tests.

#include <charconv>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tests/support/ZuTestSupport.h"

namespace ZuTest {

// Shortest round-trip texts, whatever the locale.
inline void AppendNumber(std::string& out, double v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
    out.push_back(' ');
}

template <typename T>
void AppendNumbers(std::string& out, const T* v, size_t n) {
    for (size_t i = 0; i < n; ++i) AppendNumber(out, static_cast<double>(v[i]));
    out.push_back('\n');
}

// Every whitespace-separated number of a text.
inline std::vector<double> ParseNumbers(const std::string& text) {
    std::vector<double> out;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        while (p < end && (*p == ' ' || *p == '\n' || *p == '\t' || *p == '\r')) ++p;
        if (p >= end) break;
        double v = 0;
        auto r = std::from_chars(p, end, v);
        if (r.ec != std::errc()) break;
        out.push_back(v);
        p = r.ptr;
    }
    return out;
}

// Runs a Python program with the text on its standard input; its output as numbers.
inline std::vector<double> PythonNumbers(const std::string& program, const std::string& input) {
    return ParseNumbers(RunPython(program, input));
}

inline std::vector<float> Noise(size_t n, uint32_t seed = 1, float amplitude = 1.0f) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> d(-amplitude, amplitude);
    std::vector<float> v(n);
    for (float& x : v) x = d(rng);
    return v;
}

} // namespace ZuTest
