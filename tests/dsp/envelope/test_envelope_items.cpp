// The segment kinds one by one: their shapes against exact arithmetic, the base kinds
// against their double-precision twins, fills against point values, and the special shapes.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "dsp/envelope/ZuEnvelopeItems.h"
#include "tests/dsp/DspTestSupport.h"

namespace {

using C = ZuEnvelopeComputer;
using ItemPtr = std::unique_ptr<C::Item>;

constexpr double Eps = std::numeric_limits<double>::epsilon();
constexpr double WideEps = std::numeric_limits<long double>::epsilon();

std::vector<double> FillD(const C::Item& item, double x0, double step, int32_t n) {
    std::vector<double> v(size_t(n) + 1, 99.0);
    item.FillDouble(v.data(), x0, step, n);
    EXPECT_EQ(v[size_t(n)], 99.0) << "fill wrote past its block";
    v.pop_back();
    return v;
}

std::vector<float> FillF(const C::Item& item, double x0, double step, int32_t n) {
    std::vector<float> v(size_t(n) + 1, 99.0f);
    item.FillFloat(v.data(), x0, step, n);
    EXPECT_EQ(v[size_t(n)], 99.0f) << "fill wrote past its block";
    v.pop_back();
    return v;
}

// The kinds that have a shape P(t) with curvature c, base and twin.
struct Kind {
    const char* name;
    std::function<C::Item*(ZuPointD, ZuPointD, double)> base, twin;
};

const std::vector<Kind>& CurvedKinds() {
    static const std::vector<Kind> kinds = {
        {"quadratic", [](ZuPointD a, ZuPointD b, double c) { return new C::ItemQuadratic(a, b, c); },
         [](ZuPointD a, ZuPointD b, double c) { return new C::ItemQuadraticSSE(a, b, c); }},
        {"fourth order", [](ZuPointD a, ZuPointD b, double c) { return new C::ItemFourthOrder(a, b, c); },
         [](ZuPointD a, ZuPointD b, double c) { return new C::ItemFourthOrderSSE(a, b, c); }},
        {"bezier", [](ZuPointD a, ZuPointD b, double c) { return new C::ItemBezier(a, b, c * 0.7, c); },
         [](ZuPointD a, ZuPointD b, double c) { return new C::ItemBezierSSE(a, b, c * 0.7, c); }},
        {"exponential", [](ZuPointD a, ZuPointD b, double c) { return new C::ItemExponencial(a, b, c); }, nullptr},
        {"double", [](ZuPointD a, ZuPointD b, double c) { return new C::ItemDouble(a, b, c); }, nullptr},
    };
    return kinds;
}

} // namespace

TEST(EnvelopeItems, StepCount) {
    const struct {
        double c;
        int32_t n;
    } cases[] = {{0.1, 1}, {0.125, 1}, {0.3, 6}, {-0.5, 16}, {1, 64}, {0, 1}, {-0.0625, 1}, {0.25, 4}};
    for (const auto& t : cases) EXPECT_EQ(C::StepCount(t.c), t.n) << t.c;
}

TEST(EnvelopeItems, ZeroCurvatureIsTheStraightLine) {
    const ZuPointD p0{0.25, -0.5}, p1{0.75, 1.5};
    for (const Kind& kind : CurvedKinds()) {
        for (bool twin : {false, true}) {
            if (twin && !kind.twin) continue;
            ItemPtr item((twin ? kind.twin : kind.base)(p0, p1, 0));
            EXPECT_EQ(item->End, 0.75);
            for (int i = 0; i <= 16; ++i) {
                const double x = 0.25 + i / 32.0;
                EXPECT_NEAR(item->ValueAt(x), -0.5 + 4 * (x - 0.25), 1e-14) << kind.name << " twin " << twin << " x " << x;
            }
        }
    }
    // A Bezier straight in x only: a quadratic in x through both ends.
    for (bool twin : {false, true}) {
        ItemPtr item(twin ? static_cast<C::Item*>(new C::ItemBezierSSE(p0, p1, 0, 0.6))
                          : new C::ItemBezier(p0, p1, 0, 0.6));
        EXPECT_TRUE(static_cast<C::ItemBezier&>(*item).curve.straight);
        EXPECT_NEAR(item->ValueAt(0.25), -0.5, 1e-14);
        EXPECT_NEAR(item->ValueAt(0.75), 1.5, 1e-14);
        // Y(s) with s = t: (1 − s)²·y0 + 2s(1 − s)·cy + s²·y1 at s = 0.5, cy = −0.5 + 2·0.8.
        EXPECT_NEAR(item->ValueAt(0.5), 0.25 * -0.5 + 0.5 * 1.1 + 0.25 * 1.5, 1e-14);
    }
}

