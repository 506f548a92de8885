/*
 * Asks the processor, through a replaceable hook table, which features it has and how large its
 * largest data or unified cache is, and keeps the answers in atomics so that later calls skip
 * CPUID. Feature and cache-size results are stored first and then announced by a release store
 * that readers load with acquire; threads that race here repeat the query. Cached answers survive
 * a change of hooks until VecResetProcessorCaches runs. The MXCSR is read and written directly,
 * not through the hooks, and belongs to the calling thread.
 */
#include "vecprim/VecProcessor.h"

#include <cpuid.h>
#include <x86intrin.h>

#include <atomic>

#include "vecprim/VecInternal.h"
#include "vecprim/VecTesting.h"

#if !defined(__x86_64__)
#error "The vector primitives are written for x86-64."
#endif

namespace {

// CPUID exists if bit 21 of the flags register can be toggled. The original flags are written back
// before the result is worked out.
int32_t RealHasCpuid() {
  const unsigned long long id = 1ull << 21;
  const unsigned long long before = __readeflags();
  __writeeflags(before ^ id);
  const unsigned long long after = __readeflags();
  __writeeflags(before);
  return ((before ^ after) & id) ? 1 : 0;
}

void RealCpuid(uint32_t regs[4], uint32_t leaf, uint32_t subleaf) {
  unsigned a, b, c, d;
  __cpuid_count(leaf, subleaf, a, b, c, d);
  regs[0] = a;
  regs[1] = b;
  regs[2] = c;
  regs[3] = d;
}

// XGETBV faults unless the operating system has enabled it, so callers must first see the OSXSAVE
// bit (leaf 1, ECX bit 27).
uint64_t RealXgetbv(uint32_t xcr) {
  uint32_t lo, hi;
  __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(xcr));
  return (uint64_t(hi) << 32) | lo;
}

const VecProcessorHooks kRealProcessor = {RealHasCpuid, RealCpuid, RealXgetbv};
std::atomic<const VecProcessorHooks*> gHooks{&kRealProcessor};

// The acquire load pairs with the release store in VecSetProcessorHooks, so a table filled in
// before it was installed is seen complete.
const VecProcessorHooks& Hooks() { return *gHooks.load(std::memory_order_acquire); }

// Feature cache: the registers and mask are published before the flag.
std::atomic<uint32_t> gLeaf1[4];
std::atomic<uint64_t> gFeatures{0};
std::atomic<bool> gFeaturesKnown{false};

// Cache-size state: status 1 means not yet determined; the size is published first.
std::atomic<int32_t> gCacheStatus{1};
std::atomic<int32_t> gCacheSize{0};

// The kernels' cached leaf-2 answer; 0 means not yet asked.
std::atomic<int32_t> gKernelCache{0};

// The non-zero descriptor bytes of leaf 2, or 0 bytes when the leaf must run more than once.
int CollectLeaf2Descriptors(uint8_t out[16]) {
  uint32_t r[4];
  VecCpuid(r, 2, 0);
  if ((r[0] & 0xFF) != 1) return 0;
  int count = 0;
  for (int i = 0; i < 4; ++i) {
    uint32_t v = r[i];
    if (v & 0x80000000u) continue; // carries no descriptors
    // The low byte of EAX is the run count, not a descriptor, so that register starts at byte 1.
    // At most 3 + 4 + 4 + 4 = 15 bytes are collected, which fits the callers' arrays of 16.
    for (int byte = (i == 0 ? 1 : 0); byte < 4; ++byte) {
      const uint8_t d = uint8_t(v >> (8 * byte));
      if (d != 0) out[count++] = d;
    }
  }
  return count;
}

bool Contains(const uint8_t* bytes, int count, uint32_t descriptor) {
  for (int i = 0; i < count; ++i)
    if (bytes[i] == (descriptor & 0xFF)) return true;
  return false;
}

} // namespace

std::atomic<VecPathProbe> VecPathProbeHook{nullptr};

