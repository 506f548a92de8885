#pragma once

#include "graphics/ZuColor.h"
#include "graphics/images/ZuBitmap.h"
#include "gui/control/ZuControl.h"

#include <cstdint>

// The hue / saturation / value picker: a 256 × 256 square of two channels and, 16 pixels to its
// right, a 24-pixel strip of the third (the mode's: 0 hue, 1 saturation, 2 value). Dragging with
// the left button sets the channels under the pointer and posts a change.
class ZuColorEditorField : public ZuControl {
public:
    static constexpr int32_t kSquare = 256;
    static constexpr int32_t kStripWidth = 24;
    static constexpr int32_t kStripLeft = kSquare + 16;

    ZuColorEditorField(ZuControl* parent, const ZuString& name);

    void GetContentSize(int32_t& width, int32_t& height) override;
    void PaintContent(ZuDrawer* drawer) override;
    bool OnEvent(ZuSystemEvent& event) override;

    // color with red, green and blue from the three channels; its alpha stays.
    ZuColor GetColor(ZuColor color) const noexcept;
    // Value always; saturation when the value is not 0, hue when the saturation is not 0 too,
    // so greys and black leave the picker where it was.
    void SetColor(ZuColor color);
    void SetMode(int32_t newMode);
    void RenderStrip();
    void RenderSquare();
    // The two channels the square's x and inverted y show in the current mode.
    void SquareChannels(int32_t& x, int32_t& y) const noexcept;

    uint8_t hue = 0;
    uint8_t saturation = 128;
    uint8_t value = 128;
    int32_t mode = 0;
    ZuBitmap square;
    ZuBitmap strip;

private:
    void Refresh(ZuBitmap& bitmap);
};