TEST(EnvelopeItems, FourthOrderShapesAndTheirMirror) {
    const ZuPointD p0{-1, 2}, p1{1, -2};
    for (bool twin : {false, true}) {
        for (double c : {1.0, -1.0}) {
            ItemPtr item(twin ? static_cast<C::Item*>(new C::ItemFourthOrderSSE(p0, p1, c))
                              : new C::ItemFourthOrder(p0, p1, c));
            for (int i = 0; i <= 20; ++i) {
                const double t = i / 20.0, x = -1 + 2 * t;
                const double shape = c > 0 ? std::pow(t, 4) : 1 - std::pow(1 - t, 4);
                EXPECT_NEAR(item->ValueAt(x), 2 - 4 * shape, 1e-14) << "c " << c << " t " << t;
                // The analytic slope of the shape.
                const double slope = c > 0 ? 4 * std::pow(t, 3) : 4 * std::pow(1 - t, 3);
                EXPECT_NEAR(item->LeftDerivative(x), -4 * slope / 2, 1e-12);
            }
        }
    }
}

TEST(EnvelopeItems, DoubleCurvePassesThroughTheMidpoint) {
    for (double c : {0.8, -0.6}) {
        C::ItemDouble item({0, 1}, {2, 3}, c);
        EXPECT_EQ(item.split, 1.0);
        EXPECT_NEAR(item.ValueAt(1), 2, 1e-13);
        EXPECT_NEAR(item.ValueAt(std::nextafter(1.0, 0.0)), 2, 1e-13);
        EXPECT_NEAR(item.ValueAt(0), 1, 1e-13);
        EXPECT_NEAR(item.ValueAt(2), 3, 1e-13);
        // One bend each side, mirrored: the halves are point images about the midpoint.
        for (double d : {0.1, 0.37, 0.8}) EXPECT_NEAR(item.ValueAt(1 - d) + item.ValueAt(1 + d), 4, 1e-13);
        // The two-run fill across the split equals the point values.
        const std::vector<double> f = FillD(item, 0, 1.0 / 64, 129);
        for (int i = 0; i <= 128; ++i) EXPECT_NEAR(f[size_t(i)], item.ValueAt(i / 64.0), 1e-13) << i;
    }
}

TEST(EnvelopeItems, StairsAndPulses) {
    C::ItemStairs stairs({0, 0}, {1, 1}, 0.25);
    EXPECT_EQ(stairs.count, 4);
    for (int q = 0; q < 4; ++q)
        for (double f : {0.0, 0.3, 0.99}) EXPECT_EQ(stairs.ValueAt((q + f) / 4), q * 0.25) << q << " " << f;
    EXPECT_EQ(stairs.LeftDerivative(0.3), 0);
    EXPECT_EQ(stairs.RightDerivative(0.3), 0);
    // The base class's finite differences inside a run are 0 too.
    EXPECT_EQ(stairs.C::Item::LeftDerivative(0.3), 0);
    EXPECT_EQ(stairs.C::Item::RightDerivative(0.3), 0);

    // 64 samples per stair: a sample on a stair's lower edge belongs to that stair, as its
    // point value says; the fills agree sample for sample.
    const std::vector<double> d = FillD(stairs, 0, 1.0 / 256, 256);
    const std::vector<float> f = FillF(stairs, 0, 1.0 / 256, 256);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(d[size_t(i)], stairs.ValueAt(i / 256.0)) << i;
        EXPECT_EQ(f[size_t(i)], float(stairs.ValueAt(i / 256.0))) << i;
    }
    EXPECT_EQ(d[63], 0.0);
    EXPECT_EQ(d[64], 0.25);
    // Runs longer than the block and steps longer than a stair.
    EXPECT_EQ(FillD(stairs, 0.3, 1e-6, 5), std::vector<double>(5, 0.25));
    EXPECT_EQ(FillD(stairs, 0.1, 0.3, 3), (std::vector<double>{0, 0.25, 0.5}));

    C::ItemConstant constant(1, 0.5);
    EXPECT_EQ(constant.C::Item::LeftDerivative(0.5), 0);
    EXPECT_EQ(constant.C::Item::RightDerivative(0.5), 0);

    for (const auto& [c, first] : {std::pair{0.25, 3.0}, std::pair{1e-30, -1.0}, std::pair{-0.25, -1.0}}) {
        C::ItemPulses pulses({2, -1}, {3, 3}, c);
        const int32_t n = C::StepCount(c);
        const double second = first == 3 ? -1 : 3;
        for (int h = 0; h < 2 * n; ++h) {
            const double x = 2 + (h + 0.5) / (2.0 * n);
            EXPECT_EQ(pulses.ValueAt(x), h % 2 ? second : first) << "c " << c << " half " << h;
        }
        const std::vector<double> fill = FillD(pulses, 2, 1.0 / 64, 64);
        for (int i = 0; i < 64; ++i) EXPECT_EQ(fill[size_t(i)], pulses.ValueAt(2 + i / 64.0)) << i;
    }
}

