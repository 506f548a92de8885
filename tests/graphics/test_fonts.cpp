/*
 * Loads real DejaVu and Liberation fonts and checks naming, lookup, sizing, measuring and
 * rendering, mostly against fontconfig and FreeType run as separate programs. The fixture copies
 * the fonts into a folder of its own and makes that folder the font root, which lookups by name
 * then search. A font is loaded first and sized after that; glyphs and widths follow from both.
 * Fonts opened from one file share a FreeType face, so the closing test interleaves them and runs
 * them in threads to show that size and style stay with each font.
 */
#include "graphics/fonts/ZuFont.h"

#include "core/ZuException.h"
#include "tests/support/ZuStringTestSupport.h"
#include "tests/support/ZuTestSupport.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <functional>
#include <sstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using ZuTest::FromUtf8;

// The tests need both font packages installed at these places; SetUp copies from here and leaves
// the originals alone.
const char* const Dejavu = "/usr/share/fonts/truetype/dejavu/";
const char* const Liberation = "/usr/share/fonts/truetype/liberation2/";

// Runs f and turns a ZuException into its message and code, so both can be compared as values.
// Without an exception the code is -1, which none of the checks expects. Exceptions of other types
// pass through and fail the test.
std::pair<std::string, int32_t> Raised(const std::function<void()>& f) {
    try {
        f();
    } catch (const ZuException& e) {
        return {ZuTest::Utf8(e.Message()), e.Code()};
    }
    return {"(nothing raised)", -1};
}


// A font folder of its own: DejaVu at the top, Liberation in a subfolder, and a file that
// is no font.
class FontFolder : public ::testing::Test {
protected:
    // SetFontRoots is a static call whose effect outlasts the test, so every test sets it again to
    // its own folder. The files are copied before that. The subfolder shows that lookups descend,
    // and the text file that they get past something that is no font.
    void SetUp() override {
        ZuTest::RunCommand("mkdir -p " + dir_.Path("sub") + " && cp " + Dejavu + "DejaVuSans.ttf " + Dejavu +
                           "DejaVuSans-Bold.ttf " + Dejavu + "DejaVuSans-Oblique.ttf " + Dejavu +
                           "DejaVuSerif.ttf " + dir_.Path("") + " && cp " + Liberation + "LiberationSans-*.ttf " +
                           dir_.Path("sub"));
        ZuTest::WriteFile(dir_.Path("notes.txt"), "not a font");
        ZuStringList roots;
        roots.Append(FromUtf8(dir_.Path("")));
        ZuFont::SetFontRoots(roots);
    }
    std::string Font(const std::string& name) const { return dir_.Path(name); }
    ZuTest::TempDir dir_;
};

} // namespace

TEST_F(FontFolder, FaceNamesAndStylesMatchFontconfig) {
    for (const char* file : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf", "DejaVuSerif.ttf",
                             "sub/LiberationSans-Regular.ttf", "sub/LiberationSans-BoldItalic.ttf",
                             "sub/LiberationSans-Italic.ttf"}) {
        // Asks for the first family and style name along with slant and weight, split by a bar
        // because the names contain spaces.
        std::istringstream scan(ZuTest::RunCommand("fc-scan --format '%{family[0]}|%{style[0]}|%{slant}|%{weight}' " +
                                                   Font(file)));
        std::string family, style, slant, weight;
        std::getline(scan, family, '|');
        std::getline(scan, style, '|');
        std::getline(scan, slant, '|');
        std::getline(scan, weight);
        std::string lower;
        for (char c : style) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::string expected = family;
        // Regular, italic and bold are left off the face name, and other styles are added in full:
        // "DejaVu Sans" with style "Book" becomes "DejaVu Sans Book", while LiberationSans-Italic
        // stays "Liberation Sans". Lookups by name depend on this rule.
        if (lower != "regular" && lower != "italic" && lower != "bold") expected += " " + style;

        ZuFontDescriptor d;
        d.SetPath(FromUtf8(Font(file)));
        ZuFont font;
        font.LoadFromFile(d);
        EXPECT_EQ(ZuTest::Utf8(font.GetFaceName()), expected) << file;
        // Fontconfig gives 0 for roman, 100 for italic and 110 for oblique, so an oblique face
        // counts as italic. Its weight for bold is 200.
        EXPECT_EQ(font.IsItalic(), std::stoi(slant) > 0) << file;
        EXPECT_EQ(font.IsBold(), std::stoi(weight) >= 200) << file;
        EXPECT_EQ(ZuTest::Utf8(font.GetPath()), Font(file));
    }
    EXPECT_EQ(ZuFontDescriptor().GetFaceName().Length(), 0);
}

