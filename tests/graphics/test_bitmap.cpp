/*
 * Exercises the bitmap, its cursor and list relatives, and the libpng callbacks, mostly against
 * exact pixel values. Small helpers build bitmaps whose pixels encode their own position, so a
 * moved or flipped pixel shows where it came from. A bitmap is either plain, with four bytes a
 * pixel, or indexed, with one byte a pixel and a palette of 256 colours, and many tests run both
 * forms because the operations treat them differently. Expected colours carry the rounding of the
 * integer arithmetic, where weights add up to 255 but the sum is shifted right by 8, so full
 * strength loses up to one step each time.
 */
#include "graphics/images/ZuAlphaMask.h"
#include "graphics/images/ZuBitmap.h"
#include "graphics/images/ZuBitmapList.h"
#include "graphics/images/ZuCursor.h"

#include "core/ZuException.h"
#include "io/ZuMemoryStream.h"
#include "ZuStringTestSupport.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <climits>
#include <csetjmp>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

// Counts its deletions, to show that owned objects die exactly once.
struct Tracked : ZuObject {
    // The counter is only borrowed and must outlive the object, which is why the tests declare it
    // outside the block that holds the owner.
    explicit Tracked(int* deaths) : deaths_(deaths) {}
    ~Tracked() override { ++*deaths_; }
    int* deaths_;
};

// Packs four characters with the first in the highest byte: "ZBCP" gives 0x5A424350. The array of
// five includes the closing zero, so a literal of another length does not compile. Going through
// uint8_t keeps a negative char from spreading its sign over the higher bytes.
constexpr uint32_t Tag(const char (&t)[5]) {
    return uint32_t(uint8_t(t[0])) << 24 | uint32_t(uint8_t(t[1])) << 16 | uint32_t(uint8_t(t[2])) << 8 |
           uint32_t(uint8_t(t[3]));
}

// A w x h bitmap whose pixel (x, y) is (x, y, x + y, 200).
ZuBitmap Ramp(int32_t w, int32_t h) {
    ZuBitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.PixelAt(x, y) = ZuColor(uint8_t(x), uint8_t(y), uint8_t(x + y), 200);
    return b;
}

// Pixel i has the index i x 3 modulo 256, and palette entry k is (k, 255 - k, 7, k). The alpha of
// an entry equals its index, so an expected colour can be worked out from the pixel's number
// alone.
ZuBitmap Indexed(int32_t w, int32_t h) {
    ZuColor palette[256];
    for (int i = 0; i < 256; ++i) palette[i] = ZuColor(uint8_t(i), uint8_t(255 - i), 7, uint8_t(i));
    ZuBitmap b;
    b.SetSizeIndexed(w, h, palette);
    for (int i = 0; i < w * h; ++i) b.Indices()[i] = uint8_t(i * 3);
    return b;
}

// The last check covers plain pixels; that no palette is left shows in IsIndexed.
void ExpectEmpty(const ZuBitmap& b) {
    EXPECT_EQ(b.GetWidth(), 0);
    EXPECT_EQ(b.GetHeight(), 0);
    EXPECT_EQ(b.GetClipRect(), ZuRect(0, 0, -1, -1));
    EXPECT_FALSE(b.IsIndexed());
    EXPECT_EQ(b.Pixels(), nullptr);
}

} // namespace

TEST(Bitmap, NewAndFreedBitmapsAreEmpty) {
    ZuBitmap b;
    ExpectEmpty(b);
    b.SetSize(4, 3, false);
    EXPECT_EQ(b.GetClipRect(), ZuRect(0, 0, 3, 2));
    EXPECT_NE(b.Pixels(), nullptr);
    b.Free();
    ExpectEmpty(b);
    // One side of 0 is enough: the width of 5 is not kept either.
    b.SetSize(5, 0, false);
    ExpectEmpty(b);
}

// There is no window-system bitmap here: the system flag gives plain pixels, and every
// system-bitmap operation answers none.
TEST(Bitmap, SystemBitmapsAreAbsent) {
    ZuBitmap b(6, 2, true);
    EXPECT_NE(b.Pixels(), nullptr);
    EXPECT_EQ(b.GetSystemBitmap(), nullptr);
    EXPECT_EQ(b.CreateSystemBitmap(), nullptr);
    b.CreateAlphaSystemBitmap();
    EXPECT_EQ(b.GetAlphaSystemBitmap(), nullptr);
    b.ReleaseAlphaSystemBitmap();
    EXPECT_EQ(b.GetWidth(), 6);
}

