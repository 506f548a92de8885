#pragma once
// Relaxed atomic access to plain fields that one thread writes while another reads them (a
// parameter's current value, a switch, a flag word): the field keeps its type and layout, and
// on x86-64 a load or store is a plain move.

#include <cstdint>

template <typename T>
inline T ZuRelaxedLoad(const T& value) noexcept {
    T result;
    __atomic_load(&value, &result, __ATOMIC_RELAXED);
    return result;
}
template <typename T>
inline void ZuRelaxedStore(T& value, T x) noexcept {
    __atomic_store(&value, &x, __ATOMIC_RELAXED);
}
inline void ZuRelaxedSetBits(uint32_t& word, uint32_t bits) noexcept { __atomic_fetch_or(&word, bits, __ATOMIC_RELAXED); }
inline void ZuRelaxedClearBits(uint32_t& word, uint32_t bits) noexcept { __atomic_fetch_and(&word, ~bits, __ATOMIC_RELAXED); }
