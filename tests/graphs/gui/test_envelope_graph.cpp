// The envelope graph in a graph editor: its paint (curve, fill, points, handles), its
// curvature handles and texts, the preset hooks and previews, and its lock.

#include "GraphEditorGui.h"
#include "GraphRecorder.h"

#include "ZuStringTestSupport.h"
#include "ZuTestSupport.h"
#include "core/content/ZuContent.h"
#include "graphics/draw/ZuDrawerToZuBitmap.h"
#include "graphs/ZuEnvelopeGraph.h"
#include "io/xml/ZuXMLItem.h"
#include "presets/ZuPresetManager.h"
#include "values/format/ZuValueFormats.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <atomic>

using namespace ZuGraphTest;
using ZuTest::Utf8;
using ZuTest::FromUtf8;

namespace {

// Records its lock and unlock calls; re-entrant like the effect lock.
class CountingLock : public ZuLock {
public:
    // Both counters move before the base call, so locks counts requests and depth the nesting at
    // this moment; the timeout and the result pass through unchanged. They are plain ints changed
    // outside the lock itself, so this class serves tests with a single thread, and the threaded
    // test below takes a plain ZuLock.
    int32_t Lock(int32_t timeout) override {
        ++locks;
        ++depth;
        return ZuLock::Lock(timeout);
    }
    void Unlock() override {
        --depth;
        ZuLock::Unlock();
    }
    // locks only grows, while depth is back at 0 once each Lock has had its Unlock; a test reads
    // depth to learn whether code runs inside or outside the lock.
    int locks = 0, depth = 0;
};

// The graph is a member of this derived class and so is destroyed before the members of
// GraphEditorGui. Paint, and the tests that add the graph to the editor themselves, therefore
// empty editor->graphs again, so that no pointer to the graph stays behind.
class EnvelopeGraph : public GraphEditorGui {
protected:
    EnvelopeGraph() {
        // Blue, green and red all differ, so a swap of two channels changes the colours compared
        // below.
        graph.ownColor = ZuColor(50, 100, 200, 255); // B, G, R, A
        // With the zoom flags taken away, the tests can expect x 0 at Left() and x 1 at Right()
        // for the default range.
        editor->SetEditorFlags(ZuGraphEditor::ZoomX | ZuGraphEditor::ZoomY, false);
    }
    void TearDown() override { GraphEditorGui::TearDown(); }

    // The returned pointer is the point inside the envelope, so callers go on to set Flags, cx or
    // SmoothX1 through it. Nothing here sorts: callers add their points in rising x.
    ZuEnvelope::Point* Add(double x, double y, int32_t type = ZuEnvelope::TypeFourthOrder, double c = 0) {
        ZuEnvelope::Point* p = graph.GetEnvelope()->AppendPoint(x, y, c);
        p->Type = type;
        return p;
    }
    // Prepares the graph for the editor and records one paint.
    RecordingGraphDrawer Paint() {
        // The graph is in the editor's list only for the length of this call. Because the list is
        // emptied afterwards, a test can paint several times without the graph being listed twice.
        editor->AddGraph(&graph, false);
        // The rectangle takes the last pixel on each axis, not the size, hence the - 1.
        RecordingGraphDrawer d(ZuRect(0, 0, editor->sizex - 1, editor->sizey - 1));
        graph.Paint(*editor, d);
        editor->graphs.clear();
        return d;
    }
    // Both edges are inclusive, so Right() - Left() + 1 columns are visible.
    int32_t Left() const { return editor->left; }
    int32_t Right() const { return editor->right; }

