// The computer: the chain it builds from points, evaluation with its cursor, block fills,
// smoothing transitions, the twin choice, a build that stops on a bad type and rebuilds in place.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <typeinfo>
#include <vector>

#include "core/ZuException.h"
#include "dsp/envelope/ZuEnvelopeComputer.h"
#include "dsp/envelope/ZuEnvelopeItems.h"
#include "tests/dsp/AllocationCounter.h"
#include "tests/dsp/envelope/EnvelopeTestSupport.h"

namespace {

using C = ZuEnvelopeComputer;
using ZuTest::MakeEnvelope;
using E = ZuEnvelope;

template <typename T>
bool Is(const C::Item* item) {
    return dynamic_cast<const T*>(item) != nullptr;
}

double Slope(C& c, double x, double h = 1e-6) {
    c.Rewind(x - h);
    const double a = c.ValueAt(x - h);
    const double b = c.ValueAt(x + h);
    return (b - a) / (2 * h);
}

// Four points of mixed kinds, with a smoothed corner.
ZuEnvelope MixedEnvelope() {
    ZuEnvelope e = MakeEnvelope({{0, 0.1, E::TypeQuadratic, 0.6},
                                 {0.3, 0.9, E::TypeBezier, -0.4, 0.5},
                                 {0.55, 0.4, E::TypeSmooth2},
                                 {0.8, 0.7, E::TypeFourthOrder, -0.7}});
    e.Points[1]->SmoothX1 = e.Points[1]->SmoothX2 = 0.4;
    e.Points[1]->Flags = 0;
    return e;
}

} // namespace

TEST(EnvelopeComputer, NoPointOnePointAndAVerticalStep) {
    ZuEnvelope empty = MakeEnvelope({}, 0, 1, -1, 1);
    C c(empty);
    for (double x : {-5.0, 0.0, 0.5, 7.0}) EXPECT_EQ(c.ValueAt(x), 0);
    ASSERT_EQ(c.GetItems().Count(), 1);
    EXPECT_EQ(c.GetItems()[0]->End, 1.7e308);

    c.Build(MakeEnvelope({{0.4, 0.7}}));
    c.Rewind(-10);
    for (double x : {-5.0, 0.4, 7.0}) EXPECT_EQ(c.ValueAt(x), 0.7);

    // Two points within 1e-8: the left point's y up to that x, then the next segment.
    c.Build(MakeEnvelope({{0, 0.2, E::TypeFourthOrder}, {0.5, 0.2}, {0.5 + 5e-9, 0.9}, {1, 0.9}}));
    EXPECT_EQ(c.ValueAt(0.25), 0.2);
    EXPECT_EQ(c.ValueAt(0.4999), 0.2);
    EXPECT_EQ(c.ValueAt(0.6), 0.9);
    EXPECT_EQ(c.GetItems().Count(), 5);
    EXPECT_TRUE(Is<C::ItemConstant>(c.GetItems()[2]));
}

