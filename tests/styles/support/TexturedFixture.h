#pragma once

// A textured style read from a definition made in memory: every set's normal picture is a flat
// fill of its own colour (so a drawing log tells which set drew), and a drawer that logs the
// fills, blits, polygons and texts it is asked for with the clip in force.

#include "gui/render/ZuDrawerUsingStyle.h"
#include "styles/ZuTexturedStyle.h"
#include "tests/styles/support/StylePack.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace ZuStyleTest {

// A set element whose normal picture fills with colour (RRGGBBAA); extra goes inside.
std::string FlatSet(const char* name, const char* colour, const std::string& attributes = "",
                    const std::string& extra = "");

// Every element the textured style needs, each replaceable by name.
std::map<std::string, std::string> TexturedElements();
// colorAttributes go on "colors" (the state alpha factors live there).
Bytes TexturedPack(const std::map<std::string, std::string>& elements, const std::string& colorAttributes = "");
PackBuilder TexturedBuilder(const std::map<std::string, std::string>& elements, const std::string& colorAttributes = "");

// Reads packs and nothing more: no captions, no borders, paints nothing.
class ReadingStyle : public ZuTexturedStyle {
public:
    int32_t GetCaptionHeight(int32_t, int32_t, bool) override { return 0; }
    void GetBorders(int32_t, int32_t, int32_t& x, int32_t& y) override { x = y = 0; }
    void PaintControl(ZuControl*, ZuDrawer*) override {}
    void GetContentRect(ZuControl*, ZuRect&) override {}
    void LoadBytes(const Bytes& bytes);
};

// The message of the ZuException f raises; "" when it raises none.
std::string Message(const std::function<void()>& f);

class PaintingStyle : public ZuTexturedStyle {
public:
    void LoadBytes(const Bytes& bytes);
    // Loads the pack and reads the definition.
    void Use(const std::map<std::string, std::string>& elements, const std::string& colorAttributes = "");
    void Use(const Bytes& pack);
};

// Draws into its own bitmap and logs what it draws: "fill RRGGBBAA x1,y1,x2,y2 clip x1,y1,x2,y2".
class LoggingDrawer : public ZuDrawerUsingStyle {
public:
    LoggingDrawer(ZuControl* control, ZuStyle* style, int32_t width, int32_t height);

    void FillRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZuColor color, ZuColorOp op) override;
    void FillRectangleGradient(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZuColor c1, ZuColor c2,
                               int32_t direction, ZuColorOp op) override;
    void FillPolygon(const ZuPointList* points, ZuColor color, ZuColorOp op) override;
    void AlignedTextOut(ZuFont* font, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const ZuString& text,
                        int32_t flags, ZuColor color, ZuColorOp op) override;
    void DrawBitmapFitted(const ZuRect* r, ZuBitmap& source, const ZuRect* s, int32_t flags, ZuColor color,
                          ZuColorOp op) override;
    void BitBlt(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZuBitmap& source, int32_t sx, int32_t sy, ZuColor color,
                ZuColorOp op) override;
    void StretchBlt(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZuBitmap& source, int32_t sx1, int32_t sy1,
                    int32_t sx2, int32_t sy2, ZuColor color, ZuColorOp op) override;

    // The logged lines whose text starts with prefix.
    std::vector<std::string> Lines(const std::string& prefix = "") const;
    ZuBitmap bitmap;
    std::vector<std::string> log;

private:
    std::string Clip();
};

std::string Hex(ZuColor c);
std::string Rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

} // namespace ZuStyleTest
