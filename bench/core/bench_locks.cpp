/*
 * Measures taking and giving back a free lock on one thread, for the project's two locks and their
 * standard library counterparts. Every lock is local to its benchmark, so no other thread competes
 * for it and the loops show the bare cost of the calls.
 */
#include "core/ZuERWLock.h"
#include "core/ZuLock.h"

#include <benchmark/benchmark.h>

#include <mutex>
#include <shared_mutex>

namespace {

// Uncontended enter and leave.

void BM_ZuLock(benchmark::State& state) {
    ZuLock lock;
    for (auto _ : state) {
        lock.Lock(-1);
        lock.Unlock();
    }
}
BENCHMARK(BM_ZuLock);

void BM_StdRecursiveMutex(benchmark::State& state) {
    std::recursive_mutex m;
    for (auto _ : state) {
        m.lock();
        m.unlock();
    }
}
BENCHMARK(BM_StdRecursiveMutex);

void BM_ZuERWLockShared(benchmark::State& state) {
    ZuERWLock lock;
    for (auto _ : state) {
        lock.Acquire(ZuSynchronizationObject::kShared, -1);
        // Bit 30: the benchmark measures the lock, not the yield after the last release.
        lock.Release(ZuSynchronizationObject::kShared | ZuSynchronizationObject::kNoYield);
    }
}
BENCHMARK(BM_ZuERWLockShared);

void BM_ZuERWLockSharedWithYield(benchmark::State& state) {
    ZuERWLock lock;
    for (auto _ : state) {
        lock.Acquire(ZuSynchronizationObject::kShared, -1);
        // Without kNoYield this release, the last one each time, includes the yield; the gap to
        // BM_ZuERWLockShared is its cost.
        lock.Release(ZuSynchronizationObject::kShared);
    }
}
BENCHMARK(BM_ZuERWLockSharedWithYield);

// A nested shared hold, as window code takes while already reading.
void BM_ZuERWLockSharedNested(benchmark::State& state) {
    ZuERWLock lock;
    // This outer hold lasts through the loop, so the inner release is never the last one and
    // doesn't reach the yield, though kNoYield is absent.
    lock.Acquire(ZuSynchronizationObject::kShared, -1);
    for (auto _ : state) {
        lock.Acquire(ZuSynchronizationObject::kShared, -1);
        lock.Release(ZuSynchronizationObject::kShared);
    }
    lock.Release(ZuSynchronizationObject::kShared);
}
BENCHMARK(BM_ZuERWLockSharedNested);

void BM_StdSharedMutexShared(benchmark::State& state) {
    std::shared_mutex m;
    for (auto _ : state) {
        m.lock_shared();
        m.unlock_shared();
    }
}
BENCHMARK(BM_StdSharedMutexShared);

} // namespace
