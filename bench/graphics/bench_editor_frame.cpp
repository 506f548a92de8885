// One editor-like 800 x 600 frame, drawn by the bitmap drawer and by cairo from the same scene:
// a vertical gradient, 12 translucent rounded panels, 300 rectangles (150 filled, 150
// outlined), 300 grid lines, 20 meter curves of 100 anti-aliased segments, 8 knobs (disc,
// ring, pointer), 40 blended 24 x 24 icons, 4 stretched 64 x 64 images, 8 bar meters, 2
// translucent overlays and 200 labels of 11-13 px, 50 of them with a shadow. range(0): 0 the
// whole frame, 1 ... 10 the gradient and one part alone (panels, rectangles, grid, curves,
// knobs, icons, stretches, bars, overlays, labels). Cairo strokes each grid line (pixel-aligned,
// which its rectilinear stroker turns into boxes) and each curve as one path.
#include "graphics/draw/ZuDrawerToZuBitmap.h"
#include "graphics/fonts/ZuFont.h"
#include "graphics/images/ZuBitmap.h"

#include "bench/graphics/BenchCairo.h"

#include <benchmark/benchmark.h>
#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

// Draws one fixed scene through two back ends and times a whole frame or a single part of it.
// TheScene builds the geometry once from a fixed seed, and Images builds the bitmaps from fixed
// seeds, so both sides get identical input. DrawOurs and DrawCairo walk the parts in the same
// order with the same part numbers, which matters because later translucent shapes blend over
// earlier ones. Each frame starts with an opaque gradient over the full surface, so nothing
// carries over from the previous iteration. Ours and Cairo do the setup and one untimed draw
// before their loops.
constexpr int W = 800, H = 600;
// Both sides load this same file, so they start from the same glyph outlines.
const char* const FontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Corners are inclusive, so the width is x2 - x1 + 1. The cairo code, which works with edges
// instead of pixels, therefore keeps adding 1.
struct Box {
    int x1, y1, x2, y2;
    ZuColor c;
};
// x and y are the top left of the text's cell, not its baseline. size must be 11, 12 or 13, since
// DrawOurs uses size - 11 as an index into three fonts.
struct Label {
    int x, y, size;
    bool shadow;
    std::string text;
    ZuColor c;
};
// The angle is in radians and turns anticlockwise on screen, because the drawing code subtracts
// the sine from y.
struct Knob {
    int x, y, r;
    double angle;
};

struct Scene {
    std::vector<Box> panels, fills, outlines, bars, overlays;
    std::vector<Box> grid;   // x1 == x2 or y1 == y2
    // Each curve must hold at least one point: both drawing functions read c[0] unchecked.
    std::vector<std::vector<ZuVector2DT<double>>> curves;
    std::vector<Knob> knobs;
    std::vector<ZuVector2DT<int>> icons;
    std::vector<Box> stretches;
    std::vector<Label> labels;
};

