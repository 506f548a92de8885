// The drawer's fills against pixman: Copy equals pixman_fill exactly; Alphablend is OVER with a
// solid source on opaque pixels, within the difference of a shift by 8 and a division by 255.
#include "graphics/draw/ZuDrawerToZuBitmap.h"
#include "graphics/images/ZuBitmap.h"
#include "ZuBitmapTestSupport.h"

#include <gtest/gtest.h>
#include <pixman.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr int W = 61, H = 37;

TEST(FillAgainstPixman, CopyIsPixmanFill) {
    std::mt19937 rng(370);
    for (uint32_t value : {0x00000000u, 0x4D1E140Au, 0xFFFFFFFFu, 0x80FF0010u}) {
        ZuBitmap ours = ZuTest::RandomBitmap(W, H, rng, true);
        std::vector<uint32_t> ref(W * H);
        std::memcpy(ref.data(), ours.Pixels(), ref.size() * 4);
        ZuDrawerToZuBitmap d(&ours);
        d.FillRectangle(3, 5, 50, 30, ZuColor::FromValue(value), ZuColorOp::Copy);
        ASSERT_TRUE(pixman_fill(ref.data(), W, 32, 3, 5, 48, 26, value));
        EXPECT_EQ(std::memcmp(ref.data(), ours.Pixels(), ref.size() * 4), 0) << std::hex << value;
    }
}

TEST(FillAgainstPixman, AlphablendIsOverWithASolidSource) {
    std::mt19937 rng(371);
    std::uniform_int_distribution<int> byte(0, 255);
    int largest = 0;
    for (int round = 0; round < 64; ++round) {
        ZuColor c(uint8_t(byte(rng)), uint8_t(byte(rng)), uint8_t(byte(rng)), uint8_t(byte(rng)));
        if (round == 0) c.A = 128;
        if (round == 1) c.A = 255;
        ZuBitmap ours = ZuTest::RandomBitmap(W, H, rng, true);
        std::vector<uint32_t> ref(W * H);
        std::memcpy(ref.data(), ours.Pixels(), ref.size() * 4);
        ZuDrawerToZuBitmap d(&ours);
        d.FillRectangle(0, 0, W - 1, H - 1, c, ZuColorOp::Alphablend);

        auto pre = [&c](uint8_t v) { return uint16_t((v * c.A + 127) / 255 * 257); };
        pixman_color_t solid = {pre(c.R), pre(c.G), pre(c.B), uint16_t(c.A * 257)};
        pixman_image_t* src = pixman_image_create_solid_fill(&solid);
        pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, W, H, ref.data(), W * 4);
        pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, 0, 0, 0, 0, 0, 0, W, H);
        pixman_image_unref(src);
        pixman_image_unref(dst);
        for (int i = 0; i < W * H; ++i) {
            ZuColor a = ours.Pixels()[i], b = ZuColor::FromValue(ref[i]);
            EXPECT_EQ(a.A, 255);
            largest = std::max({largest, std::abs(a.B - b.B), std::abs(a.G - b.G), std::abs(a.R - b.R)});
        }
    }
    // Each shift by 8 in place of a division by 255 loses up to one step, the mix two.
    EXPECT_LE(largest, 2);
}

} // namespace
