/*
 * Draws a plot area with axes, a grid and the added graphs, and turns mouse and keyboard input
 * into zooming and scrolling. The view is kept as fractions of the whole range, xBegin to xEnd and
 * yBegin to yEnd, and follows two zoomers. A zoom change runs through OnZoomChanged, which lays
 * the editor out again and then has the graphs recompute their value-to-pixel transforms.
 * UpdatePlacement derives the plot edges that painting, pixel conversion and event handling depend
 * on. Painting also refills the grid lists used for snapping, and graphs with an overlay painter
 * are drawn by a child control that hands its input back to the editor.
 */
#include "graphs/gui/ZuGraphEditor.h"

#include "graphs/gui/ZuEnvelopeGraphView.h"

#include "core/ZuException.h"
#include "core/ZuScopedAccess.h"
#include "graphics/draw/ZuDrawer.h"
#include "graphics/fonts/ZuFont.h"
#include "graphics/fonts/ZuTextLayout.h"
#include "gui/control/ZuControlTypes.h"
#include "gui/layouts/ZuLayoutCorner.h"
#include "gui/widgets/ZuContentMeasure.h"
#include "gui/widgets/ZuMeasuringDrawer.h"
#include "gui/widgets/scroll/ZuScrollBar.h"
#include "gui/widgets/scroll/ZuZoomer.h"
#include "gui/windows/ZuControlInvalidator.h"
#include "gui/xml/ZuXmlLoader.h"
#include "io/xml/ZuXMLItem.h"
#include "values/format/ZuValueFormats.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

constexpr uint32_t R = ZuSynchronizationObject::kShared;
constexpr uint32_t W = ZuSynchronizationObject::kExclusive;
// Far too small to absorb rounding errors: 0.1 + 0.2 and 0.3 differ by about 5.6e-17 and still
// count as different. It catches spans that are zero and grid values that coincide.
constexpr double kEqual = 1e-50;
constexpr uint8_t kAlt = 0x20, kCtrl = 0x10;

// The constructor takes its channels in the order B, G, R, A. The alpha is narrowed to 8 bits, so
// callers must pass 0 to 255.
ZuColor WithAlpha(ZuColor c, int32_t alpha) { return ZuColor(c.B, c.G, c.R, static_cast<uint8_t>(alpha)); }
ZuColor Inverted(ZuColor c, int32_t alpha) {
    return ZuColor(static_cast<uint8_t>(255 - c.B), static_cast<uint8_t>(255 - c.G), static_cast<uint8_t>(255 - c.R),
                   static_cast<uint8_t>(alpha));
}

// End coordinates are inclusive, so passing x twice gives a line one pixel wide.
void VLine(ZuDrawer& d, int32_t x, int32_t y1, int32_t y2, ZuColor c) {
    d.FillRectangle(x, y1, x, y2, c, ZuColorOp::Alphablend);
}
void HLine(ZuDrawer& d, int32_t y, int32_t x1, int32_t x2, ZuColor c) {
    d.FillRectangle(x1, y, x2, y, c, ZuColorOp::Alphablend);
}

// Draws nothing when the drawer has no standard font 3.
void Text(ZuDrawer& d, const ZuRect& r, const ZuString& text, int32_t flags, ZuColor c) {
    if (ZuFont* f = d.GetStdFont(3)) d.AlignedTextOut(f, r.x1, r.y1, r.x2, r.y2, text, flags, c, ZuColorOp::Alphablend);
}

// A placed label's caption in the axis text colour.
void Caption(ZuDrawer& d, const ZuAxisRenderer::Label& l, ZuColor c, bool rightAligned) {
    // The label is const, so the colour and alignment go into a local content made private before
    // it is changed.
    ZuContent caption = l.caption;
    ZuContentData& data = caption.MakePrivate();
    data.textColorIndex = -1;
    data.textColor = c.Value();
    data.textAlpha = 255;
    // The centring bit has to be cleared first, otherwise both alignments would be set at once.
    if (rightAligned)
        data.textOptions = (data.textOptions & ~uint32_t{ZuTextLayout::CenterH}) | ZuTextLayout::Right;
    ZuContentPainter::Paint(caption, d, l.rect);
}

bool IsKeyEvent(int32_t kind) {
    return kind == ZuSystemEvent::KeyPressed || kind == ZuSystemEvent::KeyReleased ||
           kind == ZuSystemEvent::Character;
}

// Relies on the order of the event kinds: whatever is numbered up to Enter counts as a pointer
// event. A new kind placed before Enter would also update the stored mouse position.
bool IsPointerEvent(int32_t kind) { return kind <= ZuSystemEvent::Enter; }

// Halves go up for negative values too: 2.5 gives 3 and -2.5 gives -2, so the rounding does not
// change direction at pixel 0. The caller must keep v within the int range, as the clamping
// methods below do.
int32_t RoundHalfUpToInt(double v) { return static_cast<int32_t>(std::floor(v + 0.5)); }

} // namespace

// -- The editor

ZuGraphEditor::ZuGraphEditor(ZuControl* parent, const ZuString& name) : ZuControl(parent, name) {
    ZuInstallEnvelopeGraphView();
    SetControlType(ZuControlType::Control);
    invalidator = std::make_unique<ZuControlInvalidator>(this);
    auto* corner = new ZuLayoutCorner(this);
    const int32_t buttons = ZuZoomer::ButtonZoomIn | ZuZoomer::ButtonZoomOut | ZuZoomer::ButtonZoomDefault;
    zoomerX = new ZuZoomer(this, ZuString("ZoomerX"), ZuScrollBar::Horizontal, 0.0, 1.0, buttons, 1e-8);
    // Hands the zoomer the addresses of the editor's own fields. OnZoomChanged computes just the y
    // pair, so the x view depends on this binding.
    zoomerX->boundStart = &xBegin;
    zoomerX->boundEnd = &xEnd;
    zoomerX->UpdateView(false);
    zoomerX->changeEvent.Connect(this, &ZuGraphEditor::OnZoomerChange);
    corner->bottom.Add(zoomerX);
    // The y zoomer runs top-down and is read in OnZoomChanged.
    zoomerY = new ZuZoomer(this, ZuString("ZoomerY"), ZuScrollBar::Vertical, 0.0, 1.0, buttons, 1e-8);
    zoomerY->changeEvent.Connect(this, &ZuGraphEditor::OnZoomerChange);
    corner->right.Add(zoomerY);
}

