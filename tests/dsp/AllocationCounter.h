#pragma once
// Counts heap allocations (malloc, calloc, realloc and operator new) made while a scope
// lives, on any thread.

#include <cstdint>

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

} // namespace ZuTest