    ZuEnvelopeGraph graph;
};

// Goes through the ownership states in turn: a new graph owns an empty envelope, SetEnvelope with
// false borrows one, and CreateOwnEnvelope returns to an owned one.
TEST(EnvelopeGraphBase, TheShownEnvelopeIsDeletedWithTheGraphOnlyWhenOwned) {
    ZuEnvelope external;
    external.AppendPoint(0.25, 0.5, 0);
    ZuGraph* asGraph = nullptr;
    {
        auto* graph = new ZuEnvelopeGraph();
        // The graph is deleted through this ZuGraph pointer, so its cleanup depends on a virtual
        // destructor in the base.
        asGraph = graph;
        ZuEnvelopeGraphBase& base = *graph;
        ASSERT_NE(base.GetEnvelope(), nullptr);
        EXPECT_TRUE(base.OwnsEnvelope());
        EXPECT_EQ(base.GetEnvelope()->Points.Count(), 0);

        base.SetEnvelope(&external, false);
        EXPECT_FALSE(base.OwnsEnvelope());
        EXPECT_EQ(base.GetEnvelope(), &external);
        // The preset manager reaches the same envelope through the graph's preset part.
        EXPECT_EQ(static_cast<ZuEnvelopePresetBase&>(*graph).GetEnvelope(), &external);

        base.CreateOwnEnvelope();
        EXPECT_TRUE(base.OwnsEnvelope());
        EXPECT_NE(base.GetEnvelope(), &external);
        // Borrows once more, so that the delete meets an envelope the graph does not own. external
        // lives on the stack, and deleting it would be undefined behaviour.
        base.SetEnvelope(&external, false);
    }
    // The editor deletes its graphs as graphs; a borrowed envelope outlives them.
    delete asGraph;
    // Reads the envelope after the graph is gone: its one point and that point's x must be
    // unchanged.
    ASSERT_EQ(external.Points.Count(), 1);
    EXPECT_DOUBLE_EQ(external.Points[0]->x, 0.25);
}

TEST_F(EnvelopeGraph, NoPointsPaintsNothingNotEvenTheFill) {
    // The fill is on without the test setting it, so an empty record is due to the missing points
    // and not to a fill that was switched off.
    ASSERT_TRUE(graph.TestFlags(ZuEnvelopeGraph::FlagFill));
    EXPECT_TRUE(Paint().calls.empty());
}

TEST_F(EnvelopeGraph, DiagonalCurveWithItsGradientFill) {
    Add(0, 0);
    Add(1, 1);
    RecordingGraphDrawer d = Paint();
    // The fill covers every visible column once, left to right (neighbours that reach the
    // same row share a gradient), fill colour at the top to its shade at the bottom.
    const std::vector<DrawCall> fill = d.Of("Gradient");
    ASSERT_FALSE(fill.empty());
    // Strictly fewer calls than columns shows that runs were merged; one gradient per column would
    // give exactly Right() - Left() + 1.
    EXPECT_LT(int(fill.size()), Right() - Left() + 1) << "a 45° line has runs of equal rows";
    EXPECT_EQ(fill.front().x1, Left());
    EXPECT_EQ(fill.back().x2, Right());
    // The alpha is scaled as (A + 1) * 100 >> 8: 256 * 100 is 25600, and shifted right by 8 that
    // is 100. The + 1 lets a full 255 keep the whole factor.
    const ZuColor expectFill(50, 100, 200, (255 + 1) * 100 >> 8);
    // Each colour channel of the shade is 36 % of the fill's: 200 becomes 72, 100 becomes 36 and
    // 50 becomes 18. The alpha is the same at both ends.
    const ZuColor expectShade(18, 36, 72, expectFill.A); // (200, 100, 50) → (72, 36, 18)
    for (size_t i = 0; i < fill.size(); ++i) {
        if (i > 0) {
            // x2 is inclusive, so the next run starts at x2 + 1. A gap would leave a column bare,
            // and an overlap would blend the translucent fill twice.
            EXPECT_EQ(fill[i].x1, fill[i - 1].x2 + 1);
            EXPECT_LT(fill[i].y1, fill[i - 1].y1) << "a rising line: each run reaches higher";
        }
        EXPECT_EQ(fill[i].c1, expectFill);
        EXPECT_EQ(fill[i].c2, expectShade);
        EXPECT_EQ(fill[i].extra, 2);
        EXPECT_EQ(fill[i].y2, editor->bottom) << "from the fill base 0";
    }
    EXPECT_NEAR(fill.back().y1, editor->top, 1) << "the last sample lies a step short of the edge";
    // The curve starts at the first point and ends exactly on the second.
    const std::vector<DrawCall> moves = d.Of("MoveToF"), lines = d.Of("LineToF");
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves[0].x1, Left());
    EXPECT_EQ(moves[0].y1, editor->bottom);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().x1, Right());
    EXPECT_EQ(lines.back().y1, editor->top);
    // The same scaling as for the fill, with 200 in place of 100: 256 * 200 >> 8 is 200, so the
    // curve is denser than the area under it.
    EXPECT_EQ(lines[0].c1, ZuColor(50, 100, 200, (255 + 1) * 200 >> 8));
    // Half-way the straight line is half-way up.
    const DrawCall& mid = lines[size_t(Right() - Left()) / 2 - 1];
    // MoveToF covers the first column, so with a line per column lines[k] ends k + 1 columns from
    // Left(), and the index (Right() - Left()) / 2 - 1 lands in the middle. The 1.5 rows allow for
    // the rounding of that middle column.
    EXPECT_NEAR(mid.y1, (editor->top + editor->bottom) / 2.0, 1.5);
}

