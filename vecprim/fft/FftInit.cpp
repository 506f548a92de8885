// Sizing and initialisation of real-FFT records, the large-path tables of every level, and
// the level-independent operations (free, buffer size).

#include <algorithm>
#include <cassert>
#include <cmath>

#include "vecprim/VecMemory.h"
#include "vecprim/array/VecArrayLevels.h"
#include "vecprim/fft/FftInternal.h"
#include "vecprim/fft/FftSimdKernels.h"

namespace {

// Split order s (and, at the vector levels, block order D) by complex order; 0 where unused.
constexpr int8_t kSplitAvx[30] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4, 4, 5, 8, 7, 8, 8, 8, 8, 8, 8};
constexpr int8_t kBlockAvx[30] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 10, 10, 12, 14, 14, 14, 14, 14, 14, 14, 14};
constexpr int8_t kSplitSsse3[30] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4, 4, 5, 8, 8, 8, 8, 8, 8, 8, 8};
constexpr int8_t kBlockSsse3[30] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 10, 10, 13, 15, 15, 15, 15, 15, 15, 15, 15};
constexpr int8_t kSplitSse3[30] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 4, 4, 4, 5, 8, 8, 8, 8, 8, 8, 8, 8};
constexpr int8_t kBlockSse3[30] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 10, 10, 10, 13, 15, 15, 15, 15, 15, 15, 15, 15};
constexpr int8_t kSplitSse2[30] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4, 4, 5, 6, 6, 8, 8, 8, 8, 8, 8, 8, 8};
constexpr int8_t kBlockSse2[30] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 10, 10, 13, 13, 13, 14, 14, 14, 14, 14, 14, 14, 14};
constexpr int8_t kSplitGeneric[30] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 6, 6, 7, 8, 8, 8, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10};

// Walks the tables of one record. A dry run only adds up the room, so that the sizes and the
// tables always agree; a real run also builds each table at its place.
class Layout {
public:
  Layout(const FftLevelPlan& plan, FftRealSpec* record, uint8_t* base, const float* T, int32_t t)
      : plan_(plan), spec_(record), base_(base), T_(T), t_(t) {}

  bool Dry() const { return spec_ == nullptr; }
  size_t Size() const { return offset_; }
  void Align() { offset_ = FftRound32(offset_); }

  // Reserves room bytes at the next 32-byte boundary; the table's address (null in a dry run).
  template <class P>
  P* Place(size_t room) {
    Align();
    P* at = Dry() ? nullptr : reinterpret_cast<P*>(base_ + offset_);
    offset_ += FftRound32(room);
    return at;
  }

  float* Radix(int32_t m) {
    const bool generic = plan_.level == VecLevelGeneric;
    float* at = Place<float>(FftRadixTwiddlesRoom(generic, m));
    if (at) {
      uint8_t* end = generic                 ? FftBuildRadixTwiddlesGeneric(m, T_, t_, at)
                     : plan_.sse2Radix       ? FftBuildRadixTwiddlesSse2(m, T_, t_, at)
                                             : FftBuildRadixTwiddlesAvx(m, T_, t_, at);
      assert(end == base_ + offset_);
      (void)end;
    }
    return at;
  }

  // The vector levels' large path on 2^c points at the given depth; its work size.
  int64_t LargeSimd(int32_t c, int32_t depth) {
    const int32_t s = plan_.splitOrder[c], r = c - s, D = plan_.blockOrder[c];
    int64_t inner;
    if (r <= plan_.largeThreshold - 1) {
      float* at = Radix(r);
      if (at) spec_->radixTwiddles = at;
      inner = int64_t(8) << r;
    } else {
      inner = LargeSimd(r, depth + 1);
    }
    float* stage = Place<float>(size_t(8) << c);
    if (stage) {
      spec_->stageTwiddles[depth] = stage;
      SimdStageTwiddles(c, s, D, stage);
    }
    return std::max(int64_t(8) << D, inner);
  }

