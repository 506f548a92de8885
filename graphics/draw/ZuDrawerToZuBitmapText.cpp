// The drawer's text output: an optional shadow pass in the inverted colour, then the text,
// each through the text raster of the blend mode.
#include "core/ZuException.h"
#include "graphics/draw/ZuDrawerToZuBitmap.h"
#include "graphics/fonts/ZuFont.h"
#include "graphics/fonts/ZuTextLayout.h"
#include "graphics/images/ZuAlphaMask.h"
#include "graphics/images/ZuBitmap.h"
#include "graphics/raster/ZuBlitRows.h"
#include "graphics/raster/ZuPixelOps.h"

#include <algorithm>
#include <xmmintrin.h>

namespace {

// The glyph's mask at (left, top) as the span fill of the mode draws it, from the glyph's own
// coverage rows: on each row from its first to its last covered column inside the clip,
// pixels of coverage 0 left alone.
template <ZuColorOp M>
void DrawGlyph(ZuBitmap& target, const ZuRect& clip, const ZuGlyph& g, int32_t left, int32_t top,
               ZuColor color) noexcept {
    const int32_t w = g.mask->GetWidth(), h = g.mask->GetHeight();
    const int64_t x1 = std::max<int64_t>(left, clip.x1), x2 = std::min<int64_t>(int64_t{left} + w - 1, clip.x2);
    const int64_t y1 = std::max<int64_t>(top, clip.y1), y2 = std::min<int64_t>(int64_t{top} + h - 1, clip.y2);
    if (x1 > x2 || y1 > y2) return;
    const int32_t u1 = static_cast<int32_t>(x1 - left), u2 = static_cast<int32_t>(x2 - left);
    // A glyph touches a few pixels of many rows: all its rows are asked for at once, so their
    // cache misses overlap instead of following one another.
    for (int64_t y = y1; y <= y2; ++y)
        _mm_prefetch(reinterpret_cast<const char*>(&target.PixelAt(static_cast<int32_t>(x1), static_cast<int32_t>(y))),
                     _MM_HINT_T0);
    const ZuSolidPixelOp<M> op(color);
    for (int64_t y = y1; y <= y2; ++y) {
        const int32_t v = static_cast<int32_t>(y - top);
        int32_t first = std::max(g.rows[static_cast<size_t>(v)].first, u1);
        const int32_t last = std::min(g.rows[static_cast<size_t>(v)].second, u2);
        if (first > last) continue;
        int32_t n = last - first + 1;
        if constexpr (M == ZuColorOp::Alphablend) {
            // Whole blocks of four: the run grows to the right into the row's zero padding or
            // to the left, over pixels of coverage 0 inside the clip, which stay as they are.
            const int32_t grown = (n + 3) & ~3;
            if (grown != n) {
                if (first + grown <= g.coverageStride && int64_t{left} + first + grown - 1 <= clip.x2) n = grown;
                else if (first - (grown - n) >= 0 && int64_t{left} + first - (grown - n) >= clip.x1) {
                    first -= grown - n;
                    n = grown;
                }
            }
        }
        const uint8_t* cov = g.coverage.data() + static_cast<size_t>(v) * static_cast<size_t>(g.coverageStride) + first;
        ZuColor* d = &target.PixelAt(left + first, static_cast<int32_t>(y));
        if constexpr (M == ZuColorOp::Alphablend) {
            ZuBlitRows::AlphablendCoverageRow(d, cov, n, color, true);
        } else {
            for (int32_t i = 0; i < n; ++i)
                if (cov[i] != 0) op.ApplyTo(d[i], cov[i]);
        }
    }
}

} // namespace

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
            if (!g->mask) continue;
            if (Pixels() && g->rows.size() == static_cast<size_t>(g->mask->GetHeight()) &&
                g->coverageStride >= g->mask->GetWidth() &&
                g->coverage.size() == static_cast<size_t>(g->coverageStride) * g->rows.size())
                DrawGlyph<M>(*this, clip_, *g, left, top, color);
            else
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