// Asking for the present size is no way to clear a bitmap: plain pixels keep both address and
// content. Only a change of form, from indexed to plain, makes new memory at the same size.
TEST(Bitmap, SetSizeToTheCurrentSize) {
    ZuBitmap b = Ramp(5, 4);
    const ZuColor* before = b.Pixels();
    b.SetSize(5, 4, true);
    EXPECT_EQ(b.Pixels(), before);
    EXPECT_EQ(b.PixelAt(3, 2).Value(), ZuColor(3, 2, 5, 200).Value());

    ZuBitmap i = Indexed(5, 4);
    i.SetSize(5, 4, false);
    EXPECT_FALSE(i.IsIndexed());
    EXPECT_NE(i.Pixels(), nullptr);
    EXPECT_EQ(i.Palette(), nullptr);

    // An indexed bitmap already of the size keeps its palette and indices.
    ZuBitmap j = Indexed(5, 4);
    // The null palette does not clear anything here, since size and form already match.
    j.SetSizeIndexed(5, 4, nullptr);
    EXPECT_EQ(j.Palette()[9].Value(), ZuColor(9, 246, 7, 9).Value());
    EXPECT_EQ(j.Indices()[2], 6);
}

// A size that cannot be counted or allocated throws and leaves the bitmap empty, so the next
// call of the same size tries again instead of keeping a size without memory.
TEST(Bitmap, UnallocatableSizesThrowAndLeaveTheBitmapEmpty) {
    struct Case {
        int32_t w, h;
    };
    // The first width is 536870912, whose four bytes a pixel make 2147483648, one more than an
    // int32_t holds. In the other two the number of pixels itself goes beyond 32 bits.
    for (Case c : {Case{INT32_MAX / 4 + 1, 1}, Case{INT32_MAX, INT32_MAX}, Case{300000, 300000}}) {
        SCOPED_TRACE(c.w);
        ZuBitmap b = Ramp(3, 3);
        // The second round asks for the same size again; had the first left its width and height
        // behind, this call would find the size already set and return without memory.
        for (int round = 0; round < 2; ++round) {
            try {
                b.SetSize(c.w, c.h, true);
                ADD_FAILURE() << "no exception";
            } catch (const ZuException& e) {
                EXPECT_EQ(e.Code(), 0);
            }
            ExpectEmpty(b);
        }
        try {
            b.SetSize(c.w, c.h, false);
            ADD_FAILURE() << "no exception";
        } catch (const ZuException& e) {
            EXPECT_EQ(ZuTest::Utf8(e.Message()), "Out of memory.");
        }
        ExpectEmpty(b);
        EXPECT_THROW(b.SetSizeIndexed(c.w, c.h, nullptr), ZuException);
        ExpectEmpty(b);
        // After all the failures the same object must still take an ordinary size.
        b.SetSize(2, 2, false);
        EXPECT_EQ(b.GetWidth(), 2);
    }
}

TEST(Bitmap, ClipRectIsClampedToTheBitmap) {
    ZuBitmap b(10, 20);
    b.SetClipRect(ZuRect(-5, -5, 1000, 1000));
    EXPECT_EQ(b.GetClipRect(), ZuRect(0, 0, 9, 19));
    b.SetClipRect(ZuRect(7, 3, 2, 1)); // no ordering is enforced
    EXPECT_EQ(b.GetClipRect(), ZuRect(7, 3, 2, 1));
    b.ResetClip();
    EXPECT_EQ(b.GetClipRect(), ZuRect(0, 0, 9, 19));
}