  // The generic level's large path on 2^c points at the given depth; its work size.
  int64_t LargeGeneric(int32_t c, int32_t depth) {
    const int32_t s = plan_.splitOrder[c];
    if (s == 0) {
      Unsplit(c);
      return 0;
    }
    const int32_t r = c - s;
    int64_t inner = 0;
    if (r <= 10) {
      float* at = Radix(r);
      if (at) spec_->radixTwiddles = at;
    } else if (r <= 12) {
      Unsplit(r);
    } else {
      inner = LargeGeneric(r, depth + 1);
    }
    float* outer = Radix(s);
    float* stage = Place<float>(size_t(8) << c);
    if (!Dry()) {
      spec_->outerRadixTables[depth] = outer;
      spec_->stageTwiddles[depth] = stage;
      const int64_t R = int64_t(1) << r, S = int64_t(1) << s;
      for (int64_t x0 = 0; x0 < R; x0 += 4)
        for (int64_t p = 0; p < S; ++p)
          for (int64_t q = 0; q < 4; ++q) {
            const int64_t e = int64_t(FftReverseBits(uint32_t(p), s)) * (x0 + q);
            *stage++ = FftTwiddleCos(T_, t_, c, e);
            *stage++ = FftTwiddleNegSin(T_, t_, c, e);
          }
    }
    temp_ += FftRound32(size_t((int64_t(1) << s) / 4 + 1) * 4) + (size_t(32) << s);
    return std::max(int64_t(32) << s, inner);
  }

  // Extra temporary room the generic large path asks for (column scratch, swap lists).
  size_t TempExtra() const { return temp_; }

private:
  // Split order 0 (2^11 and 2^12 points): 1024-point radix table and the quarter table.
  void Unsplit(int32_t c) {
    float* radix = Radix(10);
    const int64_t quarter = (int64_t(1) << c) / 4;
    float* aux = Place<float>(size_t(quarter) * 8);
    if (!Dry()) {
      spec_->radixTwiddles = radix;
      spec_->auxTwiddles = aux;
      for (int64_t k = 0; k < quarter; ++k) {
        *aux++ = FftTwiddleCos(T_, t_, c, k);
        *aux++ = FftTwiddleNegSin(T_, t_, c, k);
      }
    }
  }

  // Column-block twiddle stream of one depth, in the order the combine passes read it.
  void SimdStageTwiddles(int32_t c, int32_t s, int32_t D, float* out) {
    const int32_t r = c - s;
    const int64_t R = int64_t(1) << r, W = int64_t(1) << (D - s);
    for (int64_t x0 = 0; x0 < R; x0 += W) {
      for (int32_t st = 0; st < s / 2; ++st) {
        const int32_t e = r + 2 + 2 * st;
        for (int64_t j = 0; j < (int64_t(1) << (2 * st)); ++j)
          for (int64_t q0 = 0; q0 < W; q0 += 4)
            for (int32_t k = 1; k <= 3; ++k) {
              for (int32_t q = 0; q < 4; ++q) *out++ = FftTwiddleCos(T_, t_, e, k * (x0 + R * j + q0 + q));
              for (int32_t q = 0; q < 4; ++q) *out++ = FftTwiddleNegSin(T_, t_, e, k * (x0 + R * j + q0 + q));
            }
      }
      if (s & 1)
        for (int64_t j = 0; j < (int64_t(1) << (2 * (s / 2))); ++j)
          for (int64_t q0 = 0; q0 < W; q0 += 4) {
            for (int32_t q = 0; q < 4; ++q) *out++ = FftTwiddleCos(T_, t_, c, x0 + R * j + q0 + q);
            for (int32_t q = 0; q < 4; ++q) *out++ = FftTwiddleNegSin(T_, t_, c, x0 + R * j + q0 + q);
          }
    }
  }

  const FftLevelPlan& plan_;
  FftRealSpec* spec_;
  uint8_t* base_;
  const float* T_;
  int32_t t_;
  size_t offset_ = 0;
  size_t temp_ = 0;
};

// Lays out (dry: sizes) everything behind the record; returns the work size.
int64_t LayOut(const FftLevelPlan& plan, Layout& layout, int32_t order, FftRealSpec* record) {
  const int32_t c = order - 1;
  const bool generic = plan.level == VecLevelGeneric;
  layout.Place<uint8_t>(sizeof(FftRealSpec));
  int64_t work = 0;
  if (c >= 6) {
    int32_t* bitrev = layout.Place<int32_t>((size_t(1) << (c - 2)) * 4 + 4);
    if (record) record->bitReverseTable = bitrev;
    const bool large = c >= plan.largeThreshold;
    if (bitrev) {
      if (generic) FftBuildSwapList(c, bitrev);
      else if (large && c >= plan.largeThreshold + 1) FftTileTableBuild(c, 6, bitrev);
      else FftBuildBitReverseTable(c, bitrev);
    }
    if (!large) {
      float* radix = layout.Radix(c);
      if (record) record->radixTwiddles = radix;
      work = generic ? 0 : int64_t(8) << c;
    } else if (generic) {
      work = layout.LargeGeneric(c, 0);
    } else {
      work = layout.LargeSimd(c, 0);
      if (c >= plan.largeThreshold + 1) work = std::max<int64_t>(work, 65536);
    }
  }
  const size_t splitRoom = (size_t(1) << order) / 4 * 8;
  float* forward = layout.Place<float>(splitRoom);
  float* inverse = layout.Place<float>(splitRoom);
  if (record) {
    record->splitForwardTable = forward;
    record->splitInverseTable = inverse;
  }
  return work;
}

