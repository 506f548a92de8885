#pragma once

#include "core/ZuAttachments.h"
#include "core/ZuObject.h"
#include "graphics/ZuRect.h"

#include <cstdint>

// What bitmaps and coverage masks share: a size, a clip rectangle that limits drawing into
// them (never reading from them) and eight attachment slots; owned attachments die with it.
class ZuBaseBitmap : public ZuObject {
public:
    ZuBaseBitmap() noexcept = default;
    ZuBaseBitmap(const ZuBaseBitmap&) = delete;
    ZuBaseBitmap& operator=(const ZuBaseBitmap&) = delete;
    ~ZuBaseBitmap() override = default;

    int32_t GetWidth() const noexcept { return width_; }
    int32_t GetHeight() const noexcept { return height_; }
    const ZuRect& GetClipRect() const noexcept { return clip_; }
    ZuAttachments<8>& Attachments() noexcept { return attachments_; }

protected:
    int32_t width_ = 0;
    int32_t height_ = 0;
    ZuRect clip_;
    ZuAttachments<8> attachments_;
};
