/*
 * Computes the coefficients that let a segment be evaluated directly in x. Cubics, quartics and
 * straight Beziers are solved relative to their start point and then multiplied out into powers of
 * x; a curved Bezier keeps the numbers that recover its parameter. ToKernel comes last and rounds
 * the finished record.
 */
#include "dsp/envelope/ZuEnvelopePolynomials.h"

#include <cmath>

void ZuQuadratic::ToKernel(double k[3]) const noexcept {
    k[0] = double(a);
    k[1] = double(b);
    k[2] = double(c);
}

void ZuCubic::SetHermite(const ZuPointD& pa, double ma, const ZuPointD& pb, double mb) noexcept {
    const ZuWide xa = pa.x, ya = pa.y, m = ma;
    const ZuWide d = ZuWide(pb.x) - xa, y = ZuWide(pb.y) - ya;
    // With t = x − xa the cubic is ya + m·t + q2·t² + q3·t³, and q2 and q3 meet value and slope at
    // pb: (0, 0) to (1, 1) with flat ends gives 3 and −2. The points need different x.
    const ZuWide q2 = (3 * y - d * (2 * m + mb)) / (d * d);
    const ZuWide q3 = (y - d * d * q2 - d * m) / (d * d * d);
    a3 = q3;
    a2 = q2 - 3 * q3 * xa;
    a1 = m - 2 * q2 * xa + 3 * q3 * xa * xa;
    a0 = ya - m * xa + q2 * xa * xa - q3 * xa * xa * xa;
}

void ZuCubic::ToKernel(double k[4]) const noexcept {
    k[0] = double(a3);
    k[1] = double(a2);
    k[2] = double(a1);
    k[3] = double(a0);
}

void ZuQuartic::Init(const ZuWide p[5], const ZuPointD& p0, const ZuPointD& p1) noexcept {
    const ZuWide u = 1 / (ZuWide(p1.x) - p0.x), e = -ZuWide(p0.x), dy = ZuWide(p1.y) - p0.y;
    const ZuWide d4 = dy * p[0] * (u * u * u * u), d3 = dy * p[1] * (u * u * u), d2 = dy * p[2] * (u * u),
                 d1 = dy * p[3] * u;
    a4 = d4;
    a3 = d3 + 4 * e * d4;
    a2 = d2 + 6 * e * e * d4 + 3 * e * d3;
    a1 = d1 + 3 * e * e * d3 + 4 * e * e * e * d4 + 2 * e * d2;
    a0 = p0.y + d4 * (e * e * e * e) + d3 * (e * e * e) + d2 * (e * e) + d1 * e + dy * p[4];
}

void ZuQuartic::InitFourthOrder(double k, const ZuPointD& p0, const ZuPointD& p1) noexcept {
    const ZuWide w = k;
    // Both shapes run from 0 at t = 0 to 1 at t = 1; k = 0 takes the second branch and leaves the
    // straight line.
    if (k > 0) {
        const ZuWide p[5] = {w, 0, 0, 1 - w, 0};
        Init(p, p0, p1);
    } else {
        const ZuWide p[5] = {w, -4 * w, 6 * w, 1 - 3 * w, 0};
        Init(p, p0, p1);
    }
}

void ZuQuartic::ToKernel(double k[5]) const noexcept {
    k[0] = double(a4);
    k[1] = double(a3);
    k[2] = double(a2);
    k[3] = double(a1);
    k[4] = double(a0);
}

void ZuQuadraticBezier::Init(const ZuPointD& p0, const ZuPointD& control, const ZuPointD& p1) noexcept {
    const ZuWide x0 = p0.x, y0 = p0.y, cx = control.x, cy = control.y, x1 = p1.x, y1 = p1.y;
    A = y0 - 2 * cy + y1;
    B = 2 * (cy - y0);
    C = y0;
    const ZuWide g = x0 - 2 * cx + x1;
    if (std::fabs(g) < ZuWide(1e-10)) {
        // X(s) is linear in s: Y re-expressed in x.
        straight = 1;
        const ZuWide u = 1 / (x1 - x0), a = A * u * u, b = B * u, m = -x0;
        C = C + a * m * m + b * m;
        B = b + 2 * a * m;
        A = a;
        s0 = q = p = r = 0;
        return;
    }
    straight = 0;
    s0 = (x0 - cx) / g;
    // Quadratic formula for X(s) = x, positive root: x values 0, 0.25, 1 give g = 0.5, q = 0.0625,
    // s0 = −0.5, r = 2, so x = 1 yields s = 1.
    q = cx * cx - x0 * x1;
    p = g;
    r = 1 / g;
}

ZuWide ZuQuadraticBezier::ValueAt(ZuWide x) const noexcept {
    if (straight) return (A * x + B) * x + C;
    const ZuWide u = p * x + q;
    // Rounding can push u just below 0 where the curve starts or ends vertically; sqrt would then
    // return NaN.
    const ZuWide s = std::sqrt(u > 0 ? u : ZuWide(0)) * r + s0;
    return (A * s + B) * s + C;
}

void ZuQuadraticBezier::ToKernel(double k[3], double shape[4]) const noexcept {
    k[0] = double(A);
    k[1] = double(B);
    k[2] = double(C);
    shape[0] = double(s0);
    shape[1] = double(q);
    shape[2] = double(p);
    shape[3] = double(r);
}
