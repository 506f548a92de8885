#include "dsp/ZuMovingAverage.h"

#include "dsp/ZuBlockHelpers.h"
#include "vecprim/VecArray.h"
#include "vecprim/ZuFloatVector.h"

#include <cstring>

int32_t ZuMovingAverage::WholeLength(double length) noexcept {
    constexpr int32_t longest = ZuList<float>::MaxCount;
    if (!(length >= 2.0)) return 1;
    return length < static_cast<double>(longest) ? static_cast<int32_t>(length) : longest;
}

void ZuMovingAverage::SetLength(double length) {
    const int32_t n = WholeLength(length);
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
