#pragma once
// Shared pieces of the array-primitive tests: rows, random data, guarded buffers.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "vecprim/array/VecArrayLevels.h"

inline const VecArrayRow& Row(int level) { return *VecArrayTable[level]; }

inline uint32_t Bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}

inline float FromBits(uint32_t u) {
  float f;
  std::memcpy(&f, &u, 4);
  return f;
}

inline bool IsNan(uint32_t u) { return (u & 0x7F800000u) == 0x7F800000u && (u & 0x7FFFFFu); }
inline bool IsDenormal(uint32_t u) { return (u & 0x7F800000u) == 0 && (u & 0x7FFFFFu); }

// Random 32-bit words: mostly floats with exponents across the whole range (denormals,
// infinities and NaNs included), some raw bit patterns.
inline std::vector<uint32_t> RandomWords(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint32_t> v(n);
  for (auto& w : v) {
    const uint32_t r = rng();
    if ((r & 7) == 0) {
      w = rng();
    } else {
      const uint32_t exponent = 1 + rng() % 254;
      w = (rng() & 0x807FFFFFu) | (exponent << 23);
    }
  }
  return v;
}

inline std::vector<uint8_t> RandomBytes(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> v(n);
  for (auto& b : v) b = uint8_t(rng());
  return v;
}

// A byte buffer with room before and after the area under test, aligned to 64 bytes so
// that offsets select every address class.
class Guarded {
 public:
  Guarded(size_t bytes, size_t offset, uint8_t fill = 0xC5)
      : data_(bytes + 256 + 64), offset_(offset), size_(bytes + 256) {
    std::memset(data_.data(), fill, data_.size());
    base_ = data_.data() + ((64 - reinterpret_cast<uintptr_t>(data_.data()) % 64) % 64);
  }
  uint8_t* At() { return base_ + 128 + offset_; }
  uint8_t* Raw() { return base_; }
  size_t RawSize() const { return size_; }
  std::vector<uint8_t> Snapshot() const { return std::vector<uint8_t>(base_, base_ + size_); }

 private:
  std::vector<uint8_t> data_;
  size_t offset_;
  size_t size_;
  uint8_t* base_;
};
