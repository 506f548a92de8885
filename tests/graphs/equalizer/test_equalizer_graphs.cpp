// The equaliser's graphs in a 300 × 200 graph editor: the response snapshot and curve (against
// scipy's sosfreqz), its pixels at the borders, the auto-listen gesture and the clamping of the
// band points.

#include "GraphEditorGui.h"

#include "ZuTestSupport.h"
#include "core/ZuException.h"
#include "graphs/equalizer/ZuEqualizerGraphs.h"
#include "graphs/equalizer/ZuPullPointGraph.h"

#include <cmath>
#include <sstream>

using namespace ZuGraphTest;

namespace {

constexpr uint8_t kShift = 0x40;

// The curve and the listen graph both read the one equaliser through a raw pointer, so a test
// edits eq and watches the effect through either graph. Neither graph is in the editor yet; each
// test adds the one it needs.
class EqualizerGraphs : public GraphEditorGui {
protected:
    void SetUp() override {
        eq.SetFormat(ZuEqualizerBase::Format{44100, 1.0f, 0, 0});
        curve.equalizer = &eq;
        // ZuColor takes blue, green, red, alpha, so this is opaque red, the colour that IsCurve
        // looks for in bits 16 to 23 of a pixel.
        curve.ownColor = ZuColor(0, 0, 255, 255);
        listen.equalizer = &eq;
    }
    // The response graph alone, painted.
    void PaintCurve() {
        editor->AddGraph(&curve, true);
        editor->OnZoomChanged();
        Repaint(editor);
    }
    // Clamping puts a level outside the visible range on the border row, so the result can be used
    // as a pixel row as it stands.
    int32_t RowOf(double dB) { return editor->ClampPixelY(curve.ToPixelY(dB)); }
    // The curve's red, drawn anti-aliased: nearly opaque.
    static bool IsCurve(uint32_t v) { return (v >> 16 & 0xFF) >= 0xF0 && (v >> 8 & 0xFF) < 0x10 && (v & 0xFF) < 0x10; }
    static int32_t Red(uint32_t v) { return static_cast<int32_t>(v >> 16 & 0xFF); }

