// Lines, poly-lines and polygon fills of every blend mode, and the edge-list sorts, against the
// numpy model written from the rules, byte for byte: seeded random bitmaps, clips (the whole
// bitmap, parts, one pixel wide, empty), segments reaching beyond the bitmap, and simple,
// self-crossing and notched polygons.
#include "graphics/draw/ZuDrawerToZuBitmap.h"
#include "graphics/images/ZuBitmap.h"
#include "graphics/raster/ZuPixelOps.h"
#include "graphics/raster/ZuPolygonEdgeList.h"

#include "ZuTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using Op = ZuColorOp;
using Pt = ZuVector2DT<int>;
// A batch of random cases is packed by Encode, sent through one run of the Python model, and
// compared with what the C++ code makes of the same data. Drawing cases come back as whole
// bitmaps, sort cases as the tags of the records in their sorted order, both in the order in which
// they were sent. Draw overwrites the start pixels of its case with the result, so the model has
// to be run before the first Draw. Random supplies all the numbers, which keeps a test's cases
// tied to its seed.
constexpr int W = 64, H = 48;

struct Case {
    // The kind is 0 for a single line, 1 for a poly-line, 2 for a polygon fill and 3 for a sort.
    // Encode and Draw both branch on these numbers, and the model reads them from the record.
    int32_t kind, mode;
    ZuRect clip;
    ZuColor colour;
    std::vector<int32_t> values; // points (x, y) or sort records (x, y, tag)
    // Holds the start bitmap until Draw replaces it with the drawn one. Sort cases leave it empty.
    std::vector<ZuColor> pixels;
};

void Put(std::string& s, int32_t v) { s.append(reinterpret_cast<const char*>(&v), 4); }

// A record is ten 32-bit integers, then the values, then the pixels unless it is a sort. A line
// has 4 values, so its count field is 2 and it takes 40 + 16 + 12288 bytes. The count is what
// tells the reader where the values end, so the field order here is a contract with the Python
// script.
std::string Encode(const std::vector<Case>& cases) {
    std::string s;
    for (const Case& c : cases) {
        const int32_t per = c.kind == 3 ? 3 : 2;
        for (int32_t v : {c.kind, c.mode, c.clip.x1, c.clip.y1, c.clip.x2, c.clip.y2,
                          static_cast<int32_t>(c.colour.Value()), W, H, static_cast<int32_t>(c.values.size()) / per})
            Put(s, v);
        for (int32_t v : c.values) Put(s, v);
        if (c.kind != 3) s.append(reinterpret_cast<const char*>(c.pixels.data()), c.pixels.size() * 4);
    }
    return s;
}

// Starting the interpreter once for the whole batch avoids a process per case.
std::string RunModel(const std::vector<Case>& cases) {
    return ZuTest::RunCommand(std::string(ZU_PYTHON) + " '" ZU_SOURCE_DIR "/tests/graphics/model/line_poly_model.py'",
                              Encode(cases));
}

// Testing i + 1 against the size, rather than i against size - 1, keeps the unsigned arithmetic
// from wrapping round when the list is empty.
ZuPointList ToPoints(const std::vector<int32_t>& v) {
    ZuPointList l;
    for (size_t i = 0; i + 1 < v.size(); i += 2) l.Append(Pt{v[i], v[i + 1]});
    return l;
}

void Draw(Case& c) {
    ZuBitmap b(W, H);
    std::memcpy(b.Pixels(), c.pixels.data(), c.pixels.size() * 4);
    b.SetClipRect(c.clip);
    ZuDrawerToZuBitmap d(&b);
    const Op op = static_cast<Op>(c.mode);
    const ZuPointList pts = ToPoints(c.values);
    // RasterLine takes its mode as a template argument, so the run-time mode goes through the
    // dispatcher. This branch reads two points without a check, so a case of kind 0 must carry
    // four values. The other kinds go through the drawer, which accepts the mode at run time.
    if (c.kind == 0)
        ZuDispatchColorOp(op, [&]<Op M>() { b.RasterLine<M>(pts[0].x, pts[0].y, pts[1].x, pts[1].y, c.colour); });
    else if (c.kind == 1) d.PolyLine(&pts, c.colour, op);
    else d.FillPolygon(&pts, c.colour, op);
    std::memcpy(c.pixels.data(), b.Pixels(), c.pixels.size() * 4);
}

