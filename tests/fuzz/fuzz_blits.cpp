// Arbitrary geometry through the drawer's block transfers, pattern and mask fills and the
// stretched rasters (any float positions, NaN and infinities included, a bitmap drawn onto
// itself, indexed bitmaps). Every access must stay inside the pixels and every conversion
// defined (the sanitizers watch).
#include "graphics/draw/ZuDrawerToZuBitmap.h"
#include "graphics/images/ZuAlphaMask.h"
#include "graphics/images/ZuBitmap.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

struct Reader {
    const uint8_t* data;
    size_t size;
    // Takes up to four bytes and leaves the missing ones zero, so a used-up input gives 0 for
    // ever. Coordinate then returns INT32_MIN and Position -8.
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
        // The remainder keeps the sign, giving -39 to 39: v = 82 becomes 10 and v = -6 becomes -1.
        default: return (v >> 3) % 40;
        }
    }
    float Position() {
        int32_t v = Int();
        float f;
        std::memcpy(&f, &v, sizeof f);
        // Odd words keep their bits, so 0x7FC00001 arrives as a NaN. Even ones give steps of 1/64
        // from -8 to just under 56.
        return (v & 1) ? f : static_cast<float>(v >> 1 & 0xFFF) / 64.0f - 8.0f;
    }
};

} // namespace

// There is no result to compare: a run fails only by a sanitizer report, a crash or an escaping
// exception. The setup takes nine words, so inputs of up to 36 bytes draw nothing.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Reader in{data, size};
    ZuBitmap target(1 + (in.Int() & 31), 1 + (in.Int() & 31));
    ZuBitmap source(1 + (in.Int() & 31), 1 + (in.Int() & 31));
    ZuBitmap indexed;
    indexed.SetSizeIndexed(1 + (in.Int() & 7), 1 + (in.Int() & 7), nullptr);
    ZuAlphaMask mask;
    mask.SetSize(1 + (in.Int() & 31), 1 + (in.Int() & 31));
    // The values fall in four bands, 0-3, 64-67, 128-131 and 192-195: x = 2, y = 0 gives 74 & 0xC3
    // = 66.
    for (int32_t y = 0; y < mask.GetHeight(); ++y)
        for (int32_t x = 0; x < mask.GetWidth(); ++x) mask.SetValue(x, y, uint8_t((x * 37 + y * 11) & 0xC3));
    // Left to the input so that DrawAlphaMask meets masks with and without this call.
    if (in.Int() & 1) mask.BuildSpans();
    target.Fill(ZuColor(1, 2, 3, 4));
    source.Fill(ZuColor(9, 9, 9, 9));
    ZuDrawerToZuBitmap d(&target);
    // Ends because each pass takes at least six words, 24 bytes, if that many are left; the last
    // pass may run on zeros.
    while (in.size > 0) {
        const int32_t pick = in.Int();
        // Bits 4 and 5 choose the source. A pick of 0x12 is PatBlt from the indexed bitmap; 0x02
        // draws target onto itself.
        ZuBitmap& from = (pick >> 4 & 3) == 0 ? target : (pick >> 4 & 3) == 1 ? indexed : source;
        const auto op = static_cast<ZuColorOp>((pick >> 8) % 18);
        const ZuColor colour = ZuColor::FromValue(static_cast<uint32_t>(in.Int()));
        // Nothing orders the corners, so x2 may lie left of x1 and y2 above y1.
        int32_t x1 = in.Coordinate(), y1 = in.Coordinate(), x2 = in.Coordinate(), y2 = in.Coordinate();
        switch (pick & 15) {
        case 0: {
            ZuRect r(in.Coordinate(), in.Coordinate(), in.Coordinate(), in.Coordinate());
            d.SetClipRect(&r);
            break;
        }
        case 1: d.BitBlt(x1, y1, x2, y2, from, in.Coordinate(), in.Coordinate(), colour, op); break;
        case 2: {
            // Declarations take the words in a fixed order, which the arguments of a call do not.
            int32_t a = in.Coordinate(), b = in.Coordinate(), c = in.Coordinate(), e = in.Coordinate();
            d.PatBlt(x1, y1, x2, y2, from, a, b, c, e, colour, op);
            break;
        }
        case 3: d.DrawAlphaMask(x1, y1, x2, y2, mask, in.Coordinate(), in.Coordinate(), colour, op); break;
        case 4: {
            int32_t a = in.Coordinate(), b = in.Coordinate(), c = in.Coordinate(), e = in.Coordinate();
            d.StretchBlt(x1, y1, x2, y2, from, a, b, c, e, colour, op);
            break;
        }
        case 5: {
            int32_t a = in.Coordinate(), b = in.Coordinate(), c = in.Coordinate(), e = in.Coordinate();
            // Bit 18 also feeds op, so the two are tied: 0x40005 means StretchBltH with op 1024 %
            // 18 = 16.
            if (pick & 0x40000) d.StretchBltH(x1, y1, x2, y2, from, a, b, c, e, colour, op);
            else d.StretchBltV(x1, y1, x2, y2, from, a, b, c, e, colour, op);
            break;
        }
        case 6: {
            float a = in.Position(), b = in.Position(), c = in.Position(), e = in.Position();
            // The operation is a template argument here and in the next two cases, so op goes
            // unused. These calls go to target directly, not through the drawer.
            target.RasterStretchBlt<ZuColorOp::Alphablend>(x1, y1, x2, y2, from, a, b, c, e, colour);
            break;
        }
        case 7: {
            float a = in.Position(), c = in.Position();
            int32_t b = in.Coordinate(), e = in.Coordinate();
            target.RasterStretchBltH<ZuColorOp::Copy>(x1, y1, x2, y2, from, a, b, c, e, colour);
            // The pairs swap places, so the float positions that served one axis now serve the
            // other.
            target.RasterStretchBltV<ZuColorOp::Add>(x1, y1, x2, y2, from, b, a, e, c, colour);
            break;
        }
        case 8: {
            int32_t a = in.Coordinate(), b = in.Coordinate(), c = in.Coordinate(), e = in.Coordinate();
            target.RasterPatBlt<ZuColorOp::Alphablend>(x1, y1, x2, y2, from, a, b, c, e, colour, in.Coordinate(),
                                                       in.Coordinate());
            break;
        }
        case 9: target.CopyWithOpacity(x1, y1, x2, y2, from, in.Coordinate(), in.Coordinate(), colour); break;
        // Sizes run from 0 to 63, so later passes may draw from an empty source, which the setup
        // never makes.
        case 10: source.Resize(in.Int() & 63, in.Int() & 63); break;
        // Picks 11 to 15 draw nothing but have used up their six words.
        default: break;
        }
    }
    return 0;
}