    ZuEqualizerProcessor eq;
    ZuFunctionGraphT<EqShapeGraph> curve;
    ZuEqualizerBase::ZuAutoListenGraph listen;
};

TEST_F(EqualizerGraphs, NewShapeGraphHoldsNoDesign) {
    EqShapeGraph g;
    EXPECT_EQ(g.equalizer, nullptr);
    EXPECT_EQ(g.sectionCount, 0);
    for (const auto& s : g.sections) EXPECT_EQ(s.cosW0, 0.0);
    // Both pass stages already count 10 zeroed sections, yet the response below is exactly 0 dB: a
    // count alone does not bring a stage into the curve.
    EXPECT_EQ(g.highPass.count, 10);
    EXPECT_EQ(g.lowPass.count, 10);
    EXPECT_EQ(g.highPass.sections[9].cosW0, 0.0);
    EXPECT_EQ(g.Response(3.0), 0.0) << "no section, no pass stage";
}

// Each field starts outside its range and must land on the nearest limit: type 12 on 8, q -0.5 on
// 0, y -30 on -24 dB.
TEST_F(EqualizerGraphs, ClampingBandPoints) {
    auto& p = eq.bands[2];
    p.type = 12;
    p.q = -0.5;
    p.x = 9;
    p.y = -30;
    eq.bands.ClampPoints();
    EXPECT_EQ(p.type, 8);
    EXPECT_EQ(p.q, 0.0);
    EXPECT_EQ(p.x, ZuEqualizerBase::kLogMax);
    EXPECT_EQ(p.y, -24.0);
}

TEST_F(EqualizerGraphs, ResponseOfSinglePeaks) {
    // The default equaliser: one 0 dB peak.
    curve.TakeSnapshot();
    ASSERT_EQ(curve.sectionCount, 1);
    // x is the base-10 logarithm of the frequency, so 1.31 to 4.3 spans about 20 Hz to 20 kHz and
    // 3.0 is 1 kHz.
    for (double x = 1.31; x < 4.3; x += 0.05) EXPECT_NEAR(curve.Response(x), 0.0, 1e-9) << x;
    eq.bands[3].x = 3.0;
    eq.bands[3].y = 6.0;
    // The snapshot is taken after Update, so that it sees the design made from the edited band.
    eq.Update();
    curve.TakeSnapshot();
    EXPECT_NEAR(curve.Response(3.0), 6.0, 1e-9);
    EXPECT_LT(curve.Response(2.0), 1.0);
}

TEST_F(EqualizerGraphs, ComplexDivisionByZeroRaises) {
    EXPECT_THROW(ZuComplexDivide({1, 1}, {0, 0}), ZuException);
    // (3 + 4i)(1 - 2i) / 5 = (11 - 2i) / 5 = 2.2 - 0.4i. This divisor has the larger imaginary
    // part and the next one the larger real part, which covers both cases of a division that
    // scales by the larger part.
    const auto q = ZuComplexDivide({3, 4}, {1, 2});
    EXPECT_NEAR(q.real(), 2.2, 1e-15);
    EXPECT_NEAR(q.imag(), -0.4, 1e-15);
    const auto r = ZuComplexDivide({3, 4}, {2, 1});
    EXPECT_NEAR(r.real(), 2.0, 1e-15);
    EXPECT_NEAR(r.imag(), 1.0, 1e-15);
}

// Every kind of band and both pass stages, against sosfreqz of the same sections, at the
// column frequencies of a 400-column curve.
TEST_F(EqualizerGraphs, ResponseMatchesSosfreqz) {
    double highPass = std::log10(45.0), lowPass = std::log10(11000.0);
    // The equaliser keeps pointers to these locals, not their values, so they must stay alive
    // while the loop below redesigns the filters.
    eq.highPassValue = &highPass;
    eq.lowPassValue = &lowPass;
    eq.HighPassType = 3;
    eq.LowPassType = 0;
    // In the order of the editor's type images these are low shelf, peak, notch, high-pass,
    // band-pass and high shelf. Only the shelves and the peak get a gain.
    const int32_t types[6] = {1, 0, 8, 4, 7, 2};
    const double gains[6] = {5, -9, 0, 0, 0, -4};
    for (int32_t i = 0; i < 6; ++i) {
        auto& b = eq.bands[i];
        b.enabled = true;
        b.type = types[i];
        b.y = gains[i];
        b.q = 0.3 + 0.1 * i;
    }
    eq.bands[1].depth = 0.6; // harmonics of the peak
    eq.bands[3].Order = 2;
    for (double rate : {44100.0, 48000.0}) {
        eq.SetFormat(ZuEqualizerBase::Format{rate, 1.0f, 0, 0});
        // The coefficients depend on the sample rate, so the snapshot is renewed after every
        // SetFormat.
        curve.TakeSnapshot();
        ASSERT_TRUE(curve.highPassActive && curve.lowPassActive);
        std::ostringstream in;
        // 17 significant digits bring a double back unchanged, so Python works on the same
        // coefficients.
        in.precision(17);
        in << rate << "\n";
        // A scipy row is b0 b1 b2 a0 a1 a2 with a0 = 1. The filter stores its feedback
        // coefficients negated, so the minus signs turn them back.
        auto sos = [&](const ZuAudioFilters::Filter<double>& s) {
            in << s.b0 << " " << s.b1 << " " << s.b2 << " 1 " << -s.minusA1 << " " << -s.minusA2 << "\n";
        };
        // The rows form one cascade whose gains multiply, so band and pass sections can go into a
        // single list.
        for (int32_t i = 0; i < curve.sectionCount; ++i) sos(curve.sections[i]);
        for (int32_t i = 0; i < curve.highPass.count; ++i) sos(curve.highPass.sections[i]);
        for (int32_t i = 0; i < curve.lowPass.count; ++i) sos(curve.lowPass.sections[i]);
        const std::string out = ZuTest::RunPython(R"(
import sys, numpy as np
from scipy.signal import sosfreqz
lines = sys.stdin.read().split("\n")
fs = float(lines[0])
sos = np.array([[float(v) for v in l.split()] for l in lines[1:] if l.strip()])
x = np.log10(20) + 3.0 * np.arange(400) / 399
w, h = sosfreqz(sos, worN=10 ** x, fs=fs)
for v in 20 * np.log10(np.abs(h)):
    print(repr(float(v)))
)",
                                                  in.str());
        std::istringstream values(out);
        int32_t n = 0;
        double want;
        while (values >> want) {
            // The same grid as in the script: n = 0 is 20 Hz, n = 133 is 200 Hz and n = 399 is 20
            // kHz.
            const double x = std::log10(20.0) + 3.0 * n / 399;
            // Down in a notch both sides are rounding noise; the curve clamps at -24 dB anyway.
            if (want < -100) EXPECT_LT(curve.Response(x), -100) << rate << " Hz, column " << n;
            else EXPECT_NEAR(curve.Response(x), want, 0.01) << rate << " Hz, column " << n;
            ++n;
        }
        // Reading stops at the first token that is not a number, so without this count an empty
        // output would pass with nothing compared.
        EXPECT_EQ(n, 400) << out;
    }
}

