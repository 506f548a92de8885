// The axis renderers' label lists and the layout of the labels that fit on an axis.

#include "ZuStringTestSupport.h"

#include "graphs/ZuAxisRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using ZuTest::Utf8;

namespace {

std::string Text(const ZuAxisRenderer::Label* l) { return Utf8(l->caption.GetText()); }

std::vector<std::string> Captions(const ZuAxisRenderer& r) {
    std::vector<std::string> out;
    for (const auto* l : r.labels) out.push_back(Text(l));
    return out;
}

// A monospaced measure: 7 pixels a character, 12 pixels high.
class FixedMeasure : public ZuAxisRenderer::CaptionMeasure {
public:
    // Counts UTF-8 bytes, which equals characters for the ASCII captions used here: "silence" is
    // 49 pixels wide, "0%" is 14. The fixed sizes let the tests below state exact rectangles.
    void Measure(const ZuContent& caption, int32_t& width, int32_t& height) const override {
        width = 7 * static_cast<int32_t>(Utf8(caption.GetText()).size());
        height = 12;
    }
};

} // namespace

// One label for silence plus 21 from -120 to 0 dB in steps of 6 make the 22.
TEST(AxisRendererLabels, VolumedBFromSilenceToTheTop) {
    ZuAxisRendererVolumedB r(0);
    ASSERT_EQ(r.labels.size(), 22u);
    EXPECT_EQ(Text(r.labels.front()), "silence");
    EXPECT_EQ(r.labels.front()->value, 0.0);
    EXPECT_EQ(Text(r.labels[1]), "-120 dB");
    EXPECT_EQ(Text(r.labels.back()), "0 dB");
    EXPECT_DOUBLE_EQ(r.labels.back()->value, 1.0);
    EXPECT_EQ(Text(r.labels[20]), "-6 dB");
    // The scale is not linear in decibels: 10^(-6/40) = 0.7079, the square root of the amplitude
    // 0.501 that -6 dB stands for.
    EXPECT_NEAR(r.labels[20]->value, 0.7079, 1e-4);
    EXPECT_TRUE(r.minorTicks);
    for (size_t i = 1; i < r.labels.size(); ++i) EXPECT_LT(r.labels[i - 1]->value, r.labels[i]->value);
}

// On these scales a label's value is its distance from the lower limit divided by the whole range,
// so the first value is 0 only when the lower limit is itself a multiple of the step.
TEST(AxisRendererLabels, LinearAndPercentLists) {
    struct Case {
        const char* name;
        ZuAxisRenderer* r;
        std::vector<std::string> captions;
        double firstValue;
    };
    // Labels sit on multiples of the step, not at the lower limit plus steps. From -25 with step 6
    // the first is -24, at (-24 + 25) / 25 = 0.04. The last argument adds the unit to the
    // captions.
    ZuAxisRendererVolumedBValues noUnit(-36, 18, 6, false), unit(-20, 0, 5, true), aligned(-25, 0, 6, true);
    // -19.5 rounds up to -19, so the first multiple of 5 is -15; rounding down to -20 would have
    // added a label below the range. Positions still use the unrounded limits: (-15 + 19.5) / (0.4
    // + 19.5) = 4.5 / 19.9.
    ZuAxisRendererVolumedBValues rounded(-19.5, 0.4, 5, false);
    ZuAxisRendererPercents percents(0, 100, 20);
    const Case cases[] = {
        {"-36..18", &noUnit, {"-36", "-30", "-24", "-18", "-12", "-6", "0", "6", "12", "18"}, 0.0},
        {"-20..0 unit", &unit, {"-20 dB", "-15 dB", "-10 dB", "-5 dB", "0 dB"}, 0.0},
        {"-25..0 aligned", &aligned, {"-24 dB", "-18 dB", "-12 dB", "-6 dB", "0 dB"}, 0.04},
        {"half rounds up", &rounded, {"-15", "-10", "-5", "0"}, 4.5 / 19.9},
        {"percents", &percents, {"0%", "20%", "40%", "60%", "80%", "100%"}, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Captions(*c.r), c.captions);
        // Has to stop the test here, because front() on an empty list is undefined.
        ASSERT_FALSE(c.r->labels.empty());
        EXPECT_NEAR(c.r->labels.front()->value, c.firstValue, 1e-12);
        EXPECT_FALSE(c.r->minorTicks);
    }
    // Compared exactly, not nearly: the layout pins a label to the end only when its value is
    // exactly 1, so a rounding error here would change the picture.
    EXPECT_EQ(noUnit.labels.back()->value, 1.0);
    EXPECT_EQ(unit.labels.back()->value, 1.0);
    EXPECT_DOUBLE_EQ(percents.labels[1]->value, 0.2);
}

