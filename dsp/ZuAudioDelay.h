#pragma once
// A fixed-length ring that delays a signal by a whole number of samples, and the in-place
// linear stretch its resize uses.

#include "core/ZuList.h"
#include "core/ZuObject.h"

#include <cstdint>

// Stretches or shrinks the first oldCount values to newCount values by linear
// interpolation, in place, keeping the first and the last value. Growing needs room for
// newCount values.
void VectorStretchInPlace(float* values, int32_t oldCount, int32_t newCount) noexcept;

namespace ZuAudioFilters {

// The ring holds the last Length() inputs, the oldest at Position(), which is also where the
// next input goes. A new delay has length 0; Resample gives it its length (filled with zeros)
// and later stretches the delayed signal to a new length instead of dropping or repeating
// samples. Processing allocates nothing.
template <typename T>
class Delay : public ZuObject {
    static_assert(sizeof(T) == 4, "the ring is copied with the 32-bit primitives");

public:
    Delay() noexcept = default;
    Delay(const Delay&) = delete;
    Delay& operator=(const Delay&) = delete;
    ~Delay() override { storage_.RemoveAll(); }

    int32_t Length() const noexcept { return length_; }
    int32_t Position() const noexcept { return position_; }
    const ZuList<T>& Storage() const noexcept { return storage_; }

    // output[t] = input[t - length], zeros before the first input; output may be input.
    // A delay of length 0 copies.
    void Process(const T* input, T* output, int32_t n) noexcept;
    void ProcessInPlace(T* buffer, int32_t n) noexcept;
    // The n oldest samples (at most length), ring unchanged.
    void Read(T* output, int32_t n) const noexcept;
    // n samples into the ring at the position, which advances by n (modulo the length); of
    // more than length samples the last length stay.
    void Write(const T* input, int32_t n) noexcept;
    // Rotates the ring so that the oldest sample is element 0.
    void Linearize();
    // Sets the length (below 1 becomes 1), stretching the delayed signal; false when the
    // length stays as it is.
    bool Resample(int32_t length);
    // Back to a new delay's state (length 0, nothing held), keeping the storage.
    void Clear() noexcept {
        storage_.SetCount(0);
        length_ = 0;
        position_ = 0;
    }
    // Room for a length of up to n kept from now on, so Resample within it makes no heap call.
    void Reserve(int32_t n) { storage_.KeepCapacity(n); }

private:
    void Exchange(const T* input, T* output, int32_t n) noexcept;
    void ProcessInPlaceChunks(T* buffer, int32_t n, T* scratch, int32_t chunk) noexcept;

    ZuList<T> storage_;
    int32_t length_ = 0;
    int32_t position_ = 0;
};

extern template class Delay<float>;

} // namespace ZuAudioFilters
