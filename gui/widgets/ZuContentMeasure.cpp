#include "gui/widgets/ZuContentMeasure.h"

#include "graphics/draw/ZuDrawer.h"
#include "graphics/fonts/ZuFont.h"
#include "graphics/fonts/ZuTextLayout.h"
#include "graphics/images/ZuAlphaMask.h"
#include "graphics/images/ZuBitmap.h"
#include "gui/control/ZuControlTypes.h"

#include "core/ZuException.h"

#include <algorithm>
#include <atomic>

namespace {

constexpr int32_t kUnbounded = 0x7FFFFFFD;
constexpr int32_t kWide = 0x7FFFFFFE;

// Without a font (a drawer outside any style) a text measures as nothing.
ZuTextLayout Layout(ZuFont* font, const ZuString& text, int32_t right, int32_t bottom, uint8_t flags) {
    if (!font) return ZuTextLayout{};
    ZuTextSource source{text, font, 0};
    return ZuTextLayout::Start(0, 0, right, bottom, source, flags);
}

// The style's images for ZuContent::GetBitmap.
class DrawerImages : public ZuContentImageSource {
public:
    explicit DrawerImages(ZuDrawer& drawer) : drawer_(drawer) {}
    ZuBitmap* GetStdIcon(int32_t number) const override { return drawer_.GetStdIcon(number); }
    ZuBitmap* GetStdBitmap(int32_t number) const override { return drawer_.GetStdBitmap(number); }

private:
    ZuDrawer& drawer_;
};

// What every measuring operation starts from.
struct Parts {
    const ZuContentData* d = nullptr;
    ZuFont* font = nullptr;
    int32_t bx = 0, by = 0;
    ZuString text;
    bool hasText = false; // text bit set
    // The bitmap or the alpha mask.
    const ZuBaseBitmap* image = nullptr;
    int32_t iw = 0, ih = 0, s = 0;
    bool vertical = false;
    bool painted = false; // custom: painted by a callback, measures as empty
};

Parts Gather(const ZuContent& content, ZuDrawer& drawer) {
    Parts p;
    p.d = content.Data();
    if (!p.d) {
        p.bx = drawer.GetStdSize(4);
        p.by = drawer.GetStdSize(5);
        return p;
    }
    const ZuContentData& d = *p.d;
    p.font = drawer.GetStdFont(d.fontIndex);
    if (d.flags & ZuContentData::HasBorders) {
        p.bx = d.borderX;
        p.by = d.borderY;
    } else {
        p.bx = drawer.GetStdSize(4);
        p.by = drawer.GetStdSize(5);
    }
    p.painted = (d.flags & ZuContentData::HasCustom) != 0;
    p.hasText = (d.flags & ZuContentData::HasText) != 0;
    if (p.hasText) p.text = content.GetText();
    if (d.flags & ZuContentData::HasImage) {
        if (const ZuAlphaMask* mask = content.GetAlphaMask()) p.image = mask;
        else p.image = ZuContentMeasure::GetImage(content, drawer);
    }
    if (p.image) {
        p.iw = p.image->GetWidth();
        p.ih = p.image->GetHeight();
    }
    p.s = ZuContentMeasure::GetTextImageSpacing(d, drawer);
    p.vertical = d.arrangement == ZuContentData::ImageBelow || d.arrangement == ZuContentData::ImageAbove;
    return p;
}

uint8_t TextFlags(const Parts& p) { return static_cast<uint8_t>(p.d ? p.d->textOptions : 0); }

std::atomic<const ZuContentMarkupService*> markupService{nullptr};

// The document and the service that measures it, when the content shows markup.
const ZuContentMarkupService* MarkupOf(const ZuContentData* d, ZuObject*& document) {
    document = nullptr;
    if (!d || (d->flags & ZuContentData::HasCustom) || !(d->flags & ZuContentData::HasMarkup) || !d->markup)
        return nullptr;
    const ZuContentMarkupService* service = markupService.load(std::memory_order_acquire);
    if (service) document = d->markup;
    return service;
}

int32_t ContentBorder(const ZuContentData& d, ZuDrawer& drawer, bool vertical) {
    if (d.flags & ZuContentData::HasBorders) return vertical ? d.borderY : d.borderX;
    return drawer.GetStdSize(vertical ? 5 : 4);
}

// The object that measures and paints the content itself, when it has one.
ZuContentObject* CustomOf(const ZuContentData* d) {
    return d && (d->flags & ZuContentData::HasCustom) ? d->customObject : nullptr;
}

} // namespace

void ZuSetContentMarkupService(const ZuContentMarkupService* service) noexcept {
    markupService.store(service, std::memory_order_release);
}

