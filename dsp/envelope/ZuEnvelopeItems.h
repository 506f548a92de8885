/*
 * Models each stretch of an envelope as an Item that holds ready-made numbers, so that filling a
 * block or asking for one value needs only the position. Clone copies an item under its own kind.
 * The polynomial kinds delegate to the records of ZuEnvelopePolynomials.h, whose coefficients
 * refer to the absolute x, and their SSE twins add double copies that must describe the same
 * curve. Kinds that leave out the slope methods rely on those of Item.
 */
#pragma once
// The segment kinds of an envelope computer. Each constructor spans from p0 to p1 (dx ≠ 0)
// and sets End = p1.x. The base kinds evaluate in the widest precision the compiler offers;
// the SSE twins compute the same formula in double precision through the ramp kernels.

#include "dsp/ZuGeometry.h"
#include "dsp/envelope/ZuEnvelopeComputer.h"
#include "dsp/envelope/ZuEnvelopePolynomials.h"

class ZuEnvelopeComputer::ItemConstant : public Item {
public:
    ItemConstant(double end, double value) noexcept : Item(end), Value(value) {}
    Item* Clone() const override { return new ItemConstant(*this); }
    void FillFloat(float* out, double x0, double step, int32_t n) const override;
    void FillDouble(double* out, double x0, double step, int32_t n) const override;
    double ValueAt(double) const override { return Value; }
    // The positions are not read, so their order and range do not matter; with n = 0 nothing is
    // written.
    void ValuesAt(const float*, double* out, int32_t n) const override {
        for (int32_t i = 0; i < n; ++i) out[i] = Value;
    }
    double LeftDerivative(double) const override { return 0; }
    double RightDerivative(double) const override { return 0; }

    double Value;
};

// One slope and one offset cover the whole segment, so both slope methods return a for each x, the
// end points included.
class ZuEnvelopeComputer::ItemLinear : public Item {
public:
    ItemLinear(const ZuPointD& p0, const ZuPointD& p1) noexcept;
    Item* Clone() const override { return new ItemLinear(*this); }
    void FillFloat(float* out, double x0, double step, int32_t n) const override;
    void FillDouble(double* out, double x0, double step, int32_t n) const override;
    double ValueAt(double x) const override { return double(a * x + b); }
    void ValuesAt(const float* x, double* out, int32_t n) const override {
        // Same expression as ValueAt: the float position is widened first and the result rounded
        // once at the end, so a position gives the same value by either route.
        for (int32_t i = 0; i < n; ++i) out[i] = double(a * double(x[i]) + b);
    }
    double LeftDerivative(double) const override { return double(a); }
    double RightDerivative(double) const override { return double(a); }

    // The offset is the line carried back to x = 0 and grows with the distance from it: (100, 0)
    // to (101, 1) gives a = 1 and b = −100. Values then come from the difference of large terms,
    // which is where a wider type helps.
    ZuWide a, b; // a·x + b
};

class ZuEnvelopeComputer::ItemExponencial : public Item {
public:
    ItemExponencial(const ZuPointD& p0, const ZuPointD& p1, double c) noexcept;
    Item* Clone() const override { return new ItemExponencial(*this); }
    void FillFloat(float* out, double x0, double step, int32_t n) const override;
    void FillDouble(double* out, double x0, double step, int32_t n) const override;
    double ValueAt(double x) const override;

    ZuWide minusX0, inverseDx, y0, dy, k, inverseK;
};

// Constant between its jumps, so both slopes are reported as 0, at a jump as well.
class ZuEnvelopeComputer::ItemStairs : public Item {
public:
    ItemStairs(const ZuPointD& p0, const ZuPointD& p1, double c) noexcept;
    Item* Clone() const override { return new ItemStairs(*this); }
    void FillFloat(float* out, double x0, double step, int32_t n) const override;
    void FillDouble(double* out, double x0, double step, int32_t n) const override;
    double ValueAt(double x) const override;
    double LeftDerivative(double) const override { return 0; }
    double RightDerivative(double) const override { return 0; }

    // A FillFloat or FillDouble that names its parameter x0, as declared above, hides this member
    // and reaches it only through this->x0.
    double x0, y0, width, inverseWidth, height;
    int32_t count;
};

class ZuEnvelopeComputer::ItemPulses : public Item {
public:
    ItemPulses(const ZuPointD& p0, const ZuPointD& p1, double c) noexcept;
    Item* Clone() const override { return new ItemPulses(*this); }
    void FillFloat(float* out, double x0, double step, int32_t n) const override;
    void FillDouble(double* out, double x0, double step, int32_t n) const override;
    double ValueAt(double x) const override;
    double LeftDerivative(double) const override { return 0; }
    double RightDerivative(double) const override { return 0; }

    double x0, level[2], width, inverseWidth; // width: half a period
    int32_t count;
};

// Value and slope come from the same polynomial; it has no kink, so the left and right slopes are
// equal.
class ZuEnvelopeComputer::ItemQuadratic : public Item {
public:
    ItemQuadratic(const ZuPointD& p0, const ZuPointD& p1, double c) noexcept;
    Item* Clone() const override { return new ItemQuadratic(*this); }
    void FillFloat(float* out, double x0, double step, int32_t n) const override;
    void FillDouble(double* out, double x0, double step, int32_t n) const override;
    double ValueAt(double x) const override { return double(poly.ValueAt(x)); }
    double LeftDerivative(double x) const override { return double(poly.Derivative(x)); }
    double RightDerivative(double x) const override { return double(poly.Derivative(x)); }

    ZuQuadratic poly;
};