// The function-local static is built on the first call and then shared, so every run of both
// benchmarks sees the same scene.
const Scene& TheScene() {
    static const Scene s = [] {
        Scene s;
        std::mt19937 rng(42);
        // All random values come from one generator in call order. Adding, removing or moving a
        // call changes everything placed after it, and with it the timings' comparability with
        // earlier runs.
        auto in = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        for (int i = 0; i < 12; ++i) {
            const int x = (i % 4) * 200 + 6, y = (i / 4) * 200 + 6;
            s.panels.push_back({x, y, x + 187, y + 187, ZuColor(60, 50, 40, 160)});
        }
        for (int i = 0; i < 150; ++i) {
            // The ranges keep shapes inside the frame: x is at most 759 and w at most 40, so the
            // right edge reaches 798 at most.
            const int x = in(0, W - 41), y = in(0, H - 41), w = in(6, 40), h = in(6, 40);
            // Every third fill has alpha 140 and the others are opaque, so both blend cases are
            // exercised.
            s.fills.push_back({x, y, x + w - 1, y + h - 1, ZuColor(uint8_t(in(0, 255)), 120, 200, uint8_t(i % 3 ? 255 : 140))});
            const int u = in(0, W - 61), v = in(0, H - 61), a = in(10, 60), b = in(10, 60);
            s.outlines.push_back({u, v, u + a - 1, v + b - 1, ZuColor(200, 200, 200, 200)});
        }
        for (int i = 0; i < 150; ++i) {
            const int y = i * 4;
            s.grid.push_back({0, y, W - 1, y, ZuColor(255, 255, 255, 40)});
        }
        for (int i = 0; i < 150; ++i) {
            const int x = 3 + i * 5;
            s.grid.push_back({x, 0, x, H - 1, ZuColor(255, 255, 255, 40)});
        }
        for (int k = 0; k < 20; ++k) {
            std::vector<ZuVector2DT<double>> c;
            const double x0 = (k % 4) * 200 + 20, y0 = (k / 4) * 120 + 60;
            for (int i = 0; i <= 100; ++i)
                c.push_back({x0 + i * 1.6 + 0.25, y0 - 40 * std::exp(-0.03 * i) * std::cos(0.2 * i + k) + 0.4});
            s.curves.push_back(std::move(c));
        }
        for (int i = 0; i < 8; ++i) s.knobs.push_back({60 + i * 95, 540, 20, 0.7 + i * 0.6});
        for (int i = 0; i < 40; ++i) s.icons.push_back({10 + (i % 20) * 39, i < 20 ? 10 : 460});
        // Each target is 180 x 120, an enlargement of the 64 x 64 picture. The colour is a
        // placeholder that neither side reads.
        for (int i = 0; i < 4; ++i) s.stretches.push_back({20 + i * 195, 230, 20 + i * 195 + 179, 349, ZuColor()});
        for (int i = 0; i < 8; ++i) {
            // The random top lies between 380 and 530 while the bottom stays at 590, so meter
            // heights vary from 61 to 211 rows.
            const int x = 620 + i * 21, top = 380 + in(0, 150);
            s.bars.push_back({x, top, x + 15, 590, ZuColor(40, 220, 80, 255)});
        }
        s.overlays.push_back({0, 0, W - 1, H / 2 - 1, ZuColor(0, 0, 0, 40)});
        s.overlays.push_back({W / 4, H / 4, 3 * W / 4, 3 * H / 4, ZuColor(255, 255, 255, 24)});
        const char* words[] = {"Threshold", "-12.5 dB", "Ratio 4.0:1", "Attack 10 ms", "Release", "Knee",
                               "Look-ahead", "Output +3.2 dB", "RMS", "Peak", "Side chain", "Mix 100 %"};
        // Eight columns of 100 px by 25 rows of 24 px. Sizes cycle through 11, 12 and 13, and
        // every fourth label has a shadow.
        for (int i = 0; i < 200; ++i)
            s.labels.push_back({(i % 8) * 100 + 4, (i / 8) * 24 + 2, 11 + i % 3, i % 4 == 0, words[i % 12],
                                ZuColor(230, 230, 230, 255)});
        return s;
    }();
    return s;
}

void FillRandom(ZuBitmap& b, uint32_t seed) {
    std::mt19937 rng(seed);
    for (int y = 0; y < b.GetHeight(); ++y)
        for (int x = 0; x < b.GetWidth(); ++x) {
            const int dx = x - b.GetWidth() / 2, dy = y - b.GetHeight() / 2, r = b.GetWidth() / 2;
            // Inside the central disc alpha is 255; outside, one random bit picks 0 or 90, so a
            // blend meets opaque, empty and translucent pixels. The generator is asked for that
            // bit outside the disc alone, so the disc's shape also affects the colours that
            // follow.
            const uint32_t a = dx * dx + dy * dy < r * r ? 255u : (rng() & 1) ? 0u : 90u;
            b.PixelAt(x, y) = ZuColor::FromValue((rng() & 0xFFFFFFu) | a << 24);
        }
}

struct Images {
    ZuBitmap icon{24, 24}, picture{64, 64};
    Images() {
        FillRandom(icon, 3);
        FillRandom(picture, 4);
    }
};

