/*
 * Draws an axis as tick marks and captions inside a rectangle, and wraps that drawing in a
 * control. Painting first lays out the labels over the full 0 to 1 range, measuring captions with
 * the same drawer that then paints them, so the sizes match. The control picks the direction from
 * the shape of its client area; without a renderer it paints nothing and reports a zero content
 * size.
 */
#include "graphs/gui/ZuStaticAxis.h"

#include "graphics/draw/ZuDrawer.h"
#include "graphics/fonts/ZuTextLayout.h"
#include "gui/control/ZuControlTypes.h"
#include "gui/widgets/ZuContentMeasure.h"
#include "gui/widgets/ZuMeasuringDrawer.h"

#include <algorithm>

namespace {

// Holds only a reference, so it must not outlive the drawer. LayoutLabels passes it as a
// temporary, which lives until the layout call returns.
class DrawerMeasure final : public ZuAxisRenderer::CaptionMeasure {
public:
    explicit DrawerMeasure(ZuDrawer& drawer) : drawer_(drawer) {}
    void Measure(const ZuContent& caption, int32_t& width, int32_t& height) const override {
        ZuContentMeasure::MeasureSize(caption, drawer_, width, height);
    }

private:
    ZuDrawer& drawer_;
};

} // namespace

void ZuAxisRenderer::LayoutLabels(ZuDrawer& drawer, const ZuRect& rect, int32_t orientation, Result& result,
                                  const Settings& settings, double start, double end) {
    LayoutLabels(DrawerMeasure(drawer), rect, orientation, result, settings, start, end);
}

void ZuAxisRenderer::Paint(ZuDrawer& drawer, const ZuRect& rect, int32_t orientation, const Settings& settings) {
    Result result;
    LayoutLabels(drawer, rect, orientation, result, settings, 0.0, 1.0);
    ZuColor line;
    drawer.GetStateColor(line, 1);
    // Halves the alpha, rounding up: 255 becomes 128, and 1 stays 1 instead of vanishing.
    line.A = static_cast<uint8_t>((int32_t{line.A} + 1) / 2);
    const bool vertical = orientation == Vertical;
    const int32_t len = settings.tickLength;
    for (const Label* l : result.labels) {
        const int32_t p = static_cast<int32_t>(l->position);
        if (settings.ticks && len > 0) {
            if (!vertical) {
                // Both end rows belong to the tick, hence the ones: with y2 = 29 and a length of 5
                // it covers rows 25 to 29.
                const int32_t y = settings.farSide ? rect.y1 : rect.y2 - len + 1;
                drawer.FillRectangle(p, y, p, y + len - 1, line, ZuColorOp::Alphablend);
            } else {
                const int32_t x = settings.farSide ? rect.x1 : rect.x2 - len + 1;
                drawer.FillRectangle(x, p, x + len - 1, p, line, ZuColorOp::Alphablend);
            }
        }
        if (vertical && !settings.farSide) {
            // Changes a private copy, because the label keeps its own caption. The centring bit is
            // cleared first so that it cannot remain set beside Right.
            ZuContent right = l->caption;
            ZuContentData& d = right.MakePrivate();
            d.textOptions = (d.textOptions & ~uint32_t{ZuTextLayout::CenterH}) | ZuTextLayout::Right;
            ZuContentPainter::Paint(right, drawer, l->rect);
        } else {
            ZuContentPainter::Paint(l->caption, drawer, l->rect);
        }
    }
}

ZuStaticAxis::ZuStaticAxis(ZuControl* parent, const ZuString& name, ZuAxisRenderer* r)
    : ZuControl(parent, name), renderer(r) {
    SetControlType(ZuControlType::Static);
    SetFlag(ZuControlFlag::TabStop, false);
    SetFont(3);
    minimalClientWidth = minimalClientHeight = 12;
    ApplyDefaultSize();
}

ZuStaticAxis::~ZuStaticAxis() = default;

void ZuStaticAxis::GetContentSize(int32_t& width, int32_t& height) {
    width = height = 0;
    ZuMeasuringDrawer drawer(this);
    if (!drawer.Get() || !renderer) return;
    for (const ZuAxisRenderer::Label* l : renderer->labels) {
        int32_t w = 0, h = 0;
        ZuContentMeasure::MeasureSize(l->caption, *drawer.Get(), w, h);
        width = std::max(width, w);
        height = std::max(height, h);
    }
}

void ZuStaticAxis::PaintContent(ZuDrawer* drawer) {
    if (!drawer || !renderer) return;
    const ZuRect& c = clientRect;
    // Only a strictly wider area is horizontal: 100 by 20 is horizontal, 20 by 20 is vertical.
    const int32_t orientation =
        (c.y2 - c.y1) < (c.x2 - c.x1) ? ZuAxisRenderer::Horizontal : ZuAxisRenderer::Vertical;
    renderer->Paint(*drawer, c, orientation, settings);
}
