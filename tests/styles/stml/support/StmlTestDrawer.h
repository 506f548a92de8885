#pragma once

// A bitmap drawer that answers the style queries the markup asks, with fonts of fixed advances
// (the metrics of a real face at the size, glyphs replaced by solid boxes), and a recording
// drawer for the calls pixels cannot tell apart.

#include "graphics/draw/ZuDrawerToZuBitmap.h"
#include "graphics/fonts/ZuFont.h"
#include "graphics/images/ZuBitmap.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ZuStmlTest {

inline const char* const kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
bool HaveDejaVu();

// The advance of every character in the fixed fonts.
int32_t FixedAdvance(char16_t c) noexcept;

// Height and ascent from DejaVu Sans at the pixel size; every printable glyph a solid box
// (advance - 1) wide from the line's top down to the baseline, blanks without a mask.
class FixedFont : public ZuFont {
public:
    explicit FixedFont(int32_t pixelSize);
    void RenderGlyph(uint16_t code, ZuGlyph& glyph) override;
};

// A real DejaVu Sans.
class DejaVuFont : public ZuFont {
public:
    explicit DejaVuFont(int32_t pixelSize);
};

class Drawer : public ZuDrawerToZuBitmap {
public:
    // A white bitmap of the size, fonts 0..7 fixed at 12 px (font 4 at 20 px).
    Drawer(int32_t width, int32_t height);

    ZuFont* GetStdFont(int32_t index) override;
    ZuColor& GetStateColor(ZuColor& out, int32_t index) override;
    ZuBitmap* GetStdIcon(int32_t index) override;
    ZuBitmap* GetStdBitmap(int32_t index) override;
    int32_t GetStdSize(int32_t index) override { return index >= 0 && index < 27 ? sizes[index] : 0; }
    int32_t GetIconAlpha() override { return iconAlpha; }
    int32_t ScaleX(int32_t v) override { return v * scale; }
    int32_t ScaleY(int32_t v) override { return v * scale; }

    ZuColor Pixel(int32_t x, int32_t y) const { return bitmap.PixelAt(x, y); }
    // How many pixels of the rectangle are no longer the background.
    int32_t CountChanged(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
    void Reset();

    ZuBitmap bitmap;
    ZuColor background{255, 255, 255, 255};
    ZuFont* fonts[8] = {};
    std::unique_ptr<FixedFont> fixed12, fixed20;
    ZuColor stateColors[8];
    int32_t sizes[27] = {};
    int32_t scale = 1;
    int32_t iconAlpha = 255;
    std::map<int32_t, ZuBitmap*> icons, stdBitmaps;
};

// Logs the drawing calls the markup makes, with their rectangles and colours.
class Recorder : public Drawer {
public:
    using Drawer::Drawer;
    void FillRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZuColor c, ZuColorOp op) override;
    void Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZuColor c, ZuColorOp op) override;
    void FillRectangleGradient(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZuColor c1, ZuColor c2, int32_t dir,
                               ZuColorOp op) override;
    void DrawAlphaMask(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const ZuAlphaMask& mask, int32_t sx,
                       int32_t sy, ZuColor c, ZuColorOp op) override;
    void StretchBlt(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZuBitmap& source, int32_t sx1, int32_t sy1,
                    int32_t sx2, int32_t sy2, ZuColor c, ZuColorOp op) override;
    std::vector<std::string> calls;
};

std::string ColorText(ZuColor c);

} // namespace ZuStmlTest
