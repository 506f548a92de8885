/*
 * Shows a bound log10 frequency as a vertical line and lets the user drag it. Painting and hit
 * testing take the value through ToGraph to a 0..1 position and through ToPixelX to a column; a
 * drag runs the other way, through PixelToGraph and FromGraph, back into the bound value. Both
 * ways use the transform cached by Prepare, so the graph has to be prepared for the editor first.
 */
#include "graphs/gui/ZuLineGraph.h"

#include "core/ZuEventProcessor.h"
#include "graphics/draw/ZuDrawer.h"
#include "gui/control/ZuControlTypes.h"
#include "gui/control/ZuSystemEvent.h"

#include <algorithm>
#include <cmath>

double ZuLineGraphVerticalLogFrequency::ToGraph(const double* v) {
    // 3.0 is kHigh - kLow, three decades: 1000 Hz is bound as 3.0 and gives (3.0 - 1.301) / 3 =
    // 0.566. NaN is tested apart because clamp would let it through.
    const double p = (*v - kLow) / 3.0;
    return std::isnan(p) ? 0.0 : std::clamp(p, 0.0, 1.0);
}

double ZuLineGraphVerticalLogFrequency::FromGraph(const double* position) {
    const double v = *position * 3.0 + kLow;
    return std::isnan(v) ? kLow : std::clamp(v, kLow, kHigh);
}

double ZuLineGraphVerticalLogFrequency::PixelToGraph(ZuGraphEditor&, int32_t column) {
    const double p = FromPixelX(column);
    // clamp needs the smaller bound first; min and max ensure that even for a range that runs
    // backwards.
    return std::isnan(p) ? xFrom : std::clamp(p, std::min(xFrom, xTo), std::max(xFrom, xTo));
}

bool ZuLineGraphVerticalLogFrequency::HitTest(ZuGraphEditor& editor, int32_t column) {
    if (!value) return false;
    const int32_t at = editor.ClampPixelX(std::trunc(ToPixelX(ToGraph(value))));
    return std::abs(at - column) < 4;
}

void ZuLineGraphVerticalLogFrequency::Paint(ZuGraphEditor& editor, ZuDrawer& drawer) {
    if (!value || !editor.IsUsable()) return;
    ZuColor c;
    GetColor(c, editor, drawer);
    // An alpha of 255 becomes 256 * 120 >> 8 = 120, and the emphasis lines beside it get 121 >> 1
    // = 60.
    c.A = static_cast<uint8_t>((c.A + 1) * 120 >> 8);
    const double x = editor.ClampPixelX(ToPixelX(ToGraph(value)));
    auto line = [&](double at, ZuColor color) {
        ZuVector2DT<double> a{at, static_cast<double>(editor.top)}, b{at, static_cast<double>(editor.bottom)};
        drawer.MoveToF(&a);
        drawer.LineToF(&b, color, ZuColorOp::Alphablend);
    };
    line(x, c);
    if (flags & Emphasised) {
        ZuColor half = c;
        half.A = static_cast<uint8_t>((c.A + 1) >> 1);
        line(x - 1, half);
        line(x + 1, half);
    }
    if (flags & Dragging) {
        editor.infoText = editor.GetXValueText()(editor, *value);
        editor.infoColor = ZuColor(0, 0, 0, 0);
    }
}

int32_t ZuLineGraphVerticalLogFrequency::GetCursor(ZuGraphEditor& editor, int32_t x, int32_t, uint8_t) {
    if ((flags & Dragging) || HitTest(editor, x)) return ZuStdCursor::ArrowLR;
    return -1;
}

int32_t ZuLineGraphVerticalLogFrequency::OnMouse(ZuGraphEditor& editor, ZuSystemEvent& event) {
    if (!value) return 0;
    const int32_t x = event.x - editor.windowOriginX;
    switch (event.kind) {
    case ZuSystemEvent::LeftPress:
        if (!HitTest(editor, x)) return 0;
        SetFlags(Dragging);
        return 1;
    case ZuSystemEvent::LeftRelease:
        if (!(flags & Dragging)) return 0;
        ClearFlags(Dragging);
        editor.Invalidate();
        return 1;
    case ZuSystemEvent::Move: {
        if (!(flags & Dragging)) return 0;
        const double p = PixelToGraph(editor, x);
        *value = FromGraph(&p);
        editor.Invalidate();
        // Posted after the value is written, so a handler reads the new one.
        changeEvent.Post(&ZuEventProcessor::Global(), static_cast<ZuObject*>(this));
        return 1;
    }
    default:
        return 0;
    }
}
