#pragma once

#include "core/ZuList.h"
#include "graphics/ZuColor.h"
#include "graphics/ZuRect.h"
#include "graphics/images/ZuBaseBitmap.h"

#include <cstdint>

class ZuBitmap;
class ZuStream;

// One 16 x 16 sector of an alpha mask.
struct ZuAlphaMaskSector {
    uint8_t value = 0;
    uint8_t* block = nullptr; // 16 rows of 16 values, or null for the uniform value
};

// An 8-bit coverage image in sectors of 16 x 16 values: a sector is one uniform byte until a
// value that differs from it is written, then a 256-byte block. Glyphs, icon masks and window
// shapes live in it.
class ZuAlphaMask : public ZuBaseBitmap {
public:
    // A run of non-zero coverage on one row, both ends inclusive.
    struct Span {
        int32_t row, first, last;
    };
    // The largest sector count per axis (kept as a signed 16-bit number).
    static constexpr int32_t MaxSectors = 0x7FFF;

    ZuAlphaMask() noexcept = default;
    ~ZuAlphaMask() override;

    // Empty at the size with every sector {0, none}; a width or height of 0 or less gives an
    // empty mask. Sizes beyond MaxSectors sectors an axis are refused.
    void SetSize(int32_t width, int32_t height);
    // Frees the blocks, the sectors and the span list; the mask becomes empty.
    void Release() noexcept;

    int32_t SectorsAcross() const noexcept { return across_; }
    int32_t SectorsDown() const noexcept { return down_; }
    const ZuAlphaMaskSector& SectorAt(int32_t sx, int32_t sy) const noexcept { return sectors_[sy * across_ + sx]; }

    // Coverage of a pixel inside the mask.
    uint8_t GetValue(int32_t x, int32_t y) const noexcept {
        const ZuAlphaMaskSector& s = sectors_[(y >> 4) * across_ + (x >> 4)];
        return s.block ? s.block[((y & 15) << 4) | (x & 15)] : s.value;
    }
    // Writes a pixel's coverage, making the sector's block when the value differs from the
    // sector's uniform value (throws when the block cannot be allocated).
    void SetValue(int32_t x, int32_t y, uint8_t value);

    // Replaces the mask with an alpha-mask file's content.
    void Load(ZuStream& stream);

    // The runs of non-zero coverage, row by row from left to right.
    void BuildSpans();
    bool HasSpans() const noexcept { return hasSpans_; }
    const ZuList<Span>& Spans() const noexcept { return spans_; }

    // The region of the pixels whose coverage is at least threshold, as the runs of each row
    // (inclusive rectangles one pixel high, top to bottom, left to right); replaces region.
    void ToRegion(ZuList<ZuRect>& region, uint8_t threshold) const;

    // The bitmap of the mask's size in one colour, alpha = coverage x (colour alpha + 1) >> 8.
    void ToBitmap(ZuBitmap& bitmap, ZuColor c) const;

private:
    int16_t across_ = 0;
    int16_t down_ = 0;
    ZuAlphaMaskSector* sectors_ = nullptr;
    bool hasSpans_ = false;
    ZuList<Span> spans_;
};