// Part 0 draws everything and any other number one part. The numbers must keep the same meaning in
// DrawCairo, or the two reports would compare different work.
void DrawOurs(ZuDrawerToZuBitmap& d, const Scene& s, const Images& im, ZuFont* fonts, int part) {
    auto want = [part](int p) { return part == 0 || part == p; };
    // Copy with opaque colours overwrites the whole target, which resets it for each iteration.
    d.FillRectangleGradient(0, 0, W - 1, H - 1, ZuColor(50, 40, 30, 255), ZuColor(20, 15, 10, 255), 2,
                            ZuColorOp::Copy);
    if (want(1))
        for (const Box& b : s.panels) d.FillRoundRectangle(b.x1, b.y1, b.x2, b.y2, 8, b.c, ZuColorOp::Alphablend);
    if (want(2)) {
        for (const Box& b : s.fills) d.FillRectangle(b.x1, b.y1, b.x2, b.y2, b.c, ZuColorOp::Alphablend);
        for (const Box& b : s.outlines) d.Rectangle(b.x1, b.y1, b.x2, b.y2, b.c, ZuColorOp::Alphablend);
    }
    if (want(3))
        for (const Box& b : s.grid) {
            const ZuVector2DT<int> p{b.x1, b.y1}, q{b.x2, b.y2};
            d.MoveTo(&p);
            d.LineTo(&q, b.c, ZuColorOp::Alphablend);
        }
    if (want(4))
        for (const auto& c : s.curves) {
            // The pen is placed once and each LineToF continues from the last end point, so a
            // curve costs 100 separate calls.
            d.MoveToF(&c[0]);
            for (size_t i = 1; i < c.size(); ++i) d.LineToF(&c[i], ZuColor(80, 220, 255, 255), ZuColorOp::Alphablend);
        }
    if (want(5))
        for (const Knob& k : s.knobs) {
            d.FillCircle(k.x, k.y, k.r, ZuColor(90, 90, 90, 255), ZuColorOp::Alphablend);
            d.Circle(k.x, k.y, k.r, ZuColor(200, 200, 200, 255), ZuColorOp::Alphablend);
            // Adding 0.5 puts the start at the centre of pixel (x, y). With r = 20 the pointer is
            // 16 px long; at angle 0.7 it ends about 12.2 px right of and 10.3 px above the
            // centre.
            const ZuVector2DT<double> a{k.x + 0.5, k.y + 0.5},
                b{k.x + 0.5 + 0.8 * k.r * std::cos(k.angle), k.y + 0.5 - 0.8 * k.r * std::sin(k.angle)};
            d.MoveToF(&a);
            d.LineToF(&b, ZuColor(255, 255, 255, 255), ZuColorOp::Alphablend);
        }
    if (want(6))
        for (const auto& p : s.icons)
            d.BitBlt(p.x, p.y, p.x + 23, p.y + 23, const_cast<ZuBitmap&>(im.icon), 0, 0, ZuColor(0, 0, 0, 255),
                     ZuColorOp::Alphablend);
    if (want(7))
        for (const Box& b : s.stretches)
            d.StretchBlt(b.x1, b.y1, b.x2, b.y2, const_cast<ZuBitmap&>(im.picture), 0, 0, 63, 63, ZuColor(0, 0, 0, 255),
                         ZuColorOp::Alphablend);
    if (want(8))
        for (const Box& b : s.bars) {
            // The dark track is drawn first over the full range 380 to 590, then the gradient
            // covers it from the meter's top down.
            d.FillRectangle(b.x1, 380, b.x2, 590, ZuColor(20, 20, 20, 255), ZuColorOp::Copy);
            d.FillRectangleGradient(b.x1, b.y1, b.x2, b.y2, ZuColor(40, 60, 255, 255), b.c, 2, ZuColorOp::Copy);
        }
    if (want(9))
        for (const Box& b : s.overlays) d.FillRectangle(b.x1, b.y1, b.x2, b.y2, b.c, ZuColorOp::Alphablend);
    if (want(10))
        for (const Label& l : s.labels) {
            // The shadow alpha is drawer state that persists between calls, so it is set for every
            // label, to 0 as well.
            d.SetTextShadowAlpha(l.shadow ? 160 : 0);
            d.AlignedTextOut(&fonts[l.size - 11], l.x, l.y, l.x + 99, l.y + 23,
                             ZuString::FromUTF8(l.text.c_str()), 0, l.c, ZuColorOp::Alphablend);
        }
}

void Ours(benchmark::State& state) {
    const Scene& s = TheScene();
    const Images im;
    ZuFont fonts[3];
    for (int i = 0; i < 3; ++i) {
        ZuFontDescriptor fd;
        fd.SetPath(FontPath);
        fonts[i].LoadFromFile(fd);
        fonts[i].SetPixelSize(11 + i, 0);
    }
    ZuBitmap target(W, H);
    ZuDrawerToZuBitmap d(&target);
    const int part = int(state.range(0));
    // One draw ahead of the loop keeps first-use costs out of the timing.
    DrawOurs(d, s, im, fonts, part);
    for (auto _ : state) {
        DrawOurs(d, s, im, fonts, part);
        benchmark::DoNotOptimize(target.Pixels());
    }
}

using BenchCairo::Premultiplied;
using BenchCairo::Rgba;
using BenchCairo::RoundedPath;

