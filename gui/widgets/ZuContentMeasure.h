#pragma once

#include "core/content/ZuContent.h"

#include "graphics/ZuColor.h"
#include "graphics/ZuRect.h"

#include <cstdint>

class ZuAlphaMask;
class ZuDrawer;
class ZuFont;

// What contents with a markup document ask of the markup library, which registers it at
// start-up (the toolkit never links that library). Without one, markup measures and paints as
// nothing and SetSTML raises.
struct ZuContentMarkupService {
    // Sets a new document for the text into data (SetSTMLDocument), then parses; a failing parse
    // raises with the document keeping what was built.
    void (*set)(ZuContentData& data, const ZuString& text, bool singleLine);
    int32_t (*heightForWidth)(ZuObject& document, ZuDrawer& drawer, int32_t width, int32_t* widest, int32_t font);
    int32_t (*widthForHeight)(ZuObject& document, ZuDrawer& drawer, int32_t height, int32_t font);
    int32_t (*minimalWidth)(ZuObject& document, ZuDrawer& drawer, int32_t font);
    // color alpha 0: the drawer's state text colour.
    void (*paint)(ZuObject& document, ZuDrawer& drawer, const ZuRect& rect, int32_t font, ZuColor color);
    bool (*canWrap)(const ZuObject& document);
    // Enters bitmap (not owned) as the document's image number; false when its image table is
    // full. May be null.
    bool (*addImage)(ZuObject& document, uint32_t number, ZuBitmap* bitmap);
};
void ZuSetContentMarkupService(const ZuContentMarkupService* service) noexcept;
const ZuContentMarkupService* ZuGetContentMarkupService() noexcept;
// Resets the content and gives it a document of the markup text whose single-line default is
// the text options' single-line bit from before the reset.
void ZuContentSetSTML(ZuContentData& data, const ZuString& text);
// The markup as a document when the markup library is there, else as plain text: programs
// without it still show something.
void ZuContentSetMarkupOrText(ZuContentData& data, const ZuString& markup);
// A private content holding the markup, as ZuContentSetMarkupOrText sets it.
ZuContent FromStml(const ZuString& markup);
// Enters a bitmap (not owned) as image number of the content's markup document; false without a
// document, without the service's image entry, or with the document's image table full.
bool ZuContentAddSTMLImage(ZuContentData& data, uint32_t number, ZuBitmap* bitmap);

// Text measuring over one font; flags are the text layout flags.
namespace ZuTextMeasure {
// Laid out unbounded with line breaks honoured and no wrapping.
void GetTextExtent(ZuFont* font, const ZuString& text, int32_t& width, int32_t& height);
// The height of the text wrapped into width; the widest line goes to usedWidth.
int32_t HeightForWidth(ZuFont* font, const ZuString& text, int32_t width, int32_t* usedWidth, uint8_t flags);
// Single line: the whole width; otherwise the longest unbreakable run.
int32_t MinimalWidth(ZuFont* font, const ZuString& text, uint8_t flags);
// The narrowest width, within one pixel, at which the wrapped text fits into height: a
// bisection over the width. layouts (optional) counts the layouts made.
int32_t WidthForHeight(ZuFont* font, const ZuString& text, int32_t height, uint8_t flags, int32_t* layouts = nullptr);
} // namespace ZuTextMeasure

// Sizes of a content for a style-bound drawer, borders included. An image that resolves to
// nothing measures as none.
namespace ZuContentMeasure {
void MeasureSize(const ZuContent& content, ZuDrawer& drawer, int32_t& width, int32_t& height);
int32_t MeasureNaturalHeight(const ZuContent& content, ZuDrawer& drawer);
int32_t MeasureMinimalWidth(const ZuContent& content, ZuDrawer& drawer);
int32_t MeasureWidthForHeight(const ZuContent& content, ZuDrawer& drawer, int32_t height);
int32_t MeasureHeightForWidth(const ZuContent& content, ZuDrawer& drawer, int32_t width, int32_t* usedWidth = nullptr);
// The same two measures as the lists and the menu bar name them.
inline int32_t MeasureWidthLimited(const ZuContent& content, ZuDrawer& drawer, int32_t width,
                                   int32_t* widest = nullptr) {
    return MeasureHeightForWidth(content, drawer, width, widest);
}
inline int32_t MeasureHeight(const ZuContent& content, ZuDrawer& drawer, int32_t height) {
    return MeasureWidthForHeight(content, drawer, height);
}
// The larger of the content's least spacing and the style's for its arrangement.
int32_t GetTextImageSpacing(const ZuContentData& data, ZuDrawer& drawer);
// Whether the content can trade width for height.
bool CanWrap(const ZuContent& content);
// The image resolved through the drawer's style; null for none.
ZuBitmap* GetImage(const ZuContent& content, ZuDrawer& drawer);
} // namespace ZuContentMeasure

// Painting a content into a rectangle (inclusive) through a style-bound drawer.
namespace ZuContentPainter {
// Any alignment but 5 (left, top) measures the content and places it by the alignment; the
// borders come off after that; drawing is clipped to rect within the drawer's clip.
void Paint(const ZuContent& content, ZuDrawer& drawer, const ZuRect& rect);
// One image fitted into rect with alpha (0..255).
void DrawImage(ZuDrawer& drawer, const ZuRect& rect, ZuBitmap& image, int32_t fitFlags, uint8_t alpha,
               ZuColorOp op);
// An alpha mask in the style colour, unscaled, placed in rect by the fit flags' edges.
void DrawMask(ZuDrawer& drawer, const ZuRect& rect, const ZuAlphaMask& mask, int32_t fitFlags, int32_t colorIndex,
              uint8_t alpha);
} // namespace ZuContentPainter
