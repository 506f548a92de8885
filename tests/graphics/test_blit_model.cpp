// Every blend mode's block transfers, pattern fills, mask fills and stretched transfers against
// the numpy model written from the rules, byte for byte, on seeded random bitmaps, clips and
// source rectangles (reversed, outside the source, fractional, one pixel wide).
#include "graphics/draw/ZuDrawerToZuBitmap.h"
#include "graphics/images/ZuAlphaMask.h"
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
constexpr int W = 40, H = 30;

// One transfer with its bitmaps. Kind selects the call and the source numbers it reads: 0 block
// transfer a, b; 1 pattern a to d; 2 mask a, b; 3 stretch fa to fd; 4 fa, b, fc, d; 5 a, fb, c,
// fd. Pixels holds the target before the transfer and, once Draw has run, the result.
struct Case {
    int32_t kind, mode;
    ZuRect clip;
    int32_t x1, y1, x2, y2;
    int32_t a, b, c, d;
    float fa, fb, fc, fd;
    ZuColor colour;
    int32_t sw, sh, spans;
    std::vector<ZuColor> pixels;
    std::vector<ZuColor> source;
    std::vector<uint8_t> mask;
};

using StretchFn = void (*)(ZuBitmap&, const Case&, const ZuBitmap&);
template <size_t... I>
std::array<std::array<StretchFn, 3>, 16> StretchTable(std::index_sequence<I...>) {
    return {std::array<StretchFn, 3>{
        [](ZuBitmap& t, const Case& c, const ZuBitmap& s) {
            t.RasterStretchBlt<Op(I + 1)>(c.x1, c.y1, c.x2, c.y2, s, c.fa, c.fb, c.fc, c.fd, c.colour);
        },
        [](ZuBitmap& t, const Case& c, const ZuBitmap& s) {
            t.RasterStretchBltH<Op(I + 1)>(c.x1, c.y1, c.x2, c.y2, s, c.fa, c.b, c.fc, c.d, c.colour);
        },
        [](ZuBitmap& t, const Case& c, const ZuBitmap& s) {
            t.RasterStretchBltV<Op(I + 1)>(c.x1, c.y1, c.x2, c.y2, s, c.a, c.fb, c.c, c.fd, c.colour);
        }}...};
}

// Replaces c.pixels with what the bitmap code draws, so the input must have been copied out for
// the model first. Kinds 0 to 2 go through the drawer; kinds 3 to 5 call the raster methods on the
// bitmap directly.
void Draw(Case& c) {
    ZuBitmap t(W, H);
    std::memcpy(t.Pixels(), c.pixels.data(), c.pixels.size() * 4);
    t.SetClipRect(c.clip);
    ZuDrawerToZuBitmap d(&t);
    Op op = static_cast<Op>(c.mode);
    if (c.kind == 2) {
        ZuAlphaMask m;
        m.SetSize(c.sw, c.sh);
        for (int y = 0; y < c.sh; ++y)
            for (int x = 0; x < c.sw; ++x) m.SetValue(x, y, c.mask[y * c.sw + x]);
        if (c.spans) m.BuildSpans();
        d.DrawAlphaMask(c.x1, c.y1, c.x2, c.y2, m, c.a, c.b, c.colour, op);
    } else {
        ZuBitmap s(c.sw, c.sh);
        std::memcpy(s.Pixels(), c.source.data(), c.source.size() * 4);
        static const auto stretch = StretchTable(std::make_index_sequence<16>());
        switch (c.kind) {
        case 0: d.BitBlt(c.x1, c.y1, c.x2, c.y2, s, c.a, c.b, c.colour, op); break;
        case 1: d.PatBlt(c.x1, c.y1, c.x2, c.y2, s, c.a, c.b, c.c, c.d, c.colour, op); break;
        default: stretch[c.mode - 1][c.kind - 3](t, c, s); break;
        }
    }
    std::memcpy(c.pixels.data(), t.Pixels(), c.pixels.size() * 4);
}

