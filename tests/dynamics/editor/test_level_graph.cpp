// The level graph: where its lines go over link, view and colour, and how the shape editor
// shows the level shape: the info text, the automatic curve, dragging with the custom shape on.

#include "EffectEditorGui.h"
#include "GraphRecorder.h"

#include "ZuStringTestSupport.h"
#include "core/ZuScopedLock.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

using namespace DynEditorTest;
using ZuGraphTest::RecordingGraphDrawer;

namespace {

// LevelLinePositions returns how many positions it wrote. With the view 0 .. 1, level 0.25 has the
// root 0.5 and lands at 10 + 300 * 0.5 = 160, and 0.5625 has the root 0.75 and lands at 235. A
// link of exactly 1 gives one line, while 1 - 1e-12 still gives two. Roots outside the view and
// NaN are dropped without leaving a gap in the output, roots exactly on either end are kept, and a
// view of no width yields nothing.
TEST(LevelLines, PositionsOverLinkAndView) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        double levels[2];
        double link, x0, x1;
        std::vector<double> want;
    };
    // Pixels 10 .. 310; levels are amplitudes, the lines sit at their square roots.
    const Case cases[] = {
        {"fully linked stereo", {0.25, 0.5625}, 1.0, 0, 1, {160}},
        {"link 0.5", {0.25, 0.5625}, 0.5, 0, 1, {160, 235}},
        {"link just below 1", {0.25, 0.5625}, 1 - 1e-12, 0, 1, {160, 235}},
        {"left of the zoomed view", {0.0625, 0.5625}, 0.5, 0.5, 1, {160}},
        {"right of the zoomed view", {0.25, 1.0}, 0.5, 0, 0.75, {10 + 300 * 0.5 / 0.75}},
        {"exactly at both ends", {0.25, 0.5625}, 0.5, 0.5, 0.75, {10, 310}},
        {"no number", {nan, 0.25}, 0.5, 0, 1, {160}},
        {"a view of no width", {0.25, 0.25}, 0.5, 0.5, 0.5, {}},
    };
    for (const Case& c : cases) {
        double xs[8] = {};
        const int32_t n = Effect::LevelLinePositions(c.levels, 2, c.link, c.x0, c.x1, 10, 310, xs);
        // This has to stop the test on a mismatch, because the loop below indexes both xs and want
        // up to n.
        ASSERT_EQ(n, static_cast<int32_t>(c.want.size())) << c.what;
        for (int32_t k = 0; k < n; ++k) EXPECT_DOUBLE_EQ(xs[k], c.want[static_cast<size_t>(k)]) << c.what;
    }
}

// Maps an alpha of 0 .. 255 onto 0 .. 100. The value 127 pins the rounding: 127 * 100 / 255 is
// 49.8, which plain truncation would turn into 49, while 1 still has to give 0.
TEST(LevelLines, AlphaOfTheGraphColour) {
    EXPECT_EQ(BriscaLevelLineAlpha(0), 0);
    EXPECT_EQ(BriscaLevelLineAlpha(1), 0);
    EXPECT_EQ(BriscaLevelLineAlpha(127), 50);
    EXPECT_EQ(BriscaLevelLineAlpha(255), 100);
}

// The shape's coordinates are square roots of amplitudes, so the text squares them before taking
// decibels: x = 0.5 is amplitude 0.25, or -12.04 dB, and y = 0.25 is 0.0625, or -24.08 dB. Zero
// reads as a word, since its logarithm has no finite value.
TEST(LevelShapeInfo, DecibelsOfTheSquares) {
    struct Case {
        double x, y;
        const char* want;
    };
    const Case cases[] = {
        {0.5, 0.25, "In : -12.04 dB\nOut : -24.08 dB"},
        {1, 1, "In : 0.00 dB\nOut : 0.00 dB"},
        {0, 0, "In : silence\nOut : silence"},
    };
    Effect fx;
    for (const Case& c : cases) {
        {
            // The effect is shared by the cases, so the old points are cleared first; that keeps
            // this case's point at index 0, the index asked for below.
            ZuScopedLock hold(fx.GetLock());
            fx.LevelShape().ClearPoints();
            fx.LevelShape().AppendPoint(c.x, c.y, 0);
        }
        ZuString text;
        Effect::LevelShapeInfoText(text, fx.LevelShapeGraph(), 0);
        EXPECT_EQ(ZuTest::Utf8(text), c.want);
    }
    // The shape still holds the single point of the last case, so index 5 is past its end and must
    // give an empty text.
    ZuString none;
    EXPECT_TRUE(Effect::LevelShapeInfoText(none, fx.LevelShapeGraph(), 5).IsEmpty());
}