TEST_F(EnvelopeGraph, PointColoursHandlesAndSmoothingBars) {
    Add(0, 0)->Flags |= ZuEnvelope::Selected;
    Add(0.5, 0.5)->Flags |= ZuEnvelope::Locked;
    Add(1, 1);
    RecordingGraphDrawer d = Paint();
    std::vector<DrawCall> discs;
    for (const DrawCall& c : d.Of("FillCircle"))
        if (c.extra == 2) discs.push_back(c);
    // Only filled circles whose extra is 2 were collected, one for each point and in the order of
    // the points, so the indexes below match the three Add calls.
    ASSERT_EQ(discs.size(), 3u);
    // Read as blue, green, red: the selected point is green, the locked one red, and the plain one
    // takes ownColor with its alpha lowered to 200.
    EXPECT_EQ(discs[0].c1, ZuColor(0, 255, 0, 255));
    EXPECT_EQ(discs[1].c1, ZuColor(0, 0, 255, 255));
    EXPECT_EQ(discs[2].c1, ZuColor(50, 100, 200, 200));
    // Smoothing 0: a 17-pixel bar with its two end marks.
    const std::vector<DrawCall> rects = d.Of("FillRectangle");
    // Nine rectangles are three groups of three. In each group the bar comes before its marks, so
    // rects[0] is a bar and rects[1] its first mark.
    ASSERT_EQ(rects.size(), 9u);
    // Both edges belong to the rectangle, so a width or height is the difference plus 1.
    EXPECT_EQ(rects[0].x2 - rects[0].x1 + 1, 17);
    EXPECT_EQ(rects[0].y2 - rects[0].y1 + 1, 3);
    EXPECT_EQ(rects[1].y2 - rects[1].y1 + 1, 11);
    // Markers may reach beyond the area (the overlay rectangle), handles stay in the frame.
    const std::vector<DrawCall> rings = d.Of("Circle");
    // Three points enclose two segments; the last point starts none and has no handle.
    EXPECT_EQ(rings.size(), 2u) << "one handle per segment";
    // clips runs parallel to calls, with clips[i] belonging to calls[i]. Of() would lose that
    // index, so the loop goes over all calls and picks the rings itself.
    for (size_t i = 0; i < d.calls.size(); ++i)
        if (d.calls[i].what == "Circle") {
            EXPECT_EQ(d.clips[i], editor->frameRect);
        }
}

TEST_F(EnvelopeGraph, WithoutInputOrInDrawingModeOnlyCurveAndFill) {
    Add(0, 0);
    Add(1, 1);
    // Round 0 takes Interactive away; round 1 gives it back and sets DrawingMode instead. Each
    // condition thus has to suppress the markers by itself.
    for (int mode = 0; mode < 2; ++mode) {
        if (mode == 0) graph.ClearFlags(ZuGraph::Interactive);
        else {
            graph.SetFlags(ZuGraph::Interactive);
            graph.GetEnvelope()->DrawingMode = true;
        }
        RecordingGraphDrawer d = Paint();
        EXPECT_TRUE(d.Of("FillCircle").empty()) << mode;
        EXPECT_TRUE(d.Of("FillRectangle").empty()) << mode;
        EXPECT_FALSE(d.Of("Gradient").empty()) << mode;
        EXPECT_FALSE(d.Of("LineToF").empty()) << mode;
    }
}

TEST_F(EnvelopeGraph, RangesBelowTheLimitPaintNothing) {
    Add(0, 0);
    Add(1, 1);
    // 1e-60 is greater than zero yet under the limit, so a plain check for an empty range would
    // not stop this paint.
    graph.GetEnvelope()->MaxY = 1e-60;
    EXPECT_TRUE(Paint().calls.empty());
    // The y range is made valid again, so that the NaN in MaxX is the only reason left for
    // painting nothing.
    graph.GetEnvelope()->MaxY = 1;
    // Every ordered comparison with NaN is false, so a check of the form "range < limit" alone
    // would let this range through.
    graph.GetEnvelope()->MaxX = std::nan("");
    EXPECT_TRUE(Paint().calls.empty());
}

