/*
 * Gives the markup tests a drawer whose text metrics and style answers are known in advance, so
 * expected pixels can be worked out by hand. Drawer paints into its own bitmap and answers style
 * queries from plain arrays and maps that a test may change between calls. FixedFont takes its
 * height and ascent from a real face but substitutes its own advances and box glyphs. Recorder
 * writes down a call first and then lets it paint, so one run can be checked by log and by pixels.
 */
#include "tests/styles/stml/support/StmlTestDrawer.h"

#include "graphics/images/ZuAlphaMask.h"

#include <filesystem>
#include <sstream>

namespace ZuStmlTest {

bool HaveDejaVu() { return std::filesystem::exists(kDejaVuSans); }

// Widths add up by hand: "xx i" takes 6 + 6 + 4 + 3 = 19 pixels. Changing a value here shifts the
// pixel positions that tests compute from it.
int32_t FixedAdvance(char16_t c) noexcept {
    switch (c) {
    case u' ': return 4;
    case u'\t': return 12;
    case u'i': return 3;
    case u'm': return 9;
    case u'W': return 10;
    default: return 6;
    }
}

namespace {
void LoadDejaVu(ZuFont& font, int32_t pixelSize) {
    // Without the font file the font stays unloaded and no error is raised, so a test relying on
    // its metrics has to ask HaveDejaVu itself.
    if (!HaveDejaVu()) return;
    ZuFontDescriptor d;
    d.SetPath(ZuString::FromUTF8(kDejaVuSans));
    font.LoadFromFile(d);
    font.SetPixelSize(pixelSize, 0);
}
} // namespace

FixedFont::FixedFont(int32_t pixelSize) { LoadDejaVu(*this, pixelSize); }

void FixedFont::RenderGlyph(uint16_t code, ZuGlyph& glyph) {
    glyph = ZuGlyph{};
    glyph.valid = true;
    glyph.advanceX = FixedAdvance(code);
    // Codes up to and including the space keep their advance and stay valid but get no mask, so
    // they move the pen without painting.
    if (code <= 32) return;
    auto mask = std::make_unique<ZuAlphaMask>();
    // The box is one pixel narrower than the advance, which leaves an empty column between
    // neighbours: 'x' advances 6 and paints 5. The lower bound of 1 keeps the mask from having an
    // empty side.
    const int32_t w = std::max(glyph.advanceX - 1, 1), h = std::max(GetAscender(), 1);
    mask->SetSize(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) mask->SetValue(x, y, 255);
    mask->BuildSpans();
    glyph.mask = std::move(mask);
}

DejaVuFont::DejaVuFont(int32_t pixelSize) { LoadDejaVu(*this, pixelSize); }

Drawer::Drawer(int32_t width, int32_t height) : bitmap(width, height) {
    bitmap.Fill(background);
    SetTarget(&bitmap);
    fixed12 = std::make_unique<FixedFont>(12);
    fixed20 = std::make_unique<FixedFont>(20);
    // The slots are borrowed pointers into fixed12 and fixed20, so both fonts must exist before
    // this loop and outlive any use of the slots.
    for (ZuFont*& f : fonts) f = fixed12.get();
    fonts[4] = fixed20.get();
    // The constructor takes blue first, then green, red and alpha, which is why (0, 0, 255) is
    // red.
    stateColors[0] = ZuColor(0, 0, 0, 255);       // text: black
    stateColors[1] = ZuColor(128, 64, 32, 255);   // shape
    stateColors[2] = ZuColor(200, 100, 0, 255);   // highlight
    stateColors[5] = ZuColor(0, 0, 255, 255);     // red
    stateColors[6] = ZuColor(0, 255, 0, 255);     // green
    stateColors[7] = ZuColor(255, 0, 0, 255);     // blue
    sizes[10] = 255;
    sizes[11] = 128;
}

ZuFont* Drawer::GetStdFont(int32_t index) {
    // Index -1 stands for the default font and shares slot 0; any other index outside 0 to 7
    // yields null.
    if (index == -1) index = 0;
    return index >= 0 && index < 8 ? fonts[index] : nullptr;
}

ZuColor& Drawer::GetStateColor(ZuColor& out, int32_t index) {
    out = index >= 0 && index < 8 ? stateColors[index] : ZuColor();
    return out;
}

ZuBitmap* Drawer::GetStdIcon(int32_t index) {
    // find is used instead of operator[] so that asking for an unknown icon does not add a null
    // entry. The map does not own its bitmaps.
    auto it = icons.find(index);
    return it == icons.end() ? nullptr : it->second;
}

ZuBitmap* Drawer::GetStdBitmap(int32_t index) {
    auto it = stdBitmaps.find(index);
    return it == stdBitmaps.end() ? nullptr : it->second;
}

// Both corners are inclusive, so (0, 0, 9, 9) examines 100 pixels. A pixel painted in exactly the
// background colour counts as unchanged.
int32_t Drawer::CountChanged(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const {
    int32_t n = 0;
    for (int32_t y = y1; y <= y2; ++y)
        for (int32_t x = x1; x <= x2; ++x)
            if (!(bitmap.PixelAt(x, y) == background)) ++n;
    return n;
}

// Only the pixels are restored; a Recorder keeps its calls, and changed fonts, colours or scale
// stay as they are.
void Drawer::Reset() { bitmap.Fill(background); }

std::string ColorText(ZuColor c) {
    std::ostringstream s;
    // Prints red first although the constructor takes blue first, so ZuColor(0, 0, 255, 255) reads
    // rgba(255,0,0,255). The int casts make the components print as numbers instead of characters.
    s << "rgba(" << int(c.R) << "," << int(c.G) << "," << int(c.B) << "," << int(c.A) << ")";
    return s.str();
}

namespace {
// Numbers come first, then colours, separated by single spaces, as in "FillRectangle 0 0 9 4
// rgba(0,0,0,255)". Tests compare these strings, so the format is part of their expectations.
std::string Call(const char* name, std::initializer_list<int32_t> v, std::initializer_list<ZuColor> colours) {
    std::ostringstream s;
    s << name;
    for (int32_t x : v) s << ' ' << x;
    for (ZuColor c : colours) s << ' ' << ColorText(c);
    return s.str();
}
} // namespace

void Recorder::FillRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZuColor c, ZuColorOp op) {
    calls.push_back(Call("FillRectangle", {x1, y1, x2, y2}, {c}));
    Drawer::FillRectangle(x1, y1, x2, y2, c, op);
}

void Recorder::Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZuColor c, ZuColorOp op) {
    calls.push_back(Call("Rectangle", {x1, y1, x2, y2}, {c}));
    Drawer::Rectangle(x1, y1, x2, y2, c, op);
}

