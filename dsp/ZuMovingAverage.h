#pragma once
// The running sum of the last N values of a signal (or of its squares): a mean or mean
// square over a sliding window at one subtraction and one addition per sample.

#include "core/ZuList.h"

#include <cstdint>

class ZuMovingAverage {
public:
    ZuMovingAverage() { SetLength(1); }

    // N = length truncated toward zero, at least 1 and at most ZuList's MaxCount; the window is
    // cleared (sum 0, position 0). Raises "Out of memory." and keeps the window when the heap
    // refuses N values. A window of that length that took no value since its last clearing is
    // not written again (a re-initialisation clears long windows nobody fed meanwhile).
    void SetLength(double length);
    // The N that SetLength makes of a length.
    static int32_t WholeLength(double length) noexcept;
    // Room for lengths up to length kept from now on: SetLength within it makes no heap call.
    void Reserve(double length) { window_.KeepCapacity(WholeLength(length)); }

    void Add(const float* values, int32_t n) noexcept;
    void AddSquares(const float* values, int32_t n) noexcept;
    // AddSquares(values[k], n) for windows[k], k = 0 .. count - 1, with the same results: the
    // windows' running sums are independent chains, so four of them advance side by side.
    static void AddSquaresTogether(ZuMovingAverage* const* windows, const float* const* values, int32_t count,
                                   int32_t n) noexcept;

    int32_t Length() const noexcept { return window_.Count(); }
    int32_t Position() const noexcept { return position_; }
    double Sum() const noexcept { return sum_; }
    double ReciprocalLength() const noexcept { return reciprocal_; }
    double Mean() const noexcept { return sum_ * reciprocal_; }
    // One value into the window (stored as given, the sum in double); returns the new mean.
    double Push(float value) noexcept {
        float* w = window_.Data();
        clean_ = false;
        sum_ -= w[position_];
        w[position_] = value;
        sum_ += value;
        if (++position_ == window_.Count()) position_ = 0;
        return sum_ * reciprocal_;
    }
    // Push for each values[i] in turn, handing sink(i, mean) the means; the sum and the
    // position stay in registers for the block.
    // A value at or above kHuge (or one that is no number) would leave the running sum wrong
    // once it leaves the window (the smaller values added meanwhile are lost in it, an infinity
    // or NaN stays for ever): the sum is counted afresh from the window when it has left.
    static constexpr float kHuge = 1e10f;
    template <class Sink>
    void PushAll(const float* values, int32_t n, Sink&& sink) noexcept {
        float* w = window_.Data();
        const int32_t length = window_.Count();
        const double reciprocal = reciprocal_;
        double sum = sum_;
        int32_t p = position_;
        int32_t left = hugeLeft_;
        clean_ = false;
        for (int32_t i = 0; i < n; ++i) {
            const float value = values[i];
            sum -= w[p];
            w[p] = value;
            sum += value;
            if (++p == length) p = 0;
            if (!(value < kHuge)) left = length;
            else if (left > 0 && --left == 0) sum = Recount();
            sink(i, sum * reciprocal);
        }
        sum_ = sum;
        position_ = p;
        hugeLeft_ = left;
    }
    const float* Window() const noexcept { return window_.Data(); }

private:
    // The ring takes value(i) for i = 0 .. n - 1, n below the length, and keeps the sum.
    template <class Value>
    void PushEach(int32_t n, const Value& value) noexcept;
    // W windows below n long take the squares of in[j] side by side.
    template <int32_t W>
    static void SquaresSideBySide(ZuMovingAverage* const* group, const float* const* in, int32_t n) noexcept;

    // The window's sum counted afresh.
    double Recount() const noexcept;

    int32_t position_ = 0;
    int32_t hugeLeft_ = 0; // pushes until the last huge value leaves the window
    double sum_ = 0;
    double reciprocal_ = 1;
    bool clean_ = false; // all zeros: cleared and fed nothing since
    ZuList<float> window_;
};