// Three ways to pass on content: copy construction and assignment make memory of their own, while
// TakeOver moves the memory and leaves its source empty.
TEST(Bitmap, CopiesOwnTheirMemory) {
    ZuBitmap* source = new ZuBitmap(Indexed(5, 3));
    source->SetClipRect(ZuRect(1, 1, 2, 2));
    ZuBitmap copy(*source);
    EXPECT_NE(copy.Indices(), source->Indices());
    // Deleted before the copy is read, so shared memory would not go unnoticed.
    delete source;
    ASSERT_TRUE(copy.IsIndexed());
    // The clip is not copied: the source had (1, 1, 2, 2), the copy starts with its whole area.
    EXPECT_EQ(copy.GetClipRect(), ZuRect(0, 0, 4, 2));
    for (int i = 0; i < 15; ++i) EXPECT_EQ(copy.Indices()[i], uint8_t(i * 3));
    EXPECT_EQ(copy.Palette()[200].Value(), ZuColor(200, 55, 7, 200).Value());

    ZuBitmap ramp = Ramp(4, 2), other;
    other.Assign(ramp);
    EXPECT_NE(other.Pixels(), ramp.Pixels());
    // Eight pixels of four bytes each.
    EXPECT_EQ(std::memcmp(other.Pixels(), ramp.Pixels(), 4 * 2 * 4), 0);
    other = other; // assigning itself keeps it
    EXPECT_EQ(other.PixelAt(3, 1).Value(), ZuColor(3, 1, 4, 200).Value());

    ZuBitmap taken;
    const ZuColor* pixels = ramp.Pixels();
    taken.TakeOver(ramp);
    // The same address shows that nothing was copied.
    EXPECT_EQ(taken.Pixels(), pixels);
    EXPECT_EQ(taken.GetClipRect(), ZuRect(0, 0, 3, 1));
    ExpectEmpty(ramp);
}

TEST(Bitmap, OwnedAttachmentsDieWithTheBitmap) {
    int deaths = 0;
    {
        ZuBitmap b(2, 2);
        b.Attachments().Set(Tag("ZBCP"), ZuOwnedObject::Owned, new Tracked(&deaths));
        // An entry may hold a null pointer, and the bitmap's end must cope with it.
        b.Attachments().Set(Tag("W3CD"), ZuOwnedObject::NotOwned, nullptr);
        b.Free(); // freeing the pixels keeps the attachments
        EXPECT_EQ(deaths, 0);
    }
    EXPECT_EQ(deaths, 1);
}

// Fill and SetAlpha ignore the clip; on an indexed bitmap they change the palette only.
TEST(Bitmap, FillAndSetAlpha) {
    ZuBitmap b = Ramp(3, 2);
    b.SetClipRect(ZuRect(0, 0, 0, 0));
    b.Fill(ZuColor(1, 2, 3, 4));
    b.SetAlpha(99);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(b.Pixels()[i].Value(), ZuColor(1, 2, 3, 99).Value());

    ZuBitmap i = Indexed(3, 2);
    i.Fill(ZuColor(5, 6, 7, 8));
    i.SetAlpha(9);
    for (int k = 0; k < 256; ++k) EXPECT_EQ(i.Palette()[k].Value(), ZuColor(5, 6, 7, 9).Value());
    for (int k = 0; k < 6; ++k) EXPECT_EQ(i.Indices()[k], uint8_t(k * 3));
}

// Index rows are exactly width bytes, also when the width is not a multiple of 4.
TEST(Bitmap, FlipVerticalSwapsRows) {
    ZuBitmap b = Ramp(3, 3);
    // Green holds the row number in this bitmap, so after the flip row 0 must show 2.
    b.FlipVertical();
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(b.PixelAt(x, y).G, 2 - y);
    ZuBitmap i = Indexed(5, 2);
    i.FlipVertical();
    // The rows were 0 to 12 and 15 to 27 in steps of 3. With rows padded to 8 bytes the ten bytes
    // compared here would not lie side by side.
    const uint8_t want[10] = {15, 18, 21, 24, 27, 0, 3, 6, 9, 12};
    EXPECT_EQ(std::memcmp(i.Indices(), want, 10), 0);
}

