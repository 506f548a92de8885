/*
 * Checks the zoomer, the scroller and the viewer, which put scroll bars over a range of real
 * numbers, a larger container and a text. The zoomer keeps min, max, start and width as doubles
 * and mirrors them onto a bar with a fixed integer range; moving that bar sets the start in turn.
 * The scroller sets its bar from the container's minimal size and turns the position into a
 * negative offset. Both follow their bars through posted notifications, so a test has to let those
 * be delivered before it reads the result.
 */
#include "ZuStringTestSupport.h"
#include "gui/widgets/ZuContentControls.h"
#include "gui/widgets/ZuContentMeasure.h"
#include "gui/widgets/buttons/ZuButton.h"
#include "gui/widgets/scroll/ZuScrollBar.h"
#include "gui/widgets/scroll/ZuScroller.h"
#include "gui/widgets/scroll/ZuZoomer.h"
#include "gui/xml/ZuXmlLoader.h"
#include "io/xml/ZuXMLItem.h"
#include "tests/gui/support/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ZuGuiTest;

namespace {

// Scale of the zoomer's bar: a fraction f of the real range becomes about f * K units, whatever
// that range is.
constexpr int32_t K = ZuZoomer::kUnits;

class Zoomers : public WidgetGui {};

TEST_F(Zoomers, ZoomingStopsAtTheMinimalWidthAndDisablesTheButton) {
    ZuZoomer z(window.get(), ZuString("z"), ZuScrollBar::Horizontal, 0.0, 1.0, 7, 0.1);
    ASSERT_NE(z.zoomInButton, nullptr);
    EXPECT_FALSE(z.zoomOutButton->IsEnabled()) << "fully zoomed out";
    EXPECT_TRUE(z.zoomInButton->IsEnabled());
    // Each step halves the width: 0.5, 0.25, 0.125, and the fourth would give 0.0625, so it stops
    // at the minimal 0.1. Fewer than four calls would not reach the limit that disables the
    // button.
    for (int i = 0; i < 4; ++i) z.ZoomIn(false);
    EXPECT_DOUBLE_EQ(z.width, 0.1);
    EXPECT_FALSE(z.zoomInButton->IsEnabled());
    EXPECT_TRUE(z.zoomOutButton->IsEnabled());
    EXPECT_TRUE(z.zoomDefaultButton->IsEnabled());
    z.ZoomDefault(false);
    EXPECT_DOUBLE_EQ(z.start, 0.0);
    EXPECT_DOUBLE_EQ(z.width, 1.0);

    // Around a point: the point keeps its place in the view.
    z.ZoomInAt(0.8, false);
    EXPECT_DOUBLE_EQ(z.width, 0.5);
    // With width 0.5 the start must be 0.8 - 0.8 * 0.5 = 0.4. Zooming out around the same point
    // undoes that exactly, while SetZoomRatio keeps the centre instead: width 0.25 around 0.5
    // starts at 0.375.
    EXPECT_NEAR((0.8 - z.start) / z.width, 0.8, 1e-12);
    z.ZoomOutAt(0.8, false);
    EXPECT_NEAR(z.start, 0.0, 1e-12);
    z.SetZoomRatio(0.25, false);
    EXPECT_DOUBLE_EQ(z.width, 0.25);
    EXPECT_NEAR(z.start + z.width / 2, 0.5, 1e-12);
    z.SetStart(5.0, false);
    EXPECT_DOUBLE_EQ(z.start, 0.75) << "clamped to max - width";
}

TEST_F(Zoomers, TheBarMapsTheViewOntoItsFixedRange) {
    ZuZoomer z(window.get(), ZuString("z"), ZuScrollBar::Horizontal, 10.0, 20.0, 0, 0.1);
    double boundStart = 0, boundEnd = 0;
    // The zoomer writes the view's start and end through these pointers when the view changes,
    // even when it changes without notification.
    z.boundStart = &boundStart;
    z.boundEnd = &boundEnd;
    Listen(&z);
    z.SetView(10.0, 20.0, 12.0, 2.0, false);
    // The fraction is (12 - 10) / 10 = 0.2. The position cuts the product off while the page
    // rounds it to the nearest unit, so one fraction can give two neighbouring integers. The line
    // step is 15 % of the page, cut off as well.
    EXPECT_EQ(z.scrollBar->position, 214748364);
    EXPECT_EQ(z.scrollBar->page, static_cast<int32_t>(std::floor(0.2 * K + 0.5)));
    EXPECT_EQ(z.scrollBar->increase, static_cast<int32_t>(0.15 * 0.2 * K));
    EXPECT_DOUBLE_EQ(boundStart, 12.0);
    EXPECT_DOUBLE_EQ(boundEnd, 14.0);
    EXPECT_EQ(Changes(&z), 0);

    // The bar moved by the user: the start follows, notified.
    z.SetView(10.0, 20.0, 15.0, 2.0, false);
    z.scrollBar->SetPosition(214748364, true);
    EXPECT_EQ(Changes(&z), 1);
    // The position is a whole number of units, and one unit is 10 / K, a little under 1e-8, so the
    // start comes back no more exactly than that.
    EXPECT_NEAR(z.start, 12.0, 1e-8);
    EXPECT_NEAR(boundStart, 12.0, 1e-8);

    // Dragged over the whole track: the start reaches max - width, nothing wraps.
    z.scrollBar->sizex = 300;
    z.scrollBar->windowOriginX = 0;
    z.scrollBar->ComputeThumb(WidgetStyle::kArrow, 6);
    ZuSystemEvent press = Mouse(ZuSystemEvent::LeftPress, z.scrollBar->thumbStart + 1, 0);
    z.scrollBar->HandleMouse(WidgetStyle::kArrow, press);
    ZuSystemEvent move = Mouse(ZuSystemEvent::Move, 299, 0);
    z.scrollBar->HandleMouse(WidgetStyle::kArrow, move);
    // The count is not used; the call lets the zoomer take over the dragged bar's position before
    // its start is read.
    Changes(&z);
    EXPECT_NEAR(z.start, 18.0, 1e-6);
    EXPECT_GE(z.scrollBar->position, 0);

    // A range narrower than 1e-50 maps as one.
    z.SetView(1.0, 1.0, 1.0, 0.0, false);
    EXPECT_EQ(z.scrollBar->position, 0);
}

TEST_F(Zoomers, ButtonsZoomAndTheRedrawTargetFollows) {
    ZuZoomer z(window.get(), ZuString("z"), ZuScrollBar::Vertical, 0.0, 8.0, 7, 0.5);
    ASSERT_EQ(z.ChildCount(), 4);
    EXPECT_EQ(ZuTest::Utf8(z.Child(1)->GetName()), "ZoomDefault") << "created in this order";
    EXPECT_EQ(ZuTest::Utf8(z.Child(3)->GetName()), "ZoomIn");
    EXPECT_EQ(z.clientControl, z.scrollBar);
    EXPECT_EQ(z.zoomInButton->controlType, ZuControlType::NoBackground);
    EXPECT_FALSE(z.zoomInButton->GetFlag(ZuControlFlag::TabStop));
    auto* target = new ZuControl(window.get(), ZuString("target"));
    target->sizex = target->sizey = 10;
    Open();
    // The target is set and the log cleared after Open, so the one Invalidate counted below comes
    // from the click and not from the first layout.
    z.redrawTarget = target;
    Listen(&z);
    log.Clear();
    z.zoomInButton->Click(0, 0);
    EXPECT_EQ(Changes(&z), 1);
    EXPECT_DOUBLE_EQ(z.width, 4.0);
    EXPECT_EQ(log.Count("Invalidate(target)"), 1);
    z.zoomOutButton->Click(0, 0);
    Changes(&z);
    EXPECT_DOUBLE_EQ(z.width, 8.0);

    // The button argument is a set of bits: 7 gave three buttons above, 1 gives zoom-in alone, and
    // the pointer of a button left out stays null.
    ZuZoomer only(window.get(), ZuString("only"), ZuScrollBar::Horizontal, 0.0, 1.0, 1, 0.1);
    EXPECT_EQ(only.ChildCount(), 2) << "the bar and the zoom-in button";
    EXPECT_EQ(only.zoomOutButton, nullptr);
}

TEST_F(Zoomers, XmlAndStateRoundTrip) {
    ZuXMLItem xml(ZuString("panel"), nullptr);
    ZuXMLItem* e = xml.AppendChild(new ZuXMLItem(ZuString("Zoomer"), nullptr));
    e->SetAttribute(ZuString("vertical"), ZuString("0"));
    e->SetAttribute(ZuString("mmin"), ZuString("-5"));
    e->SetAttribute(ZuString("mmax"), ZuString("5"));
    e->SetAttribute(ZuString("minpagesize"), ZuString("0.5"));
    e->SetAttribute(ZuString("pagesize"), ZuString("2.5"));
    e->SetAttribute(ZuString("position"), ZuString("1"));
    ZuControl::ZuXmlLoader::LoadChildren(window.get(), &xml, false);
    ASSERT_EQ(window->ChildCount(), 1);
    auto* z = dynamic_cast<ZuZoomer*>(window->Child(0));
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z->controlType, ZuControlType::Empty);
    ASSERT_NE(z->scrollBar, nullptr);
    EXPECT_TRUE(z->scrollBar->IsHorizontal());
    EXPECT_NE(z->zoomInButton, nullptr);
    EXPECT_NE(z->zoomDefaultButton, nullptr);
    EXPECT_DOUBLE_EQ(z->min, -5.0);
    EXPECT_DOUBLE_EQ(z->width, 2.5);
    EXPECT_DOUBLE_EQ(z->start, 1.0);
    EXPECT_EQ(z->scrollBar->position, static_cast<int32_t>(0.6 * K));