class LevelGraph : public EffectEditorGui {};

TEST_F(LevelGraph, TheEditorShowsTheShapeAndTheLevels) {
    ASSERT_EQ(editor->graphs.size(), 2u);
    EXPECT_EQ(editor->graphs[0], &fx.LevelShapeGraph());
    EXPECT_EQ(editor->graphs[1], &fx.LevelGraph());
    EXPECT_NE(fx.LevelGraph().overlayPainter, nullptr) << "repainted alone";
    EXPECT_EQ(editor->GetXValueText(), &ZuGraphEditor::SquaredDecibelText);
    EXPECT_EQ(editor->GetYValueText(), &ZuGraphEditor::SquaredDecibelText);
    EXPECT_EQ(fx.GetEditorShapeControl(), editor);
    EXPECT_DOUBLE_EQ(editor->xMax, 1.0);
    EXPECT_DOUBLE_EQ(editor->yMax, 1.0);
}

// The expected columns come from ShownLevel, read back after the blocks, and not from the
// amplitudes fed in. The transparent case still expects two lines, drawn with alpha 0: opacity
// changes the colour and not the number of lines.
TEST_F(LevelGraph, LinesAtTheFollowerOutputs) {
    struct Case {
        const char* what;
        double link;
        uint8_t alpha;
        float opacity;
        double viewFrom;
        int lines;
        uint8_t lineAlpha;
    };
    const Case cases[] = {
        {"linked", 1.0, 255, 1.0f, 0, 1, 100},
        {"unlinked", 0.5, 127, 1.0f, 0, 2, 50},
        {"transparent", 0.5, 255, 0.0f, 0, 2, 0},
        {"zoomed past both", 0.5, 255, 1.0f, 0.95, 0, 0},
    };
    for (const Case& c : cases) {
        // The new link is written straight into the parameter record, so the prepare must follow
        // it, and the blocks must run after that for the shown levels to belong to this case.
        fx.Record(Effect::LinkChannels).f.current = c.link;
        fx.PrepareProcessing();
        RunSteady(fx, 0.5f, 0.125f);
        fx.LevelGraph().ownColor = ZuColor(10, 20, 30, c.alpha);
        fx.LevelGraph().opacity = c.opacity;
        editor->xBegin = c.viewFrom;
        RecordingGraphDrawer d(ZuRect(0, 0, 1000, 1000));
        fx.LevelGraph().Paint(*editor, d);
        const auto moves = d.Of("MoveToF"), lines = d.Of("LineToF");
        ASSERT_EQ(lines.size(), static_cast<size_t>(c.lines)) << c.what;
        ASSERT_EQ(moves.size(), lines.size()) << c.what;
        for (size_t k = 0; k < lines.size(); ++k) {
            const double v = std::sqrt(fx.ShownLevel(static_cast<int32_t>(k)));
            const double x = (editor->right - editor->left) * (v - editor->xBegin) / (editor->xEnd - editor->xBegin) +
                             editor->left;
            EXPECT_DOUBLE_EQ(moves[k].x1, x) << c.what;
            EXPECT_DOUBLE_EQ(lines[k].x1, x) << c.what;
            // Guards the comparisons above: on a whole column, a painter that rounds to pixels
            // would pass them too.
            EXPECT_NE(x, std::floor(x)) << "a fractional column";
            EXPECT_EQ(moves[k].y1, editor->top);
            EXPECT_EQ(lines[k].y1, editor->bottom);
            EXPECT_EQ(lines[k].op, ZuColorOp::Alphablend);
            EXPECT_EQ(lines[k].c1.A, c.lineAlpha) << c.what;
            // The third argument of the ZuColor set above is what arrives as red in the drawn
            // colour.
            EXPECT_EQ(lines[k].c1.R, 30);
        }
        // The editor is shared by the cases, so the zoom is undone before the next one.
        editor->xBegin = 0;
    }
    EXPECT_GT(fx.ShownLevel(0), fx.ShownLevel(1)) << "the channels' own levels";
}

