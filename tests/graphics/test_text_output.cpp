/*
 * Draws text through AlignedTextOut and compares the bitmaps with FreeType's own rendering, with a
 * shadow computed from the unshadowed text, or with a second drawing that should match. For
 * FreeType, a Python script gets the font path, text, size and matrix on its command line and
 * returns one coverage byte per pixel, which is compared with the bitmap's alpha. The tests load a
 * face, set a pixel size and then draw. The last test also edits the glyphs held by the font, so
 * its steps depend on their order.
 */
#include "graphics/draw/ZuDrawerToZuBitmap.h"
#include "graphics/fonts/ZuFont.h"
#include "graphics/fonts/ZuTextLayout.h"
#include "graphics/images/ZuBitmap.h"

#include "tests/support/ZuTestSupport.h"
#include "ZuBitmapTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

namespace {

using ZuTest::Blank;
using ZuTest::SamePixels;

const std::string Dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string Liberation = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

void Load(ZuFont& font, const std::string& path) {
    ZuFontDescriptor d;
    d.SetPath(ZuString::FromUTF8(path.c_str()));
    font.LoadFromFile(d);
}

// Lays the alphas out row by row, one byte per pixel, as the script writes its output, so the two
// can be compared as strings.
std::string Alphas(const ZuBitmap& b) {
    std::string out;
    for (int32_t y = 0; y < b.GetHeight(); ++y)
        for (int32_t x = 0; x < b.GetWidth(); ++x) out += static_cast<char>(b.PixelAt(x, y).A);
    return out;
}

// The string drawn by FreeType through the Python binding: glyphs at FreeType's whole-pixel
// advances, each coverage byte written where it is not zero (the Copy mode's alpha).
const char* const Reference = R"PY(
import sys, freetype
path, text, size, xx, xy, w, h, x0, y0 = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5]), int(sys.argv[6]), int(sys.argv[7]), int(sys.argv[8]), int(sys.argv[9])
face = freetype.Face(path)
face.set_char_size(size * 64, 0, 0, 0)
face.set_transform(freetype.Matrix(xx, xy, 0, 0x10000), freetype.Vector(0, 0))
asc = face.size.ascender // 64
out = bytearray(w * h)
pen = x0
for ch in text:
    face.load_char(ch, freetype.FT_LOAD_RENDER | freetype.FT_LOAD_FORCE_AUTOHINT)
    g = face.glyph; b = g.bitmap
    for y in range(b.rows):
        for x in range(b.width):
            v = b.buffer[y * b.pitch + x]
            px, py = pen + g.bitmap_left + x, y0 + asc - g.bitmap_top + y
            if v and 0 <= px < w and 0 <= py < h:
                out[py * w + px] = v
    pen += int(g.advance.x / 64)
sys.stdout.buffer.write(bytes(out))
)PY";

} // namespace

TEST(TextOutput, GlyphCoverageMatchesFreeType) {
    ZuTest::TempDir dir;
    ZuTest::WriteFile(dir.Path("ref.py"), Reference);
    // The text is passed to the shell in single quotes, so it must not contain one.
    const std::string text = "Hgy, W!";
    struct Setup {
        const std::string* path;
        bool bold, italic;
    } setups[] = {{&Dejavu, false, false}, {&Liberation, false, false}, {&Dejavu, true, false}, {&Liberation, true, true}};
    const int32_t w = 200, h = 40, x0 = 3, y0 = 2;
    for (const Setup& s : setups) {
        ZuFont font;
        Load(font, *s.path);
        font.SynthesizeStyle(s.bold, s.italic);
        for (int size = 9; size <= 24; ++size) {
            font.SetPixelSize(size, 0);
            ZuBitmap b = Blank(w, h);
            ZuDrawerToZuBitmap drawer(&b);
            // With Copy and an opaque colour the alpha left in the bitmap is the glyph coverage
            // itself, which is what the script returns.
            drawer.AlignedTextOut(&font, x0, y0, w - 1, h - 1, ZuString::FromUTF8(text.c_str()), ZuTextLayout::SingleLine,
                                  ZuColor(10, 20, 30, 255), ZuColorOp::Copy);
            std::ostringstream cmd;
            // The matrix entries are 16.16 fixed point: 0x14000 widens bold glyphs by 1.25 and
            // 0x4000 slants italic ones by a quarter of their height. They have to agree with what
            // SynthesizeStyle applies.
            cmd << "/usr/bin/python3 " << dir.Path("ref.py") << ' ' << *s.path << " '" << text << "' " << size << ' '
                << (s.bold ? 0x14000 : 0x10000) << ' ' << (s.italic ? 0x4000 : 0) << ' ' << w << ' ' << h << ' ' << x0
                << ' ' << y0;
            // The message runs size and style flags together: size 24 in bold italic ends in 2411.
            EXPECT_TRUE(Alphas(b) == ZuTest::RunCommand(cmd.str())) << *s.path << ' ' << size << s.bold << s.italic;
            bool colour = true;
            // Partly covered pixels must carry the text colour unchanged too, as Copy puts the
            // coverage in the alpha alone.
            for (int32_t i = 0; i < w * h; ++i) {
                ZuColor p = b.Pixels()[i];
                if (p.A && (p.B != 10 || p.G != 20 || p.R != 30)) colour = false;
            }
            EXPECT_TRUE(colour);
        }
    }
}