// The pixel's new colour is mixed with the old one by the alpha of the given colour, while the
// pixel's own alpha of 33 stays. Colorize changes the hue only; ColorizeByValue takes the
// saturation as well and keeps just the value.
TEST(Bitmap, ColorizeTakesTheHueByTheColoursAlpha) {
    const ZuColor start(40, 160, 220, 33);
    ZuBitmap weak(1, 1), full(1, 1), byValue(1, 1);
    weak.Fill(start);
    weak.Colorize(ZuColor(255, 0, 0, 0)); // alpha 0: the mix's rounding only
    // Each channel is old x 255 >> 8: 40 becomes 39, 160 becomes 159 and 220 becomes 219.
    EXPECT_EQ(weak.PixelAt(0, 0).Value(), ZuColor(39, 159, 219, 33).Value());

    uint8_t h, s, v, hc, sc, vc;
    ZuColor::ToHSV(start, h, s, v);
    const ZuColor blue(255, 0, 0, 255);
    ZuColor::ToHSV(blue, hc, sc, vc);
    full.Fill(start);
    full.Colorize(blue);
    ZuColor n = start;
    // The hue comes from the given colour, saturation and value from the pixel.
    n.FromHSV(hc, s, v);
    EXPECT_EQ(full.PixelAt(0, 0).Value(), ZuColor(uint8_t(n.B * 255 >> 8), uint8_t(n.G * 255 >> 8), uint8_t(n.R * 255 >> 8), 33).Value());

    byValue.Fill(start);
    byValue.ColorizeByValue(ZuColor(0, 128, 0, 255)); // hue and saturation of the colour, value 220
    ZuColor m = start;
    // Hues run over 0 to 255, so green lies at 85, a third of the way; 220 is the pixel's largest
    // channel.
    m.FromHSV(85, 255, 220);
    EXPECT_EQ(byValue.PixelAt(0, 0).Value(),
              ZuColor(uint8_t(m.B * 255 >> 8), uint8_t(m.G * 255 >> 8), uint8_t(m.R * 255 >> 8), 33).Value());
}

TEST(Bitmap, AdjustSaturation) {
    const ZuColor start(40, 160, 220, 17); // hue 28, saturation 208, value 220
    struct Case {
        int32_t offset;
        float factor;
        int wantS;
    };
    // Results are held to 0 to 255: 208 - 300 gives 0 and 208 + 255 gives 255. The factor 0.5
    // halves 208 to 104, and a negative factor ends at 0 instead of wrapping round.
    for (Case c : {Case{0, 0.0f, 0}, Case{-300, 1.0f, 0}, Case{255, 1.0f, 255}, Case{0, 0.5f, 104}, Case{10, -3.0f, 0}}) {
        SCOPED_TRACE(c.offset);
        ZuBitmap b(1, 1);
        b.Fill(start);
        b.AdjustSaturation(c.offset, c.factor);
        ZuColor want = start;
        want.FromHSV(28, c.wantS, 220);
        EXPECT_EQ(b.PixelAt(0, 0).Value(), want.Value());
    }
    ZuBitmap grey(1, 1);
    grey.Fill(start);
    grey.AdjustSaturation(0, 0.0f);
    // Without saturation all three channels take the value, 220, and the alpha stays.
    EXPECT_EQ(grey.PixelAt(0, 0).Value(), ZuColor(220, 220, 220, 17).Value());
}

TEST(Bitmap, AdjustContrastInsideTheClipOnly) {
    struct Case {
        ZuBitmap::Contrast contrast;
        uint8_t want;
    };
    // The wanted values fit a scaling about 127 in which a first number of 255 means unchanged.
    // With 0 everything falls to 127; with 510 the distance doubles, (40 - 127) x 2 + 127 = -47,
    // held at 0. The second number is added: 40 + 255 is held at 255.
    for (Case c : {Case{{255, 0}, 40}, Case{{0, 0}, 127}, Case{{255, 255}, 255}, Case{{510, 0}, 0}}) {
        ZuBitmap b(3, 1);
        b.Fill(ZuColor(40, 40, 40, 5));
        // Only the middle pixel lies in the clip, so a neighbour on either side shows an operation
        // that runs over.
        b.SetClipRect(ZuRect(1, 0, 1, 0));
        b.AdjustContrast(c.contrast);
        EXPECT_EQ(b.PixelAt(1, 0).Value(), ZuColor(c.want, c.want, c.want, 5).Value()) << c.contrast.factor;
        EXPECT_EQ(b.PixelAt(0, 0).Value(), ZuColor(40, 40, 40, 5).Value());
        EXPECT_EQ(b.PixelAt(2, 0).Value(), ZuColor(40, 40, 40, 5).Value());
    }
    ZuBitmap i = Indexed(2, 2); // indexed bitmaps are left alone
    i.AdjustContrast({0, 0});
    EXPECT_EQ(i.Palette()[3].Value(), ZuColor(3, 252, 7, 3).Value());
}