// The regular, bold and italic Liberation files share one face name, so there the style flags pick
// the file; the bold italic one has a name of its own. That is why "Liberation Sans" asked for as
// bold and italic, with accept set, gives the regular file. Accept loosens the styles but not the
// name: "Nope" fails even with it.
TEST_F(FontFolder, LookupByNameAndStyle) {
    struct Case {
        const char* name;
        bool bold, italic, accept;
        const char* file; // null: the error below
        const char* message;
    } cases[] = {
        {"liberation sans", false, false, false, "sub/LiberationSans-Regular.ttf", nullptr},
        {"Liberation Sans", true, true, true, "sub/LiberationSans-Regular.ttf", nullptr},
        {"Liberation Sans Bold Italic", true, true, false, "sub/LiberationSans-BoldItalic.ttf", nullptr},
        {"Liberation Sans", true, false, false, "sub/LiberationSans-Bold.ttf", nullptr},
        {"Liberation Sans", false, true, false, "sub/LiberationSans-Italic.ttf", nullptr},
        {"DejaVu Sans Book", false, false, false, "DejaVuSans.ttf", nullptr},
        {"DejaVu Sans Book", true, true, true, "DejaVuSans.ttf", nullptr},
        {"DejaVu Sans Book", true, false, false, nullptr, "Font DejaVu Sans Book was not found in the system with correct styles."},
        {"Nope", false, false, true, nullptr, "Font Nope was not found in the system."},
    };
    for (const Case& c : cases) {
        // A null file marks a row that must raise, and its message tells an unknown name from a
        // known one in the wrong style.
        if (c.file) {
            EXPECT_EQ(ZuTest::Utf8(ZuFont::FindFontFile(c.name, c.bold, c.italic, c.accept).GetPath()), Font(c.file))
                << c.name << c.bold << c.italic;
        } else {
            auto [message, code] = Raised([&] { ZuFont::FindFontFile(c.name, c.bold, c.italic, c.accept); });
            EXPECT_EQ(message, c.message);
            EXPECT_EQ(code, 0);
        }
    }

    // Bold italic asked of a regular face: shear and widening; of an italic face: widening.
    FT_Matrix m;
    // The matrix is in 16.16 fixed point: 0x10000 is 1.0, so xx = 0x14000 widens by a quarter and
    // xy = 0x4000 slants by a quarter of the height.
    ZuFont font;
    font.LoadByName("DejaVu Sans Book", true, true, true);
    EXPECT_EQ(font.GetStyle(), ZuFontDescriptor::Italic | ZuFontDescriptor::Bold);
    FT_Get_Transform(font.GetFace(), &m, nullptr);
    EXPECT_EQ(m.xx, 0x14000);
    EXPECT_EQ(m.xy, 0x4000);
    font.LoadByName("Liberation Sans", false, true, false);
    // Both styles are asked for, but the loaded face is italic already: xy stays 0, or it would be
    // slanted twice.
    font.SetSyntheticStyle(true, true);
    FT_Get_Transform(font.GetFace(), &m, nullptr);
    EXPECT_EQ(m.xx, 0x14000);
    EXPECT_EQ(m.xy, 0);
    font.LoadByName("Liberation Sans Bold Italic", true, true, false);
    FT_Get_Transform(font.GetFace(), &m, nullptr);
    EXPECT_EQ(m.xx, 0x10000); // reloading resets the transform; the face has both styles
}

TEST_F(FontFolder, SizesAndBadFiles) {
    ZuFont font;
    // No face is loaded yet, so there is nothing to size and the call must raise.
    EXPECT_EQ(Raised([&] { font.SetPixelSize(12, 0); }).first, "Unable to accept required font size.");
    font.LoadByName("Liberation Sans", false, false, false);
    font.SetPixelSize(12, 0);
    // A copy of the metrics, not a reference: the next SetPixelSize may overwrite the ones in the
    // face.
    FT_Size_Metrics a = font.GetFace()->size->metrics;
    int32_t height = font.GetPixelHeight(), ascender = font.GetAscender();
    // A negative height gives the same metrics as its positive counterpart; the sign survives in
    // GetRequestedHeight alone.
    font.SetPixelSize(-12, 0);
    EXPECT_EQ(font.GetFace()->size->metrics.x_ppem, 12);
    EXPECT_EQ(font.GetFace()->size->metrics.y_ppem, a.y_ppem);
    EXPECT_EQ(font.GetPixelHeight(), height);
    EXPECT_EQ(font.GetAscender(), ascender);
    EXPECT_GE(font.GetPixelHeight(), font.GetAscender() + font.GetDescender());
    EXPECT_EQ(font.GetRequestedHeight(), -12);

    ZuFontDescriptor notAFont;
    notAFont.SetPath(FromUtf8(Font("notes.txt")));
    auto [message, code] = Raised([&] { font.LoadFromFile(notAFont); });
    EXPECT_EQ(message, "Invalid file contents. Unknown font file format.");
    EXPECT_EQ(code, 0x100);
    // The font was open before this, so a failed load also gives up the face it held.
    EXPECT_FALSE(font.IsOpen());

    std::string bytes = ZuTest::ReadFile(Font("DejaVuSerif.ttf"));
    font.LoadFromMemory(bytes.data(), static_cast<int32_t>(bytes.size()));
    EXPECT_EQ(ZuTest::Utf8(font.GetFaceName()), "DejaVu Serif Book");
    // Loading does not carry over the earlier size: the height is 0 until SetPixelSize is called
    // again.
    EXPECT_EQ(font.GetPixelHeight(), 0);
}

