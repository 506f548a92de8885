/*
 * Turns a filter design into a dB curve, one value per visible pixel column, and lets the pointer
 * audition a band-pass. The curve's paint first has EqShapeGraph copy the equaliser's state, then
 * refreshes the pixel mapping, then calls Response column by column. Response reads the copied
 * fields and not the live equaliser, so the copy has to come first. Listening runs the other way:
 * mouse events write the listening fields of the equaliser, call its Update and invalidate the
 * editor, whose next paint shows the hint.
 */
#include "graphs/equalizer/ZuEqualizerGraphs.h"

#include "core/ZuException.h"
#include "core/ZuScopedLock.h"
#include "graphics/draw/ZuDrawer.h"
#include "gui/control/ZuSystemEvent.h"
#include "values/format/ZuValueFormats.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr uint8_t kShift = 0x40;

// (b0 + b1 z1 + b2 z2) / (1 + a1 z1 + a2 z2) of one section, times the product so far.
inline std::complex<double> Times(std::complex<double> product, const ZuAudioFilters::Filter<double>& s,
                                  std::complex<double> z1, std::complex<double> z2) {
    const std::complex<double> num = s.b0 + s.b1 * z1 + s.b2 * z2;
    // The section stores its feedback coefficients negated, so subtracting minusA1 and minusA2
    // yields the denominator of the formula above.
    const std::complex<double> den = 1.0 - s.minusA1 * z1 - s.minusA2 * z2;
    const std::complex<double> h = ZuComplexDivide(num, den);
    return {product.real() * h.real() - product.imag() * h.imag(),
            product.real() * h.imag() + product.imag() * h.real()};
}

} // namespace

std::complex<double> ZuComplexDivide(std::complex<double> a, std::complex<double> d) {
    const double dr = d.real(), di = d.imag();
    if (dr == 0 && di == 0) ZuRaiseFixed(0, "Complex division by zero.");
    if (std::fabs(di) < std::fabs(dr)) {
        const double r = di / dr, den = dr + di * r;
        return {(a.real() + a.imag() * r) / den, (a.imag() - a.real() * r) / den};
    }
    // di cannot be zero here: a zero di with a non-zero dr took the branch above, and two zeros
    // raised.
    const double r = dr / di, den = di + dr * r;
    return {(a.real() * r + a.imag()) / den, (a.imag() * r - a.real()) / den};
}

// -- The snapshot

EqShapeGraph::EqShapeGraph() {
    for (Filter& s : sections) s.cosW0 = 0;
    for (Filter& s : highPass.sections) s.cosW0 = 0;
    for (Filter& s : lowPass.sections) s.cosW0 = 0;
    highPass.count = lowPass.count = 10;
    ResetRange();
}

double EqShapeGraph::Range() const noexcept {
    // A bound of 0 or less (or NaN) would leave no gain span to draw in.
    return range && *range > 0 ? *range : 24.0;
}

void EqShapeGraph::ResetRange() {
    xFrom = ZuEqualizerBase::kLogMin;
    xTo = ZuEqualizerBase::kLogMax;
    yFrom = -Range();
    yTo = Range();
}

void EqShapeGraph::GetRange(double& x0, double& x1, double& y0, double& y1) {
    x0 = ZuEqualizerBase::kLogMin;
    x1 = ZuEqualizerBase::kLogMax;
    y0 = -Range();
    y1 = Range();
}

// The count is clamped before the copy so that it fits the fixed section array. A pass cascade is
// copied only while active; an inactive one keeps its old contents, which Response skips by
// testing the same flags.
void EqShapeGraph::TakeSnapshot() {
    if (!equalizer) return;
    ZuScopedLock hold(equalizer->lock);
    sampleRate = equalizer->sampleRate;
    sectionCount = std::clamp(equalizer->sectionCount, int32_t{0}, ZuEqualizerBase::kMaxSections);
    std::copy(equalizer->sections, equalizer->sections + sectionCount, sections);
    highPassActive = equalizer->highPassActive;
    lowPassActive = equalizer->lowPassActive;
    if (highPassActive) highPass = equalizer->highPass;
    if (lowPassActive) lowPass = equalizer->lowPass;
    passActive = highPassActive || lowPassActive;
}

void EqShapeGraph::Paint(ZuGraphEditor&, ZuDrawer&) {
    ZuGuardedVoid("EqShapeGraph::Paint", [&] { TakeSnapshot(); });
}

double EqShapeGraph::Response(double x) const {
    if (sectionCount <= 0 && !passActive) return 0;
    // Written as a negated comparison so that a NaN rate is caught as well as zero and negative
    // ones; the curve is then flat at 0 dB.
    if (!(sampleRate > 0)) return 0;
    // x is a base-10 logarithm, so x = 3 means 1000 Hz; at a rate of 48000 that gives w of about
    // 0.131 radians per sample.
    const double w = 2.0 * std::numbers::pi * std::pow(10.0, x) / sampleRate;
    // 1 / e^{jw} and 1 / e^{2jw}.
    const std::complex<double> z1(std::cos(w), -std::sin(w));
    const std::complex<double> z2(std::cos(2.0 * w), -std::sin(2.0 * w));
    double magnitude = 1.0;
    std::complex<double> product(1.0, 0.0);
    for (int32_t i = 0; i < sectionCount; ++i) product = Times(product, sections[i], z1, z2);
    magnitude *= std::abs(product);
    // Each cascade contributes just its magnitude, which is enough because the magnitude of a
    // product is the product of the magnitudes.
    auto cascade = [&](const ZuFilterCascade<10>& c) {
        std::complex<double> p(1.0, 0.0);
        for (int32_t i = 0; i < std::clamp(c.count, int32_t{0}, int32_t{10}); ++i) p = Times(p, c.sections[i], z1, z2);
        magnitude *= std::abs(p);
    };
    if (highPassActive) cascade(highPass);
    if (lowPassActive) cascade(lowPass);
    // A magnitude of 2 gives about 6.02 dB. A magnitude of 0 gives minus infinity, which the paint
    // clamps to the lower bound.
    return 20.0 * std::log10(magnitude);
}