// What is cut from the target's left or top moves the source point by the same amount: in the
// second case x1 goes from 1 to 4 and sx from 0 to 3. A negative source point moves the target
// instead. The extreme cases need sums wider than 32 bits, as the way from INT32_MIN to 0 does not
// fit an int32_t.
TEST(Bitmap, ClipBlitCutsToClipAndSource) {
    struct Case {
        const char* what;
        ZuRect clip, r;
        int32_t sx, sy;
        bool nothing;
        ZuRect wantR;
        int32_t wantSx, wantSy;
    };
    // Target 20 x 20; source 8 x 6.
    const Case cases[] = {
        {"inside", {0, 0, 19, 19}, {2, 3, 5, 4}, 1, 1, false, {2, 3, 5, 4}, 1, 1},
        {"left of the clip", {4, 0, 19, 19}, {1, 0, 6, 2}, 0, 0, false, {4, 0, 6, 2}, 3, 0},
        {"negative source point", {0, 0, 19, 19}, {0, 0, 9, 2}, -3, 0, false, {3, 0, 9, 2}, 0, 0},
        {"larger than the source", {0, 0, 19, 19}, {0, 0, 19, 19}, 2, 1, false, {0, 0, 5, 4}, 2, 1},
        {"reversed", {0, 0, 19, 19}, {5, 0, 4, 2}, 0, 0, true, {}, 0, 0},
        {"past the source", {0, 0, 19, 19}, {0, 0, 5, 5}, 8, 0, true, {}, 0, 0},
        {"outside the clip", {10, 10, 19, 19}, {0, 0, 5, 5}, 0, 0, true, {}, 0, 0},
        {"extreme corners", {0, 0, 19, 19}, {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, INT32_MAX, 0, true, {}, 0, 0},
        {"extreme start", {0, 0, 19, 19}, {INT32_MIN, 0, INT32_MAX, 0}, INT32_MIN, 0, false, {0, 0, 7, 0}, 0, 0},
    };
    ZuBitmap target(20, 20), source(8, 6);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        target.SetClipRect(c.clip);
        ZuRect r = c.r;
        // ClipBlit changes the rectangle and the source point in place, so each case works on
        // copies.
        int32_t sx = c.sx, sy = c.sy;
        bool nothing = target.ClipBlit(r, source, sx, sy);
        EXPECT_EQ(nothing, c.nothing);
        // The results count only when something is left to draw; the return value true means that
        // nothing is.
        if (!c.nothing) {
            EXPECT_EQ(r, c.wantR);
            EXPECT_EQ(sx, c.wantSx);
            EXPECT_EQ(sy, c.wantSy);
        }
    }
}

TEST(Bitmap, CopyBlockAndFillRect) {
    ZuBitmap target(6, 4);
    target.Fill(ZuColor());
    target.SetClipRect(ZuRect(1, 0, 5, 2));
    ZuBitmap source = Ramp(4, 4);
    target.CopyBlock(ZuRect(0, 1, 5, 3), source, 1, 1);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            // Column 0 and row 3 lie outside the clip; cutting column 0 moves the source to
            // column 2, so the source's last column lands on target column 2.
            bool copied = x >= 1 && x <= 2 && y >= 1 && y <= 2;
            // Target column x shows source column x + 1, since the copy began at column 0 with
            // source column 1; rows keep their number.
            ZuColor want = copied ? source.PixelAt(x + 1, y) : ZuColor();
            EXPECT_EQ(target.PixelAt(x, y).Value(), want.Value()) << x << "," << y;
        }
    target.ResetClip();
    // Cut to columns 4 and 5 of row 0; the pixels beside and below it must stay untouched.
    target.FillRect(ZuRect(4, -3, 100, 0), ZuColor(9, 8, 7, 6));
    EXPECT_EQ(target.PixelAt(4, 0).Value(), ZuColor(9, 8, 7, 6).Value());
    EXPECT_EQ(target.PixelAt(5, 0).Value(), ZuColor(9, 8, 7, 6).Value());
    EXPECT_EQ(target.PixelAt(3, 0).Value(), 0u);
    EXPECT_EQ(target.PixelAt(4, 1).Value(), 0u);

    // Index rows hold a quarter of the bytes: neither side may be indexed.
    ZuBitmap indexed = Indexed(6, 4);
    indexed.CopyBlock(ZuRect(0, 0, 5, 3), source, 0, 0);
    indexed.FillRect(ZuRect(0, 0, 5, 3), ZuColor(1, 1, 1, 1));
    for (int k = 0; k < 24; ++k) EXPECT_EQ(indexed.Indices()[k], uint8_t(k * 3));
    // The other direction: an indexed source leaves the plain target as it was.
    target.CopyBlock(ZuRect(0, 0, 5, 3), indexed, 0, 0);
    EXPECT_EQ(target.PixelAt(0, 0).Value(), 0u);
}

