// The drawer's text output: an optional shadow pass in the inverted colour, then the text,
// each through the text raster of the blend mode.
#include "core/ZuException.h"
#include "graphics/draw/ZuDrawerToZuBitmap.h"
#include "graphics/fonts/ZuFont.h"
#include "graphics/fonts/ZuTextLayout.h"
#include "graphics/images/ZuAlphaMask.h"
#include "graphics/images/ZuBitmap.h"
#include "graphics/raster/ZuPixelOps.h"

template <ZuColorOp M>
void ZuBitmap::RasterText(ZuTextLayout l, ZuColor color) {
    ZuTextSource& source = *l.source;
    ZuFont& font = *source.font;
    const ZuString& text = source.text;
    while (l.lineIndex < l.lines) {
        while (source.position < text.Length() && l.toDraw > 0) {
            --l.toDraw;
            char16_t c = text[source.position++];
            if (c == u'\n' || (c < 32 && c != u'\t')) continue;
            const ZuGlyph* g = font.GetGlyph(static_cast<uint16_t>(c));
            // Glyphs of the line share one baseline.
            int32_t left = l.x + g->left, top = l.y + g->top - font.GetAscender() + l.ascent;
            int32_t a = font.GetCharacterSpacing() + g->advanceX;
            if ((c == u' ' || c == u'\t') && l.gaps > 0) {
                int32_t q = l.justifyRemainder / l.gaps;
                l.justifyRemainder -= q;
                a += q;
                --l.gaps;
            }
            l.y += g->advanceY;
            l.x += l.justifyStep + a;
            if (g->mask)
                RasterAlphaMask<M>(left, top, left + g->mask->GetWidth() - 1, top + g->mask->GetHeight() - 1, *g->mask,
                                   0, 0, color);
        }
        if (!l.NextLine()) break;
    }
}

template <ZuColorOp M>
void ZuBitmap::TextOut(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const ZuString& text, ZuFont& font,
                       int32_t flags, ZuColor color) {
    ZuTextSource source{text, &font, 0};
    RasterText<M>(ZuTextLayout::Start(x1, y1, x2, y2, source, static_cast<uint8_t>(flags)), color);
}

void ZuDrawerToZuBitmap::AlignedTextOut(ZuFont* font, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                        const ZuString& text, int32_t flags, ZuColor color, ZuColorOp op) {
    ZuGuardedVoid("ZuDrawerToZuBitmap::AlignedTextOut", [&] {
        if (!font || !target_ || target_->IsEmpty() || target_->IsIndexed()) return;
        auto draw = [&](int32_t d, ZuColor c) {
            ZuDispatchColorOp(op, [&]<ZuColorOp M>() { target_->TextOut<M>(x1 + d, y1 + d, x2 + d, y2 + d, text, *font, flags, c); });
        };
        ZuColor shadow(static_cast<uint8_t>(255 - color.B), static_cast<uint8_t>(255 - color.G),
                       static_cast<uint8_t>(255 - color.R),
                       static_cast<uint8_t>(((color.A + 1) * GetTextShadowAlpha()) >> 8));
        if (font->GetPixelHeight() > 10 && shadow.A != 0) draw(1, shadow);
        if (color.A != 0) draw(0, color);
    });
}
