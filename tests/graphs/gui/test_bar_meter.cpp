// The bar meter's segments as they reach the window's frame: background, colour ranges, splits,
// markers, segment sizes and the shade colour.

#include "MeterGui.h"

#include "ZuStringTestSupport.h"

#include "graphics/draw/ZuDrawerToZuBitmap.h"
#include "graphs/gui/ZuBarMeter.h"
#include "gui/control/ZuControlTypes.h"
#include "gui/widgets/buttons/ZuButton.h"
#include "tests/gui/support/GuiTestDoubles.h"

#include <cmath>
#include <cstring>
#include <string>
#include <limits>
#include <vector>

using namespace ZuMeterTest;

namespace {

// The same red in two forms: a packed value with alpha in the top byte, for comparing with pixels,
// and a ZuColor in the order B, G, R, A, for setting a range's colour.
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kGreen = 0xFF00FF00u; // style colour 5
constexpr ZuColor kRedColor = ZuColor(0, 0, 255, 255);

// Fixture that places bars in the window of MeterGui and reads their pixels back after a repaint.
// Expected colours are worked out from the flat style's fill, so the tests compare exact values
// except where a gradient is painted.
class BarMeter : public MeterGui {
protected:
    // A bar with the given client size, placed at (20, 20) of the window.
    ZuBarMeter* MakeBar(int32_t width, int32_t height) {
        return Place(new ZuBarMeter(window.get(), ZuString("bar")), width, height);
    }
    // What the style paints beneath the bar's content.
    static uint32_t Beneath() { return ZuGuiTest::FlatStyle::FillColor(ZuControlType::NoBackground, 1).Value(); }
    // The expected background is a blue of alpha 200 weakened to (200 + 1) / 8 = 25 in integer
    // division, then blended over what the style painted.
    static uint32_t Background() {
        ZuColor c(200, 0, 0, 200);
        c.A = static_cast<uint8_t>((c.A + 1) / 8);
        return Over(Beneath(), c);
    }
    // Every client row's colour at the bar's middle column, bottom first.
    std::vector<uint32_t> RowsUp(ZuBarMeter* bar) {
        // Index k counts upwards from the bottom while pixel rows count downwards, so k reads row
        // h - 1 - k. In a bar 101 rows high, index 0 is pixel row 100 and index 50 is the value
        // 0.5 on a scale from 0 to 1.
        std::vector<uint32_t> rows;
        const int32_t h = bar->clientRect.y2 - bar->clientRect.y1 + 1;
        for (int32_t k = 0; k < h; ++k) rows.push_back(Pixel(bar, 4, h - 1 - k));
        return rows;
    }

