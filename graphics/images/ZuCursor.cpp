/*
 * Owns the cursor's picture, deleting it on replacement, release or destruction.
 */
#include "graphics/images/ZuCursor.h"

#include "graphics/images/ZuBitmap.h"

ZuCursor::~ZuCursor() { ReleaseHandles(); }

void ZuCursor::ReleaseHandles() noexcept {
    attachments_.Clear();
    ZuBitmap* image = image_;
    image_ = nullptr;
    delete image;
}

void ZuCursor::SetImage(ZuBitmap* image) noexcept {
    // Passing the held image again must not delete it.
    if (image == image_) return;
    delete image_;
    image_ = image;
}
