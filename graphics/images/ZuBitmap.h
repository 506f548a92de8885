#pragma once

#include "core/ZuStringFormatter.h"
#include "graphics/ZuColor.h"
#include "graphics/ZuPointList.h"
#include "graphics/images/ZuBaseBitmap.h"
#include "io/resources/ZuResourceLibrary.h"

#include <cstddef>
#include <cstdint>

class ZuAlphaMask;
class ZuPolygonEdgeList;
class ZuFont;
class ZuTextLayout;
// The window system's own view of a bitmap's pixels. This platform has none: a bitmap's
// system bitmaps are always absent, and every road that needs one takes the software road.
class ZuSysBitmap;
struct png_struct_def;

// The one image type: 32-bit B, G, R, A pixels (straight alpha) row after row, top row
// first, row step = width; or 8-bit indices (rows of exactly width bytes) into a 256-entry
// palette. Every per-pixel colour operation on an indexed bitmap runs on its palette.
class ZuBitmap : public ZuBaseBitmap {
public:
    // The pen positions of the drawer's MoveTo/LineTo and of their fractional forms.
    struct Pen {
        int32_t x = 0, y = 0;
        double fx = 0.0, fy = 0.0;
    };
    // The factor and offset of AdjustContrast.
    struct Contrast {
        int32_t factor = 255, offset = 0;
    };

    // The most pixels a bitmap holds (2^36, 256 GiB of 32-bit pixels): sizes beyond are
    // refused before any allocation is tried.
    static constexpr size_t MaxPixels = size_t{1} << 36;

    ZuBitmap() noexcept = default;
    ZuBitmap(int32_t width, int32_t height, bool system = false);
    explicit ZuBitmap(const ZuVector2DT<int>& size, bool system = false) : ZuBitmap(size.x, size.y, system) {}
    ZuBitmap(const ZuBitmap& other);
    ZuBitmap& operator=(const ZuBitmap& other) { return Assign(other); }
    ~ZuBitmap() override;

    // Forgets the pixels without freeing them (after a free or a transfer of ownership).
    void Reset() noexcept;
    // Frees the pixels and leaves the bitmap empty.
    void Free() noexcept;
    // Becomes a copy of source in memory of its own: size, indexed flag, palette, pixels.
    virtual void CopyFrom(const ZuBitmap& source);
    ZuBitmap& Assign(const ZuBitmap& source);
    // Takes the other bitmap's pixels as they are and leaves the other empty.
    void TakeOver(ZuBitmap& other) noexcept;

    // 32-bit pixels of the size (content undefined); unchanged when the size is the same and
    // the bitmap is 32-bit already. A size of 0 or less empties the bitmap. A size whose bytes
    // cannot be counted or allocated leaves the bitmap empty and throws: with the system flag
    // "Could not create system bitmap with direct access." (code 0), else "Out of memory.".
    // The system flag gives plain pixels here.
    void SetSize(int32_t width, int32_t height, bool system);
    void SetSize(const ZuVector2DT<int>& size, bool system) { SetSize(size.x, size.y, system); }
    // Indexed pixels with a copy of the palette (null: a zeroed palette); unchanged when the
    // bitmap is indexed at that size already. New index data is zeroed. Failures as SetSize
    // with the system flag.
    void SetSizeIndexed(int32_t width, int32_t height, const ZuColor* palette);

    // The coverage mask of the alpha channel (of the palette entries when indexed).
    virtual void ToAlphaMask(ZuAlphaMask& mask) const;
    // Always none here: there is no system bitmap to make.
    virtual ZuSysBitmap* CreateSystemBitmap();
    // The premultiplied system copy is inert here; the arithmetic is Premultiply.
    virtual void CreateAlphaSystemBitmap();
    virtual void ReleaseAlphaSystemBitmap();
    ZuSysBitmap* GetSystemBitmap() const noexcept { return nullptr; }
    ZuSysBitmap* GetAlphaSystemBitmap() const noexcept { return nullptr; }

