// The saturation curves and their normalisation.

#include "editions/limiter/BriscaSaturationCurve.h"

#include <cmath>
#include <cstring>

namespace {

using Curve = BriscaSaturationCurve;

double EvalSoft1(const Curve& c, const double& v) { return std::sin(c.inputScale * v) * c.outputScale; }
double EvalSoft2(const Curve& c, const double& v) {
    const double a = c.inputScale * v;
    return (a - 0.15 * a * a - 0.15 * a * a * a) * c.outputScale;
}
double EvalSoft3(const Curve& c, const double& v) {
    const double a = c.inputScale * v - 1;
    return (1 - a * a) * c.outputScale;
}
double EvalSoft4(const Curve& c, const double& v) {
    const double a = c.inputScale * v;
    return v / (1 + a * a);
}
double EvalClip1(const Curve& c, const double& v) { return std::tanh(c.inputScale * v) * c.outputScale; }
double EvalClip2(const Curve& c, const double& v) {
    const double a = c.inputScale * v;
    return a * (a * a + 27) / (9 * a * a + 27) * c.outputScale;
}
// The arc tangent for a >= 0 without a call or a branch: reduced to |t| <= tan(pi/8), then its
// series to t^21 (relative error below 1e-9, well inside a float's rounding).
inline double ArcTangent(double a) {
    const bool big = a > 2.414213562373095;
    const bool mid = a > 0.41421356237309503;
    // atan a = pi/2 + atan(-1/a) above tan(3pi/8), pi/4 + atan((a - 1)/(a + 1)) above tan(pi/8).
    const double num = big ? -1.0 : mid ? a - 1 : a;
    const double den = big ? a : mid ? a + 1 : 1.0;
    const double base = big ? 1.57079632679489661923 : mid ? 0.78539816339744830962 : 0.0;
    const double t = num / den;
    const double z = t * t;
    // The series' polynomial in z by Estrin's scheme: a short chain, so samples overlap. Its
    // coefficients are products with the rounded reciprocals: one division per sample, not six.
    const double z2 = z * z, z4 = z2 * z2, z8 = z4 * z4;
    const double p01 = 1.0 / 3 - z * (1.0 / 5), p23 = 1.0 / 7 - z * (1.0 / 9), p45 = 1.0 / 11 - z * (1.0 / 13);
    const double p67 = 1.0 / 15 - z * (1.0 / 17), p89 = 1.0 / 19 - z * (1.0 / 21);
    const double p = (p01 + z2 * p23) + z4 * (p45 + z2 * p67) + z8 * p89;
    return base + (t - t * z * p);
}

double EvalClip3(const Curve& c, const double& v) { return ArcTangent(c.inputScale * v) * c.outputScale; }
double EvalIdentity(const Curve&, const double& v) { return v; }

// The block loop with the curve inlined; the same arithmetic as Transfer through the evaluator.
template <double (*C)(const Curve&, const double&)>
void TransferWith(const Curve& c, float* samples, int32_t count, double wet, double dry) noexcept {
    const double x0 = c.threshold, n = c.normalisation;
    for (int32_t i = 0; i < count; ++i) {
        const double e = samples[i];
        // Both signs by one rule on |e| (the negation is exact), so the sign costs no branch.
        const double m = std::fabs(e);
        const double f = m < x0 ? m * n : m < 1 ? (C(c, m - x0) + x0) * n : 1.0;
        samples[i] = static_cast<float>(std::copysign(f, e) * wet + e * dry);
    }
}

// Two samples at a time for the curves made of arithmetic alone: each lane runs the one-sample
// form's IEEE operations in its order (no contraction), and the branches become selects, so
// every result keeps its bits. The curves that call the library (sine, tanh) stay one by one.
using Pair = double __attribute__((vector_size(16)));
using Mask = int64_t __attribute__((vector_size(16)));

inline Pair Splat(double v) noexcept { return Pair{v, v}; }
inline Pair Select(Mask m, Pair a, Pair b) noexcept {
    Mask ai, bi;
    std::memcpy(&ai, &a, sizeof ai);
    std::memcpy(&bi, &b, sizeof bi);
    const Mask r = (ai & m) | (bi & ~m);
    Pair out;
    std::memcpy(&out, &r, sizeof out);
    return out;
}

struct PairSoft2 {
    Pair k, q;
    Pair operator()(Pair v) const noexcept {
        const Pair a = k * v;
        return (a - Splat(0.15) * a * a - Splat(0.15) * a * a * a) * q;
    }
};
struct PairSoft3 {
    Pair k, q;
    Pair operator()(Pair v) const noexcept {
        const Pair a = k * v - Splat(1);
        return (Splat(1) - a * a) * q;
    }
};
struct PairSoft4 {
    Pair k, q;
    Pair operator()(Pair v) const noexcept {
        const Pair a = k * v;
        return v / (Splat(1) + a * a);
    }
};
struct PairClip2 {
    Pair k, q;
    Pair operator()(Pair v) const noexcept {
        const Pair a = k * v;
        return a * (a * a + Splat(27)) / (Splat(9) * a * a + Splat(27)) * q;
    }
};
struct PairClip3 {
    Pair k, q;
    Pair operator()(Pair v) const noexcept {
        const Pair a = k * v;
        const Mask big = a > Splat(2.414213562373095);
        const Mask mid = a > Splat(0.41421356237309503);
        const Pair num = Select(big, Splat(-1.0), Select(mid, a - Splat(1), a));
        const Pair den = Select(big, a, Select(mid, a + Splat(1), Splat(1.0)));
        const Pair base = Select(big, Splat(1.57079632679489661923), Select(mid, Splat(0.78539816339744830962), Splat(0.0)));
        const Pair t = num / den;
        const Pair z = t * t;
        const Pair z2 = z * z, z4 = z2 * z2, z8 = z4 * z4;
        const Pair p01 = Splat(1.0 / 3) - z * Splat(1.0 / 5), p23 = Splat(1.0 / 7) - z * Splat(1.0 / 9),
                   p45 = Splat(1.0 / 11) - z * Splat(1.0 / 13);
        const Pair p67 = Splat(1.0 / 15) - z * Splat(1.0 / 17), p89 = Splat(1.0 / 19) - z * Splat(1.0 / 21);
        const Pair p = (p01 + z2 * p23) + z4 * (p45 + z2 * p67) + z8 * p89;
        return (base + (t - t * z * p)) * q;
    }
};
struct PairIdentity {
    Pair k, q;
    Pair operator()(Pair v) const noexcept { return v; }
};

template <typename P, double (*C)(const Curve&, const double&)>
void TransferPairs(const Curve& c, float* samples, int32_t count, double wet, double dry) noexcept {
    const P curve{Splat(c.inputScale), Splat(c.outputScale)};
    const Pair x0 = Splat(c.threshold), n = Splat(c.normalisation), w = Splat(wet), d = Splat(dry);
    const Mask sign = {INT64_MIN, INT64_MIN};
    int32_t i = 0;
    for (; i + 2 <= count; i += 2) {
        const Pair e = {static_cast<double>(samples[i]), static_cast<double>(samples[i + 1])};
        Mask bits;
        std::memcpy(&bits, &e, sizeof bits);
        const Mask mb = bits & ~sign;
        Pair m;
        std::memcpy(&m, &mb, sizeof m);
        const Pair curved = (curve(m - x0) + x0) * n;
        const Pair f = Select(m < x0, m * n, Select(m < Splat(1), curved, Splat(1.0)));
        Mask fb;
        std::memcpy(&fb, &f, sizeof fb);
        const Mask signed_ = (fb & ~sign) | (bits & sign);
        Pair g;
        std::memcpy(&g, &signed_, sizeof g);
        const Pair r = g * w + e * d;
        samples[i] = static_cast<float>(r[0]);
        samples[i + 1] = static_cast<float>(r[1]);
    }
    if (i < count) TransferWith<C>(c, samples + i, count - i, wet, dry);
}

struct Row {
    Curve::Evaluator evaluator;
    double k, q; // factors on the base scales; 0 leaves a scale as it is
};

// Each pair of factors multiplies to 1, so every curve leaves the origin with slope 1.
const Row kRows[Curve::TypeCount] = {
    {&EvalSoft1, 1.5707963267948966, 0.6366197723675814},
    {&EvalSoft2, 1.1941918983186133, 0.837386354243376},
    {&EvalSoft3, 0, 0.5},
    {&EvalSoft4, 0, 0},
    {&EvalClip1, 3.141592653589793, 0.3183098861837907},
    {&EvalClip2, 3.0, 0.3333333333333333},
    {&EvalClip3, 6.283185307179586, 0.15915494309189535},
};

} // namespace