bool BadFlag(int32_t flag) { return flag != 1 && flag != 2 && flag != 4 && flag != 8; }

} // namespace

const FftLevelPlan FftPlanGeneric = {VecLevelGeneric, 5, 11, false, kSplitGeneric, nullptr};
const FftLevelPlan FftPlanSse2 = {VecLevelSse2, 4, 16, true, kSplitSse2, kBlockSse2};
const FftLevelPlan FftPlanSse3 = {VecLevelSse3, 4, 17, false, kSplitSse3, kBlockSse3};
const FftLevelPlan FftPlanSsse3 = {VecLevelSsse3, 4, 18, false, kSplitSsse3, kBlockSsse3};
const FftLevelPlan FftPlanAvx = {VecLevelAvx, 4, 18, false, kSplitAvx, kBlockAvx};

VecStatus FftClearBytes(int32_t level, void* address, int32_t bytes) {
  if (!address) return VecStsNullPointer;
  if (bytes <= 0) return VecStsBadLength;
  VecArrayTable[level]->ZeroBytes(address, size_t(bytes));
  return VecStsOk;
}

VecStatus FftRealGetSizesFor(const FftLevelPlan& plan, int32_t order, int32_t flag, int32_t /*hint*/,
                             int32_t* specSize, int32_t* tempSize, int32_t* workSize) {
  if (order < 0 || order > 30) return FftStsBadOrder;
  if (!specSize || !tempSize || !workSize) return VecStsNullPointer;
  if (BadFlag(flag)) return FftStsBadScaleFlag;
  if ((int64_t(1) << order) > 268435455) return FftStsBadOrder;
  if (order <= plan.wholeLimit) {
    *specSize = int32_t(FftRound32(sizeof(FftRealSpec)) + 32);
    *tempSize = 0;
    *workSize = 0;
    return VecStsOk;
  }
  Layout layout(plan, nullptr, nullptr, nullptr, order > 10 ? order : 10);
  const int64_t work = LayOut(plan, layout, order, nullptr);
  *specSize = int32_t(layout.Size() + 32);
  *tempSize = order <= 10 ? 0
                          : int32_t(FftRound32(((size_t(1) << order) / 4 + 1) * 4) + 32 + layout.TempExtra());
  *workSize = work > 0 ? int32_t(work + 32) : 0;
  return VecStsOk;
}

VecStatus FftRealInitFor(const FftLevelPlan& plan, FftRealSpec** out, int32_t order, int32_t flag, int32_t hint,
                         uint8_t* specBlock, uint8_t* tempBlock) {
  if (!out) return VecStsNullPointer;
  if (order < 0 || order > 30 || (int64_t(1) << order) > 268435455) return FftStsBadOrder;
  if (!specBlock) return VecStsNullPointer;
  uint8_t* const base = FftAlign32(specBlock);
  auto* record = reinterpret_cast<FftRealSpec*>(base);
  FftClearBytes(plan.level, record, int32_t(sizeof(FftRealSpec)));
  record->ownsMemory = 0;
  record->order = order;
  record->hint = hint;
  const int64_t n = int64_t(1) << order;
  switch (flag) {
  case 1:
  case 2:
    record->scaleForward = flag == 1;
    record->scaleInverse = flag == 2;
    record->scaleFactor = float(1.0L / (long double)n);
    break;
  case 4:
    record->scaleForward = record->scaleInverse = 1;
    record->scaleFactor = float(1.0 / std::sqrt(double(n)));
    break;
  case 8:
    break;
  default:
    record->kind = 0;
    return FftStsBadScaleFlag;
  }
  record->kind = FftRealKind;
  if (order <= plan.wholeLimit) {
    record->workSize = 0;
    *out = record;
    return VecStsOk;
  }
  const float* T = FftSineTable1024;
  int32_t t = 10;
  if (order > 10) {
    if (!tempBlock) return VecStsNullPointer;
    auto* sine = reinterpret_cast<float*>(FftAlign32(tempBlock));
    FftBuildSineTable(order, sine);
    T = sine;
    t = order;
  }
  Layout layout(plan, record, base, T, t);
  record->workSize = int32_t(LayOut(plan, layout, order, record));
  const bool generic = plan.level == VecLevelGeneric;
  if (generic) {
    FftBuildSplitForwardTableGeneric(order, T, t, record->splitForwardTable);
    FftBuildSplitInverseTableGeneric(order, T, t, record->splitInverseTable);
  } else {
    FftBuildSplitForwardTableAvx(order, T, t, record->splitForwardTable);
    FftBuildSplitInverseTableAvx(order, T, t, record->splitInverseTable);
  }
  *out = record;
  return VecStsOk;
}