TEST(TextOutput, ShadowOnlyForFontsTallerThanTen) {
    ZuFont font;
    Load(font, Dejavu);
    for (int32_t wanted : {10, 11}) {
        // Fractional ems reach every line height.
        for (double em = 4; em < 30; em += 0.125) {
            // Steps the em size until the line height is the wanted one; the assertion after the
            // loop catches a height that no size gave.
            font.SetPixelSize(em, 0);
            if (font.GetPixelHeight() == wanted) break;
        }
        ASSERT_EQ(font.GetPixelHeight(), wanted);
        ZuBitmap plain = Blank(60, 30), shaded = Blank(60, 30);
        ZuDrawerToZuBitmap a(&plain), b(&shaded);
        b.SetTextShadowAlpha(128);
        a.AlignedTextOut(&font, 2, 2, 59, 29, "Wx", 0, ZuColor(255, 255, 255, 255), ZuColorOp::Copy);
        b.AlignedTextOut(&font, 2, 2, 59, 29, "Wx", 0, ZuColor(255, 255, 255, 255), ZuColorOp::Copy);
        // At a height of 10 the shadow setting must change nothing.
        if (wanted == 10) {
            EXPECT_TRUE(SamePixels(plain, shaded));
            continue;
        }
        int32_t shadowPixels = 0;
        // Starts at 1 because each pixel is checked against its upper left neighbour: the shadow
        // lies one pixel right and one down.
        for (int32_t y = 1; y < 30; ++y)
            for (int32_t x = 1; x < 60; ++x) {
                if (plain.PixelAt(x, y).A) {
                    EXPECT_EQ(shaded.PixelAt(x, y), plain.PixelAt(x, y)); // the text covers its shadow
                    continue;
                }
                uint8_t cover = plain.PixelAt(x - 1, y - 1).A;
                // The factor is the shadow alpha plus one, so full coverage gives 255 * 129 >> 8 =
                // 128, the alpha that was set, and a coverage of 100 gives 50.
                ZuColor want = cover ? ZuColor(0, 0, 0, static_cast<uint8_t>((cover * 129) >> 8)) : ZuColor(0, 0, 0, 0);
                EXPECT_EQ(shaded.PixelAt(x, y), want) << x << ',' << y;
                shadowPixels += cover != 0;
            }
        // Without this the loop could pass with no shadow pixel to look at.
        EXPECT_GT(shadowPixels, 0);
    }
}