    // Bars hold this range by pointer and do not delete it: some tests delete a bar and append the
    // same range to the next one.
    ZuBarMeter::RangeColor red;
};

// With 101 rows the value 0.5 falls on row 50, so even rows 0 to 50 are red and 52 to 100 show the
// background. Odd rows are the gaps between segments and keep the style's own colour.
TEST_F(BarMeter, VerticalSizeTwoPaintsEveryOtherRowOverAFaintBackground) {
    Open();
    ZuBarMeter* bar = MakeBar(8, 101);
    red.ownColor = kRedColor;
    red.startSource.Write(0.0);
    red.endSource.Write(0.5);
    bar->ranges.Append(&red);
    Repaint(bar);
    const std::vector<uint32_t> rows = RowsUp(bar);
    ASSERT_EQ(rows.size(), 101u);
    for (int32_t k = 0; k <= 100; ++k) {
        if (k % 2) EXPECT_EQ(rows[k], Beneath()) << "odd row " << k << " untouched";
        else EXPECT_EQ(rows[k], k <= 50 ? kRed : Background()) << "row bottom - " << k;
    }
    // Across the whole bar, and nothing outside the client area.
    for (int32_t x = 0; x < 8; ++x) EXPECT_EQ(Pixel(bar, x, 100), kRed) << x;
    // Pixel row 100 is the lowest row and is coloured, so paint spilling past either side would
    // show in these two neighbours.
    EXPECT_EQ(Pixel(bar, -1, 100), Beneath());
    EXPECT_EQ(Pixel(bar, 8, 100), Beneath());
}

TEST_F(BarMeter, RangesSplitsAndMarkers) {
    Open();
    ZuBarMeter* bar = MakeBar(8, 101);
    // In rows, a colour of 0 stands for Background(), which is put in when the row is compared.
    struct Case {
        const char* what;
        double start, end;
        std::vector<std::pair<int32_t, uint32_t>> rows; // (offset from the bottom, colour), even rows
    };
    ZuBarMeter::Range2Colors two;
    two.split = 0.9;
    // Just the first colour is set; the second keeps its default, which shows as kGreen.
    two.ownColor[0] = kRedColor;
    bar->ranges.Append(&two);
    // Split 0.9, end 0.95: colour 1 below the split, colour 2 (style colour 5) from it on.
    two.startSource.Write(0.0);
    two.endSource.Write(0.95);
    Repaint(bar);
    std::vector<uint32_t> rows = RowsUp(bar);
    for (int32_t k = 0; k <= 100; k += 2) {
        // The split 0.9 is row 90, which already has the second colour. The end 0.95 falls on row
        // 95, a gap, and the coloured row 96 above it is still lit; the background starts at 98.
        const uint32_t expect = k < 90 ? kRed : k <= 96 ? kGreen : Background();
        EXPECT_EQ(rows[k], expect) << "row bottom - " << k;
    }

    // A marker start = end paints its one segment; an end below the minimum or a start above
    // the maximum paints nothing.
    for (const Case& c : {Case{"marker", 0.3, 0.3, {{30, kRed}, {28, 0}, {32, 0}}},
                          Case{"end below the minimum", -0.5, -0.1, {{0, 0}}},
                          Case{"start above the maximum", 1.2, 1.5, {{100, 0}}}}) {
        two.startSource.Write(c.start);
        two.endSource.Write(c.end);
        Repaint(bar);
        rows = RowsUp(bar);
        // Counts the lit segments, not just those listed in the case, so a stray segment elsewhere
        // also fails. Odd rows are left out because they are gaps.
        int32_t coloured = 0;
        for (int32_t k = 0; k <= 100; k += 2) coloured += rows[k] != Background();
        EXPECT_EQ(coloured, c.start == c.end ? 1 : 0) << c.what;
        for (const auto& [k, colour] : c.rows) EXPECT_EQ(rows[k], colour ? colour : Background()) << c.what << " " << k;
    }
}

TEST_F(BarMeter, SegmentSizeFourVerticalAndHorizontal) {
    Open();
    const ZuColor shade = ZuBarMeter::ShadeColor(kRedColor);
    const uint32_t shadeValue = shade.Value();
    ASSERT_EQ(shade, ZuColor(0, 0, 191, 255));
    red.ownColor = kRedColor;
    red.startSource.Write(0.0);
    red.endSource.Write(1.0);

    // Vertical: shade, colour, shade, then a one-row gap.
    ZuBarMeter* tall = MakeBar(8, 101);
    tall->segmentSize = 4;
    tall->ranges.Append(&red);
    Repaint(tall);
    const std::vector<uint32_t> rows = RowsUp(tall);
    // One cell is four rows: remainder 0 and 2 shade, 1 the colour, 3 the gap. The loop covers 25
    // whole cells and leaves out row 100, where a cut-off cell would begin.
    for (int32_t k = 0; k < 100; ++k) {
        const uint32_t expect = k % 4 == 1 ? kRed : k % 4 == 3 ? Beneath() : shadeValue;
        ASSERT_EQ(rows[k], expect) << "row bottom - " << k;
    }
    // The next bar is placed at the same spot, so this one has to go first or both would paint
    // there.
    delete tall;

    // Horizontal: cells of three pixels, a gradient from the colour to the shade, one-pixel gaps.
    ZuBarMeter* wide = MakeBar(101, 8);
    wide->segmentSize = 4;
    wide->ranges.Append(&red);
    Repaint(wide);
    for (int32_t cell = 0; cell < 25; ++cell) {
        const int32_t x = cell * 4;
        // Left to right from the colour to the shade.
        const ZuColor first = ZuColor::FromValue(Pixel(wide, x, 3)), mid = ZuColor::FromValue(Pixel(wide, x + 1, 3)),
                      last = ZuColor::FromValue(Pixel(wide, x + 2, 3));
        // The gradient's end pixels need not match its end colours exactly, hence the tolerance of
        // 12 on a fall from 255 to 191. The strict comparisons below still demand a falling red
        // within the cell.
        EXPECT_NEAR(first.R, kRedColor.R, 12) << cell;
        EXPECT_NEAR(last.R, shade.R, 12) << cell;
        EXPECT_GT(first.R, mid.R) << cell;
        EXPECT_GT(mid.R, last.R) << cell;
        EXPECT_EQ(first.G, 0) << cell;
        EXPECT_EQ(Pixel(wide, x + 3, 3), Beneath()) << cell;
        EXPECT_EQ(Pixel(wide, x + 1, 0), Pixel(wide, x + 1, 7)) << "across the whole bar";
    }
}

// Checks the sizes 2, 3 and 6 with one pattern string per case. A bar wider than it is high runs
// from left to right, the others from the bottom up, and k is the distance from the start in
// either case.
TEST_F(BarMeter, SegmentLayoutOverOrientationAndSize) {
    Open();
    red.ownColor = kRedColor;
    red.startSource.Write(0.0);
    red.endSource.Write(1.0);
    struct Case {
        int32_t width, height, size;
        // The pattern of one cell along the bar from its start: 'c' colour, 's' shade, 'g'
        // gradient between them, '-' untouched.
        const char* cell;
    };
    for (const Case& c : {Case{101, 8, 2, "c-"}, Case{8, 101, 3, "gg-"}, Case{101, 8, 3, "gg-"}, Case{8, 121, 6, "ggggg-"},
                          Case{121, 8, 6, "ggggg-"}}) {
        ZuBarMeter* bar = MakeBar(c.width, c.height);
        bar->segmentSize = c.size;
        bar->ranges.Append(&red);
        Repaint(bar);
        const bool horizontal = c.height < c.width;
        const int32_t length = horizontal ? c.width : c.height, n = static_cast<int32_t>(std::strlen(c.cell));
        // The last n - 1 pixels are left out, since the bar's length need not be a multiple of the
        // cell. With length 101 and a cell of 3, k ends at 98, the gap of the 33rd cell.
        for (int32_t k = 0; k + n <= length; ++k) {
            const int32_t x = horizontal ? k : 4, y = horizontal ? 4 : c.height - 1 - k;
            const ZuColor p = ZuColor::FromValue(Pixel(bar, x, y));
            const char want = c.cell[k % n];
            const std::string where = std::to_string(c.width) + "x" + std::to_string(c.height) + " size " +
                                      std::to_string(c.size) + " at " + std::to_string(k);
            if (want == '-') ASSERT_EQ(p.Value(), Beneath()) << where;
            else if (want == 'c') ASSERT_EQ(p.Value(), kRed) << where;
            else ASSERT_TRUE(p.R >= 180 && p.G == 0 && p.B == 0 && p.A == 255) << where << " " << std::hex << p.Value();
        }
        delete bar;
    }
}

// In these cases the largest component moves by 64, down from 128 upwards and up below that, and
// the others keep their proportion: 200 becomes 136, so 100 becomes 68 and 50 becomes 34. Black
// has no proportion to keep and turns into an even grey of 64. Alpha stays as it was.
TEST(BarMeterShade, DarkerForBrightColoursLighterForDarkOnes) {
    struct Case {
        ZuColor in, out;
    };
    // ZuColor is B, G, R, A.
    for (const Case& c : {Case{ZuColor(50, 100, 200, 77), ZuColor(34, 68, 136, 77)},
                          Case{ZuColor(0, 50, 100, 255), ZuColor(0, 82, 164, 255)},
                          Case{ZuColor(0, 0, 0, 255), ZuColor(64, 64, 64, 255)},
                          Case{ZuColor(128, 0, 0, 255), ZuColor(64, 0, 0, 255)},
                          Case{ZuColor(0, 127, 0, 255), ZuColor(0, 191, 0, 255)}})
        EXPECT_EQ(ZuBarMeter::ShadeColor(c.in), c.out) << std::hex << c.in.Value();
}

// A bad range end costs just the range, and the background is still painted. A scale that is empty
// or not a number leaves the bar wholly unpainted, which the background flag in each case tells
// apart.
TEST_F(BarMeter, NonFiniteEndsAndAnEmptyScalePaintNothing) {
    Open();
    ZuBarMeter* bar = MakeBar(8, 101);
    red.ownColor = kRedColor;
    bar->ranges.Append(&red);
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        double start, end, minimum, maximum;
        bool background;
    };
    for (const Case& c : {Case{"NaN end", 0.0, nan, 0, 1, true}, Case{"NaN start", nan, 0.5, 0, 1, true},
                          Case{"infinite end", 0.0, inf, 0, 1, true}, Case{"-inf start", -inf, 0.5, 0, 1, true},
                          Case{"empty scale", 0.0, 0.5, 0.5, 0.5, false},
                          Case{"NaN scale", 0.0, 0.5, nan, 1, false}}) {
        // One bar serves the whole table, so each case sets both scale ends and both sources, and
        // nothing carries over from the case before.
        bar->minimum = c.minimum;
        bar->maximum = c.maximum;
        red.startSource.Write(c.start);
        red.endSource.Write(c.end);
        Repaint(bar);
        const std::vector<uint32_t> rows = RowsUp(bar);
        for (int32_t k = 0; k <= 100; k += 2)
            ASSERT_EQ(rows[k], c.background ? Background() : Beneath()) << c.what << " row " << k;
    }
}

