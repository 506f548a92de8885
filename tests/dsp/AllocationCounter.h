#pragma once
// Counts heap allocations (malloc, calloc, realloc and operator new) made while a scope
// lives, on any thread.

#include <cstdint>

namespace ZuTest {

int64_t AllocationCount();

class AllocationScope {
public:
    AllocationScope() : start_(AllocationCount()) {}
    int64_t Allocations() const { return AllocationCount() - start_; }

private:
    int64_t start_;
};

} // namespace ZuTest
