#include "vecprim/VecDispatch.h"

#include "vecprim/SseKernels.h"
#include "vecprim/VecProcessor.h"
#include "vecprim/VecTesting.h"

std::atomic<int32_t> VecDispatchIndex{VecLevelGeneric};

int32_t VecLevelForFeatures(uint64_t f) {
  if ((f & VecFeatureAvx) && (f & VecFeatureOsYmm)) return VecLevelAvx;
  if (f & VecFeatureSse41) return VecLevelSse41;
  if (f & VecFeatureSsse3) return VecLevelSsse3;
  if (f & VecFeatureSse3) return VecLevelSse3;
  if (f & VecFeatureSse2) return VecLevelSse2;
  return VecLevelGeneric;
}

VecStatus VecInitDispatch() {
  uint64_t features = 0;
  const int32_t level =
      VecQueryFeatureBits(&features, nullptr) == VecStsOk ? VecLevelForFeatures(features) : VecLevelGeneric;
  VecDispatchIndex.store(level, std::memory_order_relaxed);
  return (VecHasCpuid() && VecIsGenuineIntel()) ? VecStsOk : VecStsOtherProcessor;
}

void VecSetDispatchIndex(int32_t level) {
  if (level < VecLevelGeneric || level >= VecLevelCount) level = VecLevelGeneric;
  VecDispatchIndex.store(level, std::memory_order_relaxed);
}

namespace {
// What happens when the library is loaded: the SSE flags first, then the level.
// This file holds VecDispatchIndex, which every entry reads, so it is always linked.
const bool gChosenAtLoad = [] {
  ZuInitProcessorFeatures();
  VecInitDispatch();
  return true;
}();
} // namespace
