/*
 * Tests how a 2D vector editor turns mouse positions, bound storage, XML attributes and saved
 * state into vectors of length 1, with zero kept as zero. Make puts one editor into the fixture's
 * window and stores its centre in cx and cy, so it must run before mouse events are aimed. Changes
 * and repaints are counted in the fixture's log, which is cleared where a count covers one step
 * only. Painting is checked without pixels: PaintContent draws into a Recorder, whose fields are
 * then read.
 */
#include "ZuStringTestSupport.h"
#include "graphics/draw/ZuDrawer.h"
#include "gui/widgets/edit/ZuVector2DEditor.h"
#include "gui/xml/ZuXmlLoader.h"
#include "io/xml/ZuXMLItem.h"
#include "tests/gui/support/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace ZuGuiTest;
using Editor = ZuVector2DEditor;

namespace {

class VectorEditor : public WidgetGui {
protected:
    // A free editor whose client area is 101 × 101 (centre 50, 50 of it).
    Editor* Make() {
        auto* e = new Editor(window.get(), ZuString("v"));
        e->posx = 20;
        e->posy = 20;
        e->sizex = e->sizey = 105;
        Listen(e);
        Open();
        // Has to follow Open, so that the laid out client rectangle is used. Mouse events are in
        // window coordinates, so the editor's origin is added.
        cx = e->windowOriginX + (e->clientRect.x1 + e->clientRect.x2) / 2;
        cy = e->windowOriginY + (e->clientRect.y1 + e->clientRect.y2) / 2;
        return e;
    }
    int32_t cx = 0, cy = 0;
};

// Records the circles and the pointer line.
class Recorder : public ZuDrawer {
public:
    // Answers with a fixed alpha of 199, from which the test can work out the expected alphas of
    // the dot and the line.
    ZuColor& GetStateColor(ZuColor& out, int32_t index) override {
        asked = index;
        return out = ZuColor(1, 2, 3, 199);
    }
    void FillCircle(int32_t x, int32_t y, int32_t r, ZuColor c, ZuColorOp) override { dot = {x, y, r, c.A}; }
    void Circle(int32_t x, int32_t y, int32_t r, ZuColor c, ZuColorOp) override { ring = {x, y, r, c.A}; }
    void MoveTo(const ZuVector2DT<int>* p) override { from = *p; }
    void LineTo(const ZuVector2DT<int>* p, ZuColor c, ZuColorOp) override {
        to = *p;
        lineAlpha = c.A;
    }
    struct Shape {
        int32_t x = 0, y = 0, r = 0, a = 0;
    };
    Shape dot, ring;
    ZuVector2DT<int> from{}, to{};
    int32_t lineAlpha = 0, asked = -1;
};

TEST_F(VectorEditor, ClicksPointTheVectorAtTheMouse) {
    Editor* e = Make();
    struct Case {
        bool yUp;
        int32_t dx, dy;
        double x, y;
    };
    // Only the direction counts: 30, 40 has length 50 and gives 0.6, 0.8, while -5, 0 gives -1, 0
    // although it is nearer.
    const Case cases[] = {
        {false, 0, 0, 0.0, 0.0},   // the centre: the zero vector
        {false, 30, 40, 0.6, 0.8},
        {false, -5, 0, -1.0, 0.0},
        {true, 0, -20, 0.0, 1.0},  // above the centre with y up
        {false, 0, -20, 0.0, -1.0},
    };
    for (const Case& c : cases) {
        e->SetYUp(c.yUp);
        Send(Mouse(ZuSystemEvent::LeftPress, cx + c.dx, cy + c.dy));
        Send(Mouse(ZuSystemEvent::LeftRelease, cx + c.dx, cy + c.dy));
        EXPECT_NEAR(e->GetValue().x, c.x, 1e-12) << c.dx << "," << c.dy;
        EXPECT_NEAR(e->GetValue().y, c.y, 1e-12) << c.dx << "," << c.dy;
    }
    // One change for each of the five clicks; the release at the same place adds none.
    EXPECT_EQ(Changes(e), 5);

    // A move without a button only redraws.
    e->SetYUp(false);
    log.Clear();
    const Editor::Vector before = e->GetValue();
    Send(Mouse(ZuSystemEvent::Move, cx + 10, cy + 10));
    EXPECT_EQ(e->GetValue().x, before.x);
    EXPECT_GE(log.Count("Invalidate(v)"), 1);
    EXPECT_EQ(Changes(e), 0);
    // A drag follows the mouse.
    Send(Mouse(ZuSystemEvent::LeftPress, cx + 10, cy));
    Send(Mouse(ZuSystemEvent::Move, cx, cy + 10));
    EXPECT_NEAR(e->GetValue().y, 1.0, 1e-12);
    Send(Mouse(ZuSystemEvent::LeftRelease, cx, cy + 10));
}

TEST_F(VectorEditor, ValuesParseNormaliseAndBind) {
    struct Case {
        const char* text;
        double x, y;
    };
    // ParseVector does not normalise: 3, 4 stays as it is. A missing, unreadable or non-finite
    // part becomes 0 without touching the other; 1e999 overflows to infinity, so "1e999,2" gives
    // 0, 2.
    const Case cases[] = {{"3,4", 3, 4}, {"3;4", 3, 4}, {"5", 5, 0}, {"x", 0, 0}, {"1e999,2", 0, 2}, {"nan;1", 0, 1}};
    for (const Case& c : cases) {
        const Editor::Vector v = Editor::ParseVector(ZuString(c.text));
        EXPECT_EQ(v.x, c.x) << c.text;
        EXPECT_EQ(v.y, c.y) << c.text;
    }

    Editor* e = Make();
    e->SetValue(Editor::Binding::Own(3, 4, true));
    EXPECT_DOUBLE_EQ(e->GetValue().x, 0.6);
    EXPECT_DOUBLE_EQ(e->GetValue().y, 0.8);
    log.Clear();
    e->SetValue(Editor::Binding::Own(0.6 + 1e-60, 0.8, true));
    EXPECT_EQ(log.Count("Invalidate(v)"), 0) << "the same value within 1e-50";
    EXPECT_EQ(Changes(e), 0);

    // Bound storage is edited in place and normalised when bound.
    Editor::Vector storage{0, -2};
    // The editor keeps the address, so storage must stay alive while bound. Normalising writes
    // into it at once: 0, -2 becomes 0, -1.
    e->SetValue(Editor::Binding::To(&storage));
    EXPECT_EQ(e->vector, &storage);
    EXPECT_DOUBLE_EQ(storage.y, -1.0);
    Send(Mouse(ZuSystemEvent::LeftPress, cx + 7, cy));
    Send(Mouse(ZuSystemEvent::LeftRelease, cx + 7, cy));
    EXPECT_DOUBLE_EQ(storage.x, 1.0);
    // With false the 0, 0 is not taken. The editor returns to own, still 0.6, 0.8 from before,
    // since the click above wrote to storage only.
    e->SetValue(Editor::Binding::Own(0, 0, false));
    EXPECT_EQ(e->vector, &e->own);
    EXPECT_DOUBLE_EQ(e->GetValue().x, 0.6) << "back to its own vector";

    // The pointer: centre to centre + r × v, y flipped when y is up.
    Recorder r;
    e->SetValue(Editor::Binding::Own(0, 1, true));
    e->PaintContent(&r);
    const int32_t c = (e->clientRect.x1 + e->clientRect.x2) / 2;
    EXPECT_EQ(r.asked, 1);
    EXPECT_EQ(r.dot.r, 3);
    // 200 * 120 = 24000, and shifting right by 8 bits gives 93.
    EXPECT_EQ(r.dot.a, ((199 + 1) * 120) >> 8);
    EXPECT_EQ(r.ring.r, 50);
    EXPECT_EQ(r.from.x, c);
    EXPECT_EQ(r.to.y, r.from.y + 50);
    EXPECT_EQ(r.lineAlpha, 199);
    // Flips only the drawn line: the value stays 0, 1, and the end moves from 50 px below the
    // centre to 50 above.
    e->SetYUp(true);
    e->PaintContent(&r);
    EXPECT_EQ(r.to.y, r.from.y - 50);
}

TEST_F(VectorEditor, XmlAndStateKeepFiniteUnitVectors) {
    ZuXMLItem xml(ZuString("panel"), nullptr);
    // AppendChild returns the new child, so the attribute lands on the editor's element and not on
    // the panel.
    xml.AppendChild(new ZuXMLItem(ZuString("Vector2DEditor"), nullptr))
        ->SetAttribute(ZuString("value"), ZuString("0;-7"));
    ZuControl::ZuXmlLoader::LoadChildren(window.get(), &xml, false);
    ASSERT_EQ(window->ChildCount(), 1);
    auto* e = dynamic_cast<Editor*>(window->Child(0));
    ASSERT_NE(e, nullptr);
    EXPECT_DOUBLE_EQ(e->GetValue().y, -1.0);
    EXPECT_TRUE(e->GetFlag(ZuControlFlag::TabStop));
    int32_t w = 0, h = 0;
    e->GetContentSize(w, h);
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 64);

