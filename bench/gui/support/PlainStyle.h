// The plainest style of the widget benchmarks: no borders, no captions, hits everywhere, paints
// nothing; each benchmark answers its own font, state colour, sizes and renderer.
#pragma once

#include "graphics/fonts/ZuFont.h"
#include "gui/control/ZuControl.h"
#include "gui/control/ZuStyle.h"

namespace zubench {

// DejaVu Sans at 12 pixels.
inline void LoadBenchFont(ZuFont& font) {
    ZuFontDescriptor fd;
    fd.SetPath(ZuString::FromUTF8("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    font.LoadFromFile(fd);
    font.SetPixelSize(12, 0);
}

// Adds no field of its own: an answer is a constant or comes from the arguments, so no call here
// depends on an earlier one.
class PlainStyle : public ZuStyle {
public:
    ZuBitmap* GetStdIcon(int32_t) override { return nullptr; }
    ZuBitmap* GetStdBitmap(int32_t) override { return nullptr; }
    ZuCursor* GetStdCursor(int32_t, ZuControl*, uint8_t) override { return nullptr; }
    // Client and outer extents are equal both ways. This has to agree with GetClientRects and
    // GetOuterSize, so a border added to one of them must show up in the others.
    int32_t ClientToOuterExtent(ZuControl*, int32_t, int32_t extent) override { return extent; }
    int32_t OuterToClientExtent(ZuControl*, int32_t, int32_t extent) override { return extent; }
    void GetClientRects(ZuControl* c, ZuRect& clip, ZuRect& client) override {
        // Both rectangles span the whole control and name its last pixel as the far corner: a 100
        // × 20 control gives (0, 0) to (99, 19).
        clip = client = ZuRect(0, 0, c->sizex - 1, c->sizey - 1);
    }
    bool HitTest(ZuControl*, int32_t, int32_t) override { return true; }
    bool IsInCaption(ZuControl*, int32_t, int32_t) override { return false; }
    void GetMinimalSize(ZuControl*, int32_t& w, int32_t& h) override { w = h = 0; }
    // Not zero, unlike the minimal and collapsed sizes.
    void GetDefaultSize(ZuControl*, int32_t& w, int32_t& h) override { w = h = 10; }
    void GetCollapsedSize(ZuControl*, int32_t& w, int32_t& h) override { w = h = 0; }
    int32_t ScaleX(int32_t v) override { return v; }
    int32_t ScaleY(int32_t v) override { return v; }
    void GetOuterSize(ZuControl*, int32_t cw, int32_t ch, int32_t& w, int32_t& h) override {
        w = cw;
        h = ch;
    }
    void UpdateCaption(ZuControl*) override {}
    bool FilterEvent(ZuControl*, ZuSystemEvent&) override { return false; }
    void PaintControl(ZuControl*, ZuDrawer*) override {}
    void ReleaseControl(ZuControl*) override {}
    void GetWindowShape(ZuControl*, ZuAlphaMask&) override {}
    // Writes nothing: the rectangle keeps what the caller put in it, as does the mask in
    // GetWindowShape.
    void GetContentRect(ZuControl*, ZuRect&) override {}
};

} // namespace zubench