// Empties the list without deleting the graphs, which the editor holds as plain pointers.
ZuGraphEditor::~ZuGraphEditor() {
    graphs.clear();
    // Gone before the control: a queued repaint goes with it.
    invalidator.reset();
}

// May be called repeatedly and from several threads; the once flag lets the creator be added a
// single time.
void ZuGraphEditor::RegisterXmlCreator() {
    static std::once_flag once;
    std::call_once(once, [] {
        ZuControl::ZuXmlLoader::AddCreator(new ZuControl::ZuXmlLoader::Control<ZuGraphEditor>("grapheditor"));
    });
}

ZuString ZuGraphEditor::PercentText(ZuGraphEditor&, double value) { return ZuFormatPercent(value); }
ZuString ZuGraphEditor::SignedDecibelText(ZuGraphEditor&, double value) {
    return ZuFormat(ZuString("{+0.2} dB"), value);
}
// Squares the value before formatting, so an amplitude of 0.5 reaches the formatter as 0.25.
ZuString ZuGraphEditor::SquaredDecibelText(ZuGraphEditor&, double value) { return ZuFormatDecibels(value * value); }
ZuString ZuGraphEditor::FrequencyText(ZuGraphEditor&, double value) { return ZuFormatFrequencyLog(value); }
// Builds on the axis text functions set at the time of the call, so changing an axis format
// changes the default cursor text as well.
ZuString ZuGraphEditor::CursorText(ZuGraphEditor& editor, double x, double y) {
    ZuString text = editor.xText_(editor, x);
    text += ZuString("\n");
    text += editor.yText_(editor, y);
    return text;
}

// Ignores null but does not look for duplicates; SetGraph does that. With takeRange the axis range
// is taken from the graph if it is the first one in the list, and later graphs leave the range
// alone.
void ZuGraphEditor::AddGraph(ZuGraph* graph, bool takeRange) {
    if (!graph) return;
    {
        ZuScopedAccess access(WindowLock(), W);
        graphs.push_back(graph);
        if (takeRange && graphs.size() == 1) graph->GetRange(xMin, xMax, yMin, yMax);
        // An existing painter is kept, so a graph gets no second one. The new painter takes its
        // place from the overlayRect of the last placement; later placements move it along.
        if (graph->TestFlags(ZuGraph::OverlayPainter) && !graph->overlayPainter) {
            auto* painter = new ZuGraph::ZuOverlayPainter(this, graph);
            graph->overlayPainter = painter;
            painter->posx = overlayRect.x1;
            painter->posy = overlayRect.y1;
            // Rectangle ends are inclusive, hence the + 1: x1 = 10 and x2 = 109 give a width of
            // 100. An inverted rectangle gives 0 rather than a negative size.
            painter->sizex = std::max(0, overlayRect.x2 - overlayRect.x1 + 1);
            painter->sizey = std::max(0, overlayRect.y2 - overlayRect.y1 + 1);
        }
        // Prepared under the same lock, so the graph has a transform for the current view before
        // it can be painted.
        graph->Prepare(*this);
    }
    Invalidate();
}

// Null restores the default, here and in the three setters below, so the painting code can call
// the stored functions without a check.
void ZuGraphEditor::SetXValueText(ValueText f) { xText_ = f ? f : &PercentText; }
void ZuGraphEditor::SetYValueText(ValueText f) { yText_ = f ? f : &PercentText; }
void ZuGraphEditor::SetRightValueText(ValueText f) { rightText_ = f ? f : &PercentText; }
void ZuGraphEditor::SetCursorText(CursorTextFunction f) { cursorText_ = f ? f : &CursorText; }

// Adds the graph unless it is already listed, and leaves the axis range as it is. The shared lock
// ends with its block because AddGraph takes the window lock exclusively.
void ZuGraphEditor::SetGraph(ZuGraph* graph) {
    if (!graph) return;
    {
        ZuScopedAccess access(WindowLock(), R);
        if (std::find(graphs.begin(), graphs.end(), graph) != graphs.end()) return;
    }
    AddGraph(graph, false);
}

void ZuGraphEditor::InvalidateAsync() {
    if (invalidator) invalidator->InvalidateAll();
}

// A graph with its own painter repaints just that child control; others need the whole editor
// repainted.
void ZuGraphEditor::InvalidateGraphAsync(ZuGraph* graph) {
    // The painter is made with the graph's adding, before the graph's owner can reach here.
    if (graph && graph->overlayPainter) graph->overlayPainter->InvalidateAsync();
    else InvalidateAsync();
}

void ZuGraphEditor::OnZoomerChange(ZuOnNotifyParams*) {
    ZuGuardedVoid("ZuGraphEditor::OnZoomChanged", [&] { OnZoomChanged(); });
}

// Brings the editor in line with the zoomers and must run after a change to either. PrepareGraphs
// comes last because the transforms are computed from both the view and the plot edges.
void ZuGraphEditor::OnZoomChanged() {
    {
        ZuScopedAccess access(WindowLock(), W);
        // Flips the zoomer's top-down position into the upward y axis: start 0.2 and width 0.5
        // give yBegin 0.3 and yEnd 0.8.
        yBegin = 1.0 - (zoomerY->start + zoomerY->width);
        yEnd = 1.0 - zoomerY->start;
    }
    Update();
    PrepareGraphs();
}

void ZuGraphEditor::PrepareGraphs() {
    ZuScopedAccess access(WindowLock(), W);
    for (ZuGraph* g : graphs) g->Prepare(*this);
}

// Tells whether the plot is at least one pixel step wide and high and the view has a span on both
// axes. Painting and hit testing check this first, because converting values to pixels divides by
// the view's span.
bool ZuGraphEditor::IsUsable() const noexcept {
    return right - left >= 1 && bottom - top >= 1 && std::fabs(xEnd - xBegin) >= kEqual &&
           std::fabs(yEnd - yBegin) >= kEqual;
}

// Returns a fraction of the whole range, not an axis value; PaintContent scales it by xMin and
// xMax for the cursor text. With left 50, right 250 and a view of 0.25 to 0.75, pixel 100 gives
// 0.25 + 0.5 * 50 / 200 = 0.375. Pixels outside the plot give fractions outside the view.
double ZuGraphEditor::PixelToX(double px) const noexcept {
    if (right - left < 1) return xBegin;
    return xBegin + (xEnd - xBegin) * (px - left) / (right - left);
}

double ZuGraphEditor::PixelToY(double py) const noexcept {
    // Avoids a division by zero in a collapsed plot. Below, the distance is measured from the
    // bottom edge because pixels grow downwards while values grow upwards.
    if (bottom - top < 1) return yBegin;
    return yBegin + (yEnd - yBegin) * (bottom - py) / (bottom - top);
}