VecStatus FftRealInitAllocFor(const FftRealRow& row, FftRealSpec** out, int32_t order, int32_t flag, int32_t hint) {
  if (!out) return VecStsNullPointer;
  int32_t specSize = 0, tempSize = 0, workSize = 0;
  if (const VecStatus st = row.GetSizes(order, flag, hint, &specSize, &tempSize, &workSize); st != VecStsOk) return st;
  auto* block = static_cast<uint8_t*>(VecMalloc(specSize));
  if (!block) return VecStsNoMemory;
  uint8_t* temp = nullptr;
  if (tempSize > 0) {
    temp = static_cast<uint8_t*>(VecMalloc(tempSize));
    if (!temp) {
      VecFree(block);
      return VecStsNoMemory;
    }
  }
  FftRealSpec* record = nullptr;
  const VecStatus st = row.Init(&record, order, flag, hint, block, temp);
  VecFree(temp);
  if (st != VecStsOk) {
    VecFree(block);
    return st;
  }
  // VecMalloc blocks are 32-byte aligned, so the record starts the block FftRealFree releases.
  assert(reinterpret_cast<uint8_t*>(record) == block);
  record->ownsMemory = 1;
  *out = record;
  return VecStsOk;
}

VecStatus FftWorkArea::Acquire(const FftRealSpec* record, uint8_t* buffer) {
  if (record->workSize <= 0) return VecStsOk;
  if (buffer) {
    area = FftAlign32(buffer);
    return VecStsOk;
  }
  owned = VecMalloc(record->workSize);
  if (!owned) return VecStsNoMemory;
  area = static_cast<uint8_t*>(owned);
  return VecStsOk;
}

FftWorkArea::~FftWorkArea() { VecFree(owned); }

VecStatus FftRealFree(FftRealSpec* record) {
  if (!record) return VecStsNullPointer;
  if (record->kind != FftRealKind) return VecStsWrongKind;
  const int32_t owns = record->ownsMemory;
  record->kind = 0;
  if (owns == 1) VecFree(record);
  return VecStsOk;
}

VecStatus FftRealGetBufferSize(const FftRealSpec* record, int32_t* size) {
  if (!size || !record) return VecStsNullPointer;
  if (record->kind != FftRealKind) return VecStsWrongKind;
  *size = record->workSize > 0 ? record->workSize + 32 : 0;
  return VecStsOk;
}

const FftRealRow* const FftRealTable[VecLevelCount] = {
    &FftRealRowGeneric, &FftRealRowSse2, &FftRealRowSse3, &FftRealRowSsse3, &FftRealRowSse41, &FftRealRowAvx,
};

namespace {
const FftRealRow& Current() { return *FftRealTable[VecCurrentLevel()]; }
} // namespace

VecStatus FftRealInitAlloc(FftRealSpec** record, int32_t order, int32_t flag, int32_t hint) {
  return Current().InitAlloc(record, order, flag, hint);
}
VecStatus FftRealForwardInPlace(float* data, const FftRealSpec* record, uint8_t* buffer) {
  return Current().Forward(data, data, record, buffer);
}
VecStatus FftRealInverseInPlace(float* data, const FftRealSpec* record, uint8_t* buffer) {
  return Current().Inverse(data, data, record, buffer);
}

extern const FftSimdKernelRow FftSimdKernelsSse2, FftSimdKernelsSse3, FftSimdKernelsSsse3, FftSimdKernelsSse41,
    FftSimdKernelsAvx;
const FftSimdKernelRow* const FftSimdKernelTable[VecLevelCount] = {
    nullptr, &FftSimdKernelsSse2, &FftSimdKernelsSse3, &FftSimdKernelsSsse3, &FftSimdKernelsSse41, &FftSimdKernelsAvx,
};
