// The pixel loop of every blend mode over a 430 x 600 bitmap (a plug-in editor's size), as the
// rasters run it: the rectangle fill (the solid operation at full coverage with a
// half-transparent colour) and the block transfer (the source operation at full opacity from
// a second bitmap); PixelSolid and PixelSource are the operation applied pixel by pixel
// through PixelAt. Items are pixels, so items/s is pixel/s. pixman's OVER and ADD over the
// same size are the reference for Alphablend and Add.
#include "graphics/raster/ZuPixelOps.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <random>
#include <vector>

namespace {

constexpr int W = 430, H = 600;

void FillRandom(ZuBitmap& b, uint32_t seed) {
    std::mt19937 rng(seed);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) b.PixelAt(x, y) = ZuColor::FromValue(rng());
}

template <ZuColorOp M>
void Solid(benchmark::State& state) {
    ZuBitmap target(W, H);
    FillRandom(target, 1);
    for (auto _ : state) {
        target.RasterFillRectangle<M>(0, 0, W - 1, H - 1, ZuColor(40, 160, 220, 128));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * W * H);
}

template <ZuColorOp M>
void Source(benchmark::State& state) {
    ZuBitmap target(W, H), source(W, H);
    FillRandom(target, 1);
    FillRandom(source, 2);
    for (auto _ : state) {
        target.RasterBitBlt<M>(0, 0, W - 1, H - 1, source, 0, 0, ZuColor(0, 0, 0, 255));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * W * H);
}

template <ZuColorOp M>
void PixelSolid(benchmark::State& state) {
    ZuBitmap target(W, H);
    FillRandom(target, 1);
    const ZuSolidPixelOp<M> op(ZuColor(40, 160, 220, 128));
    for (auto _ : state) {
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) op.Apply(target, x, y, 255);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * W * H);
}

template <ZuColorOp M>
void PixelSource(benchmark::State& state) {
    ZuBitmap target(W, H), source(W, H);
    FillRandom(target, 1);
    FillRandom(source, 2);
    const ZuSourcePixelOp<M> op(ZuColor(0, 0, 0, 255));
    for (auto _ : state) {
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) op.Apply(target, x, y, source.PixelAt(x, y));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * W * H);
}

void Pixman(benchmark::State& state, pixman_op_t op, bool solid) {
    std::vector<uint32_t> dst(W * H), src(W * H);
    std::mt19937 rng(3);
    for (auto& p : dst) p = rng();
    for (auto& p : src) {
        uint32_t a = rng() >> 24, c = rng();
        auto pre = [a](uint32_t v) { return (v & 255) * a / 255; };
        p = a << 24 | pre(c >> 16) << 16 | pre(c >> 8) << 8 | pre(c);
    }
    pixman_image_t* d = pixman_image_create_bits(PIXMAN_a8r8g8b8, W, H, dst.data(), W * 4);
    pixman_color_t colour = {uint16_t(220 * 128 / 255 * 257), uint16_t(160 * 128 / 255 * 257),
                             uint16_t(40 * 128 / 255 * 257), uint16_t(128 * 257)};
    pixman_image_t* s = solid ? pixman_image_create_solid_fill(&colour)
                              : pixman_image_create_bits(PIXMAN_a8r8g8b8, W, H, src.data(), W * 4);
    for (auto _ : state) {
        pixman_image_composite32(op, s, nullptr, d, 0, 0, 0, 0, 0, 0, W, H);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(s);
    pixman_image_unref(d);
    state.SetItemsProcessed(state.iterations() * W * H);
}

#define ZU_MODE(name)                                                  \
    BENCHMARK(Solid<ZuColorOp::name>)->Name("Solid/" #name);           \
    BENCHMARK(Source<ZuColorOp::name>)->Name("Source/" #name);         \
    BENCHMARK(PixelSolid<ZuColorOp::name>)->Name("PixelSolid/" #name); \
    BENCHMARK(PixelSource<ZuColorOp::name>)->Name("PixelSource/" #name);

ZU_MODE(Alphablend)
ZU_MODE(Modulate)
ZU_MODE(Copy)
ZU_MODE(Overlay)
ZU_MODE(Color)
ZU_MODE(Invert)
ZU_MODE(Add)
ZU_MODE(Subtract)
ZU_MODE(Lighten)
ZU_MODE(Darken)
ZU_MODE(Difference)
ZU_MODE(IncContrast)
ZU_MODE(DecContrast)
ZU_MODE(LightenByContrast)
ZU_MODE(DarkenByContrast)
ZU_MODE(AddAndOverflow)

BENCHMARK_CAPTURE(Pixman, SolidOver, PIXMAN_OP_OVER, true)->Name("Pixman/SolidOver");
BENCHMARK_CAPTURE(Pixman, SourceOver, PIXMAN_OP_OVER, false)->Name("Pixman/SourceOver");
BENCHMARK_CAPTURE(Pixman, SolidAdd, PIXMAN_OP_ADD, true)->Name("Pixman/SolidAdd");
BENCHMARK_CAPTURE(Pixman, SourceAdd, PIXMAN_OP_ADD, false)->Name("Pixman/SourceAdd");

} // namespace
