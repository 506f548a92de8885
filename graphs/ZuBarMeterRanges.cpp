/*
 * Cuts a meter's span into coloured pieces and works out their colours. UpdateValues copies the
 * source values into start and end, and Paint reads only those copies, so it has to run first for
 * new meter values to show. Paint then sends each piece to the Painter with the colour from
 * ResolveColor.
 */
#include "graphs/ZuBarMeterRanges.h"

#include "graphics/draw/ZuDrawer.h"

#include <algorithm>

void ZuBarMeterRanges::RangeBase::UpdateValues() {
    start = startSource.Get();
    end = endSource.Get();
}

void ZuBarMeterRanges::RangeColor::Paint(Painter* bar, ZuDrawer* drawer) {
    bar->PaintSegmentSpan(drawer, start, end, ResolveColor(drawer, colorIndex, ownColor));
}

void ZuBarMeterRanges::Range2Colors::Paint(Painter* bar, ZuDrawer* drawer) {
    bar->PaintSegmentSpan(drawer, start, std::min(end, split), ResolveColor(drawer, colorIndex[0], ownColor[0]));
    if (split < end)
        bar->PaintSegmentSpan(drawer, std::max(start, split), end, ResolveColor(drawer, colorIndex[1], ownColor[1]));
}

// With start 0, end 0.5 and the default splits, this paints 0 to 1/3 and 1/3 to 0.5, and skips the
// third piece.
void ZuBarMeterRanges::Range3Colors::Paint(Painter* bar, ZuDrawer* drawer) {
    bar->PaintSegmentSpan(drawer, start, std::min(end, split1), ResolveColor(drawer, colorIndex[0], ownColor[0]));
    if (split1 < end)
        bar->PaintSegmentSpan(drawer, std::max(start, split1), std::min(end, split2),
                              ResolveColor(drawer, colorIndex[1], ownColor[1]));
    if (split2 < end)
        bar->PaintSegmentSpan(drawer, std::max(start, split2), end, ResolveColor(drawer, colorIndex[2], ownColor[2]));
}

ZuColor ZuBarMeterRanges::ResolveColor(ZuDrawer* drawer, int32_t index, ZuColor own) {
    if (own.A != 0) return own;
    ZuColor c;
    drawer->GetStateColor(c, index);
    return c;
}

ZuColor ZuBarMeterRanges::ShadeColor(ZuColor color) noexcept {
    const int32_t l = std::max({int32_t{color.R}, int32_t{color.G}, int32_t{color.B}});
    // The strongest channel moves by 64 and the others keep their ratio to it: 200, 100, 0 becomes
    // 136, 68, 0. The result peaks at 191, so it fits a byte.
    const int32_t m = l >= 128 ? l - 64 : l + 64;
    if (l == 0) return ZuColor(static_cast<uint8_t>(m), static_cast<uint8_t>(m), static_cast<uint8_t>(m), color.A);
    auto scale = [&](uint8_t v) { return static_cast<uint8_t>(int32_t{v} * m / l); };
    return ZuColor(scale(color.B), scale(color.G), scale(color.R), color.A);
}
