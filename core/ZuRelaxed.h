#pragma once
// Relaxed atomic access to plain fields that one thread writes while another reads them (a
// parameter's current value, a switch, a flag word): the field keeps its type and layout, and
// on x86-64 a load or store is a plain move.
//
// A store that alters a field also advances one process-wide change count (release), so a
// reader that saw the count unchanged (acquire) knows no value written through ZuRelaxedStore
// moved since: the plug-in frame skips its per-block look at the smoothed parameter records
// then. A writer that fills such a field another way calls ZuRelaxedNoteChange afterwards.
// Flag words are not counted: no smoothed value depends on them.

#include <cstdint>
#include <cstring>

inline uint64_t gZuRelaxedChangeCount = 0;

inline void ZuRelaxedNoteChange() noexcept { __atomic_fetch_add(&gZuRelaxedChangeCount, 1, __ATOMIC_RELEASE); }
inline uint64_t ZuRelaxedChangeCount() noexcept { return __atomic_load_n(&gZuRelaxedChangeCount, __ATOMIC_ACQUIRE); }

template <typename T>
inline T ZuRelaxedLoad(const T& value) noexcept {
    T result;
    __atomic_load(&value, &result, __ATOMIC_RELAXED);
    return result;
}
// A store of the bits the field already holds changes nothing and is not counted.
template <typename T>
inline void ZuRelaxedStore(T& value, T x) noexcept {
    const T old = ZuRelaxedLoad(value);
    if (std::memcmp(&old, &x, sizeof x) == 0) return;
    __atomic_store(&value, &x, __ATOMIC_RELAXED);
    ZuRelaxedNoteChange();
}
// A store no count reader depends on (a parameter record outside the smoothing).
template <typename T>
inline void ZuRelaxedStoreUncounted(T& value, T x) noexcept {
    __atomic_store(&value, &x, __ATOMIC_RELAXED);
}
inline void ZuRelaxedSetBits(uint32_t& word, uint32_t bits) noexcept { __atomic_fetch_or(&word, bits, __ATOMIC_RELAXED); }
inline void ZuRelaxedClearBits(uint32_t& word, uint32_t bits) noexcept { __atomic_fetch_and(&word, ~bits, __ATOMIC_RELAXED); }
