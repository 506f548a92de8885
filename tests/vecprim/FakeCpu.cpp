/*
 * Answers the library's processor hooks from a FakeCpu supplied by the test, and counts the code
 * paths reported to its probe. The scope object stores a pointer to the caller's FakeCpu, and the
 * hooks read through it on each call, so that object must outlive the scope. Pointer and counters
 * are plain globals: two scopes must not nest, and counts are shared by all PathCounter objects.
 */
#include "FakeCpu.h"

#include <cstring>

#include "vecprim/VecDispatch.h"

namespace {

FakeCpu* gCpu = nullptr;
int gPathCounts[16];

int32_t FakeHasCpuid() { return gCpu->hasCpuid ? 1 : 0; }

void FakeCpuid(uint32_t regs[4], uint32_t leaf, uint32_t subleaf) {
  gCpu->calls[leaf]++;
  std::array<uint32_t, 4> r{};
  if (leaf == 0) {
    char v[12] = {};
    std::memcpy(v, gCpu->vendor.data(), std::min<size_t>(12, gCpu->vendor.size()));
    r[0] = gCpu->maxLeaf;
    // CPUID leaf 0 spells the vendor in the order EBX, EDX, ECX, so r[3] is filled before r[2].
    std::memcpy(&r[1], v, 4);
    std::memcpy(&r[3], v + 4, 4);
    std::memcpy(&r[2], v + 8, 4);
  } else if (leaf > gCpu->maxLeaf) {
    r = {};
  } else if (leaf == 1) {
    r = gCpu->leaf1;
  } else if (leaf == 2) {
    r = gCpu->leaf2;
  } else if (leaf == 4) {
    if (subleaf < gCpu->leaf4.size()) r = gCpu->leaf4[subleaf];
  }
  for (int i = 0; i < 4; ++i) regs[i] = r[i];
}

uint64_t FakeXgetbv(uint32_t) { return gCpu->xcr0; }

const VecProcessorHooks kFakeHooks = {FakeHasCpuid, FakeCpuid, FakeXgetbv};

void CountPath(VecPath path) { gPathCounts[int(path)]++; }

} // namespace

FakeCpu& FakeCpu::Level(int level, bool osSavesYmm) {
  uint32_t ecx = 0, edx = (1u << 23) | (1u << 25); // MMX, SSE
  if (level >= 1) edx |= 1u << 26;
  if (level >= 2) ecx |= 1u << 0;
  if (level >= 3) ecx |= 1u << 9;
  if (level >= 4) ecx |= 1u << 19;
  if (level >= 5) ecx |= (1u << 28) | (1u << 27);
  leaf1 = {0x000306A9, 0, ecx, edx};
  xcr0 = osSavesYmm ? 7 : 3;
  return *this;
}

FakeCpu& FakeCpu::Descriptors(std::vector<uint8_t> bytes) {
  std::array<uint8_t, 16> b{};
  b[0] = 1;
  for (size_t i = 0; i < bytes.size() && i < 15; ++i) b[i + 1] = bytes[i];
  for (int r = 0; r < 4; ++r) std::memcpy(&leaf2[r], &b[4 * r], 4);
  return *this;
}

FakeCpu FakeCpu::IntelWithCache(int32_t bytes) {
  FakeCpu cpu;
  cpu.maxLeaf = 2;
  cpu.Level(5);
  for (const VecCacheDescriptor* row = VecCacheDescriptorTable; row->descriptor; ++row)
    if (row->size == bytes) {
      cpu.Descriptors({uint8_t(row->descriptor)});
      break;
    }
  return cpu;
}

std::array<uint32_t, 4> FakeCpu::CacheLeaf4(uint32_t type, uint32_t ways, uint32_t partitions, uint32_t line,
                                            uint32_t sets) {
  // Ways, partitions, line size and sets are stored minus one, so the arguments must be at least
  // 1: 8 ways, 1 partition and 64-byte lines give (7 << 22) | 63.
  return {type, ((ways - 1) << 22) | ((partitions - 1) << 12) | (line - 1), sets - 1, 0};
}

FakeCpuScope::FakeCpuScope(FakeCpu& cpu) {
  gCpu = &cpu;
  VecSetProcessorHooks(&kFakeHooks);
  VecResetProcessorCaches();
}

FakeCpuScope::~FakeCpuScope() {
  // The hooks go first, so that the reset and the new dispatch choice ask the real processor. gCpu
  // is cleared last because the fake hooks dereference it.
  VecSetProcessorHooks(nullptr);
  VecResetProcessorCaches();
  VecInitDispatch();
  gCpu = nullptr;
}

PathCounter::PathCounter() {
  Clear();
  VecSetPathProbe(CountPath);
}

PathCounter::~PathCounter() { VecSetPathProbe(nullptr); }

int PathCounter::Count(VecPath path) const { return gPathCounts[int(path)]; }

void PathCounter::Clear() { std::memset(gPathCounts, 0, sizeof gPathCounts); }

LevelScope::LevelScope(int32_t level) { VecSetDispatchIndex(level); }

LevelScope::~LevelScope() { VecInitDispatch(); }
