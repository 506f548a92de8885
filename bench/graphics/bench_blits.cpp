// The drawer's block transfers, pattern fills and stretches at a plug-in editor's size
// (430 x 600) and an icon's (32 x 32), against pixman's composites of the same sizes: SRC for
// the Copy transfer, OVER from a premultiplied source for the blended ones, a repeating
// 16 x 16 source for the pattern and the BILINEAR filter for the stretches (OVER for Alphablend, SRC for Copy). Items are target
// pixels. The 24 px glyph mask fill has no reference.
#include "graphics/draw/ZuDrawerToZuBitmap.h"
#include "graphics/images/ZuAlphaMask.h"
#include "graphics/images/ZuBitmap.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <random>
#include <vector>

namespace {

// Times one drawer call per iteration on a target filled with seeded noise, and beside it one
// pixman composite fed with the same noise. The templates take the blend mode at compile time and
// read the size, plus an opacity or a source percentage, from the benchmark's ranges. The pixman
// functions all go through PixmanComposite, which premultiplies its source before the timed loop
// starts. Sizes registers the same argument triples on both sides, so their results can be set
// side by side. The target is not refilled between iterations, so a blend works on its own earlier
// result.
void FillRandom(ZuBitmap& b, bool opaque) {
    std::mt19937 rng(2);
    for (int y = 0; y < b.GetHeight(); ++y)
        for (int x = 0; x < b.GetWidth(); ++x)
            b.PixelAt(x, y) = ZuColor::FromValue(opaque ? (rng() | 0xFF000000u) : rng());
}

std::vector<uint32_t> Premultiplied(const ZuBitmap& b) {
    std::vector<uint32_t> out(size_t(b.GetWidth()) * b.GetHeight());
    // The vector is plain 32-bit storage written through a ZuColor pointer, so this relies on
    // ZuColor being four bytes and on the bitmap's rows lying back to back.
    ZuBitmap::Premultiply(b.Pixels(), reinterpret_cast<ZuColor*>(out.data()), out.size());
    return out;
}

// range(0), range(1): the size; range(2): the opacity.
template <ZuColorOp M>
void BitBlt(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1));
    ZuBitmap source(w, h), target(w, h);
    FillRandom(source, false);
    FillRandom(target, true);
    ZuDrawerToZuBitmap d(&target);
    const ZuColor opacity(0, 0, 0, uint8_t(state.range(2)));
    for (auto _ : state) {
        // Corners are inclusive: 0 to w - 1 is 0 to 429, the full 430 pixels.
        d.BitBlt(0, 0, w - 1, h - 1, source, 0, 0, opacity, M);
        // Makes the compiler assume that memory is read here, so the writes to the target cannot
        // be dropped as unused.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * w * h);
}

template <ZuColorOp M>
void PatBlt(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1));
    ZuBitmap source(16, 16), target(w, h);
    FillRandom(source, false);
    FillRandom(target, true);
    ZuDrawerToZuBitmap d(&target);
    const ZuColor opacity(0, 0, 0, uint8_t(state.range(2)));
    for (auto _ : state) {
        // The pattern rectangle 0 to 15 is inclusive too. At 430 x 600 the last tile in a row is
        // cut to 14 pixels (430 = 26 * 16 + 14) and the last tile row to 8.
        d.PatBlt(0, 0, w - 1, h - 1, source, 0, 0, 15, 15, opacity, M);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * w * h);
}

// range(2): the source size in per cent of the target's (200: a reduction to one half).
template <ZuColorOp M>
void Stretch(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1));
    // The division truncates: 430 x 600 gives 215 x 300 at 50 per cent and 860 x 1200 at 200.
    const int sw = int(w * state.range(2) / 100), sh = int(h * state.range(2) / 100);
    ZuBitmap source(sw, sh), target(w, h);
    FillRandom(source, false);
    FillRandom(target, true);
    ZuDrawerToZuBitmap d(&target);
    for (auto _ : state) {
        d.StretchBlt(0, 0, w - 1, h - 1, source, 0, 0, sw - 1, sh - 1, ZuColor(0, 0, 0, 255), M);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * w * h);
}

void GlyphMask(benchmark::State& state) {
    ZuAlphaMask mask;
    mask.SetSize(24, 24);
    for (int y = 0; y < 24; ++y) // a ring, roughly a glyph's share of covered pixels
        for (int x = 0; x < 24; ++x) {
            int dx = x - 12, dy = y - 12, r2 = dx * dx + dy * dy;
            // The value falls off towards the outer edge: offset (6, 8) has r2 = 100 and gets 160,
            // while (4, 6) has r2 = 52 and would get 544, so it is held at 255 before the cast to
            // a byte.
            if (r2 > 40 && r2 < 120) mask.SetValue(x, y, uint8_t(std::min(255, (120 - r2) * 8)));
        }
    mask.BuildSpans();
    ZuBitmap target(64, 64);
    FillRandom(target, true);
    ZuDrawerToZuBitmap d(&target);
    for (auto _ : state) {
        // 20 to 43 inclusive is 24 pixels, the mask's own size, and lies wholly inside the 64 x 64
        // target.
        d.DrawAlphaMask(20, 20, 43, 43, mask, 0, 0, ZuColor(20, 30, 40, 255), ZuColorOp::Alphablend);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 24 * 24);
}