const ZuContentMarkupService* ZuGetContentMarkupService() noexcept {
    return markupService.load(std::memory_order_acquire);
}

void ZuContentSetSTML(ZuContentData& data, const ZuString& text) {
    const bool singleLine = (data.textOptions & ZuTextLayout::SingleLine) != 0;
    data.Reset();
    const ZuContentMarkupService* service = ZuGetContentMarkupService();
    if (!service || !service->set) ZuRaise(1, "Service \"{0}\" is not implemented.", "ZuContentData::SetSTML");
    service->set(data, text, singleLine);
}

void ZuContentSetMarkupOrText(ZuContentData& data, const ZuString& markup) {
    if (ZuGetContentMarkupService()) ZuContentSetSTML(data, markup);
    else data.SetText(markup);
}

ZuContent FromStml(const ZuString& markup) {
    ZuContent content;
    ZuContentSetMarkupOrText(content.MakePrivate(), markup);
    return content;
}

bool ZuContentAddSTMLImage(ZuContentData& data, uint32_t number, ZuBitmap* bitmap) {
    ZuObject* document = nullptr;
    const ZuContentMarkupService* service = MarkupOf(&data, document);
    return service && document && service->addImage && service->addImage(*document, number, bitmap);
}

void ZuTextMeasure::GetTextExtent(ZuFont* font, const ZuString& text, int32_t& width, int32_t& height) {
    ZuTextLayout l = Layout(font, text, kUnbounded, kUnbounded, 0);
    width = l.widestLine;
    height = l.totalHeight;
}

int32_t ZuTextMeasure::HeightForWidth(ZuFont* font, const ZuString& text, int32_t width, int32_t* usedWidth,
                                      uint8_t flags) {
    ZuTextLayout l = Layout(font, text, width - 1, kWide, flags);
    if (usedWidth) *usedWidth = l.widestLine;
    return l.totalHeight;
}

int32_t ZuTextMeasure::MinimalWidth(ZuFont* font, const ZuString& text, uint8_t flags) {
    if (flags & ZuTextLayout::SingleLine) return Layout(font, text, kUnbounded, kUnbounded, flags).widestLine;
    if (!font) return 0;
    ZuTextSource source{text, font, 0};
    return ZuTextLayout::MeasureLongestWord(source);
}

int32_t ZuTextMeasure::WidthForHeight(ZuFont* font, const ZuString& text, int32_t height, uint8_t flags,
                                      int32_t* layouts) {
    int32_t made = 0;
    auto layout = [&](int32_t right, uint8_t f) {
        ++made;
        return Layout(font, text, right, kWide, f);
    };
    int32_t result;
    if (flags & ZuTextLayout::SingleLine) {
        result = layout(kUnbounded, flags).widestLine;
    } else if (!font) {
        result = 0;
    } else {
        ZuTextSource source{text, font, 0};
        int32_t lo = ZuTextLayout::MeasureLongestWord(source);
        int32_t hi = layout(kWide, 0).widestLine;
        while (hi - lo > 1) {
            int32_t mid = lo + (hi - lo) / 2;
            ZuTextLayout l = layout(mid - 1, 0);
            if (l.totalHeight <= height) hi = l.widestLine;
            else lo = mid;
        }
        result = hi;
    }
    if (layouts) *layouts = made;
    return result;
}

ZuBitmap* ZuContentMeasure::GetImage(const ZuContent& content, ZuDrawer& drawer) {
    DrawerImages images(drawer);
    return content.GetBitmap(images);
}

int32_t ZuContentMeasure::GetTextImageSpacing(const ZuContentData& d, ZuDrawer& drawer) {
    bool vertical = d.arrangement == ZuContentData::ImageBelow || d.arrangement == ZuContentData::ImageAbove;
    return std::max(d.textImageSpacing, drawer.GetStdSize(vertical ? 3 : 2));
}

bool ZuContentMeasure::CanWrap(const ZuContent& content) {
    const ZuContentData* d = content.Data();
    if (ZuContentObject* object = CustomOf(d)) return object->CanWrap(content);
    if (!d || (d->flags & ZuContentData::HasCustom)) return false;
    ZuObject* doc = nullptr;
    if (const ZuContentMarkupService* m = MarkupOf(d, doc)) return m->canWrap(*doc);
    if (!(d->flags & ZuContentData::HasText)) return false;
    return (d->textOptions & ZuTextLayout::SingleLine) == 0;
}

