// The blended block transfer and the bilinear stretch against pixman on opaque targets: the
// block transfer is OVER from a premultiplied copy; the stretch is the BILINEAR filter under
// the transform that takes target pixel i to source position sx1 + i x step. The stretch is
// compared in Copy mode (SRC): Alphablend would add its own weight of 253 to the sampler's loss.
#include "graphics/draw/ZuDrawerToZuBitmap.h"
#include "graphics/images/ZuBitmap.h"
#include "ZuBitmapTestSupport.h"

#include <gtest/gtest.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

namespace {

using ZuTest::RandomBitmap;

// Premultiplied with rounding, as pixman's a8r8g8b8 wants it.
std::vector<uint32_t> Premultiplied(const ZuBitmap& b) {
    std::vector<uint32_t> out(size_t(b.GetWidth()) * b.GetHeight());
    for (size_t i = 0; i < out.size(); ++i) {
        ZuColor c = b.Pixels()[i];
        auto pre = [&c](uint8_t v) { return uint8_t((v * c.A + 127) / 255); };
        out[i] = ZuColor(pre(c.B), pre(c.G), pre(c.R), c.A).Value();
    }
    return out;
}

// A picture whose neighbours differ by a few steps, as photographs and skins do; on pure noise
// the two filters' weight precisions (8 bits here, 7 in pixman) alone differ by several steps.
ZuBitmap Smooth(int w, int h, std::mt19937& rng) {
    ZuBitmap b(w, h);
    std::uniform_real_distribution<double> phase(0.0, 6.28);
    double p[3] = {phase(rng), phase(rng), phase(rng)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            auto ch = [&](int k) {
                return uint8_t(127.5 + 127.0 * std::sin(0.21 * x * (k + 1) * 0.5 + 0.17 * y + p[k]));
            };
            b.PixelAt(x, y) = ZuColor(ch(0), ch(1), ch(2), 255);
        }
    return b;
}

int LargestDifference(const ZuBitmap& ours, const std::vector<uint32_t>& ref, int border) {
    int largest = 0, w = ours.GetWidth(), h = ours.GetHeight();
    for (int y = border; y < h - border; ++y)
        for (int x = border; x < w - border; ++x) {
            ZuColor a = ours.PixelAt(x, y), b = ZuColor::FromValue(ref[size_t(y) * w + x]);
            largest = std::max({largest, std::abs(a.B - b.B), std::abs(a.G - b.G), std::abs(a.R - b.R)});
        }
    return largest;
}

TEST(BlitAgainstPixman, AlphablendIsOverFromThePremultipliedCopy) {
    std::mt19937 rng(380);
    constexpr int W = 53, H = 41;
    int largest = 0;
    for (uint8_t opacity : {uint8_t(255), uint8_t(128), uint8_t(37)}) {
        ZuBitmap src = RandomBitmap(W, H, rng, false), ours = RandomBitmap(W, H, rng, true);
        std::vector<uint32_t> ref(size_t(W) * H), pre = Premultiplied(src);
        std::memcpy(ref.data(), ours.Pixels(), ref.size() * 4);
        ZuDrawerToZuBitmap(&ours).BitBlt(0, 0, W - 1, H - 1, src, 0, 0, ZuColor(0, 0, 0, opacity),
                                         ZuColorOp::Alphablend);
        pixman_image_t* s = pixman_image_create_bits(PIXMAN_a8r8g8b8, W, H, pre.data(), W * 4);
        pixman_image_t* d = pixman_image_create_bits(PIXMAN_a8r8g8b8, W, H, ref.data(), W * 4);
        pixman_color_t alpha = {0, 0, 0, uint16_t(opacity * 257)};
        pixman_image_t* m = pixman_image_create_solid_fill(&alpha);
        pixman_image_composite32(PIXMAN_OP_OVER, s, opacity == 255 ? nullptr : m, d, 0, 0, 0, 0, 0, 0, W, H);
        pixman_image_unref(s);
        pixman_image_unref(d);
        pixman_image_unref(m);
        largest = std::max(largest, LargestDifference(ours, ref, 0));
    }
    // The shifts by 8 against divisions by 255, and w = (opacity x (A + 1)) >> 8.
    EXPECT_LE(largest, 3);
}

TEST(BlitAgainstPixman, StretchIsBilinearWithADarkeningBias) {
    std::mt19937 rng(381);
    struct Size {
        int sw, sh, tw, th;
    };
    for (Size z : {Size{40, 30, 80, 60}, Size{40, 30, 20, 15}, Size{33, 21, 50, 47}}) {
        ZuBitmap src = Smooth(z.sw, z.sh, rng), ours(z.tw, z.th);
        ours.Fill(ZuColor(0, 0, 0, 255));
        std::vector<uint32_t> ref(size_t(z.tw) * z.th, 0xFF000000u), pre = Premultiplied(src);
        ZuDrawerToZuBitmap(&ours).StretchBlt(0, 0, z.tw - 1, z.th - 1, src, 0, 0, z.sw - 1, z.sh - 1,
                                             ZuColor(0, 0, 0, 255), ZuColorOp::Copy);
        const double stepX = double(z.sw - 1) / (z.tw - 1), stepY = double(z.sh - 1) / (z.th - 1);
        pixman_transform_t t;
        pixman_transform_init_identity(&t);
        t.matrix[0][0] = pixman_double_to_fixed(stepX);
        t.matrix[0][2] = pixman_double_to_fixed(0.5 - 0.5 * stepX);
        t.matrix[1][1] = pixman_double_to_fixed(stepY);
        t.matrix[1][2] = pixman_double_to_fixed(0.5 - 0.5 * stepY);
        pixman_image_t* s = pixman_image_create_bits(PIXMAN_a8r8g8b8, z.sw, z.sh, pre.data(), z.sw * 4);
        pixman_image_t* d = pixman_image_create_bits(PIXMAN_a8r8g8b8, z.tw, z.th, ref.data(), z.tw * 4);
        pixman_image_set_transform(s, &t);
        pixman_image_set_filter(s, PIXMAN_FILTER_BILINEAR, nullptr, 0);
        pixman_image_composite32(PIXMAN_OP_SRC, s, nullptr, d, 0, 0, 0, 0, 0, 0, z.tw, z.th);
        pixman_image_unref(s);
        pixman_image_unref(d);
        // Interior pixels only: pixman's edges fade into the transparent outside.
        int bias = 0;
        for (int y = 2; y < z.th - 2; ++y)
            for (int x = 2; x < z.tw - 2; ++x) {
                ZuColor a = ours.PixelAt(x, y), b = ZuColor::FromValue(ref[size_t(y) * z.tw + x]);
                bias += (a.B - b.B) + (a.G - b.G) + (a.R - b.R);
            }
        EXPECT_LE(LargestDifference(ours, ref, 2), 3) << z.sw << "x" << z.sh << " to " << z.tw << "x" << z.th;
        EXPECT_LE(bias, 0) << "the weights sum to 255, so the samples come out darker on the whole";
    }
}

} // namespace