    bool IsEmpty() const noexcept { return width_ <= 0 || height_ <= 0; }
    bool IsIndexed() const noexcept { return indexed_; }
    // 32-bit pixels; null when empty or indexed.
    ZuColor* Pixels() noexcept { return indexed_ ? nullptr : static_cast<ZuColor*>(pixels_); }
    const ZuColor* Pixels() const noexcept { return indexed_ ? nullptr : static_cast<const ZuColor*>(pixels_); }
    ZuColor& PixelAt(int32_t x, int32_t y) noexcept {
        return static_cast<ZuColor*>(pixels_)[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
    }
    const ZuColor& PixelAt(int32_t x, int32_t y) const noexcept {
        return static_cast<const ZuColor*>(pixels_)[static_cast<size_t>(y) * static_cast<size_t>(width_) +
                                                    static_cast<size_t>(x)];
    }
    // The 256 palette entries and the index rows of an indexed bitmap; null otherwise.
    ZuColor* Palette() noexcept;
    const ZuColor* Palette() const noexcept { return const_cast<ZuBitmap*>(this)->Palette(); }
    uint8_t* Indices() noexcept;
    const uint8_t* Indices() const noexcept { return const_cast<ZuBitmap*>(this)->Indices(); }

    Pen& GetPen() noexcept { return pen_; }

    // Clamped to the bitmap; x1 > x2 (or y1 > y2) is kept and means nothing is drawn.
    void SetClipRect(const ZuRect& r) noexcept;
    void ResetClip() noexcept;
    void ResetClipRect() noexcept { ResetClip(); }

    // Whole-bitmap operations; only AdjustContrast looks at the clip rectangle.
    void Fill(ZuColor c) noexcept;
    void SetAlpha(uint8_t alpha) noexcept;
    void FlipVertical() noexcept;
    void Colorize(ZuColor c) noexcept;
    void ColorizeByValue(ZuColor c) noexcept;
    void AdjustSaturation(int32_t offset, float factor) noexcept;
    void AdjustContrast(const Contrast& contrast) noexcept;

    // Cuts a block transfer (this bitmap the target, r inclusive in target coordinates, s the
    // source pixel under r's top-left corner) to the clip and to the source; true when
    // nothing is left.
    bool ClipBlit(ZuRect& r, const ZuBitmap& source, int32_t& sx, int32_t& sy) const noexcept;
    // The Copy-mode block transfer between 32-bit bitmaps (nothing when either is indexed).
    void CopyBlock(const ZuRect& r, const ZuBitmap& source, int32_t sx, int32_t sy) noexcept;
    void CopyRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const ZuBitmap& source, int32_t sx,
                  int32_t sy) noexcept {
        CopyBlock(ZuRect(x1, y1, x2, y2), source, sx, sy);
    }
    // The colour's four bytes into the rectangle cut to the clip (32-bit bitmaps only).
    void FillRect(const ZuRect& r, ZuColor c) noexcept;
    // The bilinear sample at (x, y) of a 32-bit bitmap; callers keep x in 0..W-1, y in 0..H-1.
    ZuColor SampleBilinear(float x, float y) const noexcept;

