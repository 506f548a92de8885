#pragma once

#include <cstddef>

// Node storage for the markup's items and runs. A text builds and drops thousands of small
// nodes; each thread keeps the freed blocks of each size and hands them out again, so setting
// a text again mostly touches no allocator. Blocks freed on another thread join that thread's
// store. Sizes above the largest class go to the global heap.
namespace ZuSTMLPool {

void* Allocate(std::size_t size);
void Release(void* block, std::size_t size) noexcept;

} // namespace ZuSTMLPool

// Class-wide operators for a pooled node type (deletion must pass the dynamic size: the
// destructor of a polymorphic type is virtual).
#define ZU_STML_POOLED                                                                                              \
    static void* operator new(std::size_t size) { return ZuSTMLPool::Allocate(size); }                           \
    static void operator delete(void* block, std::size_t size) noexcept { ZuSTMLPool::Release(block, size); }
