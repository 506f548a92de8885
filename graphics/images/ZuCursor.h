#pragma once

#include "core/ZuAttachments.h"
#include "core/ZuObject.h"

#include <cstdint>

class ZuBitmap;

// The mouse cursor: its picture, hot spot and alpha threshold (pixels below it are
// transparent in the system cursor), and the attachments in which the window system keeps
// the system cursor it made from the picture.
class ZuCursor : public ZuObject {
public:
    ZuCursor() noexcept = default;
    ZuCursor(const ZuCursor&) = delete;
    ZuCursor& operator=(const ZuCursor&) = delete;
    ~ZuCursor() override;

    // Frees every attachment (deleting the owned ones), then deletes the image.
    void ReleaseHandles() noexcept;

    ZuBitmap* GetImage() const noexcept { return image_; }
    // Takes the image in, deleting the one held before.
    void SetImage(ZuBitmap* image) noexcept;
    int16_t GetHotSpotX() const noexcept { return hotSpotX_; }
    int16_t GetHotSpotY() const noexcept { return hotSpotY_; }
    void SetHotSpot(int16_t x, int16_t y) noexcept {
        hotSpotX_ = x;
        hotSpotY_ = y;
    }
    int32_t GetAlphaThreshold() const noexcept { return alphaThreshold_; }
    void SetAlphaThreshold(int32_t threshold) noexcept { alphaThreshold_ = threshold; }
    ZuAttachments<8>& Attachments() noexcept { return attachments_; }

private:
    ZuBitmap* image_ = nullptr;
    int16_t hotSpotX_ = 0;
    int16_t hotSpotY_ = 0;
    int32_t alphaThreshold_ = 0;
    ZuAttachments<8> attachments_;
};
