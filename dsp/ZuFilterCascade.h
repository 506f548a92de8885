#pragma once
// Chains of IIR sections: the cascade of up to N designs, its ready-made designs
// (even-order Butterworth, a table of sections), the bank of ten holders that runs a
// ten-section cascade for one channel, the all-pass pair and the equaliser's channel state.

#include "core/ZuArrayQueue.h"
#include "dsp/ZuAudioFilter.h"

#include <cstdint>

// One entry of a section table.
struct ZuFilterSectionEntry {
    double q;
    int32_t type;   // ZuAudioFilters::FilterType
    double log10Frequency;
    double gainDb;
};

namespace ZuDetail {
// Designs d Butterworth sections (1 <= d <= max, else "Invalid number of filter sections.",
// code 2, nothing changed) of type at f for fs.
void DesignButterworth(ZuAudioFilters::Filter<double>* sections, int32_t max, int32_t type, double f, double fs,
                       int32_t d);
void DesignFromTable(ZuAudioFilters::Filter<double>* sections, int32_t count, double fs,
                     const ZuFilterSectionEntry* entries);
} // namespace ZuDetail

// N designs and the number in use (N at construction, every section a pass-through).
// Each channel and direction keeps its own N holders for Process.
template <int32_t N>
struct ZuFilterCascade {
    static_assert(N >= 1 && N <= 10, "cascades hold 1 to 10 sections");

    ZuAudioFilters::Filter<double> sections[N];
    int32_t count = N;

    static constexpr int32_t Capacity() noexcept { return N; }
    // Clamped to 0 .. N.
    void SetCount(int32_t n) noexcept { count = n < 0 ? 0 : (n > N ? N : n); }

    // A 2d-th order Butterworth low pass (type 3) or high pass (type 4) at f, d sections of
    // 0 dB with the Q values of row d; the count becomes d.
    void DesignButterworth(int32_t type, double f, double fs, int32_t d) {
        ZuDetail::DesignButterworth(sections, N, type, f, fs, d);
        count = d;
    }
    // The pass stages of the equaliser: type 0 (clamped to 0 .. 10) is one first-order section
    // at f; type t above it t Butterworth sections (12 t dB per octave).
    void SetHighPass(double f, double fs, int32_t type) { SetPass(true, f, fs, type); }
    void SetLowPass(double f, double fs, int32_t type) { SetPass(false, f, fs, type); }
    void SetPass(bool highPass, double f, double fs, int32_t type) {
        type = type < 0 ? 0 : (type > 10 ? 10 : type);
        if (type == 0) {
            sections[0].Set(highPass ? ZuAudioFilters::HighPass6 : ZuAudioFilters::LowPass6, 0.0, f, fs,
                            0.7071067811865476);
            SetCount(1);
        } else {
            DesignButterworth(highPass ? ZuAudioFilters::HighPass : ZuAudioFilters::LowPass, f, fs, type);
        }
    }
    // Designs the sections in use from count consecutive entries; an entry above half the
    // rate becomes a pass-through.
    void DesignFromTable(double fs, const ZuFilterSectionEntry* entries) {
        ZuDetail::DesignFromTable(sections, count, fs, entries);
    }
    // Runs n samples through the sections in use; output may be input.
    void Process(ZuAudioFilters::VectorFilter* states, const float* input, float* output, int32_t n) const noexcept {
        ZuAudioFilters::ProcessSections(sections, count, states, input, output, n);
    }
};

extern template struct ZuFilterCascade<2>;
extern template struct ZuFilterCascade<4>;
extern template struct ZuFilterCascade<10>;

// The side chain's psycho-acoustic pre-filter: high pass, low shelf, peak, high shelf.
extern const ZuFilterSectionEntry ZuPreFilterTable[4];

namespace ZuAudioFilters {

// The holders of a ten-section cascade for one channel and direction.
struct FilterBank {
    VectorFilter states[10];

    FilterBank() noexcept = default;
    FilterBank(const FilterBank&) = delete;
    FilterBank& operator=(const FilterBank&) = delete;
    ~FilterBank() { Release(); }

    // Clears the memories, keeping the objects (see VectorFilter::Clear).
    void Clear() noexcept {
        for (VectorFilter& s : states) s.Clear();
    }
    void Release() noexcept {
        for (VectorFilter& s : states) s.Release();
    }
    operator VectorFilter*() noexcept { return states; }
};

struct AllPassSection {
    double frequency;
    double q;
};
// Rows of eight sections; the side chain uses row 0.
extern const AllPassSection AllPassTable[1][8];

// Eight all-pass sections: the even ones make output A, the odd ones output B, two versions
// of one signal with a phase difference between them and unit magnitude on both.
struct AllPassPair {
    Filter<double> sections[8];

    // Sections at or above half the rate pass the signal through.
    void Design(double fs, const AllPassSection (&row)[8]);
    // x may be outputA but not outputB. states: eight holders owned by the caller.
    void Process(VectorFilter* states, const float* x, float* outputA, float* outputB, int32_t n) const noexcept;
};

} // namespace ZuAudioFilters

// The per-channel filter state of the six-band equaliser.
struct ZuEqualizerChannelState {
    ZuAudioFilters::VectorFilter bands[68];
    ZuAudioFilters::FilterBank highPass;
    ZuAudioFilters::FilterBank lowPass;
    int32_t values[2] = {0, 0};
    ZuArrayQueue<float> queues[3];
};
