// The saturation curves and their normalisation.

#include "editions/limiter/BriscaSaturationCurve.h"

#include <cmath>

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
    // The series' polynomial in z by Estrin's scheme: a short chain, so samples overlap.
    const double z2 = z * z, z4 = z2 * z2, z8 = z4 * z4;
    const double p01 = 1.0 / 3 - z / 5, p23 = 1.0 / 7 - z / 9, p45 = 1.0 / 11 - z / 13;
    const double p67 = 1.0 / 15 - z / 17, p89 = 1.0 / 19 - z / 21;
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
    else if (evaluator == &EvalSoft2) TransferWith<&EvalSoft2>(*this, samples, count, wet, dry);
    else if (evaluator == &EvalSoft3) TransferWith<&EvalSoft3>(*this, samples, count, wet, dry);
    else if (evaluator == &EvalSoft4) TransferWith<&EvalSoft4>(*this, samples, count, wet, dry);
    else if (evaluator == &EvalClip1) TransferWith<&EvalClip1>(*this, samples, count, wet, dry);
    else if (evaluator == &EvalClip2) TransferWith<&EvalClip2>(*this, samples, count, wet, dry);
    else if (evaluator == &EvalClip3) TransferWith<&EvalClip3>(*this, samples, count, wet, dry);
    else TransferWith<&EvalIdentity>(*this, samples, count, wet, dry);
}
