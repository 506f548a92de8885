// The drawer's anti-aliased lines, circles and rounded rectangles: each resolves the blend
// mode once and runs that mode's raster on the target. There is no window-system road here.
#include "graphics/draw/ZuDrawerToZuBitmap.h"

#include "core/ZuException.h"
#include "graphics/images/ZuBitmap.h"
#include "graphics/raster/ZuPixelOps.h"

// Only the end point is passed; the start is the target's floating-point pen, which MoveToF sets,
// not the integer pen of MoveTo.
void ZuDrawerToZuBitmap::LineToF(const ZuVector2DT<double>* p, ZuColor color, ZuColorOp op) {
    ZuDispatchColorOp(op, [&]<ZuColorOp M>() { target_->RasterLineToF<M>(*p, color); });
}

void ZuDrawerToZuBitmap::Circle(int32_t x, int32_t y, int32_t radius, ZuColor color, ZuColorOp op) {
    ZuGuardedVoid("ZuDrawerToZuBitmap::Circle", [&] {
        // The dispatcher turns the run-time op into the template argument M, so the raster is
        // compiled for each mode and need not test op at every pixel.
        ZuDispatchColorOp(op, [&]<ZuColorOp M>() { target_->RasterCircle<M>(ZuVector2DT<int>{x, y}, radius, color); });
    });
}

void ZuDrawerToZuBitmap::FillCircle(int32_t x, int32_t y, int32_t radius, ZuColor color, ZuColorOp op) {
    ZuGuardedVoid("ZuDrawerToZuBitmap::FillCircle", [&] {
        // Centre and radius are passed in the target's own coordinates; any sub-drawer's origin
        // was added before the call came here.
        ZuDispatchColorOp(op,
                          [&]<ZuColorOp M>() { target_->RasterFillCircle<M>(ZuVector2DT<int>{x, y}, radius, color); });
    });
}

// The corners are not sorted: x2 < x1 makes a ZuRect that counts as empty.
void ZuDrawerToZuBitmap::RoundRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t radius,
                                        ZuColor color, ZuColorOp op) {
    ZuGuardedVoid("ZuDrawerToZuBitmap::RoundRectangle", [&] {
        ZuDispatchColorOp(op,
                          [&]<ZuColorOp M>() { target_->RasterRoundRectangle<M>(ZuRect(x1, y1, x2, y2), radius, color); });
    });
}

void ZuDrawerToZuBitmap::FillRoundRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t radius,
                                            ZuColor color, ZuColorOp op) {
    ZuGuardedVoid("ZuDrawerToZuBitmap::FillRoundRectangle", [&] {
        // Takes the same rectangle and radius as the outline, so a fill and an outline called with
        // equal arguments describe the same shape.
        ZuDispatchColorOp(
            op, [&]<ZuColorOp M>() { target_->RasterFillRoundRectangle<M>(ZuRect(x1, y1, x2, y2), radius, color); });
    });
}
