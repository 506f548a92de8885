// The graph editor on the headless window system: geometry, the view and its gestures, the
// grid and snapping, colours and pixels, the info box, paint order, window state, help and XML.

#include "GraphEditorGui.h"

#include "ZuStringTestSupport.h"
#include "graphics/draw/ZuDrawer.h"
#include "gui/control/ZuControlTypes.h"
#include "gui/widgets/scroll/ZuZoomer.h"
#include "gui/xml/ZuXmlLoader.h"
#include "io/xml/ZuXMLItem.h"
#include "values/format/ZuValueFormats.h"

#include <cmath>

using namespace ZuGraphTest;
using ZuTest::Utf8;

namespace {

// The fixture of these tests. Gestures and keys go in through Send and Char of the base class.
// Results are read back from the editor's public view, from the spans, from single pixels and from
// the counters of probe graphs. View sets a known starting view without a gesture, and Cursor asks
// which standard cursor the editor wants at a point.
class GraphEditor : public GraphEditorGui {
protected:
    // Both zoomers to a view, as the zoomers' own change does.
    void View(double x0, double xSpan, double y0, double ySpan) {
        editor->zoomerX->SetView(0, 1, x0, xSpan, false);
        // The y zoomer runs downwards while the values run upwards, so its start is measured from
        // the top. View(0.1, 0.5, 0.2, 0.4) shows y from 0.2 to 0.6 and puts the zoomer at 1 - 0.6
        // = 0.4.
        editor->zoomerY->SetView(0, 1, 1.0 - (y0 + ySpan), ySpan, false);
        // The editor takes over its xBegin to yEnd here, so both zoomers must be set before this
        // call.
        editor->OnZoomChanged();
    }
    int32_t Cursor(int32_t x, int32_t y) {
        ZuCursor* custom = nullptr;
        return editor->GetCursor(x, y, custom);
    }
};

// Gives one opaque colour for every state index, so a result with B = 10 can only have come from
// the style and one with B = 1 only from the graph.
class StyleColourDrawer : public ZuDrawer {
public:
    ZuColor& GetStateColor(ZuColor& out, int32_t) override { return out = ZuColor(10, 20, 30, 255); }
};

TEST_F(GraphEditor, GraphColourAlphaIsScaledByOpacityAndNeverZero) {
    // An own alpha of 0 means that the graph has no colour of its own and the style's opaque one
    // is used: 255 * 0.5 is cut to 127. The product is held between 1 and 255, so 200 * 2.0 gives
    // 255, while 3 * 0.1 and an opacity of 0 both give 1.
    struct Case {
        uint8_t ownAlpha;
        float opacity;
        uint8_t alpha;
    } cases[] = {{0, 0.5f, 127}, {0, 0.0f, 1}, {200, 2.0f, 255}, {200, 0.5f, 100}, {3, 0.1f, 1}};
    StyleColourDrawer drawer;
    for (const Case& c : cases) {
        ZuGraph g;
        g.ownColor = ZuColor(1, 2, 3, c.ownAlpha);
        g.opacity = c.opacity;
        ZuColor out;
        g.GetColor(out, *editor, drawer);
        EXPECT_EQ(out.A, c.alpha) << int(c.ownAlpha) << " " << c.opacity;
        EXPECT_EQ(out.B, c.ownAlpha ? 1 : 10);
    }
    ZuGraph g;
    EXPECT_EQ(g.flags, ZuGraph::Editable | ZuGraph::Visible);
}

TEST_F(GraphEditor, DefaultGeometryOfA300By200Client) {
    const ZuRect& c = editor->clientRect;
    ASSERT_EQ(c.x2 - c.x1 + 1, 300);
    ASSERT_EQ(c.y2 - c.y1 + 1, 200);
    // The left margin holds the widest percent text ("100.0%") and its 3-pixel gap.
    EXPECT_EQ(editor->left, c.x1 + 45);
    EXPECT_EQ(editor->top, c.y1 + 5);
    EXPECT_EQ(editor->right, c.x1 + 294);
    EXPECT_EQ(editor->bottom, c.y1 + 182);
    int32_t w = 0, h = 0;
    // The preferred size is the content size plus 96 pixels in each direction: 110 + 96 = 206 and
    // 52 + 96 = 148.
    editor->GetContentSize(w, h);
    EXPECT_EQ(w, 110);
    EXPECT_EQ(h, 52);
    editor->GetPreferredSize(w, h);
    EXPECT_EQ(w, 206);
    EXPECT_EQ(h, 148);

    ZuGraphWithRanges g;
    editor->AddGraph(&g, false);
    // The frame's edge pixels stand for the ends of the range, so the distance is right - left
    // without a + 1. With 45 and 294 the middle is 45 + 249 / 2 = 169.5, and with 5 and 182 it is
    // 93.5. Pixel positions stay fractional, which lets FromPixel give back the exact value.
    EXPECT_DOUBLE_EQ(g.ToPixelX(0.5), c.x1 + 169.5);
    EXPECT_DOUBLE_EQ(g.ToPixelY(0.5), c.y1 + 93.5);
    EXPECT_DOUBLE_EQ(g.FromPixelX(c.x1 + 169.5), 0.5);
    EXPECT_DOUBLE_EQ(g.FromPixelY(c.y1 + 93.5), 0.5);
}

TEST_F(GraphEditor, NumberKeysSetTheZoomAboutTheCentre) {
    View(0.1, 0.5, 0.2, 0.4);
    // Digit 1 shows everything and each later digit multiplies the span by 0.75, with 0 counting
    // as the tenth: 0.75^9 is about 0.075. The centre of the view stays where it was, here at 0.5
    // on both axes. Other characters are left to someone else, so Char returns false for them.
    EXPECT_TRUE(Char('1'));
    EXPECT_DOUBLE_EQ(XSpan(), 1.0);
    EXPECT_DOUBLE_EQ(YSpan(), 1.0);
    View(0.25, 0.5, 0.25, 0.5);
    EXPECT_TRUE(Char('0'));
    EXPECT_NEAR(XSpan(), std::pow(0.75, 9), 1e-12);
    EXPECT_NEAR(YSpan(), std::pow(0.75, 9), 1e-12);
    EXPECT_NEAR((editor->xBegin + editor->xEnd) / 2, 0.5, 1e-12);
    EXPECT_NEAR((editor->yBegin + editor->yEnd) / 2, 0.5, 1e-12);
    EXPECT_FALSE(Char('a'));
}

TEST_F(GraphEditor, AltDragZoomsIntoTheRectangle) {
    const int32_t l = editor->left, b = editor->bottom;
    const int32_t x1 = l + 51, y1 = b - 35, x2 = l + 152, y2 = b - 89;
    // The values under both corners are read before the press, because the same pixels mean other
    // values once the view has changed. The frame spans 249 by 177 pixels, so the corners are near
    // x = 51 / 249 = 0.205 and 152 / 249 = 0.610, and y = 35 / 177 = 0.198 and 89 / 177 = 0.503.
    const double vx1 = editor->PixelToX(x1), vy1 = editor->PixelToY(y1);
    const double vx2 = editor->PixelToX(x2), vy2 = editor->PixelToY(y2);
    EXPECT_NEAR(vx1, 0.2, 0.01);
    EXPECT_NEAR(vy2, 0.5, 0.01);
    EXPECT_TRUE(Send(ZuSystemEvent::LeftPress, x1, y1, kAlt));
    EXPECT_EQ(Cursor(x1, y1), ZuStdCursor::Cross);
    EXPECT_TRUE(Send(ZuSystemEvent::Move, x2, y2, kAlt));
    Frame(); // the selection rectangle paints
    EXPECT_TRUE(Send(ZuSystemEvent::LeftRelease, x2, y2, kAlt));
    // The corners of the drag become the ends of the new view. The drag went up from the lower
    // left, so its first corner supplies both begins and its last corner both ends.
    EXPECT_DOUBLE_EQ(editor->xBegin, vx1);
    EXPECT_NEAR(editor->xEnd, vx2, 1e-12);
    EXPECT_NEAR(editor->yBegin, vy1, 1e-12);
    EXPECT_NEAR(editor->yEnd, vy2, 1e-12);

    // A line of a rectangle changes nothing.
    const double before[4] = {editor->xBegin, editor->xEnd, editor->yBegin, editor->yEnd};
    // The press and the release share one column, so the rectangle has a height but no width and
    // would give an empty x span. The whole drag is dropped, including its valid y part, and the
    // dragging flag is still cleared.
    Send(ZuSystemEvent::LeftPress, l + 100, b - 20, kAlt);
    Send(ZuSystemEvent::Move, l + 100, b - 120, kAlt);
    Send(ZuSystemEvent::LeftRelease, l + 100, b - 120, kAlt);
    EXPECT_EQ(editor->xBegin, before[0]);
    EXPECT_EQ(editor->xEnd, before[1]);
    EXPECT_EQ(editor->yBegin, before[2]);
    EXPECT_EQ(editor->yEnd, before[3]);
    EXPECT_FALSE(editor->TestEditorFlags(ZuGraphEditor::DraggingRectangle));
}

TEST_F(GraphEditor, AltCtrlDragScrollsAZoomedView) {
    const int32_t x = editor->left + 100, y = editor->top + 80;
    // At full view nothing moves.
    Send(ZuSystemEvent::LeftPress, x, y, kAlt | kCtrl);
    // The full view already touches both ends of 0..1, so there is no room to scroll in either
    // direction.
    Send(ZuSystemEvent::Move, x + 20, y, kAlt | kCtrl);
    Send(ZuSystemEvent::LeftRelease, x + 20, y, kAlt | kCtrl);
    EXPECT_EQ(editor->xBegin, 0.0);
    EXPECT_EQ(editor->xEnd, 1.0);

    View(0.25, 0.5, 0.25, 0.5);
    Send(ZuSystemEvent::LeftPress, x, y, kAlt | kCtrl);
    EXPECT_EQ(Cursor(x, y), ZuStdCursor::Move);
    Send(ZuSystemEvent::Move, x + 20, y, kAlt | kCtrl);
    // The content follows the pointer, so a drag to the right lowers xBegin. Twenty of 249 pixels
    // are 0.0803 of the frame, times the span of 0.5 is 0.0402, which leaves xBegin at about
    // 0.2098. The span and the y view must stay as they are.
    const double expected = 0.25 - 20.0 / (editor->right - editor->left) * 0.5;
    EXPECT_NEAR(editor->xBegin, expected, 1e-12);
    EXPECT_NEAR(XSpan(), 0.5, 1e-12);
    EXPECT_NEAR(editor->yBegin, 0.25, 1e-12);
    Send(ZuSystemEvent::LeftRelease, x + 20, y, kAlt | kCtrl);
    EXPECT_FALSE(editor->TestEditorFlags(ZuGraphEditor::Scrolling));
    EXPECT_NE(Cursor(x, y), ZuStdCursor::Move);
}

TEST_F(GraphEditor, WheelZoomsAboutThePointer) {
    const int32_t x = editor->left + 60, y = editor->top + 40;
    // The values under the pointer are the fixed point of the zoom, so they are read first and
    // compared after the view has changed.
    const double vx = editor->PixelToX(x), vy = editor->PixelToY(y);
    // A wheel step of 120 halves both spans and one of -120 doubles them again, so the pair leads
    // back to the full view.
    EXPECT_TRUE(Send(ZuSystemEvent::Wheel, x, y, 0, 0, 120));
    EXPECT_NEAR(XSpan(), 0.5, 1e-12);
    EXPECT_NEAR(YSpan(), 0.5, 1e-12);
    EXPECT_NEAR(editor->PixelToX(x), vx, 1e-12);
    EXPECT_NEAR(editor->PixelToY(y), vy, 1e-12);
    EXPECT_TRUE(Send(ZuSystemEvent::Wheel, x, y, 0, 0, -120));
    EXPECT_NEAR(XSpan(), 1.0, 1e-12);
    EXPECT_NEAR(YSpan(), 1.0, 1e-12);
}

TEST_F(GraphEditor, WithOnlyXZoomAltGesturesDoNothingWhileWheelAndKeysZoomX) {
    editor->SetEditorFlags(ZuGraphEditor::ZoomY, false);
    // The placement has to be worked out again before the zoomer of the switched-off axis is
    // hidden.
    editor->UpdatePlacementTree();
    EXPECT_FALSE(editor->zoomerY->GetFlag(ZuControlFlag::Visible));
    const int32_t x = editor->left + 50, y = editor->top + 50;
    // The rectangle and the Alt double click need both axes and leave the view alone when one is
    // off. The wheel and the digits further down treat each axis by itself and change only x.
    Send(ZuSystemEvent::LeftPress, x, y, kAlt);
    Send(ZuSystemEvent::Move, x + 80, y + 60, kAlt);
    Send(ZuSystemEvent::LeftRelease, x + 80, y + 60, kAlt);
    Send(ZuSystemEvent::RightDoubleClick, x, y, kAlt);
    EXPECT_EQ(XSpan(), 1.0);
    EXPECT_EQ(YSpan(), 1.0);
    Send(ZuSystemEvent::Wheel, x, y, 0, 0, 120);
    EXPECT_NEAR(XSpan(), 0.5, 1e-12);
    EXPECT_EQ(YSpan(), 1.0);
    // The digit sets the span outright and doesn't multiply the present 0.5: 0.75^2 = 0.5625.
    EXPECT_TRUE(Char('3'));
    EXPECT_NEAR(XSpan(), 0.5625, 1e-12);
    EXPECT_EQ(YSpan(), 1.0);

    editor->SetEditorFlags(ZuGraphEditor::ZoomX, false);
    // With both axes off there is nothing left to zoom, so the digit isn't taken.
    EXPECT_FALSE(Char('1'));
}

TEST_F(GraphEditor, ArrowKeysStepTheZoomers) {
    View(0.25, 0.5, 0.25, 0.5);
    // Code 0x27 moves the view towards higher x and 0x28 towards lower y. Only the direction is
    // checked, so the step size may change without breaking this test.
    Send(ZuSystemEvent::KeyPressed, 0, 0, 0, 0x27);
    EXPECT_GT(editor->xBegin, 0.25);
    Send(ZuSystemEvent::KeyPressed, 0, 0, 0, 0x28);
    EXPECT_LT(editor->yBegin, 0.25);
    EXPECT_TRUE(Send(ZuSystemEvent::KeyReleased, 0, 0, 0, 0x25));
}

TEST_F(GraphEditor, SnapToGridTakesTheNearestLine) {
    struct Case {
        double value, snapped;
    } cases[] = {{0.375, 0.5}, {0.3, 0.25}, {0.9, 1.0}, {-0.2, 0.0}, {1.5, 1.0}, {0.5, 0.5}, {1.0, 1.0}};
    for (const Case& c : cases) {
        // The list is given unsorted and without the ends, and completed is cleared, so every case
        // starts from the same state whatever the previous snap did to it. The ends 0 and 1 count
        // as lines too: 0.9 goes to 1.0 and -0.2 to 0.0. A tie goes up, as 0.375 lies midway
        // between 0.25 and 0.5.
        editor->xGrid.values = {0.5, 0.25};
        editor->xGrid.completed = false;
        EXPECT_DOUBLE_EQ(editor->SnapToGridX(c.value), c.snapped) << c.value;
    }
    editor->yGrid.values.clear();
    // An empty list switches snapping off. The ends don't count by themselves, or 0.3 would have
    // gone to 0.
    EXPECT_EQ(editor->SnapToGridY(0.3), 0.3);
}

TEST_F(GraphEditor, RenderersFillTheGridUnlessTheViewIsNarrow) {
    ZuAxisRendererPercents percents(0, 100, 10);
    // One renderer serves both axes. The editor keeps plain pointers to this local object, and
    // they are set back to null before the test ends.
    editor->bottomRenderer = &percents;
    editor->leftRenderer = &percents;
    editor->Invalidate();
    // The grid lists are filled while the editor paints, so a frame has to run before SnapToGridX
    // can see the lines.
    Frame();
    EXPECT_FALSE(editor->xGrid.values.empty());
    EXPECT_FALSE(editor->yGrid.values.empty());
    EXPECT_NE(editor->SnapToGridX(0.33), 0.33);

    View(0.4, 0.1, 0.4, 0.1);
    editor->Invalidate();
    Frame();
    // A view that shows a tenth of the range empties the lists instead of keeping the old lines,
    // so snapping stops and 0.43 stays as it is.
    EXPECT_TRUE(editor->xGrid.values.empty());
    EXPECT_TRUE(editor->yGrid.values.empty());
    EXPECT_EQ(editor->SnapToGridX(0.43), 0.43);
    EXPECT_EQ(editor->SnapToGridY(0.43), 0.43);

    // Without renderers the default grid fills no list.
    editor->bottomRenderer = editor->leftRenderer = nullptr;
    View(0, 1, 0, 1);
    editor->Invalidate();
    Frame();
    EXPECT_EQ(editor->SnapToGridX(0.33), 0.33);
}

// The text colour takes the state colour and the grid lines its inverse, 255 - 200 = 55 with 255
// and 255. The alpha is (200 + 1) * factor >> 8, which gives 180 for text, 62 for strong lines and
// 19 for weak ones.
TEST_F(GraphEditor, DefaultGridAndAxisColoursFromStateColourOne) {
    // State colour 1 of the test style: B 200, G 0, R 0, A 200.
    const ZuColor text(200, 0, 0, (201 * 230) >> 8), strong(55, 255, 255, (201 * 80) >> 8),
        weak(55, 255, 255, (201 * 25) >> 8);
    const int32_t l = editor->left, r = editor->right, t = editor->top, b = editor->bottom;
    const int32_t width = r - l + 1, height = b - t + 1;
    // The division cuts before the multiplication, so the number of cells grows in steps. A width
    // of 250 gives 250 / 60 = 4, times 8 is 32 cells. A height of 178 gives 178 / 30 = 5, times 4
    // is 20 cells.
    const int32_t count = (width / 60) * 2 * 4; // about 7.5-pixel cells
    ASSERT_GE(count, 8);
    auto xLine = [&](int32_t j) { return l + j * width / count; };
    const int32_t ycount = (height / 30) * 4;
    auto yLine = [&](int32_t j) { return b - j * height / ycount; };
    // A row and a column that no line crosses.
    const int32_t freeY = (yLine(3) + yLine(4)) / 2, freeX = (xLine(1) + xLine(2)) / 2;
    ASSERT_NE(freeY, yLine(3));
    // The plain background is the base of each expected blend, so it must come from a pixel that
    // no line touches.
    const uint32_t bg = At(freeX, freeY);
    EXPECT_EQ(At(xLine(1), freeY), Over(bg, weak));
    // The expected value is a single blend, so a strong line must replace the weak one at its
    // place and not be painted over it.
    EXPECT_EQ(At(xLine(4), freeY), Over(bg, strong)) << "strong every fourth line";
    EXPECT_EQ(xLine(4) - l, 4 * width / count);
    EXPECT_NEAR(xLine(4) - l, 30, 2);
    EXPECT_EQ(At(freeX, yLine(1)), Over(bg, weak));
    EXPECT_EQ(At(freeX, yLine(4)), Over(bg, strong));
    // The axis lines: the left edge and the bottom edge.
    EXPECT_EQ(At(l, freeY), Over(bg, text));
    EXPECT_EQ(At(freeX, b), Over(bg, text));
}

TEST_F(GraphEditor, LabelsAreWrittenBelowAndBeside) {
    // Reads a block of pixels, both ends included, so that two paintings of the same area can be
    // compared as a whole.
    auto region = [&](int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        std::vector<uint32_t> pixels;
        for (int32_t y = y1; y <= y2; ++y)
            for (int32_t x = x1; x <= x2; ++x) pixels.push_back(At(x, y));
        return pixels;
    };
    const int32_t l = editor->left, b = editor->bottom;
    const auto bottomWith = region(l, b + 1, l + 30, b + 16);
    const auto leftWith = region(editor->clientRect.x1, b - 14, l - 4, b);
    // An empty string leaves the caption out. If the same pixels then differ from the earlier
    // ones, a caption had been painted there.
    editor->SetXValueText([](ZuGraphEditor&, double) { return ZuString(); });
    editor->SetYValueText([](ZuGraphEditor&, double) { return ZuString(); });
    editor->Invalidate();
    Frame();
    EXPECT_NE(region(l, b + 1, l + 30, b + 16), bottomWith) << "\"0.0%\" at the left end";
    EXPECT_NE(region(editor->clientRect.x1, b - 14, l - 4, b), leftWith);
    // Null brings the percent text back.
    editor->SetXValueText(nullptr);
    EXPECT_EQ(Utf8(editor->GetXValueText()(*editor, 0.5)), "50.0%");
}

TEST_F(GraphEditor, CursorTextBoxBesideThePointer) {
    const int32_t x0 = editor->clientRect.x1, y0 = editor->clientRect.y1;
    // At 169 the x value is (169 - 45) / 249 = 49.8%. The y value counts from the bottom: (182 -
    // 93) / 177 = 50.3%.
    editor->SetEditorFlags(ZuGraphEditor::CursorValueText, true);
    EXPECT_EQ(Utf8(ZuGraphEditor::CursorText(*editor, editor->PixelToX(x0 + 169), editor->PixelToY(y0 + 93))),
              "49.8%\n50.3%");
    struct Case {
        int32_t px;
        int32_t changed, unchanged; // columns, relative to the pointer
    } cases[] = {{x0 + 169, 20, 19}, {editor->right - 14, -22, -21}};
    // Each case compares the same pixels with the box off and on, with the pointer at the same
    // place. The changed column and its unchanged neighbour fix the edge of the box to the pixel:
    // it starts 20 pixels right of the pointer, or ends 22 pixels left of it when the right side
    // has no room.
    for (const Case& c : cases) {
        const int32_t px = c.px, py = y0 + 93;
        editor->SetEditorFlags(ZuGraphEditor::CursorValueText, false);
        Send(ZuSystemEvent::Move, px, py);
        editor->Invalidate();
        const uint32_t offChanged = At(px + c.changed, py), offUnchanged = At(px + c.unchanged, py);
        editor->SetEditorFlags(ZuGraphEditor::CursorValueText, true);
        Send(ZuSystemEvent::Move, px, py);
        EXPECT_NE(At(px + c.changed, py), offChanged) << c.px;
        EXPECT_EQ(At(px + c.unchanged, py), offUnchanged) << c.px;
    }
}

TEST_F(GraphEditor, GraphsPaintLastAddedFirstThenTheOnTopPass) {
    std::vector<std::string> order;
    ProbeGraph a("A", &order), b("B", &order), c("C", &order);
    c.SetFlags(ZuGraph::OnTop);
    editor->AddGraph(&a, false);
    editor->AddGraph(&c, false);
    editor->AddGraph(&b, false);
    // Drops anything logged while the graphs were added, so that only the next frame counts.
    order.clear();
    editor->Invalidate();
    Frame();
    // The order of adding was A, C, B. The normal pass runs backwards and gives B, A. C is left
    // out there and follows in the second pass.
    EXPECT_EQ(order, (std::vector<std::string>{"B", "A", "C"}));
}

TEST_F(GraphEditor, AGraphNeedsBothBitsForInput) {
    ProbeGraph hidden("hidden"), shown("shown");
    // Only Editable is set. The graph would take the mouse and show a pen if it were asked, so
    // zero counts prove that it was passed over.
    hidden.flags = ZuGraph::Editable;
    hidden.takesMouse = true;
    hidden.cursor = ZuStdCursor::Pen;
    shown.cursor = ZuStdCursor::Eraser;
    editor->AddGraph(&hidden, false);
    editor->AddGraph(&shown, false);
    editor->Invalidate();
    Frame();
    const int32_t x = editor->left + 10, y = editor->top + 10;
    Send(ZuSystemEvent::LeftPress, x, y);
    Send(ZuSystemEvent::LeftRelease, x, y);
    EXPECT_EQ(Cursor(x, y), ZuStdCursor::Eraser);
    EXPECT_EQ(hidden.paints + hidden.mice + hidden.cursors, 0);
    EXPECT_GT(shown.paints, 0);
    // The press and the release both arrive, although this graph doesn't take them.
    EXPECT_EQ(shown.mice, 2);
    // A graph that takes the event stops the others.
    shown.takesMouse = true;
    ProbeGraph after("after");
    editor->AddGraph(&after, false);
    EXPECT_TRUE(Send(ZuSystemEvent::Wheel, x, y, 0, 0, 120));
    // Input runs in the order of adding, the reverse of painting: the graph added first lies in
    // front and is asked first.
    EXPECT_EQ(after.mice, 0);
    EXPECT_EQ(XSpan(), 1.0) << "the graph had the wheel";
}

TEST_F(GraphEditor, DegenerateAreasAndViewsPaintNothingAndTakeNoInput) {
    ProbeGraph g("g");
    g.takesMouse = true;
    editor->AddGraph(&g, false);
    struct Case {
        const char* what;
        int32_t width, height;
        double x0, xSpan;
    } cases[] = {{"one pixel wide", 47, 200, 0, 1}, {"one pixel high", 300, 23, 0, 1}, {"no view", 300, 200, 0.5, 0}};
    for (const Case& c : cases) {
        FitClient(c.width, c.height);
        editor->zoomerX->SetView(0, 1, 0, 1, false);
        editor->OnZoomChanged();
        // The empty view is written straight into the editor, and only after OnZoomChanged, which
        // would replace it with the zoomers' view.
        if (c.xSpan == 0) editor->xEnd = editor->xBegin = c.x0;
        // The counts start again after the new layout, so they cover just this frame and this
        // press.
        g.paints = g.mice = 0;
        editor->Invalidate();
        Frame();
        Send(ZuSystemEvent::LeftPress, editor->left, editor->top);
        EXPECT_EQ(g.paints, 0) << c.what;
        EXPECT_EQ(g.mice, 0) << c.what;
        EXPECT_FALSE(editor->IsUsable()) << c.what;
        // A width or a span of zero would be a divisor in these conversions, and the result must
        // still be a finite number.
        EXPECT_TRUE(std::isfinite(editor->PixelToX(editor->left + 3))) << c.what;
        EXPECT_TRUE(std::isfinite(editor->PixelToY(editor->top + 3))) << c.what;
        g.Prepare(*editor);
        EXPECT_TRUE(std::isfinite(g.ToPixelX(0.25)) && std::isfinite(g.ToPixelY(0.25))) << c.what;
    }
    // Deep zoom: pixels of far values stay near the area once clamped.
    FitClient(300, 200);
    // With a span of 1e-8 the value 0 lies 0.5 / 1e-8 = 5e7 frame widths to the left, about 1.2e10
    // pixels. That doesn't fit an int32_t, and converting such a double is undefined in C++, so
    // graphs clamp before they convert.
    editor->zoomerX->SetView(0, 1, 0.5, 1e-8, false);
    editor->OnZoomChanged();
    g.Prepare(*editor);
    EXPECT_LT(g.ToPixelX(0.0), -2147483648.0);
    const int32_t p = editor->ClampPixelX(g.ToPixelX(0.0));
    EXPECT_GE(p, editor->left - (editor->right - editor->left) - 16);
    // NaN compares false with everything and could slip through a plain range check. It has to end
    // at the left limit, like a value far to the left.
    EXPECT_EQ(editor->ClampPixelX(std::nan("")), editor->ClampPixelX(-1e300));
    editor->Invalidate();
    Frame();
    EXPECT_GT(g.paints, 0);
}

TEST_F(GraphEditor, TakeRangeOnlyFromTheFirstGraph) {
    struct Ranged : ProbeGraph {
        using ProbeGraph::ProbeGraph;
        double lo, hi;
        void GetRange(double& a, double& b, double& c, double& d) override { a = c = lo, b = d = hi; }
    } first("first"), second("second");
    // The ranges are set before the graphs are added, because AddGraph with true reads them at
    // once.
    first.lo = -2, first.hi = 3, second.lo = 10, second.hi = 20;
    editor->AddGraph(&first, true);
    editor->AddGraph(&second, true);
    // The second graph asks for its range as well, but 10..20 is ignored and the first graph's
    // -2..3 stays.
    EXPECT_EQ(editor->xMin, -2);
    EXPECT_EQ(editor->yMax, 3);
    // The hand-over shows a graph once.
    editor->SetGraph(&first);
    editor->SetGraph(&second);
    // Both graphs were in the list already, so handing them over again must not add a second
    // entry.
    EXPECT_EQ(editor->graphs.size(), 2u);
}

TEST_F(GraphEditor, WindowStateOfEveryGraph) {
    ProbeGraph g0("g0"), g1("g1");
    g0.state = "zero";
    g1.state = "one";
    editor->AddGraph(&g0, false);
    editor->AddGraph(&g1, false);
    ZuXMLItem state(ZuString("state"));
    EXPECT_TRUE(editor->SaveState(&state));
    // Each graph writes into a child item named by its index in the order of adding, so a saved
    // state fits only graphs added in the same order.
    ASSERT_NE(state.FindSubItem(ZuString("graph0")), nullptr);
    ASSERT_NE(state.FindSubItem(ZuString("graph1")), nullptr);
    EXPECT_EQ(Utf8(state.FindSubItem(ZuString("graph1"))->GetAttributeOrEmpty(ZuString("s"))), "one");

    ZuXMLItem partial(ZuString("state"));
    // Only graph0 has an item here. A graph without one keeps its state and isn't reset to an
    // empty one.
    partial.AppendChild(new ZuXMLItem(ZuString("graph0"), nullptr))->SetAttribute(ZuString("s"), ZuString("new"));
    g1.state = "kept";
    editor->LoadState(&partial);
    EXPECT_EQ(g0.state, "new");
    EXPECT_EQ(g1.state, "kept");
}

TEST_F(GraphEditor, HelpNamesTheEditorAndItsGestures) {
    ZuXMLItem help;
    editor->GetHelp(&help);
    EXPECT_EQ(Utf8(help.GetAttributeOrEmpty(ZuString("controlname"))), "Graph editor");
    int32_t items = 0;
    // Only children named controlitem are counted, so the help may hold other items too.
    for (int32_t i = 0; i < help.GetChildCount(); ++i) items += Utf8(help.GetChild(i)->GetName()) == "controlitem";
    EXPECT_EQ(items, 4);
    EXPECT_TRUE(editor->HasOwnHelp());
}

TEST_F(GraphEditor, LoaderMakesGraphEditors) {
    const int32_t before = ZuControl::ZuXmlLoader::ElementCreatorCount();
    ZuGraphEditor::RegisterXmlCreator();
    ZuGraphEditor::RegisterXmlCreator();
    const int32_t after = ZuControl::ZuXmlLoader::ElementCreatorCount();
    // A second registration must not add another creator. The difference is 0 rather than 1 if the
    // name was registered earlier in the same process.
    EXPECT_LE(after - before, 1);
    EXPECT_NE(ZuControl::ZuXmlLoader::FindCreator(ZuString("grapheditor")), nullptr);
    ZuXMLItem root(ZuString("window"));
    // The element is written in mixed case while the creator was found in lower case, so the
    // lookup must ignore case.
    root.AppendChild(new ZuXMLItem(ZuString("GraphEditor"), nullptr));
    ZuControl panel(window.get(), ZuString("panel"));
    ZuControl::ZuXmlLoader::LoadChildren(&panel, &root, false);
    ASSERT_EQ(panel.ChildCount(), 1);
    auto* made = dynamic_cast<ZuGraphEditor*>(panel.Child(0));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->controlType, ZuControlType::Control);
    EXPECT_EQ(Utf8(made->zoomerX->GetName()), "ZoomerX");
}