// Keeps far-off positions within one plot width plus 16 pixels of the plot, so lines still run out
// of sight while the conversion to int stays in range. With left 50 and right 250 the reach is
// 216, which limits the result to -166 to 466.
int32_t ZuGraphEditor::ClampPixelX(double px) const noexcept {
    const double reach = static_cast<double>(right - left) + 16.0;
    if (!(px >= left - reach)) px = left - reach; // NaN too
    if (px > right + reach) px = right + reach;
    return RoundHalfUpToInt(px);
}

int32_t ZuGraphEditor::ClampPixelY(double py) const noexcept {
    const double reach = static_cast<double>(bottom - top) + 16.0;
    // Written as a negated comparison so that NaN, which fails every comparison, also ends up at
    // the limit.
    if (!(py >= top - reach)) py = top - reach;
    if (py > bottom + reach) py = bottom + reach;
    return RoundHalfUpToInt(py);
}

// Zooms the enabled axes about the pixel, then applies both changes with a single OnZoomChanged.
// The y fraction is mirrored because zoomerY counts from the top.
void ZuGraphEditor::ZoomInAt(int32_t px, int32_t py) {
    if (TestEditorFlags(ZoomX)) zoomerX->ZoomInAt(PixelToX(px), false);
    if (TestEditorFlags(ZoomY)) zoomerY->ZoomInAt(1.0 - PixelToY(py), false);
    OnZoomChanged();
}

void ZuGraphEditor::ZoomOutAt(int32_t px, int32_t py) {
    if (TestEditorFlags(ZoomX)) zoomerX->ZoomOutAt(PixelToX(px), false);
    if (TestEditorFlags(ZoomY)) zoomerY->ZoomOutAt(1.0 - PixelToY(py), false);
    OnZoomChanged();
}

// Returns the grid value nearest to the given one. The list is filled in any order during painting
// and put in order here on first use, which the completed flag records until the next paint. An
// empty list, as the plain grid without an axis renderer leaves it, returns the value unchanged.
double ZuGraphEditor::Snap(GridList& grid, double value) {
    std::vector<double>& v = grid.values;
    if (v.empty()) return value;
    if (!grid.completed) {
        // The ends of the range are always snap targets, even though painting leaves out the lines
        // of the first and last label.
        v.push_back(0.0);
        v.push_back(1.0);
        std::sort(v.begin(), v.end());
        v.erase(std::unique(v.begin(), v.end(), [](double a, double b) { return std::fabs(a - b) < kEqual; }),
                v.end());
        grid.completed = true;
    }
    const size_t n = v.size();
    if (n < 2) return v[0];
    size_t i = 0;
    // Picks the pair of neighbours to compare. Values beyond the last entry use the last pair and
    // values below the first keep i = 0, so v[i + 1] exists in both cases.
    if (value > v[n - 1]) i = n - 2;
    else if (value >= v[0]) {
        // The last entry at or below the value.
        i = static_cast<size_t>(std::upper_bound(v.begin(), v.end(), value) - v.begin()) - 1;
        // A value equal to the last entry would otherwise give n - 1 and read past the end.
        i = std::min(i, n - 2);
    }
    // A tie goes to the upper neighbour: 0.25 between 0 and 0.5 snaps to 0.5.
    return std::fabs(value - v[i]) < std::fabs(value - v[i + 1]) ? v[i] : v[i + 1];
}

double ZuGraphEditor::SnapToGridX(double value) { return Snap(xGrid, value); }
double ZuGraphEditor::SnapToGridY(double value) { return Snap(yGrid, value); }

// Uses the caption sizes last stored by MeasureAxisCaptions, so that has to run first. A left
// caption 50 pixels wide gives a margin of 53, while one of 30 stays at the minimum of 41. A side
// without labels keeps 5 pixels.
ZuGraphEditor::Margins ZuGraphEditor::GetMargins() const noexcept {
    // A caption gets the margin less the 3 pixels between it and the frame.
    constexpr int32_t kSideGap = 3;
    return Margins{TestEditorFlags(LabelsLeft) ? std::max(41, leftCaptionWidth + kSideGap) : 5, 5,
                   TestEditorFlags(LabelsRight) ? std::max(41, rightCaptionWidth + kSideGap) : 5,
                   TestEditorFlags(LabelsX) ? std::max(17, bottomCaptionHeight) : 5};
}

void ZuGraphEditor::MeasureAxisCaptions() {
    ZuMeasuringDrawer drawer(this);
    // Without a drawer the sizes of the last measurement stay in force.
    if (!drawer.Get()) return;
    auto largest = [&](const ZuAxisRenderer* r, bool heights) {
        int32_t most = 0;
        if (r)
            for (const ZuAxisRenderer::Label* l : r->labels) {
                int32_t w = 0, h = 0;
                ZuContentMeasure::MeasureSize(l->caption, *drawer.Get(), w, h);
                most = std::max(most, heights ? h : w);
            }
        return most;
    };
    // Without a renderer the side texts are values of the range: the widest of a fine sample
    // of the whole range stands for those drawn (a zoom does not move the margin).
    ZuFont* small = drawer.Get()->GetStdFont(3);
    auto widestValue = [&](ValueText text, double from, double to) {
        int32_t most = 0;
        if (small && text)
            for (int32_t k = 0; k <= 32; ++k)
                most = std::max(most, small->GetTextWidth(text(*this, from + (to - from) * (k / 32.0))));
        return most;
    };
    // Each side is measured from the renderer's captions if it has one. If the small font is
    // missing, the plain texts measure 0 and GetMargins falls back to its minimums.
    leftCaptionWidth = leftRenderer ? largest(leftRenderer, false) : widestValue(yText_, yMin, yMax);
    rightCaptionWidth = rightRenderer ? largest(rightRenderer, false) : widestValue(rightText_, rightMin, rightMax);
    // Without a renderer the bottom texts are plain lines of the small font.
    bottomCaptionHeight = bottomRenderer ? largest(bottomRenderer, true) : (small ? small->GetPixelHeight() : 0);
}

// Measures first because the margins depend on the captions. The smallest plot is one x label
// spacing wide and 30 pixels high.
void ZuGraphEditor::GetContentSize(int32_t& width, int32_t& height) {
    MeasureAxisCaptions();
    const Margins m = GetMargins();
    width = xLabelSpacing + m.left + m.right;
    height = 30 + m.top + m.bottom;
}

