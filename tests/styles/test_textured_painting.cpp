// The textured style paints each control type from its element's sets: which set draws where,
// under which clip, and the geometry the bar and item controls ask of it.
#include "gui/control/ZuControl.h"
#include "gui/control/ZuStyleControlData.h"
#include "gui/render/ZuRenderer_ZuBitmap.h"
#include "gui/widgets/ZuContentControls.h"
#include "gui/widgets/buttons/ZuCheckBox.h"
#include "gui/widgets/scroll/ZuScrollBar.h"
#include "gui/widgets/value/ZuRotator.h"
#include "gui/widgets/value/ZuTracker.h"
#include "tests/styles/support/TexturedFixture.h"
#include "values/number/ZuValueNumber.h"

#include "ZuBitmapTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <limits>

using namespace ZuStyleTest;

namespace {

namespace CT = ZuControlType;

// The drawer's own Alphablend of an opaque colour may miss a channel by one.
::testing::AssertionResult Near(ZuColor got, ZuColor want) {
    // The int parameters keep the difference signed, and both directions are tested: a gap of 2
    // passes, a gap of 3 fails.
    auto close = [](int a, int b) { return a - b <= 2 && b - a <= 2; };
    if (close(got.R, want.R) && close(got.G, want.G) && close(got.B, want.B) && close(got.A, want.A))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << Hex(got) << " is not " << Hex(want);
}
using Lines = std::vector<std::string>;

// The fixed range 0 … 1000 makes the shares easy to read: 500 is 0.5 and 1000 is 1.0 once
// normalized.
ZuValueDouble* Number(double v) { return new ZuValueDouble(ZuValueBinding<double>::Own(v), 0.0, 1000.0); }

// Hands the style whatever numbers a test sets, including NaN, infinities and values outside 0 …
// 1, without a real value control's own mapping in between.
class ValueControl : public ZuControl, public ZuStyleValueControl {
public:
    using ZuControl::ZuControl;
    // Both numbers are written whatever the count is, so the style has to go by the returned count
    // and not by what it finds in a and b.
    int32_t GetNormalizedValues(double& a, double& b) override {
        a = first;
        b = second;
        return count;
    }
    bool HasValueButton() override { return valueButton; }
    // 0 stands for no value, 1 for a single value in first, 2 for an interval from first to
    // second.
    int32_t count = 0;
    double first = 0.0, second = 0.0;
    bool valueButton = false;
};

class TexturedPainting : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for every test, so elements swapped in by one test do not
    // reach the next. The disabledalpha of 0.5 is what halves the alpha of disabled check icons
    // further down.
    void SetUp() override { style.Use(TexturedElements(), "disabledalpha=\"0.5\""); }

    // C needs a constructor taking a parent and a name. The control keeps a plain pointer to the
    // fixture's style, so later calls to style.Use() take effect on controls that already exist.
    template <typename C = ZuControl>
    std::unique_ptr<C> Make(int32_t type, int32_t width, int32_t height) {
        auto c = std::make_unique<C>(nullptr, ZuString("c"));
        c->style = &style;
        // The style picks its element by this number, which lets a plain ZuControl stand in for
        // any control type.
        c->controlType = type;
        c->sizex = width;
        c->sizey = height;
        return c;
    }
    // Paints the control and answers the fill lines.
    Lines Paint(ZuControl* c, const std::string& prefix = "fill") {
        // A new drawer per call keeps the log to this one painting. An empty prefix lets through
        // every kind of line, such as blits and stretches beside the fills.
        LoggingDrawer d(c, &style, c->sizex, c->sizey);
        style.PaintControl(c, &d);
        return d.Lines(prefix);
    }

    PaintingStyle style;
};