TEST_F(FontFolder, GlyphCacheAndMeasuring) {
    ZuFont font;
    font.LoadByName("DejaVu Sans Book", false, false, false);
    font.SetPixelSize(10, 0);
    ZuGlyph* a = font.GetGlyph(65);
    // 65 and 129 are 64 apart and fall into the same bucket, number 1. The second insertion must
    // not move or replace the first glyph, as the repeated lookups show by comparing addresses.
    ZuGlyph* b = font.GetGlyph(129);
    EXPECT_EQ(font.GetGlyph(65), a);
    EXPECT_EQ(font.GetGlyph(129), b);
    EXPECT_EQ(font.Bucket(1).size(), 2u);
    EXPECT_EQ(font.GetCachedGlyphCount(), 2);
    EXPECT_TRUE(a->valid && a->mask);

    // A hand-made bucket in ascending order of code. The glyph pointers may be null because the
    // search looks at codes alone. It answers with an index, or with -1 when the code is absent or
    // the range is empty, as 0 to -1 is.
    std::vector<ZuFont::Entry> bucket;
    for (uint16_t c : {10, 20, 30, 40}) bucket.push_back({c, nullptr});
    EXPECT_EQ(ZuFont::FindInBucket(0, 3, bucket, 30), 2);
    EXPECT_EQ(ZuFont::FindInBucket(0, 3, bucket, 25), -1);
    EXPECT_EQ(ZuFont::FindInBucket(0, -1, bucket, 10), -1);

    font.SetCharacterSpacing(1);
    // The spacing of 1 is added after every character, the last included.
    auto adv = [&](char16_t c) { return font.GetGlyph(c)->advanceX + 1; };
    EXPECT_EQ(font.GetTextWidth(""), 0);
    // A line feed is measured like any other character here, unlike in the counting calls below.
    EXPECT_EQ(font.GetTextWidth("a\nb"), adv('a') + adv('\n') + adv('b'));
    const ZuString text = "hello world";
    int32_t eight = 0, hello = 0;
    for (int32_t i = 0; i < 8; ++i) eight += adv(text[i]);
    for (int32_t i = 0; i < 5; ++i) hello += adv(text[i]);
    int32_t used = -1;
    // The limit is exactly the width of "hello wo". The word "world" does not fit, so the count
    // falls back to 6, past the space, while the reported width is that of "hello" without it.
    // Counting characters takes all 8.
    EXPECT_EQ(font.CountFittingWords(text, eight, &used), 6);
    EXPECT_EQ(used, hello);
    EXPECT_EQ(font.CountFittingChars(text, eight, &used), 8);
    EXPECT_EQ(used, eight);
    // Counting characters stops in front of the line feed and gives 2. Counting words includes it,
    // so that the next line can start at index 3, but leaves it out of the width.
    EXPECT_EQ(font.CountFittingChars("ab\ncd", 1000, &used), 2);
    EXPECT_EQ(font.CountFittingWords("ab\ncd", 1000, &used), 3); // through the line feed
    EXPECT_EQ(used, adv('a') + adv('b'));
    // The end of the text closes the last word, so no space is needed after it.
    EXPECT_EQ(font.CountFittingWords("hello", 1000, &used), 5);
    EXPECT_EQ(font.CountFittingChars("\x01x", 1000, &used), 2); // control codes skipped, no width
    EXPECT_EQ(used, adv('x'));

    font.SetPixelSize(11, 0);
    // A new size empties the cache, as the masks belong to the old one. The pointers a and b are
    // not used past this point.
    EXPECT_EQ(font.GetCachedGlyphCount(), 0);
}

