/*
 * Maps an envelope's value range onto an editor's pixels, draws the curve with its handles, and
 * renders small preset pictures. Prepare stores the transform in the graph, and both Paint and the
 * ScreenToValue methods work from those stored numbers, so it has to run first and again whenever
 * the range, zoom or editor area changes. Paint copies the envelope, samples the copy once per
 * column, then layers fill, curve, markers, handles and drag text. Mouse, cursor and menu calls
 * pass straight through to their own functions.
 */
#include "graphs/gui/ZuEnvelopeGraphView.h"
#include "graphs/gui/ZuEnvelopeGraphMouse.h"
#include "graphs/gui/ZuEnvelopeGraphMenuWindow.h"

#include "core/content/ZuContent.h"
#include "graphics/draw/ZuDrawer.h"
#include "graphics/images/ZuBitmap.h"
#include "graphs/ZuEnvelopeGraph.h"
#include "graphs/gui/ZuGraphEditor.h"
#include "gui/control/ZuControl.h"
#include "gui/render/ZuDrawerUsingStyle.h"
#include "io/xml/ZuXMLItem.h"
#include "values/format/ZuValueFormats.h"

#include <algorithm>
#include <cmath>

namespace {

// Serves both as the smallest span that can be divided by and as an equality tolerance. It lies
// far below the resolution of a double near 1, so for ordinary values a comparison with it amounts
// to exact equality.
constexpr double kEqual = 1e-50;


// Alpha is clamped before the narrowing cast, so 300 becomes 255 and -5 becomes 0 instead of
// wrapping around.
ZuColor WithAlpha(ZuColor c, int32_t alpha) {
    c.A = static_cast<uint8_t>(std::clamp(alpha, 0, 255));
    return c;
}

// Holds no data of its own: everything that lasts between calls lives in the graph or the editor,
// which lets one instance serve many graphs.
class View final : public ZuEnvelopeGraphView {
public:
    void Prepare(ZuEnvelopeGraph& g, ZuGraphEditor& editor) override;
    void Paint(ZuEnvelopeGraph& g, ZuGraphEditor& editor, ZuDrawer& drawer) override;
    int32_t OnMouse(ZuEnvelopeGraph& g, ZuGraphEditor& editor, ZuSystemEvent& event) override {
        return ZuEnvelopeGraphMouseEvent(g, editor, event);
    }
    int32_t GetCursor(ZuEnvelopeGraph& g, ZuGraphEditor& editor, int32_t x, int32_t y, uint8_t state) override {
        return ZuEnvelopeGraphMouseCursor(g, editor, x, y, state);
    }
    void ShowMenu(ZuEnvelopeGraph& g, ZuGraphEditor& editor, int32_t x, int32_t y,
                  std::vector<ZuEnvelope::Point*>& points, bool allowInsert) override {
        ZuEnvelopeGraphMenuWindow::Run(g, editor, x, y, points, allowInsert);
    }
    bool CreatePresetPreview(ZuEnvelopeGraph& g, ZuXMLItem* preset, ZuContent& content,
                             ZuControl* presetWindow) override;

private:
    // While a drag is in progress: the editor's info text for what is dragged.
    static void ShowDragInfo(ZuEnvelopeGraph& g, ZuGraphEditor& editor, ZuDrawer& drawer);
};

// Computes the value-to-pixel transform. The editor's begin and end are fractions of the full
// range. With range 0..10, xBegin 0.25, xEnd 0.75, left 100 and right 300, bx is 2.5, sx is 5, and
// there are 40 pixels per unit, so pixel 200 stands for 100 * 0.025 + 2.5 = 5.
void View::Prepare(ZuEnvelopeGraph& g, ZuGraphEditor& editor) {
    double x0 = 0, x1 = 1, y0 = 0, y1 = 1;
    g.GetRange(x0, x1, y0, y1);
    g.xFrom = x0;
    g.xTo = x1;
    g.yFrom = y0;
    g.yTo = y1;
    const double bx = x0 + (x1 - x0) * editor.xBegin, sx = x0 + (x1 - x0) * editor.xEnd - bx;
    const double by = y0 + (y1 - y0) * editor.yBegin, sy = y0 + (y1 - y0) * editor.yEnd - by;
    const double w = editor.right - editor.left, h = editor.bottom - editor.top;
    // A range or a view below 1e-50 leaves the graph without a transform: it paints nothing.
    g.usable = std::fabs(x1 - x0) >= kEqual && std::fabs(y1 - y0) >= kEqual && std::fabs(sx) >= kEqual &&
               std::fabs(sy) >= kEqual && w >= 1 && h >= 1 && std::isfinite(sx) && std::isfinite(sy);
    // Offsets and origins are set even for an unusable graph. As the units per pixel are then
    // zero, an unsnapped screen position converts to the start of the view instead of dividing by
    // zero.
    g.xOffset = -bx;
    g.xOrigin = editor.left;
    g.yOffset = -by;
    g.yOrigin = editor.bottom;
    if (!g.usable) {
        g.xPixelsPerUnit = g.xUnitsPerPixel = g.yPixelsPerUnit = g.yUnitsPerPixel = 0;
        g.scaleX = g.scaleY = 1.0;
        return;
    }
    g.xPixelsPerUnit = w / sx;
    g.xUnitsPerPixel = sx / w;
    // Negative because pixel rows grow downwards while values grow upwards; the matching origin is
    // the bottom edge.
    g.yPixelsPerUnit = -h / sy;
    g.yUnitsPerPixel = -(sy / h);
    g.scaleX = 1.0 / (x1 - x0);
    g.scaleY = 1.0 / (y1 - y0);
}

void View::Paint(ZuEnvelopeGraph& g, ZuGraphEditor& editor, ZuDrawer& drawer) {
    ZuEnvelope* envelope = g.GetEnvelope();
    if (!envelope || !g.usable) return;
    // The copy is the only time the lock is held: the audio thread evaluates the points.
    {
        // A null lock simply means none is taken. Everything drawn below, including the drag text,
        // reads the copy, so one frame shows one consistent state even if the live points change
        // meanwhile.
        ZuSynchronizer* lock = g.GetLock();
        if (lock) lock->Lock(-1);
        g.paintCopy.CopyFrom(*envelope);
        if (lock) lock->Unlock();
    }
    const ZuEnvelope& env = g.paintCopy;
    const ZuEnvelope::PointList& points = env.Points;
    if (points.Count() == 0) return;
    g.evaluator.Build(env);

    // Taken before the clip is narrowed to the frame, because markers and handles later need the
    // caller's clip intersected with rectangles of their own.
    ZuRect saved;
    drawer.GetClipRect(&saved);
    ZuRect frame = editor.frameRect;
    ZuDrawerClip clip(drawer, frame, true);
    ZuRect visible;
    visible.Intersection(saved, ZuRect(editor.left, editor.top, editor.right, editor.bottom));
    if (visible.IsEmpty()) return;

    ZuColor base;
    g.GetColor(base, editor, drawer);
    // Scales the base alpha by 200/256 for the line and 100/256 for the fill: alpha 255 gives 200
    // and 100, alpha 0 stays 0.
    const ZuColor line = WithAlpha(base, (base.A + 1) * 200 >> 8);
    const ZuColor fill = WithAlpha(base, (base.A + 1) * 100 >> 8);
    ZuColor shade = fill;
    {
        // Darkens the fill colour for the gradient's other end while keeping the channel
        // proportions. The brightest channel drops by 128, but not below zero: (200, 100, 50) has
        // m = 200 and n = 72 and becomes (72, 36, 18). Black is handled apart to avoid dividing by
        // zero.
        const int32_t m = std::max({int32_t{base.R}, int32_t{base.G}, int32_t{base.B}});
        const int32_t n = m < 128 ? 0 : m - 128;
        auto ch = [&](uint8_t v) { return static_cast<uint8_t>(m == 0 ? n : v * n / m); };
        shade.R = ch(base.R);
        shade.G = ch(base.G);
        shade.B = ch(base.B);
    }
    const ZuColor selected(0, 255, 0, 255), locked(0, 0, 255, 255);

    auto sx = [&](double x) { return g.ToPixelX(x); };
    // Limits rows to the area's height plus 16 pixels beyond either edge, so steep values still
    // leave the area without producing huge coordinates. The negated comparison is deliberate: it
    // also catches NaN, which ends up at the upper limit.
    auto sy = [&](double y) {
        double v = g.ToPixelY(y);
        const double reach = editor.bottom - editor.top + 16.0;
        if (!(v >= editor.top - reach)) v = editor.top - reach;
        if (v > editor.bottom + reach) v = editor.bottom + reach;
        return v;
    };

    // One sample per visible column.
    const int32_t c0 = visible.x1, c1 = visible.x2, count = c1 - c0 + 1;
    const double xa = (c0 - g.xOrigin) * g.xUnitsPerPixel - g.xOffset;
    const double xb = (c1 - g.xOrigin) * g.xUnitsPerPixel - g.xOffset;
    g.samples.resize(static_cast<size_t>(count));
    g.evaluator.Fill(g.samples.data(), xa, (xb - xa) / count, count);
    // The index is not checked, so callers must keep the column within c0..c1; the segment loop
    // clamps s0 and s1 for this reason.
    auto sample = [&](int32_t column) { return g.samples[static_cast<size_t>(column - c0)]; };

    if (g.flags & ZuEnvelopeGraph::FlagFill) {
        const int32_t yb = editor.ClampPixelY(g.ToPixelY(g.fillBase));
        auto top = [&](int32_t c) {
            double v = sample(c);
            // NaN is drawn as MinY. The limits are sorted first because std::clamp requires its
            // lower bound not to exceed the upper, and MinY may be the larger.
            v = std::isnan(v) ? env.MinY : std::clamp(v, std::min(env.MinY, env.MaxY), std::max(env.MinY, env.MaxY));
            return editor.ClampPixelY(g.ToPixelY(v));
        };
        // Neighbouring columns that reach the same row share one gradient: the same pixels as
        // one column at a time, in rows instead of single pixels.
        int32_t yc = top(c0);
        // next keeps the row that ended the run, so it needn't be computed again. For rows 40, 40,
        // 40, 37 starting at column 10, the first rectangle covers columns 10 to 12 and the next
        // run starts at 13 with row 37.
        for (int32_t c = c0; c <= c1;) {
            int32_t end = c, next = yc;
            while (end < c1 && (next = top(end + 1)) == yc) ++end;
            drawer.FillRectangleGradient(c, std::min(yb, yc), end, std::max(yb, yc), fill, shade, 2,
                                         ZuColorOp::Alphablend);
            c = end + 1;
            yc = next;
        }
    }

    const bool interactive = (g.flags & ZuGraph::Interactive) != 0;
    for (int32_t i = 0; i + 1 < points.Count(); ++i) {
        const ZuEnvelope::Point& p = *points[i];
        const ZuEnvelope::Point& q = *points[i + 1];
        g.evaluator.Rewind(p.x);
        int32_t s0 = editor.ClampPixelX(sx(p.x)), s1 = editor.ClampPixelX(sx(q.x));
        if (s1 < c0 || s0 >= editor.right) continue;
        s0 = std::clamp(s0, c0, c1);
        s1 = std::clamp(s1, c0, c1);
        ZuVector2DT<double> at{static_cast<double>(s0), interactive ? sy(p.y) : sy(sample(s0))};
        drawer.MoveToF(&at);
        for (int32_t c = s0 + 1; c <= s1; ++c) {
            at = ZuVector2DT<double>{static_cast<double>(c), sy(sample(c))};
            drawer.LineToF(&at, line, ZuColorOp::Alphablend);
        }
        // Ends the stroke at q itself rather than at the last sample. When both points fall on one
        // column the loop above draws nothing, and this line alone draws the vertical step.
        if (interactive) {
            at = ZuVector2DT<double>{static_cast<double>(editor.ClampPixelX(sx(q.x))), sy(q.y)};
            drawer.LineToF(&at, line, ZuColorOp::Alphablend);
        }
    }
    if (!interactive || env.DrawingMode) return;

    // Markers may reach a little beyond the area.
    double rx1 = 0, ry1 = 0, rx2 = 0, ry2 = 0;
    const bool selecting = (g.flags & ZuEnvelopeGraph::FlagDragging) && g.actionKind == ZuEnvelopeGraph::ActionSelect;
    if (selecting) {
        // The two corners follow the drag and can come in either order, so they are sorted before
        // the containment test.
        rx1 = std::min(g.selectionX1, g.selectionX2) - kEqual;
        rx2 = std::max(g.selectionX1, g.selectionX2) + kEqual;
        ry1 = std::min(g.selectionY1, g.selectionY2) - kEqual;
        ry2 = std::max(g.selectionY1, g.selectionY2) + kEqual;
    }
    ZuRect markers;
    markers.Intersection(saved, editor.overlayRect);
    drawer.SetClipRect(&markers);
    for (int32_t i = 0; i < points.Count(); ++i) {
        const ZuEnvelope::Point& p = *points[i];
        const int32_t px = editor.ClampPixelX(sx(p.x)), py = editor.ClampPixelY(sy(p.y));
        // Bars show how far smoothing reaches towards each neighbour, as a fraction of the
        // available range. With p.x = 4, lo = 2 and f1 = 0.5 the left end sits at 3. Each arm is
        // at least 8 pixels long so that it stays visible at zero smoothing, and linked sides use
        // SmoothX1 for both arms. A lone point has no bars.
        if (points.Count() >= 2) {
            double lo = p.x, hi = p.x;
            env.GetPointRange(i, lo, hi);
            const double f1 = p.SmoothX1, f2 = (p.Flags & ZuEnvelope::LinkedSides) ? p.SmoothX1 : p.SmoothX2;
            const int32_t h1 = std::min(editor.ClampPixelX(sx((1 - f1) * p.x + f1 * lo)), px - 8);
            const int32_t h2 = std::max(editor.ClampPixelX(sx((1 - f2) * p.x + f2 * hi)), px + 8);
            drawer.FillRectangle(h1, py - 1, h2, py + 1, line, ZuColorOp::Alphablend);
            drawer.FillRectangle(h1 - 1, py - 5, h1 + 1, py + 5, line, ZuColorOp::Alphablend);
            drawer.FillRectangle(h2 - 1, py - 5, h2 + 1, py + 5, line, ZuColorOp::Alphablend);
        }
        // Points inside the rectangle are highlighted during the drag without their Selected flag
        // being changed here. The selected colour takes precedence over the locked one.
        const bool inside = selecting && p.x >= rx1 && p.x <= rx2 && p.y >= ry1 && p.y <= ry2;
        const ZuColor c = (p.Flags & ZuEnvelope::Selected) || inside ? selected
                          : (p.Flags & ZuEnvelope::Locked)          ? locked
                                                                    : line;
        drawer.FillCircle(px, py, 2, c, ZuColorOp::Alphablend);
    }

    ZuRect handles;
    handles.Intersection(saved, frame);
    drawer.SetClipRect(&handles);
    // The handle's interior inverts the line's brightness, 200 becoming 55, so that it stands out
    // from its outline; the alpha matches the line.
    ZuColor inner = line;
    {
        uint8_t h = 0, s = 0, v = 0;
        ZuColor::ToHSV(line, h, s, v);
        inner.FromHSV(h, s, 255 - v);
        inner.A = line.A;
    }
    for (int32_t i = 0; i + 1 < points.Count(); ++i) {
        const ZuEnvelope::Point& p = *points[i];
        const ZuEnvelope::Point& q = *points[i + 1];
        if (!ZuEnvelopeGraph::HasCurvatureHandle(p.Type)) continue;
        double hx, hy;
        if (ZuEnvelopeGraph::HandleOnCurve(p.Type)) {
            // At a near-vertical step one x has no single curve value, so the handle goes halfway
            // between the two y values.
            if (std::fabs(p.x - q.x) < 0.00001) {
                hx = p.x;
                hy = (p.y + q.y) / 2;
            } else {
                hx = (p.x + q.x) / 2;
                g.evaluator.Rewind(hx);
                hy = g.evaluator.ValueAt(hx);
            }
        } else {
            // Here cx and c act as positions from -1 (at p) to 1 (at q), with 0 in the middle. For
            // p.x = 2, q.x = 6 and cx = 0.5, hx is (0.5 * 2 + 1.5 * 6) / 2 = 5.
            hx = ((1 - p.cx) * p.x + (1 + p.cx) * q.x) / 2;
            hy = ((1 + p.c) * q.y + (1 - p.c) * p.y) / 2;
        }
        const int32_t x = editor.ClampPixelX(std::trunc(sx(hx))), y = editor.ClampPixelY(std::trunc(sy(hy)));
        drawer.FillCircle(x, y, 3, inner, ZuColorOp::Alphablend);
        drawer.Circle(x, y, 3, line, ZuColorOp::Alphablend);
    }

    // Runs last, so the selection frame lies over the curve and markers, still under the clip set
    // for the handles.
    if (g.flags & ZuEnvelopeGraph::FlagDragging) ShowDragInfo(g, editor, drawer);
}

// The text of a point while it is dragged: the graph's point text, else the editor's cursor text.
ZuString PointText(ZuEnvelopeGraph& g, ZuGraphEditor& editor, int32_t index) {
    const ZuEnvelope::PointList& points = g.paintCopy.Points;
    // An index outside the copy yields empty text. The segment case relies on this when it asks
    // for i + 1.
    if (index < 0 || index >= points.Count()) return ZuString();
    if (g.pointInfo) {
        ZuString result;
        return g.pointInfo(result, g, index);
    }
    return editor.GetCursorText()(editor, points[index]->x, points[index]->y);
}

void View::ShowDragInfo(ZuEnvelopeGraph& g, ZuGraphEditor& editor, ZuDrawer& drawer) {
    const ZuEnvelope::PointList& points = g.paintCopy.Points;
    const int32_t i = g.currentPoint;
    // The current point is checked against the painted copy, since that is the list indexed below.
    const bool valid = i >= 0 && i < points.Count();
    ZuString text;
    switch (g.actionKind) {
    case ZuEnvelopeGraph::ActionSelect: {
        text = editor.GetXValueText()(editor, g.selectionX1);
        text += ", ";
        text += editor.GetYValueText()(editor, g.selectionY1);
        text += "\n";
        text += editor.GetXValueText()(editor, g.selectionX2);
        text += ", ";
        text += editor.GetYValueText()(editor, g.selectionY2);
        const int32_t x1 = editor.ClampPixelX(g.ToPixelX(g.selectionX1)), x2 = editor.ClampPixelX(g.ToPixelX(g.selectionX2));
        const int32_t y1 = editor.ClampPixelY(g.ToPixelY(g.selectionY1)), y2 = editor.ClampPixelY(g.ToPixelY(g.selectionY2));
        drawer.FillFramedRectangle(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2), 6);
        break;
    }
    case ZuEnvelopeGraph::ActionPoint:
    case ZuEnvelopeGraph::ActionPoints:
        text = PointText(g, editor, i);
        break;
    case ZuEnvelopeGraph::ActionCurvature:
        if (valid) text = points[i]->GetCurvatureText();
        break;
    case ZuEnvelopeGraph::ActionSegment:
        text = "A = ";
        text += PointText(g, editor, i);
        text += "\nB = ";
        text += PointText(g, editor, i + 1);
        break;
    case ZuEnvelopeGraph::ActionSmoothX1:
        if (valid) text = ZuFormatPercent(points[i]->SmoothX1);
        break;
    case ZuEnvelopeGraph::ActionSmoothX2:
        if (valid) text = ZuFormatPercent(points[i]->SmoothX2);
        break;
    default:
        break;
    }
    // With nothing to say, the editor keeps whatever info text it already has.
    if (text.IsEmpty()) return;
    editor.infoText = text;
    editor.infoColor = ZuColor(0, 0, 0, 0);
}