TEST(EnvelopeComputer, SegmentKindsChosenFromThePoints) {
    for (bool sse2 : {false, true}) {
        ZuTest::Sse2Processor cpu(sse2);
        ASSERT_EQ(ZuHasSse2(), sse2);
        C c(MakeEnvelope({{0, 0, E::TypeQuadratic, 0.5},
                          {0.1, 0.5, E::TypeFourthOrder, 0.5},
                          {0.2, 0.1, E::TypeExponential, 0.5},
                          {0.3, 0.6, E::TypeBezier, 0, 0.5},
                          {0.4, 0.2, E::TypeDouble, 0.5},
                          {0.5, 0.7, E::TypeStairs, 0.1},
                          {0.6, 0.3, E::TypeStairs, 0.5},
                          {0.7, 0.8, E::TypePulses, 0.5},
                          {0.8, 0.8, E::TypeQuadratic, 0.5},
                          {0.9, 0.8, E::TypeFourthOrder, 0},
                          {1, 0.9}}));
        const auto& items = c.GetItems();
        ASSERT_EQ(items.Count(), 12);
        EXPECT_TRUE(Is<C::ItemConstant>(items[0]));
        EXPECT_EQ(items[0]->End, 0);
        EXPECT_EQ(Is<C::ItemQuadraticSSE>(items[1]), sse2);
        EXPECT_TRUE(Is<C::ItemQuadratic>(items[1]));
        EXPECT_EQ(Is<C::ItemFourthOrderSSE>(items[2]), sse2);
        EXPECT_TRUE(Is<C::ItemExponencial>(items[3]));
        EXPECT_EQ(Is<C::ItemBezierSSE>(items[4]), sse2); // uses cx: not straight although c is 0
        EXPECT_TRUE(Is<C::ItemDouble>(items[5]));
        EXPECT_TRUE(Is<C::ItemConstant>(items[6])); // one stair
        EXPECT_TRUE(Is<C::ItemStairs>(items[7]));
        EXPECT_TRUE(Is<C::ItemPulses>(items[8]));
        EXPECT_TRUE(Is<C::ItemConstant>(items[9])); // equal y
        EXPECT_TRUE(Is<C::ItemLinear>(items[10]));  // straight
        EXPECT_TRUE(Is<C::ItemConstant>(items[11]));
        EXPECT_EQ(items[11]->End, 1.7e308);
        EXPECT_EQ(c.GetLastPosition(), 0);
        for (int32_t i = 1; i < items.Count(); ++i) EXPECT_GE(items[i]->End, items[i - 1]->End);
        EXPECT_EQ(c.ValueAt(0.55), 0.7);
    }
}

TEST(EnvelopeComputer, CursorMovesForwardOnly) {
    C c(MakeEnvelope({{0, 0}, {0.5, 1}, {1, 0}}));
    EXPECT_EQ(c.GetCursor(), 0);
    EXPECT_NEAR(c.ValueAt(0.25), 0.5, 1e-15);
    EXPECT_EQ(c.GetCursor(), 1);
    EXPECT_NEAR(c.ValueAt(0.75), 0.5, 1e-15);
    EXPECT_EQ(c.GetCursor(), 2);
    EXPECT_EQ(c.GetLastPosition(), 0.75);
    // Lower without Rewind: the later item's line, extended.
    EXPECT_NEAR(c.ValueAt(0.25), 1.5, 1e-15);
    EXPECT_EQ(c.GetLastPosition(), 0.25);
    c.Rewind(0.2);
    EXPECT_EQ(c.GetCursor(), 1);
    EXPECT_EQ(c.GetLastPosition(), 0.2);
    EXPECT_NEAR(c.ValueAt(0.25), 0.5, 1e-15);
    // A Rewind at or after the last position changes nothing.
    c.ValueAt(0.75);
    c.Rewind(0.9);
    EXPECT_EQ(c.GetLastPosition(), 0.75);
    EXPECT_EQ(c.GetCursor(), 2);
    c.Rewind(-1);
    EXPECT_EQ(c.GetCursor(), 0);
    EXPECT_EQ(c.ValueAt(-1), 0);
}

TEST(EnvelopeComputer, SmoothSegments) {
    // "Smooth 2": the averaged slope at a peak, flat at a valley and at the ends.
    const struct {
        double y0, y1, y2, slope;
    } cases[] = {{0, 1, 0, 0.25}, {1, 0, 1, 0}};
    for (const auto& t : cases) {
        C c(MakeEnvelope({{0, t.y0, E::TypeSmooth2}, {1, t.y1, E::TypeSmooth2}, {3, t.y2}}, 0, 3));
        EXPECT_TRUE(Is<C::ItemCubicSSE>(c.GetItems()[1]) || Is<C::ItemCubic>(c.GetItems()[1]));
        EXPECT_NEAR(c.ValueAt(1), t.y1, 1e-12);
        EXPECT_NEAR(Slope(c, 1, 1e-8), t.slope, 1e-6);
        EXPECT_NEAR(Slope(c, 1e-4, 1e-5), 0, 1e-3);
        EXPECT_NEAR(Slope(c, 3 - 1e-4, 1e-5), 0, 1e-3);
    }
    // "Smooth 1": the slopes of the neighbouring items; a constant after it is flat.
    C c(MakeEnvelope({{0, 0, E::TypeFourthOrder}, {1, 1, E::TypeSmooth1}, {2, 0}}, 0, 2));
    EXPECT_NEAR(Slope(c, 1 + 1e-4, 1e-5), 1, 1e-3);
    EXPECT_NEAR(Slope(c, 2 - 1e-4, 1e-5), 0, 1e-3);
    EXPECT_NEAR(c.ValueAt(1.5), 0.625, 1e-12); // Hermite from (1, 1, slope 1) to (2, 0, slope 0)
}