TEST_F(EnvelopeGraph, CurvatureHandlesAndTexts) {
    // The offsets count from the middle of the segment, which runs from (0, 0) to (1, 1): 0.5 +
    // 0.5 / 2 gives the 0.75 expected on both axes.
    Add(0, 0, ZuEnvelope::TypeBezier, 0.5)->cx = 0.5;
    Add(1, 1);
    double x = 0, y = 0;
    ASSERT_TRUE(graph.GetCurvatureHandle(0, x, y));
    EXPECT_DOUBLE_EQ(x, 0.75);
    EXPECT_DOUBLE_EQ(y, 0.75);
    // Point 1 is the last one and starts no segment, so there is no handle to report.
    EXPECT_FALSE(graph.GetCurvatureHandle(1, x, y));
    // A jump on one x: the handle half-way between the values.
    ZuEnvelope* e = graph.GetEnvelope();
    e->Points[0]->Type = ZuEnvelope::TypeFourthOrder;
    // The segment now has no width. The handle's y is still (0 + 1) / 2 = 0.5, although c is 0.5
    // as before and would otherwise move it off the middle.
    e->Points[1]->x = 0;
    ASSERT_TRUE(graph.GetCurvatureHandle(0, x, y));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0.5);

    // The table holds the edges of the wording: -0.125 is -12.5 % and shows as -12%, a Bezier
    // point shows cx before c, stairs and pulses show a count with the singular at 1, and
    // TypeSmooth1 has no text at all.
    struct Case {
        int32_t type;
        double c, cx;
        const char* text;
    } cases[] = {
        {ZuEnvelope::TypeFourthOrder, 0.25, 0, "25%"},   {ZuEnvelope::TypeFourthOrder, -0.125, 0, "-12%"},
        {ZuEnvelope::TypeBezier, -0.25, 0.5, "50% x -25%"}, {ZuEnvelope::TypeStairs, 0.1, 0, "1 stair"},
        {ZuEnvelope::TypeStairs, 0.5, 0, "16 stairs"},   {ZuEnvelope::TypePulses, 0.25, 0, "4 pulses"},
        {ZuEnvelope::TypePulses, 0.0, 0, "1 pulse"},     {ZuEnvelope::TypeSmooth1, 0.5, 0, ""},
    };
    for (const Case& c : cases) {
        // This point belongs to no envelope: the text depends on its own Type, c and cx alone.
        ZuEnvelope::Point p(0, 0, c.c);
        p.Type = c.type;
        p.cx = c.cx;
        EXPECT_EQ(Utf8(p.GetCurvatureText()), c.text) << c.type << " " << c.c;
    }
}

TEST_F(EnvelopeGraph, SaveAndLoadHoldTheGraphsLock) {
    CountingLock lock;
    graph.lock = &lock;
    Add(0, 0.25);
    Add(1, 0.75);
    ZuXMLItem item(ZuString("graph0"), nullptr);
    EXPECT_TRUE(graph.Save(item));
    // One Save takes the lock once, and the Load below brings the count to 2. The depth of 0
    // afterwards shows that both released it.
    EXPECT_EQ(lock.locks, 1);
    graph.Load(item);
    EXPECT_EQ(lock.locks, 2);
    EXPECT_EQ(lock.depth, 0);
    // Load puts the saved points in place of the present ones; if it appended them there would be
    // 4.
    EXPECT_EQ(graph.GetEnvelope()->Points.Count(), 2);
    // The graph belongs to the fixture and outlives this local lock, so the pointer is removed
    // before the lock goes out of scope.
    graph.lock = nullptr;
}

// Notes for each notification who sent it and how deeply the lock was held at that moment. Without
// a lock the depth is recorded as -1, which cannot be mistaken for the 0 of a lock that is free.
struct ChangeListener : ZuEventTarget {
    void OnChange(ZuOnNotifyParams* p) {
        senders.push_back(p->sender);
        depths.push_back(lock ? lock->depth : -1);
    }
    std::vector<ZuObject*> senders;
    std::vector<int> depths;
    CountingLock* lock = nullptr;
};