TEST_F(TexturedPainting, WindowGripInTheShapeColour) {
    // The grip takes the shape's colour with its alpha scaled by 180 / 255: FF becomes B4 (180),
    // and 7F (127) gives 89.6, rounded to 5A (90).
    for (auto [shape, grip] : {std::pair{"00FF00FF", "00FF00B4"}, std::pair{"00FF007F", "00FF005A"}}) {
        PackBuilder p = TexturedBuilder(TexturedElements());
        // 14 is the length of the text being replaced, quotes included. If the builder no longer
        // contains it, find() answers npos and replace() throws.
        p.children.replace(p.children.find("shape=\"00FF00\""), 14, std::string("shape=\"") + shape + "\"");
        style.Use(p.Build());
        auto w = Make(CT::Window, 100, 80);
        w->SetFlag(ZuControlFlag::ResizableX, false);
        w->SetFlag(ZuControlFlag::ResizableY, false);
        EXPECT_TRUE(Paint(w.get(), "polygon").empty());
        // One resizable direction is enough to bring the grip.
        w->SetFlag(ZuControlFlag::ResizableY, true);
        // The right angle sits at (97, 77), two pixels in from the last pixel (99, 79), with legs
        // of 4 pixels to the left and upwards.
        EXPECT_EQ(Paint(w.get(), "polygon"), Lines{std::string("polygon ") + grip + " 93,77 97,77 97,73"});
        EXPECT_EQ(Paint(w.get()), Lines{"fill 101010FF 0,0,99,79 clip 0,0,99,79"});
    }
}

TEST_F(TexturedPainting, WindowLikeElementsWithTheirCaption) {
    auto w = Make(CT::Panel, 100, 80);
    w->captionType = ZuCaptionType::Normal;
    // The background first, then the caption image at its own height along the top.
    EXPECT_EQ(Paint(w.get()),
              (Lines{"fill 202020FF 0,0,99,79 clip 0,0,99,79", "fill 212102FF 0,0,99,13 clip 0,0,99,13"}));
    auto e = TexturedElements();
    // The 15 characters are the element's opening with its trailing space; the new text repeats
    // them so that the attributes already there stay behind the added one.
    e["panel"].replace(e["panel"].find("<normalcaption "), 15, "<normalcaption backgroundundercaption=\"1\" ");
    style.Use(e);
    // Now the caption comes first and the background starts beneath it, at row 14, while the clip
    // still spans the whole control.
    EXPECT_EQ(Paint(w.get()),
              (Lines{"fill 212102FF 0,0,99,13 clip 0,0,99,13", "fill 202020FF 0,14,99,79 clip 0,0,99,79"}));
    // The records of the other window-like types.
    for (auto [type, colour] : {std::pair{CT::Control, "303030FF"}, std::pair{CT::ListBox, "303030FF"},
                                std::pair{CT::TreeControl, "303030FF"}, std::pair{CT::Edit, "404040FF"},
                                std::pair{CT::Switcher, "404040FF"}, std::pair{CT::Menu, "505050FF"},
                                std::pair{CT::Button, "606060FF"}, std::pair{CT::CaptionButton, "707070FF"},
                                std::pair{CT::TabSet, "D0D0D0FF"}, std::pair{CT::MenuBar, "E0E0E0FF"}}) {
        // No caption type is set here, so a single fill is expected. Lists and trees share the
        // colour of the plain control, and the switcher shares that of the edit.
        auto c = Make(type, 10, 8);
        EXPECT_EQ(Paint(c.get()), Lines{std::string("fill ") + colour + " 0,0,9,7 clip 0,0,9,7"}) << type;
    }
    // Types without a background, and the unknown 99, must log nothing of any kind, hence the
    // empty prefix. The casts give the braced list one element type, which the loop needs.
    for (int32_t type : {int32_t(CT::Empty), int32_t(CT::NoBackground), int32_t(CT::Static), 99}) EXPECT_TRUE(Paint(Make(type, 10, 8).get(), "").empty());
}

