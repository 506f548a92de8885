// UTF-8 decoding of mixed text into 16-bit units: the codec against glibc's iconv.
#include "core/ZuSharedBuffer.h"
#include "io/ZuEncoding.h"

#include <benchmark/benchmark.h>
#include <iconv.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Measures turning UTF-8 into UTF-16 on at least 16 MiB of text that mixes sequences of one to
// four bytes. Text builds the input once from a fixed seed, so the codec and iconv decode
// identical bytes. Throughput is counted in input bytes for both.
const std::string& Text() {
    static const std::string text = [] {
        // Some literals are split because a hex escape takes every hex digit after it: without the
        // break, the "e" would join \x9F.
        const char* pieces[] = {"plain ascii text ", "gr\xC3\xBC\xC3\x9F" "e ", "\xE2\x82\xAC" "12 ",
                                "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 ", "\xF0\x9F\x98\x80 ",
                                "<settings gain=\"0.5\"/>\n"};
        std::mt19937 rng(2);
        std::string t;
        while (t.size() < (16u << 20)) t += pieces[rng() % 6];
        return t;
    }();
    return text;
}

void CodecDecode(benchmark::State& state) {
    const std::string& t = Text();
    ZuSharedBuffer bytes = ZuSharedBuffer::External(t.data(), static_cast<int32_t>(t.size()));
    const ZuEncoding::Codec* utf8 = ZuEncoding::GetUTF8Codec();
    for (auto _ : state) {
        ZuString s = utf8->Decode(bytes);
        benchmark::DoNotOptimize(s.Length());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * t.size()));
}

void IconvDecode(benchmark::State& state) {
    const std::string& t = Text();
    // One input byte yields at most one 16-bit unit, so twice the input size is enough.
    std::vector<char> out(t.size() * 2 + 16);
    // Naming the byte order keeps iconv from writing a byte order mark.
    iconv_t cd = iconv_open("UTF-16LE", "UTF-8");
    for (auto _ : state) {
        // Null buffers reset the converter's state before each pass.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        // iconv moves the pointers and lowers the counts, so all four are set anew.
        char* in = const_cast<char*>(t.data());
        size_t inLeft = t.size();
        char* o = out.data();
        size_t outLeft = out.size();
        iconv(cd, &in, &inLeft, &o, &outLeft);
        benchmark::DoNotOptimize(outLeft);
    }
    iconv_close(cd);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * t.size()));
}

} // namespace

BENCHMARK(CodecDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(IconvDecode)->Unit(benchmark::kMillisecond);