void ZuContentMeasure::MeasureSize(const ZuContent& content, ZuDrawer& drawer, int32_t& w, int32_t& h) {
    if (ZuContentObject* object = CustomOf(content.Data())) {
        const ZuContentData& d = *content.Data();
        w = h = 0;
        object->MeasureSize(content, drawer, w, h);
        if (w > 0) w += 2 * ContentBorder(d, drawer, false);
        h += 2 * ContentBorder(d, drawer, true);
        return;
    }
    ZuObject* doc = nullptr;
    if (const ZuContentMarkupService* m = MarkupOf(content.Data(), doc)) {
        const ZuContentData& d = *content.Data();
        const int32_t bx = ContentBorder(d, drawer, false), by = ContentBorder(d, drawer, true);
        int32_t widest = 0;
        h = m->heightForWidth(*doc, drawer, 0x7FFFFFFF, &widest, d.fontIndex) + 2 * by;
        w = widest > 0 ? widest + 2 * bx : 0;
        return;
    }
    Parts p = Gather(content, drawer);
    w = h = 0;
    if (p.painted) {
        h = 2 * p.by;
        return;
    }
    if (p.hasText) {
        int32_t tw = 0, th = 0;
        if (p.text.IsEmpty()) th = p.font ? p.font->GetPixelHeight() : 0;
        else ZuTextMeasure::GetTextExtent(p.font, p.text, tw, th);
        if (p.image) {
            if (p.vertical) {
                w = std::max(p.iw, tw);
                h = p.ih + p.s + th;
            } else {
                w = p.iw + p.s + tw;
                h = std::max(p.ih, th);
            }
        } else {
            w = tw;
            h = th;
        }
    } else if (p.image) {
        w = p.iw;
        h = p.ih;
    }
    if (w > 0) w += 2 * p.bx;
    h += 2 * p.by;
}

int32_t ZuContentMeasure::MeasureNaturalHeight(const ZuContent& content, ZuDrawer& drawer) {
    if (ZuContentObject* object = CustomOf(content.Data()))
        return object->NaturalHeight(content, drawer) + 2 * ContentBorder(*content.Data(), drawer, true);
    ZuObject* doc = nullptr;
    if (const ZuContentMarkupService* m = MarkupOf(content.Data(), doc)) {
        int32_t widest = 0;
        return m->heightForWidth(*doc, drawer, 0x7FFFFFFF, &widest, content.Data()->fontIndex) +
               2 * ContentBorder(*content.Data(), drawer, true);
    }
    Parts p = Gather(content, drawer);
    if (p.painted) return 0;
    int32_t d = p.ih;
    if (!p.text.IsEmpty()) {
        int32_t th = Layout(p.font, p.text, kUnbounded, kUnbounded, 0).totalHeight;
        if (p.vertical) d = d + th + (p.image ? p.s : 0);
        else d = std::max(d, th);
    }
    return d + 2 * p.by;
}

int32_t ZuContentMeasure::MeasureMinimalWidth(const ZuContent& content, ZuDrawer& drawer) {
    if (ZuContentObject* object = CustomOf(content.Data()))
        return object->MinimalWidth(content, drawer) + 2 * ContentBorder(*content.Data(), drawer, false);
    ZuObject* doc = nullptr;
    if (const ZuContentMarkupService* m = MarkupOf(content.Data(), doc))
        return m->minimalWidth(*doc, drawer, content.Data()->fontIndex) +
               2 * ContentBorder(*content.Data(), drawer, false);
    Parts p = Gather(content, drawer);
    if (p.painted) return 0;
    int32_t d = p.iw;
    if (!p.text.IsEmpty()) {
        int32_t tw = ZuTextMeasure::MinimalWidth(p.font, p.text, TextFlags(p));
        if (p.vertical) d = std::max(d, tw);
        else d = d + tw + (p.image ? p.s : 0);
    }
    return d + 2 * p.bx;
}

int32_t ZuContentMeasure::MeasureWidthForHeight(const ZuContent& content, ZuDrawer& drawer, int32_t height) {
    if (ZuContentObject* object = CustomOf(content.Data())) {
        const ZuContentData& d = *content.Data();
        return object->WidthForHeight(content, drawer, height - 2 * ContentBorder(d, drawer, true)) +
               2 * ContentBorder(d, drawer, false);
    }
    ZuObject* doc = nullptr;
    if (const ZuContentMarkupService* m = MarkupOf(content.Data(), doc)) {
        const ZuContentData& d = *content.Data();
        return m->widthForHeight(*doc, drawer, height - 2 * ContentBorder(d, drawer, true), d.fontIndex) +
               2 * ContentBorder(d, drawer, false);
    }
    Parts p = Gather(content, drawer);
    if (p.painted) return 0;
    int32_t inner = height - 2 * p.by;
    int32_t e = p.iw;
    if (!p.text.IsEmpty()) {
        uint8_t f = TextFlags(p);
        if (p.image && p.vertical) e = std::max(e, ZuTextMeasure::WidthForHeight(p.font, p.text, inner - p.ih - p.s, f));
        else if (p.image) e = e + p.s + ZuTextMeasure::WidthForHeight(p.font, p.text, inner, f);
        else e = ZuTextMeasure::WidthForHeight(p.font, p.text, inner, f);
    }
    return e + 2 * p.bx;
}