TEST_F(BarMeter, BoundSourcesAndDisabledRanges) {
    Open();
    ZuBarMeter* bar = MakeBar(8, 101);
    red.ownColor = kRedColor;
    double level = 0.2;
    // The source now reads from level itself, so 0.2 lights row 20 and leaves row 22 to the
    // background.
    red.endSource.Bind(&level);
    bar->ranges.Append(&red);
    Repaint(bar);
    EXPECT_EQ(RowsUp(bar)[20], kRed);
    EXPECT_EQ(RowsUp(bar)[22], Background());
    red.endSource.Write(0.4);
    EXPECT_EQ(level, 0.4) << "a write lands where the source points";
    // TakeChanged clears the mark as it reports it, so the second call in a row returns false.
    EXPECT_TRUE(red.endSource.TakeChanged());
    EXPECT_FALSE(red.endSource.TakeChanged());
    red.endSource.Write(0.4);
    EXPECT_TRUE(red.endSource.TakeChanged()) << "marked even when the value is the same";
    // Even the lowest segment is gone when the range is disabled, while the background stays.
    red.enabled = false;
    Repaint(bar);
    EXPECT_EQ(RowsUp(bar)[0], Background());
}

TEST_F(BarMeter, TheButtonRaisesTheNotifyEvent) {
    // The arguments 3 and 32 come back below as the button's font and its minimal client width.
    auto* bar = new ZuBarMeter(window.get(), ZuString("output"), true, true, 3, 32, 16);
    ASSERT_NE(bar->button, nullptr);
    EXPECT_EQ(ZuTest::Utf8(bar->button->name), "text");
    EXPECT_EQ(bar->button->minimalClientWidth, 32);
    EXPECT_EQ(bar->button->font, 3);
    struct Listener : ZuEventTarget {
        void OnNotify(ZuOnNotifyParams* p) { senders.push_back(p->sender); }
        std::vector<ZuObject*> senders;
    } listener;
    bar->notifyEvent.Connect(&listener, &Listener::OnNotify);
    // The click's notification goes through the global event queue, so the queue is processed
    // before the listener is checked. The sender must be the bar and not its inner button.
    bar->button->Click(0, 0);
    ZuEventProcessor::Global().Process();
    EXPECT_EQ(listener.senders, std::vector<ZuObject*>{bar});
    uint32_t bits = 0;
    bar->GetPlasticity(bits);
    EXPECT_EQ(bits, 3u);
    EXPECT_EQ(bar->controlType, ZuControlType::NoBackground);
    EXPECT_FALSE(bar->GetFlag(ZuControlFlag::TabStop));
    // The bar belongs to the window and outlives this local listener, so the connection is cut
    // before the listener goes.
    bar->notifyEvent.Disconnect(&listener);
}

} // namespace
