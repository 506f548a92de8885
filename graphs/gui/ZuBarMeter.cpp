/*
 * Paints a segmented level bar, with an optional button that serves as its value label.
 * PaintContent draws the faint background over the whole scale, has the enabled ranges fetch their
 * values, then lets each one paint with the bar passed as its painter. PaintSegmentSpan does the
 * drawing for the background and is the painter's entry for spans: it turns scale values into
 * whole segments. A click on the label leaves through notifyEvent with the bar as its argument.
 */
#include "graphs/gui/ZuBarMeter.h"

#include "core/content/ZuContent.h"
#include "graphics/draw/ZuDrawer.h"
#include "graphics/fonts/ZuTextLayout.h"
#include "gui/control/ZuControlTypes.h"
#include "gui/layouts/ZuLayoutSide.h"
#include "gui/widgets/buttons/ZuButton.h"

#include <algorithm>
#include <cmath>

namespace {

// Floor, plus one when the fraction is at least one half.
int32_t RoundHalfUp(double v) noexcept {
    // 12.5 gives 13 and -12.5 gives -12. The cast needs a finite value within int range, which the
    // caller's checks and clamps provide for.
    const double f = std::floor(v);
    return static_cast<int32_t>(f) + (v - f >= 0.5 ? 1 : 0);
}

} // namespace

// Without a button the constructor stops early and the pointer stays null, so the label methods
// test it. buttonWidth is used only for a button at the right and buttonHeight only for one at the
// bottom.
ZuBarMeter::ZuBarMeter(ZuControl* parent, const ZuString& name, bool withButton, bool buttonAtRight, int32_t font,
                       int32_t buttonWidth, int32_t buttonHeight)
    : ZuControl(parent, name) {
    SetControlType(ZuControlType::NoBackground);
    SetFlag(ZuControlFlag::TabStop, false);
    if (!withButton) return;
    button = new ZuButton(this, ZuString("text"),
                          ZuContent::FromString(ZuString(), ZuTextLayout::CenterH | ZuTextLayout::Bottom |
                                                                ZuTextLayout::SingleLine));
    button->SetControlType(ZuControlType::NoBackground);
    button->font = font;
    button->layoutRatioX = button->layoutRatioY = 0;
    if (buttonAtRight) {
        button->minimalClientWidth = buttonWidth;
        (new ZuLayoutRight(this))->Add(button);
    } else {
        button->minimalClientHeight = buttonHeight;
        (new ZuLayoutBottom(this))->Add(button);
    }
    button->clickEvent.Connect(this, &ZuBarMeter::OnButtonClick);
}

ZuBarMeter::~ZuBarMeter() = default;

namespace {

constexpr uint32_t kLabelLayout = ZuTextLayout::CenterH | ZuTextLayout::Bottom | ZuTextLayout::SingleLine;

} // namespace

int32_t ZuBarMeter::GetLabelWidth() const noexcept { return button ? button->minimalClientWidth : 0; }

// Replaces the button's whole content, so the layout flags have to be given again each time.
void ZuBarMeter::SetLabelText(const ZuString& text) {
    if (button) button->SetContent(ZuContent::FromString(text, kLabelLayout));
}

void ZuBarMeter::OnButtonClick(ZuOnClickParams*) { notifyEvent.Send(ZuOnNotifyParams{nullptr, this}); }

void ZuBarMeter::GetContentSize(int32_t& width, int32_t& height) { width = height = 10; }

void ZuBarMeter::GetPlasticity(uint32_t& bits) { bits = 3; }

void ZuBarMeter::PaintContent(ZuDrawer* drawer) {
    if (!drawer) return;
    ZuColor background;
    drawer->GetStateColor(background, 1);
    // An alpha of 255 becomes 32.
    background.A = static_cast<uint8_t>((int32_t{background.A} + 1) / 8);
    PaintSegmentSpan(drawer, minimum, maximum, background);
    // Every enabled range fetches its values before the first one paints, so drawing time does not
    // fall between the readings of different ranges.
    for (RangeBase* r : ranges)
        if (r && ZuRelaxedLoad(r->enabled)) r->UpdateValues();
    for (RangeBase* r : ranges)
        if (r && ZuRelaxedLoad(r->enabled)) r->Paint(this, drawer);
}

// Lights the segments from the rounded start to the rounded end, both included, so equal ends
// light one segment. On a scale of 0 to 1, a bar 101 pixels high with segments of 4 has 25 cells,
// and 0.25 to 0.5 lights 6 to 13.
void ZuBarMeter::PaintSegmentSpan(ZuDrawer* drawer, double from, double to, ZuColor color) {
    // A NaN from a meter, or an empty scale, would turn into an undefined pixel count.
    const double span = maximum - minimum;
    if (!std::isfinite(from) || !std::isfinite(to) || !std::isfinite(minimum) || !std::isfinite(span) || span == 0.0)
        return;
    if (from > to) return;
    double m = (from - minimum) / span;
    // Spans wholly outside the scale are dropped before the clamp, which would otherwise light the
    // first or last segment for them. An end exactly at the minimum also draws nothing.
    if (m - 1e-20 > 1.0) return;
    double t = (to - minimum) / span;
    if (t <= 1e-50) return;
    m = std::clamp(m, 0.0, 1.0);
    t = std::clamp(t, 0.0, 1.0);

    const ZuRect& c = clientRect;
    const int32_t width = c.x2 - c.x1 + 1, height = c.y2 - c.y1 + 1;
    if (width <= 0 || height <= 0) return;
    // The longer side sets the direction; a square bar is vertical.
    const bool horizontal = height < width;
    const int32_t s = std::max(segmentSize, 1);
    // The size is a divisor below, so zero and negative sizes count as 1.
    const int32_t extent = horizontal ? width - 1 : height - 1;
    const int32_t cells = extent / s;
    // The cell count is rounded down, so the start of the last segment, cells * s, still lies
    // within the control.
    const int32_t e = RoundHalfUp(m * cells), h = RoundHalfUp(t * cells);
    const ZuColor shade = ShadeColor(color);
    constexpr ZuColorOp op = ZuColorOp::Alphablend;
    for (int32_t k = e; k <= h; ++k) {
        if (horizontal) {
            const int32_t x = c.x1 + s * k;
            // A size of 2 is one lit pixel and one gap. Larger sizes light s - 1 pixels and leave
            // one dark, cut off at the right edge.
            if (s == 2) drawer->FillRectangle(x, c.y1, x, c.y2, color, op);
            else drawer->FillRectangleGradient(x, c.y1, std::min(x + s - 2, c.x2), c.y2, color, shade, 1, op);
        } else {
            const int32_t y = c.y2 - s * k;
            if (s == 2) {
                drawer->FillRectangle(c.x1, y, c.x2, y, color, op);
            } else if (s == 4) {
                // Three rows are lit, the middle one in the plain colour, and the fourth stays
                // dark. The first row is always inside the bar; the two above it may pass the top
                // in the last segment, hence their tests.
                drawer->FillRectangle(c.x1, y, c.x2, y, shade, op);
                if (y - 1 >= c.y1) drawer->FillRectangle(c.x1, y - 1, c.x2, y - 1, color, op);
                if (y - 2 >= c.y1) drawer->FillRectangle(c.x1, y - 2, c.x2, y - 2, shade, op);
            } else {
                // Vertical segments extend upwards from y, so the cut is at the top edge.
                drawer->FillRectangleGradient(c.x1, std::max(y - (s - 2), c.y1), c.x2, y, color, shade, 2, op);
            }
        }
    }
}
