/*
 * Stores coverage in sectors of 16 x 16 and converts it into row spans, a coloured bitmap or a
 * region. SetSize makes the sector table, SetValue gives a sector its own block on demand, and the
 * converters read back through GetValue. The span list is a snapshot, so BuildSpans has to run
 * again after later writes.
 */
#include "graphics/images/ZuAlphaMask.h"

#include "core/ZuException.h"
#include "graphics/images/ZuBitmap.h"

#include <cstdlib>
#include <cstring>
#include <new>

ZuAlphaMask::~ZuAlphaMask() { Release(); }

void ZuAlphaMask::Release() noexcept {
    if (sectors_) {
        for (int32_t i = 0; i < int32_t{across_} * int32_t{down_}; ++i) std::free(sectors_[i].block);
        delete[] sectors_;
    }
    sectors_ = nullptr;
    across_ = 0;
    down_ = 0;
    spans_.RemoveAll();
    hasSpans_ = false;
    width_ = 0;
    height_ = 0;
    clip_ = ZuRect(0, 0, -1, -1);
}

void ZuAlphaMask::SetSize(int32_t width, int32_t height) {
    // Releasing first means that a refused size or a failed allocation leaves an empty mask.
    Release();
    if (width <= 0 || height <= 0) return;
    // Rounds up, so a width of 17 takes 2 sectors; 64 bits keep the added 15 from overflowing.
    int64_t across = (int64_t{width} + 15) >> 4, down = (int64_t{height} + 15) >> 4;
    if (across > MaxSectors || down > MaxSectors)
        ZuRaise(ZuException::InvalidArgument, "Alpha mask size {0} x {1} is too large.", width, height);
    sectors_ = new (std::nothrow) ZuAlphaMaskSector[static_cast<size_t>(across * down)];
    if (!sectors_) ZuRaiseOutOfMemory();
    across_ = static_cast<int16_t>(across);
    down_ = static_cast<int16_t>(down);
    width_ = width;
    height_ = height;
    clip_ = ZuRect(0, 0, width - 1, height - 1);
}

void ZuAlphaMask::SetValue(int32_t x, int32_t y, uint8_t value) {
    ZuAlphaMaskSector& s = sectors_[(y >> 4) * across_ + (x >> 4)];
    if (!s.block) {
        if (value == s.value) return;
        s.block = static_cast<uint8_t*>(std::malloc(256));
        if (!s.block) ZuRaiseOutOfMemory();
        // The other 255 pixels keep the coverage they had while the sector was uniform.
        std::memset(s.block, s.value, 256);
    }
    s.block[((y & 15) << 4) | (x & 15)] = value;
}

void ZuAlphaMask::BuildSpans() {
    spans_.RemoveAll();
    hasSpans_ = true;
    for (int32_t y = 0; y < height_; ++y) {
        int32_t x = 0;
        while (x < width_) {
            if (GetValue(x, y) == 0) {
                ++x;
                continue;
            }
            int32_t first = x;
            while (x < width_ && GetValue(x, y) != 0) ++x;
            spans_.Append(Span{y, first, x - 1});
        }
    }
}

void ZuAlphaMask::ToBitmap(ZuBitmap& bitmap, ZuColor c) const {
    bitmap.SetSize(width_, height_, true);
    if (bitmap.IsEmpty()) return;
    // With A + 1, full coverage gives back the colour's alpha: for an alpha of 128, 255 * 129 >> 8
    // is 128.
    int32_t a1 = c.A + 1;
    for (int32_t y = 0; y < height_; ++y)
        for (int32_t x = 0; x < width_; ++x)
            bitmap.PixelAt(x, y) = ZuColor(c.B, c.G, c.R, static_cast<uint8_t>((GetValue(x, y) * a1) >> 8));
}

void ZuAlphaMask::ToRegion(ZuList<ZuRect>& region, uint8_t threshold) const {
    region.RemoveAll();
    const int32_t w = GetWidth(), h = GetHeight();
    for (int32_t y = 0; y < h; ++y) {
        int32_t x = 0;
        while (x < w) {
            while (x < w && GetValue(x, y) < threshold) ++x;
            const int32_t start = x;
            while (x < w && GetValue(x, y) >= threshold) ++x;
            // A row whose tail is below the threshold ends with start equal to w, which is not a
            // run.
            if (x > start) region.Append(ZuRect(start, y, x - 1, y));
        }
    }
}