// pixman: op from a w x h (or 16 x 16 repeating) premultiplied source, optionally through a
// solid opacity mask or a bilinear transform.
void PixmanComposite(benchmark::State& state, pixman_op_t op, int sourceSize, bool repeat, bool bilinear) {
    const int w = int(state.range(0)), h = int(state.range(1));
    // For the bilinear runs range(2) holds the source percentage, so it must not be read as an
    // opacity.
    const int opacity = bilinear ? 255 : int(state.range(2));
    int sw = w, sh = h;
    if (repeat) sw = sh = 16;
    if (bilinear) sw = w * sourceSize / 100, sh = h * sourceSize / 100;
    ZuBitmap source(sw, sh), target(w, h);
    FillRandom(source, false);
    FillRandom(target, true);
    std::vector<uint32_t> pre = Premultiplied(source);
    // Pixman does not copy or free the bits it is given: pre and target must outlive s and d, and
    // the stride is in bytes.
    pixman_image_t* s = pixman_image_create_bits(PIXMAN_a8r8g8b8, sw, sh, pre.data(), sw * 4);
    pixman_image_t* d = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, reinterpret_cast<uint32_t*>(target.Pixels()), w * 4);
    // Pixman colours have 16 bits per channel. Multiplying by 257 maps 255 to 65535 exactly and
    // 128 to 32896.
    pixman_color_t alpha = {0, 0, 0, uint16_t(opacity * 257)};
    // At full opacity there is no mask at all, so the reference is not charged for a
    // multiplication by one.
    pixman_image_t* m = opacity == 255 ? nullptr : pixman_image_create_solid_fill(&alpha);
    if (repeat) pixman_image_set_repeat(s, PIXMAN_REPEAT_NORMAL);
    if (bilinear) {
        pixman_transform_t t;
        pixman_transform_init_identity(&t);
        // Steps run from first to last pixel centre, matching the inclusive corners given to
        // StretchBlt. With w = 32 and sw = 16 the step is 15 / 31, and the 0.5 - 0.5 * step offset
        // sends target centre 0.5 to source centre 0.5 and 31.5 to 15.5. A width or height of 1
        // would divide by zero.
        double stepX = double(sw - 1) / (w - 1), stepY = double(sh - 1) / (h - 1);
        t.matrix[0][0] = pixman_double_to_fixed(stepX);
        t.matrix[0][2] = pixman_double_to_fixed(0.5 - 0.5 * stepX);
        t.matrix[1][1] = pixman_double_to_fixed(stepY);
        t.matrix[1][2] = pixman_double_to_fixed(0.5 - 0.5 * stepY);
        pixman_image_set_transform(s, &t);
        pixman_image_set_filter(s, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    }
    for (auto _ : state) {
        pixman_image_composite32(op, s, m, d, 0, 0, 0, 0, 0, 0, w, h);
        benchmark::ClobberMemory();
    }
    if (m) pixman_image_unref(m);
    pixman_image_unref(s);
    pixman_image_unref(d);
    state.SetItemsProcessed(state.iterations() * w * h);
}

// sourceSize is read for bilinear runs alone, so the 0 here has no effect.
void PixmanSrc(benchmark::State& state) { PixmanComposite(state, PIXMAN_OP_SRC, 0, false, false); }
void PixmanOver(benchmark::State& state) { PixmanComposite(state, PIXMAN_OP_OVER, 0, false, false); }
void PixmanPatternOver(benchmark::State& state) { PixmanComposite(state, PIXMAN_OP_OVER, 0, true, false); }
void PixmanPatternSrc(benchmark::State& state) { PixmanComposite(state, PIXMAN_OP_SRC, 0, true, false); }
void PixmanBilinearOver(benchmark::State& state) {
    PixmanComposite(state, PIXMAN_OP_OVER, int(state.range(2)), false, true);
}
void PixmanBilinearSrc(benchmark::State& state) {
    PixmanComposite(state, PIXMAN_OP_SRC, int(state.range(2)), false, true);
}

// Adds one run per size and third value, as range(0), range(1) and range(2): {255, 128} makes four
// runs.
void Sizes(benchmark::internal::Benchmark* b, std::initializer_list<int64_t> thirds) {
    for (auto wh : {std::pair<int, int>{430, 600}, std::pair<int, int>{32, 32}})
        for (int64_t t : thirds) b->Args({wh.first, wh.second, t});
}

// Apply wants a function of one argument, so a small lambda supplies the list of third values. A
// drawer benchmark and its pixman counterpart need the same list to stay comparable.
BENCHMARK(BitBlt<ZuColorOp::Copy>)->Apply([](auto* b) { Sizes(b, {255}); });
BENCHMARK(PixmanSrc)->Apply([](auto* b) { Sizes(b, {255}); });
BENCHMARK(BitBlt<ZuColorOp::Alphablend>)->Apply([](auto* b) { Sizes(b, {255, 128}); });
BENCHMARK(PixmanOver)->Apply([](auto* b) { Sizes(b, {255, 128}); });
BENCHMARK(PatBlt<ZuColorOp::Alphablend>)->Apply([](auto* b) { Sizes(b, {255, 128}); });
BENCHMARK(PatBlt<ZuColorOp::Copy>)->Apply([](auto* b) { Sizes(b, {255}); });
BENCHMARK(PixmanPatternOver)->Apply([](auto* b) { Sizes(b, {255, 128}); });
BENCHMARK(PixmanPatternSrc)->Apply([](auto* b) { Sizes(b, {255}); });
BENCHMARK(Stretch<ZuColorOp::Alphablend>)->Apply([](auto* b) { Sizes(b, {50, 200}); });
BENCHMARK(PixmanBilinearOver)->Apply([](auto* b) { Sizes(b, {50, 200}); });
BENCHMARK(Stretch<ZuColorOp::Copy>)->Apply([](auto* b) { Sizes(b, {50, 200}); });
BENCHMARK(PixmanBilinearSrc)->Apply([](auto* b) { Sizes(b, {50, 200}); });
BENCHMARK(GlyphMask);

} // namespace
