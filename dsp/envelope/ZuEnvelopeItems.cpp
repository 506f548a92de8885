#include "dsp/envelope/ZuEnvelopeItems.h"

#include "vecprim/SseKernels.h"
#include "vecprim/VecArray.h"

#include <bit>
#include <cmath>

using Computer = ZuEnvelopeComputer;

namespace {

// The base kinds' polynomial fills: per sample at the repeatedly advanced position, unrolled
// by four, rounded only when stored.
template <typename T, typename F>
void Ramp(const F& f, T* out, double x, double step, int32_t n) {
    int32_t i = 0;
    for (; i + 4 <= n; i += 4) {
        out[i] = T(f(x));
        x += step;
        out[i + 1] = T(f(x));
        x += step;
        out[i + 2] = T(f(x));
        x += step;
        out[i + 3] = T(f(x));
        x += step;
    }
    for (; i < n; ++i, x += step) out[i] = T(f(x));
}

void Set(double* out, double value, int32_t n) {
    if (n > 0) VecSet64(std::bit_cast<uint64_t>(value), out, n);
}

void Set(float* out, double value, int32_t n) {
    if (n > 0) VecSet32(std::bit_cast<uint32_t>(float(value)), out, n);
}

// Toward zero, held inside the range of int64_t (positions far outside an item).
int64_t Truncate(double v) {
    if (!(v > -9.0e18)) return v != v ? 0 : INT64_MIN / 2;
    if (v > 9.0e18) return INT64_MAX / 2;
    return int64_t(v);
}

// Runs of equal values (stairs, pulses): the run of the current position holds every
// position strictly before the next boundary, so a sample on a boundary takes the next run.
template <typename T, typename Value>
void Runs(T* out, double x, double step, int32_t n, double x0, double width, double inverseWidth,
          const Value& value) {
    while (n > 0) {
        const int64_t j = Truncate((x - x0) * inverseWidth);
        const double boundary = x0 + double(j + 1) * width;
        double m = std::ceil((boundary - x) / step);
        if (!(m >= 1)) m = 1;
        const int32_t run = m < double(n) ? int32_t(m) : n;
        Set(out, value(j), run);
        x += run * step;
        out += run;
        n -= run;
    }
}

inline double KernelQuadratic(const double k[3], double x) {
    double v, zero = 0;
    SseQuadraticRampDouble(k, &v, &x, &zero, 1);
    return v;
}

inline double KernelQuartic(const double k[5], double x) {
    double v, zero = 0;
    SseQuarticRampDouble(k, &v, &x, &zero, 1);
    return v;
}

} // namespace

// Base

void Computer::Item::FillFloat(float*, double, double, int32_t) const {}
void Computer::Item::FillDouble(double*, double, double, int32_t) const {}
double Computer::Item::ValueAt(double) const { return 0; }
double Computer::Item::LeftDerivative(double x) const { return (ValueAt(x) - ValueAt(x - 1e-10)) * 1e10; }
double Computer::Item::RightDerivative(double x) const { return (ValueAt(x + 1e-10) - ValueAt(x)) * 1e10; }

// Constant

void Computer::ItemConstant::FillFloat(float* out, double, double, int32_t n) const { Set(out, Value, n); }
void Computer::ItemConstant::FillDouble(double* out, double, double, int32_t n) const { Set(out, Value, n); }

// Linear

Computer::ItemLinear::ItemLinear(const ZuPointD& p0, const ZuPointD& p1) noexcept : Item(p1.x) {
    a = (ZuWide(p1.y) - p0.y) / (ZuWide(p1.x) - p0.x);
    b = p0.y - a * p0.x;
}

namespace {
template <typename T>
void LinearFill(ZuWide a, ZuWide b, T* out, double x0, double step, int32_t n) {
    ZuWide v = a * x0 + b;
    const ZuWide d = a * step;
    for (int32_t i = 0; i < n; ++i, v += d) out[i] = T(v);
}
} // namespace

void Computer::ItemLinear::FillFloat(float* out, double x0, double step, int32_t n) const {
    LinearFill(a, b, out, x0, step, n);
}
void Computer::ItemLinear::FillDouble(double* out, double x0, double step, int32_t n) const {
    LinearFill(a, b, out, x0, step, n);
}

