// Warm-cache text output per character against cairo's text drawing over the same face;
// the first-use cost (glyph rendering) is measured apart.
#include "graphics/draw/ZuDrawerToZuBitmap.h"
#include "graphics/fonts/ZuFont.h"
#include "graphics/images/ZuBitmap.h"

#include <benchmark/benchmark.h>
#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>

namespace {

// Times the same text at the same pixel sizes in three ways: the drawer with its glyphs already
// cached, the drawer with the cache emptied before each pass, and cairo with a face loaded through
// FreeType. Font loading, text building and string conversion stay outside the timed loops. Items
// are characters, so the rates of the label and the paragraph can be compared directly.
const char* const FontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::string Paragraph(size_t n) {
    const std::string words = "the quick brown fox jumps over the lazy dog while five boxing wizards jump quickly ";
    // Whole copies of the 83-character phrase are added until n is reached, then the surplus is
    // cut, possibly inside a word: n = 2000 takes 25 copies, 2075 characters, and drops 75.
    std::string s;
    while (s.size() < n) s += words;
    s.resize(n);
    return s;
}

// Both texts are plain ASCII, so size() in bytes is also the character count used for the items.
std::string Text(int64_t kind) { return kind == 0 ? std::string("Threshold") : Paragraph(2000); }

void ZuText(benchmark::State& state) {
    int size = static_cast<int>(state.range(0));
    std::string text = Text(state.range(1));
    ZuFont font;
    ZuFontDescriptor d;
    d.SetPath(FontPath);
    font.LoadFromFile(d);
    font.SetPixelSize(size, 0);
    ZuBitmap target(800, 2000);
    target.Fill(ZuColor(0, 0, 0, 255));
    ZuDrawerToZuBitmap drawer(&target);
    ZuString s = ZuString::FromUTF8(text.c_str());
    // This untimed call renders the glyphs into the font's cache, so the loop measures only warm
    // output.
    drawer.AlignedTextOut(&font, 0, 0, 799, 1999, s, 0, ZuColor(255, 255, 255, 255), ZuColorOp::Alphablend);
    for (auto _ : state) {
        drawer.AlignedTextOut(&font, 0, 0, 799, 1999, s, 0, ZuColor(255, 255, 255, 255), ZuColorOp::Alphablend);
        benchmark::DoNotOptimize(target.Pixels());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

void ZuTextCold(benchmark::State& state) {
    int size = static_cast<int>(state.range(0));
    std::string text = Text(state.range(1));
    ZuFont font;
    ZuFontDescriptor d;
    d.SetPath(FontPath);
    font.LoadFromFile(d);
    ZuBitmap target(800, 2000);
    ZuDrawerToZuBitmap drawer(&target);
    ZuString s = ZuString::FromUTF8(text.c_str());
    // The size change is timed along with the drawing, and it must stay inside the loop: without
    // it only the first pass would be cold.
    for (auto _ : state) {
        font.SetPixelSize(size, 0); // empties the glyph cache
        drawer.AlignedTextOut(&font, 0, 0, 799, 1999, s, 0, ZuColor(255, 255, 255, 255), ZuColorOp::Alphablend);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

// Cairo draws one line; the paragraph is split into lines of the same width by its own
// measuring, which is left out of the timing.
void CairoText(benchmark::State& state) {
    int size = static_cast<int>(state.range(0));
    std::string text = Text(state.range(1));
    FT_Library library;
    FT_Init_FreeType(&library);
    FT_Face face;
    FT_New_Face(library, FontPath, 0, &face);
    cairo_font_face_t* cf = cairo_ft_font_face_create_for_ft_face(face, FT_LOAD_FORCE_AUTOHINT);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 800, 2000);
    cairo_t* cr = cairo_create(surface);
    cairo_set_font_face(cr, cf);
    cairo_set_font_size(cr, size);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    std::string lines[64];
    int count = 0;
    for (size_t at = 0; at < text.size() && count < 64; ++count) {
        // A line starts with one character unmeasured, so the position advances and the loop ends
        // even if a single glyph were wider than 800. Each step measures one character more than
        // it has accepted and stops before the line would overflow, breaking at characters and not
        // at spaces.
        size_t len = 1;
        cairo_text_extents_t e;
        while (at + len < text.size()) {
            cairo_text_extents(cr, text.substr(at, len + 1).c_str(), &e);
            if (e.x_advance > 800) break;
            ++len;
        }
        lines[count] = text.substr(at, len);
        at += len;
    }
    auto draw = [&] {
        for (int i = 0; i < count; ++i) {
            // cairo places text by its baseline, so the first line sits one size down, at y = 12
            // for size 12; at 0 its letters would fall above the surface.
            cairo_move_to(cr, 0, size * (i + 1));
            cairo_show_text(cr, lines[i].c_str());
        }
        cairo_surface_flush(surface);
    };
    // Warms cairo's glyph cache before timing, as the first AlignedTextOut does in ZuText.
    draw();
    for (auto _ : state) draw();
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(text.size()));
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    // The cairo face wraps the FreeType face, so it is released first, then the face, then the
    // library.
    cairo_font_face_destroy(cf);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

} // namespace

// Arguments: pixel size, text (0 = a label, 1 = a 2,000-character paragraph).
BENCHMARK(ZuText)->ArgsProduct({{12, 24}, {0, 1}});
BENCHMARK(CairoText)->ArgsProduct({{12, 24}, {0, 1}});
BENCHMARK(ZuTextCold)->ArgsProduct({{12, 24}, {0, 1}});
