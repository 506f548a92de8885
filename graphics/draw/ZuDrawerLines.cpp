// The drawer's integer lines, poly-lines and polygon fill: each resolves the blend mode once
// and runs that mode's raster on the target.
#include "graphics/draw/ZuDrawerToZuBitmap.h"

#include "core/ZuException.h"
#include "graphics/images/ZuBitmap.h"
#include "graphics/raster/ZuPixelOps.h"

void ZuDrawerToZuBitmap::LineTo(const ZuVector2DT<int>* p, ZuColor color, ZuColorOp op) {
    ZuDispatchColorOp(op, [&]<ZuColorOp M>() { target_->RasterLineTo<M>(*p, color); });
}

void ZuDrawerToZuBitmap::PolyLine(const ZuPointList* points, ZuColor color, ZuColorOp op) {
    ZuGuardedVoid("ZuDrawerToZuBitmap::PolyLine",
                  [&] { ZuDispatchColorOp(op, [&]<ZuColorOp M>() { target_->RasterPolyLine<M>(*points, color); }); });
}

void ZuDrawerToZuBitmap::FillPolygon(const ZuPointList* points, ZuColor color, ZuColorOp op) {
    ZuGuardedVoid("ZuDrawerToZuBitmap::FillPolygon", [&] {
        ZuDispatchColorOp(op, [&]<ZuColorOp M>() { target_->RasterFillPolygon<M>(*points, color); });
    });
}