// Exponential

Computer::ItemExponencial::ItemExponencial(const ZuPointD& p0, const ZuPointD& p1, double c) noexcept
    : Item(p1.x) {
    minusX0 = -ZuWide(p0.x);
    inverseDx = 1 / (ZuWide(p1.x) - p0.x);
    y0 = p0.y;
    dy = ZuWide(p1.y) - p0.y;
    k = std::exp(3 * ZuWide(c));
    inverseK = 1 / k;
}

double Computer::ItemExponencial::ValueAt(double x) const {
    // Positions before the segment (a smoothing transition that begins early) are held at
    // its start: t^k has no value for t < 0.
    ZuWide t = (x + minusX0) * inverseDx;
    if (!(t > 0)) t = 0;
    ZuWide u = 1 - std::pow(t, k);
    if (!(u > 0)) u = 0;
    return double(y0 + dy * (1 - std::pow(u, inverseK)));
}

void Computer::ItemExponencial::FillFloat(float* out, double x0, double step, int32_t n) const {
    for (int32_t i = 0; i < n; ++i, x0 += step) out[i] = float(ValueAt(x0));
}
void Computer::ItemExponencial::FillDouble(double* out, double x0, double step, int32_t n) const {
    // The double fill draws curves on screen: powers in double are several times faster than in
    // long double. Their error in u is a few ulps, which u^(1/k) magnifies by up to u^(1/k - 1):
    // below 1/16 (the last stretch before the end point) the wide powers of ValueAt take over.
    const double m = double(minusX0), s = double(inverseDx), a = double(y0), d = double(dy);
    const double e = double(k), ie = double(inverseK);
    for (int32_t i = 0; i < n; ++i, x0 += step) {
        double t = (x0 + m) * s;
        if (!(t > 0)) t = 0;
        const double u = 1 - std::pow(t, e);
        out[i] = u >= 1.0 / 16 ? a + d * (1 - std::pow(u, ie)) : ValueAt(x0);
    }
}

// Stairs

Computer::ItemStairs::ItemStairs(const ZuPointD& p0, const ZuPointD& p1, double c) noexcept : Item(p1.x) {
    count = StepCount(c);
    x0 = p0.x;
    y0 = p0.y;
    width = (p1.x - p0.x) / count;
    inverseWidth = 1 / width;
    height = (p1.y - p0.y) / count;
}

double Computer::ItemStairs::ValueAt(double x) const {
    return y0 + double(Truncate((x - x0) * inverseWidth)) * height;
}

void Computer::ItemStairs::FillFloat(float* out, double x, double step, int32_t n) const {
    Runs(out, x, step, n, x0, width, inverseWidth, [this](int64_t j) { return y0 + double(j) * height; });
}
void Computer::ItemStairs::FillDouble(double* out, double x, double step, int32_t n) const {
    Runs(out, x, step, n, x0, width, inverseWidth, [this](int64_t j) { return y0 + double(j) * height; });
}

// Pulses

Computer::ItemPulses::ItemPulses(const ZuPointD& p0, const ZuPointD& p1, double c) noexcept : Item(p1.x) {
    count = StepCount(c);
    x0 = p0.x;
    const bool fromRight = c - 1e-20 > 0;
    level[0] = fromRight ? p1.y : p0.y;
    level[1] = fromRight ? p0.y : p1.y;
    width = (p1.x - p0.x) / (2.0 * count);
    inverseWidth = 1 / width;
}

double Computer::ItemPulses::ValueAt(double x) const { return level[Truncate((x - x0) * inverseWidth) & 1]; }

void Computer::ItemPulses::FillFloat(float* out, double x, double step, int32_t n) const {
    Runs(out, x, step, n, x0, width, inverseWidth, [this](int64_t j) { return level[j & 1]; });
}
void Computer::ItemPulses::FillDouble(double* out, double x, double step, int32_t n) const {
    Runs(out, x, step, n, x0, width, inverseWidth, [this](int64_t j) { return level[j & 1]; });
}

