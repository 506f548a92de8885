#include "gui/widgets/ZuContentDrawing.h"

#include "core/ZuException.h"
#include "graphics/draw/ZuDrawer.h"
#include "graphics/images/ZuBitmap.h"

void DrawBitmapPiece(ZuDrawer& drawer, const ZuRect& t, ZuBitmap& bitmap, const ZuRect& s, int32_t mode,
                       ZuColor color, ZuColorOp op) {
    if (bitmap.IsEmpty()) return;
    switch (mode) {
    case ZuBitmapPieceMode::Stretch: drawer.StretchBlt(t.x1, t.y1, t.x2, t.y2, bitmap, s.x1, s.y1, s.x2, s.y2, color, op); break;
    case ZuBitmapPieceMode::StretchV: drawer.StretchBltV(t.x1, t.y1, t.x2, t.y2, bitmap, s.x1, s.y1, s.x2, s.y2, color, op); break;
    case ZuBitmapPieceMode::StretchH: drawer.StretchBltH(t.x1, t.y1, t.x2, t.y2, bitmap, s.x1, s.y1, s.x2, s.y2, color, op); break;
    case ZuBitmapPieceMode::Tile: drawer.PatBlt(t.x1, t.y1, t.x2, t.y2, bitmap, s.x1, s.y1, s.x2, s.y2, color, op); break;
    default: ZuRaiseFixed(ZuException::GraphicsError, "Invalid bitmap layout flags specified for processing.");
    }
}

void DrawBitmapWithBorders(ZuDrawer& drawer, const ZuRect& t, ZuBitmap& bitmap, const ZuRect& s, int32_t bx,
                             int32_t by, int32_t centreMode, int32_t edgeMode, int32_t sideMode, ZuColor color,
                             ZuColorOp op) {
    if (bitmap.IsEmpty()) return;
    if (s.x2 - s.x1 == t.x2 - t.x1 && s.y2 - s.y1 == t.y2 - t.y1) {
        drawer.BitBlt(t.x1, t.y1, t.x2, t.y2, bitmap, s.x1, s.y1, color, op);
        return;
    }
    auto piece = [&](const ZuRect& target, const ZuRect& source, int32_t mode) {
        DrawBitmapPiece(drawer, target, bitmap, source, mode, color, op);
    };
    auto corner = [&](int32_t tx, int32_t ty, int32_t sx, int32_t sy) {
        drawer.BitBlt(tx, ty, tx + bx - 1, ty + by - 1, bitmap, sx, sy, color, op);
    };
    if (by > 0) {
        piece({t.x1 + bx, t.y1, t.x2 - bx, t.y1 + by - 1}, {s.x1 + bx, s.y1, s.x2 - bx, s.y1 + by - 1}, edgeMode);
        piece({t.x1 + bx, t.y2 - by + 1, t.x2 - bx, t.y2}, {s.x1 + bx, s.y2 - by + 1, s.x2 - bx, s.y2}, edgeMode);
        if (bx >= 1) {
            corner(t.x1, t.y1, s.x1, s.y1);
            corner(t.x1, t.y2 - by + 1, s.x1, s.y2 - by + 1);
            corner(t.x2 - bx + 1, t.y1, s.x2 - bx + 1, s.y1);
            corner(t.x2 - bx + 1, t.y2 - by + 1, s.x2 - bx + 1, s.y2 - by + 1);
        }
    }
    if (bx > 0) {
        piece({t.x1, t.y1 + by, t.x1 + bx - 1, t.y2 - by}, {s.x1, s.y1 + by, s.x1 + bx - 1, s.y2 - by}, sideMode);
        piece({t.x2 - bx + 1, t.y1 + by, t.x2, t.y2 - by}, {s.x2 - bx + 1, s.y1 + by, s.x2, s.y2 - by}, sideMode);
    }
    piece({t.x1 + bx, t.y1 + by, t.x2 - bx, t.y2 - by}, {s.x1 + bx, s.y1 + by, s.x2 - bx, s.y2 - by}, centreMode);
}
