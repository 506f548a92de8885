/*
 * Produces scaled bitmaps by bilinear stretching, with a plain copy when the size already matches.
 * Resize has ScaleFrom build the result in a temporary, then takes over its pixels.
 */
#include "graphics/images/ZuBitmap.h"

void ZuBitmap::ScaleFrom(const ZuBitmap& source, int32_t width, int32_t height) {
    if (&source == this) {
        Resize(width, height);
        return;
    }
    if (width == source.width_ && height == source.height_) {
        Free();
        CopyFrom(source);
        return;
    }
    SetSize(width, height, true);
    if (IsEmpty()) return;
    // An indexed or empty source cannot be sampled: the new pixels are cleared rather than
    // left as allocated.
    if (!source.Pixels() || source.IsEmpty()) {
        Fill(ZuColor(0, 0, 0, 0));
        return;
    }
    // Corner pixels map onto corner pixels: 4 columns stretched to 7 step through the source by
    // 3/6 = 0.5.
    RasterStretchBlt<ZuColorOp::Copy>(0, 0, width_ - 1, height_ - 1, source, 0.0f, 0.0f,
                                      static_cast<float>(source.width_ - 1), static_cast<float>(source.height_ - 1),
                                      ZuColor(0, 0, 0, 255));
}

void ZuBitmap::Resize(int32_t width, int32_t height) {
    if (width == width_ && height == height_) return;
    ZuBitmap scaled;
    // If allocation throws here, this bitmap still has its old pixels.
    scaled.ScaleFrom(*this, width, height);
    TakeOver(scaled);
}
