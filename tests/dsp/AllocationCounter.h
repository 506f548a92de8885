#pragma once
// Counts heap allocations (malloc, calloc, realloc and operator new) made while a scope
// lives, on any thread.

#include <atomic>
#include <cstdint>
#include <thread>

namespace ZuTest {

int64_t AllocationCount();
// The calls the current thread made.
int64_t ThreadAllocationCount();

class AllocationScope {
public:
    AllocationScope() : start_(AllocationCount()) {}
    int64_t Allocations() const { return AllocationCount() - start_; }

private:
    int64_t start_;
};

// The heap calls of the thread that made the scope, while it lives (other threads may allocate).
class ThreadAllocationScope {
public:
    ThreadAllocationScope() : start_(ThreadAllocationCount()) {}
    int64_t Allocations() const { return ThreadAllocationCount() - start_; }

private:
    int64_t start_;
};

// What an audio thread saw while the caller worked: `block` runs on a thread of its own (warmed
// up first, then counted) and answers whether its output was silent; the work runs meanwhile,
// and the blocks go on until `tail` more came after it.
struct BlocksDuringWork {
    int64_t blocks = 0, silent = 0, heap = 0;
};

template <typename Block, typename Work>
BlocksDuringWork RunBlocksDuring(Block block, Work work, int warmup = 200, int64_t tail = 20) {
    std::atomic<bool> stop{false};
    std::atomic<int64_t> blocks{0}, silent{0}, heap{0};
    std::thread audio([&] {
        for (int w = 0; w < warmup; ++w) block();
        ThreadAllocationScope count;
        while (!stop.load()) {
            if (block()) ++silent;
            ++blocks;
        }
        heap = count.Allocations();
    });
    while (blocks.load() == 0) std::this_thread::yield();
    work();
    const int64_t until = blocks.load() + tail;
    while (blocks.load() < until) std::this_thread::yield();
    stop = true;
    audio.join();
    return {blocks.load(), silent.load(), heap.load()};
}

} // namespace ZuTest
