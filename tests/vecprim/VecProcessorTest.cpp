// Processor identification, level choice, flush to zero and the cache-size queries.

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "FakeCpu.h"
#include "vecprim/SseKernels.h"
#include "vecprim/VecDispatch.h"
#include "vecprim/VecProcessor.h"

namespace {

// Gives the tests a second opinion on the processor that does not go through CPUID. The rfind with
// position 0 is a prefix test, and only the first such line is read, so one core speaks for all.
// An unreadable file or one without that line gives an empty set.
std::set<std::string> CpuinfoFlags() {
  std::ifstream in("/proc/cpuinfo");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("flags", 0) == 0) {
      std::istringstream words(line.substr(line.find(':') + 1));
      std::set<std::string> flags;
      for (std::string w; words >> w;) flags.insert(w);
      return flags;
    }
  }
  return {};
}

TEST(VecProcessor, FeatureBitsAgreeWithProcCpuinfo) {
  const std::set<std::string> flags = CpuinfoFlags();
  ASSERT_FALSE(flags.empty());
  // The feature mask is cached, so without this reset the query could answer from a mask left by
  // an earlier test with a faked processor.
  VecResetProcessorCaches();
  uint64_t f = 0;
  uint32_t regs[4] = {};
  ASSERT_EQ(VecQueryFeatureBits(&f, regs), VecStsOk);
  EXPECT_EQ(f >> 32, 0u);
  const std::pair<uint64_t, const char*> table[] = {
      {VecFeatureMmx, "mmx"},        {VecFeatureSse, "sse"},       {VecFeatureSse2, "sse2"},
      {VecFeatureSse3, "pni"},       {VecFeatureSsse3, "ssse3"},   {VecFeatureMovbe, "movbe"},
      {VecFeatureSse41, "sse4_1"},   {VecFeatureSse42, "sse4_2"},  {VecFeatureAes, "aes"},
      {VecFeaturePclmulqdq, "pclmulqdq"},
  };
  for (const auto& [bit, name] : table) EXPECT_EQ((f & bit) != 0, flags.count(name) == 1) << name;
  // Linux lists "avx" only when it saves the YMM state, which bit 9 tells.
  EXPECT_EQ((f & VecFeatureOsYmm) != 0, flags.count("avx") == 1);
  // This is checked in one direction only. A processor may have AVX while the system does not save
  // the YMM state; Linux then hides the flag, but the CPUID bit remains set.
  if (flags.count("avx")) {
    EXPECT_TRUE(f & VecFeatureAvx);
  }
  // The registers are leaf 1's.
  uint32_t r[4];
  VecCpuid(r, 1, 0);
  EXPECT_EQ(regs[2], r[2]);
  EXPECT_EQ(regs[3], r[3]);
  EXPECT_EQ(VecQueryFeatureBits(nullptr, nullptr), VecStsNullPointer);
}

TEST(VecProcessor, RealMachineLevelAndVendor) {
  const std::set<std::string> flags = CpuinfoFlags();
  VecResetProcessorCaches();
  const VecStatus st = VecInitDispatch();
  std::ifstream in("/proc/cpuinfo");
  const bool intel = std::string(std::istreambuf_iterator<char>(in), {}).find("GenuineIntel") != std::string::npos;
  EXPECT_EQ(st, intel ? VecStsOk : VecStsOtherProcessor);
  // The highest extension present decides, so the chain is asked from the top down. The "avx" flag
  // already implies system support, which is why level 5 needs no second condition here.
  const int32_t expected = flags.count("avx") ? 5 : flags.count("sse4_1") ? 4 : flags.count("ssse3") ? 3
                           : flags.count("pni") ? 2 : flags.count("sse2") ? 1 : 0;
  EXPECT_EQ(VecCurrentLevel(), expected);
  EXPECT_EQ(VecHasCpuid(), 1);
  EXPECT_EQ(ZuHasSse(), flags.count("sse") == 1);
  EXPECT_EQ(ZuHasSse2(), flags.count("sse2") == 1);
}

struct LevelCase {
  const char* name;
  int fakeLevel;
  bool osYmm;
  int32_t expected;
};