// Rows run from the largest size to the smallest because the lookup returns the first row whose
// descriptor is present. The zero descriptor ends the search and must stay last.
const VecCacheDescriptor VecCacheDescriptorTable[VecCacheDescriptorCount + 1] = {
    {0xEC, 25165824}, {0xEB, 18874368}, {0x4D, 16777216}, {0xEA, 12582912}, {0x4C, 12582912},
    {0xE4, 8388608},  {0xDE, 8388608},  {0x4B, 8388608},  {0x47, 8388608},  {0x4E, 6291456},
    {0x4A, 6291456},  {0xE3, 4194304},  {0xDD, 4194304},  {0xD8, 4194304},  {0x49, 4194304},
    {0x29, 4194304},  {0x46, 4194304},  {0x48, 3145728},  {0xE2, 2097152},  {0xDC, 2097152},
    {0xD7, 2097152},  {0xD2, 2097152},  {0x25, 2097152},  {0x7D, 2097152},  {0x85, 2097152},
    {0x45, 2097152},  {0xD6, 1048576},  {0xD1, 1048576},  {0x23, 1048576},  {0x87, 1048576},
    {0x7C, 1048576},  {0x78, 1048576},  {0x84, 1048576},  {0x44, 1048576},  {0xD0, 524288},
    {0x22, 524288},   {0x7B, 524288},   {0x80, 524288},   {0x86, 524288},   {0x3E, 524288},
    {0x7F, 524288},   {0x83, 524288},   {0x43, 524288},   {0x3D, 393216},   {0x21, 262144},
    {0x7A, 262144},   {0x82, 262144},   {0x3C, 262144},   {0x3F, 262144},   {0x42, 262144},
    {0x3A, 196608},   {0x79, 131072},   {0x39, 131072},   {0x3B, 131072},   {0x41, 131072},
    {0, 0},
};

const uint8_t VecCompactCacheTable[2 * VecCompactCacheCount + 2] = {
    0xEC, 0xC3, 0xEB, 0x93, 0x4D, 0x16, 0xEA, 0x34, 0x4C, 0x34, 0xE4, 0x15, 0xDE, 0x15, 0x4B, 0x15,
    0x47, 0x15, 0x4E, 0x33, 0x4A, 0x33, 0xE3, 0x14, 0xDD, 0x14, 0xD8, 0x14, 0x49, 0x14, 0x29, 0x14,
    0x46, 0x14, 0x48, 0x32, 0xE2, 0x13, 0xDC, 0x13, 0xD7, 0x13, 0xD2, 0x13, 0x25, 0x13, 0x7D, 0x13,
    0x85, 0x13, 0x45, 0x13, 0xD6, 0x12, 0xD1, 0x12, 0x23, 0x12, 0x87, 0x12, 0x7C, 0x12, 0x78, 0x12,
    0x84, 0x12, 0x44, 0x12, 0xD0, 0x11, 0x22, 0x11, 0x7B, 0x11, 0x80, 0x11, 0x86, 0x11, 0x3E, 0x11,
    0x7F, 0x11, 0x83, 0x11, 0x43, 0x11, 0x00, 0x00,
};

int32_t VecHasCpuid() { return Hooks().hasCpuid(); }

void VecCpuid(uint32_t regs[4], uint32_t leaf, uint32_t subleaf) { Hooks().cpuid(regs, leaf, subleaf); }

uint32_t VecCpuidMaxLeaf() {
  uint32_t r[4];
  VecCpuid(r, 0, 0);
  return r[0];
}

int32_t VecIsGenuineIntel() {
  uint32_t r[4];
  VecCpuid(r, 0, 0);
  // "Genu" in EBX, "ineI" in EDX, "ntel" in ECX, little-endian.
  return (r[1] == 0x756E6547u && r[3] == 0x49656E69u && r[2] == 0x6C65746Eu) ? 1 : 0;
}

// Bits 1 and 2 of XCR0 stand for the XMM and YMM state; both must be set, since AVX code needs
// both preserved across context switches.
int32_t VecOsSavesYmm() { return (Hooks().xgetbv(0) & 6) == 6 ? 1 : 0; }