TEST_F(TexturedPainting, TrackerBetweenTwoValues) {
    auto t = Make<ValueControl>(CT::Tracker, 200, 20);
    t->count = 2;
    t->first = 0.0;
    t->second = 0.5;
    // With borders of 4 the track is 192 wide, so 0.5 lies at 4 + 0.5 × 192 = 100. Each image is
    // stretched over the full control and only the clip moves: the track shows on 0 … 3 and 100 …
    // 199, the selector on 4 … 99. The picture therefore does not shift or squeeze as the value
    // changes.
    EXPECT_EQ(Paint(t.get()), (Lines{"fill 909090FF 0,0,199,19 clip 0,0,3,19", "fill 909090FF 0,0,199,19 clip 100,0,199,19",
                                     "fill 919191FF 0,0,199,19 clip 4,0,99,19"}));
    // Values no number or beyond the range are kept within it.
    t->first = std::numeric_limits<double>::quiet_NaN();
    t->second = 7.0;
    // NaN counts as 0 and 7.0 as 1, so the selector ends just before 4 + 192 = 196.
    EXPECT_EQ(Paint(t.get()), (Lines{"fill 909090FF 0,0,199,19 clip 0,0,3,19", "fill 909090FF 0,0,199,19 clip 196,0,199,19",
                                     "fill 919191FF 0,0,199,19 clip 4,0,195,19"}));
    t->first = -3.0;
    t->second = -std::numeric_limits<double>::infinity();
    // Both ends fall on 0, yet the clip keeps one column, 4 … 4, and does not turn inside out as 4
    // … 3.
    EXPECT_EQ(Paint(t.get()).back(), "fill 919191FF 0,0,199,19 clip 4,0,4,19");
    // One value runs from 0; none shows the track at rest.
    t->count = 1;
    // second still holds minus infinity from above, so this also shows that it is ignored when the
    // count is 1.
    t->first = 1.0;
    EXPECT_EQ(Paint(t.get()).back(), "fill 919191FF 0,0,199,19 clip 4,0,195,19");
    // Likewise first still holds 1.0 and must not count.
    t->count = 0;
    EXPECT_EQ(Paint(t.get()).back(), "fill 919191FF 0,0,199,19 clip 4,0,4,19");

    // The toolkit's trackers hand over their values: an interval, one value, none.
    auto interval = std::make_unique<ZuTracker>(nullptr, ZuString("i"), Number(0.0), true, Number(500.0), true);
    auto single = std::make_unique<ZuTracker>(nullptr, ZuString("s"), Number(1000.0), true, nullptr, false);
    auto none = std::make_unique<ZuTracker>(nullptr, ZuString("n"));
    // These trackers need more constructor arguments than Make() passes, so style and size are set
    // by hand.
    for (ZuTracker* real : {interval.get(), single.get(), none.get()}) {
        real->style = &style;
        real->sizex = 200;
        real->sizey = 20;
    }
    EXPECT_EQ(Paint(interval.get()), (Lines{"fill 909090FF 0,0,199,19 clip 0,0,3,19",
                                            "fill 909090FF 0,0,199,19 clip 100,0,199,19",
                                            "fill 919191FF 0,0,199,19 clip 4,0,99,19"}));
    EXPECT_EQ(Paint(single.get()).back(), "fill 919191FF 0,0,199,19 clip 4,0,195,19");
    EXPECT_EQ(Paint(none.get()).back(), "fill 919191FF 0,0,199,19 clip 4,0,4,19");

    auto e = TexturedElements();
    // With the overlay the track is painted once over its full length and the selector on top, two
    // fills in place of three.
    e["tracker"].replace(e["tracker"].find("<tracker "), 9, "<tracker selectoroverlay=\"1\" ");
    style.Use(e);
    t->count = 2;
    t->first = 0.0;
    t->second = 0.5;
    EXPECT_EQ(Paint(t.get()), (Lines{"fill 909090FF 0,0,199,19 clip 0,0,199,19", "fill 919191FF 0,0,199,19 clip 4,0,99,19"}));
}

