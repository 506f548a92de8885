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
// A resize costs the same whatever the length: the old ring stays in a second buffer and each
// sample leaving while the new ring fills is interpolated from it as it goes out (the values a
// stretch of the whole ring would give). A resize asked for before that ends follows once it
// has (the length the last one asked for).
template <typename T>
class Delay : public ZuObject {
    static_assert(sizeof(T) == 4, "the ring is copied with the 32-bit primitives");

public:
    Delay() noexcept = default;
    Delay(const Delay&) = delete;
    Delay& operator=(const Delay&) = delete;
    ~Delay() override = default;

    int32_t Length() const noexcept { return length_; }
    int32_t Position() const noexcept { return position_; }
    // The ring's storage: its first Length() elements (the list's count stays 0).
    const ZuList<T>& Storage() const noexcept { return buffers_[ring_]; }
    // A resize still under way (the old ring is read out stretched).
    bool IsResizing() const noexcept { return stretching_; }

    // output[t] = input[t - length], zeros before the first input; output may be input.
    // A delay of length 0 copies.
    void Process(const T* input, T* output, int32_t n) noexcept;
    void ProcessInPlace(T* buffer, int32_t n) noexcept;
    // The n oldest samples (at most length), ring unchanged.
    void Read(T* output, int32_t n) const noexcept;
    // n samples into the ring at the position, which advances by n (modulo the length); of
    // more than length samples the last length stay.
    void Write(const T* input, int32_t n) noexcept;
    // Rotates the ring so that the oldest sample is element 0 (a resize under way ends first).
    // Work in proportion to the length: not for the audio thread.
    void Linearize();
    // Sets the length (below 1 becomes 1), stretching the delayed signal; false when the
    // length stays as it is. Work independent of the length; within the reserved length no
    // heap call.
    bool Resample(int32_t length);
    // Back to a new delay's state (length 0, nothing held), keeping the storage.
    void Clear() noexcept {
        length_ = 0;
        position_ = 0;
        stretching_ = false;
        pending_ = 0;
    }
    // Room for a length of up to n kept from now on, so Resample within it makes no heap call.
    void Reserve(int32_t n);

private:
    void Exchange(const T* input, T* output, int32_t n) noexcept;
    void ProcessInPlaceChunks(T* buffer, int32_t n, T* scratch, int32_t chunk) noexcept;
    // Both buffers have room for n elements.
    void Provide(int32_t n);
    void StartResize(int32_t length) noexcept;
    // The sample leaving at step k of the resize under way.
    T Stretched(int32_t k) const noexcept;
    // Up to n steps of the resize under way (output null: only written); the steps taken.
    int32_t StretchSteps(const T* input, T* output, int32_t n) noexcept;

    // The ring is buffers_[ring_]; during a resize the other one holds the old ring.
    ZuList<T> buffers_[2];
    int32_t ring_ = 0;
    int32_t length_ = 0;
    int32_t position_ = 0;
    // The resize under way: the old ring's length and oldest element, the stretch's step. The
    // new ring fills from element 0, so position_ counts its steps.
    bool stretching_ = false;
    int32_t sourceLength_ = 0;
    int32_t sourcePosition_ = 0;
    double step_ = 0;
    int32_t pending_ = 0; // a length asked for during the resize; 0 none
};

extern template class Delay<float>;

} // namespace ZuAudioFilters