uint32_t VecGetMxcsr() { return _mm_getcsr(); }

// Changes only the bits in mask and returns the whole former register. From 0x1F80, value and mask
// 0x8000 give 0x9F80.
uint32_t VecSetMxcsr(uint32_t value, uint32_t mask) {
  const uint32_t old = _mm_getcsr();
  _mm_setcsr((old & ~mask) | (value & mask));
  return old;
}

// The first successful call fills the cache. A missing CPUID or a null features pointer returns
// before anything is stored, so the next call asks again.
VecStatus VecQueryFeatureBits(uint64_t* features, uint32_t* registers) {
  if (!gFeaturesKnown.load(std::memory_order_acquire)) {
    if (!VecHasCpuid()) return VecStsUnsupported;
    if (!features) return VecStsNullPointer;
    uint32_t r[4];
    VecCpuid(r, 1, 0);
    const uint32_t ecx = r[2], edx = r[3];
    uint64_t f = 0;
    if (edx & (1u << 23)) f |= VecFeatureMmx;
    if (edx & (1u << 25)) f |= VecFeatureSse;
    if (edx & (1u << 26)) f |= VecFeatureSse2;
    if (ecx & (1u << 0)) f |= VecFeatureSse3;
    if (ecx & (1u << 9)) f |= VecFeatureSsse3;
    if (ecx & (1u << 22)) f |= VecFeatureMovbe;
    if (ecx & (1u << 19)) f |= VecFeatureSse41;
    if (ecx & (1u << 20)) f |= VecFeatureSse42;
    if (ecx & (1u << 28)) f |= VecFeatureAvx;
    // The order of the tests matters: the short circuit keeps XGETBV from running when OSXSAVE is
    // clear.
    if ((ecx & (1u << 27)) && (ecx & (1u << 28)) && VecOsSavesYmm()) f |= VecFeatureOsYmm;
    if (ecx & (1u << 25)) f |= VecFeatureAes;
    if (ecx & (1u << 1)) f |= VecFeaturePclmulqdq;
    for (int i = 0; i < 4; ++i) gLeaf1[i].store(r[i], std::memory_order_relaxed);
    gFeatures.store(f, std::memory_order_relaxed);
    gFeaturesKnown.store(true, std::memory_order_release);
  }
  // Repeated here because a call that finds the cache filled skips the check above.
  if (!features) return VecStsNullPointer;
  *features = gFeatures.load(std::memory_order_relaxed);
  if (registers)
    for (int i = 0; i < 4; ++i) registers[i] = gLeaf1[i].load(std::memory_order_relaxed);
  return VecStsOk;
}

// Enabling also masks the underflow exception, as flush-to-zero takes effect only while it is
// masked, and hands back the earlier mask bit. Passing the same variable when disabling unmasks
// underflow only if that bit was 0. Flush-to-zero itself is cleared on disabling, whatever it was
// before enabling.
VecStatus VecSetFlushToZero(int enable, uint32_t* underflowMask) {
  uint64_t features = 0;
  if (VecQueryFeatureBits(&features, nullptr) != VecStsOk || !(features & VecFeatureSse)) return VecStsNoSse;
  const uint32_t old = VecGetMxcsr();
  if (enable) {
    VecSetMxcsr(VecMxcsrFlushToZero | VecMxcsrUnderflowMask, VecMxcsrFlushToZero | VecMxcsrUnderflowMask);
    if (underflowMask) *underflowMask = old & VecMxcsrUnderflowMask;
  } else {
    uint32_t clear = VecMxcsrFlushToZero;
    if (underflowMask && *underflowMask == 0) clear |= VecMxcsrUnderflowMask;
    VecSetMxcsr(0, clear);
  }
  return VecStsOk;
}

int32_t VecLookupCacheDescriptor(const VecCacheDescriptor* table) {
  uint8_t bytes[16];
  const int count = CollectLeaf2Descriptors(bytes);
  if (count == 0) return -1;
  for (const VecCacheDescriptor* row = table; row->descriptor != 0; ++row)
    if (Contains(bytes, count, row->descriptor)) return row->size;
  return -1;
}

