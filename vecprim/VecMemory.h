#pragma once
// 32-byte aligned blocks for the vector primitives.
//
// A block of n bytes comes from the allocate hook as n + 39 bytes at R; the caller gets
// A = (R + 39) rounded down to a multiple of 32, and the 8 bytes before A hold R, so
// A - R lies in 8 .. 39 and A + n stays inside the raw block.

#include <cstddef>
#include <cstdint>

// Process-wide allocator table: allocate, allocate zeroed, reallocate, release. Defaults are
// the C heap's; only allocate and release are used.
struct VecAllocHooksTable {
  void* (*allocate)(size_t size);
  void* (*allocateZeroed)(size_t count, size_t size);
  void* (*reallocate)(void* block, size_t size);
  void (*release)(void* block);
};
extern VecAllocHooksTable VecAllocHooks;

inline constexpr size_t VecAlignedOverhead = 39;

// Null for a size of 0 or less (the hook is not called) or when the hook gives null.
void* VecAlignedAlloc(int32_t size);
// Null does nothing; else hands the raw block to the release hook.
void VecAlignedFree(void* block);

// The entries the rest of the library calls.
void* VecMalloc(int32_t size);
void VecFree(void* block);
