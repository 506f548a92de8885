// The point helpers: ranges and handles, segment look-up, duplicates, y scaling and
// fitting, selection.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "tests/dsp/envelope/EnvelopeTestSupport.h"

namespace {

using E = ZuEnvelope;
using ZuTest::MakeEnvelope;

std::vector<double> Ys(const ZuEnvelope& e) {
    std::vector<double> v;
    for (const E::Point* p : e.Points) v.push_back(p->y);
    return v;
}

} // namespace

TEST(EnvelopePoints, ConstructorDefaults) {
    E::Point p(0.3, 0.4, 0.5);
    EXPECT_EQ(p.x, 0.3);
    EXPECT_EQ(p.y, 0.4);
    EXPECT_EQ(p.c, 0.5);
    EXPECT_EQ(p.cx, 0);
    EXPECT_EQ(p.SmoothX1, 0);
    EXPECT_EQ(p.SmoothX2, 0);
    EXPECT_EQ(p.Type, 1);
    EXPECT_EQ(p.SmoothingType, 0);
    EXPECT_EQ(p.Flags, 0x0C);
}

TEST(EnvelopePoints, IsStraightByTheTypesCurvatures) {
    const struct {
        int32_t type;
        double c, cx;
        bool straight;
    } cases[] = {
        {E::TypeFourthOrder, 0, 0.9, true},  // reads c only
        {E::TypeFourthOrder, 1e-21, 0, true},
        {E::TypeFourthOrder, 1e-19, 0, false},
        {E::TypeBezier, 0, 0.5, false},      // reads cx too
        {E::TypeBezier, 0, 0, true},
        {E::TypeSmooth1, 0.8, 0.8, true},    // reads neither
        {E::TypeStairs, 0.5, 0, false},
        {42, 0.5, 0.5, true},
    };
    for (const auto& t : cases) {
        E::Point p(0, 0, t.c);
        p.cx = t.cx;
        p.Type = t.type;
        EXPECT_EQ(p.IsStraight(), t.straight) << t.type << " " << t.c << " " << t.cx;
    }
}

TEST(EnvelopePoints, RangesAndHandles) {
    ZuEnvelope e = MakeEnvelope({{0, 0}, {0.2, 0}, {1, 0}});
    for (E::Point* p : e.Points) p->Flags = 0;
    const struct {
        int32_t i;
        double left, right;
    } plain[] = {{0, -0.1, 0.1}, {1, 0.1, 0.6}, {2, 0.6, 1.4}};
    for (const auto& t : plain) {
        double l = 0, r = 0;
        e.GetPointRange(t.i, l, r);
        EXPECT_NEAR(l, t.left, 1e-15) << t.i;
        EXPECT_NEAR(r, t.right, 1e-15) << t.i;
    }
    double l = 0, r = 0;
    e.Points[1]->Flags = E::Proportional;
    e.GetPointRange(1, l, r);
    EXPECT_NEAR(l, 0.1, 1e-15);
    EXPECT_NEAR(r, 0.3, 1e-15);

    ZuEnvelope one = MakeEnvelope({{0.5, 0.5}});
    one.GetPointRange(0, l, r);
    EXPECT_EQ(l, 0.5 - 1.7e308);
    EXPECT_EQ(r, 0.5 + 1.7e308);

    // Handles: SmoothX1 0.5 and SmoothX2 1, linked or not.
    E::Point& p = *e.Points[1];
    p.SmoothX1 = 0.5;
    p.SmoothX2 = 1;
    p.Flags = E::LinkedSides;
    e.GetPointHandles(1, l, r);
    EXPECT_NEAR(l, 0.15, 1e-15);
    EXPECT_NEAR(r, 0.4, 1e-15);
    p.Flags = 0;
    e.GetPointHandles(1, l, r);
    EXPECT_NEAR(l, 0.15, 1e-15);
    EXPECT_NEAR(r, 0.6, 1e-15);
}

TEST(EnvelopePoints, FindSegment) {
    ZuEnvelope e = MakeEnvelope({{0, 0}, {0.5, 0}, {1, 0}});
    const struct {
        double x;
        int32_t segment;
    } cases[] = {{-1, -1}, {0, 0}, {0.25, 0}, {0.5, 1}, {0.99, 1}, {1, 3}, {2, 3}};
    for (const auto& t : cases) EXPECT_EQ(e.FindSegment(t.x), t.segment) << t.x;
    EXPECT_EQ(MakeEnvelope({}).FindSegment(0.5), 0);
}

