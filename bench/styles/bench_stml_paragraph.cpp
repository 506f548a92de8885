// A 2,000-character markup paragraph in DejaVu Sans 12, measured, laid out and painted at
// 400 px, against Pango doing the same for the same text, face, size and width.
#include "graphics/draw/ZuDrawerToZuBitmap.h"
#include "graphics/fonts/ZuFont.h"
#include "graphics/images/ZuBitmap.h"
#include "styles/stml/ZuSTML.h"
#include "styles/stml/ZuSTMLParagraph.h"

#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

#include <string>

namespace {

// This side opens the face by file path, while PangoParagraph asks for it by family name, so
// "DejaVu Sans" has to resolve to the same face there for the two times to be comparable.
const char* const FontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int32_t kWidth = 400;
constexpr int32_t kPixels = 12;

// Repeats the 83-character phrase until at least n characters are there, then cuts to exactly n.
// For n = 2000, 25 copies give 2075 characters and the cut leaves "the quic" at the end. The
// phrase is plain ASCII, so the cut cannot split a UTF-8 sequence.
std::string Paragraph(size_t n) {
    const std::string words = "the quick brown fox jumps over the lazy dog while five boxing wizards jump quickly ";
    std::string s;
    while (s.size() < n) s += words;
    s.resize(n);
    return s;
}

// A drawer answering the one font and black text.
class FontDrawer : public ZuDrawerToZuBitmap {
public:
    // The font pointer is kept without ownership, so the font must outlive the drawer.
    FontDrawer(ZuBitmap* target, ZuFont* font) : ZuDrawerToZuBitmap(target), font_(font) {}
    ZuFont* GetStdFont(int32_t) override { return font_; }
    ZuColor& GetStateColor(ZuColor& out, int32_t) override {
        out = ZuColor(0, 0, 0, 255);
        return out;
    }

private:
    ZuFont* font_;
};

void StmlParagraph(benchmark::State& state) {
    ZuFont font;
    ZuFontDescriptor d;
    d.SetPath(FontPath);
    font.LoadFromFile(d);
    font.SetPixelSize(kPixels, 0);
    ZuBitmap target(kWidth, 1200);
    target.Fill(ZuColor(255, 255, 255, 255));
    FontDrawer drawer(&target, &font);
    ZuSTML doc;
    auto* p = new ZuSTMLParagraph();
    p->flags = ZuSTMLParagraph::Justify;
    p->AddText(ZuString::FromUTF8(Paragraph(2000).c_str()), -1, -1, false);
    doc.AddChild(p);
    int32_t height = 0;
    for (auto _ : state) {
        // Measuring inside the loop makes the layout part of the timed work. The rectangle below
        // ends at width - 1 and height - 1 because its corners are inclusive.
        height = doc.GetHeightForWidth(drawer, kWidth, nullptr, -1);
        doc.PaintInRect(drawer, 0, 0, kWidth - 1, height - 1, false, -1, ZuColor(0, 0, 0, 255));
        benchmark::DoNotOptimize(target.PixelAt(10, 10));
    }
    state.counters["height"] = height;
}
BENCHMARK(StmlParagraph)->Unit(benchmark::kMicrosecond);

void PangoParagraph(benchmark::State& state) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, 1200);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* desc = pango_font_description_from_string("DejaVu Sans");
    // An absolute size is in device units, so 12 * PANGO_SCALE means 12 pixels; a size in points
    // would depend on the resolution.
    pango_font_description_set_absolute_size(desc, kPixels * PANGO_SCALE);
    pango_layout_set_font_description(layout, desc);
    pango_layout_set_width(layout, kWidth * PANGO_SCALE);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
    pango_layout_set_justify(layout, TRUE);
    const std::string text = Paragraph(2000);
    int w = 0, h = 0;
    for (auto _ : state) {
        // Setting the text again drops the layout Pango has cached, so each iteration pays for
        // line breaking and shaping as well as painting.
        pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
        pango_layout_get_pixel_size(layout, &w, &h);
        cairo_move_to(cr, 0, 0);
        pango_cairo_show_layout(cr, layout);
        // Cairo requires a flush before the surface's pixels are read directly.
        cairo_surface_flush(surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface)[0]);
    }
    state.counters["height"] = h;
    pango_font_description_free(desc);
    g_object_unref(layout);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}
BENCHMARK(PangoParagraph)->Unit(benchmark::kMicrosecond);

} // namespace