TEST(EnvelopeItems, BezierWithTheControlPointOnAnEnd) {
    // cx = ±1 puts the control point on the segment's left or right edge: the square root's
    // argument reaches 0 at one end; nothing evaluates to NaN and the ends are the points.
    const ZuPointD p0{0.1, 0.2}, p1{0.3, 0.9};
    for (double cx : {-1.0, 1.0}) {
        for (double c : {-1.0, 0.4, 1.0}) {
            for (bool twin : {false, true}) {
                ItemPtr item(twin ? static_cast<C::Item*>(new C::ItemBezierSSE(p0, p1, cx, c))
                                  : new C::ItemBezier(p0, p1, cx, c));
                EXPECT_NEAR(item->ValueAt(p0.x), p0.y, 1e-7) << cx << " " << c << " " << twin;
                EXPECT_NEAR(item->ValueAt(p1.x), p1.y, 1e-7) << cx << " " << c << " " << twin;
                // Just past the ends the argument would be negative.
                for (double x : {std::nextafter(0.3, 1.0), 0.3 + 1e-12, std::nextafter(0.1, 0.0), 0.1 - 1e-12})
                    EXPECT_FALSE(std::isnan(item->ValueAt(x))) << x;
                const std::vector<double> d = FillD(*item, 0.1, 0.2 / 64, 65);
                const std::vector<float> f = FillF(*item, 0.1, 0.2 / 64, 65);
                for (size_t i = 0; i < d.size(); ++i) {
                    ASSERT_FALSE(std::isnan(d[i]));
                    ASSERT_FALSE(std::isnan(f[i]));
                    EXPECT_GE(d[i], 0.2 - 1e-9);
                    EXPECT_LE(d[i], 0.9 + 1e-9);
                }
                EXPECT_NEAR(d.back(), 0.9, 1e-7);
            }
        }
    }
}

// The exponential fill computes its powers in double, which the end of a steep segment
// magnifies: densely over the whole segment and its last tenth, at the steepest curvatures,
// it stays within 1e-12 of the wide point values (also where it switches over to them).
TEST(EnvelopeItems, ExponentialFillKeepsToPointValuesUpToTheEnd) {
    const ZuPointD p0{0.2, -0.9}, p1{1.4, 0.95};
    for (double c : {-1.0, -0.3, 0.0, 0.5, 1.0}) {
        const C::ItemExponencial item(p0, p1, c);
        for (double from : {p0.x, p1.x - 0.12}) {
            const int32_t n = 4001;
            const double step = (p1.x - from) / (n - 1);
            const std::vector<double> d = FillD(item, from, step, n);
            double x = from;
            for (int32_t i = 0; i < n; ++i, x += step)
                ASSERT_NEAR(d[size_t(i)], item.ValueAt(x), 1e-12) << "c " << c << " at " << x;
        }
    }
}

