// Validation of point lists: clamping, separating points that share an x, deleting what
// cannot be placed, and the order of the sort.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/envelope/ZuEnvelope.h"

namespace {

using E = ZuEnvelope;

ZuEnvelope Make(std::initializer_list<std::pair<double, uint8_t>> points) {
    ZuEnvelope e;
    double y = 0;
    for (const auto& [x, flags] : points) {
        auto* p = new E::Point(x, y, 0);
        y += 0.1;
        p->Flags = flags;
        e.Points.Append(p);
    }
    return e;
}

std::vector<double> Xs(const ZuEnvelope& e) {
    std::vector<double> v;
    for (const E::Point* p : e.Points) v.push_back(p->x);
    return v;
}

std::vector<double> Ys(const ZuEnvelope& e) {
    std::vector<double> v;
    for (const E::Point* p : e.Points) v.push_back(p->y);
    return v;
}

} // namespace

TEST(EnvelopeValidate, PointsSharingAnX) {
    // The second of two unfixed points at one x moves just right of the first ...
    ZuEnvelope e = Make({{0.5, 0}, {0.5, 0}});
    e.ValidatePoints();
    EXPECT_EQ(Xs(e), (std::vector<double>{0.5, 0.5 + 1e-10}));
    // ... and is deleted when that leaves the range.
    e = Make({{1, 0}, {1, 0}});
    e.ValidatePoints();
    EXPECT_EQ(Xs(e), (std::vector<double>{1}));
    // A point beyond its successor moves just left of it; the sort then changes nothing.
    e = Make({{0.5, 0}, {0.2, 0}});
    e.ValidatePoints();
    EXPECT_EQ(Xs(e), (std::vector<double>{0.2 - 1e-10, 0.2}));
    EXPECT_EQ(Ys(e), (std::vector<double>{0, 0.1}));
    // At the lower end the point that would move left of the range goes.
    e = Make({{0.3, 0}, {0, E::FixedX}});
    e.ValidatePoints();
    EXPECT_EQ(Xs(e), (std::vector<double>{0}));
    // Fixed and locked points stay where they are; the sort puts them in order.
    e = Make({{0, E::FixedX}, {0.6, E::Locked}, {0.4, E::FixedX}, {1, E::FixedX}});
    e.ValidatePoints();
    EXPECT_EQ(Xs(e), (std::vector<double>{0, 0.4, 0.6, 1}));
    EXPECT_EQ(Ys(e), (std::vector<double>{0, 0.2, 0.1, 0.30000000000000004}));
}

TEST(EnvelopeValidate, ClampsIntoTheRanges) {
    ZuEnvelope e = Make({{-2, 0}, {0.5, 0}, {7, 0}});
    e.MinX = -1;
    e.MaxX = 2;
    e.MinY = 0.05;
    e.MaxY = 0.15;
    e.Points[1]->x = std::nan("");
    e.ValidatePoints();
    // A position that is no number goes to the lower end, then moves past the point there.
    EXPECT_EQ(Xs(e), (std::vector<double>{-1, -1 + 1e-10, 2}));
    EXPECT_EQ(Ys(e), (std::vector<double>{0.05, 0.1, 0.15}));
}

TEST(EnvelopeValidate, SortByXIsStableAndPutsFullyFixedPointsFirst) {
    ZuEnvelope e = Make({{0.7, 0}, {0.3, 0}, {0.3, 0}, {0.3, E::FixedX | E::FixedY}, {0.1, E::FixedX}, {0.3 + 1e-60, 0}});
    e.SortByX();
    EXPECT_EQ(Xs(e), (std::vector<double>{0.1, 0.3, 0.3, 0.3, 0.3 + 1e-60, 0.7}));
    EXPECT_EQ(Ys(e), (std::vector<double>{0.4, 0.30000000000000004, 0.1, 0.2, 0.5, 0}));
}

TEST(EnvelopeValidate, EndPoints) {
    ZuEnvelope e;
    e.MinX = -0.5;
    e.MaxX = 0.5;
    e.AddEndPoints(0.25, 0.75);
    ASSERT_EQ(e.Points.Count(), 2);
    for (const E::Point* p : e.Points) {
        EXPECT_EQ(p->Flags, 0x0D);
        EXPECT_EQ(p->Type, 1);
        EXPECT_EQ(p->c, 0);
        EXPECT_EQ(p->cx, 0);
        EXPECT_EQ(p->SmoothX1, 0);
        EXPECT_EQ(p->SmoothX2, 0);
    }
    EXPECT_EQ(Xs(e), (std::vector<double>{-0.5, 0.5}));
    EXPECT_EQ(Ys(e), (std::vector<double>{0.25, 0.75}));
    // The one-off value through a temporary computer.
    EXPECT_NEAR(e.ValueAt(0), 0.5, 1e-15);
    EXPECT_EQ(e.ValueAt(-3), 0.25);
}