    // The span and rectangle rasters, one member per blend mode 1..16 (no member for None).
    // Each cuts its work to the clip rectangle first and never fails; 32-bit bitmaps only.
    // Spans take their ends in either order.
    template <ZuColorOp M>
    void RasterHLine(int32_t xa, int32_t y, int32_t xb, ZuColor color) noexcept;
    template <ZuColorOp M>
    void RasterVLine(int32_t x, int32_t ya, int32_t yb, ZuColor color) noexcept;
    // Corners are not exchanged: a reversed rectangle draws nothing.
    template <ZuColorOp M>
    void RasterFillRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZuColor color) noexcept;
    // The one-pixel outline: top and bottom rows, then the columns between them.
    template <ZuColorOp M>
    void RasterRectangle(const ZuRect& r, ZuColor color) noexcept;
    // The linear gradient from color1 to color2 along x (alongX) or y, one colour per line:
    // each byte of line k is (c1 x (255 - l) + c2 x l) >> 8 with l = 255 k / span. Each line
    // blends as the mode's rectangle fill, except that Alphablend at alpha 255 copies the
    // colour's four bytes (as the bitmap drawer's fill does). Only lines in the clip are drawn.
    template <ZuColorOp M>
    void RasterGradient(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZuColor color1, ZuColor color2,
                        bool alongX) noexcept;

    // Block transfers, pattern fills and mask fills, one member per mode (BitBlt has no Copy
    // member: CopyBlock is that). Source and target must both be 32-bit; otherwise nothing is
    // drawn. Only the alpha byte of opacity counts.
    template <ZuColorOp M>
    void RasterBitBlt(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const ZuBitmap& source, int32_t sx,
                      int32_t sy, ZuColor opacity) noexcept;
    // The pattern (px1, py1)-(px2, py2) of the source, its corner anchored on (ox, oy). A
    // pattern that is empty or not inside the source draws nothing.
    template <ZuColorOp M>
    void RasterPatBlt(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const ZuBitmap& source, int32_t px1,
                      int32_t py1, int32_t px2, int32_t py2, ZuColor opacity, int32_t ox, int32_t oy) noexcept;
    // Mask pixel (mx, my) lands on (x1, y1); with a span list only the spans are visited.
    template <ZuColorOp M>
    void RasterAlphaMask(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const ZuAlphaMask& mask, int32_t mx,
                         int32_t my, ZuColor color) noexcept;
    // The text laid out in the rectangle (inclusive) and drawn glyph by glyph with the
    // alpha-mask fill of the mode; RasterText works on its own copy of the layout.
    template <ZuColorOp M>
    void TextOut(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const ZuString& text, ZuFont& font, int32_t flags,
                 ZuColor color);
    template <ZuColorOp M>
    void RasterText(ZuTextLayout layout, ZuColor color);
    // The source's colours with alpha (opacity x (A + 1)) >> 8, never mixed with the target.
    void CopyWithOpacity(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const ZuBitmap& source, int32_t sx,
                         int32_t sy, ZuColor opacity) noexcept;

    // Stretched transfers with bilinear sampling, one member per mode 1..16; source positions
    // are those sampled for the first and last target column and row. Reversed rectangles
    // draw nothing (no mirroring). H stretches the columns and repeats the rows sy1..sy2
    // (V: the axes exchanged), in phase with the unclipped target corner.
    template <ZuColorOp M>
    void RasterStretchBlt(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const ZuBitmap& source, float sx1,
                          float sy1, float sx2, float sy2, ZuColor opacity) noexcept;
    template <ZuColorOp M>
    void RasterStretchBltH(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const ZuBitmap& source, float sx1,
                           int32_t sy1, float sx2, int32_t sy2, ZuColor opacity) noexcept;
    template <ZuColorOp M>
    void RasterStretchBltV(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const ZuBitmap& source, int32_t sx1,
                           float sy1, int32_t sx2, float sy2, ZuColor opacity) noexcept;

    // This bitmap becomes the source scaled to the size (a plain copy at the same size).
    void ScaleFrom(const ZuBitmap& source, int32_t width, int32_t height);
    void ScaleFrom(const ZuBitmap& source, const ZuVector2DT<int>& size) { ScaleFrom(source, size.x, size.y); }
    // Scales the bitmap itself; a size of 0 or less empties it.
    void Resize(int32_t width, int32_t height);
    void Resize(const ZuVector2DT<int>& size) { Resize(size.x, size.y); }
    // Stretches the pixels into a new system bitmap of that size and takes it over; nothing
    // when the size is unchanged.
    void Resample(int32_t width, int32_t height) { Resize(width, height); }

    // Lines and polygons, one member per blend mode 1..16. A line is clipped first, then
    // stepped from its left end along the major axis; each step shares one full pixel of
    // coverage between the pixel nearest the ideal line and its neighbour across it, and both
    // end points get full coverage. LineTo and PolyLine move the integer pen (also when the
    // segment is clipped away); a point equal to the pen draws nothing, an empty list nothing.
    template <ZuColorOp M>
    void RasterLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZuColor color) noexcept;
    template <ZuColorOp M>
    void RasterLineTo(const ZuVector2DT<int>& point, ZuColor color) noexcept;
    template <ZuColorOp M>
    void RasterPolyLine(const ZuPointList& points, ZuColor color) noexcept;
    // The line with the two colours alternating by the parity of x + y; coverage unused.
    void RasterStippledLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZuColor even, ZuColor odd) noexcept;
    // The double clipper on this bitmap's clip rectangle, taken as it is.
    bool ClipLineF(ZuVector2DT<double>& p, ZuVector2DT<double>& q) const noexcept;
    // The scan-row fill of a closed polygon (the last point joined to the first): whole-pixel
    // crossings, both ends of a span drawn. Throws only when the edge lists cannot grow.
    template <ZuColorOp M>
    void RasterFillPolygon(const ZuPointList& points, ZuColor color);
    // The sweep over an edge table (sorted here); the table is left as sorted.
    template <ZuColorOp M>
    void FillPolygonSpans(ZuPolygonEdgeList& edges, ZuColor color);

    // Anti-aliased lines, circles and rounded rectangles, one member per blend mode 1..16.
    // A double line is sampled one pixel length apart from its left (or, when near
    // vertical, upper) end and each sample is shared bilinearly over its four pixels.
    // LineToF moves the double pen, also when clipped away; a point within 1e-50 of the pen
    // draws nothing. A radius below 0 draws no circle, 0 only the centre (outline); rounded
    // shapes whose radius comes out 0 or less are the plain rectangle of their kind.
    template <ZuColorOp M>
    void RasterLineF(double x1, double y1, double x2, double y2, ZuColor color) noexcept;
    template <ZuColorOp M>
    void RasterLineToF(const ZuVector2DT<double>& point, ZuColor color) noexcept;
    template <ZuColorOp M>
    void RasterCircle(const ZuVector2DT<int>& centre, int32_t radius, ZuColor color) noexcept;
    template <ZuColorOp M>
    void RasterFillCircle(const ZuVector2DT<int>& centre, int32_t radius, ZuColor color) noexcept;
    template <ZuColorOp M>
    void RasterRoundRectangle(const ZuRect& rect, int32_t radius, ZuColor color) noexcept;
    template <ZuColorOp M>
    void RasterFillRoundRectangle(const ZuRect& rect, int32_t radius, ZuColor color) noexcept;

    // B, G and R times A, >> 8; alpha kept (the form the ARGB cursors want). src may be dst.
    static void Premultiply(const ZuColor* src, ZuColor* dst, size_t count) noexcept;

    // Image files. Each replaces the content; bad data raises a ZuException and leaves
    // whatever was set up before the error.
    // TGA (true colour, grey, colour-mapped; raw or run-length); system goes to SetSize.
    void LoadTGA(ZuStream& stream, bool system);
    // A TGA image from a resource-pack entry (inflated when the entry is compressed).
    void LoadFromResource(ZuResourceLibrary::Resource& entry, bool system);
    // PNG through libpng: grey becomes indexed over the grey ramp, palette images indexed,
    // everything else 32-bit. Saving writes a palette image for indexed bitmaps, else RGBA.
    void LoadPNG(ZuStream& stream);
    void SavePNG(ZuStream& stream);
    void LoadPNGFile(const ZuString& path);
    // Written beside the path first, then renamed over it.
    void SavePNGFile(const ZuString& path);

    // libpng's input and output over a ZuStream given as libpng's I/O pointer. A short read
    // (or a failing stream) raises libpng's "read error".
    static void PngRead(png_struct_def* png, unsigned char* data, size_t length);
    static void PngWrite(png_struct_def* png, unsigned char* data, size_t length);
    static void PngFlush(png_struct_def* png);

private:
    // Applies op to every pixel, or to every palette entry of an indexed bitmap.
    template <typename Op>
    void ForEachColor(Op op) noexcept;

    bool indexed_ = false;
    void* pixels_ = nullptr;
    Pen pen_;
};