int32_t ZuContentMeasure::MeasureHeightForWidth(const ZuContent& content, ZuDrawer& drawer, int32_t width,
                                                int32_t* usedWidth) {
    if (ZuContentObject* object = CustomOf(content.Data())) {
        const ZuContentData& d = *content.Data();
        const int32_t bx = ContentBorder(d, drawer, false), by = ContentBorder(d, drawer, true);
        int32_t used = 0;
        const int32_t h = object->HeightForWidth(content, drawer, width - 2 * bx, &used);
        if (usedWidth) *usedWidth = used + 2 * bx;
        return h + 2 * by;
    }
    ZuObject* doc = nullptr;
    if (const ZuContentMarkupService* m = MarkupOf(content.Data(), doc)) {
        const ZuContentData& d = *content.Data();
        const int32_t bx = ContentBorder(d, drawer, false), by = ContentBorder(d, drawer, true);
        int32_t widest = 0;
        const int32_t h = m->heightForWidth(*doc, drawer, width - 2 * bx, &widest, d.fontIndex);
        if (usedWidth) *usedWidth = widest + 2 * bx;
        return h + 2 * by;
    }
    Parts p = Gather(content, drawer);
    if (p.painted) {
        if (usedWidth) *usedWidth = 0;
        return 0;
    }
    int32_t inner = width - 2 * p.bx;
    int32_t h = p.ih, u = p.iw;
    if (!p.text.IsEmpty()) {
        uint8_t f = TextFlags(p);
        int32_t tu = 0;
        if (!p.image) {
            h = ZuTextMeasure::HeightForWidth(p.font, p.text, inner, &u, f);
        } else if (p.vertical) {
            h += ZuTextMeasure::HeightForWidth(p.font, p.text, inner, &tu, f);
            u = std::max(u, tu);
        } else {
            h = std::max(h, ZuTextMeasure::HeightForWidth(p.font, p.text, inner - p.iw - p.s, &tu, f));
            u = u + p.s + tu;
        }
    }
    if (usedWidth) *usedWidth = u + 2 * p.bx;
    return h + 2 * p.by;
}

void ZuContentPainter::DrawImage(ZuDrawer& drawer, const ZuRect& rect, ZuBitmap& image, int32_t fitFlags,
                                 uint8_t alpha, ZuColorOp op) {
    const ZuRect source(0, 0, image.GetWidth() - 1, image.GetHeight() - 1);
    drawer.DrawBitmapFitted(&rect, image, &source, fitFlags, ZuColor(255, 255, 255, alpha), op);
}

void ZuContentPainter::DrawMask(ZuDrawer& drawer, const ZuRect& rect, const ZuAlphaMask& mask, int32_t fitFlags,
                                int32_t colorIndex, uint8_t alpha) {
    // A mask is not scaled: it is placed by the fit flags and cut to the rectangle.
    auto place = [](int32_t lo, int32_t hi, int32_t size, bool nearEdge, bool farEdge, int32_t& start,
                    int32_t& length) {
        const int32_t room = hi - lo + 1;
        length = std::min(size, room);
        start = nearEdge ? lo : (farEdge ? hi - length + 1 : lo + (room - length) / 2);
    };
    int32_t x, w, y, h;
    place(rect.x1, rect.x2, mask.GetWidth(), (fitFlags & 1) != 0, (fitFlags & 2) != 0, x, w);
    place(rect.y1, rect.y2, mask.GetHeight(), (fitFlags & 8) != 0, (fitFlags & 0x10) != 0, y, h);
    if (w <= 0 || h <= 0) return;
    ZuColor color;
    drawer.GetStateColor(color, colorIndex);
    color.A = static_cast<uint8_t>(((color.A + 1) * alpha) >> 8);
    drawer.DrawAlphaMask(x, y, x + w - 1, y + h - 1, mask, 0, 0, color, ZuColorOp::Alphablend);
}

