#pragma once

#include "graphics/ZuColor.h"
#include "graphics/ZuRect.h"

#include <cstdint>

class ZuBitmap;
class ZuDrawer;

// How one piece of a bordered bitmap fills its target: stretched both ways, stretched along
// y and tiled along x, stretched along x and tiled along y, or tiled.
namespace ZuBitmapPieceMode {
enum : int32_t { Stretch = 0, StretchV = 1, StretchH = 2, Tile = 3 };
}

// One piece by mode; another mode throws "Invalid bitmap layout flags specified for
// processing.". An empty bitmap draws nothing.
void DrawBitmapPiece(ZuDrawer& drawer, const ZuRect& target, ZuBitmap& bitmap, const ZuRect& source, int32_t mode,
                       ZuColor color, ZuColorOp op);

// The nine-piece drawing of control frames: the corners unscaled, the top and bottom edges by
// edgeMode, the left and right edges by sideMode, the centre by centreMode. Equal source and
// target sizes make one block transfer.
void DrawBitmapWithBorders(ZuDrawer& drawer, const ZuRect& target, ZuBitmap& bitmap, const ZuRect& source,
                             int32_t borderX, int32_t borderY, int32_t centreMode, int32_t edgeMode, int32_t sideMode,
                             ZuColor color, ZuColorOp op);