    ZuXMLItem saved(ZuString("z"), nullptr);
    EXPECT_TRUE(z->SaveState(&saved));
    // A range of 0..1 cannot hold a width of 2.5, so LoadState has to take over min and max before
    // it clamps the view.
    ZuZoomer other(window.get(), ZuString("o"), ZuScrollBar::Horizontal, 0.0, 1.0, 0, 0.01);
    other.LoadState(&saved);
    EXPECT_DOUBLE_EQ(other.min, -5.0);
    EXPECT_DOUBLE_EQ(other.max, 5.0);
    EXPECT_DOUBLE_EQ(other.start, 1.0);
    EXPECT_DOUBLE_EQ(other.width, 2.5);

    ZuXMLItem help(ZuString("help"), nullptr);
    z->GetHelp(&help);
    EXPECT_EQ(ZuTest::Utf8(help.GetAttributeOrEmpty(ZuString("controlname"))), "Zoomer");
    EXPECT_EQ(help.GetChildCount(), 3);
}

TEST_F(Zoomers, TheScrollerShowsItsContainerThroughTheBars) {
    auto* scroller = new ZuScroller(window.get(), ZuString("s"), ZuScroller::VerticalBar, ZuControlType::Panel);
    scroller->posx = 5;
    scroller->posy = 5;
    scroller->sizex = 300;
    scroller->sizey = 204; // a client height of 200
    Open();
    EXPECT_FALSE(scroller->horizontalBar->GetFlag(ZuControlFlag::Visible));
    scroller->container->minimalHeight = 600;
    scroller->container->minimalWidth = 50;
    scroller->UpdatePlacementTree();
    ZuScrollBar* bar = scroller->verticalBar;
    // The bar counts in pixels: the range is the container's height, the page the client's, so the
    // last start is 600 - 200 + 1 = 401.
    EXPECT_EQ(bar->min, 0);
    EXPECT_EQ(bar->max, 600);
    EXPECT_EQ(bar->page, 200);
    EXPECT_TRUE(bar->IsEnabled());
    EXPECT_EQ(scroller->container->sizey, 600);
    EXPECT_EQ(scroller->container->sizex, scroller->clientRect.x2 - scroller->clientRect.x1 + 1)
        << "the axis without a bar takes the client width";

    bar->SetPosition(150, true);
    ZuEventProcessor::Global().Process();
    EXPECT_EQ(scroller->container->scrollOffsetY, -150);

    // The wheel goes to the vertical bar.
    ZuSystemEvent wheel = Mouse(ZuSystemEvent::Wheel, 0, 0);
    wheel.wheelDelta = -120;
    scroller->OnEvent(wheel);
    EXPECT_EQ(bar->position, 166);

    // A container that fits: the bar resets and disables.
    scroller->container->minimalHeight = 100;
    scroller->UpdatePlacementTree();
    EXPECT_FALSE(bar->IsEnabled());
    EXPECT_EQ(bar->position, 0);
    // The offset must return to 0 with the bar, since a disabled bar gives the user no way to
    // scroll back.
    EXPECT_EQ(scroller->container->scrollOffsetY, 0);

    // Both arguments go in and come out; the unlike start values show which one GetContentSize
    // replaces and which it leaves.
    int32_t w = 77, h = 88;
    scroller->GetContentSize(w, h);
    EXPECT_EQ(w, 50) << "no bar across: the container's minimal width";
    EXPECT_EQ(h, 88) << "a bar along: the size that came in";
}

