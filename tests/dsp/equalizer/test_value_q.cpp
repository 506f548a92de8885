// The band Q value: its texts for both kinds of filter type, the parse back, the binding to the
// band and a value that has no band yet.

#include "dsp/equalizer/ZuValueQ.h"

#include "tests/dsp/DspTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using ZuValueQ = ZuEqualizerBase::ZuValueQ;

std::string S(const ZuString& s) {
    char buf[128] = {};
    s.AppendUTF8To(buf, sizeof buf);
    return buf;
}

// Flags one filter type's Q as a percentage for the life of the object.
class PercentType {
public:
    explicit PercentType(int32_t type) : type_(type), old_(ZuEqualizerBase::qPercentFlags[type]) {
        ZuEqualizerBase::qPercentFlags[type] = 1;
    }
    ~PercentType() { ZuEqualizerBase::qPercentFlags[type_] = old_; }
    PercentType(const PercentType&) = delete;
    PercentType& operator=(const PercentType&) = delete;

private:
    int32_t type_;
    uint8_t old_;
};

} // namespace

TEST(ValueQ, QTextsMatchPythonAndParseBack) {
    const std::vector<double> positions = {0, 1e-6, 0.001, 0.25, 0.5, ZuValueQ::kDefaultPosition, 0.9, 0.999, 1};
    std::string input;
    for (double p : positions) ZuTest::AppendNumber(input, p);
    const std::string expected = ZuTest::RunPython(
        "import sys\n"
        "for p in sys.stdin.read().split(): print('%.2f' % (20 - float(p) ** 0.25 * 19.95))\n",
        input);

    ZuEqualizerBase::BandPoint band;
    band.type = ZuAudioFilters::Peak;
    ZuValueQ q(&band);
    std::string texts;
    for (double p : positions) {
        SCOPED_TRACE(p);
        band.q = p;
        const ZuString text = q.FormatValue();
        texts += S(text) + "\n";
        // The text holds Q to half its last decimal; the position comes back as close as that.
        q.ParseValue(text);
        EXPECT_NEAR(ZuEqualizerBase::QFromWidth(band.q), ZuEqualizerBase::QFromWidth(p), 0.005 + 1e-12);
        EXPECT_EQ(S(q.FormatValue()), S(text));
    }
    EXPECT_EQ(texts, expected);

    band.q = ZuValueQ::kDefaultPosition;
    EXPECT_EQ(S(q.FormatValue()), "0.71");
    EXPECT_NEAR(ZuEqualizerBase::QFromWidth(ZuValueQ::kDefaultPosition), 1 / std::sqrt(2.0), 1e-12);
}

TEST(ValueQ, ParsedQNumbersAndTheirLimits) {
    ZuEqualizerBase::BandPoint band;
    band.type = ZuAudioFilters::LowShelf;
    ZuValueQ q(&band);
    struct Case {
        const char* text;
        double position;
    };
    const Case cases[] = {
        {"20", 0.0},
        // Beyond the narrowest band: still the narrowest, not a wide one again.
        {"25", 0.0},
        {"1000", 0.0},
        {"0.05", 1.0},
        {"0.01", 1.0},
        {"-3", 1.0},
        {"0.7071", std::pow((0.7071 - 20) / 19.95, 4)},
        {"10 wide", std::pow((10.0 - 20) / 19.95, 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        band.q = 0.5;
        EXPECT_TRUE(q.ParseValue(c.text));
        EXPECT_NEAR(band.q, c.position, 1e-12);
    }
    band.q = 0;
    EXPECT_FALSE(q.ParseValue("20")); // the same position: no change
    EXPECT_TRUE(q.IsChanged());
}

TEST(ValueQ, FlaggedTypesShowAndReadPercentages) {
    PercentType flagged(ZuAudioFilters::Notch);
    ZuEqualizerBase::BandPoint band;
    band.type = ZuAudioFilters::Notch;
    band.q = 0.5;
    ZuValueQ q(&band);
    EXPECT_EQ(S(q.FormatValue()), "50.0%");
    band.q = 0.25;
    EXPECT_TRUE(q.ParseValue("50.0%"));
    EXPECT_EQ(band.q, 0.5);
    EXPECT_TRUE(q.ParseValue("250"));
    EXPECT_EQ(band.q, 1.0);

    // The band's type is read at each call: another type shows Q again.
    band.type = ZuAudioFilters::Peak;
    band.q = 0.5;
    EXPECT_EQ(S(q.FormatValue()), "3.22");
    // Types outside the table are never percentages.
    EXPECT_FALSE(ZuEqualizerBase::ShowsQAsPercent(-1));
    EXPECT_FALSE(ZuEqualizerBase::ShowsQAsPercent(9));
    band.type = 1000;
    EXPECT_EQ(S(q.FormatValue()), "3.22");
}

TEST(ValueQ, BindsTheBandsQWithTheRangeAndDefault) {
    ZuEqualizerBase::BandPoint band;
    band.q = 1.5; // out of range: the binding clamps it
    ZuValueQ q(&band);
    EXPECT_EQ(q.GetBand(), &band);
    EXPECT_EQ(band.q, 1.0);
    EXPECT_EQ(q.GetMinimum(), 0.0);
    EXPECT_EQ(q.GetMaximum(), 1.0);
    EXPECT_EQ(q.GetDefaultValue(), ZuValueQ::kDefaultPosition);
    EXPECT_EQ(q.GetDefaultValue(), std::pow(0.9670623167325063, 4));
    EXPECT_TRUE(q.SetDefault());
    EXPECT_EQ(band.q, ZuValueQ::kDefaultPosition);
    EXPECT_TRUE(q.SetNormalized(0.25));
    EXPECT_EQ(band.q, 0.25);
}

TEST(ValueQ, WithoutABandNothingIsShownOrRead) {
    ZuValueQ q(nullptr);
    EXPECT_EQ(q.GetBand(), nullptr);
    EXPECT_EQ(q.GetValue(), 0.0);
    EXPECT_EQ(q.GetDefaultValue(), ZuValueQ::kDefaultPosition);
    EXPECT_TRUE(q.FormatValue().IsEmpty());
    EXPECT_FALSE(q.ParseValue("0.71"));
    EXPECT_FALSE(q.ParseValue("20"));
    EXPECT_EQ(q.GetValue(), 0.0);
    // Its own storage still takes values.
    EXPECT_TRUE(q.SetNormalized(0.5));
    EXPECT_EQ(q.GetValue(), 0.5);
    EXPECT_TRUE(q.FormatValue().IsEmpty());
}

TEST(ValueQ, TextsThatAreNoNumberChangeNothing) {
    ZuEqualizerBase::BandPoint band;
    band.q = 0.5;
    ZuValueQ q(&band);
    EXPECT_FALSE(q.ParseValue("nan"));
    EXPECT_EQ(band.q, 0.5);
}
