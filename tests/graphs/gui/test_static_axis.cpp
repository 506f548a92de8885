// The static axis as it reaches the window's frame, and the scales beside the meters.

#include "MeterGui.h"

#include "ZuStringTestSupport.h"

#include "graphics/draw/ZuDrawerToZuBitmap.h"
#include "graphs/gui/ZuPeakMeter.h"
#include "graphs/gui/ZuStaticAxis.h"
#include "gui/control/ZuControlTypes.h"
#include "tests/gui/support/GuiTestDoubles.h"
#include "tests/support/ZuTestSupport.h"

#include <string>

using namespace ZuMeterTest;
using ZuTest::Utf8;

namespace {

class StaticAxis : public MeterGui {
protected:
    // An axis with the given client size, placed at (20, 20) of the window.
    ZuStaticAxis* MakeAxis(ZuAxisRenderer* renderer, int32_t width, int32_t height) {
        return Place(new ZuStaticAxis(window.get(), ZuString("dB"), renderer), width, height);
    }
    // Tells whether any pixel in the rectangle, edges included, differs from the background. The
    // comparison is exact, so even a faintly smoothed glyph edge counts as ink.
    bool Inked(ZuControl* c, int32_t x1, int32_t x2, int32_t y1, int32_t y2, uint32_t background) {
        for (int32_t y = y1; y <= y2; ++y)
            for (int32_t x = x1; x <= x2; ++x)
                if (Pixel(c, x, y) != background) return true;
        return false;
    }
};

// Returns the first label with this caption, or nullptr; callers assert the result before using
// it. The pointer refers to a label of the renderer, not to a copy.
const ZuAxisRenderer::Label* Find(const ZuAxisRenderer& r, const char* caption) {
    for (const auto* l : r.labels)
        if (Utf8(l->caption.GetText()) == caption) return l;
    return nullptr;
}

} // namespace

TEST_F(StaticAxis, VerticalScaleRightAlignsCaptionsWithTicksAtTheRightEdge) {
    // The checks below look for caption pixels and measure in character widths, so they need the
    // font.
    if (!style.HasFont()) ZU_SKIP_WITHOUT_DISPLAY("DejaVu Sans Mono is not installed");
    Open();
    ZuAxisRendererVolumedB renderer(0);
    ZuStaticAxis* axis = MakeAxis(&renderer, 40, 60);
    Repaint(axis);
    const auto* top = Find(renderer, "0 dB");
    const auto* silence = Find(renderer, "silence");
    ASSERT_TRUE(top && silence);
    // Client coordinates: the top label at the first row, "silence" down to the last.
    EXPECT_EQ(top->rect.y1, axis->clientRect.y1);
    EXPECT_EQ(silence->rect.y2, axis->clientRect.y2);

    // The corner serves as background because captions sit at the right, which leaves the left
    // columns free.
    const uint32_t background = Pixel(axis, 0, 0);
    ZuColor line(200, 0, 0, 200);
    // Ticks are painted at half the line's alpha: (200 + 1) / 2 = 100. Over then blends that with
    // the background to get the pixel expected in the frame.
    line.A = static_cast<uint8_t>((line.A + 1) / 2);
    const uint32_t tick = Over(background, line);
    // Ticks of 2 pixels at the right edge, at the labels' rows.
    EXPECT_EQ(Pixel(axis, 39, 59), tick);
    EXPECT_EQ(Pixel(axis, 38, 59), tick);
    // Column 37 must differ, which fixes the tick's length at exactly 2 pixels.
    EXPECT_EQ(Pixel(axis, 37, 59) == tick, false);
    // Captions against the right edge: "0 dB" (4 characters) leaves the left columns empty.
    const int32_t w = style.CharWidth();
    const int32_t h = top->rect.y2 - top->rect.y1;
    // With a character width of 7, for example, the four characters take columns 12 to 39, so
    // columns 0 to 11 must be empty.
    EXPECT_FALSE(Inked(axis, 0, 40 - 4 * w - 1, 1, h, background));
    // Stops at column 37, because the ticks in 38 and 39 would count as ink even without a
    // caption.
    EXPECT_TRUE(Inked(axis, 40 - w, 37, 1, h, background));
}