TEST_F(Zoomers, TheViewerReadsComfortablyOnTheWorkArea) {
    // Long: wrapped at half the 1920-wide work area it is still taller than half its 1040.
    ZuString longText;
    for (int i = 0; i < 1500; ++i) longText.Append(ZuString("lorem "));
    const ZuContent longContent = ZuContent::FromString(longText, 8);
    ZuViewer viewer(window.get(), ZuString("v"), longContent, true);
    ZuDrawer* drawer = style.fontRenderer.CreateDrawer(&viewer);
    int32_t used = 0;
    ZuContentMeasure::MeasureHeightForWidth(longContent, *drawer, 960, &used);
    // The height stops at half of 1040. The width is what the wrapped lines really use, a little
    // below 960 because a word that does not fit moves to the next line.
    EXPECT_EQ(viewer.minimalClientHeight, 520);
    EXPECT_EQ(viewer.minimalClientWidth, used);
    EXPECT_GT(used, 900);
    EXPECT_EQ(viewer.GetStatic()->minimalClientWidth, used);
    EXPECT_TRUE(viewer.verticalBar->GetFlag(ZuControlFlag::Visible));
    EXPECT_FALSE(viewer.horizontalBar->GetFlag(ZuControlFlag::Visible));
    EXPECT_EQ(viewer.controlType, ZuControlType::Panel);

    // Short: the work area's proportions, never narrower than 240.
    const ZuContent shortContent = ZuContent::FromString(ZuString("A short note of a few words."), 8);
    ZuViewer small(window.get(), ZuString("s"), shortContent, true);
    int32_t w = 0, h = 0;
    ZuContentMeasure::MeasureSize(shortContent, *drawer, w, h);
    // Solves w2 * h2 = w * h with w2 / h2 = 960 / 520: the text keeps its area and gets the work
    // area's shape. The result is only a wrap width; the viewer then takes the width the lines
    // use, which can be below 240.
    const int32_t w2 = std::max(static_cast<int32_t>(std::sqrt(double(h) * w * 960 / 520)), 240);
    EXPECT_EQ(w2, 240);
    int32_t used2 = 0;
    const int32_t h2 = ZuContentMeasure::MeasureHeightForWidth(shortContent, *drawer, w2, &used2);
    EXPECT_EQ(small.minimalClientWidth, used2);
    EXPECT_EQ(small.minimalClientHeight, h2);

    // A middling text: its width follows the proportions.
    ZuString middle;
    for (int i = 0; i < 300; ++i) middle.Append(ZuString("ipsum "));
    const ZuContent middleContent = ZuContent::FromString(middle, 8);
    ZuViewer mid(window.get(), ZuString("m"), middleContent, true);
    EXPECT_GT(mid.minimalClientWidth, 240);
    EXPECT_LT(mid.minimalClientWidth, 960);
    EXPECT_LT(mid.minimalClientHeight, 520);
    const double ratio = double(mid.minimalClientWidth) / mid.minimalClientHeight;
    // 1920 / 1040 is about 1.85. The tolerance is wide because whole words and whole lines can
    // meet the wanted shape only roughly.
    EXPECT_NEAR(ratio, 1920.0 / 1040.0, 0.5);
    style.fontRenderer.DeleteDrawer(drawer);
}

} // namespace
