// Mouse and key editing of the envelope graph through the editor's event entry: drags,
// double clicks, drawing, erasing, the wheel, the keys, the context window's lists, and
// drags whose points vanish between events.

#include "GraphEditorGui.h"

#include "core/ZuEventProcessor.h"
#include "graphs/ZuEnvelopeGraph.h"
#include "dsp/envelope/ZuEnvelopeComputer.h"

#include "core/ZuLock.h"
#include "graphs/gui/ZuEnvelopeGraphMenu.h"
#include "graphs/gui/ZuEnvelopeGraphMenuWindow.h"
#include "gui/widgets/buttons/ZuButton.h"
#include "gui/widgets/buttons/ZuCheckBox.h"
#include "gui/windows/ZuWindowSystemHeadless.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

using namespace ZuGraphTest;
using Point = ZuEnvelope::Point;

namespace {

// Sends synthetic mouse, wheel and key events to an envelope graph and checks the points, the drag
// state and the notifications that result. The fixture puts one graph into the editor, counts both
// of its change events in one counter and swaps the context window for a recorder that writes to a
// global. Tests name positions in envelope values, which the graph's own mapping turns into whole
// pixels, so values that come back from the mouse are mostly compared with a tolerance. A drag is
// a press, some moves and a release, and between these steps the tests read the graph's action and
// current point. The last test adds a second thread that edits the same envelope under the graph's
// lock.
constexpr uint8_t kShift = 0x40;

// One counter serves both change events, so a notification that fires each event once adds two.
struct Changes : ZuEventTarget {
    void OnChange(ZuOnNotifyParams*) { ++count; }
    int count = 0;
};

struct MenuCall {
    std::vector<Point*> points;
    bool allowInsert = false;
    int calls = 0;
};
// The menu runner is a plain function with no argument for user data, so its record has to be
// global; the fixture's constructor clears it for each test.
MenuCall gMenu;

// Copies the list and opens nothing, so a right click returns at once instead of waiting for a
// window to be closed.
void RecordMenu(ZuEnvelopeGraph&, ZuGraphEditor&, int32_t, int32_t, std::vector<Point*>& points, bool allowInsert) {
    gMenu.points = points;
    gMenu.allowInsert = allowInsert;
    ++gMenu.calls;
}

class EnvelopeMouse : public GraphEditorGui {
protected:
    EnvelopeMouse() {
        editor->SetEditorFlags(ZuGraphEditor::ZoomX | ZuGraphEditor::ZoomY, false);
        editor->AddGraph(&graph, false);
        graph.changeEvent.Connect(&changes, &Changes::OnChange);
        graph.secondChangeEvent.Connect(&changes, &Changes::OnChange);
        // The runner is static and so shared by all graphs in the process; TearDown has to take it
        // out again or later tests would get the recorder too.
        ZuEnvelopeGraph::SetMenuRunner(&RecordMenu);
        gMenu = MenuCall();
    }
    void TearDown() override {
        // Null brings the real context window back, which the threaded test also uses in the
        // middle of its run.
        ZuEnvelopeGraph::SetMenuRunner(nullptr);
        GraphEditorGui::TearDown();
    }
    ZuEnvelope& E() { return *graph.GetEnvelope(); }
    // Flags and type replace what AppendPoint set, so flags passed here must hold everything
    // wanted, not additions to the defaults. The envelope keeps the point, and the returned
    // pointer is of no use once the point is removed. Points added out of x order need SortByX
    // afterwards.
    Point* Add(double x, double y, uint8_t flags = ZuEnvelope::DefaultFlags, int32_t type = ZuEnvelope::TypeFourthOrder) {
        Point* p = E().AppendPoint(x, y, 0);
        p->Flags = flags;
        p->Type = type;
        graph.Prepare(*editor);
        return p;
    }
    void Click(ZuControl* c) {
        // Lets more than the quiet period pass first, so that two clicks in a row, even on the
        // same control, count as separate ones.
        ws.AdvanceTime(ZuWindows::kQuietPeriod + 1);
        // Aims at most 40 pixels from the control's left edge: a control 300 wide is hit at 40,
        // one 60 wide at its middle, 30.
        const int32_t x = c->windowOriginX + std::min(c->sizex / 2, 40), y = c->windowOriginY + c->sizey / 2;
        ws.InjectMouse(c->root, ZuMessageCode::LeftDown, x, y);
        ws.InjectMouse(c->root, ZuMessageCode::LeftUp, x, y);
    }
    // The cast drops the fraction, so a point's pixel can lie up to one pixel from its exact
    // place; the scan test below cuts its coordinates the same way.
    int32_t PX(double x) { return static_cast<int32_t>(graph.ToPixelX(x)); }
    int32_t PY(double y) { return static_cast<int32_t>(graph.ToPixelY(y)); }
    bool At(int32_t kind, double x, double y, uint8_t mods = 0, int32_t code = 0, int32_t wheel = 0) {
        return Send(kind, PX(x), PY(y), mods, code, wheel);
    }
    int32_t Count() { return E().Points.Count(); }

