#pragma once

#include "core/ZuString.h"

#include <cstdint>

class ZuBitmap;

// The icon of a file or folder: for a folder on a ready volume, the ".directoryicon" image of
// the folder or of its nearest ancestor that has a readable one (PNG or TGA). There are no
// shell icons here, so anything else leaves the bitmap as it was. size only tells small (below
// 25) from large and changes nothing yet.
void ZuLoadPathIcon(const ZuString& path, ZuBitmap& bitmap, int32_t size);

// An image file read whole into bitmap; bitmap is unchanged when it cannot be read.
bool ZuLoadImageFile(const ZuString& path, ZuBitmap& bitmap);
