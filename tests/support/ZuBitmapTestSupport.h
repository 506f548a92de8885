#pragma once

// Small bitmaps for the graphics tests: plain and random fills, and what a drawing changed.

#include "graphics/images/ZuBitmap.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>

namespace ZuTest {

inline const ZuColor White(255, 255, 255, 255);
inline const ZuColor Clear(0, 0, 0, 0);

// Coverage read back as alpha: (x, y) -> the non-zero alpha byte.
using Coverage = std::map<std::pair<int, int>, int>;

inline ZuBitmap Filled(int w, int h, ZuColor c) {
    ZuBitmap b(w, h);
    b.Fill(c);
    return b;
}

// Transparent black: Copy with an opaque colour writes its coverage as the alpha.
inline ZuBitmap Blank(int w, int h) { return Filled(w, h, Clear); }

// Every byte random (alpha 255 when opaque).
inline ZuBitmap RandomBitmap(int w, int h, std::mt19937& rng, bool opaque) {
    ZuBitmap b(w, h);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int i = 0; i < w * h; ++i)
        b.Pixels()[i] = ZuColor(uint8_t(byte(rng)), uint8_t(byte(rng)), uint8_t(byte(rng)),
                                opaque ? 255 : uint8_t(byte(rng)));
    return b;
}

// The pixel at (x, y), palettes looked up.
inline ZuColor At(const ZuBitmap& b, int32_t x, int32_t y) {
    return b.IsIndexed() ? b.Palette()[b.Indices()[static_cast<size_t>(y) * static_cast<size_t>(b.GetWidth()) + x]]
                         : b.PixelAt(x, y);
}

// The non-zero alpha bytes.
inline Coverage Written(const ZuBitmap& b) {
    Coverage out;
    for (int y = 0; y < b.GetHeight(); ++y)
        for (int x = 0; x < b.GetWidth(); ++x)
            if (int a = b.PixelAt(x, y).A) out[{x, y}] = a;
    return out;
}

// The pixels that differ from the background.
inline std::set<std::pair<int, int>> Touched(const ZuBitmap& b, ZuColor background) {
    std::set<std::pair<int, int>> out;
    for (int y = 0; y < b.GetHeight(); ++y)
        for (int x = 0; x < b.GetWidth(); ++x)
            if (!(b.PixelAt(x, y) == background)) out.insert({x, y});
    return out;
}

// Same size and the same 32-bit pixels.
inline bool SamePixels(const ZuBitmap& a, const ZuBitmap& b) {
    return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight() &&
           std::memcmp(a.Pixels(), b.Pixels(), sizeof(ZuColor) * size_t(a.GetWidth()) * size_t(a.GetHeight())) == 0;
}

// The picture as R, G, B, A bytes, rows from the top, palettes looked up.
inline std::string Rgba(const ZuBitmap& b) {
    std::string out;
    for (int32_t y = 0; y < b.GetHeight(); ++y)
        for (int32_t x = 0; x < b.GetWidth(); ++x) {
            const ZuColor c = At(b, x, y);
            out += static_cast<char>(c.R);
            out += static_cast<char>(c.G);
            out += static_cast<char>(c.B);
            out += static_cast<char>(c.A);
        }
    return out;
}

} // namespace ZuTest
