// Every blend mode's spans, fills, outlines and gradients against the numpy model written from
// the rules, byte for byte, on seeded random bitmaps with random clips and rectangles
// (reversed, off the clip, one pixel wide).
#include "graphics/draw/ZuDrawerToZuBitmap.h"
#include "graphics/images/ZuBitmap.h"

#include "ZuTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using Op = ZuColorOp;
constexpr int W = 64, H = 48;

// A case is both input and result. For kind 0, a and c are the span's ends and b its row; for kind
// 1, a is the column and b to c are the rows; the other kinds take (a, b) and (c, d) as corners.
// Only kind 4 draws with c2 and direction. pixels must hold w * h colours, row by row.
struct Case {
    int32_t kind, mode;
    ZuRect clip;
    int32_t a, b, c, d;
    ZuColor c1, c2;
    int32_t direction;
    std::vector<ZuColor> pixels;
    int32_t w = W, h = H;
};

using SpanFn = void (*)(ZuBitmap&, int32_t, int32_t, int32_t, ZuColor);
// The mode is a template argument, but a case carries it as a number, so the pack expansion
// instantiates both spans for modes 1 to 16 and the table is indexed by mode - 1. The lambdas
// capture nothing, which lets them convert to plain function pointers.
template <size_t... I>
std::array<std::pair<SpanFn, SpanFn>, 16> SpanTable(std::index_sequence<I...>) {
    return {std::pair<SpanFn, SpanFn>{
        [](ZuBitmap& bm, int32_t p, int32_t q, int32_t r, ZuColor k) { bm.RasterHLine<Op(I + 1)>(p, q, r, k); },
        [](ZuBitmap& bm, int32_t p, int32_t q, int32_t r, ZuColor k) { bm.RasterVLine<Op(I + 1)>(p, q, r, k); }}...};
}

// Replaces the case's pixels with the drawn bitmap, so the starting picture is gone afterwards.
// For kinds 0 and 1 the mode must lie in 1..16, since it indexes the table directly.
void Draw(Case& c) {
    ZuBitmap b(c.w, c.h);
    std::memcpy(b.Pixels(), c.pixels.data(), c.pixels.size() * 4);
    b.SetClipRect(c.clip);
    static const auto spans = SpanTable(std::make_index_sequence<16>());
    ZuDrawerToZuBitmap d(&b);
    Op op = static_cast<Op>(c.mode);
    switch (c.kind) {
    case 0: spans[c.mode - 1].first(b, c.a, c.b, c.c, c.c1); break;
    case 1: spans[c.mode - 1].second(b, c.a, c.b, c.c, c.c1); break;
    case 2: d.FillRectangle(c.a, c.b, c.c, c.d, c.c1, op); break;
    case 3: d.Rectangle(c.a, c.b, c.c, c.d, c.c1, op); break;
    default: d.FillRectangleGradient(c.a, c.b, c.c, c.d, c.c1, c.c2, c.direction, op); break;
    }
    std::memcpy(c.pixels.data(), b.Pixels(), c.pixels.size() * 4);
}

// Each case drawn by the rasters against the model's bitmap, byte for byte.
void ExpectModelAgrees(std::vector<Case>& cases) {
    std::string input;
    size_t bytes = 0;
    for (Case& c : cases) {
        // The model gets the clip as the bitmap reports it after SetClipRect, not as the case
        // asked for it, so both sides work from the same rectangle.
        ZuBitmap probe(c.w, c.h);
        probe.SetClipRect(c.clip);
        const ZuRect& k = probe.GetClipRect();
        int32_t header[16] = {c.kind, c.mode, k.x1, k.y1, k.x2, k.y2, c.a, c.b, c.c, c.d,
                              int32_t(c.c1.Value()), int32_t(c.c2.Value()), c.direction, c.w, c.h, 0};
        // A record is a 64-byte header of sixteen 32-bit numbers followed by the pixels: 64 +
        // 12288 bytes for a 64 x 48 case. The records are all packed before the first Draw
        // overwrites any pixels.
        input.append(reinterpret_cast<const char*>(header), sizeof header);
        input.append(reinterpret_cast<const char*>(c.pixels.data()), c.pixels.size() * 4);
        bytes += c.pixels.size() * 4;
    }
    std::string model = ZuTest::RunCommand(
        std::string(ZU_PYTHON) + " '" ZU_SOURCE_DIR "/tests/graphics/model/rect_model.py'", input);
    // The answer holds bitmaps only, in the order of the cases. A short answer stops the function
    // here, before the loop below would read past its end.
    ASSERT_EQ(model.size(), bytes);

    int failures = 0;
    size_t at = 0;
    for (size_t i = 0; i < cases.size() && failures < 10; ++i) {
        Case& c = cases[i];
        Draw(c);
        const auto* want = reinterpret_cast<const ZuColor*>(model.data() + at);
        // Moved on before the comparison, so that leaving the pixel loop early keeps the next case
        // aligned with its own bitmap.
        at += c.pixels.size() * 4;
        for (int p = 0; p < c.w * c.h; ++p)
            if (!(c.pixels[size_t(p)] == want[p])) {
                ADD_FAILURE() << "kind " << c.kind << " mode " << c.mode << " rect (" << c.a << ", " << c.b << ", "
                              << c.c << ", " << c.d << ") direction " << c.direction << ": pixel (" << p % c.w
                              << ", " << p / c.w << ") is " << std::hex << c.pixels[size_t(p)].Value() << ", model "
                              << want[p].Value();
                ++failures;
                break;
            }
    }
}

