// The modes that have a counterpart among pixman's compositing operators, on opaque
// destinations with straight-alpha sources that the test premultiplies for pixman. Our mixes
// divide by 256 where pixman divides by 255, so the two agree within a small tolerance;
// the other modes have no counterpart and are compared with the model instead.
#include "graphics/raster/ZuPixelOps.h"

#include <gtest/gtest.h>
#include <pixman.h>

#include <cstdlib>
#include <random>
#include <vector>

namespace {

constexpr int Side = 64;
// Each shift by 8 in place of a division by 255 loses up to one step and the mix's weights
// sum to 255, so one mix lands up to 2 below; Modulate shifts twice and lands up to 3 below.
constexpr int Tolerance = 2;
constexpr int ModulateTolerance = 3;

template <ZuColorOp M>
int LargestDifference(pixman_op_t op) {
    std::mt19937 rng(1036);
    std::uniform_int_distribution<int> byte(0, 255);
    std::vector<ZuColor> source(Side * Side), dest(Side * Side);
    std::vector<uint32_t> pixSource(Side * Side), pixDest(Side * Side);
    for (int i = 0; i < Side * Side; ++i) {
        source[i] = ZuColor(uint8_t(byte(rng)), uint8_t(byte(rng)), uint8_t(byte(rng)), uint8_t(byte(rng)));
        if (i % 7 == 0) source[i].A = 255;
        if (i % 11 == 0) source[i].A = 0;
        dest[i] = ZuColor(uint8_t(byte(rng)), uint8_t(byte(rng)), uint8_t(byte(rng)), 255);
        const ZuColor& s = source[i];
        auto pre = [&s](uint8_t c) { return uint32_t((c * s.A + 127) / 255); };
        pixSource[i] = uint32_t{s.A} << 24 | pre(s.R) << 16 | pre(s.G) << 8 | pre(s.B);
        pixDest[i] = dest[i].Value(); // a8r8g8b8 in memory is B, G, R, A
    }
    pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, Side, Side, pixSource.data(), Side * 4);
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, Side, Side, pixDest.data(), Side * 4);
    pixman_image_composite32(op, src, nullptr, dst, 0, 0, 0, 0, 0, 0, Side, Side);
    pixman_image_unref(src);
    pixman_image_unref(dst);

    ZuSourcePixelOp<M> ours(ZuColor(0, 0, 0, 255));
    int largest = 0;
    for (int i = 0; i < Side * Side; ++i) {
        ZuColor d = dest[i];
        ours.ApplyTo(d, source[i]);
        ZuColor ref = ZuColor::FromValue(pixDest[i]);
        largest = std::max({largest, std::abs(d.B - ref.B), std::abs(d.G - ref.G), std::abs(d.R - ref.R),
                            std::abs(d.A - ref.A)});
    }
    return largest;
}

} // namespace

TEST(BlendModesAgainstPixman, AlphablendIsOver) {
    EXPECT_LE(LargestDifference<ZuColorOp::Alphablend>(PIXMAN_OP_OVER), Tolerance);
}

TEST(BlendModesAgainstPixman, AddIsAdd) { EXPECT_LE(LargestDifference<ZuColorOp::Add>(PIXMAN_OP_ADD), Tolerance); }

TEST(BlendModesAgainstPixman, ModulateIsMultiply) {
    EXPECT_LE(LargestDifference<ZuColorOp::Modulate>(PIXMAN_OP_MULTIPLY), ModulateTolerance);
}