TEST(EnvelopeComputer, SmoothedCorner) {
    // A corner at (1, 1) between straight segments, smoothed over half its range on each side:
    // the transition runs from 0.75 (half-way to the mid-point 0.5) to 1.25.
    for (int32_t smoothing : {0, 1, 5}) {
        ZuEnvelope e = MakeEnvelope({{0, 0}, {1, 1}, {2, 0}}, 0, 2);
        E::Point& p = *e.Points[1];
        p.Flags = 0;
        p.SmoothX1 = p.SmoothX2 = 0.5;
        p.SmoothingType = smoothing;
        C c(e);
        const auto& items = c.GetItems();
        EXPECT_EQ(items[1]->End, 0.75);
        if (smoothing == 5) {
            // An unknown smoothing inserts nothing: the right line starts at 0.75.
            ASSERT_EQ(items.Count(), 4);
            EXPECT_NEAR(c.ValueAt(0.8), 2 - 0.8, 1e-15);
            continue;
        }
        ASSERT_EQ(items.Count(), 5);
        EXPECT_EQ(items[2]->End, 1.25);
        // The tangents cross inside: type 0 makes the quadratic Bezier tangent to both lines.
        EXPECT_EQ(Is<C::ItemBezier>(items[2]), smoothing == 0);
        EXPECT_EQ(Is<C::ItemCubic>(items[2]) || Is<C::ItemCubicSSE>(items[2]), smoothing == 1);
        EXPECT_NEAR(c.ValueAt(0.75), 0.75, 1e-12);
        EXPECT_NEAR(c.ValueAt(1), 0.875, 1e-12);
        EXPECT_NEAR(c.ValueAt(1.25), 0.75, 1e-12);
        EXPECT_NEAR(Slope(c, 0.75 + 1e-4, 1e-5), 1, 1e-3);
        EXPECT_NEAR(Slope(c, 1.25 - 1e-4, 1e-5), -1, 1e-3);
        // Between, the Bezier is the parabola through the corner's tangent triangle.
        if (smoothing == 0) {
            c.Rewind(0);
            EXPECT_NEAR(c.ValueAt(0.9), 0.9 - 2 * (0.9 - 0.75) * (0.9 - 0.75), 1e-12);
        }
    }
}

TEST(EnvelopeComputer, ZeroFrom) {
    C c(MakeEnvelope({{0, 0}, {0.2, 1}, {0.6, 0}, {1, 0}}));
    EXPECT_EQ(c.GetZeroFrom(), 0.6);
    c.Build(MakeEnvelope({{0, 0}, {0.2, 1}, {1, 0.5}}));
    EXPECT_EQ(c.GetZeroFrom(), 1.7e308);
    // A smoothed first zero starts the zero run where its transition ends (0.5 + 0.25 / 2).
    ZuEnvelope e = MakeEnvelope({{0, 1}, {0.5, 0}, {1, 0}});
    e.Points[1]->Flags = 0;
    e.Points[1]->SmoothX1 = e.Points[1]->SmoothX2 = 0.5;
    c.Build(e);
    EXPECT_EQ(c.GetZeroFrom(), 0.625);
    // A rebuild to a single point forgets what the last chain said.
    c.Build(MakeEnvelope({{0, 0}, {0.5, 0}}));
    EXPECT_EQ(c.GetZeroFrom(), 0);
    c.Build(MakeEnvelope({{0.5, 0.3}}));
    EXPECT_EQ(c.GetZeroFrom(), 1.7e308);
}