void ZuGraphEditor::GetPreferredSize(int32_t& width, int32_t& height) {
    GetContentSize(width, height);
    width += 96;
    height += 96;
}

void ZuGraphEditor::GetPlasticity(uint32_t& bits) { bits = 3; }

// Turns the client area into the plot edges and brings the graphs and their painters up to date.
// The steps build on one another: zoomer visibility, the base placement, caption sizes, margins,
// edges, and then the graphs, which read those edges in Prepare.
void ZuGraphEditor::UpdatePlacement() {
    ZuScopedAccess access(WindowLock(), W);
    // Set directly: a SetVisible here would lay the editor out again from inside its placement.
    zoomerX->SetFlag(ZuControlFlag::Visible, TestEditorFlags(ZoomX));
    zoomerY->SetFlag(ZuControlFlag::Visible, TestEditorFlags(ZoomY));
    ZuControl::UpdatePlacement();
    MeasureAxisCaptions();
    const Margins m = GetMargins();
    left = clientRect.x1 + m.left;
    top = clientRect.y1 + m.top;
    right = clientRect.x2 - m.right;
    bottom = clientRect.y2 - m.bottom;
    // The frame lies one pixel outside the plot. The overlay area reaches further, up to the top
    // and right of the client area, so overlay graphs can draw a little beyond the plot.
    frameRect = ZuRect(left - 1, top - 1, right + 1, bottom + 1);
    overlayRect = ZuRect(left - 2, clientRect.y1, clientRect.x2, bottom + 2);
    for (ZuGraph* g : graphs) {
        g->Prepare(*this);
        if (ZuGraph::ZuOverlayPainter* p = g->overlayPainter) {
            p->posx = overlayRect.x1;
            p->posy = overlayRect.y1;
            p->sizex = std::max(0, overlayRect.x2 - overlayRect.x1 + 1);
            p->sizey = std::max(0, overlayRect.y2 - overlayRect.y1 + 1);
        }
    }
}

void ZuGraphEditor::Update() { Relayout(); }

// Draws the x captions and vertical grid lines in one of two ways. With a renderer and more than a
// tenth of the range in view, the renderer chooses the positions and the grid values are recorded
// for snapping. Otherwise the width is divided evenly, texts come from xText_, and no snap values
// are recorded.
void ZuGraphEditor::PaintBottomAxis(ZuDrawer& d, ZuColor text, ZuColor strong, ZuColor weak) {
    const ZuRect labelRect(left, bottom + 1, right, clientRect.y2);
    const int32_t width = right - left + 1;
    if (bottomRenderer && xEnd - xBegin > 0.1) {
        ZuAxisRenderer::Result result;
        const ZuAxisRenderer::Settings settings{10, true, false, 2};
        bottomRenderer->LayoutLabels(d, labelRect, ZuAxisRenderer::Horizontal, result, settings, xBegin, xEnd);
        // Keeps lines and captions within the plot's columns, while leaving room below the plot
        // for the captions.
        ZuDrawerClip clip(d, ZuRect(left, top, right, clientRect.y2), true);
        const std::vector<ZuAxisRenderer::Label*>& labels = result.labels;
        if (TestEditorFlags(LabelsX))
            for (const ZuAxisRenderer::Label* l : labels) Caption(d, *l, text, false);
        // Starts at 1 and stops before the last label, so five labels give three strong lines.
        // Written as i + 1 < size because size - 1 would wrap around for an empty list.
        for (size_t i = 1; i + 1 < labels.size(); ++i) {
            VLine(d, ClampPixelX(std::trunc(labels[i]->position)), top, bottom, strong);
            xGrid.values.push_back(labels[i]->value);
        }
        if (result.minorTicks) {
            for (const ZuAxisRenderer::MinorTick& t : result.ticks) {
                VLine(d, ClampPixelX(std::trunc(t.position)), top, bottom, weak);
                xGrid.values.push_back(t.value);
            }
        } else if (xSubdivisions > 0) {
            // Without ticks from the renderer, the gaps between neighbouring labels are divided
            // evenly, including those next to the first and last label. From pixel 100 to 200 with
            // four subdivisions, the weak lines fall at 125, 150 and 175.
            for (size_t i = 0; i + 1 < labels.size(); ++i) {
                const int32_t a = ClampPixelX(std::trunc(labels[i]->position));
                const int32_t b = ClampPixelX(std::trunc(labels[i + 1]->position));
                const double va = labels[i]->value, vb = labels[i + 1]->value;
                for (int32_t k = 1; k < xSubdivisions; ++k) {
                    VLine(d, a + k * (b - a) / xSubdivisions, top, bottom, weak);
                    xGrid.values.push_back(va + k * (vb - va) / xSubdivisions);
                }
            }
        }
        return;
    }
    // The number of label intervals that fit: a width of 400 with a spacing of 90 gives 4. A
    // spacing of zero gives none, which leaves the two end texts and no grid lines.
    const int32_t n = xLabelSpacing > 0 ? width / xLabelSpacing : 0;
    if (TestEditorFlags(LabelsX)) {
        // Maps a fraction of the visible width to an axis value, first through the view and then
        // through the range. With a view of 0.25 to 0.75 and a range of 0 to 10, t = 0 gives 2.5.
        auto value = [&](double t) { return xText_(*this, xMin + (xMax - xMin) * (xBegin + (xEnd - xBegin) * t)); };
        Text(d, labelRect, value(0.0), 0x18, text);
        Text(d, labelRect, value(1.0), 0x1A, text);
        for (int32_t i = 1; i < n; ++i) {
            const int32_t px = left + i * width / n;
            Text(d, ZuRect(px - xLabelSpacing, labelRect.y1, px + xLabelSpacing, labelRect.y2),
                 value(static_cast<double>(i) / n), 0x19, text);
        }
    }
    // Adds lines when the x labels stand wider apart than the y labels, which keeps the grid cells
    // closer to square. Spacings of 90 and 30 give k = 3; with 4 intervals and 2 subdivisions that
    // makes 24 steps, every second one strong.
    const int32_t k = std::max(1, yLabelSpacing > 0 ? xLabelSpacing / yLabelSpacing : 1);
    const int32_t count = n * k * xSubdivisions;
    // If n or xSubdivisions is 0, count is 0 and the loop does not run, so neither the division
    // nor the remainder meets a zero.
    for (int32_t j = 1; j < count; ++j)
        VLine(d, left + j * width / count, top, bottom, j % xSubdivisions == 0 ? strong : weak);
}

