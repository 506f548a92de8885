/*
 * Cuts 32-byte aligned blocks out of what the allocate hook returns and keeps the raw pointer just
 * below each block for the release. Blocks must therefore come back through VecFree or
 * VecAlignedFree, with a release hook that matches the allocator used.
 */
#include "vecprim/VecMemory.h"

#include <cstdlib>
#include <cstring>

VecAllocHooksTable VecAllocHooks = {std::malloc, std::calloc, std::realloc, std::free};

void* VecAlignedAlloc(int32_t size) {
  if (size <= 0) return nullptr;
  void* raw = VecAllocHooks.allocate(size_t(size) + VecAlignedOverhead);
  if (!raw) return nullptr;
  const uintptr_t r = reinterpret_cast<uintptr_t>(raw);
  // A raw address of 4096 gives 4128 (offset 32); 4120 also gives 4128, the smallest offset of 8.
  unsigned char* block = static_cast<unsigned char*>(raw) + (((r + VecAlignedOverhead) & ~uintptr_t(31)) - r);
  std::memcpy(block - sizeof(void*), &raw, sizeof(void*));
  return block;
}

void VecAlignedFree(void* block) {
  if (!block) return;
  void* raw;
  std::memcpy(&raw, static_cast<unsigned char*>(block) - sizeof(void*), sizeof(void*));
  VecAllocHooks.release(raw);
}

void* VecMalloc(int32_t size) { return VecAlignedAlloc(size); }

void VecFree(void* block) { VecAlignedFree(block); }