TEST_F(StaticAxis, FarSideMovesTicksToTheLeftAndHorizontalToTheTop) {
    if (!style.HasFont()) ZU_SKIP_WITHOUT_DISPLAY("DejaVu Sans Mono is not installed");
    Open();
    ZuAxisRendererPercents renderer(0, 100, 50);
    ZuStaticAxis* axis = MakeAxis(&renderer, 200, 20);
    axis->settings.farSide = true;
    Repaint(axis);
    // Taken from the bottom row, away from the ticks, which farSide moves to the top.
    const uint32_t background = Pixel(axis, 100, 19);
    ZuColor line(200, 0, 0, 200);
    line.A = static_cast<uint8_t>((line.A + 1) / 2);
    const uint32_t tick = Over(background, line);
    // "0%" at x 0, "50%" centred at 99 (span 199), "100%" ending at 199; ticks at the top.
    EXPECT_EQ(Pixel(axis, 0, 0), tick);
    EXPECT_EQ(Pixel(axis, 0, 1), tick);
    // Half of the span of 199 is 99.5, cut to 99.
    EXPECT_EQ(Pixel(axis, 99, 0), tick);
    EXPECT_EQ(Pixel(axis, 199, 1), tick);
    EXPECT_NE(Pixel(axis, 0, 2), tick);
    // Column 50 lies between two labels, so ticks appear at labels only.
    EXPECT_NE(Pixel(axis, 50, 0), tick);
    // Without ticks nothing is drawn on the edge.
    axis->settings.ticks = false;
    Repaint(axis);
    // The same pixel held a tick before, so the difference comes from the setting alone.
    EXPECT_NE(Pixel(axis, 99, 0), tick);
}

TEST_F(StaticAxis, MeterScalesHaveTheItemsStrips) {
    struct Case {
        bool withUnit;
        int32_t topWidth;
        size_t labels;
    };
    // From -36 to 18 in steps of 6 there are 9 steps and so 10 labels. The unit widens the top
    // strip from 21 to 32 but adds no label.
    for (const Case& c : {Case{false, 21, 10}, Case{true, 32, 10}}) {
        ZuPeakMeter::AxisdBLogarithmic a(window.get(), true, true, -36, 18, 6, c.withUnit);
        EXPECT_EQ(a.top->minimalClientWidth, c.topWidth);
        EXPECT_EQ(Utf8(a.top->name), "name");
        EXPECT_EQ(Utf8(a.bottom->name), "Content");
        EXPECT_EQ(a.bottom->minimalClientHeight, 16);
        // Checked before the lines below dereference the axis.
        ASSERT_NE(a.axis, nullptr);
        EXPECT_EQ(Utf8(a.axis->name), "dB");
        // The axis points at the renderer that is a member of the same object, so the two have to
        // live together.
        EXPECT_EQ(a.axis->renderer, &a.renderer);
        EXPECT_TRUE(a.axis->settings.farSide);
        EXPECT_EQ(a.renderer.labels.size(), c.labels);
        EXPECT_EQ(a.layoutRatioX, 0);
    }
    // The level scale differs from the one above: 22 labels, the wide strip and no ticks.
    ZuPeakMeter::AxisdB level(window.get(), false, false);
    EXPECT_EQ(level.top->minimalClientWidth, 32);
    EXPECT_EQ(level.renderer.labels.size(), 22u);
    EXPECT_FALSE(level.axis->settings.ticks);
}

TEST_F(StaticAxis, LevelScaleInAWindowPutsZeroAtTheTopAndSilenceAtTheBottom) {
    if (!style.HasFont()) ZU_SKIP_WITHOUT_DISPLAY("DejaVu Sans Mono is not installed");
    auto* a = new ZuPeakMeter::AxisdB(window.get(), false, false);
    window->SetClientControl(a);
    Open();
    // Makes sure the layout gave the axis a real height; in a collapsed axis the top and bottom
    // rows would tell nothing about the label positions.
    ASSERT_GT(a->axis->clientRect.y2 - a->axis->clientRect.y1, 100);
    const auto* top = Find(a->renderer, "0 dB");
    const auto* silence = Find(a->renderer, "silence");
    ASSERT_TRUE(top && silence);
    EXPECT_EQ(top->rect.y1, a->axis->clientRect.y1);
    EXPECT_EQ(silence->rect.y2, a->axis->clientRect.y2);
}
