// Bar graphs, the log-frequency line and the areas graph in a graph editor: what they paint
// and how they take the mouse.

#include "GraphEditorGui.h"
#include "GraphRecorder.h"

#include "graphics/draw/ZuDrawerToZuBitmap.h"
#include "graphs/gui/ZuAreasGraph.h"
#include "graphs/gui/ZuBarGraph.h"
#include "graphs/gui/ZuLineGraph.h"
#include "gui/control/ZuControlTypes.h"

#include <array>
#include <cmath>

using namespace ZuGraphTest;

namespace {

// Counts change notifications; connected to a graph's changeEvent, it lets a test compare the
// number of changes with the number of mouse events it sent.
struct Counter : ZuEventTarget {
    void OnChange(ZuOnNotifyParams*) { ++changes; }
    int changes = 0;
};

class SimpleGraphs : public GraphEditorGui {
protected:
    SimpleGraphs() {
        // The editors that show these graphs keep both zoom directions off.
        editor->SetEditorFlags(ZuGraphEditor::ZoomX | ZuGraphEditor::ZoomY, false);
        editor->UpdatePlacementTree();
    }
    // Calls the graph's own Paint rather than repainting the editor, so the record holds this
    // graph's calls only. The recorder is made anew each time, so a second Paint never adds to the
    // calls of the first. Its rectangle has inclusive corners, hence the - 1.
    RecordingGraphDrawer Paint(ZuGraph& g) {
        RecordingGraphDrawer d(ZuRect(0, 0, editor->sizex - 1, editor->sizey - 1));
        g.Paint(*editor, d);
        return d;
    }
    // Through the control's event steps, so the editor knows the held buttons.
    bool Dispatch(int32_t kind, int32_t x, int32_t y) {
        ZuSystemEvent e;
        e.kind = kind;
        // The event carries window coordinates, so the editor's origin in the window is added.
        e.x = editor->windowOriginX + x;
        e.y = editor->windowOriginY + y;
        editor->BeforeEvent(e);
        const bool handled = editor->OnEvent(e);
        editor->AfterEvent(e, handled ? 1 : 0);
        // Runs the waiting events after each mouse event, so a Counter is up to date before the
        // next one is sent.
        ZuEventProcessor::Global().Process();
        return handled;
    }
    // Returns the cursor's number only; a custom cursor handed back through the third argument is
    // dropped.
    int32_t Cursor(int32_t x, int32_t y) {
        ZuCursor* custom = nullptr;
        return editor->GetCursor(x, y, custom);
    }
};

TEST_F(SimpleGraphs, TooManyBarsForTheWidthDrawNothingAndIgnoreTheMouse) {
    FitClient(200, 100); // a 150-pixel area inside the labels
    // The rest depends on this width: at another one, 100 bars would no longer be 1.5 pixels each.
    ASSERT_EQ(editor->right - editor->left + 1, 150);
    std::array<float, 64> values{};
    int32_t count = 100; // 1.5 pixels a bar
    ZuBarGraph bars;
    bars.values = values.data();
    bars.count = &count;
    editor->AddGraph(&bars, false);
    EXPECT_TRUE(Paint(bars).calls.empty());
    // The press lies inside the area, so it is refused because of the bar width and not because of
    // its position.
    EXPECT_FALSE(Send(ZuSystemEvent::LeftPress, editor->left + 10, editor->top + 10));
    for (float v : values) EXPECT_EQ(v, 0.0f);
}

TEST_F(SimpleGraphs, BarsArePaintedAndDraggedToTheirLimits) {
    std::array<float, 64> values{};
    int32_t count = 8;
    ZuBarGraph bars;
    bars.values = values.data();
    bars.count = &count;
    bars.ownColor = ZuColor(10, 20, 30, 255);
    // 0.25 has an exact float form, so the stored values can be compared with EXPECT_EQ after the
    // reset.
    bars.resetValue = 0.25;
    Counter counter;
    bars.changeEvent.Connect(&counter, &Counter::OnChange);
    editor->AddGraph(&bars, false);
    // A left drag above the top across all bars sets each to the maximum.
    const int32_t y = editor->top - 30;
    Dispatch(ZuSystemEvent::LeftPress, editor->left + 1, y);
    // Starts at 1 for the press, and the loop adds one per move. The release is left out, so it
    // must not raise a change of its own.
    int events = 1;
    // With eight bars, a step of 5 pixels lands on each of them as long as the area is wider than
    // 40 pixels. Several moves fall on a bar that is already at 1, and they still count as
    // changes.
    for (int32_t x = editor->left + 1; x <= editor->right; x += 5, ++events) Dispatch(ZuSystemEvent::Move, x, y);
    Dispatch(ZuSystemEvent::LeftRelease, editor->right, y);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(values[size_t(i)], 1.0f) << i;
    // The first element past the count: a drag that reaches the right edge must not spill into a
    // ninth bar.
    EXPECT_EQ(values[8], 0.0f);
    EXPECT_EQ(counter.changes, events) << "one change per event";
    // A right drag below the bottom resets them.
    Dispatch(ZuSystemEvent::RightPress, editor->left + 1, editor->bottom + 30);
    for (int32_t x = editor->left + 1; x <= editor->right; x += 5) Dispatch(ZuSystemEvent::Move, x, editor->bottom + 30);
    Dispatch(ZuSystemEvent::RightRelease, editor->right, editor->bottom + 30);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(values[size_t(i)], 0.25f) << i;
    // Paint: eight bars from the reset level, even and odd alphas, outlined while interactive.
    values[0] = 1.0f;
    values[1] = 0.0f;
    RecordingGraphDrawer d = Paint(bars);
    const std::vector<DrawCall> fills = d.Of("FillRectangle");
    // Bars that sit exactly on the reset level get a fill as well, so all eight are expected and
    // not just the two that differ.
    ASSERT_EQ(fills.size(), 8u);
    EXPECT_EQ(d.Of("Rectangle").size(), 8u);
    // 256 × 100 >> 8 is 100, so an opaque colour gives exactly the factor as alpha: 100 for even
    // bars, 80 for odd ones.
    EXPECT_EQ(fills[0].c1.A, (255 + 1) * 100 >> 8);
    EXPECT_EQ(fills[1].c1.A, (255 + 1) * 80 >> 8);
    EXPECT_EQ(fills[0].y1, editor->top);
    EXPECT_EQ(fills[0].x1, editor->left);
    EXPECT_EQ(fills[7].x2, editor->right);
    // Height in rows, both edges included. The reset level lies int(t × 0.25) rows above the
    // bottom: for t = 101 that is int(25.25) = 25.
    const double t = editor->bottom - editor->top + 1;
    EXPECT_EQ(fills[0].y2, editor->bottom - int(t * 0.25));
    EXPECT_EQ(fills[1].y2, editor->bottom) << "a bar below the reset level grows down";
}

TEST_F(SimpleGraphs, ACountBeyondTheArrayStaysInsideIt) {
    // The guard follows the values in memory, so a write past the 32nd value would show up there.
    struct {
        std::array<float, 32> values{};
        std::array<float, 32> guard{};
    } memory;
    int32_t count = 40; // laid out as 40, only 32 exist
    ZuStepSequencerBarGraph steps;
    steps.values = memory.values.data();
    steps.count = &count;
    steps.minimum = -1;
    editor->AddGraph(&steps, false);
    // The layout has 40 places, but places 32 to 39 have no value behind them and get no bar.
    EXPECT_EQ(Paint(steps).Of("FillRectangle").size(), 32u);
    Dispatch(ZuSystemEvent::LeftPress, editor->left, editor->top);
    // Moves pixel by pixel and 20 pixels past the right edge, so the drag also crosses the places
    // without a value.
    for (int32_t x = editor->left; x <= editor->right + 20; ++x) Dispatch(ZuSystemEvent::Move, x, editor->top);
    Dispatch(ZuSystemEvent::LeftRelease, editor->right, editor->top);
    for (float v : memory.values) EXPECT_EQ(v, 1.0f);
    for (float v : memory.guard) EXPECT_EQ(v, 0.0f);
    // The graph holds a pointer to the count, so the new number applies at the next paint without
    // binding it again.
    count = -5;
    EXPECT_TRUE(Paint(steps).calls.empty());
}

TEST_F(SimpleGraphs, LogFrequencyLineClampsAndDrags) {
    double frequency = 1.0; // log10 10 Hz: below the scale
    ZuLineGraphVerticalLogFrequency line;
    line.value = &frequency;
    line.ownColor = ZuColor(0, 0, 200, 255);
    Counter counter;
    line.changeEvent.Connect(&counter, &Counter::OnChange);
    editor->AddGraph(&line, false);
    RecordingGraphDrawer d = Paint(line);
    const std::vector<DrawCall> lines = d.Of("LineToF");
    ASSERT_EQ(lines.size(), 1u);
    // A value below the scale is painted on the left edge, not left of the area.
    EXPECT_EQ(lines[0].x1, editor->left);
    EXPECT_EQ(lines[0].c1.A, (255 + 1) * 120 >> 8);
    line.SetFlags(ZuLineGraphBase::Emphasised);
    // Emphasis draws the line with three strokes instead of one.
    EXPECT_EQ(Paint(line).Of("LineToF").size(), 3u);

    // The cursor within 4 pixels, none beyond.
    EXPECT_EQ(Cursor(editor->left + 3, editor->top + 5), ZuStdCursor::ArrowLR);
    EXPECT_NE(Cursor(editor->left + 4, editor->top + 5), ZuStdCursor::ArrowLR);
    // Asked directly, the line answers -1 when the mouse is too far away; the distance must be
    // below 4, so 3 is a hit and 4 is not.
    EXPECT_EQ(line.GetCursor(*editor, editor->left + 4, editor->top + 5, 0), -1);
    EXPECT_FALSE(Send(ZuSystemEvent::LeftPress, editor->left + 20, editor->top + 5));
    // Must succeed, because the moves below change the value only while the line is held.
    ASSERT_TRUE(Send(ZuSystemEvent::LeftPress, editor->left + 2, editor->top + 5));
    Send(ZuSystemEvent::Move, editor->left - 40, editor->top + 5);
    EXPECT_DOUBLE_EQ(frequency, ZuLineGraphVerticalLogFrequency::kLow);
    Send(ZuSystemEvent::Move, editor->right + 40, editor->top + 5);
    EXPECT_DOUBLE_EQ(frequency, ZuLineGraphVerticalLogFrequency::kHigh);
    Send(ZuSystemEvent::Move, (editor->left + editor->right) / 2, editor->top + 5);
    // The middle lies 1.5 above kLow, half of a scale 3 decades long. The tolerance is the value
    // of one pixel, since the integer division can miss the exact middle by half a pixel.
    EXPECT_NEAR(frequency, ZuLineGraphVerticalLogFrequency::kLow + 1.5, 3.0 / (editor->right - editor->left));
    // One change for each of the three moves; the press adds none.
    EXPECT_EQ(counter.changes, 3);
    ASSERT_TRUE(Send(ZuSystemEvent::LeftRelease, editor->left, editor->top + 5));
    EXPECT_FALSE(line.TestFlags(ZuLineGraphBase::Dragging));
    // Without a bound value: nothing at all.
    line.value = nullptr;
    EXPECT_TRUE(Paint(line).calls.empty());
    EXPECT_FALSE(Send(ZuSystemEvent::LeftPress, editor->left, editor->top + 5));
}

// Appends one area and returns the same object, so a caller can still set further fields, such as
// flags, before painting.
ZuAreasGraph::Data::Area* AddArea(ZuAreasGraph::Data& data, int32_t row, int32_t height, double lo, double hi) {
    auto* a = new ZuAreasGraph::Data::Area();
    a->Row = row;
    a->Height = height;
    a->Min = lo;
    a->Max = hi;
    data.areas.Append(a);
    return a;
}

TEST_F(SimpleGraphs, AreasFillTheirRowsTurnedAndNamed) {
    ZuAreasGraph::Data data;
    // This area begins at the low end of the scale and the next one ends at the high end, so their
    // outer sides must meet the left and right edges of the editor.
    AddArea(data, 0, 1, ZuLineGraphVerticalLogFrequency::kLow, 2.5);
    AddArea(data, 1, 1, 3.0, ZuLineGraphVerticalLogFrequency::kHigh);
    data.InvertRows = true;
    ZuAreasGraph graph(&data);
    RecordingGraphDrawer d = Paint(graph);
    const std::vector<DrawCall> fills = d.Of("FillRectangle");
    ASSERT_EQ(fills.size(), 2u);
    // Half the span, rounded half up: for a span of 99, floor(49.5 + 0.5) = 50 rows above the
    // bottom. Both fills use this row as an edge, so no gap opens between them.
    const int32_t mid = editor->bottom - int(std::floor((editor->bottom - editor->top) / 2.0 + 0.5));
    // Row 0 turned to the top half, row 1 to the bottom half; together the whole height.
    EXPECT_EQ(fills[0].y1, editor->top);
    EXPECT_EQ(fills[0].y2, mid);
    EXPECT_EQ(fills[1].y1, mid);
    EXPECT_EQ(fills[1].y2, editor->bottom);
    EXPECT_EQ(fills[0].x1, editor->left);
    EXPECT_EQ(fills[1].x2, editor->right);
    // Alpha (100 + 1) × 127 >> 8; the name centred in the contrast colour.
    EXPECT_EQ(fills[0].c1.A, (100 + 1) * 127 >> 8);
    const std::vector<DrawCall> texts = d.Of("Text"), outlines = d.Of("Rectangle");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].extra, 9);
    // Name and outline share one colour, with an alpha of 127 rather than the 50 of the fill.
    EXPECT_EQ(texts[0].c1, outlines[0].c1);
    EXPECT_EQ(texts[0].c1.A, 127);
    EXPECT_EQ(texts[0].x1, fills[0].x1 + 1);
}