// The pixel of a point of the shape.
struct Spot {
    int32_t x, y;
};

class ShapeEditing : public EffectEditorGui {
protected:
    // Mouse events take whole pixels, so the result is rounded and a dragged point may end
    // slightly off the requested value. Tests should read the point back with Points() and not
    // assume the target.
    Spot At(double x, double y) {
        ZuEnvelopeGraph& g = fx.LevelShapeGraph();
        g.Prepare(*editor);
        return {static_cast<int32_t>(std::lround(g.ToPixelX(x))), static_cast<int32_t>(std::lround(g.ToPixelY(y)))};
    }
    void Drag(Spot from, Spot to) {
        Send(ZuSystemEvent::LeftPress, from.x, from.y);
        Send(ZuSystemEvent::Move, (from.x + to.x) / 2, (from.y + to.y) / 2);
        Send(ZuSystemEvent::Move, to.x, to.y);
        Send(ZuSystemEvent::LeftRelease, to.x, to.y);
    }
    // Copies the coordinates under the effect's lock, so callers can compare them after later
    // edits without holding pointers into the envelope.
    std::vector<std::pair<double, double>> Points() {
        ZuScopedLock hold(fx.GetLock());
        std::vector<std::pair<double, double>> out;
        for (const ZuEnvelope::Point* p : fx.LevelShape().Points) out.emplace_back(p->x, p->y);
        return out;
    }
};

TEST_F(ShapeEditing, AutomaticCurveStaysTillTheCustomShapeIsOn) {
    fx.processor1On = true;
    fx.customShapeOn = false;
    fx.PrepareProcessing();
    Repaint(editor); // as after a block
    const auto automatic = Points();
    // The straight line has two points, so more than two shows that the processor's curve is
    // there. It also gives the drag below an inner point to aim at.
    ASSERT_GT(automatic.size(), 2u) << "the automatic curve, not the 1 : 1 line";
    EXPECT_FALSE(fx.LevelShapeGraph().TestFlags(ZuGraph::Editable));
    const auto& [x, y] = automatic[automatic.size() / 2];
    Drag(At(x, y), At(x, y * 0.5));
    EXPECT_EQ(Points(), automatic) << "not draggable";
    EXPECT_FALSE(Pending());

    fx.customShapeOn = true;
    fx.PrepareProcessing();
    // The points become draggable when the editor paints after a prepare, so the flag is checked
    // after this repaint.
    Repaint(editor);
    EXPECT_TRUE(fx.LevelShapeGraph().TestFlags(ZuGraph::Editable));
    EXPECT_EQ(Points(), automatic) << "the custom shape starts from the automatic one";
}

TEST_F(ShapeEditing, ADraggedPointIsTheNextBlocksCurve) {
    fx.customShapeOn = true;
    {
        ZuScopedLock hold(fx.GetLock());
        ZuEnvelope& e = fx.LevelShape();
        e.ClearPoints();
        e.AddEndPoints(0, 1);
        ZuEnvelope::Point* mid = e.AppendPoint(0.5, 0.5, 0);
        mid->Type = e.Points[0]->Type;
        // The middle point was appended after the two end points; sorting puts it between them,
        // which makes it points[1] below.
        e.SortByX();
    }
    fx.PrepareProcessing();
    Repaint(editor);
    ASSERT_TRUE(fx.LevelShapeGraph().TestFlags(ZuGraph::Editable));
    Drag(At(0.5, 0.5), At(0.5, 0.3));
    const auto points = Points();
    ASSERT_EQ(points.size(), 3u);
    const auto [x, y] = points[1];
    ASSERT_LT(y, 0.45) << "the point moved";
    EXPECT_TRUE(Pending()) << "the block road prepares, not the GUI thread";
    // One silent block is enough to take up the pending prepare, and CurveGain below then answers
    // from the dragged curve.
    RunSteady(fx, 0.0f, 0.0f, 1);
    EXPECT_FALSE(Pending());
    // The processor's gain at the squared input of the point is the squared output over it.
    BriscaFollower& f = fx.Follower();
    // The curve works on squared coordinates. A point at exactly (0.5, 0.3) would mean input 0.25
    // and output 0.09, a gain of 0.36 or about -8.87 dB; x and y are the values read back, so
    // pixel rounding does not matter.
    const double gain = f.CurveGain(f, x * x);
    EXPECT_NEAR(20 * std::log10(gain), 20 * std::log10(y * y / (x * x)), 0.01);
}

