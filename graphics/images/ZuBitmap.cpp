#include "graphics/images/ZuBitmap.h"

#include "core/ZuException.h"
#include "graphics/images/ZuAlphaMask.h"
#include "io/ZuStream.h"
#include "vecprim/VecArray.h"

#include <png.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// The indexed pixel block: the palette, then the pointer to the index rows that follow it.
struct IndexedBlock {
    ZuColor palette[256];
    uint8_t* indices;
};

const char* const DirectAccessFailed = "Could not create system bitmap with direct access.";

// Pixel and index counts of a size, in size_t; false when a 32-bit row would not fit the
// primitives' 32-bit row step or the pixels would pass ZuBitmap::MaxPixels.
bool CountPixels(int32_t width, int32_t height, size_t& count) noexcept {
    if (width > INT32_MAX / 4) return false;
    count = static_cast<size_t>(width) * static_cast<size_t>(height); // below 2^62
    return count <= ZuBitmap::MaxPixels;
}

} // namespace

ZuBitmap::ZuBitmap(int32_t width, int32_t height, bool system) { SetSize(width, height, system); }

ZuBitmap::ZuBitmap(const ZuBitmap& other) : ZuBaseBitmap() { CopyFrom(other); }

ZuBitmap::~ZuBitmap() { Free(); }

void ZuBitmap::Reset() noexcept {
    width_ = 0;
    height_ = 0;
    pixels_ = nullptr;
    indexed_ = false;
    clip_ = ZuRect(0, 0, -1, -1);
}

void ZuBitmap::Free() noexcept {
    ReleaseAlphaSystemBitmap();
    std::free(pixels_);
    Reset();
}

void ZuBitmap::CopyFrom(const ZuBitmap& source) {
    if (&source == this) return;
    Free();
    if (source.IsEmpty() || !source.pixels_) return;
    size_t count = 0;
    CountPixels(source.width_, source.height_, count); // the source's own size was counted before
    if (source.indexed_) {
        auto* block = static_cast<IndexedBlock*>(std::malloc(sizeof(IndexedBlock) + count));
        if (!block) ZuRaiseOutOfMemory();
        std::memcpy(block->palette, source.Palette(), sizeof block->palette);
        block->indices = reinterpret_cast<uint8_t*>(block + 1);
        std::memcpy(block->indices, source.Indices(), count);
        pixels_ = block;
    } else {
        void* pixels = std::malloc(count * sizeof(ZuColor));
        if (!pixels) ZuRaiseOutOfMemory();
        std::memcpy(pixels, source.pixels_, count * sizeof(ZuColor));
        pixels_ = pixels;
    }
    width_ = source.width_;
    height_ = source.height_;
    indexed_ = source.indexed_;
    ResetClip();
}

ZuBitmap& ZuBitmap::Assign(const ZuBitmap& source) {
    CopyFrom(source); // frees first and leaves a self-assignment alone
    return *this;
}

void ZuBitmap::TakeOver(ZuBitmap& other) noexcept {
    if (&other == this) return;
    Free();
    width_ = other.width_;
    height_ = other.height_;
    indexed_ = other.indexed_;
    pixels_ = other.pixels_;
    ResetClip();
    other.Reset();
}

void ZuBitmap::SetSize(int32_t width, int32_t height, bool system) {
    if (width == width_ && height == height_ && !indexed_) return;
    Free();
    if (width <= 0 || height <= 0) return;
    size_t count = 0, bytes = 0;
    void* pixels = nullptr;
    if (CountPixels(width, height, count)) {
        bytes = count * sizeof(ZuColor);
        pixels = std::malloc(bytes);
    }
    if (!pixels) {
        // The bitmap stays empty, so the next call of the same size tries again.
        if (system) ZuRaise(ZuException::Failure, DirectAccessFailed);
        ZuRaiseOutOfMemory();
    }
    pixels_ = pixels;
    width_ = width;
    height_ = height;
    ResetClip();
}

void ZuBitmap::SetSizeIndexed(int32_t width, int32_t height, const ZuColor* palette) {
    if (width == width_ && height == height_ && indexed_) return;
    Free();
    if (width <= 0 || height <= 0) return;
    size_t count = 0, bytes = 0;
    IndexedBlock* block = nullptr;
    if (CountPixels(width, height, count)) {
        bytes = count + sizeof(IndexedBlock);
        block = static_cast<IndexedBlock*>(std::calloc(1, bytes));
    }
    if (!block) ZuRaise(ZuException::Failure, DirectAccessFailed);
    if (palette) std::memcpy(block->palette, palette, sizeof block->palette);
    block->indices = reinterpret_cast<uint8_t*>(block + 1);
    pixels_ = block;
    indexed_ = true;
    width_ = width;
    height_ = height;
    ResetClip();
}