// Converts both pictures to cairo surfaces once, ahead of the timing. It owns the two surfaces and
// releases them in the destructor, so an instance must not be copied.
struct CairoImages {
    cairo_surface_t *icon, *picture;
    explicit CairoImages(const Images& im) : icon(Premultiplied(im.icon)), picture(Premultiplied(im.picture)) {}
    ~CairoImages() {
        cairo_surface_destroy(icon);
        cairo_surface_destroy(picture);
    }
};

void Gradient(cairo_t* cr, double x1, double y1, double x2, double y2, ZuColor a, ZuColor b) {
    // The gradient ends at y2 + 1, the lower edge of the last inclusive row. The x coordinates are
    // 0 because the colour changes with y alone.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y1, 0, y2 + 1);
    cairo_pattern_add_color_stop_rgba(g, 0, a.R / 255.0, a.G / 255.0, a.B / 255.0, a.A / 255.0);
    cairo_pattern_add_color_stop_rgba(g, 1, b.R / 255.0, b.G / 255.0, b.B / 255.0, b.A / 255.0);
    cairo_set_source(cr, g);
    cairo_rectangle(cr, x1, y1, x2 - x1 + 1, y2 - y1 + 1);
    cairo_fill(cr);
    // The context holds its own reference to the pattern, so this gives up just the local one.
    cairo_pattern_destroy(g);
}

