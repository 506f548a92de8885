/*
 * Paints rectangles, gradients and single pixels into the target bitmap, in the bitmap's own
 * coordinates. Clip and pens are read from and written to the target, so two drawers on one bitmap
 * share them. A target has to be set before any drawing or size call. Gradients either run in the
 * bitmap's raster or come back line by line through the virtual FillRectangle, depending on the
 * object's exact type.
 */
#include "graphics/draw/ZuDrawerToZuBitmap.h"

#include "core/ZuException.h"
#include "graphics/images/ZuBitmap.h"
#include "graphics/raster/ZuPixelOps.h"

#include <algorithm>
#include <typeinfo>

int32_t ZuDrawerToZuBitmap::GetWidth() { return target_->GetWidth(); }

int32_t ZuDrawerToZuBitmap::GetHeight() { return target_->GetHeight(); }

ZuRect* ZuDrawerToZuBitmap::GetClipRect(ZuRect* out) {
    *out = target_->GetClipRect();
    return out;
}

void ZuDrawerToZuBitmap::SetClipRect(const ZuRect* r) { target_->SetClipRect(*r); }

// Sets the integer pen only; MoveToF writes separate fields, so neither call moves the other's
// pen.
void ZuDrawerToZuBitmap::MoveTo(const ZuVector2DT<int>* p) {
    ZuBitmap::Pen& pen = target_->GetPen();
    pen.x = p->x;
    pen.y = p->y;
}

void ZuDrawerToZuBitmap::MoveToF(const ZuVector2DT<double>* p) {
    ZuBitmap::Pen& pen = target_->GetPen();
    pen.fx = p->x;
    pen.fy = p->y;
}

bool ZuDrawerToZuBitmap::SystemRoadOpen(ZuColor color, ZuColorOp op, bool askPermission) const noexcept {
    if (askPermission && !systemDrawing_) return false;
    // Alphablend at alpha 240 passes this test, while at 239 it stays with the raster.
    if (!(op == ZuColorOp::Copy || (op == ZuColorOp::Alphablend && color.A >= 0xF0))) return false;
    return target_->GetSystemBitmap() != nullptr;
}

// False sends Rectangle on to the raster; an override that returns true must have drawn the whole
// outline, as nothing is drawn after it.
bool ZuDrawerToZuBitmap::SystemRectangle(int32_t, int32_t, int32_t, int32_t, ZuColor) { return false; }

void ZuDrawerToZuBitmap::Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZuColor color, ZuColorOp op) {
    ZuGuardedVoid("ZuDrawerToZuBitmap::Rectangle", [&] {
        // The outline's window-system road does not ask for the drawer's permission.
        if (SystemRoadOpen(color, op, false) && SystemRectangle(x1, y1, x2, y2, color)) return;
        ZuRect r(x1, y1, x2, y2);
        ZuDispatchColorOp(op, [&]<ZuColorOp M>() { target_->RasterRectangle<M>(r, color); });
    });
}

void ZuDrawerToZuBitmap::FillRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZuColor color,
                                       ZuColorOp op) {
    // At alpha 255 a blend would keep nothing of the old pixel, so a plain fill gives the result
    // without a blending raster.
    if (op == ZuColorOp::Copy || (op == ZuColorOp::Alphablend && color.A == 255)) {
        target_->FillRect(ZuRect(x1, y1, x2, y2), color);
        return;
    }
    ZuDispatchColorOp(op, [&]<ZuColorOp M>() { target_->RasterFillRectangle<M>(x1, y1, x2, y2, color); });
}

void ZuDrawerToZuBitmap::FillRectangleGradient(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZuColor color1,
                                               ZuColor color2, int32_t direction, ZuColorOp op) {
    ZuGuardedVoid("ZuDrawerToZuBitmap::FillRectangleGradient",
                  [&] { RasterGradient(x1, y1, x2, y2, color1, color2, direction, op); });
}