TEST_F(GraphEditor, AnOverlayGraphPaintsInTheEditorsCoordinates) {
    struct Dot : ZuGraph {
        void Paint(ZuGraphEditor& e, ZuDrawer& d) override {
            // Copy writes the colour without blending, so the pixel can be compared exactly,
            // whatever lies below it.
            d.FillRectangle(e.left + 10, e.top + 10, e.left + 10, e.top + 10, ZuColor(1, 2, 3, 255), ZuColorOp::Copy);
        }
    } plain, overlay;
    overlay.SetFlags(ZuGraph::OverlayPainter);
    editor->AddGraph(&plain, false);
    editor->Invalidate();
    const uint32_t expected = At(editor->left + 10, editor->top + 10);
    EXPECT_EQ(expected, ZuColor(1, 2, 3, 255).Value());
    plain.ClearFlags(ZuGraph::Visible);
    editor->Invalidate();
    // With the first dot hidden the pixel goes back to the background. Without this check the
    // overlay's dot could not be told from a leftover one.
    EXPECT_NE(At(editor->left + 10, editor->top + 10), expected);
    editor->AddGraph(&overlay, false);
    // The overlay paints through a control of its own, which needs its place before the next
    // painting.
    editor->UpdatePlacementTree();
    editor->Invalidate();
    EXPECT_EQ(At(editor->left + 10, editor->top + 10), expected);
    // The neighbouring pixel must stay free, which rules out a dot that is shifted or stretched.
    EXPECT_NE(At(editor->left + 11, editor->top + 10), expected);
}