TEST_F(TexturedPainting, TrackerValueButtonAndPositions) {
    auto e = TexturedElements();
    // The element's attribute is one of two conditions for the button; the control's own
    // ValueButtonAllowed bit is the other.
    e["tracker"] = "<tracker bordersize=\"4\" enablevaluebutton=\"1\">" + FlatSet("image", "909090FF") +
                   FlatSet("selector", "919191FF") + FlatSet("valuebutton", "929292FF", "width=\"30\"") + "</tracker>";
    style.Use(e);
    // The toolkit's tracker, whose own mapping the style asks.
    auto t = std::make_unique<ZuTracker>(nullptr, ZuString("t"), Number(500.0), true, nullptr, false);
    t->style = &style;
    // 39 is the smallest width that still has room: 30 for the button, one pixel between, and 8
    // for the bar's two borders of 4. At 38 the bar would get 7, so the button is dropped.
    t->sizex = 39;
    t->sizey = 10;
    t->SetClassBit(ZuTracker::ValueButtonAllowed, false);
    ZuRect r;
    // Without the control's own flag there is no button.
    EXPECT_TRUE(style.GetValueButtonRect(r, t.get()).IsEmpty());
    EXPECT_EQ(Paint(t.get()).front(), "fill 909090FF 0,0,38,9 clip 0,0,3,9");
    t->SetClassBit(ZuTracker::ValueButtonAllowed, true);
    // The track has no length here, so the selector keeps its single column at 4 and the
    // right-hand piece of the bar starts at 5, leaving no overlap.
    const Lines lines = Paint(t.get());
    // The button takes x 8..38 and the bar ends at 7.
    EXPECT_EQ(lines, (Lines{"fill 929292FF 8,0,38,9 clip 0,0,38,9", "fill 909090FF 0,0,7,9 clip 0,0,3,9",
                            "fill 909090FF 0,0,7,9 clip 5,0,7,9", "fill 919191FF 0,0,7,9 clip 4,0,4,9"}));
    // The fill begins at 8, but the rectangle answered begins at 9, which is 39 − 30.
    EXPECT_EQ(style.GetValueButtonRect(r, t.get()), ZuRect(9, 0, 38, 9));
    ZuRect client, content;
    // While the button shows, client and content area are the button's rectangle, not the whole
    // tracker.
    style.GetClientRects(t.get(), client, content);
    EXPECT_EQ(client, ZuRect(9, 0, 38, 9));
    EXPECT_EQ(content, client);
    // The bar is 8 wide, all border: no track to point into.
    EXPECT_EQ(style.GetTrackerValueAt(t.get(), 20), 0.0);
    t->sizex = 38;
    // Three fills, the first across 0 … 37: the bar has taken back the full width.
    EXPECT_EQ(Paint(t.get()).size(), 3u);
    EXPECT_EQ(Paint(t.get())[0], "fill 909090FF 0,0,37,9 clip 0,0,3,9");
    EXPECT_TRUE(style.GetValueButtonRect(r, t.get()).IsEmpty());

    t->sizex = 200;
    t->SetClassBit(ZuTracker::ValueButtonAllowed, false);
    // The answer is (x − 4) / (width − 8). Positions outside the track are not clamped, so x = 0
    // gives −4 / 192 and x = 300 gives 296 / 192. Widths of 8 and less leave no track, and the
    // answer is 0 without any division.
    struct Case {
        int32_t width, x;
        double value;
    } cases[] = {{200, 4, 0.0}, {200, 196, 1.0}, {200, 0, -4.0 / 192}, {200, 300, 296.0 / 192},
                 {8, 5, 0.0},   {7, 5, 0.0},     {0, 5, 0.0},          {200, 100, 0.5}};
    for (const Case& c : cases) {
        t->sizex = c.width;
        const double v = style.GetTrackerValueAt(t.get(), c.x);
        EXPECT_TRUE(std::isfinite(v)) << c.width;
        EXPECT_DOUBLE_EQ(v, c.value) << c.width << " at " << c.x;
    }
}

TEST_F(TexturedPainting, ProgressBarFromZeroToThePosition) {
    ZuProgressBar bar(nullptr, ZuString("p"), 0.0, 200.0);
    bar.style = &style;
    bar.sizex = 100;
    bar.sizey = 10;
    bar.position = 100.0;
    // 100 out of 200 is half of 100 pixels, so the clip ends at 49. Unlike the tracker, the bar
    // has no border to take off here.
    EXPECT_EQ(Paint(&bar).back(), "fill A1A1A1FF 0,0,99,9 clip 0,0,49,9");
    // A position far beyond the maximum is held at the full width.
    bar.position = 1e9;
    EXPECT_EQ(Paint(&bar).back(), "fill A1A1A1FF 0,0,99,9 clip 0,0,99,9");
    // An empty range answers no number; the bar shows at rest.
    bar.maximum = 0.0;
    // Limits and position all end at zero, so the share would be 0 / 0. The expected clip is the
    // full width, whereas the tracker takes NaN as 0 and shrinks to one column.
    bar.position = 0.0;
    bar.minimum = 0.0;
    bar.maximum = -0.0;
    EXPECT_EQ(Paint(&bar).back(), "fill A1A1A1FF 0,0,99,9 clip 0,0,99,9");
}