// A block moved within its own bitmap reads every source pixel before it is overwritten.
TEST(Bitmap, CopyBlockWithinOneBitmap) {
    struct Case {
        int32_t dx, dy;
    };
    // The order of copying has to follow the direction: moving down must start at the last row,
    // moving up at the first. The shift by (2, 0) overlaps inside each row, so there the order of
    // the pixels matters.
    for (Case c : {Case{1, 1}, Case{-1, -1}, Case{2, 0}, Case{0, -1}, Case{-1, 1}}) {
        ZuBitmap b = Ramp(6, 6);
        // An own copy of the pixels, as the block overwrites part of its source.
        const ZuBitmap before(b);
        b.CopyBlock(ZuRect(1 + c.dx, 1 + c.dy, 4 + c.dx, 4 + c.dy), b, 1, 1);
        for (int y = 1; y <= 4; ++y)
            for (int x = 1; x <= 4; ++x)
                if (x + c.dx <= 5 && y + c.dy <= 5) { // the clip cuts what falls off the bitmap
                    EXPECT_EQ(b.PixelAt(x + c.dx, y + c.dy).Value(), before.PixelAt(x, y).Value())
                        << c.dx << "," << c.dy << " at " << x << "," << y;
                }
    }
}

TEST(Bitmap, SampleBilinear) {
    ZuBitmap white(3, 3);
    white.Fill(ZuColor(255, 255, 255, 255));
    // Two mixes, first along the row and then between the rows, each lose a step: 255 x 255 >> 8 =
    // 254, then 254 x 255 >> 8 = 253.
    EXPECT_EQ(white.SampleBilinear(1.5f, 0.25f).Value(), ZuColor(253, 253, 253, 253).Value());
    // The last pixel has no neighbour to the right or below, yet the result must be the same as
    // inside.
    EXPECT_EQ(white.SampleBilinear(2.0f, 2.0f).Value(), ZuColor(253, 253, 253, 253).Value());

    ZuBitmap ramp(2, 2);
    ramp.PixelAt(0, 0) = ZuColor(0, 0, 0, 0);
    ramp.PixelAt(1, 0) = ZuColor(200, 0, 0, 0);
    ramp.PixelAt(0, 1) = ZuColor(0, 100, 0, 0);
    ramp.PixelAt(1, 1) = ZuColor(200, 100, 0, 0);
    // wx = 127: top B = (200 x 127) >> 8 = 99; the rows lerp with wy = 63.
    ZuColor s = ramp.SampleBilinear(0.5f, 0.25f);
    // Both rows have the blue 99 at this point, so the mix gives 99 x 255 >> 8 = 98.
    EXPECT_EQ(s.B, ((99 * 63 + 99 * 192) >> 8));
    // Only the lower row has green: 100 x 255 >> 8 = 99, then 99 x 63 >> 8 = 24.
    EXPECT_EQ(s.G, (((100 * 255) >> 8) * 63) >> 8);

    // One-pixel axes never reach a neighbour, wherever the caller samples.
    ZuBitmap column(1, 3), row(3, 1);
    column.Fill(ZuColor(10, 10, 10, 10));
    row.Fill(ZuColor(10, 10, 10, 10));
    // A single mix gives 10 x 255 >> 8 = 9; a second would bring it down to 8.
    EXPECT_EQ(column.SampleBilinear(5.0f, 1.0f).B, 9);
    EXPECT_EQ(row.SampleBilinear(1.0f, 5.0f).B, 9);
    ZuBitmap one(1, 1);
    one.Fill(ZuColor(255, 255, 255, 255));
    EXPECT_EQ(one.SampleBilinear(3.0f, -2.0f).B, 254); // only the rows' lerp runs
    EXPECT_EQ(ZuBitmap().SampleBilinear(0.0f, 0.0f).Value(), 0u);
}