void ZuContentPainter::Paint(const ZuContent& content, ZuDrawer& drawer, const ZuRect& rect) {
    const ZuContentData* data = content.Data();
    if (!data) return;
    const ZuContentData& d = *data;
    int32_t bx, by;
    if (d.flags & ZuContentData::HasBorders) {
        bx = d.borderX;
        by = d.borderY;
    } else {
        bx = drawer.GetStdSize(4);
        by = drawer.GetStdSize(5);
    }
    ZuColor color;
    if (d.textColorIndex == -1) color = ZuColor::FromValue(d.textColor);
    else drawer.GetStateColor(color, d.textColorIndex);
    color.A = static_cast<uint8_t>(((color.A + 1) * d.textAlpha) >> 8);
    const uint8_t imageAlpha = static_cast<uint8_t>(((drawer.GetIconAlpha() + 1) * d.imageAlpha) >> 8);
    ZuFont* font = drawer.GetStdFont(d.fontIndex);

    ZuRect r = rect;
    if (d.alignment != (ZuAlignment::Left | ZuAlignment::Top)) {
        const int32_t rw = rect.x2 - rect.x1 + 1, rh = rect.y2 - rect.y1 + 1;
        const int32_t h = ZuContentMeasure::MeasureHeightForWidth(content, drawer, rw);
        const int32_t w = ZuContentMeasure::MeasureWidthForHeight(content, drawer, h);
        r = ZuAlignment::PlaceInRect(d.alignment, rect, std::min(w, rw), std::min(h, rh));
    }
    r.x1 += bx;
    r.x2 -= bx;
    r.y1 += by;
    r.y2 -= by;
    ZuDrawerClip clip(drawer, rect, true);

    // A custom part without its object has nothing to draw it.
    if (d.flags & ZuContentData::HasCustom) {
        if (d.customObject) d.customObject->Paint(content, drawer, r);
        return;
    }
    if (d.flags & ZuContentData::HasMarkup) {
        ZuObject* doc = nullptr;
        if (const ZuContentMarkupService* m = MarkupOf(&d, doc))
            // Runs without a colour of their own take the content's only when it has its own.
            m->paint(*doc, drawer, r, d.fontIndex, d.textColorIndex == -1 ? color : ZuColor());
        return;
    }
    const uint8_t fit = static_cast<uint8_t>(d.imageOptions & 0xFF);
    const int32_t textFlags = static_cast<int32_t>(d.textOptions);
    const bool hasText = (d.flags & ZuContentData::HasText) != 0;
    ZuBitmap* image = (d.flags & ZuContentData::HasImage) ? ZuContentMeasure::GetImage(content, drawer) : nullptr;
    const ZuAlphaMask* mask = (d.flags & ZuContentData::HasImage) ? content.GetAlphaMask() : nullptr;
    auto drawPicture = [&](const ZuRect& at) {
        if (image) DrawImage(drawer, at, *image, fit, imageAlpha, ZuColorOp::Alphablend);
        else if (mask) DrawMask(drawer, at, *mask, fit, d.maskColorIndex, imageAlpha);
    };
    if (hasText && (d.flags & ZuContentData::HasImage)) {
        const ZuString text = content.GetText();
        const ZuBaseBitmap* picture = image ? static_cast<const ZuBaseBitmap*>(image) : mask;
        const int32_t iw = picture ? picture->GetWidth() : 0, ih = picture ? picture->GetHeight() : 0;
        const int32_t s = ZuContentMeasure::GetTextImageSpacing(d, drawer);
        ZuRect t, i;
        switch (d.arrangement) {
        case ZuContentData::ImageRight:
            t = {r.x1, r.y1, r.x2 - s - iw, r.y2};
            i = {r.x2 - iw + 1, r.y1, r.x2, r.y2};
            break;
        case ZuContentData::ImageLeft:
            t = {r.x1 + iw + s, r.y1, r.x2, r.y2};
            i = {r.x1, r.y1, r.x1 + iw - 1, r.y2};
            break;
        case ZuContentData::ImageBelow:
            t = {r.x1, r.y1, r.x2, r.y2 - s - ih};
            i = {r.x1, r.y2 - ih + 1, r.x2, r.y2};
            break;
        case ZuContentData::ImageAbove:
            t = {r.x1, r.y1 + ih + s, r.x2, r.y2};
            i = {r.x1, r.y1, r.x2, r.y1 + ih - 1};
            break;
        default: return;
        }
        drawer.AlignedTextOut(font, t.x1, t.y1, t.x2, t.y2, text, textFlags, color, ZuColorOp::Alphablend);
        drawPicture(i);
    } else if (hasText) {
        drawer.AlignedTextOut(font, r.x1, r.y1, r.x2, r.y2, content.GetText(), textFlags, color,
                              ZuColorOp::Alphablend);
    } else {
        drawPicture(r);
    }
}
