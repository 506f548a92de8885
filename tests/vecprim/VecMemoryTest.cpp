// 32-byte aligned blocks through the allocator hooks.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "vecprim/VecMemory.h"

namespace {

// The hooks receive only a size or a pointer, so what they see goes into the shared gLog. While
// arena is null, LoggingAllocate records the size and then fails, and that is the state SetUp
// leaves for each test.
struct HookLog {
  std::vector<size_t> sizes;
  std::vector<void*> released;
  unsigned char* arena = nullptr;
  size_t offset = 0; // raw address = arena + offset
};
HookLog gLog;

void* LoggingAllocate(size_t size) {
  gLog.sizes.push_back(size);
  return gLog.arena ? gLog.arena + gLog.offset : nullptr;
}
void LoggingRelease(void* p) { gLog.released.push_back(p); }

class HookedAllocator : public ::testing::Test {
 protected:
  void SetUp() override {
    // The table is saved before it is replaced, so that TearDown can put the real allocator back
    // for later tests.
    saved_ = VecAllocHooks;
    gLog = {};
    VecAllocHooks.allocate = LoggingAllocate;
    VecAllocHooks.release = LoggingRelease;
  }
  void TearDown() override { VecAllocHooks = saved_; }
  VecAllocHooksTable saved_;
};

TEST_F(HookedAllocator, SizesOfZeroOrLessNeverCallTheHook) {
  EXPECT_EQ(VecMalloc(0), nullptr);
  EXPECT_EQ(VecMalloc(-5), nullptr);
  EXPECT_EQ(VecAlignedAlloc(0), nullptr);
  EXPECT_EQ(VecAlignedAlloc(-1), nullptr);
  EXPECT_TRUE(gLog.sizes.empty());
  VecAlignedFree(nullptr);
  VecFree(nullptr);
  EXPECT_TRUE(gLog.released.empty());
}

TEST_F(HookedAllocator, AFailingHookGivesNull) {
  EXPECT_EQ(VecMalloc(100), nullptr);
  ASSERT_EQ(gLog.sizes.size(), 1u);
  EXPECT_EQ(gLog.sizes[0], 100 + VecAlignedOverhead);
}

TEST_F(HookedAllocator, EveryRawOffsetGivesAnAlignedBlockInsideTheRawBlock) {
  // With the arena aligned to 64, off is the raw address modulo 64, and the loop meets each
  // residue modulo 32 twice. The furthest byte used is at 63 + 39 = 102, well inside the 256.
  alignas(64) static unsigned char arena[256];
  gLog.arena = arena;
  for (size_t off = 0; off < 64; ++off) {
    gLog.offset = off;
    gLog.sizes.clear();
    gLog.released.clear();
    void* block = VecAlignedAlloc(1);
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(gLog.sizes.size(), 1u);
    EXPECT_EQ(gLog.sizes[0], 1 + VecAlignedOverhead);
    const uintptr_t raw = reinterpret_cast<uintptr_t>(arena + off), a = reinterpret_cast<uintptr_t>(block);
    EXPECT_EQ(a % 32, 0u);
    // Adding 39 and rounding down leaves room for the 8-byte pointer: a raw residue of 24 moves up
    // by 8, the least, and 25 moves up by 39, the most.
    EXPECT_EQ(a, (raw + 39) & ~uintptr_t(31)) << off;
    EXPECT_GE(a - raw, 8u);
    EXPECT_LE(a - raw, 39u);
    EXPECT_LE(a + 1, raw + gLog.sizes[0]); // the usable byte lies in the raw block
    void* kept;
    std::memcpy(&kept, static_cast<unsigned char*>(block) - 8, 8);
    EXPECT_EQ(kept, arena + off);
    VecFree(block);
    ASSERT_EQ(gLog.released.size(), 1u);
    EXPECT_EQ(gLog.released[0], arena + off);
  }
  // A raw address on a 32-byte boundary gives A = R + 32.
  gLog.offset = 0;
  EXPECT_EQ(VecAlignedAlloc(4), arena + 32);
}

TEST(VecMemory, RealHeapBlocksAreAlignedAndUsable) {
  for (int32_t size : {1, 3, 31, 32, 33, 1000, 1 << 20}) {
    auto* p = static_cast<unsigned char*>(VecMalloc(size));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 32, 0u);
    std::memset(p, 0xA5, size_t(size));
    VecFree(p);
  }
}

} // namespace
