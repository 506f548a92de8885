/*
 * Lays out frequency areas as translucent rectangles, each with an outline and its name. Paint
 * takes the data's lock first and keeps it to the end, since it reads the areas through pointers
 * on every pass. It first works out a row for each area in a scratch vector, so inverted and
 * maximized layouts never change the stored rows. The values then go through the editor's visible
 * range to clamped pixels, and the enabled areas are drawn in list order, later ones over earlier
 * ones.
 */
#include "graphs/gui/ZuAreasGraph.h"

#include "core/ZuScopedLock.h"
#include "graphics/draw/ZuDrawer.h"
#include "graphs/gui/ZuGraphEditor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr double kLow = 1.3010299956639813; // log10 20 Hz: position 0
constexpr double kSpan = 3.0;               // to log10 20 kHz: position 1

// Maps a log10 frequency to 0..1: 2.30103 (200 Hz) gives 1/3. NaN is caught before the clamp,
// which would let it through into the pixel arithmetic.
double Normalised(double v) {
    const double p = (v - kLow) / kSpan;
    return std::isnan(p) ? 0.0 : std::clamp(p, 0.0, 1.0);
}

} // namespace

void ZuAreasGraph::Paint(ZuGraphEditor& editor, ZuDrawer& drawer) {
    if (!data || !editor.IsUsable()) return;
    ZuScopedLock hold(data->lock);
    if (data->areas.Count() == 0) return;
    ZuDrawerClip clip(drawer, ZuRect(editor.left, editor.top, editor.right, editor.bottom), true);
    ZuFont* font = drawer.GetStdFont(3);
    const double alpha = data->Alpha;
    // An alpha of 0.5 gives 127; NaN fails both comparisons and gives 0.
    const int32_t opacity = alpha >= 1.0 ? 255 : (alpha > 0.0 ? static_cast<int32_t>(alpha * 255) : 0);
    double rowHeight = drawer.ScaleY(data->RowHeight);
    const double gap = drawer.ScaleY(0);

    // Rows in 64 bits: "Row" and "Height" come from state files as they stand.
    const int32_t count = data->areas.Count();
    std::vector<int64_t> rows(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) rows[static_cast<size_t>(i)] = data->areas[i]->Row;
    if (data->InvertRows || data->MaximizeRows) {
        bool any = false;
        int64_t topRow = 0, low = 0;
        for (const Data::Area* a : data->areas) {
            if (!a->IsEnabled()) continue;
            // The end row is exclusive, and disabled areas do not count towards the extent.
            const int64_t end = int64_t{a->Row} + a->Height;
            topRow = any ? std::max(topRow, end) : end;
            low = any ? std::min(low, int64_t{a->Row}) : a->Row;
            any = true;
        }
        if (!any) return;
        // Mirrors the rows within the same extent: areas at row 1 (height 1) and row 2 (height 2)
        // span 1 to 4 and move to rows 3 and 1. As low stays the lowest row, the maximizing step
        // below can still subtract it.
        if (data->InvertRows)
            for (int32_t i = 0; i < count; ++i)
                rows[static_cast<size_t>(i)] = low + (topRow - data->areas[i]->Row - data->areas[i]->Height);
        // Stretches the used rows over the full height: 3 rows in 300 pixels without a gap get 100
        // pixels each. Heights that add up to no extent would divide by zero, so nothing is drawn.
        if (data->MaximizeRows) {
            const int64_t used = topRow - low;
            if (used <= 0) return;
            for (int64_t& r : rows) r -= low;
            rowHeight = (editor.bottom - (static_cast<double>(used) - 1) * gap - editor.top) / static_cast<double>(used);
        }
    }
    double base = editor.bottom;
    // rowOf subtracts from the base, so a negative row height makes the rows run downwards from
    // the top.
    if (data->FromTop) {
        base = editor.top;
        rowHeight = -rowHeight;
    }
    const double step = rowHeight + gap;
    const double span = editor.xEnd - editor.xBegin;
    // Position 0.5 in a view from 0.25 to 0.75 that is 400 pixels wide lands 200 pixels from the
    // left edge.
    auto columnOf = [&](double value) {
        return editor.ClampPixelX(
            std::trunc(editor.left + (Normalised(value) - editor.xBegin) * (editor.right - editor.left) / span));
    };
    auto rowOf = [&](double rowsUp) { return editor.ClampPixelY(base - std::floor(rowsUp * step + 0.5)); };

    for (int32_t i = 0; i < count; ++i) {
        const Data::Area& a = *data->areas[i];
        if (!a.IsEnabled()) continue;
        const int64_t row = rows[static_cast<size_t>(i)];
        int32_t x1 = columnOf(a.Min), x2 = columnOf(a.Max);
        int32_t y1 = rowOf(static_cast<double>(row)), y2 = rowOf(static_cast<double>(row + a.Height));
        // The lower row edge has the larger y unless rows run from the top, and Min may exceed
        // Max, so both pairs are put in order before drawing.
        if (x1 > x2) std::swap(x1, x2);
        if (y1 > y2) std::swap(y1, y2);
        ZuColor fillColor(a.B, a.G, a.R, static_cast<uint8_t>((a.A + 1) * opacity >> 8));
        drawer.FillRectangle(x1, y1, x2, y2, fillColor, ZuColorOp::Alphablend);
        uint8_t h = 0, s = 0, v = 0;
        ZuColor::ToHSV(fillColor, h, s, v);
        ZuColor contrast = fillColor;
        // Moves the brightness far from the fill's so that outline and name stay readable: 50
        // becomes 230, 200 becomes 20. Their alpha is the common opacity alone, so they do not
        // fade with the area's own alpha.
        contrast.FromHSV(h, s, v < 128 ? std::min(255, v + 180) : std::max(0, v - 180));
        contrast.A = static_cast<uint8_t>(opacity);
        drawer.Rectangle(x1, y1, x2, y2, contrast, ZuColorOp::Alphablend);
        drawer.AlignedTextOut(font, x1 + 1, y1 + 1, x2 - 1, y2 - 1, a.name, 9, contrast, ZuColorOp::Alphablend);
    }
}
