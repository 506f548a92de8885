/*
 * Checks the blend arithmetic pixel by pixel, in the solid form (fixed colour, varying coverage)
 * and the source form (varying pixel, fixed opacity). ModeOps turns both template operations of a
 * mode into function pointers, and AllModes lines them up so that index i holds mode i + 1, an
 * order the table tests depend on. Hand-worked values and edge cases come first, then dispatch,
 * identifiers and pixel addressing. At the end all modes are compared with an external Python
 * model that reads the same records.
 */
#include "graphics/raster/ZuPixelOps.h"

#include "ZuTestSupport.h"
#include "values/ZuEnumIdentifiers.h"
#include "values/ZuEnumParser.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using Op = ZuColorOp;

// One mode's solid and source operations as plain functions, for tables over the modes.
struct ModeOps {
    // The solid form takes its weight from the colour's alpha and the coverage together, the
    // source form from the source pixel's alpha and the opacity. At equal inputs both must give
    // the same pixel.
    Op mode;
    void (*solid)(ZuColor& d, ZuColor colour, int32_t coverage);
    void (*source)(ZuColor& d, ZuColor src, uint8_t opacity);
};

template <Op M>
ModeOps Ops() {
    // Only the alpha of the colour given to ZuSourcePixelOp matters here: it carries the opacity,
    // while the blended colour arrives with each ApplyTo call.
    return {M, [](ZuColor& d, ZuColor c, int32_t k) { ZuSolidPixelOp<M>(c).ApplyTo(d, k); },
            [](ZuColor& d, ZuColor s, uint8_t o) { ZuSourcePixelOp<M>(ZuColor(0, 0, 0, o)).ApplyTo(d, s); }};
}

const std::array<ModeOps, 16>& AllModes() {
    // Entries must stay in the order of the enumeration without None, since the tests index by
    // mode value minus one. The static is built once, on the first call.
    static const std::array<ModeOps, 16> modes = {
        Ops<Op::Alphablend>(),  Ops<Op::Modulate>(),    Ops<Op::Copy>(),
        Ops<Op::Overlay>(),     Ops<Op::Color>(),       Ops<Op::Invert>(),
        Ops<Op::Add>(),         Ops<Op::Subtract>(),    Ops<Op::Lighten>(),
        Ops<Op::Darken>(),      Ops<Op::Difference>(),  Ops<Op::IncContrast>(),
        Ops<Op::DecContrast>(), Ops<Op::LightenByContrast>(), Ops<Op::DarkenByContrast>(),
        Ops<Op::AddAndOverflow>()};
    return modes;
}

::testing::AssertionResult SameColor(ZuColor got, ZuColor want) {
    if (got == want) return ::testing::AssertionSuccess();
    // The channels are printed in the order B, G, R, A. Without the int casts a uint8_t would be
    // streamed as a character.
    return ::testing::AssertionFailure() << "got (" << int(got.B) << ", " << int(got.G) << ", " << int(got.R) << ", "
                                         << int(got.A) << "), want (" << int(want.B) << ", " << int(want.G) << ", "
                                         << int(want.R) << ", " << int(want.A) << ")";
}

} // namespace

// The colour (B 40, G 160, R 220, A 128) at full coverage onto (200, 100, 30, 90), for every
// mode; the source operation at opacity 255 with the colour as source pixel agrees.
TEST(BlendModes, WorkedExampleOfEveryMode) {
    const ZuColor colour(40, 160, 220, 128), pixel(200, 100, 30, 90);
    // The weight is 128. Alphablend's first channel is (40 * 128 + 200 * 127) >> 8 = 119. Overlay
    // mixes the same way but adds the weight to the alpha: 90 + 128 = 218. Difference clamps
    // colour minus pixel at 0 before mixing, so 40 - 200 counts as 0 and gives (200 * 127) >> 8 =
    // 99. AddAndOverflow ignores the weight: 160 + 100 = 260 wraps to 4.
    const ZuColor want[16] = {
        {119, 129, 124, 90}, {114, 81, 27, 90},  {40, 160, 220, 128}, {119, 129, 124, 218},
        {114, 120, 114, 90}, {126, 127, 127, 90}, {220, 180, 140, 90}, {180, 20, 0, 90},
        {255, 127, 38, 90},  {182, 91, 27, 90},  {99, 79, 109, 90},   {226, 49, 14, 90},
        {168, 105, 36, 90},  {217, 145, 52, 90}, {159, 64, 12, 90},   {240, 4, 250, 90},
    };
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE(i + 1);
        ZuColor solid = pixel, source = pixel;
        AllModes()[i].solid(solid, colour, 255);
        AllModes()[i].source(source, colour, 255);
        EXPECT_TRUE(SameColor(solid, want[i]));
        EXPECT_TRUE(SameColor(source, want[i]));
    }
    // Overlay onto a transparent pixel takes the colour with alpha w.
    ZuColor clear(200, 100, 30, 0);
    // With nothing beneath it the colour is taken unmixed; mixing would have given 119 in the
    // first channel in place of 40.
    ZuSolidPixelOp<Op::Overlay>(colour).ApplyTo(clear, 255);
    EXPECT_TRUE(SameColor(clear, ZuColor(40, 160, 220, 128)));
}