TEST(VecProcessor, LevelChoiceFromFakedProcessors) {
  const LevelCase cases[] = {
      {"AVX with OS support", 5, true, 5},   {"AVX without OS support", 5, false, 4},
      {"SSE4.1", 4, true, 4},                {"SSSE3", 3, true, 3},
      {"SSE3", 2, true, 2},                  {"SSE2", 1, true, 1},
      {"SSE only", 0, true, 0},
  };
  for (const LevelCase& c : cases) {
    FakeCpu cpu;
    cpu.Level(c.fakeLevel, c.osYmm);
    FakeCpuScope scope(cpu);
    EXPECT_EQ(VecInitDispatch(), VecStsOk) << c.name;
    EXPECT_EQ(VecCurrentLevel(), c.expected) << c.name;
    uint64_t f = 0;
    ASSERT_EQ(VecQueryFeatureBits(&f, nullptr), VecStsOk);
    EXPECT_EQ(VecLevelForFeatures(f), c.expected) << c.name;
  }
  // The last case chose level 0. Choosing again after the loop, when no fake is in scope, keeps
  // that level from reaching the tests that follow.
  VecInitDispatch();
}

TEST(VecProcessor, OsYmmBitNeedsOsxsaveAvxAndXcr0) {
  FakeCpu cpu;
  cpu.Level(5);
  cpu.leaf1[2] &= ~(1u << 27); // no OSXSAVE: XGETBV is not even asked
  // XCR0 = 7 says that the XMM and YMM states are enabled, so the missing OSXSAVE bit alone must
  // keep VecFeatureOsYmm clear. The AVX bit survives, yet the level drops to 4.
  cpu.xcr0 = 7;
  FakeCpuScope scope(cpu);
  uint64_t f = 0;
  ASSERT_EQ(VecQueryFeatureBits(&f, nullptr), VecStsOk);
  EXPECT_TRUE(f & VecFeatureAvx);
  EXPECT_FALSE(f & VecFeatureOsYmm);
  EXPECT_EQ(VecLevelForFeatures(f), 4);
}

TEST(VecProcessor, NoCpuidGivesLevel0And20) {
  FakeCpu cpu;
  cpu.hasCpuid = false;
  FakeCpuScope scope(cpu);
  // The 123 must survive, because a failed feature query leaves its output alone. VecGetCacheSize
  // below differs: it writes 0 over the -1 even when it reports that it is unsupported.
  uint64_t f = 123;
  EXPECT_EQ(VecQueryFeatureBits(&f, nullptr), VecStsUnsupported);
  EXPECT_EQ(f, 123u);
  EXPECT_EQ(VecInitDispatch(), VecStsOtherProcessor);
  EXPECT_EQ(VecCurrentLevel(), 0);
  uint32_t word = 0;
  EXPECT_EQ(VecSetFlushToZero(1, &word), VecStsNoSse);
  int32_t size = -1;
  EXPECT_EQ(VecGetCacheSize(&size), VecStsUnsupported);
  EXPECT_EQ(size, 0);
  // The scope is still alive at this point, so the hooks are removed by hand. Otherwise the last
  // VecInitDispatch would ask the fake again and leave level 0 in force.
  VecSetProcessorHooks(nullptr);
  VecResetProcessorCaches();
  VecInitDispatch();
}

TEST(VecProcessor, OtherVendorWithAvxGetsLevel5And20) {
  FakeCpu cpu;
  cpu.vendor = "AuthenticAMD";
  cpu.Level(5);
  {
    FakeCpuScope scope(cpu);
    // The vendor affects only the status. The level still follows from the features, so callers
    // must not take this status as a sign that no level was chosen.
    EXPECT_EQ(VecInitDispatch(), VecStsOtherProcessor);
    EXPECT_EQ(VecCurrentLevel(), 5);
  }
  VecInitDispatch();
}

TEST(VecProcessor, FeatureMaskIsCachedAndInitRecomputesFromIt) {
  FakeCpu cpu;
  cpu.Level(3);
  FakeCpuScope scope(cpu);
  uint64_t f = 0;
  ASSERT_EQ(VecQueryFeatureBits(&f, nullptr), VecStsOk);
  const int leaf1Calls = cpu.calls[1];
  cpu.Level(5); // the processor "changes"; the cache does not
  ASSERT_EQ(VecQueryFeatureBits(&f, nullptr), VecStsOk);
  EXPECT_EQ(cpu.calls[1], leaf1Calls);
  // Initialisation chooses the level from the cached mask, which still describes level 3, although
  // the fake now reports level 5. Only VecResetProcessorCaches makes a changed processor visible.
  VecInitDispatch();
  EXPECT_EQ(VecCurrentLevel(), 3);
  VecSetProcessorHooks(nullptr);
  VecResetProcessorCaches();
  VecInitDispatch();
}