TEST_F(SimpleGraphs, DisabledOrOversizedAreasStayInside) {
    ZuAreasGraph::Data data;
    ZuAreasGraph graph(&data);
    AddArea(data, 0, 1, 2, 3)->flags = 0x24;
    EXPECT_TRUE(Paint(graph).calls.empty()) << "all disabled, rows maximised";
    data.MaximizeRows = false;
    EXPECT_TRUE(Paint(graph).calls.empty()) << "all disabled";

    // Rows and heights as a state file may bring them: nothing reaches outside the area.
    for (bool maximise : {true, false}) {
        data.areas.RemoveAll();
        data.MaximizeRows = maximise;
        // Row plus height would be 4294967294 here, more than 32 bits with a sign can hold.
        AddArea(data, 0x7FFFFFFF, 0x7FFFFFFF, 2, 3);
        // The lowest 32-bit value, written as a subtraction because 2147483648 itself does not fit
        // an int.
        AddArea(data, -0x7FFFFFFF - 1, 0x7FFFFFFF, 2, 3);
        AddArea(data, 0, 0, 2, 3);
        data.InvertRows = true;
        // A real bitmap instead of the recorder, since the question is which pixels change. It
        // starts fully transparent, so any alpha outside the area reveals a stray pixel.
        ZuBitmap frame(editor->sizex, editor->sizey);
        frame.Fill(ZuColor(0, 0, 0, 0));
        ZuDrawerToZuBitmap drawer(&frame);
        graph.Paint(*editor, drawer);
        for (int32_t y = 0; y < frame.GetHeight(); ++y)
            for (int32_t x = 0; x < frame.GetWidth(); ++x)
                if (x < editor->left || x > editor->right || y < editor->top || y > editor->bottom) {
                    // ASSERT ends the test at the first stray pixel instead of reporting each one.
                    ASSERT_EQ(frame.PixelAt(x, y).A, 0) << x << "," << y;
                }
    }
}

} // namespace
