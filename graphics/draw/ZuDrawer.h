#pragma once

#include "core/ZuObject.h"
#include "core/ZuStringFormatter.h"
#include "graphics/ZuColor.h"
#include "graphics/ZuPointList.h"
#include "graphics/ZuRect.h"

#include <cstdint>

class ZuAlphaMask;
class ZuBitmap;
class ZuFont;
class ZuString;

// The drawing interface every control, graph and style image paints through. This class is
// also its simplest form, the sub-drawer: a window onto a parent drawer with an origin of its
// own. Every drawing call is shifted by the origin and handed to the parent; the width and
// height clip nothing. A drawer owns nothing. Without a parent (the bitmap drawers) the
// forwarding slots draw nothing and the style queries answer nothing.
//
// Colours go by value next to last, the blend mode last; rectangles are inclusive.
class ZuDrawer : public ZuObject {
public:
    ZuDrawer() noexcept = default;
    // width or height 0: the parent's size less the origin.
    ZuDrawer(ZuDrawer* parent, int32_t originX, int32_t originY, int32_t width = 0, int32_t height = 0) noexcept
        : parent_(parent), originX_(originX), originY_(originY), width_(width), height_(height) {}
    ~ZuDrawer() override = default;

    virtual int32_t GetWidth();
    virtual int32_t GetHeight();

    // Style queries: answered by the style drawer at the end of a chain of sub-drawers.
    virtual ZuBitmap* GetStdIcon(int32_t index);
    virtual ZuBitmap* GetStdBitmap(int32_t index);
    // index -1: the control's own font.
    virtual ZuFont* GetStdFont(int32_t index);
    virtual ZuColor& GetStateColor(ZuColor& out, int32_t index);
    virtual int32_t GetStdSize(int32_t index);
    // The factor 0..255 by which contents scale their alphas.
    virtual int32_t GetIconAlpha();
    virtual int32_t ScaleX(int32_t value);
    virtual int32_t ScaleY(int32_t value);
    virtual uint8_t& GetState(uint8_t& out);
    virtual void SetState(uint8_t state);

    virtual ZuRect* GetClipRect(ZuRect* out);
    virtual void SetClipRect(const ZuRect* r);

    // Tiles the source rectangle's picture over the rectangle, each tile from its corner.
    virtual void PatBlt(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZuBitmap& source, int32_t sx1, int32_t sy1,
                        int32_t sx2, int32_t sy2, ZuColor color, ZuColorOp op);
    virtual void BitBlt(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZuBitmap& source, int32_t sx, int32_t sy,
                        ZuColor color, ZuColorOp op);
    virtual void DrawAlphaMask(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const ZuAlphaMask& mask, int32_t sx,
                               int32_t sy, ZuColor color, ZuColorOp op);
    virtual void StretchBlt(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZuBitmap& source, int32_t sx1,
                            int32_t sy1, int32_t sx2, int32_t sy2, ZuColor color, ZuColorOp op);
    // Stretched along x, tiled along y (StretchBltV: the axes exchanged).
    virtual void StretchBltH(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZuBitmap& source, int32_t sx1,
                             int32_t sy1, int32_t sx2, int32_t sy2, ZuColor color, ZuColorOp op);
    virtual void StretchBltV(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZuBitmap& source, int32_t sx1,
                             int32_t sy1, int32_t sx2, int32_t sy2, ZuColor color, ZuColorOp op);
    // Flags: 1 left, 2 right, 4 fill the width; 8 top, 0x10 bottom, 0x20 fill the height;
    // neither of a pair centres. A picture larger than the rectangle shrinks keeping its aspect.
    virtual void DrawBitmapFitted(const ZuRect* r, ZuBitmap& source, const ZuRect* s, int32_t flags, ZuColor color,
                                  ZuColorOp op);
    virtual void AlignedTextOut(ZuFont* font, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const ZuString& text,
                                int32_t flags, ZuColor color, ZuColorOp op);
    virtual void MoveTo(const ZuVector2DT<int>* p);
    virtual void LineTo(const ZuVector2DT<int>* p, ZuColor color, ZuColorOp op);
    virtual void MoveToF(const ZuVector2DT<double>* p);
    virtual void LineToF(const ZuVector2DT<double>* p, ZuColor color, ZuColorOp op);
    virtual void Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZuColor color, ZuColorOp op);
    virtual void FillRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZuColor color, ZuColorOp op);
    // direction 1: the colour changes along x; any other value: along y.
    virtual void FillRectangleGradient(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZuColor color1,
                                       ZuColor color2, int32_t direction, ZuColorOp op);
    virtual void RoundRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t radius, ZuColor color,
                                ZuColorOp op);
    virtual void FillRoundRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t radius, ZuColor color,
                                    ZuColorOp op);
    virtual void Circle(int32_t x, int32_t y, int32_t radius, ZuColor color, ZuColorOp op);
    virtual void FillCircle(int32_t x, int32_t y, int32_t radius, ZuColor color, ZuColorOp op);
    virtual void PolyLine(const ZuPointList* points, ZuColor color, ZuColorOp op);
    virtual void FillPolygon(const ZuPointList* points, ZuColor color, ZuColorOp op);
    virtual ZuColor& GetPixel(ZuColor& out, const ZuVector2DT<int>* p);
    virtual void SetPixel(const ZuVector2DT<int>* p, ZuColor color);

    // Two gradients meeting in the middle: the first half from color1 to color2, the second back.
    void FillRectangleGradientMirrored(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZuColor color1,
                                       ZuColor color2, int32_t direction, ZuColorOp op);
    // A selection rectangle: the state colour of the index faintly filled, then outlined opaque.
    void FillFramedRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colorIndex);

    ZuDrawer* GetParent() const noexcept { return parent_; }
    int32_t GetOriginX() const noexcept { return originX_; }
    int32_t GetOriginY() const noexcept { return originY_; }
    uint8_t GetTextShadowAlpha() const noexcept { return textShadowAlpha_; }
    void SetTextShadowAlpha(uint8_t alpha) noexcept { textShadowAlpha_ = alpha; }

protected:
    ZuDrawer* parent_ = nullptr;
    int32_t originX_ = 0, originY_ = 0;
    int32_t width_ = 0, height_ = 0;
    uint8_t textShadowAlpha_ = 0;

private:
    // A point list moved by the origin, or the caller's own list at the origin (0, 0).
    template <typename Body>
    void WithShiftedPoints(const ZuPointList* points, Body&& body);
};

// A clip rectangle for the length of a scope: the drawer's clip is saved, replaced (or, with
// intersect, narrowed) and put back when the scope ends, an exception included. Scopes nest.
class ZuDrawerClip {
public:
    ZuDrawerClip(ZuDrawer& drawer, const ZuRect& r, bool intersect = false);
    ~ZuDrawerClip();
    ZuDrawerClip(const ZuDrawerClip&) = delete;
    ZuDrawerClip& operator=(const ZuDrawerClip&) = delete;

private:
    ZuDrawer& drawer_;
    ZuRect saved_;
};
