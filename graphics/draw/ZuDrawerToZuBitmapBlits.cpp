// The drawer's block transfers. There is no window-system road on this platform, so every
// mode runs its raster; a source or target holding indices draws nothing.
#include "core/ZuException.h"
#include "graphics/draw/ZuDrawerToZuBitmap.h"
#include "graphics/images/ZuAlphaMask.h"
#include "graphics/images/ZuBitmap.h"
#include "graphics/raster/ZuPixelOps.h"

#include <algorithm>

namespace {

// The opacity as the raster wants it: the low byte in the alpha byte.
ZuColor Opacity(ZuColor color) noexcept { return ZuColor(0, 0, 0, color.A); }

} // namespace

// The pattern area is given by inclusive corners in the source. Only the low byte of color counts
// here: Opacity zeroes B, G and R before the raster sees it, so a caller can't tint the pattern
// through this call.
void ZuDrawerToZuBitmap::PatBlt(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZuBitmap& source, int32_t sx1,
                                int32_t sy1, int32_t sx2, int32_t sy2, ZuColor color, ZuColorOp op) {
    ZuGuardedVoid("ZuDrawerToZuBitmap::PatBlt", [&] {
        if (!PrepareBitmap(source)) return;
        // The pattern rectangle comes from style files: cut it to the source.
        const int32_t px1 = std::max(sx1, 0), py1 = std::max(sy1, 0);
        // Corners are inclusive, hence the - 1: with a source 32 pixels wide, columns -4 to 40
        // become 0 to 31.
        const int32_t px2 = std::min(sx2, source.GetWidth() - 1), py2 = std::min(sy2, source.GetHeight() - 1);
        // A rectangle wholly outside the source ends up reversed and draws nothing: columns 40 to
        // 50 of a 32 pixel wide source give px1 = 40 and px2 = 31.
        if (px2 < px1 || py2 < py1) return;
        // The mode is a run-time value but the rasters take it as a template argument; the
        // dispatcher calls the lambda with the matching M, so the choice is made once per call and
        // not per pixel.
        ZuDispatchColorOp(op, [&]<ZuColorOp M>() {
            target_->RasterPatBlt<M>(x1, y1, x2, y2, source, px1, py1, px2, py2, Opacity(color), x1, y1);
        });
    });
}

void ZuDrawerToZuBitmap::BitBlt(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZuBitmap& source, int32_t sx,
                                int32_t sy, ZuColor color, ZuColorOp op) {
    ZuGuardedVoid("ZuDrawerToZuBitmap::BitBlt", [&] {
        // Copy is settled before PrepareBitmap is asked, and it leaves color unused, so an opacity
        // passed with this mode has no effect.
        if (op == ZuColorOp::Copy) {
            target_->CopyBlock(ZuRect(x1, y1, x2, y2), source, sx, sy);
            return;
        }
        if (!PrepareBitmap(source)) return;
        ZuDispatchColorOp(op, [&]<ZuColorOp M>() {
            target_->RasterBitBlt<M>(x1, y1, x2, y2, source, sx, sy, Opacity(color));
        });
    });
}

// The mask is no bitmap, so there is no PrepareBitmap step, and color goes to the raster whole, B,
// G and R included.
void ZuDrawerToZuBitmap::DrawAlphaMask(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const ZuAlphaMask& mask,
                                       int32_t sx, int32_t sy, ZuColor color, ZuColorOp op) {
    ZuDispatchColorOp(op, [&]<ZuColorOp M>() { target_->RasterAlphaMask<M>(x1, y1, x2, y2, mask, sx, sy, color); });
}

// Unlike PatBlt and BitBlt, the stretching calls hand the raster the full color, not just its
// alpha. The source corners become floats, while the target corners stay whole pixels.
void ZuDrawerToZuBitmap::StretchBlt(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZuBitmap& source, int32_t sx1,
                                    int32_t sy1, int32_t sx2, int32_t sy2, ZuColor color, ZuColorOp op) {
    ZuGuardedVoid("ZuDrawerToZuBitmap::StretchBlt", [&] {
        if (!PrepareBitmap(source)) return;
        ZuDispatchColorOp(op, [&]<ZuColorOp M>() {
            target_->RasterStretchBlt<M>(x1, y1, x2, y2, source, static_cast<float>(sx1), static_cast<float>(sy1),
                                         static_cast<float>(sx2), static_cast<float>(sy2), color);
        });
    });
}

// Only the source columns are passed as floats; the rows sy1 and sy2 stay integers.
void ZuDrawerToZuBitmap::StretchBltH(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZuBitmap& source, int32_t sx1,
                                     int32_t sy1, int32_t sx2, int32_t sy2, ZuColor color, ZuColorOp op) {
    ZuGuardedVoid("ZuDrawerToZuBitmap::StretchBltH", [&] {
        if (!PrepareBitmap(source)) return;
        ZuDispatchColorOp(op, [&]<ZuColorOp M>() {
            target_->RasterStretchBltH<M>(x1, y1, x2, y2, source, static_cast<float>(sx1), sy1,
                                          static_cast<float>(sx2), sy2, color);
        });
    });
}

// The counterpart of StretchBltH: here the source rows are floats and the columns stay integers.
void ZuDrawerToZuBitmap::StretchBltV(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZuBitmap& source, int32_t sx1,
                                     int32_t sy1, int32_t sx2, int32_t sy2, ZuColor color, ZuColorOp op) {
    ZuGuardedVoid("ZuDrawerToZuBitmap::StretchBltV", [&] {
        if (!PrepareBitmap(source)) return;
        ZuDispatchColorOp(op, [&]<ZuColorOp M>() {
            target_->RasterStretchBltV<M>(x1, y1, x2, y2, source, sx1, static_cast<float>(sy1), sx2,
                                          static_cast<float>(sy2), color);
        });
    });
}
