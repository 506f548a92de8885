#pragma once

#include "graphics/ZuColor.h"
#include "graphics/images/ZuBitmap.h"

#include <cstdint>
#include <memory>
#include <vector>

class ZuBaseStyle;
class ZuDrawer;
class ZuXMLItem;

// Fill modes of the nine-piece bitmap drawing (the corners stay unscaled).
enum class ZuBitmapFill : uint8_t { Stretch = 0, HPattern = 1, VPattern = 2, Pattern = 3 };

// How a layer's bitmap is placed and colourised.
struct ZuStyleLayerAttributes {
    int32_t minw = 0, minh = 0, hcorner = 0, vcorner = 0;
    ZuBitmapFill hfill = ZuBitmapFill::Stretch, vfill = ZuBitmapFill::Stretch, fill = ZuBitmapFill::Stretch;
    uint8_t changecolortomain[4] = {};
    uint8_t colorizewithsaturation = 1;

    // The element's keys over the defaults; this record and defaults may be one.
    void Read(const ZuXMLItem& item, const ZuStyleLayerAttributes& defaults);
};

// The colour, outline and size settings of one state's picture.
struct ZuStyleImageAttributes {
    int32_t width = 0, height = 0;
    uint8_t minimalsizebycorners = 0;
    int32_t cornersize = 0;
    ZuColorOp op = ZuColorOp::Alphablend;
    uint8_t alpha = 255;
    ZuColor color, rectanglecolor;
    int32_t rectangleborderx = 0, rectanglebordery = 0;
    int32_t gradient = 16;

    // "Gradient" is never inherited: it is 16 unless the element names it.
    void Read(const ZuXMLItem& item, const ZuStyleImageAttributes& defaults);
};

// What a set element hands down to its states, and a state to its layers.
struct ZuStyleImageDefaults {
    ZuStyleLayerAttributes layer;
    ZuStyleImageAttributes image;
};

struct ZuStyleImageLayer {
    ZuStyleLayerAttributes attributes;
    ZuBitmap bitmap;

    // Reads the attributes, loads the bitmap "id" from the style's pack and adjusts it.
    void Read(const ZuXMLItem& item, ZuBaseStyle& style, const ZuStyleLayerAttributes& defaults);
};

struct ZuStyleImage {
    ZuStyleImageAttributes attributes;
    int32_t given = 0; // 1 when the state was read from the definition
    std::vector<std::unique_ptr<ZuStyleImageLayer>> layers;

    void Read(const ZuXMLItem& item, ZuBaseStyle& style, ZuStyleImageDefaults defaults);

    // Drawing (ZuStyleImageDrawing.cpp), rectangles inclusive. The first layer that fits the
    // target is drawn as a nine-piece bitmap, then the fill (rounded, flat or a gradient with a
    // band in the middle) and the outline, inside the rectangle borders.
    void Draw(ZuDrawer& drawer, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t alpha);
    // The layer kept in proportion and placed by the alignment flags; no inset, no gradient.
    void DrawFitted(ZuDrawer& drawer, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t alignment,
                    uint8_t alpha);
    // Drawn at its own height along the top, cut off below the rectangle.
    void DrawTop(ZuDrawer& drawer, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t alpha);
    void GetMinimalSize(int32_t& width, int32_t& height) const noexcept;
    // The first layer's bitmap size; 0 × 0 without layers.
    void GetFirstLayerSize(int32_t& width, int32_t& height) const noexcept;

    // Colourises c towards the style's main colours by the amounts of the layer attributes.
    static void ColorizeColor(ZuColor& c, const ZuBaseStyle& style, const ZuStyleLayerAttributes& amounts) noexcept;
};

// The pictures of one look for the seven states: normal, focused, hovered, focused and
// hovered, pressed, pressed and hovered, disabled.
struct ZuStyleStateImages {
    static constexpr int32_t StateCount = 7;
    ZuStyleImage images[StateCount];
    uint8_t alphas[StateCount] = {255, 255, 255, 255, 255, 255, 255};
    int32_t borderx = 0, bordery = 0, contentoffsetx = 0, contentoffsety = 0;

    // Reads the set from its element: "normal" is required, the other states may be absent.
    void Read(const ZuXMLItem& item, ZuBaseStyle& style);

    // The image of a drawing state (ZuDrawState bits): a state the definition did not give
    // falls back towards the normal image, while its alpha stays the state's own.
    ZuStyleImage& Select(uint8_t state) noexcept;
    uint8_t GetAlpha(uint8_t state) const noexcept;
    void Draw(ZuDrawer& drawer, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t state);
    void DrawFitted(ZuDrawer& drawer, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t alignment,
                    uint8_t state);
};

// The main colour with its alpha weighted by amount (0..255) out of 256.
ZuColor ZuStyleColorizeWeight(ZuColor main, uint8_t amount) noexcept;