TEST(TextOutput, NothingToDraw) {
    ZuFont font;
    Load(font, Liberation);
    font.SetPixelSize(14, 0);
    ZuBitmap b = Blank(50, 20), empty = Blank(50, 20);
    ZuDrawerToZuBitmap drawer(&b);
    // The shadow is on, so fully transparent text must not leave its shadow behind either.
    drawer.SetTextShadowAlpha(255);
    // Four reasons to draw nothing, in turn: a transparent colour, an empty string, the None mode
    // and a null font. They share one bitmap, which must still equal the untouched one.
    drawer.AlignedTextOut(&font, 0, 0, 49, 19, "ab", 0, ZuColor(255, 255, 255, 0), ZuColorOp::Alphablend);
    drawer.AlignedTextOut(&font, 0, 0, 49, 19, "", 0, ZuColor(255, 255, 255, 255), ZuColorOp::Alphablend);
    drawer.AlignedTextOut(&font, 0, 0, 49, 19, "ab", 0, ZuColor(255, 255, 255, 255), ZuColorOp::None);
    drawer.AlignedTextOut(nullptr, 0, 0, 49, 19, "ab", 0, ZuColor(255, 255, 255, 255), ZuColorOp::Copy);
    EXPECT_TRUE(SamePixels(b, empty));

    // Single line: only the text before the line feed.
    ZuBitmap one = Blank(50, 40), two = Blank(50, 40);
    ZuDrawerToZuBitmap d1(&one), d2(&two);
    d1.AlignedTextOut(&font, 0, 0, 49, 39, "ab\ncd", ZuTextLayout::SingleLine, ZuColor(1, 2, 3, 255), ZuColorOp::Copy);
    d2.AlignedTextOut(&font, 0, 0, 49, 39, "ab", 0, ZuColor(1, 2, 3, 255), ZuColorOp::Copy);
    EXPECT_TRUE(SamePixels(one, two));
}

// The glyph rows of the text raster draw what the span fill of the glyph's mask draws, in every
// mode, with glyphs cut by the clip on each side and drawn over one another.
TEST(TextOutput, GlyphRowsDrawWhatTheMaskFillDraws) {
    ZuFont font;
    Load(font, Dejavu);
    font.SetPixelSize(19, 0);
    const ZuString text("Wavy gain @ -12.5 dB\nMMM www %%%");
    ZuBitmap start(150, 60);
    uint32_t seed = 5;
    // A linear congruential sequence that wraps at 32 bits fills the background, alpha included,
    // with the same values on each run; the first is 5 * 1664525 + 1013904223 = 1022226848.
    for (int32_t y = 0; y < 60; ++y)
        for (int32_t x = 0; x < 150; ++x) start.PixelAt(x, y) = ZuColor::FromValue(seed = seed * 1664525u + 1013904223u);
    // Odd modes: a clip inside the bitmap; even ones: the whole bitmap, so the glyphs run off
    // its right and bottom edges (where no run may grow past the last pixel).
    for (int32_t mode = 1; mode <= 16; ++mode) {
        SCOPED_TRACE(mode);
        ZuBitmap rows = start, masks = start;
        const ZuRect clip = mode % 2 ? ZuRect(13, 4, 131, 41) : ZuRect(0, 0, 149, 59);
        const ZuColor colour(200, 90, 30, 170);
        rows.SetClipRect(clip);
        masks.SetClipRect(clip);
        // Odd modes start left of and above the clip, so glyphs are cut at its near edges; even
        // modes start far enough in to run over the far ones.
        const int32_t x0 = mode % 2 ? -3 : 47, y0 = mode % 2 ? -2 : 38;
        // This drawing has to come first, while the glyphs still have their coverage.
        ZuDrawerToZuBitmap(&rows).AlignedTextOut(&font, x0, y0, 400, 200, text, 0, colour, static_cast<ZuColorOp>(mode));
        // Without their rows the glyphs take the mask fill.
        std::vector<std::vector<uint8_t>> kept;
        // GetGlyph hands out the font's own glyph, so clearing its coverage changes the next
        // drawing. A repeated character is saved again after being cleared: for MMM the first
        // entry holds the rows and the other two are empty.
        for (int32_t i = 0; i < text.Length(); ++i) {
            ZuGlyph* g = font.GetGlyph(static_cast<uint16_t>(text[i]));
            kept.push_back(g->coverage);
            g->coverage.clear();
        }
        ZuDrawerToZuBitmap(&masks).AlignedTextOut(&font, x0, y0, 400, 200, text, 0, colour, static_cast<ZuColorOp>(mode));
        for (int32_t i = 0; i < text.Length(); ++i) {
            ZuGlyph* g = font.GetGlyph(static_cast<uint16_t>(text[i]));
            // Skipping the empty entries keeps a repeated character from wiping the rows just
            // restored. The next mode needs them back, since the font is shared by all sixteen.
            if (!kept[static_cast<size_t>(i)].empty()) g->coverage = kept[static_cast<size_t>(i)];
        }
        EXPECT_TRUE(SamePixels(rows, masks));
        // Two drawings that both did nothing would be equal as well, so the text must also have
        // changed the background.
        EXPECT_FALSE(SamePixels(rows, start));
    }
}