// Overrides the values but inherits the slopes, which still come from poly in wide precision. Code
// that changes poly has to refresh k as well, or value and slope describe different curves.
class ZuEnvelopeComputer::ItemQuadraticSSE : public ItemQuadratic {
public:
    ItemQuadraticSSE(const ZuPointD& p0, const ZuPointD& p1, double c) noexcept;
    // Without this override the inherited Clone would copy only the ItemQuadratic part and the
    // copy would lose k.
    Item* Clone() const override { return new ItemQuadraticSSE(*this); }
    void FillFloat(float* out, double x0, double step, int32_t n) const override;
    void FillDouble(double* out, double x0, double step, int32_t n) const override;
    double ValueAt(double x) const override;

    double k[3];
};

class ZuEnvelopeComputer::ItemFourthOrder : public Item {
public:
    ItemFourthOrder(const ZuPointD& p0, const ZuPointD& p1, double c) noexcept;
    Item* Clone() const override { return new ItemFourthOrder(*this); }
    void FillFloat(float* out, double x0, double step, int32_t n) const override;
    void FillDouble(double* out, double x0, double step, int32_t n) const override;
    double ValueAt(double x) const override { return double(poly.ValueAt(x)); }
    double LeftDerivative(double x) const override { return double(poly.Derivative(x)); }
    double RightDerivative(double x) const override { return double(poly.Derivative(x)); }

    ZuQuartic poly;
};

// As with the quadratic twin, poly stays in use for the slopes while ValueAt is overridden, so
// poly and k belong together.
class ZuEnvelopeComputer::ItemFourthOrderSSE : public ItemFourthOrder {
public:
    ItemFourthOrderSSE(const ZuPointD& p0, const ZuPointD& p1, double c) noexcept;
    Item* Clone() const override { return new ItemFourthOrderSSE(*this); }
    void FillFloat(float* out, double x0, double step, int32_t n) const override;
    void FillDouble(double* out, double x0, double step, int32_t n) const override;
    double ValueAt(double x) const override;

    double k[5];
};

// Two mirrored fourth-order bends meeting at the midpoint; always in double precision.
class ZuEnvelopeComputer::ItemDouble : public Item {
public:
    ItemDouble(const ZuPointD& p0, const ZuPointD& p1, double c) noexcept;
    Item* Clone() const override { return new ItemDouble(*this); }
    void FillFloat(float* out, double x0, double step, int32_t n) const override;
    void FillDouble(double* out, double x0, double step, int32_t n) const override;
    double ValueAt(double x) const override;

    // Each bend has its own five quartic coefficients; neither set is valid for the other half, so
    // x has to be compared with split first.
    double first[5], second[5];
    double split;
};

// The curve is given by a parameter, and ZuQuadraticBezier turns x into that parameter. No slope
// methods are added, so slopes come from Item.
class ZuEnvelopeComputer::ItemBezier : public Item {
public:
    // The free-form segment: the control point moved across the segment's box by cx and c.
    ItemBezier(const ZuPointD& p0, const ZuPointD& p1, double cx, double c) noexcept;
    // The curve from p0 through control to p1 (the smoothing transitions).
    ItemBezier(const ZuPointD& p0, const ZuPointD& control, const ZuPointD& p1) noexcept;
    Item* Clone() const override { return new ItemBezier(*this); }
    void FillFloat(float* out, double x0, double step, int32_t n) const override;
    void FillDouble(double* out, double x0, double step, int32_t n) const override;
    double ValueAt(double x) const override { return double(curve.ValueAt(x)); }

    ZuQuadraticBezier curve;
};

class ZuEnvelopeComputer::ItemBezierSSE : public ItemBezier {
public:
    ItemBezierSSE(const ZuPointD& p0, const ZuPointD& p1, double cx, double c) noexcept;
    ItemBezierSSE(const ZuPointD& p0, const ZuPointD& control, const ZuPointD& p1) noexcept;
    Item* Clone() const override { return new ItemBezierSSE(*this); }
    void FillFloat(float* out, double x0, double step, int32_t n) const override;
    void FillDouble(double* out, double x0, double step, int32_t n) const override;
    double ValueAt(double x) const override;

    // ToKernel exports no straight flag. For a straight curve it leaves all of shape at 0, which
    // would turn each x into s = 0 and the value C; k is then a polynomial in x, and
    // curve.straight tells the cases apart.
    double k[3], shape[4];
};

// Receives a finished cubic instead of two points, so its coefficients must already refer to the
// absolute x, as SetHermite leaves them.
class ZuEnvelopeComputer::ItemCubic : public Item {
public:
    ItemCubic(double end, const ZuCubic& cubic) noexcept : Item(end), poly(cubic) {}
    Item* Clone() const override { return new ItemCubic(*this); }
    void FillFloat(float* out, double x0, double step, int32_t n) const override;
    void FillDouble(double* out, double x0, double step, int32_t n) const override;
    double ValueAt(double x) const override { return double(poly.ValueAt(x)); }
    double LeftDerivative(double x) const override { return double(poly.Derivative(x)); }
    double RightDerivative(double x) const override { return double(poly.Derivative(x)); }

    ZuCubic poly;
};

// The cubic in double precision; its slopes are finite differences.
class ZuEnvelopeComputer::ItemCubicSSE : public Item {
public:
    ItemCubicSSE(double end, const ZuCubic& cubic) noexcept;
    Item* Clone() const override { return new ItemCubicSSE(*this); }
    void FillFloat(float* out, double x0, double step, int32_t n) const override;
    void FillDouble(double* out, double x0, double step, int32_t n) const override;
    double ValueAt(double x) const override;

    ZuCubic poly;
    double k[4];
};