TEST(EnvelopePoints, DuplicatesAndYScaling) {
    ZuEnvelope e = MakeEnvelope({{0.5, 0.5}, {0.5, 0.5}, {0.5, 0.5}, {0.5, 0.6}, {0.7, 0.6}});
    e.RemoveDuplicatePoints();
    EXPECT_EQ(Ys(e), (std::vector<double>{0.5, 0.6, 0.6}));

    ZuEnvelope s = MakeEnvelope({{0, 0.2}, {1, 0.4}});
    s.ScaleY(2, false);
    EXPECT_EQ(Ys(s), (std::vector<double>{0.4, 0.8}));
    EXPECT_EQ(s.MaxY, 1);
    s.ScaleY(0.5, true);
    EXPECT_EQ(Ys(s), (std::vector<double>{0.2, 0.4}));
    EXPECT_EQ(s.MaxY, 0.5);

    // Every point after the first is stretched to the y range; the first keeps its y.
    ZuEnvelope f = MakeEnvelope({{0, 0.2}, {0.5, 0.4}, {1, 0.6}});
    f.FitYToRange();
    const std::vector<double> fitted = Ys(f);
    EXPECT_EQ(fitted[0], 0.2);
    EXPECT_NEAR(fitted[1], 0.5, 1e-15);
    EXPECT_NEAR(fitted[2], 1, 1e-15);
    // (y − min + miny)·(maxy − miny)/(max − min) with a range not starting at 0.
    ZuEnvelope g = MakeEnvelope({{0, 0}, {0.5, 1}, {1, 2}}, 0, 1, 0.5, 1);
    g.FitYToRange();
    EXPECT_EQ(Ys(g), (std::vector<double>{0, 0.375, 0.625}));
    // Flat or too short: nothing happens.
    ZuEnvelope flat = MakeEnvelope({{0, 0.3}, {1, 0.3}});
    flat.FitYToRange();
    EXPECT_EQ(Ys(flat), (std::vector<double>{0.3, 0.3}));
    ZuEnvelope single = MakeEnvelope({{0, 0.3}});
    single.FitYToRange();
    EXPECT_EQ(Ys(single), (std::vector<double>{0.3}));
}

TEST(EnvelopePoints, Selection) {
    ZuEnvelope e = MakeEnvelope({{0, 0.1}, {0.25, 0.2}, {0.5, 0.3}, {0.75, 0.4}, {1, 0.5}});
    EXPECT_EQ(e.CountSelected(), 0);
    e.SelectAll();
    EXPECT_EQ(e.CountSelected(), 5);
    for (const E::Point* p : e.Points) EXPECT_EQ(p->Flags, 0x1C);
    e.DeselectAll();
    EXPECT_EQ(e.CountSelected(), 0);
    for (const E::Point* p : e.Points) EXPECT_EQ(p->Flags, 0x0C);
    e.SelectAll();
    e.Points[0]->Flags |= E::FixedX;
    e.Points[2]->Flags |= E::FixedY;
    e.Points[3]->Flags &= uint8_t(~E::Selected);
    e.DeleteSelected();
    EXPECT_EQ(Ys(e), (std::vector<double>{0.1, 0.3, 0.4}));
}

