/*
 * Turns filter parameters into section coefficients and runs float blocks through rows of such
 * sections with the vector library. Each design moves a change counter, and ProcessSections lets
 * every holder compare it and load new taps before the samples run. Designs and holders are paired
 * by index. A holder must stay with its design, because it compares the counter alone and would
 * miss a different design with an equal count.
 */
#include "dsp/ZuAudioFilter.h"

#include "core/ZuException.h"
#include "vecprim/VecArray.h"
#include "vecprim/VecIir.h"

#include <cmath>
#include <numbers>

namespace ZuAudioFilters {

template <typename T>
void Filter<T>::Set(int32_t newType, T gainDb, T newFrequency, T newSampleRate, T newQ) {
    frequency = newFrequency;
    type = newType;
    sampleRate = newSampleRate;
    q = newQ;
    // The frequency as an angle per sample: 12000 Hz at 48000 Hz gives pi / 2. The sample rate is
    // a divisor, so it must not be zero.
    const T w0 = T(2) * std::numbers::pi_v<T> * newFrequency / newSampleRate;
    const T eps = static_cast<T>(kDenormalGuardF);
    if (newType == LowPass6 || newType == HighPass6 || newType == AllPass6) {
        ++changes;
        const T e = std::exp(-w0);
        b2 = 0;
        minusA2 = 0;
        if (newType == LowPass6) {
            // Apart from the guard, b0 / (1 - e) is 1, so a constant signal keeps its level.
            b0 = T(1) - e + eps;
            b1 = 0;
        } else if (newType == HighPass6) {
            // b0 and b1 cancel for a constant signal, while at half the sample rate they add up to
            // 1 + e, which the feedback divides back to 1.
            b0 = (T(1) + e) / T(2) + eps;
            b1 = eps - (T(1) + e) / T(2);
        } else {
            // Numerator and denominator hold the same two values in reverse order, so the level
            // stays and only the phase moves.
            b0 = e + eps;
            b1 = T(-0.999999999999999);
        }
        minusA1 = e + eps;
        return;
    }
    cosW0 = std::cos(w0);
    alpha = std::sin(w0) / (T(2) * newQ);
    gain = gainDb;
    // The exponent is dB / 40, which makes a the square root of the amplitude gain: 12 dB gives
    // about 1.995, and a peak reaches a * a, about 3.98, at its centre.
    ComputeCoefficients(std::pow(T(10), gainDb * T(0.5) * T(0.05)));
}

// Only the peak and shelf types use a, which must be above zero. The first-order types have no
// case here and raise the error, so they have to go through Set.
template <typename T>
void Filter<T>::ComputeCoefficients(T a) {
    ++changes;
    const T c = cosW0, al = alpha, s = T(2) * std::sqrt(a) * al;
    T nb0, nb1, nb2, na0, na1, na2;
    switch (type) {
    case Peak:
        nb0 = T(1) + al * a, nb1 = T(-2) * c, nb2 = T(1) - al * a;
        na0 = T(1) + al / a, na1 = T(-2) * c, na2 = T(1) - al / a;
        break;
    case LowShelf:
        nb0 = a * ((a + 1) - (a - 1) * c + s), nb1 = T(2) * a * ((a - 1) - (a + 1) * c);
        nb2 = a * ((a + 1) - (a - 1) * c - s);
        na0 = (a + 1) + (a - 1) * c + s, na1 = T(-2) * ((a - 1) + (a + 1) * c), na2 = (a + 1) + (a - 1) * c - s;
        break;
    case HighShelf:
        nb0 = a * ((a + 1) + (a - 1) * c + s), nb1 = T(-2) * a * ((a - 1) + (a + 1) * c);
        nb2 = a * ((a + 1) + (a - 1) * c - s);
        na0 = (a + 1) - (a - 1) * c + s, na1 = T(2) * ((a - 1) - (a + 1) * c), na2 = (a + 1) - (a - 1) * c - s;
        break;
    case LowPass:
        nb0 = (T(1) - c) / T(2), nb1 = T(1) - c, nb2 = (T(1) - c) / T(2);
        na0 = T(1) + al, na1 = T(-2) * c, na2 = T(1) - al;
        break;
    case HighPass:
        nb0 = (T(1) + c) / T(2), nb1 = -(T(1) + c), nb2 = (T(1) + c) / T(2);
        na0 = T(1) + al, na1 = T(-2) * c, na2 = T(1) - al;
        break;
    case BandPass:
        nb0 = al, nb1 = 0, nb2 = -al;
        na0 = T(1) + al, na1 = T(-2) * c, na2 = T(1) - al;
        break;
    case Notch:
        nb0 = 1, nb1 = T(-2) * c, nb2 = 1;
        na0 = T(1) + al, na1 = T(-2) * c, na2 = T(1) - al;
        break;
    case AllPass:
        nb0 = T(1) - al, nb1 = T(-2) * c, nb2 = T(1) + al;
        na0 = T(1) + al, na1 = T(-2) * c, na2 = T(1) - al;
        break;
    default:
        ZuRaise(ZuException::InvalidArgument, "Invalid filter type.");
    }
    const T eps = static_cast<T>(kDenormalGuardF);
    b0 = nb0 / na0 + eps;
    b1 = nb1 / na0 + eps;
    b2 = nb2 / na0 + eps;
    // Feedback is stored negated, so a section adds minusA1 and minusA2 times its earlier outputs.
    minusA1 = -na1 / na0 + eps;
    minusA2 = -na2 / na0 + eps;
}

template <typename T>
void Filter<T>::SetPassThrough() noexcept {
    b0 = 1;
    b1 = 0;
    b2 = 0;
    minusA1 = 0;
    minusA2 = 0;
    // Without this step a holder that has loaded the earlier design would keep running it.
    ++changes;
}

template struct Filter<double>;

void VectorFilter::Release() noexcept {
    if (float_) IirFree32(float_);
    if (signal_) IirFree64Signal(signal_);
    if (biquad_) IirFree64(biquad_);
    float_ = signal_ = biquad_ = nullptr;
    for (double& c : cached) c = 0;
}

void VectorFilter::Clear() noexcept {
    if (float_) IirFree32(float_);
    if (signal_) IirFree64Signal(signal_);
    float_ = signal_ = nullptr;
    // The biquad keeps its taps, so its stored counter stays valid. If its delay line cannot be
    // cleared, the object is freed and the next SetCoefficients builds a new one.
    if (biquad_ && IirClearDelay64(biquad_) != VecStsOk) {
        IirFree64(biquad_);
        biquad_ = nullptr;
    }
    for (double& c : cached) c = 0;
}

// pair must point to two adjacent holders; their own memory is not freed here.
void VectorFilter::DestroyPair(VectorFilter* pair) noexcept {
    pair[0].Release();
    pair[1].Release();
}

void VectorFilter::SetCoefficients(const Filter<double>& d) noexcept {
    if (biquad_ && biquadChanges_ == d.changes) return;
    // The library takes the plain feedback signs, so a minusA1 of 0.9 goes in as -0.9; the 1.0 is
    // a0, already divided out.
    const double taps[6] = {d.b0, d.b1, d.b2, 1.0, -d.minusA1, -d.minusA2};
    if (!biquad_) {
        if (IirInitBiquad64(&biquad_, taps, 1, nullptr) != VecStsOk) biquad_ = nullptr;
    } else {
        IirSetTaps64(taps, biquad_);
    }
    // Stored even when creation failed, which does no harm because the early return also needs an
    // object.
    biquadChanges_ = d.changes;
}

void ProcessSections(const Filter<double>* designs, int32_t count, VectorFilter* states, const float* in,
                     float* out, int32_t n) noexcept {
    if (n <= 0) return;
    if (count <= 0 && in != out) VecCopy32(in, out, n);
    // The vector library runs the sections of one call in a row, two to a pass.
    constexpr int32_t kRun = 16;
    IirState* run[kRun];
    // Runs of at most 16: 40 sections go as 16, 16 and 8.
    for (int32_t first = 0; first < count; first += kRun) {
        const int32_t m = count - first < kRun ? count - first : kRun;
        for (int32_t i = 0; i < m; ++i) {
            // Comes before Biquad(), since it may create the object that call returns.
            states[first + i].SetCoefficients(designs[first + i]);
            run[i] = states[first + i].Biquad();
        }
        // Later runs read out, where the run before left its result; reading in again would lose
        // the earlier sections.
        IirFilter64Chain(first == 0 ? in : out, out, n, run, m, kDenormalGuardF);
    }
}

} // namespace ZuAudioFilters