// MXCSR experiments change only bits and restore them before anything is checked, so no
// floating-point operation runs with the underflow exception unmasked.
TEST(VecProcessor, FlushToZeroSavesAndRestoresTheUnderflowMask) {
  VecResetProcessorCaches();
  const uint32_t original = VecGetMxcsr();

  // The second argument selects the bits that are written, so this clears both bits and leaves
  // rounding and the other masks as they were.
  VecSetMxcsr(0, VecMxcsrFlushToZero | VecMxcsrUnderflowMask); // underflow unmasked
  uint32_t word = 0xFFFF;
  // Enabling stores the old underflow mask bit in word and then sets the bit, since flush to zero
  // takes effect only while underflow is masked. Disabling reads word to put the old bit back;
  // here it was clear, so word ends as 0.
  const VecStatus on = VecSetFlushToZero(1, &word);
  const uint32_t afterOn = VecGetMxcsr();
  const VecStatus off = VecSetFlushToZero(0, &word);
  const uint32_t afterOff = VecGetMxcsr();
  VecSetMxcsr(original, ~0u);

  EXPECT_EQ(on, VecStsOk);
  EXPECT_EQ(off, VecStsOk);
  EXPECT_EQ(word, 0u);
  EXPECT_EQ(afterOn & VecMxcsrFlushToZero, VecMxcsrFlushToZero);
  EXPECT_EQ(afterOn & VecMxcsrUnderflowMask, VecMxcsrUnderflowMask);
  EXPECT_EQ(afterOff & (VecMxcsrFlushToZero | VecMxcsrUnderflowMask), 0u);
  // Nothing else changed: rounding, DAZ and the other masks.
  EXPECT_EQ(afterOff & ~(VecMxcsrFlushToZero | VecMxcsrUnderflowMask | 0x3Fu),
            original & ~(VecMxcsrFlushToZero | VecMxcsrUnderflowMask | 0x3Fu));

  // A masked start stores 0x800 and disabling keeps the mask.
  VecSetMxcsr(VecMxcsrUnderflowMask, VecMxcsrUnderflowMask);
  // Starting from 0 shows that the enabling call really wrote the 0x800 checked below.
  word = 0;
  VecSetFlushToZero(1, &word);
  VecSetFlushToZero(0, &word);
  const uint32_t masked = VecGetMxcsr();
  VecSetMxcsr(original, ~0u);
  EXPECT_EQ(word, VecMxcsrUnderflowMask);
  EXPECT_EQ(masked & VecMxcsrUnderflowMask, VecMxcsrUnderflowMask);
  EXPECT_EQ(masked & VecMxcsrFlushToZero, 0u);

  // With a null pointer the enable leaves UM set for good.
  VecSetMxcsr(0, VecMxcsrUnderflowMask);
  // Without a word there is nowhere to keep the old mask bit, so the disabling call cannot know
  // that underflow was unmasked before.
  VecSetFlushToZero(1, nullptr);
  VecSetFlushToZero(0, nullptr);
  const uint32_t nullWord = VecGetMxcsr();
  VecSetMxcsr(original, ~0u);
  EXPECT_EQ(nullWord & VecMxcsrUnderflowMask, VecMxcsrUnderflowMask);
  EXPECT_EQ(VecGetMxcsr(), original);
}

TEST(VecProcessor, FlushToZeroWithoutSseChangesNothing) {
  FakeCpu cpu;
  cpu.Level(0);
  // Bit 25 of EDX in leaf 1 announces SSE. The MXCSR read here is the real one, so the test shows
  // that a refusal happens before the register or word is written.
  cpu.leaf1[3] &= ~(1u << 25); // no SSE
  FakeCpuScope scope(cpu);
  const uint32_t before = VecGetMxcsr();
  uint32_t word = 77;
  EXPECT_EQ(VecSetFlushToZero(1, &word), VecStsNoSse);
  EXPECT_EQ(VecGetMxcsr(), before);
  EXPECT_EQ(word, 77u);
}