TEST(BlitRasters, AgreeWithTheModelByteForByte) {
    // The generators below share this one seeded sequence, so adding, removing or reordering a
    // draw changes the cases that come after it.
    std::mt19937 rng(38);
    auto in = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto randomColour = [&] {
        ZuColor c(uint8_t(in(0, 255)), uint8_t(in(0, 255)), uint8_t(in(0, 255)), uint8_t(in(0, 255)));
        int pick = in(0, 5);
        if (pick == 0) c.A = 255;
        else if (pick == 1) c.A = 0;
        return c;
    };
    // A position on an axis of n: integer, fractional, negative or past the end.
    auto position = [&](int n) {
        float v = static_cast<float>(in(-6, n + 6));
        if (in(0, 2) == 0) v += static_cast<float>(in(0, 999)) / 1000.0f;
        return v;
    };
    // One interval in ten is a single point and one in ten is turned so that p >= q; the other
    // eight run forward.
    auto interval = [&](int lo, int hi, int32_t& p, int32_t& q) {
        p = in(lo, hi);
        q = in(lo, hi);
        switch (in(0, 9)) {
        case 0: q = p; break;
        case 1: if (p < q) std::swap(p, q); break;
        default: if (p > q) std::swap(p, q); break;
        }
    };

    std::vector<Case> cases;
    for (int mode = 1; mode <= 16; ++mode)
        for (int kind = 0; kind < 6; ++kind)
            for (int i = 0; i < 30; ++i) {
                Case c{};
                c.kind = kind;
                c.mode = mode;
                if (i % 2 == 0) c.clip = ZuRect(0, 0, W - 1, H - 1);
                else {
                    int32_t x1 = in(-4, 30), y1 = in(-4, 20);
                    // Corners are inclusive, so x2 = x1 - 1 is already empty; with x1 = -4 the
                    // draw may give -6. The clip may also reach past the target.
                    c.clip = ZuRect(x1, y1, in(x1 - 2, W + 4), in(y1 - 2, H + 4));
                }
                interval(-15, W + 15, c.x1, c.x2);
                interval(-15, H + 15, c.y1, c.y2);
                c.sw = in(1, 24);
                c.sh = in(1, 18);
                if (i == 5) c.sw = 1;
                interval(-4, c.sw + 4, c.a, c.c);
                interval(-4, c.sh + 4, c.b, c.d);
                if (kind == 0) c.a = in(-6, c.sw + 2), c.b = in(-6, c.sh + 2);
                c.fa = position(c.sw);
                c.fc = position(c.sw);
                c.fb = position(c.sh);
                c.fd = position(c.sh);
                if (in(0, 3) != 0) { // mostly forward ranges
                    if (c.fa > c.fc) std::swap(c.fa, c.fc);
                    if (c.fb > c.fd) std::swap(c.fb, c.fd);
                }
                c.colour = randomColour();
                // Odd cases have both the random clip and the spans, so the span path is compared
                // under clipping and the plain path with the whole target open.
                c.spans = i & 1;
                c.pixels.resize(W * H);
                for (ZuColor& p : c.pixels) p = randomColour();
                if (i % 6 == 2)
                    for (ZuColor& p : c.pixels) p.A = (i & 1) ? 255 : 0;
                if (kind == 2) {
                    c.mask.resize(c.sw * c.sh);
                    for (uint8_t& m : c.mask) m = in(0, 2) == 0 ? 0 : uint8_t(in(0, 255));
                } else {
                    c.source.resize(c.sw * c.sh);
                    for (ZuColor& p : c.source) p = randomColour();
                }
                cases.push_back(std::move(c));
            }

    std::string input;
    for (Case& c : cases) {
        ZuBitmap probe(W, H);
        probe.SetClipRect(c.clip);
        // The model gets the clip as the bitmap reports it after SetClipRect, not the rectangle
        // that was asked for.
        const ZuRect& k = probe.GetClipRect();
        // Words 14 to 17 start as zero and then take the raw bits of the four floats, so the model
        // gets the exact values with no rounding through text. The order of the 24 words is shared
        // with the script and must change on both sides together.
        int32_t header[24] = {c.kind, c.mode, k.x1, k.y1, k.x2, k.y2, c.x1, c.y1, c.x2, c.y2, c.a, c.b,
                              c.c, c.d, 0, 0, 0, 0, int32_t(c.colour.Value()), W, H, c.sw, c.sh, c.spans};
        std::memcpy(&header[14], &c.fa, 4);
        std::memcpy(&header[15], &c.fb, 4);
        std::memcpy(&header[16], &c.fc, 4);
        std::memcpy(&header[17], &c.fd, 4);
        input.append(reinterpret_cast<const char*>(header), sizeof header);
        input.append(reinterpret_cast<const char*>(c.pixels.data()), c.pixels.size() * 4);
        // Records follow each other without separators: 96 header bytes, 4800 of target, then sw x
        // sh mask bytes or four times as many source bytes. A reader finds the next record from
        // kind, sw and sh.
        if (c.kind == 2) input.append(reinterpret_cast<const char*>(c.mask.data()), c.mask.size());
        else input.append(reinterpret_cast<const char*>(c.source.data()), c.source.size() * 4);
    }
    std::string model = ZuTest::RunCommand(
        std::string(ZU_PYTHON) + " '" ZU_SOURCE_DIR "/tests/graphics/model/blit_model.py'", input);
    // An assertion, as the loops below index the output by case: 16 x 6 x 30 = 2880 cases of 4800
    // bytes.
    ASSERT_EQ(model.size(), cases.size() * W * H * 4);
    // The model must draw in some of the cases of every kind, or agreeing proves nothing.
    int drawn[6] = {};
    // This compares against the untouched input, so it has to come before Draw overwrites pixels.
    for (size_t i = 0; i < cases.size(); ++i)
        drawn[cases[i].kind] += std::memcmp(model.data() + i * W * H * 4, cases[i].pixels.data(), W * H * 4) != 0;
    for (int k = 0; k < 6; ++k) EXPECT_GT(drawn[k], 0) << "no case of kind " << k << " draws anything";

    int failures = 0;
    for (size_t i = 0; i < cases.size() && failures < 10; ++i) {
        Case& c = cases[i];
        Draw(c);
        const auto* want = reinterpret_cast<const ZuColor*>(model.data() + i * W * H * 4);
        for (int p = 0; p < W * H; ++p)
            if (!(c.pixels[p] == want[p])) {
                ADD_FAILURE() << "case " << i << " kind " << c.kind << " mode " << c.mode << " target (" << c.x1
                              << ", " << c.y1 << ", " << c.x2 << ", " << c.y2 << ") ints (" << c.a << ", " << c.b
                              << ", " << c.c << ", " << c.d << ") floats (" << c.fa << ", " << c.fb << ", " << c.fc
                              << ", " << c.fd << ") source " << c.sw << "x" << c.sh << ": pixel (" << p % W << ", "
                              << p / W << ") is " << std::hex << c.pixels[p].Value() << ", model "
                              << want[p].Value();
                ++failures;
                // One report per case, for its first differing pixel; ten failing cases end the
                // outer loop.
                break;
            }
    }
}

} // namespace