// The block fills of a four-point envelope equal its point values at the same positions on
// both processor choices; the float fill is the double fill rounded.
TEST(EnvelopeComputer, FillsEqualPointValues) {
    for (bool sse2 : {false, true}) {
        ZuTest::Sse2Processor cpu(sse2);
        C c(MixedEnvelope());
        const int32_t n = 8192;
        const double step = 1.0 / n;
        std::vector<double> d(n + 1, 99);
        std::vector<float> f(n + 1, 99);
        c.Fill(d.data(), 0, step, n);
        EXPECT_EQ(c.GetLastPosition(), 1.0);
        EXPECT_EQ(d[n], 99);
        c.Rewind(0);
        c.FillFloat(f.data(), 0, step, n);
        EXPECT_EQ(c.GetLastPosition(), 1.0);
        EXPECT_EQ(f[n], 99);
        C points(MixedEnvelope());
        double worst = 0;
        for (int32_t i = 0; i < n; ++i) {
            const double v = points.ValueAt(i * step);
            worst = std::max(worst, std::fabs(d[size_t(i)] - v));
            ASSERT_NEAR(f[size_t(i)], d[size_t(i)], 6e-8) << i;
        }
        EXPECT_LT(worst, 1e-12) << "sse2 " << sse2;
    }
    // Base kinds and twins give one curve.
    std::vector<double> base(1000), twin(1000);
    {
        ZuTest::Sse2Processor cpu(false);
        C(MixedEnvelope()).Fill(base.data(), -0.1, 0.0012, 1000);
    }
    {
        ZuTest::Sse2Processor cpu(true);
        C(MixedEnvelope()).Fill(twin.data(), -0.1, 0.0012, 1000);
    }
    for (size_t i = 0; i < base.size(); ++i) ASSERT_NEAR(base[i], twin[i], 1e-12) << i;
}

TEST(EnvelopeComputer, FillsAcrossShortItemsAndInPieces) {
    // Items shorter than the step, a block split in pieces, and positions beyond both ends.
    ZuEnvelope e = MakeEnvelope({{0.1, 0.2}, {0.1001, 0.8}, {0.1002, 0.3}, {0.5, 0.9, E::TypeStairs, 0.5}, {0.9, 0.1}});
    C whole(e), pieces(e), points(e);
    // The step does not divide the stair width, so no sample sits on a stair's edge.
    const double step = 0.0047;
    std::vector<double> a(300), b(300);
    whole.Fill(a.data(), -0.2, step, 300);
    pieces.Fill(b.data(), -0.2, step, 7);
    for (int32_t at = 7; at < 300; at += 50) pieces.Fill(b.data() + at, -0.2 + at * step, step, std::min(50, 300 - at));
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_NEAR(a[i], points.ValueAt(-0.2 + double(i) * step), 1e-9) << i;
        EXPECT_NEAR(b[i], a[i], 1e-9) << i;
    }
    EXPECT_EQ(a.front(), 0.2);
    EXPECT_EQ(a.back(), 0.1);
}

TEST(EnvelopeComputer, BadTypeStopsTheBuildSafely) {
    ZuEnvelope e = MakeEnvelope({{0, 0.2, E::TypeSmooth1}, {0.3, 0.5, 42}, {0.6, 0.9}, {1, 0.1}});
    C c;
    try {
        c.Build(e);
        FAIL() << "no exception";
    } catch (const ZuException& x) {
        EXPECT_EQ(x.Message(), ZuString("Invalid control point type."));
        EXPECT_EQ(x.Code(), 0);
        EXPECT_EQ(x.Title(), ZuString());
    }
    // The partial chain has no closing constant: evaluation and fills stay on its last item.
    ASSERT_EQ(c.GetItems().Count(), 2);
    for (double x : {0.0, 0.5, 3.0, 1e300}) EXPECT_FALSE(std::isnan(c.ValueAt(x)));
    std::vector<double> d(64, 7);
    std::vector<float> f(64, 7);
    c.Rewind(-1);
    c.Fill(d.data(), -1, 0.1, 64);
    c.Rewind(-1);
    c.FillFloat(f.data(), -1, 0.1, 64);
    EXPECT_EQ(d[0], 0.2);
    EXPECT_EQ(d[63], 0.2); // the smooth segment's stand-in holds its left y
    EXPECT_EQ(f[63], 0.2f);
    // A bad type on a segment of zero width never matters.
    EXPECT_NO_THROW(c.Build(MakeEnvelope({{0, 0.2}, {0.5, 0.5, 42}, {0.5, 0.9}, {1, 0.1}})));
    EXPECT_EQ(c.GetItems().Count(), 5);
}

