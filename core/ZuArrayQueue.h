#pragma once

#include "core/ZuList.h"
#include "core/ZuObject.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

// Stretches the first n values in place to m positions by linear interpolation.
void ZuStretchLinear(float* values, int32_t n, int32_t m) noexcept;

[[noreturn]] void ZuArrayQueueUnderflow();

// First-in first-out queue of samples over a ZuList of storage, for delays, look-ahead and
// block re-framing on the audio thread. The storage only grows: once the queue has reached
// its working size, Push and Pop allocate nothing.
template <typename T>
class ZuArrayQueue : public ZuObject {
    static_assert(std::is_trivially_copyable_v<T>, "queued samples are copied as bytes");

public:
    ZuArrayQueue() noexcept = default;
    ZuArrayQueue(const ZuArrayQueue&) = delete;
    ZuArrayQueue& operator=(const ZuArrayQueue&) = delete;
    ~ZuArrayQueue() override { storage_.RemoveAll(); }

    int32_t Queued() const noexcept { return queued_; }
    const T* Values() const noexcept { return storage_.Data() + start_; }
    // The storage list (its count is the length reserved for the queue).
    const ZuList<T>& Storage() const noexcept { return storage_; }

    void Push(const T* values, int32_t n) {
        if (n <= 0) return;
        Reserve(int64_t{start_} + queued_ + n);
        std::memcpy(storage_.Data() + start_ + queued_, values, sizeof(T) * static_cast<size_t>(n));
        queued_ += n;
    }

    void PushRepeated(T value, int32_t n) {
        if (n <= 0) return;
        Reserve(int64_t{start_} + queued_ + n);
        T* out = storage_.Data() + start_ + queued_;
        for (int32_t i = 0; i < n; ++i) out[i] = value;
        queued_ += n;
    }

    // Throws "Not enough data in the queue." and changes nothing when fewer than n are queued.
    void Pop(T* out, int32_t n) {
        if (n > queued_) ZuArrayQueueUnderflow();
        if (n <= 0) return;
        T* data = storage_.Data() + start_;
        std::memcpy(out, data, sizeof(T) * static_cast<size_t>(n));
        queued_ -= n;
        std::memmove(data, data + n, sizeof(T) * static_cast<size_t>(queued_));
    }

    // Stretches the queued content to m values (at least 1); false when m is the queued count.
    bool Resample(int32_t m)
        requires std::is_same_v<T, float>
    {
        if (m < 1) m = 1;
        if (m == queued_) return false;
        CompactForResample();
        if (m > queued_) {
            Reserve(m);
            std::memset(storage_.Data() + queued_, 0, sizeof(T) * static_cast<size_t>(m - queued_));
        }
        ZuStretchLinear(storage_.Data(), queued_, m);
        queued_ = m;
        return true;
    }

    // Moves the queued values to the front of the storage when they start further in.
    void CompactForResample() {
        if (start_ <= 0) return;
        Reserve(int64_t{start_} + queued_);
        std::memmove(storage_.Data(), storage_.Data() + start_, sizeof(T) * static_cast<size_t>(queued_));
        start_ = 0;
    }

    // Empties the queue; the storage stays for the next pushes.
    void Clear() noexcept {
        queued_ = 0;
        start_ = 0;
    }
    // Empties the queue and frees its storage.
    void FreeStorage() noexcept {
        storage_.RemoveAll();
        queued_ = 0;
        start_ = 0;
    }

private:
    // Raises the storage count to need; never lowers it. A need past what a list holds
    // raises "Out of memory." with the queue unchanged.
    void Reserve(int64_t need) {
        if (storage_.Count() < need) storage_.AppendRepeated(need - storage_.Count(), T());
    }

    ZuList<T> storage_;
    int32_t queued_ = 0;
    int32_t start_ = 0;
};