// The vertical counterpart of PaintBottomAxis, with the same choice between renderer and even
// division. Positions in the even division are counted up from the bottom edge, since values grow
// upwards.
void ZuGraphEditor::PaintLeftAxis(ZuDrawer& d, ZuColor text, ZuColor strong, ZuColor weak) {
    const ZuRect labelRect(clientRect.x1, top, left - 4, bottom);
    const int32_t height = bottom - top + 1;
    if (leftRenderer && yEnd - yBegin > 0.1) {
        ZuAxisRenderer::Result result;
        const ZuAxisRenderer::Settings settings{10, true, false, 2};
        leftRenderer->LayoutLabels(d, labelRect, ZuAxisRenderer::Vertical, result, settings, yBegin, yEnd);
        // Starts at the client edge rather than the plot edge, because the captions stand to the
        // left of the plot.
        ZuDrawerClip clip(d, ZuRect(clientRect.x1, top, right, bottom), true);
        const std::vector<ZuAxisRenderer::Label*>& labels = result.labels;
        if (TestEditorFlags(LabelsLeft))
            for (const ZuAxisRenderer::Label* l : labels) Caption(d, *l, text, true);
        for (size_t i = 1; i + 1 < labels.size(); ++i) {
            HLine(d, ClampPixelY(std::trunc(labels[i]->position)), left, right, strong);
            yGrid.values.push_back(labels[i]->value);
        }
        if (result.minorTicks) {
            for (const ZuAxisRenderer::MinorTick& t : result.ticks) {
                HLine(d, ClampPixelY(std::trunc(t.position)), left, right, weak);
                yGrid.values.push_back(t.value);
            }
        } else if (ySubdivisions > 0) {
            for (size_t i = 0; i + 1 < labels.size(); ++i) {
                const int32_t a = ClampPixelY(std::trunc(labels[i]->position));
                const int32_t b = ClampPixelY(std::trunc(labels[i + 1]->position));
                const double va = labels[i]->value, vb = labels[i + 1]->value;
                for (int32_t k = 1; k < ySubdivisions; ++k) {
                    HLine(d, a + k * (b - a) / ySubdivisions, left, right, weak);
                    yGrid.values.push_back(va + k * (vb - va) / ySubdivisions);
                }
            }
        }
        return;
    }
    const int32_t n = yLabelSpacing > 0 ? height / yLabelSpacing : 0;
    if (TestEditorFlags(LabelsLeft)) {
        auto value = [&](double t) { return yText_(*this, yMin + (yMax - yMin) * (yBegin + (yEnd - yBegin) * t)); };
        Text(d, labelRect, value(0.0), 0x16, text);
        Text(d, labelRect, value(1.0), 0x12, text);
        for (int32_t i = 1; i < n; ++i) {
            const int32_t py = bottom - i * height / n;
            Text(d, ZuRect(labelRect.x1, py - 10, labelRect.x2, py + 10), value(static_cast<double>(i) / n), 0x1A,
                 text);
        }
    }
    // The inverse ratio of the one in PaintBottomAxis, so at most one of the two axes gets extra
    // lines.
    const int32_t k = std::max(1, xLabelSpacing > 0 ? yLabelSpacing / xLabelSpacing : 1);
    const int32_t count = n * k * ySubdivisions;
    for (int32_t j = 1; j < count; ++j)
        HLine(d, bottom - j * height / count, left, right, j % ySubdivisions == 0 ? strong : weak);
}

// Draws texts without grid lines or snap values, since the left axis provides those. The right
// axis has its own range, rightMin to rightMax, but shares the y view, so it zooms along with the
// left one.
void ZuGraphEditor::PaintRightAxis(ZuDrawer& d, ZuColor text) {
    const ZuRect labelRect(right + 4, top, clientRect.x2, bottom);
    if (rightRenderer && yEnd - yBegin > 0.1) {
        ZuAxisRenderer::Result result;
        const ZuAxisRenderer::Settings settings{10, true, false, 2};
        rightRenderer->LayoutLabels(d, labelRect, ZuAxisRenderer::Vertical, result, settings, yBegin, yEnd);
        for (const ZuAxisRenderer::Label* l : result.labels) Caption(d, *l, text, false);
        return;
    }
    if (!TestEditorFlags(LabelsRight)) return;
    const int32_t height = bottom - top + 1;
    const int32_t n = yLabelSpacing > 0 ? height / yLabelSpacing : 0;
    auto value = [&](double t) {
        return rightText_(*this, rightMin + (rightMax - rightMin) * (yBegin + (yEnd - yBegin) * t));
    };
    Text(d, labelRect, value(0.0), 0x14, text);
    Text(d, labelRect, value(1.0), 0x10, text);
    for (int32_t i = 1; i < n; ++i) {
        const int32_t py = bottom - i * height / n;
        Text(d, ZuRect(labelRect.x1, py - 10, labelRect.x2, py + 10), value(static_cast<double>(i) / n), 0x18, text);
    }
}