TEST_F(EnvelopeGraph, PresetsRoundTripThroughThePresetFile) {
    CountingLock lock;
    graph.lock = &lock;
    // A −1 … 1 preset saved by another graph.
    ZuEnvelopeGraph other;
    ZuEnvelope* o = other.GetEnvelope();
    // This range is wider than the receiving graph's 0 … 1: the point at y -1 has to be clamped to
    // 0 there, while 0.5 and 1 fit as they are.
    o->MinY = -1;
    o->AppendPoint(0, -1, 0);
    o->AppendPoint(0.5, 0.5, 0.25);
    o->AppendPoint(1, 1, 0);
    ZuXMLItem preset(ZuString("preset"), nullptr);
    preset.SetAttribute(ZuString("name"), ZuString("wide"));
    ASSERT_TRUE(other.SavePreset(&preset));
    // The range comes first, as %.12g, then the points.
    EXPECT_EQ(Utf8(preset.GetAttributeOrEmpty(ZuString("miny"))), "-1");
    EXPECT_EQ(Utf8(preset.GetAttributeOrEmpty(ZuString("maxx"))), "1");

    ZuTest::TempDir dir;
    const std::string config = dir.Path("config");
    ::mkdir(config.c_str(), 0700);
    const char* before = std::getenv("XDG_CONFIG_HOME");
    // A later setenv may invalidate the text that getenv returned, so the value is copied here.
    // After this line the pointer serves only to tell whether the variable was set at all.
    const std::string saved = before ? before : "";
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    ZuPresetManagerT<ZuEnvelopeGraph> manager;
    // XDG_CONFIG_HOME already points into the temporary directory, so the presets file is looked
    // up there and the user's own presets stay untouched.
    manager.SetName(ZuString("zuenvelope"));
    {
        ZuXMLItem document(ZuString("presets"), nullptr);
        // AppendChild returns the element it was given, so the copy fills the child already in the
        // document. The file is written to the path the manager itself reports, before the manager
        // has to step through it.
        document.AppendChild(new ZuXMLItem(ZuString("preset")))->CopyFrom(preset);
        document.SaveToFile(manager.GetPresetsFilePath(), false, ZuString("utf-8"));
    }
    manager.SetOwner(&graph);
    // -1 stands for no current preset, so one step forward reaches index 0, the only preset in the
    // file.
    manager.SetCurrentPresetIndex(-1);
    ChangeListener listener;
    listener.lock = &lock;
    // One handler serves both events; a load that fires each of them once leaves two entries in
    // senders and in depths.
    graph.changeEvent.Connect(&listener, &ChangeListener::OnChange);
    graph.secondChangeEvent.Connect(&listener, &ChangeListener::OnChange);
    // The result is kept and checked only after the environment is restored. An ASSERT here would
    // leave the test at once, with XDG_CONFIG_HOME still pointing at the temporary directory.
    const bool stepped = manager.SelectAdjacentPreset(nullptr, 1);
    if (before) ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else ::unsetenv("XDG_CONFIG_HOME");
    ASSERT_TRUE(stepped);
    // The change events are queued; the listener hears of them only when the processor runs, and
    // the depth it notes is that of this moment.
    ZuEventProcessor::Global().Process();

    // The graph keeps its 0 … 1 range and the points are clamped into it.
    const ZuEnvelope& e = *graph.GetEnvelope();
    EXPECT_EQ(e.MinY, 0);
    ASSERT_EQ(e.Points.Count(), 3);
    EXPECT_EQ(e.Points[0]->y, 0);
    EXPECT_EQ(e.Points[1]->y, 0.5);
    EXPECT_EQ(e.Points[1]->c, 0.25);
    EXPECT_GE(lock.locks, 1);
    EXPECT_EQ(listener.senders.size(), 2u) << "both change events";
    EXPECT_EQ(listener.depths, (std::vector<int>{0, 0})) << "posted after the lock";
    graph.lock = nullptr;
}

TEST_F(EnvelopeGraph, ThePresetPartsOperationsAreTheGraphsHooks) {
    Add(0, 0.25);
    Add(1, 0.75);
    // Calls through this reference use only the ZuPresetBase interface, yet they must give the
    // same result as the graph's own SavePreset, which fills direct for comparison.
    ZuPresetBase& part = graph;
    ZuXMLItem direct(ZuString("preset"), nullptr), throughPart(ZuString("preset"), nullptr);
    ASSERT_TRUE(graph.SavePreset(&direct));
    // A new preset from the window's command (rows, window, not replacing) asks no name.
    ASSERT_TRUE(part.SavePreset(&throughPart, 3, window.get(), false));
    // The range and the drawing mode are compared by attribute, the points by their number only;
    // their values are checked through the load below.
    for (const char* name : {"minx", "maxx", "miny", "maxy", "DrawingMode"})
        EXPECT_EQ(Utf8(throughPart.GetAttributeOrEmpty(ZuString(name))), Utf8(direct.GetAttributeOrEmpty(ZuString(name))))
            << name;
    EXPECT_EQ(throughPart.GetChildCount(), direct.GetChildCount());

    // A new graph starts with an empty envelope, so the two points and the 0.75 can have come only
    // from the preset.
    ZuEnvelopeGraph other;
    ZuPresetBase& otherPart = other;
    ASSERT_TRUE(otherPart.LoadPreset(&throughPart, nullptr));
    ASSERT_EQ(other.GetEnvelope()->Points.Count(), 2);
    EXPECT_EQ(other.GetEnvelope()->Points[1]->y, 0.75);
    ZuContent content;
    ASSERT_TRUE(part.CreatePresetPreview(&throughPart, content, window.get()));
    ASSERT_NE(content.Data(), nullptr);
    EXPECT_NE(content.Data()->image.bitmap, nullptr);
}