// Every kind and its twin on random segments: base and twin agree, the double fill equals the
// point values at the fill's own positions, float fills are the double values rounded, and a
// clone evaluates the same.
TEST(EnvelopeItems, FillsTwinsAndClones) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(-1, 1);
    for (const Kind& kind : CurvedKinds()) {
        for (int r = 0; r < 40; ++r) {
            const double x0 = u(rng), w = 0.3 + 0.35 * (u(rng) + 1), c = u(rng);
            const ZuPointD p0{x0, u(rng)}, p1{x0 + w, u(rng)};
            ItemPtr base(kind.base(p0, p1, c));
            const int32_t n = 37;
            const double step = w / (n - 1);
            const std::vector<double> d = FillD(*base, x0, step, n);
            const std::vector<float> f = FillF(*base, x0, step, n);
            // The double curve starts its second run at x0 + k·step, a little off the
            // repeatedly added positions: allow for its slope.
            double x = x0;
            for (int32_t i = 0; i < n; ++i, x += step) {
                ASSERT_NEAR(d[size_t(i)], base->ValueAt(x), 1e-12) << kind.name << " " << i;
                ASSERT_NEAR(f[size_t(i)], d[size_t(i)], 1e-6 * std::max(1.0, std::fabs(d[size_t(i)])));
            }
            ItemPtr clone(base->Clone());
            ASSERT_NE(clone, nullptr);
            EXPECT_EQ(clone->End, base->End);
            EXPECT_EQ(clone->ValueAt(x0 + w / 3), base->ValueAt(x0 + w / 3));
            if (!kind.twin) continue;
            ItemPtr twin(kind.twin(p0, p1, c));
            const std::vector<double> t = FillD(*twin, x0, step, n);
            const std::vector<float> tf = FillF(*twin, x0, step, n);
            x = x0;
            for (int32_t i = 0; i < n; ++i, x += step) {
                ASSERT_NEAR(t[size_t(i)], d[size_t(i)], 1e-12) << kind.name << " twin " << i;
                ASSERT_EQ(t[size_t(i)], twin->ValueAt(x)) << kind.name << " twin point " << i;
                ASSERT_EQ(tf[size_t(i)], float(t[size_t(i)]));
            }
            ItemPtr twinClone(twin->Clone());
            EXPECT_EQ(twinClone->ValueAt(x0 + w / 3), twin->ValueAt(x0 + w / 3));
            EXPECT_NEAR(twin->LeftDerivative(x0 + w / 2), base->LeftDerivative(x0 + w / 2), 1e-4 * (1 + std::fabs(base->LeftDerivative(x0 + w / 2))));
        }
    }
    // An empty block writes nothing.
    for (const Kind& kind : CurvedKinds()) {
        ItemPtr item(kind.base({0, 0}, {1, 1}, 0.5));
        EXPECT_EQ(FillD(*item, 0, 0.1, 0).size(), 0u);
        EXPECT_EQ(FillF(*item, 0, 0.1, 0).size(), 0u);
    }
}