// -- The curve

template <typename G>
void ZuFunctionGraphT<G>::Paint(ZuGraphEditor& editor, ZuDrawer& drawer) {
    G::Paint(editor, drawer);
    if (!editor.IsUsable()) return;
    this->Prepare(editor); // the range may have moved since the editor prepared us
    ZuColor color;
    this->GetColor(color, editor, drawer);
    ZuColor fillColor = color;
    // 256 keeps the colour's full alpha; the default 100 turns an alpha of 255 into 99.
    fillColor.A = static_cast<uint8_t>(color.A * std::clamp(fillAlpha, 0, 256) / 256);
    ZuDrawerClip clip(drawer, ZuRect(editor.left, editor.top, editor.right, editor.bottom), true);
    ZuRect r;
    drawer.GetClipRect(&r);
    // Only columns inside both the clip rectangle and the editor are computed, so a small repaint
    // costs few Response calls.
    const int32_t first = std::max(r.x1, editor.left), last = std::min(r.x2, editor.right);
    if (first > last) return;
    const double R = this->Range();
    const int32_t base = editor.ClampPixelY(this->ToPixelY(baseline));
    ZuVector2DT<double> previous{0, 0};
    for (int32_t column = first; column <= last; ++column) {
        // The lower bound is set beforehand, so a column whose guarded call yields no value is
        // drawn there.
        double y = -R;
        ZuGuardedVoid("EqShapeGraph::Response", [&] { y = this->Response(this->FromPixelX(column)); });
        if (std::isnan(y)) y = -R; // 0 / 0 at a notch's centre
        // Has to follow the NaN test: comparisons with NaN are false, so clamp would hand it
        // through unchanged.
        y = std::clamp(y, -R, R);
        const int32_t row = editor.ClampPixelY(this->ToPixelY(y));
        if (fill && row != base)
            drawer.FillRectangle(column, std::min(row, base), column, std::max(row, base), fillColor,
                                 ZuColorOp::Alphablend);
        const ZuVector2DT<double> point{static_cast<double>(column), static_cast<double>(row)};
        if (drawCurve && column > first) {
            drawer.MoveToF(&previous);
            drawer.LineToF(&point, color, ZuColorOp::Alphablend);
            if (thick) {
                // Repeats the segment one pixel right, one down and both, which widens the line to
                // about two pixels.
                for (const auto& [dx, dy] : {std::pair{1.0, 0.0}, std::pair{0.0, 1.0}, std::pair{1.0, 1.0}}) {
                    const ZuVector2DT<double> a{previous.x + dx, previous.y + dy}, b{point.x + dx, point.y + dy};
                    drawer.MoveToF(&a);
                    drawer.LineToF(&b, color, ZuColorOp::Alphablend);
                }
            }
        } else if (drawCurve && first == last) {
            // A segment needs two columns, so a repaint one column wide draws a single pixel
            // instead.
            drawer.FillRectangle(column, row, column, row, color, ZuColorOp::Alphablend);
        }
        previous = point;
    }
}

template class ZuFunctionGraphT<EqShapeGraph>;

// -- Auto-listen

void ZuEqualizerBase::ZuAutoListenGraph::Paint(ZuGraphEditor& editor, ZuDrawer&) {
    if (!equalizer || !equalizer->listening) return;
    ZuString text = ZuFormatFrequency(equalizer->listenFrequency);
    text += "\n";
    text += ZuFormatPitch(equalizer->listenFrequency);
    editor.infoText = text;
    editor.infoColor = ZuColor(0, 0, 0, 0);
}

void ZuEqualizerBase::ZuAutoListenGraph::SetListenPoint(ZuGraphEditor& editor, int32_t x, int32_t y) {
    if (!equalizer) return;
    const double fx = std::clamp(editor.PixelToX(x), 0.0, 1.0);
    const double fy = std::clamp(editor.PixelToY(y), 0.0, 1.0);
    equalizer->listening = true;
    // Maps the width of the editor to three decades from 20 Hz to 20 kHz; the middle, fx = 0.5,
    // gives about 632 Hz.
    equalizer->listenFrequency = std::pow(10.0, fx * 3.0 + 1.3010299956639813);
    equalizer->listenWidth = fy;
    equalizer->Update();
    editor.Invalidate();
}

int32_t ZuEqualizerBase::ZuAutoListenGraph::OnMouse(ZuGraphEditor& editor, ZuSystemEvent& event) {
    if (!equalizer) return 0;
    const int32_t x = event.x - editor.windowOriginX, y = event.y - editor.windowOriginY;
    switch (event.kind) {
    case ZuSystemEvent::LeftPress: {
        const bool inside = x >= editor.left && x <= editor.right && y >= editor.top && y <= editor.bottom;
        if (!inside || !(equalizer->AutoListenEnabled || (event.modifiers & kShift))) return 0;
        SetListenPoint(editor, x, y);
        return 1;
    }
    // There is no bounds test here or for moves, so a drag that leaves the editor keeps listening
    // at the clamped edge and a release outside still ends it.
    case ZuSystemEvent::LeftRelease:
        if (!equalizer->listening) return 0;
        equalizer->listening = false;
        equalizer->Update();
        editor.Invalidate();
        return 1;
    case ZuSystemEvent::Move:
        if (!equalizer->listening) return 0;
        SetListenPoint(editor, x, y);
        return 1;
    default:
        return 0;
    }
}