// Single cases of the rules that the worked example does not reach.
TEST(BlendModes, EdgeCasesOfTheRules) {
    struct Case {
        const char* what;
        ModeOps ops;
        ZuColor colour, pixel;
        int32_t coverage;
        ZuColor want;
    };
    // Weight 0 is not a no-op in the mixing modes: 200 becomes (200 * 255) >> 8 = 199, and 1
    // becomes 0. A coverage of 511 counts as 255, its low byte. Lighten scales all channels by one
    // factor: with t = 100 the largest channel goes from 100 to 200, so 50 goes to 100 and 0 stays
    // 0. Invert at full weight turns 128 into (127 * 255) >> 8 = 126.
    const Case cases[] = {
        {"full weight gives 254", Ops<Op::Alphablend>(), {255, 255, 255, 255}, {0, 0, 0, 9}, 255, {254, 254, 254, 9}},
        {"zero weight drops by one", Ops<Op::Alphablend>(), {255, 255, 255, 255}, {200, 0, 1, 9}, 0, {199, 0, 0, 9}},
        {"colour alpha 0 at full coverage", Ops<Op::Alphablend>(), {255, 255, 255, 0}, {200, 0, 1, 9}, 255, {199, 0, 0, 9}},
        {"only the coverage's low byte", Ops<Op::Alphablend>(), {40, 160, 220, 128}, {200, 100, 30, 90}, 256 + 255,
         {119, 129, 124, 90}},
        {"Copy takes alpha from coverage", Ops<Op::Copy>(), {1, 2, 3, 255}, {9, 9, 9, 9}, 128, {1, 2, 3, 128}},
        {"Overlay alpha saturates", Ops<Op::Overlay>(), {0, 0, 0, 100}, {0, 0, 0, 200}, 255, {0, 0, 0, 255}},
        {"Invert at full weight", Ops<Op::Invert>(), {7, 7, 7, 255}, {0, 255, 128, 5}, 255, {254, 0, 126, 5}},
        {"Add saturates", Ops<Op::Add>(), {255, 255, 255, 255}, {1, 128, 255, 5}, 255, {255, 255, 255, 5}},
        {"Subtract removes all", Ops<Op::Subtract>(), {255, 255, 255, 255}, {1, 128, 255, 5}, 255, {0, 0, 0, 5}},
        {"AddAndOverflow wraps, ignores weight", Ops<Op::AddAndOverflow>(), {100, 0, 255, 0}, {200, 7, 1, 5}, 0,
         {44, 7, 0, 5}},
        {"Lighten of black is grey", Ops<Op::Lighten>(), {255, 255, 255, 255}, {0, 0, 0, 5}, 255, {255, 255, 255, 5}},
        // t = (w * 101) >> 8 = 100 with w = 254 (colour alpha 254 at full coverage).
        {"Lighten keeps ratios", Ops<Op::Lighten>(), {100, 0, 0, 254}, {100, 50, 0, 5}, 255, {200, 100, 0, 5}},
        {"Darken of black stays black", Ops<Op::Darken>(), {0, 0, 0, 255}, {0, 0, 0, 5}, 255, {0, 0, 0, 5}},
        {"IncContrast 255 is the mix only", Ops<Op::IncContrast>(), {255, 255, 255, 255}, {10, 127, 200, 5}, 255,
         {9, 126, 199, 5}},
        {"IncContrast 0 clamps the ends", Ops<Op::IncContrast>(), {0, 0, 0, 255}, {0, 127, 255, 5}, 255, {0, 126, 254, 5}},
        {"DecContrast 255 is the mix only", Ops<Op::DecContrast>(), {255, 255, 255, 255}, {10, 127, 200, 5}, 255,
         {9, 126, 199, 5}},
        {"LightenByContrast 255 is white", Ops<Op::LightenByContrast>(), {255, 255, 255, 255}, {0, 1, 200, 5}, 255,
         {255, 255, 255, 5}},
        {"DarkenByContrast 0 is black", Ops<Op::DarkenByContrast>(), {0, 0, 0, 255}, {255, 1, 200, 5}, 255, {0, 0, 0, 5}},
        {"Difference below the pixel darkens", Ops<Op::Difference>(), {0, 0, 0, 128}, {200, 100, 0, 5}, 255,
         {99, 49, 0, 5}},
        {"Color on grey stays grey", Ops<Op::Color>(), {0, 0, 255, 255}, {128, 128, 128, 5}, 255, {127, 127, 127, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The operation works in place, so it gets a copy and the table entry stays constant.
        ZuColor p = c.pixel;
        c.ops.solid(p, c.colour, c.coverage);
        EXPECT_TRUE(SameColor(p, c.want));
    }
}

TEST(BlendModes, NoneAndOutOfRangeModesDrawNothing) {
    EXPECT_FALSE(ZuColorOpDraws(ZuColorOp::None));
    EXPECT_FALSE(ZuColorOpDraws(static_cast<ZuColorOp>(17)));
    EXPECT_FALSE(ZuColorOpDraws(static_cast<ZuColorOp>(-1)));
    EXPECT_TRUE(ZuColorOpDraws(ZuColorOp::AddAndOverflow));
    ZuColor p(1, 2, 3, 4);
    // The instance for None has to leave the pixel exactly as it is, even at full weight. A mix
    // would not do, because it lowers channels by one.
    ZuSolidPixelOp<ZuColorOp::None>(ZuColor(255, 255, 255, 255)).ApplyTo(p, 255);
    EXPECT_TRUE(SameColor(p, ZuColor(1, 2, 3, 4)));
}

// The blend modes' text identifiers name the enumeration's values.
TEST(BlendModes, IdentifiersNameTheValues) {
    // The position in this list is the expected value, so the order has to follow the enumeration,
    // with None at 0.
    const char* names[] = {"None",     "Alphablend",  "Modulate",    "Copy",       "Overlay",
                           "Color",    "Invert",      "Add",         "Subtract",   "Lighten",
                           "Darken",   "Difference",  "IncContrast", "DecContrast", "LightenByContrast",
                           "DarkenByContrast", "AddAndOverflow"};
    ASSERT_EQ(ZuEnumColorOp.Count(), 17);
    for (int32_t i = 0; i < 17; ++i) EXPECT_EQ(ZuEnumColorOp.Parse(ZuString(names[i])), i) << names[i];
    // Parsing ignores case: the all-lowercase identifier finds the same value.
    EXPECT_EQ(static_cast<int32_t>(ZuColorOp::LightenByContrast), ZuEnumColorOp.Parse(ZuString("lightenbycontrast")));
}

TEST(BlendModes, DispatchRunsTheModesInstance) {
    // The range goes past both ends of the valid modes 1 to 16. The callback must run exactly once
    // inside it and not at all for -1, 0, 17 and 18. The start value -100 belongs to no mode, so a
    // callback that never ran cannot look like a match.
    for (int32_t v = -1; v <= 18; ++v) {
        int32_t ran = -100, calls = 0;
        ZuDispatchColorOp(static_cast<ZuColorOp>(v), [&]<ZuColorOp M>() {
            ran = static_cast<int32_t>(M);
            ++calls;
        });
        bool draws = v >= 1 && v <= 16;
        EXPECT_EQ(calls, draws ? 1 : 0) << v;
        if (draws) {
            EXPECT_EQ(ran, v);
        }
    }
}

TEST(BlendModes, OperationsWriteThePixelAtXPlusYTimesWidth) {
    ZuBitmap b(3, 2);
    b.Fill(ZuColor(0, 0, 0, 0));
    ZuSolidPixelOp<Op::Copy>(ZuColor(9, 8, 7, 255)).Apply(b, 2, 1, 255);
    ZuSourcePixelOp<Op::Add>(ZuColor(0, 0, 0, 255)).Apply(b, 1, 0, ZuColor(5, 5, 5, 255));
    for (int i = 0; i < 6; ++i) {
        // On a bitmap 3 wide, (2, 1) is index 2 + 1 * 3 = 5 and (1, 0) is index 1. Add raises the
        // channels to 5 but leaves alpha at 0. The other four pixels must still be zero, which
        // shows that nothing beside the target was written.
        ZuColor want = i == 5 ? ZuColor(9, 8, 7, 255) : i == 1 ? ZuColor(5, 5, 5, 0) : ZuColor();
        EXPECT_TRUE(SameColor(b.Pixels()[i], want)) << i;
    }
}

// The checker alternates with x + y and mixes by the chosen colour's own alpha.
TEST(BlendModes, CheckerAlternatesByParity) {
    ZuBitmap b(2, 2);
    b.Fill(ZuColor(100, 100, 100, 7));
    // Cells with an even x + y take the first colour, odd ones the second. The last argument of
    // Apply has no effect on the mix: it is 0 here, and the opaque first colour still lands at
    // full weight.
    ZuCheckerPixelOp op(ZuColor(255, 255, 255, 255), ZuColor(0, 0, 0, 128));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) op.Apply(b, x, y, 0);
    EXPECT_TRUE(SameColor(b.PixelAt(0, 0), ZuColor(254, 254, 254, 7)));  // (255*255 + 100*0) >> 8
    EXPECT_TRUE(SameColor(b.PixelAt(1, 0), ZuColor(49, 49, 49, 7)));     // (100 * 127) >> 8
    EXPECT_TRUE(SameColor(b.PixelAt(1, 1), ZuColor(254, 254, 254, 7)));
}

// Every mode, solid and source, against the numpy model written from the rules: seeded pixel
// pairs at the coverages that matter, and full 256 x 256 sweeps of source against
// destination channels at the weights 0 and 255.
TEST(BlendModes, AgreeWithTheModelByteForByte) {
    std::vector<std::array<uint8_t, 9>> records;
    std::mt19937 rng(36);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int k : {0, 1, 127, 128, 254, 255})
        for (int i = 0; i < 4096; ++i) {
            // A record is 9 bytes: destination B, G, R, A, then source B, G, R, A, then the
            // coverage, which also serves as opacity.
            std::array<uint8_t, 9> r;
            for (int j = 0; j < 8; ++j) r[j] = static_cast<uint8_t>(byte(rng));
            if (i % 16 == 0) r[3] = 0; // transparent destinations for Overlay
            r[8] = static_cast<uint8_t>(k);
            records.push_back(r);
        }
    for (int w : {0, 255})
        for (int s = 0; s < 256; ++s)
            for (int d = 0; d < 256; ++d) {
                uint8_t S = static_cast<uint8_t>(s), D = static_cast<uint8_t>(d);
                // One pass over s and d covers all 65,536 pairs in each colour channel, as S
                // against D, 255 - S against D, and S ^ D against 255 - D. Source alpha is 255, so
                // the weight is w alone.
                records.push_back({D, D, uint8_t(255 - D), S, S, uint8_t(255 - S), uint8_t(S ^ D), 255,
                                   static_cast<uint8_t>(w)});
            }
    std::string input(records.size() * 9, '\0');
    std::memcpy(input.data(), records.data(), input.size());
    std::string model = ZuTest::RunCommand(std::string(ZU_PYTHON) + " '" ZU_SOURCE_DIR "/tests/graphics/model/blend_model.py'",
                                           input);
    // There are 6 * 4096 + 2 * 65,536 = 155,648 records, with 4 bytes for each of the 16 modes. A
    // failed or shortened model run has to stop here, since the loops below index into the output
    // without further checks.
    ASSERT_EQ(model.size(), records.size() * 4 * 16);

    const size_t n = records.size();
    for (int m = 0; m < 16; ++m) {
        int mismatches = 0;
        // Five mismatches end a mode, because one wrong rule could otherwise report many thousands
        // of records.
        for (size_t i = 0; i < n && mismatches < 5; ++i) {
            const auto& r = records[i];
            ZuColor d(r[0], r[1], r[2], r[3]), s(r[4], r[5], r[6], r[7]);
            // The model's output holds all records of the first mode, then all of the second, and
            // so on. Record 0 of the second mode therefore starts at byte 155,648 * 4 = 622,592.
            const auto* out = reinterpret_cast<const uint8_t*>(model.data()) + (m * n + i) * 4;
            ZuColor want(out[0], out[1], out[2], out[3]);
            ZuColor solid = d, source = d;
            AllModes()[m].solid(solid, s, r[8]);
            AllModes()[m].source(source, s, r[8]);
            if (!(solid == want) || !(source == want)) {
                ++mismatches;
                // SameColor is called again only for its text; the form that agrees with the model
                // contributes an empty message.
                ADD_FAILURE() << "mode " << m + 1 << " record " << i << ": solid " << SameColor(solid, want).message()
                              << "; source " << SameColor(source, want).message();
            }
        }
    }
}
