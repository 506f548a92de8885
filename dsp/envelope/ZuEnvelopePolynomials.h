#pragma once
// The polynomial records of the envelope segments. Coefficients refer to the absolute
// position x, so evaluation needs no subtraction or division; they are computed and kept in
// the widest precision the compiler offers and rounded to doubles for the ramp kernels.

#include "dsp/ZuGeometry.h"

#include <cstdint>

using ZuWide = long double;

struct ZuQuadratic {
    ZuWide a = 0, b = 0, c = 0; // a·x² + b·x + c

    ZuWide ValueAt(ZuWide x) const noexcept { return (a * x + b) * x + c; }
    ZuWide Derivative(ZuWide x) const noexcept { return 2 * a * x + b; }
    // Highest power first, as the ramp kernels take them.
    void ToKernel(double k[3]) const noexcept;
};

struct ZuCubic {
    ZuWide a3 = 0, a2 = 0, a1 = 0, a0 = 0;

    // The cubic through pa with slope ma and through pb with slope mb.
    void SetHermite(const ZuPointD& pa, double ma, const ZuPointD& pb, double mb) noexcept;
    ZuWide ValueAt(ZuWide x) const noexcept { return ((a3 * x + a2) * x + a1) * x + a0; }
    ZuWide Derivative(ZuWide x) const noexcept { return (3 * a3 * x + 2 * a2) * x + a1; }
    void ToKernel(double k[4]) const noexcept;
};

struct ZuQuartic {
    ZuWide a4 = 0, a3 = 0, a2 = 0, a1 = 0, a0 = 0;

    // y0 + dy·P((x − x0)/dx) for the shape P(t) = p[0]·t⁴ + p[1]·t³ + p[2]·t² + p[3]·t + p[4].
    void Init(const ZuWide p[5], const ZuPointD& p0, const ZuPointD& p1) noexcept;
    // The fourth-order shape with curvature k from p0 to p1: k·t⁴ + (1 − k)·t for k > 0,
    // its point mirror k·(1 − t)⁴ + (1 + k)·t − k otherwise.
    void InitFourthOrder(double k, const ZuPointD& p0, const ZuPointD& p1) noexcept;
    ZuWide ValueAt(ZuWide x) const noexcept { return (((a4 * x + a3) * x + a2) * x + a1) * x + a0; }
    ZuWide Derivative(ZuWide x) const noexcept { return ((4 * a4 * x + 3 * a3) * x + 2 * a2) * x + a1; }
    void ToKernel(double k[5]) const noexcept;
};

// The quadratic Bezier curve (X(s), Y(s)) over s in 0 ... 1 as a function of x: Y in x
// directly when X is linear in s (straight set), else s solved from X(s) = x.
struct ZuQuadraticBezier {
    ZuWide A = 0, B = 0, C = 0; // Y(s) = A·s² + B·s + C, or A·x² + B·x + C when straight
    int32_t straight = 0;
    ZuWide s0 = 0, q = 0, p = 0, r = 0; // s = sqrt(max(0, p·x + q))·r + s0

    void Init(const ZuPointD& p0, const ZuPointD& control, const ZuPointD& p1) noexcept;
    ZuWide ValueAt(ZuWide x) const noexcept;
    // Kernel coefficients: the y polynomial highest power first, the s-from-x values
    // {s0, q, p, r}.
    void ToKernel(double k[3], double shape[4]) const noexcept;
};
