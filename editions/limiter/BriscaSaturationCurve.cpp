// The saturation curves and their normalisation.

#include "editions/limiter/BriscaSaturationCurve.h"

#include <cmath>

namespace {

using Curve = BriscaSaturationCurve;

double Soft1(const Curve& c, const double& v) { return std::sin(c.inputScale * v) * c.outputScale; }
double Soft2(const Curve& c, const double& v) {
    const double a = c.inputScale * v;
    return (a - 0.15 * a * a - 0.15 * a * a * a) * c.outputScale;
}
double Soft3(const Curve& c, const double& v) {
    const double a = c.inputScale * v - 1;
    return (1 - a * a) * c.outputScale;
}
double Soft4(const Curve& c, const double& v) {
    const double a = c.inputScale * v;
    return v / (1 + a * a);
}
double Clip1(const Curve& c, const double& v) { return std::tanh(c.inputScale * v) * c.outputScale; }
double Clip2(const Curve& c, const double& v) {
    const double a = c.inputScale * v;
    return a * (a * a + 27) / (9 * a * a + 27) * c.outputScale;
}
double Clip3(const Curve& c, const double& v) { return std::atan(c.inputScale * v) * c.outputScale; }
double Identity(const Curve&, const double& v) { return v; }

struct Row {
    Curve::Evaluator evaluator;
    double k, q; // factors on the base scales; 0 leaves a scale as it is
};

// Each pair of factors multiplies to 1, so every curve leaves the origin with slope 1.
const Row kRows[Curve::TypeCount] = {
    {&Soft1, 1.5707963267948966, 0.6366197723675814},
    {&Soft2, 1.1941918983186133, 0.837386354243376},
    {&Soft3, 0, 0.5},
    {&Soft4, 0, 0},
    {&Clip1, 3.141592653589793, 0.3183098861837907},
    {&Clip2, 3.0, 0.3333333333333333},
    {&Clip3, 6.283185307179586, 0.15915494309189535},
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
        evaluator = &Identity;
    }
    normalisation = 1 / (Evaluate(1 - x) + x);
}

void BriscaSaturationCurve::TransferBlock(float* samples, int32_t count, double wet, double dry) const noexcept {
    for (int32_t i = 0; i < count; ++i) samples[i] = Transfer(samples[i], wet, dry);
}
