/*
 * Fills filter sections with coefficients and runs the all-pass pair. The designs come from
 * Butterworth Q rows, from entries with a logarithmic frequency, or from frequency and Q pairs.
 * Designing touches only the sections; the memory of the signal lives in holders that the caller
 * passes in for processing, so one design can serve several channels.
 */
#include "dsp/ZuFilterCascade.h"

#include "core/ZuException.h"
#include "vecprim/VecArray.h"
#include "vecprim/VecIir.h"

#include <cmath>
#include <numbers>

namespace {

// Row d sits at index d - 1 and fills only its first d values; the others are 0 and must not be
// used as a Q. The values run from i = d down to 1: for d = 2 the first is 1 / (2 cos(3 pi / 8)) =
// 1.3066.
struct ButterworthRow {
    int32_t count;
    double q[10];
};

// Q_i = 1 / (2 cos((2i - 1) pi / (4d))), i = 1 .. d, largest first.
constexpr ButterworthRow kButterworth[10] = {
    {1, {0.7071067812}},
    {2, {1.3065629649, 0.5411961001}},
    {3, {1.9318516526, 0.7071067812, 0.5176380902}},
    {4, {2.5629154477, 0.8999762231, 0.6013448869, 0.5097955791}},
    {5, {3.1962266107, 1.1013446323, 0.7071067812, 0.5611631188, 0.5062325629}},
    {6, {3.8306487878, 1.3065629649, 0.8213398159, 0.6302362070, 0.5411961001, 0.5043144803}},
    {7, {4.4657021352, 1.5138713215, 0.9397929600, 0.7071067812, 0.5905110548, 0.5297264863, 0.5031637883}},
    {8, {5.1011486187, 1.7224470982, 1.0606776860, 0.7881546235, 0.6468217834, 0.5669440348, 0.5224986149,
         0.5024192862}},
    {9, {5.7368566228, 1.9318516526, 1.1831007916, 0.8717233978, 0.7071067812, 0.6103872944, 0.5516889595,
         0.5176380902, 0.5019099188}},
    {10, {6.3727474216, 2.1418287849, 1.3065629649, 0.9569404277, 0.7698845216, 0.6575434999, 0.5864138483,
          0.5411961001, 0.5142075968, 0.5015460992}},
};

} // namespace

// Each entry reads Q, type, log10 of the frequency, gain in dB. The third value of the first
// entry, 1.973123, thus means about 94 Hz.
const ZuFilterSectionEntry ZuPreFilterTable[4] = {
    {0.273167, ZuAudioFilters::HighPass, 1.973123, 0.0},
    {0.457839, ZuAudioFilters::LowShelf, 1.347759, -17.494531},
    {2.248291, ZuAudioFilters::Peak, 3.137128, -3.0},
    {0.41, ZuAudioFilters::HighShelf, 3.805944, 13.152},
};

namespace ZuDetail {

void DesignButterworth(ZuAudioFilters::Filter<double>* sections, int32_t max, int32_t type, double f, double fs,
                       int32_t d) {
    // The table has ten rows, and a cascade holds no more sections than it was made for.
    if (d < 1 || d > 10 || d > max) ZuRaise(ZuException::InvalidArgument, "Invalid number of filter sections.");
    const ButterworthRow& row = kButterworth[d - 1];
    // The sections share type and frequency and differ only in Q; d = 3 gives a sixth-order filter
    // with Q values 1.93, 0.71 and 0.52.
    for (int32_t i = 0; i < d; ++i) sections[i].Set(type, 0.0, f, fs, row.q[i]);
}

void DesignFromTable(ZuAudioFilters::Filter<double>* sections, int32_t count, double fs,
                     const ZuFilterSectionEntry* entries) {
    for (int32_t i = 0; i < count; ++i) {
        const ZuFilterSectionEntry& e = entries[i];
        const double f = std::pow(10.0, e.log10Frequency);
        // The test needs the frequency in Hz, hence the power first. At a rate of 8000 the last
        // entry of ZuPreFilterTable, about 6397 Hz, exceeds 4000 and passes the signal through,
        // while the other three are designed.
        if (fs * 0.5 < f) sections[i].SetPassThrough();
        else sections[i].Set(e.type, e.gainDb, f, fs, e.q);
    }
}

} // namespace ZuDetail

// These definitions back the extern template lines of the header, so a size added there needs its
// line here as well.
template struct ZuFilterCascade<2>;
template struct ZuFilterCascade<4>;
template struct ZuFilterCascade<10>;

namespace ZuAudioFilters {

// The order within a row matters: RunChain takes every second entry, so moving one by a single
// place sends it to the other output.
const AllPassSection AllPassTable[1][8] = {{
    {11629.519168, 0.089854},
    {14284.124297, 0.186869},
    {13678.52373, 0.282245},
    {16529.744963, 0.106929},
    {10391.091572, 0.365443},
    {15265.468762, 0.432385},
    {72.411621, 0.289566},
    {222.787805, 0.342432},
}};

void AllPassPair::Design(double fs, const AllPassSection (&row)[8]) {
    for (int32_t k = 0; k < 8; ++k) {
        Filter<double>& s = sections[k];
        s.type = AllPass;
        s.frequency = row[k].frequency;
        s.sampleRate = fs;
        s.q = row[k].q;
        // Angle per sample; the cosine and alpha are stored before ComputeCoefficients is called.
        // At a rate of 22050 only the sections at 10391, 72 and 223 Hz lie below half the rate,
        // and the other five pass the signal.
        const double w0 = 2.0 * std::numbers::pi * row[k].frequency / fs;
        s.cosW0 = std::cos(w0);
        s.alpha = std::sin(w0) / (2.0 * row[k].q);
        s.gain = 0.0;
        // At or above half the rate the section's poles would leave the unit circle; it
        // passes the signal instead, which keeps both outputs flat.
        if (row[k].frequency >= fs * 0.5) s.SetPassThrough();
        else s.ComputeCoefficients(1.0);
    }
}

namespace {
// Sections first, first + 2, first + 4, first + 6 from x into out, the guard after each.
void RunChain(const Filter<double>* sections, VectorFilter* states, int32_t first, const float* x, float* out,
              int32_t n) noexcept {
    IirState* run[4];
    for (int32_t i = 0; i < 4; ++i) {
        const int32_t k = first + 2 * i;
        // The coefficients are handed over on every call, so a new design takes effect with the
        // next block.
        states[k].SetCoefficients(sections[k]);
        run[i] = states[k].Biquad();
    }
    IirFilter64Chain(x, out, n, run, 4, kDenormalGuardF);
}
} // namespace

void AllPassPair::Process(VectorFilter* states, const float* x, float* a, float* b, int32_t n) const noexcept {
    if (n <= 0) return;
    // The odd chain goes first because the even one still needs x whole. The last chain may then
    // overwrite x, which is why a may be x and b may not.
    RunChain(sections, states, 1, x, b, n);
    RunChain(sections, states, 0, x, a, n);
}

} // namespace ZuAudioFilters