TEST_F(EqualizerGraphs, FlatCurveHasNoFill) {
    // Band 3 is the one that is on by default; without it no section is left and the curve lies on
    // the 0 dB row.
    eq.bands[3].enabled = false;
    eq.Update();
    PaintCurve();
    const int32_t zero = RowOf(0);
    for (int32_t x = editor->left + 1; x < editor->right; x += 37) {
        EXPECT_TRUE(IsCurve(At(x, zero))) << x;
        EXPECT_FALSE(IsCurve(At(x, zero - 3))) << x;
        EXPECT_EQ(At(x, zero - 3), At(x, zero + 3)) << "no fill at " << x;
    }
}

TEST_F(EqualizerGraphs, CurveBeyondTheRangeLiesOnTheBorder) {
    // Two +24 dB peaks at 1 kHz: +48 dB there, drawn on the top row.
    for (int32_t i : {2, 3}) {
        eq.bands[i].enabled = true;
        eq.bands[i].x = 3.0;
        eq.bands[i].y = 24.0;
        // Sections in series add their decibels, so two identical peaks give 24 + 24 = 48 dB at
        // their centre.
        eq.bands[i].q = 0.2;
    }
    eq.Update();
    PaintCurve();
    const int32_t column = editor->ClampPixelX(curve.ToPixelX(3.0));
    EXPECT_TRUE(IsCurve(At(column, editor->top)));
    EXPECT_FALSE(IsCurve(At(column, editor->top + 3)));
    // The fill (alpha 100/256 of the curve's) reaches down to the 0 dB row.
    for (int32_t y : {editor->top + 3, (editor->top + RowOf(0)) / 2, RowOf(0) - 4}) {
        const uint32_t below = At(editor->right - 3, y); // flat there: no fill
        // The alpha is 255 * 100 / 256 = 99 in whole numbers. The tolerance of 10 allows for small
        // blending differences, while the next check makes sure that there is a fill at all.
        EXPECT_NEAR(Red(At(column, y)), Red(Over(below, ZuColor(0, 0, 255, 255 * 100 / 256))), 10) << y;
        EXPECT_GT(Red(At(column, y)), Red(below) + 50) << y;
    }
    EXPECT_EQ(At(column, RowOf(0) + 4), At(column, editor->bottom - 2)) << "nothing below the baseline";
}