TEST(AxisRendererLabels, FrequencyLabelsAndSubTicks) {
    ZuAxisRendererFrequencyLog r(std::log10(20.0), std::log10(20000.0));
    EXPECT_EQ(Captions(r),
              (std::vector<std::string>{"20", "50", "100", "200", "500", "1k", "2k", "5k", "10k", "20k"}));
    // The limits are given as log10 of the frequency and span three decades, so 1 kHz lies at (3 -
    // 1.30103) / 3 = 0.5663.
    EXPECT_NEAR(r.labels[5]->value, 0.5663, 1e-4);
    EXPECT_DOUBLE_EQ(r.labels.back()->value, 1.0);
    const auto at = [&r](double hz) { return (std::log10(hz) - std::log10(20.0)) / 3.0; };
    // Sub-ticks belong to the label they follow: 20 carries 30 and 40, 50 carries 60 to 90, 200
    // carries 300 and 400. Between 100 and 200 there is none, and the last label has nothing after
    // it.
    ASSERT_EQ(r.labels[0]->subTicks.size(), 2u);
    EXPECT_NEAR(r.labels[0]->subTicks[1], at(40), 1e-12);
    ASSERT_EQ(r.labels[1]->subTicks.size(), 4u);
    EXPECT_NEAR(r.labels[1]->subTicks[0], at(60), 1e-12);
    EXPECT_TRUE(r.labels[2]->subTicks.empty());
    ASSERT_EQ(r.labels[3]->subTicks.size(), 2u);
    EXPECT_NEAR(r.labels[3]->subTicks[0], at(300), 1e-12);
    EXPECT_TRUE(r.labels.back()->subTicks.empty());
    // A narrower range keeps the frequencies inside it.
    ZuAxisRendererFrequencyLog narrow(2.0, 3.0);
    EXPECT_EQ(Captions(narrow), (std::vector<std::string>{"100", "200", "500", "1k"}));
}

TEST(AxisRendererLabels, NoStepOrNoRangeBuildsNothing) {
    // A step of zero or less would never reach the upper limit, and equal limits would divide by
    // zero when values are scaled. Both give an empty list instead.
    ZuAxisRendererVolumedBValues zeroStep(-20, 0, 0, true), negativeStep(-20, 0, -5, true), flat(3, 3, 1, false);
    ZuAxisRendererPercents percentsZero(0, 100, 0), percentsFlat(50, 50, 10);
    ZuAxisRendererFrequencyLog frequencyFlat(2.0, 2.0);
    const std::vector<const ZuAxisRenderer*> all{&zeroStep, &negativeStep, &flat, &percentsZero, &percentsFlat,
                                                 &frequencyFlat};
    for (const ZuAxisRenderer* r : all)
        EXPECT_TRUE(r->labels.empty());
}

