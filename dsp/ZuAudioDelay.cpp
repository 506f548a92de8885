#include "dsp/ZuAudioDelay.h"

#include "core/ZuArrayQueue.h"
#include "dsp/ZuBlockHelpers.h"
#include "vecprim/VecArray.h"

#include <cstring>
#include <type_traits>

void VectorStretchInPlace(float* values, int32_t oldCount, int32_t newCount) noexcept {
    ZuStretchLinear(values, oldCount, newCount);
}

namespace ZuAudioFilters {

template <typename T>
void Delay<T>::Read(T* output, int32_t n) const noexcept {
    if (n > length_) n = length_;
    if (n <= 0) return;
    const T* ring = storage_.Data();
    const int32_t first = length_ - position_ < n ? length_ - position_ : n;
    VecCopy32(ring + position_, output, first);
    if (n > first) VecCopy32(ring, output + first, n - first);
}

template <typename T>
void Delay<T>::Write(const T* input, int32_t n) noexcept {
    if (n <= 0 || length_ <= 0) return;
    if (n > length_) {
        // Only the last length samples stay; the position ends where n writes would leave it.
        const int32_t skip = n - length_;
        position_ = static_cast<int32_t>((static_cast<int64_t>(position_) + skip) % length_);
        input += skip;
        n = length_;
    }
    T* ring = storage_.Data();
    const int32_t first = length_ - position_ < n ? length_ - position_ : n;
    VecCopy32(input, ring + position_, first);
    if (n > first) VecCopy32(input + first, ring, n - first);
    position_ += n;
    if (position_ >= length_) position_ -= length_;
}

// Sample by sample: the oldest goes out, the input takes its place. input may be output.
template <typename T>
void Delay<T>::Exchange(const T* input, T* output, int32_t n) noexcept {
    T* ring = storage_.Data();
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
    if (n < 16 || length_ < 16) return Exchange(buffer, buffer, n);
    // Chunks as long as the ring allows, through a scratch area on the stack.
    T scratch[128];
    ProcessInPlaceChunks(buffer, n, scratch, length_ < 128 ? length_ : 128);
}

template <typename T>
void Delay<T>::Linearize() {
    const int32_t p = position_, length = length_;
    if (p <= 0) return;
    if (storage_.Count() < p + length) storage_.AppendRepeated(p + length - storage_.Count(), T());
    T* ring = storage_.Data();
    VecCopy32(ring, ring + length, p);
    VecMove32(ring + p, ring, length);
    position_ = 0;
}

template <typename T>
bool Delay<T>::Resample(int32_t length) {
    if (length < 1) length = 1;
    if (length == length_) return false;
    Linearize();
    const int32_t old = length_;
    if (length > old) {
        if (storage_.Count() < length) storage_.AppendRepeated(length - storage_.Count(), T());
        std::memset(static_cast<void*>(storage_.Data() + old), 0, sizeof(T) * static_cast<size_t>(length - old));
    }
    if constexpr (std::is_same_v<T, float>) VectorStretchInPlace(storage_.Data(), old, length);
    length_ = length;
    position_ = 0;
    return true;
}

template class Delay<float>;

} // namespace ZuAudioFilters