// Quadratic: P(t) = (1 − c)·t + c·t²

Computer::ItemQuadratic::ItemQuadratic(const ZuPointD& p0, const ZuPointD& p1, double c) noexcept : Item(p1.x) {
    const ZuWide dx = ZuWide(p1.x) - p0.x, dy = ZuWide(p1.y) - p0.y, x0 = p0.x;
    const ZuWide a = c * dy / (dx * dx), b = (1 - ZuWide(c)) * dy / dx;
    poly.a = a;
    poly.b = b - 2 * a * x0;
    poly.c = p0.y + a * x0 * x0 - b * x0;
}

void Computer::ItemQuadratic::FillFloat(float* out, double x0, double step, int32_t n) const {
    Ramp([this](ZuWide x) { return poly.ValueAt(x); }, out, x0, step, n);
}
void Computer::ItemQuadratic::FillDouble(double* out, double x0, double step, int32_t n) const {
    Ramp([this](ZuWide x) { return poly.ValueAt(x); }, out, x0, step, n);
}

Computer::ItemQuadraticSSE::ItemQuadraticSSE(const ZuPointD& p0, const ZuPointD& p1, double c) noexcept
    : ItemQuadratic(p0, p1, c) {
    poly.ToKernel(k);
}

double Computer::ItemQuadraticSSE::ValueAt(double x) const { return KernelQuadratic(k, x); }
void Computer::ItemQuadraticSSE::FillFloat(float* out, double x0, double step, int32_t n) const {
    SseQuadraticRampFloat(k, out, &x0, &step, n);
}
void Computer::ItemQuadraticSSE::FillDouble(double* out, double x0, double step, int32_t n) const {
    SseQuadraticRampDouble(k, out, &x0, &step, n);
}

// Fourth order

Computer::ItemFourthOrder::ItemFourthOrder(const ZuPointD& p0, const ZuPointD& p1, double c) noexcept
    : Item(p1.x) {
    poly.InitFourthOrder(c, p0, p1);
}

void Computer::ItemFourthOrder::FillFloat(float* out, double x0, double step, int32_t n) const {
    Ramp([this](ZuWide x) { return poly.ValueAt(x); }, out, x0, step, n);
}
void Computer::ItemFourthOrder::FillDouble(double* out, double x0, double step, int32_t n) const {
    Ramp([this](ZuWide x) { return poly.ValueAt(x); }, out, x0, step, n);
}

Computer::ItemFourthOrderSSE::ItemFourthOrderSSE(const ZuPointD& p0, const ZuPointD& p1, double c) noexcept
    : ItemFourthOrder(p0, p1, c) {
    poly.ToKernel(k);
}

double Computer::ItemFourthOrderSSE::ValueAt(double x) const { return KernelQuartic(k, x); }
void Computer::ItemFourthOrderSSE::FillFloat(float* out, double x0, double step, int32_t n) const {
    SseQuarticRampFloat(k, out, &x0, &step, n);
}
void Computer::ItemFourthOrderSSE::FillDouble(double* out, double x0, double step, int32_t n) const {
    SseQuarticRampDouble(k, out, &x0, &step, n);
}

// Double curve

Computer::ItemDouble::ItemDouble(const ZuPointD& p0, const ZuPointD& p1, double c) noexcept : Item(p1.x) {
    const ZuPointD m{(p0.x + p1.x) / 2, (p0.y + p1.y) / 2};
    ZuQuartic q;
    q.InitFourthOrder(c, p0, m);
    q.ToKernel(first);
    q.InitFourthOrder(-c, m, p1);
    q.ToKernel(second);
    split = m.x;
}

double Computer::ItemDouble::ValueAt(double x) const { return KernelQuartic(x < split ? first : second, x); }

namespace {
template <typename T, typename Kernel>
void DoubleFill(const double* first, const double* second, double split, T* out, double x0, double step, int32_t n,
                Kernel kernel) {
    int32_t k = 0;
    if (x0 < split) {
        const double m = std::trunc((split - x0) / step) + 1;
        k = m < double(n) ? int32_t(m) : n;
        kernel(first, out, &x0, &step, k);
    }
    if (k < n) {
        const double x = x0 + k * step;
        kernel(second, out + k, &x, &step, n - k);
    }
}
} // namespace