// Paints from back to front: axis lines and grid, graphs, info text, then the zoom rectangle. Does
// nothing while the plot is unusable, so the divisions below have a span to divide by.
void ZuGraphEditor::PaintContent(ZuDrawer* drawer) {
    if (!drawer) return;
    ZuDrawer& d = *drawer;
    ZuScopedAccess access(WindowLock(), R);
    if (right < left || bottom < top || !IsUsable()) return;
    ZuColor c;
    d.GetStateColor(c, 1);
    // Adding 1 lets the shift by 8 act as a division by 256 without losing the top value: a state
    // colour with alpha 255 gives alphas of 230, 80 and 25.
    const int32_t a1 = int32_t{c.A} + 1;
    // Axis texts stay readable on the pale ground; only the grid fades.
    const ZuColor text = WithAlpha(c, (a1 * 230) >> 8);
    const ZuColor strong = Inverted(c, (a1 * 80) >> 8);
    const ZuColor weak = Inverted(c, (a1 * 25) >> 8);
    if (TestEditorFlags(AxisLines)) {
        VLine(d, left, top, bottom, text);
        HLine(d, bottom, left, right, text);
    }
    // Cleared before the axes are painted, because they append the values of the new view.
    // Resetting completed makes Snap sort them again.
    xGrid.values.clear();
    xGrid.completed = false;
    yGrid.values.clear();
    yGrid.completed = false;
    PaintBottomAxis(d, text, strong, weak);
    PaintLeftAxis(d, text, strong, weak);
    PaintRightAxis(d, text);

    // Emptied before the graphs paint and read after them, so a text set during painting is shown
    // in place of the cursor values.
    infoText = ZuString();
    bool anyOnTop = false;
    // Runs backwards so the first graph is painted last and lies over the others in its pass.
    // OnEvent asks the graphs in forward order, which gives the first graph the first say as well.
    // Graphs with an overlay painter are left out because their own control paints them.
    for (size_t i = graphs.size(); i-- > 0;) {
        ZuGraph* g = graphs[i];
        if (g->TestFlags(ZuGraph::OnTop)) anyOnTop = true;
        if (g->TestFlags(ZuGraph::Visible) && !g->TestAnyFlag(ZuGraph::OverlayPainter | ZuGraph::OnTop))
            g->Paint(*this, d);
    }
    // The second pass puts the OnTop graphs over all those painted in the first.
    if (anyOnTop)
        for (size_t i = graphs.size(); i-- > 0;) {
            ZuGraph* g = graphs[i];
            if (g->TestFlags(ZuGraph::Visible | ZuGraph::OnTop) && !g->TestFlags(ZuGraph::OverlayPainter))
                g->Paint(*this, d);
        }

    if (!infoText.IsEmpty()) ShowInfo(d, infoText, infoColor);
    else if (TestEditorFlags(CursorValueText) && mouseInside && mouseX >= left && mouseX <= right &&
             mouseY >= top && mouseY <= bottom) {
        const double x = xMin + (xMax - xMin) * PixelToX(mouseX);
        const double y = yMin + (yMax - yMin) * PixelToY(mouseY);
        ShowInfo(d, cursorText_(*this, x, y), c);
    }
    if (TestEditorFlags(DraggingRectangle)) {
        // The inverse of PixelToX and PixelToY. The anchors are kept as view fractions, not
        // pixels, so they have to be converted for the current plot.
        auto px = [&](double v) { return ClampPixelX(left + (v - xBegin) / (xEnd - xBegin) * (right - left)); };
        auto py = [&](double v) { return ClampPixelY(bottom - (v - yBegin) / (yEnd - yBegin) * (bottom - top)); };
        d.FillFramedRectangle(px(anchorX1), py(anchorY1), px(anchorX2), py(anchorY2), 7);
    }
}

// Draws a small box with text beside the mouse and keeps it in the plot where it fits. The size
// includes 2 pixels of padding on each side.
void ZuGraphEditor::ShowInfo(ZuDrawer& d, const ZuString& text, ZuColor color) {
    ZuFont* f = d.GetStdFont(3);
    int32_t w = 0, h = 0;
    if (f) ZuTextMeasure::GetTextExtent(f, text, w, h);
    w += 4;
    h += 4;
    int32_t x;
    // Puts the box left of the mouse when it would reach the right edge. With right 300, mouseX
    // 250 and w 60, 250 + 19 + 60 passes 300, so x becomes 250 - 60 - 21 = 169.
    if (mouseX + 19 + w >= right) x = std::min(mouseX, right) - w - 21;
    else x = std::max(mouseX, left) + 20;
    // Centred on the mouse, then pushed down from the top or up from the bottom. If the box is
    // taller than the plot, the top edge wins so the first line stays visible.
    int32_t y = std::max(mouseY - h / 2, top + 1);
    if (y + h - 1 >= bottom) y = std::max(bottom - h, top + 1);
    // An alpha of 0 stands for no colour chosen and selects the inverted state colour.
    if (color.A == 0) {
        ZuColor s;
        d.GetStateColor(s, 1);
        color = Inverted(s, s.A);
    }
    const ZuColor inverse = Inverted(color, color.A);
    // Weighted brightness in 16-bit fixed point. The weights add up to 65535, so the result fits a
    // byte: white gives 254.
    const auto grey =
        static_cast<uint8_t>((19595 * int32_t{inverse.R} + 38469 * int32_t{inverse.G} + 7471 * int32_t{inverse.B}) >> 16);
    // The ground is much fainter than the frame and text: a colour with alpha 255 gives (25500 +
    // 100) >> 8 = 100.
    d.FillRectangle(x, y, x + w - 1, y + h - 1, ZuColor(grey, grey, grey, static_cast<uint8_t>((color.A * 100 + 100) >> 8)),
                    ZuColorOp::Alphablend);
    d.Rectangle(x, y, x + w - 1, y + h - 1, ZuColor(grey, grey, grey, color.A), ZuColorOp::Alphablend);
    if (f) d.AlignedTextOut(f, x + 2, y + 2, x + w - 3, y + h - 3, text, 0, color, ZuColorOp::Alphablend);
}

// Adds the editor's own entries first and the graphs' entries after them, so the help follows the
// order of the list.
void ZuGraphEditor::GetHelp(ZuXMLItem* help) {
    ZuControl::GetHelp(help);
    if (!help) return;
    ZuScopedAccess access(WindowLock(), R);
    help->SetAttribute(ZuString("controlname"), ZuTranslate(ZuString("Graph editor")));
    help->SetAttribute(ZuString("control"),
                       ZuTranslate(ZuString("Graph editor will show and edit one or more graphs.")));
    auto item = [&](const char* text) {
        help->AppendChild(new ZuXMLItem(ZuString("controlitem"), nullptr))->SetText(ZuTranslate(ZuString(text)));
    };
    if (TestEditorFlags(ZoomX) || TestEditorFlags(ZoomY))
        item("<control>Zoomers</control> below and on the right control zoom and position of the view.");
    if (TestEditorFlags(ZoomX | ZoomY)) {
        item("<control>Mouse wheel</control> zooms in or out. Alternatively you can zoom in using <control>Alt + "
             "right button double click</control> and out using <control>Alt + left button double "
             "click</control>. You can also use keyboard <control>numbers 0 to 9</control> to quickly set zoom "
             "level.");
        item("<control>Drag a rectangle using the left mouse button while holding Alt</control> zooms into the "
             "selected rectangle if possible.");
        item("<control>Drag using the left mouse button while holding Alt and Ctrl</control> to scroll the view. "
             "This is not possible when zoomed all the way out.");
    }
    for (ZuGraph* g : graphs) g->GetHelpText(help);
}

