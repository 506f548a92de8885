#pragma once
// Pieces shared by the implementation files of the vector primitives; not a public header.

#include <xmmintrin.h>

#include <atomic>
#include <cstdint>

#include "vecprim/VecTesting.h"

// Unaligned, alias-free scalar access: the primitives accept arrays at any byte address.
typedef float __attribute__((aligned(1), may_alias)) VecF32u;
typedef double __attribute__((aligned(1), may_alias)) VecF64u;
typedef uint16_t __attribute__((aligned(1), may_alias)) VecU16u;
typedef int16_t __attribute__((aligned(1), may_alias)) VecI16u;
typedef uint32_t __attribute__((aligned(1), may_alias)) VecU32u;
typedef int32_t __attribute__((aligned(1), may_alias)) VecI32u;
typedef uint64_t __attribute__((aligned(1), may_alias)) VecU64u;
typedef uint8_t __attribute__((may_alias)) VecU8a;

inline float VecLoadF(const void* p) { return *static_cast<const VecF32u*>(p); }
inline void VecStoreF(void* p, float v) { *static_cast<VecF32u*>(p) = v; }
inline uint16_t VecLoad16(const void* p) { return *static_cast<const VecU16u*>(p); }
inline void VecStore16(void* p, uint16_t v) { *static_cast<VecU16u*>(p) = v; }
inline uint32_t VecLoad32(const void* p) { return *static_cast<const VecU32u*>(p); }
inline void VecStore32(void* p, uint32_t v) { *static_cast<VecU32u*>(p) = v; }
inline uint64_t VecLoad64(const void* p) { return *static_cast<const VecU64u*>(p); }
inline void VecStore64(void* p, uint64_t v) { *static_cast<VecU64u*>(p) = v; }
inline uint8_t VecLoad8(const void* p) { return *static_cast<const VecU8a*>(p); }
inline void VecStore8(void* p, uint8_t v) { *static_cast<VecU8a*>(p) = v; }

inline uintptr_t VecAddr(const void* p) { return reinterpret_cast<uintptr_t>(p); }

extern std::atomic<VecPathProbe> VecPathProbeHook;

// Reports a taken decision point to the test probe, if one is installed.
inline void VecNotePath(VecPath path) {
  if (VecPathProbe probe = VecPathProbeHook.load(std::memory_order_relaxed)) probe(path);
}

// Clears FZ and DAZ of the calling thread while it lives and then puts them back (flags
// raised meanwhile stay raised). On x86-64 scalar float code obeys the MXCSR; the generic
// level, like the x87 unit it stands for, keeps denormal inputs and results.
class VecDenormalScope {
 public:
  static constexpr uint32_t kBits = (1u << 15) | (1u << 6); // FZ, DAZ

  VecDenormalScope() : saved_(_mm_getcsr() & kBits) {
    if (saved_) _mm_setcsr(_mm_getcsr() & ~kBits);
  }
  ~VecDenormalScope() {
    if (saved_) _mm_setcsr(_mm_getcsr() | saved_);
  }
  VecDenormalScope(const VecDenormalScope&) = delete;
  VecDenormalScope& operator=(const VecDenormalScope&) = delete;

 private:
  uint32_t saved_;
};
