// Every mode's anti-aliased line walk against the numpy model written from the rules, byte
// for byte, on seeded random bitmaps, clips and end points; the model cuts the ends to the
// clip itself, so the clipper is checked too.
#include "graphics/draw/ZuDrawerToZuBitmap.h"
#include "graphics/images/ZuBitmap.h"

#include "ZuTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// Sixteen modes get ten random lines each, and the whole batch goes to the Python model in a
// single process as packed binary records. The model answers with the finished bitmaps in the same
// order, so the result of case i is found by its offset alone. The same start pixels, clip and end
// points are then drawn through MoveToF and LineToF, and the first differing pixel of a case is
// reported.
constexpr int W = 64, H = 48;

TEST(LineFRasters, AgreeWithTheModelByteForByte) {
    std::mt19937 rng(40);
    auto in = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto real = [&rng](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    auto randomColour = [&] {
        // The order in which these four arguments are evaluated is left to the compiler, so one
        // seed can give other colours elsewhere. That does no harm, because the model is sent the
        // drawn values and not the seed.
        ZuColor c(uint8_t(in(0, 255)), uint8_t(in(0, 255)), uint8_t(in(0, 255)), uint8_t(in(0, 255)));
        if (in(0, 2) == 0) c.A = 255;
        return c;
    };
    struct Case {
        int32_t mode;
        ZuRect clip;
        ZuVector2DT<double> p, q;
        ZuColor colour;
        std::vector<ZuColor> pixels;
    };
    std::vector<Case> cases;
    for (int mode = 1; mode <= 16; ++mode)
        for (int i = 0; i < 10; ++i) {
            Case c;
            c.mode = mode;
            if (i % 3 == 0) {
                c.clip = ZuRect(0, 0, W - 1, H - 1);
            } else {
                const int32_t x1 = in(-8, 40), y1 = in(-8, 30);
                // The right edge starts at x1 - 1, so a clip can be empty, and it can hang over
                // any side of the bitmap.
                c.clip = ZuRect(x1, y1, in(x1 - 1, W + 8), in(y1 - 1, H + 8));
            }
            c.p = {real(-20, W + 20), real(-20, H + 20)};
            c.q = {real(-20, W + 20), real(-20, H + 20)};
            // With the ends 50 rows apart, x differs by at most 0.045 of a pixel.
            if (i == 4) c.q.x = c.p.x + real(-0.0009, 0.0009) * std::abs(c.q.y - c.p.y); // near vertical
            if (i == 5) c.q.y = c.p.y;                                                 // horizontal
            if (i == 6) c.q = {std::floor(c.p.x) + 7, std::floor(c.p.y) + 3}, c.p = {std::floor(c.p.x), std::floor(c.p.y)};
            if (i == 7) c.p = {real(-1e7, 1e7), real(-1e7, 1e7)}; // far off: cut on both axes
            if (i == 8) {
                // A non-finite end draws nothing.
                const double odd[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                                      -std::numeric_limits<double>::infinity()};
                (in(0, 1) ? c.p.x : c.q.y) = odd[in(0, 2)];
            }
            c.colour = randomColour();
            c.pixels.resize(W * H);
            for (ZuColor& px : c.pixels) px = randomColour();
            cases.push_back(std::move(c));
        }

    std::string input;
    for (Case& c : cases) {
        ZuBitmap probe(W, H);
        probe.SetClipRect(c.clip);
        // The model gets the rectangle the bitmap holds after SetClipRect, not the one asked for,
        // so both sides cut to the same limits.
        const ZuRect& k = probe.GetClipRect();
        const int32_t header[8] = {c.mode, k.x1, k.y1, k.x2, k.y2, int32_t(c.colour.Value()), W, H};
        const double ends[4] = {c.p.x, c.p.y, c.q.x, c.q.y};
        // One record is 32 bytes of header, 32 bytes of end points and 64 x 48 x 4 = 12288 bytes
        // of pixels, in the machine's own byte order.
        input.append(reinterpret_cast<const char*>(header), sizeof header);
        input.append(reinterpret_cast<const char*>(ends), sizeof ends);
        input.append(reinterpret_cast<const char*>(c.pixels.data()), c.pixels.size() * 4);
    }
    const std::string model = ZuTest::RunCommand(
        std::string(ZU_PYTHON) + " '" ZU_SOURCE_DIR "/tests/graphics/model/line_f_model.py'", input);
    // The comparison below indexes straight into the answer, so a short one has to stop the test
    // here.
    ASSERT_EQ(model.size(), cases.size() * W * H * 4);

    int failures = 0;
    for (size_t i = 0; i < cases.size() && failures < 10; ++i) {
        Case& c = cases[i];
        ZuBitmap b(W, H);
        std::memcpy(b.Pixels(), c.pixels.data(), c.pixels.size() * 4);
        b.SetClipRect(c.clip);
        ZuDrawerToZuBitmap d(&b);
        d.MoveToF(&c.p);
        d.LineToF(&c.q, c.colour, static_cast<ZuColorOp>(c.mode));
        // The pen has to arrive at the end point even when the line was not drawn. NaN never
        // equals itself, hence the guard.
        if (!std::isnan(c.q.x)) {
            EXPECT_EQ(b.GetPen().fx, c.q.x);
        }
        const auto* want = reinterpret_cast<const ZuColor*>(model.data() + i * W * H * 4);
        for (int p = 0; p < W * H; ++p)
            if (!(b.Pixels()[p] == want[p])) {
                ADD_FAILURE() << "mode " << c.mode << " (" << c.p.x << ", " << c.p.y << ")-(" << c.q.x << ", " << c.q.y
                              << "): pixel (" << p % W << ", " << p / W << ") is " << std::hex << b.Pixels()[p].Value()
                              << ", model " << want[p].Value();
                ++failures;
                break;
            }
    }
}

} // namespace
