#pragma once
// A processor for the tests to impersonate: CPUID answers, the ID-flag test and XCR0.
// FakeCpuScope installs one for its lifetime and forgets the cached processor answers on
// entry and exit, so every test starts from a clean state.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "vecprim/VecProcessor.h"
#include "vecprim/VecTesting.h"

struct FakeCpu {
  bool hasCpuid = true;
  std::string vendor = "GenuineIntel";
  uint32_t maxLeaf = 4;
  std::array<uint32_t, 4> leaf1{};
  std::array<uint32_t, 4> leaf2{};
  std::vector<std::array<uint32_t, 4>> leaf4; // sub-leaves; missing ones answer 0
  uint64_t xcr0 = 7;
  std::map<uint32_t, int> calls;              // CPUID calls by leaf

  // Leaf-1 feature bits (ECX, EDX) for a processor of the given level, 0 to 5.
  FakeCpu& Level(int level, bool osSavesYmm = true);
  // Leaf 2 naming the given descriptor bytes (at most 15), iteration count 1.
  FakeCpu& Descriptors(std::vector<uint8_t> bytes);
  // An Intel processor with highest leaf 2 whose leaf 2 names a cache of this many bytes.
  static FakeCpu IntelWithCache(int32_t bytes);
  static std::array<uint32_t, 4> CacheLeaf4(uint32_t type, uint32_t ways, uint32_t partitions, uint32_t line,
                                            uint32_t sets);
};

class FakeCpuScope {
 public:
  explicit FakeCpuScope(FakeCpu& cpu);
  ~FakeCpuScope();
  FakeCpuScope(const FakeCpuScope&) = delete;
  FakeCpuScope& operator=(const FakeCpuScope&) = delete;
};

// Counts the decision points reported to the path probe while it lives.
class PathCounter {
 public:
  PathCounter();
  ~PathCounter();
  int Count(VecPath path) const;
  void Clear();
};

// Forces a dispatch level while it lives, then chooses the machine's level again.
class LevelScope {
 public:
  explicit LevelScope(int32_t level);
  ~LevelScope();
};