    ZuEnvelopeGraph graph;
    Changes changes;
};

TEST_F(EnvelopeMouse, PressOnASelectedPointDragsTheSelectionAnUnselectedOneAlone) {
    Point* a = Add(0.2, 0.2, ZuEnvelope::DefaultFlags | ZuEnvelope::Selected);
    Point* b = Add(0.5, 0.5, ZuEnvelope::DefaultFlags | ZuEnvelope::Selected);
    Point* c = Add(0.8, 0.3);
    ASSERT_TRUE(At(ZuSystemEvent::LeftPress, 0.2, 0.2));
    EXPECT_EQ(graph.actionKind, ZuEnvelopeGraph::ActionPoints);
    Send(ZuSystemEvent::Move, PX(0.2), PY(0.2) - 20);
    // The button goes up back at the starting pixel, yet the point has to stay raised: the release
    // applies no position of its own.
    At(ZuSystemEvent::LeftRelease, 0.2, 0.2);
    EXPECT_GT(a->y, 0.25);
    // The second point was never under the mouse; it has to move by the same difference, not to
    // the same value.
    EXPECT_NEAR(b->y - 0.5, a->y - 0.2, 1e-12);
    EXPECT_DOUBLE_EQ(c->y, 0.3);

    // The first drag has already moved these two, so the second drag is compared with where they
    // stand now.
    const double ay = a->y, by = b->y;
    ASSERT_TRUE(At(ZuSystemEvent::LeftPress, 0.8, 0.3));
    EXPECT_EQ(graph.actionKind, ZuEnvelopeGraph::ActionPoint);
    Send(ZuSystemEvent::Move, PX(0.8), PY(0.3) - 20);
    Send(ZuSystemEvent::LeftRelease, PX(0.8), PY(0.3) - 20);
    EXPECT_GT(c->y, 0.35);
    EXPECT_DOUBLE_EQ(a->y, ay);
    EXPECT_DOUBLE_EQ(b->y, by);
    EXPECT_TRUE(a->Flags & ZuEnvelope::Selected);
}

TEST_F(EnvelopeMouse, ShiftDragMovesATenThousandthPerPixelAndStopsAtTheEdge) {
    Point* p = Add(0.5, 0.5);
    ASSERT_TRUE(At(ZuSystemEvent::LeftPress, 0.5, 0.5));
    Send(ZuSystemEvent::Move, PX(0.5) + 10, PY(0.5), kShift);
    // With Shift the pixel distance counts as ten-thousandths: 10 pixels give 0.001, whatever the
    // size of the editor.
    EXPECT_NEAR(p->x, 0.501, 1e-12);
    EXPECT_DOUBLE_EQ(p->y, 0.5);
    // The last move lies 6010 pixels from the press, which would be 0.5 + 0.601 = 1.101, so the
    // value has to stop at exactly 1.
    for (int i = 0; i < 600; ++i) Send(ZuSystemEvent::Move, PX(0.5) + 20 + 10 * i, PY(0.5), kShift);
    EXPECT_EQ(p->x, 1.0);
    Send(ZuSystemEvent::LeftRelease, 0, 0);
}

TEST_F(EnvelopeMouse, FixedOrLockedPointsAreNeverDragged) {
    const uint8_t both = ZuEnvelope::FixedX | ZuEnvelope::FixedY;
    // The first case fixes both axes, the second only sets Locked; either one is enough to keep
    // the point in place.
    for (uint8_t flags : {both, static_cast<uint8_t>(ZuEnvelope::Locked)}) {
        E().ClearPoints();
        Point* p = Add(0.5, 0.5, flags);
        // The press still counts as handled, although no point drag starts from it.
        ASSERT_TRUE(At(ZuSystemEvent::LeftPress, 0.5, 0.5));
        EXPECT_NE(graph.actionKind, ZuEnvelopeGraph::ActionPoint);
        Send(ZuSystemEvent::Move, PX(0.5) + 30, PY(0.5) - 30);
        Send(ZuSystemEvent::LeftRelease, PX(0.5) + 30, PY(0.5) - 30);
        EXPECT_DOUBLE_EQ(p->x, 0.5);
        EXPECT_DOUBLE_EQ(p->y, 0.5);
    }
}

TEST_F(EnvelopeMouse, DoubleClickRespectsTheMinimumAndMaximumCounts) {
    Point* a = Add(0.3, 0.3);
    Add(0.7, 0.7);
    // Smoothing other than zero makes the reset visible: at the minimum count a double click on a
    // point clears its smoothing instead of deleting it.
    a->SmoothX1 = a->SmoothX2 = 0.3;
    graph.minimumPointCount = 2;
    ASSERT_TRUE(At(ZuSystemEvent::LeftDoubleClick, 0.3, 0.3));
    ASSERT_EQ(Count(), 2);
    EXPECT_EQ(a->SmoothX1, 0.0);
    EXPECT_EQ(a->SmoothX2, 0.0);

    graph.minimumPointCount = 0;
    ASSERT_TRUE(At(ZuSystemEvent::LeftDoubleClick, 0.7, 0.7));
    EXPECT_EQ(Count(), 1);

    graph.maximumPointCount = 1;
    // At the maximum the double click is handled but inserts nothing, and no drag may start, as
    // there is no new point to hold.
    ASSERT_TRUE(At(ZuSystemEvent::LeftDoubleClick, 0.5, 0.9));
    EXPECT_EQ(Count(), 1);
    EXPECT_FALSE(graph.flags & ZuEnvelopeGraph::FlagDragging);

    graph.maximumPointCount = 10;
    ASSERT_TRUE(At(ZuSystemEvent::LeftDoubleClick, 0.6, 0.9));
    ASSERT_EQ(Count(), 2);
    EXPECT_TRUE(graph.flags & ZuEnvelopeGraph::FlagDragging);
    // The new point at 0.6 sorts behind the one at 0.3, so its index is 1. It is already held by
    // the mouse, and the move below drags it without another press.
    EXPECT_EQ(graph.currentPoint, 1);
    Send(ZuSystemEvent::Move, PX(0.6), PY(0.5));
    EXPECT_NEAR(E().Points[1]->y, 0.5, 0.01);
    Send(ZuSystemEvent::LeftRelease, PX(0.6), PY(0.5));
}

TEST_F(EnvelopeMouse, DeleteKeyTakesLockedSelectedPointsErasingNever) {
    Point* locked = Add(0.5, 0.5, ZuEnvelope::Locked | ZuEnvelope::Selected);
    Add(0.2, 0.2);
    E().SortByX();
    // Ctrl + right press erases free points under the pen only.
    ASSERT_TRUE(At(ZuSystemEvent::RightPress, 0.5, 0.5, kCtrl));
    // After sorting, the locked point has index 1; finding it there shows that the eraser left it
    // alone although it is selected.
    EXPECT_EQ(graph.FindPoint(locked), 1);
    ASSERT_TRUE(At(ZuSystemEvent::RightPress, 0.2, 0.2, kCtrl));
    EXPECT_EQ(Count(), 1);
    ASSERT_TRUE(Send(ZuSystemEvent::KeyReleased, 0, 0, 0, 0x2E));
    EXPECT_EQ(Count(), 0);
    // With no point left the same key reports that it was not handled.
    EXPECT_FALSE(Send(ZuSystemEvent::KeyReleased, 0, 0, 0, 0x2E));

    Add(0.2, 0.2);
    Add(0.4, 0.2);
    ASSERT_TRUE(Send(ZuSystemEvent::KeyReleased, 0, 0, kCtrl, 0x41));
    EXPECT_EQ(E().CountSelected(), 2);
}

TEST_F(EnvelopeMouse, DrawingChangesLockedPointsAndWithTheXSnapMovesInsteadOfReplacing) {
    Point* locked = Add(0.5, 0.5, ZuEnvelope::Locked);
    // The pen finds a locked point under it and sets its height; no second point appears beside
    // it.
    ASSERT_TRUE(At(ZuSystemEvent::LeftPress, 0.5, 0.8, kCtrl));
    EXPECT_EQ(graph.FindPoint(locked), 0);
    EXPECT_NEAR(locked->y, 0.8, 0.01);
    EXPECT_EQ(Count(), 1);
    Send(ZuSystemEvent::LeftRelease, 0, 0);

    E().ClearPoints();
    Point* a = Add(0.5, 0.5);
    // Only 0.005 apart, so both points lie under the pen at once.
    Point* b = Add(0.505, 0.4);
    E().SnapToGridX = true;
    ASSERT_TRUE(At(ZuSystemEvent::LeftPress, 0.5, 0.2, kCtrl));
    EXPECT_EQ(Count(), 2);
    EXPECT_NEAR(a->y, 0.2, 0.01);
    EXPECT_NEAR(b->y, 0.2, 0.01);
    Send(ZuSystemEvent::LeftRelease, 0, 0);

    // Without the snap the free points go and one new point takes their place.
    E().SnapToGridX = false;
    // Neither of the two earlier pointers may be used from here on, which is why the new point is
    // read from the list.
    ASSERT_TRUE(At(ZuSystemEvent::LeftPress, 0.5, 0.7, kCtrl));
    ASSERT_EQ(Count(), 1);
    EXPECT_NEAR(E().Points[0]->y, 0.7, 0.01);
    Send(ZuSystemEvent::LeftRelease, 0, 0);
}

TEST_F(EnvelopeMouse, WheelOverALinkedHandleGivesBothSidesTheSameStep) {
    Add(0.0, 0.0);
    Point* p = Add(0.5, 0.5);
    Add(1.0, 0.0);
    p->SmoothX1 = 0.1;
    p->SmoothX2 = 0.6;
    ASSERT_TRUE(At(ZuSystemEvent::Wheel, 0.5, 0.5, 0, 0, 120));
    // One wheel step of 120 adds 0.05. The linked second side takes the first side's result, 0.15,
    // rather than its own 0.6 plus the step.
    EXPECT_NEAR(p->SmoothX1, 0.15, 1e-12);
    EXPECT_EQ(p->SmoothX2, p->SmoothX1);
    p->Flags &= static_cast<uint8_t>(~ZuEnvelope::LinkedSides);
    // Two steps down take 0.1 off each side: 0.15 becomes 0.05.
    ASSERT_TRUE(At(ZuSystemEvent::Wheel, 0.5, 0.5, 0, 0, -240));
    EXPECT_NEAR(p->SmoothX1, 0.05, 1e-12);
    EXPECT_NEAR(p->SmoothX2, 0.05, 1e-12);
    E().DrawingMode = true;
    ZuSystemEvent wheel;
    wheel.kind = ZuSystemEvent::Wheel;
    wheel.x = editor->windowOriginX + PX(0.5);
    wheel.y = editor->windowOriginY + PY(0.5);
    wheel.wheelDelta = 120;
    // Asks the graph directly, with the window origin added by hand, so that the answer is the
    // graph's own and not the editor's. In drawing mode it leaves the wheel alone.
    EXPECT_EQ(graph.OnMouse(*editor, wheel), 0);
    EXPECT_NEAR(p->SmoothX1, 0.05, 1e-12);
}

TEST_F(EnvelopeMouse, WithoutNotifyAtOnceADragPostsOnePairAtButtonUp) {
    graph.flags &= ~static_cast<uint32_t>(ZuEnvelopeGraph::FlagNotifyAtOnce);
    Add(0.5, 0.5);
    At(ZuSystemEvent::LeftPress, 0.5, 0.5);
    for (int i = 1; i <= 5; ++i) Send(ZuSystemEvent::Move, PX(0.5) + i, PY(0.5) - i);
    EXPECT_EQ(changes.count, 0);
    Send(ZuSystemEvent::LeftRelease, PX(0.5) + 5, PY(0.5) - 5);
    // The five moves end in a single notification, one call from each of the two connected events.
    EXPECT_EQ(changes.count, 2);

    graph.flags |= ZuEnvelopeGraph::FlagNotifyAtOnce;
    changes.count = 0;
    // The first drag left the point five pixels right of and above its old place, so the press
    // aims a little beyond 0.5.
    At(ZuSystemEvent::LeftPress, 0.505, 0.505);
    Send(ZuSystemEvent::Move, PX(0.5) + 8, PY(0.5) - 8);
    EXPECT_GE(changes.count, 4);
    Send(ZuSystemEvent::LeftRelease, 0, 0);
}

TEST_F(EnvelopeMouse, RightClickHandsTheMenuItsListAndWhetherItMayInsert) {
    Point* a = Add(0.2, 0.8);
    Point* b = Add(0.8, 0.8);
    ASSERT_TRUE(At(ZuSystemEvent::RightRelease, 0.2, 0.8));
    EXPECT_EQ(gMenu.points, std::vector<Point*>{a});
    // On a point the list holds just that point and inserting is off. On empty ground it holds all
    // points, or only the selected ones if there are any, and inserting is allowed.
    EXPECT_FALSE(gMenu.allowInsert);
    ASSERT_TRUE(At(ZuSystemEvent::RightRelease, 0.5, 0.1));
    EXPECT_EQ(gMenu.points, (std::vector<Point*>{a, b}));
    EXPECT_TRUE(gMenu.allowInsert);
    b->Flags |= ZuEnvelope::Selected;
    ASSERT_TRUE(At(ZuSystemEvent::RightRelease, 0.5, 0.1));
    EXPECT_EQ(gMenu.points, std::vector<Point*>{b});
    EXPECT_EQ(gMenu.calls, 3);
    // With Shift or Ctrl the right button only flushes pending changes.
    EXPECT_FALSE(At(ZuSystemEvent::RightRelease, 0.5, 0.1, kShift));
    EXPECT_EQ(gMenu.calls, 3);
}

TEST_F(EnvelopeMouse, ADragWhosePointWasDeletedMovesNothing) {
    Add(0.2, 0.2);
    Point* p = Add(0.5, 0.5);
    Point* q = Add(0.8, 0.8);
    At(ZuSystemEvent::LeftPress, 0.5, 0.5);
    // The graph remembers the dragged point by pointer as well as by index, and the rest of this
    // test depends on that.
    ASSERT_EQ(graph.currentPointer, p);
    // The host deletes the dragged point between two events.
    E().RemovePoint(1);
    Send(ZuSystemEvent::Move, PX(0.5) + 40, PY(0.5) - 40);
    EXPECT_EQ(graph.currentPoint, -1);
    // After the removal this point has taken over index 1. A drag that trusted the old index would
    // have moved it.
    EXPECT_DOUBLE_EQ(q->x, 0.8);
    EXPECT_DOUBLE_EQ(E().Points[0]->x, 0.2);
    Send(ZuSystemEvent::LeftRelease, 0, 0);

    // A segment drag whose end point went moves only the one left.
    E().ClearPoints();
    Point* s = Add(0.2, 0.5);
    Point* t = Add(0.8, 0.5);
    // At 0.35 the press is clear of both ends and of the middle, where a curvature handle can sit,
    // so it takes the segment itself.
    ASSERT_TRUE(At(ZuSystemEvent::LeftPress, 0.35, 0.5));
    ASSERT_EQ(graph.actionKind, ZuEnvelopeGraph::ActionSegment);
    E().RemovePoint(graph.FindPoint(t));
    Send(ZuSystemEvent::Move, PX(0.35), PY(0.7));
    EXPECT_NEAR(s->y, 0.7, 0.01);
    Send(ZuSystemEvent::LeftRelease, 0, 0);
}

TEST_F(EnvelopeMouse, CurvatureDragOverAFlatSegmentKeepsItsValue) {
    // A Bezier handle follows the mouse; its y ratio has no denominator on a flat segment.
    Point* p = Add(0.2, 0.5, ZuEnvelope::DefaultFlags, ZuEnvelope::TypeBezier);
    Add(0.8, 0.5);
    // A value other than zero, so that a reset would show as well as a division by the zero height
    // difference.
    p->c = 0.25;
    double hx = 0, hy = 0;
    ASSERT_TRUE(graph.GetCurvatureHandle(0, hx, hy));
    ASSERT_TRUE(At(ZuSystemEvent::LeftPress, hx, hy));
    ASSERT_EQ(graph.actionKind, ZuEnvelopeGraph::ActionCurvature);
    Send(ZuSystemEvent::Move, PX(hx) + 30, PY(hy) - 30);
    EXPECT_TRUE(std::isfinite(p->cx));
    EXPECT_EQ(p->c, 0.25);
    // A cx of -1 would put the handle on the segment's left end; a move to the right must not
    // throw it there.
    EXPECT_GT(p->cx, -1.0);
    Send(ZuSystemEvent::LeftRelease, 0, 0);
}

TEST_F(EnvelopeMouse, StraighteningRemovesOnlyAFreeNeighbour) {
    for (uint8_t flags : {static_cast<uint8_t>(ZuEnvelope::DefaultFlags), static_cast<uint8_t>(ZuEnvelope::Locked)}) {
        // Three collinear whole pixels: the first point, the middle one, the pen.
        E().ClearPoints();
        const int32_t x0 = PX(0.1), y0 = PY(0.1);
        // Values are taken back from whole pixels, so the three points lie on one line at offsets
        // 0, 20 and 40 without rounding errors.
        Add(graph.ScreenToValueX(*editor, x0, false), graph.ScreenToValueY(*editor, y0, false));
        Point* mid = Add(graph.ScreenToValueX(*editor, x0 + 20, false), graph.ScreenToValueY(*editor, y0 - 20, false), flags);
        graph.InsertPointAt(*editor, x0 + 40, y0 - 40, -1);
        // A free middle point adds nothing to the straight line and goes, leaving two; a locked
        // one stays, making three.
        EXPECT_EQ(Count(), flags == ZuEnvelope::Locked ? 3 : 2);
        EXPECT_EQ(graph.FindPoint(mid) >= 0, flags == ZuEnvelope::Locked) << int(flags);
    }
}

// Over a crowded envelope (points a pixel apart, points sharing x, free-form handles at the
// ends of their segments) the point and handle tests answer, at every pixel, the first index
// a scan of all points by the hit rules finds.
TEST_F(EnvelopeMouse, HitTestsAnswerTheFirstHitOfAFullScan) {
    const int32_t types[] = {ZuEnvelope::TypeQuadratic, ZuEnvelope::TypeBezier, ZuEnvelope::TypeExponential,
                             ZuEnvelope::TypeStairs, ZuEnvelope::TypeDouble, ZuEnvelope::TypeSmooth1};
    for (int i = 0; i < 60; ++i) {
        // Twenty points run from 0 to 0.076 in steps of 0.004, four share x = 0.1, and the rest go
        // on from 0.124 to 0.964.
        const double x = i < 20 ? i * 0.004 : i < 24 ? 0.1 : 0.1 + (i - 23) * 0.024;
        Point* p = Add(std::min(x, 1.0), 0.5 + 0.45 * std::sin(i * 0.7), ZuEnvelope::DefaultFlags, types[i % 6]);
        p->c = i % 2 ? 0.8 : -0.6;
        // For free-form handles a cx of 1 or -1 puts the handle right on the segment's right or
        // left end, where it overlaps the point there.
        p->cx = i % 3 == 0 ? 1.0 : i % 3 == 1 ? -1.0 : 0.3;
    }
    const ZuEnvelope& e = E();
    // Clamps before the cast, since converting a double outside the range of int32_t is undefined;
    // 1e8 also leaves room for the subtractions below.
    auto T = [](double v) { return static_cast<int32_t>(std::clamp(v, -1e8, 1e8)); };
    ZuEnvelopeComputer computer(e);
    auto handle = [&](int32_t i, double& hx, double& hy) {
        const Point& p = *e.Points[i];
        const Point& q = *e.Points[i + 1];
        if (ZuEnvelopeGraph::HandleOnCurve(p.Type)) {
            // A handle on the curve sits at the middle x. Where both points share x the segment is
            // vertical and has no single value, so the middle of the two heights is used.
            hx = std::fabs(p.x - q.x) < 0.00001 ? p.x : (p.x + q.x) / 2;
            computer.Rewind(hx);
            hy = std::fabs(p.x - q.x) < 0.00001 ? (p.y + q.y) / 2 : computer.ValueAt(hx);
        } else {
            // Here cx and c run from -1 at the left point to 1 at the right one. With c = 0.8 and
            // heights 0 and 1 the handle lies at (1.8 * 1 + 0.2 * 0) / 2 = 0.9.
            hx = ((1 - p.cx) * p.x + (1 + p.cx) * q.x) / 2;
            hy = ((1 + p.c) * q.y + (1 - p.c) * p.y) / 2;
        }
    };
    int32_t pointHits = 0, handleHits = 0;
    for (int32_t y = editor->top; y <= editor->bottom; y += 3)
        for (int32_t x = editor->left - 8; x <= editor->right + 8; ++x) {
            int32_t point = -1, curvature = -1;
            // The scan stops at the first hit, so where boxes overlap the lowest index wins.
            for (int32_t i = 0; i < e.Points.Count() && point < 0; ++i)
                if (std::abs(T(graph.ToPixelX(e.Points[i]->x)) - x) <= 5 &&
                    std::abs(T(graph.ToPixelY(e.Points[i]->y)) - y) <= 5)
                    point = i;
            for (int32_t i = 0; i + 1 < e.Points.Count() && curvature < 0; ++i) {
                if (!ZuEnvelopeGraph::HasCurvatureHandle(e.Points[i]->Type)) continue;
                double hx, hy;
                handle(i, hx, hy);
                if (std::abs(T(graph.ToPixelX(hx)) - x) <= 4 && std::abs(T(graph.ToPixelY(hy)) - y) <= 4) curvature = i;
            }
            ASSERT_EQ(graph.HitTestPoint(x, y), point) << x << ", " << y;
            ASSERT_EQ(graph.HitTestCurvatureHandle(x, y), curvature) << x << ", " << y;
            pointHits += point >= 0;
            handleHits += curvature >= 0;
        }
    // If nothing were ever hit, both sides would agree on -1 everywhere and the comparison would
    // prove nothing.
    EXPECT_GT(pointHits, 100);
    EXPECT_GT(handleHits, 100);
}

TEST_F(EnvelopeMouse, CursorsFollowWhatLiesUnderTheMouse) {
    Add(0.2, 0.2);
    Add(0.8, 0.8);
    EXPECT_EQ(graph.GetCursor(*editor, PX(0.2), PY(0.2), 0), 9);
    EXPECT_EQ(graph.GetCursor(*editor, PX(0.5), PY(0.1), 0), 0);
    EXPECT_EQ(graph.GetCursor(*editor, PX(0.5), PY(0.1), kCtrl), 6);
    EXPECT_EQ(graph.GetCursor(*editor, PX(0.5), PY(0.1), kAlt), -1);
    E().DrawingMode = true;
    // Drawing mode wins over the point: the same pixel gave 9 above.
    EXPECT_EQ(graph.GetCursor(*editor, PX(0.2), PY(0.2), 0), 6);
}

// The host moves, deletes and adds points under the graph's lock while the GUI thread drags,
// runs the menu's handlers and clicks through the context window: every event finds its points again, so none touches a point
// the host took away.
TEST_F(EnvelopeMouse, HostEditsUnderTheLockWhileTheGuiDragsAndTheMenuRuns) {
    ZuLock lock;
    graph.lock = &lock;
    for (int i = 0; i <= 10; ++i) Add(i / 10.0, 0.5);
    std::atomic<bool> done{false};
    // The thread uses the lock, the flag and the fixture by reference, so it has to be joined
    // before this test returns.
    std::thread host([&] {
        uint32_t r = 12345;
        for (int i = 0; i < 10000; ++i) {
            lock.Lock(-1);
            ZuEnvelope& e = E();
            r = r * 1664525u + 1013904223u;
            const int32_t n = e.Points.Count();
            // The top four bits pick the action: 0 to 3 remove, 4 to 7 append while there is room.
            // The index stays between 1 and n - 2, so the first and last points survive; with n =
            // 11 it is 1 to 9.
            if (n > 4 && (r >> 28) < 4) e.RemovePoint(1 + static_cast<int32_t>((r >> 8) % static_cast<uint32_t>(n - 2)));
            else if (n < 30 && (r >> 28) < 8) e.AppendPoint(((r >> 8) & 0xFFFF) / 65536.0, 0.5, 0);
            for (int32_t k = 0; k < e.Points.Count(); ++k) e.Points[k]->y = ((r >> (k % 16)) & 0xFF) / 255.0;
            // An appended point can have any x, so the order is restored before the lock is let go
            // and the GUI thread can look.
            e.ValidatePoints();
            lock.Unlock();
        }
        done = true;
    });
    int rounds = 0;
    // At least 20 rounds run even if the host finishes early.
    while (!done || rounds < 20) {
        const int32_t x = PX(0.1 * (rounds % 10)), y = PY(0.5);
        Send(ZuSystemEvent::LeftPress, x, y);
        for (int k = 0; k < 5; ++k) Send(ZuSystemEvent::Move, x + 3 * k, y - 2 * k, k % 2 ? kShift : 0);
        Send(ZuSystemEvent::LeftRelease, x + 12, y - 8);
        std::vector<Point*> list;
        lock.Lock(-1);
        graph.GetSelectionOrAll(list);
        // The lock is let go before the menu uses the list, so the host can remove listed points
        // before or between the handlers.
        lock.Unlock();
        ZuEnvelopeGraphMenu menu(*editor, graph, x, y, list, true);
        menu.OnDistribute();
        menu.OnRandomize();
        menu.OnLockChange(false);
        Send(ZuSystemEvent::LeftDoubleClick, x, y);
        Send(ZuSystemEvent::LeftRelease, x, y);
        // The context window itself, open while the host goes on: its buttons and boxes.
        if (rounds % 4 == 0) {
            ZuEnvelopeGraph::SetMenuRunner(nullptr);
            bool opened = false;
            // Has to be queued before the right click: the context window runs modally, so that
            // call returns only after this step has closed the window.
            ws.AddScriptStep([&] {
                const auto& list = windows.Windows();
                auto* w = dynamic_cast<ZuEnvelopeGraphMenuWindow*>(list[list.Count() - 1]);
                if (!w) return;
                opened = true;
                // The lock box is clicked twice, and the OK button comes last because it closes
                // the window the other controls belong to.
                for (ZuControl* c : {static_cast<ZuControl*>(w->randomize), static_cast<ZuControl*>(w->locked),
                                     static_cast<ZuControl*>(w->clearSmoothing), static_cast<ZuControl*>(w->locked),
                                     static_cast<ZuControl*>(w->buttons.okButton)})
                    if (c) Click(c);
            });
            Send(ZuSystemEvent::RightRelease, PX(0.05), PY(0.95));
            EXPECT_TRUE(opened);
            ZuEnvelopeGraph::SetMenuRunner(&RecordMenu);
        }
        ++rounds;
    }
    host.join();
    lock.Lock(-1);
    for (int32_t i = 1; i < E().Points.Count(); ++i) EXPECT_LE(E().Points[i - 1]->x, E().Points[i]->x);
    for (int32_t i = 0; i < E().Points.Count(); ++i) EXPECT_TRUE(std::isfinite(E().Points[i]->y));
    lock.Unlock();
    // The lock is local to this test while the graph belongs to the fixture and outlives it, so
    // the pointer must not stay behind.
    graph.lock = nullptr;
}

} // namespace
