// The width-for-height search of a 2,000-character paragraph against one layout of it: the
// bisection should cost a small multiple (about log2 of the width range) of one layout.

#include "graphics/fonts/ZuFont.h"
#include "graphics/fonts/ZuTextLayout.h"
#include "gui/widgets/ZuContentMeasure.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

struct Setup {
    ZuFont font;
    ZuString text;
    int32_t line = 0;
    Setup() {
        ZuFontDescriptor fd;
        fd.SetPath(ZuString::FromUTF8("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
        font.LoadFromFile(fd);
        font.SetPixelSize(12, 0);
        std::string s;
        while (s.size() < 2000) s += "the quick brown fox jumps over the lazy dog ";
        s.resize(2000);
        text = ZuString::FromUTF8(s.c_str());
        int32_t w = 0;
        ZuTextMeasure::GetTextExtent(&font, ZuString("Ag"), w, line);
    }
};

Setup& TheSetup() {
    static Setup setup;
    return setup;
}

void BM_OneLayout(benchmark::State& state) {
    Setup& s = TheSetup();
    for (auto _ : state) benchmark::DoNotOptimize(ZuTextMeasure::HeightForWidth(&s.font, s.text, 400, nullptr, 0));
}

void BM_WidthForHeight(benchmark::State& state) {
    Setup& s = TheSetup();
    for (auto _ : state) benchmark::DoNotOptimize(ZuTextMeasure::WidthForHeight(&s.font, s.text, 10 * s.line, 0));
}

} // namespace

BENCHMARK(BM_OneLayout)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WidthForHeight)->Unit(benchmark::kMicrosecond);
