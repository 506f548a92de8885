#pragma once

#include "graphics/draw/ZuDrawer.h"

#include <cstdint>
#include <typeinfo>

class ZuBitmap;

// The software drawer: paints into a target bitmap that it does not own. Each primitive
// first tests its window-system road (never open here: bitmaps have no system bitmap), then
// resolves the blend mode once and runs that mode's raster; None and values above 16 draw
// nothing. The clip rectangle and the pen positions belong to the target.
//
// The slots not overridden here keep the sub-drawer's forms, which without a parent draw
// nothing; the style drawer derives from this class and answers the style queries.
class ZuDrawerToZuBitmap : public ZuDrawer {
public:
    ZuDrawerToZuBitmap() noexcept = default;
    explicit ZuDrawerToZuBitmap(ZuBitmap* target, bool systemDrawing = false) noexcept
        : target_(target), systemDrawing_(systemDrawing) {}
    ~ZuDrawerToZuBitmap() override = default;

    ZuBitmap* GetTarget() const noexcept { return target_; }
    void SetTarget(ZuBitmap* target) noexcept { target_ = target; }
    bool GetSystemDrawing() const noexcept { return systemDrawing_; }
    void SetSystemDrawing(bool allowed) noexcept { systemDrawing_ = allowed; }

    int32_t GetWidth() override;
    int32_t GetHeight() override;
    ZuRect* GetClipRect(ZuRect* out) override;
    // Clamped to the target.
    void SetClipRect(const ZuRect* r) override;

    void MoveTo(const ZuVector2DT<int>* p) override;
    void MoveToF(const ZuVector2DT<double>* p) override;

    // Lines and polygons draw on the software road only: a poly-line is an open chain.
    void LineTo(const ZuVector2DT<int>* p, ZuColor color, ZuColorOp op) override;
    void PolyLine(const ZuPointList* points, ZuColor color, ZuColorOp op) override;
    void FillPolygon(const ZuPointList* points, ZuColor color, ZuColorOp op) override;

    void LineToF(const ZuVector2DT<double>* p, ZuColor color, ZuColorOp op) override;
    void Circle(int32_t x, int32_t y, int32_t radius, ZuColor color, ZuColorOp op) override;
    void FillCircle(int32_t x, int32_t y, int32_t radius, ZuColor color, ZuColorOp op) override;
    void RoundRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t radius, ZuColor color, ZuColorOp op) override;
    void FillRoundRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t radius, ZuColor color, ZuColorOp op) override;

    void Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZuColor color, ZuColorOp op) override;
    // Copy, and Alphablend with alpha 255, write the colour's four bytes plainly.
    void FillRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZuColor color, ZuColorOp op) override;
    void FillRectangleGradient(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZuColor color1, ZuColor color2,
                               int32_t direction, ZuColorOp op) override;

    void PatBlt(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZuBitmap& source, int32_t sx1, int32_t sy1, int32_t sx2, int32_t sy2, ZuColor color, ZuColorOp op) override;
    void BitBlt(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZuBitmap& source, int32_t sx, int32_t sy, ZuColor color, ZuColorOp op) override;
    void DrawAlphaMask(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const ZuAlphaMask& mask, int32_t sx, int32_t sy, ZuColor color, ZuColorOp op) override;
    void StretchBlt(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZuBitmap& source, int32_t sx1, int32_t sy1, int32_t sx2, int32_t sy2, ZuColor color, ZuColorOp op) override;
    void StretchBltH(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZuBitmap& source, int32_t sx1, int32_t sy1, int32_t sx2, int32_t sy2, ZuColor color, ZuColorOp op) override;
    void StretchBltV(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZuBitmap& source, int32_t sx1, int32_t sy1, int32_t sx2, int32_t sy2, ZuColor color, ZuColorOp op) override;

    void AlignedTextOut(ZuFont* font, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const ZuString& text, int32_t flags, ZuColor color, ZuColorOp op) override;
    // Inside the clip: the pixel as stored; outside: opaque black.
    ZuColor& GetPixel(ZuColor& out, const ZuVector2DT<int>* p) override;
    // Inside the clip: the colour's 32 bits as they are; outside: nothing.
    void SetPixel(const ZuVector2DT<int>* p, ZuColor color) override;

    // The gradient, one line per column (direction 1) or row; each byte of line k is
    // (c1 x (255 - l) + c2 x l) >> 8 with l = 255 k / span. Only the lines within the
    // bitmap's clip are filled. A derived drawer's lines go through its FillRectangle; this
    // class's own draw whole lines through the bitmap's raster, with the same pixels.
    void RasterGradient(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZuColor color1, ZuColor color2,
                        int32_t direction, ZuColorOp op);

    // After a bitmap's pixels changed: drops its premultiplied system copy.
    static void UpdateBitmap(ZuBitmap& bitmap);
    // Makes the premultiplied system copy a blended blit needs; false for an empty bitmap or
    // when it cannot be made.
    static bool PrepareBitmap(ZuBitmap& bitmap);
    // Sizes a bitmap with the system flag.
    static void CreateBitmap(ZuBitmap& bitmap, int32_t width, int32_t height);

protected:
    // The window-system road's test: Copy, or Alphablend at alpha 0xF0 and more, on a target
    // with a system bitmap; with askPermission the drawer's systemDrawing as well.
    bool SystemRoadOpen(ZuColor color, ZuColorOp op, bool askPermission) const noexcept;
    // The outline drawn by the window system; false when it has not drawn it (always here:
    // there is no window-system drawing on this platform).
    virtual bool SystemRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZuColor color);
    // A derived class that keeps this class's FillRectangle names itself here: its gradients
    // then take the raster too. A class derived from it again is not that type, so its lines
    // still go through its own FillRectangle.
    void KeepsBitmapFill(const std::type_info& type) noexcept { bitmapFillType_ = &type; }

    ZuBitmap* target_ = nullptr;
    bool systemDrawing_ = false;

private:
    const std::type_info* bitmapFillType_ = nullptr;
};