TEST_F(TexturedPainting, RotatorAndKnobSelectors) {
    auto r = Make<ValueControl>(CT::Rotator, 60, 50);
    r->count = 1;
    // The face 40 × 40 grows to 50 × 50 around (30, 25); the selector half way to its rim.
    struct Case {
        double value;
        const char* selector;
    } cases[] = {{0.0, "blit 3x5 21,31,23,35"},
                 {1.0, "blit 3x5 37,31,39,35"},
                 {std::numeric_limits<double>::quiet_NaN(), "blit 3x5 21,31,23,35"},
                 {-20.0, "blit 3x5 21,31,23,35"},
                 {1e300, "blit 3x5 37,31,39,35"}};
    for (const Case& c : cases) {
        r->first = c.value;
        const Lines lines = Paint(r.get(), "");
        ASSERT_EQ(lines.size(), 2u) << c.value;
        // Stretch lines give the right and bottom edge one past the last pixel, 5 … 55 for 50
        // pixels, whereas fill and blit lines include the last pixel.
        EXPECT_EQ(lines[0], "stretch 40x40 5,0,55,50 alpha 255");
        // Compares the image and its place; the rest of the line is left out.
        EXPECT_EQ(lines[1].substr(0, std::string(c.selector).size()), c.selector) << c.value;
    }
    ZuRect client, content;
    style.GetClientRects(r.get(), client, content);
    // The client area is the whole control, not the square that the face covers.
    EXPECT_EQ(client, ZuRect(0, 0, 59, 49));

    auto k = Make<ValueControl>(CT::Knob, 40, 40);
    k->count = 1;
    k->first = 0.5; // straight up
    const Lines lines = Paint(k.get(), "");
    ASSERT_EQ(lines.size(), 3u);
    // The face matches the control's size, so it is blitted without stretching.
    EXPECT_EQ(lines[0], "blit 40x40 0,0,39,39 alpha 255");
    // The selector's middle is at (20, 10): half the radius of 20 above the centre (20, 20).
    EXPECT_EQ(lines[2].substr(0, 20), "blit 3x5 19,8,21,12 ");

    // The toolkit's rotator and knob at the top of their range: down-right, and the same as 1.
    ZuRotator rotator(nullptr, ZuString("r"), Number(1000.0), true);
    ZuKnob knob(nullptr, ZuString("k"), Number(1000.0), true);
    rotator.style = knob.style = &style;
    rotator.sizex = 60;
    rotator.sizey = 50;
    knob.sizex = knob.sizey = 40;
    EXPECT_EQ(Paint(&rotator, "").back().substr(0, 20), "blit 3x5 37,31,39,35");
    k->first = 1.0;
    // The expected line comes from the stub at 1.0, so the test holds the real knob to the same
    // drawing without spelling out its position.
    EXPECT_EQ(Paint(&knob, "").back(), Paint(k.get(), "").back());
}

TEST_F(TexturedPainting, ScrollBarLocatorAndHitTest) {
    // 0 … 99, a page of 20 at 40: the thumb over 40 % … 60 % of the 76 pixels between the arrows.
    ZuScrollBar h(nullptr, ZuString("h"), ZuScrollBar::Horizontal, 0, 99, 40, 20, 1);
    h.style = &style;
    h.sizex = 100;
    h.sizey = 12;
    // The thumb runs from 12 + 0.4 × 76 = 42.4 to 12 + 0.6 × 76 = 57.6, rounded to 42 and 58.
    EXPECT_EQ(Paint(&h), (Lines{"fill B0B0B0FF 0,0,99,11 clip 0,0,99,11", "fill B1B1B1FF 42,0,58,11 clip 0,0,99,11"}));
    // After painting, the bar itself holds the ends of the thumb, in the same pixels as the fill.
    EXPECT_EQ(h.thumbStart, 42);
    EXPECT_EQ(h.thumbEnd, 58);
    struct Case {
        // 4 is an arrow, 9 the thumb and 0 the track between them. Both ends of the thumb belong
        // to it. The first arrow covers 0 … 11, the second starts at 89, and a position before the
        // control counts as the first arrow.
        int32_t x, hit;
    } cases[] = {{0, 4}, {11, 4}, {12, 0}, {41, 0}, {42, 9}, {58, 9}, {59, 0}, {88, 0}, {89, 4}, {-5, 4}};
    for (const Case& c : cases) EXPECT_EQ(style.HitTestScrollBar(&h, c.x, 3, 0), c.hit) << c.x;
    h.dragging = true;
    // During a drag every position answers as the thumb, so the pointer may leave it without
    // losing hold.
    for (int32_t x : {5, 20, 50, 95}) EXPECT_EQ(style.HitTestScrollBar(&h, x, 3, 0), 9) << x;

    ZuScrollBar v(nullptr, ZuString("v"), ZuScrollBar::Vertical, 0, 99, 40, 20, 1);
    v.style = &style;
    v.sizex = 12;
    v.sizey = 100;
    EXPECT_EQ(Paint(&v).back(), "fill C1C1C1FF 0,42,11,58 clip 0,0,11,99");
    // For a vertical bar y decides; the x of 50 lies outside the 12 pixels of width and changes
    // nothing.
    EXPECT_EQ(style.HitTestScrollBar(&v, 50, 5, 0), 4);
    EXPECT_EQ(style.HitTestScrollBar(&v, 50, 50, 0), 9);
    // A press on the lower arrow steps the bar down by its increase.
    ZuSystemEvent press{};
    press.kind = ZuSystemEvent::LeftPress;
    press.x = 5;
    press.y = 95;
    // 95 lies on the lower arrow, so the position goes from 40 to 41, by the increase of 1 given
    // last to the constructor.
    EXPECT_EQ(style.OnScrollBarMouse(&v, press), 1);
    EXPECT_EQ(v.GetPosition(), 41);
}

