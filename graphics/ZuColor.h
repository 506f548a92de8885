#pragma once

#include <cstdint>

class ZuString;

// The blend mode passed last to every drawing primitive. Values outside 1..16 draw nothing;
// the enumeration keeps any 32-bit value a caller passes.
enum class ZuColorOp : int32_t {
    None = 0,
    Alphablend = 1,
    Modulate = 2,
    Copy = 3,
    Overlay = 4,
    Color = 5,
    Invert = 6,
    Add = 7,
    Subtract = 8,
    Lighten = 9,
    Darken = 10,
    Difference = 11,
    IncContrast = 12,
    DecContrast = 13,
    LightenByContrast = 14,
    DarkenByContrast = 15,
    AddAndOverflow = 16,
};

// True for the modes that draw (1..16).
constexpr bool ZuColorOpDraws(ZuColorOp op) noexcept {
    return static_cast<int32_t>(op) >= 1 && static_cast<int32_t>(op) <= 16;
}

// A 32-bit colour, in memory the bytes B, G, R, A; straight (not premultiplied) alpha.
struct ZuColor {
    uint8_t B = 0, G = 0, R = 0, A = 0;

    constexpr ZuColor() noexcept = default;
    constexpr ZuColor(uint8_t b, uint8_t g, uint8_t r, uint8_t a) noexcept : B(b), G(g), R(r), A(a) {}

    // The colour as the 32-bit word its four bytes form on this (little-endian) machine:
    // 0xAARRGGBB.
    static constexpr ZuColor FromValue(uint32_t v) noexcept {
        return ZuColor(static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                       static_cast<uint8_t>(v >> 24));
    }
    constexpr uint32_t Value() const noexcept {
        return uint32_t{B} | uint32_t{G} << 8 | uint32_t{R} << 16 | uint32_t{A} << 24;
    }
    constexpr bool operator==(const ZuColor&) const noexcept = default;

    // Hue, saturation and value, each 0..255, in integer arithmetic.
    static void ToHSV(const ZuColor& c, uint8_t& hue, uint8_t& saturation, uint8_t& value) noexcept;
    // Sets B, G and R from hue, saturation and value; alpha stays.
    void FromHSV(int32_t hue, int32_t saturation, int32_t value) noexcept;

    // A hexadecimal text: 8 characters are RRGGBBAA, any other length RRGGBB with alpha 255.
    static ZuColor FromText(const ZuString& text);
    // Eight upper-case hexadecimal digits R, G, B, A.
    static ZuString ToHexText(const ZuColor& c);
};
static_assert(sizeof(ZuColor) == 4, "a colour is four bytes");