// The block evaluation gives, position by position, what Rewind then ValueAt give, with the
// results written over the positions as the processor does: positions that jump back and forth
// across items, repeat, leave both ends, and a NaN; blocks of several lengths.
namespace {

void ExpectValuesAtLikeRewindThenValueAt(const ZuEnvelope& e) {
    std::vector<float> x;
    uint32_t seed = 12345;
    for (int i = 0; i < 2000; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const float u = static_cast<float>(seed >> 8) / 16777216.0f;
        x.push_back(i % 7 == 0 ? x.empty() ? 0.5f : x.back() : u * 1.4f - 0.2f);
    }
    x.push_back(std::nanf(""));
    x.push_back(0.31f);
    x.push_back(0.29f);
    for (int32_t chunk : {1, 5, 64, static_cast<int32_t>(x.size())}) {
        C a(e), b(e);
        for (size_t at = 0; at < x.size(); at += static_cast<size_t>(chunk)) {
            const int32_t n = std::min<int32_t>(chunk, static_cast<int32_t>(x.size() - at));
            std::vector<double> got(static_cast<size_t>(n));
            std::vector<float> block(x.begin() + static_cast<std::ptrdiff_t>(at),
                                     x.begin() + static_cast<std::ptrdiff_t>(at) + n);
            a.ValuesAt(block.data(), n, [&](int32_t i, double v) {
                got[static_cast<size_t>(i)] = v;
                block[static_cast<size_t>(i)] = -7.0f;
            });
            for (int32_t i = 0; i < n; ++i) {
                const double p = x[at + static_cast<size_t>(i)];
                b.Rewind(p);
                const double want = b.ValueAt(p);
                const double g = got[static_cast<size_t>(i)];
                ASSERT_TRUE(g == want || (std::isnan(want) && std::isnan(g)))
                    << "chunk " << chunk << " at " << at + static_cast<size_t>(i);
            }
            ASSERT_EQ(a.GetCursor(), b.GetCursor());
            ASSERT_TRUE(a.GetLastPosition() == b.GetLastPosition() || std::isnan(b.GetLastPosition()));
        }
    }
}

} // namespace

TEST(EnvelopeComputer, ValuesAtMatchesRewindThenValueAt) {
    // A compressor-like line of straight segments with a smoothed knee.
    ZuEnvelope line = MakeEnvelope({{0, 0}, {0.3, 0.3}, {0.6, 0.45}, {1, 0.6}});
    line.Points[1]->SmoothX1 = line.Points[1]->SmoothX2 = 0.1;
    bool linear = false;
    const C probe(line);
    for (const C::Item* item : probe.GetItems()) linear = linear || Is<C::ItemLinear>(item);
    ASSERT_TRUE(linear);
    ExpectValuesAtLikeRewindThenValueAt(line);
    ExpectValuesAtLikeRewindThenValueAt(MixedEnvelope());

    C empty(MakeEnvelope({}, 0, 1, -1, 1));
    float one = 0.5f;
    double got = -1;
    empty.ValuesAt(&one, 1, [&](int32_t, double v) { got = v; });
    EXPECT_EQ(got, 0.0);
    C unbuilt; // no items at all
    got = -1;
    unbuilt.ValuesAt(&one, 1, [&](int32_t, double v) { got = v; });
    EXPECT_EQ(got, 0.0);
    EXPECT_EQ(unbuilt.GetLastPosition(), 0.5);
}