TEST_F(GraphEditor, AnOverlayGraphRepaintsAlone) {
    ProbeGraph under("under"), over("over");
    over.SetFlags(ZuGraph::OverlayPainter);
    editor->AddGraph(&under, false);
    editor->AddGraph(&over, false);
    ASSERT_NE(over.overlayPainter, nullptr);
    editor->UpdatePlacementTree();
    EXPECT_EQ(over.overlayPainter->posx, editor->left - 2);
    // The overlay reaches from the client's top edge to two rows below the frame: 182 + 2 + 1 =
    // 185 rows.
    EXPECT_EQ(over.overlayPainter->sizey, editor->bottom + 2 - editor->clientRect.y1 + 1);
    editor->Invalidate();
    Frame();
    const int editorPaints = editor->paints, underPaints = under.paints, overPaints = over.paints;
    EXPECT_GT(overPaints, 0);
    // Only the overlay is invalidated. The editor and the graph below keep their counts, so moving
    // an overlay doesn't cost a full repaint.
    over.overlayPainter->Invalidate();
    Frame();
    EXPECT_EQ(editor->paints, editorPaints);
    EXPECT_EQ(under.paints, underPaints);
    EXPECT_EQ(over.paints, overPaints + 1);
    // Its events go to the editor.
    ZuSystemEvent e;
    e.kind = ZuSystemEvent::Wheel;
    // Events carry window coordinates, so the editor's origin in the window is added to its own
    // pixel position.
    e.x = editor->windowOriginX + editor->left + 20;
    e.y = editor->windowOriginY + editor->top + 20;
    e.wheelDelta = 120;
    EXPECT_TRUE(over.overlayPainter->OnEvent(e));
    EXPECT_NEAR(XSpan(), 0.5, 1e-12);
}

TEST_F(GraphEditor, CoordinateTexts) {
    ZuGraphEditor* none = editor;
    EXPECT_EQ(Utf8(ZuGraphEditor::PercentText(*none, 0.125)), "12.5%");
    EXPECT_EQ(Utf8(ZuGraphEditor::SignedDecibelText(*none, 3.0)), "+3.00 dB");
    EXPECT_EQ(Utf8(ZuGraphEditor::SignedDecibelText(*none, -12.345)), "-12.35 dB");
    // The value is squared before it is turned into decibels: 0.5 becomes 0.25.
    EXPECT_EQ(Utf8(ZuGraphEditor::SquaredDecibelText(*none, 0.5)), Utf8(ZuFormatDecibels(0.25)));
    EXPECT_EQ(Utf8(ZuGraphEditor::FrequencyText(*none, 3.0)), Utf8(ZuFormatFrequencyLog(3.0)));
}

} // namespace