TEST(VecProcessor, SetMxcsrWritesOnlyTheMask) {
  const uint32_t original = VecGetMxcsr();
  const uint32_t old = VecSetMxcsr(VecMxcsrFlushToZero, VecMxcsrFlushToZero);
  EXPECT_EQ(old, original);
  EXPECT_EQ(VecGetMxcsr(), original | VecMxcsrFlushToZero);
  VecSetMxcsr(original, ~0u);
}

TEST(VecProcessor, DescriptorTableOrderAndCompactForm) {
  int count = 0;
  for (; VecCacheDescriptorTable[count].descriptor; ++count)
    if (count) {
      // Sizes that never rise from row to row mean that the first row matching one of the reported
      // descriptors is also the largest cache among them. A new row must go in at its place by
      // size.
      const int32_t size = VecCacheDescriptorTable[count].size, previous = VecCacheDescriptorTable[count - 1].size;
      EXPECT_LE(size, previous);
    }
  EXPECT_EQ(count, VecCacheDescriptorCount);
  std::set<uint32_t> distinct;
  for (int i = 0; i < count; ++i) distinct.insert(VecCacheDescriptorTable[i].descriptor);
  EXPECT_EQ(int(distinct.size()), count);
  // The compact table is the first 43 rows (every cache of 512 KiB or more), packed.
  int i = 0;
  for (const uint8_t* p = VecCompactCacheTable; p[0]; p += 2, ++i) {
    ASSERT_LT(i, count);
    EXPECT_EQ(p[0], VecCacheDescriptorTable[i].descriptor);
    // The high four bits are a multiplier and the low four a shift beyond 18. A byte of 0x14 would
    // stand for 1 << 22, or 4 MiB, and 0x32 for 3 << 20, or 3 MiB, which a bare power of two could
    // not express.
    EXPECT_EQ(int32_t(uint32_t(p[1] >> 4) << ((p[1] & 15) + 18)), VecCacheDescriptorTable[i].size);
  }
  EXPECT_EQ(i, VecCompactCacheCount);
  // The first row left out is 384 KiB. Adding a row of 512 KiB or more to the full table therefore
  // means extending the compact one as well.
  EXPECT_EQ(VecCacheDescriptorTable[i].size, 393216);
}

TEST(VecProcessor, Leaf2LookupTakesTheLargestListedCache) {
  FakeCpu cpu;
  cpu.maxLeaf = 2;
  for (const auto& order : std::vector<std::vector<uint8_t>>{{0x2C, 0x7D, 0x49}, {0x49, 0x2C, 0x7D},
                                                             {0x7D, 0x49, 0x2C}, {0, 0, 0, 0x7D, 0x49, 0x2C}}) {
    cpu.Descriptors(order);
    FakeCpuScope scope(cpu);
    // The same three descriptors give the same answer in each arrangement, and leading zero bytes
    // are passed over.
    EXPECT_EQ(VecLookupCacheDescriptor(VecCacheDescriptorTable), 4194304);
  }
  // A register with bit 31 set carries nothing; an iteration count other than 1 gives -1.
  cpu.Descriptors({0x49});
  cpu.leaf2[0] |= 0x80000000u;
  {
    FakeCpuScope scope(cpu);
    EXPECT_EQ(VecLookupCacheDescriptor(VecCacheDescriptorTable), -1);
  }
  cpu.Descriptors({0, 0, 0, 0x49});
  // Leaf 2 reports its iteration count in the low byte of EAX. The descriptor 0x49 stays in place,
  // so the -1 comes from the count alone.
  cpu.leaf2[0] = (cpu.leaf2[0] & ~0xFFu) | 2;
  {
    FakeCpuScope scope(cpu);
    EXPECT_EQ(VecLookupCacheDescriptor(VecCacheDescriptorTable), -1);
  }
  cpu.Descriptors({0x2C, 0x30});
  FakeCpuScope scope(cpu);
  EXPECT_EQ(VecLookupCacheDescriptor(VecCacheDescriptorTable), -1);
}