// Unlike VecLookupCacheDescriptor it checks the vendor first. The compact table is also ordered
// from largest to smallest, so the first hit is the largest cache listed.
int32_t VecKernelCacheQuery() {
  if (!VecIsGenuineIntel()) return -1;
  uint8_t bytes[16];
  const int count = CollectLeaf2Descriptors(bytes);
  if (count == 0) return -1;
  for (const uint8_t* row = VecCompactCacheTable; row[0] != 0; row += 2)
    if (Contains(bytes, count, row[0])) return int32_t(uint32_t(row[1] >> 4) << ((row[1] & 15) + 18));
  return -1;
}

// A failed query is remembered too: it stores -1, and only 0 makes the next call ask again.
int32_t VecKernelCacheSize() {
  int32_t size = gKernelCache.load(std::memory_order_relaxed);
  if (size == 0) {
    size = VecKernelCacheQuery();
    gKernelCache.store(size, std::memory_order_relaxed);
  }
  return size;
}

// Failures are cached like successes, and then *size is 0.
VecStatus VecGetCacheSize(int32_t* size) {
  if (!size) return VecStsNullPointer;
  int32_t status = gCacheStatus.load(std::memory_order_acquire);
  if (status == 1) {
    int32_t found = 0;
    const uint32_t maxLeaf = VecHasCpuid() ? VecCpuidMaxLeaf() : 0;
    // Without CPUID maxLeaf is 0, so the short circuit also avoids the vendor query, which would
    // execute CPUID.
    if (maxLeaf < 2 || !VecIsGenuineIntel()) {
      status = VecStsUnsupported;
    } else if (maxLeaf >= 4) {
      // Type 0 normally ends the list; the bound of 32 stops the loop if no such entry is
      // reported.
      for (uint32_t i = 0; i < 32; ++i) {
        uint32_t r[4];
        VecCpuid(r, 4, i);
        const uint32_t type = r[0] & 31;
        if (type == 0) break;
        if (type == 2) continue; // instruction cache
        // CPUID stores each of these fields less one. Fields of 7 ways, 0 partitions, 63 line
        // bytes and 63 sets mean 8 * 1 * 64 * 64 = 32768 bytes. The largest single cache is kept,
        // not the sum.
        const uint32_t ways = ((r[1] >> 22) & 0x3FF) + 1;
        const uint32_t partitions = ((r[1] >> 12) & 0x3FF) + 1;
        const uint32_t line = (r[1] & 0xFFF) + 1;
        const int32_t bytes = int32_t(ways * partitions * line * (r[2] + 1));
        if (bytes > found) found = bytes;
      }
      status = found > 0 ? VecStsOk : VecStsCacheUnknown;
    } else {
      found = VecLookupCacheDescriptor(VecCacheDescriptorTable);
      if (found < 0) found = 0;
      status = found > 0 ? VecStsOk : VecStsCacheUnknown;
    }
    gCacheSize.store(found, std::memory_order_relaxed);
    gCacheStatus.store(status, std::memory_order_release);
  }
  *size = gCacheSize.load(std::memory_order_relaxed);
  return status;
}

// Only the pointer is kept, so the table must outlive its use; null brings back the real
// processor.
void VecSetProcessorHooks(const VecProcessorHooks* hooks) {
  gHooks.store(hooks ? hooks : &kRealProcessor, std::memory_order_release);
}

// Puts back the values that mean "not yet asked". The level in VecDispatchIndex stays as it is
// until VecInitDispatch or VecSetDispatchIndex runs.
void VecResetProcessorCaches() {
  gFeaturesKnown.store(false, std::memory_order_release);
  gFeatures.store(0, std::memory_order_relaxed);
  gCacheSize.store(0, std::memory_order_relaxed);
  gCacheStatus.store(1, std::memory_order_release);
  gKernelCache.store(0, std::memory_order_relaxed);
}

void VecSetPathProbe(VecPathProbe probe) { VecPathProbeHook.store(probe, std::memory_order_relaxed); }
