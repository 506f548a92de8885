/*
 * Converts colours to and from HSV and hex text and compares the results with fixed cases, with
 * Python's colorsys and with their own round trip; a last test checks how two rectangles
 * intersect. ToHsv and FromHsv wrap the library's byte-sized, out-parameter calls, so that the
 * tests can work with plain values. Expected colours are compared through Value(), alpha included.
 * The constructor takes blue, green, red, alpha, while the hex text runs red, green, blue, alpha,
 * so literals and strings here read in opposite orders.
 */
#include "graphics/ZuColor.h"
#include "graphics/ZuRect.h"

#include "core/ZuString.h"
#include "ZuTestSupport.h"
#include "ZuStringTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

namespace {

struct Hsv {
    int h, s, v;
};

// Takes r, g, b but hands them over as b, g, r, the constructor's order. The int members of the
// result print as numbers, where uint8_t would stream as characters.
Hsv ToHsv(int r, int g, int b) {
    uint8_t h, s, v;
    ZuColor::ToHSV(ZuColor(uint8_t(b), uint8_t(g), uint8_t(r), 0), h, s, v);
    return {h, s, v};
}

// Starts from 9, 9, 9 so that a channel left unwritten shows up, and from alpha 77, which must
// survive.
ZuColor FromHsv(int h, int s, int v, uint8_t alpha = 77) {
    ZuColor c(9, 9, 9, alpha);
    c.FromHSV(h, s, v);
    return c;
}

using ZuTest::Utf8;

} // namespace

TEST(Color, HsvConversionCases) {
    Hsv magenta = ToHsv(255, 0, 255); // the hue -42 wraps to 214
    EXPECT_EQ(magenta.h, 214);
    EXPECT_EQ(magenta.s, 255);
    EXPECT_EQ(magenta.v, 255);
    Hsv grey = ToHsv(128, 128, 128);
    EXPECT_EQ(grey.h, 0);
    EXPECT_EQ(grey.s, 0);
    EXPECT_EQ(grey.v, 128);

    struct Case {
        int h, s, v;
        ZuColor want; // alpha untouched
    };
    // With saturation 0 the hue has no say (0 and 123 give the same grey), and value 0 is black
    // whatever the rest.
    const Case cases[] = {
        {85, 255, 255, {0, 255, 1, 77}},   // pure green comes back as (R 1, G 255, B 0)
        {170, 255, 255, {255, 3, 0, 77}},  // pure blue as (0, 3, 255)
        {0, 0, 200, {200, 200, 200, 77}},  {123, 0, 200, {200, 200, 200, 77}},
        {40, 200, 0, {0, 0, 0, 77}},       {255, 255, 0, {0, 0, 0, 77}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.h);
        EXPECT_EQ(FromHsv(c.h, c.s, c.v).Value(), c.want.Value());
    }
}

// Against Python's colorsys on a 52^3 grid: ToHSV's value exactly, saturation within 1 and
// hue within 2 (on the circle); FromHSV's channels within 2.
TEST(Color, HsvConversionAgreesWithColorsys) {
    std::ostringstream grid;
    for (int a = 0; a < 256; a += 5)
        for (int b = 0; b < 256; b += 5)
            for (int c = 0; c < 256; c += 5) grid << a << ' ' << b << ' ' << c << '\n';
    // Every triple serves twice, as r, g, b and as h, s, v. Dividing the hue by 256 keeps 255 just
    // short of a full turn.
    const char* program = R"(
import colorsys, sys
for line in sys.stdin:
    a, b, c = map(int, line.split())
    h, s, v = colorsys.rgb_to_hsv(a / 255, b / 255, c / 255)
    r, g, bl = colorsys.hsv_to_rgb(a / 256, b / 255, c / 255)
    print('%.6f %.6f %.6f %.6f %.6f %.6f' % (h * 255, s * 255, v * 255, r * 255, g * 255, bl * 255))
)";
    std::istringstream ref(ZuTest::RunPython(program, grid.str()));
    int bad = 0;
    // Must nest as the loops that wrote the grid do, since the answers are read back by position
    // alone.
    for (int a = 0; a < 256; a += 5)
        for (int b = 0; b < 256; b += 5)
            for (int c = 0; c < 256; c += 5) {
                double h, s, v, r, g, bl;
                ASSERT_TRUE(ref >> h >> s >> v >> r >> g >> bl);
                Hsv ours = ToHsv(a, b, c);
                double dh = std::abs(ours.h - h);
                // Goes the short way round: hues 254 and 1 differ by 253, so by 2.
                if (dh > 127.5) dh = 255 - dh;
                bool hsvOk = ours.v == int(v + 0.5) && std::abs(ours.s - s) <= 1.0 && (ours.s == 0 || dh <= 2.0);
                ZuColor back = FromHsv(a, b, c);
                bool rgbOk = std::abs(back.R - r) <= 2.0 && std::abs(back.G - g) <= 2.0 && std::abs(back.B - bl) <= 2.0;
                if ((!hsvOk || !rgbOk) && ++bad <= 5)
                    ADD_FAILURE() << "(" << a << ", " << b << ", " << c << "): ToHSV " << ours.h << "/" << ours.s << "/"
                                  << ours.v << " vs " << h << "/" << s << "/" << v << "; FromHSV " << int(back.R)
                                  << "/" << int(back.G) << "/" << int(back.B) << " vs " << r << "/" << g << "/" << bl;
            }
}

TEST(Color, TextForms) {
    struct Case {
        const char* text;
        ZuColor want;
    };
    const Case cases[] = {
        {"56341278", {0x12, 0x34, 0x56, 0x78}}, // RRGGBBAA
        {"563412", {0x12, 0x34, 0x56, 0xFF}},   // RRGGBB, opaque
        {"ff00aa", {0xAA, 0x00, 0xFF, 0xFF}},   // either case of digits
        {"1", {0x01, 0x00, 0x00, 0xFF}},        // any other length reads as RRGGBB
        {"", {0, 0, 0, 0xFF}},
    };
    for (const Case& c : cases) EXPECT_EQ(ZuColor::FromText(ZuString(c.text)).Value(), c.want.Value()) << c.text;

    EXPECT_EQ(Utf8(ZuColor::ToHexText(ZuColor(0x12, 0x34, 0x56, 0x78))), "56341278");
    EXPECT_EQ(Utf8(ZuColor::ToHexText(ZuColor(0xCD, 0xAB, 0x00, 0x0A))), "00ABCD0A");
    ZuColor round(0x01, 0xFE, 0x80, 0x7F);
    EXPECT_EQ(ZuColor::FromText(ZuColor::ToHexText(round)).Value(), round.Value());
}

TEST(Rect, IntersectionIsNotNormalised) {
    ZuRect r;
    // Larger of the near edges, smaller of the far ones: max(0, 5), max(0, -3), min(10, 20),
    // min(10, 4).
    EXPECT_EQ(r.Intersection(ZuRect(0, 0, 10, 10), ZuRect(5, -3, 20, 4)), ZuRect(5, 0, 10, 4));
    EXPECT_FALSE(r.IsEmpty());
    // Disjoint rectangles leave x1 = 10 beyond x2 = 3; IsEmpty relies on that inverted order being
    // kept.
    EXPECT_EQ(r.Intersection(ZuRect(0, 0, 3, 3), ZuRect(10, 10, 20, 20)), ZuRect(10, 10, 3, 3));
    EXPECT_TRUE(r.IsEmpty());
    EXPECT_TRUE(ZuRect().IsEmpty());
}
