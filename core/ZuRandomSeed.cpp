#include "core/ZuRandomSeed.h"

#include <atomic>

namespace {
std::atomic<uint32_t> gRandomState{0};
} // namespace

uint32_t ZuRandomSeed::Step() noexcept {
    // Relaxed load and store: the state is shared without a lock, as its users expect.
    const uint32_t next = gRandomState.load(std::memory_order_relaxed) * 214013u + 2531011u;
    gRandomState.store(next, std::memory_order_relaxed);
    return next;
}

uint32_t ZuRandomSeed::Next() noexcept { return Step() >> 16; }

uint32_t ZuRandomSeed::Get() noexcept { return gRandomState.load(std::memory_order_relaxed); }

void ZuRandomSeed::Set(uint32_t state) noexcept { gRandomState.store(state, std::memory_order_relaxed); }