// Hands the dragged points to a measuring script that runs the built module in a separate host
// process, so the curve is checked from outside as well. It passes when the script exits with 0
// and reports both the Squared and the Logarithmic run as ok.
TEST_F(ShapeEditing, ADraggedShapeIsTheStaticCurveThroughTheHost) {
    fx.customShapeOn = true;
    {
        ZuScopedLock hold(fx.GetLock());
        ZuEnvelope& e = fx.LevelShape();
        e.ClearPoints();
        e.AddEndPoints(0, 1);
        for (double x : {0.3, 0.6}) e.AppendPoint(x, x, 0)->Type = e.Points[0]->Type;
        e.SortByX();
    }
    fx.PrepareProcessing();
    Repaint(editor);
    Drag(At(0.6, 0.6), At(0.6, 0.4));
    std::string shape;
    for (const auto& [x, y] : Points()) {
        char p[64];
        // Seventeen significant digits carry a double through text unchanged. Two such numbers
        // take at most 24 characters apiece, so with separators and terminator they fit in 64.
        std::snprintf(p, sizeof p, "%s%.17g,%.17g", shape.empty() ? "" : ";", x, y);
        shape += p;
    }
    ASSERT_LT(Points()[2].second, 0.5) << "the point moved";
    // popen runs this through a shell, so the shape is quoted: its semicolons would otherwise end
    // the command. Error output is merged in so that a failure message shows it.
    const std::string command = "timeout 300 " + std::string(ZU_PYTHON) + " " + ZU_REALHOST_DIR +
                                "/measure_brisca.py --zuhost " + ZU_ZUHOST + " --module " + BRISCA_MODULE_PATH +
                                " --only custom --shape '" + shape + "' 2>&1";
    std::string out;
    FILE* f = popen(command.c_str(), "r");
    ASSERT_NE(f, nullptr);
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, f)) out += buffer;
    // The loop above has read the pipe to its end, so the script is not cut off while writing. A
    // status of 0 means a normal exit with code 0.
    const int status = pclose(f);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("ok custom shape, Squared"), std::string::npos) << out;
    EXPECT_NE(out.find("ok custom shape, Logarithmic"), std::string::npos) << out;
}

// The prepare alone must restore the two-point line and set Inactive; no block runs here.
TEST_F(ShapeEditing, NothingOnBypassesAndShowsTheStraightLine) {
    fx.processor1On = fx.processor2On = fx.gateOn = fx.customShapeOn = false;
    fx.PrepareProcessing();
    const std::vector<std::pair<double, double>> line = {{0, 0}, {1, 1}};
    EXPECT_EQ(Points(), line);
    EXPECT_TRUE(fx.Follower().Inactive);
}

} // namespace

namespace {

TEST(LevelRepaint, EachBlockRepaintsTheLevelLinesAlone) {
    struct Link : ZuGraphEditorLink {
        void InvalidateAsync() override { ++full; }
        void InvalidateGraphAsync(ZuGraph* g) override { last = g, ++alone; }
        int full = 0, alone = 0;
        ZuGraph* last = nullptr;
    } link;
    Effect fx;
    fx.StartProcessing(2, 48000);
    fx.SetEditorShapeControl(&link);
    // Counted after the link is registered, so a full repaint caused by the setup itself is not
    // held against the blocks.
    const int fullBefore = link.full;
    for (int b = 0; b < 3; ++b) {
        RunSteady(fx, 0.5f, 0.5f, 1);
        fx.ProcessUpdate();
    }
    EXPECT_EQ(link.alone, 3);
    EXPECT_EQ(link.last, &fx.LevelGraph());
    EXPECT_EQ(link.full, fullBefore) << "no full repaint per block";
    // The link is a local of this test, so the effect is made to let go of it before the end.
    fx.SetEditorShapeControl(nullptr);
}

} // namespace