// Host threads read the published copy: it never touches the point list (freed here under it,
// as a load does), and a read racing a publish gives one published state whole.
TEST(EnvelopePoints, ShownCopyIsReadWholeAndWithoutThePointList) {
    E e;
    e.MinY = -1;
    e.AppendPoint(0, 0.5, -0.25)->SmoothX1 = 0.125;
    e.AppendPoint(1, -0.5, 0);
    e.PublishShown();
    e.Points.RemoveAll();
    e.MinY = 0;
    const E::Shown s = e.ReadShown();
    ASSERT_EQ(s.count, 2);
    EXPECT_EQ(s.MinY, -1);
    EXPECT_EQ(s.points[0].y, 0.5);
    EXPECT_EQ(s.points[0].c, -0.25);
    EXPECT_EQ(s.points[0].SmoothX1, 0.125);
    EXPECT_EQ(s.points[1].y, -0.5);
    E::ShownPoint one;
    double ranges[4];
    ASSERT_TRUE(e.ReadShownPoint(0, one, ranges));
    EXPECT_EQ(one.c, -0.25);
    EXPECT_EQ(ranges[2], -1);
    EXPECT_FALSE(e.ReadShownPoint(2, one, ranges));
    EXPECT_FALSE(e.ReadShownPoint(-1, one, ranges));
    e.PublishShown();
    EXPECT_EQ(e.ReadShown().count, 0);

    // One writer publishes states whose every value is k (with k points, at most five); a
    // reader on another thread must never see two states mixed.
    auto publish = [&e](int32_t k) {
        const double v = k;
        e.MinX = e.MaxX = e.MinY = e.MaxY = v;
        while (e.Points.Count() > 1 + k % 5) e.RemovePoint(e.Points.Count() - 1);
        while (e.Points.Count() < 1 + k % 5) e.AppendPoint(0, 0, 0);
        for (E::Point* p : e.Points) p->x = p->y = p->c = p->SmoothX1 = v;
        e.PublishShown();
    };
    publish(0);
    std::atomic<bool> done{false};
    std::atomic<long> mixed{0}, reads{0};
    std::thread reader([&] {
        while (!done.load()) {
            const E::Shown r = e.ReadShown();
            const double k = r.MinX;
            bool whole = r.MaxX == k && r.MinY == k && r.MaxY == k && r.count == 1 + static_cast<int32_t>(k) % 5;
            for (int32_t i = 0; i < r.count; ++i)
                whole = whole && r.points[i].x == k && r.points[i].y == k && r.points[i].c == k &&
                        r.points[i].SmoothX1 == k;
            E::ShownPoint p;
            double ranges[4];
            const int32_t i = static_cast<int32_t>(reads.load() % 5);
            if (e.ReadShownPoint(i, p, ranges)) {
                const double j = p.x;
                if (p.y != j || p.c != j || p.SmoothX1 != j || ranges[0] != j || ranges[3] != j ||
                    i >= 1 + static_cast<int32_t>(j) % 5)
                    whole = false;
            }
            if (!whole) ++mixed;
            ++reads;
        }
    });
    for (int32_t k = 1; k < 20000 || reads.load() < 1000; ++k) publish(k);
    done = true;
    reader.join();
    EXPECT_EQ(mixed.load(), 0) << reads.load() << " reads";
}

// A reader that put off reading a publish gets it back whole after any number of later
// publishes, as long as it was kept while shown; a later keep lets the earlier one go.
TEST(EnvelopePoints, AKeptPublishIsReadBackAfterLaterOnes) {
    E e;
    e.AppendPoint(0, 0.25, 0);
    e.AppendPoint(1, 0.75, 0);
    e.PublishShown();
    const uint64_t first = e.ShownGeneration();
    ASSERT_TRUE(e.KeepShown(first));
    for (double y : {0.1, 0.2, 0.3}) {
        e.Points[0]->y = y;
        e.PublishShown();
    }
    E::Shown s;
    ASSERT_TRUE(e.ReadShownAt(first, s));
    EXPECT_EQ(s.count, 2);
    EXPECT_EQ(s.points[0].y, 0.25);
    EXPECT_EQ(s.points[1].y, 0.75);
    const uint64_t shown = e.ShownGeneration();
    ASSERT_TRUE(e.ReadShownAt(shown, s));
    EXPECT_EQ(s.points[0].y, 0.3);

    EXPECT_FALSE(e.KeepShown(first)); // no longer shown
    ASSERT_TRUE(e.KeepShown(shown));
    e.PublishShown();
    EXPECT_TRUE(e.ReadShownAt(shown, s));
    EXPECT_FALSE(e.ReadShownAt(first, s));
    EXPECT_FALSE(e.ReadShownAt(0, s));

    // A writer publishes states whose every value is k while a reader keeps what it sees: a keep
    // that took holds, whole, however many publishes follow.
    auto publish = [&e](int32_t k) {
        e.MinX = e.MaxX = e.MinY = e.MaxY = k;
        for (E::Point* p : e.Points) p->x = p->y = p->c = p->SmoothX1 = k;
        e.PublishShown();
    };
    publish(0);
    std::atomic<bool> done{false};
    std::atomic<long> wrong{0}, kept{0};
    std::thread reader([&] {
        while (!done.load()) {
            const uint64_t g = e.ShownGeneration();
            E::Shown before;
            if (!e.KeepShown(g) || !e.ReadShownAt(g, before)) continue;
            for (int32_t spin = 0; spin < 50; ++spin) {
                E::Shown again;
                const bool whole = e.ReadShownAt(g, again) && again.MinX == before.MinX && again.MaxY == before.MinX &&
                                   again.points[1].SmoothX1 == before.MinX && before.points[0].x == before.MinX;
                if (!whole) ++wrong;
            }
            ++kept;
        }
    });
    for (int32_t k = 1; k < 20000 || kept.load() < 200; ++k) publish(k);
    done = true;
    reader.join();
    EXPECT_EQ(wrong.load(), 0) << kept.load() << " keeps";
}