TEST_F(EqualizerGraphs, ShiftClickListensUntilRelease) {
    editor->AddGraph(&listen, false);
    editor->OnZoomChanged();
    const int32_t cx = (editor->left + editor->right) / 2, cy = (editor->top + editor->bottom) / 2;
    ASSERT_EQ(eq.sectionCount, 1);
    EXPECT_FALSE(Send(ZuSystemEvent::LeftPress, cx, cy)) << "setting off, no Shift";
    EXPECT_FALSE(eq.listening);
    EXPECT_TRUE(Send(ZuSystemEvent::LeftPress, cx, cy, kShift));
    EXPECT_TRUE(eq.listening);
    ASSERT_EQ(eq.sectionCount, 1);
    EXPECT_EQ(eq.sections[0].type, ZuAudioFilters::BandPass);
    // The horizontal position runs over three decades from 20 Hz: 0 gives 20 Hz, 0.5 about 632 Hz
    // and 1 gives 20 kHz.
    EXPECT_NEAR(eq.listenFrequency, std::pow(10.0, 1.3010299956639813 + 3 * editor->PixelToX(cx)), 1e-6);
    EXPECT_NEAR(eq.listenWidth, editor->PixelToY(cy), 1e-12);
    // Dragged past the right and the top: 20 kHz, the widest band.
    EXPECT_TRUE(Send(ZuSystemEvent::Move, editor->right + 40, editor->top - 30));
    EXPECT_NEAR(eq.listenFrequency, 20000.0, 1e-6);
    EXPECT_EQ(eq.listenWidth, 1.0);
    EXPECT_TRUE(Send(ZuSystemEvent::LeftRelease, editor->right + 40, editor->top - 30));
    EXPECT_FALSE(eq.listening);
    ASSERT_EQ(eq.sectionCount, 1);
    EXPECT_EQ(eq.sections[0].type, ZuAudioFilters::Peak) << "the bands are back";
    EXPECT_FALSE(Send(ZuSystemEvent::Move, cx, cy)) << "moves after the release are not ours";
}

TEST_F(EqualizerGraphs, AutoListenSettingListensOnPlainPress) {
    double highPass = std::log10(100.0);
    eq.highPassValue = &highPass;
    eq.AutoListenEnabled = true;
    eq.Update();
    EXPECT_TRUE(eq.highPassActive);
    editor->AddGraph(&listen, false);
    editor->OnZoomChanged();
    // The lower left corner is the origin of both axes, hence 20 Hz and width 0. No Shift is sent,
    // as the setting alone starts the gesture.
    EXPECT_TRUE(Send(ZuSystemEvent::LeftPress, editor->left, editor->bottom));
    EXPECT_NEAR(eq.listenFrequency, 20.0, 1e-9);
    EXPECT_EQ(eq.listenWidth, 0.0);
    EXPECT_FALSE(eq.highPassActive) << "no pass stage while auditioning";
    const double before = eq.listenWidth;
    EXPECT_TRUE(Send(ZuSystemEvent::Move, editor->left + 100, editor->bottom - 60));
    EXPECT_GT(eq.listenWidth, before) << "up widens";
    EXPECT_GT(eq.listenFrequency, 20.0) << "right raises";
    // The text is checked after a repaint and before the release, while the gesture is still
    // running.
    Repaint(editor);
    EXPECT_FALSE(editor->infoText.IsEmpty()) << "the frequency shows while listening";
    EXPECT_TRUE(Send(ZuSystemEvent::LeftRelease, editor->left + 100, editor->bottom - 60));
    EXPECT_TRUE(eq.highPassActive) << "the pass stage is back";
    // A drag may leave the editor, but a press has to start inside it.
    EXPECT_FALSE(Send(ZuSystemEvent::LeftPress, editor->right + 5, editor->bottom)) << "outside";
}

} // namespace