TEST_F(TexturedPainting, CheckBoxMarks) {
    ZuCheckBox c(nullptr, ZuString("c"));
    c.style = &style;
    c.sizex = 60;
    c.sizey = 16;
    // Asked of the style and not written as a number, so the expected rectangles follow the icon
    // size in use.
    const int32_t icon = style.GetStdSize(18);
    // The mark is a square of the icon size (no taller than the box), centred on the height.
    auto markRect = [&](int32_t height) {
        const int32_t side = std::max(1, std::min(icon, height));
        // Integer division rounds down, so an odd spare pixel goes below the mark: a side of 13 in
        // a height of 16 would give rows 1 … 13.
        const int32_t top = (height - side) / 2;
        return "0," + std::to_string(top) + "," + std::to_string(side - 1) + "," + std::to_string(top + side - 1);
    };
    ZuCheckBoxGroup group;
    struct Case {
        int8_t state;
        bool radio;
        const char* image;
        const char* mark;
    } cases[] = {{0, false, "808080FF", "828282FF"}, {1, false, "808080FF", "818181FF"},
                 {2, false, "808080FF", "838383FF"}, {2, true, "848484FF", "878787FF"}};
    for (const Case& k : cases) {
        // Joining a group makes the check box paint with the radio button's image and marks. This
        // case comes last because the box stays in the group until Clear().
        if (k.radio) group.Add(&c);
        c.ownState = k.state;
        EXPECT_EQ(Paint(&c), (Lines{std::string("fill ") + k.image + " 0,0,59,15 clip 0,0,59,15",
                                    std::string("fill ") + k.mark + " " + markRect(16) + " clip 0,0,59,15"}));
    }
    group.Clear();
    // A box of two lines keeps a square mark in its middle, not a bar down its side.
    c.sizey = 40;
    c.ownState = 0;
    // The image colour is the check box's own again, since the group has let go of it.
    EXPECT_EQ(Paint(&c), (Lines{"fill 808080FF 0,0,59,39 clip 0,0,59,39", "fill 828282FF " + markRect(40) + " clip 0,0,59,39"}));
    c.sizey = 16;
    c.ownState = 2;
    ZuBitmap custom = ZuTest::Filled(7, 7, ZuTest::White);
    // The control stores only the address, so the bitmap has to live until the painting is done.
    c.thirdStateImage = &custom;
    c.thirdStateAlpha = 99;
    // The custom image takes the place of the grayed mark, in the same square and with its own
    // alpha.
    EXPECT_EQ(Paint(&c, "fitted"), Lines{"fitted 7x7 " + markRect(16) + " alpha 99"});
}

