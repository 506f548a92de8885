#pragma once
// The frame every variant of the vector mathematics runs in: the floating-point state of the
// call, the raising of an element error's condition, bit access to floats and doubles, and
// the special operands shared by all levels.

#include <xmmintrin.h>

#include <cstdint>
#include <cstring>

#include "vecprim/VecStatus.h"
#include "vecprim/vecmath/VecMath.h"

namespace vm {

inline uint32_t Bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}
inline float Float(uint32_t u) {
  float f;
  std::memcpy(&f, &u, 4);
  return f;
}
inline uint64_t Bits(double d) {
  uint64_t u;
  std::memcpy(&u, &d, 8);
  return u;
}
inline double Double(uint64_t u) {
  double d;
  std::memcpy(&d, &u, 8);
  return d;
}
inline uint32_t Upper(double d) { return uint32_t(Bits(d) >> 32); }

inline constexpr uint32_t kDefaultNan = 0xFFC00000u;
inline constexpr uint32_t kPosInf = 0x7F800000u;
inline constexpr uint32_t kNegInf = 0xFF800000u;

// A positive, normal, finite float: 0x00800000 to 0x7F7FFFFF.
inline bool Ordinary(uint32_t u) { return int32_t(u - 0x80800000u) < -0x01000000; }

// The control and status register. Through asm with a memory clobber, so that the compiler
// keeps the arithmetic of the call between the switch and the restore.
inline uint32_t GetCsr() {
  uint32_t csr;
  asm volatile("stmxcsr %0" : "=m"(csr)::"memory");
  return csr;
}
inline void SetCsr(uint32_t csr) { asm volatile("ldmxcsr %0" ::"m"(csr) : "memory"); }

inline constexpr uint32_t kCsrRoundFlush = 0xE000u; // rounding control, flush to zero
inline constexpr uint32_t kCsrDaz = 0x0040u;

// SIMD levels: round to nearest without flush to zero for the call. When the caller's state
// had to change, the whole register saved at entry comes back, its flags included; otherwise
// nothing is touched. Denormals-are-zero and the masks stay as the caller set them.
class SseScope {
 public:
  SseScope() : saved_(GetCsr()) {
    if (saved_ & kCsrRoundFlush) SetCsr(saved_ & ~kCsrRoundFlush);
  }
  ~SseScope() {
    if (saved_ & kCsrRoundFlush) SetCsr(saved_);
  }
  SseScope(const SseScope&) = delete;
  SseScope& operator=(const SseScope&) = delete;

 private:
  uint32_t saved_;
};

// The x87 unit at 53-bit precision with round to nearest for the call; the saved control word
// is reloaded afterwards, so flags the call raised there stay raised.
class X87Scope {
 public:
  X87Scope() {
    asm volatile("fnstcw %0" : "=m"(saved_)::"memory");
    if ((saved_ & 0x0F00) != 0x0200) {
      const uint16_t cw = uint16_t((saved_ & ~0x0F00) | 0x0200);
      asm volatile("fldcw %0" ::"m"(cw) : "memory");
      changed_ = true;
    }
  }
  ~X87Scope() {
    if (changed_) asm volatile("fldcw %0" ::"m"(saved_) : "memory");
  }
  X87Scope(const X87Scope&) = delete;
  X87Scope& operator=(const X87Scope&) = delete;

 private:
  uint16_t saved_ = 0;
  bool changed_ = false;
};

// The generic level computes in scalar double precision, the unit standing in for the x87:
// like the x87 it keeps denormal operands and rounds to nearest, and only the control bits
// are put back afterwards (flags raised by the call stay raised).
class GenericScope {
 public:
  GenericScope() : saved_(GetCsr() & (kCsrRoundFlush | kCsrDaz)) {
    if (saved_) SetCsr(GetCsr() & ~(kCsrRoundFlush | kCsrDaz));
  }
  ~GenericScope() {
    if (saved_) SetCsr(GetCsr() | saved_);
  }
  GenericScope(const GenericScope&) = delete;
  GenericScope& operator=(const GenericScope&) = delete;

 private:
  X87Scope x87_;
  uint32_t saved_;
};

// Raising the condition of an element error: 0/0 (invalid) for kind 19, 1/0 (division by
// zero) for kind 18; the quotient is discarded. Once on the x87 unit, once in scalar SSE.
inline void SignalErrorX87(int32_t kind) {
  static const double zero = 0.0;
  double quotient;
  if (kind == VmStsDomain)
    asm volatile("fldz\n\tfdivl %1\n\tfstpl %0" : "=m"(quotient) : "m"(zero) : "memory");
  else
    asm volatile("fld1\n\tfdivl %1\n\tfstpl %0" : "=m"(quotient) : "m"(zero) : "memory");
}

inline void SignalErrorSse(int32_t kind) {
  volatile double zero = 0.0;
  volatile double numerator = kind == VmStsDomain ? 0.0 : 1.0;
  volatile double quotient = numerator / zero;
  (void)quotient;
}

// Integer class of a float exponent from its bits: 0 not an integer (|y| < 1, infinities and
// NaNs included), 1 even, 2 odd; |y| at least 2^24 is even.
inline int IntegerClass(uint32_t y) {
  const uint32_t a = y & 0x7FFFFFFFu;
  if (a < 0x3F800000u || a >= 0x7F800000u) return 0;
  if (a >= 0x4B800000u) return 1;
  const int e = int(a >> 23) - 127;
  const uint32_t significand = (a & 0x7FFFFFu) | 0x800000u;
  const uint32_t below = (1u << (23 - e)) - 1;
  if (significand & below) return 0;
  return (significand >> (23 - e)) & 1 ? 2 : 1;
}

// The power's special operands, rows 1 to 15 of its table, on bit patterns only. Returns
// true and the result bits when a row matches; *error is set for the rows that are errors.
inline bool PowSpecial(uint32_t x, uint32_t y, uint32_t* result, bool* error) {
  const uint32_t ax = x & 0x7FFFFFFFu, ay = y & 0x7FFFFFFFu;
  const bool yNeg = (y >> 31) != 0;
  *error = false;
  if (ay == 0 || x == 0x3F800000u || (x == 0xBF800000u && ay == kPosInf)) {
    *result = 0x3F800000u;
  } else if (ax > kPosInf) {
    *result = x;
  } else if (ay > kPosInf) {
    *result = y;
  } else if (ax == 0 && y == kNegInf) {
    *result = kPosInf, *error = true;
  } else if (ay == kPosInf) {
    *result = (ax > 0x3F800000u) != yNeg ? kPosInf : 0u;
  } else if (x == kPosInf) {
    *result = yNeg ? 0u : kPosInf;
  } else if (x == kNegInf) {
    const bool odd = IntegerClass(y) == 2;
    *result = yNeg ? (odd ? 0x80000000u : 0u) : (odd ? kNegInf : kPosInf);
  } else if (x == 0) {
    *result = yNeg ? kPosInf : 0u, *error = yNeg;
  } else if (x == 0x80000000u) {
    const bool odd = IntegerClass(y) == 2;
    *result = yNeg ? (odd ? kNegInf : kPosInf) : (odd ? 0x80000000u : 0u), *error = yNeg;
  } else if ((x >> 31) && IntegerClass(y) == 0) {
    *result = kDefaultNan, *error = true;
  } else {
    return false;
  }
  return true;
}

} // namespace vm