TEST(AxisRendererLayout, ShortVerticaldBAxisKeepsBothEndsAndGaps) {
    ZuAxisRendererVolumedB r(0);
    ZuAxisRenderer::Result result;
    ZuAxisRenderer::Settings settings;
    // Rows 100 to 159 inclusive are 60 rows but only 59 steps, so a value v lies at row 159 - 59 *
    // v.
    const ZuRect rect(5, 100, 40, 159); // 60 px high
    r.LayoutLabels(FixedMeasure(), rect, ZuAxisRenderer::Vertical, result, settings, 0.0, 1.0);
    ASSERT_GE(result.labels.size(), 2u);
    EXPECT_EQ(Text(result.labels.front()), "silence");
    EXPECT_EQ(Text(result.labels.back()), "0 dB");
    // The end labels are pinned inside the axis: 12 rows starting at the top edge, 100 to 111. The
    // position stays at the label's true row, 100, and is not the middle of the shifted rectangle.
    EXPECT_EQ(result.labels.back()->rect, ZuRect(5, 100, 40, 111));
    EXPECT_EQ(result.labels.back()->position, 100.0);
    EXPECT_EQ(result.labels.front()->rect, ZuRect(5, 148, 40, 159));
    EXPECT_EQ(result.labels.front()->position, 159.0);
    // Ascending values, going up the rows with at least the gap between rectangles.
    for (size_t i = 1; i < result.labels.size(); ++i) {
        EXPECT_LT(result.labels[i - 1]->value, result.labels[i]->value);
        // Both rectangle ends are inclusive, hence the - 1: a label starting at row 148 above
        // which another ends at row 137 leaves rows 138 to 147, a gap of 10.
        EXPECT_GE(result.labels[i - 1]->rect.y1 - result.labels[i]->rect.y2 - 1, 10);
    }
    // Whatever was dropped is a minor tick at its row.
    EXPECT_TRUE(result.minorTicks);
    // No label gets lost: with the full range visible, each one is either placed or turned into a
    // tick.
    EXPECT_EQ(result.ticks.size() + result.labels.size(), r.labels.size());
    for (const auto& t : result.ticks) {
        EXPECT_GE(t.position, 100.0);
        EXPECT_LE(t.position, 159.0);
        EXPECT_NEAR(t.position, 159.0 - t.value * 59.0, 1e-9);
    }
}

TEST(AxisRendererLayout, FrequencyAxisThatFitsReportsTheSubTicks) {
    ZuAxisRendererFrequencyLog r(std::log10(20.0), std::log10(20000.0));
    ZuAxisRenderer::Result result;
    ZuAxisRenderer::Settings settings;
    // 2000 pixels and a small gap leave room for all ten labels, so no label is dropped and the
    // ticks come from the sub-ticks alone.
    settings.minimumGap = 2;
    r.LayoutLabels(FixedMeasure(), ZuRect(0, 0, 1999, 15), ZuAxisRenderer::Horizontal, result, settings, 0.0, 1.0);
    ASSERT_EQ(result.labels.size(), 10u);
    // The end captions are pinned inside the axis: "20" takes 14 pixels from the left edge, "20k"
    // takes the last 21, from 1979 to 1999.
    EXPECT_EQ(result.labels.front()->rect, ZuRect(0, 0, 13, 15));
    EXPECT_EQ(result.labels.back()->rect, ZuRect(1999 - 21 + 1, 0, 1999, 15));
    std::vector<double> hz;
    // Turns the axis value back into a frequency: three decades above 20 Hz. Rounding removes the
    // floating-point noise so that the list can be compared exactly.
    for (const auto& t : result.ticks) hz.push_back(std::round(std::pow(10.0, t.value * 3.0) * 20.0));
    EXPECT_EQ(hz, (std::vector<double>{30, 40, 60, 70, 80, 90, 300, 400, 600, 700, 800, 900, 3000, 4000, 6000, 7000,
                                       8000, 9000}));
    EXPECT_NEAR(result.ticks[0].position, r.labels[0]->subTicks[0] * 1999.0, 1e-9);
}

