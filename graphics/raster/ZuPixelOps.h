#pragma once

// The blend arithmetic of the sixteen modes on one pixel, and the pixel operations through
// which every raster routine applies a mode: the solid operation (a constant colour and a
// per-pixel coverage), the source operation (a source pixel and an opacity) and the checker
// operation (two colours alternating from pixel to pixel).
//
// Every raster primitive is instantiated once per mode, so the mode is a template argument
// here and no pixel loop switches on it. All arithmetic is signed 32-bit integer arithmetic
// normalised by a shift of 8, with 255 - w as the complement of a weight w: a full-weight
// mix of 255 gives 254, and a zero-weight mix still lowers a non-zero channel by one.

#include "graphics/ZuColor.h"
#include "graphics/images/ZuBitmap.h"

#include <algorithm>
#include <cstdint>

namespace ZuBlend {

constexpr int32_t Mix(int32_t n, int32_t d, int32_t w) noexcept { return (n * w + d * (255 - w)) >> 8; }

constexpr int32_t Max3(int32_t a, int32_t b, int32_t c) noexcept { return std::max(a, std::max(b, c)); }

// The hue of a colour (the Color mode takes the source's hue).
inline int32_t HueOf(const ZuColor& c) noexcept {
    uint8_t h, s, v;
    ZuColor::ToHSV(c, h, s, v);
    return h;
}

// A channel of the separable modes: s the source channel, d the destination channel, w the
// weight 0..255.
template <ZuColorOp M>
constexpr int32_t Channel(int32_t s, int32_t d, int32_t w) noexcept {
    if constexpr (M == ZuColorOp::Alphablend || M == ZuColorOp::Overlay) {
        return Mix(s, d, w);
    } else if constexpr (M == ZuColorOp::Modulate) {
        return Mix((s * (d + 1)) >> 8, d, w);
    } else if constexpr (M == ZuColorOp::Invert) {
        return Mix(255 - d, d, w);
    } else if constexpr (M == ZuColorOp::Add) {
        return std::min(d + ((w * (s + 1)) >> 8), 255);
    } else if constexpr (M == ZuColorOp::Subtract) {
        return std::max(d - ((w * (s + 1)) >> 8), 0);
    } else if constexpr (M == ZuColorOp::Difference) {
        return Mix(std::max(s - d, 0), d, w);
    } else if constexpr (M == ZuColorOp::IncContrast) {
        int32_t q = (4335 - 16 * s) * (d - 127) / 255;
        return Mix(std::clamp(q + 127, 0, 255), d, w);
    } else if constexpr (M == ZuColorOp::DecContrast) {
        return Mix(s * (d - 127) / 255 + 127, d, w);
    } else if constexpr (M == ZuColorOp::LightenByContrast) {
        int32_t g = (w * (s + 1)) >> 8;
        return g == 255 ? 255 : std::min(d * 255 / (255 - g), 255);
    } else if constexpr (M == ZuColorOp::DarkenByContrast) {
        int32_t g = (w * (256 - s)) >> 8;
        return g == 255 ? 0 : std::clamp((d - g) * 255 / (255 - g), 0, 255);
    } else if constexpr (M == ZuColorOp::AddAndOverflow) {
        return (d + s) & 255;
    } else {
        static_assert(M == ZuColorOp::Alphablend, "not a separable mode");
        return d;
    }
}

// Lighten and Darken move the brightest destination channel by t and scale the others with
// it, keeping their ratios; a black pixel becomes the grey u.
inline void ScaleBrightest(ZuColor& d, int32_t u, int32_t v) noexcept {
    if (v > 0) {
        d.B = static_cast<uint8_t>(d.B * u / v);
        d.G = static_cast<uint8_t>(d.G * u / v);
        d.R = static_cast<uint8_t>(d.R * u / v);
    } else {
        d.B = d.G = d.R = static_cast<uint8_t>(u);
    }
}

// The mode's rule on the destination pixel d with the source channels of s, the weight w and,
// for Color, the source's hue.
template <ZuColorOp M>
inline void Combine(ZuColor& d, const ZuColor& s, int32_t w, int32_t sourceHue) noexcept {
    if constexpr (!ZuColorOpDraws(M)) {
        (void)d, (void)s, (void)w, (void)sourceHue;
    } else if constexpr (M == ZuColorOp::Copy) {
        d = ZuColor(s.B, s.G, s.R, static_cast<uint8_t>(w));
    } else if constexpr (M == ZuColorOp::Overlay) {
        if (d.A == 0) {
            d = ZuColor(s.B, s.G, s.R, static_cast<uint8_t>(w));
            return;
        }
        d.B = static_cast<uint8_t>(Mix(s.B, d.B, w));
        d.G = static_cast<uint8_t>(Mix(s.G, d.G, w));
        d.R = static_cast<uint8_t>(Mix(s.R, d.R, w));
        d.A = static_cast<uint8_t>(std::min(d.A + w, 255));
    } else if constexpr (M == ZuColorOp::Color) {
        uint8_t h, sat, val;
        ZuColor::ToHSV(d, h, sat, val);
        ZuColor n = d;
        n.FromHSV(sourceHue, sat, val);
        d.B = static_cast<uint8_t>(Mix(n.B, d.B, w));
        d.G = static_cast<uint8_t>(Mix(n.G, d.G, w));
        d.R = static_cast<uint8_t>(Mix(n.R, d.R, w));
    } else if constexpr (M == ZuColorOp::Lighten) {
        int32_t t = (w * (Max3(s.B, s.G, s.R) + 1)) >> 8;
        int32_t v = Max3(d.B, d.G, d.R);
        ScaleBrightest(d, std::min(v + t, 255), v);
    } else if constexpr (M == ZuColorOp::Darken) {
        int32_t t = (w * (256 - Max3(s.B, s.G, s.R))) >> 8;
        int32_t v = Max3(d.B, d.G, d.R);
        ScaleBrightest(d, std::max(v - t, 0), v);
    } else {
        d.B = static_cast<uint8_t>(Channel<M>(s.B, d.B, w));
        d.G = static_cast<uint8_t>(Channel<M>(s.G, d.G, w));
        d.R = static_cast<uint8_t>(Channel<M>(s.R, d.R, w));
    }
}

} // namespace ZuBlend