TEST_F(TexturedPainting, ItemRowsTabsMenuBarsSplitters) {
    auto list = Make(CT::ListBox, 50, 50);
    auto menu = Make(CT::Menu, 50, 50);
    auto row = [&](ZuControl* c, uint8_t state, uint8_t flags, bool cursor) {
        LoggingDrawer d(c, &style, 50, 50);
        d.SetState(state);
        style.DrawItemBackground(c, &d, ZuRect(1, 2, 40, 9), flags, cursor);
        return d.Lines();
    };
    // The order matters: the fill of the selected row lies beneath, the selector for the cursor on
    // top. Without flag 0x08 and without the cursor, as in the last row, nothing is drawn.
    EXPECT_EQ(row(list.get(), 1, 0x0C, true),
              (Lines{"fill F2F2F2FF 1,2,40,9 clip 0,0,49,49", "fill F1F1F1FF 1,2,40,9 clip 0,0,49,49"}));
    EXPECT_EQ(row(menu.get(), 1, 0x0C, false), Lines{"fill 5B5B5BFF 1,2,40,9 clip 0,0,49,49"});
    EXPECT_EQ(row(list.get(), 1, 0x04, false), Lines{});

    // The control handed over is a list box throughout, yet tabs, menu bar items and splitters get
    // their own colours: here the method called picks the element, not the control's type.
    auto draw = [&](auto call) {
        LoggingDrawer d(list.get(), &style, 50, 50);
        d.SetState(1);
        call(d);
        return d.Lines();
    };
    EXPECT_EQ(draw([&](LoggingDrawer& d) { style.DrawTab(list.get(), &d, 0, 0, 9, 9, true); }),
              Lines{"fill D2D2D2FF 0,0,9,9 clip 0,0,49,49"});
    EXPECT_EQ(draw([&](LoggingDrawer& d) { style.DrawTab(list.get(), &d, 0, 0, 9, 9, false); }),
              Lines{"fill D1D1D1FF 0,0,9,9 clip 0,0,49,49"});
    EXPECT_EQ(draw([&](LoggingDrawer& d) { style.DrawMenuBarItem(list.get(), &d, 0, 0, 9, 9, true, true); }),
              Lines{"fill E2E2E2FF 0,0,9,9 clip 0,0,49,49"});
    EXPECT_EQ(draw([&](LoggingDrawer& d) { style.DrawMenuBarItem(list.get(), &d, 0, 0, 9, 9, false, true); }),
              Lines{"fill E1E1E1FF 0,0,9,9 clip 0,0,49,49"});
    EXPECT_EQ(draw([&](LoggingDrawer& d) { style.DrawSplitter(list.get(), &d, 0, 0, 9, 9, 2, true); }),
              Lines{"fill 0C0C0CFF 0,0,9,9 clip 0,0,49,49"});
    EXPECT_EQ(draw([&](LoggingDrawer& d) { style.DrawSplitter(list.get(), &d, 0, 0, 9, 9, 1, false); }),
              Lines{"fill 0D0D0DFF 0,0,9,9 clip 0,0,49,49"});
}

TEST_F(TexturedPainting, DisabledRowsAndCheckIconsTakeTheStateAlpha) {
    auto e = TexturedElements();
    e["listcontrol"] = "<listcontrol>" + FlatSet("selector", "F1F1F1FF", "Disabledalpha=\"100\"") +
                       FlatSet("selecteditem", "F2F2F2FF", "Disabledalpha=\"100\"") + "</listcontrol>";
    style.Use(e, "disabledalpha=\"0.5\"");
    auto list = Make(CT::ListBox, 50, 50);
    LoggingDrawer d(list.get(), &style, 50, 50);
    d.SetState(1);
    // Flag 0x04 is absent, so the row is drawn as disabled although the drawer's state is 1. The
    // set's own Disabledalpha of 100 gives the alpha 64 in hex, in place of the root's 0.5.
    style.DrawItemBackground(list.get(), &d, ZuRect(0, 0, 9, 9), 0x08, true);
    EXPECT_EQ(d.Lines(), (Lines{"fill F2F2F264 0,0,9,9 clip 0,0,49,49", "fill F1F1F164 0,0,9,9 clip 0,0,49,49"}));

    // The fixture's icon alpha is 200. A drawer state of 0 applies the root's 0.5 and gives 100.
    for (auto [state, flags, line] : {std::tuple{1, 0, "stretch 40x40 0,0,9,9 alpha 200"},
                                      std::tuple{1, 3, "stretch 3x5 0,0,9,9 alpha 200"},
                                      std::tuple{0, 2, "stretch 3x5 0,0,9,9 alpha 100"}}) {
        LoggingDrawer icons(list.get(), &style, 50, 50);
        icons.SetState(uint8_t(state));
        style.DrawControlCheckBox(list.get(), &icons, uint8_t(flags), ZuRect(0, 0, 9, 9));
        EXPECT_EQ(icons.Lines(), Lines{line});
    }
}

