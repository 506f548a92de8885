// Arbitrary geometry through the bitmap routines that cut rectangles and sample positions:
// clips, block copies (also within one bitmap), fills, bilinear samples, contrast inside the
// clip and coverage masks. Every access must stay inside the pixels (the address sanitizer
// watches), and a copy must land only inside the target's clip.
#include "graphics/images/ZuAlphaMask.h"
#include "graphics/images/ZuBitmap.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

struct Reader {
    const uint8_t* data;
    size_t size;
    int32_t Int() {
        uint32_t v = 0;
        size_t n = size < 4 ? size : 4;
        std::memcpy(&v, data, n);
        data += n;
        size -= n;
        return static_cast<int32_t>(v);
    }
    // Small values mostly, the ends of the range sometimes.
    int32_t Coordinate() {
        int32_t v = Int();
        switch (v & 7) {
        case 0: return INT32_MIN + (v >> 24 & 3);
        case 1: return INT32_MAX - (v >> 24 & 3);
        default: return (v >> 3) % 40;
        }
    }
    float Position() {
        int32_t v = Int();
        float f;
        std::memcpy(&f, &v, sizeof f);
        return (v & 1) ? f : static_cast<float>(v >> 1 & 0xFFF) / 64.0f - 8.0f;
    }
    ZuRect Rect() {
        int32_t a = Coordinate(), b = Coordinate(), c = Coordinate(), d = Coordinate();
        return ZuRect(a, b, c, d);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Reader in{data, size};
    ZuBitmap target(1 + (in.Int() & 31), 1 + (in.Int() & 31));
    ZuBitmap source(1 + (in.Int() & 31), 1 + (in.Int() & 31));
    target.Fill(ZuColor(1, 2, 3, 4));
    source.Fill(ZuColor(9, 9, 9, 9));
    while (in.size > 0) {
        switch (in.Int() & 7) {
        case 0: target.SetClipRect(in.Rect()); break;
        case 1: {
            ZuRect r = in.Rect();
            int32_t sx = in.Coordinate(), sy = in.Coordinate();
            ZuRect cut = r;
            int32_t cx = sx, cy = sy;
            if (!target.ClipBlit(cut, source, cx, cy)) {
                const ZuRect& clip = target.GetClipRect();
                if (cut.x1 < clip.x1 || cut.y1 < clip.y1 || cut.x2 > clip.x2 || cut.y2 > clip.y2) __builtin_trap();
                if (cx < 0 || cy < 0 || cx + (cut.x2 - cut.x1) >= source.GetWidth() ||
                    cy + (cut.y2 - cut.y1) >= source.GetHeight())
                    __builtin_trap();
            }
            target.CopyBlock(r, source, sx, sy);
            break;
        }
        case 2: target.CopyBlock(in.Rect(), target, in.Coordinate(), in.Coordinate()); break;
        case 3: target.FillRect(in.Rect(), ZuColor::FromValue(static_cast<uint32_t>(in.Int()))); break;
        case 4: {
            float x = in.Position(), y = in.Position();
            (void)source.SampleBilinear(x, y);
            break;
        }
        case 5: target.AdjustContrast({in.Int(), in.Int()}); break;
        case 6: {
            ZuAlphaMask mask;
            target.ToAlphaMask(mask);
            mask.BuildSpans();
            break;
        }
        default: target.AdjustSaturation(in.Int() % 1000, in.Position()); break;
        }
    }
    return 0;
}