TEST(VecProcessor, CacheSizeFromLeaf4) {
  FakeCpu cpu;
  cpu.maxLeaf = 4;
  // The arguments are the type, ways, partitions, line size and sets, and the size is the product
  // of the last four: 8 * 1 * 64 * 64 = 32768. The largest entry that is not an instruction cache
  // wins, here 16 * 1 * 64 * 8192 = 8388608.
  cpu.leaf4 = {
      FakeCpu::CacheLeaf4(1, 8, 1, 64, 64),      // 32 KiB L1 data
      FakeCpu::CacheLeaf4(2, 16, 1, 64, 1024),   // 1 MiB instruction cache: ignored
      FakeCpu::CacheLeaf4(3, 8, 1, 64, 512),     // 256 KiB L2
      FakeCpu::CacheLeaf4(3, 16, 1, 64, 8192),   // 8 MiB L3
  };
  FakeCpuScope scope(cpu);
  int32_t size = 0;
  EXPECT_EQ(VecGetCacheSize(nullptr), VecStsNullPointer);
  EXPECT_EQ(cpu.calls[4], 0); // a null pointer leaves the state undetermined
  EXPECT_EQ(VecGetCacheSize(&size), VecStsOk);
  EXPECT_EQ(size, 8388608);
  const int asked = cpu.calls[4];
  EXPECT_EQ(VecGetCacheSize(&size), VecStsOk);
  EXPECT_EQ(cpu.calls[4], asked);

  // Only an instruction cache: 37.
  cpu.leaf4 = {FakeCpu::CacheLeaf4(2, 16, 1, 64, 1024)};
  // Without the reset the 8 MiB found above would be returned again and the new list never read.
  VecResetProcessorCaches();
  EXPECT_EQ(VecGetCacheSize(&size), VecStsCacheUnknown);
  EXPECT_EQ(size, 0);
}

TEST(VecProcessor, CacheSizeFromLeaf2AndOtherVendors) {
  FakeCpu cpu;
  // A highest leaf of 3 rules out leaf 4, so the size has to come from the descriptors of leaf 2.
  cpu.maxLeaf = 3;
  cpu.Descriptors({0x21, 0x4D});
  {
    FakeCpuScope scope(cpu);
    int32_t size = 0;
    EXPECT_EQ(VecGetCacheSize(&size), VecStsOk);
    EXPECT_EQ(size, 16777216);
  }
  cpu.Descriptors({0x2C, 0x30});
  {
    FakeCpuScope scope(cpu);
    int32_t size = 5;
    // Leaf 2 could be asked but named no listed cache, which is a different status from the case
    // below, where the processor has neither leaf. Both overwrite size with 0.
    EXPECT_EQ(VecGetCacheSize(&size), VecStsCacheUnknown);
    EXPECT_EQ(size, 0);
  }
  cpu.maxLeaf = 1;
  {
    FakeCpuScope scope(cpu);
    int32_t size = 5;
    EXPECT_EQ(VecGetCacheSize(&size), VecStsUnsupported);
    EXPECT_EQ(size, 0);
  }
  // Another vendor: 36 on every call, asked once.
  cpu.maxLeaf = 4;
  cpu.vendor = "AuthenticAMD";
  FakeCpuScope scope(cpu);
  int32_t size = 5;
  EXPECT_EQ(VecGetCacheSize(&size), VecStsUnsupported);
  const int asked = cpu.calls[0];
  EXPECT_EQ(VecGetCacheSize(&size), VecStsUnsupported);
  EXPECT_EQ(size, 0);
  EXPECT_EQ(cpu.calls[0], asked);
}

TEST(VecProcessor, KernelQueryNeedsIntelAndACompactDescriptor) {
  {
    FakeCpu cpu = FakeCpu::IntelWithCache(4194304);
    FakeCpuScope scope(cpu);
    EXPECT_EQ(VecKernelCacheQuery(), 4194304);
    EXPECT_EQ(VecKernelCacheSize(), 4194304);
    // VecKernelCacheSize keeps its answer: the count is taken after its first call, and the second
    // call must not ask leaf 2 again.
    const int asked = cpu.calls[2];
    EXPECT_EQ(VecKernelCacheSize(), 4194304);
    EXPECT_EQ(cpu.calls[2], asked);
  }
  {
    FakeCpu cpu = FakeCpu::IntelWithCache(262144); // below 512 KiB: not in the compact table
    FakeCpuScope scope(cpu);
    EXPECT_EQ(VecKernelCacheQuery(), -1);
  }
  {
    FakeCpu cpu = FakeCpu::IntelWithCache(4194304);
    // The descriptor would still match the compact table, so the vendor check alone produces the
    // -1.
    cpu.vendor = "AuthenticAMD";
    FakeCpuScope scope(cpu);
    EXPECT_EQ(VecKernelCacheQuery(), -1);
  }
}

} // namespace
