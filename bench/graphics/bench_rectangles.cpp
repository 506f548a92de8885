// The drawer's filled rectangles, outlines and gradients at a plug-in editor's size (430 x 600)
// and an icon's (24 x 24). Items are pixels, so items/s is pixel/s. pixman's fill and its
// OVER with a solid source over the same sizes are the references for the Copy and the
// Alphablend fills.
#include "graphics/draw/ZuDrawerToZuBitmap.h"
#include "graphics/images/ZuBitmap.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <random>
#include <vector>

namespace {

// Times the drawer's rectangle calls against pixman at matching sizes. Each benchmark takes width
// and height from its arguments, prepares its target before the timed loop and then repeats one
// full-size draw into it, so later passes draw over the results of earlier ones. Sizes supplies
// the arguments for the registrations at the end. The noise comes from a fixed seed with alpha
// forced to 255, and PixmanOver draws the same sequence for its own buffer.
void FillRandom(ZuBitmap& b) {
    std::mt19937 rng(1);
    for (int y = 0; y < b.GetHeight(); ++y)
        for (int x = 0; x < b.GetWidth(); ++x) b.PixelAt(x, y) = ZuColor::FromValue(rng() | 0xFF000000u);
}

// range(0), range(1): width and height; range(2): the colour's alpha.
template <ZuColorOp M>
void Fill(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1));
    ZuBitmap target(w, h);
    FillRandom(target);
    ZuDrawerToZuBitmap d(&target);
    // Channels go in as blue, green, red, alpha: 40, 160, 220 with alpha 128 is the 0x80DCA028
    // that PixmanFill writes.
    const ZuColor c(40, 160, 220, uint8_t(state.range(2)));
    for (auto _ : state) {
        // The far corner is part of the rectangle, hence the - 1: 24 x 24 ends at (23, 23) and
        // covers the 576 pixels counted below.
        d.FillRectangle(0, 0, w - 1, h - 1, c, M);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * w * h);
}

template <ZuColorOp M>
void Outline(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1));
    ZuBitmap target(w, h);
    FillRandom(target);
    ZuDrawerToZuBitmap d(&target);
    const ZuColor c(40, 160, 220, 128);
    for (auto _ : state) {
        d.Rectangle(0, 0, w - 1, h - 1, c, M);
        benchmark::ClobberMemory();
    }
    // A corner pixel lies on two sides but counts once: 24 x 24 gives 2 * (24 + 24 - 2) = 92
    // pixels.
    state.SetItemsProcessed(state.iterations() * 2 * (w + h - 2));
}

// range(2): the direction.
template <ZuColorOp M>
void Gradient(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1));
    ZuBitmap target(w, h);
    FillRandom(target);
    ZuDrawerToZuBitmap d(&target);
    for (auto _ : state) {
        d.FillRectangleGradient(0, 0, w - 1, h - 1, ZuColor(0, 0, 0, 255), ZuColor(255, 200, 100, 128),
                                int32_t(state.range(2)), M);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * w * h);
}

void PixmanFill(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1));
    std::vector<uint32_t> dst(size_t(w) * h, 0xFF102030u);
    for (auto _ : state) {
        // pixman_fill counts its stride in 32-bit words, so it is w here, while
        // pixman_image_create_bits in PixmanOver takes bytes, w * 4.
        pixman_fill(dst.data(), w, 32, 0, 0, w, h, 0x80DCA028u);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * w * h);
}

// OVER with a solid source of the same colour as the Alphablend fill (premultiplied).
void PixmanOver(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1));
    const int a = int(state.range(2));
    std::vector<uint32_t> dst(size_t(w) * h);
    std::mt19937 rng(1);
    for (auto& p : dst) p = rng() | 0xFF000000u;
    // pixman_color_t holds 16-bit premultiplied channels. The division truncates to 8 bits first,
    // then 257 widens the result so that 255 becomes 65535: 220 at alpha 128 gives 28160 / 255 =
    // 110, then 28270.
    auto pre = [a](int v) { return uint16_t(v * a / 255 * 257); };
    pixman_color_t colour = {pre(220), pre(160), pre(40), uint16_t(a * 257)};
    pixman_image_t* src = pixman_image_create_solid_fill(&colour);
    // The image draws straight into dst without owning it, so the vector must keep its storage
    // until the image is released.
    pixman_image_t* d = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, dst.data(), w * 4);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, d, 0, 0, 0, 0, 0, 0, w, h);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(src);
    pixman_image_unref(d);
    state.SetItemsProcessed(state.iterations() * w * h);
}

void Sizes(benchmark::internal::Benchmark* b, std::vector<int64_t> third) {
    // Each value gives one editor-sized and one icon-sized run, so {128, 255} registers four.
    for (int64_t t : third) {
        b->Args({430, 600, t});
        b->Args({24, 24, t});
    }
}

} // namespace

BENCHMARK(Fill<ZuColorOp::Copy>)->Apply([](auto* b) { Sizes(b, {128}); });
BENCHMARK(PixmanFill)->Apply([](auto* b) { Sizes(b, {128}); });
BENCHMARK(Fill<ZuColorOp::Alphablend>)->Apply([](auto* b) { Sizes(b, {128, 255}); });
BENCHMARK(PixmanOver)->Apply([](auto* b) { Sizes(b, {128, 255}); });
BENCHMARK(Fill<ZuColorOp::Modulate>)->Apply([](auto* b) { Sizes(b, {128}); });
BENCHMARK(Fill<ZuColorOp::Overlay>)->Apply([](auto* b) { Sizes(b, {128}); });
BENCHMARK(Fill<ZuColorOp::Color>)->Apply([](auto* b) { Sizes(b, {128}); });
BENCHMARK(Fill<ZuColorOp::Add>)->Apply([](auto* b) { Sizes(b, {128}); });
BENCHMARK(Fill<ZuColorOp::Lighten>)->Apply([](auto* b) { Sizes(b, {128}); });
BENCHMARK(Fill<ZuColorOp::IncContrast>)->Apply([](auto* b) { Sizes(b, {128}); });
BENCHMARK(Fill<ZuColorOp::AddAndOverflow>)->Apply([](auto* b) { Sizes(b, {128}); });
// Outline doesn't read its third argument, its alpha being fixed at 128; the 0 only makes Sizes
// emit one run per size.
BENCHMARK(Outline<ZuColorOp::Copy>)->Apply([](auto* b) { Sizes(b, {0}); });
BENCHMARK(Outline<ZuColorOp::Alphablend>)->Apply([](auto* b) { Sizes(b, {0}); });
BENCHMARK(Gradient<ZuColorOp::Copy>)->Apply([](auto* b) { Sizes(b, {1, 2}); });
BENCHMARK(Gradient<ZuColorOp::Alphablend>)->Apply([](auto* b) { Sizes(b, {1, 2}); });
