// The envelope graph menu's offer for a point list and its handlers' edits, including lists
// whose points were deleted while the menu was open.

#include "GraphEditorGui.h"

#include "ZuStringTestSupport.h"
#include "core/ZuRandomSeed.h"
#include "graphs/ZuEnvelopeGraph.h"
#include "graphs/gui/ZuEnvelopeGraphMenu.h"
#include "graphs/gui/ZuStepSequencerEditor.h"
#include "gui/widgets/buttons/ZuButton.h"
#include "gui/windows/ZuWindowSystemHeadless.h"

#include <algorithm>
#include <vector>

using namespace ZuGraphTest;
using Point = ZuEnvelope::Point;
using ZuTest::Utf8;

namespace {

class EnvelopeMenu : public GraphEditorGui {
protected:
    EnvelopeMenu() {
        editor->SetEditorFlags(ZuGraphEditor::ZoomX | ZuGraphEditor::ZoomY, false);
        editor->AddGraph(&graph, false);
    }
    ZuEnvelope& E() { return *graph.GetEnvelope(); }
    // The flags are assigned, not added: a point created with Locked has that flag alone and none
    // of the defaults. Prepare follows each point, so the graph's pixel conversion is ready for
    // tests that click.
    Point* Add(double x, double y, uint8_t flags = ZuEnvelope::DefaultFlags) {
        Point* p = E().AppendPoint(x, y, 0);
        p->Flags = flags;
        graph.Prepare(*editor);
        return p;
    }
    // No test in this group selects a point, so the list holds the whole envelope.
    std::vector<Point*> All() {
        std::vector<Point*> list;
        graph.GetSelectionOrAll(list);
        return list;
    }
    // The values come in envelope order, so a comparison checks the sorting as well as the
    // positions.
    std::vector<double> Xs() {
        std::vector<double> xs;
        for (int32_t i = 0; i < E().Points.Count(); ++i) xs.push_back(E().Points[i]->x);
        return xs;
    }
    ZuEnvelopeGraph graph;
};

TEST_F(EnvelopeMenu, OffersFollowTheListAndTheCounts) {
    {
        // An empty list leaves only the general entries: inserting is offered, while the groups
        // that edit points are absent.
        ZuEnvelopeGraphMenu empty(*editor, graph, 0, 0, {}, true);
        const auto& l = empty.GetLayout();
        EXPECT_EQ(Utf8(l.caption), "Properties of all points");
        EXPECT_TRUE(l.hasInsert && l.insertEnabled);
        EXPECT_FALSE(l.hasPointGroups);
        EXPECT_FALSE(l.locked);
    }
    Point* a = Add(0, 0.1, ZuEnvelope::Locked);
    Point* b = Add(0.5, 0.2);
    Add(1, 0.3);
    b->Type = ZuEnvelope::TypeBezier;
    b->SmoothingType = 1;
    // With exactly three points, a maximum of 3 forbids inserting and a minimum of 3 forbids
    // clearing, which is why both are disabled in each case below.
    graph.maximumPointCount = 3;
    graph.minimumPointCount = 3;
    struct Case {
        std::vector<Point*> list;
        const char* caption;
        bool distribute, locked;
        int32_t type;
    };
    // The last case lists b before a. The type still comes from a, the earlier point in the
    // envelope, but locked is false because b is not locked. Two points cannot be distributed, as
    // there is none between the ends.
    const Case cases[] = {
        {All(), "Properties of all points", true, false, ZuEnvelope::TypeFourthOrder},
        {{b}, "Point properties", false, false, ZuEnvelope::TypeBezier},
        {{a}, "Point properties", false, true, ZuEnvelope::TypeFourthOrder},
        {{b, a}, "Properties of 2 points", false, false, ZuEnvelope::TypeFourthOrder},
    };
    for (const Case& c : cases) {
        ZuEnvelopeGraphMenu menu(*editor, graph, 0, 0, c.list, false);
        const auto& l = menu.GetLayout();
        EXPECT_EQ(Utf8(l.caption), c.caption);
        EXPECT_EQ(l.hasDistribute, c.distribute) << c.caption;
        EXPECT_EQ(l.locked, c.locked) << c.caption;
        // The first in envelope order speaks for the list.
        EXPECT_EQ(l.type, c.type) << c.caption;
        EXPECT_FALSE(l.insertEnabled);
        EXPECT_FALSE(l.clearEnabled);
        EXPECT_TRUE(l.hasPointGroups);
    }
}

TEST_F(EnvelopeMenu, DistributeSpacesEvenlyAndKeepsTheEnvelopeSorted) {
    Add(0, 0);
    Add(0.2, 0);
    Add(1, 0);
    // The outer points stay, and the middle one moves from 0.2 to 0.5.
    ZuEnvelopeGraphMenu(*editor, graph, 0, 0, All(), true).OnDistribute();
    EXPECT_EQ(Xs(), (std::vector<double>{0, 0.5, 1}));

    // A selection around an unlisted point: the moved points pass it.
    E().ClearPoints();
    Point* p0 = Add(0, 0);
    Point* p1 = Add(0.1, 0);
    Add(0.3, 0);
    Point* p3 = Add(0.9, 0);
    // Spaced evenly between 0 and 0.9, p1 moves to 0.45 and so passes the unlisted point at 0.3;
    // the envelope has to be put in order again.
    ZuEnvelopeGraphMenu(*editor, graph, 0, 0, {p0, p1, p3}, true).OnDistribute();
    const std::vector<double> xs = Xs();
    ASSERT_EQ(xs.size(), 4u);
    EXPECT_TRUE(std::is_sorted(xs.begin(), xs.end()));
}

TEST_F(EnvelopeMenu, RandomizeDrawsFromTheSharedSeed) {
    Point* p = Add(0.5, 0.5);
    ZuRandomSeed::Set(1);
    ZuEnvelopeGraphMenu(*editor, graph, 0, 0, All(), true).OnRandomize();
    // An exact comparison works because the seed fixes the sequence; one more draw before this one
    // would change the number.
    EXPECT_EQ(p->y, 0.40025634765625);
    p->y = 0.0;
    // The seed is not set again, so these runs go on through the sequence. Only the last of the
    // fifty values is checked against the range.
    for (int i = 0; i < 50; ++i) ZuEnvelopeGraphMenu(*editor, graph, 0, 0, All(), true).OnRandomize();
    EXPECT_GE(p->y, 0.0);
    EXPECT_LE(p->y, 1.0);
}

TEST_F(EnvelopeMenu, ClearDeletesAllButFixedPointsAndInsertUsesTheClick) {
    Add(0, 0, ZuEnvelope::FixedX);
    Add(0.3, 0, ZuEnvelope::Locked);
    Add(0.6, 0);
    Add(1, 0, ZuEnvelope::FixedY);
    // Finish carries out a result as if the menu had closed with it. FixedX or FixedY alone keeps
    // a point, while Locked does not, so 0.3 goes along with 0.6.
    ZuEnvelopeGraphMenu(*editor, graph, 0, 0, All(), true).Finish(ZuEnvelopeGraphMenu::ResultClear);
    EXPECT_EQ(Xs(), (std::vector<double>{0, 1}));
    // The click is given in whole pixels. Truncation and the way back to envelope units shift x a
    // little, hence the tolerance of 0.01 below.
    const int32_t x = static_cast<int32_t>(graph.ToPixelX(0.5)), y = static_cast<int32_t>(graph.ToPixelY(0.5));
    ZuEnvelopeGraphMenu(*editor, graph, x, y, All(), true).Finish(ZuEnvelopeGraphMenu::ResultInsert);
    ASSERT_EQ(E().Points.Count(), 3);
    EXPECT_NEAR(E().Points[1]->x, 0.5, 0.01);
    // Escape (no result) changes nothing.
    ZuEnvelopeGraphMenu(*editor, graph, x, y, All(), true).Finish(-1);
    EXPECT_EQ(E().Points.Count(), 3);
}

TEST_F(EnvelopeMenu, HandlersSkipPointsDeletedWhileTheMenuWasOpen) {
    Add(0, 0);
    Add(0.5, 0);
    Add(1, 0);
    // The menu takes its list while all three points exist; removing one afterwards leaves it with
    // a pointer to a deleted point.
    ZuEnvelopeGraphMenu menu(*editor, graph, 0, 0, All(), true);
    E().RemovePoint(1);
    Point* fresh = E().AppendPoint(0.7, 0, 0); // may reuse the deleted point's memory
    E().SortByX();
    (void)fresh;
    menu.OnLockChange(true);
    menu.OnCurvatureChange(ZuEnvelope::TypePulses);
    int locked = 0;
    for (int32_t i = 0; i < E().Points.Count(); ++i) locked += (E().Points[i]->Flags & ZuEnvelope::Locked) ? 1 : 0;
    // The two surviving points must be locked. The new point may be a third one if it was given
    // the deleted point's address, so the count has a lower bound only.
    EXPECT_GE(locked, 2);
    // 99 is not a curve type; stored in a point it would break the check that each Type is below
    // TypeCount.
    menu.OnCurvatureChange(99);
    for (int32_t i = 0; i < E().Points.Count(); ++i) EXPECT_LT(E().Points[i]->Type, ZuEnvelope::TypeCount);
}

TEST_F(EnvelopeMenu, StepsBecomeStairsAndTheirCountIsClamped) {
    Add(0.5, 0.5);
    // A range that does not start at 0 shows that the steps are scaled into it: step 4 of 8 lies
    // at 1 + 0.5 * 2 = 2.
    E().MinX = 1;
    E().MaxX = 3;
    float values[32];
    for (int i = 0; i < 32; ++i) values[i] = 0.01f * i;
    ZuEnvelopeGraphMenu(*editor, graph, 0, 0, All(), true).ApplySteps(8, values);
    ASSERT_EQ(E().Points.Count(), 8);
    for (int32_t k = 0; k < 8; ++k) {
        EXPECT_DOUBLE_EQ(E().Points[k]->x, 1 + k / 8.0 * 2);
        EXPECT_EQ(E().Points[k]->y, values[k]);
        EXPECT_EQ(E().Points[k]->Type, ZuEnvelope::TypeStairs);
    }
    // 99 is cut to 32, which is also the length of values, so no read goes past the array. At the
    // other end, -1 becomes 2.
    ZuEnvelopeGraphMenu(*editor, graph, 0, 0, All(), true).ApplySteps(99, values);
    EXPECT_EQ(E().Points.Count(), 32);
    ZuEnvelopeGraphMenu(*editor, graph, 0, 0, All(), true).ApplySteps(-1, values);
    EXPECT_EQ(E().Points.Count(), 2);
}

TEST_F(EnvelopeMenu, StepSequencerOkReplacesTheEnvelopeCancelKeepsIt) {
    Add(0.5, 0.5);
    graph.fillBase = 0.25;
    // Cancel runs first, while the envelope still has its single point, and OK second, since it
    // replaces the envelope.
    for (int ok = 0; ok < 2; ++ok) {
        ZuEnvelopeGraphMenu menu(*editor, graph, 0, 0, All(), true);
        // Queued before the call, because OnStepSequencer returns only after its window has
        // closed; the step runs while that window is open.
        ws.AddScriptStep([&] {
            // Changes a step in the graph directly while the editor is open. Cancel has to undo
            // this and bring back 0.25, the value of fillBase, whereas OK keeps it for the new
            // points.
            graph.stepValues[2] = 0.75f;
            const auto& list = windows.Windows();
            ZuControl* top = list.IsEmpty() ? nullptr : list[list.Count() - 1];
            ASSERT_NE(top, nullptr);
            auto* steps = dynamic_cast<ZuStepSequencerEditor*>(top);
            ASSERT_NE(steps, nullptr);
            ZuButton* b = ok ? steps->buttons.okButton : steps->buttons.cancelButton;
            ws.AdvanceTime(ZuWindows::kQuietPeriod + 1);
            // The centre of the button in the coordinates of its root window, which is where the
            // mouse events are sent.
            const int32_t x = b->windowOriginX + b->sizex / 2, y = b->windowOriginY + b->sizey / 2;
            ws.InjectMouse(b->root, ZuMessageCode::LeftDown, x, y);
            ws.InjectMouse(b->root, ZuMessageCode::LeftUp, x, y);
        });
        EXPECT_EQ(menu.OnStepSequencer(), ok == 1);
        EXPECT_EQ(graph.stepCount, 8);
        if (!ok) {
            EXPECT_EQ(E().Points.Count(), 1);
            EXPECT_EQ(graph.stepValues[2], 0.25f);
        } else {
            ASSERT_EQ(E().Points.Count(), 8);
            EXPECT_EQ(E().Points[2]->y, 0.75f);
            EXPECT_EQ(E().Points[7]->x, 7 / 8.0);
            EXPECT_EQ(E().Points[7]->Type, ZuEnvelope::TypeStairs);
        }
    }
}

} // namespace