void Computer::ItemDouble::FillFloat(float* out, double x0, double step, int32_t n) const {
    DoubleFill(first, second, split, out, x0, step, n, SseQuarticRampFloat);
}
void Computer::ItemDouble::FillDouble(double* out, double x0, double step, int32_t n) const {
    DoubleFill(first, second, split, out, x0, step, n, SseQuarticRampDouble);
}

// Quadratic Bezier

Computer::ItemBezier::ItemBezier(const ZuPointD& p0, const ZuPointD& p1, double cx, double c) noexcept
    : Item(p1.x) {
    const double dx = p1.x - p0.x, dy = p1.y - p0.y;
    curve.Init(p0, ZuPointD{p0.x + dx * (cx + 1) * 0.5, p0.y + dy * (c + 1) * 0.5}, p1);
}

Computer::ItemBezier::ItemBezier(const ZuPointD& p0, const ZuPointD& control, const ZuPointD& p1) noexcept
    : Item(p1.x) {
    curve.Init(p0, control, p1);
}

void Computer::ItemBezier::FillFloat(float* out, double x0, double step, int32_t n) const {
    Ramp([this](ZuWide x) { return curve.ValueAt(x); }, out, x0, step, n);
}
void Computer::ItemBezier::FillDouble(double* out, double x0, double step, int32_t n) const {
    Ramp([this](ZuWide x) { return curve.ValueAt(x); }, out, x0, step, n);
}

Computer::ItemBezierSSE::ItemBezierSSE(const ZuPointD& p0, const ZuPointD& p1, double cx, double c) noexcept
    : ItemBezier(p0, p1, cx, c) {
    curve.ToKernel(k, shape);
}

Computer::ItemBezierSSE::ItemBezierSSE(const ZuPointD& p0, const ZuPointD& control, const ZuPointD& p1) noexcept
    : ItemBezier(p0, control, p1) {
    curve.ToKernel(k, shape);
}

double Computer::ItemBezierSSE::ValueAt(double x) const {
    double v, zero = 0;
    if (curve.straight) SseQuadraticRampDouble(k, &v, &x, &zero, 1);
    else SseBezierRampDouble(k, shape, &v, &x, &zero, 1);
    return v;
}

void Computer::ItemBezierSSE::FillFloat(float* out, double x0, double step, int32_t n) const {
    if (curve.straight) SseQuadraticRampFloat(k, out, &x0, &step, n);
    else SseBezierRampFloat(k, shape, out, &x0, &step, n);
}
void Computer::ItemBezierSSE::FillDouble(double* out, double x0, double step, int32_t n) const {
    if (curve.straight) SseQuadraticRampDouble(k, out, &x0, &step, n);
    else SseBezierRampDouble(k, shape, out, &x0, &step, n);
}

// Cubic

void Computer::ItemCubic::FillFloat(float* out, double x0, double step, int32_t n) const {
    Ramp([this](ZuWide x) { return poly.ValueAt(x); }, out, x0, step, n);
}
void Computer::ItemCubic::FillDouble(double* out, double x0, double step, int32_t n) const {
    Ramp([this](ZuWide x) { return poly.ValueAt(x); }, out, x0, step, n);
}

Computer::ItemCubicSSE::ItemCubicSSE(double end, const ZuCubic& cubic) noexcept : Item(end), poly(cubic) {
    poly.ToKernel(k);
}

double Computer::ItemCubicSSE::ValueAt(double x) const {
    double v, zero = 0;
    SseCubicRampDouble(k, &v, &x, &zero, 1);
    return v;
}
void Computer::ItemCubicSSE::FillFloat(float* out, double x0, double step, int32_t n) const {
    SseCubicRampFloat(k, out, &x0, &step, n);
}
void Computer::ItemCubicSSE::FillDouble(double* out, double x0, double step, int32_t n) const {
    SseCubicRampDouble(k, out, &x0, &step, n);
}
