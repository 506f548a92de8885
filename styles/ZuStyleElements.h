#pragma once

#include "styles/ZuStyleImages.h"

#include <cstdint>

class ZuBaseStyle;
class ZuXMLItem;

// The looks of the kinds of control, each read from its own element of the definition.

// A caption look of a window-like element: its state images and metrics.
struct ZuStyleCaption {
    ZuStyleStateImages images;
    ZuColor textcolor = ZuColor(255, 255, 255, 255);
    ZuColorOp textop = ZuColorOp::Alphablend;
    int32_t font = 0; // ZuStdFont
    int32_t height = 0, topborder = 0, imageheight = 0;
    int32_t contenttopborder = 0, contentbottomborder = 0, contentleftborder = 0, contentrightborder = 0;
    int32_t textoffset = 0;
    int32_t backgroundundercaption = 0, centertext = 1;

    // The heights are scaled by ResizeY; "captionheight" is required.
    void Read(const ZuXMLItem& item, ZuBaseStyle& style);
};

struct ZuStyleWindowElement {
    ZuStyleStateImages image;
    ZuStyleCaption small, normal, large;
    void Read(const ZuXMLItem& item, ZuBaseStyle& style);
};

struct ZuStyleButtonElement {
    ZuStyleStateImages image;
    int32_t contentmovex = 0, contentmovey = 0;
    void Read(const ZuXMLItem& item, ZuBaseStyle& style);
};

struct ZuStyleCheckElement {
    ZuStyleStateImages image, on, off, grayed;
    ZuStyleCheckElement() = default;
    ZuStyleCheckElement(const ZuStyleCheckElement& other) { *this = other; }
    // Copies the four sets, every layer duplicated with its bitmap.
    ZuStyleCheckElement& operator=(const ZuStyleCheckElement& other);
    void Read(const ZuXMLItem& item, ZuBaseStyle& style);
};

struct ZuStyleValueElement {
    ZuStyleStateImages image, selector, valuebutton;
    int32_t selectoroverlay = 0, bordersize = 0, enablevaluebutton = 0;
    // "valuebutton" is required only when enabled; its first layer's minw is scaled by ResizeX.
    void Read(const ZuXMLItem& item, ZuBaseStyle& style);
};

struct ZuStyleScrollBarElement {
    ZuStyleStateImages image, locator;
    int32_t arrowsize = 0, locatorsize = 0;
    void Read(const ZuXMLItem& item, ZuBaseStyle& style);
};

struct ZuStyleTabElement {
    ZuStyleStateImages image, item, selecteditem;
    void Read(const ZuXMLItem& element, ZuBaseStyle& style);
};

// Copies a set's seven images with duplicates of their layers.
void ZuStyleCopyStateImages(ZuStyleStateImages& to, const ZuStyleStateImages& from);
// The smallest size an image is drawn at: width × height without layers, the largest minw and
// minh of its layers when minimalsizebycorners is set, else the last layer's bitmap size.
void ZuStyleImageMinimalSize(const ZuStyleImage& image, int32_t& width, int32_t& height) noexcept;