// Each colour channel becomes channel x alpha >> 8, so 255 at alpha 128 gives 127, and even full
// alpha turns 255 into 254. The alpha itself stays. Source and target are the same array here,
// which must work.
TEST(Bitmap, PremultiplyScalesColourByAlpha) {
    ZuColor px[2] = {ZuColor(255, 128, 0, 128), ZuColor(255, 255, 255, 255)};
    ZuBitmap::Premultiply(px, px, 2);
    EXPECT_EQ(px[0].Value(), ZuColor(127, 64, 0, 128).Value());
    EXPECT_EQ(px[1].Value(), ZuColor(254, 254, 254, 255).Value());
}

TEST(Bitmap, ToAlphaMaskCopiesAlpha) {
    ZuBitmap b = Ramp(20, 3);
    // Column 17 lies in the mask's second sector, so this one differing alpha checks that the copy
    // crosses the border.
    b.PixelAt(17, 2).A = 3;
    ZuAlphaMask mask;
    b.ToAlphaMask(mask);
    ASSERT_EQ(mask.GetWidth(), 20);
    EXPECT_EQ(mask.GetValue(0, 0), 200);
    EXPECT_EQ(mask.GetValue(17, 2), 3);
    EXPECT_FALSE(mask.HasSpans());

    ZuBitmap i = Indexed(4, 1); // the alpha of each pixel's palette entry: the index itself
    i.ToAlphaMask(mask);
    // Pixel 3 has the index 9, and palette entry 9 has the alpha 9. The mask was 20 x 3 before and
    // is sized anew.
    EXPECT_EQ(mask.GetValue(3, 0), 9);
}

namespace {

// Passed to libpng as its error pointer, so the handler can find both the place to return to and
// the string for the text.
struct PngFailure {
    std::jmp_buf jump;
    std::string message;
};

// libpng requires that an error handler does not return, so this one leaves by longjmp after
// copying the message.
void OnPngError(png_structp png, png_const_charp message) {
    auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
    failure->message = message;
    std::longjmp(failure->jump, 1);
}

// Reads a whole 1 x 1 image through the bitmap's callback; the error message, or "" on
// success.
std::string ReadImage(ZuStream& stream) {
    PngFailure failure;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &failure, OnPngError, nullptr);
    png_infop info = png_create_info_struct(png);
    // setjmp gives 0 on the first pass and 1 when the handler jumps back, which skips the rest of
    // the reading. Since longjmp runs no destructors, nothing that needs one may be created inside
    // this block.
    if (setjmp(failure.jump) == 0) {
        png_set_read_fn(png, &stream, ZuBitmap::PngRead);
        png_read_info(png, info);
        // Wide enough for the images read here: 8-bit grey, one or two pixels wide, hence one or
        // two bytes a row.
        unsigned char row[4];
        png_read_row(png, row, nullptr);
        png_read_end(png, nullptr);
    }
    // Reached after success and after an error alike, so the libpng structures are freed on both
    // ways.
    png_destroy_read_struct(&png, &info, nullptr);
    return failure.message;
}

// Appends one PNG chunk: length, type, data and checksum. The length counts the data alone, while
// the checksum covers type and data together; libpng would reject the chunk otherwise.
void Chunk(std::string& out, const char* type, const std::string& data) {
    auto be32 = [&out](uint32_t v) {
        // Highest byte first, as PNG stores its numbers.
        for (int s = 24; s >= 0; s -= 8) out += char(v >> s);
    };
    be32(uint32_t(data.size()));
    std::string body = std::string(type, 4) + data;
    out += body;
    be32(uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
}

// A 1 x 1 grey image.
std::string TinyPng() {
    std::string png = "\x89PNG\r\n\x1a\n";
    // The length of 13 has to be given, since the text begins with a zero byte and would otherwise
    // count as empty. It holds width 1, height 1 and 8 bits a pixel; the zeros after that stand
    // for grey, the standard methods and no interlacing.
    Chunk(png, "IHDR", std::string("\0\0\0\1\0\0\0\1\x08\0\0\0\0", 13));
    unsigned char packed[64];
    uLongf packedSize = sizeof packed;
    const unsigned char pixelRow[2] = {0, 0x80}; // filter byte, grey value
    // Sets packedSize from the room available to the bytes written, and only those go into the
    // chunk.
    compress(packed, &packedSize, pixelRow, 2);
    Chunk(png, "IDAT", std::string(reinterpret_cast<char*>(packed), packedSize));
    Chunk(png, "IEND", "");
    return png;
}

} // namespace