// The polynomial kinds on random segments against y0 + dy·P((x − x0)/dx) in exact rational
// arithmetic (the Bezier against its parametric curve solved to 60 digits). Coefficients in
// absolute x lose digits as segments narrow: the bound grows with (1 + |x|/width)^degree.
// The base kinds, kept in the wider precision, must stay far inside the twins' bound.
TEST(EnvelopeItems, ShapesAgainstExactArithmetic) {
    struct Case {
        std::string kind;
        int degree;
        double x0, y0, x1, y1, c, cx;
        std::vector<double> xs;
        std::vector<std::pair<std::string, std::function<double(double)>>> evals; // label, value
        std::vector<ItemPtr> items;
    };
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<Case> cases;
    for (double width : {0.5, 1.0 / 8, 1.0 / 64}) {
        for (int r = 0; r < 6; ++r) {
            for (const char* kind : {"quad", "quart", "double", "bezier", "exp"}) {
                Case k;
                k.kind = kind;
                k.x0 = u(rng);
                k.x1 = k.x0 + width;
                k.y0 = u(rng);
                k.y1 = u(rng);
                k.c = u(rng);
                k.cx = 0.9 * u(rng);
                const ZuPointD p0{k.x0, k.y0}, p1{k.x1, k.y1};
                if (k.kind == "quad") {
                    k.degree = 2;
                    k.items.emplace_back(new C::ItemQuadratic(p0, p1, k.c));
                    k.items.emplace_back(new C::ItemQuadraticSSE(p0, p1, k.c));
                } else if (k.kind == "quart") {
                    k.degree = 4;
                    k.items.emplace_back(new C::ItemFourthOrder(p0, p1, k.c));
                    k.items.emplace_back(new C::ItemFourthOrderSSE(p0, p1, k.c));
                } else if (k.kind == "double") {
                    k.degree = 4;
                    k.items.emplace_back(nullptr);
                    k.items.emplace_back(new C::ItemDouble(p0, p1, k.c));
                } else if (k.kind == "bezier") {
                    k.degree = 2;
                    k.items.emplace_back(new C::ItemBezier(p0, p1, k.cx, k.c));
                    k.items.emplace_back(new C::ItemBezierSSE(p0, p1, k.cx, k.c));
                } else {
                    k.degree = 0;
                    k.items.emplace_back(new C::ItemExponencial(p0, p1, k.c));
                    k.items.emplace_back(nullptr);
                }
                const int m = k.kind == "exp" ? 9 : 17;
                for (int i = 0; i <= 16; ++i) {
                    if (i >= m) break;
                    const double t = i / 16.0;
                    k.xs.push_back(i == 16 ? k.x1 : k.x0 + t * width);
                }
                cases.push_back(std::move(k));
            }
        }
    }
    std::string input;
    for (const Case& k : cases) {
        input += k.kind + " ";
        for (double v : {k.x0, k.y0, k.x1, k.y1, k.c, k.cx}) ZuTest::AppendNumber(input, v);
        ZuTest::AppendNumbers(input, k.xs.data(), k.xs.size());
    }
    const char* program = R"(
import sys, math
from fractions import Fraction as F
from decimal import Decimal, getcontext
getcontext().prec = 60
def quart(t, k):
    return k*t**4 + (1-k)*t if k > 0 else k*t**4 - 4*k*t**3 + 6*k*t**2 + (1-3*k)*t
def dec(f): return Decimal(f.numerator) / Decimal(f.denominator)
for line in sys.stdin:
    tok = line.split()
    if not tok: continue
    kind = tok[0]
    f = [float(v) for v in tok[1:7]]
    x0, y0, x1, y1, c, cx = [F(v) for v in f]
    out = []
    for xs in tok[7:]:
        x = F(float(xs))
        if kind == 'quad':
            t = (x - x0) / (x1 - x0); v = y0 + (y1 - y0) * ((1 - c) * t + c * t * t)
        elif kind == 'quart':
            t = (x - x0) / (x1 - x0); v = y0 + (y1 - y0) * quart(t, c)
        elif kind == 'double':
            mx = F((f[0] + f[2]) / 2); my = F((f[1] + f[3]) / 2)
            if x < mx: t = (x - x0) / (mx - x0); v = y0 + (my - y0) * quart(t, c)
            else: t = (x - mx) / (x1 - mx); v = my + (y1 - my) * quart(t, -c)
        elif kind == 'bezier':
            dx = f[2] - f[0]; dy = f[3] - f[1]
            Cx = F(f[0] + dx * (f[5] + 1) * 0.5); Cy = F(f[1] + dy * (f[4] + 1) * 0.5)
            g = x0 - 2 * Cx + x1
            disc = dec((Cx - x0) ** 2 + g * (x - x0))
            if disc < 0: disc = Decimal(0)
            s = (dec(x0 - Cx) + disc.sqrt()) / dec(g)
            v = (1 - s) ** 2 * dec(y0) + 2 * s * (1 - s) * dec(Cy) + s * s * dec(y1)
        else:
            k = math.exp(3 * f[4]); t = float((x - x0) / (x1 - x0))
            v = f[1] + (f[3] - f[1]) * (1 - max(0.0, 1 - t ** k) ** (1 / k))
        out.append(repr(float(v)))
    print(' '.join(out))
)";
    const std::vector<double> exact = ZuTest::PythonNumbers(program, input);
    size_t at = 0;
    double worstBaseRatio = 0;
    for (const Case& k : cases) {
        // The double curve is two quartics over half the width each.
        const double width = (k.x1 - k.x0) / (k.kind == "double" ? 2 : 1);
        const double amp = std::pow(1 + std::max(std::fabs(k.x0), std::fabs(k.x1)) / width, k.degree);
        const double scale = std::max({1.0, std::fabs(k.y0), std::fabs(k.y1)});
        const double twinBound = 64 * Eps * amp * scale;
        const double baseBound = 4 * Eps * scale + 64 * WideEps * amp * scale;
        for (double x : k.xs) {
            ASSERT_LT(at, exact.size());
            const double want = exact[at++];
            for (size_t j = 0; j < 2; ++j) {
                if (!k.items[j]) continue;
                const bool wide = j == 0 && k.kind != "exp";
                const double bound = k.kind == "exp" ? 1e-12 * scale : (wide ? baseBound : twinBound);
                const double err = std::fabs(k.items[j]->ValueAt(x) - want);
                EXPECT_LE(err, bound) << k.kind << (j ? " twin" : " base") << " width " << width << " x " << x;
                if (wide) worstBaseRatio = std::max(worstBaseRatio, err / twinBound);
            }
        }
    }
    EXPECT_EQ(at, exact.size());
    // The base kinds really are computed wider than double.
    EXPECT_LT(worstBaseRatio, 0.05);
}