TEST_F(TexturedPainting, TreeExpanderGoesIntoTheBackBuffer) {
    auto e = TexturedElements();
    e["treecontrol"] = "<treecontrol linecolor=\"FF0000FF\" fillcolor=\"00FF00FF\" parentcrossoffset=\"2\"/>";
    style.Use(e);
    auto tree = Make(CT::TreeControl, 20, 20);
    ZuRenderer_ZuBitmap renderer;
    // The expander and the tree lines go to this bitmap and not to the drawer's, so it must exist
    // before they are drawn.
    ZuBitmap* back = renderer.EnsureBackBuffer(tree.get());
    // The constructor takes blue first: the definition's FF0000FF, red first, equals (0, 0, 255,
    // 255) here.
    const ZuColor red(0, 0, 255, 255), green(0, 255, 0, 255), black(0, 0, 0, 255);
    for (bool expanded : {false, true}) {
        // Cleared for each round, or the plus of the collapsed box would still show under the
        // minus.
        back->Fill(black);
        LoggingDrawer d(tree.get(), &style, 20, 20);
        d.SetState(1);
        style.DrawTreeExpander(tree.get(), &d, ZuRect(0, 0, 8, 8), 4, 4, expanded);
        EXPECT_TRUE(Near(back->PixelAt(4, 2), red));   // the rim, radius 2
        EXPECT_EQ(back->PixelAt(4, 1), black);          // outside it
        EXPECT_TRUE(Near(back->PixelAt(3, 4), red));   // the bar of the minus
        // (4, 3) lies on the upright bar, which only the collapsed box's plus has; when expanded,
        // the fill shows there.
        EXPECT_TRUE(Near(back->PixelAt(4, 3), expanded ? green : red)) << expanded;
        EXPECT_EQ(d.bitmap.PixelAt(4, 4), black); // nothing through the drawer
    }
    // Tree lines alternate full and half alpha along the line.
    back->Fill(black);
    LoggingDrawer d(tree.get(), &style, 20, 20);
    d.SetState(1);
    style.DrawTreeLine(tree.get(), &d, 10, 2, 10, 12);
    // Pixels 2 and 4 match and 3 differs, which is the alternation; column 11 stays black, so the
    // line is one pixel wide.
    EXPECT_NE(back->PixelAt(10, 2), black);
    EXPECT_NE(back->PixelAt(10, 2), back->PixelAt(10, 3));
    EXPECT_EQ(back->PixelAt(10, 2), back->PixelAt(10, 4));
    EXPECT_EQ(back->PixelAt(11, 2), black);
}

TEST_F(TexturedPainting, FrameGeometry) {
    EXPECT_EQ(style.GetCaptionHeight(CT::Window, ZuCaptionType::Normal, false), 15);
    EXPECT_EQ(style.GetCaptionHeight(CT::Window, ZuCaptionType::Normal, true), 14);
    EXPECT_EQ(style.GetCaptionHeight(CT::TreeControl, ZuCaptionType::Large, false), 21);
    // The switcher answers a caption height of 0 even though GetCaption() below does find a
    // caption record for it.
    EXPECT_EQ(style.GetCaptionHeight(CT::Switcher, ZuCaptionType::Large, false), 0);
    EXPECT_EQ(style.GetCaptionHeight(CT::Button, ZuCaptionType::Large, false), 0);
    // A caption type outside the known ones gives 0.
    EXPECT_EQ(style.GetCaptionHeight(CT::Window, 7, false), 0);
    EXPECT_NE(style.GetCaption(CT::Switcher, ZuCaptionType::Small), nullptr);
    int32_t x = 0, y = 0;
    style.GetBorders(CT::Window, 0, x, y);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 2);

    auto w = Make(CT::Window, 100, 80);
    w->captionType = ZuCaptionType::Large;
    style.GetCollapsedSize(w.get(), x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 22);
    w->captionType = ZuCaptionType::None;
    style.GetCollapsedSize(w.get(), x, y);
    // Without a caption the collapsed height is 4, twice the y border of 2.
    EXPECT_EQ(y, 4);

    auto b = Make(CT::Button, 30, 20);
    ZuRect r(2, 2, 10, 10);
    // The rectangle is changed in place. Not pressed, it comes back as it was, so the same r
    // serves as the start for the pressed case.
    style.GetContentRect(b.get(), r);
    EXPECT_EQ(r, ZuRect(2, 2, 10, 10));
    b->SetFlag(ZuControlFlag::LeftPressed, true);
    b->SetFlag(ZuControlFlag::ShowsPressed, true);
    style.GetContentRect(b.get(), r);
    // Pressed content moves by 1 across and 2 down and keeps its size.
    EXPECT_EQ(r, ZuRect(3, 4, 11, 12));
}

} // namespace