void ZuDrawerToZuBitmap::RasterGradient(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZuColor color1,
                                        ZuColor color2, int32_t direction, ZuColorOp op) {
    if (x2 < x1 || y2 < y1) return;
    const bool alongX = direction == 1;
    // With this class's own fill the raster draws each line straight into the bitmap; a derived
    // drawer may have its own FillRectangle, so its lines go through that.
    const std::type_info& type = typeid(*this);
    // The types are compared exactly: a further derived class fails both tests even if it inherits
    // the registration, so its own FillRectangle is not bypassed.
    if (type == typeid(ZuDrawerToZuBitmap) || (bitmapFillType_ && type == *bitmapFillType_)) {
        ZuDispatchColorOp(op, [&]<ZuColorOp M>() { target_->RasterGradient<M>(x1, y1, x2, y2, color1, color2, alongX); });
        return;
    }
    // Span and weights in 64 bits: x2 - x1 and 255 k pass 32 bits on huge rectangles.
    const int64_t first = alongX ? x1 : y1, last = alongX ? x2 : y2;
    // At least 1, so a gradient of a single line does not divide by zero; it gets l = 0 and takes
    // color1's weights.
    const int64_t span = std::max<int64_t>(last - first, 1);
    auto mix = [](uint8_t a, uint8_t b, int64_t l) { return static_cast<uint8_t>((a * (255 - l) + b * l) >> 8); };
    // Only the steps inside the clip paint: the walk starts and ends there.
    const ZuRect& clip = target_->GetClipRect();
    // k counts from the gradient's start, not the clip's, so clipping does not shift the colours:
    // rows -50..49 with a clip from 0 start at k = 50, where l is 255 * 50 / 99 = 128.
    const int64_t from = std::max<int64_t>(0, int64_t{alongX ? clip.x1 : clip.y1} - first);
    const int64_t to = std::min<int64_t>(last, alongX ? clip.x2 : clip.y2) - first;
    for (int64_t k = from; k <= to; ++k) {
        int64_t l = 255 * k / span;
        ZuColor c(mix(color1.B, color2.B, l), mix(color1.G, color2.G, l), mix(color1.R, color2.R, l),
                  mix(color1.A, color2.A, l));
        int32_t at = static_cast<int32_t>(first + k);
        if (alongX) FillRectangle(at, y1, at, y2, c, op);
        else FillRectangle(x1, at, x2, at, c, op);
    }
}

ZuColor& ZuDrawerToZuBitmap::GetPixel(ZuColor& out, const ZuVector2DT<int>* p) {
    const ZuRect& clip = target_->GetClipRect();
    // The clip lies within the target, so this test also keeps PixelAt inside the bitmap.
    if (target_->Pixels() && p->x >= clip.x1 && p->x <= clip.x2 && p->y >= clip.y1 && p->y <= clip.y2)
        out = target_->PixelAt(p->x, p->y);
    else out = ZuColor(0, 0, 0, 255);
    return out;
}

// Stores the colour without blending, whatever its alpha.
void ZuDrawerToZuBitmap::SetPixel(const ZuVector2DT<int>* p, ZuColor color) {
    const ZuRect& clip = target_->GetClipRect();
    if (target_->Pixels() && p->x >= clip.x1 && p->x <= clip.x2 && p->y >= clip.y1 && p->y <= clip.y2)
        target_->PixelAt(p->x, p->y) = color;
}

void ZuDrawerToZuBitmap::UpdateBitmap(ZuBitmap& bitmap) {
    ZuGuardedVoid("ZuDrawerToZuBitmap::UpdateBitmap", [&] {
        if (bitmap.GetWidth() > 0 && bitmap.GetHeight() > 0) bitmap.ReleaseAlphaSystemBitmap();
    });
}

bool ZuDrawerToZuBitmap::PrepareBitmap(ZuBitmap& bitmap) {
    return ZuGuarded("ZuDrawerToZuBitmap::PrepareBitmap", false, [&] {
        if (bitmap.GetWidth() <= 0 || bitmap.GetHeight() <= 0) return false;
        // An existing copy is kept as it is, so after a change to the pixels UpdateBitmap has to
        // come first, or the old picture would be used.
        if (!bitmap.GetAlphaSystemBitmap()) bitmap.CreateAlphaSystemBitmap();
        return true;
    });
}

void ZuDrawerToZuBitmap::CreateBitmap(ZuBitmap& bitmap, int32_t width, int32_t height) {
    ZuGuardedVoid("ZuDrawerToZuBitmap::CreateBitmap", [&] { bitmap.SetSize(width, height, true); });
}