class Random {
public:
    explicit Random(uint32_t seed) : rng_(seed) {}
    // Both bounds are inclusive. The distribution is built anew for each call, so the engine is
    // the whole state.
    int In(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    uint32_t Bits() { return rng_(); }

private:
    std::mt19937 rng_;
};

// Of the six equally likely draws, two give the whole bitmap, one a single column, one an empty
// clip and two an arbitrary part.
ZuRect RandomClip(Random& r) {
    switch (r.In(0, 5)) {
    case 0:
    case 1: return ZuRect(0, 0, W - 1, H - 1);
    case 2: {
        int x = r.In(0, W - 1);
        return ZuRect(x, r.In(0, 10), x, r.In(20, H - 1)); // one pixel wide
    }
    case 3: return ZuRect(r.In(5, 30), r.In(5, 20), r.In(0, 4), r.In(30, 40)); // empty
    // The left edge is at least 5 and the right edge at most 4, so no column remains.
    default: {
        int x1 = r.In(0, W - 1), x2 = r.In(0, W - 1), y1 = r.In(0, H - 1), y2 = r.In(0, H - 1);
        return ZuRect(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
    }
    }
}

// Returns flat x, y pairs without repeating the first point as a closing one. Forms 2 and 3 share
// the last branch, so about half of the polygons are of the unordered sort.
std::vector<int32_t> RandomPolygon(Random& r) {
    std::vector<int32_t> v;
    const int form = r.In(0, 3);
    if (form == 0) { // simple: points ordered around a centre
        const int n = r.In(3, 12), cx = r.In(0, W), cy = r.In(0, H);
        std::vector<std::pair<double, Pt>> around;
        for (int i = 0; i < n; ++i) {
            Pt p{r.In(-20, W + 20), r.In(-20, H + 20)};
            around.push_back({std::atan2(p.y - cy, p.x - cx), p});
        }
        // Compares the angle alone. Points at equal angles may land in either order, which is
        // harmless because the model receives the finished list.
        std::sort(around.begin(), around.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [angle, p] : around) v.insert(v.end(), {p.x, p.y});
    } else if (form == 1) { // notched: a comb whose teeth reach rows shared with other vertices
        const int teeth = r.In(1, 5), base = r.In(20, H + 5);
        int x = r.In(-10, 5);
        v.insert(v.end(), {x, base});
        for (int i = 0; i < teeth; ++i) {
            // The valley is drawn from the tip down to the base, both included, so a notch can
            // vanish or cut right through to the base line.
            int tip = r.In(-5, base - 2), valley = r.In(tip, base);
            v.insert(v.end(), {x + r.In(0, 6), tip, x + r.In(4, 10), valley});
            x += r.In(6, 14);
        }
        // Ends the comb with an upright right side. The edge back to the first vertex then runs
        // level along the base row.
        v.insert(v.end(), {x, r.In(-5, base - 1), x, base});
    } else { // anything, crossing itself; horizontal runs and repeated points included
        const int n = r.In(1, 10);
        for (int i = 0; i < n; ++i) {
            // The braces copy the old coordinates before insert may reallocate the vector, so
            // reading v in its own insertion is sound. The first point has no predecessor, hence i
            // > 0.
            if (i > 0 && r.In(0, 4) == 0) v.insert(v.end(), {v[v.size() - 2], v.back()});
            else if (i > 0 && r.In(0, 4) == 0) v.insert(v.end(), {r.In(-20, W + 20), v.back()});
            else v.insert(v.end(), {r.In(-20, W + 20), r.In(-20, H + 20)});
        }
    }
    return v;
}

TEST(LineAndPolygonRasters, AgreeWithTheModelByteForByte) {
    Random r(39);
    std::vector<Case> cases;
    for (int i = 0; i < 900; ++i) {
        Case c;
        c.kind = i % 3;
        // About one case in 41 uses mode 0. The rest spread over modes 1 to 16.
        c.mode = r.In(0, 40) == 0 ? 0 : r.In(1, 16);
        c.clip = RandomClip(r);
        c.colour = ZuColor::FromValue(r.Bits());
        if (r.In(0, 3) == 0) c.colour.A = 255;
        if (c.kind == 0) {
            c.values = {r.In(-30, W + 30), r.In(-30, H + 30), r.In(-30, W + 30), r.In(-30, H + 30)};
            if (r.In(0, 10) == 0) c.values[2] = c.values[0]; // vertical
        } else if (c.kind == 1) {
            // Chains of no points and of one point are included.
            const int n = r.In(0, 7);
            for (int k = 0; k < n; ++k) {
                // Repeats the previous point: for k = 3 it copies values 4 and 5, giving a segment
                // of no length.
                if (k > 0 && r.In(0, 4) == 0) c.values.insert(c.values.end(), {c.values[2 * k - 2], c.values[2 * k - 1]});
                else c.values.insert(c.values.end(), {r.In(-20, W + 20), r.In(-20, H + 20)});
            }
        } else {
            c.values = RandomPolygon(r);
        }
        c.pixels.resize(W * H);
        for (ZuColor& p : c.pixels) p = ZuColor::FromValue(r.Bits());
        cases.push_back(std::move(c));
    }
    const std::string model = RunModel(cases);
    ASSERT_EQ(model.size(), cases.size() * W * H * 4);
    int failures = 0;
    for (size_t i = 0; i < cases.size() && failures < 5; ++i) {
        Case& c = cases[i];
        Draw(c);
        const auto* want = reinterpret_cast<const ZuColor*>(model.data() + i * W * H * 4);
        for (int p = 0; p < W * H; ++p)
            if (c.pixels[p].Value() != want[p].Value()) {
                ++failures;
                ADD_FAILURE() << "case " << i << " kind " << c.kind << " mode " << c.mode << ": pixel (" << p % W << ", "
                              << p / W << ") is " << std::hex << c.pixels[p].Value() << ", model " << want[p].Value();
                break;
            }
    }
}

TEST(PolygonEdgeList, SortsPlaceEqualRecordsAsTheModelDoes) {
    // Few distinct keys, so the unstable order of equal records shows; tags tell them apart.
    Random r(3939);
    std::vector<Case> cases;
    for (int n : {1, 2, 3, 7, 8, 9, 15, 16, 17, 31, 64, 200})
        for (int rep = 0; rep < 12; ++rep) {
            Case c;
            c.kind = 3;
            c.mode = 0;
            // Keys run from 0 to at most 6, so there are at most 49 different pairs and 200
            // records must contain equal ones.
            const int spread = r.In(1, 6);
            for (int k = 0; k < n; ++k) c.values.insert(c.values.end(), {r.In(0, spread), r.In(0, spread), k});
            cases.push_back(std::move(c));
        }
    const std::string model = RunModel(cases);
    size_t at = 0;
    for (const Case& c : cases) {
        const int n = static_cast<int>(c.values.size()) / 3;
        ZuPolygonEdgeList byY, byX;
        for (int k = 0; k < n; ++k) {
            // The tag, which is the record's starting position, travels in BottomX and is read
            // back from there after sorting.
            ZuPolygonEdge e{c.values[3 * k], c.values[3 * k + 1], 0, 0, c.values[3 * k + 2], 0, 1};
            byY.Append(e);
            byX.Append(e);
        }
        byY.Sort(0, n - 1);
        byX.SortByX();
        // The answer holds two orders of n four-byte tags, so 3 records take 24 bytes. Records
        // differ in size between cases, so the offset is accumulated, and this check keeps the
        // copy inside the answer.
        ASSERT_LE(at + 8 * n, model.size());
        std::vector<int32_t> want(2 * n), got;
        std::memcpy(want.data(), model.data() + at, 8 * n);
        at += 8 * n;
        // The order by y has to come first, as in the model's answer.
        for (const ZuPolygonEdge& e : byY) got.push_back(e.BottomX);
        for (const ZuPolygonEdge& e : byX) got.push_back(e.BottomX);
        EXPECT_EQ(got, want) << n << " records";
    }
}

} // namespace

// Lines along an axis (which take the span and column rasters), single points, and slopes
// whose far ends lie up to 100,000 pixels away (long walks of the kept split), in every mode.
TEST(LineAndPolygonRasters, AxisLinesAndFarSlopesAgreeWithTheModel) {
    Random r(40);
    std::vector<Case> cases;
    for (int i = 0; i < 480; ++i) {
        Case c;
        c.kind = 0;
        c.mode = 1 + i % 16;
        c.clip = RandomClip(r);
        c.colour = ZuColor::FromValue(r.Bits());
        if (r.In(0, 3) == 0) c.colour.A = 255;
        const int x = r.In(-10, W + 10), y = r.In(-10, H + 10);
        // The shape changes every 16 cases while the mode changes with each one, so every shape
        // meets every mode, six times over the 480 cases. Case 37 has mode 1 + 5 = 6 and shape 37
        // / 16 = 2, a single point.
        switch (i / 16 % 5) {
        case 0: c.values = {x, y, r.In(-100000, 100000), y}; break;
        case 1: c.values = {x, y, x, r.In(-100000, 100000)}; break;
        case 2: c.values = {x, y, x, y}; break;
        case 3: c.values = {r.In(-100000, 0), r.In(-60, H + 60), r.In(W, 100000), r.In(-60, H + 60)}; break;
        default: c.values = {r.In(-60, W + 60), r.In(-100000, 0), r.In(-60, W + 60), r.In(H, 100000)}; break;
        }
        // Half of the lines are drawn from the other end, so that the far end is not tied to one
        // argument position.
        if (r.In(0, 1) == 0) {
            std::swap(c.values[0], c.values[2]);
            std::swap(c.values[1], c.values[3]);
        }
        c.pixels.resize(W * H);
        for (ZuColor& p : c.pixels) p = ZuColor::FromValue(r.Bits());
        cases.push_back(std::move(c));
    }
    const std::string model = RunModel(cases);
    ASSERT_EQ(model.size(), cases.size() * W * H * 4);
    int failures = 0;
    for (size_t i = 0; i < cases.size() && failures < 5; ++i) {
        Case& c = cases[i];
        Draw(c);
        const auto* want = reinterpret_cast<const ZuColor*>(model.data() + i * W * H * 4);
        for (int p = 0; p < W * H; ++p)
            if (c.pixels[p].Value() != want[p].Value()) {
                ++failures;
                ADD_FAILURE() << "case " << i << " mode " << c.mode << " (" << c.values[0] << ", " << c.values[1]
                              << ") - (" << c.values[2] << ", " << c.values[3] << "): pixel (" << p % W << ", "
                              << p / W << ") is " << std::hex << c.pixels[p].Value() << ", model " << want[p].Value();
                break;
            }
    }
}