TEST(RectangleRasters, AgreeWithTheModelByteForByte) {
    std::mt19937 rng(37);
    auto in = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto randomColour = [&] {
        ZuColor c(uint8_t(in(0, 255)), uint8_t(in(0, 255)), uint8_t(in(0, 255)), uint8_t(in(0, 255)));
        // Half the colours get alpha 255, 0 or 254, which uniform bytes would each give only once
        // in 256.
        int pick = in(0, 5);
        if (pick == 0) c.A = 255;
        else if (pick == 1) c.A = 0;
        else if (pick == 2) c.A = 254;
        return c;
    };
    // An interval along an axis of n pixels: inside, reversed, one pixel, off the clip or huge.
    auto interval = [&](int n, int32_t& lo, int32_t& hi) {
        // For n = 64 both ends start out in -12..76. Case 1 ends at -1 or 0, just off or just
        // touching the first pixel; case 3 leaves the ends reversed unless they are equal.
        lo = in(-12, n + 12);
        hi = in(-12, n + 12);
        switch (in(0, 7)) {
        case 0: hi = lo; break;
        case 1: lo = -in(1, 30), hi = -in(0, 1); break;
        case 2: lo = -1000000, hi = 1000000; break;
        case 3: if (lo < hi) std::swap(lo, hi); break;
        default: if (lo > hi) std::swap(lo, hi); break;
        }
    };

    std::vector<Case> cases;
    for (int mode = 1; mode <= 16; ++mode)
        for (int kind = 0; kind < 5; ++kind)
            for (int i = 0; i < 20; ++i) {
                Case c;
                c.kind = kind;
                c.mode = mode;
                if (i % 4 == 0) {
                    c.clip = ZuRect(0, 0, W - 1, H - 1);
                } else {
                    // The far corner may fall up to two pixels before the near one, so empty clips
                    // can occur as well as clips hanging over the bitmap's edges.
                    int32_t x1 = in(-8, 40), y1 = in(-8, 30);
                    c.clip = ZuRect(x1, y1, in(x1 - 2, W + 8), in(y1 - 2, H + 8));
                }
                interval(W, c.a, c.c);
                interval(H, c.b, c.d);
                if (kind == 0) c.b = in(-2, H + 1); // the span's row
                // RasterVLine takes a column and two rows, so the row interval goes to b and c and
                // replaces the x end drawn above.
                if (kind == 1) {
                    c.a = in(-2, W + 1);
                    interval(H, c.b, c.c);
                }
                c.c1 = randomColour();
                c.c2 = randomColour();
                c.direction = std::array<int32_t, 4>{1, 2, 0, -3}[in(0, 3)];
                c.pixels.resize(W * H);
                for (ZuColor& p : c.pixels) p = randomColour();
                // i is 1, 6, 11 or 16 here: 1 and 11 get an opaque background, 6 and 16 a
                // transparent one.
                if (i % 5 == 1) // opaque and transparent backgrounds for the alpha-dependent modes
                    for (ZuColor& p : c.pixels) p.A = (i & 1) ? 255 : 0;
                cases.push_back(std::move(c));
            }

    ExpectModelAgrees(cases);
}

// Vertical Alphablend gradients one to three columns wide (an area fill's columns), short and
// taller than 255 rows, with the clip cutting their ends and sides.
TEST(RectangleRasters, NarrowVerticalGradientsAgreeWithTheModel) {
    std::mt19937 rng(11);
    auto in = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto colour = [&] { return ZuColor(uint8_t(in(0, 255)), uint8_t(in(0, 255)), uint8_t(in(0, 255)), uint8_t(in(0, 255))); };
    struct Shape {
        int32_t width, height, top, rows; // the bitmap, the gradient's first row and its extent
        ZuRect clip;
    };
    const Shape shapes[] = {
        {6, 8, 2, 1, ZuRect(0, 0, 5, 7)},        {6, 40, 0, 40, ZuRect(0, 0, 5, 39)},
        {6, 40, -20, 50, ZuRect(0, 5, 5, 30)},   {6, 300, 3, 290, ZuRect(0, 0, 5, 299)},
        {6, 640, -30, 700, ZuRect(1, 17, 4, 600)}, {6, 64, 10, 2, ZuRect(0, 0, 5, 63)},
    };
    std::vector<Case> cases;
    for (const Shape& s : shapes)
        for (int32_t wide = 1; wide <= 3; ++wide)
            for (int32_t colours = 0; colours < 3; ++colours) {
                Case c;
                c.kind = 4;
                c.mode = int32_t(Op::Alphablend);
                c.w = s.width, c.h = s.height;
                c.clip = s.clip;
                // The gradient covers columns 1 to wide of six, so a write past either side lands
                // on a column the model left alone.
                c.a = 1, c.c = wide;
                // Both ends are inclusive: top -20 with 50 rows runs from -20 to 29, and a clip
                // starting at row 5 enters it 25 rows down.
                c.b = s.top, c.d = s.top + s.rows - 1;
                c.c1 = colour();
                c.c2 = colour();
                if (colours == 1) c.c1.A = 255, c.c2.A = 0;
                if (colours == 2) c.c1.A = c.c2.A = 255;
                c.direction = 2;
                c.pixels.resize(size_t(s.width * s.height));
                for (ZuColor& p : c.pixels) p = colour();
                cases.push_back(std::move(c));
            }
    ExpectModelAgrees(cases);
}

} // namespace
