#pragma once

#include "core/ZuStringFormatter.h"
#include "graphics/ZuRect.h"

// Cuts a segment to an inclusive rectangle: one pass in x, one in y, no repetition. The end
// points come back ordered by x (a vertical segment keeps its order), so every line raster
// walks from left to right. False when nothing is left; P and Q are then not to be used.
//
// The integer form evaluates each cut as one product and one division truncating toward
// zero; the products are taken in 64 bits, so far-off end points cannot wrap around.
bool ZuClipLine(const ZuRect& clip, ZuVector2DT<int>& p, ZuVector2DT<int>& q) noexcept;

// The same on doubles (no rounding to whole pixels); a rectangle of zero width or height
// (right <= left + 1e-50, likewise in y) rejects everything, and so does a non-finite end.
bool ZuClipLineF(double left, double top, double right, double bottom, ZuVector2DT<double>& p,
                 ZuVector2DT<double>& q) noexcept;