void DrawCairo(cairo_t* cr, const Scene& s, const CairoImages& im, int part) {
    auto want = [part](int p) { return part == 0 || part == p; };
    // SOURCE replaces pixels as Copy does. It has to be set back to OVER afterwards, or the
    // translucent parts would overwrite instead of blend.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    Gradient(cr, 0, 0, W - 1, H - 1, ZuColor(50, 40, 30, 255), ZuColor(20, 15, 10, 255));
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    if (want(1))
        for (const Box& b : s.panels) {
            RoundedPath(cr, b.x1, b.y1, b.x2 + 1, b.y2 + 1, 8);
            Rgba(cr, b.c);
            cairo_fill(cr);
        }
    if (want(2)) {
        for (const Box& b : s.fills) {
            cairo_rectangle(cr, b.x1, b.y1, b.x2 - b.x1 + 1, b.y2 - b.y1 + 1);
            Rgba(cr, b.c);
            cairo_fill(cr);
        }
        // Cairo's default width is 2, and a part may run without the ones before it, so each
        // stroking part sets the width itself.
        cairo_set_line_width(cr, 1);
        for (const Box& b : s.outlines) {
            // A stroke is centred on its path. For a box from 10 to 19 the path runs from 10.5 to
            // 19.5, and the 1 px stroke covers exactly pixels 10 to 19.
            cairo_rectangle(cr, b.x1 + 0.5, b.y1 + 0.5, b.x2 - b.x1, b.y2 - b.y1);
            Rgba(cr, b.c);
            cairo_stroke(cr);
        }
    }
    if (want(3)) {
        cairo_set_line_width(cr, 1);
        // Pixel-aligned: each line covers its pixels exactly.
        for (const Box& b : s.grid) {
            if (b.y1 == b.y2) {
                // At y1 = 4 the path lies at 4.5 and fills row 4 alone. Line ends are cut flat by
                // default, hence x2 + 1 to include the last pixel.
                cairo_move_to(cr, b.x1, b.y1 + 0.5);
                cairo_line_to(cr, b.x2 + 1, b.y1 + 0.5);
            } else {
                cairo_move_to(cr, b.x1 + 0.5, b.y1);
                cairo_line_to(cr, b.x1 + 0.5, b.y2 + 1);
            }
            Rgba(cr, b.c);
            cairo_stroke(cr);
        }
    }
    if (want(4)) {
        cairo_set_line_width(cr, 1);
        Rgba(cr, ZuColor(80, 220, 255, 255));
        for (const auto& c : s.curves) {
            cairo_move_to(cr, c[0].x, c[0].y);
            for (size_t i = 1; i < c.size(); ++i) cairo_line_to(cr, c[i].x, c[i].y);
            cairo_stroke(cr);
        }
    }
    if (want(5))
        for (const Knob& k : s.knobs) {
            cairo_arc(cr, k.x + 0.5, k.y + 0.5, k.r, 0, 2 * M_PI);
            Rgba(cr, ZuColor(90, 90, 90, 255));
            // Keeps the circle's path so the ring can be stroked without building it again. The
            // plain stroke that follows clears it, so the pointer starts a new path.
            cairo_fill_preserve(cr);
            Rgba(cr, ZuColor(200, 200, 200, 255));
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
            cairo_move_to(cr, k.x + 0.5, k.y + 0.5);
            cairo_line_to(cr, k.x + 0.5 + 0.8 * k.r * std::cos(k.angle), k.y + 0.5 - 0.8 * k.r * std::sin(k.angle));
            Rgba(cr, ZuColor(255, 255, 255, 255));
            cairo_stroke(cr);
        }
    if (want(6))
        for (const auto& p : s.icons) {
            cairo_set_source_surface(cr, im.icon, p.x, p.y);
            cairo_rectangle(cr, p.x, p.y, 24, 24);
            cairo_fill(cr);
        }
    if (want(7))
        for (const Box& b : s.stretches) {
            // Save and restore confine the clip and the scale to one image. Without them clips
            // would intersect and scales multiply from one image to the next.
            cairo_save(cr);
            cairo_rectangle(cr, b.x1, b.y1, b.x2 - b.x1 + 1, b.y2 - b.y1 + 1);
            cairo_clip(cr);
            cairo_translate(cr, b.x1, b.y1);
            // 180 / 64 is 2.8125 across and 120 / 64 is 1.875 down.
            cairo_scale(cr, (b.x2 - b.x1 + 1) / 64.0, (b.y2 - b.y1 + 1) / 64.0);
            cairo_set_source_surface(cr, im.picture, 0, 0);
            // The filter belongs to the pattern that the previous call created, so it has to be
            // set after it and again for every image.
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
            cairo_paint(cr);
            cairo_restore(cr);
        }
    if (want(8))
        for (const Box& b : s.bars) {
            cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
            // 211 rows is 380 to 590 inclusive, the same track as in DrawOurs.
            cairo_rectangle(cr, b.x1, 380, b.x2 - b.x1 + 1, 211);
            Rgba(cr, ZuColor(20, 20, 20, 255));
            cairo_fill(cr);
            Gradient(cr, b.x1, b.y1, b.x2, b.y2, ZuColor(40, 60, 255, 255), b.c);
            cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        }
    if (want(9))
        for (const Box& b : s.overlays) {
            cairo_rectangle(cr, b.x1, b.y1, b.x2 - b.x1 + 1, b.y2 - b.y1 + 1);
            Rgba(cr, b.c);
            cairo_fill(cr);
        }
    if (want(10))
        for (const Label& l : s.labels) {
            cairo_set_font_size(cr, l.size);
            if (l.shadow) {
                // The shadow goes first, one pixel right and down, so the text covers it. Its
                // colour is the label's inverted per channel: 230 becomes 25. ZuColor takes blue,
                // green, red, alpha in that order.
                cairo_move_to(cr, l.x + 1, l.y + 1 + l.size);
                Rgba(cr, ZuColor(uint8_t(255 - l.c.B), uint8_t(255 - l.c.G), uint8_t(255 - l.c.R), 160));
                cairo_show_text(cr, l.text.c_str());
            }
            // Cairo positions text by its baseline, so the font size is added to the cell's top.
            cairo_move_to(cr, l.x, l.y + l.size);
            Rgba(cr, l.c);
            cairo_show_text(cr, l.text.c_str());
        }
}

void Cairo(benchmark::State& state) {
    const Scene& s = TheScene();
    const Images images;
    const CairoImages im(images);
    FT_Library library;
    FT_Init_FreeType(&library);
    FT_Face face;
    FT_New_Face(library, FontPath, 0, &face);
    cairo_font_face_t* cf = cairo_ft_font_face_create_for_ft_face(face, FT_LOAD_FORCE_AUTOHINT);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
    cairo_t* cr = cairo_create(surface);
    cairo_set_font_face(cr, cf);
    const int part = int(state.range(0));
    DrawCairo(cr, s, im, part);
    cairo_surface_flush(surface);
    for (auto _ : state) {
        DrawCairo(cr, s, im, part);
        // Finishes any pending drawing before the pixel data is touched, so its cost falls inside
        // the iteration.
        cairo_surface_flush(surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    cairo_font_face_destroy(cf);
    // The FreeType face has to outlive the cairo objects using it, and the library has to outlive
    // the face.
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

} // namespace

BENCHMARK(Ours)->DenseRange(0, 10)->Unit(benchmark::kMicrosecond);
BENCHMARK(Cairo)->DenseRange(0, 10)->Unit(benchmark::kMicrosecond);