// Offers an event first to the zoom gestures, then to the graphs, and last to the wheel and key
// handling or the base class. The gestures come first so that an Alt drag starting on an editable
// graph moves the view and not the graph.
bool ZuGraphEditor::OnEvent(ZuSystemEvent& event) {
    // Event positions are relative to the window; the plot edges are relative to the editor.
    const int32_t x = event.x - windowOriginX, y = event.y - windowOriginY;
    const bool alt = (event.modifiers & kAlt) != 0, ctrl = (event.modifiers & kCtrl) != 0;
    if (IsPointerEvent(event.kind)) {
        ZuScopedAccess access(WindowLock(), W);
        mouseX = x;
        mouseY = y;
        mouseInside = true;
    } else if (event.kind == ZuSystemEvent::Leave) {
        ZuScopedAccess access(WindowLock(), W);
        mouseInside = false;
        if (TestEditorFlags(CursorValueText)) Invalidate();
    }
    const bool inside = IsUsable() && x >= left && x <= right && y >= top && y <= bottom;
    if (event.kind == ZuSystemEvent::Move && TestEditorFlags(CursorValueText)) Invalidate();
    if (TestEditorFlags(ZoomX | ZoomY)) {
        switch (event.kind) {
        case ZuSystemEvent::LeftPress:
            if (alt && inside) {
                {
                    ZuScopedAccess access(WindowLock(), W);
                    // Both corners start at the same point, so a click without movement leaves an
                    // empty rectangle and does not zoom.
                    anchorX1 = anchorX2 = PixelToX(x);
                    anchorY1 = anchorY2 = PixelToY(y);
                    SetEditorFlags(ctrl ? Scrolling : DraggingRectangle, true);
                }
                Invalidate();
                return true;
            }
            break;
        case ZuSystemEvent::LeftRelease:
            if (TestEditorFlags(DraggingRectangle)) {
                double x1, x2, y1, y2;
                {
                    ZuScopedAccess access(WindowLock(), W);
                    SetEditorFlags(Scrolling | DraggingRectangle, false);
                    // Sorting the corners lets the rectangle be dragged in any direction.
                    x1 = std::min(anchorX1, anchorX2);
                    x2 = std::max(anchorX1, anchorX2);
                    y1 = std::min(anchorY1, anchorY2);
                    y2 = std::max(anchorY1, anchorY2);
                }
                Invalidate();
                if (x2 - x1 < kEqual || y2 - y1 < kEqual) return true;
                zoomerX->SetView(zoomerX->min, zoomerX->max, x1, x2 - x1, false);
                // Mirrored for the top-down zoomer: a selection from 0.2 to 0.6 gives start 0.4
                // and width 0.4.
                zoomerY->SetView(zoomerY->min, zoomerY->max, 1.0 - y2, y2 - y1, false);
                OnZoomChanged();
                return true;
            }
            SetEditorFlags(Scrolling, false);
            break;
        case ZuSystemEvent::LeftDoubleClick:
            // Ends in a break and not a return, so the double click still goes on to the graphs
            // and the handling below.
            if (alt && inside) ZoomOutAt(x, y);
            break;
        case ZuSystemEvent::RightDoubleClick:
            if (alt && inside) ZoomInAt(x, y);
            break;
        case ZuSystemEvent::Move:
            if (TestEditorFlags(Scrolling)) {
                if (IsUsable()) {
                    // Moves the view against the mouse so the content follows it. With start 0.2,
                    // an anchor at 0.4 and the mouse now at 0.45, the new start is 0.15. The y
                    // signs are reversed because that zoomer runs top-down.
                    zoomerX->SetStart(zoomerX->GetStart() + anchorX1 - PixelToX(x), false);
                    zoomerY->SetStart(zoomerY->GetStart() + PixelToY(y) - anchorY1, false);
                    OnZoomChanged();
                    ZuScopedAccess access(WindowLock(), W);
                    // The same pixel stands for another fraction once the view has moved, so the
                    // anchor is read again after OnZoomChanged. Keeping the old one would carry
                    // over any part of a move that the zoomer did not follow.
                    anchorX1 = PixelToX(x);
                    anchorY1 = PixelToY(y);
                }
                return true;
            }
            if (TestEditorFlags(DraggingRectangle)) {
                {
                    ZuScopedAccess access(WindowLock(), W);
                    anchorX2 = PixelToX(x);
                    anchorY2 = PixelToY(y);
                }
                Invalidate();
                return true;
            }
            break;
        default:
            break;
        }
    }

    int32_t handled = 0;
    {
        ZuScopedAccess access(WindowLock(), R);
        // The first visible, editable graph that returns a nonzero value takes the event, and
        // later graphs do not see it.
        if (IsUsable())
            for (ZuGraph* g : graphs)
                if (g->TestFlags(ZuGraph::Editable | ZuGraph::Visible) && (handled = g->OnMouse(*this, event)) != 0)
                    break;
    }
    if (handled) {
        // A handled mouse event still reaches the base class, but its result is ignored. Handled
        // key events stop here.
        if (!IsKeyEvent(event.kind)) ZuControl::OnEvent(event);
        return true;
    }
    switch (event.kind) {
    case ZuSystemEvent::Wheel:
        if (event.wheelDelta < 0) ZoomOutAt(x, y);
        else ZoomInAt(x, y);
        return true;
    case ZuSystemEvent::KeyPressed: {
        ZuZoomer* z = nullptr;
        bool forward = false;
        switch (event.code) {
        case 0x25: z = TestEditorFlags(ZoomX) ? zoomerX : nullptr; break;
        case 0x27: z = TestEditorFlags(ZoomX) ? zoomerX : nullptr, forward = true; break;
        case 0x26: z = TestEditorFlags(ZoomY) ? zoomerY : nullptr; break;
        case 0x28: z = TestEditorFlags(ZoomY) ? zoomerY : nullptr, forward = true; break;
        default: return ZuControl::OnEvent(event);
        }
        // An arrow for a disabled axis, or for a zoomer without a scroll bar, is left to the base
        // class.
        if (!z || !z->scrollBar) return ZuControl::OnEvent(event);
        if (forward) z->scrollBar->LineDown(true);
        else z->scrollBar->LineUp(true);
        return true;
    }
    case ZuSystemEvent::KeyReleased:
        if (event.code >= 0x25 && event.code <= 0x28) return true;
        return ZuControl::OnEvent(event);
    case ZuSystemEvent::Character: {
        if (event.code < '0' || event.code > '9') return false;
        if (!TestEditorFlags(ZoomX) && !TestEditorFlags(ZoomY)) return false;
        // Digit 1 gives level 0 and the full ratio of 1.0, 2 gives 0.75 and 3 gives 0.5625. Digit
        // 0 comes after 9 as level 9, about 0.075.
        const int32_t level = event.code == '0' ? 9 : event.code - '1';
        const double span = std::pow(0.75, level);
        if (TestEditorFlags(ZoomX)) zoomerX->SetZoomRatio(span, true);
        if (TestEditorFlags(ZoomY)) zoomerY->SetZoomRatio(span, true);
        OnZoomChanged();
        return true;
    }
    default:
        return ZuControl::OnEvent(event);
    }
}