    e->SetValue(Editor::Binding::Own(1, 1, true));
    ZuXMLItem state(ZuString("v"), nullptr);
    EXPECT_TRUE(e->SaveState(&state));
    EXPECT_EQ(ZuTest::Utf8(state.GetAttributeOrEmpty(ZuString("x"))), "0.707106781187");
    Editor other(window.get(), ZuString("o"));
    other.LoadState(&state);
    // The state text has 12 decimals, about 4.5e-13 off the square root of 0.5, so the check
    // allows 1e-12.
    EXPECT_NEAR(other.GetValue().x, std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(std::hypot(other.GetValue().x, other.GetValue().y), 1.0, 1e-12);

    // Non-finite components read as 0; a missing one keeps the current value.
    ZuXMLItem bad(ZuString("v"), nullptr);
    bad.SetAttribute(ZuString("x"), ZuString("inf"));
    bad.SetAttribute(ZuString("y"), ZuString("nan"));
    other.LoadState(&bad);
    EXPECT_EQ(other.GetValue().x, 0.0);
    EXPECT_EQ(other.GetValue().y, 0.0);
    ZuXMLItem half(ZuString("v"), nullptr);
    half.SetAttribute(ZuString("y"), ZuString("2"));
    // x stays 0 from the load before; 0, 2 is then normalised to 0, 1.
    other.LoadState(&half);
    EXPECT_EQ(other.GetValue().y, 1.0);

    ZuXMLItem help(ZuString("help"), nullptr);
    e->GetHelp(&help);
    EXPECT_EQ(ZuTest::Utf8(help.GetAttributeOrEmpty(ZuString("controlname"))), "Vector editor");
    EXPECT_EQ(help.GetChildCount(), 1);
}

} // namespace
