// Shapes whose walks reach far outside the clip: a walk cut to the clip gives the pixels
// the whole walk gives. Checked on moderate shapes against the same shape drawn whole on a
// bitmap that holds all of it, and on the far-off calls that once walked for seconds
// against the pixels the whole walk gave them.
#include "graphics/draw/ZuDrawerToZuBitmap.h"
#include "graphics/images/ZuBitmap.h"

#include "ZuBitmapTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using Op = ZuColorOp;

// A shape drawn at an offset (dx, dy).
using Shape = std::function<void(ZuDrawer& d, int32_t dx, int32_t dy)>;

// Draws all its random numbers now and returns a closure that holds them by value. The same shape
// can then be drawn twice, at two offsets, without touching the generator again. The lower bound
// of x2 and y2 is x1 and y1, so the corners are in order.
Shape RandomShape(std::mt19937& rng, int kind, ZuColor c1, ZuColor c2, Op op) {
    auto in = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const int32_t x1 = in(-250, 60), y1 = in(-250, 60), x2 = in(x1, 300), y2 = in(y1, 300);
    const int32_t cx = in(-150, 200), cy = in(-150, 200), r = in(0, 200);
    const int32_t radius = in(0, 160);
    switch (kind) {
    case 0:
    case 1: return [=](ZuDrawer& d, int32_t dx, int32_t dy) {
        d.FillRectangleGradient(x1 + dx, y1 + dy, x2 + dx, y2 + dy, c1, c2, kind == 0 ? 1 : 2, op);
    };
    case 2: {
        // Small coordinate ranges give many crossings of equal x on a row.
        const int spread = in(0, 1) ? 300 : 12;
        ZuPointList points;
        // Two to seven vertices around (24, 24), the middle of the 48 x 48 window. Two vertices
        // enclose no area, an edge case kept on purpose by the range.
        for (int i = in(2, 7); i > 0; --i) points.Append({in(-spread, spread) + 24, in(-spread, spread) + 24});
        return [=](ZuDrawer& d, int32_t dx, int32_t dy) {
            // Shifts a fresh list on every call; the captured one must stay as it is for the next
            // offset.
            ZuPointList moved;
            for (const auto& p : points) moved.Append({p.x + dx, p.y + dy});
            d.FillPolygon(&moved, c1, op);
        };
    }
    case 3: return [=](ZuDrawer& d, int32_t dx, int32_t dy) { d.Circle(cx + dx, cy + dy, r, c1, op); };
    case 4: return [=](ZuDrawer& d, int32_t dx, int32_t dy) { d.FillCircle(cx + dx, cy + dy, r, c1, op); };
    case 5: return [=](ZuDrawer& d, int32_t dx, int32_t dy) {
        d.RoundRectangle(x1 + dx, y1 + dy, x2 + dx, y2 + dy, radius, c1, op);
    };
    default: return [=](ZuDrawer& d, int32_t dx, int32_t dy) {
        d.FillRoundRectangle(x1 + dx, y1 + dy, x2 + dx, y2 + dy, radius, c1, op);
    };
    }
}