// Static storage, because the graph class is handed its address and goes on using it.
View gView;

} // namespace

void ZuInstallEnvelopeGraphView() noexcept { ZuEnvelopeGraph::SetView(&gView); }

// Inverts the transform set by Prepare. Snapping works on the fraction of the full range, not of
// the visible part, so grid positions don't shift with zoom. In range 0..10, x = 2.6 is passed as
// 0.26; if the grid returns 0.25, the result is 2.5. The result is not limited to the range.
double ZuEnvelopeGraph::ScreenToValueX(ZuGraphEditor& editor, double px, bool snap) {
    double x = (px - xOrigin) * xUnitsPerPixel - xOffset;
    if (snap && std::fabs(xTo - xFrom) >= kEqual)
        x = xFrom + editor.SnapToGridX((x - xFrom) / (xTo - xFrom)) * (xTo - xFrom);
    return x;
}

// Works as for x, but measured upwards from the bottom edge: with range 0..1 fully visible, top
// 100 and bottom 200, row 150 gives -50 * -0.01 = 0.5.
double ZuEnvelopeGraph::ScreenToValueY(ZuGraphEditor& editor, double py, bool snap) {
    double y = (py - yOrigin) * yUnitsPerPixel - yOffset;
    if (snap && std::fabs(yTo - yFrom) >= kEqual)
        y = yFrom + editor.SnapToGridY((y - yFrom) / (yTo - yFrom)) * (yTo - yFrom);
    return y;
}