void ZuBitmap::ToAlphaMask(ZuAlphaMask& mask) const {
    mask.SetSize(width_, height_);
    if (IsEmpty() || !pixels_) return;
    const ZuColor* palette = Palette();
    const uint8_t* indices = Indices();
    const ZuColor* pixels = Pixels();
    for (int32_t y = 0; y < height_; ++y) {
        size_t row = static_cast<size_t>(y) * static_cast<size_t>(width_);
        for (int32_t x = 0; x < width_; ++x)
            mask.SetValue(x, y, indexed_ ? palette[indices[row + x]].A : pixels[row + x].A);
    }
}

ZuSysBitmap* ZuBitmap::CreateSystemBitmap() { return nullptr; }

void ZuBitmap::CreateAlphaSystemBitmap() {}

void ZuBitmap::ReleaseAlphaSystemBitmap() {}

ZuColor* ZuBitmap::Palette() noexcept {
    return indexed_ && pixels_ ? static_cast<IndexedBlock*>(pixels_)->palette : nullptr;
}

uint8_t* ZuBitmap::Indices() noexcept {
    return indexed_ && pixels_ ? static_cast<IndexedBlock*>(pixels_)->indices : nullptr;
}

void ZuBitmap::SetClipRect(const ZuRect& r) noexcept {
    clip_ = ZuRect(std::max(r.x1, 0), std::max(r.y1, 0), std::min(r.x2, width_ - 1), std::min(r.y2, height_ - 1));
}

void ZuBitmap::ResetClip() noexcept { clip_ = ZuRect(0, 0, width_ - 1, height_ - 1); }

template <typename Op>
void ZuBitmap::ForEachColor(Op op) noexcept {
    if (!pixels_) return;
    if (indexed_) {
        for (ZuColor& c : static_cast<IndexedBlock*>(pixels_)->palette) op(c);
        return;
    }
    ZuColor* p = static_cast<ZuColor*>(pixels_);
    size_t count = static_cast<size_t>(width_) * static_cast<size_t>(height_);
    for (size_t i = 0; i < count; ++i) op(p[i]);
}

void ZuBitmap::Fill(ZuColor c) noexcept {
    ForEachColor([c](ZuColor& p) { p = c; });
}

void ZuBitmap::SetAlpha(uint8_t alpha) noexcept {
    ForEachColor([alpha](ZuColor& p) { p.A = alpha; });
}

void ZuBitmap::FlipVertical() noexcept {
    if (IsEmpty() || !pixels_) return;
    size_t rowBytes = static_cast<size_t>(width_) * (indexed_ ? 1 : sizeof(ZuColor));
    uint8_t* data = indexed_ ? Indices() : static_cast<uint8_t*>(pixels_);
    uint8_t chunk[256];
    for (int32_t i = 0; i < height_ / 2; ++i) {
        uint8_t* a = data + static_cast<size_t>(i) * rowBytes;
        uint8_t* b = data + static_cast<size_t>(height_ - 1 - i) * rowBytes;
        for (size_t done = 0; done < rowBytes; done += sizeof chunk) {
            size_t n = std::min(sizeof chunk, rowBytes - done);
            std::memcpy(chunk, a + done, n);
            std::memcpy(a + done, b + done, n);
            std::memcpy(b + done, chunk, n);
        }
    }
}

namespace {

// y over x with the weight w of 255, in steps of 1/256 (truncated).
uint8_t MixByte(uint8_t x, uint8_t y, int32_t w) noexcept {
    return static_cast<uint8_t>((y * w + x * (255 - w)) >> 8);
}

// Mixes each of B, G and R of n over p with the weight a (alpha of p kept).
void MixOver(ZuColor& p, const ZuColor& n, int32_t a) noexcept {
    p.B = MixByte(p.B, n.B, a);
    p.G = MixByte(p.G, n.G, a);
    p.R = MixByte(p.R, n.R, a);
}

} // namespace

void ZuBitmap::Colorize(ZuColor c) noexcept {
    uint8_t hc, sc, vc;
    ZuColor::ToHSV(c, hc, sc, vc);
    int32_t a = c.A;
    ForEachColor([hc, a](ZuColor& p) {
        uint8_t h, s, v;
        ZuColor::ToHSV(p, h, s, v);
        ZuColor n = p;
        n.FromHSV(hc, s, v);
        MixOver(p, n, a);
    });
}