// Xors in and multiplies for each byte of the pixels, four to a pixel, so alpha and the order of
// the pixels count too. The expected hashes further down depend on both constants, on the byte
// order in memory and on Pattern.
uint64_t Fnv(const ZuBitmap& b) {
    uint64_t h = 1469598103934665603ull;
    const auto* p = reinterpret_cast<const uint8_t*>(b.Pixels());
    for (size_t i = 0; i < size_t(b.GetWidth()) * size_t(b.GetHeight()) * 4; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

// Every pixel a function of its place, alpha included.
ZuBitmap Pattern(int w, int h) {
    // The casts wrap the channels modulo 256. Alpha runs from 40 to 239, so the background is
    // neither fully clear nor opaque. No random source is involved, as the stored hashes need the
    // same picture on every run.
    ZuBitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.PixelAt(x, y) = ZuColor(uint8_t(x * 7 + y), uint8_t(y * 5 + 3), uint8_t(x ^ y), uint8_t(40 + (x + y) % 200));
    return b;
}

} // namespace

TEST(FarOffShapes, AWalkCutToTheClipGivesThePixelsOfTheWholeWalk) {
    // Shift must exceed the farthest reach to the left or top: a circle at -150 with radius 200
    // reaches -350, which lands at 50. To the right, 200 + 200 + 400 = 800 is still inside Big =
    // 848. Widening the ranges in RandomShape means enlarging Shift, or the reference would itself
    // be clipped.
    constexpr int W = 48, H = 48, Shift = 400, Big = W + 2 * Shift;
    std::mt19937 rng(4646);
    auto in = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    // The whole-walk reference: the shape moved onto a bitmap that holds all of it.
    ZuBitmap whole = ZuTest::RandomBitmap(Big, Big, rng, false);
    int failures = 0;
    for (int kind = 0; kind < 7; ++kind)
        for (Op op : {Op::Copy, Op::Alphablend, Op::AddAndOverflow, Op::Invert, Op::Difference})
            for (int i = 0; i < 12 && failures < 8; ++i) {
                const ZuColor c1(uint8_t(in(0, 255)), uint8_t(in(0, 255)), uint8_t(in(0, 255)), uint8_t(in(1, 255)));
                const ZuColor c2(uint8_t(in(0, 255)), uint8_t(in(0, 255)), uint8_t(in(0, 255)), uint8_t(in(0, 255)));
                const Shape shape = RandomShape(rng, kind, c1, c2, op);
                ZuBitmap window = ZuTest::RandomBitmap(W, H, rng, false);
                const ZuBitmap before = window;
                const int32_t kx = in(0, W - 1), ky = in(0, H - 1);
                // The far corner is drawn from the near one upwards, so the clip holds at least
                // one pixel.
                const ZuRect clip(kx, ky, in(kx, W - 1), in(ky, H - 1));
                window.SetClipRect(clip);
                // Puts the window's own pixels under the shifted shape, since the result depends
                // on what lies beneath. The rest of the large bitmap keeps the traces of earlier
                // cases, which does no harm because the comparison reads this square alone.
                for (int y = 0; y < H; ++y)
                    for (int x = 0; x < W; ++x) whole.PixelAt(x + Shift, y + Shift) = before.PixelAt(x, y);
                ZuDrawerToZuBitmap small(&window), large(&whole);
                shape(small, 0, 0);
                shape(large, Shift, Shift);
                for (int y = 0; y < H; ++y)
                    for (int x = 0; x < W; ++x) {
                        const bool inside = x >= clip.x1 && x <= clip.x2 && y >= clip.y1 && y <= clip.y2;
                        // Outside the clip the window must still hold its old pixels, whatever the
                        // shape covers there.
                        const ZuColor want = inside ? whole.PixelAt(x + Shift, y + Shift) : before.PixelAt(x, y);
                        if (!(window.PixelAt(x, y) == want)) {
                            ADD_FAILURE() << "kind " << kind << " mode " << int(op) << " case " << i << ": pixel (" << x
                                          << ", " << y << ") is " << std::hex << window.PixelAt(x, y).Value()
                                          << ", whole walk " << want.Value();
                            ++failures;
                            // Ends both loops together with the break, so a case reports its first
                            // wrong pixel and no more. After eight failures no further cases are
                            // drawn.
                            y = H;
                            break;
                        }
                    }
            }
}

// Each of these walked millions of rows, columns or octant steps outside a 100 x 100 bitmap
// (up to half a minute); the pixels are those the whole walk gave.
TEST(FarOffShapes, FarOffCallsOnASmallBitmap) {
    // The colours are part of the expected hashes, as is every coordinate below.
    const ZuColor c1(200, 30, 90, 170), c2(10, 220, 40, 60);
    struct Case {
        const char* what;
        std::function<void(ZuDrawer&, Op)> draw;
        uint64_t alphablend, addAndOverflow;
    };
    // Puts a circle's centre 1e8 below its top edge, so that a nearly flat arc crosses the bitmap
    // at y = 50. In the rounded rectangles the corner centres fall at x = 50 and x = 60: the
    // straight top edge is that short, and arcs make up the rest. The largest coordinate, 60 + 2 *
    // far = 200,000,060, fits int32_t; the gradients' span of 4e9 does not, so code measuring it
    // needs a wider type.
    const int32_t far = 100'000'000;
    const Case cases[] = {
        {"gradient along x over 4e9 columns",
         [&](ZuDrawer& d, Op op) { d.FillRectangleGradient(-2'000'000'000, 0, 2'000'000'000, 99, c1, c2, 1, op); }, 0x9f81b4d175ac8046ull, 0x640e6eb4cd7701a3ull},
        {"gradient along y over 4e9 rows",
         [&](ZuDrawer& d, Op op) { d.FillRectangleGradient(10, -2'000'000'000, 80, 2'000'000'000, c1, c2, 2, op); }, 0x98ae3d0a7d918a1full, 0xf85d9c441a60c0c3ull},
        {"polygon with a vertex at y = -1e9",
         [&](ZuDrawer& d, Op op) {
             ZuPointList points;
             points.Append({50, -1'000'000'000});
             points.Append({99, 99});
             points.Append({40, 70});
             points.Append({0, 99});
             d.FillPolygon(&points, c1, op);
         }, 0xcdc38b55b7d642c7ull, 0x3b00f9a83dac55f7ull},
        {"circle of radius 1e8", [&](ZuDrawer& d, Op op) { d.Circle(50, far + 50, far, c1, op); }, 0x58a5f98af280b3a7ull, 0x7aceb36700a9db13ull},
        {"rounded rectangle of radius 1e8",
         [&](ZuDrawer& d, Op op) { d.RoundRectangle(50 - far, 50, 60 + far, 60 + 2 * far, far, c1, op); }, 0xa9c309f1c342ff77ull, 0xc92ead8eaf86486bull},
        {"filled rounded rectangle of radius 1e8",
         [&](ZuDrawer& d, Op op) { d.FillRoundRectangle(50 - far, 50, 60 + far, 60 + 2 * far, far, c1, op); }, 0x13642b2c2bc0dac2ull, 0x0cd6dbd6996b564bull},
    };
    for (const Case& c : cases) {
        uint64_t got[2];
        int k = 0;
        // The order fills got[0] and got[1] as the two checks below read them. Every drawing
        // starts from a new pattern, or the second hash would include the first shape.
        for (Op op : {Op::Alphablend, Op::AddAndOverflow}) {
            ZuBitmap b = Pattern(100, 100);
            ZuDrawerToZuBitmap d(&b);
            c.draw(d, op);
            got[k++] = Fnv(b);
        }
        EXPECT_EQ(got[0], c.alphablend) << c.what << std::hex << " 0x" << got[0];
        EXPECT_EQ(got[1], c.addAndOverflow) << c.what << std::hex << " 0x" << got[1];
    }
}
