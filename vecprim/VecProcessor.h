#pragma once
// Processor identification for the vector primitives: CPUID services, the cached feature
// mask, the per-thread flush-to-zero switch, the leaf-2 cache descriptor lookup and the
// largest-cache-size query. Every CPUID goes through VecCpuid, which tests can redirect
// (vecprim/VecTesting.h) to fake another processor.

#include <cstdint>

#include "vecprim/VecStatus.h"

// Feature mask of VecQueryFeatureBits (upper 32 bits always 0).
inline constexpr uint64_t VecFeatureMmx = 1u << 0;
inline constexpr uint64_t VecFeatureSse = 1u << 1;
inline constexpr uint64_t VecFeatureSse2 = 1u << 2;
inline constexpr uint64_t VecFeatureSse3 = 1u << 3;
inline constexpr uint64_t VecFeatureSsse3 = 1u << 4;
inline constexpr uint64_t VecFeatureMovbe = 1u << 5;
inline constexpr uint64_t VecFeatureSse41 = 1u << 6;
inline constexpr uint64_t VecFeatureSse42 = 1u << 7;
inline constexpr uint64_t VecFeatureAvx = 1u << 8;
inline constexpr uint64_t VecFeatureOsYmm = 1u << 9; // the OS saves XMM and YMM state
inline constexpr uint64_t VecFeatureAes = 1u << 10;
inline constexpr uint64_t VecFeaturePclmulqdq = 1u << 11;

// MXCSR bits the primitives touch.
inline constexpr uint32_t VecMxcsrDaz = 1u << 6;
inline constexpr uint32_t VecMxcsrUnderflowMask = 1u << 11;
inline constexpr uint32_t VecMxcsrFlushToZero = 1u << 15;

// Processor services.
int32_t VecHasCpuid();                                              // 1 when EFLAGS.ID can be toggled
void VecCpuid(uint32_t regs[4], uint32_t leaf, uint32_t subleaf);   // EAX, EBX, ECX, EDX
uint32_t VecCpuidMaxLeaf();                                         // EAX of leaf 0
int32_t VecIsGenuineIntel();                                        // vendor string of leaf 0
int32_t VecOsSavesYmm();                                            // XCR0 bits 1 and 2 both set
uint32_t VecGetMxcsr();
uint32_t VecSetMxcsr(uint32_t value, uint32_t mask); // writes (old & ~mask) | (value & mask), returns old

// Features of leaf 1, computed on the first successful call and cached for the process.
// 36 without CPUID (nothing written), -8 for a null features pointer, else 0; registers
// (EAX, EBX, ECX, EDX of leaf 1) may be null.
VecStatus VecQueryFeatureBits(uint64_t* features, uint32_t* registers);

// Per-thread flush to zero; 0, or -9998 without CPUID or SSE (nothing changed).
VecStatus VecSetFlushToZero(int enable, uint32_t* underflowMask);

// (descriptor byte, cache size in bytes), largest first, ended by a zero descriptor.
struct VecCacheDescriptor {
  uint32_t descriptor;
  int32_t size;
};
inline constexpr int VecCacheDescriptorCount = 55;
extern const VecCacheDescriptor VecCacheDescriptorTable[VecCacheDescriptorCount + 1];

// The same descriptors of 512 KiB or more, packed as (descriptor, size code) with
// size = (code >> 4) << ((code & 15) + 18); ended by a zero descriptor.
inline constexpr int VecCompactCacheCount = 43;
extern const uint8_t VecCompactCacheTable[2 * VecCompactCacheCount + 2];

// Leaf-2 lookup: the size of the first table row named by a descriptor byte, or -1.
int32_t VecLookupCacheDescriptor(const VecCacheDescriptor* table);

// Largest data or unified cache in bytes; determined once per process.
// -8 for null; 0 with the size; 36 or 37 with 0.
VecStatus VecGetCacheSize(int32_t* size);

// The stateless query of the large-block steps of the copy, fill and image kernels:
// "GenuineIntel" and a leaf-2 descriptor of VecCompactCacheTable give its size, else -1.
// Runs CPUID on every call.
int32_t VecKernelCacheQuery();

// VecKernelCacheQuery's answer, asked once and kept (CPUID leaves the processor under a
// hypervisor, so the audio thread must not run it per call). Forgotten by
// VecResetProcessorCaches.
int32_t VecKernelCacheSize();
