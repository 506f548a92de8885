#pragma once
// Test seams of the vector primitives. Production code never calls these; the tests use
// them to run every level on one machine and to fake other processors.

#include <cstdint>

// A processor to answer CPUID, the ID-flag test and XGETBV instead of the real one.
struct VecProcessorHooks {
  int32_t (*hasCpuid)();
  void (*cpuid)(uint32_t regs[4], uint32_t leaf, uint32_t subleaf);
  uint64_t (*xgetbv)(uint32_t xcr);
};

// Installs hooks (null restores the real processor). The hooks object must outlive its use.
void VecSetProcessorHooks(const VecProcessorHooks* hooks);

// Forgets the cached feature mask and cache size, so the next query asks the processor again.
void VecResetProcessorCaches();

// Forces VecDispatchIndex (0 to 5) without looking at the processor.
void VecSetDispatchIndex(int32_t level);

// Decision points of the kernels whose choice changes only memory traffic.
enum class VecPath : int32_t {
  ZeroNonTemporal,         // VecZeroBytes: non-temporal stores
  CopyLargeQuery,          // VecCopyBytes: the large-block step ran the cache query
  CopyNonTemporal,         // VecCopyBytes: non-temporal copy
  Set32NonTemporal,        // VecSet32Kernel: non-temporal stores
  Set64NonTemporal,        // VecSet64Kernel: non-temporal stores
  AddSubNonTemporal,       // VecAdd / VecSub: non-temporal stores
  MulConstPrefetchNta,     // VecMulConstInPlace: non-temporal prefetch
  AddConstInPlacePrefetchNta, // VecAddConstInPlace: non-temporal prefetch
  ImageCopyNonTemporal,    // ImgCopyPixels32: non-temporal rows
  ImageFillNonTemporal,    // ImgFillPixels32: non-temporal rows
};
using VecPathProbe = void (*)(VecPath path);

// Installs a probe called at each taken decision point (null removes it).
void VecSetPathProbe(VecPathProbe probe);