// A rebuild from points of the last build's layout reuses its items; it must give, bit for bit,
// what a fresh computer builds from the same points, whether the layout held or changed (kinds
// that change inside one layout, transitions that come, go or change kind, counts that change).
namespace {

uint64_t Bits(double v) {
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// Everything a user of the chain can read, compared bit for bit.
void ExpectSameChain(C& got, C& want, const char* name) {
    SCOPED_TRACE(name);
    ASSERT_EQ(got.GetItems().Count(), want.GetItems().Count());
    for (int32_t i = 0; i < want.GetItems().Count(); ++i) {
        const C::Item& g = *got.GetItems()[i];
        const C::Item& w = *want.GetItems()[i];
        EXPECT_EQ(typeid(g), typeid(w)) << "item " << i;
        EXPECT_EQ(Bits(g.End), Bits(w.End)) << "item " << i;
        for (double x : {w.End - 0.05, w.End - 1e-3, w.End}) {
            EXPECT_EQ(Bits(g.LeftDerivative(x)), Bits(w.LeftDerivative(x))) << "item " << i << " at " << x;
            EXPECT_EQ(Bits(g.RightDerivative(x)), Bits(w.RightDerivative(x))) << "item " << i << " at " << x;
        }
    }
    EXPECT_EQ(Bits(got.GetZeroFrom()), Bits(want.GetZeroFrom()));
    EXPECT_EQ(Bits(got.GetMinX()), Bits(want.GetMinX()));
    EXPECT_EQ(Bits(got.GetMaxX()), Bits(want.GetMaxX()));
    EXPECT_EQ(Bits(got.GetLastPosition()), Bits(want.GetLastPosition()));
    EXPECT_EQ(got.GetCursor(), want.GetCursor());
    const double from = want.GetMinX() - 0.1, step = (want.GetMaxX() - want.GetMinX() + 0.2) / 997;
    for (int32_t k = 0; k < 997; ++k) {
        const double x = from + k * step;
        ASSERT_EQ(Bits(got.ValueAt(x)), Bits(want.ValueAt(x))) << "at " << x;
    }
    constexpr int32_t n = 1000;
    std::vector<double> gd(n), wd(n);
    std::vector<float> gf(n), wf(n);
    for (C* c : {&got, &want}) c->Rewind(from);
    got.Fill(gd.data(), from, step, n);
    want.Fill(wd.data(), from, step, n);
    for (C* c : {&got, &want}) c->Rewind(from);
    got.FillFloat(gf.data(), from, step, n);
    want.FillFloat(wf.data(), from, step, n);
    EXPECT_EQ(std::memcmp(gd.data(), wd.data(), sizeof(double) * n), 0);
    EXPECT_EQ(std::memcmp(gf.data(), wf.data(), sizeof(float) * n), 0);
}

// A compressor line: straight below and above a smoothed knee at the threshold.
ZuEnvelope Knee(double threshold, double smoothing, double top = 0.6, int32_t smoothingType = 0) {
    ZuEnvelope e = MakeEnvelope({{0, 0}, {threshold, threshold}, {1, top}});
    e.Points[1]->Flags = 0;
    e.Points[1]->SmoothX1 = e.Points[1]->SmoothX2 = smoothing;
    e.Points[1]->SmoothingType = smoothingType;
    return e;
}

ZuEnvelope With(ZuEnvelope e, const std::function<void(ZuEnvelope&)>& change) {
    change(e);
    return e;
}

} // namespace

TEST(EnvelopeComputer, RebuildInPlaceEqualsAFreshBuild) {
    const ZuEnvelope mixed = MixedEnvelope();
    const struct {
        const char* name;
        ZuEnvelope a, b;
        bool inPlace; // the layout holds: every item keeps its slot
    } cases[] = {
        {"threshold moves", Knee(0.3, 0.2), Knee(0.35, 0.2), true},
        {"knee widens", Knee(0.3, 0.1), Knee(0.3, 0.3), true},
        {"line becomes flat", Knee(0.3, 0.1, 0.6), Knee(0.3, 0.1, 0.3), true},
        {"transition Bezier to cubic", Knee(0.3, 0.2, 0.6, 0), Knee(0.3, 0.2, 0.6, 1), true},
        {"values of mixed kinds", mixed, With(mixed, [](ZuEnvelope& e) {
             e.Points[0]->c = -0.3;
             e.Points[1]->cx = 0.2;
             e.Points[2]->y = 0.1;
             e.Points[3]->y = 0.95;
         }), true},
        {"kinds change, layout holds", mixed, With(mixed, [](ZuEnvelope& e) {
             e.Points[0]->c = 0;                         // quadratic: now a line
             e.Points[1]->Type = E::TypeExponential;     // Bezier: now exponential
             e.Points[2]->Type = E::TypeStairs;          // smooth: now stairs
             e.Points[2]->c = 0.5;
         }), true},
        {"smooth segments appear", MakeEnvelope({{0, 0.2}, {0.4, 0.8}, {0.7, 0.3}, {1, 0.9}}),
         MakeEnvelope({{0, 0.2, E::TypeSmooth1}, {0.4, 0.8, E::TypeSmooth2}, {0.7, 0.3, E::TypeSmooth1}, {1, 0.9}}),
         true},
        {"stairs and pulses recount", MakeEnvelope({{0, 0.2, E::TypeStairs, 0.5}, {0.5, 0.8, E::TypePulses, 0.3}, {1, 0.1}}),
         MakeEnvelope({{0, 0.2, E::TypeStairs, 0.1}, {0.5, 0.8, E::TypePulses, -0.9}, {1, 0.1}}), true},
        {"zero run moves", MakeEnvelope({{0, 1}, {0.5, 0}, {1, 0}}), MakeEnvelope({{0, 1}, {0.6, 0}, {1, 0}}), true},
        {"zero run ends", MakeEnvelope({{0, 1}, {0.5, 0}, {1, 0}}), MakeEnvelope({{0, 1}, {0.5, 0}, {1, 0.2}}), true},
        {"one point moves", MakeEnvelope({{0.5, 0.3}}), MakeEnvelope({{0.2, 0.7}}, 0, 2, -1, 1), true},
        {"smoothing appears", Knee(0.3, 0), Knee(0.3, 0.2), false},
        {"smoothing goes", Knee(0.3, 0.2), Knee(0.3, 0), false},
        {"unknown smoothing type", Knee(0.3, 0.2, 0.6, 0), Knee(0.3, 0.2, 0.6, 5), false},
        {"corner straightens", Knee(0.3, 0.2, 0.6), With(Knee(0.3, 0.2, 0.6), [](ZuEnvelope& e) {
             e.Points[2]->y = 1; // one line through the knee: nothing to smooth
         }), false},
        {"points meet", Knee(0.3, 0.2), With(Knee(0.3, 0.2), [](ZuEnvelope& e) { e.Points[1]->x = 1e-9; }), false},
        {"a point more", Knee(0.3, 0.2), MakeEnvelope({{0, 0}, {0.3, 0.3}, {0.6, 0.45}, {1, 0.6}}), false},
        {"a point less", mixed, Knee(0.3, 0.2), false},
        {"none left", Knee(0.3, 0.2), MakeEnvelope({}, 0, 1, -1, 1), false},
    };
    for (bool sse2 : {true, false}) {
        ZuTest::Sse2Processor processor(sse2);
        for (const auto& t : cases) {
            C inPlace;
            inPlace.Reserve(16);
            inPlace.Build(t.a);
            C fresh(t.b);
            const std::vector<C::Item*> before(inPlace.GetItems().begin(), inPlace.GetItems().end());
            const int32_t slots = inPlace.SlotCount();
            {
                ZuTest::AllocationScope scope;
                inPlace.Build(t.b);
                EXPECT_EQ(scope.Allocations(), 0) << t.name;
            }
            EXPECT_EQ(inPlace.SlotCount(), slots) << t.name;
            if (t.inPlace) {
                EXPECT_EQ(std::vector<C::Item*>(inPlace.GetItems().begin(), inPlace.GetItems().end()), before) << t.name;
            }
            ExpectSameChain(inPlace, fresh, t.name);
            // And back: the chain of a, whichever road the rebuild takes.
            inPlace.Build(t.a);
            C freshA(t.a);
            ExpectSameChain(inPlace, freshA, t.name);
        }
    }
}

TEST(EnvelopeComputer, RebuildToABadTypeStopsAsAFreshBuildDoes) {
    const ZuEnvelope good = MakeEnvelope({{0, 0.2, E::TypeSmooth1}, {0.3, 0.5}, {0.6, 0.9}, {1, 0.1}});
    const ZuEnvelope bad = MakeEnvelope({{0, 0.2, E::TypeSmooth1}, {0.3, 0.5, 42}, {0.6, 0.9}, {1, 0.1}});
    C c(good), fresh;
    EXPECT_THROW(c.Build(bad), ZuException);
    EXPECT_THROW(fresh.Build(bad), ZuException);
    ExpectSameChain(c, fresh, "bad type");
    c.Build(good);
    C again(good);
    ExpectSameChain(c, again, "good again");
}