TEST(Bitmap, PngReadEndsAShortReadWithLibpngsError) {
    const std::string png = TinyPng();
    ZuMemoryStream whole;
    whole.AttachBuffer(png.data(), int32_t(png.size()));
    EXPECT_EQ(ReadImage(whole), "");
    ZuMemoryStream cut;
    // Twenty bytes hold the signature (8), the length and type of IHDR (8) and only 4 of its 13
    // data bytes, so the reading breaks off inside the first chunk.
    cut.AttachBuffer(png.data(), 20);
    EXPECT_EQ(ReadImage(cut), "read error");
}

// Releasing deletes the image and the attachments at once and leaves the cursor fit for new ones.
// Those then go with the cursor itself, so the count is 1 after the release and 2 after the block;
// a second deletion of the first object would make it 3.
TEST(Cursor, ReleaseDeletesImageAndOwnedAttachmentsOnce) {
    int deaths = 0;
    {
        ZuCursor cursor;
        EXPECT_EQ(cursor.GetImage(), nullptr);
        cursor.SetImage(new ZuBitmap(2, 2));
        cursor.Attachments().Set(Tag("W3CD"), ZuOwnedObject::Owned, new Tracked(&deaths));
        cursor.ReleaseHandles();
        EXPECT_EQ(cursor.GetImage(), nullptr);
        EXPECT_EQ(cursor.Attachments().Find(Tag("W3CD")), nullptr);
        EXPECT_EQ(deaths, 1);
        cursor.SetImage(new ZuBitmap(1, 1));
        cursor.Attachments().Set(Tag("W3CD"), ZuOwnedObject::Owned, new Tracked(&deaths));
    }
    EXPECT_EQ(deaths, 2);
}

// libpng's output through the bitmap's callbacks reaches the stream, and reads back through
// PngRead.
TEST(Bitmap, PngWriteAndFlushReachTheStream) {
    // Grows as libpng writes, through the callbacks set below.
    ZuMemoryStream stream;
    PngFailure failure;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, OnPngError, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(failure.jump) == 0) {
        png_set_write_fn(png, &stream, ZuBitmap::PngWrite, ZuBitmap::PngFlush);
        png_set_IHDR(png, info, 2, 1, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        unsigned char row[2] = {0x11, 0xEE};
        png_write_row(png, row);
        png_write_end(png, nullptr);
        png_write_flush(png);
    }
    png_destroy_write_struct(&png, &info);
    EXPECT_EQ(failure.message, "");
    // Signature, IHDR and IEND alone take 8 + 25 + 12 = 45 bytes, so a stream that missed one of
    // the larger parts fails here.
    EXPECT_GT(stream.GetSize(), 40);
    // Writing left the position at the end; reading has to start from the signature.
    stream.Seek(0, 0);
    EXPECT_EQ(ReadImage(stream), "");
}

TEST(BitmapList, AssignCopiesItemsAndDeleteAllEmpties) {
    ZuBitmapList list;
    for (int i = 0; i < 3; ++i) {
        auto* item = new ZuBitmapListItem;
        item->values[5] = i + 10;
        item->bitmap = Ramp(i + 1, 2);
        // The list takes the item over, and DeleteAll(false) below destroys it.
        list.Add(item);
    }
    ZuBitmapList copy;
    copy.Add(new ZuBitmapListItem); // replaced by the assignment
    copy.Assign(list);
    ASSERT_EQ(copy.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(copy[i].values[5], i + 10);
        EXPECT_EQ(copy[i].bitmap.GetWidth(), i + 1);
        // Equal addresses would mean shared pixels, which would be gone once the first list
        // deletes its items.
        EXPECT_NE(copy[i].bitmap.Pixels(), list[i].bitmap.Pixels());
    }
    list.DeleteAll(false);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Capacity(), 0);
    // Read after the first list has destroyed its items, so the copy must stand on its own.
    EXPECT_EQ(copy[2].bitmap.PixelAt(2, 1).Value(), ZuColor(2, 1, 3, 200).Value());

    // This item lives on the stack, so the list must let go of it before the list itself ends;
    // deleting it would free memory that never came from new.
    ZuBitmapListItem kept;
    ZuBitmapList borrowed;
    borrowed.Add(&kept);
    borrowed.DeleteAll(true); // forgets the item without destroying it
    EXPECT_EQ(borrowed.Count(), 0);
}
