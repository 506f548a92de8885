/*
 * Draws one period of a generator's table as a filled curve, and decides which generator a newly
 * built holder shows. PaintContent passes the content rectangle to PaintWave, which reads the
 * table under the generator's lock, one sample for each pixel column.
 */
#include "graphs/gui/generator/ZuSignalGeneratorViewer.h"

#include "core/ZuScopedLock.h"
#include "graphics/draw/ZuDrawer.h"

#include <algorithm>
#include <cmath>

// The copy flag is taken over in both cases, so a holder later built from this one follows the
// same rule. A generator referred to is only borrowed and must outlive this holder.
void ZuSignalGeneratorHolder::TakeFrom(ZuSignalGeneratorHolder& source) {
    copy = source.copy;
    if (source.RefersElsewhere()) {
        shown = source.shown;
        return;
    }
    if (source.copy) own = source.own;
    // Points at this holder's own generator, not at source.shown, which would tie it to the
    // lifetime of source.
    shown = &own;
}

ZuSignalGeneratorViewer::ZuSignalGeneratorViewer(ZuControl* parent, const ZuString& name,
                                                 ZuSignalGeneratorHolder& source)
    : ZuControl(parent, name) {
    holder.TakeFrom(source);
    SetFlag(ZuControlFlag::TabStop, false);
    SetControlType(1);
}

ZuSignalGeneratorViewer::~ZuSignalGeneratorViewer() = default;

void ZuSignalGeneratorViewer::GetContentSize(int32_t& width, int32_t& height) {
    width = 1;
    height = StyleScaleY(92);
}

void ZuSignalGeneratorViewer::PaintContent(ZuDrawer* drawer) {
    if (drawer) PaintWave(*drawer, GetContentRect());
}

namespace {

// The added 1 makes full opacity yield the numerator exactly: 255 with 200 gives 256 * 200 >> 8 =
// 200, and 127 gives 100.
ZuColor WithAlpha(ZuColor c, int32_t numerator) {
    c.A = static_cast<uint8_t>(((int32_t{c.A} + 1) * numerator) >> 8);
    return c;
}

// Half up: floor, one more at a fraction of one half or more.
int32_t RoundHalfUp(double v) {
    const double f = std::floor(v);
    return static_cast<int32_t>(f) + (v - f >= 0.5 ? 1 : 0);
}

} // namespace

void ZuSignalGeneratorViewer::PaintWave(ZuDrawer& drawer, const ZuRect& r) {
    if (r.x2 < r.x1 || r.y2 < r.y1) return;
    ZuColor state;
    drawer.GetStateColor(state, 1);
    const ZuColor curve = WithAlpha(state, 200), area = WithAlpha(state, 100), zero = WithAlpha(state, 80);
    const int32_t left = r.x1 + 1, top = r.y1 + 1, right = r.x2 - 1, bottom = r.y2 - 1;
    const int32_t yc = (top + bottom) / 2;
    const ZuVector2DT<int> from{left + 4, yc}, to{right - 4, yc};
    drawer.MoveTo(&from);
    drawer.LineTo(&to, zero, ZuColorOp::Alphablend);
    // This is the number of columns, not of steps between them, so p stays below 1. With left 1
    // and right 108, w is 100, x runs from 5 to 104 and p ends at 0.99.
    const int32_t w = right - left - 7;
    // Half the curve's height. With top 1 and bottom 91, a is 41 and b is 87, so samples of 1, 0
    // and -1 land at y = 5, 46 and 87, and 46 is also the zero line.
    const int32_t a = (bottom - top - 7) / 2;
    if (w <= 0 || a <= 0) return;

    ZuSignalGenerator& g = Shown();
    // Held for the whole curve, so that a thread taking the same lock cannot change the table
    // halfway through the drawing.
    ZuScopedLock hold(g.Lock);
    const float* table = g.Table;
    constexpr int32_t N = ZuSignalGenerator::TableSize;
    const double b = bottom - 4;
    const ZuVector2DT<double> start{static_cast<double>(left + 4), b - (a + table[0] * static_cast<double>(a))};
    drawer.MoveToF(&start);
    for (int32_t x = left + 4; x <= right - 4; ++x) {
        const double p = static_cast<double>(x - left - 4) / w;
        const double at = p * N;
        const double whole = std::trunc(at);
        // The mask works as a wrap only while TableSize is a power of two. The last index, N - 1,
        // interpolates towards table[N], so the table must hold one entry beyond TableSize.
        const int32_t i = static_cast<int32_t>(whole) & (N - 1);
        const double f = at - whole;
        double s = table[i] * (1 - f) + table[i + 1] * f;
        // A broken table must not turn into an undefined pixel row.
        if (!std::isfinite(s)) s = 0;
        const double y = b - (a + s * a);
        const int32_t Y = RoundHalfUp(y);
        // The curve can lie on either side of the zero line, so the ends of the column are put in
        // order first.
        drawer.FillRectangle(x, std::min(Y, yc), x, std::max(Y, yc), area, ZuColorOp::Alphablend);
        const ZuVector2DT<double> point{static_cast<double>(x), y};
        drawer.LineToF(&point, curve, ZuColorOp::Alphablend);
    }
}