// Every glyph's mask, advance and place equal what FreeType renders for the same face, size
// and transform through a binding nobody here wrote.
TEST_F(FontFolder, GlyphsMatchFreeTypeRenderedElsewhere) {
    const std::string chars = "Ag@y,W";
    struct Setup {
        const char* name;
        const char* file;
        bool bold, italic;
    } setups[] = {
        {"DejaVu Sans Book", "DejaVuSans.ttf", false, false},
        {"DejaVu Sans Book", "DejaVuSans.ttf", true, true},
        {"DejaVu Serif Book", "DejaVuSerif.ttf", true, false},
        {"Liberation Sans", "sub/LiberationSans-Regular.ttf", false, false},
        {"Liberation Sans Bold Italic", "sub/LiberationSans-BoldItalic.ttf", true, true},
        {"DejaVu Sans Oblique", "DejaVuSans-Oblique.ttf", true, true},
    };
    for (const Setup& s : setups) {
        // Prints one line per size and character: advance, left, top, width, rows, then the
        // coverage in hex. Rows are cut from pitch to width, so padding bytes stay out. Top is
        // counted down from the ascender, not up from the baseline, and the advance is truncated
        // to whole pixels. The range of 9 to 24 and the order of the fields must match the loop
        // below, because the two texts are compared as a whole.
        ZuTest::WriteFile(dir_.Path("render.py"), R"PY(
import sys, freetype
path, chars, xx, xy = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
face = freetype.Face(path)
out = []
for size in range(9, 25):
    face.set_char_size(size * 64, 0, 0, 0)
    face.set_transform(freetype.Matrix(xx, xy, 0, 0x10000), freetype.Vector(0, 0))
    asc = face.size.ascender // 64 if face.size.ascender >= 0 else -((-face.size.ascender) // 64)
    for ch in chars:
        face.load_char(ch, freetype.FT_LOAD_RENDER | freetype.FT_LOAD_FORCE_AUTOHINT)
        g = face.glyph; b = g.bitmap
        rows = [bytes(b.buffer[y * b.pitch:y * b.pitch + b.width]).hex() for y in range(b.rows)]
        out.append(f'{size} {ord(ch)} {int(g.advance.x / 64)} {g.bitmap_left} {asc - g.bitmap_top} {b.width} {b.rows} {"".join(rows) or "-"}')
print('\n'.join(out))
)PY");
        ZuFont font;
        font.LoadByName(s.name, s.bold, s.italic, true);
        // The transform the face's own styles leave to be made up.
        int xx = s.bold && !(font.GetFace()->style_flags & FT_STYLE_FLAG_BOLD) ? 0x14000 : 0x10000;
        int xy = s.italic && !(font.GetFace()->style_flags & FT_STYLE_FLAG_ITALIC) ? 0x4000 : 0;
        std::string script = dir_.Path("render.py");
        // The characters go through the shell in single quotes, so chars must not contain one.
        std::string ref = ZuTest::RunCommand("/usr/bin/python3 " + script + " " + Font(s.file) + " '" + chars + "' " +
                                             std::to_string(xx) + " " + std::to_string(xy));
        std::ostringstream ours;
        for (int size = 9; size <= 24; ++size) {
            font.SetPixelSize(size, 0);
            for (char ch : chars) {
                ZuGlyph* g = font.GetGlyph(static_cast<uint8_t>(ch));
                ours << size << ' ' << int(ch) << ' ' << g->advanceX << ' ' << g->left << ' ' << g->top << ' ';
                // A glyph without a mask prints as 0 0 -, the same as an empty bitmap in the
                // script.
                int32_t w = g->mask ? g->mask->GetWidth() : 0, h = g->mask ? g->mask->GetHeight() : 0;
                ours << w << ' ' << h << ' ';
                if (!g->mask) ours << '-';
                for (int32_t y = 0; y < h; ++y)
                    for (int32_t x = 0; x < w; ++x) {
                        // Two digits and the closing zero.
                        char hex[3];
                        std::snprintf(hex, sizeof hex, "%02x", g->mask->GetValue(x, y));
                        ours << hex;
                    }
                ours << '\n';
            }
        }
        EXPECT_TRUE(ours.str() == ref) << s.name << ' ' << s.bold << s.italic;
    }
}

namespace {
// A copy of what was rendered, coverage included. It stays usable when the font clears its cache,
// which the thread test below does while comparing.
struct GlyphPrint {
    int32_t advance, left, top;
    std::vector<uint8_t> coverage;
    bool operator==(const GlyphPrint&) const = default;
};
GlyphPrint Print(ZuFont& font, uint16_t code) {
    ZuGlyph* g = font.GetGlyph(code);
    return {g->advanceX, g->left, g->top, g->coverage};
}
} // namespace

