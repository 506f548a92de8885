#pragma once
// One IIR section: its design (ZuAudioFilters::Filter) and the holder of the vector
// library's filter object that runs it (ZuAudioFilters::VectorFilter).
//
// A design carries a change counter that moves at every design; a holder remembers the
// counter it last loaded and retaps only when it moved, keeping its delay line, so a
// design may change between blocks without clicks and an unchanged one costs nothing.

#include <cstdint>

struct IirState;

namespace ZuAudioFilters {

enum FilterType : int32_t {
    Peak = 0,
    LowShelf = 1,
    HighShelf = 2,
    LowPass = 3,
    HighPass = 4,
    LowPass6 = 5,   // first order
    HighPass6 = 6,  // first order
    BandPass = 7,   // 0 dB at the centre
    Notch = 8,
    AllPass = 9,
    AllPass6 = 10,  // first order
};

// Added to every stored coefficient and to every section's output so that recursive state
// never decays into denormal numbers: the float 1e-15, widened.
inline constexpr float kDenormalGuardF = 1e-15f;
inline constexpr double kDenormalGuard = static_cast<double>(kDenormalGuardF);

// One section's parameters and coefficients (divided by a0, each plus the guard). A plain
// record: owners may fill cosW0, alpha and gain themselves and call ComputeCoefficients.
// A new record is a pass-through section.
template <typename T>
struct Filter {
    T cosW0 = 0;
    T alpha = 0;      // sin w0 / (2 Q)
    int32_t changes = 0;
    int32_t type = Peak;
    T gain = 0;       // dB
    T frequency = 0;  // Hz
    T sampleRate = 0; // Hz
    T q = 0;
    T b0 = 1;
    T b2 = 0;
    T minusA2 = 0;
    T b1 = 0;
    T minusA1 = 0;

    // Designs the section. Throws "Invalid filter type." (code 2) for a type outside the
    // table; the counter has moved and the coefficients are the old ones then.
    void Set(int32_t type, T gainDb, T frequency, T sampleRate, T q);
    // The second-order coefficients from cosW0, alpha and type with amplitude a.
    void ComputeCoefficients(T a);
    // b0 = 1, everything else 0, counter moved.
    void SetPassThrough() noexcept;
};

extern template struct Filter<double>;

// Owns up to three vector-library IIR objects, each with the counter of the design last
// loaded into it (-1 = none). Sections use the double-tap biquad slot.
class VectorFilter {
public:
    VectorFilter() noexcept = default;
    VectorFilter(const VectorFilter&) = delete;
    VectorFilter& operator=(const VectorFilter&) = delete;
    ~VectorFilter() { Release(); }

    // Frees the objects that exist and clears the cached words; the counters stay (a missing
    // object is always rebuilt, with a cleared delay line).
    void Release() noexcept;
    // As Release for what follows (cleared delay lines and cached words), but the biquad object
    // stays, so a channel reset on the audio thread makes no heap call when it runs again.
    void Clear() noexcept;
    // Releases both holders of a pair.
    static void DestroyPair(VectorFilter* pair) noexcept;

    // Makes the biquad slot run the design: created on first use, retapped (state kept)
    // when the design's counter moved, untouched otherwise.
    void SetCoefficients(const Filter<double>& design) noexcept;

    IirState* Biquad() const noexcept { return biquad_; }
    int32_t BiquadChanges() const noexcept { return biquadChanges_; }

    // Design data an owner may cache beside the objects; cleared on release.
    double cached[4] = {0, 0, 0, 0};

private:
    int32_t floatChanges_ = -1;
    IirState* float_ = nullptr;    // float taps (IirFree32)
    int32_t signalChanges_ = -1;
    IirState* signal_ = nullptr;   // double signal (IirFree64Signal)
    int32_t biquadChanges_ = -1;
    IirState* biquad_ = nullptr;   // double-tap biquad (IirFree64)
};

// Runs n samples through count sections in a row, each with its own holder, adding the guard
// after every section; out may be in (no sections: out becomes a copy of in). A section whose
// object could not be made passes the signal through and is tried again at the next block.
void ProcessSections(const Filter<double>* designs, int32_t count, VectorFilter* states, const float* in,
                     float* out, int32_t n) noexcept;

} // namespace ZuAudioFilters
