/*
 * Keeps the sum of the latest values, or of their squares, in a ring, so that a new value costs
 * one subtraction and one addition whatever the window length. position_ marks the oldest value,
 * the next to be replaced, and sum_ has to stay in step with the ring. SetLength starts a window
 * of zeros; the add methods then replace old values one by one, or refill the window when the
 * block is at least as long. AddSquaresTogether does this for many windows in shared passes.
 */
#include "dsp/ZuMovingAverage.h"

#include "dsp/ZuBlockHelpers.h"
#include "vecprim/VecArray.h"
#include "vecprim/ZuFloatVector.h"

#include <cstring>

int32_t ZuMovingAverage::WholeLength(double length) noexcept {
    constexpr int32_t longest = ZuList<float>::MaxCount;
    // The negated test sends NaN and negative lengths to 1 as well. Fractions are cut off, so 2.9
    // gives 2, and the upper bound is checked before the cast.
    if (!(length >= 2.0)) return 1;
    return length < static_cast<double>(longest) ? static_cast<int32_t>(length) : longest;
}

void ZuMovingAverage::SetLength(double length) {
    const int32_t n = WholeLength(length);
    // clean_ means the window still holds only zeros, so setting the same length again skips the
    // clearing. Every method that writes values has to reset it.
    if (!clean_ || n != window_.Count()) {
        // Raises "Out of memory." with the window as it was when the heap refuses the length.
        ZuAudioFilters::ResizeTo(window_, n);
        std::memset(window_.Data(), 0, sizeof(float) * static_cast<size_t>(n));
        clean_ = true;
    }
    position_ = 0;
    hugeLeft_ = 0;
    reciprocal_ = 1.0 / n;
    sum_ = 0;
}

// Adds the window up afresh, without the rounding errors a running sum gathers.
__attribute__((noinline)) double ZuMovingAverage::Recount() const noexcept {
    const float* w = window_.Data();
    double sum = 0;
    for (int32_t i = 0; i < window_.Count(); ++i) sum += w[i];
    return sum;
}

template <class Value>
void ZuMovingAverage::PushEach(int32_t n, const Value& value) noexcept {
    const int32_t length = window_.Count();
    float* w = window_.Data();
    double sum = sum_;
    int32_t p = position_;
    ZuAudioFilters::ByFour(n, [&](int32_t i) {
        const float v = value(i);
        // The old value leaves the sum before its slot is overwritten. A window of 1, 2, 3 with
        // position 0 that takes a 4 becomes 4, 2, 3 with sum 9 and position 1.
        sum -= w[p];
        w[p] = v;
        sum += v;
        if (++p == length) p = 0;
    });
    sum_ = sum;
    position_ = p;
}

void ZuMovingAverage::Add(const float* values, int32_t n) noexcept {
    if (n <= 0) return;
    clean_ = false;
    const int32_t length = window_.Count();
    float* w = window_.Data();
    // Only the last length values can remain: with a length of 4 and 10 values, those from index 6
    // on. The oldest then lies at index 0, hence position_ = 0, and the sum starts anew.
    if (n >= length) {
        VecCopy32(values + (n - length), w, length);
        sum_ = VectorSum(w, length);
        position_ = 0;
        return;
    }
    PushEach(n, [values](int32_t i) { return values[i]; });
}

void ZuMovingAverage::AddSquares(const float* values, int32_t n) noexcept {
    if (n <= 0) return;
    clean_ = false;
    const int32_t length = window_.Count();
    float* w = window_.Data();
    if (n >= length) {
        const float* tail = values + (n - length);
        VectorMultiply(w, tail, tail, length);
        sum_ = VectorSum(w, length);
        position_ = 0;
        return;
    }
    PushEach(n, [values](int32_t i) { return values[i] * values[i]; });
}

// The sums stay in a local array until the end, so one group must not hold the same window twice.
template <int32_t W>
void ZuMovingAverage::SquaresSideBySide(ZuMovingAverage* const* group, const float* const* in, int32_t n) noexcept {
    double sum[W];
    for (int32_t j = 0; j < W; ++j) {
        group[j]->clean_ = false;
        sum[j] = group[j]->sum_;
    }
    // In runs that wrap no ring, so that one index walks them all.
    for (int32_t done = 0; done < n;) {
        int32_t run = n - done;
        float* w[W];
        for (int32_t j = 0; j < W; ++j) {
            const int32_t left = group[j]->window_.Count() - group[j]->position_;
            // A run ends at the nearest ring end. For 100 values and windows with 30 and 80 slots
            // left, both longer than 100, the runs are 30, 50 and 20.
            if (left < run) run = left;
            w[j] = group[j]->window_.Data() + group[j]->position_;
        }
        for (int32_t t = 0; t < run; ++t) {
#pragma GCC unroll 8
            for (int32_t j = 0; j < W; ++j) {
                const float x = in[j][done + t];
                const float v = x * x;
                sum[j] -= w[j][t];
                w[j][t] = v;
                sum[j] += v;
            }
        }
        for (int32_t j = 0; j < W; ++j) {
            group[j]->position_ += run;
            if (group[j]->position_ == group[j]->window_.Count()) group[j]->position_ = 0;
        }
        done += run;
    }
    for (int32_t j = 0; j < W; ++j) group[j]->sum_ = sum[j];
}

void ZuMovingAverage::AddSquaresTogether(ZuMovingAverage* const* windows, const float* const* values, int32_t count,
                                         int32_t n) noexcept {
    if (n <= 0) return;
    constexpr int32_t kWays = 8;
    ZuMovingAverage* group[kWays];
    const float* in[kWays];
    int32_t k = 0;
    for (int32_t i = 0; i < count; ++i) {
        // A block of a window's length or more refills it at once.
        if (n >= windows[i]->window_.Count()) {
            windows[i]->AddSquares(values[i], n);
            continue;
        }
        group[k] = windows[i];
        in[k] = values[i];
        // A full group is run at once, so at most seven windows remain after the loop.
        if (++k < kWays) continue;
        SquaresSideBySide<kWays>(group, in, n);
        k = 0;
    }
    // The remainder splits by size: seven windows go as four, two and one.
    int32_t j = 0;
    if (k - j >= 4) {
        SquaresSideBySide<4>(group + j, in + j, n);
        j += 4;
    }
    if (k - j >= 2) {
        SquaresSideBySide<2>(group + j, in + j, n);
        j += 2;
    }
    if (j < k) group[j]->AddSquares(in[j], n);
}