TEST(AxisRendererLayout, DegenerateInputsLayOutNothingOrOneCentredLabel) {
    ZuAxisRendererVolumedB r(0);
    ZuAxisRenderer::Result result;
    // A leftover tick shows that the layout clears the result even when it gives up early, here
    // because the visible range has no length.
    result.ticks.push_back({1.0, 1.0});
    r.LayoutLabels(FixedMeasure(), ZuRect(0, 0, 199, 15), ZuAxisRenderer::Horizontal, result, {}, 0.5, 0.5);
    EXPECT_TRUE(result.labels.empty());
    EXPECT_TRUE(result.ticks.empty());
    ZuAxisRendererPercents none(0, 100, 0);
    none.LayoutLabels(FixedMeasure(), ZuRect(0, 0, 199, 15), ZuAxisRenderer::Horizontal, result, {}, 0.0, 1.0);
    EXPECT_TRUE(result.labels.empty());
    // A single label at 0 is centred: the start pinning needs two.
    ZuAxisRendererPercents one(0, 0, 1);
    one.AddLabel(0.0, ZuContent::FromText("0%", 0));
    one.LayoutLabels(FixedMeasure(), ZuRect(10, 0, 209, 15), ZuAxisRenderer::Horizontal, result, {}, 0.0, 1.0);
    // Centred on the start, hanging over it by half its width.
    ASSERT_EQ(result.labels.size(), 1u);
    // The value 0 lies at x = 10, and half of the 14 pixels goes to each side: 3 to 16.
    EXPECT_EQ(result.labels[0]->rect, ZuRect(3, 0, 16, 15));
    one.LayoutLabels(FixedMeasure(), ZuRect(10, 0, 209, 15), ZuAxisRenderer::Horizontal, result, {}, -0.5, 0.5);
    ASSERT_EQ(result.labels.size(), 1u);
    // In the range -0.5 to 0.5 the value 0 is halfway, at 10 + 0.5 * 199 = 109.5, and the 14 pixel
    // box starts at 102.
    EXPECT_EQ(result.labels[0]->rect, ZuRect(102, 0, 115, 15));
}

// What decides is whether the label's centre lies on the axis, not whether its rectangle fits. For
// 0.99 the centre is row 100 - 99 = 1, so it shows although it starts at row -4. For 0.1 in the
// range 0.3 to 0.6 the relative position is -0.2 / 0.3, before the start, so it is left out.
TEST(AxisRendererLayout, ALoneLabelNearAnEndShowsAndOneOffTheAxisDoesNot) {
    struct Case {
        double value, start, end;
        int32_t orientation;
        bool shown;
        ZuRect rect;
    } cases[] = {
        // At 0 on a vertical axis 100 rows high: centred on the bottom row, half of it below.
        {0.0, 0.0, 1.0, ZuAxisRenderer::Vertical, true, ZuRect(0, 95, 39, 106)},
        // Near the top end, not pinned (only a value of exactly 1 is).
        {0.99, 0.0, 1.0, ZuAxisRenderer::Vertical, true, ZuRect(0, -4, 39, 7)},
        // Near the right end of a horizontal axis: hangs over it.
        {0.995, 0.0, 1.0, ZuAxisRenderer::Horizontal, true, ZuRect(191, 0, 204, 15)},
        // A zoomed range that leaves the label's centre off the axis.
        {0.1, 0.3, 0.6, ZuAxisRenderer::Horizontal, false, ZuRect()},
        {0.9, 0.3, 0.6, ZuAxisRenderer::Vertical, false, ZuRect()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        ZuAxisRendererPercents one(0, 0, 1);
        one.AddLabel(c.value, ZuContent::FromText("0%", 0));
        ZuAxisRenderer::Result result;
        const ZuRect rect = c.orientation == ZuAxisRenderer::Vertical ? ZuRect(0, 0, 39, 100) : ZuRect(0, 0, 199, 15);
        one.LayoutLabels(FixedMeasure(), rect, c.orientation, result, {}, c.start, c.end);
        ASSERT_EQ(result.labels.size(), c.shown ? 1u : 0u);
        // A hidden label has no entry to index, and its rectangle in the table is just a
        // placeholder.
        if (c.shown) {
            EXPECT_EQ(result.labels[0]->rect, c.rect);
        }
    }
}
