/*
 * Converts a colour to and from hue, saturation and value, and to and from hexadecimal text. Hue
 * uses a whole byte, so a full turn is 256 steps. Divisions truncate, so a round trip may drift:
 * hue 100 at full saturation and value comes back as 99.
 */
#include "graphics/ZuColor.h"

#include "core/ZuException.h"
#include "core/ZuString.h"

#include <algorithm>

void ZuColor::ToHSV(const ZuColor& c, uint8_t& hue, uint8_t& saturation, uint8_t& value) noexcept {
    int32_t r = c.R, g = c.G, b = c.B;
    int32_t v = std::max({r, g, b});
    int32_t d = v - std::min({r, g, b});
    value = static_cast<uint8_t>(v);
    if (d == 0) {
        hue = 0;
        saturation = 0;
        return;
    }
    saturation = static_cast<uint8_t>((d * 255) / v);
    int32_t h;
    // Red, green and blue sit at 0, 85 and 170. R 255, G 0, B 128 gives -128 * 255 / 1530 = -21,
    // stored as 235.
    if (r == v) h = ((g - b) * 255) / (6 * d);
    else if (g == v) h = 85 + ((b - r) * 255) / (6 * d);
    else h = 170 + ((r - g) * 255) / (6 * d);
    hue = static_cast<uint8_t>(h); // a negative hue wraps round the circle
}

void ZuColor::FromHSV(int32_t hue, int32_t saturation, int32_t value) noexcept {
    int32_t h = hue & 255, s = saturation & 255, v = value & 255;
    if (s == 0) {
        R = G = B = static_cast<uint8_t>(v);
        return;
    }
    // i is the sector, 0..5, and f the place within it: hue 100 gives 600, so i is 2 and f is 88.
    int32_t i = (6 * h) >> 8, f = (6 * h) & 255;
    int32_t p = ((255 - s) * (v + 1)) >> 8;
    int32_t q = ((255 - (((s + 1) * f) >> 8)) * (v + 1)) >> 8;
    int32_t t = ((255 - (((s + 1) * (255 - f)) >> 8)) * (v + 1)) >> 8;
    int32_t r, g, b;
    switch (i) {
    case 0: r = v, g = t, b = p; break;
    case 1: r = q, g = v, b = p; break;
    case 2: r = p, g = v, b = t; break;
    case 3: r = p, g = q, b = v; break;
    case 4: r = t, g = p, b = v; break;
    default: r = v, g = p, b = q; break;
    }
    R = static_cast<uint8_t>(r);
    G = static_cast<uint8_t>(g);
    B = static_cast<uint8_t>(b);
}

ZuColor ZuColor::FromText(const ZuString& text) {
    uint64_t v = static_cast<uint64_t>(text.ToInteger(16));
    auto byte = [v](int shift) { return static_cast<uint8_t>(v >> shift); };
    // 11223344 gives R 11, G 22, B 33, A 44; the constructor takes blue first.
    if (text.Length() == 8) return ZuColor(byte(8), byte(16), byte(24), byte(0));
    return ZuColor(byte(0), byte(8), byte(16), 255);
}

ZuString ZuColor::ToHexText(const ZuColor& c) {
    return ZuFormat(ZuString("{0x;02}{1x;02}{2x;02}{3x;02}"), c.R, c.G, c.B, c.A);
}