void ZuBitmap::ColorizeByValue(ZuColor c) noexcept {
    uint8_t hc, sc, vc;
    ZuColor::ToHSV(c, hc, sc, vc);
    int32_t a = c.A;
    ForEachColor([hc, sc, a](ZuColor& p) {
        ZuColor n = p;
        n.FromHSV(hc, sc, std::max({p.R, p.G, p.B}));
        MixOver(p, n, a);
    });
}

void ZuBitmap::AdjustSaturation(int32_t offset, float factor) noexcept {
    ForEachColor([offset, factor](ZuColor& p) {
        uint8_t h, s, v;
        ZuColor::ToHSV(p, h, s, v);
        // The product of a byte and any finite factor is clamped before it becomes an integer.
        float scaled = std::clamp(static_cast<float>(s) * factor, -1.0e6f, 1.0e6f);
        int32_t t = std::isnan(scaled) ? 0 : static_cast<int32_t>(scaled);
        p.FromHSV(h, static_cast<int32_t>(std::clamp<int64_t>(int64_t{offset} + t, 0, 255)), v);
    });
}

void ZuBitmap::AdjustContrast(const Contrast& contrast) noexcept {
    if (indexed_ || !pixels_) return;
    int64_t factor = contrast.factor, offset = contrast.offset;
    uint8_t table[256];
    for (int32_t c = 0; c < 256; ++c) {
        int64_t v = (factor * (c - 127)) / 255 + offset + 127;
        table[c] = static_cast<uint8_t>(std::clamp<int64_t>(v, 0, 255));
    }
    auto adjust = [&table](uint8_t c) { return table[c]; };
    for (int32_t y = std::max(clip_.y1, 0); y <= std::min(clip_.y2, height_ - 1); ++y)
        for (int32_t x = std::max(clip_.x1, 0); x <= std::min(clip_.x2, width_ - 1); ++x) {
            ZuColor& p = PixelAt(x, y);
            p.R = adjust(p.R);
            p.G = adjust(p.G);
            p.B = adjust(p.B);
        }
}

bool ZuBitmap::ClipBlit(ZuRect& r, const ZuBitmap& source, int32_t& sx, int32_t& sy) const noexcept {
    // In 64 bits, so that rectangles near the ends of the 32-bit range cut without overflow.
    int64_t x1 = r.x1, y1 = r.y1, x2 = r.x2, y2 = r.y2, px = sx, py = sy;
    if (x1 > x2 || y1 > y2) return true;
    if (x1 < clip_.x1) {
        px += clip_.x1 - x1;
        x1 = clip_.x1;
    }
    if (y1 < clip_.y1) {
        py += clip_.y1 - y1;
        y1 = clip_.y1;
    }
    if (px < 0) {
        x1 -= px;
        px = 0;
    }
    if (py < 0) {
        y1 -= py;
        py = 0;
    }
    x2 = std::min<int64_t>(x2, clip_.x2);
    y2 = std::min<int64_t>(y2, clip_.y2);
    if (x2 - x1 + px >= source.width_) x2 = source.width_ - px + x1 - 1;
    if (y2 - y1 + py >= source.height_) y2 = source.height_ - py + y1 - 1;
    if (x2 < x1 || y2 < y1) return true;
    r = ZuRect(static_cast<int32_t>(x1), static_cast<int32_t>(y1), static_cast<int32_t>(x2), static_cast<int32_t>(y2));
    sx = static_cast<int32_t>(px);
    sy = static_cast<int32_t>(py);
    return false;
}

void ZuBitmap::CopyBlock(const ZuRect& rect, const ZuBitmap& source, int32_t sx, int32_t sy) noexcept {
    // Both sides must hold 32-bit pixels: index rows are a quarter of the size.
    if (indexed_ || source.indexed_ || !pixels_ || !source.pixels_) return;
    ZuRect r = rect;
    if (ClipBlit(r, source, sx, sy)) return;
    if (&source == this) {
        // Within one bitmap the two blocks may overlap (a scroll): rows move one by one, in
        // the order that reads each row before it is overwritten.
        size_t rowBytes = static_cast<size_t>(r.x2 - r.x1 + 1) * sizeof(ZuColor);
        int32_t rows = r.y2 - r.y1 + 1;
        for (int32_t i = 0; i < rows; ++i) {
            int32_t k = r.y1 > sy ? rows - 1 - i : i;
            std::memmove(&PixelAt(r.x1, r.y1 + k), &PixelAt(sx, sy + k), rowBytes);
        }
        return;
    }
    ImgCopyPixels32(&source.PixelAt(sx, sy), source.width_ * 4, &PixelAt(r.x1, r.y1), width_ * 4, r.x2 - r.x1 + 1,
                    r.y2 - r.y1 + 1);
}