TEST_F(EnvelopeGraph, PresetPreviews) {
    Add(0, 0);
    Add(1, 1);
    ZuXMLItem same(ZuString("preset"), nullptr);
    ASSERT_TRUE(graph.SavePreset(&same));
    ZuContent content;
    ASSERT_TRUE(graph.CreatePresetPreview(&same, content, window.get()));
    const ZuContentData* data = content.Data();
    ASSERT_NE(data, nullptr);
    ZuBitmap* picture = data->image.bitmap;
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetWidth(), 48);
    EXPECT_EQ(picture->GetHeight(), 48);
    ZuColor c7;
    window->GetStateColor(c7, 7);
    const ZuColor corner = picture->PixelAt(0, 0);
    // The frame has the colour of state 7 at an eighth of its alpha: an opaque 255 would give 256
    // >> 3 = 32.
    EXPECT_EQ(corner.R, c7.R);
    EXPECT_EQ(corner.A, (c7.A + 1) >> 3);
    // The curve crosses the picture's middle.
    int touched = 0;
    // Column 23 is next to the centre of the 48 pixels, and the diagonal has to cross it in some
    // row. Only pixels denser than the frame count, and the rows stay clear of the frame at the
    // top and bottom.
    for (int32_t y = 1; y < 46; ++y) touched += picture->PixelAt(23, y).A > corner.A ? 1 : 0;
    EXPECT_GT(touched, 0);

    // Another range, or no range over a value that six decimals do not hold: no preview.
    ZuXMLItem wide(ZuString("preset"));
    wide.CopyFrom(same);
    // All else is copied from the preset that was accepted above, so the changed miny alone makes
    // this one fail.
    wide.SetAttributeDouble(ZuString("miny"), -1);
    EXPECT_FALSE(graph.CreatePresetPreview(&wide, content, window.get()));
    ZuXMLItem bare(ZuString("preset"), nullptr);
    EXPECT_TRUE(graph.CreatePresetPreview(&bare, content, window.get()));
    // The bare preset that passed with 0 … 1 must fail now: to six decimals 0.1234567 becomes
    // 0.123457, which is a different number.
    graph.GetEnvelope()->MaxY = 0.1234567;
    EXPECT_FALSE(graph.CreatePresetPreview(&bare, content, window.get()));

    // A y range below 1e-50: the frame alone.
    graph.GetEnvelope()->MaxY = 1e-60;
    ZuXMLItem flat(ZuString("preset"), nullptr);
    // The preset is saved after MaxY was changed, so its range agrees with the graph's and the
    // preview is not refused for a mismatch.
    ASSERT_TRUE(graph.SavePreset(&flat));
    ASSERT_TRUE(graph.CreatePresetPreview(&flat, content, window.get()));
    ZuBitmap* framed = content.Data()->image.bitmap;
    // Rows and columns 1 to 46 are the inside of the one-pixel frame; corner 47, 47 is then
    // checked to show that the frame itself was drawn.
    for (int32_t y = 1; y < 47; ++y)
        for (int32_t x = 1; x < 47; ++x) ASSERT_EQ(framed->PixelAt(x, y).A, 0) << x << "," << y;
    EXPECT_EQ(framed->PixelAt(47, 47).A, (c7.A + 1) >> 3);

    // A 2-pixel drawer draws no curve.
    ZuBitmap tiny(2, 8);
    // The bitmap starts fully transparent, so an alpha above 0 would betray a drawn pixel.
    tiny.Fill(ZuColor(0, 0, 0, 0));
    ZuDrawerToZuBitmap d(&tiny);
    ZuEnvelopeGraph::DrawPreview(*graph.GetEnvelope(), d, ZuColorOp::Overlay);
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 2; ++x) EXPECT_EQ(tiny.PixelAt(x, y).A, 0);
}

