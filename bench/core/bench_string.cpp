#include "core/ZuString.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

const char16_t k64[] = u"0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ-_";

// A copy of a shared string is one atomic increment (and a decrement when it goes).
void BM_CopySharedZuString(benchmark::State& state) {
    ZuString shared(k64);
    for (auto _ : state) {
        ZuString copy(shared);
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_CopySharedZuString);

void BM_CopyStdU16String(benchmark::State& state) {
    std::u16string s(k64);
    for (auto _ : state) {
        std::u16string copy(s);
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_CopyStdU16String);

// Appending one character at a time: the time per character stays flat as n grows.
void BM_AppendChar(benchmark::State& state) {
    const int64_t n = state.range(0);
    for (auto _ : state) {
        ZuString s;
        for (int64_t i = 0; i < n; ++i) s.AppendChar(static_cast<char16_t>('a' + (i & 15)));
        benchmark::DoNotOptimize(s);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_AppendChar)->RangeMultiplier(8)->Range(64, 1 << 18);

// ASCII texts never reach the base-letter table; accented ones search it per character.
void BM_CompareNoCaseAscii(benchmark::State& state) {
    ZuString a(u"parameter_name_for_the_ratio_of_the_compressor_section_number_01");
    ZuString b(u"PARAMETER_NAME_FOR_THE_RATIO_OF_THE_COMPRESSOR_SECTION_NUMBER_01");
    for (auto _ : state) benchmark::DoNotOptimize(ZuString::CompareNoCase(a, b));
    state.SetItemsProcessed(state.iterations() * a.Length());
}
BENCHMARK(BM_CompareNoCaseAscii);

void BM_CompareNoCaseAccented(benchmark::State& state) {
    ZuString a(u"p\u00E1r\u00E1m\u00E9t\u00E9r_n\u00E1m\u00E9_f\u00F3r_th\u00E9_r\u00E1ti\u00F3_\u00F3f_th\u00E9_c\u00F3mpr\u00E9ss\u00F3r_s\u00E9cti\u00F3n_01");
    ZuString b(u"PARAMETER_NAME_FOR_THE_RATIO_OF_THE_COMPRESSOR_SECTION_01");
    for (auto _ : state) benchmark::DoNotOptimize(ZuString::CompareNoCase(a, b));
    state.SetItemsProcessed(state.iterations() * a.Length());
}
BENCHMARK(BM_CompareNoCaseAccented);

} // namespace