void BriscaSaturationCurve::Select(uint32_t type, double x) noexcept {
    threshold = x;
    inputScale = x == 1 ? 1 : 1 / (1 - x);
    outputScale = 1 - x;
    if (type < TypeCount) {
        const Row& row = kRows[type];
        evaluator = row.evaluator;
        if (row.k != 0) inputScale *= row.k;
        if (row.q != 0) outputScale *= row.q;
    } else {
        evaluator = &EvalIdentity;
    }
    normalisation = 1 / (Evaluate(1 - x) + x);
}

void BriscaSaturationCurve::TransferBlock(float* samples, int32_t count, double wet, double dry) const noexcept {
    // The curve is chosen once per block, not per sample.
    if (evaluator == &EvalSoft1) TransferWith<&EvalSoft1>(*this, samples, count, wet, dry);
    else if (evaluator == &EvalSoft2) TransferPairs<PairSoft2, &EvalSoft2>(*this, samples, count, wet, dry);
    else if (evaluator == &EvalSoft3) TransferPairs<PairSoft3, &EvalSoft3>(*this, samples, count, wet, dry);
    else if (evaluator == &EvalSoft4) TransferPairs<PairSoft4, &EvalSoft4>(*this, samples, count, wet, dry);
    else if (evaluator == &EvalClip1) TransferWith<&EvalClip1>(*this, samples, count, wet, dry);
    else if (evaluator == &EvalClip2) TransferPairs<PairClip2, &EvalClip2>(*this, samples, count, wet, dry);
    else if (evaluator == &EvalClip3) TransferPairs<PairClip3, &EvalClip3>(*this, samples, count, wet, dry);
    else TransferPairs<PairIdentity, &EvalIdentity>(*this, samples, count, wet, dry);
}