TEST_F(EnvelopeGraph, HelpAddsSixEntries) {
    ZuXMLItem help(ZuString("help"), nullptr);
    graph.GetHelpText(&help);
    // The item starts without children, so its count is exactly what GetHelpText added.
    EXPECT_EQ(help.GetChildCount(), 6);
}

} // namespace

namespace {

TEST_F(EnvelopeGraph, SavedPresetFilesReadBackInElementTree) {
    ZuEnvelope* e = graph.GetEnvelope();
    // These limits try the number format: at twelve significant digits 0.1234567890123 loses its
    // last digit, 1e-7 is written as 1e-07, and 2 and -1 have no decimal point.
    e->MinX = 0.1234567890123;
    e->MaxX = 2;
    e->MinY = -1;
    e->MaxY = 1e-7;
    Add(0.5, 0)->c = 0.5;
    Add(1, 1e-7)->Flags |= ZuEnvelope::FixedX;
    ZuXMLItem document(ZuString("presets"), nullptr);
    ZuXMLItem* preset = document.AppendChild(new ZuXMLItem(ZuString("preset")));
    ASSERT_TRUE(graph.SavePreset(preset));
    ZuTest::TempDir dir;
    const std::string path = dir.Path("zuenvelopepresets.xml");
    document.SaveToFile(FromUtf8(path), false, ZuString("utf-8"));
    // The file is read by a second, independent XML parser. The path travels as a line on standard
    // input, hence the added newline here and the strip() in the script.
    const std::string out = ZuTest::RunPython(
        "import sys, xml.etree.ElementTree as ET\n"
        "p = ET.parse(sys.stdin.readline().strip()).getroot().find('preset')\n"
        "print([(k, p.get(k)) for k in ('minx', 'maxx', 'miny', 'maxy')])\n"
        "print([(q.get('x'), q.get('y'), q.get('Type'), q.get('Flags')) for q in p.findall('Point')])\n",
        path + "\n");
    // None stands for an attribute that was not written: the first point's y of 0, and the second
    // point's Type, although both points have the same type. FixedX raises the second point's
    // flags from 12 to 13.
    EXPECT_EQ(out,
              "[('minx', '0.123456789012'), ('maxx', '2'), ('miny', '-1'), ('maxy', '1e-07')]\n"
              "[('0.5', None, 'Mode 2', '12'), ('1', '1e-07', None, '13')]\n");
}

} // namespace

namespace {

// The audio thread evaluates the envelope under the graph's lock while the GUI thread paints
// the graph and saves and loads the editor's window state (a load replaces the points).
TEST_F(EnvelopeGraph, EvaluationUnderTheLockWhilePaintingSavingAndLoading) {
    ZuLock lock;
    graph.lock = &lock;
    // Eleven points at x 0, 0.1 … 1, whose y repeats 0, 0.5, 1.
    for (int i = 0; i <= 10; ++i) Add(i / 10.0, (i % 3) / 2.0, ZuEnvelope::TypeFourthOrder, 0.3);
    // No lock is needed here, as the audio thread has not been started yet.
    graph.GetEnvelope()->ValidatePoints();
    editor->AddGraph(&graph, false);
    std::atomic<bool> done{false};
    // done and evaluations are atomic because two threads share them. sum is a plain double: only
    // the audio thread writes it, and it is read after join(), which orders the two accesses.
    std::atomic<int> evaluations{0};
    double sum = 0;
    std::thread audio([&] {
        for (int i = 0; i < 100000; ++i) {
            // One lock spans the whole pass, from fetching the envelope to the last read. A load
            // on the other thread replaces the points, so a pointer or count kept beyond Unlock
            // could be stale.
            lock.Lock(-1);
            const ZuEnvelope& e = *graph.GetEnvelope();
            for (int32_t k = 0; k < e.Points.Count(); ++k) sum += e.Points[k]->y;
            // Only every 64th pass evaluates the curve, at positions from 0 to 0.99.
            if (i % 64 == 0) sum += e.ValueAt((i % 100) / 100.0);
            lock.Unlock();
            evaluations.fetch_add(1, std::memory_order_relaxed);
        }
        done = true;
    });
    int rounds = 0;
    // Runs at least three rounds, even if the audio thread finishes before the first one ends.
    while (!done || rounds < 3) {
        editor->Invalidate();
        Frame();
        ZuXMLItem state(ZuString("state"), nullptr);
        editor->SaveState(&state);
        // This thread takes no lock itself and leaves that to the graph. The state was saved a
        // line earlier, so each load brings back the same eleven points.
        editor->LoadState(&state);
        ++rounds;
    }
    audio.join();
    EXPECT_EQ(evaluations.load(), 100000);
    EXPECT_GT(sum, 0);
    EXPECT_EQ(graph.GetEnvelope()->Points.Count(), 11);
    editor->graphs.clear();
    graph.lock = nullptr;
}

} // namespace