// A constant drawing colour applied by coverage: w = (coverage x (A + 1)) >> 8, so coverage
// 255 gives w = A. Only the low 8 bits of the coverage count. No clipping: the caller keeps
// (x, y) inside the bitmap and its clip rectangle.
template <ZuColorOp M>
class ZuSolidPixelOp {
public:
    explicit ZuSolidPixelOp(ZuColor color) noexcept : color_(color) {
        if constexpr (M == ZuColorOp::Color) hue_ = ZuBlend::HueOf(color);
    }

    void Apply(ZuBitmap& bitmap, int32_t x, int32_t y, int32_t coverage) const noexcept {
        ApplyTo(bitmap.PixelAt(x, y), coverage);
    }
    void ApplyTo(ZuColor& pixel, int32_t coverage) const noexcept {
        int32_t w = ((coverage & 255) * (color_.A + 1)) >> 8;
        ZuBlend::Combine<M>(pixel, color_, w, hue_);
    }
    const ZuColor& GetColor() const noexcept { return color_; }

private:
    ZuColor color_;
    int32_t hue_ = 0;
};

// A source pixel applied by the transfer's opacity (the alpha byte of the operation's colour;
// its B, G and R carry nothing): w = (opacity x (As + 1)) >> 8.
template <ZuColorOp M>
class ZuSourcePixelOp {
public:
    explicit ZuSourcePixelOp(ZuColor color) noexcept : color_(color) {}

    void Apply(ZuBitmap& bitmap, int32_t x, int32_t y, const ZuColor& source) const noexcept {
        ApplyTo(bitmap.PixelAt(x, y), source);
    }
    void ApplyTo(ZuColor& pixel, const ZuColor& source) const noexcept {
        int32_t w = (color_.A * (source.A + 1)) >> 8;
        int32_t hue = 0;
        if constexpr (M == ZuColorOp::Color) hue = ZuBlend::HueOf(source);
        ZuBlend::Combine<M>(pixel, source, w, hue);
    }

private:
    ZuColor color_;
};

// Two colours alternating with the parity of x + y, each mixed by its own alpha (no + 1, no
// coverage); the pixel's alpha stays.
class ZuCheckerPixelOp {
public:
    ZuCheckerPixelOp(ZuColor even, ZuColor odd) noexcept : even_(even), odd_(odd) {}

    void Apply(ZuBitmap& bitmap, int32_t x, int32_t y, int32_t /*coverage*/) const noexcept {
        ApplyTo(bitmap.PixelAt(x, y), x, y);
    }
    void ApplyTo(ZuColor& d, int32_t x, int32_t y) const noexcept {
        const ZuColor& c = ((x + y) & 1) == 0 ? even_ : odd_;
        int32_t w = c.A;
        d.B = static_cast<uint8_t>(ZuBlend::Mix(c.B, d.B, w));
        d.G = static_cast<uint8_t>(ZuBlend::Mix(c.G, d.G, w));
        d.R = static_cast<uint8_t>(ZuBlend::Mix(c.R, d.R, w));
    }

private:
    ZuColor even_;
    ZuColor odd_;
};

// Resolves a blend mode once per primitive call: runs body.template operator()<M>() for the
// mode M of op, and nothing for None or values outside 1..16.
//     ZuDispatchColorOp(op, [&]<ZuColorOp M>() { bitmap.RasterFillRectangle<M>(r, colour); });
template <typename Body>
void ZuDispatchColorOp(ZuColorOp op, Body&& body) {
    switch (op) {
    case ZuColorOp::Alphablend: body.template operator()<ZuColorOp::Alphablend>(); break;
    case ZuColorOp::Modulate: body.template operator()<ZuColorOp::Modulate>(); break;
    case ZuColorOp::Copy: body.template operator()<ZuColorOp::Copy>(); break;
    case ZuColorOp::Overlay: body.template operator()<ZuColorOp::Overlay>(); break;
    case ZuColorOp::Color: body.template operator()<ZuColorOp::Color>(); break;
    case ZuColorOp::Invert: body.template operator()<ZuColorOp::Invert>(); break;
    case ZuColorOp::Add: body.template operator()<ZuColorOp::Add>(); break;
    case ZuColorOp::Subtract: body.template operator()<ZuColorOp::Subtract>(); break;
    case ZuColorOp::Lighten: body.template operator()<ZuColorOp::Lighten>(); break;
    case ZuColorOp::Darken: body.template operator()<ZuColorOp::Darken>(); break;
    case ZuColorOp::Difference: body.template operator()<ZuColorOp::Difference>(); break;
    case ZuColorOp::IncContrast: body.template operator()<ZuColorOp::IncContrast>(); break;
    case ZuColorOp::DecContrast: body.template operator()<ZuColorOp::DecContrast>(); break;
    case ZuColorOp::LightenByContrast: body.template operator()<ZuColorOp::LightenByContrast>(); break;
    case ZuColorOp::DarkenByContrast: body.template operator()<ZuColorOp::DarkenByContrast>(); break;
    case ZuColorOp::AddAndOverflow: body.template operator()<ZuColorOp::AddAndOverflow>(); break;
    default: break;
    }
}