void ZuBitmap::FillRect(const ZuRect& rect, ZuColor c) noexcept {
    if (indexed_ || !pixels_) return;
    ZuRect r;
    r.Intersection(rect, clip_);
    if (r.IsEmpty()) return;
    uint32_t value = c.Value();
    ImgFillPixels32(&value, &PixelAt(r.x1, r.y1), width_ * 4, r.x2 - r.x1 + 1, r.y2 - r.y1 + 1);
}

namespace {

// The integer part of a sample position, kept inside the bitmap: truncated toward zero, at
// least 0, at most n - 2 when n > 1 and 0 when n = 1 (a one-pixel axis has no neighbour).
int32_t SampleBase(float v, int32_t n) noexcept {
    int32_t i;
    if (!(v > -1.0f)) i = 0; // NaN and anything at or below -1
    else if (v >= static_cast<float>(n)) i = n;
    else i = static_cast<int32_t>(v);
    if (i < 0) i = 0;
    else if (n > 1 && i >= n - 1) i = n - 2;
    else if (n == 1) i = 0;
    return i;
}

// The weight of a position's fraction: the low 8 bits of (v - i) x 255, truncated.
int32_t SampleWeight(float v, int32_t i) noexcept {
    double f = static_cast<double>(v - static_cast<float>(i)) * 255.0;
    if (!(f > -1.0e9 && f < 1.0e9)) return 0;
    return static_cast<int32_t>(f) & 255;
}

ZuColor Lerp(const ZuColor& a, const ZuColor& b, int32_t w) noexcept {
    return ZuColor(MixByte(a.B, b.B, w), MixByte(a.G, b.G, w), MixByte(a.R, b.R, w), MixByte(a.A, b.A, w));
}

} // namespace

ZuColor ZuBitmap::SampleBilinear(float x, float y) const noexcept {
    if (indexed_ || !pixels_ || IsEmpty()) return ZuColor();
    int32_t x0 = SampleBase(x, width_), y0 = SampleBase(y, height_);
    int32_t wx = SampleWeight(x, x0), wy = SampleWeight(y, y0);
    const ZuColor& p00 = PixelAt(x0, y0);
    ZuColor top = width_ > 1 ? Lerp(p00, PixelAt(x0 + 1, y0), wx) : p00;
    ZuColor bottom;
    if (height_ == 1) bottom = p00;
    else if (width_ == 1) bottom = PixelAt(x0, y0 + 1);
    else bottom = Lerp(PixelAt(x0, y0 + 1), PixelAt(x0 + 1, y0 + 1), wx);
    return Lerp(top, bottom, wy);
}

void ZuBitmap::Premultiply(const ZuColor* src, ZuColor* dst, size_t count) noexcept {
    for (size_t i = 0; i < count; ++i) {
        ZuColor c = src[i];
        dst[i] = ZuColor(static_cast<uint8_t>((c.B * c.A) >> 8), static_cast<uint8_t>((c.G * c.A) >> 8),
                         static_cast<uint8_t>((c.R * c.A) >> 8), c.A);
    }
}

// libpng ends a failed read or write with a long jump out of these callbacks, so nothing
// with a destructor may be alive here when png_error runs, and no exception may cross
// libpng's C frames: a failing stream becomes libpng's error as well.
void ZuBitmap::PngRead(png_struct_def* png, unsigned char* data, size_t length) {
    auto* stream = static_cast<ZuStream*>(png_get_io_ptr(png));
    bool ok = stream != nullptr;
    while (ok && length > 0) {
        int32_t want = static_cast<int32_t>(std::min<size_t>(length, INT32_MAX));
        int32_t got = -1;
        try {
            got = stream->Read(data, want);
        } catch (...) {
            got = -1;
        }
        if (got < want) ok = false;
        data += want;
        length -= static_cast<size_t>(want);
    }
    if (!ok) png_error(png, "read error");
}

void ZuBitmap::PngWrite(png_struct_def* png, unsigned char* data, size_t length) {
    auto* stream = static_cast<ZuStream*>(png_get_io_ptr(png));
    bool ok = stream != nullptr;
    while (ok && length > 0) {
        int32_t n = static_cast<int32_t>(std::min<size_t>(length, INT32_MAX));
        try {
            stream->Write(data, n);
        } catch (...) {
            ok = false;
        }
        data += n;
        length -= static_cast<size_t>(n);
    }
    if (!ok) png_error(png, "write error");
}

void ZuBitmap::PngFlush(png_struct_def* png) {
    auto* stream = static_cast<ZuStream*>(png_get_io_ptr(png));
    bool ok = stream != nullptr;
    if (ok) {
        try {
            stream->Flush();
        } catch (...) {
            ok = false;
        }
    }
    if (!ok) png_error(png, "write error");
}
