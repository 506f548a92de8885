#pragma once
// Small value types of the block helpers' callers: a complex number and a rectangle of
// doubles with its point.

#include <cmath>

struct ZuComplex {
    double re = 0;
    double im = 0;

    // A copy scaled to magnitude 1; zero stays zero.
    ZuComplex Normalize() const noexcept {
        const double m2 = re * re + im * im;
        if (m2 == 0) return *this;
        const double m = std::sqrt(m2);
        return {re / m, im / m};
    }
};

struct ZuPointD {
    double x = 0;
    double y = 0;
};

struct ZuRectD {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;

    // Edges included, with a margin of 1e-50.
    bool Contains(const ZuPointD& p) const noexcept {
        return left - 1e-50 <= p.x && p.x <= right + 1e-50 && top - 1e-50 <= p.y && p.y <= bottom + 1e-50;
    }
};
