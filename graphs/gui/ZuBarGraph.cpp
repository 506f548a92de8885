/*
 * Draws an array of floats as bars and turns mouse strokes into writes to that array. Paint and
 * OnMouse derive the bar width from the editor's visible x range in the same way, so the bar that
 * is hit is the bar that was drawn; a change to one formula needs the same change in the other.
 * Both give up when a bar would be narrower than two pixels. An edit goes straight into the
 * owner's array, then the change event is posted and the editor repainted.
 */
#include "graphs/gui/ZuBarGraph.h"

#include "core/ZuEventProcessor.h"
#include "graphics/draw/ZuDrawer.h"
#include "graphs/gui/ZuGraphEditor.h"
#include "gui/control/ZuSystemEvent.h"

#include <algorithm>
#include <cmath>

namespace {

// int() of a pixel distance, safe for any double.
int32_t Trunc(double v) {
    // The negated test also catches NaN, which ends up at the lower limit.
    if (!(v > -1e8)) return -100000000;
    if (v > 1e8) return 100000000;
    return static_cast<int32_t>(v);
}

} // namespace

template <typename Base>
void ZuBarGraphT<Base>::Paint(ZuGraphEditor& editor, ZuDrawer& drawer) {
    const int32_t n = this->BarCount();
    if (n < 1 || !editor.IsUsable()) return;
    // The width of the whole bar row, not of the visible part: 400 pixels showing 0 to 0.5 give
    // 800.
    const double w = (editor.right - editor.left + 1) / (editor.xEnd - editor.xBegin);
    if (!(w / n >= 2)) return;
    const double t = (editor.bottom - editor.top + 1) / (editor.yEnd - editor.yBegin);
    const double range = maximum - minimum;
    // The range is a divisor below. A negative one, with maximum under minimum, is accepted and
    // turns the bars upside down.
    if (!(std::fabs(range) >= 1e-50)) return;
    const double v = t / range;
    // Bars grow up or down from the reset value: with a range of -1 to 1, a reset value of 0 and
    // 200 pixels in full view, the baseline lies 100 pixels above the bottom.
    const int32_t baseline = editor.bottom - Trunc(v * (resetValue - minimum) - editor.yBegin * t);
    ZuDrawerClip clip(drawer, ZuRect(editor.left, editor.top, editor.right, editor.bottom), true);
    ZuColor c;
    GetColor(c, editor, drawer);
    ZuColor even = c, odd = c;
    // Alternating alpha tells neighbouring bars apart: a colour alpha of 255 gives 100 for even
    // bars and 80 for odd ones.
    even.A = static_cast<uint8_t>((c.A + 1) * 100 >> 8);
    odd.A = static_cast<uint8_t>((c.A + 1) * 80 >> 8);
    const bool outline = (flags & Interactive) != 0;
    const int32_t stored = this->StoredBarCount();
    // The width comes from the full count but only stored bars are drawn: a count of 100 over 64
    // values leaves the last 36 places empty.
    for (int32_t i = 0; i < stored; ++i) {
        const int32_t x1 = editor.left + Trunc(i * w / n - editor.xBegin * w);
        const int32_t x2 = editor.left + Trunc((i + 1) * w / n - editor.xBegin * w) - 1;
        const int32_t y = editor.bottom - Trunc((this->values[i] - minimum) * v - editor.yBegin * t);
        const int32_t y1 = std::clamp(std::min(y, baseline), editor.top, editor.bottom);
        const int32_t y2 = std::clamp(std::max(y, baseline), editor.top, editor.bottom);
        drawer.FillRectangle(x1, y1, x2, y2, (i & 1) ? odd : even, ZuColorOp::Alphablend);
        if (outline) drawer.Rectangle(x1, y1, x2, y2, c, ZuColorOp::Alphablend);
    }
}

// Returns 0 for events it does not use and 1 for a press or drag, even one that hits no stored
// bar. When both buttons are held during a move, the left one wins.
template <typename Base>
int32_t ZuBarGraphT<Base>::OnMouse(ZuGraphEditor& editor, ZuSystemEvent& event) {
    const int32_t n = this->BarCount();
    if (n < 1) return 0;
    const bool leftHeld = editor.GetFlag(ZuControlFlag::LeftPressed);
    const bool rightHeld = editor.GetFlag(ZuControlFlag::RightPressed);
    bool set;
    if (event.kind == ZuSystemEvent::LeftPress || (event.kind == ZuSystemEvent::Move && leftHeld)) set = true;
    else if (event.kind == ZuSystemEvent::RightPress || (event.kind == ZuSystemEvent::Move && rightHeld)) set = false;
    else return 0;
    const double w = (editor.right - editor.left + 1) / (editor.xEnd - editor.xBegin);
    if (!(w / n >= 2)) return 0;
    const int32_t x = event.x - editor.windowOriginX, y = event.y - editor.windowOriginY;
    const double at = (x - editor.left + editor.xBegin * w) / (w / n);
    // Tested before the cast, which would truncate -0.5 to bar 0. With 4 bars over 400 pixels, x =
    // 250 gives 2.5 and so bar 2.
    if (at >= 0 && at < this->StoredBarCount()) {
        const int32_t i = static_cast<int32_t>(at);
        double value = resetValue;
        if (set) {
            // With 200 rows and a range of 0 to 1, y = 50 from the top gives 0.75. The bottom row
            // gives 0.005; one pixel lower gives 0, and the clamp holds the value there.
            value = maximum - (y - editor.top) * (maximum - minimum) / (editor.bottom - editor.top + 1);
            value = std::clamp(value, std::min(minimum, maximum), std::max(minimum, maximum));
        }
        this->values[i] = static_cast<float>(value);
        changeEvent.Post(&ZuEventProcessor::Global(), static_cast<ZuObject*>(this));
        editor.Invalidate();
    }
    return 1;
}

// The method bodies are visible only here and the header declares these instantiations extern, so
// a further base needs a line in both places to link.
template class ZuBarGraphT<ZuBarGraphArrayWithCountBase>;
template class ZuBarGraphT<ZuStepSequencerGraphBase>;