TEST(EnvelopeItems, HermiteCubicAgainstScipy) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(-1, 1);
    std::string input;
    std::vector<std::pair<ZuCubic, std::vector<double>>> cubics;
    for (int r = 0; r < 30; ++r) {
        const double xa = u(rng), xb = xa + 0.1 + (u(rng) + 1), ya = u(rng), yb = u(rng), ma = 3 * u(rng),
                     mb = 3 * u(rng);
        ZuCubic cubic;
        cubic.SetHermite({xa, ya}, ma, {xb, yb}, mb);
        std::vector<double> xs;
        for (int i = 0; i <= 10; ++i) xs.push_back(i == 10 ? xb : xa + (xb - xa) * i / 10.0);
        for (double v : {xa, xb, ya, yb, ma, mb}) ZuTest::AppendNumber(input, v);
        ZuTest::AppendNumbers(input, xs.data(), xs.size());
        cubics.emplace_back(cubic, xs);
    }
    const char* program = R"(
import sys
import numpy as np
from scipy.interpolate import CubicHermiteSpline
for line in sys.stdin:
    v = [float(t) for t in line.split()]
    if not v: continue
    xa, xb, ya, yb, ma, mb = v[:6]
    s = CubicHermiteSpline([xa, xb], [ya, yb], [ma, mb])
    xs = np.array(v[6:])
    print(' '.join(repr(float(a)) for a in s(xs)), ' '.join(repr(float(a)) for a in s(xs, 1)))
)";
    const std::vector<double> ref = ZuTest::PythonNumbers(program, input);
    size_t at = 0;
    for (const auto& [cubic, xs] : cubics) {
        C::ItemCubic base(xs.back(), cubic);
        C::ItemCubicSSE twin(xs.back(), cubic);
        for (double x : xs) {
            EXPECT_NEAR(base.ValueAt(x), ref[at], 1e-12) << x;
            EXPECT_NEAR(twin.ValueAt(x), ref[at], 1e-11) << x;
            ++at;
        }
        for (double x : xs) {
            // Analytic slopes for the base kind, finite differences over 1e-10 for the twin,
            // which lose what the terms in absolute x cancel.
            const double terms = std::fabs(double(cubic.a3)) * std::pow(std::fabs(x), 3) +
                                 std::fabs(double(cubic.a2)) * x * x + std::fabs(double(cubic.a1) * x) +
                                 std::fabs(double(cubic.a0));
            EXPECT_NEAR(base.LeftDerivative(x), ref[at], 1e-10) << x;
            EXPECT_NEAR(twin.RightDerivative(x), ref[at], 1e-5 + 4 * Eps * terms / 1e-10) << x;
            ++at;
        }
    }
    EXPECT_EQ(at, ref.size());
}