// Fonts of one file share a face; each keeps its own size and made-up style, also while
// other threads render from the same face. The references read a copy in memory, a face
// of their own.
TEST_F(FontFolder, FontsOfOneFileShareAFaceYetKeepSizesAndStyles) {
    // Declared before the fonts, so the buffer outlives those loaded from it.
    const std::string bytes = ZuTest::ReadFile(Font("DejaVuSans.ttf"));
    ZuFontDescriptor file;
    file.SetPath(FromUtf8(Font("DejaVuSans.ttf")));
    struct Setting {
        int size;
        bool bold, italic;
    };
    const Setting settings[] = {{12, false, false}, {24, true, false}, {17, false, true}};
    std::vector<std::unique_ptr<ZuFont>> shared, alone;
    for (const Setting& s : settings) {
        shared.push_back(std::make_unique<ZuFont>());
        shared.back()->LoadFromFile(file);
        shared.back()->SynthesizeStyle(s.bold, s.italic);
        shared.back()->SetPixelSize(s.size, 0);
        alone.push_back(std::make_unique<ZuFont>());
        alone.back()->LoadFromMemory(bytes.data(), static_cast<int32_t>(bytes.size()));
        alone.back()->SynthesizeStyle(s.bold, s.italic);
        alone.back()->SetPixelSize(s.size, 0);
    }
    // The addresses prove the setup: one face for the fonts read from the file, another for the
    // copy in memory. Without this the comparisons could pass with no sharing at all.
    EXPECT_EQ(shared[0]->GetFace(), shared[2]->GetFace());
    EXPECT_NE(shared[0]->GetFace(), alone[0]->GetFace());
    for (size_t i = 0; i < shared.size(); ++i) {
        EXPECT_EQ(shared[i]->GetAscender(), alone[i]->GetAscender());
        EXPECT_EQ(shared[i]->GetPixelHeight(), alone[i]->GetPixelHeight());
    }
    // Goes through the fonts for one character before taking the next, so size and style on the
    // shared face have to change from glyph to glyph. Whatever the previous font left behind would
    // show at once.
    for (uint16_t code : {u'A', u'g', u'W', u'%'})
        for (size_t i = 0; i < shared.size(); ++i) EXPECT_EQ(Print(*shared[i], code), Print(*alone[i], code)) << i;

    // Threads, each with its font on the shared face, render and forget their glyphs.
    std::vector<std::thread> threads;
    // One counter per thread, with the vector at its full length from the start, so threads write
    // to separate elements and need no lock.
    std::vector<int> mismatches(shared.size(), 0);
    for (size_t i = 0; i < shared.size(); ++i) {
        std::vector<GlyphPrint> expected;
        // Rendered on the main thread before this font's thread starts; the reference fonts are
        // never touched by the threads. Codes 33 to 126 land at index code - 33.
        for (uint16_t code = 33; code < 127; ++code) expected.push_back(Print(*alone[i], code));
        // The index and the expected glyphs are captured by value, since both are gone or changed
        // once the loop moves on. The rest is captured by reference and lives until the joins
        // below.
        threads.emplace_back([&, i, expected] {
            for (int round = 0; round < 3; ++round) {
                // Without this the second and third rounds would be answered from the cache and
                // would not reach the shared face.
                shared[i]->ClearGlyphCache();
                for (uint16_t code = 33; code < 127; ++code)
                    if (!(Print(*shared[i], code) == expected[code - 33])) ++mismatches[i];
            }
        });
    }
    // The counters may be read, and a font released, only after the joins.
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(mismatches, std::vector<int>(shared.size(), 0));

    // Closing one leaves the others drawing; a file rewritten in place is a new face.
    shared[0]->Release();
    EXPECT_EQ(Print(*shared[1], u'A'), Print(*alone[1], u'A'));
    // Overwrites the file under the same path while shared[1] still holds the old face. The path
    // alone therefore cannot decide which face is reused: the new font must read the new contents.
    ZuTest::RunCommand("cp " + Font("DejaVuSerif.ttf") + " " + Font("DejaVuSans.ttf"));
    ZuFont rewritten;
    rewritten.LoadFromFile(file);
    EXPECT_EQ(ZuTest::Utf8(rewritten.GetFaceName()), "DejaVu Serif Book");
    EXPECT_NE(rewritten.GetFace(), shared[1]->GetFace());
}
