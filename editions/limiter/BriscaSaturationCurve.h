#pragma once
// The limiter's saturation stage: seven odd-symmetric curves above a threshold, normalised so
// that an input of 1 gives 1, blended with the dry sample. Select runs once per parameter
// change; the block loop runs with the chosen curve inlined.

#include <cstdint>

class BriscaSaturationCurve {
public:
    enum Type : uint32_t { Soft1 = 0, Soft2, Soft3, Soft4, Clip1, Clip2, Clip3, TypeCount };
    using Evaluator = double (*)(const BriscaSaturationCurve&, const double&);

    // Rebuilds every field for the curve type (types above 6 are the identity) and the
    // threshold amplitude x (0 .. 1).
    void Select(uint32_t type, double x) noexcept;

    double Evaluate(const double& v) const noexcept { return evaluator(*this, v); }

    // One sample through the curve, then f · wet + e · dry.
    float Transfer(float sample, double wet, double dry) const noexcept {
        const double e = sample;
        double f;
        if (e >= 0) {
            if (e < threshold) f = e * normalisation;
            else if (e < 1) f = (Evaluate(e - threshold) + threshold) * normalisation;
            else f = 1;
        } else {
            const double m = -e;
            if (m < threshold) f = e * normalisation;
            else if (m < 1) f = -(Evaluate(m - threshold) + threshold) * normalisation;
            else f = -1;
        }
        return static_cast<float>(f * wet + e * dry);
    }

    // Every sample of the block through Transfer, in place, with the same bits.
    void TransferBlock(float* samples, int32_t count, double wet, double dry) const noexcept;

    double threshold = 0;
    double normalisation = 1;
    double inputScale = 1;
    double outputScale = 0;
    Evaluator evaluator = nullptr;
};