void Recorder::FillRectangleGradient(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZuColor c1, ZuColor c2,
                                     int32_t dir, ZuColorOp op) {
    calls.push_back(Call("Gradient", {x1, y1, x2, y2, dir}, {c1, c2}));
    // Straight to the raster: the gradient's own rows would be logged as fills.
    ZuDrawerToZuBitmap plain(&bitmap);
    plain.FillRectangleGradient(x1, y1, x2, y2, c1, c2, dir, op);
}

void Recorder::DrawAlphaMask(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const ZuAlphaMask& mask, int32_t sx,
                             int32_t sy, ZuColor c, ZuColorOp op) {
    // The mask's source offset and the colour operation are left out of the log, so calls
    // differing only in those look the same.
    calls.push_back(Call("Mask", {x1, y1, x2, y2}, {c}));
    Drawer::DrawAlphaMask(x1, y1, x2, y2, mask, sx, sy, c, op);
}

void Recorder::StretchBlt(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZuBitmap& source, int32_t sx1, int32_t sy1,
                          int32_t sx2, int32_t sy2, ZuColor c, ZuColorOp op) {
    calls.push_back(Call("StretchBlt", {x1, y1, x2, y2, sx1, sy1, sx2, sy2}, {c}));
    Drawer::StretchBlt(x1, y1, x2, y2, source, sx1, sy1, sx2, sy2, c, op);
}

} // namespace ZuStmlTest
