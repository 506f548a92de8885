#include "dsp/ZuAudioDelay.h"

#include "core/ZuArrayQueue.h"
#include "dsp/ZuBlockHelpers.h"
#include "vecprim/VecArray.h"

#include <cmath>

void VectorStretchInPlace(float* values, int32_t oldCount, int32_t newCount) noexcept {
    ZuStretchLinear(values, oldCount, newCount);
}

namespace ZuAudioFilters {

template <typename T>
void Delay<T>::Read(T* output, int32_t n) const noexcept {
    if (n > length_) n = length_;
    if (n <= 0) return;
    const T* ring = buffers_[ring_].Data();
    if (stretching_) {
        // The old ring's samples still to leave, then what the new ring took so far.
        const int32_t first = length_ - position_ < n ? length_ - position_ : n;
        for (int32_t i = 0; i < first; ++i) output[i] = Stretched(position_ + i);
        if (n > first) VecCopy32(ring, output + first, n - first);
        return;
    }
    const int32_t first = length_ - position_ < n ? length_ - position_ : n;
    VecCopy32(ring + position_, output, first);
    if (n > first) VecCopy32(ring, output + first, n - first);
}

template <typename T>
void Delay<T>::Write(const T* input, int32_t n) noexcept {
    if (n <= 0 || length_ <= 0) return;
    while (stretching_ && n > 0) {
        const int32_t c = StretchSteps(input, nullptr, n);
        input += c;
        n -= c;
    }
    if (n <= 0) return;
    if (n > length_) {
        // Only the last length samples stay; the position ends where n writes would leave it.
        const int32_t skip = n - length_;
        position_ = static_cast<int32_t>((static_cast<int64_t>(position_) + skip) % length_);
        input += skip;
        n = length_;
    }
    T* ring = buffers_[ring_].Data();
    const int32_t first = length_ - position_ < n ? length_ - position_ : n;
    VecCopy32(input, ring + position_, first);
    if (n > first) VecCopy32(input + first, ring, n - first);
    position_ += n;
    if (position_ >= length_) position_ -= length_;
}

// Sample by sample: the oldest goes out, the input takes its place. input may be output.
template <typename T>
void Delay<T>::Exchange(const T* input, T* output, int32_t n) noexcept {
    T* ring = buffers_[ring_].Data();
    const int32_t length = length_;
    int32_t p = position_;
    auto step = [&](int32_t i) {
        const T x = input[i];
        output[i] = ring[p];
        ring[p] = x;
        if (++p == length) p = 0;
    };
    ZuAudioFilters::ByFour(n, step);
    position_ = p;
}

template <typename T>
void Delay<T>::Process(const T* input, T* output, int32_t n) noexcept {
    if (n <= 0) return;
    if (input == output) return ProcessInPlace(output, n);
    while (stretching_ && n > 0) {
        const int32_t c = StretchSteps(input, output, n);
        input += c;
        output += c;
        n -= c;
    }
    if (n <= 0) return;
    if (length_ <= 0) {
        VecCopy32(input, output, n);
        return;
    }
    if (length_ >= n) {
        Read(output, n);
        Write(input, n);
        return;
    }
    if (length_ < 16) return Exchange(input, output, n);
    while (n > 0) {
        const int32_t c = n < length_ ? n : length_;
        Read(output, c);
        Write(input, c);
        input += c;
        output += c;
        n -= c;
    }
}

template <typename T>
void Delay<T>::ProcessInPlaceChunks(T* buffer, int32_t n, T* scratch, int32_t chunk) noexcept {
    while (n > 0) {
        const int32_t c = n < chunk ? n : chunk;
        Read(scratch, c);
        Write(buffer, c);
        VecCopy32(scratch, buffer, c);
        buffer += c;
        n -= c;
    }
}

template <typename T>
void Delay<T>::ProcessInPlace(T* buffer, int32_t n) noexcept {
    if (n <= 0 || length_ <= 0) return;
    while (stretching_ && n > 0) {
        const int32_t c = StretchSteps(buffer, buffer, n);
        buffer += c;
        n -= c;
    }
    if (n <= 0) return;
    if (n < 16 || length_ < 16) return Exchange(buffer, buffer, n);
    // Chunks as long as the ring allows, through a scratch area on the stack.
    T scratch[128];
    ProcessInPlaceChunks(buffer, n, scratch, length_ < 128 ? length_ : 128);
}

template <typename T>
void Delay<T>::Reserve(int32_t n) {
    for (ZuList<T>& b : buffers_) b.KeepCapacity(n);
}

template <typename T>
void Delay<T>::Provide(int32_t n) {
    // The rings live in the buffers' storage, past their (empty) counts: every element is
    // written before it is read, so nothing is cleared and untouched pages stay untouched.
    for (ZuList<T>& b : buffers_)
        if (b.Capacity() < n) b.Reserve(n);
}

// The same arithmetic as the stretch of a whole ring (ZuStretchLinear), one sample at a time.
template <typename T>
T Delay<T>::Stretched(int32_t k) const noexcept {
    const int32_t n = sourceLength_, m = length_;
    if (n <= 0) return T(); // a new or cleared delay held zeros
    const T* source = buffers_[1 - ring_].Data();
    auto at = [source, n, this](int32_t j) {
        int32_t i = sourcePosition_ + j;
        if (i >= n) i -= n;
        return source[i];
    };
    if (m < 2 || n == 1 || k == 0) return at(0);
    if (k == m - 1) return at(n - 1);
    const double p = k * step_;
    const double whole = std::floor(p);
    const int32_t w = static_cast<int32_t>(whole);
    const double f = p - whole;
    return static_cast<T>((1.0 - f) * at(w) + f * at(w + 1));
}

template <typename T>
void Delay<T>::StartResize(int32_t length) noexcept {
    // The full ring becomes the source; the other buffer is the new ring.
    sourceLength_ = length_;
    sourcePosition_ = position_;
    ring_ = 1 - ring_;
    step_ = sourceLength_ > 1 && length > 1 ? static_cast<double>(sourceLength_ - 1) / static_cast<double>(length - 1)
                                            : 0.0;
    length_ = length;
    position_ = 0;
    stretching_ = true;
}

template <typename T>
int32_t Delay<T>::StretchSteps(const T* input, T* output, int32_t n) noexcept {
    const int32_t c = length_ - position_ < n ? length_ - position_ : n;
    T* ring = buffers_[ring_].Data() + position_;
    for (int32_t i = 0; i < c; ++i) {
        const T x = input[i]; // input may be output
        const T y = Stretched(position_ + i);
        ring[i] = x;
        if (output) output[i] = y;
    }
    position_ += c;
    if (position_ == length_) {
        position_ = 0;
        stretching_ = false;
        const int32_t next = pending_;
        pending_ = 0;
        if (next > 0 && next != length_) StartResize(next);
    }
    return c;
}

template <typename T>
void Delay<T>::Linearize() {
    while (stretching_) {
        // The steps left now: the new ring's samples move to its end, the old ring's before them.
        T* ring = buffers_[ring_].Data();
        const int32_t k = position_, m = length_;
        VecMove32(ring, ring + (m - k), k);
        for (int32_t i = 0; i < m - k; ++i) ring[i] = Stretched(k + i);
        position_ = 0;
        stretching_ = false;
        const int32_t next = pending_;
        pending_ = 0;
        if (next > 0 && next != length_) StartResize(next);
    }
    const int32_t p = position_, length = length_;
    if (p <= 0) return;
    Provide(length);
    const T* ring = buffers_[ring_].Data();
    T* other = buffers_[1 - ring_].Data();
    VecCopy32(ring + p, other, length - p);
    VecCopy32(ring, other + (length - p), p);
    ring_ = 1 - ring_;
    position_ = 0;
}

template <typename T>
bool Delay<T>::Resample(int32_t length) {
    if (length < 1) length = 1;
    if (stretching_) {
        // Follows once the resize under way is through.
        pending_ = length == length_ ? 0 : length;
        if (pending_) Provide(length);
        return pending_ != 0;
    }
    if (length == length_) return false;
    Provide(length);
    StartResize(length);
    return true;
}

template class Delay<float>;

} // namespace ZuAudioFilters
