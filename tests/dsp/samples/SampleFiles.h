#pragma once
// Byte builders for sample files and the error capture shared by the sample-file tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/ZuException.h"
#include "dsp/samples/ZuAudioSample.h"
#include "io/ZuMemoryStream.h"
#include "tests/support/ZuExceptionTestSupport.h"
#include "tests/support/ZuStringTestSupport.h"
#include "tests/support/ZuTestSupport.h"

namespace ZuSampleTest {

using Bytes = std::string;

using ZuTest::Utf8;

inline void Le(Bytes& b, uint64_t v, int n) {
    for (int i = 0; i < n; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
}
inline void Be(Bytes& b, uint64_t v, int n) {
    for (int i = n - 1; i >= 0; --i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A WAV file: the chunks before the data chunk come first as given.
inline Bytes Wav(int tag, int channels, int rate, int bits, const Bytes& data, const Bytes& before = {}) {
    Bytes b = "RIFF";
    Le(b, 0, 4);
    b += "WAVE";
    b += before;
    b += "fmt ";
    Le(b, 16, 4);
    Le(b, tag, 2);
    Le(b, channels, 2);
    Le(b, rate, 4);
    Le(b, rate * channels * bits / 8, 4);
    Le(b, channels * bits / 8, 2);
    Le(b, bits, 2);
    b += "data";
    Le(b, data.size(), 4);
    b += data;
    return b;
}

// What a load raises: message and code; an empty message when nothing was raised.
using ZuTest::Raised;

inline void LoadBytes(ZuAudioSample& s, const Bytes& bytes, void (ZuAudioSample::*loader)(ZuStream&)) {
    ZuMemoryStream m;
    m.AttachBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    (s.*loader)(m);
}

} // namespace ZuSampleTest