// A running drag decides first, so its cursor does not flicker when the mouse crosses a graph.
// Then the graphs are asked in order, with -1 meaning no preference, and after them the held
// modifiers announce the gesture a press would start.
int32_t ZuGraphEditor::GetCursor(int32_t x, int32_t y, ZuCursor*& custom) {
    const uint8_t state = GetInputState();
    {
        ZuScopedAccess access(WindowLock(), R);
        if (TestEditorFlags(Scrolling)) return ZuStdCursor::Move;
        if (TestEditorFlags(DraggingRectangle)) return ZuStdCursor::Cross;
        if (IsUsable())
            for (ZuGraph* g : graphs)
                if (g->TestFlags(ZuGraph::Editable | ZuGraph::Visible)) {
                    const int32_t c = g->GetCursor(*this, x, y, state);
                    if (c != -1) return c;
                }
        if ((state & kAlt) && (TestEditorFlags(ZoomX) || TestEditorFlags(ZoomY)))
            return (state & kCtrl) ? ZuStdCursor::Move : ZuStdCursor::Cross;
    }
    return ZuControl::GetCursor(x, y, custom);
}

// Stores the graphs as graph0, graph1 and so on, by position in the list. Returns true if the base
// class or at least one graph wrote something.
bool ZuGraphEditor::SaveState(ZuXMLItem* state) {
    bool wrote = ZuControl::SaveState(state);
    if (!state) return wrote;
    ZuScopedAccess access(WindowLock(), W);
    for (size_t i = 0; i < graphs.size(); ++i) {
        ZuString name("graph");
        name += ZuString::FromInt(static_cast<int32_t>(i));
        if (graphs[i]->Save(*state->GetOrAddSubItem(name))) wrote = true;
    }
    return wrote;
}

// Finds the graphs by position, so they must have been added in the same order as when saved. A
// graph without an entry keeps its present state.
void ZuGraphEditor::LoadState(ZuXMLItem* state) {
    ZuControl::LoadState(state);
    if (!state) return;
    {
        ZuScopedAccess access(WindowLock(), W);
        for (size_t i = 0; i < graphs.size(); ++i) {
            ZuString name("graph");
        name += ZuString::FromInt(static_cast<int32_t>(i));
            if (ZuXMLItem* child = state->FindSubItem(name)) graphs[i]->Load(*child);
        }
    }
    // Called after the lock's block and after the base class has loaded, so the y view, the layout
    // and the graph transforms follow the loaded state.
    OnZoomChanged();
}

// -- The overlay painter

ZuGraph::ZuOverlayPainter::ZuOverlayPainter(ZuGraphEditor* e, ZuGraph* g) : ZuControl(e, ZuString()), graph(g), editor(e) {
    SetControlType(ZuControlType::NoBackground);
    SetFlag(ZuControlFlag::TabStop, false);
    SetFlag(ZuControlFlag::Overlay, true);
    SetFlag(ZuControlFlag::UseParentHelp, true);
    invalidator = std::make_unique<ZuControlInvalidator>(this);
}

ZuGraph::ZuOverlayPainter::~ZuOverlayPainter() {
    invalidator.reset();
    // Clears the graph's pointer only if it still refers to this painter. AddGraph then makes a
    // new one when the graph is added again.
    if (graph && graph->overlayPainter == this) graph->overlayPainter = nullptr;
}

void ZuGraph::ZuOverlayPainter::PaintContent(ZuDrawer* drawer) {
    if (!drawer || !graph || !editor) return;
    ZuScopedAccess access(WindowLock(), R);
    if (!editor->IsUsable() || !graph->TestFlags(ZuGraph::Visible)) return;
    // The graph paints in the editor's coordinates.
    ZuDrawer shifted(drawer, -posx, -posy);
    graph->Paint(*editor, shifted);
}

// Passed on unchanged, because event positions are relative to the window and the editor subtracts
// its own origin.
bool ZuGraph::ZuOverlayPainter::OnEvent(ZuSystemEvent& event) { return editor && editor->OnEvent(event); }

int32_t ZuGraph::ZuOverlayPainter::GetCursor(int32_t x, int32_t y, ZuCursor*& custom) {
    if (!editor) return ZuControl::GetCursor(x, y, custom);
    // Unlike events, these coordinates are local to the painter. With the painter's origin at 150
    // and the editor's at 100, x = 10 becomes 60.
    return editor->GetCursor(x + windowOriginX - editor->windowOriginX, y + windowOriginY - editor->windowOriginY,
                             custom);
}

void ZuGraph::ZuOverlayPainter::InvalidateAsync() {
    if (invalidator) invalidator->InvalidateAll();
}

// -- Graphs with a value-to-pixel transform

void ZuGraphWithRangesBase::Prepare(ZuGraphEditor& e) {
    ResetRange();
    const double w = e.right - e.left, h = e.bottom - e.top;
    // b is the value at the left edge and span the visible part of the range. For a range of 0 to
    // 10 seen from 0.25 to 0.75, b is 2.5 and span is 5. On a plot from 50 to 250 that gives 40
    // pixels per unit, so the value 5 lies at (5 - 2.5) * 40 + 50 = 150.
    double b = e.xBegin * (xTo - xFrom) + xFrom;
    double span = e.xEnd * (xTo - xFrom) + xFrom - b;
    xOffset = -b;
    xOrigin = e.left;
    // A degenerate area or view maps everything onto the origin.
    const bool xUsable = w >= 1 && std::fabs(span) >= kEqual;
    xPixelsPerUnit = xUsable ? w / span : 0.0;
    xUnitsPerPixel = xUsable ? span / w : 0.0;
    b = e.yBegin * (yTo - yFrom) + yFrom;
    span = e.yEnd * (yTo - yFrom) + yFrom - b;
    yOffset = -b;
    yOrigin = e.bottom;
    const bool yUsable = h >= 1 && std::fabs(span) >= kEqual;
    // Negative because y values grow upwards from yOrigin at the bottom while pixels grow
    // downwards.
    yPixelsPerUnit = yUsable ? -h / span : 0.0;
    yUnitsPerPixel = yUsable ? -(span / h) : 0.0;
    scaleX = scaleY = 1.0;
}
