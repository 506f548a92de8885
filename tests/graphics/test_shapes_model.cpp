// Every mode's circles, discs and rounded rectangles against the numpy model written from the
// rules, byte for byte, on seeded random bitmaps with random clips, centres and radii.
#include "graphics/draw/ZuDrawerToZuBitmap.h"
#include "graphics/images/ZuBitmap.h"

#include "ZuTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using Op = ZuColorOp;
// Bitmap size shared by the cases, the model's header and the indexing of its reply.
constexpr int W = 72, H = 56;

// One drawing job. For kinds 0 and 1 the point a, b is the centre, and c, d go to the model but
// not to the drawer; for kinds 2 and 3 the four values are the rectangle's coordinates. The pixels
// hold the background at first and the drawn result after Draw.
struct Case {
    int32_t kind, mode;
    ZuRect clip;
    int32_t a, b, c, d, radius;
    ZuColor colour;
    std::vector<ZuColor> pixels;
};

// Replaces the case's background with the drawn result, so the model's input has to be gathered
// before this runs. The pixel vector must hold W * H colours, row by row.
void Draw(Case& c) {
    ZuBitmap b(W, H);
    std::memcpy(b.Pixels(), c.pixels.data(), c.pixels.size() * 4);
    b.SetClipRect(c.clip);
    ZuDrawerToZuBitmap d(&b);
    const Op op = static_cast<Op>(c.mode);
    switch (c.kind) {
    case 0: d.Circle(c.a, c.b, c.radius, c.colour, op); break;
    case 1: d.FillCircle(c.a, c.b, c.radius, c.colour, op); break;
    case 2: d.RoundRectangle(c.a, c.b, c.c, c.d, c.radius, c.colour, op); break;
    default: d.FillRoundRectangle(c.a, c.b, c.c, c.d, c.radius, c.colour, op); break;
    }
    std::memcpy(c.pixels.data(), b.Pixels(), c.pixels.size() * 4);
}

TEST(ShapeRasters, AgreeWithTheModelByteForByte) {
    std::mt19937 rng(41);
    auto in = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto randomColour = [&] {
        ZuColor c(uint8_t(in(0, 255)), uint8_t(in(0, 255)), uint8_t(in(0, 255)), uint8_t(in(0, 255)));
        if (in(0, 2) == 0) c.A = 255;
        return c;
    };
    std::vector<Case> cases;
    for (int mode = 1; mode <= 16; ++mode)
        for (int kind = 0; kind < 4; ++kind)
            for (int i = 0; i < 8; ++i) {
                Case c;
                c.kind = kind;
                c.mode = mode;
                // Cases 0, 3 and 6 of each group clip to the whole bitmap, with inclusive edges.
                // The others may reach past the bitmap or be inverted, as x2 can be up to 2 less
                // than x1.
                if (i % 3 == 0) {
                    c.clip = ZuRect(0, 0, W - 1, H - 1);
                } else {
                    const int32_t x1 = in(-8, 50), y1 = in(-8, 40);
                    c.clip = ZuRect(x1, y1, in(x1 - 2, W + 8), in(y1 - 2, H + 8));
                }
                // The last case of each group takes a zero or negative radius.
                c.radius = i == 7 ? in(-3, 0) : in(1, kind < 2 ? 60 : 20);
                c.a = in(-20, W + 20);
                c.b = in(-20, H + 20);
                // The second corner can lie up to 3 before the first, which covers inverted
                // rectangles.
                c.c = c.a + in(-3, 60);
                c.d = c.b + in(-3, 45);
                c.colour = randomColour();
                c.pixels.resize(W * H);
                for (ZuColor& p : c.pixels) p = randomColour();
                cases.push_back(std::move(c));
            }

    std::string input;
    for (Case& c : cases) {
        // The model gets the clip as the bitmap reports it after SetClipRect, not the raw random
        // rectangle.
        ZuBitmap probe(W, H);
        probe.SetClipRect(c.clip);
        const ZuRect& k = probe.GetClipRect();
        const int32_t header[14] = {c.kind, c.mode, k.x1, k.y1, k.x2, k.y2, c.a, c.b, c.c, c.d,
                                    c.radius, int32_t(c.colour.Value()), W, H};
        // Each record is 14 * 4 = 56 header bytes and 72 * 56 * 4 = 16128 pixel bytes.
        input.append(reinterpret_cast<const char*>(header), sizeof header);
        input.append(reinterpret_cast<const char*>(c.pixels.data()), c.pixels.size() * 4);
    }
    // One run of the model answers all 16 * 4 * 8 = 512 cases.
    const std::string model = ZuTest::RunCommand(
        std::string(ZU_PYTHON) + " '" ZU_SOURCE_DIR "/tests/graphics/model/shape_model.py'", input);
    // A short reply must stop the test here, because the loop below indexes the reply by case.
    ASSERT_EQ(model.size(), cases.size() * W * H * 4);

    int failures = 0;
    for (size_t i = 0; i < cases.size() && failures < 10; ++i) {
        Case& c = cases[i];
        Draw(c);
        const auto* want = reinterpret_cast<const ZuColor*>(model.data() + i * W * H * 4);
        for (int p = 0; p < W * H; ++p)
            if (!(c.pixels[p] == want[p])) {
                ADD_FAILURE() << "kind " << c.kind << " mode " << c.mode << " at (" << c.a << ", " << c.b << ", "
                              << c.c << ", " << c.d << ") radius " << c.radius << ": pixel (" << p % W << ", "
                              << p / W << ") is " << std::hex << c.pixels[p].Value() << ", model " << want[p].Value();
                ++failures;
                // One differing pixel is reported per case, and the loop ends after ten failing
                // cases.
                break;
            }
    }
}

} // namespace