namespace {

// The text goes both into the caller's string and into the return value. Index 0 is "first", and
// any other index is "second".
ZuString PointName(ZuString& result, ZuEnvelopeGraph&, int32_t index) {
    result = index == 0 ? ZuString("first") : ZuString("second");
    return result;
}

TEST_F(EnvelopeGraph, DragsLeaveTheirInfoText) {
    // The two values feed different cases: c 0.25 is the 25% of the curvature drag, and SmoothX1
    // 0.5 is the percentage of the smoothing drag.
    Add(0, 0, ZuEnvelope::TypeFourthOrder, 0.25)->SmoothX1 = 0.5;
    Add(1, 1);
    graph.pointInfo = &PointName;
    struct Case {
        int32_t kind;
        const char* text;
    } cases[] = {
        {ZuEnvelopeGraph::ActionPoint, "first"},
        {ZuEnvelopeGraph::ActionCurvature, "25%"},
        {ZuEnvelopeGraph::ActionSegment, "A = first\nB = second"},
    };
    for (const Case& c : cases) {
        // The drag is set up through the graph's fields, without mouse input; the paint then
        // derives the text from them.
        graph.SetFlags(ZuEnvelopeGraph::FlagDragging);
        graph.actionKind = c.kind;
        graph.currentPoint = 0;
        // Emptied for each case, so that text from the case before cannot satisfy the check.
        editor->infoText = ZuString();
        Paint();
        EXPECT_EQ(Utf8(editor->infoText), c.text) << c.kind;
        EXPECT_EQ(editor->infoColor.A, 0);
    }
    // The dragging flag and currentPoint 0 still stand from the loop, and infoText still holds the
    // segment's two lines, so the percentage has to come from this paint.
    graph.actionKind = ZuEnvelopeGraph::ActionSmoothX1;
    Paint();
    EXPECT_EQ(editor->infoText, ZuFormatPercent(0.5));
    // Without a drag no text is left.
    graph.ClearFlags(ZuEnvelopeGraph::FlagDragging);
    editor->infoText = ZuString();
    Paint();
    EXPECT_TRUE(editor->infoText.IsEmpty());
}

} // namespace

namespace {

TEST_F(EnvelopeGraph, TheEditorsFrameShowsThePoints) {
    Add(0, 0);
    Add(0.5, 0.5)->Flags |= ZuEnvelope::Selected;
    Add(1, 0.25)->Flags |= ZuEnvelope::Locked;
    editor->AddGraph(&graph, false);
    editor->Invalidate();
    // floor(v + 0.5) rounds to the nearest pixel. For y the distance is negative, since top lies
    // above bottom, and there the formula takes a half upwards: -50.5 becomes -50, where
    // std::round would give -51.
    const int32_t midX = editor->left + int(std::floor((editor->right - editor->left) * 0.5 + 0.5));
    const int32_t midY = editor->bottom + int(std::floor((editor->top - editor->bottom) * 0.5 + 0.5));
    const int32_t endY = editor->bottom + int(std::floor((editor->top - editor->bottom) * 0.25 + 0.5));
    // Opaque discs over the background: green, red (the blend's >> 8 leaves 254 at most).
    const uint32_t green = At(midX, midY), red = At(editor->right, endY);
    // The pixel value holds red in bits 16 to 23, green in bits 8 to 15 and blue in bits 0 to 7.
    EXPECT_GE((green >> 8) & 0xFF, 254u);
    EXPECT_LE((green >> 16) & 0xFF, 1u);
    EXPECT_LE(green & 0xFF, 1u);
    EXPECT_GE((red >> 16) & 0xFF, 254u);
    EXPECT_LE((red >> 8) & 0xFF, 1u);
    EXPECT_LE(red & 0xFF, 1u);
    editor->graphs.clear();
}

} // namespace