// Draws the preset into a new bitmap and gives it to the content. Returns false, leaving the
// content untouched, when an input is missing or the preset's limits differ from those of the
// graph's envelope.
bool View::CreatePresetPreview(ZuEnvelopeGraph& g, ZuXMLItem* preset, ZuContent& content, ZuControl* presetWindow) {
    ZuEnvelope* own = g.GetEnvelope();
    if (!preset || !own || !presetWindow) return false;
    ZuEnvelope temporary;
    {
        ZuSynchronizer* l = g.GetLock();
        if (l) l->Lock(-1);
        // The limits are copied out under the lock and it is released before any parsing, so the
        // early return below can't leave it held.
        const double current[4] = {own->MinX, own->MaxX, own->MinY, own->MaxY};
        if (l) l->Unlock();
        static const char* const kNames[4] = {"minx", "maxx", "miny", "maxy"};
        for (int32_t i = 0; i < 4; ++i) {
            const double v =
                preset->GetAttribute(ZuString(kNames[i]), ZuString::FromDouble(current[i], 6)).ToDouble();
            // Written as a negated less-than so that a NaN limit is refused too.
            if (!(std::fabs(v - current[i]) < kEqual)) return false;
        }
        temporary.MinX = current[0];
        temporary.MaxX = current[1];
        temporary.MinY = current[2];
        temporary.MaxY = current[3];
    }
    // The preset goes into a temporary that already has the matching limits, so the graph's own
    // envelope isn't altered by a preview.
    temporary.Store(ZuStorageContext{false, preset});

    // At least one pixel each way, so a tiny style scale can't ask for an empty bitmap.
    const int32_t w = std::max(1, presetWindow->StyleScaleX(48)), h = std::max(1, presetWindow->StyleScaleY(48));
    auto* picture = new ZuBitmap(w, h);
    ZuColor c7;
    presetWindow->GetStateColor(c7, 7);
    picture->Fill(WithAlpha(c7, 0));
    {
        ZuDrawerToZuBitmap plain(picture);
        // The frame gets about an eighth of the colour's alpha: 255 gives 256 >> 3 = 32.
        plain.Rectangle(0, 0, w - 1, h - 1, WithAlpha(c7, (c7.A + 1) >> 3), ZuColorOp::Copy);
        ZuDrawerUsingStyle styled(presetWindow, presetWindow->GetStyle());
        styled.SetTarget(picture);
        ZuEnvelopeGraph::DrawPreview(temporary, styled, ZuColorOp::Overlay);
    }
    ZuContentData& data = content.MakePrivate();
    data.SetBitmap(picture);
    // The content's attachment owns the bitmap (one it owned before goes).
    data.attachment.Set(ZuContentAttachment::Owned, picture);
    return true;
}
